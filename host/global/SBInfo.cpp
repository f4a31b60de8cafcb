#include "host/global/SBInfo.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "host/core/HostObjects.h"
#include "host/dict/DictJson.h"
#include "host/global/Sql.h"
#include "rtl/Format.h"

namespace host {

namespace {

// Order of the record list: by income month, then by report code.
bool Before(const TSBRecordFields& a, const TSBRecordFields& b) {
  return std::tie(a.SDYF, a.BBLB) < std::tie(b.SDYF, b.BBLB);
}

}  // namespace

// ---------------------------------------------------------------- entries

const tax::TClassInfo TSBTable::ClassInfo =
    tax::MakeClassInfo<TSBTable, tax::TInterfacedObject, tax::ISBTable>("TSBTable");
const tax::TClassInfo TSBTables::ClassInfo =
    tax::MakeClassInfo<TSBTables, tax::TInterfacedObject, tax::ISBTables>("TSBTables");

int32_t TSBTables::IndexOf(const std::string& key) {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Fields().Key == key) return static_cast<int32_t>(i);
  return -1;
}

bool TSBTables::GetItem(int32_t index, tax::IPtr<tax::ISBTable>& table) {
  table = nullptr;
  if (index < 0 || index >= Count()) return false;
  table = items_[index];
  return true;
}

TSBTable& TSBTables::Append(const std::string& key) {
  items_.push_back(tax::IPtr<TSBTable>(tax::TInterfacedObject::Construct<TSBTable>()));
  items_.back()->Fields().Key = key;
  return *items_.back();
}

// ---------------------------------------------------------------- records

const tax::TClassInfo TSBRecord::ClassInfo =
    tax::MakeClassInfo<TSBRecord, tax::TInterfacedObject, tax::ISBRecord, tax::IReportEntry>(
        "TSBRecord");

void TSBRecord::Create() {
  tax::TInterfacedObject::Create();
  tables_ = tax::TInterfacedObject::Construct<TSBTables>();
}

int32_t TSBRecord::GetTables(tax::IPtr<tax::ISBTables>& tables) {
  tables = tables_;
  return 0;
}

int32_t TSBRecord::AddTable(const std::string& key, tax::IPtr<tax::ISBTable>& table) {
  int32_t i = tables_->IndexOf(key);
  table = i >= 0 ? &tables_->Item(i) : &tables_->Append(key);
  return 0;
}

TSBRecord* TSBRecord::Of(tax::IInterface* obj) {
  return dynamic_cast<TSBRecord*>(obj);
}

// ---------------------------------------------------------------- record list

const tax::TClassInfo TSBRecords::ClassInfo =
    tax::MakeClassInfo<TSBRecords, tax::TInterfacedObject, tax::IReportList, tax::ISBRecords>(
        "TSBRecords");

bool TSBRecords::GetItem(int32_t index, tax::IPtr<tax::IReportEntry>& report) {
  report = nullptr;
  if (index < 0 || index >= GetCount()) return false;
  report = items_[index];
  return true;
}

bool TSBRecords::GetItem(int32_t index, tax::IPtr<tax::ISBRecord>& record) {
  record = nullptr;
  if (index < 0 || index >= GetCount()) return false;
  record = items_[index];
  return true;
}

