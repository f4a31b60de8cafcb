/*
 * Computes and checks the tax of single income records of several kinds, each kind a class over
 * one shared base that supplies the record id, cost deduction, rate lookup, rounding and common
 * checks. A computation starts from the entered income FSRE_CJ, sums the deductions into FMSXMHJ,
 * derives the taxable FYNSSDE, then the tax FYNSE, and last the tax due FSJYNSE and the income
 * left, FSRE_SF. The steps pass values through the record's own fields, so their order matters.
 * Verify reads fields the computation has written, such as FSRE and FSL. Amounts are fixed-point
 * with four decimals, and rates are held in percent.
 */
#include "categories/f_FGZXJItemImpl.h"

#include "core/f_ErrorCode.h"
#include "core/f_PropConst.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_SysConfigIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace tax {

namespace {

using rtl::Currency;

// YXKCSF, CCYZ and CGYFS serve twice: as names in the property tables and as the field name a
// failed check hands back.
constexpr const char* kPropWYID = "WYID";
constexpr const char* kPropYXKCSF = "YXKCSF";
constexpr const char* kPropCCYZ = "CCYZ";
constexpr const char* kPropCGYFS = "CGYFS";
constexpr const char* kPropNCXYS = "NCXYS";

constexpr const char* kCaptionYXKCSF = "允许扣除的税费";
constexpr const char* kCaptionCCYZ = "财产原值";
constexpr const char* kMsgFeesAboveIncome = "允许扣除的税费不能大于收入额";
constexpr const char* kMsgNegative = "项目[%s]不能小于零！";
constexpr const char* kMsgOutOfRange = "项目[%s]数据超过了最大范围，请检查！";
// CheckRatePair formats this text once with the income type's name; the doubled percent signs come
// out as single ones.
constexpr const char* kMsgLeaseRate = "[%s]税率只能为20%%或者10%%";
constexpr const char* kMsgAuctionRate = "[%s]税率只能为3%%或者2%%";
constexpr const char* kMsgMonthsNegative = "持股月份数不能小于0！";
constexpr const char* kMsgMonthsAboveRange = "持股月份数超过有效范围[%d]！";
constexpr const char* kMsgMonthsHint =
    "提示：“持股月份数”仅适用于上市公司申报股息利息红利所得时填写。";
// Entry 0 of the holding-month list, so a month count of 0 means that none was chosen.
constexpr const char* kMonthsNotChosen = "－请选择－";

// The holding months the check lets through; above 13 a record is taxed in full.
constexpr int32_t kMaxHoldingMonths = 999;

// Amounts as scaled integers (four decimals).
constexpr int64_t kUnit = Currency::kScale;
// The flat cost and the 20 percent share meet at the limit: 4000 × 0.2 is 800, so the deduction
// does not jump there.
const Currency kCostFlat = Currency::FromRaw(800 * kUnit);
const Currency kCostFlatLimit = Currency::FromRaw(4000 * kUnit);
const Currency kCostShare = Currency::FromRaw(2000);  // 0.2
const Currency kHalf = Currency::FromRaw(5000);       // 0.5
const Currency kGCSDReduction = Currency::FromRaw(3000);  // 0.3
// Rates are percentages (20 means 20 percent), unlike the fractions kCostShare, kHalf and
// kGCSDReduction; a product with a rate therefore needs a division by kHundred.
const Currency kRate20 = Currency::FromRaw(20 * kUnit);
const Currency kHundred = Currency::FromRaw(100 * kUnit);

// Entries are separated by CR LF and written with two decimals, as RateText writes them. Callers
// preselect index 0, so the first rate of a list is its default.
constexpr const char* kLabourRates = "20.00\r\n30.00\r\n40.00";
constexpr const char* kFlatRate = "20.00";
constexpr const char* kLeaseRates = "20.00\r\n10.00";
constexpr const char* kAuctionRates = "3.00\r\n2.00";

// Keeps a taxable income at 0 when the deductions exceed the income.
Currency Max0(Currency c) {
  return c < Currency() ? Currency() : c;
}

// numerator / denominator (both scaled alike) as money, rounded to four
// decimals with ties to even, computed exactly.
Currency RatioRounded(__int128 numerator, __int128 denominator) {
  // The remainder test and the tie test below both need a positive denominator.
  if (denominator < 0) numerator = -numerator, denominator = -denominator;
  __int128 q = numerator / denominator;
  __int128 r = numerator % denominator;
  // C++ division truncates toward zero, so a negative quotient is moved down to the floor: -7 / 2
  // gives q = -3, r = -1, which becomes q = -4, r = 1.
  if (r < 0) r += denominator, q -= 1;  // floor division
  const __int128 twice = 2 * r;
  // On a tie only an odd q moves up: 5 / 2 stays at 2, 7 / 2 goes from 3 to 4, and -7 / 2 stays at
  // -4.
  if (twice > denominator || (twice == denominator && (q & 1) != 0)) q += 1;
  return Currency::FromRaw(static_cast<int64_t>(q));
}

// The rate of the record as the host's rate lists write it: "%.2f".
std::string RateText(Currency rate) {
  return rtl::Format("%.2f", {rate.ToLD()});
}

}  // namespace

