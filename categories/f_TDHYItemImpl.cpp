/*
 * Computes and checks one taxpayer's yearly wage settlement, held in the fields of a row. The
 * computation turns the entered wage total and deductions into the taxable income of an average
 * month, asks the rate dictionary for that month's rate and stores the intermediate amounts and
 * the tax back in the row. The check refuses bad amounts and hints at doubtful ones. Both test the
 * clearing months before their own work and take the housing-fund cap from the same sum. The check
 * also reads the wage total that the computation sets, so the computation belongs before it.
 */
#include "categories/f_TDHYItemImpl.h"

#include <algorithm>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_SysConfigIntf.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace tax {

namespace {

using rtl::Currency;

constexpr const char* kMsgOutOfRange = "项目[%s]数据超过了最大范围，请检查！";
constexpr const char* kMsgNegative = "项目[%s]不能小于零！";
constexpr const char* kMsgBadFirstMonth = "[清算月份起]不是一个合法的月份，请检查。";
constexpr const char* kMsgBadLastMonth = "[清算月份止]不是一个合法的月份，请检查。";
constexpr const char* kMsgMonthsReversed = "[清算月份起]不能大于了[清算月份止]。";
constexpr const char* kMsgStandardAbove = "[费用扣除标准]不能大于%.2f，请检查";
constexpr const char* kMsgDeductionsAbove =
    "请注意：\r\n\r\n[基本养老保险金+基本医疗保险金+失业保险金+住房公积金+其它+免税所得]大于了[年"
    "应发工资总额]。";
constexpr const char* kMsgHousingFundCap = "住房公积金超过本地缴存上限[%s]，请注意。";
constexpr const char* kMsgNoWageTable = "所得月份[%s]没有适用的工资薪金税率表，不能计算税款！";

bool IsMonth(int32_t m) {
  return m >= 1 && m <= 12;
}

}  // namespace

const TClassInfo TTaxItemTDHY::ClassInfo =
    MakeClassInfo<TTaxItemTDHY, TTaxItemGZXJ, ITaxItemTDHY>("TTaxItemTDHY", &TTaxItemTDHY::Props);

// The table starts from TTaxItem's properties, not from those of the direct base TTaxItemGZXJ. It
// is built on the first call and kept, so the returned pointer stays valid.
const TPropList* TTaxItemTDHY::Props() {
  using T = TTaxItemTDHY;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Int32("FTYFS", &T::FFTYFS)
                                     .Money("MSSD", &T::FMSSD)
                                     .Int32("QSYFQ", &T::FQSYFQ)
                                     .Int32("QSYFZ", &T::FQSYFZ)
                                     .Money("QT", &T::FQT)
                                     .Money("SQKCXMHJ", &T::FSQKCXMHJ)
                                     .Money("SYBX", &T::FSYBX)
                                     .Money("YLBX", &T::FYLBX)
                                     .Money("YLOBX", &T::FYLOBX)
                                     .Money("YYNSSDE", &T::FYYNSSDE)
                                     .Money("ZFGJJ", &T::FZFGJJ)
                                     .Money("ZYKCZFGJJ", &T::FZYKCZFGJJ)
                                     .Build();
  return &table;
}

void TTaxItemTDHY::Create() {
  TTaxItemGZXJ::Create();
  FQSYFQ = 1;
  FQSYFZ = 12;
  FFTYFS = 12;
  FFYKCBZ = Currency();
  // The row's only computation: a new row computes without a bearing
  // method being chosen first.
  FSKFDFS = Acquire(GetSKFDFSCodeDict)->GetHSCode();
}

// The deduction standard FFYKCBZ is absent from the amounts zeroed here, so it keeps what the base
// reset gave it, whereas Create sets it to 0. The attached list is emptied in place, which rows
// sharing it through AssignFrom see as well.
void TTaxItemTDHY::Clear(bool clearTag) {
  TTaxItemGZXJ::Clear(clearTag);
  FQSYFQ = 1;
  FQSYFZ = 12;
  FFTYFS = 12;
  for (Currency* amount : {&FMSSD, &FMSXMHJ, &FQT, &FSQKCXMHJ, &FSYBX, &FYLBX, &FYLOBX, &FYYNSSDE,
                           &FZFGJJ, &FZYKCZFGJJ})
    *amount = Currency();
  if (FZCGZXJItems) FZCGZXJItems->Clear();
}

// A source that is not an annual wage row leaves the attached list as it was.
void TTaxItemTDHY::AssignFrom(IBusinessObject* source) {
  TTaxItemGZXJ::AssignFrom(source);
  if (IPtr<ITaxItemTDHY> row = Supports<ITaxItemTDHY>(source)) row->GetZCGZXJItems(FZCGZXJItems);
}

