// The special-industry annual wage manager (TTaxTDHYManager, income item
// 0106, table TSHYGZXJB, report SB0611). A row belongs to a settlement year:
// the year of an income month in December, the year before otherwise. A new
// row is dated 1 January to 31 December of that year and can be filled from
// the taxpayer's regular-wage rows of the year; a taxpayer has at most one
// row of a settlement period; only employees marked as special-industry
// workers may have one. Loading, saving, import, export and totals are the
// frame's.
#pragma once

#include <cstdint>
#include <string>

#include "categories/f_TDHYMgrIntf.h"
#include "core/f_TaxMgrImpl.h"

namespace tax {

class TTaxTDHYManager : public TTaxItemManager, public virtual ITaxTDHYManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The frame, then code 0106.
  void Create() override;
  // The frame's text; the income-item column of a row with a taxpayer shows
  // the taxpayer's wage category (foreign personnel's or regular wages).
  void GetColumnText(ITaxItem* item, int32_t index, std::string& text) override;
  void GetTableName(std::string& name) override { name = "TSHYGZXJB"; }
  void GetCaption(std::string& caption) override;
  void GetBBLB(std::string& code) override { code = "SB0611"; }
  // The frame's configuration, then NSRID, SDXM, QSRQ and ZZRQ become key
  // columns and parts of the save filter's record key.
  int32_t DoInitColumnInfos() override;
  // The frame's new row, dated over the settlement year of its month.
  int32_t DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) override;
  // One row per settlement period: a row of the taxpayer with the same
  // period stored in another income month is refused (code 1).
  int32_t DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra) override;
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  // Fills a row without income from the taxpayer's regular-wage rows of the
  // settlement year (read with a condition of its own: the regular-wage
  // manager's condition stays as its user left it), then computes its tax.
  int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source, bool flag) override;
  // The frame's usability, then an employee in the month who is a
  // special-industry worker.
  int32_t DoFilterNsr(INsrItem* nsrItem, std::string& fieldName, const std::string& sdyf) override;
  // The taxpayers that have a row of the settlement year of sdyf (the open
  // month when empty) in the open declaration's state.
  int32_t GetNsrListFromDB(rtl::THashedStringList& list, const std::string& sdyf,
                           const std::string& groupText, IProgressView* progress) override;

  // The settlement year of income month sdyf ("yyyymm"): its own year for
  // December, the year before for any other month.
  static std::string GetSettlementYear(const std::string& sdyf);
};

// Module load: adds the unit's start-up procedure (code 0106 with its item
// and manager classes, the manager's service class) and its shut-down
// procedure (removes them again).
void TDHYMgrImplUnitLoad();

}  // namespace tax
