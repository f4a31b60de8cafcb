#include "host/db/Values.h"

#include "rtl/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace host {

namespace {

constexpr int64_t kScale = 10000;
constexpr int64_t kMsPerDay = 86400000;

bool IsLeap(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Inverse of DaysFromCivil (days counted from 1899-12-30).
void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  const int64_t z = days - 25569 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads 1 to maxDigits digits at text[pos]; pos moves behind them.
bool ReadNumber(std::string_view text, size_t& pos, int maxDigits, int& value) {
  size_t start = pos;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && pos - start < static_cast<size_t>(maxDigits))
    value = value * 10 + (text[pos++] - '0');
  return pos > start && (pos >= text.size() || !IsDigit(text[pos]));
}

// "hh:nn[:ss[.zzz]]" from pos to the end of text.
bool ReadTime(std::string_view text, size_t pos, TDateParts& p) {
  if (!ReadNumber(text, pos, 2, p.Hour) || pos >= text.size() || text[pos] != ':') return false;
  ++pos;
  if (!ReadNumber(text, pos, 2, p.Minute)) return false;
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (!ReadNumber(text, pos, 2, p.Second)) return false;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      size_t start = pos;
      if (!ReadNumber(text, pos, 3, p.Millisecond)) return false;
      for (size_t n = pos - start; n < 3; ++n) p.Millisecond *= 10;  // ".5" is 500 ms
    }
  }
  return pos == text.size() && p.Hour < 24 && p.Minute < 60 && p.Second < 60;
}

bool ValidDate(const TDateParts& p) {
  return p.Year >= 1 && p.Year <= 9999 && p.Month >= 1 && p.Month <= 12 && p.Day >= 1 &&
         p.Day <= DaysIn(p.Year, p.Month);
}

}  // namespace

