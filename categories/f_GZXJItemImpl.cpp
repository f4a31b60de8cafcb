/*
 * Computes and checks the tax on wage-type incomes: monthly wages, foreign personnel's wages,
 * bonuses, compensations, option income and annuities. A computation typically derives the
 * deductions, turns the entered FSRE_CJ into the taxable income FYNSSDE, looks up rate and quick
 * deduction, and then sets the tax FYNSE, the remaining tax FSJYNSE and the income totals. All
 * steps share the record's fields, above all FSL and FSSKCS, which each lookup overwrites, so
 * their order matters. Where the employer bears tax, a first lookup serves the gross-up and a
 * second may find the final bracket. Verify relies on results a computation has stored.
 */
#include "categories/f_GZXJItemImpl.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/f_ErrorCode.h"
#include "core/f_PropConst.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ReportFillModeIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_SysConfigIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

using rtl::Currency;

// ---------------------------------------------------------------- messages
constexpr const char* kMsgNoWageTable = "所得月份[%s]没有适用的工资薪金税率表，不能计算税款！";
constexpr const char* kMsgBadMonth = "所得月份[%s]不是有效的年月！";
constexpr const char* kMsgRateNoNumber = "税率[%s]不是有效的数值！";
constexpr const char* kMsgCodeNoNumber = "代码[%s]不是有效的数值！";
constexpr const char* kMsgNoTaxpayer = "找不到纳税人[%s]的基础信息，不能确定适用的计算规则！";
constexpr const char* kMsgOutOfRange = "项目[%s]数据超过了最大范围，请检查！";
constexpr const char* kMsgNegative = "项目[%s]不能小于零！";
constexpr const char* kMsgNoFormula = "找不到对应的计算公式，请检查！";
constexpr const char* kMsgDataMissing = "纳税人[%s]证照号码[%s]的[%s]相关信息不存在。";

// ---------------------------------------------------------------- arithmetic
// Formulas run in long double on the stored values; Store keeps a result
// with four decimals, ties to even, as every intermediate is kept.
long double LD(Currency c) {
  return c.ToLD();
}
Currency Store(long double v) {
  return Currency::FromLD(v);
}
Currency Max0(Currency c) {
  return c < Currency() ? Currency() : c;
}
Currency MaxOf(Currency a, Currency b) {
  return a < b ? b : a;
}
// FromRaw takes the stored integer. With 1200 standing for 0.12 below, one unit is 10000 raw,
// which is the four decimals that Store keeps.
const Currency kHundred = Currency::FromRaw(100 * Currency::kScale);
// The deductible annuity: 4 % of three local average monthly wages.
const Currency kAnnuityShare = Currency::FromRaw(1200);  // 0.12

// The general number format of a money value in units: 3500, 4800, 3500.5.
std::string GeneralText(Currency v) {
  return rtl::FloatToStr(v.ToLD());
}

// A deduction standard as a list line: two decimals after 0.00001 is added.
std::string ListLine(Currency v) {
  // The small addition settles ties upwards: 3500.125 is formatted as 3500.12501 and shows 3500.13
  // however FormatFloat treats an exact half.
  return rtl::FormatFloat("0.00", v.ToLD() + 0.00001L);
}

// A decimal text as a number; raises for a text that is no number.
long double NumberOf(const std::string& text, const char* message) {
  long double v = 0;
  // The message has to contain one place for the offending text, because the caller's wording is
  // used for rates and codes alike.
  if (!rtl::TryStrToFloat(rtl::Trim(text), v))
    throw rtl::EConvertError(rtl::Format(message, {text}));
  return v;
}

// Whether value and the number written in text differ by at most 0.000001.
bool SameValueStr(double value, const std::string& text) {
  // The stored code is a floating-point number and the dictionary's is text, so they are compared
  // as numbers within a tolerance: "1" and "1.0" both match 1. A dictionary text that is no number
  // raises instead of counting as a mismatch.
  return std::fabs(static_cast<long double>(value) - NumberOf(text, kMsgCodeNoNumber)) <= 0.000001L;
}

// The wage record behind an item, foreign personnel's asked first; none for
// a record of another kind.
IPtr<ITaxItemZCGZXJ> WageRecordOf(ITaxItem* item) {
  // A null item gives a null result, as does a record of another kind, so callers need just one
  // test before they read wage figures.
  if (!item) return nullptr;
  if (IPtr<ITaxItemWJRYGZXJ> foreign = Supports<ITaxItemWJRYGZXJ>(item)) return foreign;
  return Supports<ITaxItemZCGZXJ>(item);
}

// The income rebuilt from the taxable income: YNSSDE + MSXMHJ. A taxable
// income clamped at zero bears no tax, so the income is then at most what
// was entered plus what the employer bears besides the tax: an amount below
// the deductions must not grow into the deductions.
Currency RebuiltIncome(Currency ynssde, Currency msxmhj, Currency enteredAndBorne) {
  // With 1500 taxable and deductions of 3500 the income is 5000. With 0 taxable, the same
  // deductions and 3000 entered, the sum of 3500 exceeds what was entered, and 3000 is returned.
  const Currency rebuilt = ynssde + msxmhj;
  if (ynssde == Currency() && rebuilt > enteredAndBorne) return enteredAndBorne;
  return rebuilt;
}

// The first record of a list; none for an empty or missing list.
IPtr<ITaxItem> FirstRecord(IPtr<ITaxItems>& items) {
  IPtr<ITaxItem> first;
  if (items && items->GetCount() > 0) items->GetTaxItem(0, first);
  return first;
}

}  // namespace

// ---------------------------------------------------------------- TTaxItemGZXJ

const TClassInfo TTaxItemGZXJ::ClassInfo =
    MakeClassInfo<TTaxItemGZXJ, TTaxItem>("TTaxItemGZXJ", nullptr);

void TTaxItemGZXJ::Create() {
  TTaxItem::Create();
}

void TTaxItemGZXJ::GetItemKey(std::string& key) {
  BuildItemKey(key, true);
}

int32_t TTaxItemGZXJ::GetSLList(std::string& list, int32_t& index) {
  return GuardedOp("TTaxItemGZXJ.GetSLList", FErrorInfo.Get(), [&] {
    // The rates offered depend on the record's own item code and month, so the list has to be
    // fetched again when either changes. The first rate is the one proposed.
    list = Acquire(GetTaxRateDict)->GetRateList(FSDXM, FSDYF);
    FormatSLList(list);
    index = 0;
    return kResultOK;
  });
}

void TTaxItemGZXJ::Clear(bool clearTag) {
  TTaxItem::Clear(clearTag);
  // The dictionary gives the rate as a fraction and the record keeps a percentage: 0.2 becomes 20.
  // The formulas in this code divide FSL by 100 again.
  FSL = Acquire(GetTaxRateDict)->GetFlatRate(FSDXM, FSDYF) * kHundred;
  IPtr<ITaxParamDict> params = Acquire(GetTaxParamDict);
  FFYKCBZ = params->GetDeductionStandard();
  // With the agent's switch on, the preset standard already contains the additional deduction:
  // 3500 and 1300, say, give 4800. This is the larger of the two values that the check accepts
  // under that switch.
  if (Acquire(GetKjywrInfo)->UsesAdditionalDeduction()) FFYKCBZ += params->GetAdditionalDeduction();
}

// Rewrites each line with two decimals and joins the lines with CR LF: "5" and "10" on separate
// lines become "5.00" and "10.00".
void TTaxItemGZXJ::FormatSLList(std::string& list) {
  std::string result;
  size_t start = 0;
  bool first = true;
  // Lines end at CR, LF or CR LF; a break after the last line starts no
  // line of its own.
  while (start < list.size()) {
    size_t end = list.find_first_of("\r\n", start);
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(start, end - start);
    const long double rate = NumberOf(line, kMsgRateNoNumber);
    if (!first) result += "\r\n";
    result += rtl::FormatFloat("0.00", rate + 0.00001L);
    first = false;
    start = end;
    // CR and LF are each skipped at most once, and in this order, so CR LF counts as one break
    // while two breaks in a row still leave an empty line between them.
    if (start < list.size() && list[start] == '\r') ++start;
    if (start < list.size() && list[start] == '\n') ++start;
  }
  // The caller's text is replaced only here, after the last line has been read; a line that is no
  // number raises earlier and leaves the text as it was.
  list = std::move(result);
}

// Rounding to cents goes through the host, so the amounts follow its rule. It is a step apart from
// Store, which keeps four decimals for intermediate values.
Currency TTaxItemGZXJ::ToCents(Currency value) {
  return Acquire(GetBaseFuncs)->RoundTo(value, 2);
}

// Answers the tax in the last parameter and, as a side effect, leaves the bracket in FSL and
// FSSKCS. Several callers want just that side effect and replace the tax afterwards. On failure it
// raises before touching the two fields.
void TTaxItemGZXJ::ProgressiveLookup(const std::string& sdxm, const std::string& sdyf,
                                     Currency amount, Currency& tax) {
  Currency rate, quick;
  // The host answers a table's bracket or the item's flat rate; no answer
  // means the month has no table for the item, and a tax of 0 at a rate of
  // 0 would pass every check as if it had been computed.
  if (Acquire(GetTaxRateDict)->CalcTax(sdxm, tax, amount, rate, quick, sdyf, "1", 0) != 0)
    throw rtl::Exception(rtl::Format(kMsgNoWageTable, {sdyf}));
  // The host's fraction becomes a percentage here, 0.1 to 10; the quick deduction is an amount and
  // is taken over as it is.
  FSL = rate * kHundred;
  FSSKCS = quick;
}

// Sets FSL and FSSKCS without computing a tax. The kind tells how the amount is to be read: in
// this code 1 goes with a tax, 2 with an amount before its gross-up and 3 with a taxable amount.
void TTaxItemGZXJ::BracketLookup(int32_t kind, double amount) {
  IPtr<ITaxRateDict> rates = Acquire(GetTaxRateDict);
  // The bracket comes from the month's wage table; the item's own code must
  // have a table (or flat rate) that month too, as for the progressive
  // computation, so that no method computes where another one fails.
  Currency tax, rate, quick;
  // The first call asks about an amount of 0 merely to learn whether a table exists; its three
  // results are dropped. FindBracket writes the fields directly, and GrossUp needs FSL as a
  // percentage, so no factor of 100 is applied here.
  if (rates->CalcTax(FSDXM, tax, Currency(), rate, quick, FSDYF, "1", 0) != 0 ||
      rates->FindBracket(kind, FSDYF, amount, FSL, FSSKCS) != 0)
    throw rtl::Exception(rtl::Format(kMsgNoWageTable, {FSDYF}));
}

// Needs the bracket of a preceding lookup. With 5000, a rate of 20 and a quick deduction of 555 it
// gives 1000 - 555 = 445. The result is not clamped: an amount of 0 with that bracket gives -555,
// so callers apply Max0 where this can happen.
Currency TTaxItemGZXJ::TaxAtRate(Currency amount) const {
  // SL / 100 is exact for a rate with at most two decimals (every rate of
  // the host's tables): one fixed-point product then gives the formula's
  // value stored to four decimals. Any other rate takes the long double form.
  if (FSL.Raw() % 100 == 0) return amount * (FSL / kHundred) - FSSKCS;
  // Reached for a rate with more than two decimals, such as 12.345, whose hundredth part would not
  // fit into four decimals.
  return Store(LD(amount) * LD(FSL) / 100 - LD(FSSKCS));
}

// Needs the final, rounded FYNSE. A tax of 445 with 100 already paid leaves 345. The result may
// fall below zero when the amounts taken off exceed the tax; no clamp is applied here.
void TTaxItemGZXJ::CalcSJYNSE() {
  FSJYNSE = FYNSE - FJMSE - FYSBSE - FYJSE;
}

// ---------------------------------------------------------------- TTaxItemZCGZXJ

namespace {

constexpr const char* kMsgStandardWithAgentSwitch = "费用扣除标准不符合规定(%s或者%s)！";
// The blank between 不 and 符合 is part of the system's text.
constexpr const char* kMsgStandardWithForeign = "费用扣除标准不 符合规定(0或者%s或者%s)！";
constexpr const char* kMsgStandardPlain = "费用扣除标准不符合规定(0或者%s)！";
constexpr const char* kMsgNoAnnuityQualification =
    "系统未获取到本单位的年金申报资格，请到主管税务\r\n机关备案后重新获取税务局信息。";
constexpr const char* kMsgDeductionsAboveIncomeForeign =
    "请注意：\r\n\r\n[免税所得+基本养老保险费+基本医疗保险费+失业保险费+住房公积金]大于了[收入额]"
    "。";
constexpr const char* kMsgDeductionsAboveIncome =
    "请注意：\r\n\r\n[基本养老保险金+基本医疗保险金+失业保险金+住房公积金+年金（个人部分）+其它+"
    "免税所得]大于了[含税收入额]。";
constexpr const char* kMsgHousingFundCap = "住房公积金超过本地缴存上限[%s]，请注意。";
constexpr const char* kMsgAnnuityCap = "年金超过本地缴存上限[%s]，请注意。";

// One property's range check: the label of the message and the property.
template <class T>
struct TRangeRule {
  // A pointer to the member, so that one loop can read any money field of the record; label goes
  // into the message and prop is reported as the property at fault.
  Currency T::*field;
  const char* label;
  const char* prop;
};

// The first amount above 999999999.99 (2002049) or below 0 (2002048), each
// property checked for both before the next: -1 with the error set, else 0.
template <class T>
int32_t CheckRanges(T& item, IErrorInfo* error, std::string& field,
                    std::initializer_list<TRangeRule<T>> rules) {
  // The order of the rules decides which error is reported when several amounts are wrong. The
  // name in field is written only for a failing amount and stays untouched when all pass.
  for (const TRangeRule<T>& r : rules) {
    const Currency v = item.*(r.field);
    if (v.Raw() > kMaxCheckedAmountRaw) {
      error->SetErrorFmt(kErrOutOfRange, kMsgOutOfRange, {r.label});
      field = r.prop;
      return kResultFailed;
    }
    if (v < Currency()) {
      error->SetErrorFmt(kErrNegative, kMsgNegative, {r.label});
      field = r.prop;
      return kResultFailed;
    }
  }
  return kResultOK;
}

}  // namespace

