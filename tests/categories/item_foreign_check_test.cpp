// Foreign personnel's wages: the record check after the regular wage check.
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

// Each test takes a fresh passing record and changes only the fields it is about, so a refusal by
// Verify can be put down to that change. Most changes come after CalcTax and are not computed
// again: Verify then sees them beside the earlier results.
class ForeignCheckTest : public WageItemTest {
 protected:
  // A record that passes: 20000 paid inside the country, 20 of 31 days
  // inside, formula 1, the foreigners' standard 4800, its tax computed.
  static IPtr<ITaxItemWJRYGZXJ> PassingRecord() {
    // January 2012 gives the 31 days. The tax on the whole 20000 is 15200 × 25 % - 1005 = 2795, of
    // which formula 1 keeps 20 / 31.
    IPtr<ITaxItemWJRYGZXJ> item = NewWJRYGZXJ("201201");
    item->SetJNSDJNZF(M("20000"));
    item->SetJNTS(20);
    item->SetSYGS(1);
    // EXPECT, not ASSERT: a fatal assertion needs a function returning void, and this one returns
    // the record.
    EXPECT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    return item;
  }

  static int32_t Check(ITaxItemWJRYGZXJ* item, std::string& field) {
    // Emptied first, so that a name found here afterwards comes from this call of Verify.
    field.clear();
    return item->Verify(field, "");
  }
};

// The check accepts exactly the formula codes the computation knows.
TEST_F(ForeignCheckTest, FormulaCodeMustBeOneTheComputationKnows) {
  for (int32_t sygs : {-1, 0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(sygs);
    IPtr<ITaxItemWJRYGZXJ> item = PassingRecord();
    item->SetSYGS(sygs);
    // The expectation is taken from the computation itself: codes 0 to 4 return 0, while -1, 5 and
    // 6 find no formula. The record's income matters here, since without income CalcTax passes
    // even with code -1.
    const bool computes = item->CalcTax("") == 0;
    std::string field;
    const int32_t result = Check(item.Get(), field);
    EXPECT_EQ(result == 0, computes);
    if (result != 0) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(field, "SYGS");
      EXPECT_EQ(ErrorText(item.Get()), "项目[适用公式]不在选择范围【0, 1, 2, 3, 4】内，请检查！");
    }
  }
}

TEST_F(ForeignCheckTest, ClearedRecordFailsOnTheFormulaEvenInFillMode) {
  IPtr<ITaxItemWJRYGZXJ> item = PassingRecord();
  // Set after PassingRecord, whose own CalcTax must still go by formula code 1 and not by the
  // residence rules.
  SetFillMode("1");
  item->SetSYGS(-1);
  item->SetZHJZNS(4);  // five years or more: the rules give ratio 1
  // The computation accepts the record because fill mode does not look at SYGS; the refusal below
  // therefore comes from the check alone.
  ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
  std::string field;
  EXPECT_EQ(Check(item.Get(), field), -1);
  EXPECT_EQ(field, "SYGS");
}

TEST_F(ForeignCheckTest, RangesOfTheIncomePartsAndAllowances) {
  // The first name serves twice: it sets the value and is the field name Verify must report. The
  // second is the label expected in brackets in the message.
  const std::vector<std::pair<const char*, const char*>> props = {{"JNSDJNZF", "境内所得境内支付"},
                                                                  {"JWSDJNZF", "境外所得境内支付"},
                                                                  {"JNSDJWZF", "境内所得境外支付"},
                                                                  {"JWSDJWZF", "境外所得境外支付"},
                                                                  {"ZFBT", "住房补贴"},
                                                                  {"HSBT", "伙食补贴"},
                                                                  {"XYF", "洗衣费"},
                                                                  {"BQF", "搬迁费"},
                                                                  {"CCBT", "出差补贴"},
                                                                  {"TQF", "探亲费"},
                                                                  {"YYPXF", "语言培训费"},
                                                                  {"ZNJYF", "子女教育经费"},
                                                                  {"QTFY", "其他费用"}};
  for (const auto& [prop, label] : props) {
    for (const auto& [value, code] : std::vector<std::pair<const char*, int32_t>>{
             {"1000000000", 2002049}, {"-0.01", 2002048}}) {
      SCOPED_TRACE(std::string(prop) + " " + value);
      // A new record for each value, otherwise the bad amount of an earlier round would still be
      // there and could be reported first.
      IPtr<ITaxItemWJRYGZXJ> item = PassingRecord();
      item->SetPropTextByName(prop, value);
      std::string field;
      EXPECT_EQ(Check(item.Get(), field), -1);
      EXPECT_EQ(field, prop);
      EXPECT_EQ(ErrorCode(item.Get()), code);
      EXPECT_NE(ErrorText(item.Get()).find(std::string("[") + label + "]"), std::string::npos);
    }
  }
}

