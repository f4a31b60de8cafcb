// The special-industry annual wage row (TTaxItemTDHY, income item 0106): one
// taxpayer's settlement of one year. The year's wage total less the year's
// deductions is spread evenly over the clearing months QSYFQ..QSYFZ, the tax
// of one average month is found at the progressive wage rates and multiplied
// back by the number of months. The housing fund is deducted up to the sum
// of the monthly caps of the clearing months.
#pragma once

#include <cstdint>
#include <string>

#include "categories/f_GZXJItemImpl.h"
#include "categories/f_TDHYItemIntf.h"
#include "rtl/Currency.h"

namespace tax {

class TTaxItemTDHY : public TTaxItemGZXJ, public virtual ITaxItemTDHY {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then FTYFS, MSSD, QSYFQ, QSYFZ, QT, SQKCXMHJ,
  // SYBX, YLBX, YLOBX, YYNSSDE, ZFGJJ, ZYKCZFGJJ.
  static const TPropList* Props();

  // The wage item base, then the whole year as clearing months, no
  // deduction standard and the tax-inclusive bearing method.
  void Create() override;
  // The tax item's copy, then the regular-wage rows of a source row (the
  // same list, shared).
  void AssignFrom(IBusinessObject* source) override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then the clearing months, the ranges of the
  // amounts, the deduction standard, and the hints about deductions above
  // the wage total and a housing fund above the cap.
  int32_t Verify(std::string& field, const std::string& params) override;
  // The settlement's tax. Clearing months outside 1..12 or a range of no
  // months are refused (-1, code 1) before anything is computed.
  int32_t CalcTax_HS(const std::string& params) override;
  // The wage item base's reset (which sets the monthly deduction standard),
  // then the whole year as clearing months, the row's own amounts 0 and
  // the attached regular-wage list emptied.
  void Clear(bool clearTag) override;

  // The summed housing-fund cap of months fromMonth..toMonth of year (only
  // months 1 to 12 count; none when toMonth < fromMonth), in units.
  double GetZfgjjSxYear(const std::string& year, int32_t fromMonth, int32_t toMonth);

  // ---- ITaxItemTDHY
  int32_t GetFTYFS() override { return FFTYFS; }
  rtl::Currency GetMSSD() override { return FMSSD; }
  int32_t GetQSYFQ() override { return FQSYFQ; }
  int32_t GetQSYFZ() override { return FQSYFZ; }
  rtl::Currency GetQT() override { return FQT; }
  rtl::Currency GetSQKCXMHJ() override { return FSQKCXMHJ; }
  rtl::Currency GetSYBX() override { return FSYBX; }
  rtl::Currency GetYLBX() override { return FYLBX; }
  rtl::Currency GetYLOBX() override { return FYLOBX; }
  rtl::Currency GetYYNSSDE() override { return FYYNSSDE; }
  rtl::Currency GetZFGJJ() override { return FZFGJJ; }
  rtl::Currency GetZYKCZFGJJ() override { return FZYKCZFGJJ; }
  void SetFTYFS(int32_t value) override { FFTYFS = value; }
  void SetMSSD(rtl::Currency value) override { FMSSD = value; }
  void SetQSYFQ(int32_t value) override { FQSYFQ = value; }
  void SetQSYFZ(int32_t value) override { FQSYFZ = value; }
  void SetQT(rtl::Currency value) override { FQT = value; }
  void SetSQKCXMHJ(rtl::Currency value) override { FSQKCXMHJ = value; }
  void SetSYBX(rtl::Currency value) override { FSYBX = value; }
  void SetYLBX(rtl::Currency value) override { FYLBX = value; }
  void SetYLOBX(rtl::Currency value) override { FYLOBX = value; }
  void SetYYNSSDE(rtl::Currency value) override { FYYNSSDE = value; }
  void SetZFGJJ(rtl::Currency value) override { FZFGJJ = value; }
  void SetZYKCZFGJJ(rtl::Currency value) override { FZYKCZFGJJ = value; }
  void GetZCGZXJItems(IPtr<ITaxItems>& items) override { items = FZCGZXJItems; }
  void SetZCGZXJItems(ITaxItems* items) override { FZCGZXJItems = IPtr<ITaxItems>(items); }

 protected:
  // The clearing months: 0 when both are months and the first is not after
  // the last, else -1 with code 1 and field naming the month at fault.
  int32_t CheckClearingMonths(std::string& field);
  // The year of the settlement period (QSRQ) as four digits.
  std::string SettlementYearText() const;
  // Adds the caps of months fromMonth..toMonth of year (1 to 12 only) to sum.
  static void AddHousingFundCaps(const std::string& year, int32_t fromMonth, int32_t toMonth,
                                 double& sum);
  // The summed cap of the row's clearing months. Unlike GetZfgjjSxYear it
  // raises when a cap cannot be read, so that the computation and the check
  // fail instead of going on with part of the sum.
  double ClearingMonthsCap();
  // The checks of Verify after the tax item's, without the guard.
  int32_t DoVerifyRow(std::string& field);
  // The computation without the guard.
  int32_t DoCalcTax();

  int32_t FFTYFS = 0;
  rtl::Currency FMSSD;
  int32_t FQSYFQ = 0;
  int32_t FQSYFZ = 0;
  rtl::Currency FQT;
  rtl::Currency FSQKCXMHJ;
  rtl::Currency FSYBX;
  rtl::Currency FYLBX;
  rtl::Currency FYLOBX;
  rtl::Currency FYYNSSDE;
  rtl::Currency FZFGJJ;
  rtl::Currency FZYKCZFGJJ;
  IPtr<ITaxItems> FZCGZXJItems;
};

}  // namespace tax
