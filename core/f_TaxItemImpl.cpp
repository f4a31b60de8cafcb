#include "core/f_TaxItemImpl.h"

#include <cstring>

#include <algorithm>
#include <numeric>

#include "core/f_ErrorCode.h"
#include "core/f_PropConst.h"
#include "core/f_TagValues.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ListImpl.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

static_assert(kErrException == kErrCaughtException, "one code for caught exceptions");

namespace {

constexpr const char* kMsgOutOfRange = "项目[%s]数据超过了最大范围，请检查！";
constexpr const char* kMsgZero = "项目[%s]不能等于零！";
constexpr const char* kMsgNegative = "项目[%s]不能小于零！";
constexpr const char* kCaptionZYKCJZE = "准予扣除捐赠额";
constexpr const char* kCaptionJMSE = "减免税额";
constexpr const char* kMsgNegativeYNSE = "应纳税额不能小于0。";
constexpr const char* kMsgPeriodReversed = "所得起始日期不能大于所得终止日期。";
constexpr const char* kMsgReliefAboveTax = "减免税额不能大于应纳税额。";
constexpr const char* kMsgNegativeSJYNSE = "实际应纳税额不能小于0。";
constexpr const char* kMsgZeroIncome = "收入不能等于0。";
constexpr const char* kMsgBadProportion = "雇主负担比例不能大于1或者小于0。";
constexpr const char* kMsgDonationHint =
    "提示：[准予扣除捐赠额]只有捐赠给中国红十字会、中华慈善总会、中国老龄事业发展基金会、"
    "宋庆龄基金会、中国福利会、中国残疾人福利基金会、中国扶贫基金会、中国煤矿尘肺病治疗基金会、"
    "中华环境保护基金会等国家级基金会和慈善机构，捐赠给青少年活动场所或者老年服务机构，"
    "或者通过非营利的社会团体和国家机关捐赠给教育事业时，才可以在税前全额扣除。";

// The share of taxable income plus donation up to which a donation is deductible.
constexpr rtl::Currency kDonationShare = rtl::Currency::FromRaw(3000);  // 0.3

using TItemPropBuilder = TPropTableBuilder<TTaxItem>;

// The property getters receive the object as const; the taxpayer-derived
// getters fetch the taxpayer item on first use, so they run on the object
// itself.
TTaxItem& ItemOf(const TObject& o) {
  return const_cast<TTaxItem&>(static_cast<const TTaxItem&>(o));
}

// A text property read (and written, unless setter is null) through the
// item's accessors.
void AccessorText(TItemPropBuilder& b, const char* name, std::string (TTaxItem::*getter)(),
                  void (TTaxItem::*setter)(const std::string&)) {
  std::function<void(TObject&, const rtl::Variant&)> set;
  if (setter)
    set = [setter](TObject& o, const rtl::Variant& v) { (ItemOf(o).*setter)(v.AsString()); };
  b.Add(
      name, pkText, "string", 0, 0,
      [getter](const TObject& o) { return rtl::Variant((ItemOf(o).*getter)()); }, std::move(set));
  if (setter)
    b.WithSetString([setter](TObject& o, std::string_view v) { (ItemOf(o).*setter)(std::string(v)); });
  b.WithGetText([getter](const TObject& o) { return (ItemOf(o).*getter)(); });
}

}  // namespace

// ---------------------------------------------------------------- TTaxItem

const TClassInfo TTaxItem::ClassInfo =
    MakeClassInfo<TTaxItem, TBusinessObject, ITaxItem>("TTaxItem", &TTaxItem::Props);

const TPropList* TTaxItem::Props() {
  using T = TTaxItem;
  static const TPropList table = [] {
    TItemPropBuilder b(TBusinessObject::Props());
    b.Int32(kPropKJYWRID, &T::FKJYWRID);
    AccessorText(b, kPropGH, &T::GetGH, &T::SetGH);
    AccessorText(b, kPropXM, &T::GetXM, &T::SetXM);
    AccessorText(b, kPropZZLX, &T::GetZZLX, &T::SetZZLX);
    AccessorText(b, kPropZZHM, &T::GetZZHM, &T::SetZZHM);
    AccessorText(b, kPropGJ, &T::GetGJ, nullptr);
    AccessorText(b, kPropGZDW, &T::GetGZDW, nullptr);
    AccessorText(b, kPropNSRID, &T::GetNSRID, &T::SetNSRID);
    b.Text(kPropSDXM, &T::FSDXM)
        .Text(kPropSDZM, &T::FSDZM)
        .Date(kPropQSRQ, &T::FQSRQ)
        .Date(kPropZZRQ, &T::FZZRQ)
        .Text(kPropSDYF, &T::FSDYF)
        .Text(kPropKJYF, &T::FKJYF)
        .Money(kPropSRE, &T::FSRE)
        .Money(kPropSRE_CJ, &T::FSRE_CJ)
        .Money(kPropSRE_SF, &T::FSRE_SF)
        .Money(kPropSRE_BHS, &T::FSRE_BHS)
        .Int32(kPropSKFDFS, &T::FSKFDFS)
        .Float(kPropGZFDBL, &T::FGZFDBL)
        .Money(kPropGZFDSE, &T::FGZFDSE)
        .Money(kPropSJJZE, &T::FSJJZE)
        .Money(kPropZYKCJZE, &T::FZYKCJZE)
        .Money(kPropZYKCJZE_SX, &T::FZYKCJZE_SX)
        .Money(kPropFYKCBZ, &T::FFYKCBZ)
        .Money(kPropYNSSDE, &T::FYNSSDE)
        .Money(kPropMSXMHJ, &T::FMSXMHJ)
        .Money(kPropSL, &T::FSL)
        .Money(kPropSSKCS, &T::FSSKCS)
        .Money(kPropYNSE, &T::FYNSE)
        .Money(kPropJMSE, &T::FJMSE)
        .Money(kPropYJSE, &T::FYJSE)
        .Money(kPropYSBSE, &T::FYSBSE)
        .Money(kPropSJYNSE, &T::FSJYNSE)
        .Money(kPropYSBSRE, &T::FYSBSRE)
        .Bool(kPropCanSelectSl, &T::FCanSelectSl)
        .Bool(kPropCanUseXdsl, &T::FCanUseXdsl)
        .Int32(kPropSJLY, &T::FSJLY)
        .Int32(kPropGXBZ, &T::FGXBZ)
        .Int32(kPropCBBZ, &T::FCBBZ)
        .Int32(kPropXZCS, &T::FXZCS)
        .Text(kPropTag, &T::FTag);
    b.Add(
        kPropBBLB, pkText, "string", 0, 0,
        [](const TObject& o) {
          std::string code;
          ItemOf(o).GetBBLB(code);
          return rtl::Variant(code);
        },
        [](TObject& o, const rtl::Variant& v) { ItemOf(o).SetBBLB(v.AsString()); });
    return b.Build();
  }();
  return &table;
}

