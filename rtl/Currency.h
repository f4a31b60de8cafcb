// Money: a signed 64-bit integer scaled by 10000 (four decimals).
//
// Formulas are evaluated in long double on the stored values; a result is
// stored with FromLD, which rounds to the nearest 0.0001 with ties to the even
// neighbour. Overflow raises rtl::EOverflow, division by zero rtl::EZeroDivide.
#pragma once

#include <cstdint>
#include <string>

namespace rtl {

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;

  // Exact construction from the scaled integer (12.3456 is 123456).
  static constexpr Currency FromRaw(int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  // Whole units (no rounding).
  static Currency FromInt(int64_t units);
  // Rounds to 0.0001, ties to even; raises EOverflow when out of range or not finite.
  // A value that a double holds exactly is rounded on the double's shortest
  // decimal (so FromDouble(1.00005) is a tie and gives 1.0000); any other value
  // is taken as a tie when it lies within its last bits' noise of one.
  static Currency FromLD(long double value);
  static Currency FromDouble(double value) { return FromLD(value); }
  // Parses a plain decimal text ("-12.5", "3", ".25"); more than four decimals
  // are rounded ties to even. Raises EConvertError on anything else.
  static Currency Parse(const std::string& text);
  // As Parse, answering false (out unchanged) instead of raising.
  static bool TryParse(const std::string& text, Currency& out);

  constexpr int64_t Raw() const { return raw_; }
  long double ToLD() const { return static_cast<long double>(raw_) / kScale; }
  double ToDouble() const { return static_cast<double>(ToLD()); }
  // Shortest exact decimal text of the stored value: "12.5", "-0.0001", "3".
  std::string ToString() const;

  Currency operator-() const;
  Currency operator+(Currency o) const;
  Currency operator-(Currency o) const;
  // Products and quotients are computed exactly on the scaled integers and
  // stored rounded to 0.0001, ties to even: the long double result without the
  // rounding noise that could tip a true tie either way. Overflow raises.
  Currency operator*(Currency o) const;
  Currency operator/(Currency o) const;  // raises EZeroDivide for a zero divisor
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }

  friend constexpr bool operator==(Currency a, Currency b) { return a.raw_ == b.raw_; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.raw_ <=> b.raw_; }

 private:
  int64_t raw_ = 0;
};

// Division in long double that raises EZeroDivide instead of producing infinity.
long double SafeDivide(long double numerator, long double denominator);

}  // namespace rtl
