// Regular wages: the deduction steps and the six computations by
// tax-bearing method.
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

using WageCalcTest = WageItemTest;

// One month's wage of 2012 (standard 3500): insurance 800 + 200 + 50, housing
// fund 1000; taxable 4450 in the 10 % bracket, tax 340.00, take-home 7610.00.
// Each method is given what the tax-inclusive record implies for it.
TEST_F(WageCalcTest, SixMethodsAgreeOnOneRecord) {
  struct Case {
    int32_t skfdfs;
    const char* entered;  // SRE_CJ, or YNSE for the from-tax method
    const char* gzfdse;
    double gzfdbl;
    const char* sreBhs;  // set only by the three methods named
  };
  const std::vector<Case> cases = {
      {1, "10000", "0", 0, "0"},  {2, "9660", "0", 0, "9660"}, {3, "7610", "0", 0, "9660"},
      {4, "340", "0", 0, "9660"}, {5, "9660", "340", 0, "0"},  {6, "9660", "0", 1.0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skfdfs);
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    item->SetYLBX(M("800"));
    item->SetYLOBX(M("200"));
    item->SetSYBX(M("50"));
    item->SetZFGJJ(M("1000"));
    item->SetSKFDFS(c.skfdfs);
    if (c.skfdfs == 4)
      item->SetYNSE(M(c.entered));
    else
      item->SetSRE_CJ(M(c.entered));
    item->SetGZFDSE(M(c.gzfdse));
    item->SetGZFDBL(c.gzfdbl);
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetMSXMHJ(), M("5550"));
    EXPECT_EQ(item->GetZYKCZFGJJ(), M("1000"));
    EXPECT_EQ(item->GetSQKCXMHJ(), M("2050"));
    EXPECT_EQ(item->GetYNSSDE(), M("4450"));
    EXPECT_EQ(item->GetSL(), M("10"));
    EXPECT_EQ(item->GetSSKCS(), M("105"));
    EXPECT_EQ(item->GetYNSE(), M("340"));
    EXPECT_EQ(item->GetSJYNSE(), M("340"));
    EXPECT_EQ(item->GetSRE(), M("10000"));
    EXPECT_EQ(item->GetSRE_SF(), M("7610"));
    EXPECT_EQ(item->GetSRE_BHS(), M(c.sreBhs));
  }
}

struct EdgeCase {
  const char* sdyf;
  const char* amount;
  const char* sl;
  const char* sskcs;
  const char* ynse;
  const char* ynssde;
};

// Each bracket edge from both sides, in three tables; no deductions at all.
TEST_F(WageCalcTest, TaxInclusiveBracketEdges) {
  const std::vector<EdgeCase> cases = {
      {"201201", "1500", "3", "0", "45", "1500"},
      {"201201", "1500.01", "10", "105", "45", "1500.01"},
      {"201201", "4500", "10", "105", "345", "4500"},
      {"201201", "4500.01", "20", "555", "345", "4500.01"},
      {"201201", "80000", "35", "5505", "22495", "80000"},
      {"201201", "80000.01", "45", "13505", "22495", "80000.01"},
      {"201108", "500", "5", "0", "25", "500"},
      {"201108", "500.01", "10", "25", "25", "500.01"},
      {"201810", "3000", "3", "0", "90", "3000"},
      {"201810", "3000.01", "10", "210", "90", "3000.01"},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(std::string(c.sdyf) + " " + c.amount);
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ(c.sdyf);
    item->SetFYKCBZ(M("0"));
    item->SetSRE_CJ(M(c.amount));
    ASSERT_EQ(item->CalcTax(""), 0);
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    EXPECT_EQ(item->GetSL(), M(c.sl));
    EXPECT_EQ(item->GetSSKCS(), M(c.sskcs));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
  }
}

