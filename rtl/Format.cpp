#include "rtl/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "rtl/DecimalDigits.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace rtl {

namespace {

using detail::DecimalDigits;

// Floating values are read at 15 significant digits, the precision a double
// holds for certain; rounding happens on that decimal, never on the binary.
constexpr int kFloatDigits = 15;

DecimalDigits DigitsOf(long double v) {
  return detail::DigitsOfFloat(v, kFloatDigits);
}
DecimalDigits DigitsOf(Currency c) {
  return detail::DigitsOfScaled(c.Raw(), 4);
}

std::string NonFinite(long double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// Integer digits with a thousands separator every three digits from the right.
std::string Grouped(const std::string& digits, char separator) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    size_t left = digits.size() - 1 - i;
    if (left > 0 && left % 3 == 0) out += separator;
  }
  return out;
}

// Fixed notation with `decimals` places, rounded half away from zero.
std::string Fixed(DecimalDigits d, int decimals, bool thousands) {
  const TFormatSettings& fs = FormatSettings();
  detail::RoundHalfAway(d, decimals);
  std::string whole = detail::IntegerDigits(d);
  if (whole.empty()) whole = "0";
  std::string out = d.negative && !d.IsZero() ? "-" : "";
  out += thousands ? Grouped(whole, fs.ThousandSeparator) : whole;
  if (decimals > 0) out += fs.DecimalSeparator + detail::FractionDigits(d, decimals);
  return out;
}

// Scientific notation with `significant` digits: "-1.23450000000000E+003".
std::string Exponential(DecimalDigits d, int significant, int exponentDigits) {
  if (significant < 1) significant = 1;
  detail::RoundSignificant(d, significant);
  int exponent = d.IsZero() ? 0 : d.point - 1;
  std::string digits = d.digits;
  digits.resize(static_cast<size_t>(significant), '0');
  std::string out = d.negative && !d.IsZero() ? "-" : "";
  out += digits[0];
  if (significant > 1) out += FormatSettings().DecimalSeparator + digits.substr(1);
  char buf[16];
  std::snprintf(buf, sizeof buf, "E%c%0*d", exponent < 0 ? '-' : '+', exponentDigits,
                exponent < 0 ? -exponent : exponent);
  return out + buf;
}

// The general form: `precision` significant digits without trailing zeros,
// fixed while the number has at most `precision` integer digits and is at
// least 0.00001, otherwise scientific ("1E15", "1.5E-7").
std::string General(DecimalDigits d, int precision) {
  if (precision < 1 || precision > kFloatDigits) precision = kFloatDigits;
  detail::RoundSignificant(d, precision);
  if (d.IsZero()) return "0";
  const char point = FormatSettings().DecimalSeparator;
  std::string out = d.negative ? "-" : "";
  if (d.point > precision || d.point < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += point + d.digits.substr(1);
    out += 'E' + std::to_string(d.point - 1);
    return out;
  }
  std::string whole = detail::IntegerDigits(d);
  out += whole.empty() ? "0" : whole;
  int decimals = static_cast<int>(d.digits.size()) - d.point;
  if (decimals > 0) out += point + detail::FractionDigits(d, decimals);
  return out;
}

// ---- FormatFloat masks ----------------------------------------------------

struct MaskToken {
  enum Kind { Digit, Point, Literal, Exponent };
  explicit MaskToken(Kind k, bool req = false, std::string t = {})
      : kind(k), required(req), text(std::move(t)) {}
  Kind kind;
  bool required;     // Digit: '0' (always printed) rather than '#'
  std::string text;  // Literal
};

struct Section {
  std::vector<MaskToken> tokens;
  int intPlaces = 0;     // digit places before the point
  int intRequired = 0;   // integer digits always printed (from the first '0')
  int fracPlaces = 0;    // digit places after the point
  int fracRequired = 0;  // decimals always printed (up to the last '0')
  bool thousands = false;
  bool scientific = false;
  char exponentChar = 'E';
  bool exponentPlus = false;  // "E+" prints the sign of a positive exponent
  int exponentDigits = 0;
};