void TLazyErrorInfo::Make() {
  NewErrorInfo(FInfo);
  // Verify and the computations report through it: an item without one
  // could not say why it failed.
  if (!FInfo) throw rtl::Exception("创建税项的错误信息对象失败！");
}

void TTaxItem::Create() {
  TBusinessObject::Create();
  FFYKCBZ = Acquire(GetTaxParamDict)->GetDeductionStandard();
  FNsrItemFetched = false;
  FRequireNonZeroIncome = true;
}

namespace {

// A date as "yyyymmdd" (or "yyyy-mm-dd"), what FormatDateTime gives with
// that format, written straight from its parts; years outside 0..9999 keep
// the general formatter. Raises EConvertError for a value that is no date.
void AppendKeyDate(std::string& out, rtl::TDateTime value, bool hyphens) {
  int year = 0, month = 0, day = 0;
  rtl::DecodeDate(value, year, month, day);
  if (year < 0 || year > 9999) {
    out += rtl::FormatDateTime(hyphens ? "yyyy-mm-dd" : "yyyymmdd", value);
    return;
  }
  // Laid out in place and appended at once.
  char text[10];
  size_t n = 0;
  text[n++] = static_cast<char>('0' + year / 1000);
  text[n++] = static_cast<char>('0' + year / 100 % 10);
  text[n++] = static_cast<char>('0' + year / 10 % 10);
  text[n++] = static_cast<char>('0' + year % 10);
  if (hyphens) text[n++] = '-';
  text[n++] = static_cast<char>('0' + month / 10);
  text[n++] = static_cast<char>('0' + month % 10);
  if (hyphens) text[n++] = '-';
  text[n++] = static_cast<char>('0' + day / 10);
  text[n++] = static_cast<char>('0' + day % 10);
  out.append(text, n);
}

}  // namespace

void TTaxItem::BuildItemKey(std::string& key, bool hyphenDates) {
  // Written into key itself: a caller that builds many keys in one buffer
  // allocates once, not for every key and every part of it.
  if (INsrItem* t = Taxpayer())
    key.assign(t->GetNSRID());
  else
    key.assign(FNSRID.View());
  const std::string& sdxm = FSDXM;
  key.reserve(key.size() + sdxm.size() + 23);
  key += '_';
  key += sdxm;
  key += '_';
  AppendKeyDate(key, GetQSRQ(), hyphenDates);
  key += '_';
  AppendKeyDate(key, GetZZRQ(), hyphenDates);
}

void TTaxItem::GetItemKey(std::string& key) {
  BuildItemKey(key, false);
}

void TTaxItem::GetSRECaption(std::string& caption) {
  caption = "收入额";
}

bool TTaxItem::IsNotFGZXJ() {
  return true;
}

int32_t TTaxItem::Verify(std::string& field, const std::string& /*params*/) {
  return GuardedOp("TTaxItem.Verify", FErrorInfo.Get(), [&] { return DoVerify(field); });
}

int32_t TTaxItem::DoVerify(std::string& field) {
  std::string caption;
  GetSRECaption(caption);
  auto refuseFmt = [&](int32_t code, const char* format, const std::string& name,
                       const char* prop) {
    FErrorInfo->SetErrorFmt(code, format, {name});
    field = prop;
    return kResultFailed;
  };
  auto refuse = [&](const char* text, const char* prop) {
    FErrorInfo->SetError(kErrMessage, text);
    field = prop;
    return kResultFailed;
  };
  const rtl::Currency zero;

  if (FSRE_CJ.Raw() > kMaxCheckedAmountRaw)
    return refuseFmt(kErrOutOfRange, kMsgOutOfRange, caption, kPropSRE_CJ);
  if (FRequireNonZeroIncome && FSRE_CJ.Raw() >= -kZeroAmountRaw && FSRE_CJ.Raw() <= kZeroAmountRaw)
    return refuseFmt(kErrZero, kMsgZero, caption, kPropSRE_CJ);
  if (FSRE_CJ < zero) return refuseFmt(kErrNegative, kMsgNegative, caption, kPropSRE_CJ);
  if (FZYKCJZE < zero) return refuseFmt(kErrNegative, kMsgNegative, kCaptionZYKCJZE, kPropZYKCJZE);
  if (FYNSE < zero) return refuse(kMsgNegativeYNSE, kPropYNSE);
  if (FZZRQ < FQSRQ) return refuse(kMsgPeriodReversed, kPropQSRQ);
  if (FJMSE > FYNSE) return refuse(kMsgReliefAboveTax, kPropJMSE);
  if (FJMSE < zero) return refuseFmt(kErrNegative, kMsgNegative, kCaptionJMSE, kPropJMSE);

  IPtr<ISDXMCodeDict> sdxm = Acquire(GetSDXMCodeDict);
  // The special-industry wages may carry a negative actual tax (a yearly
  // settlement refunds); the income is what the user corrects otherwise.
  if (FSJYNSE < zero && FSDXM != sdxm->GetTDHYCode())
    return refuse(kMsgNegativeSJYNSE, kPropSRE_CJ);
  if (rtl::Utf8Copy(FSDXM, 1, 2) != "01" && FSRE_CJ <= zero && FSDXM != sdxm->GetLXGXHLCode())
    return refuse(kMsgZeroIncome, kPropSRE_CJ);
  if (FSKFDFS == Acquire(GetSKFDFSCodeDict)->GetBLFDCode() && (FGZFDBL > 1 || FGZFDBL < 0))
    return refuse(kMsgBadProportion, kPropGZFDBL);

  if (UserChangeProp(FTag, kPropZYKCJZE)) {
    CalcZYKCJZE_SX();
    if (FZYKCJZE > FZYKCJZE_SX) {
      FErrorInfo->SetError(kErrMessage, kMsgDonationHint);
      field = kPropZYKCJZE;
      return kResultHint;
    }
  }
  return kResultOK;
}

