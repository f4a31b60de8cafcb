// The after-save refresh of the rows that depend on a taxpayer's wage of the
// month (annual bonus, early-retirement compensation, enterprise annuity)
// and the wage event hooks, on a real SQLite file.
#include <string>
#include <vector>

#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {
namespace {

class WageRefreshTest : public WageManagerTest {
 protected:
  // Installs recording handlers on the three hooks of a wage manager; the
  // handler of hook refuse (1..3, 0 none) answers -1 with a reason.
  void Record(ITaxItemManager* m, int refuse = 0) {
    IPtr<ITaxWageBasicDataEvents> events = Supports<ITaxWageBasicDataEvents>(m);
    ASSERT_TRUE(events);
    auto handler = [this, refuse](int n) {
      return [this, refuse, n](ITaxItem* item, ITaxItemManager* manager, const std::string& params,
                               IPtr<IErrorInfo>& error) -> int32_t {
        fired.push_back(std::to_string(n) + ":" + item->GetNSRID() + ":" + params);
        EXPECT_TRUE(manager);
        if (n != refuse) return 0;
        error->SetError(kErrMessage, "拒绝更新");
        return -1;
      };
    };
    events->SetRelatedUpdateEvent1(handler(1));
    events->SetRelatedUpdateEvent2(handler(2));
    events->SetRelatedUpdateEvent3(handler(3));
  }

  // Loads the wage month, sets the income of the taxpayer's record and
  // recomputes it; the loaded month is kept in wages.
  IPtr<ITaxItem> Change(ITaxItemManager* m, const std::string& nsrid, const char* sre) {
    wages = Load(m);
    IPtr<ITaxItem> item = Find(wages.Get(), nsrid);
    EXPECT_TRUE(item) << nsrid;
    if (!item) return nullptr;
    item->SetSRE_CJ(rtl::Currency::Parse(sre));
    EXPECT_EQ(item->CalcTax(""), 0);
    return item;
  }

  std::vector<std::string> fired;
  IPtr<ITaxItems> wages;
};

TEST_F(WageRefreshTest, UpdatedWageRowRefreshesTheBonusRowAndFiresTheHooksInOrder) {
  WageRow("1001", "12000");
  WageRow("1002", "8000");
  BonusRow("1001");
  IPtr<ITaxItemManager> m = Wages();
  Record(m.Get());
  // The wage falls 2000 short of its deductions: the bonus is taxed on
  // 24000 - 2000 at the 3 % of its twelfth.
  IPtr<ITaxItem> changed = Change(m.Get(), "1001", "3000");
  ASSERT_TRUE(changed);
  ASSERT_EQ(m->SaveObjects(wages.Get(), "SAVETYPE=UPDATE;", nullptr), 0) << Error(m.Get());

  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE NSRID='1001' AND SDYF='202403' AND "
                   "SRE=3000"),
            "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QNYCXSR WHERE NSRID='1001' AND DYGZ=3000 AND "
                   "DYGZJCFY=5000 AND FYKCBZ=5000 AND YNSSDE=22000 AND YNSE=660"),
            "1");
  EXPECT_EQ(fired, (std::vector<std::string>{
                       "1:1001:SAVETYPE=UPDATE;", "2:1001:SAVETYPE=UPDATE;",
                       "3:1001:SAVETYPE=UPDATE;", "1:1002:SAVETYPE=UPDATE;",
                       "2:1002:SAVETYPE=UPDATE;", "3:1002:SAVETYPE=UPDATE;"}));

  // Inserted rows refresh nothing and fire nothing.
  fired.clear();
  IPtr<ITaxItem> fresh;
  ASSERT_EQ(m->NewTaxItem(fresh, "0101"), 0);
  fresh->SetNSRID("1003");
  fresh->SetSRE_CJ(rtl::Currency::Parse("7000"));
  fresh->SetSKFDFS(1);
  ASSERT_EQ(fresh->CalcTax(""), 0);
  IPtr<ITaxItems> inserted = ListOf(m.Get(), {fresh.Get()});
  ASSERT_EQ(m->SaveObjects(inserted.Get(), "SAVETYPE=INSERT;", nullptr), 0) << Error(m.Get());
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE SDYF='202403'"), "3");
}

