// The direct reading of the common date shapes ("yyyy-mm-dd",
// "yyyy-mm-dd hh:nn:ss", "hh:nn:ss") against the general reader. A blank on
// each side of a text keeps it off the direct route (that route takes only
// texts without blanks at their ends), while the general reader trims the
// blanks and reads the same text: the two answers must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace {

using rtl::TDateTime;

// Both routes' answers for one text: acceptance and, when accepted, the value.
void ExpectSameAnswer(const std::string& text, const rtl::TFormatSettings& fs) {
  TDateTime direct = -12345, general = -12345;
  const bool directOk = rtl::TryStrToDateTime(text, direct, fs);
  const bool generalOk = rtl::TryStrToDateTime(" " + text + "\t", general, fs);
  ASSERT_EQ(directOk, generalOk) << '"' << text << '"';
  if (directOk) {
    ASSERT_EQ(direct, general) << '"' << text << '"';
    ASSERT_EQ(std::signbit(direct), std::signbit(general)) << '"' << text << '"';
  }
}

rtl::TFormatSettings ModuleSettings() {
  rtl::TFormatSettings fs;
  fs.DateSeparator = '-';
  fs.TimeSeparator = ':';
  fs.ShortDateFormat = "yyyy-m-d";
  return fs;
}

TEST(FastPathDates, KnownValues) {
  const rtl::TFormatSettings fs = ModuleSettings();
  struct Case {
    const char* text;
    TDateTime value;
  };
  const std::vector<Case> cases = {
      {"1899-12-30", 0},
      {"1899-12-29", -1},
      {"1899-12-29 06:00:00", -1.25},  // before the epoch the time counts backwards
      {"2024-02-29", 45351},
      {"2024-02-29 12:00:00", 45351.5},
      {"2024-01-31", 45322},
      {"2023-12-31 23:59:59", 45291 + 86399000.0 / 86400000},
      {"0100-01-01", -657434},
      {"9999-12-31", 2958465},
      {"00:00:00", 0},
      {"12:00:00", 0.5},
      {"23:59:59", 86399000.0 / 86400000},
      {"06:30:15", 23415000.0 / 86400000},
  };
  for (const Case& c : cases) {
    TDateTime out = -1;
    EXPECT_TRUE(rtl::TryStrToDateTime(c.text, out, fs)) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
    ExpectSameAnswer(c.text, fs);
  }
}

TEST(FastPathDates, RefusalsAndOtherShapesAgree) {
  const rtl::TFormatSettings fs = ModuleSettings();
  const char* texts[] = {
      "",
      "2023-02-29",          // no leap day
      "1900-02-29",          // a century that is no leap year
      "2000-02-29",          // one that is
      "2024-04-31",          // month end passed
      "2024-13-01",          // no month 13
      "2024-00-10",          // nor month 0
      "2024-01-00",          // nor day 0
      "0000-01-01",          // no year 0
      "2024-02-29 24:00:00", // no hour 24
      "2024-02-29 23:60:00",
      "2024-02-29 23:59:60",
      "24:00:00",
      "12:60:00",
      "2024-02-29T12:00:00",
      "2024-02-29  12:00:00",
      "2024-2-29",
      "2024-02-9",
      "24-02-29",
      "2024-02-29 12:00",
      "12:00",
      "12:00:0a",
      "2024/02/29",
      "2024-02-29 12-00-00",
      "abcd-ef-gh",
      "+024-02-29",
      "-024-02-29",
      "2024-02-29 1:00:00",
      "12:00:00 2024-02-29",
  };
  for (const char* t : texts) ExpectSameAnswer(t, fs);
}

TEST(FastPathDates, OtherSettingsAgree) {
  rtl::TFormatSettings dmy = ModuleSettings();
  dmy.DateSeparator = '/';
  dmy.ShortDateFormat = "dd/mm/yyyy";
  rtl::TFormatSettings dots = ModuleSettings();
  dots.DateSeparator = '.';
  dots.TimeSeparator = '.';
  rtl::TFormatSettings slash = ModuleSettings();
  slash.DateSeparator = '/';
  slash.TimeSeparator = '.';
  const char* texts[] = {"2024/02/29", "29/02/2024", "2024-02-29",          "2024.02.29",
                         "12.00.00",   "12:00:00",   "2024/02/29 12.30.45", "2024/02/29 12:30:45",
                         "2024.02.29 12.30.45"};
  for (const rtl::TFormatSettings* fs : {&dmy, &dots, &slash}) {
    for (const char* t : texts) ExpectSameAnswer(t, *fs);
  }
}

TEST(FastPathDates, RandomTextsAgree) {
  const rtl::TFormatSettings fs = ModuleSettings();
  std::mt19937 rng(1229);
  char buf[64];
  for (int i = 0; i < 100000; ++i) {
    const int y = static_cast<int>(rng() % 10000), m = static_cast<int>(rng() % 14);
    const int d = static_cast<int>(rng() % 33), h = static_cast<int>(rng() % 25);
    const int n = static_cast<int>(rng() % 61), s = static_cast<int>(rng() % 61);
    switch (rng() % 3) {
      case 0:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
        break;
      default:
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, n, s);
        break;
    }
    ExpectSameAnswer(buf, fs);
  }
}

