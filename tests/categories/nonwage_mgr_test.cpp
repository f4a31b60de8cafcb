// The general and per-item non-wage managers on a real SQLite file: saving
// and reloading records by their ids, the search condition with the special
// taxpayers, their refresh and search, and what the single code of a
// per-item manager bounds.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frame/f_CommonIntf.h"
#include "rtl/Text.h"
#include "tests/categories/nonwage_fixture.h"

namespace tax::testing {
namespace {

class NonWageManagerTest : public NonWageTest {
 protected:
  // A computed record of the taxpayer (register id nsrid) for the manager.
  IPtr<ITaxItem> Record(ITaxItemManager* m, const std::string& sdxm, const std::string& nsrid,
                        std::initializer_list<const char*> assignments) {
    IPtr<ITaxItem> item = NewRecord(sdxm, m);
    EXPECT_EQ(m->UpdateNsrInfo(nsrid, item.Get(), true, 0), 0) << Error(m);
    Set(item.Get(), {"SKFDFS=1"});
    Set(item.Get(), assignments);
    EXPECT_EQ(item->CalcTax(""), 0) << ItemError(item.Get());
    return item;
  }
  void Save(ITaxItemManager* m, std::initializer_list<ITaxItem*> items,
            const char* params = "SAVETYPE=INSERT;") {
    IPtr<ITaxItems> list = ListOf(m, items);
    ASSERT_EQ(m->SaveObjects(list.Get(), params, nullptr), 0) << Error(m);
  }
  // A stored row of FGZXJB of the open month, given columns on top.
  void Row(const std::string& wyid, const std::string& nsrid, const std::string& sdxm,
           TRow more = {}) {
    more.insert(more.begin(), {{"WYID", wyid}, {"NSRID", nsrid}, {"SDXM", sdxm},
                               {"SRE_CJ", "1000"}, {"SRE", "1000"}});
    Insert("FGZXJB", more);
  }
  // The WYIDs the manager loads under the condition the setter prepares.
  std::set<std::string> Loaded(ITaxItemManager* m,
                               const std::function<void(ITaxQueryCondition*)>& prepare) {
    IPtr<ITaxQueryCondition> cond;
    m->NewQueryCondition(cond);
    prepare(cond.Get());
    IPtr<ITaxItems> items;
    EXPECT_EQ(m->LoadObjects(items, true, false, cond.Get(), nullptr, nullptr), 0) << Error(m);
    std::set<std::string> ids;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      ids.insert(WYID(item.Get()));
    }
    return ids;
  }
  static TTaxFGZXJManager* Impl(ITaxItemManager* m) {
    return WageManagerTest::Impl<TTaxFGZXJManager>(m);
  }
  static std::string TextOf(const IPtr<ITaxItemManager>& m) {
    std::string codes;
    m->GetSDXMText(codes);
    return codes;
  }
  static std::string Special(std::string (IZZLXCodeDict::*get)()) {
    return (Acquire(GetZZLXCodeDict).Get()->*get)();
  }
};

using Ids = std::set<std::string>;

TEST_F(NonWageManagerTest, RecordsSaveAsRowsOfTheirOwnAndReloadWithTheirIds) {
  IPtr<ITaxItemManager> m = General();
  // Two records of one taxpayer and item, and records of two other classes.
  IPtr<ITaxItem> a = Record(m.Get(), "0401", "1001", {"SRE_CJ=4000"});
  IPtr<ITaxItem> b = Record(m.Get(), "0401", "1001", {"SRE_CJ=10000", "YXKCSF=500"});
  IPtr<ITaxItem> c = Record(m.Get(), "0701", "1002", {"SRE_CJ=8000", "SL=20", "NCXYS=True"});
  IPtr<ITaxItem> d = Record(m.Get(), "0901", "1003", {"SRE_CJ=5000", "CCYZ=1234.5678"});
  Save(m.Get(), {a.Get(), c.Get(), b.Get(), d.Get()});
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FGZXJB"), "4");

  // Each row holds its own record's values, whatever class came before it.
  auto column = [&](ITaxItem* r, const char* name) {
    return Scalar(std::string("SELECT ") + name + " FROM FGZXJB WHERE WYID=" +
                  QuotedStr(WYID(r)));
  };
  EXPECT_EQ(column(a.Get(), "SRE"), "4000");
  EXPECT_EQ(column(b.Get(), "YXKCSF"), "500");
  EXPECT_EQ(column(b.Get(), "FYKCBZ"), "1900");
  EXPECT_EQ(column(c.Get(), "YXKCSF"), "0");  // its class has none: the column's default
  EXPECT_EQ(column(c.Get(), "SDXM"), "0701");
  EXPECT_EQ(column(c.Get(), "YNSE"), "1600");
  EXPECT_EQ(column(c.Get(), "NCXYS"), "1");
  EXPECT_EQ(column(d.Get(), "CCYZ"), "1234.5678");
  EXPECT_EQ(column(d.Get(), "SDXM"), "0901");

  // Reloaded, every record keeps its id and its class.
  IPtr<ITaxItems> items = Load(m.Get());
  ASSERT_EQ(items->GetCount(), 4);
  for (ITaxItem* saved : {a.Get(), b.Get(), c.Get(), d.Get()}) {
    std::string key;
    saved->GetItemKey(key);
    const int32_t at = items->IndexOfKey(key);
    ASSERT_GE(at, 0) << key;
    IPtr<ITaxItem> loaded;
    items->GetTaxItem(at, loaded);
    EXPECT_EQ(WYID(loaded.Get()), WYID(saved));
    EXPECT_EQ(loaded->GetSDXM(), saved->GetSDXM());
    EXPECT_EQ(loaded->GetSRE(), saved->GetSRE());
  }
  IPtr<ITaxItem> loadedC;
  items->GetTaxItem(items->IndexOfKey(WYID(c.Get())), loadedC);
  ASSERT_TRUE(Supports<ITaxItemLGH>(loadedC));
  EXPECT_TRUE(Supports<ITaxItemLGH>(loadedC)->GetNCXYS());

  // Saved again as an insert, the stored records are updated, not doubled.
  Set(loadedC.Get(), {"SRE_CJ=9000"});
  ASSERT_EQ(loadedC->CalcTax(""), 0);
  Save(m.Get(), {loadedC.Get()});
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FGZXJB"), "4");
  EXPECT_EQ(column(c.Get(), "SRE"), "9000");
}

TEST_F(NonWageManagerTest, SearchByNameNumberAndTypeKeepsTheSpecialTaxpayers) {
  const std::string nsrid1 = Special(&IZZLXCodeDict::GetSpecialNSRID1);
  const std::string nsrid2 = Special(&IZZLXCodeDict::GetSpecialNSRID2);
  Row("A", "1001", "0401");
  Row("B", "1006", "0701");  // Patrick O'Brien, a foreign national
  Row("C", nsrid1, "0701");
  Row("D", nsrid2, "0701");
  // Begins with the special type but not with the type and "_".
  Row("E", Special(&IZZLXCodeDict::GetSpecialZZLX) + "X9", "0701");
  IPtr<ITaxItemManager> m = General();

  struct Case {
    const char* what;
    std::function<void(ITaxQueryCondition*)> prepare;
    Ids expected;
  } cases[] = {
      {"everything", [](ITaxQueryCondition*) {}, {"A", "B", "C", "D", "E"}},
      {"apostrophe exact",
       [](ITaxQueryCondition* c) {
         c->SetPreciseQuery(true);
         c->SetXM("Patrick O'Brien");
       },
       {"B"}},
      {"apostrophe partial",
       [](ITaxQueryCondition* c) {
         c->SetPreciseQuery(false);
         c->SetXM("O'Bri");
       },
       {"B"}},
      {"special name exact",
       [](ITaxQueryCondition* c) {
         c->SetPreciseQuery(true);
         c->SetXM(Special(&IZZLXCodeDict::GetSpecialXM2));
       },
       {"D"}},
      {"special name partial",
       [](ITaxQueryCondition* c) {
         c->SetPreciseQuery(false);
         c->SetXM(Special(&IZZLXCodeDict::GetSpecialXM2));
       },
       {"D"}},
      {"special number",
       [](ITaxQueryCondition* c) { c->SetZZHM(Special(&IZZLXCodeDict::GetSpecialZZHM1)); },
       {"C"}},
      {"special type",
       [](ITaxQueryCondition* c) { c->SetZZLX(Special(&IZZLXCodeDict::GetSpecialZZLX)); },
       {"C", "D"}},
      {"foreign nationals", [](ITaxQueryCondition* c) { c->SetZZLXGroup(tsYes); }, {"B"}},
      // The others keep the special taxpayers, and only them among the
      // register-less ids.
      {"not foreign", [](ITaxQueryCondition* c) { c->SetZZLXGroup(tsNo); }, {"A", "C", "D"}},
      {"income items", [](ITaxQueryCondition* c) { c->SetSDXM("0401,0901"); }, {"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Loaded(m.Get(), c.prepare), c.expected);
  }
}

TEST_F(NonWageManagerTest, SpecialTaxpayersAreRefreshedFromTheDictionary) {
  const std::string nsrid1 = Special(&IZZLXCodeDict::GetSpecialNSRID1);
  const std::string nsrid2 = Special(&IZZLXCodeDict::GetSpecialNSRID2);
  IPtr<ITaxItemManager> m = General();
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "listed" : "not listed");
    SetListed(listed);
    IPtr<ITaxItem> second = NewRecord("0701", m.Get());
    ASSERT_EQ(m->UpdateNsrInfo(nsrid2, second.Get(), true, 0), 0) << Error(m.Get());
    EXPECT_EQ(second->GetXM(), Special(&IZZLXCodeDict::GetSpecialXM2));
    EXPECT_EQ(second->GetZZHM(), Special(&IZZLXCodeDict::GetSpecialZZHM2));
    EXPECT_EQ(second->GetZZLX(), Special(&IZZLXCodeDict::GetSpecialZZLX));

    IPtr<ITaxItem> first = NewRecord("0701", m.Get());
    const int32_t r = m->UpdateNsrInfo(nsrid1, first.Get(), true, 0);
    if (listed) {
      ASSERT_EQ(r, 0) << Error(m.Get());
      EXPECT_EQ(first->GetXM(), Special(&IZZLXCodeDict::GetSpecialXM1));
      EXPECT_EQ(first->GetNSRID(), nsrid1);
    } else {
      // The register has no such taxpayer.
      EXPECT_EQ(r, -1);
      EXPECT_EQ(Code(m.Get()), kErrNoTaxpayerOfZZHM);
    }
  }
  // Everybody else through the register.
  IPtr<ITaxItem> other = NewRecord("0401", m.Get());
  ASSERT_EQ(m->UpdateNsrInfo("1002", other.Get(), true, 0), 0);
  EXPECT_EQ(other->GetXM(), "王芳");
}

TEST_F(NonWageManagerTest, ALoadWithTaxpayersKeepsTheSpecialTaxpayersRecords) {
  Row("A", "1001", "0401");
  Row("C", Special(&IZZLXCodeDict::GetSpecialNSRID1), "0701");
  Row("D", Special(&IZZLXCodeDict::GetSpecialNSRID2), "0701");
  IPtr<ITaxItemManager> m = General();
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "listed" : "not listed");
    SetListed(listed);
    IPtr<ITaxItems> items, errors;
    m->NewTaxItems(errors);
    ASSERT_EQ(m->LoadObjects(items, true, true, nullptr, nullptr, errors.Get()), 0)
        << Error(m.Get());
    // The listed company's shareholders only exist for a listed company.
    EXPECT_EQ(items->GetCount(), listed ? 3 : 2);
    EXPECT_EQ(errors->GetCount(), listed ? 0 : 1);
    IPtr<ITaxItem> second;
    items->GetTaxItem(items->IndexOfKey("D"), second);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetXM(), Special(&IZZLXCodeDict::GetSpecialXM2));
  }
}

