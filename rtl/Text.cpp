#include "rtl/Text.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "rtl/DateTime.h"
#include "rtl/Exception.h"

namespace rtl {

namespace {

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF), 0 when the bytes there are not one.
size_t SequenceLength(std::string_view s, size_t i, char32_t* codePoint = nullptr) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  size_t n;
  char32_t cp;
  if (b0 < 0x80) {
    if (codePoint) *codePoint = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  if (codePoint) *codePoint = cp;
  return n;
}

// Bytes of the code point at s[i]; an invalid byte counts as one code point.
size_t StepLength(std::string_view s, size_t i) {
  size_t n = SequenceLength(s, i);
  return n ? n : 1;
}

// Byte offset of the 1-based code point `index` (s.size() when beyond the end).
size_t ByteOffset(std::string_view s, size_t index) {
  size_t i = 0;
  for (size_t cp = 1; cp < index && i < s.size(); ++cp) i += StepLength(s, i);
  return i;
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// One conversion descriptor per direction and thread, opened on first use
// (iconv descriptors keep state and may not be shared between threads).
class Converter {
 public:
  Converter(const char* to, const char* from) {
    cd_ = iconv_open(to, from);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      // glibc knows the code page as CP936 and as GBK; try the other name.
      bool toCodePage = std::string_view(to) == "CP936";
      cd_ = toCodePage ? iconv_open("GBK", from) : iconv_open(to, "GBK");
    }
  }
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; returns false at the first input it cannot
  // convert, leaving `consumed` at that input's offset. `out` gets the result
  // so far. EINVAL (truncated input) is reported like EILSEQ.
  bool Convert(std::string_view in, size_t& consumed, std::string& out) {
    if (!ok()) throw EConvertError("Code page 936 is not available (iconv CP936/GBK)");
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data()) + consumed;
    size_t srcLeft = in.size() - consumed;
    char buf[4096];
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        consumed = in.size() - srcLeft;
        return false;
      }
    }
    consumed = in.size();
    return true;
  }

 private:
  iconv_t cd_;
};

// One converter per direction for the process (texts are converted on one
// thread). Not thread_local: a thread-local object with a destructor keeps
// the shared library that holds it from being unloaded.
Converter& ToCodePage() {
  static Converter c("CP936", "UTF-8");
  return c;
}

Converter& FromCodePage() {
  static Converter c("UTF-8", "CP936");
  return c;
}

std::string CodePointText(std::string_view s, size_t i) {
  char32_t cp = 0;
  size_t n = SequenceLength(s, i, &cp);
  char buf[48];
  if (n == 0) {
    std::snprintf(buf, sizeof buf, "invalid UTF-8 byte 0x%02X at offset %zu",
                  static_cast<unsigned char>(s[i]), i);
  } else {
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  }
  return buf;
}

// Converts code page 936 bytes; an undecodable byte becomes U+FFFD when
// `lenient`, otherwise raises.
std::string DecodeCodePage(std::string_view bytes, bool lenient) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  size_t consumed = 0;
  while (!FromCodePage().Convert(bytes, consumed, out)) {
    if (!lenient) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "Byte 0x%02X at offset %zu is not code page 936 text",
                    static_cast<unsigned char>(bytes[consumed]), consumed);
      throw EConvertError(buf);
    }
    out += "\xEF\xBF\xBD";
    ++consumed;
  }
  return out;
}

// Whether the eight bytes at p are all ASCII.
bool AllAscii8(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    // Runs of ASCII (most of a file's bytes) are passed eight at a time.
    while (i + 8 <= s.size() && AllAscii8(s.data() + i)) i += 8;
    if (i >= s.size()) break;
    // A three-byte character that can be neither overlong nor a surrogate
    // (lead E1..EC or EE..EF: most CJK text) needs only its continuation
    // bytes checked.
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && i + 3 <= s.size() &&
        (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80) {
      i += 3;
      continue;
    }
    size_t n = SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t Utf8Length(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); i += StepLength(s, i)) ++count;
  return count;
}

std::string Utf8Copy(std::string_view s, size_t index, size_t count) {
  if (index < 1) index = 1;
  size_t begin = ByteOffset(s, index);
  size_t end = begin;
  for (size_t n = 0; n < count && end < s.size(); ++n) end += StepLength(s, end);
  return std::string(s.substr(begin, end - begin));
}

size_t Utf8Pos(std::string_view sub, std::string_view s, size_t from) {
  if (sub.empty()) return 0;
  if (from < 1) from = 1;
  size_t begin = ByteOffset(s, from);
  size_t found = s.find(sub, begin);
  if (found == std::string_view::npos) return 0;
  return from + Utf8Length(s.substr(begin, found - begin));
}

std::string ToCP936(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t consumed = 0;
  if (!ToCodePage().Convert(utf8, consumed, out)) {
    throw EConvertError("Cannot convert " + CodePointText(utf8, consumed) + " to code page 936");
  }
  return out;
}

std::string FromCP936(std::string_view bytes) {
  return DecodeCodePage(bytes, false);
}

std::string ToCP936Lossy(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t consumed = 0;
  while (!ToCodePage().Convert(utf8, consumed, out)) {
    out += '?';
    consumed += StepLength(utf8, consumed);
  }
  return out;
}

