// TTaxItemManager: the work on one income month as a whole: the in-memory
// query of loaded records, the month totals with their cache, the taxpayer
// lists of a month, zero-income generation, the carry-over from an earlier
// month and the whole-column edit.
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "core/f_ErrorCode.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "platform/plat.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

const char* const kCRLF = "\r\n";
const char* const kProgressTitle = "进度";
const char* const kNothingToProcess = "没有可处理的数据！";
// The %s takes the open income month, filled in by CheckMonthWritable. The whole-column edit
// passes through the same check, so it is refused with this text too, although the wording speaks
// of generating data.
const char* const kDeclaredMonth = "发放月份[%s]的数据已经正常申报，不能再重新生成数据！";

// Starts a progress view and finishes it on every way out; Close finishes it
// early. The host's message loop runs once after the view is finished.
class TProgressRun {
 public:
  // The view is kept as a bare pointer, so the smart pointer it came from must outlive this
  // object. The functions here declare their view before the run, which makes the run end first. A
  // null view is not tested for.
  TProgressRun(IProgressView* view, const std::string& text, int32_t range) : view_(view) {
    view_->Start(text, range, kProgressTitle);
  }
  ~TProgressRun() { Close(); }
  // A copy would finish the same view a second time from its own destructor.
  TProgressRun(const TProgressRun&) = delete;
  TProgressRun& operator=(const TProgressRun&) = delete;
  // Calling this again does nothing, since the pointer is cleared on the first call. That lets
  // DoImportFromPreMonth close the view before it hands the same one to SaveObjects, and lets the
  // destructor still run later without a second Finish.
  void Close() {
    if (!view_) return;
    view_->Finish();
    view_ = nullptr;
    ProcessMessages();
  }

 private:
  IProgressView* view_;
};

// Throws instead of returning null, so callers can use the result without a test.
IPtr<ITaxNsrManager> NsrManager() {
  IPtr<ITaxNsrManager> manager;
  GetTaxNsrManager(manager);
  if (!manager) throw rtl::Exception("未能取得纳税人管理服务！");
  return manager;
}

// Today's date at 00:00, for the age test of the query.
rtl::TDateTime Today() {
  // The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and
  // both need the correction below. Local time is used, so the day is the one on the user's clock.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return rtl::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Decides whether a column takes the arithmetic operators. Past this test only cdtInteger is
// calculated as whole numbers; cdtFloat and cdtMoney share the Currency path and so are both
// limited to four decimals.
bool NumericColumn(int32_t dataType) {
  return dataType == cdtInteger || dataType == cdtFloat || dataType == cdtMoney;
}

// The operators of the whole-column edit.
enum class TColumnOp { Assign, Add, Subtract, Multiply, Divide, Refused };

// Assignment is tested before the column type, so "=" works for text columns as well. The
// arithmetic signs are the full-width or typographic characters; an ASCII "+" or "-" matches none
// of them and ends as Refused.
TColumnOp ColumnOpOf(const std::string& op, bool numeric) {
  if (op == "=") return TColumnOp::Assign;
  if (!numeric) return TColumnOp::Refused;
  if (op == "＋") return TColumnOp::Add;
  if (op == "－") return TColumnOp::Subtract;
  if (op == "×") return TColumnOp::Multiply;
  if (op == "÷") return TColumnOp::Divide;
  return TColumnOp::Refused;
}

// A text as an operand of an integer column: no integer reads as fallback.
int64_t IntOperand(const std::string& text, int64_t fallback) {
  // Read as 32 bits but returned as 64, so that the caller can calculate with the value first and
  // test the 32-bit range afterwards.
  int32_t v = 0;
  return rtl::TryStrToInt(rtl::Trim(text), v) ? v : fallback;
}

// A text as an operand of a money or number column: no number reads as fallback.
rtl::Currency MoneyOperand(const std::string& text, rtl::Currency fallback) {
  rtl::Currency v;
  return rtl::Currency::TryParse(rtl::Trim(text), v) ? v : fallback;
}

// A plain decimal number: an optional sign, ASCII digits and at most one
// decimal point with a digit on one side of it (no exponent, no separators,
// no full-width digits, nothing after it). integerOnly: no decimal point.
bool IsPlainNumber(const std::string& text, bool integerOnly) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point && !integerOnly) {
      point = true;
    } else {
      return false;
    }
  }
  // At least one digit is required, which refuses an empty text, "+" and "." alone. "5.", ".5" and
  // "-3.5" pass; "1.2.3" stops at the second point and "1e3" at the letter.
  return digits;
}

// The operand of a numeric whole-column edit, read once before any record is
// touched. An operand that is no plain number, that leaves the column type's
// range, or that rounds to zero as a factor or divisor would change every
// record into something the user did not ask for (or nothing at all while
// reporting success), so it is refused with the operand named.
struct TColumnOperand {
  // ReadColumnOperand fills one of the two members, chosen by the column type. Both stay zero for
  // Assign and Refused, where no operand is read.
  int64_t asInt = 0;
  rtl::Currency asMoney;
};

bool ReadColumnOperand(const std::string& value, bool integer, TColumnOp kind,
                       TColumnOperand& operand, std::string& why) {
  // The trimmed text is what gets parsed, while the messages quote the value exactly as it was
  // entered.
  const std::string text = rtl::Trim(value);
  const bool factor = kind == TColumnOp::Multiply || kind == TColumnOp::Divide;
  if (!IsPlainNumber(text, integer)) {
    why = rtl::Format(integer ? "操作数[%s]不是整数，没有修改任何数据。"
                              : "操作数[%s]不是数字，没有修改任何数据。",
                      {value});
    return false;
  }
  if (integer) {
    // The text is known to be a plain whole number by now, so a failed conversion means it does
    // not fit: 3000000000 lies above the 32-bit limit of 2147483647 and is refused here.
    int32_t v = 0;
    if (!rtl::TryStrToInt(text, v)) {
      why = rtl::Format("操作数[%s]超出整数的取值范围，没有修改任何数据。", {value});
      return false;
    }
    operand.asInt = v;
    return true;
  }
  if (!rtl::Currency::TryParse(text, operand.asMoney)) {
    why = rtl::Format("操作数[%s]超出金额的取值范围，没有修改任何数据。", {value});
    return false;
  }
  // "*0" is a deliberate zero; "*0.00001" is not, but stores as one.
  const bool literalZero = text.find_first_of("123456789") == std::string::npos;
  // Multiplying by 0.00001 gives a zero operand although the text holds a 1, so it is refused. A
  // factor of 0.00 has no digit from 1 to 9 and passes, setting the column to zero. A divisor of 0
  // passes as well and is caught by the caller's own zero test. Adding or subtracting such a tiny
  // amount is not a factor and is let through.
  if (factor && operand.asMoney == rtl::Currency() && !literalZero) {
    why = rtl::Format("操作数[%s]保留四位小数后为零，没有修改任何数据。", {value});
    return false;
  }
  return true;
}

// The properties a record takes from its taxpayer while it holds one: a
// whole-column edit would set the record's own copy, which nothing shows or
// stores, and report the records as changed.
bool IsTaxpayerProperty(const std::string& name) {
  // Compared without letter case, so the spelling in the column definition need not agree with
  // this table.
  static const char* const kNames[] = {"NSRID", "GH", "XM", "ZZLX", "ZZHM", "GJ", "GZDW"};
  for (const char* n : kNames)
    if (rtl::SameText(name, n)) return true;
  return false;
}

