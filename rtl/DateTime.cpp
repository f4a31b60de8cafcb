/*
 * Converts between floating-point day counts (whole part the day, fraction the time of day) and
 * calendar fields or text. Formatting decodes the value once when DateFormatter is built, tries a
 * few fixed layouts and then falls back to a token-by-token walk of the format. Parsing likewise
 * tries fixed-width shapes before it trims and splits the text. Both directions rest on the same
 * pair of civil-date functions and on the settings' separators and formats; overloads without a
 * settings argument use the shared object from FormatSettings(). The Try functions answer false on
 * bad input, while the encoding and text-reading functions without that prefix raise
 * EConvertError.
 */
#include "rtl/DateTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace rtl {

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Day number of 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochShift = 25569;
// Values further than this from the epoch are no date of any calendar we read.
constexpr double kMaxDays = 1e9;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // is the last day of its year.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to get the floor: year -1
  // gives -400 / 400, era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * n + 2) / 5 is the number of days before month n counted from March: 31 for April (n =
  // 1), 61 for May (n = 2).
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4 and doe is 135080; 4 * 146097 + 135080 is 719468, so the result is
  // 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras of 146097 days.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days already passed are taken out before dividing by 365. Without that, day 1460, the 29
  // February closing the first four years, would give year 4; here (1460 - 1) / 365 gives 3 and
  // doy becomes 365.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Undoes the 153 formula: doy 30 gives 152 / 153 = 0, still March, and doy 31 gives 157 / 153 =
  // 1, the first of April.
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// A value split into its day (the integer part, as the host counts it: the
// fraction of a negative value is still a time after midnight) and its time of
// day rounded to the millisecond; a time that rounds to 24:00 moves the day on.
struct DayAndTime {
  int64_t day;
  int64_t ms;
};

// Raises EConvertError for NaN, infinity and values beyond kMaxDays, which also keeps the casts to
// int64_t in range. The sign applies to the day only: -1.25 is day -1 at 06:00 (21600000 ms).
DayAndTime SplitValue(TDateTime value) {
  if (!std::isfinite(value) || std::fabs(value) > kMaxDays) {
    throw EConvertError("Invalid date value");
  }
  long double v = value;
  long double whole = std::trunc(v);
  DayAndTime r{static_cast<int64_t>(whole),
               static_cast<int64_t>(std::llround(std::fabs(v - whole) * kMsPerDay))};
  // Rounding can reach a full day: 1.9999999999 gives 86400000 ms, which becomes day 2 at 0 ms.
  // Without this step the hour could come out as 24.
  if (r.ms >= kMsPerDay) {
    r.ms -= kMsPerDay;
    r.day += v < 0 ? -1 : 1;
  }
  return r;
}