const TClassInfo TTaxItemZCGZXJ::ClassInfo =
    MakeClassInfo<TTaxItemZCGZXJ, TTaxItemGZXJ, ITaxItemZCGZXJ>("TTaxItemZCGZXJ",
                                                                &TTaxItemZCGZXJ::Props);

const TPropList* TTaxItemZCGZXJ::Props() {
  using T = TTaxItemZCGZXJ;
  // Built once, on the first call, and shared by all records of the class. It starts from
  // TTaxItem's table because the class in between is declared without a table of its own.
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Money("YLBX", &T::FYLBX)
                                     .Money("YLOBX", &T::FYLOBX)
                                     .Money("SYBX", &T::FSYBX)
                                     .Money("ZFGJJ", &T::FZFGJJ)
                                     .Money("ZYKCZFGJJ", &T::FZYKCZFGJJ)
                                     .Money("QT", &T::FQT)
                                     .Money("MSSD", &T::FMSSD)
                                     .Money("SQKCXMHJ", &T::FSQKCXMHJ)
                                     .Money("NJGRBF", &T::FNJGRBF)
                                     .Money("YXKCSF", &T::FYXKCSF)
                                     .Build();
  return &table;
}

void TTaxItemZCGZXJ::Create() {
  TTaxItemGZXJ::Create();
  FRequireNonZeroIncome = false;
}

void TTaxItemZCGZXJ::GetSRECaption(std::string& caption) {
  caption = "收入额";
}

// ---- deductions

void TTaxItemZCGZXJ::CalcZYKCZFGJJ() {
  const Currency cap = ToCents(Acquire(GetTaxParamDict)->GetHousingFundCapOf(FSDYF));
  // With a cap of 1200, a contribution of 1000 is deductible in full and one of 1500 only up to
  // 1200, unless the switch for no cap is on, which lets 1500 through. The switch is read only
  // when the contribution reaches the cap.
  if (FZFGJJ < cap)
    FZYKCZFGJJ = FZFGJJ;
  else
    FZYKCZFGJJ = Acquire(GetSysConfig)->NoHousingFundCap() ? FZFGJJ : cap;
}

void TTaxItemZCGZXJ::CalcYXKCSF() {
  // 4 % of three average wages: × 0.12, exact on the fixed-point values.
  const Currency cap =
      ToCents(Acquire(GetTaxParamDict)->GetAvgMonthlyWageOf(FSDYF) * kAnnuityShare);
  // With an average wage of 5000 the cap is 5000 × 0.12 = 600: of a contribution of 700 then 600
  // is deductible, and one of 500 is taken whole.
  if (cap > FNJGRBF)
    FYXKCSF = FNJGRBF;
  else
    FYXKCSF = Acquire(GetSysConfig)->NoAnnuityCap() ? FNJGRBF : cap;
}

void TTaxItemZCGZXJ::CalcSQKCXMHJ() {
  FSQKCXMHJ = FYLBX + FYLOBX + FSYBX + FZYKCZFGJJ + FQT + FYXKCSF;
}

// Adds the exempt income, the deductions before tax, the standard and FZYKCJZE. FMSSD has to be
// final by now, which is why the foreign personnel's record recomputes it before this call.
void TTaxItemZCGZXJ::CalcMSXMHJ() {
  FMSXMHJ = FMSSD + FSQKCXMHJ + FFYKCBZ + FZYKCJZE;
}

// The order is fixed by the data: the first two steps set the deductible parts, the third adds
// them up and the fourth builds the total on that sum. In another order a sum would contain values
// of the previous run.
void TTaxItemZCGZXJ::CalcDeductions() {
  CalcZYKCZFGJJ();
  CalcYXKCSF();
  CalcSQKCXMHJ();
  CalcMSXMHJ();
}

void TTaxItemZCGZXJ::CalcTaxOfYNSSDE() {
  Currency tax;
  ProgressiveLookup(FSDXM, FSDYF, FYNSSDE, tax);
  FYNSE = ToCents(tax);
}

// The contributions to the housing fund and the annuity come off in full, not just their
// deductible parts, because the whole amount is withheld from the pay. FSRE and FSJYNSE have to be
// set before.
void TTaxItemZCGZXJ::CalcSRE_SF() {
  FSRE_SF = FSRE - FYLBX - FYLOBX - FSYBX - FNJGRBF - FZFGJJ - FSJYNSE;
}

// Finds the taxable income whose tax, once taken off, leaves x. With x = 4000, rate 10 and quick
// deduction 105 it is 3895 × 100 / 90 = 4327.7778; the tax on it is 327.78, and the difference is
// 4000 again. The bracket must have been looked up for x beforehand.
void TTaxItemZCGZXJ::GrossUp(Currency x) {
  // (X - SSKCS) / (1 - SL / 100) is (X - SSKCS) × 100 / (100 - SL): the
  // fixed-point operations give its exact value stored to four decimals,
  // without the cost of reading back a long double; a rate of 100 raises.
  FYNSSDE = (x - FSSKCS) * kHundred / (kHundred - FSL);
  FYNSE = ToCents(TaxAtRate(FYNSSDE));
}

// ---- the six computations

int32_t TTaxItemZCGZXJ::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemZCGZXJ.CalcTax_HS", FErrorInfo.Get(), [&] {
    CalcDeductions();
    FSRE = FSRE_CJ;
    // An income below the deductions gives a taxable income of 0, not a negative one. An income of
    // 10000 with deductions of 5000 leaves 5000; at rate 20 with quick deduction 555 the tax is
    // 445.
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    CalcTaxOfYNSSDE();
    CalcSJYNSE();
    CalcSRE_SF();
    return kResultOK;
  });
}

