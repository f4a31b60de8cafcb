// Saves through the withholding report on a real SQLite file: the categories
// are saved from the last to the first, a wage save brings the report's
// dependent rows into line, a failing category rolls the whole save back
// with every category's text in one log, a row of an item the half does not
// hold is refused, and a month delete through one half leaves the other
// half's rows.
#include <string>
#include <vector>

#include "tests/report/report_fixture.h"

namespace tax::testing {
namespace {

using Strings = std::vector<std::string>;

class ReportSaveTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    SeedMonth();
  }

  // The half's month loaded into its own row list.
  IPtr<ITaxItems> LoadPage(ITaxItemManager* report) {
    IPtr<ITaxItems> page = PageItems(report);
    if (!page) {
      std::string reserved;
      EXPECT_EQ(report->Init(reserved), 0) << Error(report);
      page = PageItems(report);
    }
    EXPECT_TRUE(page);
    EXPECT_EQ(report->LoadObjects(page, true, false, nullptr, nullptr, nullptr), 0) << Error(report);
    return page;
  }

  static std::string PropText(ITaxItem* item, const std::string& name) {
    std::string text;
    item->GetPropTextByName(name, text);
    return text;
  }

  static IPtr<ITaxItem> Row(ITaxItems* items, const std::string& nsrid, const std::string& sdxm) {
    IPtr<ITaxItem> item;
    const int32_t at = items->IndexOfNsrSDXM(nsrid, sdxm, 0);
    if (at >= 0) items->GetTaxItem(at, item);
    return item;
  }
};

TEST_F(ReportSaveTest, AWageSaveRecomputesTheReportsBonusRowAndLastCategoriesGoFirst) {
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItems> page = LoadPage(china.Get());
  IPtr<ITaxItem> wage = Row(page.Get(), "1001", "0101");
  IPtr<ITaxItem> bonus = Row(page.Get(), "1001", "0103");
  ASSERT_TRUE(wage && bonus);
  EXPECT_EQ(PropText(bonus.Get(), "DYGZ"), "0.00");

  // A handler installed before the report's save is still asked, and is
  // the wage manager's own again afterwards.
  IPtr<ITaxWageBasicDataEvents> events = Supports<ITaxWageBasicDataEvents>(Wages());
  ASSERT_TRUE(events);
  std::vector<std::string> fired;
  events->SetRelatedUpdateEvent1([&](ITaxItem* item, ITaxItemManager*, const std::string&,
                                     IPtr<IErrorInfo>&) {
    fired.push_back(item->GetNSRID());
    return 0;
  });

  wage->SetSRE_CJ(rtl::Currency::FromInt(3000));
  ASSERT_EQ(wage->CalcTax(""), 0);
  IPtr<ITaxItems> list = ListOf(china.Get(), {wage.Get(), bonus.Get()});
  ASSERT_EQ(china->SaveObjects(list.Get(), "SAVETYPE=UPDATE;", nullptr), 0) << Error(china.Get());

  // The report's own bonus row took the new wage and was recomputed: the
  // wage falls 2000 short of its deductions, so 22000 is taxed at 3 %.
  EXPECT_EQ(PropText(bonus.Get(), "DYGZ"), "3000.00");
  EXPECT_EQ(bonus->GetYNSE(), rtl::Currency::FromInt(660));
  EXPECT_EQ(fired, (Strings{"1001"}));
  TWageBasicDataEvent now;
  events->GetRelatedUpdateEvent1(now);
  ASSERT_TRUE(now);
  events->GetRelatedUpdateEvent2(now);
  EXPECT_FALSE(now);

  // One log of both categories, the bonus (second in the list) first.
  const std::string log = LogText(china.Get());
  const size_t bonusAt = log.find("全年一次性奖金收入 保存信息");
  const size_t wageAt = log.find("正常工资薪金 保存信息");
  ASSERT_NE(bonusAt, std::string::npos) << log;
  ASSERT_NE(wageAt, std::string::npos) << log;
  EXPECT_LT(bonusAt, wageAt);
  EXPECT_EQ(Scalar("SELECT SRE FROM ZCGZXJMXB WHERE NSRID='1001' AND SDYF='202403'"), "3000");
}

TEST_F(ReportSaveTest, AFailingCategoryRollsTheWholeSaveBackWithOneLog) {
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItems> page = LoadPage(china.Get());
  // The compensation is deleted first; the wage row of 1001 then is not,
  // because 1001's bonus of the month relies on it.
  IPtr<ITaxItems> list = ListOf(china.Get(), {Row(page.Get(), "1001", "0101").Get(),
                                              Row(page.Get(), "1003", "0107").Get()});
  EXPECT_EQ(china->SaveObjects(list.Get(), "SAVETYPE=DELETE;", nullptr), -1);
  const std::string log = LogText(china.Get());
  const size_t compensation = log.find("内退一次性补偿金 保存信息");
  const size_t refusal = log.find("工资薪金相关的[全年一次性奖金");
  ASSERT_NE(compensation, std::string::npos) << log;
  ASSERT_NE(refusal, std::string::npos) << log;
  EXPECT_LT(compensation, refusal);
  EXPECT_NE(log.find("删除[1]条。\r\n" + std::string(51, '=') + "\r\n\r\n\r\n"), std::string::npos)
      << log;
  // Rolled back: the compensation is still stored.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NTBCB WHERE NSRID='1003'"), "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE NSRID='1001' AND SDYF='202403'"), "1");
}