TEST_F(NonWageManagerTest, ListedCompanySearchOfTheSpecialType) {
  // A register taxpayer of the special type besides the others.
  Exec("INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, NSRZT) VALUES "
       "(1, '2001', '201', '股东甲', " + QuotedStr(Special(&IZZLXCodeDict::GetSpecialZZLX)) +
       ", 'S1', 0), (1, '2002', '202', '股东乙', " +
       QuotedStr(Special(&IZZLXCodeDict::GetSpecialZZLX)) + ", 'S2', 1);");
  IPtr<ITaxItemManager> m = General();
  const std::string params =
      "ZZLX=" + Special(&IZZLXCodeDict::GetSpecialZZLX) + ";XM=nobody;QUERYMATCH=PRECISE;";
  SetListed(true);
  IPtr<INsrItems> found;
  ASSERT_EQ(m->QueryNsrInfos(params, found), 0) << Error(m.Get());
  ASSERT_EQ(found->GetCount(), 1);  // state 0 only, whatever else is asked
  IPtr<INsrItem> t;
  found->GetNsrItem(0, t);
  EXPECT_EQ(t->GetNSRID(), "2001");

  // Another company: the frame's search, which asks for the name too.
  SetListed(false);
  ASSERT_EQ(m->QueryNsrInfos(params, found), 0) << Error(m.Get());
  EXPECT_EQ(found->GetCount(), 0);
}