// ---------------------------------------------------------------- TTaxItemFGZXJ

const TClassInfo TTaxItemFGZXJ::ClassInfo =
    MakeClassInfo<TTaxItemFGZXJ, TTaxItem, ITaxItemFGZXJ>("TTaxItemFGZXJ", &TTaxItemFGZXJ::Props);

const TPropList* TTaxItemFGZXJ::Props() {
  using T = TTaxItemFGZXJ;
  // Built on the first call on top of the parent's table and kept until the program ends, so
  // callers may hold the pointer.
  static const TPropList table =
      TPropTableBuilder<T>(TTaxItem::Props()).Text(kPropWYID, &T::FWYID).Build();
  return &table;
}

// The parent runs first, so the values set here have the last word.
void TTaxItemFGZXJ::Create() {
  TTaxItem::Create();
  Acquire(GetBaseFuncs)->NewID(FWYID);
  // Two records sharing an id would overwrite each other's row.
  if (FWYID.empty()) throw rtl::Exception("创建非工资薪金记录的标识失败！");
  FFYKCBZ = Currency();
  FSL = Currency();
  // A new record is computed tax-inclusive until another method is chosen,
  // as Clear leaves it; a loaded row brings its own.
  FSKFDFS = Acquire(GetSKFDFSCodeDict)->GetHSCode();
}

// Resets the fees but leaves FWYID alone: a cleared record keeps its identity.
void TTaxItemFGZXJ::Clear(bool clearTag) {
  TTaxItem::Clear(clearTag);
  FYXKCSF = Currency();
}

// For kinds whose choice of rates depends on neither the income type nor the month; the first
// entry is preselected.
int32_t TTaxItemFGZXJ::FixedRateList(const char* name, const char* rates, std::string& list,
                                     int32_t& index) {
  return GuardedOp(name, FErrorInfo.Get(), [&] {
    list = rates;
    index = 0;
    return kResultOK;
  });
}

// The key is the generated id, so two records alike in everything else still have different keys.
void TTaxItemFGZXJ::GetItemKey(std::string& key) {
  key = FWYID;
}

// A base of 3000 or 4000 gives 800, and 5000 gives 1000. A base below 800, even a negative one,
// still gives 800; callers that subtract it from the income floor the result at 0.
Currency TTaxItemFGZXJ::CostDeduction(Currency base) {
  return base <= kCostFlatLimit ? kCostFlat : base * kCostShare;
}

// One table shared by the kinds that add nothing but the fees; kinds with further fields, or with
// accessors for the fees, build their own.
const TPropList* TTaxItemFGZXJ::PropsWithFees() {
  using T = TTaxItemFGZXJ;
  static const TPropList table =
      TPropTableBuilder<T>(TTaxItemFGZXJ::Props()).Money(kPropYXKCSF, &T::FYXKCSF).Build();
  return &table;
}

// The cost is taken on the income less the fees, but not less FZYKCJZE. Income 5000 with fees 200
// and FZYKCJZE 0 gives a base of 4800, a cost of 960, deductions of 1160 and a taxable 3840.
void TTaxItemFGZXJ::DeductFeesAndCost() {
  FSRE = FSRE_CJ;
  FFYKCBZ = CostDeduction(FSRE - FYXKCSF);
  FMSXMHJ = FYXKCSF + FFYKCBZ + FZYKCJZE;
  FYNSSDE = Max0(FSRE - FMSXMHJ);
}

