// The items of the wage family: the wage item base (TTaxItemGZXJ), regular
// wages (TTaxItemZCGZXJ), foreign personnel's wages (TTaxItemWJRYGZXJ), the
// annual one-off bonus (TTaxItemQNYCXJJ), the early-retirement compensation
// (TTaxItemNTYCXBC), the enterprise annuity (TTaxItemQYNJ), the foreigners'
// multi-month bonus (TTaxItemWJRYSYJJ), the labour-contract termination
// compensation (TTaxItemJCLDHTYCXBC), the stock-option exercise income
// (TTaxItemGPQQXQSR), the early-retirement subsidy (TTaxItemTQTXYCXBT) and
// the annuity receipts (TTaxItemQYNJLQ, TTaxItemZYNJLQ).
//
// Money arithmetic: every formula is evaluated in long double on the stored
// values and each intermediate is stored to four decimals (ties to even)
// before the next step reads it; tax amounts are rounded to cents by the
// host's IBaseFuncs.RoundTo(x, 2). Division by zero raises, and the
// operation's guard turns it into the operation's error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "categories/f_GZXJItemIntf.h"
#include "core/f_TaxItemImpl.h"
#include "rtl/Currency.h"

namespace tax {

struct IBaseFuncs;
struct ITaxRateDict;

// A when condition holds, else B.
inline double IfThen(bool condition, double a, double b) {
  return condition ? a : b;
}

// ---------------------------------------------------------------- TTaxItemGZXJ

// The common parent of every wage-type item: the hyphenated key, the rate
// list of the item's income item and month, and the reset with the wage
// defaults of SL and FYKCBZ. No properties of its own.
class TTaxItemGZXJ : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  // NSRID_SDXM_QSRQ_ZZRQ with the dates as "yyyy-mm-dd".
  void GetItemKey(std::string& key) override;
  // The host's rates of SDXM in SDYF, each written with two decimals.
  int32_t GetSLList(std::string& list, int32_t& index) override;
  // The base reset, then SL := the flat rate (in percent) of the emptied
  // SDXM and FYKCBZ := the base standard, plus the additional deduction when
  // the open agent uses it.
  void Clear(bool clearTag) override;

  // Rewrites a rate list in place: one rate per line (CR, LF or CR LF), each
  // trimmed, read as a decimal number and written with two decimals after
  // 0.00001 is added (a value held as 2.34499... still shows 2.35); the
  // lines joined by CR LF. Raises rtl::EConvertError for a line that is no
  // number.
  static void FormatSLList(std::string& list);

 protected:
  // The host's rounding of a tax amount to cents.
  static rtl::Currency ToCents(rtl::Currency value);
  // The progressive computation of amount for income item sdxm in month
  // sdyf: SL := the rate in percent, SSKCS := the quick deduction and tax :=
  // the host's tax, from the item's table or, for an item taxed at a flat
  // rate, that rate. A month in which the item has neither
  // raises "所得月份[%s]没有适用的工资薪金税率表..." (a tax of 0 at no rate
  // would pass as computed).
  void ProgressiveLookup(const std::string& sdxm, const std::string& sdyf, rtl::Currency amount,
                         rtl::Currency& tax);
  // The bracket of the month's wage table that amount falls into (kind 1 by
  // tax, 2 by an amount net of tax, 3 by a taxable amount): SL in percent and
  // SSKCS. Raises as ProgressiveLookup does when the month has no wage table
  // or the item's own code has no table in the month: computing on with the
  // rate of no bracket would report a wrong tax as a success.
  void BracketLookup(int32_t kind, double amount);
  // amount × SL / 100 - SSKCS, stored to four decimals: the tax at the
  // item's rate and quick deduction.
  rtl::Currency TaxAtRate(rtl::Currency amount) const;
  // SJYNSE := YNSE - JMSE - YSBSE - YJSE.
  void CalcSJYNSE();
};

// ---------------------------------------------------------------- TTaxItemZCGZXJ

