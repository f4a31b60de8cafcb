/*
 * Opens a shared library, resolves five C entry routines by name and drives them from start-up to
 * shut-down. After a successful load the handle and the five pointers are all set, and a failed
 * load or an unload clears them again, so the other calls test only the handle before they use a
 * pointer. Unloading runs the library's own shut-down, then drops the host's shared objects, and
 * closes the library last.
 */
#include "host/core/ModuleLoader.h"

#include <dlfcn.h>

#include "host/core/Host.h"
#include "platform/plat.h"

namespace host {

namespace {

template <class Proc>
bool FindRoutine(void* handle, const char* name, Proc& proc, std::string& error) {
  // Drops any older message, so the text read after a failed lookup belongs to this lookup.
  dlerror();
  void* sym = dlsym(handle, name);
  if (!sym) {
    const char* why = dlerror();
    error =
        std::string("the module lacks the routine ") + name + (why ? ": " + std::string(why) : "");
    return false;
  }
  proc = reinterpret_cast<Proc>(sym);
  return true;
}

}  // namespace

ModuleLoader::~ModuleLoader() {
  Unload();
}

bool ModuleLoader::Load(const std::string& soPath, std::string& error) {
  error.clear();
  if (handle_) {
    error = "a module is loaded already: " + path_;
    return false;
  }
  if (soPath.empty()) {
    error = "no module path given";
    return false;
  }
  dlerror();
  void* handle = dlopen(soPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = "cannot load the module " + soPath + ": " + (why ? why : "unknown error");
    return false;
  }
  // The chain stops at the first missing routine, so error names that one. Pointers found before
  // it would refer to the closed library, hence the resets below.
  if (!FindRoutine(handle, kSetAppHandleName, setAppHandle_, error) ||
      !FindRoutine(handle, kSetServiceFactoryName, setServiceFactory_, error) ||
      !FindRoutine(handle, kServicesInitName, servicesInit_, error) ||
      !FindRoutine(handle, kGetServiceClassName, getServiceClass_, error) ||
      !FindRoutine(handle, kServicesFinalName, servicesFinal_, error)) {
    error += " (" + soPath + ")";
    dlclose(handle);
    setAppHandle_ = nullptr;
    setServiceFactory_ = nullptr;
    servicesInit_ = nullptr;
    getServiceClass_ = nullptr;
    servicesFinal_ = nullptr;
    return false;
  }
  handle_ = handle;
  path_ = soPath;
  return true;
}

void ModuleLoader::Init(intptr_t appHandle) {
  if (!handle_) return;
  setAppHandle_(appHandle);
  setServiceFactory_(0);
  const std::string params = "SERVICEDLL=" + path_ + ";";
  servicesInit_(params.c_str());
  initialized_ = true;
}

const tax::TClassInfo* ModuleLoader::GetServiceClass(const std::string& name, std::string& error) {
  error.clear();
  if (!handle_) {
    error = "no module is loaded";
    return nullptr;
  }
  // Starts as null so that only a text the module really handed back is copied and freed.
  char* text = nullptr;
  const void* cls = getServiceClass_(name.c_str(), &text);
  if (text) {
    error = text;
    plat_StrFree(text);
  }
  // Keeps the rule that a null class comes with a reason.
  if (!cls && error.empty()) error = "the module answered no class for " + name;
  return static_cast<const tax::TClassInfo*>(cls);
}

void ModuleLoader::Final() {
  if (!handle_ || !initialized_) return;
  // Cleared before the call, so a second Final, or the one in Unload, does nothing.
  initialized_ = false;
  servicesFinal_();
}

void ModuleLoader::Unload() {
  if (!handle_) return;
  Final();
  // The shared objects may be the module's own, and the weak addresses are
  // the module's variables: both must be gone before its code is.
  if (Host* host = Host::Current()) host->FactoryImpl().ReleaseSharedObjects();
  dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
  setAppHandle_ = nullptr;
  setServiceFactory_ = nullptr;
  servicesInit_ = nullptr;
  getServiceClass_ = nullptr;
  servicesFinal_ = nullptr;
}

}  // namespace host
