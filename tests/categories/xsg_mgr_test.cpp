// The restricted-share transfer manager: its load statement from the search
// condition, loads and saves on the database, and what the unit registers.
#include <functional>
#include <string>
#include <vector>

#include "core/f_TaxPublic.h"
#include "tests/categories/xsg_tdhy_fixture.h"

namespace tax::testing {
namespace {

// Follows the restricted-share manager from a search condition through its load statement to
// stored rows, and checks what it registers with the service. Condition() supplies the filter
// object, DoGetLoadSQL turns it into text that is compared character by character, and LoadObjects
// runs such filters against rows put in by Transfer() or written by SaveObjects. The tests share
// the fixture's database and the manager handed out by Shares(). In the wage link test the setting
// has to be in place before the first Shares() call, because handing out the manager is what
// starts the wages.
class XSGManagerTest : public CategoryTest {
 protected:
  // A new condition is not empty: it already carries the open month as both bounds and the state
  // CBBZ=0, as the preset case below shows. A test that wants other months has to clear those
  // values itself.
  static IPtr<ITaxXSGQueryCondition> Condition(ITaxItemManager* m) {
    IPtr<ITaxQueryCondition> c;
    m->NewQueryCondition(c);
    return Supports<ITaxXSGQueryCondition>(c);
  }
  // A stored transfer of the open month.
  void Transfer(const std::string& wyid, const std::string& nsrid, const char* account,
                const char* sdyf = "202403") {
    // The amounts agree with the tax rule: 1000 shares at 10 give 10000 income, less 15 % (1500)
    // leaves 8500, and 20 % of that is 1700. Only the id, taxpayer, account and month vary between
    // rows.
    Insert("XSGZRSDB", {{"WYID", wyid},
                        {"NSRID", nsrid},
                        {"SDXM", "0904"},
                        {"ZQZH", account},
                        {"GPDM", "600000"},
                        {"GPMC", "示例股份"},
                        {"ZRGS", "1000"},
                        {"MGJSJG", "10"},
                        {"SRE", "10000"},
                        {"SRE_CJ", "10000"},
                        {"SJYNSE", "1700"},
                        {"SDYF", sdyf}});
  }
  // The ids keep the order of the list, so comparing them also checks the order of the loaded
  // rows. A null list gives no ids.
  static std::vector<std::string> Ids(ITaxItems* items) {
    std::vector<std::string> ids;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      ids.push_back(Supports<ITaxItemXSG>(item)->GetWYID());
    }
    return ids;
  }
};

// The condition's values and the statement they give (agent 1, month 202403).
TEST_F(XSGManagerTest, ConditionToStatement) {
  // The trailing blank counts: the fragments that follow start with a blank of their own, so two
  // blanks stand before the first AND, and the comparison is exact.
  const std::string plain = "SELECT t.* FROM XSGZRSDB t WHERE t.KJYWRID=1 ";
  // This form is expected when a filter concerns a person's register data (name, number, document
  // type, country, employee number). The join matches agent and taxpayer together.
  const std::string joined =
      "SELECT t.* FROM XSGZRSDB t LEFT JOIN NSRJCXXZB n ON t.KJYWRID=n.KJYWRID and "
      "t.NSRID=n.NSRID WHERE t.KJYWRID=1 ";
  // Its place in the statement is fixed: after the register filters and before the account filter.
  const std::string month = " AND t.SDYF>='202403' AND t.SDYF<='202403' AND t.CBBZ=0";
  struct Case {
    const char* what;
    std::function<void(ITaxXSGQueryCondition*)> set;
    // Passed on as the last argument of DoGetLoadSQL. When true, the two named sums replace t.*
    // while the WHERE part stays the same.
    bool totals;
    std::string sql;
  };
  const std::vector<Case> cases = {
      {"preset", [](ITaxXSGQueryCondition*) {}, false, plain + month},
      {"account contained", [](ITaxXSGQueryCondition* c) { c->SetZJZHH("A12"); }, false,
       plain + month + " AND t.ZQZH LIKE '%A12%'"},
      {"account exact, quoted",
       [](ITaxXSGQueryCondition* c) {
         // The quote is doubled inside the literal, A'1 becoming 'A''1', and the precise flag
         // turns LIKE '%...%' into an equality.
         c->SetZJZHH("A'1");
         c->SetPreciseQuery(true);
       },
       false, plain + month + " AND t.ZQZH='A''1'"},
      {"name and number join the register",
       [](ITaxXSGQueryCondition* c) {
         c->SetXM("O'Brien");
         c->SetZZHM("P1");
       },
       false, joined + " AND n.XM LIKE '%O''Brien%' AND n.ZZHM LIKE '%P1%'" + month},
      {"number, country, employee number exact",
       [](ITaxXSGQueryCondition* c) {
         c->SetGH("001");
         // The blanks around the number are dropped and it is written without quotes, compared
         // with the register's text column cast to an integer.
         c->SetZZLX(" 201 ");
         c->SetGJ("156");
         c->SetPreciseQuery(true);
       },
       false, joined + " AND n.GH='001' AND CAST(n.ZZLX AS INTEGER)=201 AND n.GJ='156'" + month},
      {"every month of the agent, any state, a period",
       [](ITaxXSGQueryCondition* c) {
         // Empty month bounds and a state of -1 each remove their condition from the statement.
         // The taxpayer id and the period are columns of the transfer table, so no join appears
         // either.
         c->SetSDYF_Q("");
         c->SetSDYF_Z("");
         c->SetCBBZ(-1);
         c->SetNSRID("10'01");
         c->SetQSRQ(rtl::EncodeDate(2024, 1, 1));
         c->SetZZRQ(rtl::EncodeDate(2024, 12, 31));
       },
       false, plain + " AND t.NSRID='10''01' AND t.QSRQ>='2024-01-01' AND t.ZZRQ<='2024-12-31'"},
      {"totals", [](ITaxXSGQueryCondition*) {}, true,
       "SELECT SUM(SRE) + 0.00 AS TotalSRE, SUM(SJYNSE) + 0.00 as TotalSJYNSE FROM XSGZRSDB t "
       "WHERE t.KJYWRID=1 " +
           month},
  };
  IPtr<ITaxItemManager> m = Shares();
  // The concrete class is needed to call DoGetLoadSQL directly and look at the statement without
  // running it.
  auto* impl = Impl<TTaxXSGManager>(m.Get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IPtr<ITaxXSGQueryCondition> cond = Condition(m.Get());
    c.set(cond.Get());
    std::string sql;
    ASSERT_EQ(impl->DoGetLoadSQL(sql, "", cond.Get(), c.totals), 0) << Error(m.Get());
    EXPECT_EQ(sql, c.sql);
  }
}

// The document type is a number: any other text is refused, never pasted.
TEST_F(XSGManagerTest, DocumentTypeMustBeANumber) {
  IPtr<ITaxItemManager> m = Shares();
  auto* impl = Impl<TTaxXSGManager>(m.Get());
  // The first text begins with a valid number and the last has a letter O between its digits, so
  // reading just the leading digits would not be enough to refuse them.
  for (const char* text : {"201 OR 1=1", "居民身份证", "2O1"}) {
    SCOPED_TRACE(text);
    IPtr<ITaxXSGQueryCondition> cond = Condition(m.Get());
    cond->SetZZLX(text);
    // Filled beforehand so that the check for an empty statement proves the refusal cleared it.
    std::string sql = "left over";
    EXPECT_EQ(impl->DoGetLoadSQL(sql, "", cond.Get(), false), -1);
    EXPECT_EQ(sql, "");
    EXPECT_EQ(Code(m.Get()), kErrException);
    EXPECT_NE(Error(m.Get()).find("[TTaxXSGManager.DoGetLoadSQL]证照类型["), std::string::npos);
  }
  // A condition of another kind has no account: refused as well.
  IPtr<ITaxQueryCondition> wages;
  Wages()->NewQueryCondition(wages);
  std::string sql;
  EXPECT_EQ(impl->DoGetLoadSQL(sql, "", wages.Get(), false), -1);
  EXPECT_EQ(Code(m.Get()), kErrException);
}

TEST_F(XSGManagerTest, LoadsByAccountAndDocumentType) {
  Transfer("W1", "1001", "A1234");
  Transfer("W2", "1002", "B1234");
  Transfer("W3", "1006", "A9999");
  // The one row outside the open month. It must stay out of the results until the month bounds are
  // cleared.
  Transfer("W4", "1001", "A1234", "202402");
  IPtr<ITaxItemManager> m = Shares();
  IPtr<ITaxItems> items;
  // The open month only.
  ASSERT_EQ(m->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << Error(m.Get());
  EXPECT_EQ(Ids(items.Get()), (std::vector<std::string>{"W1", "W2", "W3"}));

  IPtr<ITaxXSGQueryCondition> cond = Condition(m.Get());
  cond->SetZJZHH("A");
  ASSERT_EQ(m->LoadObjects(items, true, false, cond.Get(), nullptr, nullptr), 0);
  EXPECT_EQ(Ids(items.Get()), (std::vector<std::string>{"W1", "W3"}));
  // Passports of foreign personnel are type 227 in the register.
  cond->SetZZLX("227");
  // The account filter from the step before is still set, so a row must satisfy both: W1 has the
  // right account but another document type.
  ASSERT_EQ(m->LoadObjects(items, true, false, cond.Get(), nullptr, nullptr), 0);
  EXPECT_EQ(Ids(items.Get()), (std::vector<std::string>{"W3"}));
  // A quote in a filter selects what holds it and breaks nothing.
  cond->Reset(true);
  EXPECT_EQ(cond->GetZJZHH(), "");
  cond->SetXM("O'Brien");
  ASSERT_EQ(m->LoadObjects(items, true, false, cond.Get(), nullptr, nullptr), 0);
  EXPECT_EQ(Ids(items.Get()), (std::vector<std::string>{"W3"}));
  // Without months: every month of the agent.
  cond->Reset(true);
  cond->SetSDYF_Q("");
  cond->SetSDYF_Z("");
  cond->SetZJZHH("A1234");
  cond->SetPreciseQuery(true);
  ASSERT_EQ(m->LoadObjects(items, true, false, cond.Get(), nullptr, nullptr), 0);
  EXPECT_EQ(Ids(items.Get()), (std::vector<std::string>{"W1", "W4"}));

  // The month's totals come from the statement with the named sums.
  rtl::Currency total;
  // Three rows of March at 10000 each make 30000; the February row W4 would make it 40000.
  ASSERT_EQ(m->GetTotalSRE("202403", total, ""), 0) << Error(m.Get());
  EXPECT_EQ(total, rtl::Currency::FromInt(30000));
}

// Saved transfers come back with every value, each under its own id, and a
// saved record stored again is updated, not doubled.
TEST_F(XSGManagerTest, SaveAndReload) {
  IPtr<ITaxItemManager> m = Shares();
  IPtr<ITaxItems> list;
  m->NewTaxItems(list);
  std::vector<std::string> ids;
  for (int i = 0; i < 2; ++i) {
    IPtr<ITaxItem> item;
    ASSERT_EQ(m->NewTaxItem(item, "0904"), 0) << Error(m.Get());
    IPtr<ITaxItemXSG> t = Supports<ITaxItemXSG>(item);
    t->SetNSRID("1001");
    t->SetZQZH("A123");
    t->SetGPDM("600000");
    t->SetGPMC("示例股份");
    t->SetZRGS(1000);
    t->SetMGJSJG(rtl::Currency::Parse("12.3456"));
    // An entered fee replaces the 15 % deduction: 12345.60 less 0.01 is 12345.59, and 20 % of it,
    // 2469.118, rounds to the 2469.12 expected after reloading.
    t->SetHLSF(rtl::Currency::Parse("0.01"));
    ASSERT_EQ(t->CalcTax(""), 0);
    list->AddTaxItem(item.Get());
    // The id exists before the first save, so it can be compared with the id of the reloaded row.
    ids.push_back(t->GetWYID());
  }
  ASSERT_EQ(m->SaveObjects(list.Get(), "SAVETYPE=INSERT;", nullptr), 0) << Error(m.Get());
  // The same list is saved with INSERT again; the count of 2 that follows shows that no row was
  // added.
  ASSERT_EQ(m->SaveObjects(list.Get(), "SAVETYPE=INSERT;", nullptr), 0) << Error(m.Get());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM XSGZRSDB"), "2");

  IPtr<ITaxItems> loaded = Load(m.Get());
  ASSERT_EQ(loaded->GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    IPtr<ITaxItem> item;
    loaded->GetTaxItem(i, item);
    IPtr<ITaxItemXSG> t = Supports<ITaxItemXSG>(item);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetWYID(), ids[static_cast<size_t>(i)]);
    EXPECT_EQ(t->GetMGJSJG(), rtl::Currency::Parse("12.3456"));
    EXPECT_EQ(t->GetZRGS(), 1000);
    EXPECT_EQ(t->GetZQZH(), "A123");
    EXPECT_EQ(t->GetYZSFHJ(), rtl::Currency::Parse("0.01"));
    EXPECT_EQ(t->GetSJYNSE(), rtl::Currency::Parse("2469.12"));
    // No check against stored rows: a twin transfer is accepted.
    std::string caption, extra;
    EXPECT_EQ(m->VerifyObject(item.Get(), caption, extra), 0) << Error(m.Get());
  }
}

TEST_F(XSGManagerTest, RegisteredUnderItsCodeAndReport) {
  const TClassInfo* item = nullptr;
  const TClassInfo* manager = nullptr;
  ASSERT_EQ(FindTaxItemClass("0904", item, manager), 0);
  EXPECT_EQ(item, &TTaxItemXSG::ClassInfo);
  EXPECT_EQ(manager, &TTaxXSGManager::ClassInfo);
  std::string why;
  EXPECT_EQ(GetServiceClass(GUIDToString(ITaxXSGManager::IID), why), &TTaxXSGManager::ClassInfo);

  IPtr<ITaxService> service;
  GetTaxService(service);
  IPtr<ITaxItemManager> bySDXM;
  service->GetManagerBySDXM("0904", bySDXM);
  // Compares the pointers: the lookup by item code and the typed getter must hand out the same
  // manager object, not two of one class.
  EXPECT_EQ(bySDXM.Get(), Shares().Get());
  std::string codes;
  // The arguments after the report code are the separator and the quotes put around each code,
  // which gives a list ready for an SQL IN clause.
  service->GetSDXMTextByBBLB("SB0636", ",", "'", "'", codes);
  EXPECT_EQ(codes, "'0904'");
}

// With the wage link switched on, the tax service initialises the regular
// wages before it hands out the restricted-share manager; off, it does not.
TEST_F(XSGManagerTest, WageLinkInitialisesTheWages) {
  ASSERT_FALSE(Wages()->GetInitialized());
  // Has to come before Shares(), which is called on the next line for its side effect alone.
  SetConfig("XSGWageLink", "1");
  Shares();
  EXPECT_TRUE(Wages()->GetInitialized());
}

TEST_F(XSGManagerTest, WithoutWageLinkTheWagesWait) {
  Shares();
  EXPECT_FALSE(Wages()->GetInitialized());
}

}  // namespace
}  // namespace tax::testing
