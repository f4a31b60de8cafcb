// The managers of the one-off and annuity incomes of the wage family on a
// real SQLite file: their taxpayer filters, save filters and defaults, the
// once-a-year and once-a-month rules, the refresh of wage and year-to-date
// figures, the annuity receipts' rate and carry-over, and their start-up.
#include <string>
#include <vector>

#include "core/f_TaxPublic.h"
#include "frame/f_FileIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/HashedStringList.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {
namespace {

// Runs the wage-family managers against a real database and checks what they return, store and
// report. A test usually inserts rows for the open month or an earlier one, makes a record through
// a manager, calls one rule, refresh or save on it, then reads the result code, the manager's last
// error or the stored rows. The error belongs to the manager, not to the call, so it must be read
// before that manager is used again. Internal rules are reached by casting the interface to its
// implementation class. Unless a test opens another month, the open month is March 2024.
class WageFamilyTest : public WageManagerTest {
 protected:
  // These accessors are static and take no arguments, so the start-up test can keep them in its
  // table as plain function pointers.
  static IPtr<ITaxItemManager> MultiMonthBonus() { return Manager(&GetWJRYSYJJManagerOf); }
  static IPtr<ITaxItemManager> Termination() { return Manager(&GetJCLDHTYCXBCManagerOf); }
  static IPtr<ITaxItemManager> StockOption() { return Manager(&GetGPQQXQSRManagerOf); }
  static IPtr<ITaxItemManager> Subsidy() { return Manager(&GetTQTXYCXBTManager); }
  static IPtr<ITaxItemManager> Receipts() { return Manager(&GetNJLQManagerOf); }

  // The tax service's getters of the managers the module's accessors do not name.
  static void GetWJRYSYJJManagerOf(IPtr<ITaxWJRYSYJJManager>& m) {
    IPtr<ITaxService> s;
    GetTaxService(s);
    s->GetWJRYSYJJManager(m);
  }
  static void GetJCLDHTYCXBCManagerOf(IPtr<ITaxJCLDHTYCXBCManager>& m) {
    IPtr<ITaxService> s;
    GetTaxService(s);
    s->GetJCLDHTYCXBCManager(m);
  }
  static void GetGPQQXQSRManagerOf(IPtr<ITaxGPQQXQSRManager>& m) {
    IPtr<ITaxService> s;
    GetTaxService(s);
    s->GetGPQQXQSRManager(m);
  }
  static void GetNJLQManagerOf(IPtr<ITaxNJLQManager>& m) {
    IPtr<ITaxService> s;
    GetTaxService(s);
    s->GetNJLQManager(m);
  }

  IPtr<INsrItem> Taxpayer(const std::string& nsrid) {
    // A helper that returns a value cannot use the ASSERT macros, which return void. An unknown
    // NSRID is therefore recorded as a failure, and the caller gets an empty pointer.
    IPtr<INsrItem> nsr;
    FindNsrItemByNSRID(nsrid, nsr);
    EXPECT_TRUE(nsr) << nsrid;
    return nsr;
  }

  // A new record of the manager for the taxpayer, with its save type.
  static IPtr<ITaxItem> Record(ITaxItemManager* m, const std::string& nsrid,
                               const char* saveType = "INSERT", const std::string& sdxm = "") {
    // An empty sdxm means the manager's own code. The receipts manager serves two codes, so its
    // tests pass the one they want.
    std::string code = sdxm;
    if (code.empty()) m->GetSDXMText(code);
    IPtr<ITaxItem> item;
    EXPECT_EQ(m->NewTaxItem(item, code), 0) << Error(m);
    // The failure is already recorded above; returning here keeps the setters below from running
    // on an empty pointer.
    if (!item) return item;
    item->SetNSRID(nsrid);
    // The once-a-year rule depends on this tag: for the same taxpayer it refuses an INSERT and
    // accepts an UPDATE.
    item->SetTagValue("SAVETYPE", saveType);
    return item;
  }

  // Runs the rule directly, without a save. The field and extra outputs are dropped, so a test
  // that wants the reason for a -1 reads the manager's code and message.
  static int32_t VerifyRule(ITaxItemManager* m, ITaxItem* item) {
    std::string field, extra;
    return Impl<TTaxItemManager>(m)->DoVerifyObject(item, field, extra);
  }