int32_t TTaxItemZCGZXJ::CalcTax_BHS(const std::string&) {
  return GuardedOp("TTaxItemZCGZXJ.CalcTax_BHS", FErrorInfo.Get(), [&] {
    CalcDeductions();
    // The entered income is what remains after the tax, so this is the taxable income without the
    // tax, the amount that GrossUp expects.
    const Currency x = Max0(FSRE_CJ - FMSXMHJ);
    BracketLookup(2, x.ToDouble());
    GrossUp(x);
    CalcSJYNSE();
    // The gross income is known only now that the tax is. CalcSRE_SF has to follow, since it
    // starts from FSRE, and taking FYNSE off again gives FSRE_BHS, the amount that was entered.
    FSRE = FSRE_CJ + FYNSE;
    CalcSRE_SF();
    FSRE_BHS = FSRE - FYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemZCGZXJ::CalcTax_SFSR(const std::string&) {
  return GuardedOp("TTaxItemZCGZXJ.CalcTax_SFSR", FErrorInfo.Get(), [&] {
    // The pension, medical and unemployment contributions are missing from the sum below because
    // they cancel out: they would be added to reach the gross income and deducted again to reach
    // the taxable one. The housing fund and annuity do not cancel, since only a capped part of
    // them is deductible.
    CalcDeductions();
    // The take-home pay plus what was kept back for the housing fund and the
    // annuity, less the deductions taken before the tax. The donation
    // deduction is not taken here.
    const Currency x =
        Max0(FSRE_CJ + FZFGJJ + FNJGRBF - FZYKCZFGJJ - FFYKCBZ - FYXKCSF - FQT - FMSSD);
    BracketLookup(2, x.ToDouble());
    GrossUp(x);
    CalcSJYNSE();
    // Adds back everything withheld from the pay. FSJYNSE is used, not FYNSE, because the pay
    // handed out is reduced by the tax still to be withheld, after reductions and earlier
    // payments.
    FSRE = FSRE_CJ + FYLBX + FYLOBX + FSYBX + FZFGJJ + FSJYNSE + FNJGRBF;
    FSRE_SF = FSRE_CJ;
    FSRE_BHS = FSRE - FYNSE;
    return kResultOK;
  });
}

// Works backwards from an entered tax to the income. With a tax of 445, rate 20 and quick
// deduction 555 the taxable income is (445 + 555) × 100 / 20 = 5000, and the deductions are added
// to reach FSRE. An entered tax below zero counts as 0.
int32_t TTaxItemZCGZXJ::CalcTax_YNSE(const std::string&) {
  return GuardedOp("TTaxItemZCGZXJ.CalcTax_YNSE", FErrorInfo.Get(), [&] {
    CalcDeductions();
    FYNSE = Max0(FYNSE);
    BracketLookup(1, FYNSE.ToDouble());
    FYNSE = ToCents(FYNSE);
    // (YNSE + SSKCS) / (SL / 100), exact in fixed point; a rate of 0 raises.
    FYNSSDE = ToCents((FYNSE + FSSKCS) * kHundred / FSL);
    FSRE = FYNSSDE + FMSXMHJ;
    CalcSJYNSE();
    CalcSRE_SF();
    FSRE_BHS = FSRE - FYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemZCGZXJ::CalcTax_DEFD(const std::string&) {
  return GuardedOp("TTaxItemZCGZXJ.CalcTax_DEFD", FErrorInfo.Get(), [&] {
    CalcDeductions();
    // The fixed amount that the employer bears is income too, so it joins the entered income
    // before the deductions come off.
    FYNSSDE = Max0(FSRE_CJ + FGZFDSE - FMSXMHJ);
    CalcTaxOfYNSSDE();
    CalcSJYNSE();
    // For a positive taxable income this gives back the entered income plus the amount borne; the
    // limit passed as the third argument comes into play when the deductions are larger than both
    // together.
    FSRE = RebuiltIncome(FYNSSDE, FMSXMHJ, FSRE_CJ + FGZFDSE);
    CalcSRE_SF();
    return kResultOK;
  });
}

int32_t TTaxItemZCGZXJ::CalcTax_BLFD(const std::string&) {
  return GuardedOp("TTaxItemZCGZXJ.CalcTax_BLFD", FErrorInfo.Get(), [&] {
    CalcDeductions();
    const Currency x = FSRE_CJ - FMSXMHJ;
    // The bracket is that of the amount before the gross-up; the progressive
    // computation then finds the one of the grossed-up amount.
    BracketLookup(2, x.ToDouble());
    // The employer bears a share s of the tax, and that share is itself income: y = x + s(yr - q),
    // solved for y. With x = 4000, s = 0.5, r = 10 % and q = 105 this is 3947.5 / 0.95 =
    // 4155.2632. Its tax is 310.53, and half of that added to 4000 gives y again.
    const long double share = FGZFDBL;
    FYNSSDE = Max0(Store(rtl::SafeDivide(LD(x) - LD(FSSKCS) * share, 1 - share * LD(FSL) / 100)));
    // This lookup replaces FSL and FSSKCS by the bracket of the grossed-up amount, so the record
    // ends with the rate that its tax was computed at.
    CalcTaxOfYNSSDE();
    CalcSJYNSE();
    FSRE = RebuiltIncome(FYNSSDE, FMSXMHJ, FSRE_CJ);
    CalcSRE_SF();
    return kResultOK;
  });
}

// ---- checks

int32_t TTaxItemZCGZXJ::Verify(std::string& field, const std::string& params) {
  // The checks stand in DoVerify so that the foreign personnel's record can run them inside its
  // own guard, with its own name in the error path.
  return GuardedOp("TTaxItemZCGZXJ.Verify", FErrorInfo.Get(),
                   [&] { return DoVerify(field, params); });
}

int32_t TTaxItemZCGZXJ::DoVerify(std::string& field, const std::string& params) {
  // A failure ends the check at once. A hint does not: the further checks still run, and the hint
  // is handed on at the end unless one of them returns something else first.
  const int32_t base = TTaxItem::Verify(field, params);
  if (base == kResultFailed) return kResultFailed;

  auto refuse = [&](const std::string& text, const char* prop) {
    FErrorInfo->SetError(kErrMessage, text);
    field = prop;
    return kResultFailed;
  };
  // A hint names no property, so field keeps its value, whereas refuse always sets it.
  auto warn = [&](const std::string& text) {
    FErrorInfo->SetError(kErrMessage, text);
    return kResultHint;
  };

  // Deduction standard: the values allowed depend on the agent's switch and
  // on the taxpayer's flags; 0 and the base standard always. The message is
  // written only for a value refused.
  IPtr<ITaxParamDict> dict = Acquire(GetTaxParamDict);
  IPtr<IKjywrInfo> agentInfo;
  // The agent's data is acquired at the first question and kept for the second, so a record with
  // an ordinary standard and no annuity never asks for it.
  auto agent = [&]() -> IKjywrInfo& {
    if (!agentInfo) agentInfo = Acquire(GetKjywrInfo);
    return *agentInfo;
  };
  const Currency zero;
  const Currency b = dict->GetDeductionStandard();
  // 0 and the base standard pass without a look at any switch; the branches below decide on other
  // values only.
  if (FFYKCBZ != zero && FFYKCBZ != b) {
    if (agent().UsesAdditionalDeduction()) {
      const Currency withAdditional = b + dict->GetAdditionalDeduction();
      if (FFYKCBZ != withAdditional)
        return refuse(
            rtl::Format(kMsgStandardWithAgentSwitch, {GeneralText(b), GeneralText(withAdditional)}),
            kPropFYKCBZ);
    } else {
      IPtr<INsrItem> taxpayer;
      GetNsrItem(taxpayer);
      // A taxpayer with neither flag may use just those two values. When no taxpayer is found, the
      // flags cannot be judged and the value is compared with the foreign standard like that of a
      // flagged one.
      if (taxpayer && !taxpayer->HasAdditionalDeduction() && !taxpayer->HasForeignStandard())
        return refuse(rtl::Format(kMsgStandardPlain, {GeneralText(b)}), kPropFYKCBZ);
      const Currency w = dict->GetForeignDeductionStandard();
      if (FFYKCBZ != w)
        return refuse(rtl::Format(kMsgStandardWithForeign, {GeneralText(b), GeneralText(w)}),
                      kPropFYKCBZ);
    }
  }

  // Only a contribution above zero needs the qualification, so records without an annuity pass in
  // an agent that has none.
  if (FNJGRBF > zero && agent().GetAnnuityQualification() != 1)
    return refuse(kMsgNoAnnuityQualification, "NJGRBF");

  using T = TTaxItemZCGZXJ;
  if (CheckRanges<T>(*this, FErrorInfo.Get(), field,
                     {{&T::FYLBX, "基本养老保险金", "YLBX"},
                      {&T::FYLOBX, "基本医疗保险金", "YLOBX"},
                      {&T::FSYBX, "失业保险金", "SYBX"},
                      {&T::FZFGJJ, "住房公积金", "ZFGJJ"},
                      {&T::FQT, "其它", "QT"},
                      {&T::FNJGRBF, "年金（个人部分）", "NJGRBF"},
                      {&T::FMSSD, "免税所得", "MSSD"}}) != kResultOK)
    return kResultFailed;
  if (FFYKCBZ < zero) {
    FErrorInfo->SetErrorFmt(kErrNegative, kMsgNegative, {"费用扣除标准"});
    field = kPropFYKCBZ;
    return kResultFailed;
  }

  // The amounts entered, not the deductible parts under the caps.
  const Currency entered = FYLBX + FYLOBX + FSYBX + FZFGJJ + FQT + FMSSD + FNJGRBF;
  // FSRE is the income that the last computation stored, so the check has a meaning only after
  // one. Equal amounts pass. The hint returns at once, which means the caps below are not examined
  // in that case.
  if (entered > FSRE)
    return warn(FSDXM == Acquire(GetSDXMCodeDict)->GetWJRYGZXJCode()
                    ? kMsgDeductionsAboveIncomeForeign
                    : kMsgDeductionsAboveIncome);

  // The host's caps are never negative: an amount of 0 cannot exceed them,
  // and the switches need not be read for it.
  IPtr<ISysConfig> config = Acquire(GetSysConfig);
  if (FZFGJJ > zero && config->CheckHousingFundCap()) {
    // The cap is that of the record's own month, and the excess gives just a hint: the computation
    // has already limited the deductible part, or the switch for no cap allows the whole.
    const Currency cap = dict->GetHousingFundCapOf(FSDYF);
    if (FZFGJJ > cap) {
      std::string text;
      Acquire(GetBaseFuncs)->FormatAmount(cap, 2, text);
      return warn(rtl::Format(kMsgHousingFundCap, {text}));
    }
  }
  if (FNJGRBF > zero && config->CheckAnnuityCap()) {
    // This cap is read from the dictionary directly, while CalcYXKCSF derives its own from the
    // average wage.
    const Currency cap = dict->GetAnnuityCapOf(FSDYF);
    if (FNJGRBF > cap) {
      std::string text;
      Acquire(GetBaseFuncs)->FormatAmount(cap, 2, text);
      return warn(rtl::Format(kMsgAnnuityCap, {text}));
    }
  }
  return base == kResultHint ? kResultHint : kResultOK;
}

int32_t TTaxItemZCGZXJ::GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) {
  return GuardedOp("TTaxItemZCGZXJ.GetWageFYKCBZList", FErrorInfo.Get(), [&] {
    IPtr<ITaxParamDict> params = Acquire(GetTaxParamDict);
    const Currency b = params->GetDeductionStandard();
    list = "0.00\r\n" + ListLine(b);
    defaultIndex = 0;
    // Only a taxpayer already held: the list never asks the lookup callback.
    if (FNsrItem && (FNsrItem->HasAdditionalDeduction() || FNsrItem->HasForeignStandard())) {
      list += "\r\n" + ListLine(b + params->GetAdditionalDeduction());
      defaultIndex = 1;
    }
    return kResultOK;
  });
}

// ---------------------------------------------------------------- TTaxItemWJRYGZXJ

namespace {

constexpr const char* kMsgBadFormula = "项目[适用公式]不在选择范围【0, 1, 2, 3, 4】内，请检查！";
constexpr const char* kMsgNegativeDaysIn = "境内工作天数不能小于0！";
constexpr const char* kMsgNegativeDaysOut = "境外工作天数不能小于0！";
constexpr const char* kMsgDaysSumAboveMonth = "项目[境内、境外工作天数]之和不能大于当月天数！";
constexpr const char* kMsgDaysAboveMonth = "项目[境内、境外工作天数]不能大于当月天数！";
constexpr const char* kMsgForeignStandard = "费用扣除标准不符合规定%s！";
constexpr const char* kMsgExemptAboveIncome = "请注意：\r\n\r\n[免税所得]大于了[收入总额]。";

}  // namespace

const TClassInfo TTaxItemWJRYGZXJ::ClassInfo =
    MakeClassInfo<TTaxItemWJRYGZXJ, TTaxItemZCGZXJ, ITaxItemWJRYGZXJ>("TTaxItemWJRYGZXJ",
                                                                      &TTaxItemWJRYGZXJ::Props);

const TPropList* TTaxItemWJRYGZXJ::Props() {
  using T = TTaxItemWJRYGZXJ;
  // Extends the wage record's table, so the properties for insurance and housing fund are
  // available here along with those added below.
  static const TPropList table = TPropTableBuilder<T>(TTaxItemZCGZXJ::Props())
                                     .Money("YGYNSE", &T::FYGYNSE)
                                     .Int32("SFYZS", &T::FSFYZS)
                                     .Int32("SYGS", &T::FSYGS)
                                     .Int32("DYTS", &T::FDYTS)
                                     .Float("JNTS", &T::FJNTS)
                                     .Float("JWTS", &T::FJWTS)
                                     .Float("ZHJZNS", &T::FZHJZNS)
                                     .Float("BNYJZHTS", &T::FBNYJZHTS)
                                     .Float("BNLJJZTS", &T::FBNLJJZTS)
                                     .Float("BNZHGZTS", &T::FBNZHGZTS)
                                     .Float("YCLJZCTS", &T::FYCLJZCTS)
                                     .Money("JNSDJNZF", &T::FJNSDJNZF)
                                     .Money("JWSDJNZF", &T::FJWSDJNZF)
                                     .Money("JNSDJWZF", &T::FJNSDJWZF)
                                     .Money("JWSDJWZF", &T::FJWSDJWZF)
                                     .Money("SRE_JN", &T::FSRE_JN)
                                     .Money("SRE_JW", &T::FSRE_JW)
                                     .Money("ZFBT", &T::FZFBT)
                                     .Money("HSBT", &T::FHSBT)
                                     .Money("XYF", &T::FXYF)
                                     .Money("BQF", &T::FBQF)
                                     .Money("CCBT", &T::FCCBT)
                                     .Money("TQF", &T::FTQF)
                                     .Money("YYPXF", &T::FYYPXF)
                                     .Money("ZNJYF", &T::FZNJYF)
                                     .Money("QTFY", &T::FQTFY)
                                     .Build();
  return &table;
}

void TTaxItemWJRYGZXJ::Create() {
  TTaxItemZCGZXJ::Create();
  // Has to follow the inherited Create, so that the foreign standard is the value that remains.
  FFYKCBZ = Acquire(GetTaxParamDict)->GetForeignDeductionStandard();
  FRequireNonZeroIncome = false;
}

void TTaxItemWJRYGZXJ::GetSRECaption(std::string& caption) {
  caption = "工资薪金所得总额";
}

void TTaxItemWJRYGZXJ::Clear(bool clearTag) {
  TTaxItemGZXJ::Clear(clearTag);
  // -1 matches no formula code. Unless a report fill mode decides, a cleared record with income
  // therefore fails in the ratio step until a code from 0 to 4 is chosen.
  FSYGS = -1;
  // The inherited Clear has just set the domestic standard, so this line must come after it.
  // Verify accepts no other value than the foreign standard for this record.
  FFYKCBZ = Acquire(GetTaxParamDict)->GetForeignDeductionStandard();
}

// ---- preparation

void TTaxItemWJRYGZXJ::CalcMSSD() {
  // The exempt income is always the sum of these nine allowances; a value assigned to MSSD by
  // itself is lost at the next computation.
  FMSSD = FZFBT + FHSBT + FXYF + FBQF + FCCBT + FTQF + FYYPXF + FZNJYF + FQTFY;
}

void TTaxItemWJRYGZXJ::CalcDYTS() {
  // The month is completed to its first day, 201402 to 20140201, which the host turns into a date
  // text for decoding. For that month the result is 28 days, in a leap year 29.
  const std::string text = Acquire(GetBaseFuncs)->ToDateText(FSDYF + "01");
  // The host answers no text for a month it cannot read; counting the days
  // of no date would apportion with a made-up month.
  if (text.empty()) throw rtl::EConvertError(rtl::Format(kMsgBadMonth, {FSDYF}));
  int year = 0, month = 0, day = 0;
  rtl::DecodeDate(StrToDateValue(text), year, month, day);
  FDYTS = rtl::DaysInMonth(year, month);
}

// Brings all inputs into one state before any of the five computations. CalcMSSD has to precede
// CalcMSXMHJ, which adds FMSSD, so CalcDeductions with its fixed order is not used here.
void TTaxItemWJRYGZXJ::Prepare() {
  CalcZYKCZFGJJ();
  CalcYXKCSF();
  CalcSQKCXMHJ();
  CalcMSSD();
  CalcMSXMHJ();
  CalcDYTS();
  // Of the four entered amounts, three count as the JN part: anything earned inside or paid
  // inside. Only the amount both earned and paid outside forms the JW part.
  FBaseIncomeJN = FJNSDJNZF + FJNSDJWZF + FJWSDJNZF;
  FBaseIncomeJW = FJWSDJWZF;
  // The entered total is derived here, and an FSRE_CJ set from outside is overwritten. The four
  // amounts are the true input of this record.
  FSRE_CJ = FBaseIncomeJN + FBaseIncomeJW;
}

void TTaxItemWJRYGZXJ::SplitIncome() {
  if (FSRE_CJ > Currency()) {
    // The rebuilt income is split in the proportion of the entered one: with 8000 of 10000 inside
    // and a rebuilt 11000, the parts are 8800 and 2200. The second part comes from a subtraction,
    // so the two always add up to FSRE.
    FSRE_JN = ToCents(Store(LD(FBaseIncomeJN) / LD(FSRE_CJ) * LD(FSRE)));
    FSRE_JW = FSRE - FSRE_JN;
  } else {
    FSRE_JN = Currency();
    FSRE_JW = Currency();
  }
}

void TTaxItemWJRYGZXJ::CalcTaxOfYNSSDE(bool roundTax) {
  Currency tax;
  ProgressiveLookup(FSDXM, FSDYF, FYNSSDE, tax);
  // Without the rounding the tax keeps four decimals until ApportionAndClose applies the ratio and
  // rounds; with it the tax is rounded before the ratio as well as after.
  FYNSE = roundTax ? ToCents(tax) : tax;
}

// The common end of the five computations. The tax on the whole income has to be in FYNSE; it is
// reduced by the ratio, 445 × 0.5 giving 222.50, before the remaining tax and the income are
// derived from it. Without a ratio the computation fails, so the full tax is not reported as a
// success.
int32_t TTaxItemWJRYGZXJ::ApportionAndClose() {
  double ratio = 1;
  if (!CalcYNSE_BL(ratio)) return kResultFailed;
  FYNSE = ToCents(Store(LD(FYNSE) * ratio));
  CalcSJYNSE();
  CalcSRE_SF();
  return kResultOK;
}

// ---- the ratio

std::string TTaxItemWJRYGZXJ::ReportFillMode() {
  IPtr<IReportFillModeManager> service;
  GetReportFillModeManager(service);
  // A host without the service (the accessor logs why) has no fill mode:
  // the record's formula code decides.
  return service ? service->GetFillMode() : std::string();
}

// The flag starts as false and is set by the body's result, so a body that raises cannot leave it
// true. The guard's own result is not used.
bool TTaxItemWJRYGZXJ::CalcYNSE_BL(double& ratio) {
  bool ok = false;
  GuardedOp("TTaxItemWJRYGZXJ.CalcYNSE_BL", FErrorInfo.Get(), [&] {
    ok = DoCalcYNSE_BL(ratio);
    return kResultOK;
  });
  return ok;
}

bool TTaxItemWJRYGZXJ::DoCalcYNSE_BL(double& ratio) {
  ratio = 1;
  // Without income there is nothing to apportion, and the divisions by the income below would have
  // a zero divisor.
  if (FSRE_CJ == Currency()) return true;
  auto noFormula = [&] {
    FErrorInfo->SetError(kErrMessage, kMsgNoFormula);
    WriteLog(FErrorInfo->GetMessage());
    return false;
  };
  // The number of days is a divisor too; 0 means that no month was counted.
  if (FDYTS == 0) return noFormula();

  const long double income = LD(FSRE_CJ);
  const long double days = FDYTS;
  const std::string mode = ReportFillMode();
  if (mode.empty()) {
    // With 10000 in total, of which JNSDJNZF is 6000 and JWSDJWZF 4000, and with 15 days inside
    // and 15 outside in a month of 30, code 0 gives 0.6 × 0.5 = 0.3, code 1 gives 0.5, code 2
    // gives 1 - 0.4 × 0.5 = 0.8, code 3 gives 1 and code 4 gives 0.6.
    switch (FSYGS) {
      case 0:
        ratio = static_cast<double>(LD(FJNSDJNZF) / income * FJNTS / days);
        return true;
      case 1:
        ratio = static_cast<double>(FJNTS / days);
        return true;
      case 2:
        ratio = static_cast<double>(1 - LD(FJWSDJWZF) / income * FJWTS / days);
        return true;
      case 3:
        ratio = 1;
        return true;
      case 4:
        ratio = static_cast<double>(LD(FJNSDJNZF) / income);
        return true;
      default:
        return noFormula();
    }
  }

  // The residence rules; each needs SFYZS 0.
  if (FSFYZS != 0) return noFormula();
  // From here on the report's fill mode is set, and the formula follows from the length of stay
  // and the taxpayer type; the code in FSYGS is not read any more.
  IPtr<IResidenceYearsDict> years = Supports<IResidenceYearsDict>(Acquire(GetResidenceYearsDict));
  if (!years) throw rtl::Exception("在华居住年数字典不可用！");
  const bool codeA = SameValueStr(FZHJZNS, years->GetCodeA());
  const bool codeB = SameValueStr(FZHJZNS, years->GetCodeB());
  const bool codeC = SameValueStr(FZHJZNS, years->GetCodeC());
  const bool codeD = SameValueStr(FZHJZNS, years->GetCodeD());
  const bool shortStay = codeA || codeC;
  // The taxpayer type only matters for a short stay; a record without its
  // taxpayer cannot be judged then.
  bool special = false;
  if (shortStay) {
    IPtr<INsrItem> taxpayer;
    GetNsrItem(taxpayer);
    if (!taxpayer) throw rtl::Exception(rtl::Format(kMsgNoTaxpayer, {FNSRID.str()}));
    IPtr<ITaxpayerTypeDict> types = Supports<ITaxpayerTypeDict>(Acquire(GetTaxpayerTypeDict));
    if (!types) throw rtl::Exception("纳税人类型字典不可用！");
    const std::string code = types->GetSpecialCode();
    // The dictionary holds the type as text and the taxpayer as an integer, so the text is
    // converted; one that is no number raises and ends the computation.
    special = taxpayer->GetTypeCode() == static_cast<int32_t>(NumberOf(code, kMsgCodeNoNumber));
  }
  const bool treaty = FCanUseXdsl;
  const double d = FBNLJJZTS;
  // The treaty moves the limit from 90 to 183 days. A stay of 120 days is therefore beyond the
  // limit without the treaty and within it with the treaty. From 365 days on neither flag is set,
  // so a short-stay code then finds no formula.
  const bool within = treaty ? d <= 183 : d <= 90;
  const bool beyond = treaty ? (d > 183 && d < 365) : (d > 90 && d < 365);

  // The names carry the numbers of the formula codes above; there is none for code 3, whose ratio
  // is simply 1. Here f0 and f4 count the whole JN part, including amounts paid outside, and not
  // just JNSDJNZF.
  const long double f0 = LD(FBaseIncomeJN) / income * FJNTS / days;
  const long double f1 = FJNTS / days;
  const long double f2 = 1 - LD(FBaseIncomeJW) / income * FJWTS / days;
  const long double f4 = LD(FBaseIncomeJN) / income;
  // A short stay is decided by taxpayer type and limit: ordinary within gives f0, ordinary beyond
  // f1, special beyond f2 and special within f4. The two other codes do not depend on days or
  // type: B gives f2 and D the whole tax. Each remaining combination is refused, not guessed.
  if (shortStay && !special && within)
    ratio = static_cast<double>(f0);
  else if (shortStay && !special && beyond)
    ratio = static_cast<double>(f1);
  else if (codeB)
    ratio = static_cast<double>(f2);
  else if (shortStay && special && beyond)
    ratio = static_cast<double>(f2);
  else if (codeD)
    ratio = 1;
  else if (shortStay && special && within)
    ratio = static_cast<double>(f4);
  else
    return noFormula();
  return true;
}

// ---- the five computations

int32_t TTaxItemWJRYGZXJ::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemWJRYGZXJ.CalcTax_HS", FErrorInfo.Get(), [&] {
    Prepare();
    FSRE_JN = FBaseIncomeJN;
    FSRE_JW = FBaseIncomeJW;
    // The employee bears the tax, so the income equals the entered total and the two parts are
    // taken over without SplitIncome.
    FSRE = FSRE_JN + FSRE_JW;
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    CalcTaxOfYNSSDE(false);
    return ApportionAndClose();
  });
}

int32_t TTaxItemWJRYGZXJ::CalcTax_BHS(const std::string&) {
  return GuardedOp("TTaxItemWJRYGZXJ.CalcTax_BHS", FErrorInfo.Get(), [&] {
    Prepare();
    // Two candidates for the taxable income: a adds the tax amount given in YGYNSE, g is the
    // mathematical gross-up. The larger one counts. With 4000 after deductions, g is 4327.7778 at
    // rate 10 and quick deduction 105, so a YGYNSE of 500 gives 4500 and one of 200 leaves g in
    // force.
    const Currency a = FSRE_CJ + FYGYNSE - FMSXMHJ;
    const Currency x = Max0(FSRE_CJ - FMSXMHJ);
    BracketLookup(2, x.ToDouble());
    const Currency g = Store(rtl::SafeDivide(LD(x) - LD(FSSKCS), 1 - LD(FSL) / 100));
    FYNSSDE = ToCents(Max0(MaxOf(a, g)));
    // SplitIncome needs the rebuilt FSRE, and the tax lookup needs the new taxable income, since
    // its bracket may lie above that of the amount before the gross-up.
    FSRE = RebuiltIncome(FYNSSDE, FMSXMHJ, FSRE_CJ);
    SplitIncome();
    CalcTaxOfYNSSDE(false);
    return ApportionAndClose();
  });
}

int32_t TTaxItemWJRYGZXJ::CalcTax_DEFD(const std::string&) {
  return GuardedOp("TTaxItemWJRYGZXJ.CalcTax_DEFD", FErrorInfo.Get(), [&] {
    Prepare();
    // The fixed amount borne raises the income, and SplitIncome spreads it over the two parts in
    // proportion, so it is not assigned to one of them.
    FSRE = FSRE_CJ + FGZFDSE;
    SplitIncome();
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    CalcTaxOfYNSSDE(false);
    return ApportionAndClose();
  });
}

int32_t TTaxItemWJRYGZXJ::CalcTax_BLFD(const std::string&) {
  return GuardedOp("TTaxItemWJRYGZXJ.CalcTax_BLFD", FErrorInfo.Get(), [&] {
    Prepare();
    const Currency x = Max0(FSRE_CJ - FMSXMHJ);
    BracketLookup(2, x.ToDouble());
    const long double share = FGZFDBL;
    // The same equation as the wage record's proportional case; here x was already clamped to 0
    // for the lookup, and the result is rounded to cents.
    FYNSSDE = ToCents(
        Max0(Store(rtl::SafeDivide(LD(x) - LD(FSSKCS) * share, 1 - share * LD(FSL) / 100))));
    FSRE = RebuiltIncome(FYNSSDE, FMSXMHJ, FSRE_CJ);
    SplitIncome();
    CalcTaxOfYNSSDE(true);
    return ApportionAndClose();
  });
}

int32_t TTaxItemWJRYGZXJ::CalcTax_FDCGYJZGSK(const std::string&) {
  return GuardedOp("TTaxItemWJRYGZXJ.CalcTax_FDCGYJZGSK", FErrorInfo.Get(), [&] {
    Prepare();
    // The employer bears only the tax above YGYNSE. That amount is taken off before the gross-up,
    // while a is the taxable income without any gross-up and forms the floor. With 4000, rate 10
    // and quick deduction 105, a YGYNSE of 300 gives 3595 / 0.9 = 3994.44, so 4000 stands; one of
    // 100 gives 4216.67.
    const Currency a = FSRE_CJ - FMSXMHJ;
    const Currency x = Max0(FSRE_CJ - FMSXMHJ - FYGYNSE);
    BracketLookup(2, x.ToDouble());
    const Currency g = Store(rtl::SafeDivide(LD(x) - LD(FSSKCS), 1 - LD(FSL) / 100));
    FYNSSDE = ToCents(Max0(MaxOf(a, g)));
    FSRE = RebuiltIncome(FYNSSDE, FMSXMHJ, FSRE_CJ);
    SplitIncome();
    CalcTaxOfYNSSDE(true);
    return ApportionAndClose();
  });
}

// ---- checks

int32_t TTaxItemWJRYGZXJ::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemWJRYGZXJ.Verify", FErrorInfo.Get(), [&] {
    // DoVerify is called and not Verify, which would open a second guard inside this one. Its hint
    // is remembered until the checks specific to this record have passed.
    const int32_t wage = TTaxItemZCGZXJ::DoVerify(field, params);
    if (wage == kResultFailed) return kResultFailed;
    auto refuse = [&](const std::string& text, const char* prop) {
      FErrorInfo->SetError(kErrMessage, text);
      field = prop;
      return kResultFailed;
    };

    // Only the codes the apportionment has a formula for: a code it cannot
    // compute would pass the check and fail every computation.
    if (!IsKnownFormula(FSYGS)) return refuse(kMsgBadFormula, "SYGS");

    using T = TTaxItemWJRYGZXJ;
    if (CheckRanges<T>(*this, FErrorInfo.Get(), field,
                       {{&T::FJNSDJNZF, "境内所得境内支付", "JNSDJNZF"},
                        {&T::FJWSDJNZF, "境外所得境内支付", "JWSDJNZF"},
                        {&T::FJNSDJWZF, "境内所得境外支付", "JNSDJWZF"},
                        {&T::FJWSDJWZF, "境外所得境外支付", "JWSDJWZF"},
                        {&T::FZFBT, "住房补贴", "ZFBT"},
                        {&T::FHSBT, "伙食补贴", "HSBT"},
                        {&T::FXYF, "洗衣费", "XYF"},
                        {&T::FBQF, "搬迁费", "BQF"},
                        {&T::FCCBT, "出差补贴", "CCBT"},
                        {&T::FTQF, "探亲费", "TQF"},
                        {&T::FYYPXF, "语言培训费", "YYPXF"},
                        {&T::FZNJYF, "子女教育经费", "ZNJYF"},
                        {&T::FQTFY, "其他费用", "QTFY"}}) != kResultOK)
      return kResultFailed;

    if (FJNTS < 0) return refuse(kMsgNegativeDaysIn, "JNTS");
    if (FJWTS < 0) return refuse(kMsgNegativeDaysOut, "JWTS");
    // FDYTS holds the day count stored by the last computation, so that has to come first. The sum
    // is tested for each formula; the formula code changes only the wording of the message. Half
    // days are possible, as the counts are floating-point values.
    if (FJNTS + FJWTS > FDYTS)
      return refuse(FSYGS == 2 || FSYGS == 3 ? kMsgDaysSumAboveMonth : kMsgDaysAboveMonth, "JNTS");

    const Currency w = Acquire(GetTaxParamDict)->GetForeignDeductionStandard();
    // Stricter than the inherited check, which also lets 0 and the base standard through: for this
    // record only the foreign standard is accepted.
    if (FFYKCBZ != w)
      return refuse(rtl::Format(kMsgForeignStandard, {GeneralText(w)}), kPropFYKCBZ);

    // A hint, not a refusal: the exempt allowances may exceed the income, but the user should see
    // it. This text takes the place of one left by the wage checks.
    if (FSRE < FMSSD) {
      FErrorInfo->SetError(kErrMessage, kMsgExemptAboveIncome);
      return kResultHint;
    }
    return wage == kResultHint ? kResultHint : kResultOK;
  });
}