TEST_F(WageRefreshTest, RefusingHandlerRollsTheWholeSaveBack) {
  WageRow("1001", "12000");
  BonusRow("1001");
  IPtr<ITaxItemManager> m = Wages();
  Record(m.Get(), 2);
  ASSERT_TRUE(Change(m.Get(), "1001", "3000"));
  EXPECT_EQ(m->SaveObjects(wages.Get(), "SAVETYPE=UPDATE;", nullptr), -1);
  EXPECT_EQ(Error(m.Get()), "拒绝更新");
  EXPECT_EQ(fired.size(), 2u);  // the third hook is not asked after the refusal
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ZCGZXJMXB WHERE NSRID='1001' AND SDYF='202403' AND "
                   "SRE=12000"),
            "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QNYCXSR WHERE NSRID='1001' AND DYGZ=0"), "1");
}

TEST_F(WageRefreshTest, CompensationByPeriodAndEveryAnnuityRowOfTheTaxpayer) {
  WageRow("1001", "12000");
  CompensationRow("1001");
  // Two back-filed annuity months: both are taxed with this month's wage.
  AnnuityRow("1001", "2012-03-01", "2012-03-31");
  AnnuityRow("1001", "2012-04-01", "2012-04-30");
  IPtr<ITaxItemManager> m = Wages();
  IPtr<ITaxItem> changed = Change(m.Get(), "1001", "9000");
  ASSERT_TRUE(changed);
  ASSERT_EQ(m->SaveObjects(wages.Get(), "SAVETYPE=UPDATE;", nullptr), 0) << Error(m.Get());

  // The compensation carries the wage's tax as the tax paid already.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NTBCB n, ZCGZXJMXB w WHERE n.NSRID='1001' AND "
                   "w.NSRID='1001' AND n.DYGZ=9000 AND n.YJSE=w.SJYNSE AND w.SJYNSE>0"),
            "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QYNJB WHERE NSRID='1001' AND DYGZ=9000 AND "
                   "DYGZJCFY=5000"),
            "2");
}

TEST_F(WageRefreshTest, DependentRowsEnteredAfterInitAreRefreshed) {
  WageRow("1001", "12000");
  IPtr<ITaxItemManager> m = Wages();
  std::string reserved;
  ASSERT_EQ(m->Init(reserved), 0);
  EXPECT_FALSE(Impl<TTaxZCGZXJManager>(m.Get())->NeedUpdateBasicData());
  BonusRow("1001");  // entered after the manager looked
  ASSERT_TRUE(Change(m.Get(), "1001", "3000"));
  ASSERT_EQ(m->SaveObjects(wages.Get(), "SAVETYPE=UPDATE;", nullptr), 0) << Error(m.Get());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QNYCXSR WHERE NSRID='1001' AND DYGZ=3000"), "1");
}

TEST_F(WageRefreshTest, ForeignWageCopiesItsFiguresIntoTheTaxpayersRows) {
  ForeignWageRow("1006", "30000");
  BonusRow("1006", "24000", {{"QSRQ", "2024-03-01"}, {"ZZRQ", "2024-03-31"}});
  CompensationRow("1006");
  IPtr<ITaxItemManager> m = ForeignWages();
  Record(m.Get());
  wages = Load(m.Get());
  IPtr<ITaxItem> wage = Find(wages.Get(), "1006");
  ASSERT_TRUE(wage);
  IPtr<ITaxItemWJRYGZXJ> foreign = Supports<ITaxItemWJRYGZXJ>(wage);
  foreign->SetJNSDJNZF(rtl::Currency::Parse("20000"));
  ASSERT_EQ(wage->CalcTax(""), 0);
  ASSERT_EQ(m->SaveObjects(wages.Get(), "SAVETYPE=UPDATE;", nullptr), 0) << Error(m.Get());

  // Found by the taxpayer alone, whatever the bonus row's period.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QNYCXSR WHERE NSRID='1006' AND DYGZ=20000"), "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NTBCB n, WJRYXJMXB w WHERE n.NSRID='1006' AND "
                   "w.NSRID='1006' AND n.DYGZ=20000 AND n.YJSE=w.SJYNSE AND w.SJYNSE>0"),
            "1");
  EXPECT_EQ(fired.size(), 3u);
}

}  // namespace
}  // namespace tax::testing
