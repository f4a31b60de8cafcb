/*
 * Reads and saves one amount per agent, month and CBBZ, in a regular and a correction table. Reads
 * run through ReadAmount, and Init caches the open month's result for GetDYYSBSE. Saves fill in
 * missing keys, let WriteRow choose between UPDATE and INSERT, refresh the cached amount and then
 * see to the report status. Errors are kept in FErrorInfo, which Create must have made before the
 * other methods run.
 */
#include "report/f_CZTFMgrImpl.h"

#include "core/f_TaxImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ListImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_ServiceIntf.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace tax {

namespace {

// "获取企业财政统发信息出错。"
constexpr int32_t kErrReadCZTF = 2002038;
// "保存企业财政统发信息出错。"
constexpr int32_t kErrSaveCZTF = 2002039;
constexpr const char* kMsgReadCZTF = "获取企业财政统发信息出错。";
constexpr const char* kMsgSaveCZTF = "保存企业财政统发信息出错。";

// Only the saves use these constants; the reads spell the table names inside their SQL, so a
// rename has to be made in both places.
constexpr const char* kTable = "CZTFYSBSEB";
constexpr const char* kBGTable = "CZTFYSBSEBBG";

// The amount as the statements write it: two decimals, rounded half away
// from zero on the exact value.
std::string AmountText(rtl::Currency amount) { return rtl::FormatFloat("0.00", amount); }

// Raises instead of returning null, so callers use the result unchecked.
IPtr<IDBMechanism> Database() {
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  if (!db) throw rtl::Exception("无法获取数据库服务！");
  return db;
}

}  // namespace

const TClassInfo TTaxCZTFManager::ClassInfo =
    MakeClassInfo<TTaxCZTFManager, TBusinessObject, ITaxCZTFManager>("TTaxCZTFManager");

void TTaxCZTFManager::Create() {
  TBusinessObject::Create();
  NewErrorInfo(FErrorInfo);
  FAutoFlag = true;
  FLoaded = false;
  FHasData = false;
  FDYYSBSE = rtl::Currency();
}

void TTaxCZTFManager::Destroy() {
  FErrorInfo = nullptr;
  TBusinessObject::Destroy();
}

// ---------------------------------------------------------------- reads

bool TTaxCZTFManager::ReadAmount(const std::string& sql, rtl::Currency& amount, bool& found) {
  // Both outputs are reset before anything can fail, so after an error the caller sees 0 and
  // false, not values of an earlier read.
  amount = rtl::Currency();
  found = false;
  IPtr<IDBQuery> query;
  DebugLogFmt("查询SQL:%s", {sql});
  if (Database()->NewQuery(false, query) != 0 || !query) {
    FErrorInfo->SetError(kErrReadCZTF, kMsgReadCZTF);
    return false;
  }
  query->SetSQL(sql);
  if (!query->Open()) {
    WriteLog("[TTaxCZTFManager]" + query->GetErrorText());
    FErrorInfo->SetError(kErrReadCZTF, kMsgReadCZTF);
    return false;
  }
  // found separates a stored 0 from a missing row, as amount is 0 in both cases.
  found = !query->Eof();
  IPtr<IDBFields> fields;
  IPtr<IDBField> field;
  if (found && query->GetFields(fields) == 0 && fields && fields->GetField(0, field) && field)
    amount = field->AsCurrency();
  query->Close();
  return true;
}

bool TTaxCZTFManager::ReadMonth(const std::string& sdyf, int32_t cbbz, rtl::Currency& amount) {
  bool found = false;
  if (!ReadAmount(FormatQuoted("SELECT DYYSBSE FROM CZTFYSBSEB WHERE KJYWRID=%d AND SDYF=%q AND "
                               "CBBZ=%d",
                               {AgentId(), sdyf, cbbz}),
                  amount, found))
    return false;
  // Not reached when the read fails, so FHasData then keeps the answer of the previous read.
  FHasData = found;
  return true;
}

int32_t TTaxCZTFManager::Init() {
  return GuardedOp("TTaxCZTFManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    // Cleared first, so that after a failed read the next GetDYYSBSE tries again. A month without
    // a row still counts as loaded, with amount 0.
    FLoaded = false;
    FDYYSBSE = rtl::Currency();
    IPtr<ISBInfo> sb = Acquire(GetSBInfo);
    if (!ReadMonth(sb->GetSDYF(), sb->GetCBBZ(), FDYYSBSE)) return -1;
    FLoaded = true;
    return 0;
  });
}

rtl::Currency TTaxCZTFManager::GetDYYSBSE() {
  if (!FLoaded && Init() != 0) throw rtl::Exception(FErrorInfo->GetMessage());
  return FDYYSBSE;
}

rtl::Currency TTaxCZTFManager::GetHistoryDYYSBSE(const std::string& sdyf, int32_t cbbz) {
  // A local result keeps a history read away from the cached FDYYSBSE; FHasData does change with
  // it.
  rtl::Currency result;
  GuardedOp("TTaxCZTFManager.GetHistoryDYYSBSE", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    return ReadMonth(sdyf, cbbz, result) ? 0 : -1;
  });
  return result;
}

