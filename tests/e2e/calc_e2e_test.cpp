// `taxhost calc` run as a program: a record of a category is computed from
// property texts and checked, on a database made by `taxhost init`.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;

// Runs taxhost with args; the exit status and what it wrote to standard
// output (out) and standard error (err).
int TaxHost(const std::string& args, std::string& out, std::string& err) {
  out.clear();
  err.clear();
  char tmpl[] = "/tmp/calc_err_XXXXXX";
  const int fd = ::mkstemp(tmpl);
  if (fd < 0) return -1;
  ::close(fd);
  FILE* p = ::popen(("'" + std::string(TAX_HOST_PATH) + "' " + args + " 2>'" + tmpl + "'").c_str(),
                    "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = ::pclose(p);
  if (FILE* e = std::fopen(tmpl, "r")) {
    while ((n = std::fread(buf, 1, sizeof buf, e)) > 0) err.append(buf, n);
    std::fclose(e);
  }
  fs::remove(tmpl);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class CalcE2ETest : public ::testing::Test {
 protected:
  // One database for the suite, with the declaration month 201201 open.
  static void SetUpTestSuite() {
    dir_ = e2e::MakeTempDir("calc_e2e");
    std::string out, err;
    ASSERT_EQ(TaxHost("--dir '" + dir_ + "' init --month 201201", out, err), 0) << err;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static int Calc(const std::string& args, std::string& out, std::string& err) {
    return TaxHost("--dir '" + dir_ + "' calc " + args, out, err);
  }

  static inline std::string dir_;
};

// Income 10000 taxed tax-inclusive, insurance 1050 (pension 800, medical
// 200, unemployment 50), housing fund 1000, standard 3500: taxable 4450 at
// 10 % less 105.
const char* const kWages2012 =
    "ZCGZXJ SKFDFS=1 SRE_CJ=10000 YLBX=800 YLOBX=200 SYBX=50 ZFGJJ=1000 FYKCBZ=3500";

TEST_F(CalcE2ETest, RegularWagesOf2012) {
  std::string out, err;
  ASSERT_EQ(Calc(kWages2012, out, err), 0) << err;
  for (const char* line : {"SDXM=0101\n", "SDYF=201201\n", "SRE=10000.00\n", "SQKCXMHJ=2050.00\n",
                           "YNSSDE=4450.00\n", "SL=10.00\n", "SSKCS=105.00\n", "YNSE=340.00\n",
                           "SJYNSE=340.00\n", "SRE_SF=7610.00\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("check=0\nfield=\nmessage=\n"), std::string::npos) << out;
}

TEST_F(CalcE2ETest, JsonHoldsEveryPropertyAndTheCheck) {
  std::string out, err;
  ASSERT_EQ(Calc(std::string(kWages2012) + " --json", out, err), 0) << err;
  const nlohmann::json doc = nlohmann::json::parse(out);
  EXPECT_EQ(doc["properties"]["YNSE"], "340.00");
  EXPECT_EQ(doc["properties"]["ZYKCZFGJJ"], "1000.00");
  EXPECT_EQ(doc["check"]["result"], 0);

  // A check that refuses the record is reported, not failed: the record
  // was computed.
  ASSERT_EQ(Calc("ZCGZXJMXB SKFDFS=1 SRE_CJ=10000 YLBX=-5 --json", out, err), 0) << err;
  const nlohmann::json refused = nlohmann::json::parse(out);
  EXPECT_EQ(refused["check"]["result"], -1);
  EXPECT_EQ(refused["check"]["field"], "YLBX");
  EXPECT_EQ(refused["check"]["message"], "项目[基本养老保险金]不能小于零！");
}

TEST_F(CalcE2ETest, AnnualBonusByItsIncomeItem) {
  std::string out, err;
  // The wage falls 500 short: 23500 at the 10 % of its twelfth, less 105.
  ASSERT_EQ(Calc("0103 SKFDFS=1 SRE_CJ=24000 DYGZ=3000 DYGZJCFY=3500", out, err), 0) << err;
  EXPECT_NE(out.find("YNSSDE=23500.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("YNSE=2245.00\n"), std::string::npos) << out;
}

TEST_F(CalcE2ETest, RefusedInputExitsWithTheReason) {
  const struct {
    const char* args;
    const char* reason;
  } cases[] = {
      {"ZCGZXJ SKFDFS=1 SRE_CJ=abc", "[SRE_CJ]不是正确的"},
      {"ZCGZXJ SKFDFS=1 NOPE=1", "no property NOPE"},
      {"ZCGZXJ SKFDFS=1 SRE_CJ", "NAME=VALUE"},
      {"ZCGZXJ SKFDFS=99 SRE_CJ=100", "SKFDFS 99"},
      {"NOSUCH SRE_CJ=1", "unknown category"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out, err;
    EXPECT_NE(Calc(c.args, out, err), 0);
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(out.find("check="), std::string::npos) << out;
  }
}

}  // namespace