// The tie rule here is the service's own; RoundHalfUpToCents exists apart from it for the
// tax-exclusive computation.
Currency TTaxItemFGZXJ::ToCents(Currency value) {
  return Acquire(GetBaseFuncs)->RoundTo(value, 2);
}

// Needs FYNSSDE set beforehand. The dictionary fills the tax, the rate and FSSKCS, and its rate is
// a fraction: 0.2 becomes the 20 the record holds. After a failed lookup the rate is not scaled.
bool TTaxItemFGZXJ::LookUpTax() {
  if (Acquire(GetTaxRateDict)->CalcTax(FSDXM, FYNSE, FYNSSDE, FSL, FSSKCS, FSDYF, "1", 0) != 0)
    return false;
  FSL = FSL * kHundred;
  return true;
}

// Replaces FSL with the dictionary's rate as well as setting the tax, so a rate chosen earlier
// does not survive a successful lookup.
void TTaxItemFGZXJ::TaxFromDictionary() {
  if (LookUpTax()) FYNSE = ToCents(FYNSE);
}

// A rate of 12.50 has raw value 125000 and divides to exactly 0.1250. A rate of 12.505 would need
// 0.12505, one decimal more than Currency holds, hence the second form.
Currency TTaxItemFGZXJ::TaxAtOwnRate() const {
  // SL / 100 is exact for a rate with at most two decimals (every rate of
  // the host's lists); one fixed-point product then gives the formula's
  // value. Any other rate takes the long double form.
  Currency tax = FSL.Raw() % 100 == 0
                     ? FYNSSDE * (FSL / kHundred)
                     : Currency::FromLD(FYNSSDE.ToLD() * FSL.ToLD() / 100);
  return ToCents(tax);
}

// Must run before TaxAtOwnRate, which multiplies by FSL as it finds it. A new record's rate of 0
// becomes 20 here unless the list for the type and month contains 0.00.
void TTaxItemFGZXJ::KeepListedRate() {
  if (Acquire(GetRateListDict)->IndexOfRate(RateText(FSL), FSDXM, FSDYF) < 0) FSL = kRate20;
}

// Compares with FSRE, which the computation derives from FSRE_CJ, so the result reflects the last
// computation. Fees equal to the income pass.
int32_t TTaxItemFGZXJ::CheckFees(std::string& field) {
  if (FYXKCSF > FSRE) {
    FErrorInfo->SetError(kErrMessage, kMsgFeesAboveIncome);
    field = kPropYXKCSF;
    return kResultFailed;
  }
  if (FYXKCSF < Currency()) {
    FErrorInfo->SetErrorFmt(kErrNegative, kMsgNegative, {kCaptionYXKCSF});
    field = kPropYXKCSF;
    return kResultFailed;
  }
  return kResultOK;
}

// Both ends are inclusive: 0 and the maximum itself pass. Only the first failure is reported, in
// the error info and in field.
int32_t TTaxItemFGZXJ::CheckAmountRange(Currency value, const char* label, const char* prop,
                                        std::string& field) {
  if (value.Raw() > kMaxCheckedAmountRaw) {
    FErrorInfo->SetErrorFmt(kErrOutOfRange, kMsgOutOfRange, {label});
    field = prop;
    return kResultFailed;
  }
  if (value < Currency()) {
    FErrorInfo->SetErrorFmt(kErrNegative, kMsgNegative, {label});
    field = prop;
    return kResultFailed;
  }
  return kResultOK;
}

// Takes the two allowed rates as raw values and compares exactly: with 20 allowed, 20.0001 is
// refused.
int32_t TTaxItemFGZXJ::CheckRatePair(int64_t rawA, int64_t rawB, const char* format,
                                     std::string& field) {
  if (FSL.Raw() == rawA || FSL.Raw() == rawB) return kResultOK;
  // The type's name is needed only for the message, so it is looked up on the failing path alone.
  const std::string name = Acquire(GetSDXMCodeDict)->GetName(FSDXM);
  FErrorInfo->SetError(kErrMessage, rtl::Format(format, {name}));
  field = kPropSL;
  return kResultFailed;
}