bool EncodeDateParts(const TDateParts& p, rtl::TDateTime& value) {
  if (!ValidDate(p) || p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59 || p.Second < 0 ||
      p.Second > 59 || p.Millisecond < 0 || p.Millisecond > 999)
    return false;
  const double days = static_cast<double>(DaysFromCivil(p.Year, p.Month, p.Day));
  const double time = ((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.Millisecond;
  const double fraction = time / kMsPerDay;
  value = days >= 0 ? days + fraction : days - fraction;
  return true;
}

bool DecodeDateParts(rtl::TDateTime value, TDateParts& p) {
  if (!std::isfinite(value) || std::fabs(value) > 3e6) return false;
  double whole = std::trunc(value);
  int64_t days = static_cast<int64_t>(whole);
  int64_t ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  if (ms >= kMsPerDay) {  // 23:59:59.9995 and later is the next midnight
    ms -= kMsPerDay;
    days += 1;
  }
  CivilFromDays(days, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p.Year >= 1 && p.Year <= 9999;
}

bool ParseDateTimeText(std::string_view text, rtl::TDateTime& value) {
  text = TrimBlanks(text);
  TDateParts p;
  size_t pos = 0;
  size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (digits == 8) {  // yyyymmdd
    auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    p.Year = two(0) * 100 + two(2);
    p.Month = two(4);
    p.Day = two(6);
    pos = 8;
  } else {
    if (!ReadNumber(text, pos, 4, p.Year) || pos >= text.size()) return false;
    const char sep = text[pos];
    if (sep != '-' && sep != '/' && sep != '.') return false;
    ++pos;
    if (!ReadNumber(text, pos, 2, p.Month) || pos >= text.size() || text[pos] != sep) return false;
    ++pos;
    if (!ReadNumber(text, pos, 2, p.Day)) return false;
  }
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    if (!ReadTime(text, pos + 1, p)) return false;
  }
  return EncodeDateParts(p, value);
}

bool ParseTimeText(std::string_view text, rtl::TDateTime& value) {
  text = TrimBlanks(text);
  TDateParts p{1899, 12, 30};
  if (ReadTime(text, 0, p)) return EncodeDateParts(p, value);
  rtl::TDateTime full;
  if (!ParseDateTimeText(text, full)) return false;
  value = std::fabs(full - std::trunc(full));
  return true;
}

namespace {

// Writes v as exactly width digits (v is never negative here).
char* PutDigits(char* out, int v, int width) {
  for (int i = width - 1; i >= 0; --i, v /= 10) out[i] = static_cast<char>('0' + v % 10);
  return out + width;
}

char* PutDate(char* out, const TDateParts& p) {
  out = PutDigits(out, p.Year, 4);
  *out++ = '-';
  out = PutDigits(out, p.Month, 2);
  *out++ = '-';
  return PutDigits(out, p.Day, 2);
}

char* PutTime(char* out, const TDateParts& p) {
  out = PutDigits(out, p.Hour, 2);
  *out++ = ':';
  out = PutDigits(out, p.Minute, 2);
  *out++ = ':';
  return PutDigits(out, p.Second, 2);
}

}  // namespace

// The texts are written digit by digit: a save formats every date of every
// record it writes.
bool FormatDateText(rtl::TDateTime value, std::string& text) {
  TDateParts p;
  if (!DecodeDateParts(value, p)) return false;
  char buf[16];
  text.assign(buf, PutDate(buf, p));
  return true;
}

bool FormatTimeText(rtl::TDateTime value, std::string& text) {
  TDateParts p;
  if (!DecodeDateParts(value, p)) return false;
  char buf[16];
  text.assign(buf, PutTime(buf, p));
  return true;
}

bool FormatDateTimeText(rtl::TDateTime value, std::string& text) {
  TDateParts p;
  if (!DecodeDateParts(value, p)) return false;
  char buf[32];
  char* end = PutDate(buf, p);
  *end++ = ' ';
  text.assign(buf, PutTime(end, p));
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  return rtl::TrimView(text);
}

bool ParseIntText(std::string_view text, int64_t& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloatText(std::string_view text, double& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return false;
  // Only digits, sign, point and exponent: from_chars would also take "inf".
  for (char c : text)
    if (!IsDigit(c) && c != '-' && c != '.' && c != 'e' && c != 'E') return false;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ParseMoneyText(std::string_view text, int64_t& raw) {
  bool negative = false;
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  __int128 units = 0;
  bool anyDigit = false;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    units = units * 10 + (text[pos] - '0');
    if (units > std::numeric_limits<int64_t>::max()) return false;
    anyDigit = true;
  }
  int64_t fraction = 0;
  int fractionDigits = 0;
  int firstCut = -1;        // the fifth decimal, which decides the rounding
  bool cutNonZero = false;  // any decimal after the fifth that is not 0
  if (pos < text.size() && text[pos] == '.') {
    for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) {
      int digit = text[pos] - '0';
      anyDigit = true;
      if (fractionDigits < 4) {
        fraction = fraction * 10 + digit;
        ++fractionDigits;
      } else if (firstCut < 0) {
        firstCut = digit;
      } else if (digit != 0) {
        cutNonZero = true;
      }
    }
  }
  if (!anyDigit || pos != text.size()) return false;
  for (; fractionDigits < 4; ++fractionDigits) fraction *= 10;
  __int128 value = units * kScale + fraction;
  // Ties to even, as money is stored.
  if (firstCut > 5 || (firstCut == 5 && (cutNonZero || value % 2 != 0))) ++value;
  if (negative) value = -value;
  if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
    return false;
  raw = static_cast<int64_t>(value);
  return true;
}

bool RawFromFloat(long double value, int64_t& raw) {
  long double scaled = std::nearbyint(value * kScale);  // default mode: ties to even
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18L) return false;
  raw = static_cast<int64_t>(scaled);
  return true;
}

bool RoundRaw(int64_t raw, int digits, int64_t& result) {
  if (digits >= 4) {
    result = raw;
    return true;
  }
  if (digits < -14) {  // coarser than the whole range of money
    result = 0;
    return true;
  }
  if (digits >= 0) {
    // A unit of at most 10^4: 64 bits hold every step but the last product.
    int64_t unit = 1;
    for (int i = digits; i < 4; ++i) unit *= 10;
    int64_t q = raw / unit;
    const int64_t r = raw % unit;
    if (2 * (r < 0 ? -r : r) >= unit) q += raw < 0 ? -1 : 1;
    int64_t v;
    if (__builtin_mul_overflow(q, unit, &v)) return false;
    result = v;
    return true;
  }
  __int128 unit = 1;
  for (int i = digits; i < 4; ++i) unit *= 10;
  __int128 q = raw / unit;
  __int128 r = raw % unit;
  if (2 * (r < 0 ? -r : r) >= unit) q += raw < 0 ? -1 : 1;
  __int128 v = q * unit;
  if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
    return false;
  result = static_cast<int64_t>(v);
  return true;
}

std::string FormatRawText(int64_t raw, int digits) {
  if (digits < 0) digits = 0;
  const bool negative = raw < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  std::string text = std::to_string(magnitude / kScale);
  if (digits > 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(magnitude % kScale));
    text += '.';
    for (int i = 0; i < digits; ++i) text += i < 4 ? buf[i] : '0';
  }
  bool allZero = text.find_first_not_of("0.") == std::string::npos;
  return negative && !allZero ? "-" + text : text;
}

