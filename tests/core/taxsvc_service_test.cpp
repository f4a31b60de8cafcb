// The tax service: managers made once from the class table, the manager
// lists and report member lists, the lookups, the codes of a report, the
// shared accessor and the service's registration at start-up.
#include <algorithm>
#include <vector>

#include "frame/f_ServiceImpl.h"
#include "host/global/GlobalAccess.h"
#include "tests/core/taxsvc_fixture.h"

namespace tax::testing {
namespace {

std::string TableOf(ITaxItemManager* m) {
  std::string name;
  m->GetTableName(name);
  return name;
}

// The table names of a list's managers, in list order.
std::vector<std::string> Tables(ITaxItemManagers* list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    IPtr<ITaxItemManager> m;
    list->Get(i, m);
    names.push_back(TableOf(m.Get()));
  }
  return names;
}

// Turns a throw into text for comparison. When nothing is thrown the marker text comes back, so
// the comparison fails visibly; an exception not derived from std::exception passes through.
std::string ExceptionMessage(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no exception>";
}

TEST_F(TaxServiceTest, GetterMakesItsManagerOnceAndHandsOutThatOne) {
  RegisterFakes();
  IPtr<ITaxZCGZXJManager> first, second;
  service->GetZCGZXJManager(first);
  service->GetZCGZXJManager(second);
  ASSERT_TRUE(first);
  // ObjectOf compares the objects behind the interfaces, so this proves identity and not just
  // equal content.
  EXPECT_EQ(ObjectOf(first.Get()), ObjectOf(second.Get()));
  EXPECT_EQ(MadeOf<ITaxZCGZXJManager>(), 1);
  EXPECT_EQ(service->Init(), 0);
  EXPECT_EQ(FakeMadeTotal(), 1) << "Init makes no manager";
}

TEST_F(TaxServiceTest, GetterOfAManagerNotProvidedFailsNamingIt) {
  RegisterFakes();
  // Everything else stays registered, so a failure can come from this one getter alone.
  UnregisterManagerClass(ITaxGCSDManager::IID);
  EXPECT_EQ(ExceptionMessage([&] {
              IPtr<ITaxGCSDManager> m;
              service->GetGCSDManager(m);
            }),
            "[TTaxService.GetGCSDManager]稿酬所得管理器尚未提供。");
  // The lists made of getters fail the same way, and keep nothing half-made.
  EXPECT_EQ(ExceptionMessage([&] {
              IPtr<ITaxItemManagers> list;
              service->GetManagers(list);
            }),
            "[TTaxService.GetGCSDManager]稿酬所得管理器尚未提供。");
  // Registering the class afterwards is enough for the same service to recover. The full count of
  // 25 shows that the failed attempt left no partial list to be handed out or added to.
  Fake<ITaxGCSDManager>("GCSD", "0501");
  IPtr<ITaxItemManagers> list;
  service->GetManagers(list);
  EXPECT_EQ(list->GetCount(), 25);

  // A class that does not answer the getter's interface (a new service: the
  // one above keeps the manager it made already).
  RegisterManagerClass(ITaxORSDManager::IID, &TFakeManager<ITaxQTSDManager>::ClassInfo);
  IPtr<ITaxService> fresh = New<ITaxService, TTaxService>();
  EXPECT_EQ(ExceptionMessage([&] {
              IPtr<ITaxORSDManager> m;
              fresh->GetORSDManager(m);
            }),
            "[TTaxService.GetORSDManager]偶然所得管理器的类[TFakeManager]不支持所需的接口。");
}

TEST_F(TaxServiceTest, CodesOfAReport) {
  RegisterFakes();
  // Two codes on one manager let the first case show both the wrapping of single codes and the
  // separator between them.
  SetupOf<ITaxXSGManager>().codes = "0904,0999";
  struct Case {
    const char* bblb;
    const char* separator;
    const char* prefix;
    const char* suffix;
    const char* expected;
  };
  // Prefix and suffix go round single codes and the separator goes between them, with none at the
  // end. Matching is exact here, unlike IndexOfBBLB of the manager list, which finds "sb0603" in
  // lower case.
  const Case cases[] = {
      {"SB0636", ",", "'", "'", "'0904','0999'"},
      {"SB0611", ";", "[", "]", "[0106]"},
      {"SB0639", ",", "'", "'", ""},
      {"sb0636", ",", "'", "'", ""},  // report codes compare exactly
      {"SB0603", ",", "", "",
       "0101,0102,0103,0104,0107,0108,0109,0110,0111,0112,0113,0401,0501,0601,0701,0801,0802,"
       "0803,0901,0907,0902,0905,0906,0999,1001,9901"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bblb);
    // Filled beforehand so that the empty results prove the call overwrites the text instead of
    // appending to it or leaving it alone.
    std::string text = "left over";
    service->GetSDXMTextByBBLB(c.bblb, c.separator, c.prefix, c.suffix, text);
    EXPECT_EQ(text, c.expected);
  }
  // Between two managers the separator stands once, as between two codes.
  std::string text;
  service->GetSDXMTextByBBLB("SB0603", "|", "<", ">", text);
  // A wrapped code and its separator take 7 characters, so six of them and the next "<" make 42 +
  // 1 = 43.
  EXPECT_EQ(text.substr(0, 43), "<0101>|<0102>|<0103>|<0104>|<0107>|<0108>|<");
  // This stretch runs across manager boundaries, at 0113 and again at 0401, where a doubled or
  // lost separator would show.
  EXPECT_NE(text.find("|<0111>|<0112>|<0113>|<0401>|"), std::string::npos);
}

TEST_F(TaxServiceTest, ManagerBySDXM) {
  RegisterFakes();
  IPtr<ITaxItemManager> none;
  // The empty code is answered before any getter runs; otherwise the count of fakes made would not
  // stay at 0.
  service->GetManagerBySDXM("", none);
  EXPECT_FALSE(none);
  EXPECT_EQ(FakeMadeTotal(), 0) << "an empty code makes no manager";

  struct Case {
    const char* sdxm;
    const char* table;  // "" for none
  };
  const Case cases[] = {
      {"0904", "XSGZRSDB"},  // restricted shares before the list
      {"0106", "TSHYGZXJB"},
      {"0113", "NJLQB"},
      {"0401", "LWBCSD"},  // the per-item manager: the general one is no member
      {"8888", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdxm);
    // Declared inside the loop, so a manager found for one code cannot pass for the answer to the
    // next.
    IPtr<ITaxItemManager> m;
    service->GetManagerBySDXM(c.sdxm, m);
    EXPECT_EQ(m ? TableOf(m.Get()) : "", c.table);
  }
}

TEST_F(TaxServiceTest, ManagerWithoutKnownCodeIsNoMemberButItsGetterAnswers) {
  RegisterFakes();
  // Set before the list is first asked for, because the codes decide membership while the list is
  // built and the list is then kept.
  SetupOf<ITaxQYNJManager>().codes = "7777,7778";
  IPtr<ITaxItemManagers> list;
  service->GetManagers(list);
  // One fewer than the 25 of the full list: the annuity manager drops out and the others stay.
  EXPECT_EQ(list->GetCount(), 24);
  EXPECT_EQ(list->IndexOfTableName("QYNJB"), -1);
  IPtr<ITaxQYNJManager> annuity;
  // The getter does not depend on membership, so the manager remains reachable by its own
  // interface.
  service->GetQYNJManager(annuity);
  ASSERT_TRUE(annuity);
  EXPECT_EQ(TableOf(annuity.Get()), "QYNJB");

  // Built once: the same list, not rebuilt while it holds managers.
  IPtr<ITaxItemManagers> again;
  service->GetManagers(again);
  EXPECT_EQ(ObjectOf(again.Get()), ObjectOf(list.Get()));
  EXPECT_EQ(again->GetCount(), 24);

  // Comparing whole vectors checks order as well as membership. The order matters to callers,
  // since the index searches return the first match.
  const std::vector<std::string> expected{
      "TESTMXB", "WJRYXJMXB", "QNYCXSR", "WZSGRSYJJB", "NTBCB", "JCHTBCB", "GPQQXQSRMXB",
      "TQTXBTB", "NJLQB", "LWBCSD", "GCSD", "TXQSYFSD", "LXGXHLSD", "CCZLSD", "GRFWCZSD",
      "QTCCZLSD", "CCZRSD", "GPZRSD", "GRFWZRSD", "CCPMSDHLWWPMSD", "GQZRSD", "QTCCZRSD",
      "ORSD", "QTSD"};
  EXPECT_EQ(Tables(list.Get()), expected);
}

TEST_F(TaxServiceTest, NonWageListHoldsTheElevenReportedItems) {
  RegisterFakes();
  IPtr<ITaxItemManagers> list;
  service->GetFGZXJManagers(list);
  // The same relative order as the full list from LWBCSD on, without GRFWCZSD, GPZRSD, GRFWZRSD
  // and GQZRSD: 15 - 4 = 11.
  const std::vector<std::string> expected{"LWBCSD",   "GCSD",           "TXQSYFSD", "LXGXHLSD",
                                          "CCZLSD",   "QTCCZLSD",       "CCZRSD",
                                          "CCPMSDHLWWPMSD", "QTCCZRSD", "ORSD", "QTSD"};
  EXPECT_EQ(Tables(list.Get()), expected);
  IPtr<ITaxItemManagers> again;
  service->GetFGZXJManagers(again);
  EXPECT_EQ(ObjectOf(again.Get()), ObjectOf(list.Get()));
}

TEST_F(TaxServiceTest, ReportsSumTheirCategoriesInOrderWithoutTheAnnuity) {
  RegisterFakes();
  IPtr<ITaxKJSBManager_China> china;
  IPtr<ITaxKJSBManager_Foreign> foreign;
  service->GetKJSBManager_China(china);
  service->GetKJSBManager_Foreign(foreign);
  IPtr<ITaxItemManagers> chinaMembers, foreignMembers;
  china->GetManagers(chinaMembers);
  foreign->GetManagers(foreignMembers);

  // The domestic report has 16 members. The foreign one lacks TESTMXB, NTBCB and TQTXBTB but adds
  // WJRYXJMXB and WZSGRSYJJB: 16 - 3 + 2 = 15.
  EXPECT_EQ(Tables(chinaMembers.Get()),
            (std::vector<std::string>{"TESTMXB", "QNYCXSR", "NTBCB", "JCHTBCB", "GPQQXQSRMXB",
                                      "TQTXBTB", "NJLQB", "LWBCSD", "GCSD", "TXQSYFSD",
                                      "LXGXHLSD", "CCZLSD", "CCZRSD", "CCPMSDHLWWPMSD", "ORSD",
                                      "QTSD"}));
  EXPECT_EQ(Tables(foreignMembers.Get()),
            (std::vector<std::string>{"WJRYXJMXB", "QNYCXSR", "WZSGRSYJJB", "JCHTBCB",
                                      "GPQQXQSRMXB", "NJLQB", "LWBCSD", "GCSD", "TXQSYFSD",
                                      "LXGXHLSD", "CCZLSD", "CCZRSD", "CCPMSDHLWWPMSD", "ORSD",
                                      "QTSD"}));
  // Not merely left out of the members: filling both reports does not even create the annuity
  // manager.
  EXPECT_EQ(MadeOf<ITaxQYNJManager>(), 0);

  // The reports share the service's own managers.
  IPtr<ITaxQNYCXJJManager> bonus;
  service->GetQNYCXJJManager(bonus);
  // IndexOf goes by identity, so index 1 in both lists means that both hold the very manager the
  // getter returns. Initialising it through one report therefore shows in the other.
  EXPECT_EQ(chinaMembers->IndexOf(bonus.Get()), 1);
  EXPECT_EQ(foreignMembers->IndexOf(bonus.Get()), 1);

  std::string codes;
  // This form takes no separator or wrapping; it joins the bare codes of the members with commas,
  // in member order.
  foreign->GetSDXMText(codes);
  EXPECT_EQ(codes, "0102,0103,0104,0108,0109,0112,0113,0401,0501,0601,0701,0801,0901,0905,1001,9901");

  // A second call hands out the same report without adding members again.
  IPtr<ITaxKJSBManager_China> again;
  service->GetKJSBManager_China(again);
  EXPECT_EQ(ObjectOf(again.Get()), ObjectOf(china.Get()));
  // The member list was fetched before the second call, so members added again would show up in
  // this count.
  EXPECT_EQ(chinaMembers->GetCount(), 16);
}

TEST_F(TaxServiceTest, ReportThatCannotBeFilledIsNotKept) {
  RegisterFakes();
  UnregisterManagerClass(ITaxORSDManager::IID);
  IPtr<ITaxKJSBManager_China> china;
  // ORSD stands next to last in the domestic report, so fourteen members come before the one that
  // fails.
  EXPECT_THROW(service->GetKJSBManager_China(china), rtl::Exception);
  Fake<ITaxORSDManager>("ORSD", "1001");
  service->GetKJSBManager_China(china);
  IPtr<ITaxItemManagers> members;
  china->GetManagers(members);
  // Exactly 16 shows that the retry started from a new report; adding to a kept, half-filled one
  // would give a different count.
  EXPECT_EQ(members->GetCount(), 16);
}

TEST_F(TaxServiceTest, ManagerByIID) {
  RegisterFakes();
  IPtr<ITaxItemManager> m;
  service->GetManagerByIID(ITaxLWBCSDManager::IID, m);
  ASSERT_TRUE(m);
  EXPECT_EQ(TableOf(m.Get()), "LWBCSD");
  // Has to stand before the cases below, which ask for report interfaces and so cause the reports
  // to be made.
  EXPECT_EQ(MadeOf<ITaxKJSBManager_China>(), 0) << "a report is made only when it answers";

  struct Case {
    TGUID iid;
    const char* table;
  };
  // More than one manager can answer ITaxAggregatedManager, so the search order decides which is
  // returned; the foreign report is reached by its own interface.
  const Case cases[] = {
      {ITaxKJSBManager_Foreign::IID, "WJRYXJMXB"},
      {ITaxAggregatedManager::IID, "ZCGZXJMXB"},  // the domestic report first
      {ITaxXSGManager::IID, "XSGZRSDB"},
      {ITaxTDHYManager::IID, "TSHYGZXJB"},
      {ITaxNJLQManager::IID, "NJLQB"},
      {ITaxCZTFManager::IID, ""},  // not among the managers looked at
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GUIDToString(c.iid));
    // Here m is reused from case to case. In the last case it still holds the NJLQ manager on
    // entry, so the call must clear it when nothing matches.
    service->GetManagerByIID(c.iid, m);
    EXPECT_EQ(m ? TableOf(m.Get()) : "", c.table);
  }
  // The lookup's null does not mean the manager is missing: its own getter still provides it.
  IPtr<ITaxCZTFManager> cztf;
  service->GetCZTFManager(cztf);
  EXPECT_TRUE(cztf);
}

