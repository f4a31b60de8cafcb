// `taxhost list` and `taxhost delete-month` run as a program on a database
// made by `taxhost init`, with wage rows written beforehand through the
// host's own session.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/f_SBInfoIntf.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

// Checks what listing and deleting a month print for a small, known set of wage rows. SetUp
// creates the database with the program, then opens the same file through an in-process host and
// inserts the rows; that host is gone before a test starts a command. Tests needing more rows open
// a host in the same way, in a block of its own. The expected totals follow from the inserted
// amounts, so changing a row in SetUp changes the figures in several tests.
class ListE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("list_e2e");
    std::string out;
    ASSERT_EQ(Run("init --month 202403", out), 0) << out;
    // Two regular-wage rows of the open month and one of a month the sample
    // data leaves empty.
    host::HostOptions options{dir_ + "/writer", false};
    // The writer has its own working folder, but its database path is the file that init made, so
    // the commands see its rows.
    options.dbPath = dir_ + "/taxhost.db";
    host::Host h(options);
    h.StartSession();
    // The rows carry the CBBZ of the session's own declaration instead of a fixed number, so they
    // match the state init left.
    const std::string cbbz = std::to_string(h.Session().Declaration().GetCBBZ());
    const std::string row =
        "INSERT INTO ZCGZXJMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, GH, XM, ZZLX, ZZHM, GJ, QSRQ, "
        "ZZRQ, SRE_CJ, SRE, SJYNSE, CBBZ) VALUES ";
    const std::string sql =
        row + "(1, '1001', '0101', '202403', '202403', '001', '张伟', '201', "
              "'110101198003151239', '156', '2024-03-01', '2024-03-31', 10000, 10000, 290, " +
        cbbz + ");" + row +
        "(1, '1002', '0101', '202403', '202403', '002', '王芳', '201', '110101198507220023', "
        "'156', '2024-03-01', '2024-03-31', 5000.5, 5000.5, 55.25, " + cbbz + ");" + row +
        "(1, '1001', '0101', '202301', '202301', '001', '张伟', '201', '110101198003151239', "
        "'156', '2023-01-01', '2023-01-31', 9000, 9000, 190, " + cbbz + ");"
        // The amounts and codes not given are zero, the bearing method tax-inclusive.
        "UPDATE ZCGZXJMXB SET SKFDFS = 1, SRE_SF = 0, SRE_BHS = 0, GZFDBL = 0, GZFDSE = 0, "
        "SJJZE = 0, ZYKCJZE = 0, ZYKCJZE_SX = 0, FYKCBZ = 0, YNSSDE = 0, MSXMHJ = 0, SL = 0, "
        "SSKCS = 0, YNSE = 0, JMSE = 0, YJSE = 0, YSBSE = 0, YSBSRE = 0, SJLY = 0, GXBZ = 0, "
        "YLBX = 0, YLOBX = 0, SYBX = 0, ZFGJJ = 0, ZYKCZFGJJ = 0, QT = 0, MSSD = 0, "
        "SQKCXMHJ = 0, NJGRBF = 0, YXKCSF = 0;";
    // The script's last UPDATE has no WHERE clause, so it fills those columns in every row of the
    // table, not just the last one inserted.
    ASSERT_TRUE(h.Session().Database().ExecuteScript(sql)) << h.Session().Database().GetErrorText();
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }

  std::string dir_;
};

// A taxpayer with two records of the month counts once.
TEST_F(ListE2ETest, TaxpayerWithTwoRecordsCountsOnce) {
  {
    // The block ends the host's life before the command below opens the file.
    host::HostOptions options{dir_ + "/writer", false};
    options.dbPath = dir_ + "/taxhost.db";
    host::Host h(options);
    h.StartSession();
    // The copy of 1001's row gets the highest ROWID, so the UPDATE changes the copy and leaves the
    // original alone. Its income of 1 and tax of 0 turn 15000.50 into 15001.50 and leave the tax
    // at 345.25, which shows that the copy is summed although its taxpayer is not counted again.
    ASSERT_TRUE(h.Session().Database().ExecuteScript(
        "INSERT INTO ZCGZXJMXB SELECT * FROM ZCGZXJMXB WHERE NSRID = '1001' AND SDYF = '202403';"
        "UPDATE ZCGZXJMXB SET GH = '003', SRE = 1, SRE_CJ = 1, SJYNSE = 0 WHERE ROWID = "
        "(SELECT max(ROWID) FROM ZCGZXJMXB);"))
        << h.Session().Database().GetErrorText();
  }
  std::string out;
  ASSERT_EQ(Run("list ZCGZXJ", out), 0) << out;
  EXPECT_NE(out.find("records: 3  taxpayers: 2  SRE: 15001.50  SJYNSE: 345.25"),
            std::string::npos)
      << out;
}