TEST_F(NonWageManagerTest, TheGeneralManagerMakesEveryRegisteredCodeButLoadsItsOwn) {
  IPtr<ITaxItemManager> m = General();
  // 0802 is another manager's code, still made through its own class.
  IPtr<ITaxItem> rental = NewRecord("0802", m.Get());
  ASSERT_TRUE(rental);
  EXPECT_TRUE(Supports<ITaxItemFWCZ>(rental));
  IPtr<ITaxItem> none;
  EXPECT_EQ(m->NewTaxItem(none, "0101"), 0);  // a registered code of the wage family
  EXPECT_EQ(m->NewTaxItem(none, "8888"), -1);
  EXPECT_EQ(Code(m.Get()), kErrUnsupportedSDXM);
  EXPECT_EQ(m->NewTaxItem(none, ""), -1);

  // Generation asks only for a code the manager holds.
  IPtr<ITaxItems> out;
  m->NewTaxItems(out);
  IPtr<INsrItems> taxpayers;
  Acquire(GetTaxNsrManager)->NewNsrItems(taxpayers);
  EXPECT_EQ(m->GenerateZeroSRObjects(taxpayers.Get(), out.Get(), "SDXM=0802;", nullptr), -1);
  EXPECT_EQ(Code(m.Get()), kErrUnsupportedSDXM);
  EXPECT_EQ(Error(m.Get()), "不支持的所得项目类型[0802]！");

  Row("A", "1001", "0401");
  Row("B", "1001", "0802");
  EXPECT_EQ(Loaded(m.Get(), [](ITaxQueryCondition*) {}), Ids({"A"}));
}