rtl::Currency TTaxCZTFManager::GetHistoryDYYSBSE_BG(const std::string& sdyf, int32_t cbbz) {
  rtl::Currency result;
  GuardedOp("TTaxCZTFManager.GetHistoryDYYSBSE_BG", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    IPtr<ISBRecords> records;
    Acquire(GetSBInfo)->GetSBRecords(records);
    IPtr<ISBRecord> record;
    // A month never corrected has no correction row to read.
    if (!records || !records->Find(sdyf, "SB0603", record) || !record || record->GetXZCS() == 0)
      return 0;
    bool found = false;
    // The subquery finds the highest XZCS of the agent and month: with revisions 1 and 3 stored,
    // only a row of revision 3 can match.
    if (!ReadAmount(FormatQuoted("SELECT A.DYYSBSE FROM CZTFYSBSEBBG A WHERE A.KJYWRID=%d AND "
                                 "A.SDYF=%q AND A.CBBZ=%d  AND A.XZCS=(SELECT MAX(B.XZCS) FROM "
                                 "CZTFYSBSEBBG B WHERE  A.KJYWRID=B.KJYWRID AND A.SDYF=B.SDYF)",
                                 {AgentId(), sdyf, cbbz}),
                    result, found))
      return -1;
    FHasData = found;
    return 0;
  });
  return result;
}

// ---------------------------------------------------------------- writes

void TTaxCZTFManager::FillDefaults(std::string& sdyf, int32_t& kjywrid, std::string& kjyf) {
  IPtr<ISBInfo> sb = Acquire(GetSBInfo);
  // Only a negative agent is replaced, so 0 is kept as given. cbbz has no default and is used as
  // the caller passed it.
  if (sdyf.empty()) sdyf = sb->GetSDYF();
  if (kjywrid < 0) kjywrid = AgentId();
  if (kjyf.empty()) kjyf = sb->GetKJYF();
}

// Looks for the row, builds one of four statements from the answer and the revision, executes it
// and checks that it changed something. It opens no transaction itself; that is left to the
// caller.
bool TTaxCZTFManager::WriteRow(const char* table, rtl::Currency dyysbse, int32_t revision,
                               const std::string& sdyf, int32_t cbbz, int32_t kjywrid,
                               const std::string& kjyf) {
  IPtr<IDBMechanism> db = Database();
  // What the table itself holds decides: a row of the month is updated,
  // none is inserted (whatever reader ran last and on which table).
  IPtr<IDBQuery> query;
  const std::string check = FormatQuoted("SELECT 1 FROM %s WHERE KJYWRID=%d AND SDYF=%q AND CBBZ=%d",
                                         {std::string(table), kjywrid, sdyf, cbbz});
  DebugLogFmt("查询SQL:%s", {check});
  if (db->NewQuery(false, query) != 0 || !query) {
    FErrorInfo->SetError(kErrSaveCZTF, kMsgSaveCZTF);
    return false;
  }
  query->SetSQL(check);
  if (!query->Open()) {
    WriteLog("[TTaxCZTFManager]" + query->GetErrorText());
    FErrorInfo->SetError(kErrSaveCZTF, kMsgSaveCZTF);
    return false;
  }
  const bool exists = !query->Eof();
  query->Close();

  // Formatted once for whichever statement is chosen: 1234.5 becomes 1234.50.
  const std::string amount = AmountText(dyysbse);
  std::string sql;
  // A negative revision selects the statements without XZCS; 0 already counts as a revision. kjyf
  // goes into the INSERTs only, so an UPDATE leaves the stored KJYF as it was.
  if (revision < 0) {
    sql = exists ? FormatQuoted("UPDATE %s SET DYYSBSE=%s WHERE KJYWRID=%d AND SDYF=%q AND CBBZ=%d",
                                {std::string(table), amount, kjywrid, sdyf, cbbz})
                 : FormatQuoted("INSERT INTO %s(DYYSBSE, KJYWRID, SDYF, CBBZ, KJYF) "
                                "VALUES(%s, %d, %q, %d, %q)",
                                {std::string(table), amount, kjywrid, sdyf, cbbz, kjyf});
  } else {
    // XZCS is set but is not part of the WHERE, so saving revision 2 over a row of revision 1
    // turns that row into revision 2.
    sql = exists ? FormatQuoted("UPDATE %s SET DYYSBSE=%s, XZCS=%d WHERE KJYWRID=%d AND SDYF=%q "
                                "AND CBBZ=%d",
                                {std::string(table), amount, revision, kjywrid, sdyf, cbbz})
                 : FormatQuoted("INSERT INTO %s(DYYSBSE, XZCS, KJYWRID, SDYF, CBBZ, KJYF) "
                                "VALUES(%s, %d, %d, %q, %d, %q)",
                                {std::string(table), amount, revision, kjywrid, sdyf, cbbz, kjyf});
  }
  DebugLogFmt(exists ? "更新SQL:%s" : "新增SQL:%s", {sql});
  IPtr<IDBCommand> command;
  if (db->NewCommand(false, command) != 0 || !command) {
    FErrorInfo->SetError(kErrSaveCZTF, kMsgSaveCZTF);
    return false;
  }
  command->SetSQL(sql);
  if (!command->Execute()) {
    WriteLog("[TTaxCZTFManager]" + command->GetErrorText());
    FErrorInfo->SetError(kErrSaveCZTF, kMsgSaveCZTF);
    return false;
  }
  // An update that changed no row stored nothing.
  if (command->RowsAffected() < 1) {
    WriteLog("[TTaxCZTFManager]" + std::string(table) + "中没有要更新的记录。");
    FErrorInfo->SetError(kErrSaveCZTF, kMsgSaveCZTF);
    return false;
  }
  return true;
}

