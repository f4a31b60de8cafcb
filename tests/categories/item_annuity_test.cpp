// The enterprise annuity: the tax from 2010 with the month's wage table, the
// tax before 2010 at the rate of the year's average taxable income with the
// old quick deductions, the period checks and the wage figures.
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

class AnnuityTest : public WageItemTest {
 protected:
  // Makes a new annuity record for the period from the first date to the second. It sets no
  // amounts, so each test adds its own before CalcTax.
  static IPtr<ITaxItemQYNJ> Record(int y1, int m1, int d1, int y2, int m2, int d2) {
    IPtr<ITaxItemQYNJ> item = NewQYNJ();
    item->SetQSRQ(rtl::EncodeDate(y1, m1, d1));
    item->SetZZRQ(rtl::EncodeDate(y2, m2, d2));
    return item;
  }
};

// The shortfall MSXMHJ is DYGZJCFY less DYGZ, and it reduces the contribution before the 3 % rate
// applies: 3500 - 3000 = 500, 1000 - 500 = 500, tax 15. Neither difference may go below 0, as the
// second and third rows show.
TEST_F(AnnuityTest, FromTwoThousandTenWithTheMonthsWage) {
  struct Case {
    const char* dygz;
    const char* msxmhj;
    const char* ynssde;
    const char* ynse;
  };
  const std::vector<Case> cases = {
      {"3000", "500", "500", "15"},  // the wage falls 500 short: 1000 - 500
      {"4000", "0", "1000", "30"},   // no shortfall: the whole contribution
      {"2000", "1500", "0", "0"},    // the shortfall exceeds the contribution
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dygz);
    IPtr<ITaxItemQYNJ> item = Record(2012, 3, 1, 2012, 3, 31);
    item->SetSRE_CJ(M("1000"));
    item->SetDYGZ(M(c.dygz));
    item->SetDYGZJCFY(M("3500"));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    // Only SRE_CJ was entered, so SRE must have been filled by CalcTax.
    EXPECT_EQ(item->GetSRE(), M("1000"));
    EXPECT_EQ(item->GetMSXMHJ(), M(c.msxmhj));
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    // The rate is 3 in the row with nothing taxable too, not 0.
    EXPECT_EQ(item->GetSL(), M("3"));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    EXPECT_EQ(item->GetSJYNSE(), M(c.ynse));
  }
}

// The average only picks the rate; the tax falls on the whole contribution. An average of 10000
// gives 20 %, so 10000 * 20 % - 375 = 1625. With the user's 15 % it is 1500 - 125 = 1375, and 17 %
// has no quick deduction, which leaves 1700.
TEST_F(AnnuityTest, BeforeTwoThousandTenAtTheYearsRate) {
  struct Case {
    const char* average;   // DNPJYNSSDE
    const char* userRate;  // null: from the average
    const char* sl;
    const char* sskcs;
    const char* ynse;
  };
  const std::vector<Case> cases = {
      {"10000", nullptr, "20", "375", "1625"},
      {"-5", nullptr, "5", "0", "500"},      // a negative average counts as 0
      {"10000", "15", "15", "125", "1375"},  // the user's rate wins
      {"10000", "17", "17", "0", "1700"},    // a rate outside the old table
  };
  for (const Case& c : cases) {
    // userRate may be null, and a string must not be built from a null pointer, so "-" takes its
    // place.
    SCOPED_TRACE(std::string(c.average) + " " + (c.userRate ? c.userRate : "-"));
    IPtr<ITaxItemQYNJ> item = Record(2009, 1, 1, 2009, 12, 31);
    // This month lies in 2012 while the period lies in 2009. The expected figures are those of the
    // old table, so the period has to decide the computation.
    item->SetSDYF("201203");
    item->SetSRE_CJ(M("10000"));
    item->SetDNPJYNSSDE(M(c.average));
    if (c.userRate) {
      item->SetSL(M(c.userRate));
      // The tag names SL as changed by the user and goes together with the rate. Rows with a null
      // rate set neither and expect the rate found from the average.
      item->SetTag("COL_USERCHANGE=SL;");
    }
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYNSSDE(), M("10000"));
    EXPECT_EQ(item->GetSL(), M(c.sl));
    EXPECT_EQ(item->GetSSKCS(), M(c.sskcs));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
  }
}

