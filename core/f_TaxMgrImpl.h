// The tax query condition (TTaxQueryCondition) and the frame of every
// category manager (TTaxItemManager): its column configuration, its item
// lists and page information, its query condition, its error object, the
// income-item codes it serves, the column texts and typed values, and the
// SQL it generates for its table.
//
// A category derives from TTaxItemManager, answers GetTableName, fills
// FSDXMList in its Create (after the base Create) and overrides the Do...
// operations where its behaviour differs. Every public operation runs its
// body through GuardedOp, so a category's override may simply raise.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_BusinessImpl.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_ListImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/HashedStringList.h"
#include "rtl/Variant.h"

namespace tax {

struct IStringList;
struct IMemDataSet;

// ---------------------------------------------------------------- query condition

class TTaxQueryCondition : public TQueryCondition, public virtual ITaxQueryCondition {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();

  // The base construction (which clears), then Clear: the open declaration's
  // month and state flag. Raises when the declaration cannot be had.
  void Create() override;

  std::string GetSDXM() override { return FSDXM; }
  rtl::TDateTime GetQSRQ() override { return FQSRQ; }
  rtl::TDateTime GetZZRQ() override { return FZZRQ; }
  int32_t GetCBBZ() override { return FCBBZ; }
  std::string GetNSRID() override { return FNSRID; }
  std::string GetSDYF_Q() override { return FSDYF_Q; }
  std::string GetSDYF_Z() override { return FSDYF_Z; }
  rtl::Currency GetSRE_Q() override { return FSRE_Q; }
  rtl::Currency GetSRE_Z() override { return FSRE_Z; }
  rtl::Currency GetSE_Q() override { return FSE_Q; }
  rtl::Currency GetSE_Z() override { return FSE_Z; }
  void SetSDXM(const std::string& v) override { FSDXM = v; }
  void SetQSRQ(rtl::TDateTime v) override { FQSRQ = v; }
  void SetZZRQ(rtl::TDateTime v) override { FZZRQ = v; }
  void SetCBBZ(int32_t v) override { FCBBZ = v; }
  void SetNSRID(const std::string& v) override { FNSRID = v; }
  void SetSDYF_Q(const std::string& v) override { FSDYF_Q = v; }
  void SetSDYF_Z(const std::string& v) override { FSDYF_Z = v; }
  void SetSRE_Q(rtl::Currency v) override { FSRE_Q = v; }
  void SetSRE_Z(rtl::Currency v) override { FSRE_Z = v; }
  void SetSE_Q(rtl::Currency v) override { FSE_Q = v; }
  void SetSE_Z(rtl::Currency v) override { FSE_Z = v; }
  // Asks the host's declaration afresh for the month and the state flag.
  void Reset(bool clearSDXM) override;
  // Reset(true): the income item is cleared too.
  void Clear() override;

 protected:
  std::string FNSRID;
  std::string FSDXM;
  rtl::TDateTime FQSRQ = rtl::MinDateTime;
  rtl::TDateTime FZZRQ = rtl::MinDateTime;
  rtl::Currency FSE_Q = rtl::Currency::FromRaw(-10000);
  rtl::Currency FSE_Z = rtl::Currency::FromRaw(-10000);
  rtl::Currency FSRE_Q = rtl::Currency::FromRaw(-10000);
  rtl::Currency FSRE_Z = rtl::Currency::FromRaw(-10000);
  std::string FSDYF_Q;
  std::string FSDYF_Z;
  int32_t FCBBZ = 0;
};

// ---------------------------------------------------------------- manager records

// The item property of each column of a column list, found by the column's
// property name once per name and property table (the items of one class
// share theirs) instead of by name for every cell. A column renamed, or an
// item of another class, finds its property again.
class TColumnProps {
 public:
  // The index of the item's property called name (the property name of
  // column `column`), -1 when the item has none. With textRule, also where
  // the column's display rule is kept (as TextRuleOf answers).
  int32_t IndexOf(ITaxItem* item, int32_t column, const std::string& name,
                  int32_t** textRule = nullptr) {
    // The slot as the column's last cell left it, checked in place: what
    // nearly every cell finds.
    if (const TBusinessObject* object = TBusinessObject::FromInterface(item);
        object && column >= 0 && static_cast<size_t>(column) < FSlots.size()) {
      TSlot& slot = FSlots[static_cast<size_t>(column)];
      if (slot.Props == &object->PropList() && SameName(slot.Name, name)) {
        if (textRule) *textRule = &slot.TextRule;
        return slot.Index;
      }
    }
    return Settle(item, column, name, textRule);
  }
  // The display rule kept for column `column` with its property (-1 while
  // none is known; forgotten with the property when the column is renamed),
  // null when IndexOf keeps no slot for it.
  int32_t* TextRuleOf(int32_t column);