// ---------------------------------------------------------------- TTaxItemQNYCXJJ

const TClassInfo TTaxItemQNYCXJJ::ClassInfo =
    MakeClassInfo<TTaxItemQNYCXJJ, TTaxItemGZXJ, ITaxItemQNYCXJJ>("TTaxItemQNYCXJJ",
                                                                  &TTaxItemQNYCXJJ::Props);

const TPropList* TTaxItemQNYCXJJ::Props() {
  using T = TTaxItemQNYCXJJ;
  // Built in steps instead of one chain because one property gets its own accessors. Its null
  // setter makes it readable but not assignable.
  static const TPropList table = [] {
    TPropTableBuilder<T> b(TTaxItem::Props());
    b.Money("DYGZ", &T::FDYGZ).Money("DYGZJCFY", &T::FDYGZJCFY);
    // Written by the tax-exclusive computation only.
    b.Add(
        "GZXJDYFYKCBZCE", pkCurrency, "Currency", 0, 0,
        [](const TObject& o) { return rtl::Variant(static_cast<const T&>(o).FGZXJDYFYKCBZCE); },
        nullptr);
    b.Money("YGYNSE", &T::FYGYNSE);
    return b.Build();
  }();
  return &table;
}

void TTaxItemQNYCXJJ::GetItemKey(std::string& key) {
  // The declaration year of the open declaration, not the record's month.
  const rtl::TDateTime month =
      Acquire(GetBaseFuncs)->FirstDayOfMonth(Acquire(GetSBInfo)->GetSDYF());
  int year = 0, m = 0, d = 0;
  rtl::DecodeDate(month, year, m, d);
  // The key spans the whole calendar year, so two bonuses of one taxpayer share it even when their
  // months differ. An open declaration of May 2014 gives NSRID_SDXM_20140101_20141231.
  key = GetNSRID() + "_" + GetSDXM() + "_" +
        rtl::FormatDateTime("yyyymmdd", rtl::EncodeDate(year, 1, 1)) + "_" +
        rtl::FormatDateTime("yyyymmdd", rtl::EncodeDate(year, 12, 31));
}

