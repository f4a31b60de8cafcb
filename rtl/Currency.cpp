#include "rtl/Currency.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "rtl/DecimalDigits.h"
#include "rtl/Exception.h"

namespace rtl {

namespace detail {

void DecimalDigits::Normalize() {
  size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    digits.clear();
    point = 0;
    return;
  }
  digits.erase(0, lead);
  point -= static_cast<int>(lead);
  digits.erase(digits.find_last_not_of('0') + 1);
}

bool ParseDecimal(std::string_view text, bool allowExponent, DecimalDigits& out) {
  DecimalDigits d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      d.digits += c;
      if (!seenPoint) ++d.point;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  if (i < text.size() && allowExponent && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negExp = text[i++] == '-';
    if (i == text.size()) return false;
    long exp = 0;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c < '0' || c > '9') return false;
      // Exponents this large already make the number zero or out of every range.
      if (exp < 100000) exp = exp * 10 + (c - '0');
    }
    d.point += static_cast<int>(negExp ? -exp : exp);
  }
  if (i != text.size()) return false;
  d.Normalize();
  out = std::move(d);
  return true;
}

DecimalDigits DigitsOfScaled(int64_t raw, int scale) {
  DecimalDigits d;
  d.negative = raw < 0;
  uint64_t magnitude = d.negative ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  d.digits = std::to_string(magnitude);
  d.point = static_cast<int>(d.digits.size()) - scale;
  d.Normalize();
  return d;
}

namespace {

// Parses the output of std::to_chars, which is always well formed.
DecimalDigits FromChars(const char* begin, const char* end) {
  DecimalDigits d;
  ParseDecimal(std::string_view(begin, static_cast<size_t>(end - begin)), true, d);
  return d;
}

// Adds one unit in the last digit; a carry out of the first digit adds a digit.
void IncrementLast(DecimalDigits& d) {
  size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i == 0) {
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
  } else {
    ++d.digits[i - 1];
  }
}

// Keeps `keep` digits and rounds up when `up` says so for the dropped part.
template <typename RoundUp>
void RoundAt(DecimalDigits& d, long keep, RoundUp up) {
  if (keep >= static_cast<long>(d.digits.size())) return;
  if (keep < 0) {
    // The first dropped digit is an implicit zero: the value rounds to zero.
    d.digits.clear();
    d.point = 0;
    return;
  }
  bool roundUp = up(static_cast<size_t>(keep));
  d.digits.resize(static_cast<size_t>(keep));
  if (roundUp) IncrementLast(d);
  d.Normalize();
}

}  // namespace

DecimalDigits DigitsOfFloat(long double value, int significant) {
  char buf[128];
  auto r =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
  return FromChars(buf, r.ptr);
}

DecimalDigits DigitsOfDouble(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return FromChars(buf, r.ptr);
}

void RoundHalfAway(DecimalDigits& d, int decimals) {
  RoundAt(d, static_cast<long>(d.point) + decimals,
          [&](size_t keep) { return d.digits[keep] >= '5'; });
}

void RoundHalfEven(DecimalDigits& d, int decimals) {
  RoundAt(d, static_cast<long>(d.point) + decimals, [&](size_t keep) {
    char first = d.digits[keep];
    if (first != '5') return first > '5';
    // Normalized digits have no trailing zeros: anything after the 5 is non-zero.
    if (keep + 1 < d.digits.size()) return true;
    char previous = keep > 0 ? d.digits[keep - 1] : '0';
    return (previous - '0') % 2 == 1;
  });
}

void RoundSignificant(DecimalDigits& d, int significant) {
  RoundAt(d, significant, [&](size_t keep) { return d.digits[keep] >= '5'; });
}

