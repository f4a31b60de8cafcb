#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "frame/f_DBIntf.h"
#include "host/core/HostObjects.h"

namespace app {

namespace {

// The window handle the command-line host hands the module as its
// application's: it has no window, and the process id is non-zero and its own.
intptr_t AppHandle() {
  return static_cast<intptr_t>(::getpid());
}

// Final and Unload on every way out of the command.
class ModuleSession {
 public:
  explicit ModuleSession(host::ModuleLoader& module) : module_(module) {}
  ~ModuleSession() {
    module_.Final();
    module_.Unload();
  }
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

 private:
  host::ModuleLoader& module_;
};

// Removes the temporary logs shown while a command ran, on every way out.
class ShownLogsGuard {
 public:
  ShownLogsGuard() = default;
  ~ShownLogsGuard() { host::RemoveShownLogs(); }
  ShownLogsGuard(const ShownLogsGuard&) = delete;
  ShownLogsGuard& operator=(const ShownLogsGuard&) = delete;
};

// The database a command names: --db, or taxhost.db in the working folder.
std::string DatabasePathOf(const GlobalOptions& options) {
  namespace fs = std::filesystem;
  if (!options.dbPath.empty()) return options.dbPath;
  return (fs::path(options.workDir.empty() ? "." : options.workDir) / "taxhost.db").string();
}

// A mistyped --dir or --db would otherwise make a new empty database (and
// folder) and fail later with a message that does not say why.
bool DatabaseExists(const GlobalOptions& options) {
  if (options.createsDatabase) return true;
  const std::string db = DatabasePathOf(options);
  std::error_code ec;
  if (std::filesystem::is_regular_file(db, ec)) return true;
  std::cerr << "taxhost: the database " << db << " does not exist; create it with \"taxhost "
            << "--dir DIR init\" (or \"taxhost demo --dir DIR\"), or name the existing one "
            << "with --dir or --db\n";
  return false;
}

}  // namespace

void MarkReadOnly(CLI::App& sub, GlobalOptions& options) {
  sub.final_callback([&options] { options.readOnly = true; });
}

int RunCommand(Session& s, const GlobalOptions& options, const CommandRun& fn) {
  ShownLogsGuard logs;
  if (options.readOnly || options.hostOnly) return fn(s);
  // The write lock is taken before the first read: another process cannot
  // change what the command loads before it saves what it made of it (the
  // module's saves join this transaction), and a second writer waits for it.
  tax::IPtr<tax::IDBMechanism> db = s.host.Database();
  if (db && db->InTransaction()) return fn(s);  // a step of a job that holds it (demo)
  if (!db || !db->StartTransaction()) {
    const std::string why = db ? db->GetErrorText() : std::string("no session");
    s.err << "taxhost: cannot begin writing to the database " << s.host.DbPath() << ": " << why
          << (why.find("locked") != std::string::npos
                  ? " (another process is writing to it; run the command again when it is done)"
                  : "")
          << "\n";
    return kExitFailed;
  }
  int rc = kExitFailed;
  try {
    rc = fn(s);
  } catch (...) {
    if (db->InTransaction()) db->Rollback();
    throw;
  }
  if (!db->InTransaction()) return rc;
  if (rc != kExitOK && rc != kExitPartial) {
    db->Rollback();
    return rc;
  }
  if (!db->Commit()) {
    s.err << "taxhost: cannot store the changes in " << s.host.DbPath() << ": "
          << db->GetErrorText() << "\n";
    if (db->InTransaction()) db->Rollback();
    return kExitFailed;
  }
  return rc;
}

std::string DefaultModulePath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "libtaxitems.so";
  return (exe.parent_path() / ".." / "module" / "libtaxitems.so").lexically_normal().string();
}

int RunWithModule(const GlobalOptions& options, const CommandRun& fn) {
  try {
    if (!DatabaseExists(options)) return kExitFailed;
    host::HostOptions hostOptions{options.workDir, options.trace, options.dbPath, {}};
    hostOptions.readOnly = options.readOnly;
    hostOptions.mustExist = !options.createsDatabase;
    hostOptions.lockWaitMs = options.lockWaitMs;
    host::Host host(hostOptions);
    host::ModuleLoader module;
    if (options.hostOnly) {
      Session session{options, host, module, std::cout, std::cerr};
      int rc = RunCommand(session, options, fn);
      std::cout.flush();
      return rc;
    }
    host.StartSession();
    std::string error;
    if (!module.Load(options.modulePath, error)) {
      std::cerr << "taxhost: " << error << "\n";
      return 1;
    }
    int rc = 1;
    {
      ModuleSession guard(module);
      module.Init(AppHandle());
      Session session{options, host, module, std::cout, std::cerr};
      rc = RunCommand(session, options, fn);
      // The command is done; the process ends with the host.
      host.SetEnding();
    }
    std::cout.flush();
    return rc;
  } catch (const std::exception& e) {
    std::cerr << "taxhost: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "taxhost: unknown failure\n";
  }
  return 1;
}

}  // namespace app
