// The two halves of the month's withholding report: domestic personnel
// (TTaxKJSBManager_China) and foreign personnel (TTaxKJSBManager_Foreign).
// Each is an aggregated manager over the categories of its personnel group
// (the tax service fills the list) that keeps to the taxpayers of its group:
// its loads, totals and month deletes by the group's document types, its
// taxpayer rule by nationality. The two differ only in data (TKJSBHalf);
// the foreign half also shows and reads the years of residence in China.
//
// The report table's own manager (TTaxKJSBManager, table KJSDSBGB, rows
// TTaxItemKJSB) lives here too, its operations in f_KJSBMgrTable.cpp: its
// search condition keeps the document-type dictionary's two special
// taxpayers visible, its load statement chooses the revision of a corrected
// month, and its load sets the current rows beside the earlier declaration's.
//
// This unit also registers the halves' and the table manager's classes with
// the tax service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/f_KJSBMgrIntf.h"
#include "report/f_TaxAggMgrImpl.h"

namespace tax {

// What tells the two halves apart.
struct TKJSBHalf {
  const char* ClassName;   // the trace names' class part
  const char* Caption;
  const char* ConfigName;  // column configuration and import rule
  const char* TableName;   // the group's wage table
  const char* LayoutFile;  // the print's layout in the report-template directory
  TTriState Group;         // the query condition's document-type group
  bool Foreign;
};

// The body both halves share.
class TTaxKJSBHalfManager : public TTaxAggregatedManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  virtual const TKJSBHalf& Half() const = 0;

  void GetImportRuleKey(std::string& key) override { key = Half().ConfigName; }
  void GetTableName(std::string& name) override { name = Half().TableName; }
  void GetConfigName(std::string& name) override { name = Half().ConfigName; }
  void GetCaption(std::string& caption) override { caption = Half().Caption; }
  // The group's document types on the condition for the length of the load;
  // the caller's condition gets its own group back afterwards.
  int32_t DoLoadObjects(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                        ITaxQueryCondition* condition, IProgressView* progress,
                        ITaxItems* errorItems) override;
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  // The nationality of the group, then the frame's rule of the month.
  int32_t DoFilterNsr(INsrItem* nsrItem, std::string& fieldName, const std::string& sdyf) override;
  // Forwarded to the group's wage category.
  int32_t LoadNsrByOption(IPtr<INsrItems>& nsrItems, bool clearFirst, const std::string& sdyf,
                          int32_t option, IProgressView* progress, ITaxItems* taxItems) override;
  // Without "SDXM" in params the rows are of the group's wage category.
  int32_t GenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                const std::string& params, IProgressView* progress) override;
  // " AND n.ZZLX in (...) " with the group's document types, each quoted.
  void AddTotalCondition(std::string& params) override;

 protected:
  TTriState PersonnelGroup() override { return Half().Group; }
  std::string TraceName(const char* operation) const;
  // The income-item code and caption of the group's wage category.
  void WageCategory(std::string& code, std::string& caption);
};

class TTaxKJSBManager_China : public TTaxKJSBHalfManager, public virtual ITaxKJSBManager_China {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  const TKJSBHalf& Half() const override;
};

class TTaxKJSBManager_Foreign : public TTaxKJSBHalfManager,
                                public virtual ITaxKJSBManager_Foreign {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  const TKJSBHalf& Half() const override;

  // ZHJZNS (years of residence in China) shows the name of its code in the
  // residence-years dictionary; every other column as the frame shows it.
  void DoGetTextByColumn(const std::string& value, IColumnInfo* column, std::string& text) override;
  // ZHJZNS takes the code of a dictionary name; a name the dictionary does
  // not know raises "[%s]为不支持的[在华居住年数]选项。".
  bool GetStoredValue(IBusinessObject* item, IColumnInfo* column, const std::string& text) override;
  bool KeepsTextAsGiven(IColumnInfo* column) override;
};

// The rows of the withholding report table KJSDSBGB, and of its change table
// KJSDSBGBBG (one set per revision XZCS) for a corrected month.
class TTaxKJSBManager : public TTaxItemManager, public virtual ITaxKJSBManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The frame's text; a special-industry row's income item shows as the
  // regular-wage category of its taxpayer (foreign or domestic wages).
  void GetColumnText(ITaxItem* item, int32_t index, std::string& text) override;
  bool AcceptAnySDXM() override { return true; }
  void GetTableName(std::string& name) override { name = "KJSDSBGB"; }
  void GetCaption(std::string& caption) override { caption = "扣缴所得税报告表"; }
  // A TTaxItemKJSB for every income item, the registry not consulted.
  int32_t DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) override;
  // The frame's filters, where a search by name, document type or number
  // also keeps the rows of the matching special taxpayer (who has no row
  // in the taxpayer register). Every value is a quoted literal.
  int32_t DoGetConditionSQL(std::string& cond, const std::string& params,
                            ITaxQueryCondition* condition, bool& needJoin) override;
  // The load statement of the current table; of the change table in
  // revision N when the condition's Tag carries "XZCS=N;" (the rows of an
  // earlier declaration as they were declared).
  int32_t DoGetLoadSQL(std::string& sql, const std::string& params,
                       ITaxQueryCondition* condition, bool totalsOnly) override;
  // The load statement of the current table, or with useBG of the change
  // table in the revision of the earlier declaration: for one month the
  // revision after the newest accepted declaration that is not the newest
  // (0 when none), for a range each month's newest. Ordered by income item,
  // taxpayer, month, period and record id, the order the merge relies on.
  // A failed query of the declaration records fails it (2002007). A Tag
  // "XZCS=N;" of the condition chooses revision N of the change table.
  int32_t DoGetLoadSQL(std::string& sql, const std::string& params,
                       ITaxQueryCondition* condition, bool totalsOnly, bool useBG);
  // The frame's print parameters with the layout "rpt_kjsdsbgb.xml".
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  // The special taxpayers take the dictionary's name, document type and
  // number (the first only for a listed company); others the frame's refresh.
  int32_t DoUpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                          int32_t reserved) override;

  int32_t LoadReportObjects(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                            ITaxQueryCondition* condition, IProgressView* progress,
                            ITaxItems* errorItems) override;
  // The rows of the current table, or with useBG of the change table (see
  // DoGetLoadSQL), appended to items in statement order. 0 or -1.
  int32_t DoLoadObjectsEx(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                          bool useBG, ITaxQueryCondition* condition, IProgressView* progress,
                          ITaxItems* errorItems);

 protected:
  // What pairs a current row with its earlier row: taxpayer, income item,
  // month, period and record id of the stored row (upper-cased), and the
  // row's month.
  struct TRowKey {
    std::string Key;
    std::string SDYF;
  };
  // DoLoadObjectsEx, also giving the key of every row appended to items.
  int32_t LoadRows(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo, bool useBG,
                   ITaxQueryCondition* condition, IProgressView* progress,
                   ITaxItems* errorItems, std::vector<TRowKey>* keys);
  // Whether the condition's Tag asks for a revision of the change table
  // ("XZCS=N;"), and which; raises for a text that is no revision.
  static bool RequestedRevision(ITaxQueryCondition* condition, int32_t& revision);
  // The revision of the change table's rows of one month; false with
  // 2002007 when a query of the declaration records fails.
  bool EarlierRevision(const std::string& sdyf, int32_t& revision);
};

// Module load: adds the unit's start-up procedure (the halves' classes for
// the tax service's report getters) and its shut-down procedure.
void KJSBMgrImplUnitLoad();

}  // namespace tax