int DayOfWeekIndex(int64_t day) {  // 0 is Sunday; day 0 was a Saturday
  // The second modulo brings negative remainders back into 0..6, so the result can index the name
  // tables: day -7 gives -1, then 6, a Saturday.
  return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

const char* const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
const char* const kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// Changes only the letters a to z and ignores the locale, so other bytes compare as they are.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Pads with zeros up to minDigits but never cuts: 7 with width 2 gives "07", 2024 with width 2
// would give "2024".
void AppendNumber(std::string& out, int64_t n, int minDigits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", minDigits, static_cast<long long>(n));
  out += buf;
}

// Case-insensitive match of `word` at position i of `s`.
bool MatchAt(const std::string& s, size_t i, const char* word) {
  for (size_t k = 0; word[k]; ++k) {
    // The length test comes first, so a text that ends inside the word is a mismatch and not a
    // read past its end.
    if (i + k >= s.size() || Upper(s[i + k]) != Upper(word[k])) return false;
  }
  return true;
}

// Whether the format, from position i on, asks for a 12-hour clock.
bool HasAmPmAfter(const std::string& format, size_t i) {
  // Markers inside quotes are literal text and do not count; an unclosed quote hides the rest of
  // the format.
  char quote = 0;
  for (; i < format.size(); ++i) {
    char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (MatchAt(format, i, "am/pm") || MatchAt(format, i, "a/p") ||
               MatchAt(format, i, "ampm")) {
      return true;
    }
  }
  return false;
}

// Holds one value decoded into fields, so that nested formats reuse them. It keeps a reference to
// the settings, which must outlive it; the constructor raises EConvertError for a value SplitValue
// refuses.
class DateFormatter {
 public:
  DateFormatter(TDateTime value, const TFormatSettings& settings) : settings_(settings) {
    DayAndTime t = SplitValue(value);
    dayNumber_ = t.day;
    hasTime_ = t.ms != 0;
    CivilFromDays(t.day - kEpochShift, year_, month_, day_);
    hour_ = static_cast<int>(t.ms / 3600000);
    minute_ = static_cast<int>(t.ms / 60000 % 60);
    second_ = static_cast<int>(t.ms / 1000 % 60);
    msec_ = static_cast<int>(t.ms % 1000);
  }

  // The formats the data layer writes with, "yyyy-MM-dd hh:mm:ss",
  // "yyyy-MM-dd" and "hh:mm:ss" (any case of letters), written digit by digit;
  // false, with nothing written, for any other format or a year outside
  // 0..9999, which the general route below then takes.
  bool AppendCommon(std::string& out, const std::string& format) {
    // MM after HH means minutes here, as on the general route. The dash is written literally while
    // the colon becomes the settings' separator, which is also what Append does with these
    // characters.
    const bool dateTime = SameAscii(format, "YYYY-MM-DD HH:MM:SS");
    const bool date = !dateTime && SameAscii(format, "YYYY-MM-DD");
    const bool time = !dateTime && !date && SameAscii(format, "HH:MM:SS");
    if (!dateTime && !date && !time) return false;
    // The helper below writes exactly two digits per call, so a year needs to fit in four.
    if ((dateTime || date) && (year_ < 0 || year_ > 9999)) return false;
    char buf[19];
    size_t n = 0;
    auto two = [&](int v) {
      buf[n++] = static_cast<char>('0' + v / 10);
      buf[n++] = static_cast<char>('0' + v % 10);
    };
    if (dateTime || date) {
      two(year_ / 100);
      two(year_ % 100);
      buf[n++] = '-';
      two(month_);
      buf[n++] = '-';
      two(day_);
    }
    if (dateTime) buf[n++] = ' ';
    if (dateTime || time) {
      two(hour_);
      buf[n++] = settings_.TimeSeparator;
      two(minute_);
      buf[n++] = settings_.TimeSeparator;
      two(second_);
    }
    out.append(buf, n);
    return true;
  }

  // Walks the format run by run and calls itself for formats taken from the settings. The caller's
  // format is depth 0, so an empty one becomes "c" at depth 1 and the short date format at depth
  // 2; anything nested deeper writes nothing.
  void Append(std::string& out, const std::string& format, int depth) {
    if (depth > 2) return;  // a settings format that names itself
    if (format.empty()) {
      Append(out, "c", depth + 1);
      return;
    }
    char lastToken = 0;
    size_t i = 0;
    while (i < format.size()) {
      char c = format[i];
      char token = Upper(c);
      if (token >= 'A' && token <= 'Z') {
        // An M run whose preceding letter token is H means minutes. Only letters update lastToken,
        // so the colon in "hh:mm" does not break the link, whereas in "hh:mm dd/mm" the last run
        // follows D and is the month.
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      size_t count = RunLength(format, i, c);
      switch (token) {
        case 'Y':
          if (count <= 2) {
            AppendNumber(out, year_ % 100, 2);
          } else {
            AppendNumber(out, year_, 4);
          }
          i += count;
          break;
        case 'M':
          if (count == 1) {
            AppendNumber(out, month_, 1);
          } else if (count == 2) {
            AppendNumber(out, month_, 2);
          } else if (count == 3) {
            out += kShortMonthNames[month_ - 1];
          } else {
            out += kLongMonthNames[month_ - 1];
          }
          i += count;
          break;
        case 'D':
          if (count <= 2) {
            // The run length is also the width: the 7th is "7" for d and "07" for dd.
            AppendNumber(out, day_, static_cast<int>(count));
          } else if (count == 3) {
            out += kShortDayNames[DayOfWeekIndex(dayNumber_)];
          } else if (count == 4) {
            out += kLongDayNames[DayOfWeekIndex(dayNumber_)];
          } else if (count == 5) {
            Append(out, settings_.ShortDateFormat, depth + 1);
          } else {
            Append(out, settings_.LongDateFormat, depth + 1);
          }
          i += count;
          break;
        case 'H': {
          int h = hour_;
          // Only a marker after the hour switches to the 12-hour clock. Then 0 and 12 both show as
          // 12, and 13 shows as 1.
          if (HasAmPmAfter(format, i + count)) {
            h %= 12;
            if (h == 0) h = 12;
          }
          AppendNumber(out, h, count >= 2 ? 2 : 1);
          i += count;
          break;
        }
        case 'N':
          AppendNumber(out, minute_, count >= 2 ? 2 : 1);
          i += count;
          break;
        case 'S':
          AppendNumber(out, second_, count >= 2 ? 2 : 1);
          i += count;
          break;
        case 'Z':
          // One or two letters write the plain number and three or more pad it: 7 ms is "7" or
          // "007".
          AppendNumber(out, msec_, count >= 3 ? 3 : 1);
          i += count;
          break;
        case 'T':
          Append(out, count == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, depth + 1);
          i += count;
          break;
        case 'C':
          Append(out, settings_.ShortDateFormat, depth + 1);
          // A value at exactly midnight, after rounding to the millisecond, is written as a date
          // alone.
          if (hasTime_) {
            out += ' ';
            Append(out, settings_.LongTimeFormat, depth + 1);
          }
          i += count;
          break;
        case 'A':
          i += AppendAmPm(out, format, i);
          break;
        case '/':
          out += settings_.DateSeparator;
          ++i;
          break;
        case ':':
          out += settings_.TimeSeparator;
          ++i;
          break;
        case '\'':
        case '"': {
          size_t close = format.find(c, i + 1);
          // An unclosed quote runs to the end of the format; i then passes the size and the loop
          // stops.
          if (close == std::string::npos) close = format.size();
          out.append(format, i + 1, close - i - 1);
          i = close + 1;
          break;
        }
        default:
          // Letters without a meaning are copied too, but they have already replaced lastToken, so
          // an M run after one is a month even if an hour came earlier.
          out += c;
          ++i;
          break;
      }
    }
  }

 private:
  // Whether `s` is `upper` (given in capitals) with case not counted.
  static bool SameAscii(const std::string& s, std::string_view upper) {
    if (s.size() != upper.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (Upper(s[i]) != upper[i]) return false;
    return true;
  }

  // Counts the run without regard to case and returns at least 1, so the walk always moves
  // forward.
  static size_t RunLength(const std::string& s, size_t i, char c) {
    size_t n = 1;
    while (i + n < s.size() && Upper(s[i + n]) == Upper(c)) ++n;
    return n;
  }

  // "am/pm", "a/p" and "ampm"; returns the characters consumed. A letter a
  // that starts none of them is copied.
  size_t AppendAmPm(std::string& out, const std::string& format, size_t i) {
    bool pm = hour_ >= 12;
    bool upper = format[i] == 'A';  // "AM/PM" and "A/P" answer in capitals
    if (MatchAt(format, i, "am/pm")) {
      out += upper ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
      return 5;
    }
    if (MatchAt(format, i, "a/p")) {
      out += upper ? (pm ? 'P' : 'A') : (pm ? 'p' : 'a');
      return 3;
    }
    if (MatchAt(format, i, "ampm")) {
      // Unlike the two slash forms, this one takes its text from the settings, with capitals as
      // the fallback, and ignores the case used in the format.
      const std::string& text = pm ? settings_.TimePMString : settings_.TimeAMString;
      out += text.empty() ? (pm ? "PM" : "AM") : text;
      return 4;
    }
    out += format[i];
    return 1;
  }

  const TFormatSettings& settings_;
  // Counted from 1899-12-30, as DayOfWeekIndex expects, not from 1970 as CivilFromDays does.
  int64_t dayNumber_ = 0;
  bool hasTime_ = false;
  int year_ = 0, month_ = 0, day_ = 0;
  int hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
};

// Digits only, at most maxDigits of them, as a number.
bool ReadNumber(const std::string& s, size_t maxDigits, int& out) {
  // The length limit keeps v from overflowing; signs, blanks and empty text are refused, and out
  // is written only on success.
  if (s.empty() || s.size() > maxDigits) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

enum class DateOrder { YMD, MDY, DMY };

// The first y, m or d in the format decides alone: "dd/mm/yyyy" gives DMY, and whatever starts
// with y is read as year, month, day. With none of the three the order is YMD.
DateOrder OrderOf(const std::string& shortDateFormat) {
  for (char c : shortDateFormat) {
    switch (Upper(c)) {
      case 'Y':
        return DateOrder::YMD;
      case 'M':
        return DateOrder::MDY;
      case 'D':
        return DateOrder::DMY;
      default:
        break;
    }
  }
  return DateOrder::YMD;
}

bool TryReadDate(const std::string& text, const TFormatSettings& settings, TDateTime& out) {
  std::vector<std::string> parts = Split(text, settings.DateSeparator);
  if (parts.size() != 3) return false;
  const std::string* y = &parts[0];
  const std::string* m = &parts[1];
  const std::string* d = &parts[2];
  switch (OrderOf(settings.ShortDateFormat)) {
    case DateOrder::YMD:
      break;
    case DateOrder::MDY:
      m = &parts[0], d = &parts[1], y = &parts[2];
      break;
    case DateOrder::DMY:
      d = &parts[0], m = &parts[1], y = &parts[2];
      break;
  }
  int year, month, day;
  if (!ReadNumber(*y, 4, year) || !ReadNumber(*m, 2, month) || !ReadNumber(*d, 2, day)) {
    return false;
  }
  // The test is on the length of the text, not on its value: "24" is 2024, but "0024" stays year
  // 24.
  if (y->size() <= 2) year += 2000;
  return TryEncodeDate(year, month, day, out);
}

// Seconds may be left out, so "9:05" is 09:05:00; fractions of a second are not accepted.
bool TryReadTime(const std::string& text, const TFormatSettings& settings, TDateTime& out) {
  std::vector<std::string> parts = Split(text, settings.TimeSeparator);
  if (parts.size() < 2 || parts.size() > 3) return false;
  int hour, minute, second = 0;
  if (!ReadNumber(parts[0], 2, hour) || !ReadNumber(parts[1], 2, minute)) return false;
  if (parts.size() == 3 && !ReadNumber(parts[2], 2, second)) return false;
  return TryEncodeTime(hour, minute, second, 0, out);
}

bool IsBlank(char c) {
  // Control characters count as blanks. The cast keeps bytes above 127 from comparing as negative
  // and passing for blanks.
  return static_cast<unsigned char>(c) <= ' ';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Both characters must already be known to be digits; nothing is checked here.
int Two(const char* p) {
  return (p[0] - '0') * 10 + (p[1] - '0');
}

// The shapes the database writes: "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" and
// "hh:nn:ss" with the settings' separators, read without splitting the text.
// Answers false for any other text, and for values the general reader would
// refuse, so that the caller can leave every such text to it; a text it
// accepts gets the value the general reader gives.
bool TryReadCommonShape(const std::string& s, const TFormatSettings& settings, TDateTime& out) {
  const char ds = settings.DateSeparator;
  const char ts = settings.TimeSeparator;
  // With such separators a fixed position could be read in two ways. If both were ':', the general
  // reader would take "10:20:30" as a date, while the shape test below would call it a time.
  if (ds == ts || IsDigit(ds) || IsDigit(ts) || IsBlank(ds) || IsBlank(ts)) return false;
  const size_t n = s.size();
  const char* p = s.data();
  // Reads eight characters without a bounds check, so callers test the length first: 8 from the
  // start, or 19 when starting at position 11.
  auto isTime = [&](const char* t) {
    return IsDigit(t[0]) && IsDigit(t[1]) && t[2] == ts && IsDigit(t[3]) && IsDigit(t[4]) &&
           t[5] == ts && IsDigit(t[6]) && IsDigit(t[7]);
  };
  if (n == 8) {
    TDateTime time;
    if (!isTime(p) || !TryEncodeTime(Two(p), Two(p + 3), Two(p + 6), 0, time)) return false;
    out = time;
    return true;
  }
  if (n != 10 && n != 19) return false;
  if (!(IsDigit(p[0]) && IsDigit(p[1]) && IsDigit(p[2]) && IsDigit(p[3]) && p[4] == ds &&
        IsDigit(p[5]) && IsDigit(p[6]) && p[7] == ds && IsDigit(p[8]) && IsDigit(p[9]))) {
    return false;
  }
  // In the other orders the general reader takes the first part as a month or day of at most two
  // digits, so a leading four-digit year must not be accepted here.
  if (OrderOf(settings.ShortDateFormat) != DateOrder::YMD) return false;
  TDateTime date;
  if (!TryEncodeDate(Two(p) * 100 + Two(p + 2), Two(p + 5), Two(p + 8), date)) return false;
  if (n == 10) {
    out = date;
    return true;
  }
  TDateTime time;
  if (p[10] != ' ' || !isTime(p + 11) ||
      !TryEncodeTime(Two(p + 11), Two(p + 14), Two(p + 17), 0, time)) {
    return false;
  }
  out = ComposeDateTime(date, time);
  return true;
}

}  // namespace

const TDateTime MinDateTime = -657434.0;

// Created on the first call and shared from then on; a change made through the reference affects
// later calls that pass no settings.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 has no days, and returning early keeps the table index in range.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (!IsValidDate(year, month, day)) return false;
  // Shifts from the 1970 count to this unit's day 0: 1970-01-01 becomes 25569 and 1899-12-30
  // becomes 0.
  out = static_cast<TDateTime>(DaysFromCivil(year, month, day) + kEpochShift);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    return false;
  }
  // Hour 24 is refused above, so the result stays below one day: 18:00 is 64800000 ms, stored as
  // 0.75.
  int64_t ms = ((hour * 60 + minute) * 60 + second) * int64_t{1000} + millisecond;
  out = static_cast<TDateTime>(ms) / kMsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Invalid date %04d-%02d-%02d", year, month, day);
    throw EConvertError(buf);
  }
  return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime r;
  if (!TryEncodeTime(hour, minute, second, millisecond, r)) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Invalid time %02d:%02d:%02d.%03d", hour, minute, second,
                  millisecond);
    throw EConvertError(buf);
  }
  return r;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  CivilFromDays(SplitValue(value).day - kEpochShift, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
  int64_t ms = SplitValue(value).ms;
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  millisecond = static_cast<int>(ms % 1000);
}