  // A row of a category table of the open month with the given columns on top.
  void Row(const std::string& table, const std::string& nsrid, const std::string& sdxm,
           TRow more = {}) {
    // The two key columns go in front of the caller's. Adding SDYF to the caller's columns moves
    // the row to another month, as the yearly and carry-over tests do.
    more.insert(more.begin(), {{"NSRID", nsrid}, {"SDXM", sdxm}});
    Insert(table, more);
  }
};

// ---------------------------------------------------------------- taxpayer filters

TEST_F(WageFamilyTest, TaxpayerFiltersByEmploymentAndNationality) {
  // 1002 and 1007 are no employees in March; 1003 is abnormal in March.
  Exec("UPDATE NSRJCXXBDB SET SFGY = 0 WHERE NSRID IN ('1002', '1007') AND SDYF = '202403';"
       "UPDATE NSRJCXXBDB SET NSRZT = 1 WHERE NSRID = '1003' AND SDYF = '202403';");
  // The expected field name when the employment check refuses a taxpayer.
  const char* kNotEmployee = "SFGY";
  struct Case {
    const char* nsrid;  // 1001 Chinese, 1006 foreign, 1002 Chinese and 1007 foreign not employed
    int32_t codes[7];   // WJRYSYJJ NTYCXBC JCLDHTYCXBC GPQQXQSR QYNJ TQTXYCXBT NJLQ; 0 usable
    const char* field;  // of a refused taxpayer
  };
  // Each constant names what the manager demands, so F refuses a Chinese taxpayer and C a foreign
  // one.
  const int32_t F = kErrMustBeNonChinese, C = kErrMustBeChinese, E = kErrMustBeEmployee,
                A = kErrTaxpayerAbnormal;
  // The rows also fix the order of the checks. 1002 is Chinese and not employed, yet manager 0
  // answers E rather than F, so employment is tested before nationality; 1007 shows the same
  // against C for managers 1 and 5. The last manager accepts people who are not employed but still
  // refuses the abnormal 1003.
  const std::vector<Case> cases = {
      {"1001", {F, 0, 0, 0, 0, 0, 0}, ""},
      {"1006", {0, C, 0, 0, 0, C, 0}, ""},
      {"1002", {E, E, E, E, E, E, 0}, kNotEmployee},
      {"1007", {E, E, E, E, E, E, 0}, kNotEmployee},
      {"1003", {A, A, A, A, A, A, A}, "NSRZT"},
  };
  // The order must match the columns of codes, because the loop uses one index for both.
  IPtr<ITaxItemManager> managers[] = {MultiMonthBonus(), Compensation(), Termination(),
                                      StockOption(),     Annuity(),      Subsidy(),
                                      Receipts()};
  for (const Case& c : cases) {
    IPtr<INsrItem> nsr = Taxpayer(c.nsrid);
    for (int k = 0; k < 7; ++k) {
      SCOPED_TRACE(std::string(c.nsrid) + " manager " + std::to_string(k));
      std::string field;
      const int32_t r =
          Impl<TTaxItemManager>(managers[k].Get())->DoFilterNsr(nsr.Get(), field, "");
      // The filter itself just says -1 or 0; the reason is left in the manager's error.
      EXPECT_EQ(r, c.codes[k] ? -1 : 0);
      // After an accepted taxpayer the error is not examined, as nothing here says what it then
      // holds.
      if (c.codes[k] == 0) continue;
      EXPECT_EQ(Code(managers[k].Get()), c.codes[k]) << Error(managers[k].Get());
      // Nationality refusals leave the field empty, while employment and status refusals name the
      // column at fault.
      EXPECT_EQ(field, c.codes[k] == F || c.codes[k] == C ? "" : c.field);
    }
  }
  // A month without change record.
  std::string field;
  // The last argument picks the month of the change record. The empty string used above read the
  // March rows changed at the top of the test.
  EXPECT_EQ(Impl<TTaxItemManager>(Termination().Get())
                ->DoFilterNsr(Taxpayer("1001").Get(), field, "202503"),
            -1);
  // The error is read through a second Termination() call, so this relies on the getter handing
  // out the manager that has just failed.
  EXPECT_EQ(Code(Termination().Get()), kErrNoChangeRecord);
}

// ---------------------------------------------------------------- save filters

TEST_F(WageFamilyTest, SaveFilterKeysAreTheRecordKeys) {
  struct Case {
    IPtr<ITaxItemManager> m;
    const char* table;
    const char* sdxm;
  };
  const std::vector<Case> cases = {{Compensation(), "NTBCB", "0107"},
                                   {Termination(), "JCHTBCB", "0108"},
                                   {Subsidy(), "TQTXBTB", "0111"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // A stored row whose own period is not the month's.
    Row(c.table, "1001", c.sdxm,
        {{"SRE_CJ", "1000"}, {"SRE", "1000"}, {"QSRQ", "2024-03-05"}, {"ZZRQ", "2024-03-20"}});
    rtl::THashedStringList filter;
    ASSERT_EQ(Impl<TTaxItemManager>(c.m.Get())->CreateSaveFilter(filter, nullptr,
                                                                 "SAVETYPE=INSERT;"),
              0)
        << Error(c.m.Get());
    // One stored row must give one key.
    ASSERT_EQ(filter.Count(), 1);
    IPtr<ITaxItem> item = Record(c.m.Get(), "1001");
    std::string key;
    item->GetItemKey(key);
    // The new record was never given the stored period of 5 to 20 March, yet both keys must agree.
    // Otherwise a save would not recognise the stored row as the same record and would add a
    // second one.
    EXPECT_EQ(filter.Strings(0), key);

    // Saved again as new, the record replaces the stored row.
    item->SetSRE_CJ(rtl::Currency::Parse("2000"));
    item->SetSRE(rtl::Currency::Parse("2000"));
    ASSERT_EQ(c.m->SaveObjects(ListOf(c.m.Get(), {item.Get()}).Get(), "SAVETYPE=INSERT;", nullptr),
              0)
        << Error(c.m.Get());
    // Count and amount are checked together: a duplicate would give 2:2000, and an unchanged old
    // row 1:1000.
    EXPECT_EQ(Scalar(std::string("SELECT COUNT(*) || ':' || MAX(SRE) FROM ") + c.table +
                     " WHERE NSRID = '1001'"),
              "1:2000");
  }
}

TEST_F(WageFamilyTest, SaveFilterOfACorrectionTakesTheRevisionAsANumberOnly) {
  // Each string packs a four-character NSRID and a revision: for "1001:1" the first four
  // characters are the NSRID, and row + 5 skips past the colon to "1".
  for (const char* row : {"1001:1", "1002:2"})
    Insert("JCHTBCBBG", {{"NSRID", std::string(row, 4)}, {"SDXM", "0108"}, {"XZCS", row + 5}});
  // This row is in the ordinary table. With SAVEBG=1 it must not show up, so the unrestricted
  // count below is 2 and not 3.
  Row("JCHTBCB", "1003", "0108");
  TTaxItemManager* m = Impl<TTaxItemManager>(Termination().Get());
  rtl::THashedStringList filter;
  ASSERT_EQ(m->CreateSaveFilter(filter, nullptr, "SAVETYPE=INSERT;SAVEBG=1;XZCS=2;"), 0);
  ASSERT_EQ(filter.Count(), 1);
  // Ten characters cover the NSRID, the code and both underscores; the rest of the key is not
  // checked here.
  EXPECT_EQ(filter.Strings(0).substr(0, 10), "1002_0108_");
  // Without XZCS both revisions are returned. The list still holds the key from the previous call,
  // so a count of 2 also shows that it was not added a second time.
  ASSERT_EQ(m->CreateSaveFilter(filter, nullptr, "SAVETYPE=INSERT;SAVEBG=1;"), 0);
  EXPECT_EQ(filter.Count(), 2);
  // Anything but a number is refused, never pasted into the statement.
  for (const char* bad : {"2 OR 1=1", "x", "2.5"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(m->CreateSaveFilter(filter, nullptr,
                                  std::string("SAVETYPE=INSERT;SAVEBG=1;XZCS=") + bad + ";"),
              -1);
    EXPECT_EQ(Code(Termination().Get()), kErrMessage);
    // The message quotes the rejected text unchanged. "2.5" is among the refused values because
    // the revision has to be a whole number.
    EXPECT_EQ(Error(Termination().Get()), std::string("修正次数[") + bad + "]不是有效的整数！");
  }
}

TEST_F(WageFamilyTest, ImportedCompensationAndSubsidyRecordsGetTheTaxpayersStandard) {
  // 2012: base 3500, additional 1300.
  ASSERT_EQ(Host().Session().TaxParams().SetCurrentSDYF("201201"), 0);
  const struct {
    const char* nsrid;
    const char* fykcbz;
  } cases[] = {{"1001", "3500"}, {"1006", "4800"}, {"1008", "4800"}};  // 1008: special industry
  for (IPtr<ITaxItemManager> m : {Termination(), Subsidy()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.nsrid);
      IPtr<ITaxItem> item = Record(m.Get(), c.nsrid);
      // Cleared first, so that the amount checked below can only come from the defaults.
      item->SetFYKCBZ(rtl::Currency());
      Impl<TTaxItemManager>(m.Get())->DoSetItemDefaults(item.Get());
      EXPECT_EQ(item->GetFYKCBZ(), rtl::Currency::Parse(c.fykcbz));
    }
  }
  // The early-retirement compensation takes its standard from the wage.
  IPtr<ITaxItem> item = Record(Compensation().Get(), "1006");
  // 1006 would get 4800 from the other two managers. That 123 survives shows this manager's
  // defaults leave the amount alone.
  item->SetFYKCBZ(rtl::Currency::Parse("123"));
  Impl<TTaxItemManager>(Compensation().Get())->DoSetItemDefaults(item.Get());
  EXPECT_EQ(item->GetFYKCBZ(), rtl::Currency::Parse("123"));
}

// ---------------------------------------------------------------- once a year, once a month

TEST_F(WageFamilyTest, CompensationOnceAYear) {
  Row("NTBCB", "1001", "0107", {{"SDYF", "202401"}});  // January of the open year
  Row("NTBCB", "1002", "0107");                        // the open month itself
  Row("NTBCB", "1003", "0107", {{"SDYF", "202312"}});  // the previous December
  IPtr<ITaxItemManager> m = Compensation();
  const struct {
    const char* nsrid;
    const char* saveType;
    int32_t result;
  } cases[] = {{"1001", "INSERT", -1}, {"1001", "UPDATE", 0}, {"1002", "INSERT", 0},
               {"1003", "INSERT", 0},  {"1004", "INSERT", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.nsrid) + " " + c.saveType);
    IPtr<ITaxItem> item = Record(m.Get(), c.nsrid, c.saveType);
    EXPECT_EQ(VerifyRule(m.Get(), item.Get()), c.result) << Error(m.Get());
  }
  IPtr<ITaxItem> item = Record(m.Get(), "1001");
  // The loop ended on records that passed, so the rule is made to fail once more before its code
  // and message are read.
  ASSERT_EQ(VerifyRule(m.Get(), item.Get()), -1);
  EXPECT_EQ(Code(m.Get()), 2002044);
  EXPECT_EQ(Error(m.Get()), "纳税人[张伟]证照号码[110101198003151239]当前所得年度[2024]已经存在[" +
                                Impl<TTaxItemManager>(m.Get())->Caption() + "]信息。");
}

TEST_F(WageFamilyTest, AnnuityOnceAMonth) {
  AnnuityRow("1001", "2012-05-01", "2012-05-31");  // a period from 2010
  AnnuityRow("1002", "2009-01-01", "2009-12-31");  // a whole year before 2010
  IPtr<ITaxItemManager> m = Annuity();
  // The two rules look at separate sets of rows. A new 2012 period for 1002 passes although a 2009
  // row is stored, and a new 2008 period for 1001 passes although a May 2012 row is stored. 1001's
  // March 2012 is refused by that May row, since from 2010 the periods need not match.
  const struct {
    const char* nsrid;
    const char* qsrq;
    const char* zzrq;
    int32_t result;
  } cases[] = {
      // From 2010 any record of the month refuses, whatever its period.
      {"1001", "2012-03-01", "2012-03-31", -1},
      {"1002", "2012-03-01", "2012-03-31", 0},
      // Before 2010 only a record of the same period.
      {"1002", "2009-01-01", "2009-12-31", -1},
      {"1002", "2008-01-01", "2008-12-31", 0},
      {"1001", "2008-01-01", "2008-12-31", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.nsrid) + " " + c.qsrq);
    IPtr<ITaxItem> item = Record(m.Get(), c.nsrid);
    // The period decides which of the two rules applies, so it replaces the dates the new record
    // came with.
    item->SetQSRQ(StrToDateValue(c.qsrq));
    item->SetZZRQ(StrToDateValue(c.zzrq));
    EXPECT_EQ(VerifyRule(m.Get(), item.Get()), c.result) << Error(m.Get());
    if (c.result == -1) {
      EXPECT_EQ(Code(m.Get()), 2002045);
      EXPECT_EQ(Error(m.Get()), "该纳税人[" + item->GetXM() + "]证照号码[" + item->GetZZHM() +
                                    "]的本月企业年金收入明细已经录入，不能保存！");
    }
  }
}

