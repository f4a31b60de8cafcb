#include "host/nsr/TaxNsrManager.h"

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/f_KjywrIntf.h"
#include "frame/f_ServiceIntf.h"
#include "host/core/Host.h"
#include "host/core/HostObjects.h"
#include "host/nsr/NsrItems.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace host {

// ---------------------------------------------------------------- session

bool ResolveHostNsrSession(TNsrSession& session, std::string& error) {
  session = {};
  Host* host = Host::Current();
  if (!host || !host->Factory()) {
    error = "no host is running";
    return false;
  }
  tax::IServiceFactory* factory = host->Factory();
  tax::IPtr<tax::IInterface> obj;
  factory->GetSharedObject(tax::IGlobalAccess::IID, obj);
  tax::IPtr<tax::IGlobalAccess> access = tax::Supports<tax::IGlobalAccess>(obj);
  if (!access &&
      factory->CreateObject(tax::GUIDToString(tax::IGlobalAccess::IID), tax::IGlobalAccess::IID, obj)) {
    access = tax::Supports<tax::IGlobalAccess>(obj);
    if (access) factory->SetSharedObject(tax::IGlobalAccess::IID, access.Get());
  }
  if (!access) {
    error = "the host offers no global access";
    return false;
  }
  if (access->GetDBMechanism(session.db) != 0 || !session.db) {
    error = "the host has no database open";
    return false;
  }
  tax::IPtr<tax::IKjywrInfo> agent;
  if (access->GetKjywrInfo(agent) != 0 || !agent || (session.kjywrId = agent->GetKJYWRID()) == 0) {
    session = {};
    error = "no withholding agent is open";
    return false;
  }
  return true;
}

namespace {

bool SameSession(const TNsrSession& a, const TNsrSession& b) {
  return a.db.Get() == b.db.Get() && a.kjywrId == b.kjywrId;
}

// The WHERE clauses of a search, each beginning with " AND ". Every value of
// the condition is written as a "%q" literal or a "%d" number.
std::string ConditionSQL(tax::INsrQueryCondition& c) {
  std::string sql;
  const bool precise = c.GetPrecise();
  // GH, XM, ZZHM: equal (ASCII case ignored) or containing the value.
  auto text = [&](const char* column, const std::string& value) {
    if (value.empty()) return;
    if (precise)
      sql += rtl::Format(std::string(" AND ") + column + "=%q COLLATE NOCASE", {value});
    else
      sql += rtl::Format(std::string(" AND instr(lower(") + column + "), lower(%q))>0", {value});
  };
  auto exact = [&](const char* column, const std::string& value) {
    if (!value.empty()) sql += rtl::Format(std::string(" AND ") + column + "=%q", {value});
  };
  auto number = [&](const char* column, int32_t value) {
    sql += rtl::Format(std::string(" AND ") + column + "=%d", {value});
  };
  auto flag = [&](const char* column, int32_t value) {
    if (value == 0 || value == 1) number(column, value);
  };

  text("GH", c.GetGH());
  text("XM", c.GetXM());
  exact("ZZLX", c.GetZZLX());
  text("ZZHM", c.GetZZHM());
  exact("GJ", c.GetGJ());
  if (c.GetNSRZT() != -1) number("NSRZT", c.GetNSRZT());
  if (!c.GetAdvance()) return sql;

  flag("SFGY", c.GetSFGY());
  flag("SFGDTZZ", c.GetSFGDTZZ());
  flag("SFCJLSGL", c.GetSFCJLSGL());
  flag("SFWJR", c.GetSFWJR());
  exact("BMID", c.GetBMID());
  if (c.GetXB() != -1) number("XB", c.GetXB());
  // Whole years from the birth date to today; a taxpayer without a birth date
  // has no age and fails either bound.
  const char* age = "CAST((julianday('now','localtime')-julianday(CSRQ))/365.25 AS INTEGER)";
  if (c.GetAGE_Q() >= 0) sql += rtl::Format(std::string(" AND ") + age + ">=%d", {c.GetAGE_Q()});
  if (c.GetAGE_Z() >= 0) sql += rtl::Format(std::string(" AND ") + age + "<=%d", {c.GetAGE_Z()});
  return sql;
}

}  // namespace

// ---------------------------------------------------------------- register data

