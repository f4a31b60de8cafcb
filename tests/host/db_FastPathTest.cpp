// The short route of FormatRealText against printf's rounding, which it must
// match byte for byte on every value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/db/Values.h"

namespace {

// The text of a double as printf rounds it to 15 significant digits, with
// trailing zeros dropped: the routine the short route stands in for.
std::string ReferenceRealText(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
  if (value == 0) return "0";
  const double magnitude = std::fabs(value);
  int decimals = 0;
  if (magnitude < 1e15) {
    int intDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    decimals = 15 - intDigits;
    if (decimals > 20) decimals = 20;
    if (decimals < 0) decimals = 0;
  }
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string text = buf;
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

TEST(DbFastPath, RealTextTable) {
  struct Case {
    double value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1, "-1"},
      {37.035, "37.035"},
      {-37.035, "-37.035"},
      {0.0001, "0.0001"},
      {-0.0001, "-0.0001"},
      {1234.5678, "1234.5678"},
      {-1234.5678, "-1234.5678"},
      {0.1 + 0.2, "0.3"},
      {1200, "1200"},
      {100, "100"},
      {1e15, "1000000000000000"},
      {-1e15, "-1000000000000000"},
      {922337203685477.5807, "922337203685478"},
      {99999999999.9999, "100000000000"},  // 15 digits leave three decimals
      {123456789012.3456, "123456789012.346"},
      {1e20, "100000000000000000000"},
      {1e23, "99999999999999991611392"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-2.0 / 3, "-0.666666666666667"},
      {1e-7, "0.0000001"},
      {1.234567890123456e-6, "0.00000123456789012346"},  // at most 20 decimals
      {1e-25, "0"},
      {-1e-25, "0"},
      {5e-21, "0"},
      {0.5, "0.5"},
      {45351.5, "45351.5"},  // a date-time at noon
      {45351.999988425923, "45351.9999884259"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::FormatRealText(c.value), c.text) << c.value;
    EXPECT_EQ(host::FormatRealText(c.value), ReferenceRealText(c.value)) << c.value;
  }
}

TEST(DbFastPath, RealTextExtremeValues) {
  const double extremes[] = {std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             9007199254740993.0,
                             4503599627370495.5,
                             -4503599627370495.5};
  for (double v : extremes) EXPECT_EQ(host::FormatRealText(v), ReferenceRealText(v)) << v;
}

TEST(DbFastPath, RealTextNearPowersOfTenAndTies) {
  // Around every power of ten the count of integer digits changes; next to
  // it the neighbouring doubles, and halves that printf rounds to even.
  for (int k = -22; k <= 22; ++k) {
    double p = std::pow(10.0, k);
    double v = p;
    for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 9; ++step) {
      EXPECT_EQ(host::FormatRealText(v), ReferenceRealText(v)) << v;
      EXPECT_EQ(host::FormatRealText(-v), ReferenceRealText(-v)) << v;
      v = std::nextafter(v, std::numeric_limits<double>::infinity());
    }
  }
  for (double v : {0.5, 1.5, 2.5, 0.125, 0.375, 1e14 + 0.5, 1e14 + 0.25, 1e13 + 0.125}) {
    EXPECT_EQ(host::FormatRealText(v), ReferenceRealText(v)) << v;
    EXPECT_EQ(host::FormatRealText(-v), ReferenceRealText(-v)) << v;
  }
}

TEST(DbFastPath, RealTextRandomMoneyAndDates) {
  std::mt19937_64 rng(20240229);
  // Money as the database keeps it: four decimals, many magnitudes.
  for (int i = 0; i < 200000; ++i) {
    const int digits = static_cast<int>(rng() % 19);
    int64_t bound = 1;
    for (int d = 0; d < digits; ++d) bound *= 10;
    int64_t raw = static_cast<int64_t>(rng() % static_cast<uint64_t>(bound));
    if (rng() & 1) raw = -raw;
    const double v = static_cast<double>(raw) / 10000.0;
    ASSERT_EQ(host::FormatRealText(v), ReferenceRealText(v)) << raw;
  }
  // Dates and date-times: whole days and fractions of them.
  for (int i = 0; i < 100000; ++i) {
    const double day = static_cast<double>(rng() % 3000000) - 700000.0;
    const double ms = static_cast<double>(rng() % 86400000);
    const double v = (rng() & 1) ? day : day + ms / 86400000.0;
    ASSERT_EQ(host::FormatRealText(v), ReferenceRealText(v)) << v;
  }
}

TEST(DbFastPath, RealTextRandomBitPatterns) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    ASSERT_EQ(host::FormatRealText(v), ReferenceRealText(v)) << bits;
  }
  // Values of every magnitude the short route covers, with full mantissas.
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int i = 0; i < 200000; ++i) {
    const int exponent = static_cast<int>(rng() % 44) - 22;
    double v = mantissa(rng) * std::pow(10.0, exponent);
    if (rng() & 1) v = -v;
    ASSERT_EQ(host::FormatRealText(v), ReferenceRealText(v)) << v;
  }
}

}  // namespace