// The gross-up methods find the bracket by the amount net of tax (1455 is
// 1500 less its tax) and by the tax (45 is the tax at 1500).
TEST_F(WageCalcTest, GrossUpBracketEdges) {
  struct Case {
    int32_t skfdfs;
    const char* amount;
    const char* sl;
    const char* ynssde;
    const char* ynse;
    const char* sre;
  };
  const std::vector<Case> cases = {
      {2, "1455", "3", "1500", "45", "1500"},
      {2, "1455.01", "10", "1500.0111", "45", "1500.01"},
      {4, "45", "3", "1500", "45", "1500"},
      {4, "45.01", "10", "1500.1", "45.01", "1500.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.skfdfs) + " " + c.amount);
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    item->SetFYKCBZ(M("0"));
    item->SetSKFDFS(c.skfdfs);
    if (c.skfdfs == 4)
      item->SetYNSE(M(c.amount));
    else
      item->SetSRE_CJ(M(c.amount));
    ASSERT_EQ(item->CalcTax(""), 0);
    EXPECT_EQ(item->GetSL(), M(c.sl));
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    EXPECT_EQ(item->GetSRE(), M(c.sre));
  }
}

TEST_F(WageCalcTest, HousingFundAndAnnuityCaps) {
  SetLocalFigure("housingFundCap", "201201", "1234.567");
  SetLocalFigure("avgMonthlyWage", "201201", "4444.44");
  struct Case {
    bool noCaps;
    const char* zfgjj;
    const char* njgrbf;
    const char* zykczfgjj;
    const char* yxkcsf;
  };
  const std::vector<Case> cases = {
      // The cap is taken to cents: 1234.57; 4 % of three average wages is
      // 533.3328, taken as 533.33.
      {false, "1500", "800", "1234.57", "533.33"},
      {false, "1000", "300", "1000", "300"},
      {false, "1234.57", "533.33", "1234.57", "533.33"},
      {true, "1500", "800", "1500", "800"},
      {true, "1000", "300", "1000", "300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zfgjj) + (c.noCaps ? " without caps" : ""));
    SetConfig("NoHousingFundCap", c.noCaps ? "1" : "0");
    SetConfig("NoAnnuityCap", c.noCaps ? "1" : "0");
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    item->SetSRE_CJ(M("20000"));
    item->SetZFGJJ(M(c.zfgjj));
    item->SetNJGRBF(M(c.njgrbf));
    item->SetQT(M("10"));
    ASSERT_EQ(item->CalcTax(""), 0);
    EXPECT_EQ(item->GetZYKCZFGJJ(), M(c.zykczfgjj));
    EXPECT_EQ(item->GetYXKCSF(), M(c.yxkcsf));
    EXPECT_EQ(item->GetSQKCXMHJ(), M(c.zykczfgjj) + M(c.yxkcsf) + M("10"));
    // The take-home pay deducts what was paid, not the deductible parts.
    EXPECT_EQ(item->GetSRE_SF(), M("20000") - M(c.zfgjj) - M(c.njgrbf) - item->GetSJYNSE());
  }
}

// An amount entered below the deductions: the income is what was entered
// plus what the employer bears, never the deductions themselves.
TEST_F(WageCalcTest, EmployerBorneIncomeBelowTheDeductions) {
  struct Case {
    int32_t skfdfs;
    const char* gzfdse;
    double gzfdbl;
    const char* sre;
  };
  for (const Case& c : {Case{5, "100", 0, "3100"}, Case{6, "0", 0.5, "3000"}}) {
    SCOPED_TRACE(c.skfdfs);
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    item->SetSKFDFS(c.skfdfs);
    item->SetSRE_CJ(M("3000"));
    item->SetGZFDSE(M(c.gzfdse));
    item->SetGZFDBL(c.gzfdbl);
    item->SetYLBX(M("200"));
    ASSERT_EQ(item->CalcTax(""), 0);
    EXPECT_EQ(item->GetMSXMHJ(), M("3700"));
    EXPECT_EQ(item->GetYNSSDE(), M("0"));
    EXPECT_EQ(item->GetYNSE(), M("0"));
    EXPECT_EQ(item->GetSRE(), M(c.sre));
    EXPECT_EQ(item->GetSRE_SF(), M(c.sre) - M("200"));
  }
}

// A month without a wage table: every method fails with the same message,
// the progressive ones too (a tax of 0 at no rate would pass as computed).
TEST_F(WageCalcTest, MonthWithoutWageTable) {
  const std::vector<std::pair<int32_t, const char*>> methods = {
      {1, "CalcTax_HS"},   {2, "CalcTax_BHS"},  {3, "CalcTax_SFSR"},
      {4, "CalcTax_YNSE"}, {5, "CalcTax_DEFD"}, {6, "CalcTax_BLFD"}};
  for (const auto& [skfdfs, name] : methods) {
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ("199001");
    item->SetSKFDFS(skfdfs);
    item->SetSRE_CJ(M("5000"));
    item->SetYNSE(M("100"));
    EXPECT_EQ(item->CalcTax(""), -1) << name;
    EXPECT_EQ(ErrorCode(item.Get()), kErrException);
    EXPECT_EQ(ErrorText(item.Get()),
              std::string("[TTaxItemZCGZXJ.") + name +
                  "]所得月份[199001]没有适用的工资薪金税率表，不能计算税款！");
  }
}

TEST_F(WageCalcTest, FromTaxClampsANegativeTax) {
  IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
  item->SetSKFDFS(4);
  item->SetYNSE(M("-5"));
  ASSERT_EQ(item->CalcTax(""), 0);
  EXPECT_EQ(item->GetYNSE(), M("0"));
  EXPECT_EQ(item->GetSL(), M("3"));
  EXPECT_EQ(item->GetYNSSDE(), M("0"));
  EXPECT_EQ(item->GetSRE(), M("3500"));
}

// The take-home method does not deduct the donation that the others deduct
// through MSXMHJ.
TEST_F(WageCalcTest, TakeHomeIgnoresTheDonationDeduction) {
  auto taxable = [&](int32_t skfdfs) {
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    item->SetSKFDFS(skfdfs);
    item->SetSRE_CJ(M("5000"));
    item->SetZYKCJZE(M("100"));
    EXPECT_EQ(item->CalcTax(""), 0);
    return item->GetYNSSDE();
  };
  EXPECT_EQ(taxable(2), M("1443.299"));  // (5000 - 3600) / 0.97
  EXPECT_EQ(taxable(3), M("1550"));      // (5000 - 3500 - 105) / 0.9
}

TEST_F(WageCalcTest, ZeroIncomes) {
  for (int32_t skfdfs : {1, 2}) {
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    item->SetSKFDFS(skfdfs);
    ASSERT_EQ(item->CalcTax(""), 0);
    EXPECT_EQ(item->GetYNSSDE(), M("0"));
    EXPECT_EQ(item->GetYNSE(), M("0"));
    EXPECT_EQ(item->GetSRE(), M("0"));
    EXPECT_EQ(item->GetSRE_BHS(), M("0"));
  }
}

}  // namespace
}  // namespace tax::testing