std::vector<std::string> SplitSections(const std::string& mask) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : mask) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

Section ParseSection(const std::string& s) {
  Section sec;
  bool afterPoint = false;
  int firstRequiredInt = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '0' || c == '#') {
      MaskToken t(MaskToken::Digit, c == '0');
      if (afterPoint) {
        ++sec.fracPlaces;
        if (t.required) sec.fracRequired = sec.fracPlaces;
      } else {
        if (t.required && firstRequiredInt < 0) firstRequiredInt = sec.intPlaces;
        ++sec.intPlaces;
      }
      sec.tokens.push_back(t);
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      sec.tokens.emplace_back(MaskToken::Point);
    } else if (c == ',') {
      sec.thousands = true;
    } else if ((c == 'E' || c == 'e') && !sec.scientific && i + 1 < s.size() &&
               (s[i + 1] == '+' || s[i + 1] == '-')) {
      sec.scientific = true;
      sec.exponentChar = c;
      sec.exponentPlus = s[i + 1] == '+';
      i += 2;
      while (i < s.size() && s[i] == '0' && sec.exponentDigits < 4) {
        ++sec.exponentDigits;
        ++i;
      }
      --i;
      if (sec.exponentDigits == 0) sec.exponentDigits = 1;
      sec.tokens.emplace_back(MaskToken::Exponent);
    } else if (c == '"' || c == '\'') {
      size_t close = s.find(c, i + 1);
      if (close == std::string::npos) close = s.size();
      sec.tokens.emplace_back(MaskToken::Literal, false, s.substr(i + 1, close - i - 1));
      i = close;
    } else {
      sec.tokens.emplace_back(MaskToken::Literal, false, std::string(1, c));
    }
  }
  if (firstRequiredInt >= 0) sec.intRequired = sec.intPlaces - firstRequiredInt;
  if (sec.intPlaces == 0 && (sec.fracPlaces > 0 || afterPoint)) {
    // ".00" still prints the integer digits of 12.5: they take the point's place.
    size_t at = 0;
    while (at < sec.tokens.size() && sec.tokens[at].kind != MaskToken::Point) ++at;
    sec.tokens.insert(sec.tokens.begin() + static_cast<long>(at), MaskToken(MaskToken::Digit));
    sec.intPlaces = 1;
  }
  return sec;
}

// Rounds `d` as the section prints it.
void RoundForSection(DecimalDigits& d, const Section& sec) {
  if (sec.scientific) {
    detail::RoundSignificant(d, std::max(sec.intPlaces, 1) + sec.fracPlaces);
  } else {
    detail::RoundHalfAway(d, sec.fracPlaces);
  }
}

