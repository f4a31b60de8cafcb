// The module's registry, procedure lists, entry-routine bodies and host link,
// run on the real host layer in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/f_BusinessImpl.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ListImpl.h"
#include "frame/f_ServiceImpl.h"
#include "host/core/Host.h"
#include "module/f_ModuleLoad.h"
#include "platform/plat.h"

namespace tax {
namespace {

namespace fs = std::filesystem;

// mkdtemp writes the final name over the X characters, so the template has to be a writable array
// and not a pointer to a literal. Each call gives a new folder, which keeps the tests' logs apart.
fs::path MakeTempDir() {
  char tmpl[] = "/tmp/frame_test_XXXXXX";
  return fs::path(::mkdtemp(tmpl));
}

// A file that cannot be opened reads as an empty text, so a missing log looks the same as one
// without entries.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A service class of the module, to register under a GUID text.
struct ISample : virtual IInterface {
  // The registry tests look this up by its text in braces, so the key there must spell the same
  // GUID.
  static constexpr TGUID IID = MakeGUID("C1810D96-E286-489C-8E01-EF12C6D8859E");
};
class TSampleService : public TInterfacedObject, public virtual ISample {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};
const TClassInfo TSampleService::ClassInfo =
    MakeClassInfo<TSampleService, TInterfacedObject, ISample>("TSampleService");
// Adds no behaviour. Its separate ClassInfo address lets a test see which of two registrations
// under one GUID is in force.
class TOtherService : public TSampleService {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};
const TClassInfo TOtherService::ClassInfo =
    MakeClassInfo<TOtherService, TSampleService>("TOtherService");

// A business object that is also a service: several interfaces.
class TRichService : public TBusinessObject, public virtual ISample {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};
const TClassInfo TRichService::ClassInfo =
    MakeClassInfo<TRichService, TBusinessObject, ISample>("TRichService");

// A stand-in global access whose makes are counted.
class TFakeGlobalAccess : public TInterfacedObject, public virtual IGlobalAccess {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // All the getters report failure, since the tests compare only which object they were given and
  // how often one was made.
  int32_t GetDBMechanism(IPtr<IDBMechanism>&) override { return -1; }
  int32_t GetMessageService(IPtr<IMessageService>&) override { return -1; }
  int32_t GetExcelService(IPtr<IExcelService>&) override { return -1; }
  int32_t GetTextService(IPtr<ITextService>&) override { return -1; }
  int32_t GetBaseFuncs(IPtr<IBaseFuncs>&) override { return -1; }
  int32_t GetBusinFuncs(IPtr<IBusinFuncs>&) override { return -1; }
  int32_t GetKjywrInfo(IPtr<IKjywrInfo>&) override { return -1; }
  int32_t GetAppPaths(IPtr<IAppPaths>&) override { return -1; }
  int32_t GetSysConfig(IPtr<ISysConfig>&) override { return -1; }
  int32_t GetDeclareInfo(IPtr<IDeclareInfo>&) override { return -1; }
  int32_t GetSBInfo(IPtr<ISBInfo>&) override { return -1; }
  std::string GetRunMode() override { return "0"; }
  std::string GetModeCode() override { return {}; }
};
const TClassInfo TFakeGlobalAccess::ClassInfo =
    MakeClassInfo<TFakeGlobalAccess, TInterfacedObject, IGlobalAccess>("TFakeGlobalAccess");

// The procedures take no arguments, so they record their calls through this pointer. It is valid
// only between the fixture's SetUp and TearDown.
std::vector<std::string>* gCalls = nullptr;
void InitA() { gCalls->push_back("initA"); }
void InitB() { gCalls->push_back("initB"); }
void InitThrows() {
  // Recorded before the throw, so the list shows that the procedure did run.
  gCalls->push_back("initThrows");
  throw std::runtime_error("boom");
}
void FinalA() { gCalls->push_back("finalA"); }
void FinalB() { gCalls->push_back("finalB"); }

class ModuleFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir();
    // Must exist before ModuleLoad: loaded without a host, the module finds no service factory, as
    // ModuleWithoutHost shows.
    host = std::make_unique<host::Host>(host::HostOptions{dir.string(), false});
    gCalls = &calls;
    ModuleLoad();
  }
  void TearDown() override {
    // Final procedures write through gCalls and the module is linked to the host, so both calls
    // come before either is dropped. The folder goes last, once the host has been destroyed.
    ServicesFinal();
    ModuleUnload();
    host.reset();
    gCalls = nullptr;
    fs::remove_all(dir);
  }
  std::string LogText() { return ReadFile(host::THostLogService::LogFileFor(host->WorkDir())); }

