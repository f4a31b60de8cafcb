#include "host/db/BaseFuncs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#include "host/files/FileIO.h"
#include "host/db/Values.h"

namespace host {

namespace {

// ---------------------------------------------------------------- parameter texts

bool IsEscapable(char c) {
  return c == '\\' || c == ';' || c == '=';
}

// The index of the first of ";", "=" and "\\" in text from pos (its size
// when there is none): a table look-up per byte, as tags are scanned for
// every item a save writes.
size_t FindSpecial(std::string_view text, size_t pos) {
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> special{};
    special[static_cast<unsigned char>(';')] = true;
    special[static_cast<unsigned char>('=')] = true;
    special[static_cast<unsigned char>('\\')] = true;
    return special;
  }();
  while (pos < text.size() && !kSpecial[static_cast<unsigned char>(text[pos])]) ++pos;
  return pos;
}

// One "key=value" pair of a parameter text: [begin, end) is the pair without
// its closing ";", eq the position of its "=" (npos when it has none).
struct TPair {
  size_t begin, eq, end;
  bool closed;  // followed by ";"
};

// Reads the pair that starts at pos (pos < text.size()); the next pair
// starts at p.end + 1. A scan with no list of pairs: the save asks for a
// key of every item's Tag several times.
TPair NextPair(std::string_view text, size_t pos) {
  TPair p{pos, std::string_view::npos, pos, false};
  size_t i = pos;
  while ((i = FindSpecial(text, i)) < text.size()) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && IsEscapable(text[i + 1])) {
      i += 2;
      continue;
    }
    if (c == ';') break;
    if (c == '=' && p.eq == std::string_view::npos) p.eq = i;
    ++i;
  }
  p.end = i;
  p.closed = i < text.size();
  return p;
}

// Calls visit(pair) for each pair in order until it answers true; true when
// one did.
template <class Visit>
bool ForEachPair(std::string_view text, Visit&& visit) {
  for (size_t pos = 0; pos < text.size();) {
    const TPair p = NextPair(text, pos);
    if (visit(p)) return true;
    pos = p.end + 1;
  }
  return false;
}

bool ValidKey(std::string_view key) {
  for (char c : key)
    if (c == ';' || c == '=') return false;
  return !key.empty();
}

bool HasKey(std::string_view text, const TPair& p, std::string_view key) {
  return p.eq != std::string_view::npos && text.substr(p.begin, p.eq - p.begin) == key;
}

// A value without backslashes (nearly every one) is its own text.
void AppendUnescaped(std::string& out, std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) {
    out.append(raw);
    return;
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && IsEscapable(raw[i + 1])) ++i;
    out += raw[i];
  }
}

// Escapes what would otherwise end the pair or be read as an escape: ";",
// "=", and a backslash that stands before one of those or at the end.
void AppendEscaped(std::string& out, std::string_view value) {
  if (FindSpecial(value, 0) == value.size()) {
    out.append(value);
    return;
  }
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == ';' || c == '=' || (c == '\\' && (i + 1 == value.size() || IsEscapable(value[i + 1]))))
      out += '\\';
    out += c;
  }
}

std::string_view Value(std::string_view text, const TPair& p) {
  return text.substr(p.eq + 1, p.end - p.eq - 1);
}

// ---------------------------------------------------------------- numbers as text

// A decimal number split into sign, integer digits without leading zeros and
// decimals without trailing zeros; false for anything else.
struct TDecimal {
  bool negative = false;
  std::string_view whole, fraction;
};

bool SplitDecimal(std::string_view text, TDecimal& d) {
  text = TrimBlanks(text);
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) d.negative = text[pos++] == '-';
  size_t wholeStart = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  d.whole = text.substr(wholeStart, pos - wholeStart);
  if (pos < text.size() && text[pos] == '.') {
    size_t fractionStart = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    d.fraction = text.substr(fractionStart, pos - fractionStart);
  }
  if (pos != text.size() || (d.whole.empty() && d.fraction.empty())) return false;
  while (!d.whole.empty() && d.whole.front() == '0') d.whole.remove_prefix(1);
  while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.remove_suffix(1);
  if (d.whole.empty() && d.fraction.empty()) d.negative = false;  // -0 is 0
  return true;
}

int Sign(int v) {
  return (v > 0) - (v < 0);
}

