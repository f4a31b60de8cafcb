#include "app/Commands.h"

namespace app {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands{
      {"demo", "run the main job on the working folder", &SetupDemo},
      {"services", "list the module's service classes by their registry keys", &SetupServices},
      {"init", "create the database with the sample data and open a declaration month", &SetupInit},
  };
  return commands;
}

}  // namespace app
