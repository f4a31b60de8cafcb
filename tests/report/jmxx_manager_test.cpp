// The reduction-matters manager on a real database: the work tables of a
// month, the loads by report code and state, the saves and the clean-up of
// obsolete rows, and the refusal of work tables of another month.
#include "report/f_JMXXMgrImpl.h"
#include "tests/report/jmxx_fixture.h"

namespace tax::testing {
namespace {

class JMXXManagerTest : public JMXXTest {
 protected:
  // A month with wage and non-wage records carrying reductions: two equal
  // reductions of 1001's regular wages, a foreign wage, a bonus, a
  // special-industry wage, an annuity receipt, a labour and a royalty record (the royalty also
  // at a treaty rate) and an interest record whose reduction never counts.
  void FillMonth() {
    Wage("1001", "50");
    Wage("1001", "50");
    Wage("1002", "0");
    Detail("WJRYXJMXB", "1006", "0102", "120");
    Detail("QNYCXSR", "1003", "0103", "30");
    Detail("TSHYGZXJB", "1004", "0106", "15");
    Detail("NJLQB", "1005", "0112", "6");
    NonWage("W-LW", "1002", "0401", "8");
    NonWage("W-TX", "1007", "0601", "12", "1000", "10");
    NonWage("W-LX", "1003", "0701", "9", "500", "20");
    NonWage("W-LX2", "1006", "0701", "0", "2000", "10");
    Wage("1001", "70", "202404");  // another month
    ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  }

  static rtl::Currency Sum(IJMSXItems* items) {
    int32_t count = 0;
    rtl::Currency sum;
    items->GetTotal("", "", count, sum);
    return sum;
  }