// Whether setting the column changes what the records show and store: its
// property is the record's own, not the taxpayer's, and can be written.
bool ColumnEditable(ITaxItems* items, IColumnInfo* column) {
  const std::string name = column->GetPropName();
  if (name.empty() || IsTaxpayerProperty(name)) return false;
  IPtr<ITaxItem> sample;
  // The first record that exists stands for the whole list, on the assumption that all records of
  // one list share the same properties. If no entry holds a record the answer is yes, because the
  // edit loop skips empty entries anyway.
  for (int32_t i = 0; i < items->GetCount() && !sample; ++i) items->GetTaxItem(i, sample);
  if (!sample) return true;
  if (!sample->HasProp(name)) return false;
  TBusinessObject* object = TBusinessObject::FromInterface(sample.Get());
  const TPropInfo* prop = object ? object->FindProp(name) : nullptr;
  // When no property description can be found, the HasProp test above is taken as enough. When
  // there is one, a missing setter marks the property as read-only.
  return !prop || prop->Set != nullptr;
}

// A stored property value read as the operand of an integer column.
int64_t StoredInt(const rtl::Variant& v) {
  // Whatever is neither an integer nor empty goes through its text: "12" reads as 12, and a text
  // that is no integer reads as 0 instead of failing the edit.
  if (v.Type() == rtl::VarType::Integer) return v.AsInt64();
  if (v.IsEmpty()) return 0;
  return IntOperand(v.AsString(), 0);
}

// A stored property value read as the operand of a money or number column.
rtl::Currency StoredMoney(const rtl::Variant& v) {
  // Each numeric kind has its own conversion, so that a stored amount does not take the way
  // through text and back. The remaining kinds are parsed as text, and one that is no number
  // counts as zero.
  switch (v.Type()) {
    case rtl::VarType::Currency:
      return v.AsCurrency();
    case rtl::VarType::Integer:
      return rtl::Currency::FromInt(v.AsInt64());
    case rtl::VarType::Float:
      return rtl::Currency::FromLD(v.AsFloat());
    case rtl::VarType::Empty:
      return rtl::Currency();
    default:
      return MoneyOperand(v.AsString(), rtl::Currency());
  }
}

}  // namespace

// ================================================================ querying records

int32_t TTaxItemManager::QueryObjects(IPtr<ITaxItems>& items, ITaxItems* source, bool option1,
                                      bool option2, ITaxQueryCondition* condition,
                                      IProgressView* progress) {
  // The result list goes in and out: a null one is created, while an existing one keeps its
  // records and gets the matches appended. A caller who wants a fresh result has to empty it
  // first.
  return GuardedOp("TTaxItemManager.QueryObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    if (!items) NewTaxItems(items);
    return DoQueryObjects(items, source, option1, option2, condition, view.Get());
  });
}

bool TTaxItemManager::QueryItemValue(const std::string& itemValue,
                                     const std::string& conditionValue, bool precise) {
  // An empty condition places no restriction. A precise query compares the whole text without
  // letter case; otherwise the condition may stand anywhere, so "12" becomes the mask *12* and
  // finds "A123".
  if (conditionValue.empty()) return true;
  if (precise) return rtl::SameText(itemValue, conditionValue);
  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  return funcs->MatchesMask(itemValue, "*" + conditionValue + "*");
}

// Reads the conditions up front, then sends each source record through a chain of tests in which
// the first failure skips the record. Survivors are appended to items in source order. An
// exception is logged, put into the error object and turned into -1; matches added before it stay
// in the list.
int32_t TTaxItemManager::DoQueryObjects(IPtr<ITaxItems>& items, ITaxItems* source, bool, bool,
                                        ITaxQueryCondition* condition, IProgressView*) {
  TTraceScope trace("TTaxItemManager.DoQueryObjects");
  try {
    if (!condition) throw rtl::Exception("查询条件为空！");
    if (!items) NewTaxItems(items);
    // No source counts as an empty one: the caller gets a valid list and success. A missing
    // condition, by contrast, is an error.
    if (!source) return 0;
    const bool precise = condition->GetPreciseQuery();
    const std::string zzlx = condition->GetZZLX();
    const std::string gj = condition->GetGJ();
    const int32_t nsrzt = condition->GetNSRZT();
    const TTriState flag1 = condition->GetNsrFlag1();
    const TTriState flag2 = condition->GetNsrFlag2();
    const TTriState flag3 = condition->GetNsrFlag3();
    const TTriState group = condition->GetZZLXGroup();
    const int32_t xb = condition->GetXB();
    const int32_t ageFrom = condition->GetAGE_Q();
    const int32_t ageTo = condition->GetAGE_Z();
    // The reset range 0..300 stands for "any age": it also lets through a
    // taxpayer whose birth date is unknown (or lies ahead).
    const bool anyAge = ageFrom <= 0 && ageTo >= 300;
    const std::string bmid = condition->GetBMID();
    const std::string sdxm = condition->GetSDXM();
    const rtl::TDateTime qsrq = condition->GetQSRQ();
    const rtl::TDateTime zzrq = condition->GetZZRQ();
    const std::string sdyfFrom = condition->GetSDYF_Q();
    const std::string sdyfTo = condition->GetSDYF_Z();
    const std::string nsrid = condition->GetNSRID();
    const int32_t cbbz = condition->GetCBBZ();
    // Raw units are ten-thousandths, so this is -1.0000, the value of an amount bound that is not
    // set. A bound of 0 is therefore a real limit and is applied.
    const rtl::Currency none = rtl::Currency::FromRaw(-10000);
    const rtl::Currency sreFrom = condition->GetSRE_Q();
    const rtl::Currency sreTo = condition->GetSRE_Z();
    const rtl::Currency seFrom = condition->GetSE_Q();
    const rtl::Currency seTo = condition->GetSE_Z();
    // Guards the tests below that use nsr without a null check (state, sex code, birth date,
    // BMID). Any new condition that reads the taxpayer must be added here as well, or nsr stays
    // null when it is the only condition set. The ZZLX group test works on the record itself and
    // does not belong here.
    const bool needsTaxpayer = nsrzt != -1 || flag1 != tsAll || flag2 != tsAll || flag3 != tsAll ||
                               xb != -1 || !anyAge || !bmid.empty();
    // Fetched under the same condition under which the loop uses it; the two tests have to stay
    // alike, or the loop would call through a null pointer.
    IPtr<IZZLXCodeDict> zzlxDict;
    if (group != tsAll) GetZZLXCodeDict(zzlxDict);
    const rtl::TDateTime today = Today();

    // A tri-state condition on a taxpayer flag.
    auto flagMatches = [](TTriState flag, bool value) {
      // tsAll accepts both values, tsYes asks for true, and the remaining state asks for false.
      return flag == tsAll || value == (flag == tsYes);
    };

    // Counted once before the loop, so records appended to items are not visited even if the
    // caller passes the same list as source and result.
    const int32_t count = source->GetCount();
    for (int32_t i = 0; i < count; ++i) {
      IPtr<ITaxItem> item;
      source->GetTaxItem(i, item);
      if (!item) continue;
      if (!QueryItemValue(item->GetGH(), condition->GetGH(), precise)) continue;
      if (!QueryItemValue(item->GetXM(), condition->GetXM(), precise)) continue;
      if (!zzlx.empty() && item->GetZZLX() != zzlx) continue;
      if (!QueryItemValue(item->GetZZHM(), condition->GetZZHM(), precise)) continue;
      if (!gj.empty() && item->GetGJ() != gj) continue;
      IPtr<INsrItem> nsr;
      if (needsTaxpayer) {
        item->GetNsrItem(nsr);
        // Without a taxpayer no taxpayer condition can hold.
        if (!nsr) continue;
      }
      if (nsrzt != -1 && nsr->GetNSRZT() != nsrzt) continue;
      if (!flagMatches(flag1, nsr ? nsr->GetSFCJLSGL() : false)) continue;
      if (!flagMatches(flag2, nsr ? nsr->GetSFGDTZZ() : false)) continue;
      if (!flagMatches(flag3, nsr ? nsr->GetSFGY() : false)) continue;
      if (group != tsAll && zzlxDict->IsGroupType(item->GetZZLX()) != (group == tsYes)) continue;
      if (xb != -1 && nsr->GetXB() != xb) continue;
      if (!anyAge) {
        const rtl::TDateTime birth = nsr->GetBirthDate();
        if (birth == rtl::MinDateTime) continue;
        // The fraction is dropped, so the age is in completed years: 9000 days divided by 365.25
        // is 24.64 and counts as 24. Both bounds are inclusive, so a range of 24 to 24 accepts it.
        // The unknown birth date has to be skipped before this, since the minimum date would yield
        // a meaningless age.
        const int64_t age = static_cast<int64_t>(std::trunc((today - birth) / 365.25));
        if (age < ageFrom || age > ageTo) continue;
      }
      if (!bmid.empty() && nsr->GetBMID() != bmid) continue;
      if (!sdxm.empty() && item->GetSDXM() != sdxm) continue;
      // The two dates are matched exactly and do not form a period; the minimum date means that
      // the condition is not set.
      if (qsrq != rtl::MinDateTime && item->GetQSRQ() != qsrq) continue;
      if (zzrq != rtl::MinDateTime && item->GetZZRQ() != zzrq) continue;
      // Months are compared as text, with both bounds included. This gives calendar order as long
      // as the texts have a fixed width and start with the year, and the month comparisons in
      // GetHistorySBYFList and DoImportFromPreMonth rest on the same property.
      if (!sdyfFrom.empty() && item->GetSDYF() < sdyfFrom) continue;
      if (!sdyfTo.empty() && item->GetSDYF() > sdyfTo) continue;
      if (!nsrid.empty() && item->GetNSRID() != nsrid) continue;
      // A negative state means any state, as in the generated SQL.
      if (cbbz >= 0 && item->GetCBBZ() != cbbz) continue;
      if (sreFrom != none && item->GetSRE() < sreFrom) continue;
      if (sreTo != none && item->GetSRE() > sreTo) continue;
      if (seFrom != none && item->GetSJYNSE() < seFrom) continue;
      if (seTo != none && item->GetSJYNSE() > seTo) continue;
      items->AddTaxItem(item.Get());
    }
    return 0;
  } catch (...) {
    const std::string message = ExceptionText(std::current_exception());
    WriteLog("[TTaxItemManager.DoQueryObjects]" + message);
    FErrorInfo->SetError(kErrException, "TTaxItemManager.DoQueryObjects" + message);
    return -1;
  }
}

