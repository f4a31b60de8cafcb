// The aggregated manager (TTaxAggregatedManager): a tax-item manager without
// a table of its own that answers the manager operations over an ordered
// list of category managers. A load gathers the rows of every category into
// one list, a save splits a mixed list by income item and hands each
// category its own rows (the last category first), a single-row operation
// goes to the manager of the row's income item, and the month's totals are
// summed over the categories. While it saves a wage category it installs its
// own wage event handlers, which bring the dependent rows it holds in memory
// into line with the saved wages.
//
// The class is abstract: the two withholding-report halves derive from it
// and the tax service fills their member lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "categories/f_GZXJMgrIntf.h"
#include "core/f_TaxIntf.h"
#include "core/f_TaxMgrImpl.h"
#include "report/f_TaxAggMgrIntf.h"

namespace tax {

// The codes of a comma text, each as a quoted SQL literal ('0101'), joined
// by ","; empty parts are left out.
std::string QuotedCodeList(const std::string& commaText);

class TTaxAggregatedManager : public TTaxItemManager, public virtual ITaxAggregatedManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The frame, then an empty member list.
  void Create() override;
  void Destroy() override;

  // ---- ITaxAggregatedManager: the member list itself, not a copy.
  void GetManagers(IPtr<ITaxItemManagers>& managers) override { managers = FManagers; }

  // ---- the frame's operations it changes, in slot order
  // The four cached figures; a failed computation is not cached (its flag
  // stays set, the error object says why).
  int32_t GetCachedRS() override;
  rtl::Currency GetCachedSRE() override;
  rtl::Currency GetCachedYNSE() override;
  rtl::Currency GetCachedSJYNSE() override;
  // A row of any registered income item may be made in the report's list.
  bool AcceptAnySDXM() override { return true; }
  int32_t DoLoadObjects(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                        ITaxQueryCondition* condition, IProgressView* progress,
                        ITaxItems* errorItems) override;
  int32_t DoLoadErrorObjects(IPtr<ITaxItems>& items, ITaxQueryCondition* condition,
                             IProgressView* progress) override;
  int32_t DoSaveObjects(ITaxItems* items, const std::string& saveParams,
                        IProgressView* progress) override;
  int32_t DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source, bool flag) override;
  int32_t DoImportFromPreMonth(const std::string& fromSDYF, int32_t reserved, ITaxItems* outItems,
                               IProgressView* progress) override;
  int32_t UpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                        int32_t reserved) override;
  int32_t LoadExistData(ITaxItem* item, bool& found) override;
  int32_t Init(std::string& reserved) override;
  int32_t VerifyObject(ITaxItem* item, std::string& caption, std::string& extra) override;
  int32_t GenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                const std::string& params, IProgressView* progress) override;
  int32_t ModifyEntireColumn(ITaxItems* items, const std::string& op,
                             const std::string& columnCaption, const std::string& value,
                             IProgressView* progress) override;
  // The month's figures summed over the categories that take part in the
  // report. params may not carry a condition of its own ("TOTALQUERY"): the
  // only conditions are those AddTotalCondition builds.
  int32_t GetTotalYNSE(const std::string& sdyf, rtl::Currency& total,
                       const std::string& params) override;
  int32_t GetTotalSJYNSE(const std::string& sdyf, rtl::Currency& total,
                         const std::string& params) override;
  int32_t GetTotalSRE(const std::string& sdyf, rtl::Currency& total,
                      const std::string& params) override;
  int32_t GetTotalRS(const std::string& sdyf, int32_t& count, const std::string& params) override;

  // ---- its own virtual operations
  // Adds the descendant's condition to the "TOTALQUERY" value of params;
  // nothing in this class.
  virtual void AddTotalCondition(std::string& params);
  // The member that owns an income-item code (the one found last is asked
  // first); null when none does.
  virtual void FindManager(const std::string& sdxm, IPtr<ITaxItemManager>& manager);

  // ---- the wage event handlers (installed while a wage category is saved)
  int32_t DoUpdateBasicDataQNYCXJJ(ITaxItem* item, ITaxItemManager* manager,
                                   const std::string& params, IPtr<IErrorInfo>& error);
  int32_t DoUpdateBasicDataNTBC(ITaxItem* item, ITaxItemManager* manager,
                                const std::string& params, IPtr<IErrorInfo>& error);
  int32_t DoUpdateBasicDataQYNJ(ITaxItem* item, ITaxItemManager* manager,
                                const std::string& params, IPtr<IErrorInfo>& error);

 protected:
  // The personnel group the report keeps to, as the query condition's
  // document-type group: tsAll here, tsNo (domestic) or tsYes (foreign) in
  // the halves. A month delete through a report of one group removes only
  // that group's rows, because the category tables hold both groups.
  virtual TTriState PersonnelGroup() { return tsAll; }

  // The manager owning the row's code, or -1 with the reason set: code 1
  // "所得项目不能为空！" for an empty code, 2002002 naming an unknown one.
  int32_t ManagerOfCode(const std::string& sdxm, IPtr<ITaxItemManager>& manager);

 private:
  // The saves of one category: its own rows, or for a month delete through
  // a report of one group that group's stored rows deleted row by row.
  int32_t SaveCategory(ITaxItemManager* manager, ITaxItems* rows, const std::string& saveParams,
                       IProgressView* progress);
  // The month's stored rows of the category in the report's group.
  int32_t LoadGroupRows(ITaxItemManager* manager, const std::string& sdyf, IPtr<ITaxItems>& rows);
  // The shared body of the three handlers: kind 0 annual bonus, 1
  // early-retirement compensation, 2 enterprise annuity.
  int32_t UpdateDependentRow(int32_t kind, ITaxItem* item, ITaxItemManager* manager,
                             const std::string& params, IPtr<IErrorInfo>& error);
  // One figure over every applicable member; kind 0 RS, 1 SRE, 2 SJYNSE, 3 YNSE.
  int32_t SumTotal(const char* name, int32_t kind, const std::string& sdyf,
                   const std::string& params, rtl::Currency& money, int32_t& count);
  void MarkTotalsDirty();
  // The result of a walk over the members: 0 after a complete one, which
  // marks the totals for recomputation; -1 after a stop.
  int32_t RunResult(bool complete);
  // The members in list order (entries that are no manager left out).
  std::vector<IPtr<ITaxItemManager>> Members();

  IPtr<ITaxItemManagers> FManagers;
  IPtr<ITaxItemManager> FLastManager;
  TWageBasicDataEvent FSavedQNYCXJJEvent;
  TWageBasicDataEvent FSavedNTBCEvent;
  TWageBasicDataEvent FSavedQYNJEvent;
};

}  // namespace tax