int CompareMagnitude(const TDecimal& a, const TDecimal& b) {
  if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
  if (int c = a.whole.compare(b.whole)) return Sign(c);
  return Sign(a.fraction.compare(b.fraction));  // no trailing zeros: plain comparison is exact
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int CompareTextAscii(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(UpperAscii(a[i]));
    unsigned char y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// ---------------------------------------------------------------- masks

// Code points of UTF-8 text; a byte that starts no valid sequence counts as
// one character of its own.
std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k)
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      out.push_back(0x110000u + c);  // outside Unicode: equal only to the same byte
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
    out.push_back(cp);
    i += len;
  }
  return out;
}

// ---------------------------------------------------------------- months

// "yyyymm" as year and month.
bool ParseMonth(std::string_view sdyf, int& year, int& month) {
  if (sdyf.size() != 6) return false;
  for (char c : sdyf)
    if (c < '0' || c > '9') return false;
  year = (sdyf[0] - '0') * 1000 + (sdyf[1] - '0') * 100 + (sdyf[2] - '0') * 10 + (sdyf[3] - '0');
  month = (sdyf[4] - '0') * 10 + (sdyf[5] - '0');
  return year >= 1 && month >= 1 && month <= 12;
}

rtl::TDateTime DayOf(int year, int month, bool last) {
  TDateParts p{year, month, 1};
  rtl::TDateTime value;
  if (last) {
    TDateParts next = month == 12 ? TDateParts{year + 1, 1, 1} : TDateParts{year, month + 1, 1};
    if (next.Year <= 9999 && EncodeDateParts(next, value)) return value - 1;
    p.Day = 31;  // December of 9999
  }
  return EncodeDateParts(p, value) ? value : kMinDateTime;
}

std::string Random128Hex() {
  std::random_device rd;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08X%08X%08X%08X", rd(), rd(), rd(), rd());
  return buf;
}

}  // namespace

const tax::TClassInfo TBaseFuncs::ClassInfo =
    tax::MakeClassInfo<TBaseFuncs, tax::TInterfacedObject, tax::IBaseFuncs>("TBaseFuncs");

tax::IPtr<TBaseFuncs> TBaseFuncs::Make(const std::string& tempDir) {
  tax::IPtr<TBaseFuncs> funcs(tax::TInterfacedObject::Construct<TBaseFuncs>());
  funcs->SetTempDir(tempDir);
  return funcs;
}

// ---------------------------------------------------------------- parameter texts

bool TBaseFuncs::GetParamValue(const std::string& text, const std::string& key,
                               std::string& value) {
  try {
    value.clear();
    if (!ValidKey(key)) return false;
    return ForEachPair(text, [&](const TPair& p) {
      if (!HasKey(text, p, key)) return false;
      AppendUnescaped(value, Value(text, p));
      return true;
    });
  } catch (...) {
    value.clear();
  }
  return false;
}

std::string TBaseFuncs::SetParamValue(const std::string& text, const std::string& key,
                                      const std::string& value) {
  try {
    if (!ValidKey(key)) return text;
    std::string result;
    result.reserve(text.size() + key.size() + value.size() + 3);
    TPair last{0, std::string_view::npos, 0, true};
    bool any = false;
    const bool found = ForEachPair(text, [&](const TPair& p) {
      any = true;
      last = p;
      if (!HasKey(text, p, key)) return false;
      result.append(text, 0, p.eq + 1);
      AppendEscaped(result, value);
      result.append(text, p.end, std::string::npos);
      return true;
    });
    if (found) return result;
    if (any && !last.closed) {
      // Close the last pair; its value is rewritten escaped so that a
      // backslash at its end does not swallow the new ";".
      if (last.eq != std::string::npos) {
        result.append(text, 0, last.eq + 1);
        std::string unescaped;
        AppendUnescaped(unescaped, Value(text, last));
        AppendEscaped(result, unescaped);
      } else {
        result = text;
      }
      result += ';';
    } else {
      result = text;
    }
    result.append(key);
    result += '=';
    AppendEscaped(result, value);
    result += ';';
    return result;
  } catch (...) {
    return text;
  }
}

int32_t TBaseFuncs::HasParam(const std::string& text, const std::string& key) {
  try {
    if (!ValidKey(key)) return 0;
    int32_t position = 0;
    const bool found = ForEachPair(text, [&](const TPair& p) {
      if (p.begin == p.end) return false;  // an empty pair (";;") is no pair
      ++position;
      return HasKey(text, p, key);
    });
    return found ? position : 0;
  } catch (...) {
  }
  return 0;
}

