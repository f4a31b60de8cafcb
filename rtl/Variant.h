// A small tagged value: what published properties read and write, and what
// the Delphi-style Format takes as arguments.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "rtl/Currency.h"
#include "rtl/DateTime.h"

namespace rtl {

enum class VarType { Empty, Integer, Float, Currency, Date, String, Boolean };

class Variant {
 public:
  Variant() = default;
  Variant(int v) : type_(VarType::Integer), value_(static_cast<int64_t>(v)) {}
  Variant(unsigned v) : type_(VarType::Integer), value_(static_cast<int64_t>(v)) {}
  Variant(long v) : type_(VarType::Integer), value_(static_cast<int64_t>(v)) {}
  Variant(long long v) : type_(VarType::Integer), value_(static_cast<int64_t>(v)) {}
  Variant(unsigned long v) : type_(VarType::Integer), value_(static_cast<int64_t>(v)) {}
  Variant(double v) : type_(VarType::Float), value_(static_cast<long double>(v)) {}
  Variant(long double v) : type_(VarType::Float), value_(v) {}
  Variant(Currency v) : type_(VarType::Currency), value_(v) {}
  Variant(bool v) : type_(VarType::Boolean), value_(v) {}
  Variant(const char* v) : type_(VarType::String), value_(std::string(v ? v : "")) {}
  Variant(std::string v) : type_(VarType::String), value_(std::move(v)) {}
  // TDateTime is a double; use this to make a date-typed value.
  static Variant FromDate(TDateTime d) {
    Variant v(static_cast<long double>(d));
    v.type_ = VarType::Date;
    return v;
  }

  VarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsNumeric() const {
    return type_ == VarType::Integer || type_ == VarType::Float || type_ == VarType::Currency ||
           type_ == VarType::Date || type_ == VarType::Boolean;
  }

  // Conversions raise EConvertError when the value cannot be taken as asked
  // (a text that is no number, for instance). Empty converts to 0 / "".
  // Floating values and money become integers rounded to nearest, ties to
  // even (ERangeError beyond 64 bits); true is 1. A String converts to a
  // number when it reads strictly as one (TryStrToInt64, Currency::TryParse,
  // TryStrToFloat), to a date through TryStrToDateTime with FormatSettings(),
  // to a Boolean from "True"/"False" (any case) or a number.
  int64_t AsInt64() const;
  int32_t AsInteger() const;  // raises ERangeError outside 32 bits
  long double AsFloat() const;
  Currency AsCurrency() const;
  TDateTime AsDate() const;
  bool AsBoolean() const;
  // Integers as digits, floats in shortest form, Currency as ToString,
  // dates as "yyyy-mm-dd" (with " hh:nn:ss" when there is a time), Boolean as
  // "True"/"False".
  std::string AsString() const;
  // The stored text itself when the value is a String, else null: for a
  // reader that must not copy it.
  const std::string* IfString() const {
    return type_ == VarType::String ? &std::get<std::string>(value_) : nullptr;
  }

 private:
  VarType type_ = VarType::Empty;
  std::variant<std::monostate, int64_t, long double, Currency, bool, std::string> value_;
};

}  // namespace rtl