// ================================================================ month totals

namespace {

// The cache of one figure: answered while it is clean and of the open month,
// otherwise computed afresh (a failed computation caches its 0).
template <class T, class Compute>
T CachedFigure(const char* name, T& value, bool& dirty, std::string& month, Compute compute) {
  // Every figure has its own value, dirty flag and month, so one can be refreshed without the
  // others. An empty month means not yet computed. If something throws, month and flag stay as
  // they were, so the next call tries again and this one returns the value as it stands.
  try {
    const std::string sdyf = CurrentSDYF();
    if (!dirty && !month.empty() && month == sdyf) return value;
    compute(sdyf, value);
    month = sdyf;
    dirty = false;
  } catch (...) {
    WriteLog(std::string("[") + name + "]" + ExceptionText(std::current_exception()));
  }
  return value;
}

}  // namespace

int32_t TTaxItemManager::GetCachedRS() {
  return CachedFigure("TTaxItemManager.GetCachedRS", FTotalRS, FRSDirty, FRSMonth,
                      [this](const std::string& sdyf, int32_t& v) { GetTotalRS(sdyf, v, ""); });
}

rtl::Currency TTaxItemManager::GetCachedSRE() {
  return CachedFigure(
      "TTaxItemManager.GetCachedSRE", FTotalSRE, FSREDirty, FSREMonth,
      [this](const std::string& sdyf, rtl::Currency& v) { GetTotalSRE(sdyf, v, ""); });
}

rtl::Currency TTaxItemManager::GetCachedYNSE() {
  return CachedFigure(
      "TTaxItemManager.GetCachedYNSE", FTotalYNSE, FYNSEDirty, FYNSEMonth,
      [this](const std::string& sdyf, rtl::Currency& v) { GetTotalYNSE(sdyf, v, ""); });
}

rtl::Currency TTaxItemManager::GetCachedSJYNSE() {
  return CachedFigure(
      "TTaxItemManager.GetCachedSJYNSE", FTotalSJYNSE, FSJYNSEDirty, FSJYNSEMonth,
      [this](const std::string& sdyf, rtl::Currency& v) { GetTotalSJYNSE(sdyf, v, ""); });
}

// Builds the common part of the month totals from a select head. With the codes A and B the tail
// reads: and (SDXM='A' or SDXM='B'). The text in closing is appended for two or more codes only,
// because no bracket is opened for one code or none.
std::string TTaxItemManager::MonthTotalSQL(const char* selectHead, const std::string& sdyf,
                                           const char* closing) {
  IPtr<IKjywrInfo> agent;
  GetKjywrInfo(agent);
  // Every row of the month counts with the state flag 0, whatever flag the
  // open declaration carries: the totals are those of the regular rows.
  std::string sql =
      FormatQuoted(std::string(selectHead) + " From %s Where KJYWRID=%d And SDYF=%q and CBBZ=0",
                   {TableName(), agent->GetKJYWRID(), sdyf});
  // Without any code the filter is left out and the rows of all income items in the month count.
  const size_t codes = FSDXMList.Count();
  if (codes == 0) return sql;
  if (codes == 1) return sql + " and SDXM=" + QuotedStr(FSDXMList.Strings(0));
  // The bracket is essential: "and" binds tighter than "or" in SQL, so without it the second code
  // would match rows of any agent and any month.
  sql += " and (SDXM=" + QuotedStr(FSDXMList.Strings(0));
  for (size_t i = 1; i < codes; ++i) sql += " or SDXM=" + QuotedStr(FSDXMList.Strings(i));
  return sql + closing;
}

// Runs a one-value sum query for the three money totals, which differ merely in the column they
// add up. The total is set to zero before anything can fail, so a caller never sees an old amount
// after an error.
int32_t TTaxItemManager::MonthMoneyTotal(const char* name, const char* selectHead,
                                         const std::string& sdyf, rtl::Currency& total) {
  total = rtl::Currency();
  return GuardedOp(name, FErrorInfo.Get(), [&]() -> int32_t {
    const std::string sql = MonthTotalSQL(selectHead, sdyf, ")");
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBQuery> query;
    db->NewQuery(false, query);
    if (!query || !query->OpenSQL(sql)) {
      FErrorInfo->SetError(kErrTotalQuery, "查询收入信息出错！");
      return -1;
    }
    IPtr<IDBFields> fields;
    IPtr<IDBField> field;
    // The value is taken by position, so the column alias in the select head has no effect on the
    // result. If the field cannot be reached the total keeps its zero.
    if (query->GetFields(fields) == 0 && fields && fields->GetField(0, field) && field)
      total = rtl::Currency::FromDouble(field->AsFloat());
    return 0;
  });
}

int32_t TTaxItemManager::GetTotalYNSE(const std::string& sdyf, rtl::Currency& total,
                                      const std::string&) {
  return MonthMoneyTotal("TTaxItemManager.GetTotalYNSE", "Select (Sum(YNSE)+0.0) as SunYNSE", sdyf,
                         total);
}

int32_t TTaxItemManager::GetTotalSJYNSE(const std::string& sdyf, rtl::Currency& total,
                                        const std::string&) {
  return MonthMoneyTotal("TTaxItemManager.GetTotalSJYNSE", "Select (Sum(SJYNSE)+0.0) as SunSJYNSE",
                         sdyf, total);
}

int32_t TTaxItemManager::GetTotalSRE(const std::string& sdyf, rtl::Currency& total,
                                     const std::string&) {
  return MonthMoneyTotal("TTaxItemManager.GetTotalSRE", "Select (Sum(SRE)+0.0) as SunSRE", sdyf,
                         total);
}