void TTaxItemTDHY::GetSRECaption(std::string& caption) {
  caption = "年应发工资总额";
}

std::string TTaxItemTDHY::SettlementYearText() const {
  return rtl::FormatDateTime("yyyy", FQSRQ);
}

// The sum lives outside the guarded body and the guard's result is dropped: when a lookup fails,
// the caller gets what was added up to then.
double TTaxItemTDHY::GetZfgjjSxYear(const std::string& year, int32_t fromMonth, int32_t toMonth) {
  double sum = 0;
  GuardedOp("TTaxItemTDHY.GetZfgjjSxYear", FErrorInfo.Get(), [&]() -> int32_t {
    AddHousingFundCaps(year, fromMonth, toMonth, sum);
    return kResultOK;
  });
  return sum;
}

// The lookup key is the year followed by a two-digit month: year 2015 and month 3 give "201503".
// Bounds of 0 and 13 are narrowed to 1 and 12, and a reversed range adds nothing.
void TTaxItemTDHY::AddHousingFundCaps(const std::string& year, int32_t fromMonth, int32_t toMonth,
                                      double& sum) {
  IPtr<ITaxParamDict> params = Acquire(GetTaxParamDict);
  // Only the months of a year have caps: the bounds come from the user.
  for (int32_t m = std::max(fromMonth, 1); m <= std::min(toMonth, 12); ++m)
    sum += params->GetHousingFundCapOf(year + rtl::FormatFloat("00", m)).ToDouble();
}

double TTaxItemTDHY::ClearingMonthsCap() {
  double sum = 0;
  AddHousingFundCaps(SettlementYearText(), FQSYFQ, FQSYFZ, sum);
  return sum;
}

// Both months are tested for 1 to 12 before they are compared, so 13..5 is reported as a bad first
// month and 8..3 as a reversed range. On success field is left alone.
int32_t TTaxItemTDHY::CheckClearingMonths(std::string& field) {
  auto refuse = [&](const char* text, const char* prop) {
    FErrorInfo->SetError(kErrMessage, text);
    field = prop;
    return kResultFailed;
  };
  if (!IsMonth(FQSYFQ)) return refuse(kMsgBadFirstMonth, "QSYFQ");
  if (!IsMonth(FQSYFZ)) return refuse(kMsgBadLastMonth, "QSYFZ");
  if (FQSYFQ > FQSYFZ) return refuse(kMsgMonthsReversed, "QSYFQ");
  return kResultOK;
}

// ---- the computation

int32_t TTaxItemTDHY::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemTDHY.CalcTax_HS", FErrorInfo.Get(), [&] { return DoCalcTax(); });
}

// Example: wages of 60000 less deductions of 24000 over 12 months leave 36000, or 3000 a month. If
// the dictionary answers rate 0.1 and quick deduction 105, the month's tax is 3000 * 10 / 100 -
// 105 = 195 and the year's 2340.
int32_t TTaxItemTDHY::DoCalcTax() {
  // The months bound the cap's loop and divide the year: a range of no
  // months would divide by zero, months outside the year have no cap.
  std::string field;
  if (CheckClearingMonths(field) != kResultOK) return kResultFailed;

  // FSRE_CJ is the input; a value put into FSRE directly is overwritten here.
  FSRE = FSRE_CJ;
  // Both ends count: 3..12 gives 10 months. A value from SetFTYFS is replaced.
  FFTYFS = FQSYFZ - FQSYFQ + 1;
  FZYKCZFGJJ = Currency::FromDouble(ClearingMonthsCap());
  // The smaller of the fund paid and the cap is deducted: 30000 paid against a cap of 24000
  // deducts 24000, or the full 30000 when the configuration lifts the cap.
  if (FZFGJJ < FZYKCZFGJJ || Acquire(GetSysConfig)->NoHousingFundCap()) FZYKCZFGJJ = FZFGJJ;
  FSQKCXMHJ = FYLBX + FYLOBX + FSYBX + FZYKCZFGJJ + FQT;
  FMSXMHJ = FSQKCXMHJ + FMSSD + FFYKCBZ + FZYKCJZE;
  FYNSSDE = FSRE - FMSXMHJ;
  // Deductions above the wage total give a taxable income of 0, not a negative one.
  if (FYNSSDE < Currency()) FYNSSDE = Currency();
  // The average is cut to cents before the rate is looked up, and the tax is built on it: 10000
  // over 12 months counts as 833.33 a month.
  FYYNSSDE = ToCents(FYNSSDE / Currency::FromInt(FFTYFS));

  // The rate of one average month; the dictionary's own tax is not used.
  IPtr<ITaxRateDict> rates = Acquire(GetTaxRateDict);
  Currency scratch, rate, quick;
  // No answer means the month has no table for the item: a tax of 0 at no
  // rate would pass as computed.
  if (rates->CalcTax(FSDXM, scratch, FYYNSSDE, rate, quick, FSDYF, "19", 0) != 0)
    throw rtl::Exception(rtl::Format(kMsgNoWageTable, {FSDYF}));
  // The rate is kept as a percentage (0.1 becomes 10), hence the division by 100 in the tax
  // formula below.
  FSL = rate * Currency::FromInt(100);
  FSSKCS = quick;
  // The month's tax is multiplied by the months before the cents are taken, so no rounding error
  // is multiplied with it.
  FYNSE = ToCents(Currency::FromLD((FYYNSSDE.ToLD() * FSL.ToLD() / 100 - FSSKCS.ToLD()) * FFTYFS));
  if (FYNSE < Currency()) FYNSE = Currency();
  CalcSJYNSE();
  return kResultOK;
}

