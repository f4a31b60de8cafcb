#include "frame/f_BusinessImpl.h"

#include <charconv>
#include <cmath>

#include "frame/f_DebugImpl.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

const TPropList& EmptyPropList() {
  static const TPropList empty;
  return empty;
}

// The property list of a class: the nearest class in its chain that declares one.
const TPropList* ClassPropList(const TClassInfo* cls) {
  for (const TClassInfo* c = cls; c; c = c->Parent)
    if (c->Props) return c->Props();
  return &EmptyPropList();
}

// Type names are compared without case and without building an upper-case
// copy: these checks run for every property of every row loaded.
// Whether `name` is `upper` (given in capitals) with case not counted; the
// length is compared first, which settles most type names at once.
bool IsTypeName(const std::string& name, std::string_view upper) {
  if (name.size() != upper.size()) return false;
  for (size_t i = 0; i < upper.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

bool IsDateKind(const TPropInfo& p) {
  return IsTypeName(p.TypeName, "TDATETIME") || IsTypeName(p.TypeName, "TDATE") ||
         IsTypeName(p.TypeName, "TTIME");
}

bool IsFloatKind(const TPropInfo& p) {
  return p.Kind == pkFloat || p.Kind == pkCurrency || p.Kind == pkDate || p.Kind == pkTime ||
         p.Kind == pkDateTime;
}

// What Trim removes from either end.
bool IsBlankByte(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

bool AllDigits(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The ordinal of an enumeration name (case not counted), or false.
bool EnumOrdinal(const TPropInfo& p, const std::string& name, int64_t& ordinal) {
  for (size_t i = 0; i < p.EnumNames.size(); ++i) {
    if (rtl::SameText(p.EnumNames[i], name)) {
      ordinal = p.MinValue + static_cast<int64_t>(i);
      return true;
    }
  }
  return false;
}

// Money text: "," and "￥" removed, blanks trimmed, empty read as zero; four
// decimals kept. Raises ERangeError for a number too large for money.
rtl::Currency ParseMoneyText(const std::string& text) {
  // Most texts hold neither mark nor blank at an end; they are used as they are.
  std::string t = text.find(',') == std::string::npos ? text : rtl::ReplaceAll(text, ",", "");
  if (t.find("￥") != std::string::npos) t = rtl::ReplaceAll(t, "￥", "");
  if (!t.empty() && (IsBlankByte(t.front()) || IsBlankByte(t.back()))) t = rtl::Trim(t);
  if (t.empty()) t = "0.0";
  try {
    return rtl::Currency::Parse(t);
  } catch (const rtl::EOverflow&) {
    throw rtl::ERangeError(t);
  } catch (const rtl::Exception&) {
    long double v = 0;
    if (!rtl::TryStrToFloat(t, v)) throw rtl::EConvertError(t);
    try {
      return rtl::Currency::FromLD(v);
    } catch (const rtl::EOverflow&) {
      throw rtl::ERangeError(t);
    }
  }
}

// Stores a variant into a property, mapping enumeration names to ordinals.
void StoreValue(TObject& obj, const TPropInfo& p, const rtl::Variant& v) {
  if (p.Kind == pkEnumeration && !p.IsBoolean() && v.Type() == rtl::VarType::String) {
    int64_t ordinal = 0;
    if (!EnumOrdinal(p, v.AsString(), ordinal)) throw rtl::EConvertError(v.AsString());
    p.Set(obj, rtl::Variant(static_cast<long long>(ordinal)));
    return;
  }
  p.Set(obj, v);
}

}  // namespace

bool TPropInfo::IsBoolean() const {
  return Kind == pkEnumeration && IsTypeName(TypeName, "BOOLEAN");
}
bool TPropInfo::IsTriState() const {
  return Kind == pkEnumeration && IsTypeName(TypeName, "TRISTATE");
}

std::string PropKindLabel(const TPropInfo& p) {
  switch (p.Kind) {
    case pkInteger:
    case pkInt64:
      return "整型";
    case pkText:
      return "文本";
    case pkEnumeration:
      return p.IsBoolean() ? "布尔" : p.IsTriState() ? "三态" : "枚举";
    default:
      break;
  }
  const std::string t = rtl::UpperCase(p.TypeName);
  if (t == "TDATETIME") return "日期/时间";
  if (t == "TDATE") return "日期";
  if (t == "TTIME") return "时间";
  return "金额";
}

void SetModuleFormatSettings() {
  rtl::TFormatSettings& s = rtl::FormatSettings();
  s = rtl::TFormatSettings{};  // the process's defaults
  s.DateSeparator = '-';
  s.TimeSeparator = ':';
  s.TimeAMString.clear();
  s.TimePMString.clear();
  s.ShortDateFormat = "yyyy-m-d";
  s.LongDateFormat = "yyyy-mm-dd";
  s.ShortTimeFormat = "hh:nn:ss";
}

const TClassInfo TBusinessObject::ClassInfo =
    MakeClassInfo<TBusinessObject, TInterfacedObject, IBusinessObject>("TBusinessObject",
                                                                       &TBusinessObject::Props);

const TPropList* TBusinessObject::Props() { return &EmptyPropList(); }

void TBusinessObject::Create() {
  TInterfacedObject::Create();
  FPropList = ClassPropList(ClassType());
}

void TBusinessObject::CreateWithPropList(const TPropList* propList) {
  Create();
  if (propList) FPropList = propList;
}

int32_t TBusinessObject::GetPropType(int32_t index) {
  return (*FPropList)[static_cast<size_t>(index)].Kind;
}

int32_t TBusinessObject::GetPropTypeByName(const std::string& name) {
  const TPropInfo* p = FindProp(name);
  return p ? p->Kind : pkNone;
}

void TBusinessObject::GetPropName(int32_t index, std::string& name) {
  name = (*FPropList)[static_cast<size_t>(index)].Name;
}

std::string TBusinessObject::ValueToText(const TPropInfo& p, const rtl::Variant& v) {
  switch (p.Kind) {
    case pkInteger:
    case pkInt64:
      return rtl::IntToStr(v.AsInt64());
    case pkText:
      return v.AsString();
    case pkEnumeration: {
      if (p.IsBoolean()) return v.AsBoolean() ? "1" : "0";
      const int64_t i = v.AsInt64() - p.MinValue;
      if (i >= 0 && static_cast<size_t>(i) < p.EnumNames.size())
        return p.EnumNames[static_cast<size_t>(i)];
      return rtl::IntToStr(v.AsInt64());
    }
    case pkSet: {
      std::string out;
      const int64_t bits = v.AsInt64();
      for (size_t i = 0; i < p.EnumNames.size() && i < 63; ++i) {
        if (bits & (int64_t{1} << i)) {
          if (!out.empty()) out += ",";
          out += p.EnumNames[i];
        }
      }
      return out;
    }
    default:
      break;
  }
  if (IsFloatKind(p)) {
    if (IsTypeName(p.TypeName, "TDATETIME"))
      return rtl::FormatDateTime("yyyy-MM-dd hh:mm:ss", v.AsDate());
    if (IsTypeName(p.TypeName, "TDATE")) return rtl::FormatDateTime("yyyy-MM-dd", v.AsDate());
    if (IsTypeName(p.TypeName, "TTIME")) return rtl::FormatDateTime("hh:mm:ss", v.AsDate());
    if (v.Type() == rtl::VarType::Currency) return rtl::CentsText(v.AsCurrency());
    return rtl::FormatFloat("#0.00", v.AsFloat());
  }
  return v.AsString();
}

namespace {

// FormatFloat("#0.00") of a floating-point value, as ValueToText shows it. A
// whole number from 0 up to 10^15 (most ratios and day counts are 0) is
// laid out from its digits; any other value goes through FormatFloat.
void FloatCentsText(double value, std::string& text) {
  if (value >= 0 && value < 1e15 && value == std::floor(value) && !std::signbit(value)) {
    char buf[32];
    char* end = std::to_chars(buf, buf + 24, static_cast<uint64_t>(value)).ptr;
    *end++ = rtl::FormatSettings().DecimalSeparator;
    *end++ = '0';
    *end++ = '0';
    text.assign(buf, static_cast<size_t>(end - buf));
    return;
  }
  text = rtl::FormatFloat("#0.00", static_cast<long double>(value));
}

// The ways of TypedPropText other than a text field's and an amount's, out
// of line so that those two (most cells) stay short.
bool OtherTypedPropText(const TPropInfo& p, TPropTextWay way, const TObject& obj,
                        std::string& text) {
  switch (way) {
    case ptwText:
      text = p.GetText(obj);  // the text Get's variant carries
      return true;
    case ptwInteger: {
      char buf[24];
      char* const end = std::to_chars(buf, buf + sizeof buf, p.GetInteger(obj)).ptr;
      text.assign(buf, static_cast<size_t>(end - buf));  // IntToStr's digits
      return true;
    }
    case ptwFloat:
      FloatCentsText(p.GetFloat(obj), text);
      return true;
    case ptwDate:
    case ptwTime:
    case ptwDateTime: {
      // ValueToText's date, time and date-time texts, written in place.
      static const std::string kDateTime = "yyyy-MM-dd hh:mm:ss", kDate = "yyyy-MM-dd",
                               kTime = "hh:mm:ss";
      const std::string& format = way == ptwDateTime ? kDateTime : way == ptwDate ? kDate : kTime;
      rtl::FormatDateTimeTo(text, format, p.Get(obj).AsDate());
      return true;
    }
    default:
      return false;
  }
}

// ValueToText of a field read through its typed getter, without a variant:
// a text's own (or the text its accessor makes), an integer's digits, an
// amount's "#0.00" text, a date's, time's or date-time's text. False where
// the property has no such getter or another kind: the variant decides. The
// way is the one settled for the property when its table was built, or
// settled here for a property made otherwise.
inline bool TypedPropText(const TPropInfo& p, const TObject& obj, std::string& text) {
  const TPropTextWay way = p.TextWay != ptwUnsettled ? p.TextWay : SettleTextWay(p);
  switch (way) {
    case ptwString:
      text.assign(p.GetString(obj));
      return true;
    case ptwCents: {
      char buf[32];
      text.assign(rtl::CentsText(p.GetCurrency(obj), buf));
      return true;
    }
    case ptwVariant:
      return false;
    default:
      return OtherTypedPropText(p, way, obj, text);
  }
}

}  // namespace

TPropTextWay SettleTextWay(const TPropInfo& p) {
  switch (p.Kind) {
    case pkText:
      return p.GetString ? ptwString : p.GetText ? ptwText : ptwVariant;
    case pkInteger:
    case pkInt64:
      return p.GetInteger ? ptwInteger : ptwVariant;
    case pkCurrency:
      return p.GetCurrency && !IsDateKind(p) ? ptwCents : ptwVariant;
    case pkFloat:
      return p.GetFloat && !IsDateKind(p) ? ptwFloat : ptwVariant;
    case pkDate:
    case pkTime:
    case pkDateTime:
      if (!p.Get) return ptwVariant;
      return IsTypeName(p.TypeName, "TDATETIME") ? ptwDateTime
             : IsTypeName(p.TypeName, "TDATE")   ? ptwDate
             : IsTypeName(p.TypeName, "TTIME")   ? ptwTime
                                                 : ptwVariant;
    default:
      return ptwVariant;
  }
}

void TBusinessObject::GetPropText(int32_t index, std::string& text) {
  const TPropInfo& p = (*FPropList)[static_cast<size_t>(index)];
  if (TypedPropText(p, *this, text)) return;
  text = p.Get ? ValueToText(p, p.Get(*this)) : std::string();
}

void TBusinessObject::GetPropTextByName(const std::string& name, std::string& text) {
  const TPropInfo* p = FindProp(name);
  if (p && TypedPropText(*p, *this, text)) return;
  text = (p && p->Get) ? ValueToText(*p, p->Get(*this)) : std::string();
}

void TBusinessObject::SetPropText(int32_t index, const std::string& text) {
  DoSetPropText((*FPropList)[static_cast<size_t>(index)], text);
}

void TBusinessObject::SetPropTextByName(const std::string& name, const std::string& text) {
  if (const TPropInfo* p = FindProp(name)) DoSetPropText(*p, text);
}

void TBusinessObject::DoSetPropText(const TPropInfo& p, const std::string& text) {
  if (!p.Writable()) return;
  try {
    switch (p.Kind) {
      case pkInteger:
      case pkInt64: {
        int64_t v = 0;
        if (!rtl::TryStrToInt64(text, v)) {
          if (AllDigits(text)) throw rtl::ERangeError(text);  // digits beyond 64 bits
          throw rtl::EConvertError(text);
        }
        if (v < p.MinValue || v > p.MaxValue) throw rtl::ERangeError(text);
        p.Set(*this, rtl::Variant(static_cast<long long>(v)));
        return;
      }
      case pkText:
        p.Set(*this, rtl::Variant(text));
        return;
      case pkEnumeration: {
        if (p.IsBoolean()) {
          if (text == "1" || rtl::SameText(text, "TRUE"))
            p.Set(*this, rtl::Variant(true));
          else if (text == "0" || rtl::SameText(text, "FALSE"))
            p.Set(*this, rtl::Variant(false));
          else
            throw rtl::EConvertError(text);
          return;
        }
        int64_t ordinal = 0;
        if (p.IsTriState()) {
          if (rtl::SameText(text, "ALL"))
            ordinal = -1;
          else if (rtl::SameText(text, "NO"))
            ordinal = 0;
          else if (rtl::SameText(text, "YES"))
            ordinal = 1;
          else if (!EnumOrdinal(p, text, ordinal))
            throw rtl::EConvertError(text);
        } else if (!EnumOrdinal(p, text, ordinal)) {
          throw rtl::EConvertError(text);
        }
        p.Set(*this, rtl::Variant(static_cast<long long>(ordinal)));
        return;
      }
      default:
        break;
    }
    if (IsFloatKind(p)) {
      if (IsDateKind(p)) {
        p.Set(*this, rtl::Variant::FromDate(StrToDateTimeDef(text)));
      } else {
        rtl::Currency c = ParseMoneyText(text);
        if (p.Kind == pkCurrency || IsTypeName(p.TypeName, "CURRENCY"))
          p.Set(*this, rtl::Variant(c));
        else
          p.Set(*this, rtl::Variant(c.ToLD()));
      }
    }
    // Sets, objects, methods, arrays, variants, records and interfaces are
    // not written from text.
  } catch (const rtl::ERangeError&) {
    throw rtl::ERangeError(rtl::Format("[%s]数据过大或者过小。", {p.Name}));
  } catch (...) {
    throw rtl::EConvertError(rtl::Format("[%s]不是正确的%s数据格式。", {p.Name, PropKindLabel(p)}));
  }
}

namespace {

// Money and floats take a text as money (ParseMoneyText); these are the
// properties the typed setters give money to.
bool TakesMoney(const TPropInfo& p) {
  return IsFloatKind(p) && !IsDateKind(p);
}

}  // namespace

TPropValueStore::TPropValueStore(const TPropInfo& p) : prop_(&p) {
  if (!p.Writable()) {
    way_ = TWay::ReadOnly;
    return;
  }
  switch (p.Kind) {
    case pkInteger:
    case pkInt64:
      way_ = TWay::Integer;
      return;
    case pkText:
      way_ = TWay::Text;
      return;
    case pkEnumeration:
      way_ = p.IsBoolean() ? TWay::Boolean : TWay::Other;
      return;
    default:
      break;
  }
  if (TakesMoney(p)) {
    way_ = TWay::Money;
    money_ = p.SetCurrency                                          ? TMoney::Direct
             : p.Kind == pkCurrency || IsTypeName(p.TypeName, "CURRENCY") ? TMoney::Currency
                                                                    : TMoney::Float;
  } else if (IsFloatKind(p) && p.SetDate) {
    way_ = TWay::Date;  // IsDateKind: the date branch of DoSetPropText
  }
}

void TPropValueStore::StoreMoney(TObject& obj, rtl::Currency c) const {
  switch (money_) {
    case TMoney::Direct:
      prop_->SetCurrency(obj, c);
      break;
    case TMoney::Currency:
      prop_->Set(obj, rtl::Variant(c));
      break;
    case TMoney::Float:
      prop_->Set(obj, rtl::Variant(c.ToLD()));
      break;
  }
}

bool TPropValueStore::Integer(TObject& obj, int64_t value) const {
  const TPropInfo& p = *prop_;
  switch (way_) {
    case TWay::ReadOnly:
      return true;
    case TWay::Integer:
      if (value < p.MinValue || value > p.MaxValue) return false;
      if (p.SetInteger)
        p.SetInteger(obj, value);
      else
        p.Set(obj, rtl::Variant(static_cast<long long>(value)));
      return true;
    case TWay::Text:
      p.Set(obj, rtl::Variant(std::to_string(value)));
      return true;
    case TWay::Boolean:
      if (value != 0 && value != 1) return false;
      p.Set(obj, rtl::Variant(value == 1));
      return true;
    case TWay::Money: {
      // Whole units of money, well inside its range.
      constexpr int64_t kMaxUnits = 100000000000000;  // 1e14
      if (value >= kMaxUnits || value <= -kMaxUnits) return false;
      StoreMoney(obj, rtl::Currency::FromRaw(value * 10000));
      return true;
    }
    default:
      return false;
  }
}

bool TPropValueStore::String(TObject& obj, std::string_view text) const {
  if (way_ == TWay::ReadOnly) return true;
  if (way_ != TWay::Text || !prop_->SetString) return false;
  prop_->SetString(obj, text);
  return true;
}

bool TPropValueStore::Real(TObject& obj, double value) const {
  if (way_ == TWay::ReadOnly) return true;
  if (way_ != TWay::Money) return false;
  // A real below 1e11 that is the double nearest to R / 10^4 (R / 10000.0
  // is rounded correctly from exact operands): any text that reads back as
  // it lies within half an ulp (under 1e-5) of R / 10^4, so money parsing
  // rounds that text to R itself.
  if (!(std::fabs(value) < 1e11)) return false;
  // std::llround of the scaled value (half away from zero), without the
  // library call: below 1e15 the fraction left by truncation is exact.
  const double x = value * 1e4;
  int64_t scaled = static_cast<int64_t>(x);
  const double fraction = x - static_cast<double>(scaled);
  if (fraction >= 0.5)
    ++scaled;
  else if (fraction <= -0.5)
    --scaled;
  if (static_cast<double>(scaled) / 1e4 != value) return false;
  StoreMoney(obj, rtl::Currency::FromRaw(scaled));
  return true;
}

bool TPropValueStore::DateText(TObject& obj, std::string_view text, TDateMemo& memo) const {
  if (way_ != TWay::Date) return false;
  if (!memo.Known || memo.Text != text) {
    // The parse of DoSetPropText; a text it refuses is left to SetPropText,
    // which reports it under the property's name.
    rtl::TDateTime value = 0;
    try {
      value = StrToDateTimeDef(std::string(text));
    } catch (...) {
      return false;
    }
    memo.Text.assign(text);
    memo.Value = value;
    memo.Known = true;
  }
  prop_->SetDate(obj, memo.Value);
  return true;
}

bool TBusinessObject::SetPropInteger(int32_t index, int64_t value) {
  return TPropValueStore((*FPropList)[static_cast<size_t>(index)]).Integer(*this, value);
}

bool TBusinessObject::SetPropString(int32_t index, std::string_view text) {
  return TPropValueStore((*FPropList)[static_cast<size_t>(index)]).String(*this, text);
}

bool TBusinessObject::SetPropReal(int32_t index, double value) {
  return TPropValueStore((*FPropList)[static_cast<size_t>(index)]).Real(*this, value);
}

void TBusinessObject::AssignFrom(IBusinessObject* source) {
  TBusinessObject* src = FromInterface(source);
  if (!src) return;
  for (const TPropInfo& p : *FPropList) {
    if (!p.Writable()) continue;
    const TPropInfo* sp = src->FindProp(p.Name);
    if (!sp || !sp->Get) continue;
    rtl::Variant v = sp->Get(*src);
    // Enumerations and sets travel as their names.
    if ((sp->Kind == pkEnumeration && !sp->IsBoolean()) || sp->Kind == pkSet)
      v = rtl::Variant(ValueToText(*sp, v));
    StoreValue(*this, p, v);
  }
}

void TBusinessObject::ClearProps() {
  for (const TPropInfo& p : *FPropList) {
    if (!p.Writable()) continue;
    switch (p.Kind) {
      case pkInteger:
      case pkInt64:
      case pkSet:
        p.Set(*this, rtl::Variant(0));
        break;
      case pkText:
        p.Set(*this, rtl::Variant(std::string()));
        break;
      case pkEnumeration:
        if (p.IsBoolean())
          p.Set(*this, rtl::Variant(false));
        else if (p.IsTriState())
          p.Set(*this, rtl::Variant(-1));
        break;  // other enumerations keep their values
      default:
        if (IsDateKind(p))
          p.Set(*this, rtl::Variant::FromDate(rtl::MinDateTime));
        else if (p.Kind == pkCurrency)
          p.Set(*this, rtl::Variant(rtl::Currency()));
        else if (p.Kind == pkFloat)
          p.Set(*this, rtl::Variant(0.0));
        break;
    }
  }
}

bool TBusinessObject::HasProp(const std::string& name) {
  return !name.empty() && FindProp(name) != nullptr;
}

int32_t TBusinessObject::IndexOfProp(const std::string& name) {
  for (size_t i = 0; i < FPropList->size(); ++i)
    if (rtl::SameText((*FPropList)[i].Name, name)) return static_cast<int32_t>(i);
  return -1;
}

const TPropInfo* TBusinessObject::FindProp(const std::string& name) const {
  for (const TPropInfo& p : *FPropList)
    if (rtl::SameText(p.Name, name)) return &p;
  return nullptr;
}

rtl::Variant TBusinessObject::GetPropValue(const std::string& name) const {
  const TPropInfo* p = FindProp(name);
  if (!p || !p->Get) throw rtl::Exception("属性[" + name + "]不存在。");
  return p->Get(*this);
}

void TBusinessObject::SetPropValue(const std::string& name, const rtl::Variant& value) {
  const TPropInfo* p = FindProp(name);
  if (!p || !p->Set) throw rtl::Exception("属性[" + name + "]不存在或只读。");
  StoreValue(*this, *p, value);
}

}  // namespace tax