// One record of regular monthly wages: the employee's contributions and
// deductions, the deductible housing fund and annuity under the local caps,
// the six computations by tax-bearing method and the record's check.
class TTaxItemZCGZXJ : public TTaxItemGZXJ, public virtual ITaxItemZCGZXJ {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then YLBX, YLOBX, SYBX, ZFGJJ, ZYKCZFGJJ, QT,
  // MSSD, SQKCXMHJ, NJGRBF, YXKCSF.
  static const TPropList* Props();

  // The wage item base, then a zero income is accepted (zero-income records).
  void Create() override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then the deduction standard, the annuity
  // qualification, the ranges of the contributions, and the warnings about
  // deductions above income and amounts above the local caps.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t CalcTax_BHS(const std::string& params) override;
  int32_t CalcTax_SFSR(const std::string& params) override;
  int32_t CalcTax_YNSE(const std::string& params) override;
  int32_t CalcTax_DEFD(const std::string& params) override;
  int32_t CalcTax_BLFD(const std::string& params) override;

  // ---- ITaxItemZCGZXJ
  rtl::Currency GetMSSD() override { return FMSSD; }
  rtl::Currency GetQT() override { return FQT; }
  rtl::Currency GetSQKCXMHJ() override { return FSQKCXMHJ; }
  rtl::Currency GetSYBX() override { return FSYBX; }
  rtl::Currency GetYLBX() override { return FYLBX; }
  rtl::Currency GetYLOBX() override { return FYLOBX; }
  rtl::Currency GetZFGJJ() override { return FZFGJJ; }
  rtl::Currency GetZYKCZFGJJ() override { return FZYKCZFGJJ; }
  rtl::Currency GetNJGRBF() override { return FNJGRBF; }
  rtl::Currency GetYXKCSF() override { return FYXKCSF; }
  void SetMSSD(rtl::Currency value) override { FMSSD = value; }
  void SetQT(rtl::Currency value) override { FQT = value; }
  void SetSQKCXMHJ(rtl::Currency value) override { FSQKCXMHJ = value; }
  void SetSYBX(rtl::Currency value) override { FSYBX = value; }
  void SetYLBX(rtl::Currency value) override { FYLBX = value; }
  void SetYLOBX(rtl::Currency value) override { FYLOBX = value; }
  void SetZFGJJ(rtl::Currency value) override { FZFGJJ = value; }
  void SetZYKCZFGJJ(rtl::Currency value) override { FZYKCZFGJJ = value; }
  void SetNJGRBF(rtl::Currency value) override { FNJGRBF = value; }
  void SetYXKCSF(rtl::Currency value) override { FYXKCSF = value; }
  int32_t GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) override;

  // ---- the deduction steps every computation starts with, in this order
  // ZYKCZFGJJ := ZFGJJ up to the month's housing-fund cap (rounded to cents),
  // or ZFGJJ whole when the host's switch lifts the cap.
  void CalcZYKCZFGJJ();
  // YXKCSF := NJGRBF up to 4 % of three local average monthly wages
  // (rounded to cents), or NJGRBF whole when the host's switch lifts the cap.
  void CalcYXKCSF();
  // SQKCXMHJ := YLBX + YLOBX + SYBX + ZYKCZFGJJ + QT + YXKCSF.
  void CalcSQKCXMHJ();
  // MSXMHJ := MSSD + SQKCXMHJ + FYKCBZ + ZYKCJZE.
  void CalcMSXMHJ();

 protected:
  // The checks of Verify after the tax item's, without the guard.
  int32_t DoVerify(std::string& field, const std::string& params);
  // The four deduction steps.
  void CalcDeductions();
  // The progressive computation of YNSSDE: SL, SSKCS and YNSE (to cents).
  void CalcTaxOfYNSSDE();
  // SRE_SF := SRE - YLBX - YLOBX - SYBX - NJGRBF - ZFGJJ - SJYNSE.
  void CalcSRE_SF();
  // YNSSDE := (X - SSKCS) / (1 - SL / 100), then YNSE := YNSSDE × SL / 100 -
  // SSKCS rounded to cents: the gross-up of an amount net of tax.
  void GrossUp(rtl::Currency x);

  rtl::Currency FYLBX;
  rtl::Currency FYLOBX;
  rtl::Currency FSYBX;
  rtl::Currency FZFGJJ;
  rtl::Currency FZYKCZFGJJ;
  rtl::Currency FQT;
  rtl::Currency FMSSD;
  rtl::Currency FSQKCXMHJ;
  rtl::Currency FNJGRBF;
  rtl::Currency FYXKCSF;
};

