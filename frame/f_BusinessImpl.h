// TBusinessObject: the reference-counted base of every business object, with
// published properties reachable by index and by name, typed text conversion
// in both directions, copy of like-named properties and clearing.
//
// Each class declares its published properties once, in a static table built
// on first use (base class first) and shared by every instance:
//
//   const std::vector<TPropInfo>* TQueryCondition::Props() {
//     static const auto table = TPropTableBuilder<TQueryCondition>(TBusinessObject::Props())
//         .Text("GH", &TQueryCondition::FGH)
//         .Int32("NSRZT", &TQueryCondition::FNSRZT)
//         .Build();
//     return &table;
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "frame/f_BusinessIntf.h"
#include "frame/f_Interfaced.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/ShortText.h"
#include "rtl/Variant.h"

namespace tax {

// Type codes of published properties (GetPropType).
enum TPropKind : int32_t {
  pkNone = -1,
  pkInteger = 0,
  pkText = 1,
  pkFloat = 2,
  pkCurrency = 3,
  pkDate = 4,
  pkTime = 5,
  pkDateTime = 6,
  pkEnumeration = 8,
  pkSet = 9,
  pkObject = 10,
  pkMethod = 11,
  pkArray = 12,
  pkVariant = 13,
  pkRecord = 14,
  pkInterface = 15,
  pkInt64 = 16,
  pkDynArray = 17,
};

// How a property's text is read (GetPropText): through which typed getter,
// or through the variant of Get. Settled once when the property's table is
// built; an entry made otherwise is settled at each read.
enum TPropTextWay : uint8_t {
  ptwUnsettled = 0,
  ptwVariant,   // Get's variant, shown by ValueToText
  ptwString,    // GetString
  ptwText,      // GetText
  ptwInteger,   // GetInteger's digits
  ptwCents,     // GetCurrency in "#0.00"
  ptwFloat,     // GetFloat in "#0.00"
  ptwDate,      // Get's date, "yyyy-MM-dd"
  ptwTime,      // Get's time, "hh:mm:ss"
  ptwDateTime,  // Get's date and time, "yyyy-MM-dd hh:mm:ss"
};

// One published property. Get and Set work on the owning object; Set is
// empty for a read-only property. Values travel as variants: integers and
// enumeration ordinals as Integer, Boolean as Boolean, money as Currency,
// floating point as Float, dates as Date, texts as String.
struct TPropInfo {
  std::string Name;
  TPropKind Kind = pkNone;
  std::string TypeName;  // "Integer", "SmallInt", "Currency", "TDate", "Boolean", "TriState", ...
  int64_t MinValue = 0;  // ordinal range of integers and enumerations
  int64_t MaxValue = 0;
  std::vector<std::string> EnumNames;  // names of MinValue..MaxValue (enumerations, sets)
  std::function<rtl::Variant(const TObject&)> Get;
  std::function<void(TObject&, const rtl::Variant&)> Set;
  // The same store as Set without a variant, for the typed loads of many
  // rows: a money field's and an integer field's; empty for the others.
  std::function<void(TObject&, rtl::Currency)> SetCurrency;
  std::function<void(TObject&, int64_t)> SetInteger;
  std::function<void(TObject&, std::string_view)> SetString;  // a text's
  std::function<void(TObject&, rtl::TDateTime)> SetDate;        // a date field's
  // The same read without a variant, for the binds of a save of many items:
  // a text field's (valid while the object is unchanged), a money field's
  // and an integer field's; empty for the others.
  std::function<std::string_view(const TObject&)> GetString;
  std::function<rtl::Currency(const TObject&)> GetCurrency;
  std::function<int64_t(const TObject&)> GetInteger;
  // A floating-point field's value, for its text without a variant; empty
  // for the others.
  std::function<double(const TObject&)> GetFloat;
  // A text read through an accessor that makes it (no field holds it), the
  // text Get's variant would carry; empty for the others.
  std::function<std::string(const TObject&)> GetText;
  // Settled from the getters above by the table's Build.
  TPropTextWay TextWay = ptwUnsettled;

