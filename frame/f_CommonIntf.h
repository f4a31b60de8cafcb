// The basis of every interface shared by the host and the module: GUIDs,
// IInterface, the intrusive reference IPtr, class references, and the host's
// small common objects (error object, progress view, print information).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rtl/Variant.h"
#include "rtl/Format.h"

namespace tax {

// ---------------------------------------------------------------- GUIDs

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  friend constexpr bool operator==(const TGUID& a, const TGUID& b) {
    if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return false;
    return true;
  }
};

namespace detail {
constexpr int HexDigit(char c) {
  return (c >= '0' && c <= '9')   ? c - '0'
         : (c >= 'A' && c <= 'F') ? c - 'A' + 10
         : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                  : throw "bad hexadecimal digit in GUID";
}
constexpr uint64_t HexRun(const char* s, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 16 + HexDigit(s[i]);
  return v;
}
}  // namespace detail

// Parses "8-4-4-4-12" hexadecimal text, with or without braces, at compile time.
constexpr TGUID MakeGUID(const char* text) {
  const char* s = text[0] == '{' ? text + 1 : text;
  TGUID g;
  g.D1 = static_cast<uint32_t>(detail::HexRun(s, 8));
  if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') throw "bad GUID layout";
  g.D2 = static_cast<uint16_t>(detail::HexRun(s + 9, 4));
  g.D3 = static_cast<uint16_t>(detail::HexRun(s + 14, 4));
  g.D4[0] = static_cast<uint8_t>(detail::HexRun(s + 19, 2));
  g.D4[1] = static_cast<uint8_t>(detail::HexRun(s + 21, 2));
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(detail::HexRun(s + 24 + 2 * i, 2));
  return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters, upper case.
std::string GUIDToString(const TGUID& g);
// Accepts the form above with or without braces, any case; false on anything else.
bool TryStringToGUID(const std::string& text, TGUID& out);

// Result codes of QueryInterface.
constexpr int32_t S_OK = 0;
constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);

// ---------------------------------------------------------------- IInterface

struct IInterface {
  static constexpr TGUID IID = MakeGUID("00000000-0000-0000-C000-000000000046");
  virtual int32_t QueryInterface(const TGUID& iid, void** out) = 0;
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;

 protected:
  ~IInterface() = default;
};

// Intrusive counted reference: AddRef on copy, Release on destruction.
template <class I>
class IPtr {
 public:
  IPtr() = default;
  IPtr(std::nullptr_t) {}
  // Takes a new reference (AddRef).
  IPtr(I* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  IPtr(const IPtr& o) : IPtr(o.p_) {}
  IPtr(IPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
  IPtr(const IPtr<J>& o) : IPtr(static_cast<I*>(o.Get())) {}
  ~IPtr() { Reset(); }

  IPtr& operator=(const IPtr& o) {
    IPtr(o).Swap(*this);
    return *this;
  }
  IPtr& operator=(IPtr&& o) noexcept {
    IPtr(std::move(o)).Swap(*this);
    return *this;
  }
  IPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  // Adopts a reference that is already counted (no AddRef).
  static IPtr Adopt(I* p) {
    IPtr r;
    r.p_ = p;
    return r;
  }
  // Gives the reference up without releasing it.
  I* Detach() { return std::exchange(p_, nullptr); }

  void Reset() {
    if (I* p = std::exchange(p_, nullptr)) p->Release();
  }
  void Swap(IPtr& o) noexcept { std::swap(p_, o.p_); }

  I* Get() const { return p_; }
  I* operator->() const { return p_; }
  I& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const IPtr& a, const IPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const IPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

  // For "out" parameters of QueryInterface: releases the current value first.
  void** PutVoid() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  I* p_ = nullptr;
};

// Interface cast through QueryInterface; null when the object lacks J.
template <class J, class I>
IPtr<J> Supports(I* obj) {
  IPtr<J> r;
  if (obj) obj->QueryInterface(J::IID, r.PutVoid());
  return r;
}
template <class J, class I>
IPtr<J> Supports(const IPtr<I>& obj) {
  return Supports<J>(obj.Get());
}

// ---------------------------------------------------------------- class references

struct TPropInfo;  // published-property descriptor (f_BusinessImpl.h)
class TObject;

// A class reference: a static descriptor per class. NewInstance allocates the
// object and runs its virtual Create; the object comes back with count 0 and
// the first interface reference taken on it brings the count to 1.
struct TInterfaceEntry {
  TGUID IID;
  void* (*Cast)(TObject* obj);  // the interface pointer of obj, uncounted
};

struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;
  IInterface* (*NewInstance)();
  // The interfaces the class itself adds (the parent's are searched after).
  const TInterfaceEntry* Interfaces;
  size_t InterfaceCount;
  // Published properties in declaration order, base class first; built once
  // per class on first use. Null for classes without published properties.
  const std::vector<TPropInfo>* (*Props)();

  bool InheritsFrom(const TClassInfo* other) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
      if (c == other) return true;
    return false;
  }
};