namespace {

// printf's correctly rounded fixed notation at the given decimals, trailing
// zeros of the fraction removed: the route for every value the short route
// below cannot vouch for.
std::string FormatRealRounded(double value, int decimals) {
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

// 10^-d for d = 0..20.
constexpr double kTenToMinus[] = {1e0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                  1e-7, 1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                  1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20};

}  // namespace

std::string FormatRealText(double value) {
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
  // Any text that reads back as the value lies within half a unit in the last
  // place (ulp) of it. When such a text needs no more than `decimals`
  // decimals and the ulp is smaller than one step of 10^-decimals, no other
  // number of `decimals` decimals is as near, so it is exactly what rounding
  // to `decimals` decimals prints once trailing zeros are dropped. The ulp is
  // held to half a step to leave room for the inexact powers of ten.
  if (magnitude < 1e11) {
    // Money and dates mostly have at most four decimals: such a value is the
    // double nearest to some R / 10^4 (R / 10000.0 is rounded correctly from
    // exact operands), and R / 10^4 is such a text, found without to_chars.
    const int64_t scaled = std::llround(value * 1e4);
    if (static_cast<double>(scaled) / 1e4 == value) {
      const bool negative = scaled < 0;
      uint64_t units = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
      uint64_t whole = units / 10000;
      uint32_t fraction = static_cast<uint32_t>(units % 10000);
      int fractionDigits = 4;
      while (fractionDigits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --fractionDigits;
      }
      int exponent = 0;
      std::frexp(magnitude, &exponent);
      const double ulp = std::ldexp(1.0, exponent - 53);
      if (fractionDigits <= decimals && magnitude >= std::numeric_limits<double>::min() &&
          2 * ulp <= kTenToMinus[decimals]) {
        char text[32];
        char* end = text + sizeof text;
        char* p = end;
        for (int i = 0; i < fractionDigits; ++i) {
          *--p = static_cast<char>('0' + fraction % 10);
          fraction /= 10;
        }
        if (fractionDigits > 0) *--p = '.';
        do {
          *--p = static_cast<char>('0' + whole % 10);
          whole /= 10;
        } while (whole != 0);
        if (negative) *--p = '-';
        return std::string(p, static_cast<size_t>(end - p));
      }
    }
  }
  // Otherwise the shortest such text.
  char buf[64];
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (r.ec == std::errc{}) {
    const std::string_view shortest(buf, static_cast<size_t>(r.ptr - buf));
    const size_t dot = shortest.find('.');
    const size_t shortestDecimals = dot == std::string_view::npos ? 0 : shortest.size() - dot - 1;
    if (shortestDecimals <= static_cast<size_t>(decimals)) {
      int exponent = 0;
      std::frexp(magnitude, &exponent);  // magnitude = f * 2^exponent, 0.5 <= f < 1
      const double ulp = std::ldexp(1.0, exponent - 53);
      if (magnitude >= std::numeric_limits<double>::min() && 2 * ulp <= kTenToMinus[decimals]) {
        return std::string(shortest);
      }
    }
  }
  return FormatRealRounded(value, decimals);
}

}  // namespace host
