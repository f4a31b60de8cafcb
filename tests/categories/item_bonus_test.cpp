// The annual one-off bonus: the rate of one twelfth, the shortfall of the
// month's wage, the five computations, the yearly key and the wage figures.
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

using BonusTest = WageItemTest;

// One twelfth of the bonus picks the bracket; the whole bonus bears its rate
// less one quick deduction (2013 table).
TEST_F(BonusTest, TwelfthPicksTheBracket) {
  struct Case {
    const char* bonus;
    const char* sl;
    const char* sskcs;
    const char* ynse;
  };
  const std::vector<Case> cases = {
      {"18000", "3", "0", "540"},     {"18001", "10", "105", "1695.1"},
      {"54000", "10", "105", "5295"}, {"54000.01", "20", "555", "10245"},
      {"0", "3", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bonus);
    IPtr<ITaxItemQNYCXJJ> item = NewQNYCXJJ("201301");
    item->SetSRE_CJ(M(c.bonus));
    item->SetYJSE(M("0"));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYNSSDE(), M(c.bonus));
    EXPECT_EQ(item->GetSL(), M(c.sl));
    EXPECT_EQ(item->GetSSKCS(), M(c.sskcs));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    EXPECT_EQ(item->GetSRE(), M(c.bonus));
    EXPECT_EQ(item->GetSRE_SF(), M(c.bonus) - M(c.ynse));
  }
}

// The wage 0 falls 5000 short of its deductions, more than the standard
// 3500: the tax-inclusive method deducts all of it, the tax-exclusive one
// no more than the standard.
TEST_F(BonusTest, ShortfallOfTheMonthsWage) {
  IPtr<ITaxItemQNYCXJJ> item = NewQNYCXJJ();
  item->SetDYGZ(M("0"));
  item->SetDYGZJCFY(M("5000"));
  item->SetFYKCBZ(M("3500"));
  item->SetSRE_CJ(M("20000"));
  ASSERT_EQ(item->CalcTax(""), 0);
  EXPECT_EQ(item->GetMSXMHJ(), M("5000"));
  EXPECT_EQ(item->GetYNSSDE(), M("15000"));
  EXPECT_EQ(item->GetYNSE(), M("450"));

  item->SetSKFDFS(2);
  ASSERT_EQ(item->CalcTax(""), 0);
  EXPECT_EQ(item->GetGZXJDYFYKCBZCE(), M("-3500"));
  EXPECT_EQ(item->GetMSXMHJ(), M("3500"));
  // 16500 / 0.97 + 3500
  EXPECT_EQ(item->GetSRE(), M("20510.3093"));
  EXPECT_EQ(item->GetYNSSDE(), M("17010.3093"));
  EXPECT_EQ(item->GetYNSE(), M("510.31"));
  EXPECT_EQ(item->GetSRE_BHS(), M("19999.9993"));

  // A wage above its deductions leaves no shortfall.
  item->SetDYGZ(M("8000"));
  item->SetZYKCJZE(M("100"));
  ASSERT_EQ(item->CalcTax(""), 0);
  EXPECT_EQ(item->GetGZXJDYFYKCBZCE(), M("0"));
  EXPECT_EQ(item->GetMSXMHJ(), M("100"));
}

TEST_F(BonusTest, TaxExclusiveWhoseTaxRoundsToNothing) {
  IPtr<ITaxItemQNYCXJJ> item = NewQNYCXJJ();
  item->SetSKFDFS(2);
  item->SetSRE_CJ(M("0.1"));
  ASSERT_EQ(item->CalcTax(""), 0);
  EXPECT_EQ(item->GetYNSE(), M("0"));
  EXPECT_EQ(item->GetSRE(), M("0.1"));
  EXPECT_EQ(item->GetSRE_BHS(), M("0.1"));
}

// Every method leaves the tax in cents, the proportion method included.
TEST_F(BonusTest, EveryTaxIsInCents) {
  struct Case {
    int32_t skfdfs;
    const char* ynse;
  };
  // 1234.57 at 3 % is 37.0371.
  for (const Case& c : {Case{1, "37.04"}, Case{5, "37.04"}, Case{6, "37.04"}}) {
    SCOPED_TRACE(c.skfdfs);
    IPtr<ITaxItemQNYCXJJ> item = NewQNYCXJJ();
    item->SetSKFDFS(c.skfdfs);
    item->SetSRE_CJ(M("1234.57"));
    item->SetGZFDBL(0);
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYNSSDE(), M("1234.57"));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
  }
}

TEST_F(BonusTest, EmployerBorneMethods) {
  struct Case {
    int32_t skfdfs;
    const char* gzfdse;
    double gzfdbl;
    const char* ygynse;
    const char* ynssde;
    const char* ynse;
    const char* sre;
  };
  const std::vector<Case> cases = {
      // 17460 + 540 borne by the employer: 18000 in the 3 % bracket.
      {5, "540", 0, "0", "18000", "540", "18000"},
      // The employer bears all: (17460 - 0) / 0.97.
      {6, "0", 1.0, "0", "18000", "540", "18000"},
      // The employee bears 100: G = 17360 / 0.97 = 17896.9072 exceeds P = 17460.
      {7, "0", 0, "100", "17896.9072", "536.91", "17896.9072"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skfdfs);
    IPtr<ITaxItemQNYCXJJ> item = NewQNYCXJJ();
    item->SetSKFDFS(c.skfdfs);
    item->SetSRE_CJ(M("17460"));
    item->SetGZFDSE(M(c.gzfdse));
    item->SetGZFDBL(c.gzfdbl);
    item->SetYGYNSE(M(c.ygynse));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    EXPECT_EQ(item->GetSRE(), M(c.sre));
  }
}

