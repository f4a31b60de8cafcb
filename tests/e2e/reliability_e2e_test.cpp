// The host commands under mistaken input and with several processes on one
// SQLite file: a writer holds the write transaction from its load to its
// save, readers run while another process writes and write nothing, a
// missing database is refused, exit statuses say what was stored, and the
// working folder and its logs stay the owner's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "host/db/SQLiteDatabase.h"
#include "host/global/Sql.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

// The amounts entered for the demo's month.
const char* const kMonthSum = "SELECT SUM(SRE_CJ) FROM ZCGZXJMXB WHERE SDYF = '202603'";

class ReliabilityE2ETest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = e2e::MakeTempDir("rel_e2e"); }
  void TearDown() override { fs::remove_all(dir_); }

  // The demo's month: four regular-wage records of 202603.
  void Demo() {
    std::string out;
    ASSERT_EQ(TaxHost("demo --dir '" + dir_ + "'", out), 0) << out;
  }
  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }
  // Runs taxhost in the background: its exit status and output later. It
  // waits for the other writer however slow the machine is: these tests are
  // about the order of the writes, not about the wait.
  std::future<std::pair<int, std::string>> Start(const std::string& args) {
    const std::string line = "--dir '" + dir_ + "' --wait 600000 " + args;
    return std::async(std::launch::async, [line] {
      std::string out;
      const int rc = TaxHost(line, out);
      return std::make_pair(rc, out);
    });
  }

  // A second connection on the same file, as another process would hold it.
  tax::IPtr<host::TSQLiteDatabase> Connection() {
    std::string error;
    tax::IPtr<host::TSQLiteDatabase> db =
        host::TSQLiteDatabase::Open(dir_ + "/taxhost.db", error);
    EXPECT_TRUE(db) << error;
    return db;
  }
  std::string Scalar(host::TSQLiteDatabase& db, const std::string& sql) {
    std::string error;
    tax::IPtr<tax::IDBQuery> q = host::sql::Open(db, sql, error);
    if (!q) return "<" + error + ">";
    if (q->Eof()) return "";
    tax::IPtr<tax::IDBFields> fields;
    tax::IPtr<tax::IDBField> field;
    q->GetFields(fields);
    fields->GetField(0, field);
    return field->AsString();
  }
  std::string Scalar(const std::string& sql) { return Scalar(*Connection(), sql); }
  static void Exec(host::TSQLiteDatabase& db, const std::string& sql) {
    ASSERT_TRUE(db.ExecuteScript(sql)) << db.GetErrorText();
  }

  // n more taxpayers usable in the demo's month, each with a wage record
  // like 1001's.
  static std::string BigMonth(int n) {
    const std::string seq = "WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq "
                            "WHERE n < " + std::to_string(n) + ") ";
    return seq +
           "INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, GJ, GZDW, BMID, XB, CSRQ, "
           "NSRZT, SFGY, SFCJLSGL, SFGDTZZ, NSRLX, YHZH, SFFJJC, SFWJBZ, SFWJR, SFTDHY) "
           "SELECT KJYWRID, 'B' || n, GH, XM, ZZLX, 'B' || n, GJ, GZDW, BMID, XB, CSRQ, NSRZT, "
           "SFGY, SFCJLSGL, SFGDTZZ, NSRLX, YHZH, SFFJJC, SFWJBZ, SFWJR, SFTDHY "
           "FROM NSRJCXXZB, seq WHERE NSRID = '1001';" +
           seq +
           "INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY, SFCJLSGL, SFGDTZZ) "
           "SELECT 1, 'B' || n, '202603', 0, 1, 0, 0 FROM seq;"
           "CREATE TEMP TABLE w AS SELECT * FROM ZCGZXJMXB WHERE NSRID = '1001' AND SDYF = '202603';"
           "CREATE TEMP TABLE base AS SELECT MAX(ROWID) AS m FROM ZCGZXJMXB;" +
           seq + "INSERT INTO ZCGZXJMXB SELECT w.* FROM w, seq;"
           "UPDATE ZCGZXJMXB SET NSRID = 'B' || (ROWID - (SELECT m FROM base)) "
           "WHERE ROWID > (SELECT m FROM base);";
  }

  // Another process holds the write lock while set-column starts, and
  // stores sql after set-column would have loaded the month: set-column's
  // exit status and output.
  std::pair<int, std::string> SetColumnWhileAnotherWrites(const std::string& sql) {
    tax::IPtr<host::TSQLiteDatabase> other = Connection();
    EXPECT_TRUE(other->StartTransaction()) << other->GetErrorText();
    auto edit = Start("set-column ZCGZXJ 录入金额 +100");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(other->ExecuteScript(sql)) << other->GetErrorText();
    EXPECT_TRUE(other->Commit()) << other->GetErrorText();
    return edit.get();
  }

  std::string dir_;
};

