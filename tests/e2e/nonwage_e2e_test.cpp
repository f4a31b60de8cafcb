// The host commands on the non-wage managers, run as a program on a
// database made by `taxhost init`: the sample non-wage file imported by the
// general manager and by every per-item manager, then listed, totalled,
// exported, printed and deleted by month; calc by manager, table or code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

class NonWageE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("nonwage_e2e");
    std::string out;
    ASSERT_EQ(Run("init --month 202403", out), 0) << out;
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }
  static std::string Sample() { return std::string(TAX_SOURCE_DIR) + "/data/sample/nonwage.csv"; }
  static bool Has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
  }

  std::string dir_;
};

// Each per-item manager and how many rows of the sample file are its own.
struct TItemCase {
  const char* name;
  int rows;
};
const TItemCase kItems[] = {
    {"LWBCSD", 3}, {"GCSD", 1},     {"TXQSYFSD", 1}, {"LXGXHLSD", 2},       {"CCZLSD", 1},
    {"GRFWCZSD", 1}, {"QTCCZLSD", 1}, {"CCZRSD", 1},   {"GRFWZRSD", 1},     {"CCPMSDHLWWPMSD", 1},
    {"GQZRSD", 1},   {"GPZRSD", 1},   {"QTCCZRSD", 1}, {"ORSD", 1},         {"QTSD", 1},
};

TEST_F(NonWageE2ETest, TheGeneralManagerImportsItsItemsAndRefusesTheOthers) {
  std::string out;
  // Done in part (exit status 2): the rows of other items are refused.
  ASSERT_EQ(Run("import FGZXJB '" + Sample() + "'", out), 2) << out;
  EXPECT_TRUE(Has(out, "records stored: 12 of 18 rows read, refused: 6")) << out;
  EXPECT_TRUE(Has(out, "不支持的所得项目类型[个人房屋出租所得]！")) << out;
  ASSERT_EQ(Run("list FGZXJB", out), 0) << out;
  EXPECT_TRUE(Has(out, "Patrick O'Brien")) << out;
  EXPECT_TRUE(Has(out, "records: 12  taxpayers: 6  SRE: 675925.00  SJYNSE: 52955.00")) << out;

  ASSERT_EQ(Run("totals FGZXJB", out), 0) << out;
  EXPECT_TRUE(Has(out, "SJYNSE: 52955.00")) << out;
  ASSERT_EQ(Run("export FGZXJB '" + dir_ + "/all.csv'", out), 0) << out;
  EXPECT_TRUE(fs::exists(dir_ + "/all.csv"));
  ASSERT_EQ(Run("print FGZXJB --out '" + dir_ + "/all.pdf'", out), 0) << out;
  EXPECT_TRUE(Has(out, "12 records")) << out;
  ASSERT_EQ(Run("delete-month FGZXJB", out), 0) << out;
  ASSERT_EQ(Run("list FGZXJB", out), 0) << out;
  EXPECT_TRUE(Has(out, "records: 0")) << out;
}

TEST_F(NonWageE2ETest, EveryPerItemManagerRunsEveryCommand) {
  std::string out;
  for (const TItemCase& c : kItems) {
    SCOPED_TRACE(c.name);
    const std::string rows = std::to_string(c.rows);
    // Done in part (exit status 2): the rows of the other items are refused.
    ASSERT_EQ(Run(std::string("import ") + c.name + " '" + Sample() + "'", out), 2) << out;
    EXPECT_TRUE(Has(out, "records stored: " + rows + " of 18 rows read")) << out;
    ASSERT_EQ(Run(std::string("list ") + c.name, out), 0) << out;
    EXPECT_TRUE(Has(out, "records: " + rows + " ")) << out;
    ASSERT_EQ(Run(std::string("totals ") + c.name, out), 0) << out;
    ASSERT_EQ(Run(std::string("export ") + c.name + " '" + dir_ + "/" + c.name + ".xlsx'", out), 0)
        << out;
    ASSERT_EQ(Run(std::string("print ") + c.name + " --out '" + dir_ + "/" + c.name + ".pdf'",
                  out),
              0)
        << out;
    EXPECT_TRUE(Has(out, rows + " records")) << out;
  }
  // Each per-item manager deletes its own item's month only.
  ASSERT_EQ(Run("delete-month GRFWCZSD", out), 0) << out;
  ASSERT_EQ(Run("list GRFWCZSD", out), 0) << out;
  EXPECT_TRUE(Has(out, "records: 0")) << out;
  ASSERT_EQ(Run("list CCZLSD", out), 0) << out;
  EXPECT_TRUE(Has(out, "records: 1 ")) << out;
  // The general manager sees the nine main items of the table.
  ASSERT_EQ(Run("list FGZXJB", out), 0) << out;
  EXPECT_TRUE(Has(out, "records: 12 ")) << out;
}

TEST_F(NonWageE2ETest, CalcByManagerTableOrCode) {
  std::string out;
  ASSERT_EQ(Run("calc LWBCSD SKFDFS=2 SRE_CJ=24800", out), 0) << out;
  EXPECT_TRUE(Has(out, "SRE=30000.00")) << out;
  EXPECT_TRUE(Has(out, "YNSE=5200.00")) << out;
  // Tax-inclusive unless another method is chosen.
  ASSERT_EQ(Run("calc FGZXJB SDXM=0501 SRE_CJ=5000", out), 0) << out;
  EXPECT_TRUE(Has(out, "JMSE=240.00")) << out;
  ASSERT_EQ(Run("calc 0905 SKFDFS=1 SRE_CJ=100000 SL=20", out), 0) << out;
  EXPECT_TRUE(Has(out, "check=-1\nfield=SL")) << out;
  // A code the manager does not hold is refused before anything is made.
  EXPECT_EQ(Run("calc FGZXJB SDXM=0802 SKFDFS=1 SRE_CJ=100", out), 1) << out;
  EXPECT_TRUE(Has(out, "不支持的所得项目类型[0802]！")) << out;
  EXPECT_EQ(Run("calc GRFWCZSD SDXM=0801 SKFDFS=1 SRE_CJ=100", out), 1) << out;
  ASSERT_EQ(Run("calc GRFWCZSD SDXM=0802 SKFDFS=1 SRE_CJ=3000 SL=10", out), 0) << out;
  EXPECT_TRUE(Has(out, "YNSE=220.00")) << out;
}

}  // namespace
