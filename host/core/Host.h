// The host: its service factory, the rendezvous through which a loaded module
// finds that factory, and the working folder.
#pragma once

#include <string>

#include "frame/f_ServiceIntf.h"
#include "host/core/ServiceFactory.h"

namespace host {

struct HostOptions {
  std::string workDir;  // made when missing; empty means the current folder
  bool trace = false;   // the log service's trace switch
};

// One host per process at a time. The constructor makes the working folder
// and the factory and registers the rendezvous window class whose record
// hands out this host's factory; it raises rtl::Exception when another host
// is running or the class cannot be registered. The destructor releases every
// shared object (clearing the module's caches first) and unregisters the
// class. A module that was loaded while the host lived must be unloaded
// before the host goes.
class Host {
 public:
  explicit Host(HostOptions options);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  tax::IServiceFactory* Factory();
  THostFactory& FactoryImpl();
  // Absolute path of the working folder.
  const std::string& WorkDir() const;
  bool Trace() const { return options_.trace; }
  // <workDir>/tmp, made with mode 0700 when missing; raises rtl::EFileError
  // when it cannot be made.
  std::string TempDir();

  // The host that is running, or null.
  static Host* Current();

 private:
  HostOptions options_;
  tax::IPtr<tax::IServiceFactory> factoryRef_;
  THostFactory* factory_ = nullptr;  // counted through factoryRef_
};

}  // namespace host