// ---------------------------------------------------------------- lost updates

TEST_F(ReliabilityE2ETest, TwoSetColumnsAtOnceBothCount) {
  Demo();
  const int n = 1500;
  Exec(*Connection(), BigMonth(n));
  const std::string before = Scalar(kMonthSum);
  auto a = Start("set-column ZCGZXJ 录入金额 +100");
  auto b = Start("set-column ZCGZXJ 录入金额 +100");
  const auto ra = a.get(), rb = b.get();
  EXPECT_EQ(ra.first, 0) << ra.second;
  EXPECT_EQ(rb.first, 0) << rb.second;
  const long long records = n + 4;
  EXPECT_EQ(std::stoll(Scalar(kMonthSum)), std::stoll(before) + records * 200);
}

// Another process stores a change of every record whenever it gets the
// write lock while set-column runs on a large month: set-column edits what
// was stored, never saves over it what it read before (it holds the lock
// from its load to its save).
TEST_F(ReliabilityE2ETest, ASetColumnEditsWhatAConcurrentWriterStored) {
  Demo();
  const int n = 3000;
  tax::IPtr<host::TSQLiteDatabase> setup = Connection();
  Exec(*setup, BigMonth(n));
  const std::string before = Scalar(kMonthSum);
  host::TSQLiteOptions quick;
  quick.BusyTimeoutMs = 0;
  std::string error;
  tax::IPtr<host::TSQLiteDatabase> other =
      host::TSQLiteDatabase::Open(dir_ + "/taxhost.db", error, quick);
  ASSERT_TRUE(other) << error;
  auto edit = Start("set-column ZCGZXJ 录入金额 +100");
  auto running = [&] {
    return edit.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready;
  };
  // Once set-column has taken the lock (to load the month), the change is
  // stored as soon as the lock is free again.
  bool locked = false, changed = false;
  while (!locked && running()) {
    locked = !other->StartTransaction();
    if (!locked) other->Rollback();
  }
  while (!changed && running()) {
    if (!other->StartTransaction()) continue;
    Exec(*other, "UPDATE ZCGZXJMXB SET SRE_CJ = SRE_CJ + 1000 WHERE SDYF = '202603'");
    ASSERT_TRUE(other->Commit()) << other->GetErrorText();
    changed = true;
  }
  const auto r = edit.get();
  ASSERT_EQ(r.first, 0) << r.second;
  if (!changed) Exec(*other, "UPDATE ZCGZXJMXB SET SRE_CJ = SRE_CJ + 1000 WHERE SDYF = '202603'");
  const long long records = n + 4;
  EXPECT_EQ(std::stoll(Scalar(kMonthSum)), std::stoll(before) + records * 1100);
}

