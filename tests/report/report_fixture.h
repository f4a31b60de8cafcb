// The withholding-report tests' host: the wage managers' host (a real host
// on a temporary folder with a fresh SQLite file, the sample agent and its
// taxpayers, month 202403 open, the module loaded and started) plus the two
// halves of the report from the shared tax service.
//
// The halves' member lists are made only once every member can be made. A
// member category that this build does not provide yet is stood in for by
// a manager of its own income item over the wage table (whose rows never
// carry that item), so the lists can be made; a category the build provides
// keeps its own manager.
#pragma once

#include <string>
#include <vector>

#include "categories/f_FGZXJMgrIntf.h"
#include "report/f_KJSBMgrImpl.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {

// A stand-in for category I: income item Code over the regular-wage table.
template <class I, const char* Code>
class TStandInManager : public TTaxItemManager, public virtual I {
 public:
  static inline const TClassInfo ClassInfo =
      MakeClassInfo<TStandInManager, TTaxItemManager, I>("TStandInManager");
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTaxItemManager::Create();
    FSDXMList.Add(Code);
  }
  void GetTableName(std::string& name) override { name = "ZCGZXJMXB"; }
  void GetCaption(std::string& caption) override { caption = std::string("代用类别") + Code; }
};

inline constexpr char k0104[] = "0104", k0108[] = "0108", k0109[] = "0109", k0111[] = "0111",
                      k0112[] = "0112", k0401[] = "0401", k0501[] = "0501", k0601[] = "0601",
                      k0701[] = "0701", k0801[] = "0801", k0901[] = "0901", k0905[] = "0905",
                      k1001[] = "1001", k9901[] = "9901";

template <class I, const char* Code>
void StandInUnlessProvided() {
  if (!FindManagerClass(I::IID))
    RegisterManagerClass(I::IID, &TStandInManager<I, Code>::ClassInfo);
}

class ReportTest : public WageManagerTest {
 protected:
  void SetUp() override {
    WageManagerTest::SetUp();
    StandInUnlessProvided<ITaxWJRYSYJJManager, k0104>();
    StandInUnlessProvided<ITaxJCLDHTYCXBCManager, k0108>();
    StandInUnlessProvided<ITaxGPQQXQSRManager, k0109>();
    StandInUnlessProvided<ITaxTQTXYCXBTManager, k0111>();
    StandInUnlessProvided<ITaxNJLQManager, k0112>();
    StandInUnlessProvided<ITaxLWBCSDManager, k0401>();
    StandInUnlessProvided<ITaxGCSDManager, k0501>();
    StandInUnlessProvided<ITaxTXQSYFSDManager, k0601>();
    StandInUnlessProvided<ITaxLXGXHLSDManager, k0701>();
    StandInUnlessProvided<ITaxCCZLSDManager, k0801>();
    StandInUnlessProvided<ITaxCCZRSDManager, k0901>();
    StandInUnlessProvided<ITaxCCPMSDHLWWPMSDManager, k0905>();
    StandInUnlessProvided<ITaxORSDManager, k1001>();
    StandInUnlessProvided<ITaxQTSDManager, k9901>();
  }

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
