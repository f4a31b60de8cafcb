#include <iomanip>
#include <ostream>

#include "app/Commands.h"
#include "host/core/ModuleApi.h"

namespace app {

// One line per registry key: the key, the interface, and the class the module
// registered under it or the module's reason why there is none.
CommandRun SetupServices(CLI::App& sub, GlobalOptions& options) {
  MarkReadOnly(sub, options);
  return [](Session& s) {
    for (const host::TModuleService& service : host::kModuleServices) {
      std::string error;
      const tax::TClassInfo* cls = s.module.GetServiceClass(service.guid, error);
      s.out << service.guid << "  " << std::left << std::setw(24) << service.interfaceName << "  "
            << (cls ? std::string(cls->Name) : error) << "\n";
    }
    return 0;
  };
}

}  // namespace app