// A writer that waits no longer than --wait for another process's lock
// fails, says why, and changes nothing.
TEST_F(ReliabilityE2ETest, AWriterThatCannotGetTheLockInTimeFails) {
  Demo();
  const std::string before = Scalar(kMonthSum);
  tax::IPtr<host::TSQLiteDatabase> other = Connection();
  ASSERT_TRUE(other->StartTransaction()) << other->GetErrorText();
  std::string out;
  EXPECT_EQ(Run("--wait 200 set-column ZCGZXJ 录入金额 +100", out), 1) << out;
  EXPECT_NE(out.find("another process is writing"), std::string::npos) << out;
  ASSERT_TRUE(other->Rollback());
  EXPECT_EQ(Scalar(kMonthSum), before);
}

TEST_F(ReliabilityE2ETest, ASetColumnAfterAConcurrentDeleteChangesNothing) {
  Demo();
  const auto r = SetColumnWhileAnotherWrites("DELETE FROM ZCGZXJMXB");
  EXPECT_EQ(r.second.find("修改[4]条"), std::string::npos) << r.second;
  EXPECT_NE(r.second.find("没有可处理的数据"), std::string::npos) << r.second;
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF = '202603'"), "0");
}

// ---------------------------------------------------------------- readers

TEST_F(ReliabilityE2ETest, ReadOnlyCommandsRunWhileAnotherProcessWrites) {
  Demo();
  tax::IPtr<host::TSQLiteDatabase> other = Connection();
  ASSERT_TRUE(other->StartTransaction()) << other->GetErrorText();
  Exec(*other, "UPDATE ZCGZXJMXB SET SRE_CJ = 0");
  const std::string commands[] = {
      "list ZCGZXJ",
      "totals ZCGZXJ",
      "export ZCGZXJ '" + dir_ + "/out.xlsx'",
      "print ZCGZXJ --out '" + dir_ + "/out.pdf'",
      "calc ZCGZXJ NSRID=1001 SKFDFS=1 SRE_CJ=1000",
  };
  // The lock is held throughout: a command that waited for it would fail.
  for (const std::string& c : commands) {
    SCOPED_TRACE(c);
    std::string out;
    EXPECT_EQ(Run(c, out), 0) << out;
  }
  std::string out;
  Run("totals ZCGZXJ", out);
  EXPECT_NE(out.find("SRE: 41700.00"), std::string::npos) << out;  // the committed state
  ASSERT_TRUE(other->Rollback());
}

// A reader on a month without its report record writes nothing; the first
// command that writes makes the record.
TEST_F(ReliabilityE2ETest, ReadersWriteNothing) {
  std::string out;
  ASSERT_EQ(Run("init --month 202603", out), 0) << out;
  const std::string before = Scalar("SELECT COUNT(*) FROM SBZB");
  for (const char* c : {"list ZCGZXJ", "totals ZCGZXJ", "services"}) {
    EXPECT_EQ(Run(c, out), 0) << c << ": " << out;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SBZB"), before) << c;
  }
  ASSERT_EQ(Run("generate-zero ZCGZXJ", out), 0) << out;
  EXPECT_NE(out.find("generated: 4 of 4"), std::string::npos) << out;
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SBZB"), std::to_string(std::stoi(before) + 1));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF = '202603'"), "4");
}

// ---------------------------------------------------------------- missing database

TEST_F(ReliabilityE2ETest, AMissingDatabaseIsRefusedAndNotCreated) {
  Demo();
  const std::string wrongDir = dir_ + "/nope";
  const std::string wrongDb = dir_ + "/other.db";
  const std::string cases[] = {
      "--dir '" + wrongDir + "' list ZCGZXJ",
      "--dir '" + wrongDir + "' set-column ZCGZXJ 录入金额 +1",
      "--dir '" + dir_ + "' --db '" + wrongDb + "' import ZCGZXJ x.csv",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    std::string out;
    EXPECT_EQ(TaxHost(c, out), 1);
    EXPECT_NE(out.find("does not exist"), std::string::npos) << out;
    EXPECT_NE(out.find("init"), std::string::npos) << out;
  }
  EXPECT_FALSE(fs::exists(wrongDir));
  EXPECT_FALSE(fs::exists(wrongDb));
}

