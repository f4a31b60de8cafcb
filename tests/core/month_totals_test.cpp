// The month totals of a category, their cache, and the list of the open
// declaration's earlier months.
#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "host/global/GlobalAccess.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

rtl::Currency Money(const char* text) {
  return rtl::Currency::Parse(text);
}

// Most tests compare figures computed from rows written straight into TESTMXB, past the manager.
// That is what lets the cache tests tell a remembered figure from a fresh one.
class MonthTotalsTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    RegisterTaxItemClass("0101", &TTestItem::ClassInfo, &TTestManager::ClassInfo);
    // The table comes without a YNSE column, which the YNSE total needs. Two tests drop it again
    // to make that total fail.
    Exec("ALTER TABLE TESTMXB ADD COLUMN YNSE MONEY");
    InitManager();
  }

  // Both taxes derive from the income: YNSE is a tenth and SJYNSE a twentieth, so 100.5 gives
  // 10.05 and 5.025. The divisors are written 10.0 and 20.0 to keep the fraction, as a
  // whole-number division would turn 50 / 20 into 2. The income is passed three times because each
  // %q takes its own argument.
  void Row(const std::string& nsrid, const char* sre, const std::string& sdxm = "0101",
           const std::string& sdyf = "202403", int cbbz = 0, int kjywrid = 1) {
    Exec(
        FormatQuoted("INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, SRE, YNSE, SJYNSE, CBBZ)"
                     " VALUES (%d, %q, %q, %q, %q, %q / 10.0, %q / 20.0, %d)",
                     {kjywrid, nsrid, sdxm, sdyf, sre, sre, sre, cbbz}));
  }

  // 1001 twice and 1002 under 0101, 1003 under 0102; rows that never count:
  // state flag 1, another month, another withholding agent.
  void MonthRows() {
    // Under 0101 this makes 100.5 + 50 + 200 = 350.5 for two taxpayers; with 0102 it is 1350.5 for
    // three. Taxpayer 1001 has two rows to show that people are counted, not rows.
    Row("1001", "100.5");
    Row("1001", "50");
    Row("1002", "200");
    Row("1003", "1000", "0102");
    Row("1004", "777", "0101", "202403", 1);
    Row("1005", "1", "0101", "202402");
    Row("1006", "1", "0101", "202403", 0, 2);
  }

  struct Totals {
    // No real count is negative, so -1 reveals a call that left the count unwritten.
    int32_t rs = -1;
    rtl::Currency sre, ynse, sjynse;
  };
  Totals Compute(const std::string& sdyf = "202403") {
    Totals t;
    EXPECT_EQ(mgr->GetTotalRS(sdyf, t.rs, ""), 0) << ErrorText();
    EXPECT_EQ(mgr->GetTotalSRE(sdyf, t.sre, ""), 0) << ErrorText();
    EXPECT_EQ(mgr->GetTotalYNSE(sdyf, t.ynse, ""), 0) << ErrorText();
    EXPECT_EQ(mgr->GetTotalSJYNSE(sdyf, t.sjynse, ""), 0) << ErrorText();
    return t;
  }
};

TEST_F(MonthTotalsTest, TheIncomeItemCodesRestrictTheRows) {
  MonthRows();
  struct Case {
    std::vector<const char*> codes;
    int32_t rs;
    const char* sre;
  } cases[] = {
      {{}, 3, "1350.5"},  // every income item of the month
      {{"0101"}, 2, "350.5"},
      {{"0101", "0102"}, 3, "1350.5"},  // each taxpayer counted once
      {{"0102", "0103"}, 1, "1000"},
  };
  for (const Case& c : cases) {
    // The codes are changed directly in the manager's own list, which has to be emptied first
    // because Add appends. An empty list means no restriction, and a code without rows, such as
    // 0103, adds nothing.
    impl->FSDXMList.Clear();
    for (const char* code : c.codes) impl->FSDXMList.Add(code);
    const Totals t = Compute();
    EXPECT_EQ(t.rs, c.rs) << c.codes.size() << " codes";
    EXPECT_EQ(t.sre, Money(c.sre)) << c.codes.size() << " codes";
    // A tenth of the sum equals the sum of the rows' tenths: 1350.5 gives 135.05 here and 67.525
    // for SJYNSE.
    EXPECT_EQ(t.ynse, rtl::Currency::FromDouble(Money(c.sre).ToDouble() / 10));
    EXPECT_EQ(t.sjynse, rtl::Currency::FromDouble(Money(c.sre).ToDouble() / 20));
  }
}

TEST_F(MonthTotalsTest, AMonthWithoutRowsAndAQuotedMonth) {
  // An SQL sum over no rows is NULL. It has to arrive as zero and as a success, not as an error.
  const Totals empty = Compute("202401");
  EXPECT_EQ(empty.rs, 0);
  EXPECT_EQ(empty.sre, rtl::Currency());
  // The quote belongs to the month value. Left unescaped in the statement, it would end the
  // literal early.
  Row("1001", "12.25", "0101", "2024'03");
  const Totals quoted = Compute("2024'03");
  EXPECT_EQ(quoted.rs, 1);
  EXPECT_EQ(quoted.sre, Money("12.25"));
}

TEST_F(MonthTotalsTest, OnlyRowsOfStateZeroCountWhateverTheDeclarationsFlag) {
  MonthRows();
  // The declaration of the month is a corrected one (state 1): the totals
  // still add the rows of state 0 only.
  Exec("UPDATE SBXXB SET CBBZ = 1 WHERE KJYWRID = 1 AND SDYF = '202403'");
  std::string error;
  // The month is opened after the UPDATE so that the open declaration carries state 1, which the
  // assertion below confirms before any total is compared.
  ASSERT_TRUE(host->Session().OpenMonth("202403", "202404", error)) << error;
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  ASSERT_EQ(sb->GetCBBZ(), 1);
  // Had the totals followed the declaration's flag, they would show 1004 alone, one taxpayer with
  // 777.
  const Totals t = Compute();
  EXPECT_EQ(t.rs, 2);
  EXPECT_EQ(t.sre, Money("350.5"));
}