// For income taxed without a standard cost: only FZYKCJZE is deducted. The reduction is reset to
// 0, so the tax due equals the computed tax.
int32_t TTaxItemFGZXJ::CalcTaxOnIncome(const char* name) {
  return GuardedOp(name, FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    FMSXMHJ = FZYKCJZE;
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    TaxFromDictionary();
    FSJYNSE = FYNSE;
    FJMSE = Currency();
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

// Calls the root's check directly, past any override, and keeps only the results -1 and 1; any
// other value becomes 0.
int32_t TTaxItemFGZXJ::VerifyInherited(const char* name, std::string& field,
                                       const std::string& params) {
  return GuardedOp(name, FErrorInfo.Get(), [&] {
    const int32_t r = TTaxItem::Verify(field, params);
    return r == -1 || r == 1 ? r : 0;
  });
}

// ---------------------------------------------------------------- TTaxItemLWBC

const TClassInfo TTaxItemLWBC::ClassInfo =
    MakeClassInfo<TTaxItemLWBC, TTaxItemFGZXJ, ITaxItemLWBC>("TTaxItemLWBC", &TTaxItemLWBC::Props);

const TPropList* TTaxItemLWBC::Props() {
  return PropsWithFees();
}

void TTaxItemLWBC::Create() {
  TTaxItemFGZXJ::Create();
  FCanUseXdsl = false;
}

int32_t TTaxItemLWBC::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemLWBC.Verify", FErrorInfo.Get(), [&] {
    return AfterParent(TTaxItemFGZXJ::Verify(field, params), [&] { return CheckFees(field); });
  });
}

// The tax due is floored at 0 here: a tax of 100 with a reduction of 150 leaves 0 due, and FSRE_SF
// then equals the whole income.
int32_t TTaxItemLWBC::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemLWBC.CalcTax_HS", FErrorInfo.Get(), [&] {
    DeductFeesAndCost();
    TaxFromDictionary();
    FSJYNSE = Max0(FYNSE - FJMSE);
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

// Finds the taxable income Y when the payer bears the tax, from x, the net income less fees, and
// z, the further deduction. With the flat cost and a 20 percent rate, Y = x + 0.2Y - 800 - z,
// hence the division by 0.8. With the 20 percent cost, Y = 0.8(x + 0.2Y) - z, hence 0.84; rates of
// 30 and 40 percent give 0.76 and 0.68 in the same way.
Currency TTaxItemLWBC::GrossUpTaxable(Currency x, Currency z) {
  // Each bracket's formula on the scaled integers: (0.8 × X − Z) / 0.84 is
  // (80 × X − 100 × Z) / 84, and so on; exact, rounded once.
  const __int128 xr = x.Raw(), zr = z.Raw();
  // The factor 80 on an already scaled amount could exceed 64 bits, so the products are formed in
  // 128 bits.
  const __int128 k = kUnit;
  // The flat cost of 800 already covers such an income.
  if (x <= Currency::FromRaw(800 * kUnit)) return Currency();
  // The bound 3360 is where the gross income reaches 4000: (3360 - 800) / 0.8 is 3200, its tax at
  // 20 percent is 640, and 3360 + 640 = 4000.
  if (x <= Currency::FromRaw(3360 * kUnit)) return RatioRounded(10 * (xr - 800 * k - zr), 8);
  // From here the bracket is chosen by x less z, while the two tests above use x alone.
  const Currency xz = x - z;
  // With z = 0 the bound 21000 gives 16800 / 0.84 = 20000, and the next formula gives the same
  // 20000, so the brackets join without a gap.
  if (xz <= Currency::FromRaw(21000 * kUnit)) return RatioRounded(80 * xr - 100 * zr, 84);
  if (xz <= Currency::FromRaw(49500 * kUnit))
    return RatioRounded(80 * (xr - 2000 * k) - 100 * zr, 76);
  // At 49500 with z = 0 this gives 34000 / 0.68 = 50000, the value the previous bracket ends on.
  return RatioRounded(80 * (xr - 7000 * k) - 100 * zr, 68);
}

// 0.0150 goes to 0.02 and -0.0050 to 0: ties move up, not away from zero.
Currency TTaxItemLWBC::RoundHalfUpToCents(Currency value) {
  // Half a cent up, then down to the cent: floor((raw + 50) / 100) × 100.
  int64_t shifted = value.Raw() + 50;
  int64_t cents = shifted / 100;
  // Turns truncation into floor for negative values: raw -149 shifts to -99, which divides to 0
  // and is corrected to -1, giving -0.01.
  if (shifted % 100 < 0) cents -= 1;
  return Currency::FromRaw(cents * 100);
}

