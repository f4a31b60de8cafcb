// The host a benchmark program runs on: a temporary folder with a fresh
// session database, the module loaded on request, all of it taken down at
// the end of the run.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "module/f_ModuleLoad.h"

namespace bench {

class BenchSession {
 public:
  explicit BenchSession(const char* name) {
    std::string tmpl = std::string("/tmp/") + name + "_XXXXXX";
    dir = ::mkdtemp(tmpl.data());
    host = std::make_unique<host::Host>(host::HostOptions{dir.string(), false});
    host->StartSession();
  }
  // The module goes before the host, the folder last; a derived class's
  // managers are released before this runs.
  ~BenchSession() {
    if (moduleLoaded_) tax::ModuleUnload();
    host.reset();
    std::filesystem::remove_all(dir);
  }
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

  void LoadModule() {
    tax::ModuleLoad();
    moduleLoaded_ = true;
  }

  // The sample withholding agent and taxpayers, with the month open.
  void OpenSampleMonth(const std::string& sdyf, const std::string& kjyf) {
    host::THostGlobalAccess& session = host->Session();
    std::string error;
    const std::string sample = (std::filesystem::path(host->DataDir()) / "sample").string();
    if (!host::RunScriptFiles(session.Database(), sample, error) ||
        !session.OpenAgent(1, error) || !session.OpenMonth(sdyf, kjyf, error))
      Fail(error);
  }

  // Ends the run with the reason, named after the program.
  [[noreturn]] static void Fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    std::exit(1);
  }

  std::filesystem::path dir;
  std::unique_ptr<host::Host> host;

 private:
  bool moduleLoaded_ = false;
};

}  // namespace bench
