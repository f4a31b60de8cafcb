/*
 * Checks how numbers and mixed argument lists become text, through numeric masks, a shortest
 * decimal form and printf-like format strings. Exact amounts and binary floats are both rounded on
 * their decimal digits, with halves going away from zero, and a negative value that rounds to zero
 * loses its minus sign. Unknown or cut-off specifiers, missing arguments and arguments of the
 * wrong type raise EConvertError.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace {

using rtl::Currency;

TEST(FormatFloatTest, CurrencyRoundsHalfAwayFromZeroOnTheExactValue) {
  struct Case {
    const char* value;
    const char* mask;
    const char* text;
  };
  // 0.125 tells the rounding rules apart: halves away from zero give 0.13, halves to even would
  // give 0.12. In a mask 0 forces a digit and # drops one that is not needed, so 12 under #0.####
  // gets no decimal point.
  const Case cases[] = {
      {"37.035", "#0.00", "37.04"},
      {"37.0349", "#0.00", "37.03"},
      {"-0.005", "#0.00", "-0.01"},
      {"-0.0049", "#0.00", "0.00"},  // rounds to zero: no sign
      {"0.125", "#0.00", "0.13"},
      {"-0.125", "#0.00", "-0.13"},
      {"999999999.995", "#0.00", "1000000000.00"},
      {"999999999.99", "#0.00", "999999999.99"},
      {"922337203685477.5807", "#0.00", "922337203685477.58"},
      {"-922337203685477.5808", "#0.00", "-922337203685477.58"},
      {"1234567.891", "#,##0.00", "1,234,567.89"},
      {"12.5", "0.0000", "12.5000"},
      {"12.5", "#0.####", "12.5"},
      {"12", "#0.####", "12"},
      {"0.5", "0", "1"},
      {"2.5", "0", "3"},
      {"0", "#0.00", "0.00"},
  };
  for (const Case& c : cases) {
    // Parsing keeps the case exact, so 37.035 is a true half here, which it could not be as a
    // double.
    EXPECT_EQ(rtl::FormatFloat(c.mask, Currency::Parse(c.value)), c.text)
        << c.value << " " << c.mask;
  }
}

TEST(FormatFloatTest, FloatRoundsOnItsShortestDecimal) {
  struct Case {
    long double value;
    const char* mask;
    const char* text;
  };
  // Mask sections serve positive, negative and zero values in that order. A value that rounds to
  // zero takes the third one, so -0.001 under #0.00;(#0.00);'zero' gives zero. A negative section
  // supplies its own sign, here the parentheses.
  const Case cases[] = {
      // 1.005, 37.035 and 2.675 are below their halves in binary.
      {1.005, "#0.00", "1.01"},
      {37.035, "#0.00", "37.04"},
      {2.675, "0.00", "2.68"},
      {-0.005, "#0.00", "-0.01"},
      {0.125, "#0.00", "0.13"},
      {-0.0, "#0.00", "0.00"},
      {-0.001, "#0.00", "0.00"},
      {999999999.99, "#0.00", "999999999.99"},
      {999999999.995, "#0.00", "1000000000.00"},
      {1e20L, "#0.00", "100000000000000000000.00"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {-1234567.891, "#,##0.00", "-1,234,567.89"},
      {123.0, "#,##0.00", "123.00"},
      {1234.0, "#,##0", "1,234"},
      {0.5, "#.##", ".5"},
      {1.5, "0.0#", "1.5"},
      {1.555, "0.0#", "1.56"},
      {7.0, "00.0", "07.0"},
      {12.5, "0", "13"},
      {0.1 + 0.2, "0.0000000000000000", "0.3000000000000000"},
      {1.0L / 3, "0.0000", "0.3333"},
      {1234.5, "0.00E+00", "1.23E+03"},
      {0.00012, "0.0E-0", "1.2E-4"},
      {5.0, "#0.00 'yuan'", "5.00 yuan"},
      {-5.0, "#0.00;(#0.00)", "(5.00)"},
      {0.0, "#0.00;(#0.00);'zero'", "zero"},
      {-0.001, "#0.00;(#0.00);'zero'", "zero"},
      {3.0, "", "3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rtl::FormatFloat(c.mask, c.value), c.text)
        << static_cast<double>(c.value) << " " << c.mask;
  }
}

TEST(FormatFloatTest, NonFiniteValues) {
  EXPECT_EQ(rtl::FormatFloat("#0.00", std::numeric_limits<long double>::infinity()), "INF");
  EXPECT_EQ(rtl::FormatFloat("#0.00", -std::numeric_limits<long double>::infinity()), "-INF");
  EXPECT_EQ(rtl::FormatFloat("#0.00", std::numeric_limits<long double>::quiet_NaN()), "NAN");
}

TEST(FloatToStrTest, ShortestFormUpToFifteenDigits) {
  struct Case {
    long double value;
    const char* text;
  };
  // Fifteen significant digits turn 0.30000000000000004 into 0.3. An integer part of 15 digits is
  // still written plainly; 1e15 needs a sixteenth and switches to an exponent. On the small side
  // 0.00001 stays plain and 0.000001 becomes 1E-6.
  const Case cases[] = {
      {12.5, "12.5"},
      {3, "3"},
      {-0.0001, "-0.0001"},
      {0.1 + 0.2, "0.3"},
      {1.0L / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {0.00001, "0.00001"},
      {0.000001, "1E-6"},
      {-1.5e-7, "-1.5E-7"},
      {-0.0, "0"},
      {2.0L / 3 * 1e20L, "6.66666666666667E19"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rtl::FloatToStr(c.value), c.text) << static_cast<double>(c.value);
  }
}

TEST(FormatTest, Specifiers) {
  struct Case {
    const char* fmt;
    rtl::VarArgs args;
    const char* text;
  };
  // Precision depends on the specifier: decimals for %f (two by default), least digits for %d and
  // %x, most characters for %s, significant digits for %e. %x and %u show -1 as 32 bits, yet %d
  // prints a 64-bit value in full. After an explicit index a plain specifier goes on with the next
  // argument, so "%1:s %0:s %s" gives "b a b". %*d takes its width from the arguments, and %q
  // quotes text and doubles inner quotes.
  const Case cases[] = {
      {"%s-%d", {"a", 5}, "a-5"},
      {"%d%%", {50}, "50%"},
      {"%f", {1.005}, "1.01"},
      {"%f", {Currency::Parse("37.035")}, "37.04"},
      {"%.2f", {Currency::Parse("-0.005")}, "-0.01"},
      {"%.0f", {2.5}, "3"},
      {"%.4f", {1.0 / 3}, "0.3333"},
      {"%.3f", {7}, "7.000"},
      {"%f", {-0.001}, "0.00"},
      {"%x", {255}, "FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%.4x", {10}, "000A"},
      {"%5d|%-5d|%05d", {42, 42, 42}, "   42|42   |00042"},
      {"%05d", {-42}, "-0042"},
      {"%.3d", {7}, "007"},
      {"%8.2f", {3.14159}, "    3.14"},
      {"%-8s|", {"ab"}, "ab      |"},
      {"%4s|", {"纳税人"}, " 纳税人|"},  // width counts characters
      {"%.2s", {"纳税人"}, "纳税"},
      {"%s %s %s %s", {12.5, Currency::Parse("3.10"), true, rtl::Variant()}, "12.5 3.1 True "},
      {"%s", {rtl::Variant::FromDate(45322.5)}, "2024-01-31 12:00:00"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d", {4, 7}, "   7"},
      {"%n", {1234567.5}, "1,234,567.50"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-0.000123456}, "-1.23E-004"},
      {"%g", {0.1 + 0.2}, "0.3"},
      {"%u", {-1}, "4294967295"},
      {"%d", {int64_t{-9223372036854775807LL - 1}}, "-9223372036854775808"},
      {"name = %q AND n = %d", {"O'Brien", 5}, "name = 'O''Brien' AND n = 5"},
      {"%Q", {""}, "''"},
      {"%S %D", {"x", 1}, "x 1"},
      {"no specifiers", {}, "no specifiers"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::Format(c.fmt, c.args), c.text) << c.fmt;
}

TEST(FormatTest, ErrorsRaiseConvertError) {
  struct Case {
    const char* fmt;
    rtl::VarArgs args;
  };
  // %d refuses the text "12" and even a whole amount, though %f accepts the integer 7 in the test
  // above. Indexes start at 0, so %2:s asks for a third argument where two are given, and the
  // width for * must not be text.
  const Case cases[] = {
      {"%d", {1.5}},  // %d takes integers only
      {"%d", {"12"}},   {"%d", {Currency::FromInt(1)}}, {"%x", {true}},
      {"%f", {"1.5"}},  {"%f", {rtl::Variant()}},       {"%d", {}},  // missing argument
      {"%s %s", {"a"}}, {"%2:s", {"a", "b"}},           {"%*d", {"4", 7}},
      {"%k", {1}},     // unknown specifier
      {"abc %", {1}},  // specifier cut off
      {"%5", {1}},
  };
  for (const Case& c : cases) EXPECT_THROW(rtl::Format(c.fmt, c.args), rtl::EConvertError) << c.fmt;
}

}  // namespace
