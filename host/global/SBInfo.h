// The open declaration and the declaration records of the open withholding
// agent: tables SBXXB (one declaration per agent and income month), SBZB
// (records, one row per revision) and SBZBMXB (the records' table entries).
//
// One record object stands for the newest revision of one report code of
// one month. It answers both ISBRecord and IReportEntry, and one list object
// answers both ISBRecords and IReportList, so the report list and the
// declaration records are the same objects seen through two names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/f_CodeDictIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_Interfaced.h"
#include "frame/f_SBInfoIntf.h"

namespace host {

struct TSBTableFields {
  std::string Key;  // column GJZ
  std::string SDYF, BBLB;
  int32_t State = 0;     // ZT
  int32_t RowCount = 0;  // HS
  rtl::Currency TotalSRE;  // SRE
};

class TSBTable : public tax::TInterfacedObject, public virtual tax::ISBTable {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void SetSDYF(const std::string& sdyf) override { fields_.SDYF = sdyf; }
  void SetBBLB(const std::string& bblb) override { fields_.BBLB = bblb; }
  void SetKey(const std::string& key) override { fields_.Key = key; }
  void SetState(int32_t state) override { fields_.State = state; }
  void SetRowCount(int32_t count) override { fields_.RowCount = count; }
  void SetTotalSRE(rtl::Currency total) override { fields_.TotalSRE = total; }

  TSBTableFields& Fields() { return fields_; }

 private:
  TSBTableFields fields_;
};

class TSBTables : public tax::TInterfacedObject, public virtual tax::ISBTables {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  int32_t IndexOf(const std::string& key) override;
  bool GetItem(int32_t index, tax::IPtr<tax::ISBTable>& table) override;

  // Host side.
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TSBTable& Item(int32_t index) { return *items_[index]; }
  // A new entry with that key, at the end.
  TSBTable& Append(const std::string& key);
  void Clear() { items_.clear(); }

 private:
  std::vector<tax::IPtr<TSBTable>> items_;
};

struct TSBRecordFields {
  int64_t SBID = 0;  // 0 until the record is stored
  int32_t KJYWRID = 0;
  std::string SDYF, BBLB;
  int32_t XZCS = 0;
  int32_t SBLX = 1;
  int32_t SBBZ = 0;  // declared
  int32_t SBFKBZ = 0;
  int32_t KKFKBZ = 0;
  int32_t PCBZ = 0;  // excluded
  int32_t SJBGBZ = 0;  // data changed
  std::string BGSDXM;
  std::string BZ;
};

class TSBRecord : public tax::TInterfacedObject,
                  public virtual tax::ISBRecord,
                  public virtual tax::IReportEntry {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;

  // ISBRecord
  int32_t GetXZCS() override { return fields_.XZCS; }
  int32_t GetTables(tax::IPtr<tax::ISBTables>& tables) override;
  int32_t AddTable(const std::string& key, tax::IPtr<tax::ISBTable>& table) override;
  // IReportEntry
  std::string GetSDYF() override { return fields_.SDYF; }
  bool IsExcluded() override { return fields_.PCBZ != 0; }

  // Host side.
  TSBRecordFields& Fields() { return fields_; }
  TSBTables& Tables() { return *tables_; }
  // Our record behind an interface of either name; null for another object.
  static TSBRecord* Of(tax::IInterface* obj);

 private:
  TSBRecordFields fields_;
  tax::IPtr<TSBTables> tables_;
};

class TSBRecords : public tax::TInterfacedObject,
                   public virtual tax::IReportList,
                   public virtual tax::ISBRecords {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // IReportList
  int32_t GetCount() override { return static_cast<int32_t>(items_.size()); }
  bool GetItem(int32_t index, tax::IPtr<tax::IReportEntry>& report) override;
  // IReportList and ISBRecords
  int32_t IndexOf(const std::string& sdyf, const std::string& bblb) override;
  int32_t NewReport(const std::string& bblb, int32_t xzcs, int32_t sblx, int32_t sbbz,
                    int32_t sbfkbz, int32_t kkfkbz, tax::IPtr<tax::IReportEntry>& report) override;
  // ISBRecords
  bool GetItem(int32_t index, tax::IPtr<tax::ISBRecord>& record) override;
  bool Find(const std::string& sdyf, const std::string& bblb,
            tax::IPtr<tax::ISBRecord>& record) override;
  int32_t Add(const std::string& bblb, const std::string& remark, int32_t sblx, int32_t sbbz,
              int32_t sbfkbz, int32_t kkfkbz, tax::IPtr<tax::ISBRecord>& record) override;

  // Host side.
  // The agent and income month that new records are made for.
  void SetContext(int32_t kjywrid, const std::string& sdyf);
  const std::vector<tax::IPtr<TSBRecord>>& Items() const { return items_; }
  void Assign(std::vector<tax::IPtr<TSBRecord>> items) { items_ = std::move(items); }
  bool Contains(const TSBRecord* record) const;
  // Puts a stored record in its place by month and report code, replacing
  // an older revision of the same report; a record older than the one
  // listed stays out.
  void Put(const tax::IPtr<TSBRecord>& record);

 private:
  tax::IPtr<TSBRecord> MakeRecord(const std::string& bblb) const;

  std::vector<tax::IPtr<TSBRecord>> items_;
  int32_t kjywrid_ = 0;
  std::string sdyf_;
};

class THostSBInfo : public tax::TInterfacedObject, public virtual tax::ISBInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // The code of the error object after a failed operation.
  static constexpr int32_t kErrorCode = 1;

