// A special-industry wage row whose income-item code has no table in its
// month fails with the wage items' message instead of storing a tax of 0.
#include "tests/categories/xsg_tdhy_fixture.h"

namespace tax::testing {
namespace {

using TDHYNoTableTest = CategoryTest;

TEST_F(TDHYNoTableTest, ItemCodeWithoutTableFails) {
  IPtr<ITaxItemTDHY> row = NewRow();
  ASSERT_TRUE(row);
  row->SetSRE_CJ(Money("240000"));
  row->SetSDXM("0105");
  EXPECT_EQ(row->CalcTax(""), -1);
  EXPECT_EQ(ErrorCode(row.Get()), kErrException);
  EXPECT_EQ(Message(row.Get()), "[TTaxItemTDHY.CalcTax_HS]所得月份[" + row->GetSDYF() +
                                    "]没有适用的工资薪金税率表，不能计算税款！");

  // With its own code the row computes.
  row->SetSDXM("0106");
  EXPECT_EQ(row->CalcTax(""), 0) << Message(row.Get());
  EXPECT_GT(row->GetYNSE(), Money("0"));
}

}  // namespace
}  // namespace tax::testing
