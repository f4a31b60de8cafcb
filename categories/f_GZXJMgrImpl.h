// The managers of the wage family: residents' regular wages
// (TTaxZCGZXJManager), foreign personnel's wages (TTaxWJRYGZXJManager), the
// annual one-off bonus (TTaxQNYCXJJManager), the seven managers of the
// one-off and annuity incomes of the wage family (TTaxWageFamilyManager and
// its classes); and the unit's start-up, which registers their item and
// manager classes.
//
// The bonus, the early-retirement compensation and the annuity are taxed
// with the taxpayer's wage of the month, so their rows carry the month's
// wage figures. The two wage managers keep them in step: a wage row that a
// dependent row of its month relies on cannot be deleted (alone or with its
// month), and after a save that updated wage rows each dependent row of the
// same taxpayer takes the new figures, is recomputed and saved inside the
// same transaction. The wage event hooks (ITaxWageBasicDataEvents) then let
// another party refresh the rows it holds in memory.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "categories/f_GZXJMgrIntf.h"
#include "core/f_TaxMgrImpl.h"

namespace tax {

struct IDBQuery;
struct ISDXMCodeDict;

// What the two wage managers share: the three event hooks, the dependent
// rows of the month loaded for one save, and the steps of the guard and the
// refresh that do not differ between them. Each wage manager owns one; the
// operations it performs for its manager run under that manager's guard
// and operation name.
class TWageDependents {
 public:
  // The dependent categories, in the order the guards and the refresh visit
  // them.
  enum TKind { dkQNYCXJJ, dkNTYCXBC, dkQYNJ, dkCount };

  TWageBasicDataEvent Events[3];
  // Dependent rows may exist for the month: the save must guard and refresh.
  bool NeedUpdate = false;
  // The month's dependent rows, loaded before a save; none until needed.
  IPtr<ITaxItems> Rows[dkCount];

  // The manager of a dependent category, through the tax service (raises
  // when the service cannot make it).
  static IPtr<ITaxItemManager> Manager(TKind kind);
  // The category's name in the guards' messages; the foreign manager names
  // the early-retirement compensation without its last character.
  static std::string CategoryName(TKind kind, bool foreign);

