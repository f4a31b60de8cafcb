// The restricted-share transfer record (TTaxItemXSG, income item 0904): one
// transfer of restricted shares by one taxpayer. The income is the number of
// shares times the taxable price per share; the deduction is the cost of the
// shares plus the reasonable taxes and fees, or 15 % of the income when both
// are zero; the rate is a flat 20 %.
#pragma once

#include <cstdint>
#include <string>

#include "categories/f_XSGItemIntf.h"
#include "core/f_TaxItemImpl.h"
#include "rtl/Currency.h"

namespace tax {

// Rounds value to 10^digits: from 0.499991 of a unit upward for a value of
// 0 or more, from 0.599991 of a unit away from zero for a negative value
// (digits -2 rounds to cents).
double RoundToDigits(int32_t digits, double value);

class TTaxItemXSG : public TTaxItem, public virtual ITaxItemXSG {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then GPDM, GPMC, HLSF, MGJSJG, XSGYZ,
  // YZSFHJ, ZQZH, ZRGS, WYID.
  static const TPropList* Props();

  // The tax item's construction, then a new unique WYID and the
  // tax-inclusive bearing method.
  void Create() override;
  // WYID alone: every transfer is a record of its own.
  void GetItemKey(std::string& key) override;
  void GetSRECaption(std::string& caption) override;
  // The tax item's checks, then the account, the stock and the ranges of
  // the transfer's values, in this order; the first broken rule ends it.
  int32_t Verify(std::string& field, const std::string& params) override;
  // The only computation of the record. Every amount it stores is checked
  // against the money limit first: a value beyond it ends the computation
  // with -1 and 2002049 naming the item, and nothing more is stored.
  int32_t CalcTax_HS(const std::string& params) override;
  // "20.00".
  int32_t GetSLList(std::string& list, int32_t& index) override;

  // ---- ITaxItemXSG
  std::string GetGPDM() override { return FGPDM; }
  std::string GetGPMC() override { return FGPMC; }
  rtl::Currency GetHLSF() override { return FHLSF; }
  rtl::Currency GetMGJSJG() override { return FMGJSJG; }
  rtl::Currency GetXSGYZ() override { return FXSGYZ; }
  rtl::Currency GetYZSFHJ() override { return FYZSFHJ; }
  std::string GetZQZH() override { return FZQZH; }
  int32_t GetZRGS() override { return FZRGS; }
  std::string GetWYID() override { return FWYID; }
  void SetGPDM(const std::string& value) override { FGPDM = value; }
  void SetGPMC(const std::string& value) override { FGPMC = value; }
  void SetHLSF(rtl::Currency value) override { FHLSF = value; }
  void SetMGJSJG(rtl::Currency value) override { FMGJSJG = value; }
  void SetXSGYZ(rtl::Currency value) override { FXSGYZ = value; }
  void SetYZSFHJ(rtl::Currency value) override { FYZSFHJ = value; }
  void SetZQZH(const std::string& value) override { FZQZH = value; }
  void SetZRGS(int32_t value) override { FZRGS = value; }
  void SetWYID(const std::string& value) override { FWYID = value; }

 protected:
  // The checks of Verify after the tax item's, without the guard.
  int32_t DoVerifyTransfer(std::string& field);
  // The computation without the guard.
  int32_t DoCalcTax();

  std::string FGPDM;
  std::string FGPMC;
  rtl::Currency FHLSF;
  rtl::Currency FMGJSJG;
  rtl::Currency FXSGYZ;
  rtl::Currency FYZSFHJ;
  std::string FZQZH;
  int32_t FZRGS = 0;
  std::string FWYID;
};

}  // namespace tax
