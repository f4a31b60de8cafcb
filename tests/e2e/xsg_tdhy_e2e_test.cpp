// The restricted-share transfers and the special-industry wages through the
// taxhost program on a database made by `taxhost init`: import, compute,
// list, totals, export, print, generation from the year's wages and the
// month delete.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

// Each test gets its own folder with a fresh database, so the two can run in either order. Within
// a test the commands share that database, and every step depends on the records the earlier ones
// left.
class XSGTDHYE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("xsg_tdhy_e2e");
    std::string out;
    // December 2024 is the open month that the wage rows and the year's dates in the second test
    // are built around. If init fails, gtest skips the test body but still runs TearDown.
    ASSERT_EQ(Run("init --month 202412", out), 0) << out;
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }
  // Runs SQL on the database through the host's own session.
  void Exec(const std::string& sql) {
    std::string error;
    // A failed ASSERT here leaves only Exec: the calling test is marked failed but goes on with
    // its next line.
    ASSERT_TRUE(e2e::FolderSql(dir_, sql, error)) << error;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // command reads the file.
    std::ofstream(path) << text;
    return path;
  }

  std::string dir_;
};

TEST_F(XSGTDHYE2ETest, RestrictedShares) {
  std::string out;
  ASSERT_EQ(Run("calc XSG ZRGS=1000 MGJSJG=12.3456 ZQZH=A1 GPDM=600000 GPMC=示例", out), 0) << out;
  // With no cost given, 15 % of the proceeds counts as cost: 1000 * 12.3456 = 12345.60, of which
  // 85 % is 10493.76, taxed at 20 % = 2098.75.
  EXPECT_NE(out.find("YNSE=2098.75\n"), std::string::npos) << out;
  EXPECT_NE(out.find("check=0\n"), std::string::npos) << out;
  // The product, 1.8e18, is beyond the largest amount accepted, so calc names the item and exits
  // with 1.
  ASSERT_EQ(Run("calc XSG ZRGS=2000000000 MGJSJG=900000000", out), 1) << out;
  EXPECT_NE(out.find("项目[实际转让收入额]数据超过了最大范围"), std::string::npos) << out;

  const std::string file =
      Write("xsg.csv",
            "姓名,证照类型,证照号码,证券帐户号,股票代码,股票名称,转让股数,每股计税价格,限售股原值,"
            "合理税费\n"
            "张伟,居民身份证,110101198003151239,A123456,600000,示例股份,1000,12.3456,0,0\n"
            "王芳,居民身份证,110101198507220023,B778899,000001,示例银行,500,10,3000,12.5\n");
  ASSERT_EQ(Run("import XSG '" + file + "'", out), 0) << out;
  EXPECT_NE(out.find("records stored: 2"), std::string::npos) << out;
  ASSERT_EQ(Run("list XSG", out), 0) << out;
  // The first row repeats the 2098.75 from calc. The second has its own costs: (5000 - 3000 -
  // 12.5) * 20 % = 397.50. Together they make 2496.25 on 12345.60 + 5000.00.
  EXPECT_NE(out.find("records: 2  taxpayers: 2  SRE: 17345.60  SJYNSE: 2496.25"), std::string::npos)
      << out;
  ASSERT_EQ(Run("totals XSGZRSDB", out), 0) << out;
  EXPECT_NE(out.find("SJYNSE: 2496.25"), std::string::npos) << out;
  ASSERT_EQ(Run("export 0904 '" + dir_ + "/xsg.xlsx'", out), 0) << out;
  EXPECT_TRUE(fs::exists(dir_ + "/xsg.xlsx"));
  ASSERT_EQ(Run("print XSG --out '" + dir_ + "/xsg.pdf'", out), 0) << out;
  EXPECT_TRUE(fs::exists(dir_ + "/xsg.pdf"));
  ASSERT_EQ(Run("delete-month XSG", out), 0) << out;
  ASSERT_EQ(Run("totals XSG", out), 0) << out;
  EXPECT_NE(out.find("taxpayers: 0"), std::string::npos) << out;
}