  // Whether dependent rows of month sdyf exist: of the taxpayer of item, or
  // (item null) of any taxpayer who has a wage row of the month in
  // wageTable. Errors are reported with 2002029/2002030 only when report is
  // set; a failure counts as "rows exist" so that nothing is deleted or left
  // unrefreshed on a guess.
  bool Check(const char* className, const std::string& wageTable, const std::string& sdyf,
             ITaxItem* item, bool report, IErrorInfo* error);
  // Loads the month's rows of the three categories (annual bonus, annuity,
  // early-retirement compensation). -1 with 2002032 naming the category
  // that failed, its own reason appended.
  int32_t Load(IErrorInfo* error);
  // The single-delete guard of one wage row about to be written: a DELETE of
  // a taxpayer who has a dependent row loaded is refused with 2002030.
  int32_t GuardDelete(ITaxItem* item, bool foreign, IErrorInfo* error);
  // Recomputes a refreshed dependent row; -1 with its error copied and the
  // debug line naming the taxpayer.
  static int32_t Recalc(ITaxItem* row, const std::string& params, IErrorInfo* error);
  // Fires the assigned events for one updated wage row, in the order 1, 2, 3.
  int32_t Fire(ITaxItem* wage, ITaxItemManager* manager, const std::string& params,
               IPtr<IErrorInfo>& error);
  // Saves the changed dependent rows through their managers with
  // "SAVETYPE=UPDATE;", in the order annual bonus, early-retirement
  // compensation, annuity; -1 with the failing manager's error copied.
  static int32_t SaveChanges(IPtr<ITaxItems> changes[dkCount], IProgressView* progress,
                             IErrorInfo* error);
  void Release();
};

// ---------------------------------------------------------------- regular wages

class TTaxZCGZXJManager : public TTaxItemManager,
                          public virtual ITaxZCGZXJManager,
                          public virtual ITaxWageBasicDataEvents {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The frame, code 0101, and the read cursor of NSGL_GXHSSalaryIsEmpty.
  void Create() override;
  void Destroy() override;

  // ---- ITaxWageBasicDataEvents
  void GetRelatedUpdateEvent1(TWageBasicDataEvent& event) override { event = FDeps.Events[0]; }
  void GetRelatedUpdateEvent2(TWageBasicDataEvent& event) override { event = FDeps.Events[1]; }
  void GetRelatedUpdateEvent3(TWageBasicDataEvent& event) override { event = FDeps.Events[2]; }
  void SetRelatedUpdateEvent1(const TWageBasicDataEvent& event) override { FDeps.Events[0] = event; }
  void SetRelatedUpdateEvent2(const TWageBasicDataEvent& event) override { FDeps.Events[1] = event; }
  void SetRelatedUpdateEvent3(const TWageBasicDataEvent& event) override { FDeps.Events[2] = event; }

  // ---- ITaxZCGZXJManager
  int32_t NSGL_GXHSSalaryIsEmpty(const std::string& sdyf) override;

  // ---- the frame's operations it changes, in slot order
  bool CanImportFromPreMonth() override { return true; }
  void GetTableName(std::string& name) override { name = "ZCGZXJMXB"; }
  void GetCaption(std::string& caption) override;
  int32_t DoBeforeSaveObject(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                             IDBCommand* updateCommand, IDBCommand* deleteCommand,
                             ITaxItem* item, const std::string& saveParams,
                             IProgressView* progress) override;
  int32_t DoBeforeSaveObjects(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                              IDBCommand* updateCommand, IDBCommand* deleteCommand,
                              ITaxItems* items, const std::string& saveParams,
                              IProgressView* progress) override;
  int32_t DoAfterSaveObjects(int32_t result, IPtr<IDBCommand>& current, ITaxItems* items,
                             const std::string& saveParams, IProgressView* progress) override;
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  // Recomputes the record's tax; code 1 with "[...]计税错误。" when that fails.
  int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source, bool flag) override;
  // The frame's usability, then an employee in the month and not counted as foreign.
  int32_t DoFilterNsr(INsrItem* nsrItem, std::string& fieldName, const std::string& sdyf) override;
  // FYKCBZ of an imported record: the base standard, plus the additional
  // deduction for a taxpayer entitled to it or to the foreigners' standard.
  void DoSetItemDefaults(ITaxItem* item) override;
  int32_t Init(std::string& reserved) override;
  // The frame's reset, then the dependent rows are released.
  void DoReset() override;
  // The distinct taxpayers of month sdyf whose change record of that month
  // marks them employees in the normal state.
  int32_t GetTotalRS(const std::string& sdyf, int32_t& count,
                     const std::string& condition) override;

  // Whether dependent rows of month sdyf exist (see TWageDependents::Check).
  bool CheckNeedUpdateBasicData(const std::string& sdyf, ITaxItem* item, bool reportErrors);

  // For the tests.
  bool NeedUpdateBasicData() const { return FDeps.NeedUpdate; }

 private:
  TWageDependents FDeps;
  IPtr<IDBQuery> FQuery;
};

// ---------------------------------------------------------------- foreign personnel's wages