// Prints rounded digits through a section; `withSign` puts '-' in front of a
// negative value (the first section; a negative section brings its own sign).
std::string ApplySection(const Section& sec, DecimalDigits d, bool withSign) {
  const TFormatSettings& fs = FormatSettings();
  int exponent = 0;
  if (sec.scientific && !d.IsZero()) {
    int intDigits = std::max(sec.intPlaces, 1);
    exponent = d.point - intDigits;
    d.point = intDigits;
  }
  std::string whole = detail::IntegerDigits(d);
  if (static_cast<int>(whole.size()) < sec.intRequired) {
    whole.insert(0, static_cast<size_t>(sec.intRequired) - whole.size(), '0');
  }
  std::string frac = detail::FractionDigits(d, sec.fracPlaces);
  while (static_cast<int>(frac.size()) > sec.fracRequired && frac.back() == '0') frac.pop_back();

  std::string out = withSign && d.negative && !d.IsZero() ? "-" : "";
  const long length = static_cast<long>(whole.size());
  const long offset = length - sec.intPlaces;  // extra digits go to the first place
  long intPlace = 0;
  size_t fracPlace = 0;
  bool afterPoint = false;
  for (const MaskToken& t : sec.tokens) {
    switch (t.kind) {
      case MaskToken::Digit:
        if (afterPoint) {
          if (fracPlace < frac.size()) out += frac[fracPlace];
          ++fracPlace;
        } else {
          long begin = intPlace == 0 ? 0 : intPlace + offset;
          for (long j = std::max(begin, 0L); j < intPlace + offset + 1; ++j) {
            out += whole[static_cast<size_t>(j)];
            long left = length - 1 - j;
            if (sec.thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
          }
          ++intPlace;
        }
        break;
      case MaskToken::Point:
        afterPoint = true;
        if (!frac.empty()) out += fs.DecimalSeparator;
        break;
      case MaskToken::Literal:
        out += t.text;
        break;
      case MaskToken::Exponent: {
        out += sec.exponentChar;
        if (exponent < 0) {
          out += '-';
        } else if (sec.exponentPlus) {
          out += '+';
        }
        std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        if (static_cast<int>(e.size()) < sec.exponentDigits) {
          e.insert(0, static_cast<size_t>(sec.exponentDigits) - e.size(), '0');
        }
        out += e;
        break;
      }
    }
  }
  return out;
}

// A mask's first three sections, parsed. A program uses a few masks for
// many values (every amount of a list), so each is parsed once. One cache
// for the process (texts are formatted on one thread). Not thread_local: a
// thread-local object with a destructor keeps the shared library that holds
// it from being unloaded, and leak checkers trip over what it leaves.
struct ParsedMask {
  std::string mask;
  bool present[3] = {false, false, false};
  Section sections[3];
};

const ParsedMask& ParsedMaskOf(const std::string& mask) {
  constexpr size_t kKept = 16;
  static std::vector<std::unique_ptr<ParsedMask>> masks;
  for (const auto& m : masks)
    if (m->mask == mask) return *m;
  if (masks.size() == kKept) masks.erase(masks.begin());
  auto parsed = std::make_unique<ParsedMask>();
  parsed->mask = mask;
  const std::vector<std::string> texts = SplitSections(mask);
  for (size_t i = 0; i < 3; ++i) {
    parsed->present[i] = i < texts.size() && !texts[i].empty();
    if (parsed->present[i]) parsed->sections[i] = ParseSection(texts[i]);
  }
  masks.push_back(std::move(parsed));
  return *masks.back();
}

std::string ApplyMask(const std::string& mask, DecimalDigits d) {
  const ParsedMask& parsed = ParsedMaskOf(mask);
  const bool* present = parsed.present;
  if (!present[0] && !present[1] && !present[2]) return General(d, kFloatDigits);
  bool negative = d.negative && !d.IsZero();
  size_t chosen = negative && present[1] ? 1 : 0;
  if (!present[chosen]) return General(d, kFloatDigits);
  const Section& sec = parsed.sections[chosen];
  RoundForSection(d, sec);
  if (d.IsZero() && present[2]) return ApplySection(parsed.sections[2], d, false);
  return ApplySection(sec, d, chosen == 0);
}

// ---- Format ---------------------------------------------------------------

struct Directive {
  std::string text;  // the specifier as written, for messages
  bool left = false;
  bool zeroPad = false;
  int width = -1;
  int precision = -1;
  char type = 0;  // lower case
};

[[noreturn]] void BadDirective(const Directive& directive) {
  throw EConvertError("Format specifier '" + directive.text +
                      "' is invalid or does not fit its argument");
}

[[noreturn]] void MissingArgument(const Directive& directive) {
  throw EConvertError("No argument for format specifier '" + directive.text + "'");
}

class Formatter {
 public:
  Formatter(const std::string& fmt, const VarArgs& args) : fmt_(fmt), args_(args) {}

  std::string Run() {
    std::string out;
    size_t i = 0;
    while (i < fmt_.size()) {
      size_t percent = fmt_.find('%', i);
      if (percent == std::string::npos) {
        out.append(fmt_, i);
        break;
      }
      out.append(fmt_, i, percent - i);
      if (percent + 1 < fmt_.size() && fmt_[percent + 1] == '%') {
        out += '%';
        i = percent + 2;
        continue;
      }
      i = percent;
      Directive directive = ParseDirective(i);
      out += Pad(directive, Convert(directive));
    }
    return out;
  }

 private:
  // "%" [index ":"] ["-"] ["0"][width | "*"] ["." precision | ".*"] type
  Directive ParseDirective(size_t& i) {
    size_t start = i++;
    Directive directive;
    auto number = [&](int& out) {
      if (i < fmt_.size() && fmt_[i] == '*') {
        ++i;
        out = StarArgument(directive, start, i);
        return true;
      }
      if (i >= fmt_.size() || fmt_[i] < '0' || fmt_[i] > '9') return false;
      long v = 0;
      while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9') {
        if (v < 100000) v = v * 10 + (fmt_[i] - '0');
        ++i;
      }
      out = static_cast<int>(v);
      return true;
    };
    // An argument index: digits and a colon ("%1:s"); the next ones follow it.
    size_t colon = i;
    while (colon < fmt_.size() && fmt_[colon] >= '0' && fmt_[colon] <= '9') ++colon;
    if (colon > i && colon < fmt_.size() && fmt_[colon] == ':') {
      int index = 0;
      number(index);
      next_ = static_cast<size_t>(index);
      i = colon + 1;
    }
    if (i < fmt_.size() && fmt_[i] == '-') {
      directive.left = true;
      ++i;
    }
    if (i < fmt_.size() && fmt_[i] == '0') directive.zeroPad = true;
    number(directive.width);
    if (i < fmt_.size() && fmt_[i] == '.') {
      ++i;
      if (!number(directive.precision)) directive.precision = 0;
    }
    directive.text = fmt_.substr(start, i + 1 - start);
    if (i >= fmt_.size()) BadDirective(directive);
    char c = fmt_[i++];
    directive.type = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return directive;
  }

  int StarArgument(Directive& directive, size_t start, size_t end) {
    directive.text = fmt_.substr(start, end - start);
    const Variant& v = Next(directive);
    if (v.Type() != VarType::Integer) BadDirective(directive);
    return static_cast<int>(v.AsInt64());
  }

  const Variant& Next(const Directive& directive) {
    if (next_ >= args_.size()) MissingArgument(directive);
    return args_[next_++];
  }

  std::string Convert(const Directive& directive) {
    switch (directive.type) {
      case 'd':
      case 'u':
      case 'x':
        return Integer(directive);
      case 'f':
      case 'n':
      case 'm':
        return Floating(directive, [&](const DecimalDigits& d) {
          return Fixed(d, directive.precision < 0 ? 2 : directive.precision, directive.type != 'f');
        });
      case 'e':
        return Floating(directive, [&](const DecimalDigits& d) {
          return Exponential(d, directive.precision < 0 ? kFloatDigits : directive.precision, 3);
        });
      case 'g':
        return Floating(directive, [&](const DecimalDigits& d) {
          return General(d, directive.precision < 0 ? kFloatDigits : directive.precision);
        });
      case 's': {
        std::string s = Next(directive).AsString();
        if (directive.precision >= 0) s = Utf8Copy(s, 1, static_cast<size_t>(directive.precision));
        return s;
      }
      case 'q': {
        // An SQL string literal: the text between single quotes, each quote doubled.
        std::string s = Next(directive).AsString();
        if (directive.precision >= 0) s = Utf8Copy(s, 1, static_cast<size_t>(directive.precision));
        return "'" + ReplaceAll(s, "'", "''") + "'";
      }
      default:
        BadDirective(directive);
    }
  }

  std::string Integer(const Directive& directive) {
    const Variant& v = Next(directive);
    if (v.Type() != VarType::Integer) BadDirective(directive);
    int64_t n = v.AsInt64();
    bool negative = false;
    std::string digits;
    char buf[32];
    // Unsigned and hexadecimal forms show a value that fits 32 bits as 32 bits.
    bool narrow = n >= INT32_MIN && n <= INT32_MAX;
    uint64_t bits = narrow ? static_cast<uint32_t>(n) : static_cast<uint64_t>(n);
    if (directive.type == 'x') {
      std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(bits));
      digits = buf;
    } else if (directive.type == 'u') {
      digits = std::to_string(bits);
    } else {
      negative = n < 0;
      digits = std::to_string(negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
    }
    if (directive.precision > static_cast<int>(digits.size())) {
      digits.insert(0, static_cast<size_t>(directive.precision) - digits.size(), '0');
    }
    return (negative ? "-" : "") + digits;
  }

  template <typename Print>
  std::string Floating(const Directive& directive, Print print) {
    const Variant& v = Next(directive);
    switch (v.Type()) {
      case VarType::Currency:
        return print(DigitsOf(v.AsCurrency()));
      case VarType::Integer:
        return print(detail::DigitsOfScaled(v.AsInt64(), 0));
      case VarType::Float:
      case VarType::Date: {
        long double x = v.AsFloat();
        if (!std::isfinite(x)) return NonFinite(x);
        return print(DigitsOf(x));
      }
      default:
        BadDirective(directive);
    }
  }

  static std::string Pad(const Directive& directive, std::string s) {
    if (directive.width < 0) return s;
    size_t length = Utf8Length(s);
    size_t width = static_cast<size_t>(directive.width);
    if (length >= width) return s;
    size_t fill = width - length;
    if (directive.left) return s + std::string(fill, ' ');
    bool numeric = directive.type != 's' && directive.type != 'q';
    bool finite = s.find("INF") == std::string::npos && s.find("NAN") == std::string::npos;
    if (directive.zeroPad && numeric && finite) {
      size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
      return s.insert(sign, fill, '0');
    }
    return std::string(fill, ' ') + s;
  }

  const std::string& fmt_;
  const VarArgs& args_;
  size_t next_ = 0;
};

}  // namespace

