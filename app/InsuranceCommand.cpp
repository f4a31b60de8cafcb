// The commercial health insurance register of a month and report: list its
// rows, import them from the import template (the accepted rows are saved),
// export them into the export template, print them, and find or remove the
// rows of persons without an income record of the month.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_ServiceIntf.h"
#include "host/core/ProgressView.h"
#include "host/global/GlobalAccess.h"
#include "host/report/ReportService.h"
#include "report/f_SYJKBXMgrIntf.h"
#include "rtl/Format.h"

namespace app {

namespace {

using tax::IPtr;
using tax::ISYJKBXItem;
using tax::ISYJKBXItems;
using tax::ISYJKBXManager;

// Exit status of an import that stored some rows and refused others.
constexpr int kStoredInPart = 2;
// The error code under which the manager hands back an import log; Import takes any other code as
// a failure.
constexpr int32_t kLogFile = 2;

// The action is not stored as such: it follows from which file name is not empty or which flag is
// set, and with none of them the rows are listed.
struct Args {
  std::string month;
  std::string report = "SB0603";
  std::string importFile;
  std::string exportFile;
  std::string printFile;
  bool check = false;
  bool remove = false;
};

// Reads the manager's current error object, which carries logs of successful work as well as
// failures, so a text alone does not mean that something went wrong. Without an error object the
// text is empty and the code 0.
std::string ManagerText(ISYJKBXManager* manager, int32_t* code = nullptr) {
  IPtr<tax::IErrorInfo> error;
  manager->GetErrorInfo(error);
  if (code) *code = error ? error->GetCode() : 0;
  return error ? error->GetErrorMsg() : std::string();
}

// Returns the exit status 1 so that a caller can report and leave in one statement.
int Fail(Session& s, ISYJKBXManager* manager) {
  const std::string text = ManagerText(manager);
  s.err << "taxhost: " << (text.empty() ? "the operation failed without a reason" : text) << "\n";
  return 1;
}

// The register, made by the host's factory from the module's registry.
IPtr<ISYJKBXManager> MakeManager(Session& s) {
  // The factory is asked by the interface's GUID as text and for the plain base interface; the
  // register's own interface is queried from the object afterwards. Null comes back when either
  // step fails, and the caller reports it.
  IPtr<tax::IInterface> made;
  if (!s.host.Factory()->CreateObject(tax::GUIDToString(ISYJKBXManager::IID),
                                      tax::IInterface::IID, made) ||
      !made)
    return nullptr;
  return tax::Supports<ISYJKBXManager>(made);
}

std::string Money(rtl::Currency value) { return rtl::FormatFloat("0.00", value); }

// The rows of the month and report, the manager's own objects.
bool Rows(Session& s, ISYJKBXManager* manager, const Args& a, const std::string& month,
          IPtr<ISYJKBXItems>& rows) {
  IPtr<tax::ISYJKBXQueryCondition> condition;
  manager->NewQueryCondition(condition);
  // The comma operator reports the failure, drops its exit status and returns false; the caller
  // then only has to return 1.
  if (!condition) return Fail(s, manager), false;
  condition->SetSDYF(month);
  condition->SetBBLB(a.report);
  // The list is created first and then filled by the query, so it belongs to this manager, as do
  // the rows handed on to export and print.
  manager->NewItems(rows);
  if (manager->QueryObjects(condition.Get(), rows, nullptr) != 0) return Fail(s, manager), false;
  return true;
}

int List(Session& s, ISYJKBXManager* manager, const Args& a, const std::string& month) {
  IPtr<ISYJKBXItems> rows;
  if (!Rows(s, manager, a, month, rows)) return 1;
  // Rows hold ZZLX as a code; the dictionary turns it into the name that is printed.
  IPtr<tax::IZZLXCodeDict> zzlx;
  s.host.Session().CodeDictAccess().GetZZLXCodeDict(zzlx);
  s.out << "month: " << month << "  report: " << a.report << "  rows: " << rows->GetCount()
        << "\n";
  // An empty month is no error: the row count of 0 is shown, the headings and the total are left
  // out, and the exit status is 0.
  if (rows->GetCount() == 0) return 0;
  s.out << "XM\tZZLX\tZZHM\tSYSBM\tNDBF\tYDBF\tBQKCJE\n";
  rtl::Currency total;
  for (int32_t i = 0; i < rows->GetCount(); ++i) {
    IPtr<ISYJKBXItem> r;
    rows->GetItem(i, r);
    s.out << r->GetXM() << "\t" << zzlx->GetName(r->GetZZLX()) << "\t" << r->GetZZHM() << "\t"
          << r->GetSYSBM() << "\t" << Money(r->GetNDBF()) << "\t" << Money(r->GetYDBF()) << "\t"
          << Money(r->GetBQKCJE()) << "\n";
    total += r->GetBQKCJE();
  }
  s.out << "total BQKCJE: " << Money(total) << "\n";
  return 0;
}

// Reads the file, shows the import's log and saves the accepted rows.
int Import(Session& s, ISYJKBXManager* manager, const Args& a) {
  IPtr<ISYJKBXItems> rows;
  manager->NewItems(rows);
  int32_t code = 0;
  // The return value is not used; whether the file was read is decided by the error code fetched
  // next. That has to happen before SaveObjects, whose own message is read from the same place.
  manager->ImportObjectsFromFile(a.report, a.importFile, rows, nullptr);
  const std::string log = ManagerText(manager, &code);
  if (code != kLogFile) return Fail(s, manager);
  s.out << log << "\n";
  // A log containing this text counts as one with refused rows. It does not stop the save and only
  // changes the exit status at the end.
  const bool refused = log.find("行:") != std::string::npos;
  // The log is already on the output at this point, so the user can see why no row was left.
  if (rows->GetCount() == 0) {
    s.err << "taxhost: the file holds no row that can be imported\n";
    return 1;
  }
  IPtr<tax::IProgressView> view(tax::TInterfacedObject::Construct<host::THostProgressView>());
  // The rows come from a file and not from the register, so they are stored as new ones.
  std::string params = "SAVETYPE=INSERT;";
  const int32_t saved = manager->SaveObjects(rows.Get(), params, view.Get());
  const std::string saveLog = ManagerText(manager, &code);
  // Unlike the import, the save is judged by its return value; its text is a log on success and
  // the reason on failure.
  if (saved != 0) {
    s.err << "taxhost: " << saveLog << "\n";
    return 1;
  }
  s.out << saveLog << "\n"
        << "imported: " << rows->GetCount() << " rows from " << a.importFile << "\n";
  // A file with nine accepted rows and one refused stores the nine and ends with 2; with all ten
  // accepted it ends with 0.
  return refused ? kStoredInPart : 0;
}

int Export(Session& s, ISYJKBXManager* manager, const Args& a, const std::string& month) {
  IPtr<ISYJKBXItems> rows;
  if (!Rows(s, manager, a, month, rows)) return 1;
  IPtr<tax::IProgressView> view(tax::TInterfacedObject::Construct<host::THostProgressView>());
  // An empty month is not stopped here: the manager is given the empty list, and a success is
  // reported with 0 rows.
  if (manager->ExportObjectsToFile(a.exportFile, rows, view.Get()) != 0) return Fail(s, manager);
  s.out << "exported: " << rows->GetCount() << " rows of " << month << " to " << a.exportFile
        << "\n";
  return 0;
}

int Print(Session& s, ISYJKBXManager* manager, const Args& a, const std::string& month) {
  IPtr<ISYJKBXItems> rows;
  if (!Rows(s, manager, a, month, rows)) return 1;
  // Registered with the factory right before printing, as no other action of this command prints.
  host::RegisterReportServices(s.host.FactoryImpl());
  // A relative name is resolved against the current folder and its dots are folded: "a/../b.pdf"
  // in /work becomes "/work/b.pdf". This works on the text of the path only, so the file need not
  // exist yet.
  const std::string out = std::filesystem::absolute(a.printFile).lexically_normal().string();
  // Has to be a named local: it must still exist while PrintObjects runs, since the output path is
  // given to it and not to the manager.
  host::TPrintOutputScope target(out);
  if (manager->PrintObjects(rows.Get(), nullptr) != 0) return Fail(s, manager);
  // Read only after a successful print, so that the file, record and page counts shown are those
  // of this run.
  const host::TPrintRecord& printed = host::LastPrint();
  s.out << "printed: " << printed.file << " (" << printed.records << " records, "
        << printed.pages << (printed.pages == 1 ? " page" : " pages") << ")\n";
  return 0;
}

// The rows of persons without an income record of the month: listed (exit 1
// when there are any), or removed.
int Dirty(Session& s, ISYJKBXManager* manager, const Args& a) {
  int32_t code = 0;
  // One manager call does both jobs, chosen by the second argument. When removing, a nonzero
  // result is a failure; when checking, it also stands for rows that were found, and the text
  // lists them.
  const int32_t result = manager->VerifyDirtyData(a.report, a.remove);
  const std::string text = ManagerText(manager, &code);
  if (a.remove) {
    if (result != 0) return Fail(s, manager);
    if (!text.empty()) s.out << text << "\n";
    // An empty text after a successful removal means there was nothing to remove.
    s.out << (text.empty() ? "removed: no row of a person without income\n"
                           : "removed: the rows listed above\n");
    return 0;
  }
  if (result != 0) {
    s.err << "taxhost: " << (text.empty() ? "the check failed without a reason" : text) << "\n";
    return 1;
  }
  s.out << "clean: every row's person has an income record of the month\n";
  return 0;
}

}  // namespace

CommandRun SetupInsurance(CLI::App& sub, GlobalOptions&) {
  auto args = std::make_shared<Args>();
  sub.add_option("--month", args->month,
                 "the income month, yyyymm (default: the open month; import, --check and "
                 "--remove work on the open month only)");
  // Any other report name is refused while the command line is parsed, so the actions see only
  // these two.
  sub.add_option("--report", args->report,
                 "the report: SB0603 the withholding report (default), SB0611 special-industry "
                 "wages")
      ->check(CLI::IsMember({"SB0603", "SB0611"}));
  auto* imp = sub.add_option("--import", args->importFile,
                             "read the rows of an import-template workbook (.xlsx) and save the "
                             "accepted ones");
  auto* exp = sub.add_option("--export", args->exportFile,
                             "write the rows into the export template, as FILE.xlsx");
  auto* print = sub.add_option("--print", args->printFile, "print the rows to FILE.pdf");
  auto* check = sub.add_flag("--check", args->check,
                             "list the rows of persons without an income record of the month "
                             "(exit 1 when there are any)");
  auto* remove = sub.add_flag("--remove", args->remove,
                              "delete the rows of persons without an income record of the month");
  // CLI11 applies an exclusion in both directions, so each pair is named once: 4 + 3 + 2 + 1 = 10
  // pairs for the five actions. A new action has to be excluded against all of them, or the order
  // of the tests in the run function would silently pick one.
  imp->excludes(exp)->excludes(print)->excludes(check)->excludes(remove);
  exp->excludes(print)->excludes(check)->excludes(remove);
  print->excludes(check)->excludes(remove);
  check->excludes(remove);
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return 1;
    const std::string open = s.host.Session().Declaration().GetSDYF();
    const std::string month = args->month.empty() ? open : args->month;
    // Happens when no declaration month is open and --month was not given.
    if (month.empty()) {
      s.err << "taxhost: no month is open; give one with --month\n";
      return 1;
    }
    // Import and Dirty are not given the month, so one that differs from the open month is refused
    // here instead of being ignored. Naming the open month itself is allowed.
    const bool openMonthOnly = !args->importFile.empty() || args->check || args->remove;
    if (openMonthOnly && month != open) {
      s.err << "taxhost: the import and the check of persons without income work on the open "
               "month "
            << open << ", not " << month << "\n";
      return 1;
    }
    IPtr<ISYJKBXManager> manager = MakeManager(s);
    if (!manager) {
      s.err << "taxhost: the module provides no health-insurance register\n";
      return 1;
    }
    // Runs once, before whichever action follows; a failure ends the command.
    if (manager->Init() != 0) return Fail(s, manager.Get());
    if (!args->importFile.empty()) return Import(s, manager.Get(), *args);
    if (!args->exportFile.empty()) return Export(s, manager.Get(), *args, month);
    if (!args->printFile.empty()) return Print(s, manager.Get(), *args, month);
    // Both flags lead to the same function, which tells them apart by the remove flag.
    if (args->check || args->remove) return Dirty(s, manager.Get(), *args);
    return List(s, manager.Get(), *args, month);
  };
}

}  // namespace app