// A taxpayer with three records in the month counts once, because the inner select is distinct.
// Two closing brackets can meet in the text: the one passed to MonthTotalSQL ends the list of
// codes, and the one before the alias t ends the sub-select, which is there for any number of
// codes.
int32_t TTaxItemManager::GetTotalRS(const std::string& sdyf, int32_t& count, const std::string&) {
  count = 0;
  return GuardedOp("TTaxItemManager.GetTotalRS", FErrorInfo.Get(), [&]() -> int32_t {
    // The distinct taxpayers of the month, counted over a sub-select; with
    // no income-item code the sub-select's text ends in a blank.
    std::string sql = "Select Count(NsrId) as CountRS from (" +
                      MonthTotalSQL("Select distinct NsrId", sdyf, ")") + ") t";
    if (FSDXMList.Count() == 0) sql += " ";
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBQuery> query;
    db->NewQuery(false, query);
    if (!query || !query->OpenSQL(sql)) {
      FErrorInfo->SetError(kErrTotalQuery, "查询人数信息出错！");
      return -1;
    }
    IPtr<IDBFields> fields;
    IPtr<IDBField> field;
    if (query->GetFields(fields) == 0 && fields && fields->GetField(0, field) && field)
      count = field->AsInteger();
    return 0;
  });
}

// Lists the months before the open one that have a report, one per line and in the order of the
// report list. The current report and excluded entries are left out, and the strict comparison
// also drops other reports of the open month itself.
void TTaxItemManager::GetHistorySBYFList(std::string& text) {
  TTraceScope trace("TTaxItemManager.GetHistorySBYFList");
  text.clear();
  try {
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    IPtr<IReportList> reports;
    sb->GetReportList(reports);
    if (!reports) throw rtl::Exception("申报信息没有报表列表！");
    IPtr<IReportEntry> current;
    sb->GetCurrentReport(current);
    const std::string sdyf = sb->GetSDYF();
    rtl::THashedStringList lines;
    std::string result;
    for (int32_t i = 0; i < reports->GetCount(); ++i) {
      IPtr<IReportEntry> entry;
      if (!reports->GetItem(i, entry) || !entry) continue;
      if (current && entry.Get() == current.Get()) continue;
      if (entry->IsExcluded()) continue;
      if (!(entry->GetSDYF() < sdyf)) continue;
      const std::string line = funcs->FormatMonth(entry->GetSDYF(), "yyyy年MM月");
      // The list compares without letter case; month texts have none.
      if (lines.IndexOf(line) >= 0) continue;
      // The hashed list serves the duplicate test, while result keeps the text in order. Two
      // reports for the same month therefore give one line.
      lines.Add(line);
      result += line + kCRLF;
    }
    // Handed over only when the whole list is built, so an exception halfway leaves the caller
    // with an empty text and not with a partial list.
    text = result;
  } catch (...) {
    WriteLog("[TTaxItemManager.GetHistorySBYFList]" + ExceptionText(std::current_exception()));
  }
}

// ================================================================ taxpayer lists of a month

int32_t TTaxItemManager::LoadNsrByOption(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                         const std::string& sdyf, int32_t option,
                                         IProgressView* progress, ITaxItems* taxItems) {
  // Option 0 gives taxpayers without a record, 1 and 2 those whose income adds up to zero or not,
  // 3 and 4 the same for SJYNSE. Whatever the chosen loader returns is reduced to 0 or -1.
  return GuardedOp("TTaxItemManager.LoadNsrByOption", FErrorInfo.Get(), [&]() -> int32_t {
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    int32_t r;
    switch (option) {
      case 0:
        r = DoLoadNsrZeroData(nsrItems, clearFirst, sdyf, view.Get(), taxItems);
        break;
      case 1:
        r = DoLoadNsrZeroIncome(nsrItems, clearFirst, sdyf, view.Get(), taxItems);
        break;
      case 2:
        r = DoLoadNsrNonZeroIncome(nsrItems, clearFirst, sdyf, view.Get(), taxItems);
        break;
      case 3:
        r = DoLoadNsrZeroTax(nsrItems, clearFirst, sdyf, view.Get(), taxItems);
        break;
      case 4:
        r = DoLoadNsrNonZeroTax(nsrItems, clearFirst, sdyf, view.Get(), taxItems);
        break;
      default:
        return -1;  // no such list; the error object stays as it was
    }
    return r == 0 ? 0 : -1;
  });
}

// Works in two steps: collect taxpayer ids, then turn them into taxpayers with the help of the
// register. When taxItems is given the ids come from those records, and sdyf and groupText play no
// part. It throws if no list can be created, so it is meant to be called inside GuardedOp, as the
// five loaders below do.
int32_t TTaxItemManager::LoadNsrByGroup(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                        const std::string& sdyf, IProgressView* progress,
                                        ITaxItems* taxItems, const std::string& progressText,
                                        const std::string& groupText, bool withoutRecords) {
  IPtr<IProgressView> view = ProgressOrDefault(progress);
  if (!nsrItems) NsrManager()->NewNsrItems(nsrItems);
  if (!nsrItems) throw rtl::Exception("创建纳税人列表失败！");
  if (clearFirst) nsrItems->Clear();

  rtl::THashedStringList list;
  TProgressRun run(view.Get(), progressText, 100);
  // The two steps take half of the progress range each, so the SetMax calls of the inner methods
  // apply within their own half.
  view->BeginPhase(0, 50);
  const int32_t r = taxItems ? LoadNsrZeroDataFromTaxItems(list, taxItems)
                             : GetNsrListFromDB(list, sdyf, groupText, view.Get());
  // The phase is ended before the result is looked at, so that the early return does not leave it
  // open.
  view->EndPhase();
  if (r != 0) return -1;

  view->BeginPhase(50, 100);
  // The flag chooses between the ids in the list and the rest of the register. With a register of
  // A, B and C and a list holding B, the first filter offers A and C, the second gives B.
  const int32_t r2 = withoutRecords ? DoFilterWJLNsrByNsrIdList(nsrItems.Get(), list, view.Get())
                                    : DoFilterNsrByNsrIdList(nsrItems.Get(), list, view.Get());
  view->EndPhase();
  // A register that cannot be read must not pass for an empty list.
  return r2 == 0 ? 0 : -1;
}

// The empty group text makes the query return the id of every row, so a taxpayer may come back
// several times. That does no harm, as the filter used here merely asks whether an id is in the
// list.
int32_t TTaxItemManager::DoLoadNsrZeroData(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                           const std::string& sdyf, IProgressView* progress,
                                           ITaxItems* taxItems) {
  return GuardedOp("TTaxItemManager.DoLoadNsrZeroData", FErrorInfo.Get(), [&]() -> int32_t {
    return LoadNsrByGroup(nsrItems, clearFirst, sdyf, progress, taxItems,
                          "查询[" + Caption() + "]纳税人无记录数据", "", true);
  });
}

// The sum runs over all of a taxpayer's rows in the month: records of 0 and 500 add up to 500 and
// keep the taxpayer out of this list, while 100 and -100 cancel and put him in. Someone without
// any row forms no group and cannot appear; that case is option 0.
int32_t TTaxItemManager::DoLoadNsrZeroIncome(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                             const std::string& sdyf, IProgressView* progress,
                                             ITaxItems* taxItems) {
  return GuardedOp("TTaxItemManager.DoLoadNsrZeroIncome", FErrorInfo.Get(), [&]() -> int32_t {
    return LoadNsrByGroup(nsrItems, clearFirst, sdyf, progress, taxItems,
                          "查询[" + Caption() + "]纳税人无收入数据",
                          "GROUP BY NSRID HAVING SUM(SRE)=0", false);
  });
}

int32_t TTaxItemManager::DoLoadNsrNonZeroIncome(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                                const std::string& sdyf, IProgressView* progress,
                                                ITaxItems* taxItems) {
  return GuardedOp("TTaxItemManager.DoLoadNsrNonZeroIncome", FErrorInfo.Get(), [&]() -> int32_t {
    return LoadNsrByGroup(nsrItems, clearFirst, sdyf, progress, taxItems,
                          "查询[" + Caption() + "]纳税人有收入数据",
                          "GROUP BY NSRID HAVING SUM(SRE)<>0", false);
  });
}