bool ToScaled(const DecimalDigits& d, int scale, int64_t& out) {
  DecimalDigits r = d;
  RoundHalfEven(r, scale);
  if (r.IsZero()) {
    out = 0;
    return true;
  }
  long intLength = static_cast<long>(r.point) + scale;  // digits of value * 10^scale
  if (intLength > 19) return false;
  const uint64_t limit = r.negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t v = 0;
  for (long i = 0; i < intLength; ++i) {
    unsigned digit = i < static_cast<long>(r.digits.size()) ? r.digits[i] - '0' : 0;
    if (v > (limit - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = r.negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

std::string IntegerDigits(const DecimalDigits& d) {
  if (d.point <= 0) return "";
  std::string s = d.digits.substr(0, static_cast<size_t>(d.point));
  s.resize(static_cast<size_t>(d.point), '0');
  return s;
}

std::string FractionDigits(const DecimalDigits& d, int decimals) {
  std::string s;
  s.reserve(static_cast<size_t>(decimals));
  for (int i = 0; i < decimals; ++i) {
    long pos = static_cast<long>(d.point) + i;  // index of the digit i+1 places after the point
    s += pos >= 0 && pos < static_cast<long>(d.digits.size()) ? d.digits[pos] : '0';
  }
  return s;
}

}  // namespace detail

namespace {

constexpr int kScaleDigits = 4;

[[noreturn]] void RaiseOverflow() {
  throw EOverflow("Currency value out of range");
}

// num / den rounded to the nearest integer, ties to even; den is not zero.
int64_t DivideRounded(__int128 num, __int128 den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  __int128 q = num / den;
  __int128 r = num % den;
  __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > den || (twice == den && q % 2 != 0)) q += num < 0 ? -1 : 1;
  if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min()) {
    RaiseOverflow();
  }
  return static_cast<int64_t>(q);
}

}  // namespace

Currency Currency::FromInt(int64_t units) {
  int64_t raw;
  if (__builtin_mul_overflow(units, kScale, &raw)) RaiseOverflow();
  return FromRaw(raw);
}

Currency Currency::FromLD(long double value) {
  if (!std::isfinite(value)) RaiseOverflow();
  int64_t raw;
  if (static_cast<long double>(static_cast<double>(value)) == value) {
    // A value that a double holds exactly most likely came from a double, whose
    // shortest decimal is the number that was meant (2.00005, not the binary
    // 2.0000499999...): round that decimal, so that its halves are exact ties.
    // Below 1e11 a double that is the one nearest to R / 10^4 has R / 10^4
    // as its shortest decimal (any other decimal of at most four places lies
    // at least 10^-4 away, beyond its ulp), so R is taken without the text.
    const double d = static_cast<double>(value);
    if (std::fabs(d) < 1e11) {
      const int64_t scaled = std::llround(d * 1e4);
      if (static_cast<double>(scaled) / 1e4 == d) return FromRaw(scaled);
    }
    if (!detail::ToScaled(detail::DigitsOfDouble(static_cast<double>(value)), kScaleDigits, raw)) {
      RaiseOverflow();
    }
    return FromRaw(raw);
  }
  const long double two63 = 9223372036854775808.0L;
  long double scaled = value * kScale;
  if (!(std::fabs(scaled) < two63)) RaiseOverflow();
  // A formula's result carries a few units of rounding noise in its last
  // bits (eight units allowed here); within that noise of a half it is taken
  // as an exact tie. Where those units grow beyond 1/1024 of 0.0001 (values
  // beyond about 10^11) only an exact half is a tie.
  long double low = std::floor(scaled);
  long double excess = scaled - low - 0.5L;  // exact: both terms share the scale of `scaled`
  long double noise = std::fmin(std::ldexp(std::fabs(scaled), -60), 1.0L / 1024);
  long double rounded;
  if (std::fabs(excess) <= noise) {
    rounded = std::fmod(low, 2.0L) == 0 ? low : low + 1;
  } else {
    rounded = excess < 0 ? low : low + 1;
  }
  if (rounded >= two63 || rounded < -two63) RaiseOverflow();
  return FromRaw(static_cast<int64_t>(rounded));
}

bool Currency::TryParse(const std::string& text, Currency& out) {
  detail::DecimalDigits d;
  int64_t raw;
  if (!detail::ParseDecimal(text, false, d) || !detail::ToScaled(d, kScaleDigits, raw)) {
    return false;
  }
  out = FromRaw(raw);
  return true;
}

Currency Currency::Parse(const std::string& text) {
  detail::DecimalDigits d;
  if (!detail::ParseDecimal(text, false, d)) {
    throw EConvertError("'" + text + "' is not a valid money value");
  }
  int64_t raw;
  if (!detail::ToScaled(d, kScaleDigits, raw)) RaiseOverflow();
  return FromRaw(raw);
}

std::string Currency::ToString() const {
  detail::DecimalDigits d = detail::DigitsOfScaled(raw_, kScaleDigits);
  if (d.IsZero()) return "0";
  std::string s = d.negative ? "-" : "";
  std::string whole = detail::IntegerDigits(d);
  s += whole.empty() ? "0" : whole;
  int decimals = static_cast<int>(d.digits.size()) - d.point;
  if (decimals > 0) s += "." + detail::FractionDigits(d, decimals);
  return s;
}

Currency Currency::operator-() const {
  if (raw_ == std::numeric_limits<int64_t>::min()) RaiseOverflow();
  return FromRaw(-raw_);
}

Currency Currency::operator+(Currency o) const {
  int64_t raw;
  if (__builtin_add_overflow(raw_, o.raw_, &raw)) RaiseOverflow();
  return FromRaw(raw);
}

Currency Currency::operator-(Currency o) const {
  int64_t raw;
  if (__builtin_sub_overflow(raw_, o.raw_, &raw)) RaiseOverflow();
  return FromRaw(raw);
}

// Computed on the scaled integers, which gives the long double result rounded
// to 0.0001 without the noise that would make a true tie round either way.
Currency Currency::operator*(Currency o) const {
  return FromRaw(DivideRounded(static_cast<__int128>(raw_) * o.raw_, kScale));
}

Currency Currency::operator/(Currency o) const {
  if (o.raw_ == 0) throw EZeroDivide("Division by zero");
  return FromRaw(DivideRounded(static_cast<__int128>(raw_) * kScale, o.raw_));
}

long double SafeDivide(long double numerator, long double denominator) {
  if (denominator == 0) throw EZeroDivide("Division by zero");
  return numerator / denominator;
}

}  // namespace rtl