  // A loaded row of the list whose taxpayer is nsrid (the first one).
  template <class IList>
  static auto RowOf(IList* items, const std::string& nsrid) {
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      auto row = Row(items, i);
      if (RowNSRID(row.Get()) == nsrid) return row;
    }
    return decltype(Row(items, 0))();
  }
};

TEST_F(JMXXManagerTest, InitKeepsEveryRecordWithAReductionAndTheLoadsSplitThemByReport) {
  FillMonth();
  EXPECT_EQ(Scalar("SELECT count(*) FROM JMSXLSB"), "8");
  IPtr<IJMSXItems> report = AllJMSX("SB0603");
  // Both equal reductions of 1001 count; the interest record does not.
  EXPECT_EQ(Taxpayers(report.Get()), "1001,1001,1006,1003,1005,1002,1007");
  EXPECT_EQ(Sum(report.Get()), rtl::Currency::FromInt(276));
  EXPECT_EQ(RowOf(report.Get(), "1002")->GetFGZXJID(), "W-LW");
  EXPECT_EQ(RowOf(report.Get(), "1001")->GetFGZXJID(), "");
  EXPECT_EQ(Taxpayers(AllJMSX("SB0611").Get()), "1004");
  EXPECT_EQ(AllJMSX("").Get()->GetCount(), 8);
  EXPECT_EQ(AllJMSX("SB0636").Get()->GetCount(), 0);

  // Treaty rows: the royalty and interest records at a rate other than 20 %.
  IPtr<ISSXDItems> treaties = AllSSXD("SB0603");
  EXPECT_EQ(Taxpayers(treaties.Get()), "1007,1006");
  EXPECT_EQ(RowOf(treaties.Get(), "1007")->GetJMSE(), rtl::Currency::FromInt(100));
  EXPECT_EQ(RowOf(treaties.Get(), "1006")->GetJMSE(), rtl::Currency::FromInt(200));
  EXPECT_EQ(AllSSXD("SB0611").Get()->GetCount(), 0);
}

TEST_F(JMXXManagerTest, RowsOfTaxpayersOutsideTheRegisterAreLeftOut) {
  Wage("1001", "10");
  Wage("9999", "10");
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  EXPECT_EQ(Scalar("SELECT count(*) FROM JMSXLSB"), "2");
  EXPECT_EQ(Taxpayers(AllJMSX().Get()), "1001");
}

TEST_F(JMXXManagerTest, FilledAndUnfilledTogetherAreAllAndEmptyCodesAreNotFilled) {
  FillMonth();
  IPtr<IJMSXItems> all = AllJMSX("");
  ASSERT_EQ(all->GetCount(), 8);
  IPtr<IJMSXItem> wage = RowOf(all.Get(), "1006"), special = RowOf(all.Get(), "1004"),
                  empty = RowOf(all.Get(), "1003");
  wage->SetJMSX("01");
  wage->SetJMXZ("0001031001");
  special->SetJMSX("99");
  special->SetJMXZ("0001039901");
  empty->SetJMSX("02");  // the nature stays empty
  for (IJMSXItem* row : {wage.Get(), special.Get(), empty.Get()})
    ASSERT_EQ(mgr->SaveJMSX(row), 0) << Error();
  EXPECT_EQ(Scalar("SELECT count(*) FROM TSHYJMSXB"), "1");
  EXPECT_EQ(Scalar("SELECT count(*) FROM KJSDSJMSXB"), "2");

  for (const char* bblb : {"SB0603", "SB0611", ""}) {
    IPtr<IJMSXItems> filled, unfilled;
    ASSERT_EQ(mgr->LoadFilledJMSX("202403", filled, bblb, nullptr), 0) << Error();
    ASSERT_EQ(mgr->LoadUnFilledJMSX("202403", unfilled, bblb, nullptr), 0) << Error();
    EXPECT_EQ(filled->GetCount() + unfilled->GetCount(), AllJMSX(bblb)->GetCount()) << bblb;
    EXPECT_EQ(RowOf(filled.Get(), "1003"), nullptr) << bblb;
  }
  IPtr<IJMSXItems> filled;
  ASSERT_EQ(mgr->LoadFilledJMSX("202403", filled, "", nullptr), 0);
  EXPECT_EQ(Taxpayers(filled.Get()), "1006,1004");
  EXPECT_EQ(RowOf(filled.Get(), "1006")->GetJMXZ(), "0001031001");
}

TEST_F(JMXXManagerTest, SavingAgainUpdatesTheOneStoredRowAndQuotesStayUnchanged) {
  FillMonth();
  IPtr<ISSXDItem> treaty = RowOf(AllSSXD().Get(), "1007");
  treaty->SetXDNR("3");
  treaty->SetSSXDMCJTK("中日协定'第12条'");
  ASSERT_EQ(mgr->SaveSSXD(treaty.Get()), 0) << Error();
  treaty->SetSSXDDM("392");
  ASSERT_EQ(mgr->SaveSSXD(treaty.Get()), 0) << Error();
  EXPECT_EQ(Scalar("SELECT count(*) FROM SSXDSXB"), "1");
  EXPECT_EQ(Scalar("SELECT SSXDMCJTK || '/' || SSXDDM || '/' || FGZXJID FROM SSXDSXB"),
            "中日协定'第12条'/392/W-TX");

  // A reduction row of the same key is stored apart.
  IPtr<IJMSXItem> reduction = RowOf(AllJMSX().Get(), "1007");
  reduction->SetJMSX("99");
  reduction->SetJMXZ("0001039902");
  ASSERT_EQ(mgr->SaveJMSX(reduction.Get()), 0) << Error();
  reduction->SetJMXZ("0001039901");
  ASSERT_EQ(mgr->SaveJMSX(reduction.Get()), 0) << Error();
  EXPECT_EQ(Scalar("SELECT count(*) || ':' || JMXZDM FROM KJSDSJMSXB"), "1:0001039901");
  EXPECT_EQ(Scalar("SELECT count(*) FROM SSXDSXB"), "1");
}

TEST_F(JMXXManagerTest, ASaveIsRefusedWithoutTaxpayerOrWhenTheExistenceQueryFails) {
  FillMonth();
  IPtr<IJMSXItem> orphan;
  mgr->NewJMSXItem(orphan);
  orphan->SetKJYWRID(1);
  orphan->SetSDXM("0101");
  orphan->SetSDYF("202403");
  EXPECT_EQ(mgr->SaveJMSX(orphan.Get()), -1);
  EXPECT_EQ(Code(), 1);
  EXPECT_NE(Error().find("纳税人"), std::string::npos) << Error();
  EXPECT_EQ(mgr->SaveJMSX(nullptr), -1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM KJSDSJMSXB"), "0");

  // Without the stored table the check cannot run: the save fails on it.
  IPtr<ISSXDItem> treaty = RowOf(AllSSXD().Get(), "1007");
  Exec("ALTER TABLE SSXDSXB RENAME TO SSXDSXB_OLD");
  EXPECT_EQ(mgr->SaveSSXD(treaty.Get()), -1);
  EXPECT_EQ(Error(), "查询税收协定事项表失败。");
}

TEST_F(JMXXManagerTest, TheCleanUpDeletesOnlyTheMonthsObsoleteRowsOfTheAgent) {
  FillMonth();
  StoredJMSX("KJSDSJMSXB", "1001", "0101", "01", "0001031001");  // still a reduction
  StoredJMSX("KJSDSJMSXB", "1002", "0101", "01", "0001031001");  // reduction is 0
  StoredJMSX("KJSDSJMSXB", "1002", "0401", "01", "0001031001", "202403", "W-OLD");  // record gone
  StoredJMSX("TSHYJMSXB", "1004", "0106", "99", "0001039901");  // still a reduction
  StoredJMSX("TSHYJMSXB", "1003", "0106", "99", "0001039901");  // no such record
  StoredJMSX("KJSDSJMSXB", "1002", "0101", "01", "0001031001", "202403", "", "2");  // agent 2
  StoredJMSX("KJSDSJMSXB", "1002", "0101", "01", "0001031001", "202402");           // another month
  InsertRow("SSXDSXB", {{"KJYWRID", "1"},
                        {"NSRID", "1003"},
                        {"SDYF", "202403"},
                        {"SDXM", "0701"},
                        {"FGZXJID", "W-LX"},
                        {"XDNRDM", "2"}});  // taxed at 20 %: no treaty row
  InsertRow("SSXDSXB", {{"KJYWRID", "1"},
                        {"NSRID", "1007"},
                        {"SDYF", "202403"},
                        {"SDXM", "0601"},
                        {"FGZXJID", "W-TX"},
                        {"XDNRDM", "3"}});

  IPtr<IJMSXItems> obsolete;
  ASSERT_EQ(mgr->LoadNeedDelJMSX("202403", obsolete, "", nullptr), 0) << Error();
  EXPECT_EQ(Taxpayers(obsolete.Get()), "1002,1002,1003");
  // An obsolete row shows in no other load.
  IPtr<IJMSXItems> all = AllJMSX("");
  EXPECT_EQ(RowOf(all.Get(), "1002")->GetFGZXJID(), "W-LW");

  ASSERT_EQ(mgr->DeleteUseLessData("202403"), 0) << Error();
  EXPECT_EQ(Scalar("SELECT group_concat(KJYWRID || NSRID || SDYF, ',') FROM (SELECT * FROM "
                   "KJSDSJMSXB ORDER BY KJYWRID, SDYF)"),
            "11002202402,11001202403,21002202403");
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID) FROM TSHYJMSXB"), "1004");
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID) FROM SSXDSXB"), "1007");
  // Once clean, a second run changes nothing.
  ASSERT_EQ(mgr->DeleteUseLessData("202403"), 0) << Error();
  EXPECT_EQ(Scalar("SELECT count(*) FROM KJSDSJMSXB"), "3");
}

