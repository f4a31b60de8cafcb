// The module's service registry, its start-up and shut-down procedure lists,
// the bodies of the exported entry routines, the rendezvous with the host's
// service factory and the accessors of the host's shared objects.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ServiceIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Exception.h"

namespace tax {

// ---------------------------------------------------------------- start-up parameters
// The value of key in "key=value;key=value" text; empty when absent. The key
// matches only at the start of the text or right after a ";", case-sensitively.
void GetParamValue(const std::string& text, const std::string& key, std::string& value);
std::string GetParamValue(const std::string& text, const std::string& key);

// ---------------------------------------------------------------- registry
void GetServiceRegistry(IPtr<INamedClassList>& registry);
void RegisterServiceClass(const std::string& name, const TClassInfo* cls);
void RegisterServiceClassByGUID(const TGUID& iid, const TClassInfo* cls);
void UnregisterServiceClass(const std::string& name);
void UnregisterServiceClassByGUID(const TGUID& iid);

using TProcedure = void (*)();
void AddInitProc(TProcedure proc);
void AddFinalProc(TProcedure proc);

// ---------------------------------------------------------------- entry routines
void SetAppHandle(intptr_t handle);
void SetServiceFactory(intptr_t factory);
void ServicesInit(const std::string& params);
// Never raises: null and the reason in errorText.
const TClassInfo* GetServiceClass(const std::string& name, std::string& errorText);
void ServicesFinal();

// The "SERVICEDLL" value of the start-up text and its directory (with the
// trailing separator).
const std::string& ServiceDLLPath();
const std::string& ServiceDLLDir();

// Load and unload of this unit: the rendezvous, and at unload the release of
// the registry, the old application handle, the lists and the kept texts.
void ServiceUnitLoad();
void ServiceUnitUnload();

// ---------------------------------------------------------------- host link
bool ServiceFactoryAssigned();
// Raise rtl::Exception when the rendezvous found no factory.
void GetServiceFactory(IPtr<IServiceFactory>& factory);
void GetListService(IPtr<IListService>& service);
void GetDebugger(IPtr<IDebugger>& debugger);

// The shared-object pattern. The cache holds an uncounted reference; its
// address is registered with the factory, which clears it before it lets the
// shared object go. Raises failMessage when the object can be neither found
// nor created. createAs is the interface a new object is asked for: I's own
// by default; IInterface::IID for an object the factory hands out in an
// IInterface reference, where only that interface's pointer is a valid one
// whatever the object's layout (its I is checked before it is shared).
template <class I>
IPtr<I> SharedHostObject(I*& cache, const char* failMessage, const TGUID& createAs = I::IID) {
  if (cache) return IPtr<I>(cache);
  IPtr<IServiceFactory> factory;
  GetServiceFactory(factory);
  IPtr<IInterface> shared;
  factory->GetSharedObject(I::IID, shared);
  IPtr<I> typed;
  if (!shared) {
    IPtr<IInterface> created;
    if (!factory->CreateObject(GUIDToString(I::IID), createAs, created) || !created)
      throw rtl::Exception(failMessage);
    typed = Supports<I>(created);
    if (!typed) throw rtl::Exception(failMessage);
    factory->SetSharedObject(I::IID, created.Get());
  } else {
    // Shared by the host or another module: take that one.
    factory->GetSharedObject(I::IID, shared);
    typed = Supports<I>(shared);
    if (!typed) throw rtl::Exception(failMessage);
  }
  cache = typed.Get();
  void** address = reinterpret_cast<void**>(&cache);
  if (!factory->HasWeakRef(address)) factory->AddWeakRef(address);
  return typed;
}

// The logging variant: on any failure writes tag + message and answers null.
template <class I>
IPtr<I> SharedHostObjectOrNull(I*& cache, const char* failMessage, const char* tag) {
  try {
    return SharedHostObject(cache, failMessage);
  } catch (...) {
    WriteLog(std::string(tag) + ExceptionText(std::current_exception()));
    return nullptr;
  }
}

// Raising accessors.
void GetGlobalAccess(IPtr<IGlobalAccess>& access);
void GetCodeDictAccess(IPtr<ICodeDictAccess>& access);
// The same objects without a count of their own, for a call made at once
// (the services handed out through them): valid while the factory keeps
// them, which the weak reference of the cache watches. Raising as above.
IGlobalAccess* BorrowGlobalAccess();
ICodeDictAccess* BorrowCodeDictAccess();
// Logging accessors: null and a log line on failure.
void GetTaxNsrManager(IPtr<ITaxNsrManager>& manager);
void GetTaxBMManager(IPtr<ITaxBMManager>& manager);

// ---------------------------------------------------------------- helpers
// "12个月以上" is 13; otherwise "个月" removed and the rest read, held to 0..13.
int32_t MonthTextToInt(const std::string& text);
void MonthIntToText(int32_t months, std::string& text);
std::string MonthIntToText(int32_t months);

}  // namespace tax