// ---------------------------------------------------------------- TTaxItemWJRYGZXJ

// One record of the monthly wages of foreign personnel: the income in four
// parts by source and place of payment, nine exempt allowances (together
// MSSD), the working days inside and outside the country, and the ratio that
// apportions the tax computed on the whole income.
class TTaxItemWJRYGZXJ : public TTaxItemZCGZXJ, public virtual ITaxItemWJRYGZXJ {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The regular wage properties, then YGYNSE, SFYZS, SYGS, DYTS, JNTS, JWTS,
  // ZHJZNS, BNYJZHTS, BNLJJZTS, BNZHGZTS, YCLJZCTS, JNSDJNZF, JWSDJNZF,
  // JNSDJWZF, JWSDJWZF, SRE_JN, SRE_JW, ZFBT, HSBT, XYF, BQF, CCBT, TQF,
  // YYPXF, ZNJYF, QTFY.
  static const TPropList* Props();

  // The formula codes the apportionment knows (and the check accepts).
  static bool IsKnownFormula(int32_t sygs) { return sygs >= 0 && sygs <= 4; }

  // Regular wages, then FYKCBZ := the foreigners' standard.
  void Create() override;
  void GetSRECaption(std::string& caption) override;
  // The regular wage check, then the formula code, the ranges of the income
  // parts and allowances, the working days, the foreigners' standard and a
  // warning about exempt allowances above income.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t CalcTax_BHS(const std::string& params) override;
  int32_t CalcTax_DEFD(const std::string& params) override;
  int32_t CalcTax_BLFD(const std::string& params) override;
  int32_t CalcTax_FDCGYJZGSK(const std::string& params) override;
  // The wage item base, then SYGS := -1 and FYKCBZ := the foreigners' standard.
  void Clear(bool clearTag) override;

  // ---- ITaxItemWJRYGZXJ
  rtl::Currency GetBQF() override { return FBQF; }
  rtl::Currency GetCCBT() override { return FCCBT; }
  int32_t GetDYTS() override { return FDYTS; }
  rtl::Currency GetHSBT() override { return FHSBT; }
  double GetJNTS() override { return FJNTS; }
  double GetJWTS() override { return FJWTS; }
  rtl::Currency GetQTFY() override { return FQTFY; }
  rtl::Currency GetJNSDJNZF() override { return FJNSDJNZF; }
  rtl::Currency GetJWSDJNZF() override { return FJWSDJNZF; }
  rtl::Currency GetJNSDJWZF() override { return FJNSDJWZF; }
  rtl::Currency GetJWSDJWZF() override { return FJWSDJWZF; }
  int32_t GetSYGS() override { return FSYGS; }
  rtl::Currency GetTQF() override { return FTQF; }
  rtl::Currency GetXYF() override { return FXYF; }
  rtl::Currency GetYYPXF() override { return FYYPXF; }
  rtl::Currency GetZFBT() override { return FZFBT; }
  rtl::Currency GetZNJYF() override { return FZNJYF; }
  rtl::Currency GetYGYNSE() override { return FYGYNSE; }
  rtl::Currency GetSRE_JN() override { return FSRE_JN; }
  rtl::Currency GetSRE_JW() override { return FSRE_JW; }
  int32_t GetSFYZS() override { return FSFYZS; }
  double GetZHJZNS() override { return FZHJZNS; }
  double GetBNYJZHTS() override { return FBNYJZHTS; }
  double GetBNLJJZTS() override { return FBNLJJZTS; }
  double GetBNZHGZTS() override { return FBNZHGZTS; }
  double GetYCLJZCTS() override { return FYCLJZCTS; }
  void SetBQF(rtl::Currency value) override { FBQF = value; }
  void SetCCBT(rtl::Currency value) override { FCCBT = value; }
  void SetDYTS(int32_t value) override { FDYTS = value; }
  void SetHSBT(rtl::Currency value) override { FHSBT = value; }
  void SetJNTS(double value) override { FJNTS = value; }
  void SetJWTS(double value) override { FJWTS = value; }
  void SetQTFY(rtl::Currency value) override { FQTFY = value; }
  void SetJNSDJNZF(rtl::Currency value) override { FJNSDJNZF = value; }
  void SetJWSDJNZF(rtl::Currency value) override { FJWSDJNZF = value; }
  void SetJNSDJWZF(rtl::Currency value) override { FJNSDJWZF = value; }
  void SetJWSDJWZF(rtl::Currency value) override { FJWSDJWZF = value; }
  void SetSYGS(int32_t value) override { FSYGS = value; }
  void SetTQF(rtl::Currency value) override { FTQF = value; }
  void SetXYF(rtl::Currency value) override { FXYF = value; }
  void SetYYPXF(rtl::Currency value) override { FYYPXF = value; }
  void SetZFBT(rtl::Currency value) override { FZFBT = value; }
  void SetZNJYF(rtl::Currency value) override { FZNJYF = value; }
  void SetYGYNSE(rtl::Currency value) override { FYGYNSE = value; }
  void SetSRE_JN(rtl::Currency value) override { FSRE_JN = value; }
  void SetSRE_JW(rtl::Currency value) override { FSRE_JW = value; }
  void SetSFYZS(int32_t value) override { FSFYZS = value; }
  void SetZHJZNS(double value) override { FZHJZNS = value; }
  void SetBNYJZHTS(double value) override { FBNYJZHTS = value; }
  void SetBNLJJZTS(double value) override { FBNLJJZTS = value; }
  void SetBNZHGZTS(double value) override { FBNZHGZTS = value; }
  void SetYCLJZCTS(double value) override { FYCLJZCTS = value; }

