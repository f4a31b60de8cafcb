// The special-industry wage manager: the settlement year, the fill from the
// year's regular wages (with the regular-wage manager's own condition left
// alone), one row per settlement period, the taxpayer filter, the year's
// taxpayer list, saving, and the income-item column.
#include <string>
#include <vector>

#include "core/f_TaxPublic.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/HashedStringList.h"
#include "tests/categories/xsg_tdhy_fixture.h"

namespace tax::testing {
namespace {

class TDHYManagerTest : public CategoryTest {
 protected:
  // The taxpayer's regular wage rows of months first..last of 2023.
  void WageYear(const std::string& nsrid, int first, int last) {
    for (int m = first; m <= last; ++m) {
      const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
      WageRow(nsrid, "10000",
              {{"SDYF", "2023" + mm},
               {"QSRQ", "2023-" + mm + "-01"},
               {"ZZRQ", "2023-" + mm + "-28"},
               {"YLBX", "800"},
               {"YLOBX", "200.0001"},
               {"SYBX", "50"},
               {"ZFGJJ", "1000"},
               {"QT", "10"},
               {"MSSD", "5"},
               {"SQKCXMHJ", "2060"},
               {"MSXMHJ", "7065"},
               {"ZYKCJZE", "0.5"},
               {"YNSE", "78.05"},
               {"SJYNSE", "1"}});
    }
  }
  // A stored special-industry row of the taxpayer for settlement year year.
  void StoredRow(const std::string& nsrid, const char* sdyf, const std::string& year) {
    Insert("TSHYGZXJB", {{"NSRID", nsrid},
                         {"SDXM", "0106"},
                         {"SDYF", sdyf},
                         {"QSRQ", year + "-01-01"},
                         {"ZZRQ", year + "-12-31"},
                         {"SRE_CJ", "100000"},
                         {"SRE", "100000"}});
  }
  static int32_t Fill(ITaxItemTDHY* row) {
    IPtr<ITaxItem> item(row);
    return Impl<TTaxTDHYManager>(Special().Get())->DoUpdateTaxItemBasicData(item, nullptr, false);
  }
};

// The tax service initialises the regular wages before it hands out the
// special-industry manager, whose rows are filled from them.
TEST_F(TDHYManagerTest, ServiceInitialisesTheWagesFirst) {
  ASSERT_FALSE(Wages()->GetInitialized());
  IPtr<ITaxItemManager> m = Special();
  EXPECT_TRUE(Wages()->GetInitialized());
  std::string caption, codes, bblb;
  m->GetCaption(caption);
  m->GetSDXMText(codes);
  m->GetBBLB(bblb);
  EXPECT_FALSE(caption.empty());
  EXPECT_EQ(codes, "0106");
  EXPECT_EQ(bblb, "SB0611");
}

TEST_F(TDHYManagerTest, SettlementYear) {
  const std::vector<std::pair<const char*, const char*>> cases = {{"201312", "2013"},
                                                                  {"201401", "2013"},
                                                                  {"201311", "2012"},
                                                                  {"202412", "2024"},
                                                                  {"202001", "2019"}};
  for (const auto& [sdyf, year] : cases)
    EXPECT_EQ(TTaxTDHYManager::GetSettlementYear(sdyf), year) << sdyf;
  // A new row of a December is dated over that month's own year.
  std::string error;
  ASSERT_TRUE(Host().Session().OpenMonth("202412", "202501", error)) << error;
  IPtr<ITaxItemTDHY> row = NewRow();
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", row->GetQSRQ()), "2024-01-01");
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", row->GetZZRQ()), "2024-12-31");
}

// Twelve monthly wage rows of the settlement year: the row takes their sums,
// the tax withheld as the tax already paid, the list and the read-only tag.
TEST_F(TDHYManagerTest, FillFromTwelveWageRows) {
  WageYear("1001", 1, 12);
  WageYear("1002", 1, 12);  // another taxpayer's rows stay out
  WageRow("1001", "99999",
          {{"SDYF",
            "2022"
            "12"},
           {"QSRQ", "2022-12-01"},
           {"ZZRQ", "2022-12-31"}});
  IPtr<ITaxItemTDHY> row = NewRow();
  ASSERT_EQ(Fill(row.Get()), 0) << Error(Special().Get());
  EXPECT_EQ(row->GetSRE_CJ(), Money("120000"));
  EXPECT_EQ(row->GetYLBX(), Money("9600"));
  EXPECT_EQ(row->GetYLOBX(), Money("2400.0012"));
  EXPECT_EQ(row->GetSYBX(), Money("600"));
  EXPECT_EQ(row->GetZFGJJ(), Money("12000"));
  EXPECT_EQ(row->GetQT(), Money("120"));
  EXPECT_EQ(row->GetMSSD(), Money("60"));
  EXPECT_EQ(row->GetFYKCBZ(), Money("60000"));
  EXPECT_EQ(row->GetZYKCJZE(), Money("6"));
  EXPECT_EQ(row->GetYJSE(), Money("936.60"));
  IPtr<ITaxItems> wages;
  row->GetZCGZXJItems(wages);
  ASSERT_TRUE(wages);
  EXPECT_EQ(wages->GetCount(), 12);
  std::string readOnly;
  row->GetTagValue("COL_READONLY", readOnly);
  EXPECT_EQ(readOnly, "FYKCBZ|QSYFQ|QSYFZ");
  // The tax was computed: the year's taxable income spread over 12 months.
  EXPECT_EQ(row->GetSRE(), Money("120000"));
  EXPECT_GT(row->GetYNSE(), Money("0"));
  EXPECT_EQ(row->GetSJYNSE(), row->GetYNSE() - Money("936.60"));
}

TEST_F(TDHYManagerTest, FillFromElevenRowsSetsNoTag) {
  WageYear("1001", 1, 11);
  IPtr<ITaxItemTDHY> row = NewRow();
  ASSERT_EQ(Fill(row.Get()), 0) << Error(Special().Get());
  EXPECT_EQ(row->GetSRE_CJ(), Money("110000"));
  EXPECT_EQ(row->IndexOfTagName("COL_READONLY"), 0);
}

// A row with an income keeps it; without wage rows the row keeps its
// amounts and is computed.
TEST_F(TDHYManagerTest, FillLeavesEnteredRowsAndComputesWithoutWages) {
  WageYear("1001", 1, 12);
  IPtr<ITaxItemTDHY> entered = NewRow();
  entered->SetSRE_CJ(Money("5"));
  ASSERT_EQ(Fill(entered.Get()), 0);
  EXPECT_EQ(entered->GetSRE_CJ(), Money("5"));
  EXPECT_EQ(entered->GetSRE(), Money("0"));

  IPtr<ITaxItemTDHY> none = NewRow("1003");
  none->SetYLBX(Money("7"));
  ASSERT_EQ(Fill(none.Get()), 0);
  EXPECT_EQ(none->GetYLBX(), Money("7"));
  EXPECT_EQ(none->GetSQKCXMHJ(), Money("7"));  // computed
  IPtr<ITaxItems> wages;
  none->GetZCGZXJItems(wages);
  EXPECT_FALSE(wages);
}

// The fill reads with a condition of its own: the filter a user left on the
// regular-wage manager neither hides the rows nor changes.
TEST_F(TDHYManagerTest, FillLeavesTheWageConditionAlone) {
  WageYear("1001", 1, 12);
  IPtr<ITaxQueryCondition> condition;
  Wages()->GetQueryCondition(condition);
  condition->SetXM("王芳");
  condition->SetNSRID("1002");
  condition->SetSDYF_Q("202401");
  condition->SetSDYF_Z("202402");
  condition->SetCBBZ(3);
  condition->SetPreciseQuery(false);
  const rtl::TDateTime from = condition->GetQSRQ();

  IPtr<ITaxItemTDHY> row = NewRow();
  ASSERT_EQ(Fill(row.Get()), 0) << Error(Special().Get());
  EXPECT_EQ(row->GetSRE_CJ(), Money("120000"));

  IPtr<ITaxQueryCondition> after;
  Wages()->GetQueryCondition(after);
  EXPECT_EQ(after.Get(), condition.Get());
  EXPECT_EQ(after->GetXM(), "王芳");
  EXPECT_EQ(after->GetNSRID(), "1002");
  EXPECT_EQ(after->GetSDYF_Q(), "202401");
  EXPECT_EQ(after->GetSDYF_Z(), "202402");
  EXPECT_EQ(after->GetCBBZ(), 3);
  EXPECT_FALSE(after->GetPreciseQuery());
  EXPECT_EQ(after->GetQSRQ(), from);
}

// One row per settlement period: another month's row of the same period
// refuses a new one; a row of the same month is the item key's business.
TEST_F(TDHYManagerTest, OneRowPerSettlementPeriod) {
  StoredRow("1001", "202312", "2023");
  StoredRow("1002", "202403", "2023");
  StoredRow("1003", "202312", "2022");
  IPtr<ITaxItemManager> m = Special();
  struct Case {
    const char* nsrid;
    int32_t result;
  };
  for (const Case& c : std::vector<Case>{{"1001", -1}, {"1002", 0}, {"1003", 0}}) {
    SCOPED_TRACE(c.nsrid);
    IPtr<ITaxItemTDHY> row = NewRow(c.nsrid);
    row->SetSRE_CJ(Money("1000"));
    ASSERT_EQ(row->CalcTax(""), 0);
    std::string caption, extra;
    EXPECT_EQ(m->VerifyObject(row.Get(), caption, extra), c.result);
    if (c.result == 0) continue;
    EXPECT_EQ(Code(m.Get()), 1);
    EXPECT_EQ(Error(m.Get()), "纳税人的特定行业年薪数据在[2023年12月]已经录入！");
  }
}

// Only employees who are special-industry workers; the employee test first.
TEST_F(TDHYManagerTest, TaxpayerFilter) {
  Exec(
      "UPDATE NSRJCXXZB SET SFTDHY = 1 WHERE NSRID IN ('1001', '1003');"
      "UPDATE NSRJCXXBDB SET SFGY = 0 WHERE NSRID = '1003' AND SDYF = '202403';");
  struct Case {
    const char* nsrid;
    int32_t result;
    int32_t code;
    const char* field;
  };
  const std::vector<Case> cases = {
      {"1001", 0, 0, ""}, {"1002", -1, 2002057, ""}, {"1003", -1, kErrMustBeEmployee, "SFGY"}};
  IPtr<ITaxItemManager> m = Special();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nsrid);
    IPtr<INsrItem> nsr;
    FindNsrItemByNSRID(c.nsrid, nsr);
    ASSERT_TRUE(nsr);
    std::string field;
    EXPECT_EQ(Impl<TTaxTDHYManager>(m.Get())->DoFilterNsr(nsr.Get(), field, ""), c.result);
    EXPECT_EQ(field, c.field);
    if (c.result != 0) {
      EXPECT_EQ(Code(m.Get()), c.code);
    }
  }
  EXPECT_EQ(Error(m.Get()), "纳税人需为[雇员]。");
}