std::string TBaseFuncs::DeleteParam(const std::string& text, const std::string& key) {
  try {
    if (!ValidKey(key)) return text;
    std::string result;
    ForEachPair(text, [&](const TPair& p) {
      if (!HasKey(text, p, key)) result.append(text, p.begin, p.end - p.begin + (p.closed ? 1 : 0));
      return false;
    });
    return result;
  } catch (...) {
    return text;
  }
}

std::string TBaseFuncs::GetSplitPart(const std::string& text, int32_t index,
                                     const std::string& separator) {
  try {
    if (index < 0) return {};
    if (separator.empty()) return index == 0 ? text : std::string();
    size_t start = 0;
    for (int32_t i = 0; i < index; ++i) {
      size_t at = text.find(separator, start);
      if (at == std::string::npos) return {};
      start = at + separator.size();
    }
    size_t at = text.find(separator, start);
    return text.substr(start, at == std::string::npos ? std::string::npos : at - start);
  } catch (...) {
    return {};
  }
}

// ---------------------------------------------------------------- comparisons

int32_t TBaseFuncs::CompareNumText(const std::string& a, const std::string& b) {
  TDecimal x, y;
  if (SplitDecimal(a, x) && SplitDecimal(b, y)) {
    if (x.negative != y.negative) return x.negative ? -1 : 1;
    int c = CompareMagnitude(x, y);
    return x.negative ? -c : c;
  }
  return CompareTextAscii(a, b);
}