void TTaxItemQNYCXJJ::GetSRECaption(std::string& caption) {
  caption = "全年一次性奖金额";
}

int32_t TTaxItemQNYCXJJ::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemQNYCXJJ.Verify", FErrorInfo.Get(),
                   [&] { return TTaxItem::Verify(field, params); });
}

void TTaxItemQNYCXJJ::CalcShortfall() {
  // A wage of 3000 against deductions of 3500 leaves 500 that may still be taken off the bonus; a
  // wage above its deductions leaves nothing. FZYKCJZE is added in either case.
  FMSXMHJ = Max0(FDYGZJCFY - FDYGZ) + FZYKCJZE;
}

// Finds the bracket by a twelfth of the bonus: for 24000 it is that of 2000. The tax answered is
// that of one twelfth, so whether it is stored or not, WholeBonusTax has to follow and set the
// real one.
void TTaxItemQNYCXJJ::LookUpTwelfth(bool takeTax) {
  Currency tax;
  ProgressiveLookup(FSDXM, FSDYF, Store(LD(FYNSSDE) / 12), tax);
  if (takeTax) FYNSE = tax;
}

void TTaxItemQNYCXJJ::WholeBonusTax() {
  // The whole taxable bonus at the rate of its twelfth, less one quick
  // deduction.
  FYNSE = ToCents(Max0(TaxAtRate(FYNSSDE)));
}

