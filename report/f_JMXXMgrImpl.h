// The reduction and tax-treaty matters: the rows TJMSXItem and TSSXDItem,
// their lists, and TJMXXManager, registered as the service of IJMXXManager.
//
// The manager's operations live by step in their own sources:
// f_JMXXMgrImpl.cpp rows, lists, the work tables (Init) and the loads;
// f_JMXXMgrSave.cpp saving one row and the clean-up of obsolete rows;
// f_JMXXMgrTotals.cpp the totals, the completeness check and the month list;
// f_JMXXMgrExport.cpp the export to the Excel template.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/f_BusinessImpl.h"
#include "frame/f_DBIntf.h"
#include "frame/f_ListIntf.h"
#include "report/f_JMXXMgrIntf.h"
#include "rtl/Exception.h"

namespace tax {

struct IExcelCells;

// ---------------------------------------------------------------- rows

// What the two rows share: the key, the taxpayer and the amount.
template <class IRow>
class TJMXXRow : public TBusinessObject, public virtual IRow {
 public:
  void Destroy() override {
    FNsrItem = nullptr;
    TBusinessObject::Destroy();
  }
  // The like-named published values, then the source's taxpayer.
  void AssignFrom(IBusinessObject* source) override {
    TBusinessObject::AssignFrom(source);
    if (IPtr<IRow> row = Supports<IRow>(source)) row->GetNsrItem(FNsrItem);
  }

  int32_t GetKJYWRID() override { return FKJYWRID; }
  void GetNsrItem(IPtr<INsrItem>& item) override { item = FNsrItem; }
  std::string GetFGZXJID() override { return FFGZXJID; }
  std::string GetSDXM() override { return FSDXM; }
  std::string GetSDYF() override { return FSDYF; }
  rtl::Currency GetJMSE() override { return FJMSE; }
  void SetKJYWRID(int32_t value) override { FKJYWRID = value; }
  void SetNsrItem(INsrItem* item) override { FNsrItem = item; }
  void SetFGZXJID(const std::string& value) override { FFGZXJID = value; }
  void SetSDXM(const std::string& value) override { FSDXM = value; }
  void SetSDYF(const std::string& value) override { FSDYF = value; }
  void SetJMSE(rtl::Currency value) override { FJMSE = value; }

 protected:
  int32_t FKJYWRID = 0;
  IPtr<INsrItem> FNsrItem;
  std::string FFGZXJID, FSDXM, FSDYF;
  rtl::Currency FJMSE;
};

class TJMSXItem : public TJMXXRow<IJMSXItem> {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();

  std::string GetJMSX() override { return FJMSX; }
  std::string GetJMXZ() override { return FJMXZ; }
  void SetJMSX(const std::string& value) override { FJMSX = value; }
  void SetJMXZ(const std::string& value) override { FJMXZ = value; }

 private:
  std::string FJMSX, FJMXZ;
};

class TSSXDItem : public TJMXXRow<ISSXDItem> {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();

  std::string GetXDNR() override { return FXDNR; }
  std::string GetSSXDMCJTK() override { return FSSXDMCJTK; }
  void SetXDNR(const std::string& value) override { FXDNR = value; }
  void SetSSXDMCJTK(const std::string& value) override { FSSXDMCJTK = value; }
  std::string GetSSXDDM() override { return FSSXDDM; }
  std::string GetSSXDTK() override { return FSSXDTK; }
  std::string GetSSXDJMSXDM() override { return FSSXDJMSXDM; }
  std::string GetSSXDJMXZDM() override { return FSSXDJMXZDM; }
  void SetSSXDDM(const std::string& value) override { FSSXDDM = value; }
  void SetSSXDTK(const std::string& value) override { FSSXDTK = value; }
  void SetSSXDJMSXDM(const std::string& value) override { FSSXDJMSXDM = value; }
  void SetSSXDJMXZDM(const std::string& value) override { FSSXDJMXZDM = value; }

 private:
  std::string FXDNR, FSSXDMCJTK, FSSXDDM, FSSXDTK, FSSXDJMSXDM, FSSXDJMXZDM;
};

// ---------------------------------------------------------------- lists

// The NSRID of a row's taxpayer; empty when the row has none.
template <class IRow>
std::string RowNSRID(IRow* row) {
  IPtr<INsrItem> nsr;
  if (row) row->GetNsrItem(nsr);
  return nsr ? nsr->GetNSRID() : std::string();
}

// Whether a non-empty filter value differs from the row's value.
inline bool FilterRejects(const std::string& filter, const std::string& value) {
  return !filter.empty() && filter != value;
}

// What the two lists share: an ordered list of counted rows.
template <class IRow, class IList>
class TJMXXRowList : public TInterfacedObject, public virtual IList {
 public:
  void Destroy() override { FItems.clear(); }

