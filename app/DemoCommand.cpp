// The main job on a fresh database: the sample withholding agent and
// taxpayers, the import of the sample wage file, the month's list with its
// totals, its export to a spreadsheet and its print to PDF. Each step is the
// command of the same name, run with the arguments a clerk would type.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "host/dict/DictJson.h"
#include "host/global/GlobalAccess.h"
#include "frame/f_DBIntf.h"
#include "host/global/Schema.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Runs one command of the table as if its words followed "taxhost".
int RunStep(Session& s, const std::string& title, const std::string& name,
            const std::vector<std::string>& words) {
  s.out << "\n==== " << title << ": taxhost " << name;
  for (const std::string& w : words) s.out << " " << w;
  s.out << "\n";
  for (const Command& command : Commands()) {
    if (name != command.name) continue;
    CLI::App sub;
    GlobalOptions options = s.options;
    CommandRun run = command.setup(sub, options);
    std::vector<std::string> args(words.rbegin(), words.rend());  // CLI11 takes them last-first
    sub.parse(args);
    // The sample file holds a row that the import refuses on purpose: a step
    // done in part is shown and the demo goes on.
    const int rc = RunCommand(s, options, run);
    if (rc == kExitPartial) return kExitOK;
    if (rc != 0) s.err << "taxhost: demo: step \"" << title << "\" failed\n";
    return rc;
  }
  s.err << "taxhost: demo: no command " << name << "\n";
  return 1;
}

// The sample data on the session's new database, the first agent and the
// declaration month opened. False when the database holds an agent already.
bool PrepareSampleDatabase(Session& s, std::string& month) {
  host::THostGlobalAccess& session = s.host.Session();
  tax::IPtr<tax::IDBQuery> query;
  session.Database().NewQuery(false, query);
  if (query->OpenSQL("SELECT COUNT(*) FROM KJYWRXXB") && !query->Eof()) {
    tax::IPtr<tax::IDBFields> fields;
    tax::IPtr<tax::IDBField> field;
    query->GetFields(fields);
    if (fields && fields->GetField(0, field) && field->AsInteger() > 0) {
      s.err << "taxhost: demo: " << s.host.DbPath()
            << " holds data already; give the demo an empty folder (--dir)\n";
      return false;
    }
  }
  std::string error;
  const std::string sampleDir = (fs::path(s.host.DataDir()) / "sample").string();
  if (!host::RunScriptFiles(session.Database(), sampleDir, error) ||
      !session.OpenAgent(0, error) || !session.OpenMonth(month, "", error)) {
    s.err << "taxhost: demo: " << error << "\n";
    return false;
  }
  s.out << "database: " << s.host.DbPath() << "\n"
        << "withholding agent: " << session.Agent().GetKJYWRID() << " "
        << session.Agent().GetKJYWRMC() << "\n"
        << "declaration month: " << session.Declaration().GetSDYF() << "\n";
  return true;
}

}  // namespace

CommandRun SetupDemo(CLI::App& sub, GlobalOptions& options) {
  sub.add_option("--dir", options.workDir, "working folder (an empty one)");
  sub.final_callback([&options] { options.createsDatabase = true; });
  return [](Session& s) {
    std::string month = "202603";
    if (!PrepareSampleDatabase(s, month)) return 1;
    const fs::path dir = s.host.WorkDir();
    const std::string wages = (fs::path(s.host.DataDir()) / "sample" / "wages.csv").string();
    const std::string exported = (dir / ("ZCGZXJ-" + month + ".xlsx")).string();
    const std::string printed = (dir / ("ZCGZXJ-" + month + ".pdf")).string();

    if (RunStep(s, "import of the month's wages", "import", {"ZCGZXJ", wages}) != 0 ||
        RunStep(s, "the month's records and totals", "list", {"ZCGZXJ", "--month", month}) != 0 ||
        RunStep(s, "export", "export", {"ZCGZXJ", exported, "--month", month}) != 0 ||
        RunStep(s, "print", "print", {"ZCGZXJ", "--out", printed, "--month", month}) != 0)
      return 1;

    s.out << "\nfiles of the demo:\n"
          << "  database:  " << s.host.DbPath() << "\n"
          << "  imported:  " << wages << "\n"
          << "  exported:  " << exported << "\n"
          << "  printed:   " << printed << "\n"
          << "  logs:      " << (dir / "log").string() << "\n";
    return 0;
  };
}

}  // namespace app
