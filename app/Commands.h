// The commands of taxhost. Each command is a small function registered in
// one table (Commands()); main gives each its subcommand, and the chosen one
// runs inside RunWithModule, which owns the host and the module around it.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/core/Host.h"
#include "host/core/ModuleLoader.h"

namespace app {

struct GlobalOptions {
  std::string modulePath;  // default: DefaultModulePath()
  std::string workDir = "./taxhost-data";
  std::string dbPath;  // empty: <workDir>/taxhost.db
  bool trace = false;
  // Set by a command that works on the host alone: the module is not loaded
  // and the command opens the host's session itself.
  bool hostOnly = false;
  // Set by a command that writes nothing (MarkReadOnly): its session opens
  // the database for reading only and takes no write lock, so it runs while
  // another process writes. Every other command holds the database's write
  // transaction from its first read to its last write (RunCommand).
  bool readOnly = false;
  // Set by the commands that make a new database (init, demo); every other
  // command refuses a database that does not exist.
  bool createsDatabase = false;
  // How long a command waits for another process's write lock before it
  // fails (milliseconds).
  int lockWaitMs = 5000;
};

// Exit statuses of the commands.
inline constexpr int kExitOK = 0;
// Failed: nothing was stored (the command's writes are rolled back).
inline constexpr int kExitFailed = 1;
// Done in part: what was stored stays, and what was refused is reported.
inline constexpr int kExitPartial = 2;

// What a command works with while it runs.
struct Session {
  const GlobalOptions& options;
  host::Host& host;
  host::ModuleLoader& module;
  std::ostream& out;
  std::ostream& err;
};

// The body of a command: its exit code (kExitOK, kExitFailed, kExitPartial).
// An exception it raises becomes its message on standard error and exit
// code 1.
using CommandRun = std::function<int(Session&)>;

struct Command {
  const char* name;
  const char* help;
  // Adds the command's own options to its subcommand and answers the body,
  // which reads them once the command line is parsed.
  CommandRun (*setup)(CLI::App& sub, GlobalOptions& options);
};

// The table of every command, in the order --help lists them.
const std::vector<Command>& Commands();

// <directory of the running program>/../module/libtaxitems.so
std::string DefaultModulePath();

// The main job's frame: makes the host on the working folder, opens its
// session on the database, loads and starts the module, runs fn, then shuts
// the module down and unloads it (also when fn raises). With
// options.hostOnly it makes the host and runs fn, nothing else. Failures are
// written to session.err / std::cerr; the result is fn's exit code, or 1 on
// failure.
int RunWithModule(const GlobalOptions& options, const CommandRun& fn);

// Runs one command's body on a started session: a command that writes holds
// the write transaction around fn (committed for kExitOK and kExitPartial,
// rolled back otherwise), and the temporary logs shown while it ran are
// removed when it ends (they hold names and id numbers).
int RunCommand(Session& s, const GlobalOptions& options, const CommandRun& fn);

// Marks the command of sub as one that writes nothing (GlobalOptions.readOnly).
void MarkReadOnly(CLI::App& sub, GlobalOptions& options);

// The commands.
CommandRun SetupDemo(CLI::App& sub, GlobalOptions& options);
CommandRun SetupServices(CLI::App& sub, GlobalOptions& options);
CommandRun SetupInit(CLI::App& sub, GlobalOptions& options);
CommandRun SetupList(CLI::App& sub, GlobalOptions& options);
CommandRun SetupDeleteMonth(CLI::App& sub, GlobalOptions& options);
CommandRun SetupTotals(CLI::App& sub, GlobalOptions& options);
CommandRun SetupGenerateZero(CLI::App& sub, GlobalOptions& options);
CommandRun SetupCarryOver(CLI::App& sub, GlobalOptions& options);
CommandRun SetupSetColumn(CLI::App& sub, GlobalOptions& options);
CommandRun SetupPrint(CLI::App& sub, GlobalOptions& options);
CommandRun SetupReductions(CLI::App& sub, GlobalOptions& options);
CommandRun SetupInsurance(CLI::App& sub, GlobalOptions& options);
CommandRun SetupCalc(CLI::App& sub, GlobalOptions& options);
CommandRun SetupImport(CLI::App& sub, GlobalOptions& options);
CommandRun SetupExport(CLI::App& sub, GlobalOptions& options);
CommandRun SetupReport(CLI::App& sub, GlobalOptions& options);
CommandRun SetupReportTable(CLI::App& sub, GlobalOptions& options);
CommandRun SetupUnifiedPay(CLI::App& sub, GlobalOptions& options);
CommandRun SetupCompanies(CLI::App& sub, GlobalOptions& options);
CommandRun SetupDividends(CLI::App& sub, GlobalOptions& options);

}  // namespace app