// The taxpayers of one session, read once: the list in GH order, and what
// only some callers need made on first use (the list in NSRID order, the
// register's own NSRID index through which month reads attach change
// records). The taxpayers' change lists hold it weakly, so it goes with its
// manager.
class TNsrRegister : public TNsrMonthSource, public std::enable_shared_from_this<TNsrRegister> {
 public:
  explicit TNsrRegister(TNsrSession s) : session(std::move(s)) {}

  bool Load(std::string& error);
  bool LoadMonth(const std::string& sdyf) override;
  void BeforeRename() override;
  // Lets go of the database, for a register kept to the end of the process.
  void ReleaseDatabase() {
    session.db = nullptr;
    if (origin_) origin_->db = nullptr;
  }
  // The taxpayer read with this NSRID (case not counted), the first in GH
  // order; null when there is none.
  TNsrItem* Find(const std::string& nsrid);
  tax::IPtr<TNsrItems> ByNsrid();

  TNsrSession session;
  tax::IPtr<TNsrItems> byGH;  // job number, then NSRID

 private:
  std::vector<tax::IPtr<TNsrItem>> read_;  // the taxpayers read, in GH order
  tax::IPtr<TNsrItems> byNsrid_;
  std::shared_ptr<TNsrOrigin> origin_;  // of every taxpayer read
  // While byGH is as it was read and no taxpayer was renamed, its own NSRID
  // index answers Find (the list's lookups build it anyway); else this one.
  uint64_t byGHVersion_ = 0;
  bool renamed_ = false;
  TNsrFoldedMap<TNsrItem*> index_;  // upper-cased NSRIDs; empty until needed
  bool indexed_ = false;
  std::unordered_set<std::string> months_;  // months read for everyone
};

namespace {

// A taxpayer read and the storage classes of its GH and NSRID, for ordering.
struct TReadTaxpayer {
  tax::IPtr<TNsrItem> item;
  uint8_t ghRank = 0, nsridRank = 0;
};

// The rank of a value's storage class in the database's ordering: NULL,
// numbers, texts, blobs. Both columns are TEXT NOT NULL, so only texts (and
// blobs written as such) occur; a number would be ordered by its text.
uint8_t StorageRank(int32_t kind) {
  switch (kind) {
    case tax::dvkNull:
      return 0;
    case tax::dvkInteger:
    case tax::dvkReal:
      return 1;
    case tax::dvkBlob:
      return 3;
    default:
      return 2;
  }
}

// "ORDER BY GH, NSRID" of the database: by storage class, then bytewise
// (the columns' collation is BINARY, as std::string compares).
bool ByGHThenNsrid(const TReadTaxpayer& a, const TReadTaxpayer& b) {
  if (a.ghRank != b.ghRank) return a.ghRank < b.ghRank;
  if (int c = a.item->GH().compare(b.item->GH())) return c < 0;
  if (a.nsridRank != b.nsridRank) return a.nsridRank < b.nsridRank;
  return a.item->NSRID() < b.item->NSRID();
}

}  // namespace

bool TNsrRegister::Load(std::string& error) {
  byGH = tax::IPtr<TNsrItems>(tax::TInterfacedObject::Construct<TNsrItems>());
  // Read unordered and ordered here: the database's ORDER BY sorts each GH's
  // rows in a temporary tree, several times slower than the read itself and
  // an in-memory sort. (KJYWRID, NSRID) is the key, so no two rows order alike.
  std::vector<TReadTaxpayer> items;
  const std::string sql = rtl::Format(
      std::string("SELECT ") + kTaxpayerColumns + " FROM NSRJCXXZB WHERE KJYWRID=%d",
      {session.kjywrId});
  origin_ = std::make_shared<TNsrOrigin>(TNsrOrigin{weak_from_this(), session.db, session.kjywrId});
  const std::shared_ptr<const TNsrOrigin> origin = origin_;
  bool ok = ForEachNsrRow(*session.db, sql, error, [&](TNsrRowReader& row) {
    if (row.Count() < kTaxpayerColumnCount) {
      error = "the taxpayer table lacks columns";
      return false;
    }
    tax::IPtr<TNsrItem> t(tax::TInterfacedObject::Construct<TNsrItem>());
    t->ReadRow(row);
    t->SetKJYWRID(session.kjywrId);
    t->SetOrigin(origin);
    items.push_back({std::move(t), StorageRank(row.Kind(1)), StorageRank(row.Kind(0))});
    return true;
  });
  if (!ok || !error.empty()) return false;
  // Taxpayers are mostly filed in job-number order: a read already in order
  // needs no sort.
  if (!std::is_sorted(items.begin(), items.end(), ByGHThenNsrid))
    std::sort(items.begin(), items.end(), ByGHThenNsrid);
  byGH->Reserve(items.size());
  read_.reserve(items.size());
  for (auto& t : items) {
    byGH->AddNsrItem(t.item.Get());
    read_.push_back(std::move(t.item));
  }
  byGHVersion_ = byGH->Version();
  return true;
}