// ---------------------------------------------------------------- exit statuses

TEST_F(ReliabilityE2ETest, ImportAndSetColumnExitStatusesSayWhatWasStored) {
  Demo();
  const std::string header = "工号,姓名,证照类型,证照号码,录入金额,基本养老保险金,基本医疗保险金,"
                             "失业保险金,住房公积金,税款负担方式\n";
  auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name) << text;
    return "'" + dir_ + "/" + name + "'";
  };
  ASSERT_EQ(system(("'" + std::string(TAX_HOST_PATH) + "' --dir '" + dir_ +
                    "' delete-month ZCGZXJ > /dev/null")
                       .c_str()),
            0);
  struct Case {
    const char* name;
    std::string text;
    int rc;
    const char* says;
  } cases[] = {
      {"empty.csv", "", 1, "records accepted: 0"},
      {"header.csv", header, 1, "records accepted: 0"},
      {"refused.csv", header + "9,无名,居民身份证,110101000000000000,1,0,0,0,0,含税收入\n", 1,
       "records accepted: 0 of 1 rows read, refused: 1"},
      {"part.csv",
       header + "001,张伟,居民身份证,110101198003151239,12000,0,0,0,0,含税收入\n"
                "9,无名,居民身份证,110101000000000000,1,0,0,0,0,含税收入\n",
       2, "records stored: 1 of 2 rows read, refused: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_EQ(Run("import ZCGZXJ " + file(c.name, c.text), out), c.rc) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF = '202603'"), "1");  // the part stored stays

  // 12000 - 13000 is negative: the record is refused, nothing changed.
  std::string out;
  EXPECT_EQ(Run("set-column ZCGZXJ 录入金额 -- -13000", out), 1) << out;
  EXPECT_EQ(Scalar("SELECT SRE_CJ FROM ZCGZXJMXB WHERE SDYF = '202603'"), "12000");
  ASSERT_EQ(Run("import ZCGZXJ " + file("more.csv",
                                        header + "002,王芳,居民身份证,110101198507220023,"
                                                 "20000,0,0,0,0,含税收入\n"),
                out),
            0)
      << out;
  EXPECT_EQ(Run("set-column ZCGZXJ 录入金额 -- -13000", out), 2) << out;
  EXPECT_NE(out.find("records changed: 1 of 2, refused: 1"), std::string::npos) << out;
  EXPECT_EQ(Scalar(kMonthSum), "19000");  // 12000 + 7000
}

