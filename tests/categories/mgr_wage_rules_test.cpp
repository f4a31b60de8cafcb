// The wage-family managers' own rules and questions: the taxpayer filters,
// the home-leave expense, the once-a-year bonus, the bonus's save filter and
// month list, the employee count, the host's salary table, the annuity's
// wage figures, and the classes the unit registers at start-up.
#include <string>

#include "core/f_TaxPublic.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/HashedStringList.h"
#include "rtl/Text.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {
namespace {

// Each test starts from SetUp's fresh database, so rows inserted, tables dropped or the month
// switched in one test do not reach the next. The rules are mostly called directly on the
// implementation class through Impl, without a full save.
class WageRulesTest : public WageManagerTest {
 protected:
  // A second withholding agent with a taxpayer of its own and that one's
  // change record: nothing of it may count for agent 1.
  void OtherAgent() {
    // Taxpayer 2001 gets both a register row and a change record of 202403, the open month, so a
    // query that forgets to restrict by KJYWRID would pick it up.
    Exec("INSERT INTO KJYWRXXB (KJYWRID, KJYWRBM, KJYWRMC) VALUES (2, '110108000002', '另一公司');"
         "INSERT INTO NSRJCXXZB (KJYWRID, NSRID, XM, ZZLX, ZZHM) VALUES (2, '2001', '赵六', '201', "
         "'110101199001010011');"
         "INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF) VALUES (2, '2001', '202403');");
  }

  // Uses EXPECT because gtest's ASSERT macros compile only in functions returning void; the same
  // holds for Record below.
  IPtr<INsrItem> Taxpayer(const std::string& nsrid) {
    IPtr<INsrItem> nsr;
    FindNsrItemByNSRID(nsrid, nsr);
    EXPECT_TRUE(nsr) << nsrid;
    return nsr;
  }

