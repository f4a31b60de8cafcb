#include "frame/f_ServiceImpl.h"

#include <algorithm>
#include <vector>

#include "platform/plat.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// Module-wide state of this unit. One thread: no locks.
struct ServiceState {
  IPtr<INamedClassList> registry;
  std::vector<TProcedure> initProcs;
  std::vector<TProcedure> finalProcs;
  std::string serviceDLL;
  std::string serviceDir;
  intptr_t oldAppHandle = 0;
  TGetServiceFactoryProc factoryProc = nullptr;
  void (*secondProc)() = nullptr;
};

// The uncounted caches of the shared host objects. Their addresses are
// registered with the host's factory, which clears them before it lets the
// objects go, so they are plain variables that live as long as the module
// is loaded (not part of the state the unload frees).
IGlobalAccess* gGlobalAccess = nullptr;
ICodeDictAccess* gCodeDictAccess = nullptr;
ITaxNsrManager* gTaxNsrManager = nullptr;
ITaxBMManager* gTaxBMManager = nullptr;

// Made on first use and freed by the unit's unload, not by a static
// destructor: when a host exits without unloading the library, the unload
// runs after the static destructors and must still find this state.
ServiceState* gState = nullptr;

ServiceState& State() {
  if (!gState) gState = new ServiceState;
  return *gState;
}

// The registry's creation options (the host's bit set; passed as the host expects).
constexpr int32_t kRegistryOptions = 389;

void AddProc(std::vector<TProcedure>& list, TProcedure proc) {
  if (proc && std::find(list.begin(), list.end(), proc) == list.end()) list.push_back(proc);
}

// Runs one start-up or shut-down procedure; whatever it raises is discarded
// so that the next one still runs.
void RunGuarded(TProcedure proc) {
  if (!proc) return;
  try {
    proc();
  } catch (...) {
  }
}

}  // namespace

// ---------------------------------------------------------------- parameters