TEST_F(TaxServiceTest, SpecialIndustryInitialisesRegularWagesOnFirstUse) {
  RegisterFakes();
  // A table without column configuration makes the wage manager's initialisation fail, and with it
  // the getter that depends on it.
  SetupOf<ITaxZCGZXJManager>().table = "NOSUCHCONFIG";
  IPtr<ITaxTDHYManager> tdhy;
  const std::string message = ExceptionMessage([&] { service->GetTDHYManager(tdhy); });
  EXPECT_NE(message.find("的列信息配置不存在"), std::string::npos) << message;

  IPtr<ITaxZCGZXJManager> wages;
  service->GetZCGZXJManager(wages);
  // Asking for the wage manager does not initialise it, so the flag reports what GetTDHYManager
  // managed to do.
  EXPECT_FALSE(wages->GetInitialized());

  // Not kept after the failure: the next call tries again, and with the
  // wage columns there (the stand-in reads its table name anew) it succeeds.
  SetupOf<ITaxZCGZXJManager>().table = "TESTMXB";
  service->GetTDHYManager(tdhy);
  ASSERT_TRUE(tdhy);
  EXPECT_TRUE(wages->GetInitialized());
  // One was made by the failed call and dropped, and one by the call that succeeded. The third
  // call below gets the second one back.
  EXPECT_EQ(MadeOf<ITaxTDHYManager>(), 2);
  IPtr<ITaxTDHYManager> again;
  service->GetTDHYManager(again);
  EXPECT_EQ(ObjectOf(again.Get()), ObjectOf(tdhy.Get()));
}

