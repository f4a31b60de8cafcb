#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"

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

}  // namespace

std::string DefaultModulePath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "libtaxitems.so";
  return (exe.parent_path() / ".." / "module" / "libtaxitems.so").lexically_normal().string();
}

int RunWithModule(const GlobalOptions& options, const CommandRun& fn) {
  try {
    host::Host host(host::HostOptions{options.workDir, options.trace, options.dbPath, {}});
    host::ModuleLoader module;
    if (options.hostOnly) {
      Session session{options, host, module, std::cout, std::cerr};
      int rc = fn(session);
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
      rc = fn(session);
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
