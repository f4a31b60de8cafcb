// The host: its service factory, the rendezvous through which a loaded module
// finds that factory, the working folder, and the session on the database.
#pragma once

#include <string>

#include "frame/f_CodeDictIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_ServiceIntf.h"
#include "host/core/ServiceFactory.h"

namespace host {

class THostGlobalAccess;

struct HostOptions {
  std::string workDir;  // made when missing; empty means the current folder
  bool trace = false;   // the log service's trace switch
  std::string dbPath = {};   // the database; empty means <workDir>/taxhost.db
  std::string dataDir = {};  // the data folder; empty means the one built in (TAX_DATA_DIR)
  // The session's database: opened for reading only, or refused when it
  // does not exist (instead of being created empty).
  bool readOnly = false;
  bool mustExist = false;
  // How long a statement waits for another process's lock.
  int lockWaitMs = 5000;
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

  // The database file and the data folder in use (absolute paths).
  const std::string& DbPath() const { return options_.dbPath; }
  const std::string& DataDir() const { return options_.dataDir; }

  // Opens the session: the database (made with every schema file of
  // <dataDir>/schema when it is new), the dictionaries, the settings and the
  // withholding agent. Registers the session's global access and
  // code-dictionary access as the host classes made under the GUID texts of
  // IGlobalAccess and ICodeDictAccess (each maker hands out the session's
  // one object). The setting "Trace" turns tracing on. Raises rtl::Exception
  // when the session cannot be opened; a second call does nothing.
  void StartSession();
  bool HasSession() const { return session_ != nullptr; }
  // The session's objects; null before StartSession.
  tax::IPtr<tax::IGlobalAccess> GlobalAccess();
  tax::IPtr<tax::IDBMechanism> Database();
  tax::IPtr<tax::ICodeDictAccess> CodeDictAccess();
  // The session itself, for the host's own commands and tests; raises
  // rtl::Exception before StartSession.
  THostGlobalAccess& Session();

  // The host that is running, or null.
  static Host* Current();

  // Said by a program whose process ends once the host is gone: memory
  // that is freed from here on only to be freed (nothing written, closed or
  // logged on the way) may be left to the end of the process.
  void SetEnding() { ending_ = true; }
  bool Ending() const { return ending_; }

 private:
  HostOptions options_;
  tax::IPtr<THostGlobalAccess> session_;
  tax::IPtr<tax::IServiceFactory> factoryRef_;
  THostFactory* factory_ = nullptr;  // counted through factoryRef_
  bool ending_ = false;
};

}  // namespace host
