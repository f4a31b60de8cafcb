// The taxpayer lists of a month: taxpayers without records, with a zero or
// non-zero income sum, with a zero or non-zero tax sum, read from the table
// or from the caller's items.
#include <algorithm>
#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ServiceImpl.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

class MonthListTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    RegisterTaxItemClass("0101", &TTestItem::ClassInfo, &TTestManager::ClassInfo);
    InitManager();
  }

  void Row(const std::string& nsrid, const char* sre, const char* sjynse,
           const std::string& sdyf = "202403", int cbbz = 0, int kjywrid = 1) {
    Exec(
        FormatQuoted("INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, SRE, SJYNSE, QSRQ,"
                     " ZZRQ, SKFDFS, CBBZ) VALUES (%d, %q, '0101', %q, '202404', %q, %q,"
                     " '2024-03-01', '2024-03-31', 1, %d)",
                     {kjywrid, nsrid, sdyf, sre, sjynse, cbbz}));
  }

  // The month of the fixture:
  //   1001  one record of income 0 and tax 0;
  //   1002  records of income 0 and 5000, tax 0 and 345;
  //   1004  income 3000, tax 0;
  //   1008  income 0, tax 0, but no change record of 202403 (unusable);
  //   1003  only rows that do not count: another month and state flag 1;
  //   1006  only a row of another withholding agent;
  //   1005, 1007 no rows at all.
  void MonthRows() {
    Row("1001", "0", "0");
    Row("1002", "0", "0");
    Row("1002", "5000", "345");
    Row("1004", "3000", "0");
    Row("1008", "0", "0");
    Row("1003", "100", "10", "202402");
    Row("1003", "100", "10", "202403", 1);
    Row("1006", "100", "10", "202403", 0, 2);
  }

  static std::vector<std::string> NsrIds(INsrItems* list) {
    std::vector<std::string> ids;
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
      IPtr<INsrItem> nsr;
      list->GetNsrItem(i, nsr);
      ids.push_back(nsr ? nsr->GetNSRID() : "<none>");
    }
    return ids;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  std::vector<std::string> List(int32_t option, const std::string& sdyf = "",
                                ITaxItems* taxItems = nullptr) {
    IPtr<INsrItems> list;
    EXPECT_EQ(mgr->LoadNsrByOption(list, true, sdyf, option, nullptr, taxItems), 0) << ErrorText();
    return Sorted(NsrIds(list.Get()));
  }
};

using Ids = std::vector<std::string>;

TEST_F(MonthListTest, EachOptionListsItsTaxpayers) {
  MonthRows();
  struct Case {
    int32_t option;
    Ids expected;
  } cases[] = {
      // Without records and usable in the month: 1008 has no change record.
      {0, {"1003", "1005", "1006", "1007"}},
      // Options 1 to 4 test no usability: 1008 is listed by its sums.
      {1, {"1001", "1008"}},
      {2, {"1002", "1004"}},
      {3, {"1001", "1004", "1008"}},
      {4, {"1002"}},
  };
  for (const Case& c : cases) EXPECT_EQ(List(c.option), c.expected) << "option " << c.option;
}

TEST_F(MonthListTest, TheCallersItemsStandForTheTable) {
  MonthRows();
  IPtr<ITaxItems> items;
  mgr->NewTaxItems(items);
  for (const char* id : {"1002", "1004"}) {
    IPtr<ITaxItem> item = NewItem();
    item->SetNSRID(id);
    items->AddTaxItem(item.Get());
  }
  // No grouping applies: the items decide.
  EXPECT_EQ(List(1, "", items.Get()), (Ids{"1002", "1004"}));
  EXPECT_EQ(List(2, "", items.Get()), (Ids{"1002", "1004"}));
  EXPECT_EQ(List(0, "", items.Get()), (Ids{"1001", "1003", "1005", "1006", "1007"}));
}

TEST_F(MonthListTest, WithoutClearFirstTheListGrows) {
  MonthRows();
  IPtr<INsrItems> list;
  ASSERT_EQ(mgr->LoadNsrByOption(list, true, "", 4, nullptr, nullptr), 0) << ErrorText();
  ASSERT_EQ(mgr->LoadNsrByOption(list, false, "", 2, nullptr, nullptr), 0) << ErrorText();
  // 1002 is found again and added again.
  EXPECT_EQ(NsrIds(list.Get()), (Ids{"1002", "1002", "1004"}));
  ASSERT_EQ(mgr->LoadNsrByOption(list, true, "", 4, nullptr, nullptr), 0) << ErrorText();
  EXPECT_EQ(NsrIds(list.Get()), (Ids{"1002"}));
}

TEST_F(MonthListTest, TheMonthArgument) {
  MonthRows();
  // Only blanks: the open month.
  EXPECT_EQ(List(4, "   "), (Ids{"1002"}));
  // Another month is read from the table.
  EXPECT_EQ(List(2, "202402"), (Ids{"1003"}));
  // Blanks around a month are kept, so no row matches.
  EXPECT_EQ(List(2, " 202402"), Ids{});
}

TEST_F(MonthListTest, UsabilityIsThatOfTheOpenMonthWhateverMonthIsRead) {
  MonthRows();
  // 1007 is abnormal in February only; the list of February's taxpayers
  // without records still tests March, the open month.
  Exec("UPDATE NSRJCXXBDB SET NSRZT = 1 WHERE NSRID = '1007' AND SDYF = '202402'");
  EXPECT_EQ(List(0, "202402"), (Ids{"1001", "1002", "1004", "1005", "1006", "1007"}));
}

TEST_F(MonthListTest, AnUnknownOptionFailsWithoutAMessage) {
  IPtr<INsrItems> list;
  EXPECT_EQ(mgr->LoadNsrByOption(list, true, "", 5, nullptr, nullptr), -1);
  EXPECT_EQ(ErrorCode(), 0);
}

TEST_F(MonthListTest, AFailedReadNamesTheTableAndTheOpenMonth) {
  Exec("DROP TABLE TESTMXB");
  IPtr<INsrItems> list;
  EXPECT_EQ(mgr->LoadNsrByOption(list, true, "202402", 1, nullptr, nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrQueryMonthRows);
  EXPECT_EQ(ErrorText(), "查询[TESTMXB]表[202403]所得月份的明细数据出错。");
}

TEST_F(MonthListTest, AMonthWithAQuoteIsOneLiteral) {
  Row("1001", "5", "0", "2024'03");
  EXPECT_EQ(List(2, "2024'03"), (Ids{"1001"}));
}

}  // namespace
}  // namespace tax::testing
