/*
 * Checks a date-time kept as a double: the whole part counts days from 1899-12-30 and the fraction
 * is the time of day. Dates and times are encoded, joined, decoded again, written through format
 * masks and read back from text. Below zero the fraction still counts forward from midnight, so a
 * day and a time are joined by ComposeDateTime where plain addition would be wrong. The Try
 * functions return false and leave their output alone on bad input, while their counterparts raise
 * EConvertError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rtl/DateTime.h"
#include "rtl/Exception.h"

namespace {

using rtl::TDateTime;

TEST(DateTimeTest, KnownSerialNumbers) {
  struct Case {
    int y, m, d;
    double serial;
  };
  // 1900-01-01 is 2 and 1900-03-01 is 61, that is 2 + 31 + 28: February 1900 has no 29th.
  const Case cases[] = {
      {1899, 12, 30, 0},       {1899, 12, 31, 1},   {1899, 12, 29, -1},     {1900, 1, 1, 2},
      {1900, 3, 1, 61},        {2000, 1, 1, 36526}, {2024, 1, 31, 45322},   {100, 1, 1, -657434},
      {9999, 12, 31, 2958465}, {1, 1, 1, -693593},  {1600, 2, 29, -109512},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rtl::EncodeDate(c.y, c.m, c.d), c.serial) << c.y << '-' << c.m << '-' << c.d;
  }
  EXPECT_EQ(rtl::MinDateTime, rtl::EncodeDate(100, 1, 1));
}

TEST(DateTimeTest, EncodeDecodeRoundTripAcrossTheRange) {
  // Every day of some years at the edges, around leap rules and in between.
  for (int year : {100, 101, 1582, 1600, 1700, 1899, 1900, 1999, 2000, 2023, 2024, 2100, 9999}) {
    // Starting one day early lets the same check serve from January 1 on. A wrong month length
    // then shows up: if DaysInMonth stopped at February 28 in 2024, March 1 would be previous + 2.
    TDateTime previous = rtl::EncodeDate(year, 1, 1) - 1;
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= rtl::DaysInMonth(year, month); ++day) {
        TDateTime v = rtl::EncodeDate(year, month, day);
        ASSERT_EQ(v, previous + 1) << year << '-' << month << '-' << day;
        previous = v;
        int y, m, d;
        rtl::DecodeDate(v, y, m, d);
        // Packing the parts as yyyymmdd, 20240131 for instance, compares the three in one
        // assertion.
        ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
      }
    }
  }
  // Steps through the whole range, 0100-01-01 to 9999-12-31.
  const int first = static_cast<int>(rtl::EncodeDate(100, 1, 1));
  const int last = static_cast<int>(rtl::EncodeDate(9999, 12, 31));
  for (int serial = first; serial <= last; serial += 997) {
    int y, m, d;
    rtl::DecodeDate(serial, y, m, d);
    ASSERT_EQ(rtl::EncodeDate(y, m, d), serial);
  }
}

TEST(DateTimeTest, LeapYearsAndInvalidDates) {
  EXPECT_TRUE(rtl::IsLeapYear(2000));
  EXPECT_TRUE(rtl::IsLeapYear(2024));
  EXPECT_FALSE(rtl::IsLeapYear(1900));
  EXPECT_FALSE(rtl::IsLeapYear(2023));
  EXPECT_EQ(rtl::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(rtl::DaysInMonth(2100, 2), 28);
  // Month 13 gives 0 days, not an exception, so a check that the day is at most DaysInMonth fails
  // for it without a separate month test.
  EXPECT_EQ(rtl::DaysInMonth(2024, 13), 0);
  struct Case {
    int y, m, d;
  };
  for (Case c : {Case{2023, 2, 29}, Case{1900, 2, 29}, Case{2024, 4, 31}, Case{2024, 0, 1},
                 Case{2024, 13, 1}, Case{2024, 1, 0}, Case{0, 1, 1}, Case{10000, 1, 1}}) {
    EXPECT_FALSE(rtl::IsValidDate(c.y, c.m, c.d));
    TDateTime out = 7;
    EXPECT_FALSE(rtl::TryEncodeDate(c.y, c.m, c.d, out));
    EXPECT_EQ(out, 7);
    EXPECT_THROW(rtl::EncodeDate(c.y, c.m, c.d), rtl::EConvertError);
  }
}

TEST(DateTimeTest, TimesRoundTripToTheMillisecond) {
  for (int h : {0, 1, 8, 12, 23}) {
    for (int n : {0, 5, 59}) {
      for (int s : {0, 9, 59}) {
        for (int ms : {0, 1, 500, 999}) {
          TDateTime t = rtl::EncodeTime(h, n, s, ms);
          // Also on a date far from the epoch, where a double has fewer
          // bits for the fraction, and on a negative one.
          for (TDateTime day : {0.0, 2958465.0, -657434.0}) {
            // Adding would be wrong for -657434: 06:00 on that day is -657434.25, not -657433.75.
            // Near 2958465 neighbouring doubles are about 40 microseconds apart, so decoding has
            // to round to the nearest millisecond; truncating could turn 500 into 499.
            TDateTime v = rtl::ComposeDateTime(day, t);
            int hh, nn, ss, mss;
            rtl::DecodeTime(v, hh, nn, ss, mss);
            ASSERT_EQ(hh * 10000000 + nn * 100000 + ss * 1000 + mss,
                      h * 10000000 + n * 100000 + s * 1000 + ms)
                << day << ' ' << h << ':' << n << ':' << s << '.' << ms;
            ASSERT_EQ(rtl::DateOf(v), day);
          }
        }
      }
    }
  }
  EXPECT_THROW(rtl::EncodeTime(24, 0, 0, 0), rtl::EConvertError);
  EXPECT_THROW(rtl::EncodeTime(0, 60, 0, 0), rtl::EConvertError);
  EXPECT_THROW(rtl::EncodeTime(0, 0, 0, 1000), rtl::EConvertError);
  EXPECT_THROW(rtl::EncodeTime(-1, 0, 0, 0), rtl::EConvertError);
}

TEST(DateTimeTest, NearlyMidnightRoundsIntoTheNextDay) {
  TDateTime v = 45322.0 + 0.99999999999;  // 23:59:59.9999991
  int y, m, d, h, n, s, ms;
  // Date and time must apply the same carry. If DecodeDate kept January 31 while DecodeTime gave
  // 00:00, the moment would move back by a whole day.
  rtl::DecodeDate(v, y, m, d);
  rtl::DecodeTime(v, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240201);
  EXPECT_EQ(h + n + s + ms, 0);
  EXPECT_EQ(rtl::DateOf(v), 45323.0);
  EXPECT_EQ(rtl::TimeOf(v), 0.0);
}

TEST(DateTimeTest, NegativeValuesCountTheTimeFromMidnight) {
  // -1.25 is 1899-12-29 06:00, not 18:00.
  int y, m, d, h, n, s, ms;
  rtl::DecodeDate(-1.25, y, m, d);
  rtl::DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  // The time is subtracted from a negative day; -1 + 0.25 would be -0.75, which is 18:00 on
  // 1899-12-30.
  EXPECT_EQ(rtl::ComposeDateTime(-1, 0.25), -1.25);
  EXPECT_EQ(rtl::ComposeDateTime(2, 0.25), 2.25);
  // The day is cut toward zero; rounding down would give -2.
  EXPECT_EQ(rtl::DateOf(-1.25), -1);
  EXPECT_EQ(rtl::TimeOf(-1.25), 0.25);
}

// NaN and infinity have no day number, and converting them to an integer type is undefined
// behaviour in C++, so they have to be caught before that step.
TEST(DateTimeTest, DecodingANonFiniteValueRaises) {
  int y, m, d;
  EXPECT_THROW(rtl::DecodeDate(std::numeric_limits<double>::quiet_NaN(), y, m, d),
               rtl::EConvertError);
  EXPECT_THROW(rtl::FormatDateTime("yyyy", std::numeric_limits<double>::infinity()),
               rtl::EConvertError);
}

TEST(DateTimeTest, FormatDateTimeSpecifiers) {
  const TDateTime v = rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(8, 5, 9, 7);
  const TDateTime pm = rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(20, 5, 9, 0);
  struct Case {
    const char* format;
    TDateTime value;
    const char* text;
  };
  // Letters are matched without regard to case, so m is the month unless it comes right after an
  // hour, as in hh:mm, while n is minutes. Quoted text is copied, an am/pm or a/p marker puts the
  // hour on a 12-hour clock, and c leaves out the time when the value is a whole day. An empty
  // mask acts like c.
  const Case cases[] = {
      {"yyyy-MM-dd hh:mm:ss", v, "2024-01-31 08:05:09"},
      {"yyyy-mm-dd hh:nn:ss", v, "2024-01-31 08:05:09"},
      {"YYYY-MM-DD HH:NN:SS", v, "2024-01-31 08:05:09"},
      {"yyyy-MM-dd", v, "2024-01-31"},
      {"hh:mm:ss", v, "08:05:09"},
      {"h:n:s.zzz", v, "8:5:9.007"},
      {"yy/m/d", v, "24-1-31"},
      {"mmm mmmm ddd dddd", v, "Jan January Wed Wednesday"},
      {"yyyy'年'm'月'd\"日\"", v, "2024年1月31日"},
      {"'yyyy' yyyy", v, "yyyy 2024"},
      {"ddddd", v, "2024-1-31"},
      {"dddddd", v, "2024-01-31"},
      {"c", v, "2024-1-31 08:05:09"},
      {"c", rtl::EncodeDate(2024, 1, 31), "2024-1-31"},
      {"", v, "2024-1-31 08:05:09"},
      {"t", v, "08:05:09"},
      {"hh:mm am/pm", pm, "08:05 pm"},
      {"h AM/PM", v, "8 AM"},
      {"h a/p", pm, "8 p"},
      {"hh:mm mm", v, "08:05 01"},  // "mm" not right after an hour is the month
      {"yyyy-mm-dd", rtl::MinDateTime, "0100-01-01"},
      {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
      {"yyyy-mm-dd", rtl::EncodeDate(9999, 12, 31), "9999-12-31"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::FormatDateTime(c.format, c.value), c.text) << c.format;
}

TEST(DateTimeTest, FormatDateTimeUsesTheGivenSeparators) {
  rtl::TFormatSettings fs;
  fs.DateSeparator = '/';
  fs.TimeSeparator = '.';
  const TDateTime v = rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(8, 5, 9, 0);
  // In a mask '/' and ':' stand for the configured separators, while '-' is copied as it is, which
  // is why the next mask still writes dashes.
  EXPECT_EQ(rtl::FormatDateTime("yyyy/mm/dd hh:nn", v, fs), "2024/01/31 08.05");
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", v, fs), "2024-01-31");
}

TEST(DateTimeTest, StrToDateTimeAccepts) {
  rtl::TFormatSettings fs;  // the module's: yyyy-m-d, '-' and ':'
  struct Case {
    const char* text;
    TDateTime value;
  };
  // Years of one or two digits land in the 2000s here, 24 as 2024 and 1 as 2001, but 100 with
  // three digits is taken literally. A time without a date leaves the day at 0, so 8:30 equals
  // EncodeTime(8, 30, 0, 0).
  const Case cases[] = {
      {"2024-1-31", rtl::EncodeDate(2024, 1, 31)},
      {"2024-01-31", rtl::EncodeDate(2024, 1, 31)},
      {"  2024-01-31  ", rtl::EncodeDate(2024, 1, 31)},
      {"2024-01-31 08:30:00", rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(8, 30, 0, 0)},
      {"2024-1-31 8:30", rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(8, 30, 0, 0)},
      {"2024-1-31   23:59:59", rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(23, 59, 59, 0)},
      {"8:30", rtl::EncodeTime(8, 30, 0, 0)},
      {"08:30:15", rtl::EncodeTime(8, 30, 15, 0)},
      {"24-2-29", rtl::EncodeDate(2024, 2, 29)},
      {"0100-01-01", rtl::MinDateTime},
      {"100-1-1", rtl::MinDateTime},
      {"9999-12-31", rtl::EncodeDate(9999, 12, 31)},
      {"1-1-1", rtl::EncodeDate(2001, 1, 1)},
      {"1899-12-29 06:00", -1.25},
  };
  for (const Case& c : cases) {
    TDateTime out = 0;
    EXPECT_TRUE(rtl::TryStrToDateTime(c.text, out, fs)) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
    // Called without settings, so the defaults have to match a fresh TFormatSettings.
    EXPECT_EQ(rtl::StrToDateTime(c.text), c.value) << c.text;
  }
}

TEST(DateTimeTest, StrToDateTimeRefuses) {
  rtl::TFormatSettings fs;
  // The whole text must fit the pattern: trailing characters, a fourth date part, a lone hour, a
  // three-digit month, a leading sign or a 'T' is refused just like a day outside the calendar.
  for (const char* text : {"",
                           "   ",
                           "abc",
                           "2024-01",
                           "2024",
                           "2024-01-31-5",
                           "2023-02-29",
                           "2024-13-01",
                           "2024-00-10",
                           "2024-01-32",
                           "0000-01-01",
                           "10000-01-01",
                           "2024-001-01",
                           "2024-01-31x",
                           "2024-0a-31",
                           "2024/01/31",
                           "2024-01-31 25:00",
                           "2024-01-31 8",
                           "2024-01-31 8:60",
                           "8:30:15:1",
                           "2024-01-31 8:30 x",
                           "+2024-01-31",
                           "2024--31",
                           "20240131",
                           "2024年1月31日",
                           "2024-01-31T08:00"}) {
    TDateTime out = 5;
    EXPECT_FALSE(rtl::TryStrToDateTime(text, out, fs)) << text;
    EXPECT_EQ(out, 5) << text;
    EXPECT_THROW(rtl::StrToDateTime(text, fs), rtl::EConvertError) << text;
  }
}

TEST(DateTimeTest, StrToDateTimeFollowsTheShortDateOrder) {
  rtl::TFormatSettings fs;
  fs.DateSeparator = '/';
  fs.ShortDateFormat = "dd/mm/yyyy";
  // The format supplies the order of day, month and year, not the digit counts: dd/mm/yyyy still
  // reads a one-digit month.
  EXPECT_EQ(rtl::StrToDateTime("31/1/2024", fs), rtl::EncodeDate(2024, 1, 31));
  // With the day first, 2024 would be the day, so the text is refused and not reordered.
  EXPECT_THROW(rtl::StrToDateTime("2024/1/31", fs), rtl::EConvertError);
  fs.ShortDateFormat = "m/d/yy";
  EXPECT_EQ(rtl::StrToDateTime("1/31/24", fs), rtl::EncodeDate(2024, 1, 31));
}

}  // namespace