// With a bonus of 24000 and a shortfall of 500 the taxable amount is 23500. Its twelfth, 1958.33,
// falls for instance into rate 10 with quick deduction 105, and the tax on the whole is 2350 - 105
// = 2245.
int32_t TTaxItemQNYCXJJ::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemQNYCXJJ.CalcTax_HS", FErrorInfo.Get(), [&] {
    CalcShortfall();
    FYNSSDE = Max0(FSRE_CJ - FMSXMHJ);
    LookUpTwelfth(true);
    WholeBonusTax();
    CalcSJYNSE();
    FSRE = FSRE_CJ;
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemQNYCXJJ::CalcTax_BHS(const std::string&) {
  return GuardedOp("TTaxItemQNYCXJJ.CalcTax_BHS", FErrorInfo.Get(), [&] {
    // The shortfall as a value of zero or below, bounded by the standard.
    FGZXJDYFYKCBZCE =
        MaxOf(FDYGZ - FDYGZJCFY < Currency() ? FDYGZ - FDYGZJCFY : Currency(), -FFYKCBZ);
    // The shortfall has a negative sign here, so adding it lowers the amount. With 20000 entered,
    // a shortfall of -500 and no FZYKCJZE, x is 19500 and its twelfth 1625 selects the bracket.
    const Currency x = FSRE_CJ + FGZXJDYFYKCBZCE - FZYKCJZE;
    BracketLookup(2, static_cast<double>(LD(x) / 12));
    // Continuing with rate 10 and quick deduction 105: (19500 - 105) / 0.9 = 21550, and taking
    // away the negative shortfall adds 500, so the gross bonus is 22050.
    FSRE = Store(rtl::SafeDivide(LD(x) - LD(FSSKCS), 1 - LD(FSL) / 100) - LD(FGZXJDYFYKCBZCE) +
                 LD(FZYKCJZE));
    FMSXMHJ = FZYKCJZE - FGZXJDYFYKCBZCE;
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    // The twelfth is now that of the grossed-up amount, which may have reached a higher bracket
    // than the first lookup found. In the example 21550 is taxed with 2050, and 22050 less that is
    // the 20000 entered.
    BracketLookup(3, static_cast<double>(LD(FYNSSDE) / 12));
    FYNSE = ToCents(TaxAtRate(FYNSSDE));
    // Without a tax the employer bears nothing, so the income returns to the entered amount; the
    // gross-up could otherwise leave the shortfall in it.
    if (FYNSE == Currency()) FSRE = FSRE_CJ;
    CalcSJYNSE();
    FSRE_SF = FSRE - FSJYNSE;
    FSRE_BHS = FSRE - FYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemQNYCXJJ::CalcTax_DEFD(const std::string&) {
  return GuardedOp("TTaxItemQNYCXJJ.CalcTax_DEFD", FErrorInfo.Get(), [&] {
    CalcShortfall();
    // The amount borne counts as bonus, so it is part of the twelfth that selects the bracket and
    // of FSRE below.
    FYNSSDE = Max0(FSRE_CJ + FGZFDSE - FMSXMHJ);
    LookUpTwelfth(false);
    WholeBonusTax();
    CalcSJYNSE();
    FSRE = FSRE_CJ + FGZFDSE;
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemQNYCXJJ::CalcTax_BLFD(const std::string&) {
  return GuardedOp("TTaxItemQNYCXJJ.CalcTax_BLFD", FErrorInfo.Get(), [&] {
    CalcShortfall();
    const Currency a = FSRE_CJ - FMSXMHJ;
    // The clamp serves the lookup only; the equation below works with the signed amount and is
    // clamped as a whole afterwards.
    BracketLookup(2, Store(LD(Max0(a)) / 12).ToDouble());
    const long double share = FGZFDBL;
    FYNSSDE = ToCents(
        Max0(Store(rtl::SafeDivide(LD(a) - LD(FSSKCS) * share, 1 - share * LD(FSL) / 100))));
    Currency tax;
    // Needed for the rate and quick deduction of the grossed-up twelfth. The tax it answers is for
    // one twelfth and is replaced by that of the whole bonus just after.
    ProgressiveLookup(FSDXM, FSDYF, Store(LD(FYNSSDE) / 12), tax);
    FYNSE = ToCents(tax);
    // Rounded to cents like every other tax amount.
    WholeBonusTax();
    CalcSJYNSE();
    FSRE = RebuiltIncome(FYNSSDE, FMSXMHJ, FSRE_CJ);
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemQNYCXJJ::CalcTax_FDCGYJZGSK(const std::string&) {
  return GuardedOp("TTaxItemQNYCXJJ.CalcTax_FDCGYJZGSK", FErrorInfo.Get(), [&] {
    CalcShortfall();
    // p is the taxable bonus without any tax borne and acts as the floor; b leaves out YGYNSE, the
    // part of the tax that the employee bears, and only b is grossed up.
    const Currency p = FSRE_CJ - FMSXMHJ;
    const Currency b = FSRE_CJ - FYGYNSE - FMSXMHJ;
    BracketLookup(2, Store(LD(Max0(b)) / 12).ToDouble());
    const Currency g = Store(rtl::SafeDivide(LD(b) - LD(FSSKCS), 1 - LD(FSL) / 100));
    FYNSSDE = Max0(MaxOf(p, g));
    LookUpTwelfth(true);
    WholeBonusTax();
    CalcSJYNSE();
    FSRE = RebuiltIncome(FYNSSDE, FMSXMHJ, FSRE_CJ);
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemQNYCXJJ::UpdateBasicData(IPtr<ITaxItems>& items, const std::string& caption) {
  return GuardedOp("TTaxItemQNYCXJJ.UpdateBasicData", FErrorInfo.Get(), [&] {
    // Cleared before the list is looked at, so a failed or empty update leaves zeros and not
    // another month's wage.
    FDYGZ = FDYGZJCFY = FFYKCBZ = Currency();
    IPtr<ITaxItem> first = FirstRecord(items);
    if (!first) {
      FErrorInfo->SetErrorFmt(kErrTaxpayerDataMissing, kMsgDataMissing,
                              {GetXM(), GetZZHM(), caption});
      return kResultFailed;
    }
    // Only the first record of the list is used. If it is no wage record the three values stay 0
    // and the update still succeeds.
    if (IPtr<ITaxItemZCGZXJ> wage = WageRecordOf(first.Get())) {
      FDYGZ = wage->GetSRE();
      // The wage record's FZYKCJZE is taken out because CalcShortfall adds this record's own;
      // otherwise two such deductions would enter the shortfall.
      FDYGZJCFY = wage->GetMSXMHJ() - wage->GetZYKCJZE();
      FFYKCBZ = wage->GetFYKCBZ();
    }
    return kResultOK;
  });
}

// ---------------------------------------------------------------- TTaxItemNTYCXBC

namespace {

constexpr const char* kMsgMonthsNotPositive = "项目[分摊月份数]不能小于等于0，请检查！";
constexpr const char* kMsgMonthsTooMany = "项目[分摊月份数]超过有效范围[%d]！";
constexpr const char* kMsgPaidAboveTax = "项目[已缴税额]不能大于应纳税额，请重新录入补偿收入！";
// Also the upper limit for the months of the early-retirement subsidy further down.
constexpr int32_t kMaxMonths = 999;

}  // namespace

const TClassInfo TTaxItemNTYCXBC::ClassInfo =
    MakeClassInfo<TTaxItemNTYCXBC, TTaxItemGZXJ, ITaxItemNTYCXBC>("TTaxItemNTYCXBC",
                                                                  &TTaxItemNTYCXBC::Props);

const TPropList* TTaxItemNTYCXBC::Props() {
  using T = TTaxItemNTYCXBC;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Money("DYGZ", &T::FDYGZ)
                                     .Money("DYGZJCFY", &T::FDYGZJCFY)
                                     .Money("YJBCE", &T::FYJBCE)
                                     .Int32("FTYFS", &T::FFTYFS)
                                     .Money("YYNSSDE", &T::FYYNSSDE)
                                     .Build();
  return &table;
}

void TTaxItemNTYCXBC::Create() {
  TTaxItemGZXJ::Create();
  // One month is the neutral start: the compensation is not divided, and the value passes the
  // check for a positive count.
  FFTYFS = 1;
}

void TTaxItemNTYCXBC::GetItemKey(std::string& key) {
  IPtr<IBaseFuncs> funcs = Acquire(GetBaseFuncs);
  const std::string month = Acquire(GetSBInfo)->GetSDYF();
  // Covers the month of the open declaration, for instance 2014-02-01_2014-02-28. The dates carry
  // hyphens here, while the termination and subsidy records use yyyymmdd; keys of the two forms
  // never compare equal.
  key = GetNSRID() + "_" + GetSDXM() + "_" +
        rtl::FormatDateTime("yyyy-mm-dd", funcs->FirstDayOfMonth(month)) + "_" +
        rtl::FormatDateTime("yyyy-mm-dd", funcs->LastDayOfMonth(month));
}

void TTaxItemNTYCXBC::GetSRECaption(std::string& caption) {
  caption = "内退一次性补偿收入";
}

int32_t TTaxItemNTYCXBC::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemNTYCXBC.Verify", FErrorInfo.Get(), [&] {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    if (FFTYFS <= 0) {
      FErrorInfo->SetError(kErrMessage, kMsgMonthsNotPositive);
      field = "FTYFS";
      return kResultFailed;
    }
    if (FFTYFS > kMaxMonths) {
      FErrorInfo->SetErrorFmt(kErrMessage, kMsgMonthsTooMany, {kMaxMonths});
      field = "FTYFS";
      return kResultFailed;
    }
    // Compares with the tax stored by the last computation. The property named is the income,
    // because a larger compensation is what the message asks the user to enter.
    if (FYJSE > FYNSE) {
      FErrorInfo->SetError(kErrMessage, kMsgPaidAboveTax);
      field = kPropSRE;
      return kResultFailed;
    }
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

// With a wage of 3000, a compensation of 60000 over 20 months and a standard of 3500, the bracket
// is that of 3000 + 3000 - 3500 = 2500. At rate 10 and quick deduction 105 the tax on 3000 + 60000
// - 3500 = 59500 is then 5845. The month's wage is taxed along with it, which is why the tax
// already withheld is taken off.
int32_t TTaxItemNTYCXBC::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemNTYCXBC.CalcTax_HS", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    // A month count of 0 or below (which the check refuses) takes the whole
    // compensation as one month's share.
    FYJBCE = FFTYFS <= 0 ? FSRE : Store(LD(FSRE) / FFTYFS);
    FYYNSSDE = FDYGZ + FYJBCE - FFYKCBZ;
    // FYNSE only receives the monthly answer here and is overwritten two lines on; the step is
    // made for FSL and FSSKCS.
    ProgressiveLookup(FSDXM, FSDYF, FYYNSSDE, FYNSE);
    FYNSSDE = Max0(FDYGZ + FSRE - FFYKCBZ);
    FYNSE = ToCents(TaxAtRate(FYNSSDE));
    // Reset before CalcSJYNSE, which would otherwise take a reduction left in the record off the
    // tax.
    FJMSE = Currency();
    CalcSJYNSE();
    FSRE_SF = FSRE - FSJYNSE;
    FMSXMHJ = FFYKCBZ;
    return kResultOK;
  });
}

int32_t TTaxItemNTYCXBC::UpdateBasicData(IPtr<ITaxItems>& items, const std::string& caption) {
  return GuardedOp("TTaxItemNTYCXBC.UpdateBasicData", FErrorInfo.Get(), [&] {
    // FYJSE is cleared with the rest, since it is subtracted from the tax of this record: a value
    // from an earlier update would lower the result for another month.
    FDYGZ = FDYGZJCFY = FFYKCBZ = FYJSE = Currency();
    IPtr<ITaxItem> first = FirstRecord(items);
    if (!first) {
      FErrorInfo->SetErrorFmt(kErrTaxpayerDataMissing, kMsgDataMissing,
                              {GetXM(), GetZZHM(), caption});
      return kResultFailed;
    }
    if (IPtr<ITaxItemZCGZXJ> wage = WageRecordOf(first.Get())) {
      FDYGZ = wage->GetSRE();
      FDYGZJCFY = wage->GetMSXMHJ() - wage->GetZYKCJZE();
      FFYKCBZ = wage->GetFYKCBZ();
      // The tax already withheld on the month's wage.
      FYJSE = wage->GetSJYNSE();
    }
    return kResultOK;
  });
}

// ---------------------------------------------------------------- TTaxItemQYNJ

namespace {

// The annuity records look their rates up under this code instead of their own.
constexpr const char* kWageSDXM = "0101";
constexpr const char* kMsgContributionNotPositive = "企业缴费额不能小于等于0，请输入！";
constexpr const char* kMsgBackFilingOnly =
    "本报表仅适用于“补报2013年及以前年度月份的企业年金（企业缴纳部分）”的情形。";
constexpr const char* kMsgNotMonthStart = "起始日期不为月初第一天，请检查！";
constexpr const char* kMsgNotMonthEnd = "终止日期日期不为月末最后一天，请检查！";
constexpr const char* kMsgOneYearOnly = "项目[所得起始、终止日期]只能在一个年度以内，请检查！";
constexpr const char* kMsgOldStartJan1 =
    "所得终止日期在2010年以前时，所得起始日期必须为当年1月1号，请检查！";
constexpr const char* kMsgOldEndDec31 =
    "所得终止日期在2010年以前时，所得终止日期必须为当年12月31号，请检查！";

// Quick deductions of the old nine-rate wage table by rate in percent.
struct TOldQuick {
  double rate;
  double quick;
};
constexpr TOldQuick kOldQuick[] = {{5, 0},     {10, 25},   {15, 125},   {20, 375},  {25, 1375},
                                   {30, 3375}, {35, 6375}, {40, 10375}, {45, 15375}};

}  // namespace

const TClassInfo TTaxItemQYNJ::ClassInfo =
    MakeClassInfo<TTaxItemQYNJ, TTaxItemGZXJ, ITaxItemQYNJ>("TTaxItemQYNJ", &TTaxItemQYNJ::Props);

const TPropList* TTaxItemQYNJ::Props() {
  using T = TTaxItemQYNJ;
  static const TPropList table = [] {
    TPropTableBuilder<T> b(TTaxItem::Props());
    b.Money("DYGZJCFY", &T::FDYGZJCFY);
    // Through the setter, which keeps DYGZ at 0 or above.
    b.Add(
        "DYGZ", pkCurrency, "Currency", 0, 0,
        [](const TObject& o) { return rtl::Variant(static_cast<const T&>(o).FDYGZ); },
        [](TObject& o, const rtl::Variant& v) { static_cast<T&>(o).SetDYGZ(v.AsCurrency()); });
    b.Money("DNPJYNSSDE", &T::FDNPJYNSSDE);
    return b.Build();
  }();
  return &table;
}

// The comparison is exact, which works because whole percentages have an exact double value: 20
// finds 375. A rate that is not in the table, such as 3 or 22.5, gives a quick deduction of 0.
double TTaxItemQYNJ::GetSSKCSBySL(double rate) {
  for (const TOldQuick& q : kOldQuick)
    if (q.rate == rate) return q.quick;
  return 0;
}

void TTaxItemQYNJ::SetDYGZ(Currency value) {
  FDYGZ = Max0(value);
}

void TTaxItemQYNJ::GetSRECaption(std::string& caption) {
  caption = "企业缴费额";
}

int32_t TTaxItemQYNJ::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemQYNJ.CalcTax_HS", FErrorInfo.Get(), [&] {
    // Years are compared as text; with four digits each the order of the texts is the order of the
    // years. The end date decides, not the record's month.
    const bool from2010 = rtl::FormatDateTime("yyyy", FZZRQ) >= "2010";
    FSRE = FSRE_CJ;
    // The shortfall of the month's wage below its deductions.
    FMSXMHJ = Max0(FDYGZJCFY - FDYGZ);
    FYNSSDE = FSRE;
    if (from2010) {
      // With a wage of 3000 and deductions of 3500, a contribution of 400 is covered by the
      // shortfall and gives 0, while one of 800 leaves 300 taxable. With a wage of 4000 there is
      // no shortfall, and the whole 800 is taxed.
      if (FDYGZ + FSRE <= FDYGZJCFY)
        FYNSSDE = Currency();
      else if (FDYGZ > FDYGZJCFY)
        FYNSSDE = FSRE;
      else
        FYNSSDE = FSRE - (FDYGZJCFY - FDYGZ);
      ProgressiveLookup(kWageSDXM, FSDYF, FYNSSDE, FYNSE);
      FYNSE = ToCents(FYNSE);
    } else {
      // The whole contribution at the rate that the year's average taxable
      // income reaches (or the rate the user chose), less the quick
      // deduction of the old nine-rate table. A failure here fails the
      // computation: a tax left from an earlier run must not pass as computed.
      auto oldTableTax = [&] {
        // Replaces the quick deduction that a lookup has just left by the one of the old table for
        // the same rate. A contribution of 5000 at rate 20 gives 1000 - 375 = 625.
        FSSKCS = Store(GetSSKCSBySL(FSL.ToDouble()));
        FYNSE = ToCents(TaxAtRate(FYNSSDE));
        FYNSE = Max0(FYNSE);
      };
      // A rate marked as changed by the user is kept and no lookup is made, because
      // ProgressiveLookup would overwrite FSL.
      if (UserChangeProp(FTag, kPropSL)) {
        oldTableTax();
      } else {
        const Currency average = Max0(FDNPJYNSSDE);
        // The rate is looked up for the month in which the income period begins, not for the
        // record's month FSDYF, since the contribution belongs to that earlier period.
        const std::string month = rtl::FormatDateTime("yyyymm", FQSRQ);
        Currency tax;
        ProgressiveLookup(kWageSDXM, month, average, tax);
        oldTableTax();
      }
    }
    CalcSJYNSE();
    return kResultOK;
  });
}

int32_t TTaxItemQYNJ::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemQYNJ.Verify", FErrorInfo.Get(), [&] {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    auto refuse = [&](const char* text, const char* prop) {
      FErrorInfo->SetError(kErrMessage, text);
      field = prop;
      return kResultFailed;
    };
    int startYear = 0, startMonth = 0, startDay = 0;
    int endYear = 0, endMonth = 0, endDay = 0;
    rtl::DecodeDate(FQSRQ, startYear, startMonth, startDay);
    rtl::DecodeDate(FZZRQ, endYear, endMonth, endDay);
    const std::string year = rtl::FormatDateTime("yyyy", FZZRQ);

    // The order of these checks decides which message a record with several errors shows. The
    // later ones build on the earlier: the January and December tests assume dates that already
    // lie in one year.
    if (FSRE <= Currency()) return refuse(kMsgContributionNotPositive, kPropSRE);
    if (year >= "2014") return refuse(kMsgBackFilingOnly, kPropZZRQ);
    if (startDay != 1) return refuse(kMsgNotMonthStart, kPropQSRQ);
    // Compared with the length of the end month itself, so 29 February is required in a leap year
    // and 28 in others.
    if (endDay != rtl::DaysInMonth(endYear, endMonth)) return refuse(kMsgNotMonthEnd, kPropZZRQ);
    if (startYear != endYear) return refuse(kMsgOneYearOnly, kPropZZRQ);
    // Before 2010 the period must be the full calendar year; those are the years for which the
    // computation uses the year's average taxable income.
    if (year < "2010" && rtl::FormatDateTime("yyyy-mm-dd", FQSRQ) != year + "-01-01")
      return refuse(kMsgOldStartJan1, kPropQSRQ);
    if (year < "2010" && rtl::FormatDateTime("yyyy-mm-dd", FZZRQ) != year + "-12-31")
      return refuse(kMsgOldEndDec31, kPropZZRQ);
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

int32_t TTaxItemQYNJ::GetSLList(std::string& list, int32_t& index) {
  return GuardedOp("TTaxItemQYNJ.GetSLList", FErrorInfo.Get(), [&] {
    // Uses the same code and start month as the lookup in the computation, so the rates offered
    // come from the table that the automatic choice would use.
    list = Acquire(GetTaxRateDict)->GetRateList(kWageSDXM, rtl::FormatDateTime("yyyymm", FQSRQ));
    FormatSLList(list);
    index = 0;
    return kResultOK;
  });
}

int32_t TTaxItemQYNJ::UpdateBasicData(IPtr<ITaxItems>& items, const std::string& caption) {
  return GuardedOp("TTaxItemQYNJ.UpdateBasicData", FErrorInfo.Get(), [&] {
    FDYGZ = FDYGZJCFY = FFYKCBZ = FYJSE = Currency();
    // A missing list counts as an empty one. The failure below returns before the average is
    // formed, so the count used as its divisor is never 0.
    const int32_t count = items ? items->GetCount() : 0;
    if (count <= 0) {
      FErrorInfo->SetErrorFmt(kErrTaxpayerDataMissing, kMsgDataMissing,
                              {GetXM(), GetZZHM(), caption});
      return kResultFailed;
    }
    for (int32_t i = 0; i < count; ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      // Unlike the bonus record, which reads just the first record, this one adds up the wage
      // records of the whole period.
      IPtr<ITaxItemZCGZXJ> wage = WageRecordOf(item.Get());
      if (!wage) continue;
      FDYGZ += wage->GetSRE();
      FDYGZJCFY += wage->GetMSXMHJ() - wage->GetZYKCJZE();
      FFYKCBZ += wage->GetFYKCBZ();
      // Adds up the tax recorded as already paid, YJSE, where the early-retirement compensation
      // takes over the wage record's remaining tax.
      FYJSE += wage->GetYJSE();
    }
    // Averaged over every record of the list, other kinds included.
    FFYKCBZ = Store(LD(FFYKCBZ) / count);
    return kResultOK;
  });
}

// ================================================================ the one-off wage incomes
// The foreigners' multi-month bonus, the termination compensation, the
// stock-option income, the early-retirement subsidy and the annuity receipt.
// Each is taxed with the month's wage table; a month without one fails the
// computation (a tax of 0 computed without a table would pass as correct).

namespace {

constexpr const char* kMsgDaysNotPositive = "项目[当月境内工作天数]不能小于等于0！";
constexpr const char* kMsgDaysNotBelowPeriod = "项目[当月境内工作天数]不能大于或等于当月天数！";
constexpr const char* kMsgDaysNotHalves = "项目[当月境内工作天数]必须为0.5的倍数！请检查！";
constexpr const char* kMsgYearsNotPositive = "项目[实际工作年限数]不能小于等于0，请检查！";
constexpr const char* kMsgYearsNotHalves = "项目[实际工作年限数]必须是0.5的倍数，请检查！";
constexpr const char* kMsgYearsAbove12 = "项目[实际工作年限数]不能大于12，请检查！";
constexpr const char* kMsgExemptCap = "超出免征额上限，上限为[%s]元！";
constexpr const char* kMsgTerminationDeductionsAboveIncome =
    "请注意：\r\n\r\n基本养老保险金+基本医疗保险金+失业保险金+住房公积金+其它免税所得大于了一次性收入"
    "补偿额。";
constexpr const char* kMsgMonthsNotChosen = "规定月份数不能小于等于0，请选择规定月份数！";
constexpr const char* kMsgActualTaxNegative = "实际应纳税额不能小于零！";
constexpr const char* kMsgSubsidyMonthsNotPositive = "项目[分摊月份数]不能小于等于为0，请检查！";
constexpr const char* kMsgReceiptNotPositive = "年金领取收入额不能小于等于0，请检查！";
constexpr const char* kMsgContributionsNotPositive = "全部缴费额不能小于等于0，请检查！";
constexpr const char* kMsgTaxedAboveAll = "已完税缴费额不能大于全部缴费额，请检查！";
constexpr const char* kMsgReceiptAboveAll = "年金领取收入额不能大于全部缴费额，请检查！";
constexpr const char* kMsgOneSumMonths =
    "当选择一次性领取余额时，分摊月份数只能填写1或者12。\r\n“分摊月份数为12”仅适用于个人出国定居或死亡"
    "后继承的情形。";
constexpr const char* kMsgReceiptMonths = "分摊月份数只能填1至12的数字。";
constexpr const char* kMsgGDYFSChoose = "－请选择－";

// The key of a record kept once per taxpayer, income item and declaration
// month: NSRID_SDXM_first_last day of the open month in the given date form.
std::string OpenMonthKey(const std::string& nsrid, const std::string& sdxm, const char* format) {
  IPtr<IBaseFuncs> funcs = Acquire(GetBaseFuncs);
  const std::string month = Acquire(GetSBInfo)->GetSDYF();
  return nsrid + "_" + sdxm + "_" + rtl::FormatDateTime(format, funcs->FirstDayOfMonth(month)) +
         "_" + rtl::FormatDateTime(format, funcs->LastDayOfMonth(month));
}

// A list of deduction standards as the list text: one line per value.
std::string StandardsText(const std::vector<Currency>& values) {
  std::string list;
  for (const Currency& v : values) list += (list.empty() ? "" : "\r\n") + ListLine(v);
  return list;
}

// The deduction-standard check of the one-off compensations: with the
// agent's switch the base standard or base plus additional; without it one
// of the values the record's own list offers (a standard outside the list
// would give a wrong tax without a word). -1 with the error set, else 0.
int32_t CheckStandard(Currency fykcbz, const std::vector<Currency>& offered, IErrorInfo* error,
                      std::string& field) {
  std::vector<Currency> allowed = offered;
  // The switch replaces the offered list and does not extend it: 0 is then refused although the
  // record's list may show it.
  if (Acquire(GetKjywrInfo)->UsesAdditionalDeduction()) {
    IPtr<ITaxParamDict> dict = Acquire(GetTaxParamDict);
    const Currency s1 = dict->GetDeductionStandard();
    allowed = {s1, s1 + dict->GetAdditionalDeduction()};
  }
  for (const Currency& v : allowed)
    if (fykcbz == v) return kResultOK;
  std::string values;
  // The message is built from the list just tested, such as 0或者3500, so text and rule cannot drift
  // apart.
  for (const Currency& v : allowed) values += (values.empty() ? "" : "或者") + GeneralText(v);
  error->SetError(kErrMessage, "费用扣除标准不符合规定(" + values + ")！");
  field = kPropFYKCBZ;
  return kResultFailed;
}

}  // namespace

// ---------------------------------------------------------------- TTaxItemWJRYSYJJ

const TClassInfo TTaxItemWJRYSYJJ::ClassInfo =
    MakeClassInfo<TTaxItemWJRYSYJJ, TTaxItemGZXJ, ITaxItemWJRYSYJJ>("TTaxItemWJRYSYJJ",
                                                                    &TTaxItemWJRYSYJJ::Props);

const TPropList* TTaxItemWJRYSYJJ::Props() {
  using T = TTaxItemWJRYSYJJ;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Money("JNTS", &T::FJNTS)
                                     .Money("YGYNSE", &T::FYGYNSE)
                                     .Build();
  return &table;
}

void TTaxItemWJRYSYJJ::Create() {
  TTaxItemGZXJ::Create();
  // One raw scale is 1.0000, hence one day. The day count is kept as fixed-point money, which
  // holds half days exactly.
  FJNTS = Currency::FromRaw(Currency::kScale);
}

void TTaxItemWJRYSYJJ::GetSRECaption(std::string& caption) {
  caption = "当月取得数月奖金额";
}

// Taxes FYNSSDE in one step, with no standard deduction and no spreading over months. The caller
// sets FSRE and FYNSSDE first. The lookup replaces a bracket left by a gross-up with that of the
// final amount.
void TTaxItemWJRYSYJJ::TaxWhole() {
  Currency tax;
  ProgressiveLookup(FSDXM, FSDYF, FYNSSDE, tax);
  FYNSE = ToCents(tax);
  FJMSE = Currency();
  CalcSJYNSE();
  FSRE_SF = FSRE - FSJYNSE;
}

// Returns the taxable income that leaves the given amount after tax: 4000 at rate 10 with quick
// deduction 105 gives 4327.7778. FSL and FSSKCS change as a side effect.
Currency TTaxItemWJRYSYJJ::GrossUpAt(Currency amount) {
  BracketLookup(2, amount.ToDouble());
  // Exact in fixed point; a rate of 100 raises.
  return (amount - FSSKCS) * kHundred / (kHundred - FSL);
}

int32_t TTaxItemWJRYSYJJ::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemWJRYSYJJ.CalcTax_HS", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    FYNSSDE = Max0(FSRE);
    TaxWhole();
    return kResultOK;
  });
}

int32_t TTaxItemWJRYSYJJ::CalcTax_DEFD(const std::string&) {
  return GuardedOp("TTaxItemWJRYSYJJ.CalcTax_DEFD", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ + FGZFDSE;
    FYNSSDE = Max0(FSRE);
    TaxWhole();
    return kResultOK;
  });
}