void TTaxItem::CalcZYKCJZE_SX() {
  // Money products are exact on the scaled integers and stored ties to even.
  FZYKCJZE_SX = (FYNSSDE + FZYKCJZE) * kDonationShare;
}

int32_t TTaxItem::CalcTax_HS(const std::string&) {
  return kResultOK;
}
int32_t TTaxItem::CalcTax_BHS(const std::string&) {
  return kResultOK;
}
int32_t TTaxItem::CalcTax_SFSR(const std::string&) {
  return kResultOK;
}
int32_t TTaxItem::CalcTax_YNSE(const std::string&) {
  return kResultOK;
}
int32_t TTaxItem::CalcTax_DEFD(const std::string&) {
  return kResultOK;
}
int32_t TTaxItem::CalcTax_BLFD(const std::string&) {
  return kResultOK;
}
int32_t TTaxItem::CalcTax_FDCGYJZGSK(const std::string&) {
  return kResultOK;
}

int32_t TTaxItem::CalcTax(const std::string& params) {
  // Every method is compared, each against SKFDFS as it stands then.
  IPtr<IFDFSCodeDict> methods = Acquire(GetSKFDFSCodeDict);
  int32_t result = kResultFailed;
  if (FSKFDFS == methods->GetHSCode()) result = CalcTax_HS(params);
  if (FSKFDFS == methods->GetBHSCode()) result = CalcTax_BHS(params);
  if (FSKFDFS == methods->GetSFSRCode()) result = CalcTax_SFSR(params);
  if (FSKFDFS == methods->GetYNSECode()) result = CalcTax_YNSE(params);
  if (FSKFDFS == methods->GetDEFDCode()) result = CalcTax_DEFD(params);
  if (FSKFDFS == methods->GetBLFDCode()) result = CalcTax_BLFD(params);
  if (FSKFDFS == methods->GetFDCGYJZGSKCode()) result = CalcTax_FDCGYJZGSK(params);
  return result;
}

int32_t TTaxItem::GetSLList(std::string&, int32_t&) {
  return kResultOK;
}

int32_t TTaxItem::GetFYKCBZList(std::string&, int32_t&) {
  return kResultOK;
}

void TTaxItem::Clear(bool clearTag) {
  if (FErrorInfo.Made()) FErrorInfo->Clear();
  FSDXM.clear();
  for (rtl::Currency* amount :
       {&FSRE, &FAuxAmount1, &FSJJZE, &FZYKCJZE, &FZYKCJZE_SX, &FFYKCBZ, &FYNSSDE, &FSL, &FSSKCS,
        &FYNSE, &FJMSE, &FYSBSE, &FSJYNSE, &FYSBSRE, &FAuxAmount2})
    *amount = rtl::Currency();
  FSKFDFS = Acquire(GetSKFDFSCodeDict)->GetHSCode();
  FOnGetNsrItem = nullptr;
  if (clearTag) FTag.clear();
}

int32_t TTaxItem::UpdateBasicData(IPtr<ITaxItems>&, const std::string&) {
  return kResultOK;
}

void TTaxItem::AssignFrom(IBusinessObject* source) {
  TBusinessObject::AssignFrom(source);
  // Another kind of business object has no taxpayer to give: the item keeps its own.
  IPtr<ITaxItem> item = Supports<ITaxItem>(source);
  if (!item) return;
  IPtr<INsrItem> taxpayer;
  item->GetNsrItem(taxpayer);
  SetNsrItem(taxpayer.Get());
}

void TTaxItem::GetNsrItem(IPtr<INsrItem>& item) { item = Taxpayer(); }

INsrItem* TTaxItem::Taxpayer() {
  if (!FNsrItem && FOnGetNsrItem && !FNsrItemFetched) {
    IPtr<INsrItem> found;
    FOnGetNsrItem(FNSRID, found);
    FNsrItem = found;
    // A taxpayer that is not found is asked for only once.
    FNsrItemFetched = true;
  }
  return FNsrItem.Get();
}

std::string TTaxItem::GetGH() {
  INsrItem* t = Taxpayer();
  return t ? t->GetGH() : FGH.str();
}

std::string TTaxItem::GetXM() {
  INsrItem* t = Taxpayer();
  return t ? t->GetXM() : FXM.str();
}

std::string TTaxItem::GetZZLX() {
  INsrItem* t = Taxpayer();
  return t ? t->GetZZLX() : FZZLX.str();
}

std::string TTaxItem::GetZZHM() {
  INsrItem* t = Taxpayer();
  return t ? t->GetZZHM() : FZZHM.str();
}

std::string TTaxItem::GetNSRID() {
  INsrItem* t = Taxpayer();
  return t ? t->GetNSRID() : FNSRID.str();
}

std::string TTaxItem::GetGJ() {
  INsrItem* t = Taxpayer();
  return t ? t->GetGJ() : std::string();
}

std::string TTaxItem::GetGZDW() {
  // Only a taxpayer already held: reading the work unit never asks the callback.
  return FNsrItem ? FNsrItem->GetGZDW() : std::string();
}

void TTaxItem::SetNsrItem(INsrItem* item) {
  FNsrItem = item;
  if (!item) FNsrItemFetched = false;
}