// The taxpayers with a row of the settlement year, whatever its month.
TEST_F(TDHYManagerTest, TaxpayersOfTheSettlementYear) {
  StoredRow("1001", "202312", "2023");
  StoredRow("1002", "202403", "2023");
  StoredRow("1003", "202312", "2022");
  IPtr<ITaxItemManager> m = Special();
  auto* impl = Impl<TTaxTDHYManager>(m.Get());
  rtl::THashedStringList list;
  ASSERT_EQ(impl->GetNsrListFromDB(list, "", "", nullptr), 0) << Error(m.Get());
  EXPECT_EQ(list.Count(), 2);
  EXPECT_GE(list.IndexOf("1001"), 0);
  EXPECT_GE(list.IndexOf("1002"), 0);
  list.Clear();
  ASSERT_EQ(impl->GetNsrListFromDB(list, "202312", "", nullptr), 0);
  EXPECT_EQ(list.Count(), 2);
  list.Clear();
  ASSERT_EQ(impl->GetNsrListFromDB(list, "202311", "", nullptr), 0);
  EXPECT_EQ(list.Count(), 1);
}

// A saved row reloads with its own values; saved again as new in the month
// its key is found and it is updated, not doubled.
TEST_F(TDHYManagerTest, SaveReloadAndSaveAgain) {
  IPtr<ITaxItemManager> m = Special();
  IPtr<ITaxItemTDHY> row = NewRow();
  row->SetSRE_CJ(Money("120000"));
  row->SetQSYFQ(2);
  row->SetQSYFZ(11);
  row->SetZFGJJ(Money("1234.5678"));
  row->SetFYKCBZ(Money("50000"));
  ASSERT_EQ(row->CalcTax(""), 0);
  IPtr<ITaxItems> list = ListOf(m.Get(), {row.Get()});
  ASSERT_EQ(m->SaveObjects(list.Get(), "SAVETYPE=INSERT;", nullptr), 0) << Error(m.Get());
  row->SetSRE_CJ(Money("130000"));
  ASSERT_EQ(row->CalcTax(""), 0);
  ASSERT_EQ(m->SaveObjects(list.Get(), "SAVETYPE=INSERT;", nullptr), 0) << Error(m.Get());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TSHYGZXJB"), "1");

  IPtr<ITaxItems> loaded = Load(m.Get());
  ASSERT_EQ(loaded->GetCount(), 1);
  IPtr<ITaxItem> item;
  loaded->GetTaxItem(0, item);
  IPtr<ITaxItemTDHY> back = Supports<ITaxItemTDHY>(item);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetSRE_CJ(), Money("130000"));
  EXPECT_EQ(back->GetQSYFQ(), 2);
  EXPECT_EQ(back->GetQSYFZ(), 11);
  EXPECT_EQ(back->GetFTYFS(), 10);
  EXPECT_EQ(back->GetZFGJJ(), Money("1234.5678"));
  EXPECT_EQ(back->GetYYNSSDE(), row->GetYYNSSDE());
  EXPECT_EQ(back->GetYNSE(), row->GetYNSE());
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", back->GetQSRQ()), "2023-01-01");
}

// The income-item column shows the taxpayer's wage category.
TEST_F(TDHYManagerTest, IncomeItemColumnShowsTheWageCategory) {
  IPtr<ITaxItemManager> m = Special();
  std::string reserved;
  ASSERT_EQ(m->Init(reserved), 0) << Error(m.Get());
  IPtr<IColumnInfos> columns;
  m->GetColumnInfos(columns);
  const int32_t sdxm = columns->IndexOfFieldName("SDXM");
  ASSERT_GE(sdxm, 0);
  for (const auto& [nsrid, caption] : std::vector<std::pair<const char*, const char*>>{
           {"1001", "正常工资薪金"}, {"1006", "外籍人员正常工资薪金"}}) {
    IPtr<ITaxItemTDHY> row = NewRow(nsrid);
    std::string text;
    m->GetColumnText(row.Get(), sdxm, text);
    EXPECT_EQ(text, caption) << nsrid;
  }
}

}  // namespace
}  // namespace tax::testing