  void GetItem(int32_t index, IPtr<IRow>& item) override {
    CheckIndex(index, Count());
    item = FItems[static_cast<size_t>(index)];
  }
  void SetItem(int32_t index, IRow* item) override {
    CheckIndex(index, Count());
    FItems[static_cast<size_t>(index)] = item;
  }
  int32_t Add(IRow* item) override {
    FItems.emplace_back(item);
    return Count() - 1;
  }
  void AddItems(IList* items) override {
    if (!items) return;
    // Read first: items may be this list.
    std::vector<IPtr<IRow>> added;
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      IPtr<IRow> row;
      items->GetItem(i, row);
      added.push_back(row);
    }
    FItems.insert(FItems.end(), added.begin(), added.end());
  }
  void Insert(IRow* item, int32_t index) override {
    CheckIndex(index, Count() + 1);
    FItems.emplace(FItems.begin() + index, item);
  }
  int32_t IndexOf(IRow* item) override {
    if (!item) return -1;
    const std::string nsrid = RowNSRID(item);
    for (size_t i = 0; i < FItems.size(); ++i) {
      IRow* row = FItems[i].Get();
      if (row && RowNSRID(row) == nsrid && row->GetKJYWRID() == item->GetKJYWRID() &&
          row->GetSDXM() == item->GetSDXM() && row->GetSDYF() == item->GetSDYF() &&
          row->GetFGZXJID() == item->GetFGZXJID())
        return static_cast<int32_t>(i);
    }
    return -1;
  }
  void Delete(int32_t index) override {
    CheckIndex(index, Count());
    FItems.erase(FItems.begin() + index);
  }
  void Remove(IRow* item) override {
    const int32_t index = IndexOf(item);
    if (index >= 0) Delete(index);
  }
  void Clear() override { FItems.clear(); }
  int32_t GetCount() override { return Count(); }

 protected:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  static void CheckIndex(int32_t index, int32_t limit) {
    if (index < 0 || index >= limit)
      throw rtl::EListError("列表索引越界 (" + std::to_string(index) + ")");
  }
  // Counts the rows that pass and adds up their JMSE.
  template <class Passes>
  void Total(Passes passes, int32_t& count, rtl::Currency& sum) {
    count = 0;
    sum = rtl::Currency();
    for (const IPtr<IRow>& row : FItems) {
      if (!row || !passes(row.Get())) continue;
      ++count;
      sum += row->GetJMSE();
    }
  }

  std::vector<IPtr<IRow>> FItems;
};

class TJMSXItems : public TJMXXRowList<IJMSXItem, IJMSXItems> {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void GetTotal(const std::string& jmsx, const std::string& jmxz, int32_t& count,
                rtl::Currency& sum) override;
};

class TSSXDItems : public TJMXXRowList<ISSXDItem, ISSXDItems> {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void GetTotal(const std::string& xdnr, const std::string& gj, const std::string& ssxdmcjtk,
                int32_t& count, rtl::Currency& sum) override;
  void GetTotalSJ(const std::string& xdnr, const std::string& ssxddm, const std::string& ssxdtk,
                  const std::string& ssxdjmsxdm, const std::string& ssxdjmxzdm, int32_t& count,
                  rtl::Currency& sum) override;
};

// ---------------------------------------------------------------- manager