TEST_F(NonWageManagerTest, PerItemManagersServeTheirCodeOnly) {
  Row("A", "1001", "0801");
  Row("B", "1002", "0802");
  Row("C", "1003", "0905");
  IPtr<ITaxItemManager> lease = ServiceManager(&ITaxService::GetCCZLSDManager);
  IPtr<ITaxItemManager> rental = ServiceManager(&ITaxService::GetGRFWCZSDManager);
  IPtr<ITaxItemManager> auction = ServiceManager(&ITaxService::GetCCPMSDHLWWPMSDManager);
  const auto all = [](ITaxQueryCondition*) {};
  EXPECT_EQ(Loaded(lease.Get(), all), Ids({"A"}));
  EXPECT_EQ(Loaded(rental.Get(), all), Ids({"B"}));
  // A condition listing several codes changes nothing.
  EXPECT_EQ(Loaded(auction.Get(), [](ITaxQueryCondition* c) { c->SetSDXM("0801,0802"); }),
            Ids({"C"}));

  std::string text;
  auction->GetConfigName(text);
  EXPECT_EQ(text, "CCPMSDHLWWPMSD");
  auction->GetCaption(text);
  EXPECT_EQ(text, "财产拍卖所得及回流文物拍卖所得");
  auction->GetTableName(text);
  EXPECT_EQ(text, "FGZXJB");
  auction->GetSDXMText(text);
  EXPECT_EQ(text, "0905");
  ASSERT_TRUE(Supports<ITaxCCPMSDHLWWPMSDManager>(auction));

  // Every record of a per-item manager is of its class, even when another
  // code is asked for (the host's paths ask only for the manager's own).
  IPtr<ITaxItem> item;
  ASSERT_EQ(rental->NewTaxItem(item, "0802"), 0);
  EXPECT_TRUE(Supports<ITaxItemFWCZ>(item));
  ASSERT_EQ(rental->NewTaxItem(item, "0801"), 0);
  EXPECT_TRUE(Supports<ITaxItemFWCZ>(item));

  // Print layouts follow the configuration names.
  struct Case {
    ITaxItemManager* manager;
    const char* layout;
  } cases[] = {{auction.Get(), "rpt_CCPMSDHLWWPMSD.xml"}, {General().Get(), "rpt_FGZXJB.xml"}};
  for (const Case& c : cases) {
    IPtr<IStringList> params, extra;
    std::string templ, layout, printer;
    ASSERT_EQ(Impl(c.manager)->DoSetPrintParams(nullptr, params, 0, templ, layout, printer, extra),
              0);
    const std::string tail = std::string("/") + c.layout;
    EXPECT_TRUE(layout.size() > tail.size() &&
                layout.compare(layout.size() - tail.size(), tail.size(), tail) == 0)
        << layout;
  }
}