// A bonus below the shortfall: the income stays what was entered.
TEST_F(BonusTest, BonusBelowTheShortfall) {
  for (int32_t skfdfs : {6, 7}) {
    SCOPED_TRACE(skfdfs);
    IPtr<ITaxItemQNYCXJJ> item = NewQNYCXJJ();
    item->SetSKFDFS(skfdfs);
    item->SetDYGZJCFY(M("3500"));
    item->SetSRE_CJ(M("2000"));
    item->SetGZFDBL(0.5);
    ASSERT_EQ(item->CalcTax(""), 0);
    EXPECT_EQ(item->GetMSXMHJ(), M("3500"));
    EXPECT_EQ(item->GetYNSSDE(), M("0"));
    EXPECT_EQ(item->GetYNSE(), M("0"));
    EXPECT_EQ(item->GetSRE(), M("2000"));
    EXPECT_EQ(item->GetSRE_SF(), M("2000"));
  }
}

TEST_F(BonusTest, MethodsWithoutComputationChangeNothing) {
  for (int32_t skfdfs : {3, 4}) {
    IPtr<ITaxItemQNYCXJJ> item = NewQNYCXJJ();
    item->SetSKFDFS(skfdfs);
    item->SetSRE_CJ(M("18000"));
    item->SetYNSE(M("12.34"));
    EXPECT_EQ(item->CalcTax(""), 0);
    EXPECT_EQ(item->GetYNSE(), M("12.34"));
    EXPECT_EQ(item->GetSRE(), M("0"));
  }
}

TEST_F(BonusTest, MonthWithoutWageTableFails) {
  for (int32_t skfdfs : {2, 6, 7}) {
    IPtr<ITaxItemQNYCXJJ> item = NewQNYCXJJ("199001");
    item->SetSKFDFS(skfdfs);
    item->SetSRE_CJ(M("18000"));
    EXPECT_EQ(item->CalcTax(""), -1) << skfdfs;
    EXPECT_EQ(ErrorCode(item.Get()), kErrException);
    EXPECT_NE(ErrorText(item.Get()).find("没有适用的工资薪金税率表"), std::string::npos);
  }
}

// One key per taxpayer, income item and declaration year, whatever the
// record's own month.
TEST_F(BonusTest, KeyOfTheDeclarationYear) {
  OpenAgent(false, 1);
  std::string error;
  ASSERT_TRUE(Host().Session().OpenMonth("202403", "", error)) << error;
  std::string march, november, nextYear;
  NewQNYCXJJ("202403")->GetItemKey(march);
  NewQNYCXJJ("202411")->GetItemKey(november);
  EXPECT_EQ(march, "N1_0103_20240101_20241231");
  EXPECT_EQ(november, march);
  ASSERT_TRUE(Host().Session().OpenMonth("202501", "", error)) << error;
  NewQNYCXJJ("202403")->GetItemKey(nextYear);
  EXPECT_EQ(nextYear, "N1_0103_20250101_20251231");
}

TEST_F(BonusTest, WageFiguresFromTheFirstRecord) {
  IPtr<ITaxItemZCGZXJ> wage = NewZCGZXJ();
  wage->SetSRE_CJ(M("3000"));
  wage->SetZYKCJZE(M("100"));
  ASSERT_EQ(wage->CalcTax(""), 0);
  IPtr<ITaxItemWJRYGZXJ> foreign = NewWJRYGZXJ();
  foreign->SetJNSDJNZF(M("6000"));
  foreign->SetSYGS(3);
  ASSERT_EQ(foreign->CalcTax(""), 0);
  struct Case {
    IPtr<ITaxItems> list;
    const char* dygz;
    const char* dygzjcfy;
    const char* fykcbz;
  };
  const std::vector<Case> cases = {
      {ListOf({wage.Get(), foreign.Get()}), "3000", "3500", "3500"},
      {ListOf({foreign.Get()}), "6000", "4800", "4800"},
      // Another kind of record first: nothing is taken.
      {ListOf({NewQNYCXJJ().Get(), wage.Get()}), "0", "0", "0"},
  };
  for (const Case& c : cases) {
    IPtr<ITaxItemQNYCXJJ> bonus = NewQNYCXJJ();
    bonus->SetDYGZ(M("1"));
    IPtr<ITaxItems> list = c.list;
    EXPECT_EQ(bonus->UpdateBasicData(list, "正常工资薪金"), 0);
    EXPECT_EQ(bonus->GetDYGZ(), M(c.dygz));
    EXPECT_EQ(bonus->GetDYGZJCFY(), M(c.dygzjcfy));
    EXPECT_EQ(bonus->GetFYKCBZ(), M(c.fykcbz));
  }

  IPtr<ITaxItemQNYCXJJ> bonus = NewQNYCXJJ();
  bonus->SetDYGZ(M("1"));
  bonus->SetDYGZJCFY(M("2"));
  IPtr<ITaxItems> empty = ListOf({});
  EXPECT_EQ(bonus->UpdateBasicData(empty, "正常工资薪金"), -1);
  EXPECT_EQ(ErrorCode(bonus.Get()), 2002036);
  EXPECT_EQ(ErrorText(bonus.Get()),
            "纳税人[张伟]证照号码[110101198003151239]的[正常工资薪金]相关信息不存在。");
  EXPECT_EQ(bonus->GetDYGZ(), M("0"));
  EXPECT_EQ(bonus->GetDYGZJCFY(), M("0"));
  EXPECT_EQ(bonus->GetFYKCBZ(), M("0"));
}

}  // namespace
}  // namespace tax::testing