int32_t TTaxItemWJRYSYJJ::CalcTax_BHS(const std::string&) {
  return GuardedOp("TTaxItemWJRYSYJJ.CalcTax_BHS", FErrorInfo.Get(), [&] {
    // Either the entered bonus plus the given tax or the gross-up, whichever is larger. For 4000
    // entered and a YGYNSE of 200 the gross-up of 4327.7778 wins over 4200.
    const Currency p = FSRE_CJ + FYGYNSE;
    const Currency g = GrossUpAt(Max0(FSRE_CJ));
    FYNSSDE = MaxOf(p, g);
    FSRE = FYNSSDE;
    TaxWhole();
    return kResultOK;
  });
}

int32_t TTaxItemWJRYSYJJ::CalcTax_BLFD(const std::string&) {
  return GuardedOp("TTaxItemWJRYSYJJ.CalcTax_BLFD", FErrorInfo.Get(), [&] {
    const Currency a = Max0(FSRE_CJ);
    BracketLookup(2, a.ToDouble());
    // The proportional equation of the wage record again, without deductions: the bonus itself is
    // the amount before tax is added.
    const long double share = FGZFDBL;
    FYNSSDE = Store(rtl::SafeDivide(LD(a) - LD(FSSKCS) * share, 1 - share * LD(FSL) / 100));
    FSRE = FYNSSDE;
    TaxWhole();
    return kResultOK;
  });
}

int32_t TTaxItemWJRYSYJJ::CalcTax_FDCGYJZGSK(const std::string&) {
  return GuardedOp("TTaxItemWJRYSYJJ.CalcTax_FDCGYJZGSK", FErrorInfo.Get(), [&] {
    const Currency p = FSRE_CJ;
    // Only the bonus without YGYNSE is grossed up. Because the larger value counts, the taxable
    // income never falls below the entered bonus.
    const Currency g = GrossUpAt(Max0(FSRE_CJ - FYGYNSE));
    FYNSSDE = MaxOf(p, g);
    FSRE = FYNSSDE;
    TaxWhole();
    return kResultOK;
  });
}

int32_t TTaxItemWJRYSYJJ::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemWJRYSYJJ.Verify", FErrorInfo.Get(), [&] {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    auto refuse = [&](const char* text) {
      FErrorInfo->SetError(kErrMessage, text);
      field = "JNTS";
      return kResultFailed;
    };
    // A period from 1 to 31 May counts 31 days, so 30.5 is the highest number accepted. The test
    // on halves further down works on hundredths: 1.5 is 150 of them and passes, 1.3 is 130 and
    // fails.
    if (FJNTS > Currency()) {
      // The days of the income period, counted inclusively.
      const long double days = std::trunc(static_cast<long double>(FZZRQ - FQSRQ + 1));
      if (LD(FJNTS) >= days) return refuse(kMsgDaysNotBelowPeriod);
    }
    if (FJNTS <= Currency()) return refuse(kMsgDaysNotPositive);
    // Whole hundredths of a day, digits below them not looked at.
    if ((FJNTS.Raw() / 100) % 50 != 0) return refuse(kMsgDaysNotHalves);
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

// ---------------------------------------------------------------- TTaxItemJCLDHTYCXBC

const TClassInfo TTaxItemJCLDHTYCXBC::ClassInfo =
    MakeClassInfo<TTaxItemJCLDHTYCXBC, TTaxItemGZXJ, ITaxItemJCLDHTYCXBC>(
        "TTaxItemJCLDHTYCXBC", &TTaxItemJCLDHTYCXBC::Props);

const TPropList* TTaxItemJCLDHTYCXBC::Props() {
  using T = TTaxItemJCLDHTYCXBC;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Money("YLBX", &T::FYLBX)
                                     .Money("YLOBX", &T::FYLOBX)
                                     .Money("SYBX", &T::FSYBX)
                                     .Money("ZFGJJ", &T::FZFGJJ)
                                     .Money("ZYKCZFGJJ", &T::FZYKCZFGJJ)
                                     .Money("QT", &T::FQT)
                                     .Money("SQKCXMHJ", &T::FSQKCXMHJ)
                                     .Money("MSSD", &T::FMSSD)
                                     .Money("SJGZNXS", &T::FSJGZNXS)
                                     .Build();
  return &table;
}

void TTaxItemJCLDHTYCXBC::Create() {
  TTaxItemGZXJ::Create();
  // One year of service, which leaves the compensation undivided and passes the check.
  FSJGZNXS = Currency::FromRaw(Currency::kScale);
}

void TTaxItemJCLDHTYCXBC::GetItemKey(std::string& key) {
  key = OpenMonthKey(GetNSRID(), GetSDXM(), "yyyymmdd");
}

void TTaxItemJCLDHTYCXBC::GetSRECaption(std::string& caption) {
  caption = "一次性补偿收入额";
}

// 2.5 is stored as 25000 and leaves no remainder by 5000; 2.3 is 23000, leaves 3000 and is
// refused.
bool TTaxItemJCLDHTYCXBC::IsMultipleOfHalf(Currency v) {
  // v × 2 is whole exactly when v is a whole number of 0.5000: tested on the
  // stored integer itself, so no amount can overflow on the way.
  return v.Raw() % (Currency::kScale / 2) == 0;
}

std::vector<Currency> TTaxItemJCLDHTYCXBC::Standards(int32_t& defaultIndex) {
  IPtr<ITaxParamDict> params = Acquire(GetTaxParamDict);
  const Currency s1 = params->GetDeductionStandard();
  std::vector<Currency> values{Currency(), s1};
  defaultIndex = 0;
  // Only a taxpayer already held: the list never asks the lookup callback.
  if (FNsrItem) {
    if (FNsrItem->HasAdditionalDeduction()) {
      values.push_back(s1 + params->GetAdditionalDeduction());
      defaultIndex = 1;
    }
    if (FNsrItem->HasForeignStandard()) {
      // Replaces the whole list, including an additional standard pushed just before, so the
      // foreign standard prevails when both flags are set. The index goes back to 0 because only
      // one line is left.
      values = {params->GetForeignDeductionStandard()};
      defaultIndex = 0;
    }
  }
  return values;
}

int32_t TTaxItemJCLDHTYCXBC::GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) {
  return GuardedOp("TTaxItemJCLDHTYCXBC.GetFYKCBZList", FErrorInfo.Get(), [&] {
    list = StandardsText(Standards(defaultIndex));
    return kResultOK;
  });
}

int32_t TTaxItemJCLDHTYCXBC::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemJCLDHTYCXBC.CalcTax_HS", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    FSQKCXMHJ = FYLBX + FYLOBX + FSYBX + FZFGJJ + FQT;
    const Currency twelve = Currency::FromRaw(12 * Currency::kScale);
    // Years above 12 count as 12, for the division as well as for the multiplication back, even if
    // the record has not passed its check.
    const Currency years = FSJGZNXS > twelve ? twelve : FSJGZNXS;
    IPtr<INsrItem> taxpayer;
    GetNsrItem(taxpayer);
    if (!taxpayer) {
      // The foreigners' standard depends on the taxpayer: without one the
      // tax cannot be known, and the caller must learn why.
      FErrorInfo->SetErrorFmt(kErrMessage, kMsgNoTaxpayer, {GetNSRID()});
      return kResultFailed;
    }
    // For such a taxpayer the standard chosen in the record is overwritten, so the stored FFYKCBZ
    // shows what the tax was computed with.
    if (taxpayer->HasForeignStandard())
      FFYKCBZ = Acquire(GetTaxParamDict)->GetForeignDeductionStandard();
    FMSXMHJ = FSQKCXMHJ + FMSSD;
    // Once the deductions use up the compensation nothing is divided. The clamp further down
    // covers the other case, where a year's share stays below the standard.
    if (FSRE - FMSXMHJ <= Currency())
      FYNSSDE = Currency();
    else
      FYNSSDE = ToCents(Store(rtl::SafeDivide(LD(FSRE - FMSXMHJ), LD(years)) - LD(FFYKCBZ)));
    FYNSSDE = Max0(FYNSSDE);
    Currency tax;
    ProgressiveLookup(FSDXM, FSDYF, FYNSSDE, tax);
    // One share's tax multiplied back by the years. A compensation of 130000 less 10000 over 10
    // years gives 12000 a share and 8500 after a standard of 3500; at rate 20 with quick deduction
    // 555 that is 1145, in all 11450.
    FYNSE = ToCents(Store(LD(tax) * LD(years)));
    FJMSE = Currency();
    CalcSJYNSE();
    // The exempt income is not subtracted: it lowers the tax base but is still paid out, unlike
    // the contributions.
    FSRE_SF = FSRE - FSQKCXMHJ - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemJCLDHTYCXBC::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemJCLDHTYCXBC.Verify", FErrorInfo.Get(), [&] {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    auto refuse = [&](const std::string& text, const char* prop) {
      FErrorInfo->SetError(kErrMessage, text);
      field = prop;
      return kResultFailed;
    };
    if (FSJGZNXS <= Currency()) return refuse(kMsgYearsNotPositive, "SJGZNXS");
    if (!IsMultipleOfHalf(FSJGZNXS)) return refuse(kMsgYearsNotHalves, "SJGZNXS");
    if (FSJGZNXS > Currency::FromRaw(12 * Currency::kScale))
      return refuse(kMsgYearsAbove12, "SJGZNXS");

    IPtr<ITaxParamDict> dict = Acquire(GetTaxParamDict);
    IPtr<IBaseFuncs> funcs = Acquire(GetBaseFuncs);
    // The limit is three times the average wage: with 5000 the exempt part may reach 15000. More
    // is refused, in contrast to the housing fund cap, which gives just a hint.
    const Currency cap = dict->GetAvgWageForExemption() * Currency::FromRaw(3 * Currency::kScale);
    if (FMSSD > cap) {
      std::string text;
      funcs->FormatAmount(cap, 2, text);
      return refuse(rtl::Format(kMsgExemptCap, {text}), "MSSD");
    }
    // The standards the record's list offers for its taxpayer.
    IPtr<INsrItem> taxpayer;
    // The pointer returned is not used. The call comes first because Standards looks only at the
    // taxpayer already held in FNsrItem.
    GetNsrItem(taxpayer);
    int32_t ignored = 0;
    if (CheckStandard(FFYKCBZ, Standards(ignored), FErrorInfo.Get(), field) != kResultOK)
      return kResultFailed;

    using T = TTaxItemJCLDHTYCXBC;
    if (CheckRanges<T>(*this, FErrorInfo.Get(), field,
                       {{&T::FYLBX, "基本养老保险金", "YLBX"},
                        {&T::FYLOBX, "基本医疗保险金", "YLOBX"},
                        {&T::FSYBX, "失业保险金", "SYBX"},
                        {&T::FZFGJJ, "住房公积金", "ZFGJJ"},
                        {&T::FQT, "其它", "QT"}}) != kResultOK)
      return kResultFailed;
    // The exempt income is left out of this sum, although it is one of the deductions in the
    // computation. The hint returns before the housing fund cap is examined.
    if (FYLBX + FYLOBX + FSYBX + FZFGJJ + FQT > FSRE) {
      FErrorInfo->SetError(kErrMessage, kMsgTerminationDeductionsAboveIncome);
      return kResultHint;
    }
    if (Acquire(GetSysConfig)->CheckHousingFundCap()) {
      const Currency cap2 = dict->GetHousingFundCapOf(FSDYF);
      if (FZFGJJ > cap2) {
        std::string text;
        funcs->FormatAmount(cap2, 2, text);
        FErrorInfo->SetError(kErrMessage, rtl::Format(kMsgHousingFundCap, {text}));
        return kResultHint;
      }
    }
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