// Works backwards from the net income: taxable income, then tax, then gross income, and only then
// the cost, which depends on the gross. Net 3360 without deductions gives a taxable 3200; if the
// dictionary returns a tax of 640, FSRE becomes 4000 and the cost 800.
int32_t TTaxItemLWBC::CalcTax_BHS(const std::string&) {
  return GuardedOp("TTaxItemLWBC.CalcTax_BHS", FErrorInfo.Get(), [&] {
    // Caps the fees in the record itself, so x cannot be negative.
    if (FSRE_CJ < FYXKCSF) FYXKCSF = FSRE_CJ;
    const Currency x = FSRE_CJ - FYXKCSF;
    FYNSSDE = Max0(GrossUpTaxable(x, FZYKCJZE));
    if (LookUpTax()) FYNSE = RoundHalfUpToCents(FYNSE);
    FSRE = FSRE_CJ + FYNSE;
    FFYKCBZ = CostDeduction(FSRE - FYXKCSF);
    FMSXMHJ = FYXKCSF + FFYKCBZ + FZYKCJZE;
    // The payer bears the tax: no floor at 0 here.
    FSJYNSE = FYNSE - FJMSE;
    FSRE_SF = FSRE - FSJYNSE;
    // Leads back to the entered net amount, since FSRE was formed by adding this same tax to it.
    FSRE_BHS = FSRE - FYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemLWBC::GetSLList(std::string& list, int32_t& index) {
  return FixedRateList("TTaxItemLWBC.GetSLList", kLabourRates, list, index);
}

// ---------------------------------------------------------------- TTaxItemGCSD

const TClassInfo TTaxItemGCSD::ClassInfo =
    MakeClassInfo<TTaxItemGCSD, TTaxItemFGZXJ, ITaxItemGCSD>("TTaxItemGCSD", &TTaxItemGCSD::Props);

// Reads and writes YXKCSF through a getter and setter instead of the bare field, so the table
// extends Props and not PropsWithFees, which already registers that name.
const TPropList* TTaxItemGCSD::Props() {
  using T = TTaxItemGCSD;
  static const TPropList table = TPropTableBuilder<T>(TTaxItemFGZXJ::Props())
                                     .MoneyAccessor(kPropYXKCSF, &T::GetYXKCSFValue,
                                                    &T::SetYXKCSFValue)
                                     .Build();
  return &table;
}

void TTaxItemGCSD::Create() {
  TTaxItemFGZXJ::Create();
  FCanUseXdsl = false;
}

// The fees are checked for range but not against the income, because CalcTax_HS here does not
// deduct them.
int32_t TTaxItemGCSD::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemGCSD.Verify", FErrorInfo.Get(), [&] {
    return AfterParent(TTaxItemFGZXJ::Verify(field, params), [&] {
      return CheckAmountRange(FYXKCSF, kCaptionYXKCSF, kPropYXKCSF, field);
    });
  });
}

// Income 5000 gives a cost of 1000 and a taxable 4000. If the dictionary returns a tax of 800, the
// reduction is 240, the tax due 560 and the income left 4440.
int32_t TTaxItemGCSD::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemGCSD.CalcTax_HS", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    // Rounded before it is used, so the deductions and the taxable income build on the same amount
    // in cents that the record shows.
    FFYKCBZ = ToCents(CostDeduction(FSRE));
    FMSXMHJ = FFYKCBZ + FZYKCJZE;
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    TaxFromDictionary();
    // A reduction the user typed in is kept.
    if (!UserChangeProp(FTag, kPropJMSE)) FJMSE = ToCents(FYNSE * kGCSDReduction);
    FSJYNSE = FYNSE - FJMSE;
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemGCSD::GetSLList(std::string& list, int32_t& index) {
  return FixedRateList("TTaxItemGCSD.GetSLList", kFlatRate, list, index);
}

// ---------------------------------------------------------------- TTaxItemTXQSYF

const TClassInfo TTaxItemTXQSYF::ClassInfo = MakeClassInfo<TTaxItemTXQSYF, TTaxItemFGZXJ,
                                                           ITaxItemTXQSYF>("TTaxItemTXQSYF",
                                                                           &TTaxItemTXQSYF::Props);

const TPropList* TTaxItemTXQSYF::Props() {
  return PropsWithFees();
}

