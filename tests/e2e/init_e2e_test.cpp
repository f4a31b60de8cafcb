// `taxhost init` run as a program on a fresh folder: the database it leaves
// is read back through the host's own session.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/f_KjywrIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Sql.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

// Gives each test a fresh folder and removes it afterwards, so no database from one test can make
// the init of another refuse.
class InitE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("init_e2e");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opens the database as the host does and checks the sample agent and the
  // open month.
  void ExpectSampleDatabase(const std::string& db, const std::string& sdyf) {
    // The reading host works in its own subfolder while dbPath points at the database under test,
    // which keeps its working folder apart from the one init used.
    host::HostOptions options{dir_ + "/reader", false};
    options.dbPath = db;
    host::Host h(options);
    h.StartSession();
    host::THostGlobalAccess& s = h.Session();
    EXPECT_EQ(s.Agent().GetKJYWRID(), 1);
    EXPECT_FALSE(s.Agent().GetKJYWRMC().empty());
    // Both month values must equal the month given to init.
    EXPECT_EQ(s.Declaration().GetSDYF(), sdyf);
    EXPECT_EQ(s.Declaration().GetKJYF(), sdyf);
    std::string error;
    tax::IPtr<tax::IDBQuery> q =
        host::sql::Open(s.Database(), "SELECT COUNT(*) AS N FROM KJYWRDFCSB WHERE KJYWRID = 1", error);
    // The row is read through *q, so a failed query has to stop here. The assertion leaves just
    // this helper; the calling test goes on.
    ASSERT_TRUE(q) << error;
    EXPECT_GT(host::sql::TRow(*q).Int("N"), 0);
  }

  std::string dir_;
};

TEST_F(InitE2ETest, CreatesTheDatabaseInTheWorkingFolder) {
  std::string out;
  ASSERT_EQ(TaxHost("--dir '" + dir_ + "' init --month 202403", out), 0) << out;
  const std::string db = dir_ + "/taxhost.db";
  EXPECT_NE(out.find("database: " + db), std::string::npos) << out;
  ExpectSampleDatabase(db, "202403");

  // A second init leaves the existing database alone.
  EXPECT_EQ(TaxHost("--dir '" + dir_ + "' init --month 202404", out), 1);
  EXPECT_NE(out.find("exists already"), std::string::npos) << out;
  ExpectSampleDatabase(db, "202403");
}

TEST_F(InitE2ETest, DatabaseOptionAndBadMonth) {
  std::string out;
  const std::string db = dir_ + "/elsewhere.db";
  // The path given with --db wins over the folder, so the work folder must not receive a
  // taxhost.db as well.
  ASSERT_EQ(TaxHost("--dir '" + dir_ + "/work' init --db '" + db + "' --month 202512", out), 0)
      << out;
  EXPECT_NE(out.find("database: " + db), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir_ + "/work/taxhost.db"));
  ExpectSampleDatabase(db, "202512");

  const std::string bad = dir_ + "/bad.db";
  EXPECT_EQ(TaxHost("--dir '" + dir_ + "' init --db '" + bad + "' --month 2025-12", out), 1);
  EXPECT_NE(out.find("2025-12"), std::string::npos) << out;
  // A refused month must leave no file behind, since a leftover one would make the next init fail
  // as existing already.
  EXPECT_FALSE(fs::exists(bad));
}

}  // namespace