TEST_F(ListE2ETest, ListsTheMonthThenDeletesIt) {
  std::string out;
  // Without --month the list covers the open month, 202403. The 202301 row must stay out: 10000 +
  // 5000.50 is 15000.50, and 290 + 55.25 is 345.25.
  ASSERT_EQ(Run("list ZCGZXJ", out), 0) << out;
  EXPECT_NE(out.find("姓名"), std::string::npos) << out;  // the header of shown columns
  EXPECT_NE(out.find("张伟"), std::string::npos) << out;
  EXPECT_NE(out.find("王芳"), std::string::npos) << out;
  EXPECT_NE(out.find("records: 2  taxpayers: 2  SRE: 15000.50  SJYNSE: 345.25"),
            std::string::npos)
      << out;

  // The table name and an income-item code name the same category.
  ASSERT_EQ(Run("list zcgzxjmxb --month 202301", out), 0) << out;
  EXPECT_NE(out.find("records: 1  taxpayers: 1  SRE: 9000.00  SJYNSE: 190.00"), std::string::npos)
      << out;
  ASSERT_EQ(Run("list 0101 --month 202301", out), 0) << out;
  EXPECT_NE(out.find("records: 1  taxpayers: 1"), std::string::npos) << out;

  ASSERT_EQ(Run("delete-month ZCGZXJ --month 202403", out), 0) << out;
  EXPECT_NE(out.find("deleted: "), std::string::npos) << out;
  // An empty month is still a successful list, with zero totals.
  ASSERT_EQ(Run("list ZCGZXJ", out), 0) << out;
  EXPECT_NE(out.find("records: 0  taxpayers: 0  SRE: 0.00  SJYNSE: 0.00"), std::string::npos)
      << out;
  // The other month stays.
  ASSERT_EQ(Run("list ZCGZXJ --month 202301", out), 0) << out;
  EXPECT_NE(out.find("records: 1  taxpayers: 1"), std::string::npos) << out;
}

TEST_F(ListE2ETest, FailuresExitNonZeroWithTheReason) {
  struct Case {
    const char* args;
    const char* reason;
  };
  const Case cases[] = {
      {"list NOSUCHCATEGORY", "unknown category \"NOSUCHCATEGORY\""},
      {"list ZCGZXJ --month 2024-03", "no month of the form yyyymm"},
      {"delete-month ZCGZXJ --month 13", "no month of the form yyyymm"},
  };
  // Each case must both exit non-zero and print its reason; the trace names the arguments of the
  // one that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_NE(Run(c.args, out), 0) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
  }
}

// Many lines, one of them longer than the room the output keeps for a
// block: every line comes out whole, in order, with all its cells.
TEST_F(ListE2ETest, LongAndManyLinesComeOutWhole) {
  const std::string longText(70000, 'x');
  {
    host::HostOptions options{dir_ + "/writer", false};
    options.dbPath = dir_ + "/taxhost.db";
    host::Host h(options);
    h.StartSession();
    // The join with the 600 numbers copies 1002's single row of the month 600 times, so the month
    // holds 2 + 600 = 602 records. The copies take ROWIDs after the existing rows, so the lowest
    // ROWID of 1002 plus 300 is one of them, and the long text lands amid the short lines.
    const std::string sql =
        "INSERT INTO ZCGZXJMXB SELECT t.* FROM ZCGZXJMXB t, (WITH RECURSIVE n(i) AS (SELECT 1 "
        "UNION ALL SELECT i + 1 FROM n WHERE i < 600) SELECT i FROM n) WHERE t.NSRID = '1002' "
        "AND t.SDYF = '202403';"
        "UPDATE ZCGZXJMXB SET SDZM = '" + longText + "' WHERE ROWID = (SELECT min(ROWID) + 300 "
        "FROM ZCGZXJMXB WHERE NSRID = '1002');";
    ASSERT_TRUE(h.Session().Database().ExecuteScript(sql)) << h.Session().Database().GetErrorText();
  }
  std::string out;
  // Only the start of the output is shown on failure, since the whole of it holds the
  // 70000-character text.
  ASSERT_EQ(Run("list ZCGZXJ", out), 0) << out.substr(0, 2000);
  std::vector<std::string> lines;
  // Each line must end in a newline, the last one too; output cut off in mid-line fails here.
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  // The captions, 602 records, the totals.
  ASSERT_EQ(lines.size(), 604u) << lines.back();
  const auto tabs = [](const std::string& line) { return std::count(line.begin(), line.end(), '\t'); };
  int withLong = 0;
  // Skips the captions at the front and the totals at the back. A record with as many tabs as the
  // captions has lost no cell and gained none.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(tabs(lines[i]), tabs(lines[0])) << i;
    if (lines[i].find(longText) != std::string::npos) ++withLong;
  }
  // The text is found only if all its 70000 characters stand together in one line; a text cut or
  // printed twice gives another count.
  EXPECT_EQ(withLong, 1);
  // A result of 0 from rfind with position 0 means that the line starts with this text.
  EXPECT_EQ(lines.back().rfind("records: 602  taxpayers: 2", 0), 0u) << lines.back();
}

}  // namespace
