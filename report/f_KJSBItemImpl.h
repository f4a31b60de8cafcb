// One row of the withholding report table (TTaxItemKJSB): one taxpayer's
// amounts of one income item in one income month, as the category rows gave
// them. The row stores and shows amounts; it computes no tax and checks
// nothing. Every row of the report table is one, whatever its income item.
#pragma once

#include <cstdint>
#include <string>

#include "core/f_TaxItemImpl.h"
#include "report/f_KJSBItemIntf.h"
#include "rtl/Currency.h"

namespace tax {

class TTaxItemKJSB : public TTaxItem, public virtual ITaxItemKJSB {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then YLBX, YLOBX, SYBX, ZFGJJ, ZYKCZFGJJ,
  // QT, MSSD, SQKCXMHJ, YXKCSF, CCYZ, BZ, SFDY.
  static const TPropList* Props();

  // The tax item's copy; a restricted-share transfer also gives its cost,
  // fees and their subtotal, a special-industry row its taxable income of
  // one average month.
  void AssignFrom(IBusinessObject* source) override;
  // NSRID_SDXM_QSRQ_ZZRQ with the dates as "yyyy-mm-dd".
  void GetItemKey(std::string& key) override;
  // 0; the tax item's checks are not run.
  int32_t Verify(std::string& field, const std::string& params) override;
  // 0; nothing is computed.
  int32_t CalcTax_HS(const std::string& params) override;
  // 0 whatever the bearing method: a report row computes nothing, also
  // for a method the frame's dispatch would refuse.
  int32_t CalcTax(const std::string& params) override;
  // No rate can be chosen: an empty list and index -1.
  int32_t GetSLList(std::string& list, int32_t& index) override;

  // ---- ITaxItemKJSB
  rtl::Currency GetMSSD() override { return FMSSD; }
  rtl::Currency GetQT() override { return FQT; }
  rtl::Currency GetSQKCXMHJ() override { return FSQKCXMHJ; }
  rtl::Currency GetSYBX() override { return FSYBX; }
  rtl::Currency GetYLBX() override { return FYLBX; }
  rtl::Currency GetYLOBX() override { return FYLOBX; }
  rtl::Currency GetZFGJJ() override { return FZFGJJ; }
  rtl::Currency GetZYKCZFGJJ() override { return FZYKCZFGJJ; }
  rtl::Currency GetYXKCSF() override { return FYXKCSF; }
  rtl::Currency GetCCYZ() override { return FCCYZ; }
  std::string GetBZ() override { return FBZ; }
  int32_t GetSFDY() override { return FSFDY; }
  void SetMSSD(rtl::Currency value) override { FMSSD = value; }
  void SetMSXMHJ(rtl::Currency value) override { FMSXMHJ = value; }
  void SetQT(rtl::Currency value) override { FQT = value; }
  void SetSQKCXMHJ(rtl::Currency value) override { FSQKCXMHJ = value; }
  void SetSYBX(rtl::Currency value) override { FSYBX = value; }
  void SetYLBX(rtl::Currency value) override { FYLBX = value; }
  void SetYLOBX(rtl::Currency value) override { FYLOBX = value; }
  void SetZFGJJ(rtl::Currency value) override { FZFGJJ = value; }
  void SetZYKCZFGJJ(rtl::Currency value) override { FZYKCZFGJJ = value; }
  void SetYXKCSF(rtl::Currency value) override { FYXKCSF = value; }
  void SetCCYZ(rtl::Currency value) override { FCCYZ = value; }
  void SetBZ(const std::string& value) override { FBZ = value; }
  void SetSFDY(int32_t value) override { FSFDY = value; }

 protected:
  rtl::Currency FYLBX;
  rtl::Currency FYLOBX;
  rtl::Currency FSYBX;
  rtl::Currency FZFGJJ;
  rtl::Currency FZYKCZFGJJ;
  rtl::Currency FQT;
  rtl::Currency FMSSD;
  rtl::Currency FSQKCXMHJ;
  rtl::Currency FYXKCSF;
  rtl::Currency FCCYZ;
  std::string FBZ;
  int32_t FSFDY = 0;
};

}  // namespace tax