void TTaxItemTXQSYF::Create() {
  TTaxItemFGZXJ::Create();
  FCanUseXdsl = true;
}

int32_t TTaxItemTXQSYF::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemTXQSYF.Verify", FErrorInfo.Get(), [&] {
    return AfterParent(TTaxItemFGZXJ::Verify(field, params), [&] { return CheckFees(field); });
  });
}

// Taxes at the record's own rate, without the tax dictionary. The recorded reduction is kept and
// subtracted, with no floor at 0.
int32_t TTaxItemTXQSYF::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemTXQSYF.CalcTax_HS", FErrorInfo.Get(), [&] {
    DeductFeesAndCost();
    KeepListedRate();
    FYNSE = TaxAtOwnRate();
    // LookUpTax is what fills this field; without a lookup it is zeroed so that no earlier value
    // remains.
    FSSKCS = Currency();
    FSJYNSE = FYNSE - FJMSE;
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemTXQSYF::GetSLList(std::string& list, int32_t& index) {
  return GuardedOp("TTaxItemTXQSYF.GetSLList", FErrorInfo.Get(), [&] {
    IPtr<IRateListDict> rates = Acquire(GetRateListDict);
    list = rates->GetRateList(FSDXM, FSDYF);
    // Preselects 20.00 wherever it stands in the list; the index is negative when the list for
    // that type and month lacks it.
    index = rates->IndexOfRate(kFlatRate, FSDXM, FSDYF);
    return kResultOK;
  });
}

// ---------------------------------------------------------------- TTaxItemLGH

const TClassInfo TTaxItemLGH::ClassInfo =
    MakeClassInfo<TTaxItemLGH, TTaxItemFGZXJ, ITaxItemLGH>("TTaxItemLGH", &TTaxItemLGH::Props);

const TPropList* TTaxItemLGH::Props() {
  using T = TTaxItemLGH;
  static const TPropList table = TPropTableBuilder<T>(TTaxItemFGZXJ::Props())
                                     .Int32(kPropCGYFS, &T::FCGYFS)
                                     .Bool(kPropNCXYS, &T::FNCXYS)
                                     .Build();
  return &table;
}

void TTaxItemLGH::Create() {
  TTaxItemFGZXJ::Create();
  FCanUseXdsl = true;
  // Interest and dividends may be recorded with a zero income.
  FRequireNonZeroIncome = false;
}

// Accepts 0 to 999 months. The checks run from hard errors to the hint, so a hint is returned only
// for a count within the range.
int32_t TTaxItemLGH::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemLGH.Verify", FErrorInfo.Get(), [&] {
    return AfterParent(TTaxItemFGZXJ::Verify(field, params), [&] {
      if (FCGYFS < 0) {
        FErrorInfo->SetError(kErrMessage, kMsgMonthsNegative);
        field = kPropCGYFS;
        return kResultFailed;
      }
      if (FCGYFS > kMaxHoldingMonths) {
        FErrorInfo->SetErrorFmt(kErrMessage, kMsgMonthsAboveRange, {kMaxHoldingMonths});
        field = kPropCGYFS;
        return kResultFailed;
      }
      // Months entered for a company that is not listed give a hint, not a failure; CalcTax_HS
      // sets them to 0 in the same case.
      if (!Acquire(GetKjywrInfo)->IsListedCompany() && FCGYFS != 0) {
        FErrorInfo->SetError(kErrMessage, kMsgMonthsHint);
        field = kPropCGYFS;
        return kResultHint;
      }
      return kResultOK;
    });
  });
}

