// Loads the module library, finds its five entry routines and drives its
// start-up and shut-down.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "host/core/ModuleApi.h"

namespace host {

// The host must be running (its rendezvous class registered) before Load:
// the module looks for the host's factory while it is being loaded.
//
// Order of use: Load, Init, GetServiceClass as often as wanted, Final, Unload.
// Unload runs Final when Init ran and Final did not, and releases the
// running host's shared objects (clearing the caches the module registered)
// before the library goes, since those objects and caches live in its code.
// Every object made from the module's classes must be released before Unload.
class ModuleLoader {
 public:
  ModuleLoader() = default;
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  // dlopen (RTLD_NOW | RTLD_LOCAL) and the five routines. False with the
  // reason in error; nothing stays loaded then.
  bool Load(const std::string& soPath, std::string& error);
  bool Loaded() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }

  // SetAppHandle(appHandle), SetServiceFactory(0),
  // ServicesInit("SERVICEDLL=<path>;"). Nothing when not loaded.
  void Init(intptr_t appHandle);
  // The class registered under name, or null and the reason in error.
  const tax::TClassInfo* GetServiceClass(const std::string& name, std::string& error);
  // ServicesFinal, once per Init.
  void Final();
  void Unload();

 private:
  void* handle_ = nullptr;
  std::string path_;
  bool initialized_ = false;
  TSetAppHandleProc setAppHandle_ = nullptr;
  TSetServiceFactoryProc setServiceFactory_ = nullptr;
  TServicesInitProc servicesInit_ = nullptr;
  TGetServiceClassProc getServiceClass_ = nullptr;
  TServicesFinalProc servicesFinal_ = nullptr;
};

}  // namespace host
