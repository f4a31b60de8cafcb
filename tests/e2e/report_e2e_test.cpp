// `taxhost report` run as a program on a database made by `taxhost init`:
// the month's report of each half, its totals, a save through it, its print
// and its export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

class ReportE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("report_e2e");
    std::string out;
    // The sample's wages are those of 202402.
    ASSERT_EQ(Run("init --month 202402", out), 0) << out;
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }
  int Report(const std::string& args, std::string& out) { return Run("report " + args, out); }

  std::string dir_;
};

TEST_F(ReportE2ETest, EachHalfListsItsCategoriesAndTotals) {
  std::string out;
  int rc = Report("china", out);
  ASSERT_EQ(rc, 0) << out;
  // The sample's regular wages of 202402; no foreign national.
  EXPECT_NE(out.find("== 正常工资薪金 (4)"), std::string::npos) << out;
  EXPECT_NE(out.find("\n001\t张伟\t"), std::string::npos) << out;
  EXPECT_NE(out.find("report 202402: records: "), std::string::npos) << out;
  EXPECT_EQ(out.find("Patrick"), std::string::npos) << out;

  rc = Report("foreign --print '" + dir_ + "/foreign.pdf' --export '" + dir_ + "/foreign.xlsx'",
              out);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("== 外籍人员正常工资薪金 (2)"), std::string::npos) << out;
  EXPECT_NE(out.find("Patrick O'Brien"), std::string::npos) << out;
  EXPECT_EQ(out.find("张伟"), std::string::npos) << out;
  EXPECT_NE(out.find("printed: "), std::string::npos) << out;
  EXPECT_TRUE(fs::is_regular_file(dir_ + "/foreign.pdf"));
  EXPECT_TRUE(fs::is_regular_file(dir_ + "/foreign.xlsx"));
}

TEST_F(ReportE2ETest, AColumnEditAndASaveGoThroughTheReport) {
  std::string out;
  int rc = Report("china --set-column 录入金额 +1000 --save", out);
  ASSERT_EQ(rc, 0) << out;
  // 张伟's wage of 12000.00 entered is 13000.00 now, recomputed and saved.
  EXPECT_NE(out.find("\t13000.00\t13000.00\t"), std::string::npos) << out;
  ASSERT_EQ(Report("china", out), 0) << out;
  EXPECT_NE(out.find("\t13000.00\t13000.00\t"), std::string::npos) << out;
}

TEST_F(ReportE2ETest, BadArgumentsAreRefusedBeforeAnythingChanges) {
  std::string out;
  EXPECT_NE(Run("report elsewhere", out), 0);
  EXPECT_NE(Run("report china --month 2024", out), 0);
  EXPECT_NE(out.find("--month"), std::string::npos) << out;
  EXPECT_NE(Run("report china --set-column 录入金额 %100", out), 0);
  EXPECT_NE(out.find("operators"), std::string::npos) << out;
}

}  // namespace