// A failure in the pre-2010 computation is the computation's failure: a tax
// left from an earlier run must not be reported as computed.
TEST_F(AnnuityTest, BeforeTwoThousandTenFailureIsReported) {
  IPtr<ITaxItemQYNJ> item = Record(2009, 1, 1, 2009, 12, 31);
  item->SetSRE_CJ(M("10000"));
  // The leftover tax. Were CalcTax to return 0 here, a caller would take 777 for the result.
  item->SetYNSE(M("777"));
  // Replaces the valid start date given to Record; the end date stays in 2009.
  item->SetQSRQ(1e12);  // no date: its month cannot be written
  EXPECT_EQ(item->CalcTax(""), -1);
  EXPECT_EQ(ErrorCode(item.Get()), kErrException);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(ErrorText(item.Get()).rfind("[TTaxItemQYNJ.CalcTax_HS]", 0), 0u);
}

// The last three rates are not in the table and give 0. 20.5 shows that a rate must match exactly
// and is not taken to the nearest entry.
TEST_F(AnnuityTest, OldQuickDeductions) {
  const std::vector<std::pair<double, double>> table = {
      {5, 0},     {10, 25},    {15, 125},   {20, 375}, {25, 1375}, {30, 3375},
      {35, 6375}, {40, 10375}, {45, 15375}, {3, 0},    {20.5, 0},  {0, 0}};
  for (const auto& [rate, quick] : table)
    EXPECT_EQ(TTaxItemQYNJ::GetSSKCSBySL(rate), quick) << rate;
}