// Holding months decide the taxable share. With 10000 and nothing to deduct, 6 months tax 5000, 13
// tax nothing, and 1 month taxes all 10000.
int32_t TTaxItemLGH::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemLGH.CalcTax_HS", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    FMSXMHJ = FZYKCJZE;
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    // Has to come before the branches below, or months left in the record would still lower the
    // taxable income. The 0 stays in the record.
    if (!Acquire(GetKjywrInfo)->IsListedCompany()) FCGYFS = 0;
    // Takes precedence over the months: with the setting on, such a record is halved even at 13
    // months. With the setting off, the months decide.
    if (FNCXYS && Acquire(GetSysConfig)->HalveNCXYSIncome()) {
      FYNSSDE = FYNSSDE * kHalf;
    } else if (FCGYFS >= 2 && FCGYFS <= 12) {
      FYNSSDE = FYNSSDE * kHalf;
    } else if (FCGYFS == 13) {
      FYNSSDE = Currency();
    }
    // 1 month, none chosen and 14 or more months: taxed in full.
    KeepListedRate();
    // Without an attached taxpayer the rate stays as KeepListedRate left it.
    IPtr<INsrItem> taxpayer;
    GetNsrItem(taxpayer);
    // Only a foreign national may be taxed at a lower rate of the list.
    if (taxpayer && !Acquire(GetZZLXCodeDict)->IsForeignZZLX(taxpayer->GetZZLX())) FSL = kRate20;
    // Rounded before the tax is taken, so the tax follows from the taxable income as stored.
    FYNSSDE = ToCents(FYNSSDE);
    FYNSE = TaxAtOwnRate();
    FSJYNSE = FYNSE;
    FJMSE = Currency();
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemLGH::GetSLList(std::string& list, int32_t& index) {
  return GuardedOp("TTaxItemLGH.GetSLList", FErrorInfo.Get(), [&] {
    IPtr<IRateListDict> rates = Acquire(GetRateListDict);
    list = rates->GetRateList(FSDXM, FSDYF);
    index = rates->IndexOfRate(kFlatRate, FSDXM, FSDYF);
    return kResultOK;
  });
}

// Both fields change the taxable share, so a value left behind would alter the next computation of
// the reused record.
void TTaxItemLGH::Clear(bool clearTag) {
  TTaxItemFGZXJ::Clear(clearTag);
  FCGYFS = 0;
  FNCXYS = false;
}

// An entry's position equals its month code: 0 is "not chosen", 1 to 13 follow in order. Inserting
// or reordering entries would break that match.
int32_t TTaxItemLGH::GetCGYFSList(std::string& list, int32_t& index) {
  return GuardedOp("TTaxItemLGH.GetCGYFSList", FErrorInfo.Get(), [&] {
    list = kMonthsNotChosen;
    for (int32_t months = 1; months <= 13; ++months) list += "\r\n" + MonthIntToText(months);
    index = 0;
    return kResultOK;
  });
}

int32_t TTaxItemLGH::CGYFSTextToInt(const std::string& text) {
  return MonthTextToInt(text);
}

void TTaxItemLGH::CGYFSIntToText(int32_t value, std::string& text) {
  MonthIntToText(value, text);
}

// ---------------------------------------------------------------- leases

const TClassInfo TTaxItemCCZL::ClassInfo =
    MakeClassInfo<TTaxItemCCZL, TTaxItemFGZXJ, ITaxItemCCZL>("TTaxItemCCZL", &TTaxItemCCZL::Props);

const TPropList* TTaxItemCCZL::Props() {
  return PropsWithFees();
}

void TTaxItemCCZL::Create() {
  TTaxItemFGZXJ::Create();
  FCanUseXdsl = false;
}

int32_t TTaxItemCCZL::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemCCZL.Verify", FErrorInfo.Get(), [&] {
    return AfterParent(TTaxItemFGZXJ::Verify(field, params), [&] {
      // The rate is checked only once the fees pass, so field names the first problem found.
      if (CheckFees(field) != 0) return kResultFailed;
      return CheckRatePair(20 * kUnit, 10 * kUnit, kMsgLeaseRate, field);
    });
  });
}

// Shared with TTaxItemQTZL and without a guard of its own: both callers run it inside GuardedOp.
// Income 5000 with fees 200 at 10 percent gives a taxable 3840, a tax of 384 and 4616 left.
void TTaxItemCCZL::CalcLease() {
  DeductFeesAndCost();
  // A rate the check refuses is still computed, so that the user sees it.
  FYNSE = TaxAtOwnRate();
  FSSKCS = Currency();
  FSJYNSE = FYNSE;
  FJMSE = Currency();
  FSRE_SF = FSRE - FSJYNSE;
}

int32_t TTaxItemCCZL::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemCCZL.CalcTax_HS", FErrorInfo.Get(), [&] {
    CalcLease();
    return kResultOK;
  });
}

int32_t TTaxItemCCZL::GetSLList(std::string& list, int32_t& index) {
  return FixedRateList("TTaxItemCCZL.GetSLList", kLeaseRates, list, index);
}

const TClassInfo TTaxItemQTZL::ClassInfo =
    MakeClassInfo<TTaxItemQTZL, TTaxItemCCZL, ITaxItemQTZL>("TTaxItemQTZL", nullptr);

