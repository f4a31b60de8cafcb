// The SELECT of a load and the WHERE fragment of a query condition: the
// exact text, the join only when a taxpayer column is named, every outside
// text as one literal, and the statements running on SQLite.
#include "core/f_TaxPublic.h"
#include "frame/f_CodeDictIntf.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

// Each test sets fields on one query condition, lets the manager turn it into a load statement,
// then compares the text or runs the statement inside a count on SQLite. The condition and manager
// are shared state within a test: setters accumulate from one Load to the next, so the order of
// steps matters.
class LoadSQLTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    InitManager();
    // The condition arrives prefilled with month 202403 and CBBZ 0, so tests that leave these
    // alone still get their clauses.
    mgr->NewQueryCondition(cond);
  }
  std::string Load(const std::string& params = "", bool totals = false) {
    std::string sql;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function; after a
    // failure the text is still returned.
    EXPECT_EQ(impl->DoGetLoadSQL(sql, params, cond.Get(), totals), 0) << ErrorText();
    return sql;
  }
  // The row count of a statement on the session's database.
  std::string Rows(const std::string& sql) { return Scalar("SELECT COUNT(*) FROM (" + sql + ")"); }
  std::string ForeignTypes() {
    IPtr<IZZLXCodeDict> zzlx;
    GetZZLXCodeDict(zzlx);
    return zzlx->GetForeignTypeList(",");
  }
  IPtr<ITaxQueryCondition> cond;
};

// The trailing blank belongs to the compared text. Clauses bring their own leading blank, hence
// the double spaces in the expected statements.
const char* kJoin =
    "SELECT t.* FROM TESTMXB t LEFT JOIN NSRJCXXZB n ON t.KJYWRID=n.KJYWRID and "
    "t.NSRID=n.NSRID WHERE t.KJYWRID=1 ";

TEST_F(LoadSQLTest, EveryConditionInItsOrder) {
  // With two codes the statement filters SDXM twice: upper-case IN from the condition, and the
  // closing lower-case in from the manager.
  mgr->SetSDXMText("0101,0102");
  cond->SetGH("001");
  cond->SetXM("张三");
  cond->SetZZLX("201");
  cond->SetZZHM("1101");
  cond->SetZZLXGroup(tsYes);
  cond->SetSDXM("0101,0102");
  cond->SetGJ("156");
  cond->SetNSRID("N1");
  cond->SetSDYF_Q("202401");
  cond->SetSDYF_Z("202403");
  cond->SetQSRQ(rtl::EncodeDate(2024, 1, 1));
  cond->SetZZRQ(rtl::EncodeDate(2024, 3, 31));
  cond->SetCBBZ(0);
  const std::string sql = Load();
  EXPECT_EQ(sql, std::string(kJoin) +
                     " AND n.GH LIKE '%001%' AND n.XM LIKE '%张三%' AND n.ZZLX='201'"
                     " AND n.ZZHM LIKE '%1101%' AND n.ZZLX in (" +
                     ForeignTypes() +
                     ")  AND t.SDXM IN ('0101','0102') AND n.GJ='156' AND t.NSRID='N1'"
                     " AND t.SDYF>='202401' AND t.SDYF<='202403' AND t.QSRQ>='2024-01-01' "
                     " AND t.ZZRQ<='2024-03-31'  AND t.CBBZ=0  and t.SDXM in ('0101','0102')");
  EXPECT_EQ(Rows(sql), "0");

  // GH, XM and ZZHM change from LIKE to equality; ZZLX is compared with = in both modes.
  cond->SetPreciseQuery(true);
  const std::string exact = Load();
  EXPECT_NE(exact.find(" AND n.GH='001' AND n.XM='张三' AND n.ZZLX='201' AND n.ZZHM='1101'"),
            std::string::npos)
      << exact;
  EXPECT_EQ(Rows(exact), "0");
}

TEST_F(LoadSQLTest, JoinOnlyForTaxpayerColumns) {
  // The manager's own condition as made: the open month and state flag.
  EXPECT_EQ(Load(),
            "SELECT t.* FROM TESTMXB t  WHERE t.KJYWRID=1  AND t.SDYF>='202403' "
            "AND t.SDYF<='202403' AND t.CBBZ=0  and t.SDXM in ('0101')");
  // -1 drops the CBBZ clause altogether, whereas 0 is a real value to filter on.
  cond->SetCBBZ(-1);
  cond->SetGH("7");
  EXPECT_EQ(Load(), std::string(kJoin) +
                        " AND n.GH LIKE '%7%' AND t.SDYF>='202403' AND t.SDYF<='202403' and "
                        "t.SDXM in ('0101')");
  // SDXM of the condition counts only for a manager of several codes.
  cond->SetSDXM("0102");
  // The search is case-sensitive: the manager's own "t.SDXM in" is still there and must not match.
  EXPECT_EQ(Load().find("t.SDXM IN"), std::string::npos);
}

