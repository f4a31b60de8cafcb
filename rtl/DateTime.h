// Dates and times as the host counts them: a double of days since
// 1899-12-30 00:00, the fraction being the time of day.
#pragma once

#include <string>

namespace rtl {

using TDateTime = double;

// 0100-01-01 00:00, the earliest date; the module's value for "no date".
extern const TDateTime MinDateTime;

// Text formats used when converting dates to text and back. The module sets
// its own once at load (FormatSettings()); conversions read the current ones.
struct TFormatSettings {
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy-m-d";
  std::string LongDateFormat = "yyyy-mm-dd";
  std::string ShortTimeFormat = "hh:nn:ss";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString;
  std::string TimePMString;
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
};

// The process-wide settings (one module, one thread).
TFormatSettings& FormatSettings();

bool IsValidDate(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Raise EConvertError for an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out);
// A date and a time of day as one value; for a day before 1899-12-30 the time
// is subtracted, since the fraction of a negative value counts from midnight.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
// Decoding rounds the time to the millisecond (a time that rounds to 24:00 is
// midnight of the next day) and raises EConvertError for a value that is not
// finite or lies more than 1e9 days from 1899-12-30.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
// The date part (days) and the time part (fraction, 0 <= t < 1, also for a
// negative value) of a value, after the same rounding as the decoding.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Delphi-style format: yyyy yy m mm mmm? d dd h hh n nn s ss z zzz, "mm" right
// after an hour means minutes, '/' and ':' give the settings' separators,
// text in single or double quotes is copied, case of letters does not matter.
std::string FormatDateTime(const std::string& format, TDateTime value);
// The same text written into out (replacing what it held).
void FormatDateTimeTo(std::string& out, const std::string& format, TDateTime value);
std::string FormatDateTime(const std::string& format, TDateTime value,
                           const TFormatSettings& settings);

// Reads a date, a time or both with the order of ShortDateFormat (y, m, d) and
// the settings' separators: "2024-1-31", "2024-01-31 08:30:00", "8:30".
// A two-digit year is taken as 20yy. Try* answers false instead of raising.
bool TryStrToDateTime(const std::string& text, TDateTime& out, const TFormatSettings& settings);
TDateTime StrToDateTime(const std::string& text, const TFormatSettings& settings);
TDateTime StrToDateTime(const std::string& text);

}  // namespace rtl
