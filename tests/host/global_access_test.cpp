// The host session's global access as the module reaches it through the
// factory, the schema of a new database, the settings and the small services.
// Every test runs the real host on a fresh folder and SQLite file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "frame/f_BaseFuncIntf.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_BusinFuncsIntf.h"
#include "frame/f_DeclareInfoIntf.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_SysConfigIntf.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "host/global/Sql.h"
#include "rtl/Exception.h"
#include "tests/fixture_util.h"

namespace {

namespace fs = std::filesystem;
using tax::IPtr;

const std::string kDataDir = std::string(TAX_SOURCE_DIR) + "/data";

class GlobalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/global_access_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    options_.workDir = dir_;
  }
  void TearDown() override {
    host_.reset();
    fs::remove_all(dir_);
  }
  host::Host& Start() {
    host_.reset();
    host_ = std::make_unique<host::Host>(options_);
    host_->StartSession();
    return *host_;
  }
  host::THostGlobalAccess& S() { return host_->Session(); }
  std::string Scalar(const std::string& sql) { return tax::testing::ScalarText(S().Database(), sql); }

  std::string dir_;
  host::HostOptions options_;
  std::unique_ptr<host::Host> host_;
};

// ---------------------------------------------------------------- the module's way in

TEST_F(GlobalTest, ModuleReachesOneSessionThroughTheFactory) {
  Start();
  tax::IServiceFactory* factory = host_->Factory();

  // The accessor's steps: nothing shared yet, create by GUID text, share.
  IPtr<tax::IInterface> shared;
  EXPECT_EQ(factory->GetSharedObject(tax::IGlobalAccess::IID, shared), -1);
  IPtr<tax::IInterface> made;
  ASSERT_TRUE(factory->CreateObject(tax::GUIDToString(tax::IGlobalAccess::IID),
                                    tax::IGlobalAccess::IID, made));
  ASSERT_EQ(factory->SetSharedObject(tax::IGlobalAccess::IID, made.Get()), 0);
  ASSERT_EQ(factory->GetSharedObject(tax::IGlobalAccess::IID, shared), 0);
  IPtr<tax::IGlobalAccess> ga = tax::Supports<tax::IGlobalAccess>(shared);
  ASSERT_TRUE(ga);
  EXPECT_EQ(ga, host_->GlobalAccess());

  // A second creation (the key in lower case, without braces) is the same session.
  std::string key = tax::GUIDToString(tax::IGlobalAccess::IID).substr(1, 36);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  IPtr<tax::IInterface> again;
  ASSERT_TRUE(factory->CreateObject(key, tax::IGlobalAccess::IID, again));
  EXPECT_EQ(tax::Supports<tax::IGlobalAccess>(again), ga);

  IPtr<tax::IInterface> dictObj;
  ASSERT_TRUE(factory->CreateObject(tax::GUIDToString(tax::ICodeDictAccess::IID),
                                    tax::ICodeDictAccess::IID, dictObj));
  EXPECT_EQ(tax::Supports<tax::ICodeDictAccess>(dictObj), host_->CodeDictAccess());

  // Every service is the session's and stays the same object.
  IPtr<tax::IDBMechanism> db;
  ASSERT_EQ(ga->GetDBMechanism(db), 0);
  EXPECT_EQ(db, host_->Database());
  IPtr<tax::ISBInfo> sb1, sb2;
  ASSERT_EQ(ga->GetSBInfo(sb1), 0);
  ASSERT_EQ(ga->GetSBInfo(sb2), 0);
  EXPECT_EQ(sb1, sb2);
  IPtr<tax::IMessageService> messages;
  IPtr<tax::IBaseFuncs> base;
  IPtr<tax::IBusinFuncs> busin;
  IPtr<tax::IKjywrInfo> agent;
  IPtr<tax::IAppPaths> paths;
  IPtr<tax::ISysConfig> config;
  IPtr<tax::IDeclareInfo> declare;
  EXPECT_EQ(ga->GetMessageService(messages), 0);
  EXPECT_EQ(ga->GetBaseFuncs(base), 0);
  EXPECT_EQ(ga->GetBusinFuncs(busin), 0);
  EXPECT_EQ(ga->GetKjywrInfo(agent), 0);
  EXPECT_EQ(ga->GetAppPaths(paths), 0);
  EXPECT_EQ(ga->GetSysConfig(config), 0);
  EXPECT_EQ(ga->GetDeclareInfo(declare), 0);
  EXPECT_TRUE(messages && base && busin && agent && paths && config && declare);
  EXPECT_EQ(config.Get(), static_cast<tax::ISysConfig*>(&S().Config()));
  EXPECT_EQ(agent.Get(), static_cast<tax::IKjywrInfo*>(&S().Agent()));

  // The base functions make their temporary files in the host's folder, owner-only.
  std::string tmp = base->GetTempFileName(".~tmp");
  ASSERT_FALSE(tmp.empty()) << base->GetErrorText();
  EXPECT_EQ(fs::path(tmp).parent_path(), fs::path(host_->TempDir()));
  struct stat st {};
  ASSERT_EQ(::stat(tmp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(GlobalTest, NothingIsServedBeforeTheSession) {
  host_ = std::make_unique<host::Host>(options_);
  IPtr<tax::IInterface> obj;
  EXPECT_FALSE(host_->Factory()->CreateObject(tax::GUIDToString(tax::IGlobalAccess::IID),
                                              tax::IGlobalAccess::IID, obj));
  EXPECT_FALSE(host_->GlobalAccess());
  EXPECT_FALSE(host_->Database());
  EXPECT_THROW(host_->Session(), rtl::Exception);
  EXPECT_FALSE(fs::exists(host_->DbPath()));
}

TEST_F(GlobalTest, SessionThatCannotOpenRaisesWithTheReason) {
  options_.dbPath = dir_ + "/missing/folder/x.db";
  host_ = std::make_unique<host::Host>(options_);
  try {
    host_->StartSession();
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_NE(std::string(e.what()).find(options_.dbPath), std::string::npos) << e.what();
  }
  EXPECT_FALSE(host_->HasSession());
}

// ---------------------------------------------------------------- schema

TEST_F(GlobalTest, NewDatabaseGetsEverySchemaFileOnce) {
  Start();
  EXPECT_EQ(host_->DbPath(), dir_ + "/taxhost.db");
  std::string error;
  std::vector<std::string> files = host::SqlFilesOf(kDataDir + "/schema", error);
  ASSERT_FALSE(files.empty()) << error;
  EXPECT_EQ(files.front(), "10_host.sql");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BBXXB"), std::to_string(files.size()));
  EXPECT_EQ(host::SchemaVersionOf(S().Database()), host::kSchemaVersion);
  for (const char* table : {"KJYWRXXB", "KJYWRDFCSB", "SBXXB", "SBZB", "SBZBMXB", "DRGZB", "XTPZB"})
    EXPECT_TRUE(S().Database().TableExists(table)) << table;

  // Reopened: the schema is not applied again and the data stays.
  ASSERT_TRUE(host::sql::Execute(S().Database(),
                                 "INSERT INTO DRGZB (GZJM, GZLX, GZNR) VALUES ('K', 0, 'R')", {},
                                 error))
      << error;
  Start();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BBXXB"), std::to_string(files.size()));
  EXPECT_EQ(Scalar("SELECT GZNR FROM DRGZB WHERE GZJM = 'K'"), "R");
}

// A schema folder of the test's own, applied with ApplySchema directly.
class SchemaTest : public GlobalTest {
 protected:
  void SetUp() override {
    GlobalTest::SetUp();
    schema_ = dir_ + "/schema";
    fs::create_directory(schema_);
    std::string error;
    db_ = host::TSQLiteDatabase::Open(dir_ + "/s.db", error);
    ASSERT_TRUE(db_) << error;
  }
  void Write(const std::string& name, const std::string& sql) {
    std::ofstream(schema_ + "/" + name) << sql;
  }
  std::string schema_;
  IPtr<host::TSQLiteDatabase> db_;
};

TEST_F(SchemaTest, LaterFilesAreAppliedToAnExistingDatabase) {
  Write("10_a.sql", "CREATE TABLE A (X INTEGER);");
  Write("notes.txt", "not a schema file");
  std::string error;
  ASSERT_TRUE(host::ApplySchema(*db_, schema_, error)) << error;
  Write("20_b.sql", "CREATE TABLE B (Y INTEGER);");
  ASSERT_TRUE(host::ApplySchema(*db_, schema_, error)) << error;
  EXPECT_TRUE(db_->TableExists("A"));
  EXPECT_TRUE(db_->TableExists("B"));
  ASSERT_TRUE(host::ApplySchema(*db_, schema_, error)) << "applied twice: " << error;
}

TEST_F(SchemaTest, FailingFileLeavesTheDatabaseAsItWas) {
  Write("10_a.sql", "CREATE TABLE A (X INTEGER);");
  Write("20_bad.sql", "CREATE TABLE B (Y INTEGER); CREATE TABLE A (Z INTEGER);");
  std::string error;
  EXPECT_FALSE(host::ApplySchema(*db_, schema_, error));
  EXPECT_NE(error.find("20_bad.sql"), std::string::npos) << error;
  EXPECT_FALSE(db_->TableExists("A"));
  EXPECT_FALSE(db_->TableExists("B"));
  EXPECT_FALSE(db_->TableExists("BBXXB"));
}

TEST_F(SchemaTest, RefusesDatabasesItDoesNotOwn) {
  Write("10_a.sql", "CREATE TABLE A (X INTEGER);");
  struct Case {
    const char* name;
    const char* setup;
    const char* reason;
  } cases[] = {
      {"foreign tables", "CREATE TABLE OTHER (Q INTEGER);", "no database of this host"},
      {"newer schema",
       "CREATE TABLE BBXXB (WJMC TEXT PRIMARY KEY, BBH INTEGER NOT NULL, YYSJ TEXT NOT NULL);"
       "INSERT INTO BBXXB VALUES ('10_a.sql', 99, '2030-01-01 00:00:00');",
       "schema version 99"},
  };
  for (const Case& c : cases) {
    std::string error;
    IPtr<host::TSQLiteDatabase> db =
        host::TSQLiteDatabase::Open(dir_ + "/" + c.name + ".db", error);
    ASSERT_TRUE(db && db->ExecuteScript(c.setup)) << c.name;
    EXPECT_FALSE(host::ApplySchema(*db, schema_, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_FALSE(db->TableExists("A")) << c.name;
  }
  std::string error;
  EXPECT_FALSE(host::ApplySchema(*db_, dir_ + "/no-such-folder", error));
  EXPECT_FALSE(error.empty());
}

TEST_F(GlobalTest, DataFolderOptionChoosesSchemaDictionariesAndPaths) {
  const std::string data = dir_ + "/data";
  fs::create_directories(data + "/schema");
  fs::copy_file(kDataDir + "/schema/10_host.sql", data + "/schema/10_host.sql");
  fs::create_directory_symlink(kDataDir + "/dict", data + "/dict");
  options_.dataDir = data + "/";
  Start();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(WJMC) FROM BBXXB"), "10_host.sql");
  IPtr<tax::IAppPaths> paths(&S().Paths());
  EXPECT_EQ(paths->GetConfigDir(), data + "/config/");
  EXPECT_EQ(paths->GetConfigPath(), data + "/config/");
  EXPECT_EQ(paths->GetReportDir(), data + "/report/");
  EXPECT_EQ(paths->GetExportTemplatePath(), data + "/templates/");
}

// ---------------------------------------------------------------- settings

TEST_F(GlobalTest, SettingsHaveTheirDefaults) {
  Start();
  IPtr<tax::IGlobalAccess> ga = host_->GlobalAccess();
  IPtr<tax::ISysConfig> c;
  IPtr<tax::IBusinFuncs> b;
  ga->GetSysConfig(c);
  ga->GetBusinFuncs(b);
  EXPECT_EQ(c->GetFetchCount(), 500);
  EXPECT_EQ(c->GetDeleteChunkSize(), 10000);
  EXPECT_TRUE(b->UseFastSave());
  EXPECT_FALSE(c->UseTreatyFreeText());
  EXPECT_FALSE(c->GetXSGWageLink());
  EXPECT_FALSE(c->HalveNCXYSIncome());
  EXPECT_FALSE(c->CheckHousingFundCap());
  EXPECT_FALSE(c->CheckAnnuityCap());
  EXPECT_FALSE(c->NoAnnuityCap());
  EXPECT_FALSE(c->WarnHousingFundCap());
  EXPECT_FALSE(c->NoHousingFundCap());
  EXPECT_EQ(ga->GetRunMode(), "0");
  EXPECT_EQ(ga->GetModeCode(), "0");
  EXPECT_FALSE(host_->Trace());
}

TEST_F(GlobalTest, SettingsOverridesPersistAndFitTheirKind) {
  Start();
  host::THostSysConfig& cfg = S().Config();
  std::string error;
  struct Case {
    const char* name;
    const char* value;
  } stored[] = {{"FetchCount", "50"},       {"DeleteChunkSize", "0"},   {"UseFastSave", "0"},
                {"CheckHousingFundCap", "true"}, {"NoHousingFundCap", "1"}, {"ModeCode", "2"},
                {"RunMode", "1"},            {"Trace", "1"}};
  for (const Case& c : stored) EXPECT_EQ(cfg.SetValue(c.name, c.value, error), 0) << c.name << error;
  Start();
  IPtr<tax::IGlobalAccess> ga = host_->GlobalAccess();
  IPtr<tax::ISysConfig> c;
  IPtr<tax::IBusinFuncs> b;
  ga->GetSysConfig(c);
  ga->GetBusinFuncs(b);
  EXPECT_EQ(c->GetFetchCount(), 50);
  EXPECT_EQ(c->GetDeleteChunkSize(), 0);  // the module refuses it, the host keeps it
  EXPECT_FALSE(b->UseFastSave());
  EXPECT_TRUE(c->CheckHousingFundCap());
  EXPECT_TRUE(c->NoHousingFundCap());
  EXPECT_FALSE(c->NoAnnuityCap());
  EXPECT_EQ(ga->GetModeCode(), "2");
  EXPECT_EQ(ga->GetRunMode(), "1");
  EXPECT_TRUE(host_->Trace());
  EXPECT_TRUE(host_->FactoryImpl().LogService().Enabled());

  host::THostSysConfig& cfg2 = S().Config();
  EXPECT_EQ(cfg2.SetValue("DeleteChunkSize", "-5", error), 0);
  EXPECT_EQ(c->GetDeleteChunkSize(), -5);
  EXPECT_EQ(cfg2.ResetValue("DeleteChunkSize", error), 0);
  EXPECT_EQ(c->GetDeleteChunkSize(), 10000);
  // A switch read before follows its changes.
  EXPECT_EQ(cfg2.SetValue("NoHousingFundCap", "0", error), 0);
  EXPECT_FALSE(c->NoHousingFundCap());
  EXPECT_EQ(cfg2.ResetValue("CheckHousingFundCap", error), 0);
  EXPECT_FALSE(c->CheckHousingFundCap());
  EXPECT_EQ(cfg2.SetValue("CheckHousingFundCap", "1", error), 0);
  EXPECT_TRUE(c->CheckHousingFundCap());

  // Refused: unknown names and values of the wrong kind; nothing changes.
  const Case refused[] = {{"FetchCnt", "5"}, {"FetchCount", "many"}, {"FetchCount", "5 "},
                          {"UseFastSave", "yes"}, {"FetchCount", "99999999999"}};
  for (const Case& r : refused) {
    error.clear();
    EXPECT_EQ(cfg2.SetValue(r.name, r.value, error), -1) << r.name << "=" << r.value;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(c->GetFetchCount(), 50);
  EXPECT_FALSE(b->UseFastSave());
}

TEST_F(GlobalTest, StoredValueThatDoesNotFitReadsAsTheDefault) {
  Start();
  std::string error;
  ASSERT_TRUE(host::sql::Execute(S().Database(),
                                 "INSERT INTO XTPZB (CSMC, CSZ) VALUES ('FetchCount', 'lots'), "
                                 "('UseFastSave', 'maybe')",
                                 {}, error))
      << error;
  Start();
  EXPECT_EQ(S().Config().GetFetchCount(), 500);
  EXPECT_TRUE(S().Config().GetBool("UseFastSave"));
}

// ---------------------------------------------------------------- small services

TEST_F(GlobalTest, ImportRulesByKeyAndKind) {
  Start();
  host::THostDeclareInfo& d = S().DeclareSettings();
  IPtr<tax::IDeclareInfo> info(&d);
  std::string error;
  ASSERT_EQ(d.SetImportRule("ZCGZXJMXB", 0, "1|证照类型|证照号码", error), 0) << error;
  ASSERT_EQ(d.SetImportRule("it's", 1, "0|姓名", error), 0) << error;
  EXPECT_EQ(info->GetTextImportRule("ZCGZXJMXB"), "1|证照类型|证照号码");
  EXPECT_EQ(info->GetExcelImportRule("it's"), "0|姓名");
  EXPECT_EQ(d.GetErrorText(), "");

  EXPECT_EQ(info->GetExcelImportRule("ZCGZXJMXB"), "");  // stored for the other kind only
  EXPECT_NE(d.GetErrorText().find("ZCGZXJMXB"), std::string::npos);
  EXPECT_EQ(info->GetTextImportRule("x' OR '1'='1"), "");

  EXPECT_EQ(d.SetImportRule("", 0, "r", error), -1);
  EXPECT_EQ(d.SetImportRule("K", 2, "r", error), -1);
}

TEST_F(GlobalTest, MessagesGoToTheStream) {
  Start();
  std::ostringstream out;
  S().Messages().SetStream(&out);
  IPtr<tax::IMessageService> m(&S().Messages());
  m->ShowMessage("第一行");
  m->ShowMessage("second");
  EXPECT_EQ(out.str(), "第一行\nsecond\n");
  S().Messages().SetStream(nullptr);
}

}  // namespace
