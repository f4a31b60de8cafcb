#include <ctime>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "host/dict/DictJson.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"

namespace app {

namespace {

// The month of today's date, "yyyymm".
std::string CurrentMonth() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::strftime(text, sizeof text, "%Y%m", &local);
  return text;
}

}  // namespace

// Creates the database: the schema, the sample data of <dataDir>/sample (in
// name order, all or nothing), then opens the sample's first withholding
// agent and the declaration month. An existing database is left alone.
CommandRun SetupInit(CLI::App& sub, GlobalOptions& options) {
  auto month = std::make_shared<std::string>();
  sub.add_option("--db", options.dbPath, "the database to create (default: <dir>/taxhost.db)");
  sub.add_option("--month", *month, "the declaration month to open, yyyymm (default: this month)");
  sub.final_callback([&options] {
    options.hostOnly = true;
    options.createsDatabase = true;
  });
  return [month](Session& s) {
    namespace fs = std::filesystem;
    const std::string& db = s.host.DbPath();
    const std::string sdyf = month->empty() ? CurrentMonth() : *month;
    if (!host::IsMonthText(sdyf)) {
      s.err << "taxhost: --month \"" << sdyf << "\" is no month of the form yyyymm\n";
      return 1;
    }
    std::error_code ec;
    if (fs::exists(db, ec)) {
      s.err << "taxhost: the database " << db << " exists already\n";
      return 1;
    }
    s.host.StartSession();
    host::THostGlobalAccess& session = s.host.Session();
    std::string error;
    const std::string sampleDir = (fs::path(s.host.DataDir()) / "sample").string();
    if (!host::RunScriptFiles(session.Database(), sampleDir, error) ||
        !session.OpenAgent(0, error) ||
        !session.OpenMonth(sdyf, "", error)) {
      s.err << "taxhost: " << error << "\ntaxhost: " << db
            << " is incomplete; remove it before running init again\n";
      return 1;
    }
    s.out << "database: " << db << "\n"
          << "withholding agent: " << session.Agent().GetKJYWRID() << " "
          << session.Agent().GetKJYWRMC() << "\n"
          << "declaration month: " << session.Declaration().GetSDYF() << "\n";
    return 0;
  };
}

}  // namespace app
