#include <ostream>

#include "app/Commands.h"
#include "host/core/ModuleApi.h"

namespace app {

// The main job. For now it shows the frame: the module is loaded and started,
// and its tax service class is looked up by its registry key.
CommandRun SetupDemo(CLI::App& sub, GlobalOptions& options) {
  sub.add_option("--dir", options.workDir, "working folder");
  return [](Session& s) {
    s.out << "module: " << s.module.Path() << "\n";
    std::string error;
    const tax::TClassInfo* cls = s.module.GetServiceClass(host::kTaxServiceKey, error);
    if (!cls) {
      s.err << "taxhost: ITaxService " << host::kTaxServiceKey << ": " << error << "\n";
      return 1;
    }
    s.out << "ITaxService " << host::kTaxServiceKey << ": " << cls->Name << "\n";
    return 0;
  };
}

}  // namespace app