  // MSSD := the sum of the nine allowances.
  void CalcMSSD();
  // DYTS := the number of days of the income month; raises for a month text
  // that is no month.
  void CalcDYTS();
  // The share of the tax on the whole income that is due here: from the
  // formula code SYGS while the host's report-fill mode is empty, else from
  // the residence rules. False (the error object says why) when no formula
  // or rule applies or a host value cannot be read.
  bool CalcYNSE_BL(double& ratio);

 protected:
  // The host's report-fill mode (IReportFillModeManager.GetFillMode);
  // empty when the host sets none or offers no such service.
  std::string ReportFillMode();
  // The ratio without the guard.
  bool DoCalcYNSE_BL(double& ratio);
  // The preparation every own computation starts with.
  void Prepare();
  // SRE_JN := the domestic share of SRE (to cents) and SRE_JW := the rest.
  void SplitIncome();
  // The progressive computation of YNSSDE into SL, SSKCS and YNSE (YNSE as
  // the host answers it, to cents when roundTax).
  void CalcTaxOfYNSSDE(bool roundTax);
  // YNSE := YNSE × the ratio, to cents, then the closing steps. -1 when no
  // ratio can be found (the error object holds the reason).
  int32_t ApportionAndClose();

  rtl::Currency FYGYNSE;
  int32_t FSFYZS = 0;
  int32_t FSYGS = 0;
  int32_t FDYTS = 0;
  double FJNTS = 0;
  double FJWTS = 0;
  double FZHJZNS = 0;
  double FBNYJZHTS = 0;
  double FBNLJJZTS = 0;
  double FBNZHGZTS = 0;
  double FYCLJZCTS = 0;
  rtl::Currency FJNSDJNZF;
  rtl::Currency FJWSDJNZF;
  rtl::Currency FJNSDJWZF;
  rtl::Currency FJWSDJWZF;
  rtl::Currency FSRE_JN;
  rtl::Currency FSRE_JW;
  rtl::Currency FZFBT;
  rtl::Currency FHSBT;
  rtl::Currency FXYF;
  rtl::Currency FBQF;
  rtl::Currency FCCBT;
  rtl::Currency FTQF;
  rtl::Currency FYYPXF;
  rtl::Currency FZNJYF;
  rtl::Currency FQTFY;
  // Written at the start of every own computation, read by the ratio.
  rtl::Currency FBaseIncomeJN;
  rtl::Currency FBaseIncomeJW;
};