class TJMXXManager : public TBusinessObject, public virtual IJMXXManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Destroy() override;

  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = FErrorInfo; }
  int32_t Init(const std::string& sdyf) override;
  void NewJMSXItem(IPtr<IJMSXItem>& item) override;
  void NewJMSXItems(IPtr<IJMSXItems>& items) override;
  void NewSSXDItem(IPtr<ISSXDItem>& item) override;
  void NewSSXDItems(IPtr<ISSXDItems>& items) override;
  int32_t LoadFilledJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items, const std::string& bblb,
                         IProgressView* progress) override;
  int32_t LoadUnFilledJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                           const std::string& bblb, IProgressView* progress) override;
  int32_t LoadAllJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items, const std::string& bblb,
                      IProgressView* progress) override;
  int32_t LoadNeedDelJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items, const std::string& bblb,
                          IProgressView* progress) override;
  int32_t LoadFilledSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items, const std::string& bblb,
                         IProgressView* progress) override;
  int32_t LoadUnFilledSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                           const std::string& bblb, IProgressView* progress) override;
  int32_t LoadAllSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items, const std::string& bblb,
                      IProgressView* progress) override;
  int32_t LoadNeedDelSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items, const std::string& bblb,
                          IProgressView* progress) override;
  int32_t LoadAllData(const std::string& sdyf, IPtr<IJMSXItems>& jmsxItems,
                      IPtr<ISSXDItems>& ssxdItems, const std::string& bblb,
                      IProgressView* progress) override;
  int32_t SaveJMSX(IJMSXItem* item) override;
  int32_t SaveSSXD(ISSXDItem* item) override;
  int32_t DeleteUseLessData(const std::string& sdyf) override;
  int32_t JMSXHJ(const std::string& sdyf, IPtr<IStringList>& lines,
                 const std::string& bblb) override;
  int32_t SSXDHJ(const std::string& sdyf, IPtr<IStringList>& lines,
                 const std::string& bblb) override;
  bool CheckFilled(const std::string& sdyf, const std::string& bblb) override;
  int32_t ExportObjects(IJMSXItems* jmsxItems, ISSXDItems* ssxdItems, const std::string& fileName,
                        const std::string& bblb) override;
  void JMXXSDYFList(IPtr<IStringList>& months) override;
  int32_t SSXDHJ_SJ(const std::string& sdyf, IPtr<IStringList>& lines,
                    const std::string& bblb) override;

  // Readers: one row object per query row whose taxpayer the open agent has.
  int32_t DOGetJMSXItemsByQuery(IDBQuery* query, IPtr<IJMSXItems>& items, IProgressView* progress);
  int32_t DoGetSSXDItemsByQuery(IDBQuery* query, IPtr<ISSXDItems>& items, IProgressView* progress);
  int32_t DOLoadNeedDelJMSX_KJSDSBGB(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                     IProgressView* progress);
  int32_t DOLoadNeedDelJMSX_TDHY(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                 IProgressView* progress);

  bool DoCheckJMSXItemExist(IJMSXItem* item, bool& exists);
  bool DoCheckSSXDItemExist(ISSXDItem* item, bool& exists);
  int32_t DoDeleteJMSXItem(IJMSXItem* item);
  int32_t DODeleteJMSXItems(IJMSXItems* items);
  int32_t DoDeleteSSXDItem(ISSXDItem* item);
  int32_t DoDeleteSSXDItems(ISSXDItems* items);

  // The distinct value combinations of names (row property, else the
  // taxpayer's) over the rows, one per line, each ended by CR LF.
  void DoGetJMSXCodeList(IJMSXItems* items, IStringList* names, std::string& codes);
  void DoGetSSXDCodeList(ISSXDItems* items, IStringList* names, std::string& codes);

  // Whether a load of month sdyf reads the work tables: they are those of
  // the open agent and the month. Otherwise result is the load's answer: 0
  // (an empty list) when the register is switched off or the work table was
  // never made, -1 (and the reason) for work tables of another agent or
  // month, or of none.
  bool WorkTablesReady(const std::string& sdyf, bool treaty, int32_t& result);

 private:
  // A detected failure: code 1 and the text on the error object.
  void Fail(const std::string& text);
  // Shared by the three reduction loads and the three treaty loads.
  enum class TLoadKind { All, Filled, UnFilled };
  int32_t DoLoadJMSX(TLoadKind kind, const std::string& sdyf, IPtr<IJMSXItems>& items,
                     const std::string& bblb, IProgressView* progress);
  int32_t DoLoadSSXD(TLoadKind kind, const std::string& sdyf, IPtr<ISSXDItems>& items,
                     const std::string& bblb, IProgressView* progress);
  int32_t DoLoadNeedDelJMSX(const char* table, const char* failText, const std::string& sdyf,
                            IPtr<IJMSXItems>& items, IProgressView* progress);
  // Opens sql and reads its rows into items; openFail or readFail (when
  // given) on the error object when that step fails.
  int32_t ReadJMSX(const std::string& sql, const char* openFail, const char* readFail,
                   IPtr<IJMSXItems>& items, IProgressView* progress);
  int32_t ReadSSXD(const std::string& sql, const char* openFail, const char* readFail,
                   IPtr<ISSXDItems>& items, IProgressView* progress);
  // Fills the loaded template; ExportObjects saves it whatever happens.
  int32_t DoExportObjects(IExcelCells& workbook, IJMSXItems* jmsxItems, ISSXDItems* ssxdItems,
                          const std::string& bblb);
  // One statement of a save or delete; false (and text on the error
  // object) when it fails.
  bool Exec(const std::string& sql, const char* failText);

  IPtr<IErrorInfo> FErrorInfo;
};

// The work-table note that Init writes: the agent and month the work tables
// were built for.
inline constexpr const char* kJMXXWorkTableNote = "JMXXLSBXX";

// Unit load: adds the start-up and shut-down procedures that register and
// unregister the manager's service.
void JMXXMgrImplUnitLoad();

}  // namespace tax