  fs::path dir;
  std::unique_ptr<host::Host> host;
  std::vector<std::string> calls;
};

TEST_F(ModuleFrameTest, ProceduresRunOnceInOrderAndFinalInReverse) {
  // A repeated procedure runs once, a null one is skipped, and one that throws neither stops the
  // next nor lets its exception out of ServicesInit. The repeated FinalA keeps its first place:
  // the final list is A, B, and run backwards it gives finalB, finalA.
  AddInitProc(InitA);
  AddInitProc(InitA);
  AddInitProc(nullptr);
  AddInitProc(InitThrows);
  AddInitProc(InitB);
  AddFinalProc(FinalA);
  AddFinalProc(FinalB);
  AddFinalProc(FinalA);
  // The parameters are name=value pairs separated by semicolons. The module path is taken from
  // SERVICEDLL, and its folder keeps the trailing slash.
  ServicesInit("X=1;SERVICEDLL=/opt/模块/libtaxitems.so;");
  EXPECT_EQ(calls, (std::vector<std::string>{"initA", "initThrows", "initB"}));
  EXPECT_EQ(ServiceDLLPath(), "/opt/模块/libtaxitems.so");
  EXPECT_EQ(ServiceDLLDir(), "/opt/模块/");
  calls.clear();
  ServicesFinal();
  EXPECT_EQ(calls, (std::vector<std::string>{"finalB", "finalA"}));
}

TEST_F(ModuleFrameTest, RegistryHandsOutClassesByGUIDText) {
  const std::string key = "{C1810D96-E286-489C-8E01-EF12C6D8859E}";
  std::string error;
  EXPECT_EQ(GetServiceClass(key, error), nullptr);
  EXPECT_EQ(error, key + "服务不存在或尚未注册！");

  RegisterServiceClassByGUID(ISample::IID, &TOtherService::ClassInfo);
  RegisterServiceClassByGUID(ISample::IID, &TSampleService::ClassInfo);  // replaces
  EXPECT_EQ(GetServiceClass(key, error), &TSampleService::ClassInfo);
  // The string still held the message of the failed lookup, so a successful one must clear it.
  EXPECT_EQ(error, "");
  IPtr<INamedClassList> registry;
  GetServiceRegistry(registry);
  EXPECT_EQ(registry->GetCount(), 1);

  // The host creates instances of the module's registered classes.
  IPtr<IInterface> obj;
  ASSERT_TRUE(host->Factory()->CreateObject(key, ISample::IID, obj));
  EXPECT_TRUE(Supports<ISample>(obj));

  // A class with several interfaces: the one asked for lies elsewhere in the
  // object than its IInterface part; the reference handed out must still be
  // a working IInterface.
  RegisterServiceClassByGUID(ISample::IID, &TRichService::ClassInfo);
  obj = nullptr;
  ASSERT_TRUE(host->Factory()->CreateObject(key, ISample::IID, obj));
  // The reference held by obj plus this call make 2. A pointer to the wrong part of the object
  // would not give a working count here.
  EXPECT_EQ(obj->AddRef(), 2);
  obj->Release();
  EXPECT_TRUE(Supports<ISample>(obj));
  EXPECT_TRUE(Supports<IBusinessObject>(obj));
  // Lets the instance go before its class is unregistered.
  obj = nullptr;

  UnregisterServiceClassByGUID(ISample::IID);
  EXPECT_EQ(GetServiceClass(key, error), nullptr);
  EXPECT_EQ(error, key + "服务不存在或尚未注册！");
  UnregisterServiceClass("{00000000-0000-0000-0000-000000000000}");  // absent: nothing
}

