// The totals of the reduction and treaty matters as key=value lines, the
// completeness check before a declaration and the list of months.
#include "frame/f_ListIntf.h"
#include "tests/report/jmxx_fixture.h"

namespace tax::testing {
namespace {

// Checks the total lines, the completeness check and the month list against rows written straight
// into the tables. Apart from the month list, the tests keep one order: income records first, then
// Init, which builds the month's work tables from them, then the stored rows with the filled-in
// codes. The totals and CheckFilled read work tables and stored rows together, so stored rows may
// change after Init, while new income records need another Init before they count.
class JMXXTotalsTest : public JMXXTest {
 protected:
  static std::vector<std::string> Lines(IStringList* list) {
    std::vector<std::string> out;
    for (int32_t i = 0; list && i < list->GetCount(); ++i) out.push_back(list->GetString(i));
    return out;
  }
  void Treaty(const std::string& nsrid, const std::string& wyid, const std::string& xdnr,
              const std::string& free) {
    // Agent, month, item 0601 and wyid must equal those of the NonWage record, or the row does not
    // belong to it. SSXDDM is 840 whatever the taxpayer's nationality, which the treaty totals
    // below depend on.
    InsertRow("SSXDSXB", {{"KJYWRID", "1"},
                          {"NSRID", nsrid},
                          {"SDYF", "202403"},
                          {"SDXM", "0601"},
                          {"FGZXJID", wyid},
                          {"XDNRDM", xdnr},
                          {"SSXDMCJTK", free},
                          {"SSXDDM", "840"},
                          {"SSXDTK", "第12条"},
                          {"SSXDJMSXDM", "01"},
                          {"SSXDJMXZDM", "0001"}});
  }
  // 1001 and 1002 with one reduction each of regular wages, 1003 of a bonus.
  void Reductions() {
    Wage("1001", "100.10");
    Wage("1002", "20.40");
    Detail("QNYCXSR", "1003", "0103", "5");
  }
};

TEST_F(JMXXTotalsTest, ReductionLinesPerMatterAndNatureLeaveUnfilledRowsOut) {
  Reductions();
  Wage("1004", "7");
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  StoredJMSX("KJSDSJMSXB", "1001", "0101", "01", "0001031001");
  StoredJMSX("KJSDSJMSXB", "1002", "0101", "01", "0001031001");
  StoredJMSX("KJSDSJMSXB", "1003", "0103", "01", "0001031002");
  StoredJMSX("KJSDSJMSXB", "1004", "0101", "01", "");  // no nature: no line
  IPtr<IStringList> lines;
  // 1001 and 1002 share matter and nature: 100.10 + 20.40 = 120.50 for two rows. Lines compare as
  // whole text, including the blank after "JMSEHJ=", which the treaty lines do not have.
  ASSERT_EQ(mgr->JMSXHJ("202403", lines, "SB0603"), 0) << Error();
  EXPECT_EQ(Lines(lines.Get()),
            (std::vector<std::string>{"JMSXDM=01;JMXZDM=0001031001;JMRS=2;JMSEHJ= 120.50;",
                                      "JMSXDM=01;JMXZDM=0001031002;JMRS=1;JMSEHJ= 5.00;"}));
  // The list of the previous call is passed again and must come back empty, not with the old lines
  // kept.
  ASSERT_EQ(mgr->JMSXHJ("202403", lines, "SB0611"), 0) << Error();
  EXPECT_EQ(lines->GetCount(), 0);
}

TEST_F(JMXXTotalsTest, TreatyLinesSeparateTheTaxpayersNationalities) {
  // The treaty amount is the income times the difference between 20 % and the record's rate: 1000
  // at 10 gives 100, 2000 at 10 gives 200, 500 at 15 gives 25.
  NonWage("W1", "1006", "0601", "0", "1000", "10");  // 840
  NonWage("W2", "1007", "0601", "0", "2000", "10");  // 392
  NonWage("W3", "1006", "0601", "0", "500", "15");
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  Treaty("1006", "W1", "3", "协定第12条");
  Treaty("1007", "W2", "3", "协定第12条");
  Treaty("1006", "W3", "3", "协定第12条");
  IPtr<IStringList> lines;
  // Grouped by the taxpayer's nationality, W1 and W3 give 100 + 25 = 125. Both belong to 1006 and
  // JMRS is still 2, so it counts rows, not persons.
  ASSERT_EQ(mgr->SSXDHJ("202403", lines, ""), 0) << Error();
  EXPECT_EQ(
      Lines(lines.Get()),
      (std::vector<std::string>{"XDNRDM=3;XDGJDM=840;SSXDMCJTK=协定第12条;JMRS=2;JMSEHJ=125.00;",
                                "XDNRDM=3;XDGJDM=392;SSXDMCJTK=协定第12条;JMRS=1;JMSEHJ=200.00;"}));
  // This total groups by the stored SSXDDM instead, which is 840 in all three rows, so one line
  // holds 100 + 200 + 25 = 325.
  ASSERT_EQ(mgr->SSXDHJ_SJ("202403", lines, "SB0603"), 0) << Error();
  EXPECT_EQ(Lines(lines.Get()),
            (std::vector<std::string>{"XDNRDM=3;SSXDDM=840;SSXDTK=第12条;SSXDJMSXDM=01;"
                                      "SSXDJMXZDM=0001;JMRS=3;JMSEHJ=325.00;"}));
  ASSERT_EQ(mgr->SSXDHJ("202403", lines, "SB0611"), 0) << Error();
  EXPECT_EQ(lines->GetCount(), 0);
}

TEST_F(JMXXTotalsTest, TheCheckPassesWhenEveryRowIsFilledWithValidCodes) {
  // Init is needed even for an empty month, since the check refuses a month whose work tables were
  // not built.
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  EXPECT_TRUE(mgr->CheckFilled("202403", "")) << Error();  // nothing to fill
  Reductions();
  NonWage("W1", "1006", "0601", "0", "1000", "10");
  // Without this second Init the work tables would still be empty and the check below would pass
  // without looking at a row.
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  StoredJMSX("KJSDSJMSXB", "1001", "0101", "01", "0001031001");
  StoredJMSX("KJSDSJMSXB", "1002", "0101", "99", "0001039902");
  StoredJMSX("KJSDSJMSXB", "1003", "0103", "04", "0001034001");
  Treaty("1006", "W1", "3", "协定第12条");
  EXPECT_TRUE(mgr->CheckFilled("202403", "")) << Error();
}

TEST_F(JMXXTotalsTest, TheCheckFailsOnAnUnfilledRowOrACodeThatIsNoLongerValid) {
  Reductions();
  NonWage("W1", "1006", "0601", "0", "1000", "10");
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  StoredJMSX("KJSDSJMSXB", "1001", "0101", "01", "0001031001");
  StoredJMSX("KJSDSJMSXB", "1002", "0101", "01", "0001031001");
  StoredJMSX("KJSDSJMSXB", "1003", "0103", "01", "0001031001");
  const std::string unfilled = "减免信息未全部填写，请先填写减免信息再进行申报。";
  // All three reductions are filled at this point, so one missing treaty row is enough to fail the
  // whole month.
  EXPECT_FALSE(mgr->CheckFilled("202403", ""));  // the treaty row is missing
  EXPECT_EQ(Error(), unfilled);
  EXPECT_EQ(Code(), 1);
  Treaty("1006", "W1", "", "协定第12条");  // stored without its treaty content
  EXPECT_FALSE(mgr->CheckFilled("202403", ""));
  EXPECT_EQ(Error(), unfilled);
  // Filling in the content makes the check pass, so the code cases below start from a month in
  // which each row is valid.
  Exec("UPDATE SSXDSXB SET XDNRDM = '3'");
  ASSERT_TRUE(mgr->CheckFilled("202403", "")) << Error();

  // Codes compare whole: "1" is part of the valid "01" but no code of its own.
  const struct {
    // The nature is judged together with its matter: 0001039901 passes under 99 and fails under
    // 01.
    const char* jmsx;
    const char* jmxz;
    bool valid;
  } cases[] = {{"01", "0001031001", true},  {"1", "0001031001", false}, {"01", "00010310", false},
               {"01", "0001039901", false}, {"99", "0001039901", true}, {"0", "0001039901", false}};
  for (const auto& c : cases) {
    // Only the row of 1002 changes, so each verdict comes from this one pair of codes.
    Exec(std::string("UPDATE KJSDSJMSXB SET JMSXDM = '") + c.jmsx + "', JMXZDM = '" + c.jmxz +
         "' WHERE NSRID = '1002'");
    EXPECT_EQ(mgr->CheckFilled("202403", ""), c.valid) << c.jmsx << "|" << c.jmxz;
    if (!c.valid) {
      EXPECT_NE(Error().find("已失效"), std::string::npos) << Error();
    }
  }
}

TEST_F(JMXXTotalsTest, TheCheckDeletesObsoleteRowsBeforeItCounts) {
  Wage("1001", "10");
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  StoredJMSX("KJSDSJMSXB", "1001", "0101", "01", "0001031001");
  StoredJMSX("KJSDSJMSXB", "1002", "0101", "", "");  // its record has no reduction
  // The row of 1002 has empty codes and would fail the check if it were counted. The check writes
  // to the database: the row is gone from the stored table afterwards.
  EXPECT_TRUE(mgr->CheckFilled("202403", "SB0603")) << Error();
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID) FROM KJSDSJMSXB"), "1001");
}

TEST_F(JMXXTotalsTest, TheMonthListRunsAcrossTheYearAndNeedsDeclarations) {
  IPtr<IStringList> months;
  mgr->JMXXSDYFList(months);
  ASSERT_TRUE(months);
  // Without declarations the caller still gets a list, an empty one, and the reason is left in the
  // error text.
  EXPECT_EQ(months->GetCount(), 0);
  EXPECT_EQ(Error(), "代扣代缴没有明细数据。");

  std::string error;
  ASSERT_TRUE(Host().Session().OpenMonth("202401", "202402", error)) << error;
  for (const char* sdyf : {"202311", "202401"})
    InsertRow("SBZB", {{"KJYWRID", "1"}, {"SDYF", sdyf}, {"BBLB", "SB0603"}});
  mgr->JMXXSDYFList(months);
  // The list starts at the earliest declared month and ends at 202402, the later month opened
  // above. 202312 is listed although it has no declaration.
  EXPECT_EQ(Lines(months.Get()),
            (std::vector<std::string>{"202311", "202312", "202401", "202402"}));

  // Not before the dictionary's first month (201501).
  InsertRow("SBZB", {{"KJYWRID", "1"}, {"SDYF", "201412"}, {"BBLB", "SB0603"}});
  mgr->JMXXSDYFList(months);
  ASSERT_GT(months->GetCount(), 0);
  EXPECT_EQ(months->GetString(0), "201501");

  // A month text that is none ends the list with the exception's message.
  InsertRow("SBZB", {{"KJYWRID", "1"}, {"SDYF", "2024AB"}, {"BBLB", "SB0603"}});
  // The exception does not leave the call; it is turned into the manager's error code and a text
  // that names the method.
  mgr->JMXXSDYFList(months);
  EXPECT_EQ(Code(), 1000001);
  EXPECT_NE(Error().find("[TJMXXManager.JMXXSDYFList]"), std::string::npos) << Error();
}

}  // namespace
}  // namespace tax::testing
