/*
 * Converts the value held in a Variant to whichever type the caller asks for. Each conversion
 * switches on type_ and takes the matching alternative out of value_, so the two must agree:
 * std::get throws on a mismatch, and Date shares the long double alternative with Float. AsInteger
 * narrows the result of AsInt64, and AsDate takes numbers through AsFloat. Texts go to the strict
 * parsers, and what these refuse ends in CannotConvert.
 */
#include "rtl/Variant.h"

#include <cmath>
#include <limits>

#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace rtl {

namespace {

const char* TypeName(VarType t) {
  switch (t) {
    case VarType::Empty:
      return "Empty";
    case VarType::Integer:
      return "Integer";
    case VarType::Float:
      return "Float";
    case VarType::Currency:
      return "Currency";
    case VarType::Date:
      return "Date";
    case VarType::String:
      return "String";
    case VarType::Boolean:
      return "Boolean";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return "?";
}

// Being noreturn, it lets the String cases below end without a return. A text is quoted in the
// message ("Could not convert 'abc' to an integer"), while any other kind shows its type name
// only.
[[noreturn]] void CannotConvert(const Variant& v, const char* target) {
  std::string what = v.Type() == VarType::String ? "'" + v.AsString() + "'" : TypeName(v.Type());
  throw EConvertError("Could not convert " + what + " to " + target);
}

// To the nearest integer, ties to even, as variants convert floating values.
int64_t RoundToInt64(long double x) {
  // NaN fails every comparison, so without this test it would be reported below as a range error.
  if (std::isnan(x)) throw EConvertError("Could not convert NaN to an integer");
  long double r = std::nearbyint(x);  // the default rounding mode: ties to even
  // The upper bound is exclusive because 2^63 is one more than int64_t holds, while -2^63 still
  // fits. Infinities are refused here too, before the cast, which would be undefined for them.
  if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) {
    throw ERangeError("Value out of the range of a 64-bit integer");
  }
  return static_cast<int64_t>(r);
}

}  // namespace

int64_t Variant::AsInt64() const {
  switch (type_) {
    case VarType::Empty:
      return 0;
    case VarType::Integer:
      return std::get<int64_t>(value_);
    case VarType::Boolean:
      return std::get<bool>(value_) ? 1 : 0;
    case VarType::Float:
    case VarType::Date:
      return RoundToInt64(std::get<long double>(value_));
    case VarType::Currency: {
      int64_t raw = std::get<Currency>(value_).Raw();
      // Rounds in integers only, ties to even. The division truncates toward zero and r takes the
      // sign of raw: 2.5 units give q = 2 with twice equal to kScale, and the even q stays 2; 3.5
      // units give the odd q = 3, which moves to 4.
      int64_t q = raw / Currency::kScale, r = raw % Currency::kScale;
      int64_t twice = (r < 0 ? -r : r) * 2;
      if (twice > Currency::kScale || (twice == Currency::kScale && q % 2 != 0)) {
        // The direction comes from raw, as q has no sign when it is 0: -0.7 has q = 0 and must
        // become -1.
        q += raw < 0 ? -1 : 1;
      }
      return q;
    }
    case VarType::String: {
      const std::string& s = std::get<std::string>(value_);
      int64_t i;
      // Whole numbers are tried first so that they never pass through floating point. A text such
      // as "1e3" fails here and is read as a float.
      if (TryStrToInt64(s, i)) return i;
      long double f;
      if (TryStrToFloat(s, f)) return RoundToInt64(f);
      CannotConvert(*this, "an integer");
    }
  }
  return 0;
}

int32_t Variant::AsInteger() const {
  int64_t v = AsInt64();
  // Compared in 64 bits before the cast: 2147483648 raises instead of wrapping to a negative
  // number.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    throw ERangeError("Value " + std::to_string(v) + " out of the range of a 32-bit integer");
  }
  return static_cast<int32_t>(v);
}