TEST_F(ModuleFrameTest, AppHandleIsRestoredAtUnload) {
  plat_SetAppHandle(11);
  SetAppHandle(42);
  EXPECT_EQ(plat_GetAppHandle(), 42);
  // Puts back the handle from before SetAppHandle, 11 in place of 42. The module is then loaded
  // again so that the unload in TearDown has a load to match.
  ModuleUnload();
  EXPECT_EQ(plat_GetAppHandle(), 11);
  ModuleLoad();
}

TEST_F(ModuleFrameTest, SharedObjectIsCachedUncountedAndClearedByTheFactory) {
  int made = 0;
  host->FactoryImpl().RegisterClass(GUIDToString(IGlobalAccess::IID), [&made] {
    ++made;
    return IPtr<IInterface>(New<IGlobalAccess, TFakeGlobalAccess>());
  });
  IPtr<IGlobalAccess> a, b;
  GetGlobalAccess(a);
  // The count before this call's own reference. Just the difference is compared later, so it does
  // not matter how many references the host itself holds.
  const int32_t counted = a->AddRef() - 1;
  a->Release();
  GetGlobalAccess(b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(b->AddRef() - 1, counted + 1);  // only b's reference was added
  b->Release();
  // Drops the test's references first, so that clearing the shared object can let the first
  // instance go.
  a = b = nullptr;

  // The factory lets the object go: the cache is cleared, the next call makes another.
  host->Factory()->SetSharedObject(IGlobalAccess::IID, nullptr);
  GetGlobalAccess(a);
  EXPECT_EQ(made, 2);
}

TEST_F(ModuleFrameTest, SharedObjectOfAnotherModuleIsTaken) {
  int made = 0;
  host->FactoryImpl().RegisterClass(GUIDToString(IGlobalAccess::IID), [&made] {
    ++made;
    return IPtr<IInterface>(New<IGlobalAccess, TFakeGlobalAccess>());
  });
  IPtr<IGlobalAccess> theirs = New<IGlobalAccess, TFakeGlobalAccess>();
  // Set before the module first asks. The module has to look for a shared object before it makes
  // one, so the registered maker is never called.
  host->Factory()->SetSharedObject(IGlobalAccess::IID, theirs.Get());
  IPtr<IGlobalAccess> mine;
  GetGlobalAccess(mine);
  EXPECT_EQ(mine, theirs);
  EXPECT_EQ(made, 0);
}

TEST_F(ModuleFrameTest, AccessorFailuresRaiseOrLog) {
  IPtr<ICodeDictAccess> dicts;
  try {
    // The two accessors fail differently: this one raises, while GetTaxNsrManager writes a line to
    // the log and leaves the pointer null. Callers of the second must check for null.
    GetCodeDictAccess(dicts);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "创建编码字典访问接口失败！");
  }
  IPtr<ITaxNsrManager> nsr;
  GetTaxNsrManager(nsr);
  EXPECT_FALSE(nsr);
  EXPECT_NE(LogText().find("[TaxNsrManager]创建纳税人管理接口失败！"), std::string::npos);
}

TEST_F(ModuleFrameTest, LoggingFollowsTheDebuggerSwitch) {
  DebugLog("调试信息");
  DebugLogFmt("格式%d", {5});
  TraceEnter("TTaxItemManager.LoadObjects");
  WriteLog("[TTaxItemManager.LoadObjects]出错了");
  WriteLog("普通行");
  const std::string log = LogText();
  EXPECT_EQ(log.find("调试信息"), std::string::npos);  // disabled: not written
  EXPECT_EQ(log.find("格式5"), std::string::npos);
  EXPECT_NE(log.find("[TTaxItemManager.LoadObjects]出错了"), std::string::npos);
  EXPECT_NE(log.find("普通行"), std::string::npos);
}