TEST_F(WageFamilyTest, NewAnnuityRecordsOfEarlyYearsCoverTheYearBefore) {
  // A record made in March 2011 covers the whole of 2010 and one made in May 2010 the whole of
  // 2009, whatever the month within the year. By March 2012 the period is the open month itself.
  const struct {
    const char* month;
    const char* qsrq;
    const char* zzrq;
  } cases[] = {{"201103", "2010-01-01", "2010-12-31"},
               {"201005", "2009-01-01", "2009-12-31"},
               {"201203", "2012-03-01", "2012-03-31"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    std::string error;
    // The month has to be opened before the record is made, since the dates checked are the ones a
    // new record starts with.
    ASSERT_TRUE(Host().Session().OpenMonth(c.month, "", error)) << error;
    IPtr<ITaxItem> item = Record(Annuity().Get(), "1001");
    EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", item->GetQSRQ()), c.qsrq);
    EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", item->GetZZRQ()), c.zzrq);
  }
}

// ---------------------------------------------------------------- refresh of related data

TEST_F(WageFamilyTest, AnnuityTakesAWageRowHeldOnlyInMemory) {
  // The caller's wage row, not stored: the annuity looks in any state, and
  // the in-memory query must read that as it reads the SQL.
  IPtr<ITaxItem> wage = Record(Wages().Get(), "1001");
  wage->SetSRE(rtl::Currency::Parse("9000"));
  wage->SetMSXMHJ(rtl::Currency::Parse("6000"));
  wage->SetFYKCBZ(rtl::Currency::Parse("5000"));
  IPtr<ITaxItems> source = ListOf(Wages().Get(), {wage.Get()});
  for (IPtr<ITaxItemManager> m : {Annuity(), Compensation()}) {
    IPtr<ITaxItem> item = Record(m.Get(), "1001");
    ASSERT_EQ(m->UpdateTaxItemBasicData(item.Get(), source.Get(), true), 0) << Error(m.Get());
    std::string dygz;
    // Read by property name because the two managers' records expose this wage through different
    // interfaces. Comparing as Currency keeps the text format out of the check.
    item->GetPropTextByName("DYGZ", dygz);
    EXPECT_EQ(rtl::Currency::Parse(dygz), rtl::Currency::Parse("9000"));
    EXPECT_EQ(item->GetFYKCBZ(), rtl::Currency::Parse("5000"));
    // Without the list the database holds nothing for the taxpayer.
    EXPECT_EQ(m->UpdateTaxItemBasicData(item.Get(), source.Get(), false), -1);
    EXPECT_EQ(Code(m.Get()), kErrTaxpayerDataMissing);
    EXPECT_EQ(Error(m.Get()),
              "纳税人[张伟]证照号码[110101198003151239]的[正常工资薪金]相关信息不存在。");
  }
}

TEST_F(WageFamilyTest, CompensationTakesTheWagesTaxAndAForeignersAnnuityTheForeignWages) {
  WageRow("1001", "9000", {{"MSXMHJ", "6000"}, {"SJYNSE", "120"}});
  // A foreign national's wage row of another declaration state.
  ForeignWageRow("1006", "20000", {{"MSXMHJ", "9000"}, {"CBBZ", "1"}});
  IPtr<ITaxItem> compensation = Record(Compensation().Get(), "1001");
  ASSERT_EQ(Compensation()->UpdateTaxItemBasicData(compensation.Get(), nullptr, false), 0)
      << Error(Compensation().Get());
  IPtr<ITaxItemNTYCXBC> c = Supports<ITaxItemNTYCXBC>(compensation);
  EXPECT_EQ(c->GetDYGZ(), rtl::Currency::Parse("9000"));
  // The wage row's MSXMHJ of 6000 arrives as DYGZJCFY, and its SJYNSE of 120 as YJSE.
  EXPECT_EQ(c->GetDYGZJCFY(), rtl::Currency::Parse("6000"));
  EXPECT_EQ(compensation->GetYJSE(), rtl::Currency::Parse("120"));

  IPtr<ITaxItem> annuity = Record(Annuity().Get(), "1006");
  // The taxpayer is attached before the refresh, because for this record the wage has to come from
  // the foreign wage row.
  annuity->SetNsrItem(Taxpayer("1006").Get());
  ASSERT_EQ(Annuity()->UpdateTaxItemBasicData(annuity.Get(), nullptr, false), 0)
      << Error(Annuity().Get());
  EXPECT_EQ(Supports<ITaxItemQYNJ>(annuity)->GetDYGZ(), rtl::Currency::Parse("20000"));
}

TEST_F(WageFamilyTest, StockOptionSumsTheEarlierMonthsOfTheYear) {
  // For 1001 the earlier months add up to 10000 + 5000 = 15000 of income and 100 + 50 = 150 of
  // tax. The February row counts although its CBBZ is 1.
  Row("GPQQXQSRMXB", "1001", "0109", {{"SDYF", "202401"}, {"SRE", "10000"}, {"SJYNSE", "100"}});
  Row("GPQQXQSRMXB", "1001", "0109",
      {{"SDYF", "202402"}, {"SRE", "5000"}, {"SJYNSE", "50"}, {"CBBZ", "1"}});
  // The open month itself, the year before and another taxpayer do not count.
  Row("GPQQXQSRMXB", "1001", "0109", {{"SRE", "7000"}, {"SJYNSE", "70"}});
  Row("GPQQXQSRMXB", "1001", "0109", {{"SDYF", "202312"}, {"SRE", "99999"}, {"SJYNSE", "9"}});
  Row("GPQQXQSRMXB", "1002", "0109", {{"SDYF", "202402"}, {"SRE", "3000"}, {"SJYNSE", "3"}});
  IPtr<ITaxItemManager> m = StockOption();
  const struct {
    const char* nsrid;
    const char* ljxqsr;
    const char* yjse;
  } cases[] = {{"1001", "15000", "150"}, {"1002", "3000", "3"}, {"1003", "0", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nsrid);
    IPtr<ITaxItem> item = Record(m.Get(), c.nsrid);
    // A wrong starting value proves that the refresh overwrites the tax even when there is nothing
    // to sum, as for 1003, which must end at 0.
    item->SetYJSE(rtl::Currency::Parse("1"));
    ASSERT_EQ(m->UpdateTaxItemBasicData(item.Get(), nullptr, false), 0) << Error(m.Get());
    EXPECT_EQ(Supports<ITaxItemGPQQXQSR>(item)->GetLJXQSR(), rtl::Currency::Parse(c.ljxqsr));
    EXPECT_EQ(item->GetYJSE(), rtl::Currency::Parse(c.yjse));
  }
  // Without the table the query itself fails. That must be reported as an error and not taken for
  // a taxpayer without rows, which gives zero and success.
  Exec("DROP TABLE GPQQXQSRMXB");
  IPtr<ITaxItem> item = Record(m.Get(), "1001");
  EXPECT_EQ(m->UpdateTaxItemBasicData(item.Get(), nullptr, false), -1);
  EXPECT_EQ(Code(m.Get()), kErrQueryFailed);
}

// ---------------------------------------------------------------- annuity receipts

TEST_F(WageFamilyTest, AnnuityReceiptsOfBothCodesGetTheWagesFlatRate) {
  IPtr<ITaxItemManager> m = Receipts();
  EXPECT_TRUE(m->CanImportFromPreMonth());
  for (const char* code : {"0112", "0113"}) {
    SCOPED_TRACE(code);
    IPtr<ITaxItem> item = Record(m.Get(), "1001", "INSERT", code);
    EXPECT_EQ(item->GetSL(), rtl::Currency::Parse("3"));
    const TClassInfo* cls = TBusinessObject::FromInterface(item.Get())->ClassType();
    // One manager serves both codes, and the code given at creation picks the class of the record.
    EXPECT_EQ(cls, std::string(code) == "0113" ? &TTaxItemZYNJLQ::ClassInfo
                                               : &TTaxItemQYNJLQ::ClassInfo);
  }
}

TEST_F(WageFamilyTest, AnnuityReceiptsCarryOverFromAnEarlierMonth) {
  // Stores a February receipt. The arguments vary just what the test turns on: the taxpayer, the
  // code and the bearing method.
  auto receipt = [this](const char* nsrid, const char* xm, const char* sdxm, const char* skfdfs) {
    Row("NJLQB", nsrid, sdxm,
        {{"XM", xm}, {"SDYF", "202402"}, {"KJYF", "202402"}, {"QSRQ", "2024-02-01"},
         {"ZZRQ", "2024-02-29"}, {"SRE_CJ", "12000"}, {"SRE", "12000"}, {"QBJFE", "100000"},
         {"YWSJFE", "25000"}, {"FTYFS", "1"}, {"SKFDFS", skfdfs}});
  };
  receipt("1001", "张伟", "0112", "1");
  receipt("1002", "王芳", "0113", "1");
  receipt("9999", "无名", "0112", "1");  // no longer in the register
  receipt("1003", "李娜", "0112", "0");  // no bearing method: its tax cannot be computed
  IPtr<ITaxItemManager> m = Receipts();
  IPtr<ITaxItems> carried;
  m->NewTaxItems(carried);
  // The result is 0 although one receipt is left out for its tax; such a record does not fail the
  // whole run.
  ASSERT_EQ(m->ImportFromPreMonth("202402", 0, carried.Get(), nullptr), 0) << Error(m.Get());
  EXPECT_EQ(carried->GetCount(), 2);
  // Read from the database, so the import has stored the rows itself. The period moves to March
  // and KJYF becomes 202404, the month after the open one, instead of the stored 202402. The tax
  // of 690 agrees with 12000 × (100000 − 25000) / 100000 = 9000, taxed at 10 % less 210. The inner
  // query sorts by NSRID to keep the joined text in a fixed order.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(NSRID || ':' || SDXM || ':' || KJYF || ':' || QSRQ || ':' "
                   "|| ZZRQ || ':' || SJYNSE, ' ') FROM (SELECT * FROM NJLQB WHERE SDYF = '202403' "
                   "ORDER BY NSRID)"),
            "1001:0112:202404:2024-03-01:2024-03-31:690 "
            "1002:0113:202404:2024-03-01:2024-03-31:690");
  // The record left out for its tax is named in the summary and the log.
  IPtr<IErrorInfo> error;
  m->GetErrorInfo(error);
  // The manager carries a report even after a successful run, so this code does not mean that the
  // import failed.
  ASSERT_EQ(error->GetCode(), kErrLogFile);
  const std::string summary = error->GetErrorMsg();
  EXPECT_NE(summary.find("共处理[2]条信息"), std::string::npos) << summary;
  EXPECT_NE(summary.find("以下[1]条信息重新算税出错，未生成：\r\n纳税人[李娜]："), std::string::npos)
      << summary;
  // The taxpayer missing from the register is passed over silently: neither counted among the two
  // processed nor listed with the failure.
  EXPECT_EQ(summary.find("无名"), std::string::npos);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NJLQB WHERE SDYF = '202403' AND NSRID = '1003'"), "0");
  IPtr<ITaxItems> loaded = Load(m.Get());
  IPtr<ITaxItem> zy = Find(loaded.Get(), "1002");
  ASSERT_TRUE(zy);
  // Loading must restore the class that belongs to code 0113, not the one for 0112.
  EXPECT_EQ(TBusinessObject::FromInterface(zy.Get())->ClassType(), &TTaxItemZYNJLQ::ClassInfo);
}

