// The whole-column edit on the rows that take the month's wage figures
// (annual bonus, enterprise annuity, early-retirement compensation): each
// row is refreshed from the taxpayer's wage row before it is edited, and a
// row whose refresh fails is left out without a log line.
#include <fstream>
#include <sstream>
#include <string>

#include "rtl/Text.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {
namespace {

class WageColumnTest : public WageManagerTest {
 protected:
  // Adds value to the column "录入金额" of every loaded row of m; the edit's
  // answer, with its log in log.
  int32_t AddToEntered(ITaxItemManager* m, const char* value) {
    IPtr<ITaxItems> rows = Load(m);
    const int32_t r = m->ModifyEntireColumn(rows.Get(), "＋", "录入金额", value, nullptr);
    log.clear();
    if (Code(m) == kErrLogFile) {
      std::ifstream in(Error(m), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      log = rtl::FromCP936(bytes.str());
    }
    return r;
  }
  std::string Row(const std::string& table, const std::string& nsrid, const std::string& columns) {
    return Scalar("SELECT " + columns + " FROM " + table + " WHERE NSRID='" + nsrid + "'");
  }

  std::string log;
};

// 1001 has a wage of 3000, 2000 short of its deductions: the edited bonus
// 25000 is taxed on 23000 at the 3 % of its twelfth. 1002 has no wage row
// of the month: its refresh fails and the row stays as stored, unnamed in
// the log.
TEST_F(WageColumnTest, BonusRowsAreRefreshedFromTheWageFirst) {
  WageRow("1001", "3000");
  BonusRow("1001", "24000");
  BonusRow("1002", "24000");
  IPtr<ITaxItemManager> m = Bonus();
  ASSERT_EQ(AddToEntered(m.Get(), "1000"), 0) << Error(m.Get());
  EXPECT_EQ(Row("QNYCXSR", "1001", "SRE_CJ||','||DYGZ||','||DYGZJCFY||','||YNSSDE||','||YNSE"),
            "25000,3000,5000,23000,690");
  EXPECT_EQ(Row("QNYCXSR", "1002", "SRE_CJ||','||ifnull(DYGZ, 0)"), "24000,0");
  EXPECT_NE(log.find("共处理[2]条信息，其中成功编辑[1]条。"), std::string::npos) << log;
  EXPECT_EQ(log.find("王芳"), std::string::npos) << log;
}

// The annuity (a back-filed month of 2013) takes the month's wage 4800
// against deductions of 5000: 1500 less the 200 shortfall is taxed at 3 %.
TEST_F(WageColumnTest, AnnuityRowsAreRefreshedFromTheWageFirst) {
  WageRow("1003", "4800");
  AnnuityRow("1003", "2013-03-01", "2013-03-31", "1000");
  AnnuityRow("1004", "2013-03-01", "2013-03-31", "1000");
  IPtr<ITaxItemManager> m = Annuity();
  ASSERT_EQ(AddToEntered(m.Get(), "500"), 0) << Error(m.Get());
  EXPECT_EQ(Row("QYNJB", "1003", "SRE||','||DYGZ||','||DYGZJCFY||','||YNSSDE||','||YNSE"),
            "1500,4800,5000,1300,39");
  EXPECT_NE(log.find("共处理[2]条信息，其中成功编辑[1]条。"), std::string::npos) << log;
  EXPECT_EQ(Row("QYNJB", "1004", "SRE_CJ"), "1000");
}

// Every refresh failing: nothing is edited and the edit fails, its log
// still handed back.
TEST_F(WageColumnTest, NoRowRefreshedMeansNothingSaved) {
  BonusRow("1002", "24000");
  IPtr<ITaxItemManager> m = Bonus();
  EXPECT_EQ(AddToEntered(m.Get(), "1000"), -1);
  EXPECT_EQ(Code(m.Get()), kErrLogFile);
  EXPECT_NE(log.find("共处理[1]条信息，其中成功编辑[0]条。"), std::string::npos) << log;
  EXPECT_EQ(Row("QNYCXSR", "1002", "SRE_CJ"), "24000");
}

// The compensation is edited and recomputed like the others.
TEST_F(WageColumnTest, CompensationRowsAreEdited) {
  WageRow("1004", "8000");
  CompensationRow("1004", "60000");
  IPtr<ITaxItemManager> m = Compensation();
  ASSERT_EQ(AddToEntered(m.Get(), "1200"), 0) << Error(m.Get());
  EXPECT_EQ(Row("NTBCB", "1004", "SRE_CJ||','||SRE||','||YJBCE"), "61200,61200,5100");
}

}  // namespace
}  // namespace tax::testing