void TTaxItem::SetNSRID(const std::string& value) {
  if (value == FNSRID) return;
  FNSRID = value;
  if (FNsrItem) {
    if (!rtl::SameText(FNsrItem->GetNSRID(), value)) {
      FNsrItem = nullptr;
      FNsrItemFetched = false;
    }
  } else {
    // The lookup that found nothing was for the old id: the new id is asked
    // for on the next read (an item whose key was read before its NSRID was
    // set would otherwise never find its taxpayer).
    FNsrItemFetched = false;
  }
}

std::string* TTaxItem::OwnTag(ITaxItem* item) {
  // The class table answers where a dynamic_cast across the virtual
  // interface bases would cost hundreds of instructions per item.
  TBusinessObject* obj = FromInterface(item);
  if (!obj || !obj->InheritsFrom(&TTaxItem::ClassInfo)) return nullptr;
  return &static_cast<TTaxItem*>(obj)->FTag;
}

void TTaxItem::SetTagValue(const std::string& name, const std::string& value) {
  FTag = Acquire(GetBaseFuncs)->SetParamValue(FTag, name, value);
}

void TTaxItem::GetTagValue(const std::string& name, std::string& value) {
  value.clear();
  // A plain Tag is read here, as the host reads it; the save reads its keys
  // for every item.
  if (TryTagValue(FTag, name, value)) return;
  Acquire(GetBaseFuncs)->GetParamValue(FTag, name, value);
}

int32_t TTaxItem::IndexOfTagName(const std::string& name) {
  return Acquire(GetBaseFuncs)->HasParam(FTag, name);
}

void TTaxItem::DeleteTagName(const std::string& name) {
  FTag = Acquire(GetBaseFuncs)->DeleteParam(FTag, name);
}

void TTaxItem::GetBBLB(std::string& code) {
  if (FBBLB.empty()) {
    IPtr<ISDXMCodeDict> sdxm = Acquire(GetSDXMCodeDict);
    if (FSDXM == sdxm->GetXSGCode())
      FBBLB = "SB0636";
    else if (FSDXM == sdxm->GetTDHYCode())
      FBBLB = "SB0611";
    else
      FBBLB = "SB0603";
  }
  code = FBBLB;
}

namespace {

char FoldedAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether s holds sub anywhere, ASCII case not counted. Only where the first
// byte matches is the rest compared.
bool ContainsText(std::string_view s, std::string_view sub) {
  if (sub.empty()) return true;
  const char first = FoldedAscii(sub[0]);
  for (size_t i = 0; i + sub.size() <= s.size(); ++i)
    if (FoldedAscii(s[i]) == first && rtl::StartsText(sub, s.substr(i))) return true;
  return false;
}

}  // namespace

bool TTaxItem::UserChangeProp(const std::string& tagText, const std::string& propName) {
  bool changed = false;
  GuardedOp("TTaxItem.UserChangeProp", nullptr, [&] {
    IPtr<IBaseFuncs> funcs = Acquire(GetBaseFuncs);
    // A tag that does not name the key holds no value of it; most records
    // were never changed by hand, so their tag is not parsed.
    if (!ContainsText(tagText, kTagColUserChange)) return kResultOK;
    std::string names;
    funcs->GetParamValue(tagText, kTagColUserChange, names);
    changed = rtl::Utf8Pos(propName, names) > 0;
    return kResultOK;
  });
  return changed;
}

// ---------------------------------------------------------------- TTaxItems

namespace {

IPtr<ITaxItem> ToTaxItem(IInterface* obj) {
  IPtr<ITaxItem> item = Supports<ITaxItem>(obj);
  if (!item) throw rtl::Exception("对象不是税项，不能放入税项列表！");
  return item;
}

void RequireItem(ITaxItem* item) {
  if (!item) throw rtl::Exception("不能把空的税项放入税项列表！");
}

// One item's value of a sort key, converted once for every comparison rule.
struct TSortValue {
  int32_t kind = pkNone;
  std::string text;
  bool isInteger = false;
  int64_t integer = 0;
  long double number = 0;
  rtl::Currency money;
};

TSortValue SortValueOf(ITaxItem* item, const std::string& prop) {
  TSortValue v;
  v.kind = item->GetPropTypeByName(prop);
  item->GetPropTextByName(prop, v.text);
  v.isInteger = rtl::TryStrToInt64(v.text, v.integer);
  if (!rtl::TryStrToFloat(v.text, v.number)) v.number = 0;
  if (!rtl::Currency::TryParse(v.text, v.money)) v.money = rtl::Currency();
  return v;
}

template <class V>
int32_t Sign(const V& a, const V& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// 1, -1 or 0 by the type of a's property; -2 for the types that never order
// (enumerations, Booleans among them, and sets). numText: the host's
// comparison that orders job numbers holding digits as numbers.
int32_t CompareSortValues(const TSortValue& a, const TSortValue& b, IBaseFuncs* numText) {
  switch (a.kind) {
    case pkInteger:
    case pkInt64:
      if (!a.isInteger) rtl::StrToInt64(a.text);  // raises the conversion error
      if (!b.isInteger) rtl::StrToInt64(b.text);
      return Sign(a.integer, b.integer);
    case pkText:
    case pkDate:
    case pkTime:
    case pkDateTime: {
      const int c =
          numText ? numText->CompareNumText(a.text, b.text) : rtl::CompareText(a.text, b.text);
      return Sign(c, 0);
    }
    case pkFloat:
      return Sign(a.number, b.number);
    case pkCurrency:
      return Sign(a.money, b.money);
    default:
      return -2;
  }
}

// A stable bottom-up merge sort of positions. Every loop is bounded by the
// ranges themselves, so an ordering that is not transitive (texts that mix
// numbers and letters under the job-number rule) still ends with a
// permutation instead of running past the data.
template <class Before>
void MergeSortPositions(std::vector<int32_t>& order, Before before) {
  const size_t n = order.size();
  std::vector<int32_t> merged(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) merged[k++] = before(order[j], order[i]) ? order[j++] : order[i++];
      while (i < mid) merged[k++] = order[i++];
      while (j < hi) merged[k++] = order[j++];
    }
    order.swap(merged);
  }
}

}  // namespace

const TClassInfo TTaxItems::ClassInfo =
    MakeClassInfo<TTaxItems, TInterfacedObject, IItems, ITaxItems>("TTaxItems");