TEST(FastPathDates, EveryDayRoundTripsThroughTheKeyShape) {
  // "yyyymmdd" of every day of four centuries, as FormatDateTime writes it,
  // against the parts DecodeDate gives; and the day read back directly.
  const rtl::TFormatSettings fs = ModuleSettings();
  const TDateTime first = rtl::EncodeDate(1900, 1, 1);
  const TDateTime last = rtl::EncodeDate(2300, 12, 31);
  char buf[32];
  for (TDateTime day = first; day <= last; day += 1) {
    int y, m, d;
    rtl::DecodeDate(day, y, m, d);
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    ASSERT_EQ(rtl::FormatDateTime("yyyymmdd", day, fs), buf) << day;
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    TDateTime back = 0;
    ASSERT_TRUE(rtl::TryStrToDateTime(buf, back, fs)) << buf;
    ASSERT_EQ(back, day) << buf;
  }
}

// The direct writing of "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd" and "hh:mm:ss"
// against the general formatter, which an empty quoted literal ('') at the
// end of the format selects while adding nothing to the text.
void ExpectSameText(TDateTime value, const rtl::TFormatSettings& fs) {
  for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd", "hh:mm:ss",
                             "YYYY-mm-DD HH:NN:SS", "yyyy-mm-dd"}) {
    const std::string general = std::string(format) + "''";
    ASSERT_EQ(rtl::FormatDateTime(format, value, fs), rtl::FormatDateTime(general, value, fs))
        << format << ' ' << value;
  }
}

TEST(FastPathDates, CommonFormatsWriteWhatTheGeneralFormatterWrites) {
  rtl::TFormatSettings fs = ModuleSettings();
  const std::vector<TDateTime> values = {
      0,
      -1,
      -1.25,
      0.5,
      45351,                              // 2024-02-29
      45351.5,
      45351 + 86399999.0 / 86400000,      // a time that rounds to the next day
      45322,                              // 2024-01-31
      rtl::EncodeDate(1900, 2, 28),
      rtl::EncodeDate(2000, 2, 29),
      rtl::EncodeDate(2023, 12, 31) + rtl::EncodeTime(23, 59, 59, 0),
      -657434,                            // 0100-01-01
      2958465,                            // 9999-12-31
      2958466,                            // year 10000: the general route
      -700000,                            // a year before 0100
      -693594,                            // 0001-01-01
      -693595,                            // year 0
      -1000000,                           // a negative year: the general route
  };
  for (TDateTime v : values) ExpectSameText(v, fs);
  fs.TimeSeparator = '.';
  for (TDateTime v : values) ExpectSameText(v, fs);
  std::mt19937 rng(331);
  fs = ModuleSettings();
  for (int i = 0; i < 50000; ++i) {
    const TDateTime day = static_cast<TDateTime>(static_cast<int>(rng() % 3400000) - 700000);
    const TDateTime v = day + static_cast<TDateTime>(rng() % 86400000) / 86400000;
    ExpectSameText(v, fs);
  }
  TDateTime out;
  EXPECT_FALSE(rtl::TryStrToDateTime("", out, fs));
}

// The direct text of an amount (mask "#0.00") against the general mask
// route: "#0.00;" has the same one section but is not the direct route's
// mask, so it is parsed and applied digit by digit.
TEST(FastPathAmounts, SameTextAsTheGeneralMask) {
  std::vector<int64_t> raws = {0,    1,     49,    50,    51,    99,     100,   149,
                               150,  12345, 99949, 99950, 99999, 100000, 370350};
  for (int64_t limit : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()})
    for (int64_t d = 0; d < 200; ++d) raws.push_back(limit > 0 ? limit - d : limit + d);
  std::mt19937_64 rng(77);
  for (int i = 0; i < 50000; ++i) raws.push_back(static_cast<int64_t>(rng()) >> (rng() % 60));
  for (int64_t raw : raws)
    for (int64_t v : {raw, raw == std::numeric_limits<int64_t>::min() ? raw : -raw}) {
      const rtl::Currency c = rtl::Currency::FromRaw(v);
      ASSERT_EQ(rtl::FormatFloat("#0.00", c), rtl::FormatFloat("#0.00;", c)) << v;
    }
}

// The direct reading of a plain decimal text (at most 18 digits, no
// exponent) against the general reader: "e0" appended keeps a text off the
// direct route and leaves its value as it is.
TEST(FastPathDecimals, SameValueAsTheGeneralReader) {
  std::vector<std::string> texts = {"0",    "-0",    "+5",   "12.",  ".5",   "-.5",
                                    "007",  "3037.25", "-0.00", "0.1",  "999999999999999999",
                                    "1234567890.12345678", "0.000000000000000001",
                                    "1.7976931348623157"};
  std::mt19937_64 rng(2024);
  for (int i = 0; i < 100000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 18);
    std::string t;
    for (int d = 0; d < digits; ++d) t += static_cast<char>('0' + rng() % 10);
    const size_t point = rng() % (t.size() + 1);
    if (rng() % 4) t.insert(point, ".");
    if (rng() % 2) t.insert(0, "-");
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    long double direct = -1, general = -2;
    ASSERT_TRUE(rtl::TryStrToFloat(t, direct)) << t;
    ASSERT_TRUE(rtl::TryStrToFloat(t + "e0", general)) << t;
    ASSERT_EQ(direct, general) << t;
    ASSERT_EQ(std::signbit(direct), std::signbit(general)) << t;
  }
  long double v;
  for (const char* bad : {"", ".", "-", "1.2.3", "1,5", "12a", "--1"})
    EXPECT_FALSE(rtl::TryStrToFloat(bad, v)) << bad;
}

}  // namespace