TEST_F(XSGTDHYE2ETest, SpecialIndustryFromTheYearsWages) {
  // 1001 becomes a special-industry worker with twelve wage rows of 2024
  // in place of the sample's.
  std::string sql =
      "UPDATE NSRJCXXZB SET SFTDHY = 1 WHERE NSRID = '1001';"
      "DELETE FROM ZCGZXJMXB WHERE NSRID = '1001';";
  for (int m = 1; m <= 12; ++m) {
    // The month is padded to two digits to give periods such as 202401 and valid ISO dates. Day 28
    // exists in every month, February included.
    const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
    sql +=
        "INSERT INTO ZCGZXJMXB (KJYWRID, NSRID, SDXM, SDYF, QSRQ, ZZRQ, SRE_CJ, SRE, YLBX, "
        "ZFGJJ, FYKCBZ, MSXMHJ, YNSE, SKFDFS, CBBZ) VALUES (1, '1001', '0101', '2024" +
        mm + "', '2024-" + mm + "-01', '2024-" + mm +
        "-28', 10000, 10000, 800, 1000, 5000, 6800, "
        "96, 1, 0);";
  }
  // The wages must be in place before calc, which is given only the taxpayer and takes the income
  // and the tax already withheld from these rows.
  Exec(sql);
  std::string out;
  ASSERT_EQ(Run("calc TDHY NSRID=1001", out), 0) << out;
  EXPECT_NE(out.find("SRE_CJ=120000.00\n"), std::string::npos) << out;
  // Each month withheld 3 % of 10000 - 6800 = 3200, that is 96, and twelve months make 1152.
  EXPECT_NE(out.find("YJSE=1152.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("COL_READONLY=FYKCBZ|QSYFQ|QSYFZ;"), std::string::npos) << out;
  // The year's tax is worked out on the monthly average: 3200 * 10 % - 210 = 110, times 12 = 1320.
  // Less the 1152 withheld, 168 remains due.
  EXPECT_NE(out.find("SJYNSE=168.00\n"), std::string::npos) << out;

  ASSERT_EQ(Run("generate-zero TDHY", out), 0) << out;
  EXPECT_NE(out.find("generated: 1"), std::string::npos) << out;
  ASSERT_EQ(Run("list TDHY", out), 0) << out;
  EXPECT_NE(out.find("2024-01-01\t2024-12-31"), std::string::npos) << out;
  EXPECT_NE(out.find("records: 1  taxpayers: 1  SRE: 120000.00  SJYNSE: 168.00"), std::string::npos)
      << out;
  ASSERT_EQ(Run("totals TDHY", out), 0) << out;
  // YNSE is the whole year's tax before the withheld 1152 is taken off, unlike the 168 of SJYNSE.
  EXPECT_NE(out.find("YNSE: 1320.00"), std::string::npos) << out;
  ASSERT_EQ(Run("export TDHY '" + dir_ + "/tdhy.csv'", out), 0) << out;
  ASSERT_EQ(Run("print TDHY --out '" + dir_ + "/tdhy.pdf'", out), 0) << out;
  EXPECT_TRUE(fs::exists(dir_ + "/tdhy.pdf"));

  // The month's row again from its export: found by its key and updated.
  ASSERT_EQ(Run("import TSHYGZXJB '" + dir_ + "/tdhy.csv' --rule '" +
                    std::string("不导入|姓名|证照类型|证照号码") + "'",
                out),
            0)
      << out;
  ASSERT_EQ(Run("list TDHY", out), 0) << out;
  // A count of 2 here would mean the import had added a record instead of matching the existing
  // one.
  EXPECT_NE(out.find("records: 1  taxpayers: 1"), std::string::npos) << out;

  ASSERT_EQ(Run("delete-month 0106", out), 0) << out;
  ASSERT_EQ(Run("totals TDHY", out), 0) << out;
  EXPECT_NE(out.find("taxpayers: 0"), std::string::npos) << out;
}

}  // namespace
