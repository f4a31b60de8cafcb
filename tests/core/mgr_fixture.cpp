/*
 * Gives each manager test a live host of its own and the small category it drives. Set-up starts a
 * session in a new temporary folder, loads the sample month, creates the detail and change tables,
 * loads the module and only then makes the manager; tear-down goes the other way. The manager is
 * reachable as the interface mgr and as impl, a plain pointer to the same object. Item checks
 * answer from static members, which a test fills before the manager asks.
 */
#include "tests/core/mgr_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "frame/f_DBIntf.h"
#include "host/core/LogService.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "host/global/Sql.h"
#include "module/f_ModuleLoad.h"
#include "tests/fixture_util.h"

namespace tax::testing {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- TTestItem

const TClassInfo TTestItem::ClassInfo =
    MakeClassInfo<TTestItem, TTaxItem>("TTestItem", &TTestItem::Props);

const TPropList* TTestItem::Props() {
  using T = TTestItem;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Int32("CGYFS", &T::FCGYFS)
                                     .Bool("SFBZ", &T::FSFBZ)
                                     .DateTime("LRSJ", &T::FLRSJ)
                                     .Time("DKSJ", &T::FDKSJ)
                                     .Build();
  return &table;
}

// The field is written whatever the result, the error object only for a nonzero one, so a warning
// (1) carries a code and text just as a refusal (-1) does.
int32_t TTestItem::Verify(std::string& field, const std::string&) {
  field = NextField;
  if (NextResult != 0) FErrorInfo->SetError(NextCode, NextText);
  return NextResult;
}

// ---------------------------------------------------------------- TTestManager

const TClassInfo TTestManager::ClassInfo =
    MakeClassInfo<TTestManager, TTaxItemManager>("TTestManager");

void TTestManager::Create() {
  TTaxItemManager::Create();
  FSDXMList.Add("0101");
}

void TTestManager::NewQueryCondition(IPtr<ITaxQueryCondition>& condition) {
  TTaxItemManager::NewQueryCondition(condition);
  condition->SetTag("TESTMXB");
  // Only the first condition's code is kept: the counter is 0 just once, during the base Create,
  // when the list still lacks 0101.
  if (ConditionsMade++ == 0) FirstConditionSDXM = condition->GetSDXM();
}

// ---------------------------------------------------------------- fixture

namespace {

// Left without its closing parenthesis: TESTMXB closes it as it is, TESTMXBBG first appends XZCS.
const char* kTableColumns =
    "(KJYWRID INTEGER NOT NULL, NSRID TEXT NOT NULL, SDXM TEXT NOT NULL, SDYF TEXT NOT NULL,"
    " KJYF TEXT, XM TEXT, ZZLX TEXT, GJ TEXT, SRE MONEY, SRE_CJ MONEY, SJYNSE MONEY, SL REAL,"
    " GZFDBL REAL, QSRQ DATE, ZZRQ DATE, SKFDFS INTEGER, CGYFS INTEGER, SFBZ BOOLEAN,"
    " LRSJ DATETIME, DKSJ TIME, LRYF TEXT, CBBZ INTEGER";

}  // namespace

void ManagerTest::SetUp() {
  char tmpl[] = "/tmp/core_mgr_XXXXXX";
  dir = ::mkdtemp(tmpl);
  host = std::make_unique<host::Host>(host::HostOptions{dir.string(), Trace()});
  host->StartSession();
  ASSERT_NO_FATAL_FAILURE(LoadSampleData(*host));
  ASSERT_NO_FATAL_FAILURE(OpenSampleMonth(*host));
  Exec(std::string("CREATE TABLE TESTMXB ") + kTableColumns + ")");
  Exec(std::string("CREATE TABLE TESTMXBBG ") + kTableColumns + ", XZCS INTEGER)");
  ModuleLoad();
  mgr = New<ITaxItemManager, TTestManager>();
  impl = static_cast<TTestManager*>(TBusinessObject::FromInterface(mgr.Get()));
  // These statics outlive a test, so an answer set by the one before is dropped here; code and
  // text may stay, as Verify reads them only for a nonzero result.
  TTestItem::NextResult = 0;
  TTestItem::NextField.clear();
}

void ManagerTest::TearDown() {
  impl = nullptr;
  // The manager goes before the module is unloaded, and the host before the folder that holds its
  // database.
  mgr = nullptr;
  ModuleUnload();
  host.reset();
  fs::remove_all(dir);
}

void ManagerTest::InitManager() {
  std::string reserved;
  ASSERT_EQ(mgr->Init(reserved), 0) << ErrorText();
}

IPtr<ITaxItem> ManagerTest::NewItem() {
  IPtr<ITaxItem> item = New<ITaxItem, TTestItem>();
  item->SetKJYWRID(1);
  item->SetSDXM("0101");
  item->SetSDYF("202403");
  item->SetKJYF("202404");
  return item;
}

// Unchecked cast: the item must come from NewItem or be another TTestItem.
TTestItem* ManagerTest::ItemObject(ITaxItem* item) {
  return static_cast<TTestItem*>(TBusinessObject::FromInterface(item));
}

void ManagerTest::UseDataDir(const fs::path& dataDir) {
  host->Session().Paths().SetDataDir(dataDir.string());
}

void ManagerTest::Exec(const std::string& sql) { ExecStatement(*host->Database(), sql); }

std::string ManagerTest::Scalar(const std::string& sql) {
  return ScalarText(*host->Database(), sql);
}

std::string ManagerTest::LogText() {
  std::ifstream in(host::THostLogService::LogFileFor(host->WorkDir()));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ManagerTest::ErrorText() {
  return ErrorMessageOf(mgr.Get());
}

int32_t ManagerTest::ErrorCode() {
  return ErrorCodeOf(mgr.Get());
}

}  // namespace tax::testing