// ---------------------------------------------------------------- TTaxItemQNYCXJJ

// One annual one-off bonus: taxed as a whole at the rate and quick deduction
// of one twelfth of it, after the shortfall of the month's wage below its
// deductions.
class TTaxItemQNYCXJJ : public TTaxItemGZXJ, public virtual ITaxItemQNYCXJJ {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then DYGZ, DYGZJCFY, GZXJDYFYKCBZCE (read
  // only), YGYNSE.
  static const TPropList* Props();

  // NSRID_SDXM_yyyy0101_yyyy1231 of the open declaration's year: one bonus
  // per taxpayer and income item and declaration year.
  void GetItemKey(std::string& key) override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks only.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t CalcTax_BHS(const std::string& params) override;
  int32_t CalcTax_DEFD(const std::string& params) override;
  int32_t CalcTax_BLFD(const std::string& params) override;
  int32_t CalcTax_FDCGYJZGSK(const std::string& params) override;
  // DYGZ, DYGZJCFY and FYKCBZ from the first record of items when it is a
  // wage record; 2002036 for an empty list.
  int32_t UpdateBasicData(IPtr<ITaxItems>& items, const std::string& caption) override;

  // ---- ITaxItemQNYCXJJ
  rtl::Currency GetDYGZ() override { return FDYGZ; }
  rtl::Currency GetGZXJDYFYKCBZCE() override { return FGZXJDYFYKCBZCE; }
  rtl::Currency GetYGYNSE() override { return FYGYNSE; }
  rtl::Currency GetDYGZJCFY() override { return FDYGZJCFY; }
  void SetDYGZJCFY(rtl::Currency value) override { FDYGZJCFY = value; }
  void SetYGYNSE(rtl::Currency value) override { FYGYNSE = value; }
  void SetDYGZ(rtl::Currency value) override { FDYGZ = value; }

 protected:
  // MSXMHJ := the shortfall max(DYGZJCFY - DYGZ, 0) + ZYKCJZE.
  void CalcShortfall();
  // The progressive lookup on YNSSDE / 12 (stored); YNSE takes the host's
  // tax when takeTax and a bracket was found.
  void LookUpTwelfth(bool takeTax);
  // YNSE := YNSSDE × SL / 100 - SSKCS, at least 0, to cents.
  void WholeBonusTax();

  rtl::Currency FDYGZ;
  rtl::Currency FDYGZJCFY;
  rtl::Currency FGZXJDYFYKCBZCE;
  rtl::Currency FYGYNSE;
};

// ---------------------------------------------------------------- TTaxItemNTYCXBC

// One early-retirement compensation: spread over FTYFS months, one month's
// share with the month's wage finds the rate; the tax is computed on the
// whole compensation plus that wage less the deduction standard.
class TTaxItemNTYCXBC : public TTaxItemGZXJ, public virtual ITaxItemNTYCXBC {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then DYGZ, DYGZJCFY, YJBCE, FTYFS, YYNSSDE.
  static const TPropList* Props();

  // The wage item base, then FTYFS := 1.
  void Create() override;
  // NSRID_SDXM_first_last day of the open declaration's month ("yyyy-mm-dd").
  void GetItemKey(std::string& key) override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then FTYFS within 1 to 999 and the wage's tax
  // not above the tax.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  // DYGZ, DYGZJCFY, FYKCBZ and YJSE (the wage's SJYNSE) from the first
  // record of items when it is a wage record; 2002036 for an empty list.
  int32_t UpdateBasicData(IPtr<ITaxItems>& items, const std::string& caption) override;

