// The five routines the host calls, and the library's load and unload.
// No exception leaves this file.
#include <cstdint>
#include <string>

#include "frame/f_ServiceImpl.h"
#include "module/f_ModuleLoad.h"
#include "platform/plat.h"

// C linkage keeps the names unmangled, so the host can look them up as written; default visibility
// exports them even in a build that hides symbols.
#define TAX_EXPORT extern "C" __attribute__((visibility("default")))

TAX_EXPORT void SetAppHandle_50F165E61988(intptr_t handle) noexcept {
  try {
    tax::SetAppHandle(handle);
  } catch (...) {
  }
}

TAX_EXPORT void SetServiceFactory_50F165E61988(intptr_t factory) noexcept {
  try {
    tax::SetServiceFactory(factory);
  } catch (...) {
  }
}

TAX_EXPORT void ServicesInit_50F165E61988(const char* params) noexcept {
  try {
    tax::ServicesInit(params ? params : "");
  } catch (...) {
  }
}

TAX_EXPORT const void* GetServiceClass_50F165E61988(const char* name, char** errorText) noexcept {
  const tax::TClassInfo* cls = nullptr;
  std::string error;
  try {
    cls = tax::GetServiceClass(name ? name : "", error);
  } catch (...) {
    cls = nullptr;
    error = "查找服务时发生未知错误！";
  }
  // A text is allocated on success too, then empty, so the caller frees it with plat_StrFree after
  // each call that passes errorText.
  if (errorText) *errorText = plat_StrAlloc(error.c_str());
  return cls;
}

TAX_EXPORT void ServicesFinal_50F165E61988() noexcept {
  try {
    tax::ServicesFinal();
  } catch (...) {
  }
}

// Runs as the library is loaded, before the host can look up a routine, so the units have added
// their procedures by the first call.
__attribute__((constructor)) static void TaxModuleLoad() {
  try {
    tax::ModuleLoad();
  } catch (...) {
  }
}

__attribute__((destructor)) static void TaxModuleUnload() {
  try {
    tax::ModuleUnload();
  } catch (...) {
  }
}
