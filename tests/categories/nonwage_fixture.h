// The non-wage tests' host: the wage manager tests' host (a real host on a
// temporary folder with a fresh SQLite file, the sample agent and its
// taxpayers, month 202403 open, the module loaded and started), with the
// non-wage managers of the tax service and helpers to make and compute
// records.
#pragma once

#include <string>

#include "categories/f_FGZXJItemImpl.h"
#include "categories/f_FGZXJMgrImpl.h"
#include "core/f_TaxIntf.h"
#include "core/f_TaxPublic.h"
#include "frame/f_TaxNsrIntf.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {

class NonWageTest : public WageManagerTest {
 public:
  // A manager of the tax service by its getter.
  template <class I>
  static IPtr<ITaxItemManager> ServiceManager(void (ITaxService::*getter)(IPtr<I>&)) {
    IPtr<ITaxService> service;
    GetTaxService(service);
    IPtr<I> m;
    ((*service).*getter)(m);
    return IPtr<ITaxItemManager>(m);
  }
  static IPtr<ITaxItemManager> General() { return ServiceManager(&ITaxService::GetFGZXJManager); }

  // A new record of the general manager for code sdxm.
  static IPtr<ITaxItem> NewRecord(const std::string& sdxm, ITaxItemManager* manager = nullptr) {
    IPtr<ITaxItemManager> m = manager ? IPtr<ITaxItemManager>(manager) : General();
    IPtr<ITaxItem> item;
    EXPECT_EQ(m->NewTaxItem(item, sdxm), 0) << Error(m.Get());
    return item;
  }

  // Sets property texts "NAME=VALUE" in order.
  static void Set(ITaxItem* item, std::initializer_list<const char*> assignments) {
    for (const char* a : assignments) {
      const std::string text = a;
      const size_t eq = text.find('=');
      item->SetPropTextByName(text.substr(0, eq), text.substr(eq + 1));
    }
  }
  // The property's value as its stored decimal text ("800.002", "20").
  static std::string Value(ITaxItem* item, const char* name) {
    const rtl::Variant v = TBusinessObject::FromInterface(item)->GetPropValue(name);
    return v.AsCurrency().ToString();
  }
  static std::string Text(ITaxItem* item, const char* name) {
    std::string text;
    item->GetPropTextByName(name, text);
    return text;
  }
  static std::string ItemError(ITaxItem* item) {
    IPtr<IErrorInfo> e;
    item->GetErrorInfo(e);
    return e->GetMessage();
  }
  static int32_t ItemCode(ITaxItem* item) {
    IPtr<IErrorInfo> e;
    item->GetErrorInfo(e);
    return e->GetCode();
  }
  static std::string WYID(ITaxItem* item) {
    std::string id;
    Supports<ITaxItemFGZXJ>(item)->GetWYID(id);
    return id;
  }

  // The open agent as a listed company or not (the agent is opened again).
  void SetListed(bool listed) {
    Exec(std::string("UPDATE KJYWRXXB SET SFSSGS = ") + (listed ? "1" : "0") + ";");
    std::string error;
    ASSERT_TRUE(Host().Session().OpenAgent(1, error)) << error;
    ASSERT_TRUE(Host().Session().OpenMonth("202403", "202404", error)) << error;
  }
  void SetConfig(const std::string& name, const std::string& value) {
    std::string error;
    ASSERT_EQ(Host().Session().Config().SetValue(name, value, error), 0) << error;
  }
};

}  // namespace tax::testing
