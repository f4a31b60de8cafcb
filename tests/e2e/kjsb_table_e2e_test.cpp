// `taxhost report-table` and `taxhost unified-pay` run as a program on a
// database made by `taxhost init`, with the corrected months of
// tests/data/kjsb_corrected.sql written into the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

// Checks the two commands by the last line they print and by their exit status. SetUp creates the
// database with 202403 as the open month and then runs the seed script on it, so the script finds
// its tables in place. Each test starts from a fresh folder, and within a test the commands share
// that one database, so an amount saved by one run is what the next run reads.
class KJSBTableE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("kjsb_table_e2e");
    std::string out;
    ASSERT_EQ(Run("init --month 202403", out), 0) << out;
    std::ifstream in(std::string(TAX_SOURCE_DIR) + "/tests/data/kjsb_corrected.sql");
    std::stringstream seed;
    seed << in.rdbuf();
    ASSERT_TRUE(Sql(seed.str()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }
  bool Sql(const std::string& sql) { return e2e::FolderSql(dir_, sql); }
  // The last line of a command's output.
  static std::string LastLine(const std::string& out) {
    // For "a\nbc\n" end is 3 and start is 1, which gives the two characters "bc". With no earlier
    // newline start is npos, and end - npos wraps round to end + 1, the length of the whole line.
    const size_t end = out.find_last_not_of('\n');
    const size_t start = out.rfind('\n', end);
    return out.substr(start == std::string::npos ? 0 : start + 1, end - start);
  }

  std::string dir_;
};

TEST_F(KJSBTableE2ETest, ACorrectedMonthListsItsRowsBesideTheEarlierDeclaration) {
  std::string out;
  ASSERT_EQ(Run("report-table", out), 0) << out;
  EXPECT_EQ(LastLine(out),
            "report table 202403 corrected (revision 1): records: 4  taxpayers: 3  YSBSE: 120.00  "
            "SJYNSE: 1200.00")
      << out;
  ASSERT_EQ(Run("report-table --month 202401", out), 0) << out;
  EXPECT_EQ(LastLine(out),
            "report table 202401 not corrected: records: 1  taxpayers: 1  YSBSE: 0.00  SJYNSE: 90.00")
      << out;
  ASSERT_EQ(Run("report-table --month 202403 --revision 0", out), 0) << out;
  // The space after the 1 keeps counts such as 10 from matching.
  EXPECT_NE(LastLine(out).find("revision 0: records: 1 "), std::string::npos) << out;
  EXPECT_NE(Run("report-table --month 2024-03", out), 0) << out;
}

TEST_F(KJSBTableE2ETest, TheUnifiedPayAmountIsSavedOnceAndRefusedWhenUnreadable) {
  std::string out;
  ASSERT_EQ(Run("unified-pay", out), 0) << out;
  EXPECT_EQ(LastLine(out), "unified-pay 202403: 0.00") << out;
  ASSERT_EQ(Run("unified-pay --set 100", out), 0) << out;
  // The second amount replaces the first: 200.00 is expected, not 300.00.
  ASSERT_EQ(Run("unified-pay --set 200", out), 0) << out;
  EXPECT_EQ(LastLine(out), "unified-pay 202403: 200.00") << out;
  for (const char* bad : {"12.345", "-1", "abc", "1000000000"}) {
    EXPECT_NE(Run(std::string("unified-pay --set ") + bad, out), 0) << bad << ": " << out;
  }
  ASSERT_EQ(Run("unified-pay --correction --set 55", out), 0) << out;
  EXPECT_EQ(LastLine(out), "unified-pay 202403 correction (revision 1): 55.00") << out;
  // 202401 has no correction, so there is nothing to hold a correction amount.
  EXPECT_NE(Run("unified-pay --month 202401 --correction --set 1", out), 0) << out;
  // The correction's 55 is kept apart from the regular amount, which is still 200.00.
  ASSERT_EQ(Run("unified-pay", out), 0) << out;
  EXPECT_EQ(LastLine(out), "unified-pay 202403: 200.00") << out;
}

}  // namespace