  // ---- ITaxItemNTYCXBC
  int32_t GetFTYFS() override { return FFTYFS; }
  rtl::Currency GetDYGZJCFY() override { return FDYGZJCFY; }
  rtl::Currency GetDYGZ() override { return FDYGZ; }
  rtl::Currency GetYJBCE() override { return FYJBCE; }
  rtl::Currency GetYYNSSDE() override { return FYYNSSDE; }
  void SetFTYFS(int32_t value) override { FFTYFS = value; }
  void SetDYGZJCFY(rtl::Currency value) override { FDYGZJCFY = value; }
  void SetDYGZ(rtl::Currency value) override { FDYGZ = value; }
  void SetYJBCE(rtl::Currency value) override { FYJBCE = value; }
  void SetYYNSSDE(rtl::Currency value) override { FYYNSSDE = value; }

 protected:
  int32_t FFTYFS = 0;
  rtl::Currency FDYGZJCFY;
  rtl::Currency FDYGZ;
  rtl::Currency FYJBCE;
  rtl::Currency FYYNSSDE;
};

// ---------------------------------------------------------------- TTaxItemQYNJ

// One employer's enterprise-annuity contribution for an employee, for
// back-filed periods up to 2013: from 2010 taxed with the month's wage table
// after the shortfall of the month's wage; before 2010 taxed whole at the
// rate of the employee's average taxable income of the year.
class TTaxItemQYNJ : public TTaxItemGZXJ, public virtual ITaxItemQYNJ {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then DYGZJCFY, DYGZ, DNPJYNSSDE.
  static const TPropList* Props();

  // The quick deduction of the old nine-rate wage table for a rate in
  // percent (compared exactly); 0 for any other rate.
  static double GetSSKCSBySL(double rate);

  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then the contribution above 0 and the period
  // (whole months within one year ending by 2013; a whole calendar year
  // before 2010).
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  // The wage rates (income item "0101") of the month of QSRQ.
  int32_t GetSLList(std::string& list, int32_t& index) override;
  // Sums the wage records of items into DYGZ, DYGZJCFY, FYKCBZ (averaged
  // over every record of items) and YJSE; 2002036 for an empty list.
  int32_t UpdateBasicData(IPtr<ITaxItems>& items, const std::string& caption) override;

  // ---- ITaxItemQYNJ
  rtl::Currency GetDYGZJCFY() override { return FDYGZJCFY; }
  rtl::Currency GetDYGZ() override { return FDYGZ; }
  void SetDYGZJCFY(rtl::Currency value) override { FDYGZJCFY = value; }
  void SetDYGZ(rtl::Currency value) override;
  rtl::Currency GetDNPJYNSSDE() override { return FDNPJYNSSDE; }
  void SetDNPJYNSSDE(rtl::Currency value) override { FDNPJYNSSDE = value; }

 protected:
  rtl::Currency FDYGZJCFY;
  rtl::Currency FDYGZ;
  rtl::Currency FDNPJYNSSDE;
};

// ---------------------------------------------------------------- TTaxItemWJRYSYJJ

// One foreigner's bonus for several months paid in one month: taxed as one
// month's wage on its own, without any deduction, by the host's table on the
// whole amount. JNTS (days worked in the country) is checked, not taxed.
class TTaxItemWJRYSYJJ : public TTaxItemGZXJ, public virtual ITaxItemWJRYSYJJ {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then JNTS, YGYNSE.
  static const TPropList* Props();

  // The wage item base, then JNTS := 1.
  void Create() override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then JNTS above 0, below the days of the income
  // period and a multiple of half a day.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t CalcTax_BHS(const std::string& params) override;
  int32_t CalcTax_DEFD(const std::string& params) override;
  int32_t CalcTax_BLFD(const std::string& params) override;
  int32_t CalcTax_FDCGYJZGSK(const std::string& params) override;

  // ---- ITaxItemWJRYSYJJ
  rtl::Currency GetJNTS() override { return FJNTS; }
  void SetJNTS(rtl::Currency value) override { FJNTS = value; }
  rtl::Currency GetYGYNSE() override { return FYGYNSE; }
  void SetYGYNSE(rtl::Currency value) override { FYGYNSE = value; }

 protected:
  // The tail of every computation: the host's tax on the whole YNSSDE (to
  // cents), JMSE := 0, SJYNSE and SRE_SF.
  void TaxWhole();
  // The gross-up of an amount net of tax at the bracket of amount:
  // (amount - SSKCS) / (1 - SL / 100), stored.
  rtl::Currency GrossUpAt(rtl::Currency amount);