class TTaxWJRYGZXJManager : public TTaxItemManager,
                            public virtual ITaxWJRYGZXJManager,
                            public virtual ITaxWageBasicDataEvents {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Destroy() override;

  void GetRelatedUpdateEvent1(TWageBasicDataEvent& event) override { event = FDeps.Events[0]; }
  void GetRelatedUpdateEvent2(TWageBasicDataEvent& event) override { event = FDeps.Events[1]; }
  void GetRelatedUpdateEvent3(TWageBasicDataEvent& event) override { event = FDeps.Events[2]; }
  void SetRelatedUpdateEvent1(const TWageBasicDataEvent& event) override { FDeps.Events[0] = event; }
  void SetRelatedUpdateEvent2(const TWageBasicDataEvent& event) override { FDeps.Events[1] = event; }
  void SetRelatedUpdateEvent3(const TWageBasicDataEvent& event) override { FDeps.Events[2] = event; }

  bool CanImportFromPreMonth() override { return true; }
  void GetTableName(std::string& name) override { name = "WJRYXJMXB"; }
  void GetCaption(std::string& caption) override;
  // The home-leave expense: claimed in at most two months of a year.
  int32_t DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra) override;
  int32_t DoBeforeSaveObject(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                             IDBCommand* updateCommand, IDBCommand* deleteCommand,
                             ITaxItem* item, const std::string& saveParams,
                             IProgressView* progress) override;
  // The written record must be a foreign personnel's wage record.
  int32_t DoAfterSaveObject(int32_t result, IPtr<IDBCommand>& current, ITaxItem* item,
                            const std::string& saveParams, IProgressView* progress) override;
  int32_t DoBeforeSaveObjects(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                              IDBCommand* updateCommand, IDBCommand* deleteCommand,
                              ITaxItems* items, const std::string& saveParams,
                              IProgressView* progress) override;
  int32_t DoAfterSaveObjects(int32_t result, IPtr<IDBCommand>& current, ITaxItems* items,
                             const std::string& saveParams, IProgressView* progress) override;
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source, bool flag) override;
  // The frame's usability, then an employee in the month who counts as foreign.
  int32_t DoFilterNsr(INsrItem* nsrItem, std::string& fieldName, const std::string& sdyf) override;
  int32_t Init(std::string& reserved) override;

  bool CheckNeedUpdateBasicData(const std::string& sdyf, ITaxItem* item, bool reportErrors);

  bool NeedUpdateBasicData() const { return FDeps.NeedUpdate; }

 private:
  TWageDependents FDeps;
};

// ---------------------------------------------------------------- annual one-off bonus

class TTaxQNYCXJJManager : public TTaxItemManager, public virtual ITaxQNYCXJJManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;

  void GetSDYFList(std::string& list) override;

  // The keys of the month's stored rows, each with the whole calendar year
  // of the open month as its period, as the bonus records' keys are made.
  int32_t CreateSaveFilter(rtl::THashedStringList& filter, IProgressView* progress,
                           const std::string& saveParams) override;
  void GetTableName(std::string& name) override { name = "QNYCXSR"; }
  void GetCaption(std::string& caption) override;
  // Once a year: an inserted record of a taxpayer with a bonus row in another
  // month of the year is refused with 2002058.
  int32_t DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra) override;
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  // The record's wage figures from the taxpayer's wage rows of the month
  // (foreign personnel's by the document type, else regular), from source
  // when useSource and it holds them, else from the database.
  int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                   bool useSource) override;
  // The frame's usability, then an employee in the month.
  int32_t DoFilterNsr(INsrItem* nsrItem, std::string& fieldName, const std::string& sdyf) override;
};

// ---------------------------------------------------------------- the other wage-family managers

// The taxpayer rule of a category on top of the frame's usability.
enum TWageFamilyNationality {
  wnBaseOnly,    // the frame's rule alone
  wnAny,         // an employee in the month, of any nationality
  wnChinese,     // an employee of Chinese nationality
  wnNonChinese,  // an employee of non-Chinese nationality
};

// What one wage-family manager of this unit is: the managers below differ
// in this data only, apart from the rules of their own that their classes add.
struct TWageFamilyInfo {
  const TClassInfo* ManagerClass;
  TGUID IID;
  // The income-item codes with their record classes, in code-list order.
  std::vector<std::pair<const char*, const TClassInfo*>> Codes;
  const char* Table;
  // The caption from the income-item dictionary; null: FixedCaption.
  std::string (ISDXMCodeDict::*Caption)();
  const char* FixedCaption;
  const char* Layout;  // the print layout in the host's report-template directory
  TWageFamilyNationality Nationality;
  // The date form of the record key when the manager builds its own save
  // filter (the open month's first and last day); null: the frame's filter.
  const char* FilterDateFormat;
  // Imported records get the deduction standard of their taxpayer.
  bool StandardDefaults;
};