// ---------------------------------------------------------------- host's small objects

// The host's error object: one code and one text.
struct IErrorInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("47E59546-745A-4695-BB19-1B2166794D00");
  virtual void SetError(int32_t code, const std::string& text) = 0;
  // Formats fmt with args (rtl::Format) and stores the result.
  virtual void SetErrorFmt(int32_t code, const std::string& fmt, const rtl::VarArgs& args) = 0;
  virtual void Clear() = 0;
  virtual int32_t GetCode() = 0;
  virtual std::string GetMessage() = 0;
  // The text for showing: the message, or the content of the log file when
  // the code is 2 (the message is then the file's path).
  virtual std::string GetErrorMsg() = 0;
  // Copies code and text from another error object (nothing when null).
  virtual void Assign(IErrorInfo* source) = 0;
};

// The host's progress view. Its 38 operations keep their positions; the module
// calls the named ones. Unnamed ones are reserved positions of the host's views.
struct IProgressView : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("561CB6B8-48AF-45E4-8D55-826A5F8A4BF3");
  virtual int32_t Reserved1() = 0;
  virtual void Reserved2(std::string& text) = 0;
  virtual int32_t Reserved3() = 0;
  virtual int32_t Reserved4() = 0;
  virtual int32_t Reserved5() = 0;
  virtual int32_t GetMax() = 0;                       // 6
  virtual int32_t GetPosition() = 0;                  // 7
  virtual int32_t Reserved8() = 0;
  virtual int32_t Reserved9() = 0;
  virtual int32_t Reserved10() = 0;
  virtual void Reserved11(int32_t value, std::string& text) = 0;
  virtual void Reserved12(int32_t value, std::string& text) = 0;
  virtual void Reserved13(std::string& text) = 0;
  virtual int32_t Reserved14() = 0;
  virtual int32_t Reserved15() = 0;
  virtual int32_t Reserved16() = 0;
  virtual void Show() = 0;                            // 17
  virtual void Reserved18() = 0;
  virtual void Reserved19() = 0;
  virtual void SetMax(int32_t max) = 0;               // 20
  virtual void SetRangeMax(int32_t max) = 0;          // 21
  virtual void SetPosition(int32_t position) = 0;     // 22
  virtual void Reserved23(int32_t value) = 0;
  virtual void Reserved24(int32_t value) = 0;
  virtual void Reserved25(int32_t value) = 0;
  virtual void Reserved26(int32_t value) = 0;
  virtual void SetText(const std::string& text) = 0;  // 27
  virtual void Reserved28(const std::string& text) = 0;
  virtual void Reserved29(const std::string& text) = 0;
  virtual void Reserved30(int32_t value) = 0;
  virtual void Reserved31(int32_t value) = 0;
  virtual void Start(const std::string& text, int32_t max, const std::string& title) = 0;  // 32
  virtual void Finish() = 0;                          // 33
  virtual int32_t Reserved34() = 0;
  virtual void BeginGroup() = 0;                      // 35
  virtual void Reserved36() = 0;
  virtual void BeginPhase(int32_t fromPos, int32_t toPos) = 0;  // 37 (a sub-range)
  virtual void EndPhase() = 0;                        // 38
};

struct IItems;

// The host's print information: what one print prints and how. The print
// kind (nonzero: print without a preview) and the list to print are one pair
// of values read under two names each: GetMode and GetData as the registers'
// prints read them, GetPrintKind and GetItems as the managers' prints do.
struct IPrintInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("24EBFB6B-5743-456E-B319-B7EB4D775D35");
  virtual int32_t GetMode() = 0;
  // The list to print as it was handed over (null when none).
  virtual void GetData(IPtr<IInterface>& data) = 0;
  // The same list as an item list; null when none or when it is no item list.
  virtual void GetItems(IPtr<IItems>& items) = 0;
  virtual int32_t GetPrintKind() = 0;
  virtual void SetPrintKind(int32_t kind) = 0;
  virtual void SetItems(IItems* items) = 0;
};

// The routines that IServiceFactory.GetProc hands out under "NewErrorInfo"
// and "NewPrintInfo". Each clears *out, then stores a new object in it with
// one reference owned by the caller (null when the object could not be made).
using TNewErrorInfoProc = void (*)(IErrorInfo** out);
using TNewPrintInfoProc = void (*)(IPrintInfo** out);

}  // namespace tax