std::string Format(const std::string& fmt, const VarArgs& args) {
  return Formatter(fmt, args).Run();
}

std::string FormatFloat(const std::string& mask, long double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  return ApplyMask(mask, DigitsOf(value));
}

// Without the digit machinery: rounds half away from zero to cents on the
// exact value; "-" only before a value that is not 0.00.
std::string_view CentsText(Currency value, char (&buf)[32]) {
  const int64_t raw = value.Raw();
  const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  const uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
  // Two digits at a time.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324"
      "25262728293031323334353637383940414243444546474849"
      "50515253545556575859606162636465666768697071727374"
      "75767778798081828384858687888990919293949596979899";
  char* end = buf + sizeof buf;
  char* p = end;
  const char* pair = kPairs + 2 * (cents % 100);
  *--p = pair[1];
  *--p = pair[0];
  *--p = FormatSettings().DecimalSeparator;
  uint64_t whole = cents / 100;
  while (whole >= 100) {
    pair = kPairs + 2 * (whole % 100);
    *--p = pair[1];
    *--p = pair[0];
    whole /= 100;
  }
  if (whole >= 10) {
    pair = kPairs + 2 * whole;
    *--p = pair[1];
    *--p = pair[0];
  } else {
    *--p = static_cast<char>('0' + whole);
  }
  if (raw < 0 && cents != 0) *--p = '-';
  return std::string_view(p, static_cast<size_t>(end - p));
}

std::string CentsText(Currency value) {
  char buf[32];
  return std::string(CentsText(value, buf));
}

std::string FormatFloat(const std::string& mask, Currency value) {
  if (mask == "#0.00") return CentsText(value);
  return ApplyMask(mask, DigitsOf(value));
}

std::string FloatToStr(long double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  return General(DigitsOf(value), kFloatDigits);
}

}  // namespace rtl
