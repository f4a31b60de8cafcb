#include "tests/core/taxsvc_fixture.h"

#include "module/f_ModuleLoad.h"

namespace tax::testing {

std::map<std::string, TFakeSetup>& FakeSetups() {
  static std::map<std::string, TFakeSetup> setups;
  return setups;
}

std::map<std::string, int>& FakeMade() {
  static std::map<std::string, int> made;
  return made;
}

int FakeMadeTotal() {
  int total = 0;
  for (const auto& [key, n] : FakeMade()) total += n;
  return total;
}

const TClassInfo TFakeCZTF::ClassInfo =
    MakeClassInfo<TFakeCZTF, TBusinessObject, ITaxCZTFManager>("TFakeCZTF");

void TaxServiceTest::SetUp() {
  ManagerTest::SetUp();
  FakeSetups().clear();
  FakeMade().clear();
  service = New<ITaxService, TTaxService>();
}

void TaxServiceTest::TearDown() {
  // Let go of the service before the base fixture takes down what it runs on.
  service = nullptr;
  ManagerTest::TearDown();
}

void TaxServiceTest::RegisterFakes() {
  Fake<ITaxZCGZXJManager>("TESTMXB", "0101");
  Fake<ITaxWJRYGZXJManager>("WJRYXJMXB", "0102");
  Fake<ITaxQNYCXJJManager>("QNYCXSR", "0103");
  Fake<ITaxWJRYSYJJManager>("WZSGRSYJJB", "0104");
  Fake<ITaxNTYCXBCManager>("NTBCB", "0107");
  Fake<ITaxJCLDHTYCXBCManager>("JCHTBCB", "0108");
  Fake<ITaxGPQQXQSRManager>("GPQQXQSRMXB", "0109");
  Fake<ITaxQYNJManager>("QYNJB", "0110");
  Fake<ITaxTQTXYCXBTManager>("TQTXBTB", "0111");
  Fake<ITaxNJLQManager>("NJLQB", "0112,0113");
  Fake<ITaxTDHYManager>("TSHYGZXJB", "0106");
  Fake<ITaxXSGManager>("XSGZRSDB", "0904");
  // Shares codes with the category managers below, such as 0401 with LWBCSD, so a code alone does
  // not name one manager.
  Fake<ITaxFGZXJManager>("FGZXJB", "0401,0501,0601,0701,0801,0901,0905,1001,9901");
  Fake<ITaxLWBCSDManager>("LWBCSD", "0401");
  Fake<ITaxGCSDManager>("GCSD", "0501");
  Fake<ITaxTXQSYFSDManager>("TXQSYFSD", "0601");
  Fake<ITaxLXGXHLSDManager>("LXGXHLSD", "0701");
  Fake<ITaxCCZLSDManager>("CCZLSD", "0801");
  Fake<ITaxGRFWCZSDManager>("GRFWCZSD", "0802");
  Fake<ITaxQTCCZLSDManager>("QTCCZLSD", "0803");
  Fake<ITaxCCZRSDManager>("CCZRSD", "0901");
  Fake<ITaxGRFWZRSDManager>("GRFWZRSD", "0902");
  Fake<ITaxCCPMSDHLWWPMSDManager>("CCPMSDHLWWPMSD", "0905");
  Fake<ITaxGQZRSDManager>("GQZRSD", "0906");
  Fake<ITaxGPZRSDManager>("GPZRSD", "0907");
  Fake<ITaxQTCCZRSDManager>("QTCCZRSD", "0999");
  Fake<ITaxORSDManager>("ORSD", "1001");
  Fake<ITaxQTSDManager>("QTSD", "9901");
  Fake<ITaxKJSBManager>("KJSDSBGB", "");
  FakeReport<ITaxKJSBManager_China>("ZCGZXJMXB");
  FakeReport<ITaxKJSBManager_Foreign>("WJRYXJMXB");
  // Registered directly: it has no table or codes, and creating it is not counted in FakeMade.
  RegisterManagerClass(ITaxCZTFManager::IID, &TFakeCZTF::ClassInfo);
}

const void* TaxServiceTest::ObjectOf(IInterface* obj) { return obj; }

}  // namespace tax::testing
