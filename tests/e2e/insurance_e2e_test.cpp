// `taxhost insurance` run as a program on a database made by `taxhost init`
// (month 202402, whose sample wages make 1001 to 1004 persons of the
// withholding report): import from the import template, list, export,
// print, and the check and removal of rows of persons without income.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/f_ExcelIntf.h"
#include "frame/f_FileIntf.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

class InsuranceE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("insurance_e2e");
    std::string out;
    ASSERT_EQ(Run("init --month 202402", out), 0) << out;
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }
  // Runs fn on a host session of the test's database.
  template <class F>
  void WithHost(F fn) {
    e2e::WithFolderHost(dir_, fn);
  }
  // The import template with the rows from grid row 2.
  std::string ImportFile(const std::vector<std::vector<std::string>>& rows) {
    const std::string file = dir_ + "/in.xlsx";
    WithHost([&](host::Host& h) {
      tax::IPtr<tax::IExcelService> excel;
      h.GlobalAccess()->GetExcelService(excel);
      ASSERT_TRUE(excel->LoadFromFile(std::string(TAX_SOURCE_DIR) +
                                      "/data/templates/商业健康保险税前扣除情况明细表_导入模板.xlsx"))
          << excel->GetLastError();
      tax::IPtr<tax::IExcelCells> workbook;
      excel->GetWorkbook(workbook);
      tax::IPtr<tax::IFileCells> cells;
      workbook->GetSheet(cells);
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
          cells->SetText(static_cast<int32_t>(c), static_cast<int32_t>(r) + 2, rows[r][c]);
      ASSERT_TRUE(excel->SaveToFile(file)) << excel->GetLastError();
    });
    return file;
  }

  std::string dir_;
};

TEST_F(InsuranceE2ETest, ImportsListsExportsPrintsAndCleansTheMonth) {
  const std::string file = ImportFile({
      {"1", "居民身份证", "110101198003151239", "SY001", "2400", "200", "150"},
      {"2", "居民身份证", "310101199011110041", "SY002", "1200", "100", "100"},
      {"3", "居民身份证", "110101198507220023", "SY003", "", "", "250"},  // above 200
  });
  std::string out;
  // Two rows stored, one refused: done in part.
  EXPECT_EQ(Run("insurance --import '" + file + "'", out), 2) << out;
  EXPECT_NE(out.find("行:5 本期扣除金额超上限[200], 无法保存。"), std::string::npos) << out;
  EXPECT_NE(out.find("新增[2]条"), std::string::npos) << out;
  // The same file again: every row is stored already.
  EXPECT_EQ(Run("insurance --import '" + file + "'", out), 1) << out;

  ASSERT_EQ(Run("insurance", out), 0) << out;
  EXPECT_NE(out.find("rows: 2"), std::string::npos) << out;
  EXPECT_NE(out.find("张伟\t居民身份证\t110101198003151239\tSY001\t2400.00\t200.00\t150.00"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("total BQKCJE: 250.00"), std::string::npos) << out;

  ASSERT_EQ(Run("insurance --export '" + dir_ + "/out.xlsx'", out), 0) << out;
  EXPECT_GT(fs::file_size(dir_ + "/out.xlsx"), 0u);
  ASSERT_EQ(Run("insurance --print '" + dir_ + "/out.pdf'", out), 0) << out;
  EXPECT_NE(out.find("2 records"), std::string::npos) << out;

  ASSERT_EQ(Run("insurance --check", out), 0) << out;
  WithHost([](host::Host& h) {
    ASSERT_TRUE(h.Session().Database().ExecuteScript(
        "DELETE FROM ZCGZXJMXB WHERE NSRID = '1003' AND SDYF = '202402'"));
  });
  EXPECT_EQ(Run("insurance --check", out), 1) << out;
  EXPECT_NE(out.find("证照号码[310101199011110041]找不到该人员对应的扣缴所得税报告表明细数据"),
            std::string::npos)
      << out;
  ASSERT_EQ(Run("insurance --remove", out), 0) << out;
  ASSERT_EQ(Run("insurance", out), 0) << out;
  EXPECT_NE(out.find("rows: 1"), std::string::npos) << out;

  EXPECT_EQ(Run("insurance --import '" + file + "' --month 202401", out), 1) << out;
  EXPECT_EQ(Run("insurance --import '" + dir_ + "/missing.xlsx'", out), 1) << out;
  EXPECT_NE(out.find("不存在"), std::string::npos) << out;
}

}  // namespace
