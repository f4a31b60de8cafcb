// The host of the restricted-share and special-industry tests: the
// wage-family managers' host (month 202403 open, settlement year 2023) with
// the two managers from the tax service, new records made by them, the
// records' error texts, and the host's settings and local figures.
#pragma once

#include <string>

#include "categories/f_TDHYItemImpl.h"
#include "categories/f_TDHYMgrImpl.h"
#include "categories/f_XSGItemImpl.h"
#include "categories/f_XSGMgrImpl.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {

inline rtl::Currency Money(const char* text) {
  return rtl::Currency::Parse(text);
}

class CategoryTest : public WageManagerTest {
 protected:
  // A manager the tax service hands out through getter.
  template <class I>
  static IPtr<ITaxItemManager> FromService(void (ITaxService::*getter)(IPtr<I>&)) {
    IPtr<ITaxService> service;
    GetTaxService(service);
    IPtr<I> m;
    (service.Get()->*getter)(m);
    return IPtr<ITaxItemManager>(m);
  }
  static IPtr<ITaxItemManager> Shares() { return FromService(&ITaxService::GetXSGManager); }
  static IPtr<ITaxItemManager> Special() { return FromService(&ITaxService::GetTDHYManager); }
  // A new row of the taxpayer made by the manager.
  static IPtr<ITaxItemTDHY> NewRow(const std::string& nsrid = "1001") {
    IPtr<ITaxItem> item;
    EXPECT_EQ(Special()->NewTaxItem(item, "0106"), 0) << Error(Special().Get());
    IPtr<ITaxItemTDHY> row = Supports<ITaxItemTDHY>(item);
    if (row) row->SetNSRID(nsrid);
    return row;
  }
  void SetConfig(const std::string& name, const std::string& value) {
    std::string error;
    ASSERT_EQ(Host().Session().Config().SetValue(name, value, error), 0) << error;
  }
  // The agent's own housing-fund cap from month from on.
  void SetCap(const char* from, const char* value) {
    ASSERT_EQ(Host().Session().TaxParams().SetLocalFigure("housingFundCap", from, Money(value)), 0);
  }
  static std::string Message(ITaxItem* item) {
    IPtr<IErrorInfo> e;
    item->GetErrorInfo(e);
    return e->GetMessage();
  }
  static int32_t ErrorCode(ITaxItem* item) {
    IPtr<IErrorInfo> e;
    item->GetErrorInfo(e);
    return e->GetCode();
  }
};

}  // namespace tax::testing