  bool Writable() const { return static_cast<bool>(Set); }
  bool IsBoolean() const;
  bool IsTriState() const;
};

using TPropList = std::vector<TPropInfo>;

// The way GetPropText reads the property's text, from its kind, type name
// and getters.
TPropTextWay SettleTextWay(const TPropInfo& prop);

class TBusinessObject : public TInterfacedObject, public virtual IBusinessObject {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();

  // Builds (takes) the property list of the object's class.
  void Create() override;
  // Uses a list the caller holds and shares; the class's own when null.
  virtual void CreateWithPropList(const TPropList* propList);

  // IBusinessObject
  void GetName(std::string& name) override { name = FName; }
  int32_t GetRefCount() override { return RefCount(); }
  int32_t GetPropType(int32_t index) override;
  int32_t GetPropTypeByName(const std::string& name) override;
  int32_t GetPropCount() override { return static_cast<int32_t>(FPropList->size()); }
  void GetPropName(int32_t index, std::string& name) override;
  void GetPropText(int32_t index, std::string& text) override;
  void GetPropTextByName(const std::string& name, std::string& text) override;
  void SetName(const std::string& name) override { FName = name; }
  void SetPropText(int32_t index, const std::string& text) override;
  void SetPropTextByName(const std::string& name, const std::string& text) override;
  void* GetObject() override { return static_cast<TBusinessObject*>(this); }
  void AssignFrom(IBusinessObject* source) override;
  void ClearProps() override;
  bool HasProp(const std::string& name) override;
  int32_t IndexOfProp(const std::string& name) override;

  // The object behind an IBusinessObject of this module (null for null).
  static TBusinessObject* FromInterface(IBusinessObject* obj) {
    return obj ? static_cast<TBusinessObject*>(obj->GetObject()) : nullptr;
  }

  const TPropList& PropList() const { return *FPropList; }
  const TPropInfo* FindProp(const std::string& name) const;
  // Typed access by name, for callers inside the module (raise when absent).
  rtl::Variant GetPropValue(const std::string& name) const;
  void SetPropValue(const std::string& name, const rtl::Variant& value);

  // For a value read typed from a database: what SetPropText of the value's
  // text does (an integer as its decimal digits, a real as any text that
  // reads back as it), without making and parsing the text. False, with
  // nothing set, where only the text can decide: a value out of the
  // property's range, a real with more than four decimals, a kind these do
  // not cover. The rules are those of this class's DoSetPropText.
  bool SetPropInteger(int32_t index, int64_t value);
  bool SetPropReal(int32_t index, double value);
  // A text property with a direct store takes the text as it is.
  bool SetPropString(int32_t index, std::string_view text);

  // The display text of a property's value (the rules of GetPropText).
  static std::string ValueToText(const TPropInfo& prop, const rtl::Variant& value);

 protected:
  // Parses text into the property; raises rtl::EConvertError
  // "[%s]不是正确的%s数据格式。" or rtl::ERangeError "[%s]数据过大或者过小。".
  virtual void DoSetPropText(const TPropInfo& prop, const std::string& text);

  const TPropList* FPropList = nullptr;
  rtl::TShortText FName;  // most objects have no name
};

// How values read typed from a database go into one property: the rules of
// SetPropInteger, SetPropReal and SetPropString, with what they ask of the
// property's kind settled once when made, so that a load of many rows that
// keeps one store per column does not settle it again for every value. Each
// answers false, with nothing set, where only the value's text can decide.
class TPropValueStore {
 public:
  TPropValueStore() = default;
  explicit TPropValueStore(const TPropInfo& prop);

  const TPropInfo* Prop() const { return prop_; }
  bool Integer(TObject& obj, int64_t value) const;
  bool Real(TObject& obj, double value) const;
  bool String(TObject& obj, std::string_view text) const;

  // The last date text a store read and its value, so that a column whose
  // rows repeat a date (a month's first and last day) parses it once.
  struct TDateMemo {
    std::string Text;
    rtl::TDateTime Value = 0;
    bool Known = false;
  };
  // A text into a date property with a direct store, as SetPropText would
  // parse it; false (nothing set) for any other property, or a text that
  // does not read as a date: SetPropText then decides and reports.
  bool DateText(TObject& obj, std::string_view text, TDateMemo& memo) const;

