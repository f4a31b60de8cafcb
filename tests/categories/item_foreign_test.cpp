// Foreign personnel's wages: the income split, the days of the month, the
// apportionment ratio by formula code and by the residence rules of the
// report-fill mode, and the five own computations.
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

constexpr const char* kNoFormula = "找不到对应的计算公式，请检查！";

class ForeignCalcTest : public WageItemTest {
 protected:
  // April 2012 (30 days), standard 4800: income 20000 of which 12000 is
  // earned inside the country (10000 paid inside, 2000 outside) and 8000
  // outside and paid outside; 10 days inside, 20 outside. The tax on the
  // whole income is 2795.00 (15200 at 25 % less 1005).
  IPtr<ITaxItemWJRYGZXJ> Record() {
    IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ("201204");
    item->SetJNSDJNZF(M("10000"));
    item->SetJNSDJWZF(M("2000"));
    item->SetJWSDJWZF(M("8000"));
    item->SetJNTS(10);
    item->SetJWTS(20);
    return item;
  }
};

TEST_F(ForeignCalcTest, TaxInclusiveSplitsTheIncome) {
  IPtr<ITaxItemWJRYGZXJ> item = Record();
  item->SetSRE_CJ(M("1"));  // replaced by the sum of the four parts
  item->SetZFBT(M("300"));
  item->SetHSBT(M("200"));
  item->SetSYGS(3);
  ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
  EXPECT_EQ(item->GetSRE_CJ(), M("20000"));
  EXPECT_EQ(item->GetSRE_JN(), M("12000"));
  EXPECT_EQ(item->GetSRE_JW(), M("8000"));
  EXPECT_EQ(item->GetSRE(), M("20000"));
  EXPECT_EQ(item->GetMSSD(), M("500"));
  EXPECT_EQ(item->GetMSXMHJ(), M("5300"));
  EXPECT_EQ(item->GetDYTS(), 30);
  EXPECT_EQ(item->GetYNSSDE(), M("14700"));
  EXPECT_EQ(item->GetYNSE(), M("2670"));
  EXPECT_EQ(item->GetSRE_SF(), M("17330"));
}

TEST_F(ForeignCalcTest, DaysOfTheIncomeMonth) {
  for (const auto& [sdyf, days] : std::vector<std::pair<const char*, int32_t>>{
           {"201202", 29}, {"201302", 28}, {"201204", 30}, {"201212", 31}}) {
    IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ(sdyf);
    ASSERT_EQ(item->CalcTax(""), 0);
    EXPECT_EQ(item->GetDYTS(), days) << sdyf;
  }
  IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ("201212");
  item->SetSDYF("201213");
  EXPECT_EQ(item->CalcTax(""), -1);
  EXPECT_EQ(ErrorCode(item.Get()), kErrException);
  EXPECT_EQ(ErrorText(item.Get()), "[TTaxItemWJRYGZXJ.CalcTax_HS]所得月份[201213]不是有效的年月！");
}

// Without a fill mode the formula code decides; formulas 0 and 4 use the
// part paid inside, the ratio multiplies the whole tax and is then rounded.
TEST_F(ForeignCalcTest, RatioByFormulaCode) {
  struct Case {
    int32_t sygs;
    const char* ynse;  // null: no formula
  };
  const std::vector<Case> cases = {
      {0, "465.83"},   // 10000 / 20000 × 10 / 30
      {1, "931.67"},   // 10 / 30
      {2, "2049.67"},  // 1 - 8000 / 20000 × 20 / 30
      {3, "2795"},     // 1
      {4, "1397.5"},   // 10000 / 20000
      {-1, nullptr},  {5, nullptr}, {6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sygs);
    IPtr<ITaxItemWJRYGZXJ> item = Record();
    item->SetSJYNSE(M("1.23"));
    item->SetSYGS(c.sygs);
    if (c.ynse) {
      ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
      EXPECT_EQ(item->GetYNSE(), M(c.ynse));
      EXPECT_EQ(item->GetSJYNSE(), M(c.ynse));
      continue;
    }
    EXPECT_EQ(item->CalcTax(""), -1);
    EXPECT_EQ(ErrorCode(item.Get()), 1);
    EXPECT_EQ(ErrorText(item.Get()), kNoFormula);
    // The whole tax stays, unapportioned; the closing steps did not run.
    EXPECT_EQ(item->GetYNSE(), M("2795"));
    EXPECT_EQ(item->GetSJYNSE(), M("1.23"));
  }
}