// ---------------------------------------------------------------- TTaxItemGPQQXQSR

const TClassInfo TTaxItemGPQQXQSR::ClassInfo =
    MakeClassInfo<TTaxItemGPQQXQSR, TTaxItemGZXJ, ITaxItemGPQQXQSR>("TTaxItemGPQQXQSR",
                                                                    &TTaxItemGPQQXQSR::Props);

const TPropList* TTaxItemGPQQXQSR::Props() {
  using T = TTaxItemGPQQXQSR;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Money("LJXQSR", &T::FLJXQSR)
                                     .Int32("GDYFS", &T::FGDYFS)
                                     .Build();
  return &table;
}

void TTaxItemGPQQXQSR::GetSRECaption(std::string& caption) {
  caption = "行权收入";
}

int32_t TTaxItemGPQQXQSR::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemGPQQXQSR.CalcTax_HS", FErrorInfo.Get(), [&] {
    // A month count outside 1 to 12 is brought to the nearer end, so the division below cannot
    // meet a zero.
    const int32_t months = FGDYFS <= 0 ? 1 : (FGDYFS > 12 ? 12 : FGDYFS);
    FSRE = FSRE_CJ;
    // The running total of earlier exercises is taxed together with this one; tax paid on the
    // earlier part is taken off through FYJSE in CalcSJYNSE.
    FYNSSDE = FSRE + FLJXQSR;
    Currency tax;
    ProgressiveLookup(FSDXM, FSDYF, Store(LD(FYNSSDE) / months), tax);
    // 60000 over 6 months is 10000 a month; if the lookup answers 1495 for it, the tax is 8970.
    // The host's tax is used directly here, without another pass through TaxAtRate.
    FYNSE = Max0(ToCents(Store(LD(tax) * months)));
    // No reduction applies to this income here: a JMSE left from an entry
    // would show a relief that the tax does not give (as the other one-off
    // wage incomes do, it is set to 0 and the tax is what is withheld).
    FJMSE = Currency();
    CalcSJYNSE();
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemGPQQXQSR::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemGPQQXQSR.Verify", FErrorInfo.Get(), [&] {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    // The computation treats 0 as one month, but a record in that state still shows the prompt and
    // no choice, so it is refused.
    if (FGDYFS <= 0) {
      FErrorInfo->SetError(kErrMessage, kMsgMonthsNotChosen);
      field = "GDYFS";
      return kResultFailed;
    }
    // Negative when the amounts already reported or paid exceed the newly computed tax. It reads
    // the result of the last computation.
    if (FSJYNSE < Currency()) {
      FErrorInfo->SetError(kErrMessage, kMsgActualTaxNegative);
      field = kPropSRE;
      return kResultFailed;
    }
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

int32_t TTaxItemGPQQXQSR::GetGDYFSList(std::string& list, int32_t& defaultIndex) {
  return GuardedOp("TTaxItemGPQQXQSR.GetGDYFSList", FErrorInfo.Get(), [&] {
    list = kMsgGDYFSChoose;
    for (int32_t months = 1; months <= 13; ++months) list += "\r\n" + MonthIntToText(months);
    defaultIndex = 0;
    return kResultOK;
  });
}

int32_t TTaxItemGPQQXQSR::TextToGDYFS(const std::string& text) {
  return MonthTextToInt(text);
}

void TTaxItemGPQQXQSR::GDYFSToText(int32_t months, std::string& text) {
  MonthIntToText(months, text);
}

// ---------------------------------------------------------------- TTaxItemTQTXYCXBT

const TClassInfo TTaxItemTQTXYCXBT::ClassInfo =
    MakeClassInfo<TTaxItemTQTXYCXBT, TTaxItemGZXJ, ITaxItemTQTXYCXBT>("TTaxItemTQTXYCXBT",
                                                                      &TTaxItemTQTXYCXBT::Props);

const TPropList* TTaxItemTQTXYCXBT::Props() {
  using T = TTaxItemTQTXYCXBT;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Money("YJBTE", &T::FYJBTE)
                                     .Int32("FTYFS", &T::FFTYFS)
                                     .Money("YJYNSSDE", &T::FYJYNSSDE)
                                     .Build();
  return &table;
}

void TTaxItemTQTXYCXBT::Create() {
  TTaxItemGZXJ::Create();
  FFTYFS = 1;
}

void TTaxItemTQTXYCXBT::GetItemKey(std::string& key) {
  key = OpenMonthKey(GetNSRID(), GetSDXM(), "yyyymmdd");
}

void TTaxItemTQTXYCXBT::GetSRECaption(std::string& caption) {
  caption = "一次性补贴收入";
}

std::vector<Currency> TTaxItemTQTXYCXBT::Standards(int32_t& defaultIndex) {
  IPtr<ITaxParamDict> params = Acquire(GetTaxParamDict);
  const Currency s1 = params->GetDeductionStandard();
  std::vector<Currency> values{Currency(), s1};
  defaultIndex = 0;
  // Only a taxpayer already held: the list never asks the lookup callback.
  if (FNsrItem) {
    if (FNsrItem->HasAdditionalDeduction() || FNsrItem->HasForeignStandard())
      values.push_back(s1 + params->GetAdditionalDeduction());
    // The base standard is proposed for any taxpayer held, flagged or not. The foreign flag adds
    // the same line as the additional one here and does not replace the list, unlike in the
    // termination compensation.
    defaultIndex = 1;
  }
  return values;
}

int32_t TTaxItemTQTXYCXBT::GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) {
  return GuardedOp("TTaxItemTQTXYCXBT.GetFYKCBZList", FErrorInfo.Get(), [&] {
    list = StandardsText(Standards(defaultIndex));
    return kResultOK;
  });
}

// With 120000 over 24 months the share is 5000, less a standard of 3500 leaves 1500; at rate 3
// without a quick deduction that is 45 a month and 1080 in all.
int32_t TTaxItemTQTXYCXBT::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemTQTXYCXBT.CalcTax_HS", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    const int32_t months = FFTYFS <= 0 ? 1 : FFTYFS;
    FYJBTE = Store(LD(FSRE) / months);
    Currency tax;
    // Called for the bracket only; the tax it answers is not used. The difference is passed
    // unclamped, and the clamped value is formed in the next step.
    ProgressiveLookup(FSDXM, FSDYF, FYJBTE - FFYKCBZ, tax);
    FYJYNSSDE = ToCents(Max0(FYJBTE - FFYKCBZ));
    FYNSSDE = FYJYNSSDE;
    // A monthly share below the standard bears no tax: the quick deduction
    // of the bracket must not turn into a negative tax.
    FYNSE = Max0(ToCents(Store((LD(FYJYNSSDE) * LD(FSL) / 100 - LD(FSSKCS)) * months)));
    FJMSE = Currency();
    CalcSJYNSE();
    FSRE_SF = FSRE - FSJYNSE;
    FMSXMHJ = FFYKCBZ;
    return kResultOK;
  });
}

int32_t TTaxItemTQTXYCXBT::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemTQTXYCXBT.Verify", FErrorInfo.Get(), [&] {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    if (FFTYFS <= 0) {
      FErrorInfo->SetError(kErrMessage, kMsgSubsidyMonthsNotPositive);
      field = "FTYFS";
      return kResultFailed;
    }
    if (FFTYFS > kMaxMonths) {
      FErrorInfo->SetErrorFmt(kErrMessage, kMsgMonthsTooMany, {kMaxMonths});
      field = "FTYFS";
      return kResultFailed;
    }
    IPtr<INsrItem> taxpayer;
    // Called for its effect on the taxpayer held, which Standards reads next; the local pointer
    // itself is not needed.
    GetNsrItem(taxpayer);
    int32_t ignored = 0;
    if (CheckStandard(FFYKCBZ, Standards(ignored), FErrorInfo.Get(), field) != kResultOK)
      return kResultFailed;
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

// ---------------------------------------------------------------- TTaxItemQYNJLQ

const TClassInfo TTaxItemQYNJLQ::ClassInfo =
    MakeClassInfo<TTaxItemQYNJLQ, TTaxItemGZXJ, ITaxItemQYNJLQ>("TTaxItemQYNJLQ",
                                                                &TTaxItemQYNJLQ::Props);
// Uses its parent's property table unchanged, so the two classes differ in name and not in their
// properties.
const TClassInfo TTaxItemZYNJLQ::ClassInfo =
    MakeClassInfo<TTaxItemZYNJLQ, TTaxItemQYNJLQ>("TTaxItemZYNJLQ", &TTaxItemQYNJLQ::Props);

const TPropList* TTaxItemQYNJLQ::Props() {
  using T = TTaxItemQYNJLQ;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Bool("SFYCXLQ", &T::FSFYCXLQ)
                                     .Money("YWSJFE", &T::FYWSJFE)
                                     .Money("QBJFE", &T::FQBJFE)
                                     .Int32("FTYFS", &T::FFTYFS)
                                     .Build();
  return &table;
}

void TTaxItemQYNJLQ::Create() {
  TTaxItemGZXJ::Create();
  FSFYCXLQ = false;
  // One month, so that the receipt is taxed undivided until a count is chosen.
  FFTYFS = 1;
}

void TTaxItemQYNJLQ::GetSRECaption(std::string& caption) {
  caption = "年金领取收入额";
}

void TTaxItemQYNJLQ::Clear(bool clearTag) {
  TTaxItemGZXJ::Clear(clearTag);
  FSFYCXLQ = false;
}

int32_t TTaxItemQYNJLQ::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemQYNJLQ.CalcTax_HS", FErrorInfo.Get(), [&] {
    // A receipt of 12000 from contributions of 100000, of which 40000 were already taxed, has a
    // taxable part of 12000 × 0.6 = 7200. Over 12 months that is 600 each; at rate 3 the tax is 18
    // × 12 = 216. No standard is deducted. Without contributions the taxable part is 0, which also
    // avoids a zero divisor.
    FSRE = FSRE_CJ;
    // The part of the receipt that stems from contributions not yet taxed.
    FYNSSDE = FQBJFE > Currency()
                  ? Store(std::max(LD(FSRE) * (1 - LD(FYWSJFE) / LD(FQBJFE)), 0.0L))
                  : Currency();
    FYNSSDE = ToCents(Max0(FYNSSDE));
    const Currency month = FFTYFS > 0 ? Store(LD(FYNSSDE) / FFTYFS) : Currency();
    Currency tax;
    // The wage table is asked for, not one under the record's own code. Only the rate and the
    // quick deduction are taken from the answer.
    ProgressiveLookup(kWageSDXM, FSDYF, month, tax);
    // One month's tax multiplied back; the host's tax of the month is replaced.
    FYNSE = ToCents(Max0(Store((LD(month) * LD(FSL) / 100 - LD(FSSKCS)) * FFTYFS)));
    CalcSJYNSE();
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemQYNJLQ::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemQYNJLQ.Verify", FErrorInfo.Get(), [&] {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    auto refuse = [&](const std::string& text, const char* prop) {
      FErrorInfo->SetError(kErrMessage, text);
      field = prop;
      return kResultFailed;
    };
    // Answers true with the error already set, so a caller only has to return the failure.
    auto aboveLimit = [&](Currency v, const char* label, const char* prop) {
      if (v.Raw() <= kMaxCheckedAmountRaw) return false;
      FErrorInfo->SetErrorFmt(kErrOutOfRange, kMsgOutOfRange, {label});
      field = prop;
      return true;
    };
    const Currency zero;
    if (FSRE <= zero) return refuse(kMsgReceiptNotPositive, kPropSRE);
    if (aboveLimit(FSRE, "年金领取收入额", kPropSRE)) return kResultFailed;
    // Together with the checks that the taxed contributions lie between 0 and the whole, this
    // keeps the fraction used by the computation between 0 and 1 and its divisor above zero.
    if (FQBJFE <= zero) return refuse(kMsgContributionsNotPositive, "QBJFE");
    if (aboveLimit(FQBJFE, "全部缴费额", "QBJFE")) return kResultFailed;
    if (aboveLimit(FYWSJFE, "已完税缴费额", "YWSJFE")) return kResultFailed;
    if (FYWSJFE < zero) {
      FErrorInfo->SetErrorFmt(kErrNegative, kMsgNegative, {"已完税缴费额"});
      field = "YWSJFE";
      return kResultFailed;
    }
    if (FYWSJFE > FQBJFE) return refuse(kMsgTaxedAboveAll, "YWSJFE");
    if (FSRE > FQBJFE) return refuse(kMsgReceiptAboveAll, kPropSRE);
    if (FSFYCXLQ) {
      if (FFTYFS != 1 && FFTYFS != 12) return refuse(kMsgOneSumMonths, "FTYFS");
      // Twelve months for a single payment are accepted, but with a hint that repeats the
      // condition, because that spread applies in special cases only. One month passes silently,
      // and any other count was refused above.
      if (FFTYFS == 12) {
        FErrorInfo->SetError(kErrMessage, kMsgOneSumMonths);
        field = "FTYFS";
        return kResultHint;
      }
    } else if (FFTYFS < 1 || FFTYFS > 12) {
      return refuse(kMsgReceiptMonths, "FTYFS");
    }
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

}  // namespace tax
