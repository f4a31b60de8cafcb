// The load tests' fixture: the test category with its income item 0101
// registered to it, a second code 0102 registered to another manager, and a
// month 202403 of rows of taxpayers in every state the register knows:
//   1001  usable (change record of the month, state 0);
//   1004  abnormal in the month (its change record has state 1);
//   1008  no change record of the month (it joins in 2026);
//   9999  not in the register at all.
#pragma once

#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ProgressImpl.h"
#include "tests/core/mgr_fixture.h"
#include "tests/fixture_util.h"

namespace tax::testing {

// A manager of the two codes 0101 and 0102 over the test table; whether it
// accepts any registered code is up to the test.
class TMultiManager : public TTestManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTestManager::Create();
    FSDXMList.Add("0102");
  }
  bool AcceptAnySDXM() override { return AcceptAny; }
  static inline bool AcceptAny = false;
};
inline const TClassInfo TMultiManager::ClassInfo =
    MakeClassInfo<TMultiManager, TTestManager>("TMultiManager");

// The manager class that owns 0102; it makes no instances.
inline const TClassInfo kOtherManager{"TOtherManager", nullptr, nullptr, nullptr, 0, nullptr};

// A progress view that records what a load tells it.
class TRecordingView : public TDefaultProgressView {
 public:
  void Start(const std::string& text, int32_t max, const std::string& title) override {
    events.push_back("Start " + text + " " + std::to_string(max) + " " + title);
  }
  void SetMax(int32_t max) override { events.push_back("Max " + std::to_string(max)); }
  void SetText(const std::string& text) override { events.push_back(text); }
  void Finish() override { events.push_back("Finish"); }
  std::vector<std::string> events;
};

class LoadTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    TMultiManager::AcceptAny = false;
    RegisterTaxItemClass("0101", &TTestItem::ClassInfo, &TTestManager::ClassInfo);
    RegisterTaxItemClass("0102", &TTestItem::ClassInfo, &kOtherManager);
    // 1004 is abnormal in the open month (before the register reads it).
    Exec("UPDATE NSRJCXXBDB SET NSRZT = 1 WHERE KJYWRID = 1 AND NSRID = '1004' "
         "AND SDYF = '202403'");
    InitManager();
  }

  // One row of the open month with every column filled.
  void Row(const std::string& nsrid, const std::string& sdxm = "0101",
           const std::string& sre = "8000.5", const std::string& sjynse = "90.25",
           const std::string& cgyfs = "2") {
    Exec(FormatQuoted(
        "INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, XM, ZZLX, GJ, SRE, SRE_CJ,"
        " SJYNSE, SL, GZFDBL, QSRQ, ZZRQ, SKFDFS, CGYFS, SFBZ, LRSJ, DKSJ, LRYF, CBBZ)"
        " VALUES (1, %q, %q, '202403', '202404', '', '201', '156', %q, 5000, %q, 3, 0,"
        " '2024-03-01', '2024-03-31', 0, %q, 1, '2024-03-05 10:00:00', '08:30:00', '202403', 0)",
        {nsrid, sdxm, sre, sjynse, cgyfs}));
  }
  // The four taxpayers of the fixture, one row each, in this order.
  void FourRows() {
    for (const char* id : {"1001", "1004", "1008", "9999"}) Row(id);
  }

  // The NSRIDs of a list, joined by ",".
  static std::string Ids(ITaxItems* items) {
    std::string ids;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      if (!ids.empty()) ids += ",";
      ids += item ? item->GetNSRID() : "<none>";
    }
    return ids;
  }
  static std::string Tag(ITaxItem* item, const std::string& key) {
    std::string value;
    item->GetTagValue(key, value);
    return value;
  }
  static int32_t ItemCode(ITaxItem* item) {
    return ErrorCodeOf(item);
  }
  bool InTransaction() { return host->Database()->InTransaction(); }
};

}  // namespace tax::testing
