// `taxhost reductions` run as a program on a database made by `taxhost init`,
// with detail records carrying reductions written beforehand through the
// host's own session: list, fill in, check and export a month's matters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/f_ExcelIntf.h"
#include "host/core/Host.h"
#include "host/files/ExcelService.h"
#include "host/global/GlobalAccess.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

class ReductionsE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("reductions_e2e");
    std::string out;
    ASSERT_EQ(Run("init --month 202403", out), 0) << out;
    // Two equal reductions of 1001's wages, one of 1002's, and a royalty of
    // 1006 taxed at a treaty rate.
    const std::string sql =
        "INSERT INTO ZCGZXJMXB (KJYWRID, NSRID, SDXM, SDYF, JMSE) VALUES "
        "(1, '1001', '0101', '202403', 25), (1, '1001', '0101', '202403', 25), "
        "(1, '1002', '0101', '202403', 12.5);"
        "INSERT INTO FGZXJB (KJYWRID, WYID, NSRID, SDXM, SDYF, JMSE, YNSSDE, SL) VALUES "
        "(1, 'W1', '1006', '0601', '202403', 0, 1000, 10);";
    std::string error;
    ASSERT_TRUE(e2e::FolderSql(dir_, sql, error)) << error;
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }

  std::string dir_;
};

TEST_F(ReductionsE2ETest, ListsFillsInChecksAndExportsTheMonth) {
  std::string out;
  ASSERT_EQ(Run("reductions", out), 0) << out;
  EXPECT_NE(out.find("reductions: 3"), std::string::npos) << out;
  EXPECT_NE(out.find("treaties: 1"), std::string::npos) << out;
  EXPECT_NE(out.find("1006\tPatrick O'Brien\t0601\tW1\t100.00"), std::string::npos) << out;

  EXPECT_EQ(Run("reductions --check", out), 1) << out;
  EXPECT_NE(out.find("减免信息未全部填写"), std::string::npos) << out;

  ASSERT_EQ(Run("reductions --set 1001 0101 01", out), 0) << out;
  ASSERT_EQ(Run("reductions --set 1002 0101 99 0001039901", out), 0) << out;
  EXPECT_EQ(Run("reductions --check", out), 1) << out;  // the treaty row is still open
  ASSERT_EQ(Run("reductions --treaty 1006 0601 3 840 第12条", out), 0) << out;
  ASSERT_EQ(Run("reductions --check", out), 0) << out;
  EXPECT_NE(out.find("complete"), std::string::npos) << out;

  // Codes the dictionary does not hold are refused before anything changes.
  EXPECT_EQ(Run("reductions --set 1001 0101 1", out), 1) << out;
  EXPECT_EQ(Run("reductions --set 1002 0101 99", out), 1) << out;  // two natures: say which
  EXPECT_EQ(Run("reductions --set 1005 0101 01", out), 1) << out;  // no such row
  ASSERT_EQ(Run("reductions --show filled", out), 0) << out;
  EXPECT_NE(out.find("reductions: 3"), std::string::npos) << out;

  const std::string file = dir_ + "/减免.xlsx";
  ASSERT_EQ(Run("reductions --export '" + file + "'", out), 0) << out;
  tax::IPtr<host::files::THostExcelService> excel(
      tax::TInterfacedObject::Construct<host::files::THostExcelService>());
  ASSERT_TRUE(excel->LoadFromFile(file)) << excel->GetLastError();
  tax::IPtr<tax::IExcelCells> workbook;
  excel->GetWorkbook(workbook);
  tax::IPtr<tax::IFileCells> sheet;
  workbook->GetSheet(sheet);
  // Two matters and one treaty line, then the total of four rows.
  EXPECT_EQ(sheet->GetText(1, 10), "合计");
  EXPECT_EQ(sheet->GetText(8, 10), "4");
  EXPECT_EQ(sheet->GetText(9, 10), "162.50");

  EXPECT_EQ(Run("reductions --month 2024x", out), 1) << out;
  // A folder without a database is refused, and none is made there.
  EXPECT_EQ(TaxHost("--dir '" + dir_ + "/none' reductions", out), 1) << out;
  EXPECT_FALSE(fs::exists(dir_ + "/none/taxhost.db"));
  EXPECT_EQ(Run("reductions --export '" + dir_ + "/no/such/folder.xlsx'", out), 1) << out;
  EXPECT_NE(out.find("写文件失败"), std::string::npos) << out;
}

}  // namespace