TEST_F(WageFamilyTest, AnnuityReceiptCarryOverWithNothingToCarry) {
  IPtr<ITaxItemManager> m = Receipts();
  // The open month cannot be its own source, which is an error (-1). An earlier month without
  // receipts gives 6 instead, so callers can tell the two apart.
  EXPECT_EQ(m->ImportFromPreMonth("202403", 0, nullptr, nullptr), -1);
  EXPECT_EQ(Code(m.Get()), kErrUnsupportedSourceMonth);
  EXPECT_EQ(m->ImportFromPreMonth("202401", 0, nullptr, nullptr), 6);
  EXPECT_EQ(Code(m.Get()), kErrNothingToProcess);
  EXPECT_EQ(Error(m.Get()), "没有可处理的数据！");
  // Only a taxpayer no longer registered: nothing to carry either.
  Row("NJLQB", "9999", "0112", {{"SDYF", "202312"}, {"SRE_CJ", "100"}, {"QBJFE", "1000"}});
  // The row is found but its taxpayer is not registered, so the outcome is the same 6 as for an
  // empty month, and nothing is written.
  EXPECT_EQ(m->ImportFromPreMonth("202312", 0, nullptr, nullptr), 6);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NJLQB WHERE SDYF = '202403'"), "0");
}

// ---------------------------------------------------------------- start-up