int32_t TSBRecords::IndexOf(const std::string& sdyf, const std::string& bblb) {
  for (size_t i = 0; i < items_.size(); ++i) {
    const TSBRecordFields& f = items_[i]->Fields();
    if (f.SDYF == sdyf && f.BBLB == bblb) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TSBRecords::Find(const std::string& sdyf, const std::string& bblb,
                      tax::IPtr<tax::ISBRecord>& record) {
  return GetItem(IndexOf(sdyf, bblb), record);
}

tax::IPtr<TSBRecord> TSBRecords::MakeRecord(const std::string& bblb) const {
  if (kjywrid_ <= 0 || sdyf_.empty() || bblb.empty()) return nullptr;
  tax::IPtr<TSBRecord> r(tax::TInterfacedObject::Construct<TSBRecord>());
  r->Fields().KJYWRID = kjywrid_;
  r->Fields().SDYF = sdyf_;
  r->Fields().BBLB = bblb;
  return r;
}

int32_t TSBRecords::NewReport(const std::string& bblb, int32_t xzcs, int32_t sblx, int32_t sbbz,
                              int32_t sbfkbz, int32_t kkfkbz,
                              tax::IPtr<tax::IReportEntry>& report) {
  report = nullptr;
  tax::IPtr<TSBRecord> r = MakeRecord(bblb);
  if (!r) return -1;
  TSBRecordFields& f = r->Fields();
  f.XZCS = xzcs;
  f.SBLX = sblx;
  f.SBBZ = sbbz;
  f.SBFKBZ = sbfkbz;
  f.KKFKBZ = kkfkbz;
  report = r;
  return 0;
}

int32_t TSBRecords::Add(const std::string& bblb, const std::string& remark, int32_t sblx,
                        int32_t sbbz, int32_t sbfkbz, int32_t kkfkbz,
                        tax::IPtr<tax::ISBRecord>& record) {
  record = nullptr;
  // One record per month and report code: a second one could not be stored.
  if (IndexOf(sdyf_, bblb) >= 0) return -1;
  tax::IPtr<TSBRecord> r = MakeRecord(bblb);
  if (!r) return -1;
  TSBRecordFields& f = r->Fields();
  f.BZ = remark;
  f.SBLX = sblx;
  f.SBBZ = sbbz;
  f.SBFKBZ = sbfkbz;
  f.KKFKBZ = kkfkbz;
  auto at = std::upper_bound(items_.begin(), items_.end(), r, [](const auto& a, const auto& b) {
    return Before(a->Fields(), b->Fields());
  });
  items_.insert(at, r);
  record = r;
  return 0;
}

void TSBRecords::SetContext(int32_t kjywrid, const std::string& sdyf) {
  kjywrid_ = kjywrid;
  sdyf_ = sdyf;
}

bool TSBRecords::Contains(const TSBRecord* record) const {
  for (const auto& r : items_)
    if (r.Get() == record) return true;
  return false;
}

void TSBRecords::Put(const tax::IPtr<TSBRecord>& record) {
  if (Contains(record.Get())) return;
  TSBRecordFields& f = record->Fields();
  int32_t i = IndexOf(f.SDYF, f.BBLB);
  if (i >= 0) {
    if (items_[i]->Fields().XZCS <= f.XZCS) items_[i] = record;
    return;
  }
  auto at = std::upper_bound(items_.begin(), items_.end(), record,
                             [](const auto& a, const auto& b) { return Before(a->Fields(), b->Fields()); });
  items_.insert(at, record);
}

// ---------------------------------------------------------------- declaration

const tax::TClassInfo THostSBInfo::ClassInfo =
    tax::MakeClassInfo<THostSBInfo, tax::TInterfacedObject, tax::ISBInfo>("THostSBInfo");

void THostSBInfo::Create() {
  tax::TInterfacedObject::Create();
  error_ = tax::New<tax::IErrorInfo, THostErrorInfo>();
  list_ = tax::TInterfacedObject::Construct<TSBRecords>();
}

void THostSBInfo::Bind(tax::IDBMechanism* db, tax::ITaxParamDict* params) {
  db_ = db;
  params_ = params;
}

int32_t THostSBInfo::Fail(const std::string& text) {
  error_->SetError(kErrorCode, text);
  return -1;
}

template <class F>
int32_t THostSBInfo::Guarded(F fn) {
  std::string error;
  constexpr int32_t kRaised = -2;
  int32_t r = sql::Guard(error, kRaised, fn);
  return r == kRaised ? Fail(error) : r;
}

bool THostSBInfo::LoadRecords(int32_t kjywrid, std::vector<tax::IPtr<TSBRecord>>& records,
                              std::string& error) {
  records.clear();
  if (kjywrid <= 0) return true;
  std::map<int64_t, tax::IPtr<TSBRecord>> reusable;
  for (const auto& r : list_->Items())
    if (r->Fields().SBID != 0) reusable[r->Fields().SBID] = r;

  std::map<int64_t, TSBRecord*> bySBID;
  bool ok = sql::ForEachRow(
      *db_,
      rtl::Format("SELECT * FROM SBZB s WHERE s.KJYWRID = %d AND s.XZCS = "
                  "(SELECT MAX(t.XZCS) FROM SBZB t WHERE t.KJYWRID = s.KJYWRID "
                  "AND t.SDYF = s.SDYF AND t.BBLB = s.BBLB) ORDER BY s.SDYF, s.BBLB",
                  {kjywrid}),
      error, [&](const sql::TRow& row) {
        int64_t sbid = row.Int64("SBID");
        auto it = reusable.find(sbid);
        tax::IPtr<TSBRecord> r = it != reusable.end()
                                     ? it->second
                                     : tax::IPtr<TSBRecord>(tax::TInterfacedObject::Construct<TSBRecord>());
        TSBRecordFields& f = r->Fields();
        f.SBID = sbid;
        f.KJYWRID = row.Int("KJYWRID");
        f.SDYF = row.Text("SDYF");
        f.BBLB = row.Text("BBLB");
        f.XZCS = row.Int("XZCS");
        f.SBLX = row.Int("SBLX");
        f.SBBZ = row.Int("SBBZ");
        f.SBFKBZ = row.Int("SBFKBZ");
        f.KKFKBZ = row.Int("KKFKBZ");
        f.PCBZ = row.Int("PCBZ");
        f.SJBGBZ = row.Int("SJBGBZ");
        f.BGSDXM = row.Text("BGSDXM");
        f.BZ = row.Text("BZ");
        r->Tables().Clear();
        bySBID[sbid] = r.Get();
        records.push_back(r);
        return true;
      });
  if (!ok) return false;

  return sql::ForEachRow(
      *db_,
      rtl::Format("SELECT m.* FROM SBZBMXB m JOIN SBZB s ON s.SBID = m.SBID "
                  "WHERE s.KJYWRID = %d ORDER BY m.SBID, m.ROWID",
                  {kjywrid}),
      error, [&](const sql::TRow& row) {
        auto it = bySBID.find(row.Int64("SBID"));
        if (it == bySBID.end()) return true;  // an entry of an older revision
        TSBTableFields& t = it->second->Tables().Append(row.Text("GJZ")).Fields();
        t.SDYF = row.Text("SDYF");
        t.BBLB = row.Text("BBLB");
        t.State = row.Int("ZT");
        t.RowCount = row.Int("HS");
        t.TotalSRE = row.Money("SRE");
        return true;
      });
}

bool THostSBInfo::Open(int32_t kjywrid, const std::string& sdyf, std::string& error) {
  if (!db_ || !params_) {
    error = "the declaration information is not bound to a database";
    return false;
  }
  if (kjywrid <= 0 && !sdyf.empty()) {
    error = "no withholding agent is open";
    return false;
  }
  std::string kjyf = sdyf;
  int32_t cbbz = 0;
  if (!sdyf.empty()) {
    bool ok = sql::ForEachRow(
        *db_,
        rtl::Format("SELECT KJYF, CBBZ FROM SBXXB WHERE KJYWRID = %d AND SDYF = %q", {kjywrid, sdyf}),
        error, [&](const sql::TRow& row) {
          kjyf = row.Text("KJYF");
          cbbz = row.Int("CBBZ");
          return true;
        });
    if (!ok) return false;
  }
  std::vector<tax::IPtr<TSBRecord>> records;
  if (!LoadRecords(kjywrid, records, error)) return false;
  if (params_->SetCurrentSDYF(sdyf) != 0) {
    error = "\"" + sdyf + "\" is no income month";
    return false;
  }
  kjywrid_ = kjywrid;
  sdyf_ = sdyf;
  kjyf_ = kjyf;
  cbbz_ = cbbz;
  list_->Assign(std::move(records));
  list_->SetContext(kjywrid_, sdyf_);
  current_ = nullptr;
  error_->Clear();
  return true;
}

bool THostSBInfo::OpenMonth(const std::string& sdyf, const std::string& kjyf,
                            std::string& error) {
  if (kjywrid_ <= 0) {
    error = "no withholding agent is open";
    return false;
  }
  if (!IsMonthText(sdyf) || (!kjyf.empty() && !IsMonthText(kjyf))) {
    error = "\"" + (IsMonthText(sdyf) ? kjyf : sdyf) + "\" is no month of the form yyyymm";
    return false;
  }
  sql::TSavepoint sp(*db_, "host_open_month");
  if (!sp.Ok(error)) return false;
  int32_t rows = 0;
  if (!kjyf.empty() &&
      !sql::Execute(*db_,
                    "UPDATE SBXXB SET KJYF = :sKJYF WHERE KJYWRID = :iKJYWRID AND SDYF = :sSDYF",
                    {{"sKJYF", kjyf}, {"iKJYWRID", kjywrid_}, {"sSDYF", sdyf}}, error))
    return false;
  bool ok = sql::Execute(*db_,
                         "INSERT OR IGNORE INTO SBXXB (KJYWRID, SDYF, KJYF, CBBZ) "
                         "VALUES (:iKJYWRID, :sSDYF, :sKJYF, 0)",
                         {{"iKJYWRID", kjywrid_}, {"sSDYF", sdyf}, {"sKJYF", kjyf.empty() ? sdyf : kjyf}},
                         error) &&
            sql::Execute(*db_, "UPDATE KJYWRXXB SET DQSDYF = :sDQSDYF WHERE KJYWRID = :iKJYWRID",
                         {{"sDQSDYF", sdyf}, {"iKJYWRID", kjywrid_}}, error, &rows);
  if (!ok) return false;
  if (rows == 0) {
    error = rtl::Format("there is no withholding agent %d", {kjywrid_});
    return false;
  }
  if (!sp.Release(error)) return false;
  return Open(kjywrid_, sdyf, error);
}

int32_t THostSBInfo::GetReportList(tax::IPtr<tax::IReportList>& list) {
  list = list_;
  return 0;
}

int32_t THostSBInfo::GetSBRecords(tax::IPtr<tax::ISBRecords>& records) {
  records = list_;
  return 0;
}

int32_t THostSBInfo::GetCurrentReport(tax::IPtr<tax::IReportEntry>& report) {
  report = current_;
  return current_ ? 0 : -1;
}

void THostSBInfo::SetCurrentReport(tax::IReportEntry* report) {
  current_ = TSBRecord::Of(report);
}

void THostSBInfo::SetCurrentRecord(tax::ISBRecord* record) {
  current_ = TSBRecord::Of(record);
}

int32_t THostSBInfo::SaveReport(tax::IReportEntry* report, bool withTables, int32_t) {
  return Save(TSBRecord::Of(report), withTables);
}

int32_t THostSBInfo::SaveRecord(tax::ISBRecord* record, bool withTables, int32_t) {
  return Save(TSBRecord::Of(record), withTables);
}

bool THostSBInfo::SaveRow(TSBRecordFields& f, int64_t& sbid, std::string& error) {
  std::initializer_list<sql::TParam> values = {
      {"iXZCS", f.XZCS},   {"iSBLX", f.SBLX},     {"iSBBZ", f.SBBZ},     {"iSBFKBZ", f.SBFKBZ},
      {"iKKFKBZ", f.KKFKBZ}, {"iPCBZ", f.PCBZ},   {"iSJBGBZ", f.SJBGBZ}, {"sBGSDXM", f.BGSDXM},
      {"sBZ", f.BZ},       {"iKJYWRID", f.KJYWRID}, {"sSDYF", f.SDYF},   {"sBBLB", f.BBLB}};
  if (f.SBID != 0) {
    int32_t rows = 0;
    if (!sql::Execute(*db_,
                      rtl::Format("UPDATE SBZB SET XZCS = :iXZCS, SBLX = :iSBLX, SBBZ = :iSBBZ, "
                                  "SBFKBZ = :iSBFKBZ, KKFKBZ = :iKKFKBZ, PCBZ = :iPCBZ, "
                                  "SJBGBZ = :iSJBGBZ, BGSDXM = :sBGSDXM, BZ = :sBZ, "
                                  "KJYWRID = :iKJYWRID, SDYF = :sSDYF, BBLB = :sBBLB "
                                  "WHERE SBID = %d",
                                  {f.SBID}),
                      values, error, &rows))
      return false;
    if (rows == 0) {
      error = "the declaration record " + f.SDYF + " " + f.BBLB + " is no longer stored";
      return false;
    }
    sbid = f.SBID;
    return true;
  }
  if (!sql::Execute(*db_,
                    "INSERT INTO SBZB (XZCS, SBLX, SBBZ, SBFKBZ, KKFKBZ, PCBZ, SJBGBZ, BGSDXM, BZ, "
                    "KJYWRID, SDYF, BBLB) VALUES (:iXZCS, :iSBLX, :iSBBZ, :iSBFKBZ, :iKKFKBZ, "
                    ":iPCBZ, :iSJBGBZ, :sBGSDXM, :sBZ, :iKJYWRID, :sSDYF, :sBBLB)",
                    values, error))
    return false;
  tax::IPtr<tax::IDBQuery> q = sql::Open(
      *db_,
      rtl::Format("SELECT SBID FROM SBZB WHERE KJYWRID = %d AND SDYF = %q AND BBLB = %q AND XZCS = %d",
                  {f.KJYWRID, f.SDYF, f.BBLB, f.XZCS}),
      error);
  if (!q) return false;
  sbid = sql::TRow(*q).Int64("SBID");
  return true;
}

bool THostSBInfo::SaveTables(int64_t sbid, TSBTables& tables, std::string& error) {
  if (!sql::Execute(*db_, rtl::Format("DELETE FROM SBZBMXB WHERE SBID = %d", {sbid}), {}, error))
    return false;
  for (int32_t i = 0; i < tables.Count(); ++i) {
    const TSBTableFields& t = tables.Item(i).Fields();
    if (!sql::Execute(*db_,
                      rtl::Format("INSERT INTO SBZBMXB (SBID, GJZ, SDYF, BBLB, ZT, HS, SRE) "
                                  "VALUES (%d, :sGJZ, :sSDYF, :sBBLB, :iZT, :iHS, :mSRE)",
                                  {sbid}),
                      {{"sGJZ", t.Key},
                       {"sSDYF", t.SDYF},
                       {"sBBLB", t.BBLB},
                       {"iZT", t.State},
                       {"iHS", t.RowCount},
                       {"mSRE", t.TotalSRE}},
                      error))
      return false;
  }
  return true;
}

int32_t THostSBInfo::Save(TSBRecord* record, bool withTables) {
  error_->Clear();
  return Guarded([&] { return SaveChecked(record, withTables); });
}

int32_t THostSBInfo::SaveChecked(TSBRecord* record, bool withTables) {
  if (!record) return Fail("no declaration record of this host was given");
  TSBRecordFields& f = record->Fields();
  if (kjywrid_ <= 0 || f.KJYWRID != kjywrid_)
    return Fail("the declaration record does not belong to the open withholding agent");
  if (!IsMonthText(f.SDYF) || f.BBLB.empty())
    return Fail("a declaration record needs an income month and a report code");
  if (readOnly_ && f.SBID == 0) {
    list_->Put(tax::IPtr<TSBRecord>(record));
    return 0;
  }
  std::string error;
  int64_t sbid = 0;
  sql::TSavepoint sp(*db_, "host_save_record");
  if (!sp.Ok(error) || !SaveRow(f, sbid, error) ||
      (withTables && !SaveTables(sbid, record->Tables(), error)) || !sp.Release(error))
    return Fail("cannot store the declaration record " + f.SDYF + " " + f.BBLB + ": " + error);
  f.SBID = sbid;
  list_->Put(tax::IPtr<TSBRecord>(record));
  return 0;
}

int32_t THostSBInfo::Refresh() {
  error_->Clear();
  return Guarded([&] { return RefreshChecked(); });
}

int32_t THostSBInfo::RefreshChecked() {
  std::string error;
  std::vector<tax::IPtr<TSBRecord>> records;
  if (!db_ || !LoadRecords(kjywrid_, records, error))
    return Fail("cannot read the declaration records: " + (db_ ? error : std::string("no database")));
  list_->Assign(std::move(records));
  if (current_ && !list_->Contains(current_.Get())) current_ = nullptr;
  return 0;
}

bool THostSBInfo::IsReportDeclared(const std::string& bblb, int32_t) {
  if (!db_ || kjywrid_ <= 0 || sdyf_.empty()) return false;
  // 1 declared, 0 not, -1 the query failed (its reason in the error object).
  return Guarded([&] {
           std::string error;
           tax::IPtr<tax::IDBQuery> q = sql::Open(
               *db_,
               rtl::Format("SELECT SBBZ FROM SBZB WHERE KJYWRID = %d AND SDYF = %q AND BBLB = %q "
                           "ORDER BY XZCS DESC LIMIT 1",
                           {kjywrid_, sdyf_, bblb}),
               error);
           if (!q) return Fail(error);
           return !q->Eof() && sql::TRow(*q).Int("SBBZ") != 0 ? 1 : 0;
         }) == 1;
}

int32_t THostSBInfo::UpdateStatus(const std::string& sdxm, const std::string& bblb,
                                  int32_t changed) {
  error_->Clear();
  return Guarded([&] { return UpdateStatusChecked(sdxm, bblb, changed); });
}

int32_t THostSBInfo::UpdateStatusChecked(const std::string& sdxm, const std::string& bblb,
                                         int32_t changed) {
  if (!db_ || kjywrid_ <= 0 || sdyf_.empty()) return Fail("no declaration is open");
  const int32_t flag = changed != 0 ? 1 : 0;
  std::string error;
  int32_t rows = 0;
  if (!sql::Execute(*db_,
                    "UPDATE SBZB SET SJBGBZ = :iSJBGBZ, BGSDXM = :sBGSDXM WHERE SBID = "
                    "(SELECT SBID FROM SBZB WHERE KJYWRID = :iKJYWRID AND SDYF = :sSDYF "
                    "AND BBLB = :sBBLB ORDER BY XZCS DESC LIMIT 1)",
                    {{"iSJBGBZ", flag},
                     {"sBGSDXM", sdxm},
                     {"iKJYWRID", kjywrid_},
                     {"sSDYF", sdyf_},
                     {"sBBLB", bblb}},
                    error, &rows))
    return Fail(error);
  if (rows == 0)
    return Fail("the declaration of " + sdyf_ + " has no record of report " + bblb);
  int32_t i = list_->IndexOf(sdyf_, bblb);
  if (i >= 0) {
    TSBRecordFields& f = list_->Items()[i]->Fields();
    f.SJBGBZ = flag;
    f.BGSDXM = sdxm;
  }
  return 0;
}

int32_t THostSBInfo::UpdateReportStatus(const std::string& sdxm, const std::string& bblb,
                                        int32_t changed, int32_t) {
  return UpdateStatus(sdxm, bblb, changed);
}

int32_t THostSBInfo::UpdateSBStatus(const std::string& sdxm, const std::string& bblb,
                                    int32_t changed, int32_t) {
  return UpdateStatus(sdxm, bblb, changed);
}

bool THostSBInfo::IsCategoryApplicable(const std::string& fromSDYF, const std::string& toSDYF,
                                       const std::string&, const std::string&) {
  return IsMonthText(fromSDYF) && IsMonthText(toSDYF) && fromSDYF <= toSDYF;
}

int32_t THostSBInfo::GetErrorInfo(tax::IPtr<tax::IErrorInfo>& info) {
  info = error_;
  return 0;
}

}  // namespace host
