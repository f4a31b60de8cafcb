// Stand-in managers for the tax service's tests, one class per manager
// interface the service hands out, registered in the service's class table,
// and the fixture that runs them on the real host (the manager fixture's
// host: sample agent, month 202403 open, the module loaded).
#pragma once

#include <map>
#include <string>

#include "core/f_TaxImpl.h"
#include "core/f_TaxMgrImpl.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {

// What a stand-in of one interface answers: table name (also its column
// configuration), income-item codes and caption.
struct TFakeSetup {
  std::string table;
  std::string codes;
  std::string caption;
};

// Per interface (GUID text): the setup its stand-ins use and how many were made.
std::map<std::string, TFakeSetup>& FakeSetups();
std::map<std::string, int>& FakeMade();
int FakeMadeTotal();

template <class I>
TFakeSetup& SetupOf() {
  return FakeSetups()[GUIDToString(I::IID)];
}
template <class I>
int MadeOf() {
  return FakeMade()[GUIDToString(I::IID)];
}

// A category manager answering I and nothing of its own.
template <class I>
class TFakeManager : public TTaxItemManager, public virtual I {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override {
    TTaxItemManager::Create();
    SetSDXMText(SetupOf<I>().codes);
    ++FakeMade()[GUIDToString(I::IID)];
  }
  void GetTableName(std::string& name) override { name = SetupOf<I>().table; }
  void GetCaption(std::string& caption) override { caption = SetupOf<I>().caption; }

  // The own operations of some categories' interfaces, answering nothing;
  // each overrides where I declares it and is a plain member elsewhere.
  int32_t NSGL_GXHSSalaryIsEmpty(const std::string&) { return 0; }
  void GetSDYFList(std::string& list) { list.clear(); }
  int32_t LoadReportObjects(IPtr<ITaxItems>&, bool, bool, ITaxQueryCondition*, IProgressView*,
                            ITaxItems*) {
    return 0;
  }
};
template <class I>
const TClassInfo TFakeManager<I>::ClassInfo =
    MakeClassInfo<TFakeManager<I>, TTaxItemManager, I>("TFakeManager");

// A withholding report: its member list is its own, filled by the service.
template <class I>
class TFakeReport : public TTaxItemManager, public virtual I {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override {
    TTaxItemManager::Create();
    FMembers = New<ITaxItemManagers, TTaxItemManagers>();
    ++FakeMade()[GUIDToString(I::IID)];
  }
  void Destroy() override {
    FMembers = nullptr;
    TTaxItemManager::Destroy();
  }
  void GetTableName(std::string& name) override { name = SetupOf<I>().table; }
  void GetManagers(IPtr<ITaxItemManagers>& managers) override { managers = FMembers; }

 private:
  IPtr<ITaxItemManagers> FMembers;
};
template <class I>
const TClassInfo TFakeReport<I>::ClassInfo =
    MakeClassInfo<TFakeReport<I>, TTaxItemManager, I, ITaxAggregatedManager>("TFakeReport");

class TFakeCZTF : public TBusinessObject, public virtual ITaxCZTFManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = nullptr; }
  rtl::Currency GetDYYSBSE() override { return {}; }
  bool GetAutoFlag() override { return true; }
  void SetDYYSBSE(rtl::Currency) override {}
  void SetAutoFlag(bool) override {}
  rtl::Currency GetHistoryDYYSBSE(const std::string&, int32_t) override { return {}; }
  rtl::Currency GetHistoryDYYSBSE_BG(const std::string&, int32_t) override { return {}; }
  int32_t Init() override { return 0; }
  int32_t SaveDYYSBSE(rtl::Currency, const std::string&, int32_t, int32_t,
                      const std::string&) override {
    return 0;
  }
  int32_t SaveDYYSBSE_BG(rtl::Currency, int32_t, const std::string&, int32_t, int32_t,
                         const std::string&) override {
    return 0;
  }
};

// Registers the stand-in of I under I with the given table (also its
// caption) and codes.
template <class I>
void Fake(const char* table, const char* codes) {
  SetupOf<I>() = TFakeSetup{table, codes, table};
  RegisterManagerClass(I::IID, &TFakeManager<I>::ClassInfo);
}
template <class I>
void FakeReport(const char* table) {
  SetupOf<I>() = TFakeSetup{table, "", table};
  RegisterManagerClass(I::IID, &TFakeReport<I>::ClassInfo);
}

class TaxServiceTest : public ManagerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers a stand-in for every interface the service hands out, each
  // with its category's real codes; regular wages use the TESTMXB columns so
  // that they can be initialised.
  void RegisterFakes();
  // The object behind an interface, for identity checks.
  static const void* ObjectOf(IInterface* obj);

  IPtr<ITaxService> service;
};

}  // namespace tax::testing