int32_t TTaxItemQTZL::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemQTZL.CalcTax_HS", FErrorInfo.Get(), [&] {
    // Set before CalcLease, which reads the rate through TaxAtOwnRate. Whatever rate was chosen is
    // overwritten, and 20 also satisfies the inherited rate check.
    FSL = kRate20;
    CalcLease();
    return kResultOK;
  });
}

// ---------------------------------------------------------------- transfers

const TClassInfo TTaxItemCCZR::ClassInfo =
    MakeClassInfo<TTaxItemCCZR, TTaxItemFGZXJ, ITaxItemCCZR>("TTaxItemCCZR", &TTaxItemCCZR::Props);

const TPropList* TTaxItemCCZR::Props() {
  using T = TTaxItemCCZR;
  static const TPropList table = TPropTableBuilder<T>(TTaxItemFGZXJ::Props())
                                     .Money(kPropYXKCSF, &T::FYXKCSF)
                                     .Money(kPropCCYZ, &T::FCCYZ)
                                     .Build();
  return &table;
}

void TTaxItemCCZR::Create() {
  TTaxItemFGZXJ::Create();
  FCanUseXdsl = false;
}

int32_t TTaxItemCCZR::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemCCZR.Verify", FErrorInfo.Get(), [&] {
    return AfterParent(TTaxItemFGZXJ::Verify(field, params), [&] {
      if (CheckFees(field) != 0) return kResultFailed;
      // The cost basis may exceed the income: the taxable income is then 0.
      return CheckAmountRange(FCCYZ, kCaptionCCYZ, kPropCCYZ, field);
    });
  });
}

// Deducts the actual cost basis FCCYZ in place of a standard cost. Income 100000 with fees 5000
// and a basis of 60000 leaves a taxable 35000; the rate then comes from the dictionary.
int32_t TTaxItemCCZR::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemCCZR.CalcTax_HS", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    FMSXMHJ = FYXKCSF + FCCYZ + FZYKCJZE;
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    TaxFromDictionary();
    FSJYNSE = FYNSE;
    FJMSE = Currency();
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemCCZR::GetSLList(std::string& list, int32_t& index) {
  list = kFlatRate;
  index = 0;
  return kResultOK;
}

void TTaxItemCCZR::Clear(bool clearTag) {
  TTaxItemFGZXJ::Clear(clearTag);
  FYXKCSF = Currency();
  FCCYZ = Currency();
}

// ---------------------------------------------------------------- auctions

const TClassInfo TTaxItemPMSD::ClassInfo =
    MakeClassInfo<TTaxItemPMSD, TTaxItemCCZR, ITaxItemPMSD>("TTaxItemPMSD", nullptr);

void TTaxItemPMSD::Create() {
  TTaxItemCCZR::Create();
  FCanUseXdsl = false;
}

// The parent's checks run first, so FCCYZ must be in range here too, although CalcTax_HS does not
// use it.
int32_t TTaxItemPMSD::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemPMSD.Verify", FErrorInfo.Get(), [&] {
    return AfterParent(TTaxItemCCZR::Verify(field, params), [&] {
      return CheckRatePair(3 * kUnit, 2 * kUnit, kMsgAuctionRate, field);
    });
  });
}

// Unlike the parent, leaves FCCYZ out of the deductions and uses the record's own rate. Income
// 100000 with fees 5000 at 3 percent gives a taxable 95000, a tax of 2850 and 97150 left. A new
// record's rate of 0 gives no tax, and Verify refuses it until 3 or 2 is set.
int32_t TTaxItemPMSD::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemPMSD.CalcTax_HS", FErrorInfo.Get(), [&] {
    FSRE = FSRE_CJ;
    FMSXMHJ = FZYKCJZE + FYXKCSF;
    FYNSSDE = Max0(FSRE - FMSXMHJ);
    FYNSE = TaxAtOwnRate();
    FSSKCS = Currency();
    FSJYNSE = FYNSE;
    FJMSE = Currency();
    FSRE_SF = FSRE - FSJYNSE;
    return kResultOK;
  });
}

int32_t TTaxItemPMSD::GetSLList(std::string& list, int32_t& index) {
  list = kAuctionRates;
  index = 0;
  return kResultOK;
}

}  // namespace tax