TEST_F(MonthTotalsTest, ARefusedStatementReportsItsFigure) {
  Exec("ALTER TABLE TESTMXB DROP COLUMN YNSE");
  // Starting from 5 shows that a failure resets the caller's variable to zero and does not leave
  // it as it was.
  rtl::Currency total = Money("5");
  EXPECT_EQ(mgr->GetTotalYNSE("202403", total, ""), -1);
  EXPECT_EQ(total, rtl::Currency());
  EXPECT_EQ(ErrorCode(), kErrTotalQuery);
  EXPECT_EQ(ErrorText(), "查询收入信息出错！");

  Exec("DROP TABLE TESTMXB");
  int32_t count = 5;
  EXPECT_EQ(mgr->GetTotalRS("202403", count, ""), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ErrorText(), "查询人数信息出错！");
}

TEST_F(MonthTotalsTest, TheCacheAnswersUntilDirtyOrAnotherMonth) {
  MonthRows();
  EXPECT_EQ(mgr->GetCachedSRE(), Money("350.5"));
  EXPECT_EQ(mgr->GetCachedRS(), 2);
  // A row added behind the manager's back is not seen: no second query.
  Row("1007", "1000");
  // A fresh query would now give 1350.5 and three taxpayers.
  EXPECT_EQ(mgr->GetCachedSRE(), Money("350.5"));
  EXPECT_EQ(mgr->GetCachedRS(), 2);

  // Another income month is read afresh.
  std::string error;
  ASSERT_TRUE(host->Session().OpenMonth("202404", "202405", error)) << error;
  // The row is added before the first read of the new month, so 9 can only come from a new query.
  Row("1001", "9", "0101", "202404");
  EXPECT_EQ(mgr->GetCachedSRE(), Money("9"));
  EXPECT_EQ(mgr->GetCachedRS(), 1);
}

TEST_F(MonthTotalsTest, AFailedComputationCachesZeroUntilDirty) {
  MonthRows();
  Exec("ALTER TABLE TESTMXB DROP COLUMN YNSE");
  EXPECT_EQ(mgr->GetCachedYNSE(), rtl::Currency());
  EXPECT_EQ(ErrorCode(), kErrTotalQuery);
  Exec("ALTER TABLE TESTMXB ADD COLUMN YNSE MONEY");
  Exec("UPDATE TESTMXB SET YNSE = 1");
  // The statement would succeed by now, but the zero of the failed attempt is remembered like any
  // other result.
  EXPECT_EQ(mgr->GetCachedYNSE(), rtl::Currency());
  // Init marks the cache dirty.
  InitManager();
  // Three rows count under 0101, two of 1001 and one of 1002, each with YNSE 1.
  EXPECT_EQ(mgr->GetCachedYNSE(), Money("3"));
}

TEST_F(MonthTotalsTest, TotalsBeforeAndAfterASave) {
  MonthRows();
  // Reading the totals here fills the cache. Without that, the figures after the save would prove
  // nothing about its being renewed.
  EXPECT_EQ(mgr->GetCachedSRE(), Money("350.5"));
  EXPECT_EQ(mgr->GetCachedSJYNSE(), Money("17.525"));

  IPtr<ITaxItem> item;
  ASSERT_EQ(mgr->NewTaxItem(item, "0101"), 0) << ErrorText();
  item->SetNSRID("1007");
  item->SetSRE(Money("1000"));
  item->SetSJYNSE(Money("30"));
  IPtr<ITaxItems> items;
  mgr->NewTaxItems(items);
  items->AddTaxItem(item.Get());
  ASSERT_EQ(mgr->SaveObjects(items.Get(), "SAVETYPE=INSERT;", nullptr), 0) << ErrorText();

  // The save itself has to make the cache stale, as Init is not called again. Income grows by
  // 1000, and the tax goes from 17.525 to 17.525 + 30 = 47.525.
  EXPECT_EQ(mgr->GetCachedSRE(), Money("1350.5"));
  EXPECT_EQ(mgr->GetCachedSJYNSE(), Money("47.525"));
  EXPECT_EQ(mgr->GetCachedRS(), 3);
}

// ---------------------------------------------------------------- earlier months

TEST_F(MonthTotalsTest, HistoryListsTheEarlierMonthsOnce) {
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  // The preset text shows that an empty history overwrites the caller's string.
  std::string text = "<unchanged>";
  mgr->GetHistorySBYFList(text);
  // Only the open month's own entry exists.
  EXPECT_EQ(text, "");

  Exec(
      "INSERT INTO SBZB (KJYWRID, SDYF, BBLB, PCBZ) VALUES"
      " (1, '202401', 'SB0603', 0), (1, '202401', 'SB0636', 0),"  // one month, two reports
      " (1, '202312', 'SB0603', 0),"
      " (1, '202402', 'SB0603', 1),"   // excluded
      " (1, '202403', 'SB0636', 0),"   // the open month
      " (1, '202405', 'SB0603', 0)");  // later
  // The rows were inserted past the declaration, so it has to reload its reports before the list
  // can show them.
  ASSERT_EQ(sb->RefreshReports(), 0);
  mgr->GetHistorySBYFList(text);
  // The months come out in ascending order although 202401 was inserted before 202312, and the
  // last line ends with a line break too.
  EXPECT_EQ(text, "2023年12月\r\n2024年01月\r\n");
}

}  // namespace
}  // namespace tax::testing