TEST_F(WageFamilyTest, StartUpRegistersTheSevenManagersAndTheirCodes) {
  // Eight rows for seven managers: 0112 and 0113 share manager, interface and table and differ in
  // the record class.
  const struct {
    const char* sdxm;
    const char* item;
    const char* manager;
    TGUID iid;
    const char* table;
    IPtr<ITaxItemManager> (*get)();  // through the tax service's getter
  } cases[] = {
      {"0104", "TTaxItemWJRYSYJJ", "TTaxWJRYSYJJManager", ITaxWJRYSYJJManager::IID, "WZSGRSYJJB",
       &MultiMonthBonus},
      {"0107", "TTaxItemNTYCXBC", "TTaxNTYCXBCManager", ITaxNTYCXBCManager::IID, "NTBCB",
       &Compensation},
      {"0108", "TTaxItemJCLDHTYCXBC", "TTaxJCLDHTYCXBCManager", ITaxJCLDHTYCXBCManager::IID,
       "JCHTBCB", &Termination},
      {"0109", "TTaxItemGPQQXQSR", "TTaxGPQQXQSRManager", ITaxGPQQXQSRManager::IID,
       "GPQQXQSRMXB", &StockOption},
      {"0110", "TTaxItemQYNJ", "TTaxQYNJManager", ITaxQYNJManager::IID, "QYNJB", &Annuity},
      {"0111", "TTaxItemTQTXYCXBT", "TTaxTQTXYCXBTManager", ITaxTQTXYCXBTManager::IID, "TQTXBTB",
       &Subsidy},
      {"0112", "TTaxItemQYNJLQ", "TTaxNJLQManager", ITaxNJLQManager::IID, "NJLQB", &Receipts},
      {"0113", "TTaxItemZYNJLQ", "TTaxNJLQManager", ITaxNJLQManager::IID, "NJLQB", &Receipts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sdxm);
    const TClassInfo* item = nullptr;
    const TClassInfo* manager = nullptr;
    // Has to stop the test on failure, because both class pointers are dereferenced right after
    // it.
    ASSERT_EQ(FindTaxItemClass(c.sdxm, item, manager), 0);
    EXPECT_STREQ(item->Name, c.item);
    EXPECT_STREQ(manager->Name, c.manager);
    std::string error;
    // Compares the class pointers themselves, so the lookup by code and the lookup by interface
    // must lead to the same registered class.
    EXPECT_EQ(GetServiceClass(GUIDToString(c.iid), error), manager) << error;
    // The tax service hands the manager out, and it serves the code.
    IPtr<ITaxItemManager> m = c.get();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->HasSDXM(c.sdxm));
    EXPECT_STREQ(TBusinessObject::FromInterface(m.Get())->ClassType()->Name, c.manager);
    EXPECT_EQ(Impl<TTaxItemManager>(m.Get())->TableName(), c.table);
  }
  EXPECT_EQ(Impl<TTaxItemManager>(Receipts().Get())->Caption(), "年金领取");
}

}  // namespace
}  // namespace tax::testing
