// taxhost: the command-line host of the tax-item module.
#include <utility>
#include <vector>

#include "app/Commands.h"
#include "app/HeapPages.h"

int main(int argc, char** argv) {
  app::UseLargeHeapPages(argv);
  app::GlobalOptions options;
  // Set before the options are declared, because capture_default_str records the value held at
  // that moment for the help text.
  options.modulePath = app::DefaultModulePath();

  CLI::App cli{"taxhost: the host program of the tax-item module"};
  cli.add_option("--module", options.modulePath, "the module library")->capture_default_str();
  cli.add_option("--db", options.dbPath, "the database (default: <dir>/taxhost.db)");
  cli.add_option("--dir", options.workDir, "working folder (database, logs, temporary files)")
      ->capture_default_str();
  cli.add_option("--wait", options.lockWaitMs,
                 "how long to wait for another process that writes, in milliseconds")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--trace", options.trace, "write method traces and debug messages to the log");
  // Exactly one command is required; a run that names none ends in the ParseError branch below.
  cli.require_subcommand(1);
  // Global options may also follow the command's name.
  cli.fallthrough();

  std::vector<std::pair<CLI::App*, app::CommandRun>> commands;
  for (const app::Command& c : app::Commands()) {
    CLI::App* sub = cli.add_subcommand(c.name, c.help);
    // Setup runs for every command before parsing, while options still holds its defaults; the
    // returned run is kept until the parse shows which command was given.
    commands.emplace_back(sub, c.setup(*sub, options));
  }

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives here as a ParseError; exit prints the text and returns 0 for
    // it, nonzero for real errors.
    return cli.exit(e);
  }
  for (const auto& [sub, run] : commands)
    if (sub->parsed()) return app::RunWithModule(options, run);
  return 1;
}