  rtl::Currency FJNTS;
  rtl::Currency FYGYNSE;
};

// ---------------------------------------------------------------- TTaxItemJCLDHTYCXBC

// One labour-contract termination compensation: the exempt part and the
// contributions paid out of it are deducted, the rest is divided by the
// years of service (at most 12), each year's share taxed as one month's
// wage after the deduction standard, and the tax is that times the years.
class TTaxItemJCLDHTYCXBC : public TTaxItemGZXJ, public virtual ITaxItemJCLDHTYCXBC {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then YLBX, YLOBX, SYBX, ZFGJJ, ZYKCZFGJJ, QT,
  // SQKCXMHJ, MSSD, SJGZNXS.
  static const TPropList* Props();

  // The wage item base, then SJGZNXS := 1.
  void Create() override;
  // NSRID_SDXM_yyyymmdd_yyyymmdd of the open declaration's month: one
  // record per taxpayer, income item and declaration month.
  void GetItemKey(std::string& key) override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then the years of service, the exempt cap, the
  // deduction standard, the ranges of the contributions and the warnings.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;

  // ---- ITaxItemJCLDHTYCXBC
  rtl::Currency GetMSSD() override { return FMSSD; }
  rtl::Currency GetQT() override { return FQT; }
  rtl::Currency GetSQKCXMHJ() override { return FSQKCXMHJ; }
  rtl::Currency GetSYBX() override { return FSYBX; }
  rtl::Currency GetYLBX() override { return FYLBX; }
  rtl::Currency GetYLOBX() override { return FYLOBX; }
  rtl::Currency GetZFGJJ() override { return FZFGJJ; }
  rtl::Currency GetZYKCZFGJJ() override { return FZYKCZFGJJ; }
  rtl::Currency GetSJGZNXS() override { return FSJGZNXS; }
  void SetMSSD(rtl::Currency value) override { FMSSD = value; }
  void SetQT(rtl::Currency value) override { FQT = value; }
  void SetSQKCXMHJ(rtl::Currency value) override { FSQKCXMHJ = value; }
  void SetSYBX(rtl::Currency value) override { FSYBX = value; }
  void SetYLBX(rtl::Currency value) override { FYLBX = value; }
  void SetYLOBX(rtl::Currency value) override { FYLOBX = value; }
  void SetZFGJJ(rtl::Currency value) override { FZFGJJ = value; }
  void SetZYKCZFGJJ(rtl::Currency value) override { FZYKCZFGJJ = value; }
  void SetSJGZNXS(rtl::Currency value) override { FSJGZNXS = value; }
  // "0.00" and the base standard; with a held taxpayer entitled to the
  // additional deduction also base plus additional (preselected); for a held
  // taxpayer with the foreigners' standard that standard alone.
  int32_t GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) override;

  // Whether v is a whole number of halves (v × 2 has no fractional part).
  static bool IsMultipleOfHalf(rtl::Currency v);

 protected:
  // The values of the list, in its order, and the line to preselect.
  std::vector<rtl::Currency> Standards(int32_t& defaultIndex);

  rtl::Currency FYLBX;
  rtl::Currency FYLOBX;
  rtl::Currency FSYBX;
  rtl::Currency FZFGJJ;
  rtl::Currency FZYKCZFGJJ;
  rtl::Currency FQT;
  rtl::Currency FSQKCXMHJ;
  rtl::Currency FMSSD;
  rtl::Currency FSJGZNXS;
};

// ---------------------------------------------------------------- TTaxItemGPQQXQSR

// One stock-option exercise income: with the exercise income already
// received in the year, spread over the prescribed months (at most 12); one
// month's share taxed by the host's table without deduction, the tax that
// times the months, less the tax paid on the earlier exercises (YJSE).
class TTaxItemGPQQXQSR : public TTaxItemGZXJ, public virtual ITaxItemGPQQXQSR {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then LJXQSR, GDYFS.
  static const TPropList* Props();

  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then GDYFS chosen and SJYNSE not below 0.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;

