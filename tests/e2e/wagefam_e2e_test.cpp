// The commands of the one-off wage incomes and the annuity receipts, run as
// a program on a database made by `taxhost init`: calc, import, list,
// totals, export, print, carry-over from an earlier month, month delete and
// zero-income generation, category by category.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

struct TCategory {
  const char* name;
  const char* table;
  const char* file;  // the import file's text
  int records;       // the records the file holds
  const char* sdxm;  // for the zero-income records of a category of several items
  const char* calc;  // the assignments of one record computed and checked by `calc`
  const char* tax;   // its SJYNSE (the compensation with the taxpayer's wage of 9000)
};

const std::vector<TCategory>& Categories() {
  static const std::vector<TCategory> categories = {
      {"WJRYSYJJ", "WZSGRSYJJB",
       "工号,姓名,证照类型,证照号码,录入金额,税款负担方式,当月境内工作天数\n"
       "006,Patrick O'Brien,护照,P12345678,30000.00,含税收入,10\n"
       "007,山田太郎,护照,TK9876543,20000.00,含税收入,20.5\n",
       2, "", "NSRID=1006 SRE_CJ=30000 JNTS=10", "4840.00"},
      {"NTYCXBC", "NTBCB",
       "工号,姓名,证照类型,证照号码,录入金额,税款负担方式\n"
       "001,张伟,居民身份证,110101198003151239,120000.00,含税收入\n",
       1, "", "NSRID=1001 SRE_CJ=120000 FTYFS=12", "23690.00"},
      {"JCLDHTYCXBC", "JCHTBCB",
       "工号,姓名,证照类型,证照号码,录入金额,税款负担方式,基本养老保险金,基本医疗保险金,失业保险金,"
       "住房公积金,免税所得,实际工作年限数\n"
       "001,张伟,居民身份证,110101198003151239,300000.00,含税收入,0,0,0,0,100000,10\n"
       "002,王芳,居民身份证,110101198507220023,50000.00,含税收入,0,0,0,0,0,2.5\n",
       2, "", "NSRID=1001 SRE_CJ=120000 SJGZNXS=10 FYKCBZ=5000", "4900.00"},
      {"GPQQXQSR", "GPQQXQSRMXB",
       "工号,姓名,证照类型,证照号码,录入金额,税款负担方式,规定月份数\n"
       "001,张伟,居民身份证,110101198003151239,60000.00,含税收入,6个月\n"
       "006,Patrick O'Brien,护照,P12345678,90000.00,含税收入,12个月以上\n",
       2, "", "NSRID=1001 SRE_CJ=60000 GDYFS=6", "4740.00"},
      {"TQTXYCXBT", "TQTXBTB",
       "工号,姓名,证照类型,证照号码,录入金额,税款负担方式,分摊月份数\n"
       "003,李娜,居民身份证,310101199011110041,120000.00,含税收入,24\n",
       1, "", "NSRID=1001 SRE_CJ=240000 FTYFS=24 FYKCBZ=5000", "6960.00"},
      {"NJLQ", "NJLQB",
       "工号,姓名,证照类型,证照号码,所得项目,录入金额,税款负担方式,已完税缴费额,全部缴费额,"
       "分摊月份数\n"
       "001,张伟,居民身份证,110101198003151239,0112,12000,含税收入,25000,100000,1\n"
       "002,王芳,居民身份证,110101198507220023,0113,12000,含税收入,25000,100000,12\n",
       2, "0112", "NSRID=1001 SDXM=0113 SRE_CJ=12000 QBJFE=100000 YWSJFE=25000 FTYFS=12",
       "270.00"},
  };
  return categories;
}

class WageFamilyE2ETest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = e2e::MakeTempDir("wagefam_e2e"); }
  void TearDown() override { fs::remove_all(dir_); }

  // A database of the sample data with the month open; every employee has a
  // wage row of the month, from which the compensations and the annuity take
  // their wage figures.
  void Open(const std::string& month, const std::string& first, const std::string& last) {
    std::string out;
    ASSERT_EQ(Run("init --month " + month, out), 0) << out;
    std::string sql;
    for (const char* t : {"1001", "1002", "1003", "1004", "1005"})
      sql += "INSERT INTO ZCGZXJMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, QSRQ, ZZRQ, SRE_CJ, SRE, "
             "FYKCBZ, MSXMHJ, SKFDFS) VALUES (1, '" + std::string(t) + "', '0101', '" + month +
             "', '" + month + "', '" + first + "', '" + last + "', 9000, 9000, 3500, 3500, 1);";
    ASSERT_TRUE(Sql(sql)) << sql;
  }

  int Run(const std::string& args, std::string& out) {
    return e2e::TaxHostIn(dir_, args, out);
  }
  bool Sql(const std::string& sql) { return e2e::FolderSql(dir_, sql); }
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The count of the list's closing line "records: N".
  static std::string Records(const std::string& listOutput) {
    const size_t at = listOutput.rfind("records: ");
    if (at == std::string::npos) return "<none>";
    return listOutput.substr(at + 9, listOutput.find(' ', at + 9) - at - 9);
  }

  std::string dir_;
};