TEST_F(ForeignCalcTest, HalfTheDaysHalvesTheTax) {
  IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ("201204");
  item->SetJNSDJNZF(M("10000.01"));
  item->SetSYGS(1);
  item->SetJNTS(15);
  ASSERT_EQ(item->CalcTax(""), 0);
  // The whole tax 5200.01 × 20 % - 555 = 485.002 is halved, then rounded.
  EXPECT_EQ(item->GetYNSE(), M("242.5"));
}

TEST_F(ForeignCalcTest, NoIncomeNeedsNoFormula) {
  SetFillMode("1");
  IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ("201204");
  item->Clear(false);  // SYGS -1, SDXM empty
  item->SetSDXM("0102");
  item->SetSDYF("201204");
  ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
  EXPECT_EQ(item->GetYNSE(), M("0"));
  EXPECT_EQ(item->GetSYGS(), -1);

  // The employer bears a fixed amount on a zero entry: the ratio is still 1.
  item->SetSKFDFS(5);
  item->SetGZFDSE(M("100"));
  ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
  EXPECT_EQ(item->GetSRE(), M("100"));
  EXPECT_EQ(item->GetSRE_JN(), M("0"));
  EXPECT_EQ(item->GetSRE_JW(), M("0"));
}

// With a fill mode set the residence rules decide: taxpayer type (2 is the
// special type), treaty (CanUseXdsl), years-of-residence code (1 to 4 are
// A to D) and the days of the year.
TEST_F(ForeignCalcTest, RatioByResidenceRules) {
  SetFillMode("1");
  enum { kNone = 0, kOrdinary = 1, kSpecial = 2 };
  struct Case {
    int taxpayer;
    bool treaty;
    double zhjzns;
    double days;
    int32_t sfyzs;
    const char* ynse;  // null: no formula
  };
  const char* kF0 = "559";      // 12000 / 20000 × 10 / 30
  const char* kF1 = "931.67";   // 10 / 30
  const char* kF2 = "2049.67";  // 1 - 8000 / 20000 × 20 / 30
  const char* kF4 = "1677";     // 12000 / 20000
  const std::vector<Case> cases = {
      {kOrdinary, true, 1, 183, 0, kF0},         // rule 1
      {kOrdinary, true, 1, 183.5, 0, kF1},       // rule 3
      {kOrdinary, true, 1, 365, 0, nullptr},     // rules 1 to 4 end below 365
      {kOrdinary, false, 3, 90, 0, kF0},         // rule 2
      {kOrdinary, false, 3, 90.5, 0, kF1},       // rule 4
      {kOrdinary, true, 2.0000005, 10, 0, kF2},  // rule 5: code B within 0.000001
      {kSpecial, true, 1, 200, 0, kF2},          // rule 6
      {kSpecial, false, 1, 120, 0, kF2},         // rule 7
      {kSpecial, true, 4, 400, 0, "2795"},       // rule 8: code D
      {kSpecial, true, 1, 120, 0, kF4},          // rule 9
      {kSpecial, false, 3, 90, 0, kF4},          // rule 10
      {kOrdinary, true, 1, 183, 1, nullptr},     // every rule needs SFYZS 0
      {kNone, true, 2, 10, 0, kF2},              // code B needs no taxpayer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.taxpayer) + " " + std::to_string(c.treaty) + " " +
                 std::to_string(c.zhjzns) + " " + std::to_string(c.days));
    IPtr<ITaxItemWJRYGZXJ> item = Record();
    if (c.taxpayer != kNone) item->SetNsrItem(NewTaxpayer(false, true, c.taxpayer).Get());
    item->SetSYGS(-1);  // not looked at in fill mode
    item->SetCanUseXdsl(c.treaty);
    item->SetZHJZNS(c.zhjzns);
    item->SetBNLJJZTS(c.days);
    item->SetSFYZS(c.sfyzs);
    if (c.ynse) {
      ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
      EXPECT_EQ(item->GetYNSE(), M(c.ynse));
      continue;
    }
    EXPECT_EQ(item->CalcTax(""), -1);
    EXPECT_EQ(ErrorCode(item.Get()), 1);
    EXPECT_EQ(ErrorText(item.Get()), kNoFormula);
  }

  // A short stay without the taxpayer cannot be judged.
  IPtr<ITaxItemWJRYGZXJ> item = Record();
  item->SetZHJZNS(1);
  EXPECT_EQ(item->CalcTax(""), -1);
  EXPECT_EQ(ErrorCode(item.Get()), kErrException);
  EXPECT_EQ(ErrorText(item.Get()).rfind("[TTaxItemWJRYGZXJ.CalcYNSE_BL]", 0), 0u);
}