bool TBaseFuncs::MatchesMask(const std::string& text, const std::string& mask) {
  try {
    const std::vector<uint32_t> t = CodePoints(text), m = CodePoints(mask);
    // Greedy match with one back-track point: the last "*" seen.
    size_t ti = 0, mi = 0, starMask = std::string::npos, starText = 0;
    while (ti < t.size()) {
      if (mi < m.size() && (m[mi] == '?' || (m[mi] != '*' && m[mi] == t[ti]))) {
        ++ti;
        ++mi;
      } else if (mi < m.size() && m[mi] == '*') {
        starMask = mi++;
        starText = ti;
      } else if (starMask != std::string::npos) {
        mi = starMask + 1;
        ti = ++starText;
      } else {
        return false;
      }
    }
    while (mi < m.size() && m[mi] == '*') ++mi;
    return mi == m.size();
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------- identifiers

void TBaseFuncs::NewID(std::string& id) {
  try {
    id = Random128Hex();
  } catch (const std::exception& e) {
    id.clear();
    error_ = std::string("cannot make an id: ") + e.what();
  }
}

// ---------------------------------------------------------------- months and dates

rtl::TDateTime TBaseFuncs::FirstDayOfMonth(rtl::TDateTime date) {
  TDateParts p;
  return DecodeDateParts(date, p) ? DayOf(p.Year, p.Month, false) : kMinDateTime;
}

rtl::TDateTime TBaseFuncs::FirstDayOfMonth(const std::string& sdyf) {
  int year, month;
  return ParseMonth(sdyf, year, month) ? DayOf(year, month, false) : kMinDateTime;
}

rtl::TDateTime TBaseFuncs::LastDayOfMonth(rtl::TDateTime date) {
  TDateParts p;
  return DecodeDateParts(date, p) ? DayOf(p.Year, p.Month, true) : kMinDateTime;
}

rtl::TDateTime TBaseFuncs::LastDayOfMonth(const std::string& sdyf) {
  int year, month;
  return ParseMonth(sdyf, year, month) ? DayOf(year, month, true) : kMinDateTime;
}

std::string TBaseFuncs::ToDateText(const std::string& text) {
  try {
    rtl::TDateTime value;
    std::string out;
    if (ParseDateTimeText(text, value) && FormatDateText(value, out)) return out;
  } catch (...) {
  }
  return {};
}

std::string TBaseFuncs::FormatMonth(const std::string& sdyf, const std::string& format) {
  try {
    int year, month;
    if (!ParseMonth(sdyf, year, month)) return sdyf;
    std::string out;
    char buf[16];
    for (size_t i = 0; i < format.size();) {
      char c = UpperAscii(format[i]);
      size_t run = 1;
      while (i + run < format.size() && UpperAscii(format[i + run]) == c) ++run;
      if (c == 'Y') {
        std::snprintf(buf, sizeof buf, run <= 2 ? "%02d" : "%04d", run <= 2 ? year % 100 : year);
        out += buf;
      } else if (c == 'M') {
        std::snprintf(buf, sizeof buf, run == 1 ? "%d" : "%02d", month);
        out += buf;
      } else if (c == '"' || c == '\'') {  // quoted text is copied as it stands
        size_t close = format.find(format[i], i + 1);
        size_t stop = close == std::string::npos ? format.size() : close;
        out.append(format, i + 1, stop - i - 1);
        i = close == std::string::npos ? format.size() : close + 1;
        continue;
      } else {
        out.append(format, i, run);
      }
      i += run;
    }
    return out;
  } catch (...) {
    return sdyf;
  }
}

std::string TBaseFuncs::GetPrevYear(const std::string& year) {
  int y, month;
  if (!ParseMonth(year + "01", y, month) || y < 2) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", y - 1);
  return buf;
}

// ---------------------------------------------------------------- money

rtl::Currency TBaseFuncs::RoundTo(rtl::Currency value, int32_t digits) {
  int64_t raw;
  return RoundRaw(value.Raw(), digits, raw) ? rtl::Currency::FromRaw(raw) : value;
}

long double TBaseFuncs::RoundTo(long double value, int32_t digits) {
  int64_t raw;
  if (digits <= 4 && RawFromFloat(value, raw) && RoundRaw(raw, digits, raw))
    return static_cast<long double>(raw) / 10000.0L;
  // Finer than money, or beyond its range: on the value itself, half away
  // from zero.
  if (!std::isfinite(value) || digits > 18 || digits < -18) return value;
  long double scale = std::pow(10.0L, static_cast<long double>(std::abs(digits)));
  return digits >= 0 ? std::round(value * scale) / scale : std::round(value / scale) * scale;
}

void TBaseFuncs::FormatAmount(rtl::Currency value, int32_t digits, std::string& text) {
  try {
    if (digits < 0) digits = 0;
    int64_t raw;
    if (!RoundRaw(value.Raw(), digits, raw)) raw = value.Raw();
    text = FormatRawText(raw, digits);
  } catch (...) {
    text.clear();
  }
}

void TBaseFuncs::FormatAmount(long double value, int32_t digits, std::string& text) {
  try {
    if (digits < 0) digits = 0;
    int64_t raw;
    if (RawFromFloat(value, raw)) return FormatAmount(rtl::Currency::FromRaw(raw), digits, text);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Lf", static_cast<int>(std::min(digits, 18)),
                  RoundTo(value, digits));
    text = buf;
  } catch (...) {
    text.clear();
  }
}

// ---------------------------------------------------------------- files

std::string TBaseFuncs::GetTempFileName(const std::string& ext) {
  try {
    error_.clear();
    if (ext.find('/') != std::string::npos || ext.find('\0') != std::string::npos) {
      error_ = "a file extension may not hold \"/\": " + ext;
      return {};
    }
    const std::string suffix = ext.empty() || ext[0] == '.' ? ext : "." + ext;
    namespace fs = std::filesystem;
    fs::path dir = tempDir_.empty() ? fs::temp_directory_path() : fs::path(tempDir_);
    std::error_code ec;
    // The logs hold names and id numbers: a folder made here is owner-only.
    if (!fs::exists(dir, ec) && !files::MakePrivateDirectories(dir.string(), error_)) return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path path = dir / ("tax" + Random128Hex().substr(0, 16) + suffix);
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        error_ = "cannot create " + path.string() + ": " + std::strerror(errno);
        return {};
      }
      ::fchmod(fd, 0600);  // whatever the umask left: owner-only
      ::close(fd);
      return path.string();
    }
    error_ = "no free temporary file name in " + dir.string();
  } catch (const std::exception& e) {
    error_ = e.what();
  }
  return {};
}

// The file's descriptor is closed again at once. Closing a descriptor drops
// every POSIX lock this process holds on the file, so this is not meant for
// a file the process itself locks (its open database).
bool TBaseFuncs::IsFileInUse(const std::string& fileName) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0) return false;
  int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;
  bool inUse = false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) inUse = true;
  if (!inUse && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) inUse = true;
  if (!inUse) ::flock(fd, LOCK_UN);
  ::close(fd);
  return inUse;
}

}  // namespace host