  void Create() override;

  // Host side.
  // The database and the tax-parameter dictionary that learns the open month.
  void Bind(tax::IDBMechanism* db, tax::ITaxParamDict* params);
  // A session that writes nothing: a report record the module asks to save
  // is kept in the list for this session only (the first session that
  // writes stores it).
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Opens the declaration of agent kjywrid for month sdyf as stored (empty:
  // no month is open) and reads the agent's records. kjywrid 0: no agent.
  bool Open(int32_t kjywrid, const std::string& sdyf, std::string& error);
  // Opens month sdyf for the open agent, storing the declaration when it is
  // new (CBBZ 0, withholding month kjyf, or sdyf when kjyf is empty); an
  // existing declaration takes a non-empty kjyf. The agent keeps the month
  // open across sessions.
  bool OpenMonth(const std::string& sdyf, const std::string& kjyf, std::string& error);
  TSBRecords& Records() { return *list_; }
  int32_t KJYWRID() const { return kjywrid_; }

  // ISBInfo
  std::string GetSDYF() override { return sdyf_; }
  std::string GetKJYF() override { return kjyf_; }
  int32_t GetCBBZ() override { return cbbz_; }

  int32_t GetReportList(tax::IPtr<tax::IReportList>& list) override;
  int32_t GetCurrentReport(tax::IPtr<tax::IReportEntry>& report) override;
  void SetCurrentReport(tax::IReportEntry* report) override;
  int32_t SaveReport(tax::IReportEntry* report, bool withTables, int32_t reserved) override;
  int32_t RefreshReports() override { return Refresh(); }
  bool IsReportDeclared(const std::string& bblb, int32_t reserved) override;
  int32_t UpdateReportStatus(const std::string& sdxm, const std::string& bblb, int32_t changed,
                             int32_t reserved) override;

  int32_t GetSBRecords(tax::IPtr<tax::ISBRecords>& records) override;
  void SetCurrentRecord(tax::ISBRecord* record) override;
  int32_t SaveRecord(tax::ISBRecord* record, bool withTables, int32_t reserved) override;
  int32_t Refresh() override;
  int32_t UpdateSBStatus(const std::string& sdxm, const std::string& bblb, int32_t changed,
                         int32_t reserved) override;

  // Every category takes part in the reports of a month range of valid
  // months, the first not after the last.
  bool IsCategoryApplicable(const std::string& fromSDYF, const std::string& toSDYF,
                            const std::string& bblb, const std::string& sdxm) override;
  int32_t GetErrorInfo(tax::IPtr<tax::IErrorInfo>& info) override;

 private:
  // The newest revision of every record of the agent, with its entries;
  // objects of the current list whose revision is still stored are reused.
  bool LoadRecords(int32_t kjywrid, std::vector<tax::IPtr<TSBRecord>>& records,
                   std::string& error);
  int32_t Save(TSBRecord* record, bool withTables);
  int32_t SaveChecked(TSBRecord* record, bool withTables);
  int32_t RefreshChecked();
  int32_t UpdateStatusChecked(const std::string& sdxm, const std::string& bblb, int32_t changed);
  bool SaveRow(TSBRecordFields& f, int64_t& sbid, std::string& error);
  bool SaveTables(int64_t sbid, TSBTables& tables, std::string& error);
  int32_t UpdateStatus(const std::string& sdxm, const std::string& bblb, int32_t changed);
  int32_t Fail(const std::string& text);
  // Runs fn (answering 0 or -1); an exception fails with its message.
  template <class F>
  int32_t Guarded(F fn);

  tax::IPtr<tax::IDBMechanism> db_;
  bool readOnly_ = false;
  tax::IPtr<tax::ITaxParamDict> params_;
  tax::IPtr<tax::IErrorInfo> error_;
  tax::IPtr<TSBRecords> list_;
  tax::IPtr<TSBRecord> current_;
  int32_t kjywrid_ = 0;
  std::string sdyf_, kjyf_;
  int32_t cbbz_ = 0;
};

}  // namespace host
