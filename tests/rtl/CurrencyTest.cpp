/*
 * Checks a money type that holds an amount as a signed 64-bit count of ten-thousandths, so raw
 * 125000 is 12.5. The tests build values from binary floating point, decimal text, whole numbers
 * or raw counts and compare them through Raw(), ToString() or the operators. Amounts with more
 * than four decimals round to the nearest count, and an exact half goes to the even one. Results
 * outside the 64-bit range and divisions by zero must raise instead of wrapping or giving
 * infinity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rtl/Currency.h"
#include "rtl/Exception.h"

namespace {

using rtl::Currency;

// In raw units 2.00005 is 20000.5 and goes down to the even 20000, while 2.00015 is 20001.5 and
// goes up to 20002. A value just off the half, such as 2.000051, goes to its nearer neighbour
// whatever the parity.
TEST(CurrencyTest, FromLDRoundsToNearestWithTiesToEven) {
  struct Case {
    long double value;
    int64_t raw;
  };
  const Case cases[] = {
      {2.00005L, 20000},  // tie: 0 is even
      {2.00015L, 20002},  // tie: 1 is odd, goes up
      {2.00025L, 20002},  {-2.00005L, -20000}, {-2.00015L, -20002},
      {0.00005L, 0},      {0.00015L, 2},       {2.000051L, 20001},
      {2.000049L, 20000}, {12.3456L, 123456},  {-0.0001L, -1},
      {0.0L, 0},          {-0.0L, 0},          {92233720368547.75807L, 922337203685477581},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Currency::FromLD(c.value).Raw(), c.raw) << static_cast<double>(c.value);
  }
}

// A double nearest to a four-decimal amount stores as that amount, signs and
// magnitudes up to the bound of the shortcut included.
TEST(CurrencyTest, FromLDKeepsEveryFourDecimalAmount) {
  for (int64_t base : {int64_t{0}, int64_t{123456789}, int64_t{999999999999999}}) {
    for (int64_t step = 0; step < 20000; ++step) {
      for (int64_t sign : {1, -1}) {
        // The magnitude stays under 2^53, which makes the cast to double exact and leaves the
        // division by 1e4 as the one rounding before FromLD.
        const int64_t raw = sign * (base - step * 7919);
        const double value = static_cast<double>(raw) / 1e4;
        ASSERT_EQ(Currency::FromLD(value).Raw(), raw) << raw;
      }
    }
  }
}

TEST(CurrencyTest, FromDoubleRoundsTheDecimalThatWasMeant) {
  // The doubles nearest 1.00005 and 2.00015 lie above the half, the one of
  // 2.00005 below it: each is still an exact tie of the decimal written.
  struct Case {
    double value;
    int64_t raw;
  };
  const Case cases[] = {{1.00005, 10000},
                        {2.00005, 20000},
                        {2.00015, 20002},
                        {37.035, 370350},
                        {0.1 + 0.2, 3000},
                        {-1.00005, -10000},
                        {999999999.99, 9999999999900}};
  for (const Case& c : cases) {
    EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw) << c.value;
  }
}

TEST(CurrencyTest, FormulaNoiseAtATieStillRoundsToEven) {
  // 1.0001 * 0.5 and 3.0003 / 2 are exact ties of the fifth decimal whose long
  // double results carry rounding noise either side.
  long double a = Currency::Parse("1.0001").ToLD() * Currency::Parse("0.5").ToLD();
  // The exact product is 0.50005, or 5000.5 units. Rounding that took the noise at face value
  // could go to 5001.
  EXPECT_EQ(Currency::FromLD(a).Raw(), 5000);
  long double b = Currency::Parse("3.0003").ToLD() / 2;
  EXPECT_EQ(Currency::FromLD(b).Raw(), 15002);
  long double c = Currency::Parse("1234.5").ToLD() * Currency::Parse("0.03").ToLD();
  EXPECT_EQ(Currency::FromLD(c).Raw(), 370350);
}

TEST(CurrencyTest, ParseIsExactDecimal) {
  struct Case {
    const char* text;
    int64_t raw;
  };
  // Digits far past the fifth decimal still count: the last one of 2.000050000000000000001 lifts
  // it just over the half, so it gives 20001 and not the even 20000. INT64_MIN has no positive
  // counterpart, so a reader that built the magnitude in an int64_t and negated it would overflow
  // on the lowest amount.
  const Case cases[] = {
      {"-12.5", -125000},
      {"3", 30000},
      {".25", 2500},
      {"+7.", 70000},
      {"0.00005", 0},
      {"0.00015", 2},
      {"2.000050000000000000001", 20001},
      {"-2.00005", -20000},
      {"0001.10", 11000},
      {"922337203685477.5807", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
      {"123456789012.34565", 1234567890123456},  // tie, 6 is even
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Currency::Parse(c.text).Raw(), c.raw) << c.text;
    Currency parsed;
    EXPECT_TRUE(Currency::TryParse(c.text, parsed)) << c.text;
    EXPECT_EQ(parsed.Raw(), c.raw) << c.text;
  }
}

TEST(CurrencyTest, ParseRefusesNonDecimalText) {
  for (const char* text :
       {"", "-", ".", "1e3", " 1", "1 ", "1,000", "1.2.3", "abc", "￥5", "0x10"}) {
    EXPECT_THROW(Currency::Parse(text), rtl::EConvertError) << text;
    // 42 is a marker: a refused text must leave the output argument as it was, so a caller can
    // preset a default.
    Currency c = Currency::FromRaw(42);
    EXPECT_FALSE(Currency::TryParse(text, c)) << text;
    EXPECT_EQ(c.Raw(), 42);
  }
  // Well-formed text one unit past INT64_MAX raises EOverflow, where malformed text raises
  // EConvertError.
  EXPECT_THROW(Currency::Parse("922337203685477.5808"), rtl::EOverflow);
}

TEST(CurrencyTest, ToStringIsShortestExactDecimal) {
  struct Case {
    int64_t raw;
    const char* text;
  };
  const Case cases[] = {{125000, "12.5"},
                        {-1, "-0.0001"},
                        {30000, "3"},
                        {0, "0"},
                        {-2500, "-0.25"},
                        {INT64_MIN, "-922337203685477.5808"},
                        {INT64_MAX, "922337203685477.5807"},
                        {100000000, "10000"}};
  for (const Case& c : cases) EXPECT_EQ(Currency::FromRaw(c.raw).ToString(), c.text);
}

TEST(CurrencyTest, OverflowRaises) {
  const Currency max = Currency::FromRaw(INT64_MAX);
  const Currency min = Currency::FromRaw(INT64_MIN);
  const Currency tiny = Currency::FromRaw(1);
  EXPECT_THROW(max + tiny, rtl::EOverflow);
  EXPECT_THROW(min - tiny, rtl::EOverflow);
  EXPECT_THROW(-min, rtl::EOverflow);
  EXPECT_THROW(max * Currency::FromInt(2), rtl::EOverflow);
  EXPECT_THROW(max / Currency::Parse("0.5"), rtl::EOverflow);
  // INT64_MAX / 1000 itself fits in 64 bits, but scaling it by 10000 gives about ten times the
  // limit.
  EXPECT_THROW(Currency::FromInt(INT64_MAX / 1000), rtl::EOverflow);
  EXPECT_THROW(Currency::FromLD(1e15L), rtl::EOverflow);
  EXPECT_THROW(Currency::FromLD(-1e300L), rtl::EOverflow);
  EXPECT_THROW(Currency::FromLD(std::numeric_limits<long double>::infinity()), rtl::EOverflow);
  // Ordered comparisons with NaN are false, so a range check of the form value > limit lets it
  // through; it has to be refused as well.
  EXPECT_THROW(Currency::FromLD(std::nanl("")), rtl::EOverflow);
  EXPECT_THROW(Currency::FromDouble(1e15), rtl::EOverflow);
  Currency acc = max;
  EXPECT_THROW(acc += tiny, rtl::EOverflow);
  EXPECT_EQ(acc, max);  // a failed operation leaves the value alone
  // Evaluated left to right, the sum peaks at max; max + tiny - tiny would raise at its first
  // step.
  EXPECT_EQ((max - tiny + tiny), max);
}

TEST(CurrencyTest, DivisionByZeroRaises) {
  EXPECT_THROW(Currency::FromInt(1) / Currency(), rtl::EZeroDivide);
  EXPECT_THROW(rtl::SafeDivide(1.0L, 0.0L), rtl::EZeroDivide);
  // -0.0 compares equal to zero, and 0 / 0 must raise too instead of giving NaN.
  EXPECT_THROW(rtl::SafeDivide(0.0L, -0.0L), rtl::EZeroDivide);
  EXPECT_EQ(rtl::SafeDivide(3.0L, 2.0L), 1.5L);
}

TEST(CurrencyTest, ProductsAndQuotientsRoundTiesToEven) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* result;
  };
  // In raw units 1.0001 * 0.5 is 10001 * 5000 / 10000 = 5000.5, which goes to the even 5000.
  const Case cases[] = {
      {"1.0001", '*', "0.5", "0.5"},     // 0.50005 -> even 0.5000
      {"1.0003", '*', "0.5", "0.5002"},  // 0.50015 -> 0.5002
      {"-1.0001", '*', "0.5", "-0.5"},
      {"1234.5", '*', "0.03", "37.035"},
      {"10", '/', "3", "3.3333"},
      {"-20", '/', "3", "-6.6667"},
      {"0.0001", '/', "2", "0"},       // 0.00005 -> 0
      {"0.0003", '/', "2", "0.0002"},  // 0.00015 -> 0.0002
      {"100000000000", '*', "0.0001", "10000000"},
      {"3", '-', "5.25", "-2.25"},
      {"0.1", '+', "0.2", "0.3"},
  };
  for (const Case& c : cases) {
    Currency a = Currency::Parse(c.a), b = Currency::Parse(c.b);
    // An op other than '*', '/' and '+' falls through to subtraction, so a mistyped one in the
    // table would subtract silently.
    Currency r = c.op == '*' ? a * b : c.op == '/' ? a / b : c.op == '+' ? a + b : a - b;
    EXPECT_EQ(r.ToString(), c.result) << c.a << ' ' << c.op << ' ' << c.b;
  }
}

TEST(CurrencyTest, ComparesByValue) {
  EXPECT_LT(Currency::Parse("-0.0001"), Currency());
  EXPECT_EQ(Currency::Parse("1.50"), Currency::FromDouble(1.5));
  EXPECT_GT(Currency::FromInt(2), Currency::Parse("1.9999"));
  EXPECT_DOUBLE_EQ(Currency::Parse("12.25").ToDouble(), 12.25);
}

}  // namespace
