// The managers of the non-wage incomes over their one table FGZXJB: the
// general manager (TTaxFGZXJManager), which serves the nine main non-wage
// codes, and the fifteen per-item managers, each the general manager
// narrowed to one code with its own item class, caption and configuration
// name (its column configuration, import rule and print layout
// "rpt_<configuration name>.xml"). The per-item managers differ only in
// that data: they are made from one table in f_FGZXJMgrImpl.cpp.
//
// What the general manager adds to the frame: records keyed by their own id
// WYID; a search condition that keeps the two special taxpayers of the
// document-type dictionary visible (they have no row in the taxpayer
// register); their data on a record's refresh; and a parameter binding
// made afresh for every record, since one list holds records of several
// classes.
#pragma once

#include <cstdint>
#include <string>

#include "categories/f_FGZXJMgrIntf.h"
#include "core/f_TaxMgrImpl.h"

namespace tax {

class TTaxFGZXJManager : public TTaxItemManager, public virtual ITaxFGZXJManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The frame, then the codes 0401, 0501, 0601, 0701, 0801, 0901, 0905,
  // 1001 and 9901.
  void Create() override;
  // A record of any registered code is made through that code's class.
  bool AcceptAnySDXM() override { return true; }
  void GetTableName(std::string& name) override { name = "FGZXJB"; }
  void GetCaption(std::string& caption) override { caption = "非工资薪金"; }
  // The taxpayer clauses with the special taxpayers kept, then the record's
  // own clauses. Raises on failure.
  int32_t DoGetConditionSQL(std::string& cond, const std::string& params,
                            ITaxQueryCondition* condition, bool& needJoin) override;
  // The parameter mappings are built for every record from its own class.
  int32_t DoSetSQLParams(IDBCommand* command, ITaxItem* item, TSaveParams& cache,
                         std::string& extra, std::string& errorLine) override;
  // The frame's print parameters, then the layout "rpt_" + the
  // configuration name + ".xml" of the report-template directory.
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  // The special taxpayers' data for their NSRIDs (the first only for a
  // listed company), else the frame's refresh.
  int32_t DoUpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                          int32_t reserved) override;
  // A listed company's search for the special document type: the register's
  // taxpayers of that type in state 0; else the frame's search.
  int32_t DoQueryNsrInfos(const std::string& params, IPtr<INsrItems>& items) override;

 protected:
  // The taxpayer clauses of the search condition (GH, XM, ZZLX, ZZHM and
  // the foreign-national filter).
  void AppendTaxpayerConditionSQL(std::string& cond, ITaxQueryCondition* condition,
                                  bool& needJoin);
};

// Module load: adds the unit's start-up procedure (the fifteen non-wage item
// classes with their per-item manager classes, the general manager's
// service and the tax service's manager classes) and its shut-down
// procedure (removes them again).
void FGZXJMgrImplUnitLoad();

}  // namespace tax
