// Internal to rtl: a number as decimal digits, the common ground of money
// parsing, money rounding and the text formatters. Rounding on these digits
// is exact decimal rounding, which binary floating point cannot do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl::detail {

// value = (negative ? -1 : 1) * 0.d1 d2 ... dn * 10^point: `point` is the
// number of digits before the decimal point (negative or beyond the digits
// when the number is small or has trailing zeros). Digits carry no leading or
// trailing zeros; zero has no digits.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int point = 0;

  bool IsZero() const { return digits.empty(); }
  void Normalize();
};

// Reads "[+-]digits[.digits][e[+-]digits]" (the exponent only when allowed).
// At least one digit is required; nothing else may appear.
bool ParseDecimal(std::string_view text, bool allowExponent, DecimalDigits& out);

// Exact digits of raw / 10^scale.
DecimalDigits DigitsOfScaled(int64_t raw, int scale);
// A long double rounded to `significant` digits (the binary value's nearest
// decimal of that length). Requires a finite value.
DecimalDigits DigitsOfFloat(long double value, int significant);
// The shortest decimal that reads back to the same double.
DecimalDigits DigitsOfDouble(double value);

// Round to `decimals` places after the point (negative: to tens, hundreds...).
void RoundHalfAway(DecimalDigits& d, int decimals);
void RoundHalfEven(DecimalDigits& d, int decimals);
// Round to `significant` digits, half away from zero.
void RoundSignificant(DecimalDigits& d, int significant);

// value * 10^scale as an integer, after rounding to `scale` decimals; false
// when it does not fit in int64.
bool ToScaled(const DecimalDigits& d, int scale, int64_t& out);

// Digits before the point ("" for a value below one) and exactly `decimals`
// digits after it, zero-padded. The digits must already be rounded.
std::string IntegerDigits(const DecimalDigits& d);
std::string FractionDigits(const DecimalDigits& d, int decimals);

}  // namespace rtl::detail