TEST_F(TaxServiceTest, RestrictedSharesInitialiseWagesOnlyWhenLinked) {
  RegisterFakes();
  // The setting is written before the service is made, and each pass makes a new service because a
  // service keeps the managers it has made.
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked);
    std::string error;
    ASSERT_EQ(host->Session().Config().SetValue("XSGWageLink", linked ? "1" : "0", error), 0)
        << error;
    IPtr<ITaxService> fresh = New<ITaxService, TTaxService>();
    IPtr<ITaxXSGManager> xsg;
    fresh->GetXSGManager(xsg);
    ASSERT_TRUE(xsg);
    IPtr<ITaxZCGZXJManager> wages;
    fresh->GetZCGZXJManager(wages);
    // The wage getter leaves the flag alone, so its value comes from GetXSGManager: true with the
    // link set to "1", false with "0".
    EXPECT_EQ(wages->GetInitialized(), linked);
  }
}

// ---------------------------------------------------------------- accessor and start-up

TEST_F(TaxServiceTest, AccessorSharesTheServiceRegisteredAtStartUp) {
  RegisterFakes();
  const std::string key = GUIDToString(ITaxService::IID);
  std::string error;
  // The class is looked up before start-up on purpose: without registration the lookup gives null
  // and an error that begins with the key.
  EXPECT_EQ(GetServiceClass(key, error), nullptr);
  EXPECT_EQ(error, key + "服务不存在或尚未注册！");
  IPtr<ITaxService> shared;
  // The accessor raises in this state, so its callers need no null check, unlike those of the fill
  // mode accessor below.
  EXPECT_EQ(ExceptionMessage([&] { GetTaxService(shared); }), "创建报表管理服务接口失败！");

  ServicesInit("SERVICEDLL=/opt/libtaxitems.so;");
  EXPECT_EQ(GetServiceClass(key, error), &TTaxService::ClassInfo);
  GetTaxService(shared);
  ASSERT_TRUE(shared);
  IPtr<ITaxService> again;
  GetTaxService(again);
  // The accessor does not make a service per call. The host's factory hands out the same object,
  // so managers made through one route are seen through the other.
  EXPECT_EQ(ObjectOf(again.Get()), ObjectOf(shared.Get()));
  IPtr<IInterface> hostShared;
  host->Factory()->GetSharedObject(ITaxService::IID, hostShared);
  EXPECT_EQ(ObjectOf(hostShared.Get()), ObjectOf(shared.Get()));

  // The wage accessors go through the shared service.
  IPtr<ITaxZCGZXJManager> viaAccessor, viaService;
  GetZCGZXJManager(viaAccessor);
  shared->GetZCGZXJManager(viaService);
  EXPECT_EQ(ObjectOf(viaAccessor.Get()), ObjectOf(viaService.Get()));

  // Undoes the registration, after which the lookup fails with the same text as before start-up.
  ServicesFinal();
  EXPECT_EQ(GetServiceClass(key, error), nullptr);
  EXPECT_EQ(error, key + "服务不存在或尚未注册！");
}

TEST_F(TaxServiceTest, FillModeAccessorLogsAndAnswersNullWithoutTheService) {
  IPtr<IReportFillModeManager> mode;
  // No service has been registered here. This accessor does not raise but leaves the pointer null
  // and writes to the log, so its callers must test the pointer.
  GetReportFillModeManager(mode);
  EXPECT_FALSE(mode);
  EXPECT_NE(LogText().find("[ReportFillModeManager]创建填写报表模式管理接口失败！"),
            std::string::npos)
      << LogText();
}

}  // namespace
}  // namespace tax::testing