// ---------------------------------------------------------------- TTextIndex

void TTextIndex::Clear() {
  slots_.clear();
  count_ = 0;
}

void TTextIndex::Reserve(size_t count) {
  while (count * 4 > slots_.size() * 3) Grow();
}

namespace {

// The eight bytes of w with every ASCII 'a'..'z' upper-cased and every other
// byte (UTF-8 ones included) as it was.
uint64_t FoldWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t low7 = w & ~kHigh;
  const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // high bit: byte >= 'a'
  const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit: byte > 'z'
  const uint64_t lower = fromA & ~pastZ & ~w & kHigh;
  return w ^ (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

}  // namespace

uint32_t TTextIndex::Hash(std::string_view text) {
  // Eight upper-cased bytes at a time, mixed in with a multiply: two texts
  // that differ only in ASCII case hash alike.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    h = (h ^ FoldWord(w)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  if (i < text.size()) {
    uint64_t w = 0;
    std::memcpy(&w, text.data() + i, text.size() - i);
    h = (h ^ FoldWord(w)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

bool TTextIndex::SameText(std::string_view a, std::string_view b) {
  return rtl::SameText(a, b);
}

void TTextIndex::Grow() {
  std::vector<TSlot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, TSlot{0, -1});
  for (const TSlot& slot : old) {
    if (slot.Position < 0) continue;
    size_t i = slot.Hash & (slots_.size() - 1);
    while (slots_[i].Position >= 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }
}

// ---------------------------------------------------------------- TTaxItems

void TTaxItems::Create() {
  TInterfacedObject::Create();
  FIsUnique = true;
  FCaseSensitive = false;
  FDirty = false;
  FKeepTotals = true;
  FTotalsFixed = false;
}

void TTaxItems::Destroy() {
  Clear();
  TInterfacedObject::Destroy();
}

void TTaxItems::CheckIndex(int32_t index) const {
  if (index < 0 || index >= HeldCount())
    throw rtl::EListError("列表索引越界 (" + std::to_string(index) + ")");
}

void TTaxItems::Notify(ITaxItem* item, TListNotification action) {
  if (FOnNotify && item) FOnNotify.Code(FOnNotify.Context, item, action);
}

void TTaxItems::MembershipChanged() {
  FTotalsFixed = false;
}

void TTaxItems::SetFixedTotals(rtl::Currency totalSRE, rtl::Currency totalSJYNSE) {
  FTotalSRE = totalSRE;
  FTotalSJYNSE = totalSJYNSE;
  FTotalsFixed = true;
}

void TTaxItems::GetItem(int32_t index, IPtr<IInterface>& item) {
  IPtr<ITaxItem> taxItem;
  GetTaxItem(index, taxItem);
  item = IPtr<IInterface>(taxItem);
}

void TTaxItems::SetItem(int32_t index, IInterface* item) {
  SetTaxItem(index, ToTaxItem(item).Get());
}

int32_t TTaxItems::Add(IInterface* item) {
  return AddTaxItem(ToTaxItem(item).Get());
}

void TTaxItems::Clear() {
  // A list still as made (nothing held, nothing to refill, totals counted as
  // entries are added) stays so: what is added next is counted and filed as
  // in a new list, without a refill of the whole list at the first total.
  const bool asMade = FEntries.empty() && !FDirty && !FTotalsFixed && FKeepTotals;
  // Released last first, each reported once, as the frame's item list does.
  while (!FEntries.empty()) {
    IPtr<ITaxItem> old = std::move(FEntries.back().Item);
    FEntries.pop_back();
    Notify(old.Get(), TListNotification::Deleted);
  }
  FKeyHash.Clear();
  FNsrHash.Clear();
  FFiled = 0;
  FDirty = !asMade;
  MembershipChanged();
}

void TTaxItems::Delete(int32_t index) {
  CheckIndex(index);
  IPtr<ITaxItem> old = std::move(FEntries[static_cast<size_t>(index)].Item);
  FEntries.erase(FEntries.begin() + index);
  FDirty = true;
  MembershipChanged();
  Notify(old.Get(), TListNotification::Deleted);
}

void TTaxItems::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(FEntries[static_cast<size_t>(index1)], FEntries[static_cast<size_t>(index2)]);
  FDirty = true;
}

void TTaxItems::GetTaxItem(int32_t index, IPtr<ITaxItem>& item) {
  CheckIndex(index);
  item = FEntries[static_cast<size_t>(index)].Item;
}

rtl::Currency TTaxItems::GetTotalSRE() {
  Rebuild();
  return FTotalSRE;
}

rtl::Currency TTaxItems::GetTotalSJYNSE() {
  Rebuild();
  return FTotalSJYNSE;
}

void TTaxItems::SetTaxItem(int32_t index, ITaxItem* item) {
  CheckIndex(index);
  RequireItem(item);
  TTaxItemRec& entry = FEntries[static_cast<size_t>(index)];
  IPtr<ITaxItem> old = std::move(entry.Item);
  entry.Item = item;
  Notify(old.Get(), TListNotification::Deleted);
  Notify(item, TListNotification::Added);
}

void TTaxItems::SetIsUnique(bool value) {
  if (value == FIsUnique) return;
  if (!FEntries.empty()) throw rtl::Exception("在列表中有数据时不能设置IsUnique！");
  FIsUnique = value;
  FDirty = true;
  MembershipChanged();
}

int32_t TTaxItems::IndexOf(ITaxItem* item) {
  if (!item) return -1;
  // Only items held can be the same object, so a loader's unread rows are
  // not loaded for this.
  const void* target = item->GetObject();
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Item->GetObject() == target) return static_cast<int32_t>(i);
  return -1;
}

namespace {

// The texts the two hashes of a list file an entry under.
struct TKeyOf {
  const std::vector<TTaxItemRec>& Entries;
  std::string_view operator()(int32_t i) const {
    return static_cast<size_t>(i) < Entries.size() ? Entries[i].Key.View()
                                                    : std::string_view();
  }
};
struct TNSRIDOf {
  const std::vector<TTaxItemRec>& Entries;
  std::string_view operator()(int32_t i) const {
    return static_cast<size_t>(i) < Entries.size() ? Entries[i].NSRID.View()
                                                    : std::string_view();
  }
};

}  // namespace

void TTaxItems::FileEntries() {
  Rebuild();
  if (!FIsUnique || FFiled >= FEntries.size()) return;
  const int32_t first = static_cast<int32_t>(FFiled), last = HeldCount();
  FKeyHash.PutRange(first, last, TKeyOf{FEntries});
  FNsrHash.PutRange(first, last, TNSRIDOf{FEntries});
  FFiled = FEntries.size();
}

int32_t TTaxItems::IndexOfKey(const std::string& key) {
  if (!FIsUnique) return -1;
  FileEntries();
  return FKeyHash.Find(key, TKeyOf{FEntries});
}

int32_t TTaxItems::IndexOfNSRID(const std::string& nsrid) {
  FileEntries();
  return FNsrHash.Find(nsrid, TNSRIDOf{FEntries});
}

int32_t TTaxItems::IndexOfSDXM(const std::string& sdxm, int32_t occurrence) {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    IPtr<ITaxItem> item;
    GetTaxItem(i, item);
    if (item && rtl::SameText(item->GetSDXM(), sdxm) && occurrence-- == 0) return i;
  }
  return -1;
}

