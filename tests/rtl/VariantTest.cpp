/*
 * Checks how a Variant holding nothing, a number, a Currency, a boolean, a text or a date converts
 * to the other types. Numbers round to nearest with ties to even, and texts must parse as a whole.
 * The kind of exception matters: EConvertError for a value with no reading in the target type,
 * ERangeError for an integer out of range and EOverflow for Currency.
 */
#include <gtest/gtest.h>

#include "rtl/Exception.h"
#include "rtl/Variant.h"

namespace {

using rtl::Currency;
using rtl::Variant;

TEST(VariantTest, AsString) {
  struct Case {
    Variant value;
    const char* text;
  };
  // The sum 0.1 + 0.2 is slightly above 0.3 as a double, so the text must be rounded to fewer
  // digits than the double can show. A date at midnight prints without a time.
  const Case cases[] = {
      {Variant(), ""},
      {Variant(-42), "-42"},
      {Variant(12.5), "12.5"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(Currency::Parse("3.1000")), "3.1"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant("纳税人"), "纳税人"},
      {Variant::FromDate(rtl::EncodeDate(2024, 1, 31)), "2024-01-31"},
      {Variant::FromDate(rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(8, 5, 9, 0)),
       "2024-01-31 08:05:09"},
      {Variant::FromDate(rtl::MinDateTime), "0100-01-01"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.AsString(), c.text);
}

TEST(VariantTest, NumbersBetweenTypes) {
  EXPECT_EQ(Variant(2.5).AsInt64(), 2);  // ties to even
  EXPECT_EQ(Variant(3.5).AsInt64(), 4);
  EXPECT_EQ(Variant(-2.7).AsInt64(), -3);
  EXPECT_EQ(Variant(Currency::Parse("2.5")).AsInt64(), 2);
  EXPECT_EQ(Variant(Currency::Parse("-3.5")).AsInt64(), -4);
  EXPECT_EQ(Variant(Currency::Parse("1.0001")).AsInt64(), 1);
  EXPECT_EQ(Variant(true).AsInteger(), 1);
  EXPECT_EQ(Variant().AsInt64(), 0);
  EXPECT_EQ(Variant(7).AsCurrency(), Currency::FromInt(7));
  // Raw counts ten-thousandths: 1.00005 is about 10000.5 of them and gives 10000.
  EXPECT_EQ(Variant(1.00005).AsCurrency().Raw(), 10000);
  EXPECT_EQ(Variant(Currency::Parse("1.25")).AsFloat(), 1.25L);
  EXPECT_EQ(Variant(int64_t{1} << 40).AsFloat(), 1099511627776.0L);
  EXPECT_EQ(Variant::FromDate(45322.5).AsFloat(), 45322.5L);
  EXPECT_EQ(Variant(45322).AsDate(), 45322.0);
  EXPECT_TRUE(Variant(Currency::FromRaw(1)).AsBoolean());
  EXPECT_FALSE(Variant(0.0).AsBoolean());
}

TEST(VariantTest, StringsConvertOnlyWhenTheyReadStrictly) {
  EXPECT_EQ(Variant("123").AsInt64(), 123);
  EXPECT_EQ(Variant("-12.5").AsCurrency(), Currency::Parse("-12.5"));
  EXPECT_EQ(Variant("0.00015").AsCurrency().Raw(), 2);  // exact decimal, tie to even
  EXPECT_EQ(Variant("1e3").AsCurrency(), Currency::FromInt(1000));
  EXPECT_EQ(Variant("2.25").AsFloat(), 2.25L);
  EXPECT_EQ(Variant("2024-1-31").AsDate(), rtl::EncodeDate(2024, 1, 31));
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_FALSE(Variant("FALSE").AsBoolean());
  EXPECT_TRUE(Variant("1").AsBoolean());
  // An empty text fails like any malformed one, whereas an empty Variant reads as 0.
  for (const char* text : {"abc", "12a", "", "1,000"}) {
    Variant v(text);
    EXPECT_THROW(v.AsInt64(), rtl::EConvertError) << text;
    EXPECT_THROW(v.AsFloat(), rtl::EConvertError) << text;
    EXPECT_THROW(v.AsCurrency(), rtl::EConvertError) << text;
    EXPECT_THROW(v.AsDate(), rtl::EConvertError) << text;
    EXPECT_THROW(v.AsBoolean(), rtl::EConvertError) << text;
  }
  EXPECT_THROW(Variant(true).AsDate(), rtl::EConvertError);
}

TEST(VariantTest, RangeErrors) {
  // 2147483648 is one above the 32-bit maximum, while its negative is exactly the minimum and
  // passes.
  EXPECT_THROW(Variant(int64_t{1} << 31).AsInteger(), rtl::ERangeError);
  EXPECT_EQ(Variant(-(int64_t{1} << 31)).AsInteger(), INT32_MIN);
  EXPECT_THROW(Variant(1e19).AsInt64(), rtl::ERangeError);
  // The text is a well-formed number, so the failure is one of range, not of conversion.
  EXPECT_THROW(Variant("3000000000").AsInteger(), rtl::ERangeError);
  EXPECT_THROW(Variant(1e16).AsCurrency(), rtl::EOverflow);
  // The value fits in 64 bits, but not once scaled by 10000 for Currency.
  EXPECT_THROW(Variant(int64_t{1} << 62).AsCurrency(), rtl::EOverflow);
}

}  // namespace