void TTaxCZTFManager::AfterWrite(rtl::Currency dyysbse, const std::string& sdyf) {
  // Saving another month must not replace the open month's cached amount. The report status is set
  // by the callers, not here.
  if (sdyf == Acquire(GetSBInfo)->GetSDYF()) FDYYSBSE = dyysbse;
}

int32_t TTaxCZTFManager::SaveDYYSBSE(rtl::Currency dyysbse, const std::string& sdyf, int32_t cbbz,
                                     int32_t kjywrid, const std::string& kjyf) {
  return GuardedOp("TTaxCZTFManager.SaveDYYSBSE", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IDBMechanism> db = Database();
    // A transaction already open belongs to the caller: the save then neither commits it nor rolls
    // it back.
    const bool own = !db->InTransaction();
    if (own && !db->StartTransaction()) throw rtl::Exception(db->GetErrorText());
    int32_t r = -1;
    try {
      r = DoSaveDYYSBSE(dyysbse, sdyf, cbbz, kjywrid, kjyf);
    } catch (...) {
      if (own) db->Rollback();
      throw;
    }
    if (!own) return r;
    if (r != 0) {
      // A failed WriteRow arrives here as -1 without an exception, so it needs a rollback apart
      // from the one in the catch block.
      db->Rollback();
    } else if (!db->Commit()) {
      // Taken before Rollback, which may replace the error text.
      const std::string why = db->GetErrorText();
      db->Rollback();
      throw rtl::Exception(why);
    }
    return r;
  });
}

int32_t TTaxCZTFManager::DoSaveDYYSBSE(rtl::Currency dyysbse, const std::string& sdyf,
                                       int32_t cbbz, int32_t kjywrid, const std::string& kjyf) {
  return GuardedOp("TTaxCZTFManager.DoSaveDYYSBSE", FErrorInfo.Get(), [&]() -> int32_t {
    // Copies, because FillDefaults writes into its arguments and the parameters are const.
    std::string month = sdyf, withheld = kjyf;
    int32_t agent = kjywrid;
    FillDefaults(month, agent, withheld);
    if (!WriteRow(kTable, dyysbse, -1, month, cbbz, agent, withheld)) return -1;
    AfterWrite(dyysbse, month);
    IPtr<IGlobalAccess> global;
    GetGlobalAccess(global);
    // The status is updated only in run mode "0" with FAutoFlag on; without a global access object
    // the save still succeeds and the status stays.
    if (global && global->GetRunMode() == "0" && FAutoFlag)
      Acquire(GetSBInfo)->UpdateSBStatus("0101", "SB0603", 1, 0);
    return 0;
  });
}

// Unlike SaveDYYSBSE, this starts no transaction and updates the status whatever the run mode and
// FAutoFlag. xzcs has to be 0 or more, since WriteRow takes a negative value as no revision and
// leaves XZCS out.
int32_t TTaxCZTFManager::SaveDYYSBSE_BG(rtl::Currency dyysbse, int32_t xzcs,
                                        const std::string& sdyf, int32_t cbbz, int32_t kjywrid,
                                        const std::string& kjyf) {
  return GuardedOp("TTaxCZTFManager.SaveDYYSBSE_BG", FErrorInfo.Get(), [&]() -> int32_t {
    std::string month = sdyf, withheld = kjyf;
    int32_t agent = kjywrid;
    FillDefaults(month, agent, withheld);
    if (!WriteRow(kBGTable, dyysbse, xzcs, month, cbbz, agent, withheld)) return -1;
    AfterWrite(dyysbse, month);
    Acquire(GetSBInfo)->UpdateSBStatus("0101", "SB0603", 1, 0);
    return 0;
  });
}

// ---------------------------------------------------------------- unit

namespace {

void CZTFMgrImplInit() { RegisterManagerClass(ITaxCZTFManager::IID, &TTaxCZTFManager::ClassInfo); }

void CZTFMgrImplFinal() { UnregisterManagerClass(ITaxCZTFManager::IID); }

}  // namespace

// Only adds the two procedures; the class is registered when the start-up procedure runs.
void CZTFMgrImplUnitLoad() {
  AddInitProc(&CZTFMgrImplInit);
  AddFinalProc(&CZTFMgrImplFinal);
}

}  // namespace tax