TEST_F(LoadSQLTest, DocumentGroupPicksTheDictionarysList) {
  IPtr<IZZLXCodeDict> zzlx;
  GetZZLXCodeDict(zzlx);
  struct Case {
    TTriState group;
    std::string clause;
  };
  for (const Case& c : {Case{tsAll, ""},
                        Case{tsYes, " AND n.ZZLX in (" + zzlx->GetForeignTypeList(",") + ") "},
                        Case{tsNo, " AND n.ZZLX in (" + zzlx->GetDomesticTypeList(",") + ") "}}) {
    cond->SetZZLXGroup(c.group);
    const std::string sql = Load();
    // Absence needs its own check, since find with an empty clause succeeds on every text.
    if (c.clause.empty())
      EXPECT_EQ(sql.find("n.ZZLX"), std::string::npos) << sql;
    else
      EXPECT_NE(sql.find(c.clause), std::string::npos) << sql;
    EXPECT_EQ(Rows(sql), "0");
  }
}

TEST_F(LoadSQLTest, OutsideTextsStayOneLiteral) {
  Exec("INSERT INTO NSRJCXXZB (KJYWRID, NSRID, XM) VALUES (1, 'N1', 'O''Brien')");
  Exec("INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, CBBZ) VALUES (1, 'N1', '0101', "
       "'202403', 0)");
  cond->SetXM("O'Brien");
  std::string sql = Load();
  EXPECT_NE(sql.find(" AND n.XM LIKE '%O''Brien%'"), std::string::npos) << sql;
  EXPECT_EQ(Rows(sql), "1");

  // Texts that would break out of a literal find nothing and harm nothing.
  cond->SetPreciseQuery(true);
  for (const char* attack : {"x' OR '1'='1", "'; DELETE FROM TESTMXB; --"}) {
    cond->SetXM(attack);
    EXPECT_EQ(Rows(Load()), "0") << attack;
    // XM is blanked before NSRID takes the text; a leftover XM filter would give 0 rows whatever
    // NSRID did.
    cond->SetXM("");
    cond->SetNSRID(attack);
    EXPECT_EQ(Rows(Load()), "0") << attack;
    cond->SetNSRID("");
  }
  // The surviving row also shows that the zero counts above did not come from an empty table.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TESTMXB"), "1");
}

TEST_F(LoadSQLTest, TotalsAndTheChangeTable) {
  Exec("INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, SRE, SJYNSE, CBBZ) VALUES "
       "(1, 'N1', '0101', '202403', 1000, 45.5, 0), (1, 'N2', '0101', '202403', 2000, 100, 0),"
       "(1, 'N3', '0103', '202403', 9999, 999, 0)");
  const std::string totals = Load("", true);
  // rfind from position 0 is a prefix test. In SQLite, +0.0 makes the sum a floating-point value
  // even over integers.
  EXPECT_EQ(totals.rfind("SELECT SUM(SRE)+0.0 AS TotalSRE, SUM(SJYNSE)+0.0 as TotalSJYNSE FROM "
                         "TESTMXB t  WHERE",
                         0),
            0u)
      << totals;
  EXPECT_EQ(Scalar(totals), "3000");  // 0103 is not this manager's code
  // Wrapping picks the second column by its alias: 45.5 + 100 = 145.5, without N3's 999.
  EXPECT_EQ(Scalar("SELECT TotalSJYNSE FROM (" + totals + ")"), "145.5");

  const std::string bg = Load("SAVEBG=1;");
  EXPECT_EQ(bg.rfind("SELECT t.* FROM TESTMXBBG t  WHERE", 0), 0u) << bg;
  EXPECT_EQ(Rows(bg), "0");
  // The blank and alias after TESTMXB keep this prefix from matching TESTMXBBG.
  EXPECT_EQ(Load("SAVEBG=;").rfind("SELECT t.* FROM TESTMXB t", 0), 0u);  // empty: the detail table
}

}  // namespace
}  // namespace tax::testing