int32_t TTaxItems::IndexOfNsrSDXM(const std::string& nsrid, const std::string& sdxm,
                                  int32_t occurrence) {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    IPtr<ITaxItem> item;
    GetTaxItem(i, item);
    if (item && rtl::SameText(item->GetNSRID(), nsrid) && rtl::SameText(item->GetSDXM(), sdxm) &&
        occurrence-- == 0)
      return i;
  }
  return -1;
}

int32_t TTaxItems::AddTaxItem(ITaxItem* item) {
  RequireItem(item);
  // The list's own buffer: its room is kept from one added item to the next.
  item->GetItemKey(FKeyBuffer);
  const int32_t index = HeldCount();
  FEntries.push_back(TTaxItemRec{FKeyBuffer, IPtr<ITaxItem>(item), {}});
  // A present key is filed again (when the hashes are next brought up to
  // date): the lookup finds the entry added last.
  if (FIsUnique) FEntries.back().NSRID = item->GetNSRID();
  if (FKeepTotals) {
    FTotalSJYNSE += item->GetSJYNSE();
    FTotalSRE += item->GetSRE();
  }
  Notify(item, TListNotification::Added);
  return index;
}

void TTaxItems::InsertTaxItem(int32_t index, ITaxItem* item) {
  RequireItem(item);
  std::string key;
  if (FIsUnique) {
    item->GetItemKey(key);
    if (IndexOfKey(key) >= 0) {
      FDirty = true;
      return;
    }
  }
  if (index < 0 || index > HeldCount())
    throw rtl::EListError("列表索引越界 (" + std::to_string(index) + ")");
  FEntries.insert(FEntries.begin() + index, TTaxItemRec{key, IPtr<ITaxItem>(item), {}});
  FDirty = true;
  MembershipChanged();
  Notify(item, TListNotification::Added);
}