TEST_F(NonWageManagerTest, TheServiceHandsOutEveryNonWageManager) {
  IPtr<ITaxService> service;
  GetTaxService(service);
  IPtr<ITaxItemManagers> list;
  service->GetFGZXJManagers(list);
  ASSERT_TRUE(list);
  std::vector<std::string> codes;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    IPtr<ITaxItemManager> m;
    list->Get(i, m);
    std::string code;
    m->GetSDXMText(code);
    codes.push_back(code);
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"0401", "0501", "0601", "0701", "0801", "0803",
                                             "0901", "0905", "0999", "1001", "9901"}));
  // The four reached only through their own getters.
  EXPECT_EQ(TextOf(ServiceManager(&ITaxService::GetGRFWZRSDManager)), "0902");
  EXPECT_EQ(TextOf(ServiceManager(&ITaxService::GetGQZRSDManager)), "0906");
  EXPECT_EQ(TextOf(ServiceManager(&ITaxService::GetGPZRSDManager)), "0907");
  EXPECT_EQ(TextOf(ServiceManager(&ITaxService::GetGRFWCZSDManager)), "0802");
  // One instance per getter.
  EXPECT_EQ(ServiceManager(&ITaxService::GetQTSDManager).Get(),
            ServiceManager(&ITaxService::GetQTSDManager).Get());
}

}  // namespace
}  // namespace tax::testing