TEST_F(JMXXManagerTest, WorkTablesOfAnotherMonthOrAgentAreRefusedAndNothingIsDeleted) {
  FillMonth();  // work tables of 202403
  StoredJMSX("KJSDSJMSXB", "1001", "0101", "01", "0001031001", "202404");
  StoredJMSX("KJSDSJMSXB", "1001", "0101", "01", "0001031001", "202403");

  EXPECT_EQ(mgr->DeleteUseLessData("202404"), -1);
  EXPECT_EQ(Code(), 1);
  EXPECT_NE(Error().find("202404"), std::string::npos) << Error();
  EXPECT_FALSE(mgr->CheckFilled("202404", ""));
  IPtr<IJMSXItems> items;
  EXPECT_EQ(mgr->LoadAllJMSX("202404", items, "SB0603", nullptr), -1);
  IPtr<ISSXDItems> treaties;
  EXPECT_EQ(mgr->LoadNeedDelSSXD("202404", treaties, "", nullptr), -1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM KJSDSJMSXB"), "2");

  // The same month under another agent.
  Exec("INSERT INTO KJYWRXXB (KJYWRID, KJYWRBM, KJYWRMC) VALUES (2, '2', '另一单位')");
  std::string error;
  ASSERT_TRUE(Host().Session().OpenAgent(2, error)) << error;
  EXPECT_EQ(mgr->DeleteUseLessData("202403"), -1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM KJSDSJMSXB"), "2");

  // Work tables that no Init built for any month (a new database).
  ASSERT_TRUE(Host().Session().OpenAgent(1, error)) << error;
  Exec("DELETE FROM JMXXLSBXX");
  EXPECT_EQ(mgr->DeleteUseLessData("202403"), -1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM KJSDSJMSXB"), "2");

  // Init for the month makes them usable again.
  ASSERT_EQ(mgr->Init("202404"), 0) << Error();
  EXPECT_EQ(Taxpayers(AllJMSX("SB0603", "202404").Get()), "1001");
  EXPECT_EQ(mgr->DeleteUseLessData("202404"), 0) << Error();
  EXPECT_EQ(Scalar("SELECT count(*) FROM KJSDSJMSXB"), "2");
}

TEST_F(JMXXManagerTest, AFailedInitKeepsTheWorkTablesItFound) {
  FillMonth();
  Exec("ALTER TABLE QNYCXSR RENAME TO QNYCXSR_OLD");
  EXPECT_EQ(mgr->Init("202404"), -1);
  EXPECT_EQ(Error(), "创建减免信息临时表失败。");
  EXPECT_EQ(Code(), 1);
  EXPECT_EQ(AllJMSX("SB0603")->GetCount(), 7);  // still 202403's
  IPtr<IJMSXItems> items;
  EXPECT_EQ(mgr->LoadAllJMSX("202404", items, "SB0603", nullptr), -1);
}

TEST_F(JMXXManagerTest, AMonthWithoutReductionsLoadsEmptyLists) {
  Wage("1001", "0");
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  EXPECT_EQ(AllJMSX("")->GetCount(), 0);
  EXPECT_EQ(AllSSXD("")->GetCount(), 0);
  IPtr<IJMSXItems> items;
  IPtr<ISSXDItems> treaties;
  EXPECT_EQ(mgr->LoadAllData("202403", items, treaties, "", nullptr), 0) << Error();
  ASSERT_TRUE(items && treaties);
  EXPECT_EQ(items->GetCount() + treaties->GetCount(), 0);
}

}  // namespace
}  // namespace tax::testing