// Same grouping as for income, but on SJYNSE, so a taxpayer with income and no tax is listed here
// and in the non-zero income list too.
int32_t TTaxItemManager::DoLoadNsrZeroTax(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                          const std::string& sdyf, IProgressView* progress,
                                          ITaxItems* taxItems) {
  return GuardedOp("TTaxItemManager.DoLoadNsrZeroTax", FErrorInfo.Get(), [&]() -> int32_t {
    return LoadNsrByGroup(nsrItems, clearFirst, sdyf, progress, taxItems,
                          "查询[" + Caption() + "]纳税人税款为零数据",
                          "GROUP BY NSRID HAVING SUM(SJYNSE)=0", false);
  });
}

int32_t TTaxItemManager::DoLoadNsrNonZeroTax(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                             const std::string& sdyf, IProgressView* progress,
                                             ITaxItems* taxItems) {
  return GuardedOp("TTaxItemManager.DoLoadNsrNonZeroTax", FErrorInfo.Get(), [&]() -> int32_t {
    return LoadNsrByGroup(nsrItems, clearFirst, sdyf, progress, taxItems,
                          "查询[" + Caption() + "]纳税人税款不为零数据",
                          "GROUP BY NSRID HAVING SUM(SJYNSE)<>0", false);
  });
}

// Fills the list with the first column of the month's rows, taxpayer ids, in the order the query
// returns them. Database details go to the log; the error object gets the general message.
int32_t TTaxItemManager::GetNsrListFromDB(rtl::THashedStringList& list, const std::string& sdyf,
                                          const std::string& groupText, IProgressView* progress) {
  return GuardedOp("TTaxItemManager.GetNsrListFromDB", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    IPtr<IKjywrInfo> agent;
    GetKjywrInfo(agent);
    // The texts name the open month, also when another month is read.
    const std::string current = sb->GetSDYF();
    // A blank month means the open one. The untrimmed text is used otherwise, so the caller must
    // pass it exactly as it is stored.
    const std::string month = rtl::Trim(sdyf).empty() ? current : sdyf;
    // The state flag comes from the open declaration, whereas MonthTotalSQL fixes it at 0, so
    // lists and totals can cover different rows. The group text is appended as it is, without
    // quoting, and has to be ready SQL like the constants of the loaders above.
    const std::string sql =
        FormatQuoted("SELECT NSRID FROM %s WHERE KJYWRID=%d AND SDYF=%q AND CBBZ=%d",
                     {TableName(), agent->GetKJYWRID(), month, sb->GetCBBZ()}) +
        " " + groupText;
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBQuery> query;
    db->NewQuery(false, query);
    if (!query || !query->OpenSQL(sql)) {
      if (query) WriteLog("[TTaxItemManager.GetNsrListFromDB]" + query->GetErrorText());
      FErrorInfo->SetErrorFmt(kErrQueryMonthRows, "查询[%s]表[%s]所得月份的明细数据出错。",
                              {TableName(), current});
      return -1;
    }
    const int32_t rows = query->RecordCount();
    view->SetMax(rows);
    IPtr<IDBFields> fields;
    query->GetFields(fields);
    // The record count sets the progress range and an upper limit; Eof ends the loop earlier if
    // the query delivers fewer rows.
    for (int32_t i = 0; i < rows && !query->Eof(); ++i) {
      view->SetPosition(i);
      view->SetText(
          rtl::Format("正在校验[%s]所得月份的明细数据[%d/%d]，请稍等", {current, i + 1, rows}));
      ProcessMessages();
      IPtr<IDBField> field;
      if (fields && fields->GetField(0, field) && field) list.Add(field->AsString());
      query->Next();
    }
    return 0;
  });
}

// The counterpart of GetNsrListFromDB for records already in memory. It takes the id of each
// record without looking at amounts, and a null list simply adds nothing.
int32_t TTaxItemManager::LoadNsrZeroDataFromTaxItems(rtl::THashedStringList& list,
                                                     ITaxItems* taxItems) {
  if (!taxItems) return 0;
  for (int32_t i = 0; i < taxItems->GetCount(); ++i) {
    IPtr<ITaxItem> item;
    taxItems->GetTaxItem(i, item);
    if (item) list.Add(item->GetNSRID());
  }
  return 0;
}

int32_t TTaxItemManager::DoFilterNsrByNsrIdList(INsrItems* nsrItems, rtl::THashedStringList& list,
                                                IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoFilterNsrByNsrIdList", FErrorInfo.Get(), [&]() -> int32_t {
    if (!nsrItems) throw rtl::Exception("纳税人列表为空！");
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    // The result follows the order of the id list. Ids that the register does not know are passed
    // over without an error, and unlike in the method below the taxpayers are not tested for being
    // usable.
    IPtr<INsrItems> all = RegisterList(NsrManager().Get(), false);
    // The steps are the entries of the list, so the range is their count.
    const int32_t count = static_cast<int32_t>(list.Count());
    view->SetMax(count);
    for (int32_t i = 0; i < count; ++i) {
      view->SetPosition(i);
      ProcessMessages();
      const int32_t index = all->IndexOfNSRID(list.Strings(static_cast<size_t>(i)));
      if (index < 0) continue;
      IPtr<INsrItem> nsr;
      all->GetNsrItem(index, nsr);
      if (nsr) nsrItems->AddNsrItem(nsr.Get());
    }
    return 0;
  });
}

int32_t TTaxItemManager::DoFilterWJLNsrByNsrIdList(INsrItems* nsrItems,
                                                   rtl::THashedStringList& list,
                                                   IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoFilterWJLNsrByNsrIdList", FErrorInfo.Get(), [&]() -> int32_t {
    if (!nsrItems) throw rtl::Exception("纳税人列表为空！");
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<INsrItems> source = RegisterList(NsrManager().Get(), true);
    const int32_t count = source->GetCount();
    view->SetMax(count);
    for (int32_t i = 0; i < count; ++i) {
      view->SetPosition(i);
      ProcessMessages();
      IPtr<INsrItem> nsr;
      source->GetNsrItem(i, nsr);
      // Here the register is walked and the list merely consulted, so the result is in register
      // order and taxpayers whose id is in the list drop out.
      if (!nsr || list.IndexOf(nsr->GetNSRID()) >= 0) continue;
      // Usable in the open income month; the reason of a refusal is not
      // reported to the caller.
      std::string field;
      if (DoFilterNsr(nsr.Get(), field, "") == 0) nsrItems->AddNsrItem(nsr.Get());
    }
    return 0;
  });
}

// ================================================================ generation and carry-over

int32_t TTaxItemManager::EnsureInitialized() {
  // While FInitialized is false each call runs Init again, so an earlier failure does not block a
  // later attempt. Any failure code becomes -1.
  if (FInitialized) return 0;
  std::string reserved;
  return Init(reserved) != 0 ? -1 : 0;
}

// The flag selects which of the manager's two lists is read. The result is never null: a failure
// is thrown with the manager's own message, or with a general text if it has none.
IPtr<INsrItems> TTaxItemManager::RegisterList(ITaxNsrManager* manager, bool byNSRID) {
  IPtr<INsrItems> list;
  const int32_t r = byNSRID ? manager->GetNsrItems2(list) : manager->GetNsrItems(list);
  if (r != 0 || !list) {
    IPtr<IErrorInfo> why;
    manager->GetErrorInfo(why);
    throw rtl::Exception(why && !why->GetMessage().empty() ? why->GetMessage()
                                                           : "读取纳税人信息失败！");
  }
  return list;
}

// The gate in front of generation, carry-over and whole-column edit. It asks whether this
// manager's report for the open month is already declared. The Do methods behind those three do
// not repeat the question, so calling one directly goes round the check.
int32_t TTaxItemManager::CheckMonthWritable(int32_t declaredCode) {
  if (EnsureInitialized() != 0) return -1;
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  std::string bblb;
  GetBBLB(bblb);
  if (sb->IsReportDeclared(bblb, 0)) {
    FErrorInfo->SetErrorFmt(declaredCode, kDeclaredMonth, {sb->GetSDYF()});
    return -1;
  }
  return 0;
}