 private:
  enum class TWay : uint8_t { Other, ReadOnly, Integer, Text, Boolean, Money, Date };
  enum class TMoney : uint8_t { Direct, Currency, Float };
  void StoreMoney(TObject& obj, rtl::Currency value) const;

  const TPropInfo* prop_ = nullptr;
  TWay way_ = TWay::Other;
  TMoney money_ = TMoney::Direct;
};

// The module's text-format settings, set once at load: "-" between the parts
// of a date, ":" in times, no AM/PM texts, short date "yyyy-m-d", long date
// "yyyy-mm-dd", short time "hh:nn:ss".
void SetModuleFormatSettings();

// The label of a property kind in conversion messages ("整型", "金额", ...).
std::string PropKindLabel(const TPropInfo& prop);

// Builds the property table of class T on top of its base's table.
template <class T>
class TPropTableBuilder {
 public:
  explicit TPropTableBuilder(const TPropList* base) {
    if (base) props_ = *base;
  }

  // Fields (read-write).
  TPropTableBuilder& Text(const char* name, std::string T::*field) {
    Add(name, pkText, "string", 0, 0, StrGet(field), StrSet(field));
    props_.back().SetString = [field](TObject& o, std::string_view v) { (Self(o).*field).assign(v); };
    props_.back().GetString = [field](const TObject& o) -> std::string_view { return Self(o).*field; };
    return *this;
  }
  TPropTableBuilder& Text(const char* name, rtl::TShortText T::*field) {
    Add(name, pkText, "string", 0, 0,
        [field](const TObject& o) { return rtl::Variant((Self(o).*field).str()); },
        [field](TObject& o, const rtl::Variant& v) { Self(o).*field = v.AsString(); });
    props_.back().SetString = [field](TObject& o, std::string_view v) { (Self(o).*field).assign(v); };
    props_.back().GetString = [field](const TObject& o) { return (Self(o).*field).View(); };
    return *this;
  }
  TPropTableBuilder& Int32(const char* name, int32_t T::*field) {
    return IntField(name, "Integer", INT32_MIN, INT32_MAX, field);
  }
  TPropTableBuilder& Int16(const char* name, int16_t T::*field) {
    return IntField(name, "SmallInt", INT16_MIN, INT16_MAX, field);
  }
  TPropTableBuilder& UInt8(const char* name, uint8_t T::*field) {
    return IntField(name, "Byte", 0, 255, field);
  }
  TPropTableBuilder& Int64(const char* name, int64_t T::*field) {
    return Add(name, pkInt64, "Int64", INT64_MIN, INT64_MAX,
               [field](const TObject& o) { return rtl::Variant(static_cast<long long>(Self(o).*field)); },
               [field](TObject& o, const rtl::Variant& v) { Self(o).*field = v.AsInt64(); });
  }
  TPropTableBuilder& Money(const char* name, rtl::Currency T::*field) {
    Add(name, pkCurrency, "Currency", 0, 0,
        [field](const TObject& o) { return rtl::Variant(Self(o).*field); },
        [field](TObject& o, const rtl::Variant& v) { Self(o).*field = v.AsCurrency(); });
    props_.back().SetCurrency = [field](TObject& o, rtl::Currency c) { Self(o).*field = c; };
    props_.back().GetCurrency = [field](const TObject& o) { return Self(o).*field; };
    return *this;
  }
  TPropTableBuilder& Float(const char* name, double T::*field) {
    Add(name, pkFloat, "Double", 0, 0,
        [field](const TObject& o) { return rtl::Variant(Self(o).*field); },
        [field](TObject& o, const rtl::Variant& v) {
          Self(o).*field = static_cast<double>(v.AsFloat());
        });
    props_.back().GetFloat = [field](const TObject& o) { return Self(o).*field; };
    return *this;
  }
  TPropTableBuilder& Date(const char* name, rtl::TDateTime T::*field) {
    return DateField(name, pkDate, "TDate", field);
  }
  TPropTableBuilder& Time(const char* name, rtl::TDateTime T::*field) {
    return DateField(name, pkTime, "TTime", field);
  }
  TPropTableBuilder& DateTime(const char* name, rtl::TDateTime T::*field) {
    return DateField(name, pkDateTime, "TDateTime", field);
  }
  TPropTableBuilder& Bool(const char* name, bool T::*field) {
    return Add(name, pkEnumeration, "Boolean", 0, 1,
               [field](const TObject& o) { return rtl::Variant(Self(o).*field); },
               [field](TObject& o, const rtl::Variant& v) { Self(o).*field = v.AsBoolean(); },
               {"False", "True"});
  }
  TPropTableBuilder& Tri(const char* name, TTriState T::*field) {
    return Add(name, pkEnumeration, "TriState", -1, 1,
               [field](const TObject& o) { return rtl::Variant(static_cast<int>(Self(o).*field)); },
               [field](TObject& o, const rtl::Variant& v) {
                 Self(o).*field = static_cast<TTriState>(v.AsInteger());
               },
               {"tsAll", "tsNo", "tsYes"});
  }
  // An enumeration held as its ordinal (names of the values 0..n-1).
  template <class E>
  TPropTableBuilder& Enum(const char* name, const char* typeName, std::vector<std::string> names,
                          E T::*field) {
    const int64_t max = static_cast<int64_t>(names.size()) - 1;
    return Add(name, pkEnumeration, typeName, 0, max,
               [field](const TObject& o) { return rtl::Variant(static_cast<int>(Self(o).*field)); },
               [field](TObject& o, const rtl::Variant& v) {
                 Self(o).*field = static_cast<E>(v.AsInteger());
               },
               std::move(names));
  }