// The frame of the seven wage-family managers of one-off and annuity
// incomes, driven by the TWageFamilyInfo of the class.
class TTaxWageFamilyManager : public TTaxItemManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The frame, then the item class and the codes of the class's entry.
  void Create() override;
  void GetTableName(std::string& name) override { name = FInfo->Table; }
  void GetCaption(std::string& caption) override;
  // The keys of the open month's stored rows, NSRID_SDXM_first_last day of
  // the month as the records' keys are made; the frame's filter for a
  // manager without its own date form.
  int32_t CreateSaveFilter(rtl::THashedStringList& filter, IProgressView* progress,
                           const std::string& saveParams) override;
  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override;
  // The frame's usability, then an employee of the month and the category's
  // nationality.
  int32_t DoFilterNsr(INsrItem* nsrItem, std::string& fieldName, const std::string& sdyf) override;
  // FYKCBZ of an imported record: the base standard, plus the additional
  // deduction for a special-industry worker or a non-Chinese national.
  void DoSetItemDefaults(ITaxItem* item) override;

  // The entry of a manager class; null for a class of no entry.
  static const TWageFamilyInfo* InfoOf(const TClassInfo* cls);
  // Every entry, in the order of the unit's registrations.
  static const std::vector<TWageFamilyInfo>& Infos();

 protected:
  // "Class.Operation" of the manager's own class.
  std::string OpName(const char* operation) const;

  const TWageFamilyInfo* FInfo = nullptr;
};

// Foreigners' multi-month bonus (WZSGRSYJJB, 0104).
class TTaxWJRYSYJJManager : public TTaxWageFamilyManager, public virtual ITaxWJRYSYJJManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};

// Early-retirement one-off compensation (NTBCB, 0107).
class TTaxNTYCXBCManager : public TTaxWageFamilyManager, public virtual ITaxNTYCXBCManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Once a year: an inserted record of a taxpayer with a row in another
  // month of the open year is refused with 2002044.
  int32_t DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra) override;
  // The record's wage figures from the taxpayer's regular wage rows of the
  // month: from source when useSource and it holds them, else stored.
  int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                   bool useSource) override;
};

// Labour-contract termination compensation (JCHTBCB, 0108).
class TTaxJCLDHTYCXBCManager : public TTaxWageFamilyManager,
                               public virtual ITaxJCLDHTYCXBCManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};

// Stock-option exercise income (GPQQXQSRMXB, 0109).
class TTaxGPQQXQSRManager : public TTaxWageFamilyManager, public virtual ITaxGPQQXQSRManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // LJXQSR and YJSE: the taxpayer's stock-option income and tax of the open
  // year's months before the open one (every state, the regular table).
  int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                   bool useSource) override;
};

// Enterprise annuity (QYNJB, 0110).
class TTaxQYNJManager : public TTaxWageFamilyManager, public virtual ITaxQYNJManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The default period of a new record: the whole year before its income
  // month's year, for years up to 2010.
  int32_t DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) override;
  // Once a month: an inserted record of a taxpayer who has one this month
  // (for periods before 2010: of the same period) is refused with 2002045.
  int32_t DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra) override;
  // The record's wage figures from the taxpayer's wage rows of the month in
  // any state (foreign personnel's for a non-Chinese national); for a period
  // before 2010 also the taxpayer's average taxable wage of that year, which
  // selects the rate.
  int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                   bool useSource) override;
};

// Early-retirement one-off subsidy (TQTXBTB, 0111).
class TTaxTQTXYCXBTManager : public TTaxWageFamilyManager, public virtual ITaxTQTXYCXBTManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};

// Annuity receipts (NJLQB, 0112 and 0113).
class TTaxNJLQManager : public TTaxWageFamilyManager, public virtual ITaxNJLQManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  bool CanImportFromPreMonth() override { return true; }
  // The record of the registered class, with the flat rate of regular
  // wages of its month as its rate.
  int32_t DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) override;
  // The stored records of fromSDYF carried into the open month: period and
  // withholding month of the open month, recomputed; a record of a taxpayer
  // no longer in the register, or whose tax cannot be computed, is left out
  // (the second kind named in the debug log and in the save log).
  int32_t DoImportFromPreMonth(const std::string& fromSDYF, int32_t reserved, ITaxItems* outItems,
                               IProgressView* progress) override;
};

// ---------------------------------------------------------------- unit

// Module load: adds the unit's start-up procedure (item classes, each just
// before its manager, service classes and the tax service's manager classes)
// and its shut-down procedure (removes them again).
void GZXJMgrImplUnitLoad();

}  // namespace tax