// Not a plain truncation: a value that rounds up to midnight yields the next day, in step with
// TimeOf, which then yields 0. For 1.9999999999 the pair is 2 and 0.
TDateTime DateOf(TDateTime value) {
  return static_cast<TDateTime>(SplitValue(value).day);
}

TDateTime TimeOf(TDateTime value) {
  return static_cast<TDateTime>(SplitValue(value).ms) / kMsPerDay;
}

std::string FormatDateTime(const std::string& format, TDateTime value,
                           const TFormatSettings& settings) {
  std::string out;
  DateFormatter formatter(value, settings);
  // AppendCommon writes nothing when it answers false, so the general walk starts on an empty
  // text.
  if (!formatter.AppendCommon(out, format)) formatter.Append(out, format, 0);
  return out;
}

std::string FormatDateTime(const std::string& format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings());
}

// Fills the caller's string in place. It is cleared before the format is read, so format must not
// be the same string, and it is left empty if the value is refused.
void FormatDateTimeTo(std::string& out, const std::string& format, TDateTime value) {
  out.clear();
  DateFormatter formatter(value, FormatSettings());
  if (!formatter.AppendCommon(out, format)) formatter.Append(out, format, 0);
}

// Accepts a date, a time, or a date followed by blanks and a time. Blanks around the text are
// ignored, empty text answers false, and out changes only on success.
bool TryStrToDateTime(const std::string& text, TDateTime& out, const TFormatSettings& settings) {
  // The common shapes have no blank at either end, so they need no trimming.
  if (TryReadCommonShape(text, settings, out)) return true;
  std::string s = Trim(text);
  if (s.empty()) return false;
  size_t blank = 0;
  while (blank < s.size() && !IsBlank(s[blank])) ++blank;
  std::string first = s.substr(0, blank);
  if (blank < s.size()) {
    size_t rest = blank;
    while (IsBlank(s[rest])) ++rest;  // stops: the trimmed text ends in a non-blank
    TDateTime date, time;
    // Everything after the first gap is read as the time, so a third word makes the whole text
    // fail.
    if (!TryReadDate(first, settings, date) || !TryReadTime(s.substr(rest), settings, time)) {
      return false;
    }
    out = ComposeDateTime(date, time);
    return true;
  }
  TDateTime value;
  // A single word is a time only if it has the time separator and lacks the date separator; when
  // the settings use one character for both, it is read as a date.
  bool isTime = first.find(settings.TimeSeparator) != std::string::npos &&
                first.find(settings.DateSeparator) == std::string::npos;
  if (!(isTime ? TryReadTime(first, settings, value) : TryReadDate(first, settings, value))) {
    return false;
  }
  out = value;
  return true;
}

TDateTime StrToDateTime(const std::string& text, const TFormatSettings& settings) {
  TDateTime r;
  if (!TryStrToDateTime(text, r, settings)) {
    throw EConvertError("'" + text + "' is not a valid date and time");
  }
  return r;
}

TDateTime StrToDateTime(const std::string& text) {
  return StrToDateTime(text, FormatSettings());
}

}  // namespace rtl
