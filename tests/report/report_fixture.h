// The withholding-report tests' host: the wage managers' host (a real host
// on a temporary folder with a fresh SQLite file, the sample agent and its
// taxpayers, month 202403 open, the module loaded and started) plus the two
// halves of the report from the shared tax service.
#pragma once

#include <string>
#include <vector>

#include "report/f_KJSBMgrImpl.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {

class ReportTest : public WageManagerTest {
 protected:
  static IPtr<ITaxItemManager> China() {
    IPtr<ITaxService> service;
    GetTaxService(service);
    IPtr<ITaxKJSBManager_China> m;
    service->GetKJSBManager_China(m);
    return IPtr<ITaxItemManager>(m);
  }
  static IPtr<ITaxItemManager> Foreign() {
    IPtr<ITaxService> service;
    GetTaxService(service);
    IPtr<ITaxKJSBManager_Foreign> m;
    service->GetKJSBManager_Foreign(m);
    return IPtr<ITaxItemManager>(m);
  }

  // The month of both halves: regular wages of 1001 and 1002, a bonus of
  // 1001 (who so has rows in two categories), an early-retirement
  // compensation of 1003; foreign wages of 1006 and 1007 and a bonus of 1006
  // in the bonus table the two halves share.
  void SeedMonth() {
    WageRow("1001", "12000");
    WageRow("1002", "9000");
    BonusRow("1001", "24000", {{"YNSE", "720"}, {"SJYNSE", "720"}});
    CompensationRow("1003", "60000");
    ForeignWageRow("1006", "30000");
    ForeignWageRow("1007", "20000");
    BonusRow("1006", "36000", {{"YNSE", "1080"}, {"SJYNSE", "1080"}});
  }

  // The NSRID and SDXM of each row, in list order: "1001:0101".
  static std::vector<std::string> Rows(ITaxItems* items) {
    std::vector<std::string> rows;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      rows.push_back(item ? item->GetNSRID() + ":" + item->GetSDXM() : "<null>");
    }
    return rows;
  }

  // The report's own row list (the rows its wage event handlers update).
  static IPtr<ITaxItems> PageItems(ITaxItemManager* m) {
    IPtr<IItems> page;
    m->GetPageItems1(page);
    return Supports<ITaxItems>(page);
  }

  // The text of a ".~tmp" log that an error object names with code 2.
  static std::string LogText(ITaxItemManager* m) {
    if (Code(m) != kErrLogFile) return "<no log: " + Error(m) + ">";
    std::string text;
    LoadTextFromFile(Error(m), text);
    return text;
  }
};

}  // namespace tax::testing