TEST_F(ForeignCalcTest, TaxExclusiveTakesTheLargerOfBothAmounts) {
  struct Case {
    const char* ygynse;
    const char* ynssde;
    const char* sre;
    const char* ynse;
  };
  const std::vector<Case> cases = {
      // G = (5200 - 555) / 0.8 = 5806.25 (net 5200 in the 20 % bracket)
      {"0", "5806.25", "10606.25", "606.25"},
      // A = 10000 + 1000 - 4800 = 6200 exceeds G
      {"1000", "6200", "11000", "685"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ygynse);
    IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ("201204");
    item->SetSKFDFS(2);
    item->SetSYGS(3);
    item->SetJNSDJNZF(M("10000"));
    item->SetYGYNSE(M(c.ygynse));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    EXPECT_EQ(item->GetSRE(), M(c.sre));
    EXPECT_EQ(item->GetSRE_JN(), M(c.sre));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
  }
}

TEST_F(ForeignCalcTest, ProportionSplitsTheGrossedUpIncome) {
  IPtr<ITaxItemWJRYGZXJ> item = Record();
  item->SetSKFDFS(6);
  item->SetSYGS(3);
  item->SetGZFDBL(1.0);
  ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
  // (15200 - 1005) / 0.75, to cents
  EXPECT_EQ(item->GetYNSSDE(), M("18926.67"));
  EXPECT_EQ(item->GetSRE(), M("23726.67"));
  EXPECT_EQ(item->GetSRE_JN(), M("14236"));  // 12000 / 20000 of it, to cents
  EXPECT_EQ(item->GetSRE_JW(), M("9490.67"));
  EXPECT_EQ(item->GetYNSE(), M("3726.67"));
}

// An income below the deductions under the methods that rebuild the income
// from the taxable income: the income stays what was entered.
TEST_F(ForeignCalcTest, IncomeBelowTheDeductions) {
  for (int32_t skfdfs : {2, 6, 7}) {
    SCOPED_TRACE(skfdfs);
    IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ("201204");
    item->SetSKFDFS(skfdfs);
    item->SetSYGS(3);
    item->SetGZFDBL(0.5);
    item->SetJNSDJNZF(M("3000"));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYNSSDE(), M("0"));
    EXPECT_EQ(item->GetYNSE(), M("0"));
    EXPECT_EQ(item->GetSRE(), M("3000"));
    EXPECT_EQ(item->GetSRE_JN(), M("3000"));
  }
}

TEST_F(ForeignCalcTest, EmployeeShareMethod) {
  IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ("201204");
  item->SetSKFDFS(7);
  item->SetSYGS(3);
  item->SetJNSDJNZF(M("10000"));
  item->SetYGYNSE(M("300"));
  ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
  // A = 5200; X = 4900 in the 20 % bracket: G = (4900 - 555) / 0.8 = 5431.25.
  EXPECT_EQ(item->GetYNSSDE(), M("5431.25"));
  EXPECT_EQ(item->GetSRE(), M("10231.25"));
  EXPECT_EQ(item->GetYNSE(), M("531.25"));
}

}  // namespace
}  // namespace tax::testing
