// taxhost import and taxhost export: one category's records read from, or
// written to, a text file (.csv, .txt) or a spreadsheet (.xlsx, .xls read;
// .xlsx written). The file kind follows the file name's extension.
#include <algorithm>
#include <exception>
#include <memory>
#include <ostream>
#include <string>

#include "app/CategoryArg.h"
#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_FileIntf.h"
#include "host/files/FileServices.h"

namespace app {

namespace {

using tax::IPtr;

IPtr<host::files::THostImportExportInfo> NewInfo(const std::string& file) {
  IPtr<host::files::THostImportExportInfo> info(
      tax::TInterfacedObject::Construct<host::files::THostImportExportInfo>());
  info->SetFileName(file);
  info->SetFileKind(host::files::THostImportExportInfo::KindOfFileName(file));
  return info;
}

struct ImportArgs {
  std::string category;
  std::string file;
  std::string rule;  // empty: the stored rule of the category and file kind
  bool noHeader = false;
  bool dryRun = false;
};

struct ExportArgs {
  std::string category;
  std::string file;
  std::string month;
  bool stored = false;
};

}  // namespace

// Reads the file under the category's import rule, shows the import log
// (every refused row with its number and reason, and the summary) and saves
// the accepted records as new records of the open month.
CommandRun SetupImport(CLI::App& sub, GlobalOptions&) {
  auto args = std::make_shared<ImportArgs>();
  AddCategoryArg(sub, args->category);
  sub.add_option("file", args->file, "the file: .csv or .txt (text), .xlsx or .xls")->required();
  sub.add_option("--rule", args->rule,
                 "the captions of the file's columns in order, separated by \"|\" "
                 "(\"不导入\" skips a column); default: the stored rule");
  sub.add_flag("--no-header", args->noHeader,
               "with --rule: the first row holds data, not captions");
  sub.add_flag("--dry-run", args->dryRun, "read and check the file, store nothing");
  return [args](Session& s) {
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<host::files::THostImportExportInfo> info = NewInfo(args->file);
    std::string rule = args->rule;
    bool header = !args->noHeader;
    if (rule.empty()) {
      if (manager->ReadImportRule(info->GetFileKind(), rule, header) != 0) {
        s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
        return 1;
      }
      if (rule.empty()) {
        s.err << "taxhost: no import rule is stored for this category and file kind; give --rule\n";
        return 1;
      }
    }
    info->SetImportRule(std::string(header ? "1" : "0") + "|" + rule);

    IPtr<tax::ITaxItems> items;
    if (manager->ImportObjects(items, info.Get(), nullptr, true) != 0) {
      s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
      return 1;
    }
    const std::string log =
        ManagerMessage(manager.Get(), nullptr, "the manager has no error object");
    s.out << log;
    const int32_t count = items ? items->GetCount() : 0;
    const int32_t rows = std::max(RowsRead(log, count), count);
    if (args->dryRun || count == 0) {
      s.out << "records accepted: " << count << " of " << rows << " rows read, refused: "
            << rows - count << " (nothing stored)\n";
      // Nothing to store is a failure of the import, not of a dry run that
      // accepted every row.
      return args->dryRun ? StoredStatus(count, rows) : kExitFailed;
    }
    // A failed save is rolled back with the command's transaction.
    if (manager->SaveObjects(items.Get(), "SAVETYPE=INSERT;", nullptr) != 0) {
      s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
      s.out << "records stored: 0 of " << rows << " rows read\n";
      return kExitFailed;
    }
    const int32_t stored = CountSaved(items.Get());
    s.out << FailureText(manager.Get());
    s.out << "records stored: " << stored << " of " << rows << " rows read, refused: "
          << rows - stored << "\n";
    return StoredStatus(stored, rows);
  };
}

// Writes one month's records: the visible columns with their display texts,
// or with --stored the stored values (codes, months as yyyymm).
CommandRun SetupExport(CLI::App& sub, GlobalOptions& options) {
  MarkReadOnly(sub, options);
  auto args = std::make_shared<ExportArgs>();
  AddCategoryArg(sub, args->category);
  sub.add_option("file", args->file, "the file: .xlsx, or .csv/.txt for a text file")->required();
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  sub.add_flag("--stored", args->stored, "write stored values instead of display texts");
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return 1;
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<tax::ITaxQueryCondition> condition = MonthCondition(manager.Get(), args->month);
    IPtr<tax::ITaxItems> items;
    if (manager->LoadObjects(items, true, true, condition.Get(), nullptr, nullptr) != 0) {
      s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
      return 1;
    }
    IPtr<host::files::THostImportExportInfo> info = NewInfo(args->file);
    info->SetItems(items.Get());
    int32_t result;
    if (args->stored) {
      IPtr<tax::IColumnInfos> columns;
      manager->GetColumnInfos(columns);
      result = manager->DoExprotObjects2(info.Get(), columns, nullptr);
    } else {
      result = manager->ExprotObjects(info.Get(), nullptr);
    }
    const std::string message = FailureText(manager.Get());
    if (result != 0) {
      s.err << "taxhost: " << message << "\n";
      return 1;
    }
    s.out << message << "\n";
    return 0;
  };
}

}  // namespace app