  // A new record of the manager for the taxpayer, with its save type.
  static IPtr<ITaxItem> Record(ITaxItemManager* m, const std::string& nsrid,
                               const char* saveType) {
    // The manager supplies its own item code, so one helper serves every category; for the bonus
    // manager the code is 0103, as the keys checked further down show.
    std::string sdxm;
    m->GetSDXMText(sdxm);
    IPtr<ITaxItem> item;
    EXPECT_EQ(m->NewTaxItem(item, sdxm), 0) << Error(m);
    item->SetNSRID(nsrid);
    // The save rules read this tag: the home-leave check lets a DELETE through, and the
    // once-a-year bonus check refuses an INSERT but not an UPDATE.
    item->SetTagValue("SAVETYPE", saveType);
    return item;
  }
};

// ---------------------------------------------------------------- taxpayer filters

struct TFilterCase {
  const char* nsrid;
  // A nonzero code means the filter must return -1 and leave that code on the manager; the code
  // itself is not the return value.
  int32_t regular, foreign, bonus;  // the codes of the three filters (0: usable)
};

TEST_F(WageRulesTest, TaxpayerFiltersByEmploymentAndNationality) {
  const TFilterCase cases[] = {
      {"1001", 0, kErrMustBeNonChinese, 0},
      {"1006", kErrMustBeChinese, 0, 0},
  };
  // The order must match that of expected below, since index k pairs a manager with its code.
  IPtr<ITaxItemManager> managers[] = {Wages(), ForeignWages(), Bonus()};
  for (const TFilterCase& c : cases) {
    SCOPED_TRACE(c.nsrid);
    IPtr<INsrItem> nsr = Taxpayer(c.nsrid);
    const int32_t expected[] = {c.regular, c.foreign, c.bonus};
    for (int k = 0; k < 3; ++k) {
      std::string field;
      IPtr<ITaxItemManager>& m = managers[k];
      const int32_t r =
          Impl<TTaxItemManager>(m.Get())->DoFilterNsr(nsr.Get(), field, "202403");
      EXPECT_EQ(r, expected[k] ? -1 : 0) << k;
      // The code is compared only after a refusal; for an accepted taxpayer the return value 0 is
      // the whole check.
      if (expected[k]) {
        EXPECT_EQ(Code(m.Get()), expected[k]) << k;
      }
    }
  }
  // 1008 is no employee in 2026 and has no change record of 2024.
  IPtr<INsrItem> notEmployee = Taxpayer("1008");
  std::string field;
  // The manager is fetched again to read the code two lines down. This works because the accessor
  // hands out the same shared manager, which still holds the error of this call.
  EXPECT_EQ(Impl<TTaxItemManager>(Wages().Get())->DoFilterNsr(notEmployee.Get(), field, "202603"),
            -1);
  // On refusal the filter also names the column that caused it, here the employee flag.
  EXPECT_EQ(field, "SFGY");
  EXPECT_EQ(Code(Wages().Get()), kErrMustBeEmployee);
  // The same taxpayer fails for another reason here: for 202403 the missing change record is
  // reported, not the employee flag.
  EXPECT_EQ(Impl<TTaxItemManager>(Bonus().Get())->DoFilterNsr(notEmployee.Get(), field, "202403"),
            -1);
  EXPECT_EQ(Code(Bonus().Get()), kErrNoChangeRecord);
}

// ---------------------------------------------------------------- home-leave expense

struct THomeLeaveCase {
  const char* label;
  // Each entry becomes one stored row, so a repeated month gives two rows. The open month 202403
  // may be listed too, to show that it is left out of the count.
  const char* otherMonths;  // months of 2024 with TQF above 0, ',' separated
  const char* tqf;
  const char* saveType;
  // What DoVerifyObject must return: 0 lets the record pass, -1 refuses it.
  int32_t result;
};

TEST_F(WageRulesTest, HomeLeaveExpenseIsClaimedInTwoMonthsOfAYearAtMost) {
  const THomeLeaveCase cases[] = {
      {"two other months", "202401,202402", "500", "INSERT", -1},
      {"one other month", "202401", "500", "INSERT", 0},
      // Two rows of one month are one month.
      {"one month twice", "202401,202401", "500", "UPDATE", 0},
      {"no expense: no query", "202401,202402", "0", "INSERT", 0},
      {"not being saved", "202401,202402", "500", "DELETE", 0},
      // The open month's own stored rows never count.
      {"open month stored", "202403,202401", "500", "UPDATE", 0},
  };
  IPtr<ITaxItemManager> m = ForeignWages();
  for (const THomeLeaveCase& c : cases) {
    SCOPED_TRACE(c.label);
    // All cases share one database, so rows of the case before would add to the months counted.
    Exec("DELETE FROM WJRYXJMXB");
    // Gives each row its own start date (2024-01-01, then 2024-02-01), so that two rows of the
    // same month still differ in their period.
    int period = 0;
    for (const std::string& month : rtl::Split(c.otherMonths, ','))
      ForeignWageRow("1006", "20000",
                     {{"SDYF", month}, {"TQF", "300"}, {"QSRQ", "2024-0" + std::to_string(++period) + "-01"}});
    // This record is only verified and not stored, so the months counted come from the rows
    // inserted above.
    IPtr<ITaxItem> item = Record(m.Get(), "1006", c.saveType);
    Supports<ITaxItemWJRYGZXJ>(item)->SetTQF(rtl::Currency::Parse(c.tqf));
    std::string field, extra;
    // Distinct other months of the year are counted. 202401 and 202402 make two, so a third claim
    // fails; 202401 twice makes one and passes; 202403 with 202401 also leaves one, because the
    // open month is skipped.
    EXPECT_EQ(Impl<TTaxItemManager>(m.Get())->DoVerifyObject(item.Get(), field, extra), c.result);
    if (c.result != 0) {
      EXPECT_EQ(Code(m.Get()), kErrFamilyVisitTwice);
      // The message lists the months already used, joined with the Chinese enumeration comma.
      EXPECT_EQ(Error(m.Get()),
                "项目[探亲费]按规定本年度不能减免超过两次，\r\n您已经在[202401、202402]月份使用过，"
                "请检查！ ");
      EXPECT_EQ(field, "TQF");
    }
  }
}

// ---------------------------------------------------------------- annual bonus

TEST_F(WageRulesTest, BonusOnceAYearForInsertsOnly) {
  // The year is taken from SDYF: 202402 lies in the year of the open month 202403 and blocks a
  // second bonus, while 202312 below does not.
  BonusRow("1001", "24000", {{"SDYF", "202402"}});
  BonusRow("1002", "24000", {{"SDYF", "202312"}});  // another year
  IPtr<ITaxItemManager> m = Bonus();
  std::string field, extra;
  IPtr<ITaxItem> second = Record(m.Get(), "1001", "INSERT");
  EXPECT_EQ(Impl<TTaxItemManager>(m.Get())->DoVerifyObject(second.Get(), field, extra), -1);
  EXPECT_EQ(Code(m.Get()), kErrAlreadyFilled);
  // The month named is that of the stored bonus (02), not the open month (03).
  EXPECT_EQ(Error(m.Get()), "纳税人[张伟]证照号码[110101198003151239]在[2024]年[02]月已填写"
                            "[全年一次性奖金收入]信息。");
  // An update must pass although a bonus of the year is stored, as that stored row may be the very
  // one being updated.
  IPtr<ITaxItem> update = Record(m.Get(), "1001", "UPDATE");
  EXPECT_EQ(Impl<TTaxItemManager>(m.Get())->DoVerifyObject(update.Get(), field, extra), 0);
  IPtr<ITaxItem> otherYear = Record(m.Get(), "1002", "INSERT");
  EXPECT_EQ(Impl<TTaxItemManager>(m.Get())->DoVerifyObject(otherYear.Get(), field, extra), 0);
}

TEST_F(WageRulesTest, BonusSaveFilterKeysCoverTheWholeYear) {
  // The row's period is March only, yet the expected key runs from 20240101 to 20241231: the
  // filter widens the period to the year.
  BonusRow("1001", "24000", {{"QSRQ", "2024-03-01"}, {"ZZRQ", "2024-03-31"}});
  // SAVEBG=1 makes the filter read this table instead of QNYCXSR. XZCS then narrows it: 2 leaves
  // only 1002, and without XZCS both rows are taken.
  Insert("QNYCXSRBG", {{"NSRID", "1002"}, {"SDXM", "0103"}, {"XZCS", "2"}});
  Insert("QNYCXSRBG", {{"NSRID", "1003"}, {"SDXM", "0103"}, {"XZCS", "1"}});
  IPtr<ITaxItemManager> m = Bonus();
  TTaxQNYCXJJManager* impl = Impl<TTaxQNYCXJJManager>(m.Get());
  const struct {
    const char* params;
    const char* keys;
  } cases[] = {
      {"", "1001_0103_20240101_20241231"},
      {"SAVEBG=1;XZCS=2;", "1002_0103_20240101_20241231"},
      {"SAVEBG=1;", "1002_0103_20240101_20241231,1003_0103_20240101_20241231"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    rtl::THashedStringList filter;
    ASSERT_EQ(impl->CreateSaveFilter(filter, nullptr, c.params), 0) << Error(m.Get());
    std::string keys;
    // Joins the keys in the list's own order, so the expected text also fixes that order.
    for (size_t i = 0; i < filter.Count(); ++i) keys += (i ? "," : "") + filter.Strings(i);
    EXPECT_EQ(keys, c.keys);
  }
  // A bonus record of the year is recognised whatever period the row has.
  IPtr<ITaxItem> again = Record(m.Get(), "1001", "INSERT");
  std::string key;
  // This must equal the key the first case found for the stored row; if the two were built
  // differently, an existing bonus would not be matched.
  again->GetItemKey(key);
  EXPECT_EQ(key, "1001_0103_20240101_20241231");
}

TEST_F(WageRulesTest, BonusMonthListHoldsTheOpenAgentsMonthsOnly) {
  OtherAgent();
  // The rows go in newest first and with 202301 twice, so the expected list shows both sorting and
  // the removal of duplicates. Agent 2's 202205 must not appear.
  BonusRow("1001", "24000", {{"SDYF", "202312"}});
  BonusRow("1001", "24000", {{"SDYF", "202301"}});
  BonusRow("1002", "24000", {{"SDYF", "202301"}});
  Insert("QNYCXSR", {{"KJYWRID", "2"}, {"NSRID", "2001"}, {"SDXM", "0103"}, {"SDYF", "202205"}});
  IPtr<ITaxQNYCXJJManager> bonus;
  GetQNYCXJJManager(bonus);
  std::string list;
  bonus->GetSDYFList(list);
  EXPECT_EQ(list, "202301\r\n202312");
  Exec("DROP TABLE QNYCXSR");
  // The list still holds the earlier months here, so the empty result shows that a failed query
  // clears it. Only the error code tells this from an agent without bonuses.
  bonus->GetSDYFList(list);
  EXPECT_EQ(list, "");
  EXPECT_EQ(Code(Bonus().Get()), kErrQueryFailed);
}

TEST_F(WageRulesTest, BonusTakesItsWageFiguresFromTheWagesOfItsDocumentType) {
  WageRow("1001", "9000", {{"MSXMHJ", "6000"}});
  // The deductions are MSXMHJ less ZYKCJZE: 9000 - 500 = 8500, the figure expected for 1006 below.
  ForeignWageRow("1006", "20000", {{"MSXMHJ", "9000"}, {"ZYKCJZE", "500"}});
  IPtr<ITaxItemManager> m = Bonus();
  const struct {
    const char* nsrid;
    int32_t result;
    const char* dygz;
    const char* dygzjcfy;
  } cases[] = {
      {"1001", 0, "9000", "6000"},
      {"1006", 0, "20000", "8500"},  // a passport: the foreign personnel's wages
      {"1002", -1, "0", "0"},        // no wage row this month
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nsrid);
    IPtr<ITaxItem> item = Record(m.Get(), c.nsrid, "INSERT");
    // No source list is passed, so the manager has to find the wages among the stored rows itself.
    EXPECT_EQ(m->UpdateTaxItemBasicData(item.Get(), nullptr, false), c.result) << Error(m.Get());
    IPtr<ITaxItemQNYCXJJ> bonus = Supports<ITaxItemQNYCXJJ>(item);
    EXPECT_EQ(bonus->GetDYGZ(), rtl::Currency::Parse(c.dygz));
    EXPECT_EQ(bonus->GetDYGZJCFY(), rtl::Currency::Parse(c.dygzjcfy));
  }
  // The code and message belong to the last call of the loop, so the failing case 1002 has to stay
  // last in the table.
  EXPECT_EQ(Code(m.Get()), kErrTaxpayerDataMissing);
  EXPECT_EQ(Error(m.Get()), "纳税人[王芳]证照号码[110101198507220023]的[正常工资薪金]相关信息不存在。");
}

TEST_F(WageRulesTest, ImportedWageRecordsGetTheTaxpayersDeductionStandard) {
  // 2012: base 3500, additional 1300.
  ASSERT_EQ(Host().Session().TaxParams().SetCurrentSDYF("201201"), 0);
  // The flag entitles 1002 to the additional deduction. 1006, a foreigner, reaches 4800 without
  // this update.
  Exec("UPDATE NSRJCXXZB SET SFFJJC = 1 WHERE NSRID = '1002'");
  IPtr<ITaxItemManager> m = Wages();
  const struct {
    const char* nsrid;
    const char* fykcbz;
  } cases[] = {{"1001", "3500"}, {"1002", "4800"}, {"1006", "4800"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nsrid);
    IPtr<ITaxItem> item = Record(m.Get(), c.nsrid, "INSERT");
    // Cleared first, so that the expected amount can only come from DoSetItemDefaults.
    item->SetFYKCBZ(rtl::Currency());
    Impl<TTaxItemManager>(m.Get())->DoSetItemDefaults(item.Get());
    EXPECT_EQ(item->GetFYKCBZ(), rtl::Currency::Parse(c.fykcbz));
  }
  // A record without its taxpayer keeps its standard.
  IPtr<ITaxItem> stranger = Record(m.Get(), "9999", "INSERT");
  stranger->SetFYKCBZ(rtl::Currency::Parse("123"));
  Impl<TTaxItemManager>(m.Get())->DoSetItemDefaults(stranger.Get());
  EXPECT_EQ(stranger->GetFYKCBZ(), rtl::Currency::Parse("123"));
}

// ---------------------------------------------------------------- employee count and host table

TEST_F(WageRulesTest, EmployeeCountTakesTheAgentsChangeRecordOfTheMonth) {
  OtherAgent();
  WageRow("1001", "9000");
  WageRow("1002", "9000");
  WageRow("1003", "9000");
  // 1002 is no employee in March (an employee in every other month).
  Exec("UPDATE NSRJCXXBDB SET SFGY = 0 WHERE NSRID = '1002' AND SDYF = '202403'");
  // 1003's only employee record of March belongs to another agent.
  Exec("UPDATE NSRJCXXBDB SET SFGY = 0 WHERE NSRID = '1003' AND SDYF = '202403';"
       "INSERT INTO NSRJCXXZB (KJYWRID, NSRID) VALUES (2, '1003');"
       "INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF) VALUES (2, '1003', '202403');");
  // Another agent's wage row of its taxpayer.
  Insert("ZCGZXJMXB", {{"KJYWRID", "2"}, {"NSRID", "2001"}, {"SDXM", "0101"}});
  IPtr<ITaxItemManager> m = Wages();
  int32_t count = -1;
  ASSERT_EQ(m->GetTotalRS("202403", count, ""), 0) << Error(m.Get());
  // Three wage rows of agent 1 are stored, but only 1001 has an employee record of March under
  // this agent.
  EXPECT_EQ(count, 1);
  ASSERT_EQ(m->GetTotalRS("202402", count, ""), 0);
  // The changes above touch March records only, so February's count is unaffected.
  EXPECT_EQ(count, 4);  // the sample's month
  // A month without data is a success with zero. count still holds 4 before the call, so the 0
  // shows that the method writes it.
  ASSERT_EQ(m->GetTotalRS("202405", count, ""), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(WageRulesTest, HostSalaryTableOfTheOpenAgent) {
  OtherAgent();
  Exec("INSERT INTO NSGL_GZXJB (KJYWRID, NSRID, SDYF, SRE) VALUES (1, '1001', '202403', 9000),"
       " (2, '2001', '202402', 9000)");
  IPtr<ITaxZCGZXJManager> m;
  GetZCGZXJManager(m);
  // -1 stands for not empty and 0 for empty, so this -1 is an answer and no failure.
  EXPECT_EQ(m->NSGL_GXHSSalaryIsEmpty("202403"), -1);
  EXPECT_EQ(m->NSGL_GXHSSalaryIsEmpty("202402"), 0);  // only another agent's rows
  // The quote in the month has to reach SQL as data. Pasted in raw it would break the statement,
  // and the check below would find an error code.
  EXPECT_EQ(m->NSGL_GXHSSalaryIsEmpty("2024'03"), 0);
  EXPECT_EQ(Code(m.Get()), 0);
  // A table that cannot be read is not taken for an empty one.
  Exec("DROP TABLE NSGL_GZXJB");
  // The same -1 as for a filled table, so a caller that must tell the two apart has to look at the
  // error code.
  EXPECT_EQ(m->NSGL_GXHSSalaryIsEmpty("202402"), -1);
  EXPECT_EQ(Code(m.Get()), kErrQueryFailed);
}

// ---------------------------------------------------------------- annuity

TEST_F(WageRulesTest, AnnuityBefore2010TakesTheAverageTaxableWageOfItsYear) {
  // The wage of the open month supplies DYGZ and DYGZJCFY; the rows of earlier years below serve
  // only the average.
  WageRow("1001", "9000", {{"MSXMHJ", "6000"}});
  // Each text is a six-digit month, a colon and the taxable amount: the first 6 characters are cut
  // out as SDYF, and row + 7 points just past the colon.
  for (const char* row : {"200903:1000", "200906:3000", "201001:9000"})
    Insert("ZCGZXJMXB", {{"NSRID", "1001"}, {"SDXM", "0101"}, {"SDYF", std::string(row, 6)},
                         {"YNSSDE", row + 7}});
  IPtr<ITaxItemManager> m = Annuity();
  IPtr<ITaxItem> item;
  ASSERT_EQ(m->NewTaxItem(item, "0110"), 0);
  item->SetNSRID("1001");
  // The period, not the open month, picks the year to average over, so it must be set before the
  // refresh.
  item->SetQSRQ(rtl::EncodeDate(2009, 1, 1));
  item->SetZZRQ(rtl::EncodeDate(2009, 12, 31));
  ASSERT_EQ(m->UpdateTaxItemBasicData(item.Get(), nullptr, false), 0) << Error(m.Get());
  IPtr<ITaxItemQYNJ> annuity = Supports<ITaxItemQYNJ>(item);
  EXPECT_EQ(annuity->GetDYGZ(), rtl::Currency::Parse("9000"));
  EXPECT_EQ(annuity->GetDYGZJCFY(), rtl::Currency::Parse("6000"));
  // (1000 + 3000) / 2 = 2000. The 9000 of 201001 lies outside 2009; counted in, it would raise the
  // average to about 4333.
  EXPECT_EQ(annuity->GetDNPJYNSSDE(), rtl::Currency::Parse("2000"));

  // The average that cannot be read fails the refresh instead of passing
  // with the old figure.
  IPtr<ITaxItems> source = Load(Wages().Get());
  Exec("DROP TABLE ZCGZXJMXB");
  annuity->SetDNPJYNSSDE(rtl::Currency::Parse("1"));
  EXPECT_EQ(m->UpdateTaxItemBasicData(item.Get(), source.Get(), true), -1);
  EXPECT_EQ(Code(m.Get()), kErrQueryFailed);
}

// ---------------------------------------------------------------- start-up

TEST_F(WageRulesTest, StartUpRegistersEachItemClassWithItsManager) {
  const struct {
    const char* sdxm;
    const TClassInfo* item;
    const TClassInfo* manager;
    // The interface id is the key under which the manager class is looked up, both as text and as
    // a GUID.
    TGUID iid;
  } cases[] = {
      {"0101", &TTaxItemZCGZXJ::ClassInfo, &TTaxZCGZXJManager::ClassInfo, ITaxZCGZXJManager::IID},
      {"0102", &TTaxItemWJRYGZXJ::ClassInfo, &TTaxWJRYGZXJManager::ClassInfo,
       ITaxWJRYGZXJManager::IID},
      {"0103", &TTaxItemQNYCXJJ::ClassInfo, &TTaxQNYCXJJManager::ClassInfo,
       ITaxQNYCXJJManager::IID},
      {"0107", &TTaxItemNTYCXBC::ClassInfo, &TTaxNTYCXBCManager::ClassInfo,
       ITaxNTYCXBCManager::IID},
      {"0110", &TTaxItemQYNJ::ClassInfo, &TTaxQYNJManager::ClassInfo, ITaxQYNJManager::IID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sdxm);
    const TClassInfo* item = nullptr;
    const TClassInfo* manager = nullptr;
    ASSERT_EQ(FindTaxItemClass(c.sdxm, item, manager), 0);
    // Compares addresses: each class has one static ClassInfo, so equal pointers mean the very
    // same class.
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(manager, c.manager);
    std::string error;
    EXPECT_EQ(GetServiceClass(GUIDToString(c.iid), error), c.manager) << error;
    EXPECT_EQ(FindManagerClass(c.iid), c.manager);
  }
  // Shutting the services down must take the registrations back, so the same lookups now have to
  // fail.
  ServicesFinal();
  for (const auto& c : cases) {
    const TClassInfo* item = nullptr;
    const TClassInfo* manager = nullptr;
    EXPECT_EQ(FindTaxItemClass(c.sdxm, item, manager), -1) << c.sdxm;
    std::string error;
    EXPECT_EQ(GetServiceClass(GUIDToString(c.iid), error), nullptr) << c.sdxm;
  }
  ServicesInit("SERVICEDLL=/opt/libtaxitems.so;");  // for the fixture's shut-down
}

}  // namespace
}  // namespace tax::testing