long double Variant::AsFloat() const {
  switch (type_) {
    case VarType::Empty:
      return 0;
    case VarType::Integer:
      return static_cast<long double>(std::get<int64_t>(value_));
    case VarType::Boolean:
      return std::get<bool>(value_) ? 1 : 0;
    case VarType::Float:
    case VarType::Date:
      return std::get<long double>(value_);
    case VarType::Currency:
      return std::get<Currency>(value_).ToLD();
    case VarType::String: {
      long double f;
      if (TryStrToFloat(std::get<std::string>(value_), f)) return f;
      CannotConvert(*this, "a number");
    }
  }
  return 0;
}

Currency Variant::AsCurrency() const {
  switch (type_) {
    case VarType::Empty:
      return Currency();
    case VarType::Integer:
      return Currency::FromInt(std::get<int64_t>(value_));
    case VarType::Boolean:
      return Currency::FromInt(std::get<bool>(value_) ? 1 : 0);
    case VarType::Float:
    case VarType::Date:
      return Currency::FromLD(std::get<long double>(value_));
    case VarType::Currency:
      return std::get<Currency>(value_);
    case VarType::String: {
      // A plain decimal is read exactly; other number texts ("1e3") through float.
      const std::string& s = std::get<std::string>(value_);
      Currency c;
      if (Currency::TryParse(s, c)) return c;
      long double f;
      if (TryStrToFloat(s, f)) return Currency::FromLD(f);
      CannotConvert(*this, "money");
    }
  }
  return Currency();
}

TDateTime Variant::AsDate() const {
  switch (type_) {
    case VarType::Empty:
      return 0;
    case VarType::Integer:
    case VarType::Float:
    case VarType::Date:
    case VarType::Currency:
      return static_cast<TDateTime>(AsFloat());
    case VarType::Boolean:
      // Refused on purpose, although AsFloat would give 0 or 1. The call never returns, so control
      // does not fall into the String case.
      CannotConvert(*this, "a date");
    case VarType::String: {
      TDateTime d;
      if (TryStrToDateTime(std::get<std::string>(value_), d, FormatSettings())) return d;
      CannotConvert(*this, "a date");
    }
  }
  return 0;
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case VarType::Empty:
      return false;
    case VarType::Integer:
      return std::get<int64_t>(value_) != 0;
    case VarType::Boolean:
      return std::get<bool>(value_);
    case VarType::Float:
    case VarType::Date:
      // No rounding takes place: 0.3 is true here although AsInt64 makes it 0. NaN is true as
      // well, since it compares unequal to 0.
      return std::get<long double>(value_) != 0;
    case VarType::Currency:
      return std::get<Currency>(value_).Raw() != 0;
    case VarType::String: {
      const std::string& s = std::get<std::string>(value_);
      // The two words are tried before the number, so "TRUE" and "2" give true, "0" gives false,
      // and "yes" raises.
      if (SameText(s, "True")) return true;
      if (SameText(s, "False")) return false;
      long double f;
      if (TryStrToFloat(s, f)) return f != 0;
      CannotConvert(*this, "a Boolean");
    }
  }
  return false;
}

std::string Variant::AsString() const {
  switch (type_) {
    case VarType::Empty:
      return "";
    case VarType::Integer:
      return IntToStr(std::get<int64_t>(value_));
    case VarType::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
    case VarType::Float:
      return FloatToStr(std::get<long double>(value_));
    case VarType::Currency:
      return std::get<Currency>(value_).ToString();
    case VarType::Date: {
      TDateTime d = static_cast<TDateTime>(std::get<long double>(value_));
      // A value at exactly midnight is written as a date alone. In these format strings "nn"
      // stands for minutes, because "mm" is the month.
      return FormatDateTime(TimeOf(d) != 0 ? "yyyy-mm-dd hh:nn:ss" : "yyyy-mm-dd", d);
    }
    case VarType::String:
      return std::get<std::string>(value_);
  }
  return "";
}

}  // namespace rtl
