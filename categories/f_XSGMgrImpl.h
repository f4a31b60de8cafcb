// The restricted-share transfer manager (TTaxXSGManager, income item 0904,
// table XSGZRSDB, its own report SB0636) and its query condition
// (TTaxXSGQueryCondition), which filters by the securities account. The
// manager has its own load statement; everything else is the frame's.
#pragma once

#include <cstdint>
#include <string>

#include "categories/f_XSGMgrIntf.h"
#include "core/f_TaxMgrImpl.h"

namespace tax {

class TTaxXSGQueryCondition : public TTaxQueryCondition, public virtual ITaxXSGQueryCondition {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax query condition's properties, then ZJZHH.
  static const TPropList* Props();

  std::string GetZJZHH() override { return FZJZHH; }
  void SetZJZHH(const std::string& value) override { FZJZHH = value; }
  // The tax query condition's reset, then an empty securities account.
  void Reset(bool clearSDXM) override;

 protected:
  std::string FZJZHH;
};

class TTaxXSGManager : public TTaxItemManager, public virtual ITaxXSGManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The frame, then code 0904; the item class is the one registered for it.
  void Create() override;
  void GetTableName(std::string& name) override { name = "XSGZRSDB"; }
  void GetCaption(std::string& caption) override;
  void GetBBLB(std::string& code) override { code = "SB0636"; }
  // 0 for every record: a transfer is not checked against stored rows.
  int32_t DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra) override;
  // The load statement of the condition (an ITaxXSGQueryCondition), always
  // of the regular table. The document type is compared as a whole number:
  // a condition whose document type is no number is refused.
  int32_t DoGetLoadSQL(std::string& sql, const std::string& params, ITaxQueryCondition* condition,
                       bool totalsOnly) override;
  // The frame's print parameters with the layout "rpt_xsg.xml".
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  // A new TTaxXSGQueryCondition of the open month, without date filter,
  // with the manager's code and no securities account.
  void NewQueryCondition(IPtr<ITaxQueryCondition>& condition) override;

 protected:
  // The filter text of the condition, each clause starting with " AND ";
  // needJoin tells whether a clause reads the taxpayer table. Raises for a
  // document type that is no number.
  static std::string FilterText(ITaxXSGQueryCondition* condition, bool& needJoin);
};

// Module load: adds the unit's start-up procedure (code 0904 with its item
// and manager classes, the manager's service class) and its shut-down
// procedure (removes them again).
void XSGMgrImplUnitLoad();

}  // namespace tax