// ---- the check

int32_t TTaxItemTDHY::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemTDHY.Verify", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    // A hint from the base does not stop the row's own checks. Their failure or hint takes
    // precedence, and the base's hint is returned when they find nothing.
    const int32_t own = DoVerifyRow(field);
    if (own != kResultOK) return own;
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

// Stops at the first finding. The refusals come before the hints, because a hint returns at once
// and would hide a refusal placed after it.
int32_t TTaxItemTDHY::DoVerifyRow(std::string& field) {
  if (CheckClearingMonths(field) != kResultOK) return kResultFailed;

  // Each amount's checks in its own order, before the next amount.
  enum TCheck { cMax, cNeg };
  struct TRange {
    const Currency* value;
    const char* label;
    const char* prop;
    std::initializer_list<TCheck> checks;
  };
  // The deduction standard has no maximum test here because its own upper limit follows the loop.
  const TRange ranges[] = {
      {&FYLBX, "基本养老保险金", "YLBX", {cMax, cNeg}},
      {&FYLOBX, "基本医疗保险金", "YLOBX", {cMax, cNeg}},
      {&FSYBX, "失业保险金", "SYBX", {cMax, cNeg}},
      {&FZFGJJ, "住房公积金", "ZFGJJ", {cMax, cNeg}},
      {&FQT, "其它", "QT", {cMax, cNeg}},
      {&FMSSD, "免税所得", "MSSD", {cMax, cNeg}},
      {&FFYKCBZ, "费用扣除标准", "FYKCBZ", {cNeg}},
      {&FYJSE, "已缴税额", "YJSE", {cNeg, cMax}},
  };
  for (const TRange& r : ranges) {
    for (TCheck check : r.checks) {
      // An amount equal to the maximum passes, and so does 0.
      const bool broken =
          check == cMax ? r.value->Raw() > kMaxCheckedAmountRaw : *r.value < Currency();
      if (!broken) continue;
      FErrorInfo->SetErrorFmt(check == cMax ? kErrOutOfRange : kErrNegative,
                              check == cMax ? kMsgOutOfRange : kMsgNegative,
                              {std::string(r.label)});
      field = r.prop;
      return kResultFailed;
    }
  }

  // The limit is twelve monthly standards whatever the number of clearing months: a standard of
  // 4800 allows 57600.
  const Currency limit =
      Acquire(GetTaxParamDict)->GetForeignDeductionStandard() * Currency::FromInt(12);
  if (FFYKCBZ > limit) {
    FErrorInfo->SetErrorFmt(kErrMessage, kMsgStandardAbove, {limit.ToLD()});
    field = "FYKCBZ";
    return kResultFailed;
  }
  // Long double: six amounts of up to the limit each stay far inside it.
  const long double deductions =
      FYLBX.ToLD() + FYLOBX.ToLD() + FSYBX.ToLD() + FZFGJJ.ToLD() + FQT.ToLD() + FMSSD.ToLD();
  // The fund counts here as entered, not as capped for the computation, and the deduction standard
  // is left out. Equal amounts give no hint.
  if (deductions > FSRE.ToLD()) {
    FErrorInfo->SetError(kErrMessage, kMsgDeductionsAbove);
    return kResultHint;
  }
  if (Acquire(GetSysConfig)->WarnHousingFundCap()) {
    // The housing fund of the settlement against the cap of the same
    // clearing months that the computation deducts up to.
    const Currency cap = Currency::FromDouble(ClearingMonthsCap());
    if (FZFGJJ > cap) {
      std::string text;
      Acquire(GetBaseFuncs)->FormatAmount(cap, 2, text);
      FErrorInfo->SetErrorFmt(kErrMessage, kMsgHousingFundCap, {text});
      return kResultHint;
    }
  }
  return kResultOK;
}

}  // namespace tax