 private:
  struct TSlot {
    std::string Name;
    const TPropList* Props = nullptr;
    int32_t Index = -1;
    int32_t TextRule = -1;
  };
  // IndexOf where the slot is missing or was left for another name or
  // property table: finds the property and keeps it in the slot.
  int32_t Settle(ITaxItem* item, int32_t column, const std::string& name, int32_t** textRule);
  // Whether two property names are the same bytes, compared in place:
  // names are short, and the check runs for every cell of a list. A name
  // of 4 to 16 bytes is compared as two words that overlap where it is
  // shorter than both together.
  static bool SameName(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* const x = a.data();
    const char* const y = b.data();
    if (n >= 8 && n <= 16) return Word<uint64_t>(x, y, 0) && Word<uint64_t>(x, y, n - 8);
    if (n >= 4 && n < 8) return Word<uint32_t>(x, y, 0) && Word<uint32_t>(x, y, n - 4);
    for (size_t i = 0; i < n; ++i)
      if (x[i] != y[i]) return false;
    return true;
  }
  template <class W>
  static bool Word(const char* x, const char* y, size_t at) {
    W u, v;
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    return u == v;
  }
  std::vector<TSlot> FSlots;
};

// What item creation caches per manager: the item class of a single-item
// manager, that class's property list, the dates and rate of the current
// item, and the Tag template of new items.
struct TItemInitData {
  const TClassInfo* ItemClass = nullptr;
  const TPropList* PropList = nullptr;
  int32_t PropCount = 0;
  rtl::TDateTime FirstDay = 0;
  rtl::TDateTime LastDay = 0;
  rtl::Currency SL;
  std::string TagTemplate;
  // What InitNewItem took from the host's dictionaries for an income item
  // and month. While a load makes its items (KeepDefaults), the next item of
  // the same item and month takes it as it is.
  struct TDefaults {
    bool Known = false;
    std::string SDXM, SDYF;
    bool WholeYearBefore = false;  // special-industry wages
    bool OwnStandard = false;      // the class sets its own deduction standard
    rtl::TDateTime FirstDay = 0, LastDay = 0;
    rtl::Currency SL;
    int32_t KJYWRID = 0;  // the open agent and declaration month's KJYF
    std::string KJYF;
  };
  bool KeepDefaults = false;
  TDefaults Defaults;
  // The register's list, taken by the first row of such a load that reads
  // its taxpayer and kept for the others.
  IPtr<INsrItems> Taxpayers;
};

// One parameter of a generated statement, as bound for every item of a save.
struct TSQLParam {
  int32_t PropIndex = -1;  // the item's property of that name; -1: Value is bound
  std::string Name;        // the parameter name without its type letter (<= 40)
  int32_t DataType = dftUnknown;  // TDBFieldType of the letter
  rtl::Variant Value;      // the configured default, macros replaced
  IPtr<IDBParam> Param;    // the statement's parameter object, taken from List
  IPtr<IDBTypedParam> Typed;  // the same object's typed setters, when the host has them
};
using TSQLParams = std::vector<TSQLParam>;

// The parameter caches of one save: built from the first item bound. The
// parameter objects are those of the list the entries were last bound to.
struct TSaveParams {
  TSQLParams Insert;
  TSQLParams Update;
  TSQLParams Delete;
  IPtr<IDBParamList> InsertList, UpdateList, DeleteList;
};

// ---------------------------------------------------------------- manager

class TTaxItemManager : public TBusinessObject, public virtual ITaxItemManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Destroy() override;

