// Deduction standards by period, the current period, and the local figures
// with a withholding agent's own values in place of the shipped ones.
#include <gtest/gtest.h>

#include <string>

#include "frame/f_CodeDictIntf.h"
#include "host/dict/CodeDictAccessImpl.h"
#include "host/dict/DictJson.h"

namespace {

using rtl::Currency;

// Turns a decimal text into an amount without going through floating point, so 1880.28 is compared
// exactly. A text that cannot be parsed records a failure and gives 0.
Currency C(const std::string& text) {
  int64_t raw = 0;
  EXPECT_TRUE(host::TryParseMoneyRaw(text, raw)) << text;
  return Currency::FromRaw(raw);
}

// A fresh dictionary per test: the current period and the agent's figures
// are state.
class TaxParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    access_ = host::TCodeDictAccess::Load(TAX_DATA_DIR, error);
    ASSERT_TRUE(access_) << error;
    ASSERT_EQ(access_->GetTaxParamDict(params_), 0);
  }

  tax::IPtr<tax::ICodeDictAccess> access_;
  tax::IPtr<tax::ITaxParamDict> params_;
};

TEST_F(TaxParamsTest, DeductionStandardsByPeriod) {
  // The months come in pairs around each change, such as 200802 and 200803, so a limit that is off
  // by one month shows up.
  struct Case {
    const char* month;
    const char* standard;
    const char* additional;
    const char* foreign;
  } cases[] = {
      {"199401", "800", "3200", "4000"},  {"200512", "800", "3200", "4000"},
      {"200601", "1600", "3200", "4800"}, {"200802", "1600", "3200", "4800"},
      {"200803", "2000", "2800", "4800"}, {"201108", "2000", "2800", "4800"},
      {"201109", "3500", "1300", "4800"}, {"201809", "3500", "1300", "4800"},
      {"201810", "5000", "0", "5000"},    {"202306", "5000", "0", "5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    // Asked before the current period is moved: at 200601 it is still 200512 from the case before,
    // so the argument alone must decide.
    EXPECT_EQ(params_->GetDeductionStandardOf(c.month), C(c.standard));
    EXPECT_EQ(params_->GetForeignDeductionStandardOf(c.month), C(c.foreign));
    // The same values as the current period.
    ASSERT_EQ(params_->SetCurrentSDYF(c.month), 0);
    EXPECT_EQ(params_->GetDeductionStandard(), C(c.standard));
    // The foreign standard is the sum of the other two, for example 3500 + 1300 = 4800 for 201109.
    EXPECT_EQ(params_->GetAdditionalDeduction(), C(c.additional));
    EXPECT_EQ(params_->GetForeignDeductionStandard(), C(c.foreign));
  }
}

TEST_F(TaxParamsTest, CurrentPeriod) {
  // None set: the latest period.
  EXPECT_EQ(params_->GetCurrentSDYF(), "");
  EXPECT_EQ(params_->GetDeductionStandard(), C("5000"));

  ASSERT_EQ(params_->SetCurrentSDYF("201205"), 0);
  EXPECT_EQ(params_->GetCurrentSDYF(), "201205");
  // Too short, month 00, month 13, a separator, and letters: a period is six digits with a month
  // from 01 to 12.
  for (const char* bad : {"2012", "201200", "201213", "2012-05", "abcdef"}) {
    EXPECT_EQ(params_->SetCurrentSDYF(bad), -1) << bad;
    // A refused period leaves the one set before in force.
    EXPECT_EQ(params_->GetCurrentSDYF(), "201205");
  }
  // Empty text is accepted and takes the period back to none, so the latest standard applies
  // again.
  ASSERT_EQ(params_->SetCurrentSDYF(""), 0);
  EXPECT_EQ(params_->GetDeductionStandard(), C("5000"));
}

TEST_F(TaxParamsTest, MonthsWithoutValueAnswerZero) {
  // 199312 is a proper month but lies before the first standard. Empty text does not stand for the
  // latest or the current period here, unlike in SetCurrentSDYF.
  for (const char* month : {"199312", "", "2012", "201213"}) {
    SCOPED_TRACE(month);
    EXPECT_EQ(params_->GetDeductionStandardOf(month).Raw(), 0);
    EXPECT_EQ(params_->GetForeignDeductionStandardOf(month).Raw(), 0);
    EXPECT_EQ(params_->GetHousingFundCapOf(month).Raw(), 0);
    EXPECT_EQ(params_->GetAvgMonthlyWageOf(month).Raw(), 0);
    EXPECT_EQ(params_->GetAnnuityCapOf(month).Raw(), 0);
  }
}

TEST_F(TaxParamsTest, ShippedLocalFiguresChangeInJuly) {
  EXPECT_EQ(params_->GetAvgMonthlyWageOf("201206"), C("4672"));
  EXPECT_EQ(params_->GetAvgMonthlyWageOf("201207"), C("5223"));
  EXPECT_EQ(params_->GetHousingFundCapOf("201207"), C("1880.28"));  // 3 × 12 % of the wage
  EXPECT_EQ(params_->GetAnnuityCapOf("201207"), C("626.76"));       // 3 × 4 %
  ASSERT_EQ(params_->SetCurrentSDYF("201207"), 0);
  EXPECT_EQ(params_->GetAvgMonthlyWage(), C("5223"));
  EXPECT_EQ(params_->GetHousingFundCap(), C("1880.28"));
  // A yearly figure: 12 × 5223 = 62676.
  EXPECT_EQ(params_->GetAvgWageForExemption(), C("62676"));
}

TEST_F(TaxParamsTest, AgentFiguresReplaceTheShippedOnesFromTheirMonth) {
  // Three decimals on purpose: the figure must come back as set, not rounded to two.
  ASSERT_EQ(params_->SetLocalFigure("housingFundCap", "201301", C("1234.567")), 0);
  ASSERT_EQ(params_->SetLocalFigure("housingFundCap", "201401", C("1500")), 0);
  ASSERT_EQ(params_->SetLocalFigure("avgWageForExemption", "201301", C("70000")), 0);

  EXPECT_EQ(params_->GetHousingFundCapOf("201212"), C("1880.28"));  // before: shipped
  EXPECT_EQ(params_->GetHousingFundCapOf("201301"), C("1234.567"));
  EXPECT_EQ(params_->GetHousingFundCapOf("201312"), C("1234.567"));
  // An agent's figure stays in force until the next one of its own, so the last one also covers
  // years far after its month.
  EXPECT_EQ(params_->GetHousingFundCapOf("201907"), C("1500"));
  // Figures are replaced one by one; an own housing fund cap leaves the wage as shipped.
  EXPECT_EQ(params_->GetAvgMonthlyWageOf("201307"), C("5793"));  // not overridden

  // Setting a month again replaces its value, also for a month read before.
  EXPECT_EQ(params_->GetHousingFundCapOf("201306"), C("1234.567"));
  ASSERT_EQ(params_->SetLocalFigure("housingFundCap", "201301", C("1000")), 0);
  EXPECT_EQ(params_->GetHousingFundCapOf("201306"), C("1000"));

  ASSERT_EQ(params_->SetCurrentSDYF("201305"), 0);
  EXPECT_EQ(params_->GetHousingFundCap(), C("1000"));
  EXPECT_EQ(params_->GetAvgWageForExemption(), C("70000"));

  params_->ClearLocalFigures();
  // Clearing brings the shipped values back but keeps the current period 201305, for which the
  // exemption wage is again 62676.
  EXPECT_EQ(params_->GetHousingFundCapOf("201306"), C("1880.28"));
  EXPECT_EQ(params_->GetAvgWageForExemption(), C("62676"));
}

TEST_F(TaxParamsTest, RefusedAgentFigures) {
  // Only the local figures can be replaced; the deduction standard is not among them.
  EXPECT_EQ(params_->SetLocalFigure("deductionStandard", "201301", C("1")), -1);
  EXPECT_EQ(params_->SetLocalFigure("housingFundCap", "2013", C("1")), -1);
  EXPECT_EQ(params_->SetLocalFigure("housingFundCap", "201301", C("-0.01")), -1);
  // None of the refused calls may leave a trace, so the shipped value still answers.
  EXPECT_EQ(params_->GetHousingFundCapOf("201306"), C("1880.28"));
}

TEST_F(TaxParamsTest, HealthInsuranceLimits) {
  // The last month before the limits begin. Until then both are 0, and from 201601 the second is
  // twelve times the first: 12 × 200 = 2400.
  ASSERT_EQ(params_->SetCurrentSDYF("201512"), 0);
  EXPECT_EQ(params_->GetHealthInsuranceLimitA().Raw(), 0);
  EXPECT_EQ(params_->GetHealthInsuranceLimitB().Raw(), 0);
  ASSERT_EQ(params_->SetCurrentSDYF("201601"), 0);
  EXPECT_EQ(params_->GetHealthInsuranceLimitA(), C("200"));
  EXPECT_EQ(params_->GetHealthInsuranceLimitB(), C("2400"));
}

}  // namespace