TNsrItem* TNsrRegister::Find(const std::string& nsrid) {
  auto same = [&] { return byGH->Version() == byGHVersion_ && !renamed_; };
  if (!nsrid.empty() && same()) {
    const int32_t at = byGH->IndexOfNSRID(nsrid);
    // A lookup that failed inside the list changes its version; the
    // register's own index answers then.
    if (same()) return at < 0 ? nullptr : read_[static_cast<size_t>(at)].Get();
  }
  if (!indexed_) {
    // In GH order, so an NSRID filed twice (in another case) finds its first.
    // Until a rename the NSRIDs are those read; then this index is made.
    index_.reserve(read_.size());
    for (const auto& t : read_) {
      std::string key(t->NSRID());
      NsrFoldKey(key);
      index_.emplace(std::move(key), t.Get());
    }
    indexed_ = true;
  }
  auto it = index_.find(std::string_view(nsrid));
  return it == index_.end() ? nullptr : it->second;
}

void TNsrRegister::BeforeRename() {
  if (renamed_) return;
  // Find's own index and the NSRID list, made while the NSRIDs are as read.
  Find(std::string());
  ByNsrid();
  renamed_ = true;
}

tax::IPtr<TNsrItems> TNsrRegister::ByNsrid() {
  if (byNsrid_) return byNsrid_;
  std::vector<TNsrItem*> order;
  order.reserve(read_.size());
  for (const auto& t : read_) order.push_back(t.Get());
  std::stable_sort(order.begin(), order.end(),
                   [](const TNsrItem* a, const TNsrItem* b) { return a->NSRID() < b->NSRID(); });
  tax::IPtr<TNsrItems> list(tax::TInterfacedObject::Construct<TNsrItems>());
  list->Reserve(order.size());
  for (TNsrItem* t : order) list->AddNsrItem(t);
  byNsrid_ = std::move(list);
  return byNsrid_;
}

bool TNsrRegister::LoadMonth(const std::string& sdyf) {
  if (months_.count(sdyf)) return true;
  if (!session.db) return false;
  const std::string sql = rtl::Format(std::string("SELECT ") + kChangeRecordColumns +
                                          " FROM NSRJCXXBDB WHERE KJYWRID=%d AND SDYF=%q",
                                      {session.kjywrId, sdyf});
  std::string error;
  bool ok = ForEachNsrRow(*session.db, sql, error, [&](TNsrRowReader& row) {
    tax::IPtr<TNsrChangeRecord> record = ReadChangeRecord(row);
    if (TNsrItem* t = record ? Find(record->nsrid) : nullptr) t->Changes().Put(std::move(record));
    return true;
  });
  if (!ok) {
    WriteNsrLog("[THostNsrManager.LoadMonth] month " + sdyf + ": " + error);
    return false;
  }
  months_.insert(sdyf);
  return true;
}

// ---------------------------------------------------------------- taxpayer manager

const tax::TClassInfo THostNsrManager::ClassInfo =
    tax::MakeClassInfo<THostNsrManager, tax::TInterfacedObject, tax::ITaxNsrManager>(
        "THostNsrManager");

void THostNsrManager::Create() {
  tax::TInterfacedObject::Create();
  error_ = tax::New<tax::IErrorInfo, THostErrorInfo>();
}

void THostNsrManager::Destroy() {
  // At the end of the process the taxpayers are not freed one by one: the
  // register is kept (without its database) until the process is gone.
  if (register_ && register_.use_count() == 1) {
    Host* host = Host::Current();
    if (host && host->Ending()) {
      register_->ReleaseDatabase();
      static auto* const kept = new std::vector<std::shared_ptr<TNsrRegister>>();
      kept->push_back(std::move(register_));
    }
  }
  register_.reset();
  session_ = {};
  error_ = nullptr;
  tax::TInterfacedObject::Destroy();
}