TEST_F(ForeignCheckTest, WorkingDaysAgainstTheMonth) {
  const char* kSum = "项目[境内、境外工作天数]之和不能大于当月天数！";
  const char* kPlain = "项目[境内、境外工作天数]不能大于当月天数！";
  struct Case {
    double jnts;
    double jwts;
    int32_t sygs;
    const char* field;
    const char* message;  // null: passes
  };
  // In the first three cases neither 20 nor 12 exceeds 31, but their sum 32 does; the formula code
  // only selects the wording. 20.5 + 10.5 is exactly 31 and passes, so the limit itself is
  // allowed.
  const std::vector<Case> cases = {
      {20, 12, 1, "JNTS", kPlain},
      {20, 12, 2, "JNTS", kSum},
      {20, 12, 3, "JNTS", kSum},
      {20.5, 10.5, 1, "", nullptr},
      {-0.5, 0, 1, "JNTS", "境内工作天数不能小于0！"},
      {0, -0.5, 1, "JWTS", "境外工作天数不能小于0！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.jnts) + " + " + std::to_string(c.jwts));
    IPtr<ITaxItemWJRYGZXJ> item = PassingRecord();  // DYTS 31
    item->SetJNTS(c.jnts);
    item->SetJWTS(c.jwts);
    item->SetSYGS(c.sygs);
    std::string field;
    const int32_t result = Check(item.Get(), field);
    EXPECT_EQ(field, c.field);
    if (!c.message) {
      EXPECT_EQ(result, 0) << ErrorText(item.Get());
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ErrorText(item.Get()), c.message);
  }
}

TEST_F(ForeignCheckTest, DeductionStandardOfForeignPersonnel) {
  struct Case {
    const char* fykcbz;
    const char* message;  // null: passes
  };
  const std::vector<Case> cases = {
      {"4800", nullptr},
      // Passes the regular rule (no taxpayer: 0, 3500 and 4800), not this one.
      {"3500", "费用扣除标准不符合规定4800！"},
      {"0", "费用扣除标准不符合规定4800！"},
      // Fails the regular rule first, with its message.
      {"5000", "费用扣除标准不 符合规定(0或者3500或者4800)！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fykcbz);
    IPtr<ITaxItemWJRYGZXJ> item = PassingRecord();
    // Set after the computation, so only the standard differs from the passing record; the tax
    // still rests on 4800.
    item->SetFYKCBZ(M(c.fykcbz));
    std::string field;
    const int32_t result = Check(item.Get(), field);
    if (!c.message) {
      EXPECT_EQ(result, 0) << ErrorText(item.Get());
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(field, "FYKCBZ");
    EXPECT_EQ(ErrorText(item.Get()), c.message);
  }
}

TEST_F(ForeignCheckTest, ExemptAllowancesAboveIncomeWarn) {
  // Equal amounts pass; one cent less income gives the warning.
  for (const auto& [sre, result] :
       std::vector<std::pair<const char*, int32_t>>{{"5000", 0}, {"4999.99", 1}}) {
    SCOPED_TRACE(sre);
    IPtr<ITaxItemWJRYGZXJ> item = PassingRecord();
    // Both totals are written directly after CalcTax, because a further computation would rebuild
    // them from the income parts and the allowances.
    item->SetMSSD(M("5000"));
    item->SetSRE(M(sre));
    std::string field;
    // A warning returns 1, not the -1 of a refusal, and names no field.
    EXPECT_EQ(Check(item.Get(), field), result);
    EXPECT_EQ(field, "");
    // The own warning replaces the regular check's about deductions above income.
    if (result == 1) {
      EXPECT_EQ(ErrorText(item.Get()), "请注意：\r\n\r\n[免税所得]大于了[收入总额]。");
    }
  }
}

}  // namespace
}  // namespace tax::testing