size_t CP936Length(std::string_view utf8) {
  // ASCII takes one byte: skip the conversion for the common all-ASCII text.
  size_t i = 0;
  while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
  if (i == utf8.size()) return i;
  return ToCP936Lossy(utf8).size();
}

std::string DecodeExternalText(std::string_view bytes) {
  std::string_view body = bytes;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  if (IsValidUtf8(body)) return std::string(body);
  return DecodeCodePage(bytes, true);
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}

std::string_view TrimView(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  return s.substr(i, n - i);
}

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return prefix.size() <= s.size() && SameText(prefix, s.substr(0, prefix.size()));
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                       bool ignoreCase) {
  if (from.empty()) return std::string(s);
  std::string upperS, upperFrom;
  std::string_view hay = s, needle = from;
  if (ignoreCase) {
    upperS = UpperCase(s);
    upperFrom = UpperCase(from);
    hay = upperS;
    needle = upperFrom;
  }
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = hay.find(needle, pos)) != std::string_view::npos;
       pos = hit + from.size()) {
    out.append(s, pos, hit - pos);
    out.append(to);
  }
  out.append(s, pos);
  return out;
}

std::vector<std::string> Split(std::string_view s, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == separator) {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool TryStrToInt64(std::string_view s, int64_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return false;
    unsigned digit = static_cast<unsigned>(c - '0');
    if (v > (limit - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

bool TryStrToInt(std::string_view s, int32_t& out) {
  int64_t v;
  if (!TryStrToInt64(s, v) || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) {
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  }
  return v;
}

int32_t StrToInt(std::string_view s) {
  int32_t v;
  if (!TryStrToInt(s, v)) {
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  }
  return v;
}

int32_t StrToIntDef(std::string_view s, int32_t def) {
  int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

bool SplitPlainDecimal(std::string_view s, char separator, int maxDigits, TDecimalParts& parts) {
  parts = TDecimalParts();
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) parts.sign = s[i++];
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (++parts.count > maxDigits) return false;
      parts.digits = parts.digits * 10 + static_cast<uint64_t>(c - '0');
      if (parts.decimals >= 0) ++parts.decimals;
    } else if (c == separator && parts.decimals < 0) {
      parts.decimals = 0;
    } else {
      return false;
    }
  }
  return true;
}

// The digits and the power of ten are both exact in a long double and the
// division rounds correctly, so the value is the one a full reading of the
// text gives.
bool TryPlainDecimal(std::string_view s, char separator, long double& out) {
  static const long double kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                        1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                        1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
  TDecimalParts d;
  if (!SplitPlainDecimal(s, separator, 18, d) || d.count == 0) return false;
  const long double v = static_cast<long double>(d.digits) / kPowers[d.decimals < 0 ? 0 : d.decimals];
  out = d.sign == '-' ? -v : v;
  return true;
}

bool AmountTextDigits(std::string_view text, bool& negative, uint64_t& digits) {
  negative = !text.empty() && text[0] == '-';
  const size_t first = negative ? 1 : 0;
  const size_t n = text.size();
  if (n < first + 4 || n > first + 16 || text[n - 3] != '.') return false;
  // The whole part's digits, then the two decimals after the separator.
  auto digit = [&](size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
  };
  uint64_t whole = 0;
  for (size_t i = first; i < n - 3; ++i) {
    const unsigned d = digit(i);
    if (d > 9) return false;
    whole = whole * 10 + d;
  }
  const unsigned tenths = digit(n - 2), hundredths = digit(n - 1);
  if (tenths > 9 || hundredths > 9) return false;
  digits = whole * 100 + tenths * 10 + hundredths;
  return true;
}

bool TryStrToFloat(std::string_view s, long double& out) {
  // Blanks around the number are allowed; inside it: sign, digits with one
  // decimal separator, an optional exponent. No "inf", "nan" or hexadecimal.
  size_t begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  const char separator = FormatSettings().DecimalSeparator;
  if (TryPlainDecimal(s.substr(begin, end - begin), separator, out)) return true;
  std::string text;
  size_t i = begin;
  if (i < end && (s[i] == '+' || s[i] == '-')) text += s[i++];
  bool digits = false, point = false;
  for (; i < end; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      text += c;
    } else if (c == separator && !point) {
      point = true;
      text += '.';
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < end && (s[i] == 'e' || s[i] == 'E')) {
    text += s[i++];
    if (i < end && (s[i] == '+' || s[i] == '-')) text += s[i++];
    bool expDigits = false;
    for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i) {
      expDigits = true;
      text += s[i];
    }
    if (!expDigits) return false;
  }
  if (i != end) return false;
  // from_chars reads no leading '+'.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  long double v;
  auto r = std::from_chars(first, text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) {
    return false;
  }
  out = v;
  return true;
}

std::string IntToStr(int64_t v) {
  return std::to_string(v);
}

std::string ExtractFilePath(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string();
  }
  return std::string(path.substr(dot));
}

std::string IncludeTrailingPathDelimiter(std::string_view dir) {
  // An empty folder stays empty (the current folder), never the root.
  if (dir.empty() || dir.back() == '/') return std::string(dir);
  return std::string(dir) + '/';
}

}  // namespace rtl
