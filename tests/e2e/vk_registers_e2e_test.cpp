// `taxhost companies` and `taxhost dividends` run as a program on a database
// made by `taxhost init`: the registers are imported from spreadsheets,
// listed, exported, printed and saved, and a refused change exits non-zero
// without storing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/f_ExcelIntf.h"
#include "host/files/FileServices.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

class RegistersE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("vk_e2e");
    std::string out;
    ASSERT_EQ(Run("init --month 202403", out), 0) << out;
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }
  // A workbook of the rows (cells of a row separated by "|").
  std::string Sheet(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    tax::IPtr<tax::IExcelService> excel;
    host::files::HandExcelService(excel);
    excel->Clear();
    tax::IPtr<tax::IExcelCells> workbook;
    excel->GetWorkbook(workbook);
    tax::IPtr<tax::IFileCells> sheet;
    workbook->GetSheet(sheet);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        sheet->SetText(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
    const std::string file = dir_ + "/" + name;
    EXPECT_TRUE(excel->SaveToFile(file)) << excel->GetLastError();
    excel->Clear();
    return file;
  }

  std::string dir_;
};

TEST_F(RegistersE2ETest, RegistersRoundTripThroughTheCommands) {
  const std::string companies = Sheet("companies.xlsx", {{"股票代码", "上市公司简称", "纳税人编码", "是否有效"},
                                                         {"600001", "甲股份", "91110000AAA", "是"},
                                                         {"000002", "乙科技", "91110000BBB", "否"}});
  std::string out;
  ASSERT_EQ(Run("companies import '" + companies + "'", out), 0) << out;
  EXPECT_NE(out.find("成功新增2条"), std::string::npos) << out;

  const std::string rows = Sheet("rows.xlsx", {{"股票代码", "收入额", "计税比例", "税率"},
                                               {"600001", "1000", "减按50%计入应纳税所得额", "20%"},
                                               {"000002", "500", "", ""}});
  // The second company is not valid: its row is refused, the other stored.
  ASSERT_EQ(Run("dividends import '" + rows + "' --rule '股票代码|收入额|计税比例|税率'", out), 2)
      << out;
  EXPECT_NE(out.find("股票代码为[000002]的企业不存在或状态为[无效]。"), std::string::npos) << out;
  EXPECT_NE(out.find("rows stored: 1 of 2 rows read, refused: 1"), std::string::npos) << out;
  ASSERT_EQ(Run("dividends --month 202403 list", out), 0) << out;
  EXPECT_NE(out.find("600001\t甲股份\t91110000AAA\t2024\t1000.00\t减按50%计入应纳税所得额\t500.00\t"
                     "20.00%\t100.00"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("rows: 1  companies: 1  SRE: 1000.00  YNSSDE: 500.00  YNSE: 100.00"),
            std::string::npos)
      << out;

  // Exported and imported again under the stored rule: the same row twice.
  ASSERT_EQ(Run("dividends export '" + dir_ + "/out.xlsx'", out), 0) << out;
  ASSERT_EQ(Run("dividends import '" + dir_ + "/out.xlsx'", out), 0) << out;
  ASSERT_EQ(Run("dividends list", out), 0) << out;
  EXPECT_NE(out.find("rows: 2  companies: 1  SRE: 2000.00  YNSSDE: 1000.00  YNSE: 200.00"),
            std::string::npos)
      << out;
  ASSERT_EQ(Run("dividends save", out), 0) << out;
  EXPECT_NE(out.find("成功更新2条"), std::string::npos) << out;
  ASSERT_EQ(Run("dividends print '" + dir_ + "/rows.pdf'", out), 0) << out;
  EXPECT_TRUE(fs::exists(dir_ + "/rows.pdf"));

  // A company with dividend rows stays; the one without goes.
  EXPECT_EQ(Run("companies delete 600001", out), 1) << out;
  EXPECT_NE(out.find("不能删除"), std::string::npos) << out;
  ASSERT_EQ(Run("companies delete 000002", out), 0) << out;
  EXPECT_EQ(Run("companies delete 000002", out), 1) << out;
  ASSERT_EQ(Run("companies list", out), 0) << out;
  EXPECT_NE(out.find("600001\t甲股份\t91110000AAA\t是\ncompanies: 1"), std::string::npos) << out;

  // Rows go to the open month only.
  EXPECT_EQ(Run("dividends --month 202402 import '" + rows + "'", out), 1) << out;
}

}  // namespace