int32_t TTaxItemManager::GenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                               const std::string& params, IProgressView* progress) {
  return GuardedOp("TTaxItemManager.GenerateZeroSRObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (CheckMonthWritable(kErrGenerateDeclaredMonth) != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    return DoGenerateZeroSRObjects(nsrItems, outItems, params, view.Get()) == 0 ? 0 : -1;
  });
}

// Makes one new record per taxpayer, saves them in one call and returns those that were stored.
// Failing to create a record or to fill its basic data abandons the run before anything is saved;
// a record that does not pass DoVerifyObject is merely left out.
int32_t TTaxItemManager::DoGenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                                 const std::string& params,
                                                 IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoGenerateZeroSRObjects", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    std::string sdxm;
    // A manager with one income item uses its own code. One with several takes it from the SDXM
    // entry in params; an empty entry is let through and goes to NewTaxItem as it is.
    if (!IsMultiSDXM()) {
      GetSDXMText(sdxm);
    } else {
      IPtr<IBaseFuncs> funcs;
      GetBaseFuncs(funcs);
      funcs->GetParamValue(params, "SDXM", sdxm);
      // Records of a code the manager does not hold would never load again.
      if (!sdxm.empty() && !HasSDXM(sdxm)) {
        FErrorInfo->SetErrorFmt(kErrUnsupportedSDXM, "不支持的所得项目类型[%s]！", {sdxm});
        return -1;
      }
    }
    IPtr<ITaxItems> list;
    NewTaxItems(list);
    IPtr<IFDFSCodeDict> methods;
    GetSKFDFSCodeDict(methods);
    const int32_t count = nsrItems ? nsrItems->GetCount() : 0;
    {
      // The enclosing block ends this run before SaveObjects receives the same view.
      TProgressRun run(view.Get(), rtl::Format("正在准备生成数据[%d/%d]，请稍等", {0, count}),
                       count);
      for (int32_t i = 0; i < count; ++i) {
        view->SetPosition(i);
        view->SetText(rtl::Format("正在准备生成数据[%d/%d]，请稍等", {i + 1, count}));
        ProcessMessages();
        IPtr<INsrItem> nsr;
        nsrItems->GetNsrItem(i, nsr);
        if (!nsr) continue;
        IPtr<ITaxItem> item;
        if (NewTaxItem(item, sdxm) != 0) return -1;
        if (!item) throw rtl::Exception("未成功创建数据对象！");
        item->SetNsrItem(nsr.Get());
        item->SetTagValue("SAVETYPE", "INSERT");
        // A record made without a bearing method has no computation; the
        // new record has no income, so the default method (tax-inclusive)
        // is the one that fits, as an import row without one gets it.
        if (methods->GetName(rtl::IntToStr(item->GetSKFDFS())).empty()) {
          int32_t code = 0;
          if (rtl::TryStrToInt(methods->GetDefaultCodeText(), code)) item->SetSKFDFS(code);
        }
        if (DoUpdateTaxItemBasicData(item, nullptr, false) != 0) return -1;
        std::string field, extra;
        if (DoVerifyObject(item.Get(), field, extra) == 0) list->AddTaxItem(item.Get());
      }
    }
    if (SaveObjects(list.Get(), "SAVETYPE=INSERT;", view.Get()) != 0) return -1;

    // Only what the save stored goes back to the caller.
    IPtr<IItems> target;
    // Without a list from the caller the stored records go to the manager's page list. If that
    // does not exist either, there is nobody to hand them to and the call still succeeds, since
    // the records are saved by then.
    if (outItems)
      target = IPtr<IItems>(outItems);
    else
      GetPageItems1(target);
    if (!target) return 0;
    // A target that is a tax list is filled through its typed method; any other list gets the
    // records through the general Add.
    IPtr<ITaxItems> taxTarget = Supports<ITaxItems>(target);
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      list->GetTaxItem(i, item);
      std::string saved;
      item->GetTagValue("SAVERESULT", saved);
      if (saved != "1") continue;
      if (taxTarget)
        taxTarget->AddTaxItem(item.Get());
      else
        target->Add(item.Get());
    }
    return 0;
  });
}

