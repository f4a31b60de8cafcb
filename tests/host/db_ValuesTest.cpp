// Texts of dates, money and numbers as the database keeps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/db/Values.h"

namespace {

TEST(DbValues, DateTextsAndDayCounts) {
  struct Case {
    const char* text;
    double value;
    const char* formatted;  // FormatDateTimeText
  };
  // Values count days from 1899-12-30. Before that day the whole part counts backwards while the
  // fraction still runs forward from midnight: -1.25 is day -1 plus a quarter of a day, so
  // 1899-12-29 06:00.
  const std::vector<Case> cases = {
      {"1899-12-30", 0, "1899-12-30 00:00:00"},
      {"2024-03-01", 45352, "2024-03-01 00:00:00"},
      {"2024-2-29", 45351, "2024-02-29 00:00:00"},
      {"20241231", 45657, "2024-12-31 00:00:00"},
      {"2024/03/01 12:00", 45352.5, "2024-03-01 12:00:00"},
      {"2024-03-01T06:00:00.5", 45352.25 + 0.5 / 86400, "2024-03-01 06:00:00"},
      {"0100-01-01", -657434, "0100-01-01 00:00:00"},
      {"1899-12-29 06:00:00", -1.25, "1899-12-29 06:00:00"},
      {"9999-12-31 23:59:59", 2958465 + 86399.0 / 86400, "9999-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    // The start value lies outside the accepted range, so a parse that reports success without
    // writing its result fails the comparison.
    rtl::TDateTime v = -1e9;
    ASSERT_TRUE(host::ParseDateTimeText(c.text, v)) << c.text;
    // 1e-9 of a day is about 0.09 ms, fine enough to notice a lost half second.
    EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    std::string text;
    ASSERT_TRUE(host::FormatDateTimeText(v, text));
    EXPECT_EQ(text, c.formatted);
  }
  for (const char* bad : {"", "2024-02-30", "2024-13-01", "2024-3", "2024-03-01 24:00",
                          "2024-03-01x", "2024-03/01", "202403011", "abc", "10000-01-01"}) {
    rtl::TDateTime v;
    EXPECT_FALSE(host::ParseDateTimeText(bad, v)) << bad;
  }
  // 23:59:59.9996 rounds to the next midnight, not to second 60.
  std::string text;
  ASSERT_TRUE(host::FormatDateTimeText(45352 + (86400 - 0.0004) / 86400, text));
  EXPECT_EQ(text, "2024-03-02 00:00:00");
  EXPECT_EQ(host::kMinDateTime, -657434.0);
}

TEST(DbValues, MoneyTextIsExactWithTiesToEvenBeyondFourDecimals) {
  // Raw amounts are ten-thousandths. 0.00005 lies midway between 0 and 1 and goes to the even 0,
  // 0.00015 goes to 2, and 0.000051 is past the middle and goes to 1.
  const std::vector<std::pair<const char*, int64_t>> cases = {
      {"1234.5678", 12345678},
      {"-0.0001", -1},
      {".25", 2500},
      {"3", 30000},
      {"+7.", 70000},
      {"999999999.9999", 9999999999999},
      {"0.00005", 0},
      {"0.00015", 2},
      {"0.000051", 1},
      {"-2.00005", -20000},
      {"922337203685477", 9223372036854770000},
  };
  for (const auto& [text, raw] : cases) {
    int64_t v = 0;
    ASSERT_TRUE(host::ParseMoneyText(text, v)) << text;
    EXPECT_EQ(v, raw) << text;
  }
  // The last text fits an int64_t as it stands, but not once scaled by 10000.
  for (const char* bad : {"", "-", ".", "1,5", "1e3", "12a", "9223372036854775807"}) {
    int64_t v;
    EXPECT_FALSE(host::ParseMoneyText(bad, v)) << bad;
  }
}

TEST(DbValues, RealsAsPlainDecimalText) {
  // 0.1 + 0.2 must not show its binary residue, and a tiny negative value must lose its sign with
  // its digits.
  const std::vector<std::pair<double, const char*>> cases = {
      {37.035, "37.035"},
      {3.0, "3"},
      {-0.0001, "-0.0001"},
      {0.1 + 0.2, "0.3"},
      {999999999.99, "999999999.99"},
      {1e-5, "0.00001"},
      {1e20, "100000000000000000000"},
      {-1e-30, "0"},
      {0.0, "0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(host::FormatRealText(value), text) << value;
}

}  // namespace