void GetParamValue(const std::string& text, const std::string& key, std::string& value) {
  value.clear();
  if (key.empty()) return;
  const std::string pattern = key + "=";
  size_t pos = 0;
  while ((pos = text.find(pattern, pos)) != std::string::npos) {
    if (pos == 0 || text[pos - 1] == ';') break;
    ++pos;
  }
  if (pos == std::string::npos) return;
  size_t start = pos + pattern.size();
  size_t end = text.find(';', start);
  value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string GetParamValue(const std::string& text, const std::string& key) {
  std::string value;
  GetParamValue(text, key, value);
  return value;
}

// ---------------------------------------------------------------- registry

void GetServiceRegistry(IPtr<INamedClassList>& registry) {
  ServiceState& s = State();
  if (!s.registry && ServiceFactoryAssigned()) {
    IPtr<IListService> lists;
    GetListService(lists);
    if (lists) lists->NewNamedClassList(kRegistryOptions, s.registry);
  }
  registry = s.registry;
}

void RegisterServiceClass(const std::string& name, const TClassInfo* cls) {
  if (name.empty()) return;
  IPtr<INamedClassList> registry;
  GetServiceRegistry(registry);
  if (!registry) return;
  int32_t i = registry->IndexOf(name);
  if (i >= 0)
    registry->SetObject(i, cls);
  else
    registry->AddObject(name, cls);
}

void RegisterServiceClassByGUID(const TGUID& iid, const TClassInfo* cls) {
  RegisterServiceClass(GUIDToString(iid), cls);
}

void UnregisterServiceClass(const std::string& name) {
  try {
    IPtr<INamedClassList> registry = State().registry;
    if (!registry) return;
    int32_t i = registry->IndexOf(name);
    if (i >= 0) registry->Delete(i);
  } catch (...) {
  }
}

void UnregisterServiceClassByGUID(const TGUID& iid) { UnregisterServiceClass(GUIDToString(iid)); }

void AddInitProc(TProcedure proc) { AddProc(State().initProcs, proc); }
void AddFinalProc(TProcedure proc) { AddProc(State().finalProcs, proc); }

// ---------------------------------------------------------------- entry routines

void SetAppHandle(intptr_t handle) {
  State().oldAppHandle = plat_GetAppHandle();
  plat_SetAppHandle(handle);
}

void SetServiceFactory(intptr_t) {
  // The factory is found through the rendezvous, not through this argument.
}

void ServicesInit(const std::string& params) {
  ServiceState& s = State();
  // The text stays UTF-8: the path of the library may hold any character.
  GetParamValue(params, "SERVICEDLL", s.serviceDLL);
  s.serviceDir = rtl::ExtractFilePath(s.serviceDLL);
  const size_t count = s.initProcs.size();
  for (size_t i = 0; i < count && i < s.initProcs.size(); ++i) RunGuarded(s.initProcs[i]);
}

const TClassInfo* GetServiceClass(const std::string& name, std::string& errorText) {
  errorText.clear();
  try {
    IPtr<INamedClassList> registry = State().registry;
    if (!registry) {
      // No registry exists when the host's factory was not found at load.
      if (!ServiceFactoryAssigned())
        throw rtl::Exception("未找到宿主程序的服务工厂，服务[" + name + "]不可用！");
      GetServiceRegistry(registry);
    }
    int32_t i = registry ? registry->IndexOf(name) : -1;
    if (i >= 0) return registry->GetObject(i);
    errorText = rtl::Format("%s服务不存在或尚未注册！", {name});
  } catch (...) {
    errorText = ExceptionText(std::current_exception());
  }
  return nullptr;
}

void ServicesFinal() {
  ServiceState& s = State();
  const size_t count = s.finalProcs.size();
  for (size_t i = count; i-- > 0;) {
    if (i < s.finalProcs.size()) RunGuarded(s.finalProcs[i]);
  }
}

const std::string& ServiceDLLPath() { return State().serviceDLL; }
const std::string& ServiceDLLDir() { return State().serviceDir; }

// ---------------------------------------------------------------- load / unload

void ServiceUnitLoad() {
  ServiceState& s = State();
  s.factoryProc = nullptr;
  s.secondProc = nullptr;
  // The host registers the window class process-wide; its window-procedure
  // field holds the address of the rendezvous record.
  if (auto* record = static_cast<const TServiceRendezvous*>(
          plat_GetClassWindowProc(kRendezvousClassName))) {
    s.factoryProc = record->GetFactory;
    s.secondProc = record->Second;
  }
}

void ServiceUnitUnload() {
  ServiceState& s = State();
  s.registry = nullptr;
  if (s.oldAppHandle != 0) plat_SetAppHandle(s.oldAppHandle);
  s.oldAppHandle = 0;
  s.initProcs.clear();
  s.finalProcs.clear();
  s.serviceDLL.clear();
  s.serviceDir.clear();
  // The caches hold no counts: forget them without releasing.
  gGlobalAccess = nullptr;
  gCodeDictAccess = nullptr;
  gTaxNsrManager = nullptr;
  gTaxBMManager = nullptr;
  s.factoryProc = nullptr;
  s.secondProc = nullptr;
  delete gState;
  gState = nullptr;
}

// ---------------------------------------------------------------- host link

bool ServiceFactoryAssigned() { return State().factoryProc != nullptr; }

void GetServiceFactory(IPtr<IServiceFactory>& factory) {
  factory = nullptr;
  TGetServiceFactoryProc proc = State().factoryProc;
  if (!proc) throw rtl::Exception("未找到宿主程序的服务工厂！");
  IServiceFactory* raw = nullptr;
  proc(&raw);
  factory = IPtr<IServiceFactory>::Adopt(raw);
  if (!factory) throw rtl::Exception("宿主程序未提供服务工厂！");
}

void GetListService(IPtr<IListService>& service) {
  IPtr<IServiceFactory> factory;
  GetServiceFactory(factory);
  factory->GetListService(service);
}

void GetDebugger(IPtr<IDebugger>& debugger) {
  IPtr<IServiceFactory> factory;
  GetServiceFactory(factory);
  factory->GetDebugger(debugger);
}

void GetGlobalAccess(IPtr<IGlobalAccess>& access) {
  access = SharedHostObject(gGlobalAccess, "创建全局访问接口失败！");
}

void GetCodeDictAccess(IPtr<ICodeDictAccess>& access) {
  access = SharedHostObject(gCodeDictAccess, "创建编码字典访问接口失败！");
}

IGlobalAccess* BorrowGlobalAccess() {
  if (!gGlobalAccess) SharedHostObject(gGlobalAccess, "创建全局访问接口失败！");
  return gGlobalAccess;
}

ICodeDictAccess* BorrowCodeDictAccess() {
  if (!gCodeDictAccess) SharedHostObject(gCodeDictAccess, "创建编码字典访问接口失败！");
  return gCodeDictAccess;
}

void GetTaxNsrManager(IPtr<ITaxNsrManager>& manager) {
  manager = SharedHostObjectOrNull(gTaxNsrManager, "创建纳税人管理接口失败！",
                                   "[TaxNsrManager]");
}

void GetTaxBMManager(IPtr<ITaxBMManager>& manager) {
  manager = SharedHostObjectOrNull(gTaxBMManager, "创建纳税人管理接口失败！",
                                   "[TaxBMManager]");
}

// ---------------------------------------------------------------- month texts

int32_t MonthTextToInt(const std::string& text) {
  std::string t = text == "12个月以上" ? "13" : text;
  t = rtl::Trim(rtl::ReplaceAll(t, "个月", ""));
  int32_t n = 0;
  if (!rtl::TryStrToInt(t, n)) return 0;
  return n < 1 ? 0 : (n > 13 ? 13 : n);
}

void MonthIntToText(int32_t months, std::string& text) {
  if (months < 1)
    text.clear();
  else if (months <= 12)
    text = std::to_string(months) + "个月";
  else
    text = "12个月以上";
}

std::string MonthIntToText(int32_t months) {
  std::string text;
  MonthIntToText(months, text);
  return text;
}

}  // namespace tax