// Puts the transaction around DoImportFromPreMonth, which does the work. Inside a transaction of
// the caller the result is passed on untouched, and it is up to the caller to roll back when it is
// not 0.
int32_t TTaxItemManager::ImportFromPreMonth(const std::string& fromSDYF, int32_t reserved,
                                            ITaxItems* outItems, IProgressView* progress) {
  return GuardedOp("TTaxItemManager.ImportFromPreMonth", FErrorInfo.Get(), [&]() -> int32_t {
    if (CheckMonthWritable(kErrGenerateDeclaredMonth) != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    // The carried records are stored all together or not at all; a
    // transaction the caller holds is the caller's to end.
    const bool ownTransaction = !db->InTransaction();
    if (ownTransaction && !db->StartTransaction()) {
      FErrorInfo->SetError(kErrHostError, "开始数据库事务失败：" + db->GetErrorText());
      return -1;
    }
    int32_t r = -1;
    try {
      r = DoImportFromPreMonth(fromSDYF, reserved, outItems, view.Get());
    } catch (...) {
      // Rolled back before the exception travels on, so that no transaction of this method stays
      // open. The same happens below for any result other than 0, including the one for nothing to
      // do.
      if (ownTransaction) db->Rollback();
      throw;
    }
    if (!ownTransaction) return r;
    if (r != 0) {
      db->Rollback();
      return r;
    }
    if (!db->Commit()) {
      // The reason is read before the rollback, which may itself change the connection's error
      // text.
      const std::string why = db->GetErrorText();
      db->Rollback();
      FErrorInfo->SetError(kErrHostError, "提交数据库事务失败：" + why);
      return -1;
    }
    return 0;
  });
}

// Loads the records of the earlier month, drops those whose taxpayer no longer qualifies, moves
// the rest to the open month, computes the tax again where yearly or monthly figures have changed,
// and saves them as new records.
int32_t TTaxItemManager::DoImportFromPreMonth(const std::string& fromSDYF, int32_t,
                                              ITaxItems* outItems, IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoImportFromPreMonth", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    const std::string current = sb->GetSDYF();
    // The source month must lie strictly before the open one; the open month itself and later ones
    // are refused.
    if (!(fromSDYF < current)) {
      FErrorInfo->SetErrorFmt(kErrUnsupportedSourceMonth,
                              "不支持从[%s]所得月份数据生成[%s]所得月份明细数据。",
                              {fromSDYF, current});
      return -1;
    }

    IPtr<ITaxQueryCondition> condition;
    NewQueryCondition(condition);
    // Both bounds are set to the same month, so exactly that month is loaded.
    condition->SetSDYF_Q(fromSDYF);
    condition->SetSDYF_Z(fromSDYF);
    IPtr<ITaxItems> items;
    NewTaxItems(items);
    if (LoadObjects(items, true, false, condition.Get(), view.Get(), nullptr) != 0) return -1;

    const int32_t count = items->GetCount();
    TProgressRun run(view.Get(), "", count);
    ProcessMessages();
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    // These become the period of every carried record: with February 2024 open, 1 and 29 February,
    // whatever days the old record had.
    const rtl::TDateTime firstDay = funcs->FirstDayOfMonth(current);
    const rtl::TDateTime lastDay = funcs->LastDayOfMonth(current);
    if (count == 0) {
      FErrorInfo->SetError(kErrNothingToProcess, kNothingToProcess);
      return kResultNothingToDo;
    }
    IPtr<INsrItems> register2 = RegisterList(NsrManager().Get(), true);

    IPtr<ITaxParamDict> params;
    GetTaxParamDict(params);
    IPtr<ISDXMCodeDict> sdxmDict;
    GetSDXMCodeDict(sdxmDict);
    // The first record decides for the whole batch which pair of deduction standards is read, the
    // foreign one or the general one.
    IPtr<ITaxItem> first;
    items->GetTaxItem(0, first);
    rtl::Currency standardNow, standardThen;
    if (first && first->GetSDXM() == sdxmDict->GetWJRYGZXJCode()) {
      standardNow = params->GetForeignDeductionStandard();
      standardThen = params->GetForeignDeductionStandardOf(fromSDYF);
    } else {
      standardNow = params->GetDeductionStandard();
      standardThen = params->GetDeductionStandardOf(fromSDYF);
    }
    // A changed standard, say 3500 then and 5000 now, overwrites FYKCBZ and has the tax computed
    // again. A change in the average wage or the housing fund cap leaves FYKCBZ alone and just
    // recomputes. If neither changed, the amounts are carried over as loaded.
    const bool standardChanged = standardNow != standardThen;
    const bool figuresChanged =
        params->GetAvgMonthlyWageOf(fromSDYF) != params->GetAvgMonthlyWage() ||
        params->GetHousingFundCapOf(fromSDYF) != params->GetHousingFundCap();
    const std::string kjyf = sb->GetKJYF();

    // A record whose tax cannot be computed again is left out (noted in the
    // debug log); the others go on.
    auto recomputed = [&](ITaxItem* item) {
      if (item->CalcTax("") == 0) return true;
      IPtr<IErrorInfo> why;
      item->GetErrorInfo(why);
      DebugLogFmt("NSRID[%s]:%s", {item->GetNSRID(), why ? why->GetMessage() : std::string()});
      return false;
    };
    // Runs from the end because records are deleted on the way: a deletion moves the later entries
    // down by one, and a forward loop would skip the entry after each deleted one.
    for (int32_t i = count - 1; i >= 0; --i) {
      view->SetPosition(i);
      view->SetText(rtl::Format("正在重新算税[%d/%d]", {i + 1, count}));
      ProcessMessages();
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      if (!item || register2->IndexOfNSRID(item->GetNSRID()) < 0) {
        items->Delete(i);
        continue;
      }
      IPtr<INsrItem> nsr;
      item->GetNsrItem(nsr);
      // Carried on only for a taxpayer whose GetSFGY is true and whose state is 0, as the register
      // has it now and not as it was in the source month.
      if (!nsr || !nsr->GetSFGY() || nsr->GetNSRZT() != 0) {
        items->Delete(i);
        continue;
      }
      // The month and period are moved before CalcTax runs below, so the new computation sees the
      // record as one of the open month.
      item->SetSDYF(current);
      item->SetQSRQ(firstDay);
      item->SetZZRQ(lastDay);
      item->SetKJYF(kjyf);
      if (standardChanged) {
        item->SetFYKCBZ(standardNow);
        if (!recomputed(item.Get())) {
          items->Delete(i);
          continue;
        }
      }
      if (figuresChanged && !recomputed(item.Get())) items->Delete(i);
    }
    run.Close();

    // Every record may have been dropped in the loop. That gives the same answer as an empty
    // source month, and ImportFromPreMonth rolls its own transaction back.
    if (items->GetCount() == 0) {
      FErrorInfo->SetError(kErrNothingToProcess, kNothingToProcess);
      return kResultNothingToDo;
    }
    // Stored as inserts because the objects were loaded from the earlier month's rows, which are
    // to stay where they are.
    if (SaveObjects(items.Get(), "SAVETYPE=INSERT;", view.Get()) == -1) return -1;
    if (outItems) {
      for (int32_t i = 0; i < items->GetCount(); ++i) {
        IPtr<ITaxItem> item;
        items->GetTaxItem(i, item);
        std::string saved;
        item->GetTagValue("SAVERESULT", saved);
        if (saved == "1") outItems->AddTaxItem(item.Get());
      }
    }
    return 0;
  });
}

// ================================================================ whole-column edit

int32_t TTaxItemManager::ModifyEntireColumn(ITaxItems* items, const std::string& op,
                                            const std::string& columnCaption,
                                            const std::string& value, IProgressView* progress) {
  // An empty list returns its own result code, so the caller can tell it from a failure; results
  // of the edit itself are reduced to 0 or -1.
  return GuardedOp("TTaxItemManager.ModifyEntireColumn", FErrorInfo.Get(), [&]() -> int32_t {
    if (CheckMonthWritable(kErrGenerateDeclaredMonth) != 0) return -1;
    if (!items || items->GetCount() == 0) {
      FErrorInfo->SetError(kErrMessage, kNothingToProcess);
      return kResultNothingToDo;
    }
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    return DoModifyEntireColumn(items, op, columnCaption, value, view.Get()) == 0 ? 0 : -1;
  });
}

