// Start-up parameter texts, the SQL formatter, tolerant date texts and month texts.
#include <gtest/gtest.h>

#include "frame/f_BusinessImpl.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ServiceImpl.h"
#include "rtl/Exception.h"

namespace tax {
namespace {

// Feeds literal texts to small parsing and formatting helpers and compares exact results. The
// helpers signal bad input in different ways, and the tests fix which does what: an empty text or
// zero, the caller's default, or an exception. The date test also installs the module's format
// settings before it parses.
TEST(GetParamValue, FindsKeysAtPairStarts) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {"A=1;SERVICEDLL=/opt/m/libtaxitems.so;B=2;", "SERVICEDLL", "/opt/m/libtaxitems.so"},
      {"A=1;SERVICEDLL=/opt/lib.so", "SERVICEDLL", "/opt/lib.so"},
      {"SERVICEDLL=;A=1;", "SERVICEDLL", ""},
      {"A=1;B=2;", "SERVICEDLL", ""},
      {"A=1;B=2;", "", ""},
      {"servicedll=/x;", "SERVICEDLL", ""},
      {"OLDSERVICEDLL=a;SERVICEDLL=b;", "SERVICEDLL", "b"},
      {"SAVETYPE=INSERT;", "SAVETYPE", "INSERT"},
      {"SERVICEDLL=/路径/模块.so;", "SERVICEDLL", "/路径/模块.so"},
  };
  // A missing key, an empty key and an empty value give the same "", so the result cannot tell
  // them apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetParamValue(c.text, c.key), c.value);
  }
}

TEST(FormatQuoted, QuotesOnlyRealMarkers) {
  EXPECT_EQ(FormatQuoted("SELECT * FROM T WHERE XM=%q AND N=%d", {"O'Brien", 5}),
            "SELECT * FROM T WHERE XM='O''Brien' AND N=5");
  EXPECT_EQ(FormatQuoted("A=%Q", {"it's"}), "A='it''s'");
  // The pair %% is consumed first and gives one %, so the q after it is plain text and takes no
  // argument: x goes to %q and y to %s, which adds no quotes.
  EXPECT_EQ(FormatQuoted("LIKE '%%q' AND B=%q AND C=%s", {"x", "y"}), "LIKE '%q' AND B='x' AND C=y");
  EXPECT_EQ(FormatQuoted("%s=%q", {"SDYF", "202401"}), "SDYF='202401'");
  EXPECT_EQ(FormatQuoted("%.2f|%q", {1.5, "a'b'c"}), "1.50|'a''b''c'");
  EXPECT_THROW(FormatQuoted("%q %q", {"only one"}), rtl::Exception);
}

TEST(DateTexts, FallbacksReadTheCommonForms) {
  SetModuleFormatSettings();
  const rtl::TDateTime expected = rtl::EncodeDate(2024, 1, 31);
  const rtl::TDateTime def = rtl::EncodeDate(1999, 9, 9);
  for (const char* text : {"20240131", "2024年1月31日", "2024.01.31", "2024/1/31", " 2024-01-31 "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TextToDateTime(text, def), expected);
    EXPECT_EQ(StrToDateTimeDef(text), expected);
  }
  EXPECT_EQ(TextToDateTime("无日期", def), def);
  EXPECT_EQ(TextToDateTime("", def), def);
  // Seven digits are not stretched into a date; the default comes back.
  EXPECT_EQ(TextToDateTime("2024013", def), def);
  EXPECT_EQ(StrToDateTimeDef(""), rtl::MinDateTime);
  EXPECT_THROW(StrToDateTimeDef("无日期"), rtl::EConvertError);
  EXPECT_EQ(StrToDateTimeDef("2024-01-31 08:30:00"), expected + rtl::EncodeTime(8, 30, 0, 0));
}

TEST(MonthTexts, BothDirections) {
  struct Case {
    const char* text;
    int months;
  } toInt[] = {{"", 0}, {"abc", 0}, {"0个月", 0}, {"5个月", 5}, {" 5 ", 5},
               {"12个月以上", 13}, {"20", 13}, {"-3", 0}};
  // Values above 12 collapse to 13, which MonthIntToText shows as "12个月以上": the text "20" gives
  // 13.
  for (const auto& c : toInt) EXPECT_EQ(MonthTextToInt(c.text), c.months) << c.text;
  EXPECT_EQ(MonthIntToText(0), "");
  EXPECT_EQ(MonthIntToText(-1), "");
  EXPECT_EQ(MonthIntToText(12), "12个月");
  EXPECT_EQ(MonthIntToText(13), "12个月以上");
  EXPECT_EQ(MonthIntToText(40), "12个月以上");
}

}  // namespace
}  // namespace tax