// A set-column that cannot do what it is asked changes nothing and says why,
// naming the operand or the column.
TEST_F(ReliabilityE2ETest, ASetColumnItCannotDoIsRefused) {
  Demo();
  const std::string before = Scalar(kMonthSum);
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {
      {"录入金额 '*abc'", "[abc]"},         {"录入金额 '*1,5'", "[1,5]"},
      {"录入金额 '*1e400'", "[1e400]"},     {"录入金额 '*0.00001'", "[0.00001]"},
      {"录入金额 '+abc'", "[abc]"},         {"录入金额 '/1e-30'", "[1e-30]"},
      {"工号 =9", "[工号]"},                {"姓名 =某人", "[姓名]"},
      {"工作单位 =某处", "[工作单位]"},     {"国籍 =中国", "[国籍]"},
      {"证照号码 =1", "[证照号码]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(Run(std::string("set-column ZCGZXJ ") + c.args, out), 1) << out;
    EXPECT_NE(out.find(c.named), std::string::npos) << out;
    EXPECT_EQ(out.find("成功编辑"), std::string::npos) << out;
  }
  EXPECT_EQ(Scalar(kMonthSum), before);
}

// An export of the month imported again under the stored rule gives back
// the same stored values, also with the file's columns in another order.
TEST_F(ReliabilityE2ETest, ExportThenImportGivesBackTheSameValues) {
  Demo();
  const std::string columns =
      "SELECT group_concat(NSRID || ':' || SRE_CJ || ':' || SRE || ':' || YLBX || ':' || "
      "ZFGJJ || ':' || SKFDFS || ':' || SJYNSE, ',') FROM (SELECT * FROM ZCGZXJMXB WHERE SDYF = '202603' ORDER BY NSRID)";
  const std::string before = Scalar(columns);
  ASSERT_NE(before, "");
  for (const char* name : {"month.xlsx", "month.csv"}) {
    SCOPED_TRACE(name);
    const std::string path = dir_ + "/" + name;
    std::string out;
    ASSERT_EQ(Run("export ZCGZXJ '" + path + "'", out), 0) << out;
    ASSERT_EQ(Run("delete-month ZCGZXJ", out), 0) << out;
    ASSERT_EQ(Run("import ZCGZXJ '" + path + "'", out), 0) << out;
    EXPECT_EQ(Scalar(columns), before);
  }
}

// ---------------------------------------------------------------- files

TEST_F(ReliabilityE2ETest, FoldersAreTheOwnersAndShownLogsAreRemoved) {
  const std::string work = dir_ + "/work";
  const std::string line = "umask 000; '" + std::string(TAX_HOST_PATH) + "' --trace demo --dir '" +
                           work + "' > /dev/null 2>&1";
  ASSERT_EQ(system(line.c_str()), 0);
  for (const char* sub : {"", "/log", "/tmp"}) {
    struct stat st {};
    ASSERT_EQ(::stat((work + sub).c_str(), &st), 0) << sub;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
  }
  // The import's and the save's logs were shown: none is left behind.
  for (const auto& entry : fs::directory_iterator(work + "/tmp"))
    ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(ReliabilityE2ETest, TheLogIsNotWrittenThroughALinkNorWhenAnotherUserOwnsIt) {
  Demo();
  const std::string target = dir_ + "/elsewhere.txt";
  std::ofstream(target) << "";
  fs::create_directories(dir_ + "/log");
  fs::remove(dir_ + "/log/taxhost.log");
  fs::create_symlink(target, dir_ + "/log/taxhost.log");
  std::string out;
  EXPECT_EQ(Run("--trace list ZCGZXJ", out), 0) << out;
  EXPECT_EQ(fs::file_size(target), 0u);
  // A log another user owns is not written to either (what it holds would
  // be that user's to read).
  if (::geteuid() != 0) return;  // only root can give a file away
  fs::remove(dir_ + "/log/taxhost.log");
  std::ofstream(dir_ + "/log/taxhost.log") << "";
  ASSERT_EQ(::chown((dir_ + "/log/taxhost.log").c_str(), 65534, 65534), 0);
  EXPECT_EQ(Run("--trace list ZCGZXJ", out), 0) << out;
  EXPECT_EQ(fs::file_size(dir_ + "/log/taxhost.log"), 0u);
  // The owner's own log is written.
  ASSERT_EQ(::chown((dir_ + "/log/taxhost.log").c_str(), 0, 0), 0);
  EXPECT_EQ(Run("--trace list ZCGZXJ", out), 0) << out;
  EXPECT_GT(fs::file_size(dir_ + "/log/taxhost.log"), 0u);
}

TEST_F(ReliabilityE2ETest, AnImportFileThatIsNoRegularFileIsRefusedAtOnce) {
  Demo();
  const std::string fifo = dir_ + "/pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir_ + "/folder.csv");
  for (const std::string& path : {fifo, dir_ + "/folder.csv"}) {
    SCOPED_TRACE(path);
    std::string out;
    EXPECT_EQ(Run("import ZCGZXJ '" + path + "'", out), 1) << out;
    EXPECT_NE(out.find("not a regular file"), std::string::npos) << out;
  }
}

}  // namespace