// An operation and those nested in it are traced in order, a failure's log
// line before its exit; switching tracing off counts from the next operation.
TEST_F(ModuleFrameTest, NestedOperationsAreTracedInOrder) {
  const std::string file = host::THostLogService::LogFileFor(host->WorkDir());
  // Reopens the same file with debug output on, so LogText reads both this part and the later
  // quiet one.
  host->FactoryImpl().ConfigureLog(file, true);
  GuardedOp("TOuter.Run", nullptr, [] {
    DebugLog("嵌套调试");
    // The return type is written out because a body that only throws would otherwise be deduced as
    // void. The exception stops at the inner guard, so the outer operation ends normally.
    return GuardedOp("TInner.Run", nullptr, []() -> int32_t { throw rtl::Exception("坏了"); });
  });
  host->FactoryImpl().ConfigureLog(file, false);
  GuardedOp("TQuiet.Run", nullptr, [] { return 0; });
  const std::string log = LogText();
  size_t at = 0;
  for (const char* line : {"Enter TOuter.Run", "嵌套调试", "Enter TInner.Run", "[TInner.Run]坏了",
                           "Leave TInner.Run", "Leave TOuter.Run"}) {
    // Each search starts at the previous match, so a line that appears too early is not found and
    // the order is proved.
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found;
  }
  EXPECT_EQ(log.find("TQuiet.Run"), std::string::npos) << log;
}

TEST_F(ModuleFrameTest, GuardTurnsExceptionsIntoTheErrorObject) {
  IPtr<IErrorInfo> error;
  NewErrorInfo(error);
  ASSERT_TRUE(error);
  // With an error object the failure goes into it as well: the result is -1, and the message is
  // the operation's name in brackets followed by the exception's text. A body that returns has its
  // own result passed through.
  int32_t r = GuardedOp("TTaxItemManager.LoadObjects", error.Get(), []() -> int32_t {
    throw rtl::Exception("数据库已关闭");
  });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(error->GetCode(), 1000001);
  EXPECT_EQ(error->GetMessage(), "[TTaxItemManager.LoadObjects]数据库已关闭");
  EXPECT_EQ(GuardedOp("X.Y", error.Get(), [] { return 0; }), 0);
}

TEST_F(ModuleFrameTest, HostObjectFactories) {
  IPtr<IItems> items;
  NewItems(items);
  EXPECT_TRUE(items);
  IPtr<IPageInfo> page;
  NewPageInfo(page);
  EXPECT_TRUE(page);
  IPtr<IPrintInfo> print;
  NewPrintInfo(print);
  EXPECT_TRUE(print);
  IPtr<IHostInfo> info;
  NewHostInfoObject(info);
  EXPECT_TRUE(info);
  IPtr<IItemHolder> holder;
  NewItemHolder(holder);
  ASSERT_TRUE(holder);
  holder->SetItems(items.Get());
  IPtr<IInterface> held;
  holder->GetItems(held);
  // Both sides are compared as IInterface pointers, because that part can lie at another address
  // than the IItems part of the same object.
  EXPECT_EQ(held.Get(), static_cast<IInterface*>(items.Get()));
}

// Without a host the module still loads: nothing is registered, lookups fail
// with a text, logging is silent, the error-object factory raises.
TEST(ModuleWithoutHost, FailsCleanly) {
  // Does not use the fixture, so no host exists while this test runs.
  ModuleLoad();
  EXPECT_FALSE(ServiceFactoryAssigned());
  // Has no effect and raises nothing, and the lookup below then returns null with a reason. The
  // calls that must hand out an object raise instead.
  RegisterServiceClassByGUID(ISample::IID, &TSampleService::ClassInfo);
  std::string error;
  EXPECT_EQ(GetServiceClass("{C1810D96-E286-489C-8E01-EF12C6D8859E}", error), nullptr);
  EXPECT_FALSE(error.empty());
  WriteLog("[X.Y]nothing");
  IPtr<IErrorInfo> info;
  EXPECT_THROW(NewErrorInfo(info), rtl::Exception);
  IPtr<IGlobalAccess> access;
  EXPECT_THROW(GetGlobalAccess(access), rtl::Exception);
  ModuleUnload();
}

}  // namespace
}  // namespace tax