void THostNsrManager::SetSession(tax::IPtr<tax::IDBMechanism> db, int32_t kjywrId) {
  fixed_ = db != nullptr;
  session_ = fixed_ ? TNsrSession{std::move(db), kjywrId} : TNsrSession{};
  register_.reset();
}

int32_t THostNsrManager::Fail(const char* operation, int32_t code, const std::string& text) {
  try {
    error_->SetError(code, text);
    WriteNsrLog(std::string("[THostNsrManager.") + operation + "] " + text);
  } catch (...) {
  }
  return -1;
}

std::shared_ptr<TNsrRegister> THostNsrManager::Current(const char* operation) {
  TNsrSession session = session_;
  std::string error;
  if (!fixed_ && !ResolveHostNsrSession(session, error)) {
    Fail(operation, kNsrErrorNoAgent, error);
    return nullptr;
  }
  if (register_ && SameSession(register_->session, session)) return register_;
  register_.reset();
  auto fresh = std::make_shared<TNsrRegister>(session);
  if (!fresh->Load(error)) {
    Fail(operation, kNsrErrorQuery, "cannot read the taxpayers of agent " +
                                        std::to_string(session.kjywrId) + ": " + error);
    return nullptr;
  }
  register_ = std::move(fresh);
  return register_;
}

int32_t THostNsrManager::GetList(const char* operation, bool byNsrid,
                                 tax::IPtr<tax::INsrItems>& items) {
  items = nullptr;
  try {
    error_->Clear();
    if (std::shared_ptr<TNsrRegister> reg = Current(operation)) {
      items = byNsrid ? reg->ByNsrid() : reg->byGH;
      return 0;
    }
    // Callers look up in the answer without testing it: an empty list.
    NewNsrItems(items);
    return -1;
  } catch (const std::exception& e) {
    return Fail(operation, kNsrErrorException, e.what());
  } catch (...) {
    return Fail(operation, kNsrErrorException, "unexpected failure");
  }
}

int32_t THostNsrManager::GetNsrItems(tax::IPtr<tax::INsrItems>& items) {
  return GetList("GetNsrItems", false, items);
}

int32_t THostNsrManager::GetNsrItems2(tax::IPtr<tax::INsrItems>& items) {
  return GetList("GetNsrItems2", true, items);
}

void THostNsrManager::GetErrorInfo(tax::IPtr<tax::IErrorInfo>& error) {
  error = error_;
}

void THostNsrManager::NewNsrItem(tax::IPtr<tax::INsrItem>& item) {
  item = nullptr;
  try {
    item = tax::New<tax::INsrItem, TNsrItem>();
  } catch (...) {
  }
}

void THostNsrManager::NewNsrItems(tax::IPtr<tax::INsrItems>& items) {
  items = nullptr;
  try {
    items = tax::New<tax::INsrItems, TNsrItems>();
  } catch (...) {
  }
}

void THostNsrManager::NewNsrQueryCondition(tax::IPtr<tax::INsrQueryCondition>& condition) {
  condition = nullptr;
  try {
    condition = tax::New<tax::INsrQueryCondition, TNsrQueryCondition>();
  } catch (...) {
  }
}