TEST_F(AnnuityTest, PeriodChecks) {
  struct Case {
    int y1, m1, d1, y2, m2, d2;
    const char* field;
    const char* message;  // null: passes
  };
  // Each failing row breaks just one of the listed rules, so the expected field and message do not
  // depend on the order of the checks. November 2012 to January 2013, for instance, starts and
  // ends on proper month limits and fails only for crossing the year.
  const std::vector<Case> cases = {
      {2012, 3, 1, 2012, 3, 31, "", nullptr},
      {2012, 1, 1, 2012, 12, 31, "", nullptr},
      {2009, 1, 1, 2009, 12, 31, "", nullptr},
      {2014, 1, 1, 2014, 1, 31, "ZZRQ",
       "本报表仅适用于“补报2013年及以前年度月份的企业年金（企业缴纳部分）”的情形。"},
      {2012, 3, 2, 2012, 3, 31, "QSRQ", "起始日期不为月初第一天，请检查！"},
      {2012, 3, 1, 2012, 3, 30, "ZZRQ", "终止日期日期不为月末最后一天，请检查！"},
      {2012, 11, 1, 2013, 1, 31, "ZZRQ", "项目[所得起始、终止日期]只能在一个年度以内，请检查！"},
      {2009, 2, 1, 2009, 12, 31, "QSRQ",
       "所得终止日期在2010年以前时，所得起始日期必须为当年1月1号，请检查！"},
      {2009, 1, 1, 2009, 11, 30, "ZZRQ",
       "所得终止日期在2010年以前时，所得终止日期必须为当年12月31号，请检查！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y1) + "-" + std::to_string(c.m1) + "-" + std::to_string(c.d1));
    IPtr<ITaxItemQYNJ> item = Record(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2);
    item->SetSRE_CJ(M("1000"));
    item->SetDYGZ(M("8000"));
    // CalcTax comes first because it fills SRE, which Verify refuses when it is 0. It succeeds for
    // the wrong periods too; refusing those is left to Verify.
    ASSERT_EQ(item->CalcTax(""), 0);
    std::string field;
    const int32_t result = item->Verify(field, "");
    EXPECT_EQ(field, c.field);
    if (!c.message) {
      EXPECT_EQ(result, 0) << ErrorText(item.Get());
      // A passing row has a null message, which must not reach the comparison below.
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ErrorCode(item.Get()), 1);
    EXPECT_EQ(ErrorText(item.Get()), c.message);
  }

  // A contribution of 0 is refused on SRE.
  IPtr<ITaxItemQYNJ> item = Record(2012, 3, 1, 2012, 3, 31);
  item->SetSRE_CJ(M("0.5"));
  ASSERT_EQ(item->CalcTax(""), 0);
  // Set after CalcTax, which would otherwise overwrite it from SRE_CJ.
  item->SetSRE(M("0"));
  std::string field;
  EXPECT_EQ(item->Verify(field, ""), -1);
  EXPECT_EQ(field, "SRE");
  EXPECT_EQ(ErrorText(item.Get()), "企业缴费额不能小于等于0，请输入！");
}

TEST_F(AnnuityTest, RateListOfTheStartMonth) {
  IPtr<ITaxItemQYNJ> item = Record(2009, 1, 1, 2009, 12, 31);
  item->SetSDYF("201203");  // not the month asked for
  std::string list;
  // Starts at -1 so that the 0 expected below can only have been written by GetSLList.
  int32_t index = -1;
  EXPECT_EQ(item->GetSLList(list, index), 0);
  // The nine old rates in ascending order with two decimals, separated by CR LF and with none
  // after the last.
  EXPECT_EQ(list, "5.00\r\n10.00\r\n15.00\r\n20.00\r\n25.00\r\n30.00\r\n35.00\r\n40.00\r\n45.00");
  EXPECT_EQ(index, 0);
}

TEST_F(AnnuityTest, WageOfTheMonthIsNeverNegative) {
  IPtr<ITaxItemQYNJ> item = NewQYNJ();
  item->SetDYGZ(M("-5"));
  EXPECT_EQ(item->GetDYGZ(), M("0"));
  // The limit must hold for a value set by property name as well as through the setter. The 12.5
  // that follows shows that this path does store a valid amount.
  item->SetPropTextByName("DYGZ", "-7");
  EXPECT_EQ(item->GetDYGZ(), M("0"));
  item->SetPropTextByName("DYGZ", "12.5");
  EXPECT_EQ(item->GetDYGZ(), M("12.5"));
}

// DYGZ and YJSE are sums over the wage records, 5000 + 2000 and 7 + 0, while FYKCBZ is an average
// over the whole list: (3500 + 0) / 2 = 1750. The 50 set as ZYKCJZE does not show in DYGZJCFY,
// which is 3500 in both rows.
TEST_F(AnnuityTest, WageFiguresSumOverTheWageRecords) {
  IPtr<ITaxItemZCGZXJ> a = NewZCGZXJ();
  a->SetSRE_CJ(M("5000"));
  a->SetYJSE(M("7"));
  IPtr<ITaxItemZCGZXJ> b = NewZCGZXJ();
  b->SetSRE_CJ(M("2000"));
  b->SetFYKCBZ(M("0"));
  b->SetZYKCJZE(M("50"));
  ASSERT_EQ(a->CalcTax(""), 0);
  ASSERT_EQ(b->CalcTax(""), 0);
  struct Case {
    IPtr<ITaxItems> list;
    const char* dygz;
    const char* dygzjcfy;
    const char* fykcbz;
    const char* yjse;
  };
  const std::vector<Case> cases = {
      {ListOf({a.Get(), b.Get()}), "7000", "3500", "1750", "7"},
      // A record of another kind counts in the average only.
      {ListOf({a.Get(), NewQNYCXJJ().Get()}), "5000", "3500", "1750", "7"},
  };
  for (const Case& c : cases) {
    IPtr<ITaxItemQYNJ> item = NewQYNJ();
    IPtr<ITaxItems> list = c.list;
    EXPECT_EQ(item->UpdateBasicData(list, "正常工资薪金"), 0);
    EXPECT_EQ(item->GetDYGZ(), M(c.dygz));
    EXPECT_EQ(item->GetDYGZJCFY(), M(c.dygzjcfy));
    EXPECT_EQ(item->GetFYKCBZ(), M(c.fykcbz));
    EXPECT_EQ(item->GetYJSE(), M(c.yjse));
  }
  IPtr<ITaxItemQYNJ> item = NewQYNJ();
  IPtr<ITaxItems> empty = ListOf({});
  // With no records there is nothing to sum or average, so the call must fail with its own error
  // code instead of returning 0.
  EXPECT_EQ(item->UpdateBasicData(empty, "正常工资薪金"), -1);
  EXPECT_EQ(ErrorCode(item.Get()), 2002036);
}

}  // namespace
}  // namespace tax::testing
