// The wage managers' guards: a wage row that a dependent row of its month
// relies on cannot be deleted, alone or with its whole month.
#include <ostream>
#include <string>

#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {
namespace {

// One dependent category, the wage manager that guards it and the name the
// refusal gives it.
enum TDependent { dBonus, dCompensation, dAnnuity };

struct TGuardCase {
  const char* label;
  bool foreign;
  TDependent dependent;
  const char* name;
};
void PrintTo(const TGuardCase& c, std::ostream* os) { *os << c.label; }

class WageDeleteGuardTest : public WageManagerTest,
                            public ::testing::WithParamInterface<TGuardCase> {
 protected:
  void Dependent(TDependent kind, const std::string& nsrid) {
    switch (kind) {
      case dBonus:
        return BonusRow(nsrid);
      case dCompensation:
        return CompensationRow(nsrid);
      case dAnnuity:
        return AnnuityRow(nsrid, "2012-03-01", "2012-03-31");
    }
  }
};

TEST_P(WageDeleteGuardTest, DeletingTheWageRowOfATaxpayerWithADependentRowIsRefused) {
  const TGuardCase& c = GetParam();
  const std::string guarded = c.foreign ? "1006" : "1001";
  const std::string free = c.foreign ? "1007" : "1002";
  const std::string table = c.foreign ? "WJRYXJMXB" : "ZCGZXJMXB";
  for (const std::string& id : {guarded, free})
    c.foreign ? ForeignWageRow(id, "20000") : WageRow(id, "9000");
  Dependent(c.dependent, guarded);

  IPtr<ITaxItemManager> m = c.foreign ? ForeignWages() : Wages();
  IPtr<ITaxItems> items = Load(m.Get());
  ASSERT_EQ(items->GetCount(), 2);
  // The save goes through for the other taxpayer.
  ASSERT_EQ(m->SaveObjects(items.Get(), "SAVETYPE=DELETE;", nullptr), 0) << Error(m.Get());
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(NSRID) FROM " + table + " WHERE SDYF='202403'"), guarded);
  IPtr<IErrorInfo> error;
  m->GetErrorInfo(error);
  ASSERT_EQ(error->GetCode(), kErrLogFile);
  EXPECT_NE(error->GetErrorMsg().find(std::string("系统存在与[202403]工资薪金相关的[") + c.name +
                                      "]明细数据，不能删除。"),
            std::string::npos)
      << error->GetErrorMsg();
}

INSTANTIATE_TEST_SUITE_P(
    Categories, WageDeleteGuardTest,
    ::testing::Values(
        TGuardCase{"RegularBonus", false, dBonus, "全年一次性奖金收入"},
        TGuardCase{"RegularCompensation", false, dCompensation,
                   "内退一次性补偿金"},
        TGuardCase{"RegularAnnuity", false, dAnnuity, "企业年金"},
        TGuardCase{"ForeignBonus", true, dBonus, "全年一次性奖金收入"},
        TGuardCase{"ForeignCompensation", true, dCompensation,
                   "内退一次性补偿"}),
    [](const ::testing::TestParamInfo<TGuardCase>& info) { return info.param.label; });

// A whole-month delete: the month the delete names is the one checked. The
// sample holds regular wage rows of 202402; 202403 is the open month.
struct TMonthCase {
  const char* label;
  const char* delsdyf;      // the DELSDYF of the save; empty: the open month
  const char* bonusMonth;   // the month of 1001's bonus row
  bool refused;
  const char* wagesLeft202402;
  const char* wagesLeft202403;
};
void PrintTo(const TMonthCase& c, std::ostream* os) { *os << c.label; }

class WageMonthDeleteTest : public WageManagerTest,
                            public ::testing::WithParamInterface<TMonthCase> {};

TEST_P(WageMonthDeleteTest, TheMonthBeingDeletedIsTheOneChecked) {
  const TMonthCase& c = GetParam();
  WageRow("1001", "9000");
  BonusRow("1001", "24000", {{"SDYF", c.bonusMonth}});
  IPtr<ITaxItemManager> m = Wages();
  std::string params = "SAVETYPE=DELFFYF;";
  if (*c.delsdyf) params += std::string("DELSDYF=") + c.delsdyf + ";";
  EXPECT_EQ(m->SaveObjects(nullptr, params, nullptr), c.refused ? -1 : 0) << Error(m.Get());
  if (c.refused) {
    EXPECT_EQ(Code(m.Get()), kErrRelatedRowsExist);
    const std::string month = *c.delsdyf ? c.delsdyf : "202403";
    EXPECT_EQ(Error(m.Get()), "系统存在与[" + month +
                                  "]工资薪金相关的[全年一次性奖金收入]明细数据，不能删除。\r\n"
                                  "可能还存在其它相关数据，请检查！");
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF='202402'"), c.wagesLeft202402);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF='202403'"), c.wagesLeft202403);
}

INSTANTIATE_TEST_SUITE_P(
    Months, WageMonthDeleteTest,
    ::testing::Values(
        TMonthCase{"OpenMonthWithBonus", "", "202403", true, "4", "1"},
        TMonthCase{"NamedOpenMonthWithBonus", "202403", "202403", true, "4", "1"},
        // The bonus of the open month does not hold up the delete of another.
        TMonthCase{"EarlierMonthWithoutBonus", "202402", "202403", false, "0", "1"},
        // The bonus of the deleted month does, though the open month has none.
        TMonthCase{"EarlierMonthWithBonus", "202402", "202402", true, "4", "1"},
        TMonthCase{"OpenMonthWithoutBonus", "", "202402", false, "4", "0"}),
    [](const ::testing::TestParamInfo<TMonthCase>& info) { return info.param.label; });

TEST_F(WageManagerTest, ADependentRowEnteredAfterInitStillGuardsItsWageRow) {
  WageRow("1001", "9000");
  IPtr<ITaxItemManager> m = Wages();
  std::string reserved;
  ASSERT_EQ(m->Init(reserved), 0);
  CompensationRow("1001");
  IPtr<ITaxItems> items = Load(m.Get());
  // The only row is refused: nothing is written and the save fails.
  EXPECT_EQ(m->SaveObjects(items.Get(), "SAVETYPE=DELETE;", nullptr), -1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF='202403'"), "1");
}

}  // namespace
}  // namespace tax::testing