int32_t TTaxItems::Remove(ITaxItem* item) {
  const int32_t index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

IPtr<ITaxItem> TTaxItems::GetFirst() {
  IPtr<ITaxItem> item;
  if (GetCount() > 0) GetTaxItem(0, item);
  return item;
}

IPtr<ITaxItem> TTaxItems::GetLast() {
  IPtr<ITaxItem> item;
  const int32_t count = GetCount();
  if (count > 0) GetTaxItem(count - 1, item);
  return item;
}

void TTaxItems::Rebuild() {
  if (!FDirty || !FIsUnique) return;
  FKeyHash.Clear();
  FNsrHash.Clear();
  FFiled = 0;
  if (!FTotalsFixed) FTotalSRE = FTotalSJYNSE = rtl::Currency();
  for (size_t i = 0; i < FEntries.size(); ++i) {
    TTaxItemRec& entry = FEntries[i];
    entry.NSRID = entry.Item->GetNSRID();
    if (!FTotalsFixed) {
      FTotalSJYNSE += entry.Item->GetSJYNSE();
      FTotalSRE += entry.Item->GetSRE();
    }
  }
  FKeyHash.PutRange(0, HeldCount(), TKeyOf{FEntries});
  FNsrHash.PutRange(0, HeldCount(), TNSRIDOf{FEntries});
  FFiled = FEntries.size();
  FDirty = false;
}

int32_t TTaxItems::SortBy(const std::string& key1, const std::string& key2, bool ascending,
                          bool sameDirection2) {
  return GuardedOp("TTaxItems.SortBy", nullptr, [&]() -> int32_t {
    FDirty = true;
    const std::string prop1 = rtl::Trim(key1), prop2 = rtl::Trim(key2);
    const int32_t count = GetCount();
    if (prop1.empty() || count <= 0) return kResultFailed;
    IPtr<ITaxItem> first;
    GetTaxItem(0, first);
    if (!first || !first->HasProp(prop1)) return kResultFailed;
    const bool useKey2 = !prop2.empty();
    if (useKey2 && !first->HasProp(prop2)) return kResultFailed;
    // Reach every item as a caller would (a dataset loader loads its
    // remaining rows here), so that all of them take part.
    for (int32_t i = 1; i < count; ++i) {
      IPtr<ITaxItem> item;
      GetTaxItem(i, item);
    }

    // Each item's key texts are taken once; a failing conversion raises
    // before anything moves.
    const size_t n = FEntries.size();
    std::vector<TSortValue> values1(n), values2(useKey2 ? n : 0);
    for (size_t i = 0; i < n; ++i) {
      values1[i] = SortValueOf(FEntries[i].Item.Get(), prop1);
      if (useKey2) values2[i] = SortValueOf(FEntries[i].Item.Get(), prop2);
    }
    IPtr<IBaseFuncs> funcs;
    if (prop1 == kPropGH || prop2 == kPropGH) GetBaseFuncs(funcs);
    IBaseFuncs* numText1 = prop1 == kPropGH ? funcs.Get() : nullptr;
    IBaseFuncs* numText2 = prop2 == kPropGH ? funcs.Get() : nullptr;

    // The order of the exchange rules: with Ascending an item goes before
    // another when it compares -1, without it when it compares 1; key 2 only
    // decides between items equal on key 1, in the same or the opposite
    // direction. -2 (types that never order) decides nothing.
    const int32_t before1 = ascending ? -1 : 1;
    const int32_t before2 = (sameDirection2 == ascending) ? -1 : 1;
    auto before = [&](int32_t a, int32_t b) {
      const int32_t c1 = CompareSortValues(values1[static_cast<size_t>(a)],
                                           values1[static_cast<size_t>(b)], numText1);
      if (c1 != 0) return c1 == before1;
      if (!useKey2) return false;
      return CompareSortValues(values2[static_cast<size_t>(a)], values2[static_cast<size_t>(b)],
                               numText2) == before2;
    };
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    MergeSortPositions(order, before);

    std::vector<TTaxItemRec> sorted;
    sorted.reserve(n);
    for (int32_t i : order) sorted.push_back(std::move(FEntries[static_cast<size_t>(i)]));
    FEntries.swap(sorted);
    FDirty = true;
    return kResultOK;
  });
}

// ---------------------------------------------------------------- TLoadProps

namespace {

std::string FieldTextAt(IDBFields* fields, int32_t column) {
  IPtr<IDBField> field;
  if (!fields || !fields->GetField(column, field) || !field) return std::string();
  return field->AsString();
}

// A NULL column holds no value: the property keeps the value the item has
// (a stored NULL in an integer or date column must not fail the whole load).
bool FieldIsNull(IDBFields* fields, int32_t column) {
  IPtr<IDBField> field;
  return !fields || !fields->GetField(column, field) || !field || field->IsNull();
}

}  // namespace

TLoadProps::TLoadProps(const TPropList* propList, int32_t propCount)
    : FPropList(propList),
      FPropCount(propList
                     ? std::clamp<int32_t>(propCount, 0, static_cast<int32_t>(propList->size()))
                     : 0) {}

void TLoadProps::SetFieldCount(int32_t count) {
  FNames.clear();
  FPropIndexes.clear();
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  if (FPropList)
    FPropIndexes.assign(n, -1);
  else
    FNames.assign(n, std::string());
}

int32_t TLoadProps::FieldCount() const {
  return static_cast<int32_t>(FPropList ? FPropIndexes.size() : FNames.size());
}

void TLoadProps::SetField(int32_t column, const std::string& name) {
  if (column < 0 || column >= FieldCount()) return;
  const size_t c = static_cast<size_t>(column);
  if (!FPropList) {
    FNames[c] = name;
    return;
  }
  FPropIndexes[c] = -1;
  for (int32_t i = 0; i < FPropCount; ++i) {
    if (rtl::SameText((*FPropList)[static_cast<size_t>(i)].Name, name)) {
      FPropIndexes[c] = i;
      return;
    }
  }
}

std::string TLoadProps::MappedName(int32_t column) const {
  if (column < 0 || column >= FieldCount()) return std::string();
  const size_t c = static_cast<size_t>(column);
  if (!FPropList) return FNames[c];
  const int32_t p = FPropIndexes[c];
  return p < 0 ? std::string() : (*FPropList)[static_cast<size_t>(p)].Name;
}

void TLoadProps::CopyField(int32_t column, IBusinessObject* item, IDBQuery* dataSet) {
  if (!dataSet) return;
  IPtr<IDBFields> fields;
  dataSet->GetFields(fields);
  CopyField(column, item, fields.Get());
}

void TLoadProps::CopyField(int32_t column, IBusinessObject* item, IDBFields* fields) {
  if (!item || column < 0 || column >= FieldCount()) return;
  const size_t c = static_cast<size_t>(column);
  if (FieldIsNull(fields, column)) return;
  if (!FPropList) {
    if (!FNames[c].empty()) item->SetPropTextByName(FNames[c], FieldTextAt(fields, column));
    return;
  }
  const int32_t p = FPropIndexes[c];
  if (p < 0) return;
  const std::string text = FieldTextAt(fields, column);
  // A position names the property only in the list it was taken from; an
  // item built with another list gets the value by the property's name.
  const TBusinessObject* obj = TBusinessObject::FromInterface(item);
  if (obj && &obj->PropList() == FPropList)
    item->SetPropText(p, text);
  else
    item->SetPropTextByName((*FPropList)[static_cast<size_t>(p)].Name, text);
}

// ---------------------------------------------------------------- TQueryTaxItems

const TClassInfo TQueryTaxItems::ClassInfo =
    MakeClassInfo<TQueryTaxItems, TTaxItems, IQueryTaxItems>("TQueryTaxItems");

IPtr<IQueryTaxItems> TQueryTaxItems::CreateLoader(IColumnInfos* columnInfos, int32_t fetchCount) {
  // The two-phase construction of TInterfacedObject::Construct, with the
  // arguments of this class's constructor.
  TQueryTaxItems* obj = new TQueryTaxItems();
  obj->refCount_ = 1;
  try {
    obj->Create(columnInfos, fetchCount);
  } catch (...) {
    obj->refCount_ = 0;
    obj->Destroy();
    delete obj;
    throw;
  }
  --obj->refCount_;
  return IPtr<IQueryTaxItems>(static_cast<IQueryTaxItems*>(obj));
}

void TQueryTaxItems::Create() {
  Create(nullptr, 1);
}

void TQueryTaxItems::Create(IColumnInfos* columnInfos, int32_t fetchCount) {
  TTaxItems::Create();
  FColumnInfos = columnInfos;
  FFetchCount = std::max(fetchCount, 1);
  FSDXMIndex = -1;
  FNSRIDIndex = -1;
}

void TQueryTaxItems::Destroy() {
  TTaxItems::Destroy();  // runs Clear, which lets the query go
  FLoadProps.reset();
  FColumnInfos = nullptr;
  FOnNewTaxItem = nullptr;
}

bool TQueryTaxItems::QueryOpen() {
  return FDataSet && FDataSet->Active();
}

bool TQueryTaxItems::QueryAtEnd() {
  return !QueryOpen() || FDataSet->Eof();
}

std::string TQueryTaxItems::FieldText(IDBFields* fields, int32_t column) {
  return FieldTextAt(fields, column);
}

int32_t TQueryTaxItems::GetCount() {
  if (!QueryOpen()) return HeldCount();
  const int32_t rows = FDataSet->RecordCount();
  return rows < 0 ? HeldCount() : rows;
}

void TQueryTaxItems::GetTaxItem(int32_t index, IPtr<ITaxItem>& item) {
  item = nullptr;
  if (index < 0) return;
  if (index < HeldCount()) {
    item = FEntries[static_cast<size_t>(index)].Item;
    return;
  }
  if (!QueryOpen() || FDataSet->RecordCount() <= index) return;
  // Whole steps of FetchCount rows, until the row asked for is held.
  while (!QueryAtEnd() && HeldCount() <= index) {
    for (int32_t n = 0; n < FFetchCount && !QueryAtEnd(); ++n) {
      std::string nsrid;
      if (FNSRIDIndex >= 0) {
        IPtr<IDBFields> fields;
        FDataSet->GetFields(fields);
        nsrid = FieldText(fields.Get(), FNSRIDIndex);
      }
      IPtr<ITaxItem> loaded;
      LoadItem(loaded, nsrid);
      AddTaxItem(loaded.Get());
    }
  }
  if (index < HeldCount()) item = FEntries[static_cast<size_t>(index)].Item;
}

void TQueryTaxItems::LoadItem(IPtr<ITaxItem>& item, const std::string& nsrid) {
  item = nullptr;
  if (FSDXMIndex < 0)
    throw rtl::Exception("TQueryTaxItems从数据集获取数据出错：数据集中[所得项目]字段不存在！");
  if (QueryAtEnd()) throw rtl::Exception("TQueryTaxItems已经到数据集末尾！");
  IPtr<IDBFields> fields;
  FDataSet->GetFields(fields);
  const std::string sdxm = FieldText(fields.Get(), FSDXMIndex);
  if (!FOnNewTaxItem)
    throw rtl::Exception("TQueryTaxItems的OnNewTaxItem属性未设置，无法查询数据！");
  std::string msg;
  IPtr<ITaxItem> created;
  if (FOnNewTaxItem(created, sdxm, nsrid, true, msg) != 0)
    throw rtl::Exception(rtl::Format("TQueryTaxItems从数据集获取[%s]数据出错：%s", {sdxm, msg}));
  if (!created)
    throw rtl::Exception(rtl::Format("TQueryTaxItems从OnNewTaxItem中创建[%s]税项失败。", {sdxm}));
  if (FLoadProps) {
    const int32_t columns = FLoadProps->FieldCount();
    for (int32_t c = 0; c < columns; ++c)
      if (c != FSDXMIndex) FLoadProps->CopyField(c, created.Get(), fields.Get());
  }
  if (!FDataSet->Next()) throw rtl::Exception(FDataSet->GetErrorText());
  if (FDataSet->Eof()) FDataSet->Close();
  item = created;
}

void TQueryTaxItems::SetTaxItem(int32_t index, ITaxItem* item) {
  IPtr<ITaxItem> existing;
  GetTaxItem(index, existing);
  if (existing) TTaxItems::SetTaxItem(index, item);
}

void TQueryTaxItems::Clear() {
  TTaxItems::Clear();
  if (FDataSet) {
    FDataSet->Close();
    FDataSet = nullptr;
  }
  FSDXMIndex = -1;
  FNSRIDIndex = -1;
  FKeepTotals = true;
}

void TQueryTaxItems::SetFetchCount(int32_t count) {
  FFetchCount = std::max(count, 1);
}

void TQueryTaxItems::PrepareLoadProps(IDBQuery* dataSet) {
  if (dataSet == FDataSet.Get()) return;
  Clear();
  FDataSet = dataSet;
  MapColumns();
}

void TQueryTaxItems::SetLoadProps(IDBQuery* dataSet, const TPropList* propList, int32_t propCount) {
  FLoadProps = std::make_unique<TLoadProps>(propList, propCount);
  // The new map is filled for the bound query as well: the query stays
  // bound, but its columns must be mapped to the new list's positions.
  if (dataSet == FDataSet.Get())
    MapColumns();
  else
    PrepareLoadProps(dataSet);
  FKeepTotals = false;
}

void TQueryTaxItems::SetTotals(rtl::Currency totalSRE, rtl::Currency totalSJYNSE) {
  SetFixedTotals(totalSRE, totalSJYNSE);
}

void TQueryTaxItems::MapColumns() {
  FSDXMIndex = -1;
  FNSRIDIndex = -1;
  if (!FLoadProps) FLoadProps = std::make_unique<TLoadProps>(nullptr, 0);
  IPtr<IDBFieldDefs> defs;
  if (FDataSet) FDataSet->GetFieldDefs(defs);
  if (!defs) {
    FLoadProps->SetFieldCount(0);
    return;
  }
  FSDXMIndex = defs->IndexOf(kPropSDXM);
  FNSRIDIndex = defs->IndexOf(kPropNSRID);
  const int32_t count = defs->Count();
  FLoadProps->SetFieldCount(count);
  if (!FColumnInfos) return;
  for (int32_t c = 0; c < count; ++c) {
    IPtr<IDBField> def;
    if (!defs->GetItem(c, def) || !def) continue;
    const std::string name = rtl::UpperCase(def->GetFieldName());
    // SDXM is given to the item by OnNewTaxItem.
    if (name == kPropSDXM) continue;
    const int32_t configured = FColumnInfos->IndexOfFieldName(name);
    IPtr<IColumnInfo> column;
    if (configured >= 0 && FColumnInfos->GetColumnInfo(configured, column) && column)
      FLoadProps->SetField(c, column->GetPropName());
  }
}

}  // namespace tax