// First refuses what would fail for all records alike: unknown column, column that cannot be
// edited, unreadable operand, zero divisor. Then each record is changed, recomputed and verified
// on its own, and put back if that fails. The survivors are saved together, and a log of the whole
// edit is left in a file named by the error object.
int32_t TTaxItemManager::DoModifyEntireColumn(ITaxItems* items, const std::string& op,
                                              const std::string& columnCaption,
                                              const std::string& value, IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoModifyEntireColumn", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    const int32_t index = FColumnInfos->IndexOfCaption(columnCaption);
    IPtr<IColumnInfo> column;
    if (index < 0 || !FColumnInfos->GetColumn(index, column) || !column) {
      FErrorInfo->SetErrorFmt(kErrColumnMissing, "列[%s]不存在，请检查。", {columnCaption});
      return -1;
    }
    const int32_t dataType = column->GetDataType();
    const bool integer = dataType == cdtInteger;
    const TColumnOp kind = ColumnOpOf(op, NumericColumn(dataType));
    const std::string propName = column->GetPropName();

    // A column the edit cannot change is refused before any record is (an
    // operator the column does not take is refused record by record).
    if (kind != TColumnOp::Refused && !ColumnEditable(items, column.Get())) {
      FErrorInfo->SetErrorFmt(kErrMessage,
                              "列[%s]的数据取自纳税人信息或不能编辑，不能整列修改。",
                              {columnCaption});
      return -1;
    }

    // The operand is the same for every record; one that cannot be read, and
    // a zero divisor, are refused before any record is touched.
    const bool divide = kind == TColumnOp::Divide;
    TColumnOperand operand;
    // An assigned value is not read in advance; it goes to SetColumnText as text, record by
    // record.
    if (kind != TColumnOp::Assign && kind != TColumnOp::Refused) {
      std::string why;
      if (!ReadColumnOperand(value, integer, kind, operand, why)) {
        FErrorInfo->SetError(kErrMessage, why);
        return -1;
      }
    }
    const int64_t intOperand = operand.asInt;
    const rtl::Currency moneyOperand = operand.asMoney;
    // Just a divisor written as zero gets this far, since one that rounds to zero was refused by
    // ReadColumnOperand. Checking once here means the divisions in the loop need no test of their
    // own.
    if (divide && (integer ? intOperand == 0 : moneyOperand == rtl::Currency()))
      throw rtl::EZeroDivide(rtl::Format("列[%s]不能除以零，没有修改任何数据。", {columnCaption}));

    IPtr<ISDXMCodeDict> sdxmDict;
    GetSDXMCodeDict(sdxmDict);
    // Records of these three income items get their basic data refreshed before the edit, so the
    // change is applied to current figures. If the refresh fails the record is left unedited.
    const std::string refreshed[] = {sdxmDict->GetQNYCXJJCode(), sdxmDict->GetNTYCXBCCode(),
                                     sdxmDict->GetQYNJCode()};

    // Holds the records that came through the recomputation and the check; nothing else is passed
    // to SaveObjects.
    IPtr<ITaxItems> edited;
    NewTaxItems(edited);
    std::string log = LogRule() + kCRLF + Caption() + " 修改[" + column->GetCaption() + "]信息" +
                      kCRLF + LogRule() + kCRLF;
    const int32_t count = items->GetCount();
    {
      TProgressRun run(view.Get(), "", count);
      for (int32_t i = 0; i < count; ++i) {
        view->SetPosition(i);
        view->SetText(rtl::Format("正在修改整列[%d/%d], 请稍等", {i + 1, count}));
        ProcessMessages();
        IPtr<ITaxItem> item;
        items->GetTaxItem(i, item);
        if (!item) continue;
        const std::string sdxm = item->GetSDXM();
        bool refresh = false;
        // An empty code is ignored, otherwise it would match records that have no income item set.
        for (const std::string& code : refreshed)
          refresh = refresh || (!code.empty() && sdxm == code);
        if (refresh && UpdateTaxItemBasicData(item.Get(), nullptr, false) != 0) continue;

        std::string line = rtl::Format("纳税人[%s]：", {item->GetXM()});
        // The lambda refers to line and does not copy it, so text appended to line later on
        // appears in the report. The failure branches below use this by extending line and then
        // reporting an empty text.
        auto report = [&](const std::string& text) { log += kCRLF + line + text; };
        if (kind == TColumnOp::Refused) {
          FErrorInfo->SetErrorFmt(kErrUnsupportedOperator, "不支持的操作[%s]。", {op});
          report(FErrorInfo->GetMessage());
          continue;
        }

        // The value as stored, not as shown: a column shown as "5个月" holds 5.
        TBusinessObject* object = TBusinessObject::FromInterface(item.Get());
        const TPropInfo* prop = object ? object->FindProp(propName) : nullptr;
        // Both accessors are needed, one to read the old value and one to put it back. Without
        // them the edit falls back to the text the column shows.
        const bool stored = prop && prop->Get && prop->Set;
        const rtl::Variant before = stored ? object->GetPropValue(propName) : rtl::Variant();
        std::string shownBefore;
        if (!stored) GetColumnText(item.Get(), index, shownBefore);
        // Returns the old value by the same way it was read. It resets this one property alone;
        // once CalcTax has run, the figures derived from it need another CalcTax after the
        // restore.
        auto restore = [&] {
          if (stored)
            object->SetPropValue(propName, before);
          else
            SetColumnText(item.Get(), index, shownBefore);
        };

        if (kind == TColumnOp::Assign) {
          SetColumnText(item.Get(), index, value);
        } else {
          std::string result;
          try {
            if (integer) {
              const int64_t current = stored ? StoredInt(before) : IntOperand(shownBefore, 0);
              int64_t v = 0;
              switch (kind) {
                case TColumnOp::Add:
                  v = current + intOperand;
                  break;
                case TColumnOp::Subtract:
                  v = current - intOperand;
                  break;
                case TColumnOp::Multiply:
                  v = current * intOperand;
                  break;
                default:
                  // 7 divided by 2 gives 3 and -7 divided by 2 gives -3.
                  v = current / intOperand;
                  break;  // truncates toward zero
              }
              // The 64-bit result is tested before it is written: 100000 times 100000 is
              // calculated correctly as 10000000000 and then refused, where 32-bit arithmetic
              // would have overflowed.
              if (v < INT32_MIN || v > INT32_MAX)
                throw rtl::ERangeError(
                    rtl::Format("[%s]数据过大或者过小。", {column->GetCaption()}));
              result = rtl::IntToStr(v);
            } else {
              const rtl::Currency current =
                  stored ? StoredMoney(before) : MoneyOperand(shownBefore, rtl::Currency());
              rtl::Currency v;
              switch (kind) {
                case TColumnOp::Add:
                  v = current + moneyOperand;
                  break;
                case TColumnOp::Subtract:
                  v = current - moneyOperand;
                  break;
                case TColumnOp::Multiply:
                  // Both sides are Currency, so 1000 times 1.05 gives 1050 exactly, without binary
                  // rounding. A result outside the type's range ends in the EOverflow handler
                  // below.
                  v = current * moneyOperand;
                  break;
                default:
                  v = current / moneyOperand;
                  break;
              }
              result = v.ToString();
            }
            if (stored)
              item->SetPropTextByName(propName, result);
            else
              SetColumnText(item.Get(), index, result);
          } catch (const rtl::ERangeError& e) {
            // The range test and the write both lie inside the try, so the old value is put back
            // in either case. No CalcTax is needed here, as the tax has not been computed with the
            // new value yet.
            restore();
            report(e.Message());
            continue;
          } catch (const rtl::EOverflow&) {
            restore();
            report(rtl::Format("[%s]数据过大或者过小。", {column->GetCaption()}));
            continue;
          }
        }

        // Names the changed property on the record while CalcTax and Verify run. Each way out from
        // here removes the tag again, and a new early exit must do the same, or the tag would stay
        // on the record.
        item->SetTagValue("COL_USERCHANGE", propName);
        IPtr<IErrorInfo> itemError;
        item->GetErrorInfo(itemError);
        auto itemMessage = [&] { return itemError ? itemError->GetMessage() : std::string(); };
        if (item->CalcTax("") != 0) {
          // The failure text has to be collected first, because the second CalcTax below can
          // replace the record's error message.
          line += CalcFailureText(item.Get());
          restore();
          // Computed again with the old value, so that the derived amounts match it and the record
          // is back in its earlier state. The result is not examined.
          item->CalcTax("");
          item->DeleteTagName("COL_USERCHANGE");
          report("");
          continue;
        }
        std::string field;
        const int32_t checked = item->Verify(field, "");
        // A hint is no failure: the edit is kept, the hint is logged and the record is saved. Any
        // other result than 0 undoes the edit. In both cases the record's message is cleared after
        // it has been logged.
        if (checked != 0 && checked != kResultHint) {
          line += rtl::Trim(itemMessage());
          restore();
          item->CalcTax("");
          item->DeleteTagName("COL_USERCHANGE");
          report("");
          if (itemError) itemError->Clear();
          continue;
        }
        if (checked == kResultHint) {
          // Line breaks are taken out so that a hint stays on the one log line of its taxpayer.
          line += rtl::ReplaceAll(itemMessage(), kCRLF, "");
          report("");
          if (itemError) itemError->Clear();
        }
        edited->AddTaxItem(item.Get());
        item->DeleteTagName("COL_USERCHANGE");
      }
    }

    // The first number is the length of the list, including entries that were skipped, so 10
    // records with 2 failures read as 10 processed and 8 edited.
    log += std::string(kCRLF) + LogRule() + kCRLF +
           rtl::Format("共处理[%d]条信息，其中成功编辑[%d]条。", {count, edited->GetCount()}) +
           kCRLF + LogRule() + kCRLF;

    int32_t saved;
    {
      TProgressRun run(view.Get(), "正在保存修改, 请稍等", 100);
      saved = SaveObjects(edited.Get(), "SAVETYPE=UPDATE;", view.Get());
    }
    // The outcome of the save must be picked up now, since the SetError at the end overwrites it.
    // With the code kErrLogFile the message is not a text but the path of a log file, whose
    // content is read in its place.
    std::string saveText = FErrorInfo->GetMessage();
    if (FErrorInfo->GetCode() == kErrLogFile) {
      std::string content;
      LoadTextFromFile(saveText, content);
      // Its text goes into the edit's own log; the copy (names and id
      // numbers) is not left behind.
      std::error_code ec;
      // The form with an error code does not throw, so a file that cannot be deleted does not cost
      // the user the log.
      std::filesystem::remove(saveText, ec);
      saveText = content;
    }
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    const std::string file = funcs->GetTempFileName(".~tmp");
    if (file.empty()) throw rtl::EFileError("创建临时文件失败：" + funcs->GetErrorText());
    SaveTextToFile(log + kCRLF + saveText, file);
    // The error object carries the path of the log file after a successful edit too; the code
    // kErrLogFile alone does not mean that the edit failed. Success or failure is told by the
    // return value, which follows the save.
    FErrorInfo->SetError(kErrLogFile, file);
    return saved == 0 ? 0 : -1;
  });
}

}  // namespace tax