  // -------- ITaxItemManager operations that are not virtual in the frame
  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = FErrorInfo; }
  void GetColumnTextByName(ITaxItem* item, const std::string& caption,
                           std::string& text) override;
  void GetColumnTextByField(ITaxItem* item, const std::string& fieldName,
                            std::string& text) override;
  void GetColumnInfos(IPtr<IColumnInfos>& columns) override { columns = FColumnInfos; }
  void GetPageItems2(IPtr<IItems>& items) override;
  void GetPageInfo(IPtr<IPageInfo>& info) override { info = FPageInfo; }
  void GetQueryCondition(IPtr<ITaxQueryCondition>& condition) override {
    condition = FQueryCondition;
  }
  void GetPageItems1(IPtr<IItems>& items) override;
  void GetHistorySBYFList(std::string& text) override;
  bool GetInitialized() override { return FInitialized; }
  void SetColumnTextByName(ITaxItem* item, const std::string& caption,
                           const std::string& text) override;
  void SetColumnText(ITaxItem* item, int32_t index, const std::string& text) override;
  void SetColumnTextByField(ITaxItem* item, const std::string& fieldName,
                            const std::string& text) override;
  void SetSDXMText(const std::string& text) override;
  void SetUseJYConfig(bool value) override { FUseJYConfig = value; }
  void GetBGTableName(std::string& name) override;
  void AddColumnInfo(IColumnInfo* column) override;
  void NewTaxItems(IPtr<ITaxItems>& items) override;
  void NewItems(IPtr<IItemHolder>& holder) override;
  void NewHostInfo(IPtr<IHostInfo>& info) override;
  void NewPrintInfoWithItems(IPtr<IPrintInfo>& info) override;
  int32_t NewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) override;
  int32_t ReadImportRule(int32_t kind, std::string& rule, bool& firstRowIsHeader) override;
  int32_t LoadObjects(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                      ITaxQueryCondition* condition, IProgressView* progress,
                      ITaxItems* errorItems) override;
  int32_t LoadErrorObjects(IPtr<ITaxItems>& items, ITaxQueryCondition* condition,
                           IProgressView* progress) override;
  int32_t QueryObjects(IPtr<ITaxItems>& items, ITaxItems* source, bool option1, bool option2,
                       ITaxQueryCondition* condition, IProgressView* progress) override;
  int32_t SaveObjects(ITaxItems* items, const std::string& saveParams,
                      IProgressView* progress) override;
  int32_t ExprotObjects(IImportExportInfo* info, IProgressView* progress) override;
  int32_t ImportObjects(IPtr<ITaxItems>& items, IImportExportInfo* info, IProgressView* progress,
                        bool clearItems) override;
  int32_t PrintObjects(IPrintInfo* info, int32_t option, IProgressView* progress) override;
  int32_t DoExprotObjects2(IImportExportInfo* info, IPtr<IColumnInfos>& columns,
                           IProgressView* progress) override;

  // -------- virtual operations, in slot order
  int32_t GetCachedRS() override;                                               // 1
  rtl::Currency GetCachedSRE() override;                                        // 2
  rtl::Currency GetCachedYNSE() override;                                       // 3
  rtl::Currency GetCachedSJYNSE() override;                                     // 4
  void GetColumnText(ITaxItem* item, int32_t index, std::string& text) override;  // 5
  bool CanImportFromPreMonth() override { return false; }                       // 6
  virtual int32_t ColTypeToFieldType(int32_t colType);                          // 7
  virtual int32_t FieldTypeToColType(int32_t fieldType);                        // 8
  virtual void FieldTypeToTypeLetter(int32_t fieldType, std::string& letter);   // 9
  virtual int32_t TextToTypedValue(const std::string& typeLetter, rtl::Variant& value,
                                   bool reset);                                 // 10
  virtual void ReplaceValueMacros(const rtl::Variant& value, rtl::Variant& result);  // 11
  virtual bool AcceptAnySDXM() { return false; }                                // 12
  virtual int32_t CreateSaveFilter(rtl::THashedStringList& filter, IProgressView* progress,
                                   const std::string& saveParams);              // 13
  void GetImportRuleKey(std::string& key) override { GetConfigName(key); }      // 14
  void GetTableName(std::string& name) override = 0;                            // 15
  void GetConfigName(std::string& name) override { GetTableName(name); }        // 16
  void GetSDXMText(std::string& text) override;                                 // 17
  void GetCaption(std::string& caption) override { caption.clear(); }           // 18
  void GetBBLB(std::string& code) override { code = "SB0603"; }                 // 19
  bool IsMultiSDXM() override { return FSDXMList.Count() > 1; }                 // 20
  bool HasSDXM(const std::string& code) override { return FSDXMList.IndexOf(code) >= 0; }  // 21
  virtual void DoGetTextByColumn(const std::string& value, IColumnInfo* column,
                                 std::string& text);                            // 22
  // Raises for a text that is no valid value of the column.
  virtual bool GetStoredValue(IBusinessObject* item, IColumnInfo* column,
                              const std::string& text);                         // 23
  virtual int32_t DoInitColumnInfos();                                          // 24
  virtual int32_t DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm);  // 25
  virtual int32_t DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra);  // 26
  // Appends to cond and raises on failure (DoGetLoadSQL reports it).
  virtual int32_t DoGetConditionSQL(std::string& cond, const std::string& params,
                                    ITaxQueryCondition* condition, bool& needJoin);  // 27
  virtual int32_t DoGetLoadSQL(std::string& sql, const std::string& params,
                               ITaxQueryCondition* condition, bool totalsOnly);  // 28
  virtual int32_t DoGetInsertSQL(std::string& sql, const std::string& params);  // 29
  virtual int32_t DoGetDeleteSQL(std::string& sql, const std::string& params);  // 30
  virtual int32_t DoGetUpdateSQL(std::string& sql, const std::string& params);  // 31
  virtual int32_t DoSetSQLParams(IDBCommand* command, ITaxItem* item, TSaveParams& cache,
                                 std::string& extra, std::string& errorLine);   // 32
  virtual int32_t DoLoadObjects(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                                ITaxQueryCondition* condition, IProgressView* progress,
                                ITaxItems* errorItems);                         // 33
  virtual int32_t DoLoadErrorObjects(IPtr<ITaxItems>& items, ITaxQueryCondition* condition,
                                     IProgressView* progress);                  // 34
  virtual int32_t DoSaveObjects(ITaxItems* items, const std::string& saveParams,
                                IProgressView* progress);                       // 35
  virtual int32_t DoBeforeSaveObject(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                                     IDBCommand* updateCommand, IDBCommand* deleteCommand,
                                     ITaxItem* item, const std::string& saveParams,
                                     IProgressView* progress);                  // 36
  virtual int32_t DoAfterSaveObject(int32_t result, IPtr<IDBCommand>& current, ITaxItem* item,
                                    const std::string& saveParams,
                                    IProgressView* progress);                   // 37
  virtual int32_t DoBeforeSaveObjects(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                                      IDBCommand* updateCommand, IDBCommand* deleteCommand,
                                      ITaxItems* items, const std::string& saveParams,
                                      IProgressView* progress);                 // 38
  virtual int32_t DoAfterSaveObjects(int32_t result, IPtr<IDBCommand>& current,
                                     ITaxItems* items, const std::string& saveParams,
                                     IProgressView* progress);                  // 39
  virtual int32_t DoDeleteObjectsBySDYF(IPtr<IDBCommand>& current, const std::string& sdyf,
                                        const std::string& saveParams,
                                        IProgressView* progress);               // 40
  virtual int32_t DoSaveObjectsByList(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                                      IDBCommand* updateCommand, IDBCommand* deleteCommand,
                                      ITaxItems* items, const std::string& saveParams,
                                      IProgressView* progress);                 // 41
  virtual int32_t DoExprotObjects(IImportExportInfo* info, IProgressView* progress);  // 42
  virtual int32_t DoImportObjects(IPtr<ITaxItems>& items, IImportExportInfo* info,
                                  IProgressView* progress, bool clearItems);    // 43
  virtual int32_t DoPrintObjects(IPrintInfo* info, int32_t option, IProgressView* progress);  // 44
  virtual void DoCreatePrintDataSet(ITaxItems* items, int32_t option, IProgressView* progress,
                                    IPtr<IMemDataSet>& dataSet);                // 45
  virtual int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                                   std::string& templateFile, std::string& layoutFile,
                                   std::string& printerSetFile,
                                   IPtr<IStringList>& extra);                   // 46
  virtual int32_t DoUpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                                  int32_t reserved);                            // 47
  virtual int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                           bool flag);                          // 48
  virtual int32_t DoFilterNsr(INsrItem* nsrItem, std::string& fieldName,
                              const std::string& sdyf);                         // 49
  // The frame's DoFilterNsr, handing over the month's change record it found
  // (for overrides that test more of it than the state).
  int32_t FilterNsrOfMonth(INsrItem* nsrItem, std::string& fieldName, const std::string& sdyf,
                           IPtr<INsrChangeRecord>& record);
  virtual int32_t DoQueryNsrInfos(const std::string& params, IPtr<INsrItems>& items);  // 50
  virtual int32_t GetNsrListFromDB(rtl::THashedStringList& list, const std::string& sdyf,
                                   const std::string& groupText,
                                   IProgressView* progress);                    // 51
  virtual int32_t DoFilterWJLNsrByNsrIdList(INsrItems* nsrItems, rtl::THashedStringList& list,
                                            IProgressView* progress);           // 52
  virtual int32_t DoFilterNsrByNsrIdList(INsrItems* nsrItems, rtl::THashedStringList& list,
                                         IProgressView* progress);              // 53
  virtual int32_t DoLoadNsrZeroData(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                    const std::string& sdyf, IProgressView* progress,
                                    ITaxItems* taxItems);                       // 54
  virtual int32_t DoLoadNsrZeroIncome(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                      const std::string& sdyf, IProgressView* progress,
                                      ITaxItems* taxItems);                     // 55
  virtual int32_t DoLoadNsrNonZeroIncome(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                         const std::string& sdyf, IProgressView* progress,
                                         ITaxItems* taxItems);                  // 56
  virtual int32_t DoLoadNsrZeroTax(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                   const std::string& sdyf, IProgressView* progress,
                                   ITaxItems* taxItems);                        // 57
  virtual int32_t DoLoadNsrNonZeroTax(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                      const std::string& sdyf, IProgressView* progress,
                                      ITaxItems* taxItems);                     // 58
  virtual int32_t DoGenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                          const std::string& params,
                                          IProgressView* progress);             // 59
  virtual int32_t DoImportFromPreMonth(const std::string& fromSDYF, int32_t reserved,
                                       ITaxItems* outItems, IProgressView* progress);  // 60
  virtual int32_t DoModifyEntireColumn(ITaxItems* items, const std::string& op,
                                       const std::string& columnCaption,
                                       const std::string& value,
                                       IProgressView* progress);                // 61
  virtual void DoSetItemDefaults(ITaxItem* item) { (void)item; }                // 62
  void NewQueryCondition(IPtr<ITaxQueryCondition>& condition) override;         // 63
  int32_t UpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                        int32_t reserved) override;                             // 64
  int32_t UpdateTaxItemBasicData(ITaxItem* item, IInterface* source, bool flag) override;  // 65
  int32_t LoadExistData(ITaxItem* item, bool& found) override;                  // 66
  int32_t QueryNsrInfos(const std::string& params, IPtr<INsrItems>& items) override;  // 67
  int32_t Init(std::string& reserved) override;                                 // 68
  void Reset() override { DoReset(); }                                          // 69
  void DoReset() override;                                                      // 70
  int32_t VerifyObject(ITaxItem* item, std::string& caption, std::string& extra) override;  // 71
  int32_t LoadNsrByOption(IPtr<INsrItems>& nsrItems, bool clearFirst, const std::string& sdyf,
                          int32_t option, IProgressView* progress,
                          ITaxItems* taxItems) override;                        // 72
  int32_t GenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                const std::string& params, IProgressView* progress) override;  // 73
  int32_t ImportFromPreMonth(const std::string& fromSDYF, int32_t reserved, ITaxItems* outItems,
                             IProgressView* progress) override;                 // 74
  int32_t ModifyEntireColumn(ITaxItems* items, const std::string& op,
                             const std::string& columnCaption, const std::string& value,
                             IProgressView* progress) override;                 // 75
  int32_t GetTotalYNSE(const std::string& sdyf, rtl::Currency& total,
                       const std::string& condition) override;                  // 76
  int32_t GetTotalSJYNSE(const std::string& sdyf, rtl::Currency& total,
                         const std::string& condition) override;                // 77
  int32_t GetTotalSRE(const std::string& sdyf, rtl::Currency& total,
                      const std::string& condition) override;                   // 78
  int32_t GetTotalRS(const std::string& sdyf, int32_t& count,
                     const std::string& condition) override;                    // 79

  // Whether a list save writes its items in batches, each in one savepoint
  // (a batch with a refused item is undone and its items before that one
  // written again each alone), or every item in a savepoint of its own. A
  // category whose per-item hooks change state that a second run of an item
  // would change again answers false.
  virtual bool SavesListInBatches() { return true; }

  // The creation handler of the dataset loader's rows.
  int32_t DoNewTaxItemEvent(IPtr<ITaxItem>& item, const std::string& sdxm,
                            const std::string& nsrid, bool updateNsrInfo, std::string& msg);

  // Convenience for callers inside the module.
  std::string TableName() {
    std::string n;
    GetTableName(n);
    return n;
  }
  std::string Caption() {
    std::string c;
    GetCaption(c);
    return c;
  }

 protected:
  // The table a statement addresses: the change table when params carry a
  // non-empty SAVEBG.
  std::string StatementTable(const std::string& params, bool& toChangeTable);
  // The key clause "and F=:lN " of every key column (BG and unstored columns
  // skipped as for the statement).
  std::string KeyClause(bool toChangeTable);
  // The type letter of a column's stored type.
  std::string ColumnLetter(IColumnInfo* column);
  // The clauses of the load condition on the record's own columns, after
  // the taxpayer clauses: income items (several-item managers), nationality
  // (joins the taxpayer table), NSRID, month range, income dates and state.
  void AppendRecordConditionSQL(std::string& cond, ITaxQueryCondition* condition, bool& needJoin);
  // Whether a statement for the current table leaves the column out.
  static bool SkipColumn(IColumnInfo* column, bool toChangeTable);

  // ---- helpers of loading and the taxpayer operations (f_TaxMgrLoad.cpp)
  // The item class that serves sdxm under the registry rules: 0 and the
  // class; otherwise the error code (1 or 2002002) with its text in reason.
  // multi applies the rules of a manager with several income items (the
  // code must be in the code list).
  int32_t FindItemClassFor(const std::string& sdxm, bool multi, const TClassInfo*& itemClass,
                           std::string& reason);
  // A manager with one income item and no item class yet takes the class
  // of sdxm now, so that a lazy load maps its columns to property positions.
  // A code that the registry refuses changes nothing: the row reports it.
  void PrimeItemClass(const std::string& sdxm);
  // Gives a new item the open declaration's values for sdxm: agent, month,
  // income period, deduction standard, default rate, Tag and taxpayer lookup.
  void InitNewItem(ITaxItem* item, const std::string& sdxm);
  // Writes the log line of a loaded row that yields no item: the operation,
  // the row number (from 1), its taxpayer id and income item, and why.
  static void LogSkippedRow(const char* operation, int32_t row, const std::string& nsrid,
                            const std::string& sdxm, const std::string& reason);
  // Opens sql on a new query of db: true, else false with the query's error
  // logged under operation and 2002007 "查询数据库信息失败！" set.
  bool OpenLoadQuery(IDBMechanism* db, const std::string& sql, const char* operation,
                     IPtr<IDBQuery>& query);
  // The item of a loaded row (row from 0): a row without income item, or
  // whose item NewTaxItem refuses, is logged and leaves item empty (0); -1
  // with the error set when NewTaxItem succeeds without an item.
  int32_t NewLoadedItem(const char* operation, int32_t row, const std::string& nsrid,
                        const std::string& sdxm, IPtr<ITaxItem>& item);
  // ---- end of loading helpers

  // ---- helpers of the save, month delete and save filter (f_TaxMgrSave.cpp)
  // The column that identifies a row of table: "ROWID" on SQLite, else "ID"
  // when the table has that column, else empty.
  std::string KeyFieldName(const std::string& table);
  // The income-item condition of the month delete: empty without codes,
  // " and SDXM='c'" for one, " and (SDXM='a' or SDXM='b')" for several.
  std::string MonthDeleteSDXMCondition();
  // ---- end of save helpers

  // ---- helpers of import and export (f_TaxMgrIO.cpp)
  // The one export of DoExprotObjects and DoExprotObjects2: the visible
  // columns of columns, every one of them formatted in a spreadsheet when
  // formatAll (else those marked by GetSheetFormatFlag), the cell texts of
  // GetNsrColumnText when storedTexts (else of GetColumnText).
  int32_t ExportItems(IImportExportInfo* info, IColumnInfos* columns, bool formatAll,
                      bool storedTexts, IProgressView* progress);
  // The text of the taxpayer and computed columns (YHZH, BMID, SFHJ, GDL1 to
  // GDL3) for the item: true when column is one of them (text stays empty
  // for an item without taxpayer), false for any other column.
  bool TaxpayerColumnText(ITaxItem* item, IColumnInfo* column, std::string& text);
  // The text of a column without value: "0" for an integer, "0.00" for a
  // float or money column; any other type leaves text as it is.
  static void NumberDefaultText(int32_t dataType, std::string& text);

 public:
  // The stored text of column index of columns for the item: the taxpayer
  // columns (YHZH, SFHJ, BMID, GDL1 to GDL3) first, then the item's own
  // property text without display conversion, else the type's default.
  void GetNsrColumnText(IPtr<IColumnInfos>& columns, ITaxItem* item, int32_t index,
                        std::string& text);

 protected:
  // ---- end of import/export helpers

  // ---- helpers of print (f_TaxMgrPrint.cpp)
  // The host's report-template directory followed by fileName: the report
  // files a print names (a category's layout, "rpt_zcgzxj.xml" and the like).
  static std::string ReportFile(const std::string& fileName);
  // The month a print reports: the first item's SDYF, else the open
  // declaration's income month.
  static std::string PrintMonth(ITaxItems* items);
  // The text of one print field of an item: the column's property text, or
  // when the item has no such property (a computed column such as SFHJ) the
  // grid's text of the column, so that the print shows what the grid shows.
  std::string PrintValueText(ITaxItem* item, int32_t columnIndex, IColumnInfo* column);
  // ---- end of print helpers

  // ---- helpers of query, totals, lists, generation, carry-over, column edit (f_TaxMgrMonth.cpp)
  // The in-memory selection of QueryObjects: appends every item of source
  // that passes the condition's tests to items (not cleared first).
  int32_t DoQueryObjects(IPtr<ITaxItems>& items, ITaxItems* source, bool option1, bool option2,
                         ITaxQueryCondition* condition, IProgressView* progress);
  // One text test of the query: an empty condition passes; precise means
  // equal (ASCII case ignored), otherwise the value occurs in the item's.
  bool QueryItemValue(const std::string& itemValue, const std::string& conditionValue,
                      bool precise);
  // Appends the NSRID of every item of taxItems, in list order; 0.
  int32_t LoadNsrZeroDataFromTaxItems(rtl::THashedStringList& list, ITaxItems* taxItems);
  // The body the five option operations of LoadNsrByOption share: phase one
  // collects NSRIDs (groupText applies to the table read), phase two turns
  // them into taxpayers; withoutRecords selects the register's taxpayers
  // that are NOT in the list.
  int32_t LoadNsrByGroup(IPtr<INsrItems>& nsrItems, bool clearFirst, const std::string& sdyf,
                         IProgressView* progress, ITaxItems* taxItems,
                         const std::string& progressText, const std::string& groupText,
                         bool withoutRecords);
  // Init when the manager is not initialized yet: 0, or -1 when Init fails.
  int32_t EnsureInitialized();
  // The guards of import, generation, carry-over and column edit: Init when
  // needed, then declaredCode (2002003 for import, 2002004 for the others)
  // when the open month's report of this category is declared. 0 or -1.
  int32_t CheckMonthWritable(int32_t declaredCode);
  // One of the register's two lists; its failure raises with the register's reason.
  static IPtr<INsrItems> RegisterList(ITaxNsrManager* manager, bool byNSRID);
  // Whether GetStoredValue leaves every text of the column to the item's
  // own reading (no code, month, rate, truth or date rule): the import then
  // hands a cell straight to the column's property. A manager whose
  // GetStoredValue reads more columns answers false for them.
  virtual bool KeepsTextAsGiven(IColumnInfo* column);
  // The shared body of the three money totals of a month.
  int32_t MonthMoneyTotal(const char* name, const char* selectHead, const std::string& sdyf,
                          rtl::Currency& total);
  // The statement of a month total: head (with %s table, %d agent, %q month)
  // followed by the manager's income-item condition and closing text.
  std::string MonthTotalSQL(const char* selectHead, const std::string& sdyf,
                            const char* closing);
  // ---- end of month helpers

  IPtr<IColumnInfos> FColumnInfos;
  IPtr<IPageInfo> FPageInfo;
  IPtr<ITaxQueryCondition> FQueryCondition;
  IPtr<IQueryTaxItems> FQueryItems;
  IPtr<ITaxItems> FItems;
  IPtr<IErrorInfo> FErrorInfo;
  bool FInitialized = false;
  TItemInitData FItemInitData;
  rtl::THashedStringList FSDXMList;
  bool FUseJYConfig = false;
  rtl::Currency FTotalYNSE;
  bool FYNSEDirty = true;
  std::string FYNSEMonth;
  rtl::Currency FTotalSJYNSE;
  bool FSJYNSEDirty = true;
  std::string FSJYNSEMonth;
  rtl::Currency FTotalSRE;
  bool FSREDirty = true;
  std::string FSREMonth;
  int32_t FTotalRS = 0;
  bool FRSDirty = true;
  std::string FRSMonth;
  TColumnProps FColumnProps;  // of FColumnInfos
  // The column of FColumnInfos at a position, for one cell: borrowed from a
  // list of our own host (IColumnInfosDirect: no reference count round trip,
  // no copy of the name) or else held, with its property name (GetPropName).
  // Nothing a cell's text does changes the column list, so a borrowed
  // column lives for the cell.
  struct TCellColumn {
    IColumnInfo* Column = nullptr;
    const std::string* PropName = nullptr;
    IPtr<IColumnInfo> Held;
    std::string Name;
  };
  // False (and cell.Column null) where GetColumn finds no column at index.
  // The direct lookup of the list already asked for it is tried in place.
  bool CellColumn(int32_t index, TCellColumn& cell) {
    if (FDirectColumns.List != FColumnInfos.Get() || !FDirectColumns.Direct)
      return CellColumnOf(index, cell);
    cell.Column = FDirectColumns.Direct->PeekColumn(index, cell.PropName);
    return cell.Column && (cell.PropName || NameCellColumn(cell));
  }
  // CellColumn for a list not asked yet or without the direct lookup.
  bool CellColumnOf(int32_t index, TCellColumn& cell);
  // Names a found cell column by GetPropName (true).
  static bool NameCellColumn(TCellColumn& cell);
  // The extension of FColumnInfos, found once per list (null: it has none).
  struct TDirectColumns {
    IColumnInfos* List = nullptr;
    IPtr<IColumnInfosDirect> Direct;
  } FDirectColumns;
  // The value GetColumnText reads before its display text, kept between
  // cells for its capacity; while a cell uses it (busy), a nested call
  // makes its own.
  std::string FCellValue;
  bool FCellValueBusy = false;
  // The display rule GetColumnText found for the column it hands to
  // DoGetTextByColumn, so that the column's name is not read and told apart
  // a second time for the cell; set only for the length of that call.
  struct TTextRuleHint {
    IColumnInfo* Column = nullptr;
    int32_t Rule = -1;
  } FTextRuleHint;
};

}  // namespace tax