  // Accessors: a getter and an optional setter (nullptr for read-only). The
  // kind says how the value reads as text (pkDate for a TDateTime, ...).
  template <class V, class SV = V>
  TPropTableBuilder& Accessor(const char* name, TPropKind kind, const char* typeName,
                              V (T::*getter)() const, void (T::*setter)(SV) = nullptr,
                              int64_t minValue = 0, int64_t maxValue = 0) {
    std::function<void(TObject&, const rtl::Variant&)> set;
    if (setter)
      set = [setter, kind](TObject& o, const rtl::Variant& v) {
        (Self(o).*setter)(FromVariant<std::remove_cvref_t<SV>>(v, kind));
      };
    return Add(name, kind, typeName, minValue, maxValue,
               [getter, kind](const TObject& o) { return ToVariant((Self(o).*getter)(), kind); },
               std::move(set));
  }
  TPropTableBuilder& TextAccessor(const char* name, std::string (T::*getter)() const,
                                  void (T::*setter)(const std::string&) = nullptr) {
    return Accessor(name, pkText, "string", getter, setter);
  }
  TPropTableBuilder& MoneyAccessor(const char* name, rtl::Currency (T::*getter)() const,
                                   void (T::*setter)(rtl::Currency) = nullptr) {
    return Accessor(name, pkCurrency, "Currency", getter, setter);
  }
  TPropTableBuilder& Int32Accessor(const char* name, int32_t (T::*getter)() const,
                                   void (T::*setter)(int32_t) = nullptr) {
    return Accessor(name, pkInteger, "Integer", getter, setter, INT32_MIN, INT32_MAX);
  }
  TPropTableBuilder& DateAccessor(const char* name, rtl::TDateTime (T::*getter)() const,
                                  void (T::*setter)(rtl::TDateTime) = nullptr) {
    return Accessor(name, pkDate, "TDate", getter, setter);
  }
  TPropTableBuilder& BoolAccessor(const char* name, bool (T::*getter)() const,
                                  void (T::*setter)(bool) = nullptr) {
    Accessor(name, pkEnumeration, "Boolean", getter, setter, 0, 1);
    props_.back().EnumNames = {"False", "True"};
    return *this;
  }