TEST_F(ReportSaveTest, ARowOfAnItemTheHalfDoesNotHoldIsRefused) {
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItems> page = LoadPage(china.Get());
  IPtr<ITaxItem> wage = Row(page.Get(), "1002", "0101");
  wage->SetSRE_CJ(rtl::Currency::FromInt(9500));
  ASSERT_EQ(wage->CalcTax(""), 0);
  IPtr<ITaxItems> foreignRows = Load(ForeignWages().Get());
  IPtr<ITaxItem> foreignWage = Find(foreignRows.Get(), "1006");
  ASSERT_TRUE(foreignWage);
  IPtr<ITaxItems> list = ListOf(china.Get(), {wage.Get(), foreignWage.Get()});
  EXPECT_EQ(china->SaveObjects(list.Get(), "SAVETYPE=UPDATE;", nullptr), -1);
  EXPECT_EQ(Code(china.Get()), kErrUnsupportedSDXM);
  EXPECT_EQ(Error(china.Get()),
            "不支持的所得项目类型[0102]！（第2条数据，纳税人识别号[1006]，姓名[Patrick O'Brien]）");
  EXPECT_EQ(Scalar("SELECT SRE FROM ZCGZXJMXB WHERE NSRID='1002' AND SDYF='202403'"), "9000");
}

TEST_F(ReportSaveTest, AMonthDeleteThroughOneHalfKeepsTheOtherHalfsRows) {
  // Incidental income of both groups in the one non-wage table.
  for (const char* nsrid : {"1002", "1007"})
    Insert("FGZXJB", {{"WYID", std::string("W") + nsrid}, {"NSRID", nsrid}, {"SDXM", "1001"},
                      {"SRE_CJ", "500"}, {"SRE", "500"}});
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItems> none;
  china->NewTaxItems(none);
  ASSERT_EQ(china->SaveObjects(none.Get(), "SAVETYPE=DELFFYF;DELSDYF=202403;", nullptr), 0)
      << Error(china.Get());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF='202403'"), "0");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NTBCB WHERE SDYF='202403'"), "0");
  // The shared bonus table keeps the foreign national's row.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(NSRID) FROM QNYCXSR WHERE SDYF='202403'"), "1006");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WJRYXJMXB WHERE SDYF='202403'"), "2");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(NSRID) FROM FGZXJB WHERE SDYF='202403'"), "1007");

  IPtr<ITaxItemManager> foreign = Foreign();
  ASSERT_EQ(foreign->SaveObjects(none.Get(), "SAVETYPE=DELFFYF;", nullptr), 0)
      << Error(foreign.Get());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QNYCXSR WHERE SDYF='202403'"), "0");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WJRYXJMXB WHERE SDYF='202403'"), "0");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FGZXJB WHERE SDYF='202403'"), "0");
}

TEST_F(ReportSaveTest, NothingToSaveInAnyCategoryIsNoFailure) {
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItems> none;
  china->NewTaxItems(none);
  EXPECT_EQ(china->SaveObjects(none.Get(), "SAVETYPE=INSERT;", nullptr), 0) << Error(china.Get());
  EXPECT_EQ(Code(china.Get()), 0);  // no category said anything: no log
}

TEST_F(ReportSaveTest, ACarryOverGathersTheLogsOfTheCategoriesThatCarry) {
  // The sample's regular wages of 202402 (1001 to 1004) are carried.
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItems> carried;
  china->NewTaxItems(carried);
  ASSERT_EQ(china->ImportFromPreMonth("202402", 0, carried.Get(), nullptr), 0) << Error(china.Get());
  EXPECT_EQ(Code(china.Get()), kErrLogFile);
  EXPECT_NE(LogText(china.Get()).find("正常工资薪金"), std::string::npos);
  EXPECT_EQ(carried->IndexOfNSRID("1004") >= 0, true) << ::testing::PrintToString(Rows(carried.Get()));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF='202403' AND NSRID='1004'"), "1");
  // The foreign wages are no member of this half.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WJRYXJMXB WHERE SDYF='202403'"), "2");
}

TEST_F(ReportSaveTest, AColumnEditChangesTheRowsOfEveryCategoryWithThatColumn) {
  WageRow("1003", "8000");  // the compensation is taxed with the month's wage
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItems> page = LoadPage(china.Get());
  ASSERT_EQ(china->ModifyEntireColumn(page.Get(), "＋", "录入金额", "1000", nullptr), 0)
      << LogText(china.Get());
  EXPECT_EQ(Code(china.Get()), kErrLogFile);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(SRE_CJ) FROM ZCGZXJMXB WHERE SDYF='202403'"),
            "13000,10000,9000");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(SRE_CJ) FROM QNYCXSR WHERE SDYF='202403' ORDER BY NSRID"),
            "25000,36000");
  EXPECT_EQ(Scalar("SELECT SRE_CJ FROM NTBCB WHERE NSRID='1003'"), "61000");
  // A caption the report does not show changes nothing.
  ASSERT_EQ(china->ModifyEntireColumn(page.Get(), "＋", "没有的列", "1", nullptr), 0);
  EXPECT_EQ(Code(china.Get()), 0);
}

TEST_F(ReportSaveTest, TaxpayersByOptionComeFromTheHalfsWageCategory) {
  // The register's taxpayers without a regular wage of the month, as the
  // regular-wage manager finds them: residents only.
  IPtr<INsrItems> taxpayers;
  IPtr<ITaxItemManager> china = China();
  ASSERT_EQ(china->LoadNsrByOption(taxpayers, true, "", 0, nullptr, nullptr), 0)
      << Error(china.Get());
  ASSERT_TRUE(taxpayers);
  EXPECT_GE(taxpayers->IndexOfNSRID("1003"), 0);
  EXPECT_EQ(taxpayers->IndexOfNSRID("1001"), -1);
  EXPECT_EQ(taxpayers->IndexOfNSRID("1006"), -1);
}

}  // namespace
}  // namespace tax::testing
