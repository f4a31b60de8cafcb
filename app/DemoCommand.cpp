#include <ostream>

#include "app/Commands.h"
#include "host/core/ModuleApi.h"

namespace app {

// The main job. For now it shows the frame: the module is loaded and started,
// its registry answers a lookup of the tax service by its key, and the module
// is shut down again. No category is built yet, so the registry answering
// "not registered" is the expected outcome of this step; any other failure
// (module not loaded, no answer) ends the demo with an error.
CommandRun SetupDemo(CLI::App& sub, GlobalOptions& options) {
  sub.add_option("--dir", options.workDir, "working folder");
  return [](Session& s) {
    s.out << "module: " << s.module.Path() << "\n";
    std::string error;
    const tax::TClassInfo* cls = s.module.GetServiceClass(host::kTaxServiceKey, error);
    if (!cls) {
      s.out << "ITaxService " << host::kTaxServiceKey << ": " << error << "\n";
      // The registry answered; its text names the key it was asked for.
      return error.find(host::kTaxServiceKey) != std::string::npos ? 0 : 1;
    }
    s.out << "ITaxService " << host::kTaxServiceKey << ": " << cls->Name << "\n";
    return 0;
  };
}

}  // namespace app
