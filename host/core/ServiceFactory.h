// The host's service factory: the one object through which a loaded module
// reaches every host service.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/f_Interfaced.h"
#include "frame/f_ServiceIntf.h"
#include "host/core/ListService.h"
#include "host/core/LogService.h"

namespace host {

// Makes a new object of a host class (count 1 through the returned reference).
using TClassMaker = std::function<tax::IPtr<tax::IInterface>()>;

// Shared objects are kept counted by IID. The module caches them in plain
// variables whose addresses it registers with AddWeakRef; before the factory
// lets any shared object go (replaced, dropped, or at shutdown) it sets every
// registered variable to null, so no cache ever points at a released object.
//
// CreateObject looks a class key (the GUID text of an interface) up first among
// the host's own classes, then in every live service registry that the list
// service made (the module's registered classes).
//
// No interface method lets a C++ exception out: failures answer false, null
// or -1.
class THostFactory : public tax::TInterfacedObject, public virtual tax::IServiceFactory {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  // Makes the list service and the log service and registers the host's
  // small classes (item list, page information, host information, item holder).
  void Create() override;
  void Destroy() override;

  // IServiceFactory
  int32_t GetListService(tax::IPtr<tax::IListService>& service) override;
  int32_t GetDebugger(tax::IPtr<tax::IDebugger>& debugger) override;
  // 0 and the object, or -1 and null when nothing is shared under iid.
  int32_t GetSharedObject(const tax::TGUID& iid, tax::IPtr<tax::IInterface>& obj) override;
  // 0; obj null drops the object shared under iid.
  int32_t SetSharedObject(const tax::TGUID& iid, tax::IInterface* obj) override;
  void AddWeakRef(void** address) override;
  bool HasWeakRef(void** address) override;
  bool CreateObject(const std::string& classKey, const tax::TGUID& iid,
                    tax::IPtr<tax::IInterface>& obj) override;
  // "NewErrorInfo" (tax::TNewErrorInfoProc) and "NewPrintInfo"
  // (tax::TNewPrintInfoProc); null for any other name.
  void* GetProc(const std::string& name) override;

  // ---- for the rest of the host

  // Registers (or replaces) the host class made under classKey. The key is
  // the GUID text of an interface, compared case-insensitively, braces optional.
  void RegisterClass(const std::string& classKey, TClassMaker make);
  void UnregisterClass(const std::string& classKey);

  // Sets the log file and the trace switch of the log service.
  void ConfigureLog(const std::string& logFile, bool trace);
  THostLogService& LogService() { return *log_; }
  THostListService& ListService() { return *lists_; }

  // Clears every registered weak address, then releases the shared objects,
  // last shared first, and forgets the addresses. Run before a module that
  // registered addresses is unloaded and when the host shuts down.
  void ReleaseSharedObjects();

 private:
  struct SharedEntry {
    tax::TGUID iid;
    tax::IPtr<tax::IInterface> obj;
  };

  // Canonical form of a class key: the braced upper-case GUID text when the
  // key is a GUID, else the key in upper case.
  static std::string NormalizeKey(const std::string& classKey);
  void ClearWeakRefs();
  // Takes obj out of the factory's hands: caches cleared first, then released.
  void LetGo(tax::IPtr<tax::IInterface> obj);
  bool CreateFromRegistries(const std::string& classKey, const std::string& key,
                            const tax::TGUID& iid, tax::IPtr<tax::IInterface>& obj);

  THostListService* lists_ = nullptr;  // counted through listsRef_
  tax::IPtr<tax::IListService> listsRef_;
  THostLogService* log_ = nullptr;  // counted through logRef_
  tax::IPtr<tax::IDebugger> logRef_;
  std::vector<SharedEntry> shared_;
  std::vector<void**> weakRefs_;
  std::vector<std::pair<std::string, TClassMaker>> classes_;
};

}  // namespace host
