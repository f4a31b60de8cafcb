// Conversions between the values of the host's interfaces and their texts in
// the database: dates as "yyyy-mm-dd[ hh:nn:ss]", money as a fixed-point
// integer of four decimals, numbers as plain decimal text. None of them
// depends on the process's format settings or locale: stored texts must read
// the same whatever the user interface has set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/DateTime.h"

namespace host {

// ---------------------------------------------------------------- dates
// Days count from 1899-12-30; the fraction is the time of day (for days
// before 1899-12-30 the time is the fraction's absolute value).

struct TDateParts {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Days from 1899-12-30 of a date of the proleptic Gregorian calendar.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;  // 25569: 1899-12-30 to 1970-01-01
}

// 0100-01-01 00:00, the module's value for "no date".
inline constexpr rtl::TDateTime kMinDateTime = static_cast<double>(DaysFromCivil(100, 1, 1));

// Years 1 to 9999 only; false for anything else.
bool EncodeDateParts(const TDateParts& parts, rtl::TDateTime& value);
// Rounded to the millisecond; false outside years 1 to 9999 or for a value
// that is not finite.
bool DecodeDateParts(rtl::TDateTime value, TDateParts& parts);

// "yyyy-mm-dd", "yyyy-m-d" (also with "/" or "."), "yyyymmdd", each optionally
// followed by " " or "T" and "hh:nn", "hh:nn:ss" or "hh:nn:ss.zzz".
bool ParseDateTimeText(std::string_view text, rtl::TDateTime& value);
// "hh:nn[:ss[.zzz]]" as a fraction of a day; a date-time text gives its time.
bool ParseTimeText(std::string_view text, rtl::TDateTime& value);

bool FormatDateText(rtl::TDateTime value, std::string& text);      // yyyy-mm-dd
bool FormatTimeText(rtl::TDateTime value, std::string& text);      // hh:nn:ss
bool FormatDateTimeText(rtl::TDateTime value, std::string& text);  // yyyy-mm-dd hh:nn:ss

// ---------------------------------------------------------------- numbers

// Without the ASCII blanks and control characters at both ends.
std::string_view TrimBlanks(std::string_view text);

// Optional sign and decimal digits, nothing else.
bool ParseIntText(std::string_view text, int64_t& value);
// A decimal number as written in SQL or by people ("1.5", "-2", ".25",
// "1e3"); not "inf" or "nan".
bool ParseFloatText(std::string_view text, double& value);
// Plain decimal text (sign, digits, optional point and digits) as money
// scaled by 10000; more than four decimals round to the nearest, ties to
// even, as storing money does. False on anything else or out of range.
bool ParseMoneyText(std::string_view text, int64_t& raw);

// The nearest money value (scaled by 10000) of a number; false when it is out
// of range or not finite.
bool RawFromFloat(long double value, int64_t& raw);
// Money (scaled by 10000) rounded half away from zero to digits decimals:
// digits >= 4 changes nothing, negative digits round to tens, hundreds...
// False only when the result would leave the range.
bool RoundRaw(int64_t raw, int digits, int64_t& result);
// Money (scaled by 10000) as plain text with exactly digits decimals (0 to 4;
// the value is expected to be rounded already, further decimals are cut).
std::string FormatRawText(int64_t raw, int digits);

// A double as plain decimal text of at most 15 significant digits, without
// exponent or trailing zeros: 37.035, 3, -0.0001.
std::string FormatRealText(double value);

}  // namespace host
