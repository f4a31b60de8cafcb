// The early-retirement compensation: the month's share with the month's
// wage finds the rate, the whole compensation bears it; the check of the
// month count and of the wage's tax; the wage figures; the monthly key.
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

using CompensationTest = WageItemTest;

TEST_F(CompensationTest, ShareOfAMonthFindsTheRate) {
  struct Case {
    const char* sre;
    int32_t months;
    const char* dygz;
    const char* fykcbz;
    const char* yjbce;
    const char* yynssde;
    const char* sl;
    const char* ynssde;
    const char* ynse;
  };
  const std::vector<Case> cases = {
      // 5000 + 120000 / 24 - 3500 = 6500 in the 20 % bracket.
      {"120000", 24, "5000", "3500", "5000", "6500", "20", "121500", "23745"},
      // A month count of 0 takes the whole compensation as the share.
      {"120000", 0, "5000", "3500", "120000", "121500", "45", "121500", "41170"},
      // No wage record: the share alone, the whole compensation.
      {"12000", 12, "0", "0", "1000", "1000", "3", "12000", "360"},
      // A wage below the standard: the share's taxable amount is negative
      // and goes to the host unchanged; the whole taxable amount is clamped.
      {"1200", 12, "1000", "3500", "100", "-2400", "3", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sre) + " / " + std::to_string(c.months));
    IPtr<ITaxItemNTYCXBC> item = NewNTYCXBC();
    EXPECT_EQ(item->GetFTYFS(), 1);
    item->SetSRE_CJ(M(c.sre));
    item->SetFTYFS(c.months);
    item->SetDYGZ(M(c.dygz));
    item->SetFYKCBZ(M(c.fykcbz));
    item->SetYJSE(M("45"));
    item->SetJMSE(M("9"));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYJBCE(), M(c.yjbce));
    EXPECT_EQ(item->GetYYNSSDE(), M(c.yynssde));
    EXPECT_EQ(item->GetSL(), M(c.sl));
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    EXPECT_EQ(item->GetJMSE(), M("0"));
    EXPECT_EQ(item->GetSJYNSE(), M(c.ynse) - M("45"));
    EXPECT_EQ(item->GetSRE_SF(), M(c.sre) - item->GetSJYNSE());
    EXPECT_EQ(item->GetMSXMHJ(), M(c.fykcbz));
  }
}

TEST_F(CompensationTest, CheckOfMonthsAndWageTax) {
  struct Case {
    int32_t months;
    const char* yjseAboveTax;  // added to YNSE after the computation
    int32_t code;
    const char* field;
    const char* message;  // null: passes
  };
  const std::vector<Case> cases = {
      {0, "0", 1, "FTYFS", "项目[分摊月份数]不能小于等于0，请检查！"},
      {-3, "0", 1, "FTYFS", "项目[分摊月份数]不能小于等于0，请检查！"},
      {999, "0", 0, "", nullptr},
      {1000, "0", 1, "FTYFS", "项目[分摊月份数]超过有效范围[999]！"},
      {12, "0.01", 1, "SRE", "项目[已缴税额]不能大于应纳税额，请重新录入补偿收入！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.months);
    IPtr<ITaxItemNTYCXBC> item = NewNTYCXBC();
    item->SetSRE_CJ(M("120000"));
    item->SetFTYFS(c.months);
    ASSERT_EQ(item->CalcTax(""), 0);
    // The wage's tax as the wage record gives it, after the computation.
    item->SetYJSE(item->GetYNSE() + M(c.yjseAboveTax));
    std::string field;
    const int32_t result = item->Verify(field, "");
    EXPECT_EQ(field, c.field);
    if (!c.message) {
      EXPECT_EQ(result, 0) << ErrorText(item.Get());
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ErrorCode(item.Get()), c.code);
    EXPECT_EQ(ErrorText(item.Get()), c.message);
  }
}

TEST_F(CompensationTest, WageFiguresAndTheWagesTax) {
  IPtr<ITaxItemZCGZXJ> wage = NewZCGZXJ();
  wage->SetSRE_CJ(M("5000"));
  wage->SetZYKCJZE(M("100"));
  ASSERT_EQ(wage->CalcTax(""), 0);
  ASSERT_EQ(wage->GetSJYNSE(), M("42"));  // (5000 - 3600) × 3 %

  IPtr<ITaxItemNTYCXBC> item = NewNTYCXBC();
  IPtr<ITaxItems> list = ListOf({wage.Get()});
  EXPECT_EQ(item->UpdateBasicData(list, "正常工资薪金"), 0);
  EXPECT_EQ(item->GetDYGZ(), M("5000"));
  EXPECT_EQ(item->GetDYGZJCFY(), M("3500"));
  EXPECT_EQ(item->GetFYKCBZ(), M("3500"));
  EXPECT_EQ(item->GetYJSE(), M("42"));

  IPtr<ITaxItems> empty = ListOf({});
  EXPECT_EQ(item->UpdateBasicData(empty, "正常工资薪金"), -1);
  EXPECT_EQ(ErrorCode(item.Get()), 2002036);
  for (const rtl::Currency& v :
       {item->GetDYGZ(), item->GetDYGZJCFY(), item->GetFYKCBZ(), item->GetYJSE()})
    EXPECT_EQ(v, M("0"));
}

TEST_F(CompensationTest, KeyOfTheDeclarationMonth) {
  OpenAgent(false, 1);
  std::string error, march, april;
  ASSERT_TRUE(Host().Session().OpenMonth("202403", "", error)) << error;
  NewNTYCXBC("202401")->GetItemKey(march);
  EXPECT_EQ(march, "N1_0107_2024-03-01_2024-03-31");
  ASSERT_TRUE(Host().Session().OpenMonth("202404", "", error)) << error;
  NewNTYCXBC("202401")->GetItemKey(april);
  EXPECT_EQ(april, "N1_0107_2024-04-01_2024-04-30");
}

}  // namespace
}  // namespace tax::testing