  // ---- ITaxItemGPQQXQSR
  rtl::Currency GetLJXQSR() override { return FLJXQSR; }
  int32_t GetGDYFS() override { return FGDYFS; }
  void SetLJXQSR(rtl::Currency value) override { FLJXQSR = value; }
  void SetGDYFS(int32_t value) override { FGDYFS = value; }
  int32_t GetGDYFSList(std::string& list, int32_t& defaultIndex) override;
  int32_t TextToGDYFS(const std::string& text) override;
  void GDYFSToText(int32_t months, std::string& text) override;

 protected:
  rtl::Currency FLJXQSR;
  int32_t FGDYFS = 0;
};

// ---------------------------------------------------------------- TTaxItemTQTXYCXBT

// One early-retirement one-off subsidy: spread over FTYFS months, one
// month's share less the deduction standard taxed by the host's table, the
// tax that times the months. No wage of the month enters.
class TTaxItemTQTXYCXBT : public TTaxItemGZXJ, public virtual ITaxItemTQTXYCXBT {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then YJBTE, FTYFS, YJYNSSDE.
  static const TPropList* Props();

  // The wage item base, then FTYFS := 1.
  void Create() override;
  // NSRID_SDXM_yyyymmdd_yyyymmdd of the open declaration's month.
  void GetItemKey(std::string& key) override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then FTYFS within 1 to 999 and the deduction
  // standard.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;

  // ---- ITaxItemTQTXYCXBT
  int32_t GetFTYFS() override { return FFTYFS; }
  rtl::Currency GetYJBTE() override { return FYJBTE; }
  rtl::Currency GetYJYNSSDE() override { return FYJYNSSDE; }
  void SetFTYFS(int32_t value) override { FFTYFS = value; }
  void SetYJBTE(rtl::Currency value) override { FYJBTE = value; }
  void SetYJYNSSDE(rtl::Currency value) override { FYJYNSSDE = value; }
  // "0.00" and the base standard; with a held taxpayer (preselected line 1)
  // who is entitled to the additional deduction or the foreigners' standard
  // also base plus additional.
  int32_t GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) override;

 protected:
  std::vector<rtl::Currency> Standards(int32_t& defaultIndex);

  int32_t FFTYFS = 0;
  rtl::Currency FYJBTE;
  rtl::Currency FYJYNSSDE;
};

// ---------------------------------------------------------------- TTaxItemQYNJLQ

// One annuity receipt (income item 0112): the received amount times the
// untaxed share of all contributions is taxable; spread over FTYFS months,
// one month's part taxed with the wage table of the record's month and the
// tax multiplied back.
class TTaxItemQYNJLQ : public TTaxItemGZXJ, public virtual ITaxItemQYNJLQ {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then SFYCXLQ, YWSJFE, QBJFE, FTYFS.
  static const TPropList* Props();

  // The wage item base, then SFYCXLQ := False and FTYFS := 1.
  void Create() override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then the amounts against the contributions and
  // the months of the spread.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  // The wage item base, then SFYCXLQ := False.
  void Clear(bool clearTag) override;

  // ---- ITaxItemQYNJLQ
  bool GetSFYCXLQ() override { return FSFYCXLQ; }
  rtl::Currency GetYWSJFE() override { return FYWSJFE; }
  rtl::Currency GetQBJFE() override { return FQBJFE; }
  int32_t GetFTYFS() override { return FFTYFS; }
  void SetSFYCXLQ(bool value) override { FSFYCXLQ = value; }
  void SetYWSJFE(rtl::Currency value) override { FYWSJFE = value; }
  void SetQBJFE(rtl::Currency value) override { FQBJFE = value; }
  void SetFTYFS(int32_t value) override { FFTYFS = value; }

 protected:
  bool FSFYCXLQ = false;
  rtl::Currency FYWSJFE;
  rtl::Currency FQBJFE;
  int32_t FFTYFS = 0;
};

// An annuity receipt of income item 0113: computed and checked as one of 0112.
class TTaxItemZYNJLQ : public TTaxItemQYNJLQ {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};

}  // namespace tax