TEST_F(WageFamilyE2ETest, MonthCommandsOfEachCategory) {
  ASSERT_NO_FATAL_FAILURE(Open("202403", "2024-03-01", "2024-03-31"));
  for (const TCategory& c : Categories()) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const std::string n = std::to_string(c.records);
    std::string out;
    ASSERT_EQ(Run("calc " + name + " SKFDFS=1 " + c.calc, out), 0) << out;
    EXPECT_NE(out.find(std::string("\nSJYNSE=") + c.tax + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\ncheck=0\n"), std::string::npos) << out;
    ASSERT_EQ(Run("import " + name + " '" + File(name + ".csv", c.file) + "'", out), 0) << out;
    EXPECT_NE(out.find("records stored: " + n), std::string::npos) << out;
    ASSERT_EQ(Run("list " + name, out), 0) << out;
    EXPECT_EQ(Records(out), n) << out;
    ASSERT_EQ(Run("totals " + name, out), 0) << out;
    EXPECT_NE(out.find("taxpayers: " + n), std::string::npos) << out;
    const std::string exported = dir_ + "/" + name + ".xlsx";
    ASSERT_EQ(Run("export " + name + " '" + exported + "'", out), 0) << out;
    EXPECT_TRUE(fs::exists(exported));
    const std::string pdf = dir_ + "/" + name + ".pdf";
    ASSERT_EQ(Run("print " + name + " --out '" + pdf + "'", out), 0) << out;
    EXPECT_GT(fs::file_size(pdf), 0u);

    // The month moved back to February, then carried into March again.
    ASSERT_TRUE(Sql(std::string("UPDATE ") + c.table +
                    " SET SDYF = '202402', QSRQ = '2024-02-01', ZZRQ = '2024-02-29';"));
    ASSERT_EQ(Run("list " + name, out), 0) << out;
    EXPECT_EQ(Records(out), "0") << out;
    ASSERT_EQ(Run("carry-over " + name + " --from 202402", out), 0) << out;
    EXPECT_NE(out.find("carried: " + n), std::string::npos) << out;
    ASSERT_EQ(Run("list " + name, out), 0) << out;
    EXPECT_EQ(Records(out), n) << out;
    EXPECT_NE(Run("carry-over " + name + " --from 202403", out), 0) << out;

    ASSERT_EQ(Run("delete-month " + name, out), 0) << out;
    ASSERT_EQ(Run("list " + name, out), 0) << out;
    EXPECT_EQ(Records(out), "0") << out;

    const std::string sdxm = *c.sdxm ? std::string(" --sdxm ") + c.sdxm : "";
    ASSERT_EQ(Run("generate-zero " + name + sdxm, out), 0) << out;
    EXPECT_NE(out.find("generated: "), std::string::npos) << out;
    ASSERT_EQ(Run("list " + name, out), 0) << out;
    EXPECT_NE(Records(out), "0") << out;
  }
}

// The enterprise annuity is back-filed for months up to 2013: a month of
// 2012 with the sample taxpayers' change records of that year.
TEST_F(WageFamilyE2ETest, AnnuityCommandsOfABackFiledMonth) {
  ASSERT_NO_FATAL_FAILURE(Open("201203", "2012-03-01", "2012-03-31"));
  ASSERT_TRUE(Sql("INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY) SELECT KJYWRID, "
                  "NSRID, m.SDYF, 0, 1 FROM NSRJCXXZB, (SELECT '201202' AS SDYF UNION ALL SELECT "
                  "'201203') m WHERE NSRID IN ('1001', '1002', '1003', '1004', '1005');"));
  std::string out;
  const std::string file = dir_ + "/qynj.csv";
  std::ofstream(file, std::ios::binary)
      << "工号,姓名,证照类型,证照号码,录入金额,税款负担方式\n"
         "001,张伟,居民身份证,110101198003151239,1000.00,含税收入\n"
         "002,王芳,居民身份证,110101198507220023,2000.00,含税收入\n";
  ASSERT_EQ(Run("import QYNJ '" + file + "'", out), 0) << out;
  EXPECT_NE(out.find("records stored: 2"), std::string::npos) << out;
  // The same taxpayers again in the month are refused, and nothing is stored.
  Run("import QYNJ '" + file + "'", out);
  EXPECT_NE(out.find("本月企业年金收入明细已经录入"), std::string::npos) << out;
  ASSERT_EQ(Run("list QYNJ", out), 0) << out;
  EXPECT_EQ(Records(out), "2") << out;
  ASSERT_EQ(Run("totals QYNJ", out), 0) << out;
  // The wage covers its deductions: each contribution is taxed alone, 3 % of
  // 1000 and 10 % - 105 of 2000.
  EXPECT_NE(out.find("SJYNSE: 125.00"), std::string::npos) << out;
  ASSERT_EQ(Run("print QYNJ --out '" + dir_ + "/qynj.pdf'", out), 0) << out;
  ASSERT_EQ(Run("delete-month QYNJ", out), 0) << out;
  ASSERT_EQ(Run("generate-zero QYNJ", out), 0) << out;
  EXPECT_NE(out.find("generated: 5"), std::string::npos) << out;
}

}  // namespace