  // A fully described property.
  TPropTableBuilder& Add(const char* name, TPropKind kind, const char* typeName, int64_t minValue,
                         int64_t maxValue, std::function<rtl::Variant(const TObject&)> get,
                         std::function<void(TObject&, const rtl::Variant&)> set,
                         std::vector<std::string> enumNames = {}) {
    TPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.TypeName = typeName;
    p.MinValue = minValue;
    p.MaxValue = maxValue;
    p.EnumNames = std::move(enumNames);
    p.Get = std::move(get);
    p.Set = std::move(set);
    props_.push_back(std::move(p));
    return *this;
  }

  // The direct store of a text (SetString) for the property added last.
  TPropTableBuilder& WithSetString(std::function<void(TObject&, std::string_view)> set) {
    props_.back().SetString = std::move(set);
    return *this;
  }
  TPropTableBuilder& WithGetText(std::function<std::string(const TObject&)> get) {
    props_.back().GetText = std::move(get);
    return *this;
  }

  TPropList Build() {
    for (TPropInfo& p : props_) p.TextWay = SettleTextWay(p);
    return std::move(props_);
  }

 private:
  static const T& Self(const TObject& o) { return static_cast<const T&>(o); }
  static T& Self(TObject& o) { return static_cast<T&>(o); }

  template <class V>
  static rtl::Variant ToVariant(const V& v, TPropKind kind) {
    if constexpr (std::is_same_v<V, bool>)
      return rtl::Variant(v);
    else if constexpr (std::is_integral_v<V>)
      return rtl::Variant(static_cast<long long>(v));
    else if constexpr (std::is_floating_point_v<V>)
      return (kind == pkDate || kind == pkTime || kind == pkDateTime)
                 ? rtl::Variant::FromDate(static_cast<double>(v))
                 : rtl::Variant(static_cast<long double>(v));
    else
      return rtl::Variant(v);
  }
  template <class U>
  static U FromVariant(const rtl::Variant& v, TPropKind kind) {
    if constexpr (std::is_same_v<U, bool>)
      return v.AsBoolean();
    else if constexpr (std::is_integral_v<U>)
      return static_cast<U>(v.AsInt64());
    else if constexpr (std::is_same_v<U, rtl::Currency>)
      return v.AsCurrency();
    else if constexpr (std::is_floating_point_v<U>)
      return (kind == pkDate || kind == pkTime || kind == pkDateTime) ? v.AsDate()
                                                                       : static_cast<U>(v.AsFloat());
    else
      return v.AsString();
  }

  template <class I>
  TPropTableBuilder& IntField(const char* name, const char* typeName, int64_t lo, int64_t hi,
                              I T::*field) {
    Add(name, pkInteger, typeName, lo, hi,
        [field](const TObject& o) { return rtl::Variant(static_cast<long long>(Self(o).*field)); },
        [field](TObject& o, const rtl::Variant& v) {
          Self(o).*field = static_cast<I>(v.AsInt64());
        });
    props_.back().SetInteger = [field](TObject& o, int64_t v) { Self(o).*field = static_cast<I>(v); };
    props_.back().GetInteger = [field](const TObject& o) { return static_cast<int64_t>(Self(o).*field); };
    return *this;
  }
  TPropTableBuilder& DateField(const char* name, TPropKind kind, const char* typeName,
                               rtl::TDateTime T::*field) {
    Add(name, kind, typeName, 0, 0,
        [field](const TObject& o) { return rtl::Variant::FromDate(Self(o).*field); },
        [field](TObject& o, const rtl::Variant& v) { Self(o).*field = v.AsDate(); });
    props_.back().SetDate = [field](TObject& o, rtl::TDateTime d) { Self(o).*field = d; };
    return *this;
  }
  static std::function<rtl::Variant(const TObject&)> StrGet(std::string T::*field) {
    return [field](const TObject& o) { return rtl::Variant(Self(o).*field); };
  }
  static std::function<void(TObject&, const rtl::Variant&)> StrSet(std::string T::*field) {
    return [field](TObject& o, const rtl::Variant& v) { Self(o).*field = v.AsString(); };
  }

  TPropList props_;
};

}  // namespace tax