int32_t THostNsrManager::QueryNsrItems(tax::IPtr<tax::INsrItems>& items, bool clearFirst,
                                       tax::INsrQueryCondition* condition, int32_t options) {
  constexpr const char* kOp = "QueryNsrItems";
  try {
    error_->Clear();
    if (!items) NewNsrItems(items);
    if (!items) return Fail(kOp, kNsrErrorException, "no list can be made");
    if (clearFirst) items->Clear();
    if (options != 0)
      return Fail(kOp, kNsrErrorArgument, "unsupported options " + std::to_string(options));
    std::shared_ptr<TNsrRegister> reg = Current(kOp);
    if (!reg) return -1;

    const std::string sql =
        rtl::Format("SELECT NSRID FROM NSRJCXXZB WHERE KJYWRID=%d", {reg->session.kjywrId}) +
        (condition ? ConditionSQL(*condition) : std::string()) + " ORDER BY GH, NSRID";
    // A taxpayer added to the table since the lists were read: they are read
    // again, once, so the answer holds every match.
    for (int round = 0; round < 2; ++round) {
      std::vector<TNsrItem*> found;
      bool missing = false;
      std::string error;
      std::string nsrid;
      bool ok = ForEachNsrRow(*reg->session.db, sql, error, [&](TNsrRowReader& row) {
        TNsrItem* t = nullptr;
        if (row.Count() > 0) {
          row.Text(0, nsrid);
          t = reg->Find(nsrid);
        }
        if (t)
          found.push_back(t);
        else
          missing = true;
        return true;
      });
      if (!ok) return Fail(kOp, kNsrErrorQuery, "the taxpayer search failed: " + error);
      if (missing && round == 0) {
        register_.reset();
        if (!(reg = Current(kOp))) return -1;
        continue;
      }
      for (TNsrItem* t : found) items->AddNsrItem(t);
      return 0;
    }
    return 0;
  } catch (const std::exception& e) {
    return Fail(kOp, kNsrErrorException, e.what());
  } catch (...) {
    return Fail(kOp, kNsrErrorException, "unexpected failure");
  }
}

void THostNsrManager::Refresh() {
  register_.reset();
}

// ---------------------------------------------------------------- department manager

const tax::TClassInfo THostBMManager::ClassInfo =
    tax::MakeClassInfo<THostBMManager, tax::TInterfacedObject, tax::ITaxBMManager>(
        "THostBMManager");

void THostBMManager::Create() {
  tax::TInterfacedObject::Create();
  error_ = tax::New<tax::IErrorInfo, THostErrorInfo>();
}

void THostBMManager::Destroy() {
  names_.clear();
  session_ = {};
  loadedFor_ = {};
  error_ = nullptr;
  tax::TInterfacedObject::Destroy();
}

void THostBMManager::SetSession(tax::IPtr<tax::IDBMechanism> db, int32_t kjywrId) {
  fixed_ = db != nullptr;
  session_ = fixed_ ? TNsrSession{std::move(db), kjywrId} : TNsrSession{};
  Refresh();
}

bool THostBMManager::Load(std::string& error) {
  TNsrSession session = session_;
  if (!fixed_ && !ResolveHostNsrSession(session, error)) return false;
  if (loaded_ && SameSession(loadedFor_, session)) return true;
  loaded_ = false;
  names_.clear();
  const std::string sql =
      rtl::Format("SELECT BMID, BMMC FROM BMXXB WHERE KJYWRID=%d", {session.kjywrId});
  bool ok = ForEachNsrRow(*session.db, sql, error, [&](TNsrRowReader& row) {
    if (row.Count() >= 2) names_.emplace(row.Text(0), row.Text(1));
    return true;
  });
  if (!ok) {
    names_.clear();
    error = "cannot read the departments of agent " + std::to_string(session.kjywrId) + ": " + error;
    return false;
  }
  loaded_ = true;
  loadedFor_ = std::move(session);
  return true;
}

std::string THostBMManager::GetBMName(const std::string& bmid) {
  try {
    std::string error;
    if (!Load(error)) {
      error_->SetError(kNsrErrorQuery, error);
      WriteNsrLog("[THostBMManager.GetBMName] " + error);
      return {};
    }
    auto it = names_.find(bmid);
    return it == names_.end() ? std::string() : it->second;
  } catch (const std::exception& e) {
    try {
      error_->SetError(kNsrErrorException, e.what());
    } catch (...) {
    }
    return {};
  } catch (...) {
    return {};
  }
}

void THostBMManager::GetErrorInfo(tax::IPtr<tax::IErrorInfo>& error) {
  error = error_;
}

void THostBMManager::Refresh() {
  loaded_ = false;
  loadedFor_ = {};
  names_.clear();
}

// ---------------------------------------------------------------- registration

void RegisterTaxpayerServices(THostFactory& factory) {
  factory.RegisterClass(tax::GUIDToString(tax::ITaxNsrManager::IID), [] {
    return tax::IPtr<tax::IInterface>(tax::New<tax::ITaxNsrManager, THostNsrManager>());
  });
  factory.RegisterClass(tax::GUIDToString(tax::ITaxBMManager::IID), [] {
    return tax::IPtr<tax::IInterface>(tax::New<tax::ITaxBMManager, THostBMManager>());
  });
}

}  // namespace host
