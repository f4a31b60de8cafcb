// What the commands of the dividend report's two registers (companies,
// dividends) share: the import options, the stored import rule, the grid on
// standard output, the register's message and its save, import, export and
// print. The command's write transaction (RunCommand) takes back what a
// failed command wrote.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_CommonIntf.h"
#include "frame/f_ServiceIntf.h"
#include "host/files/FileServices.h"

namespace app {

struct RegisterImportArgs {
  std::string file;
  std::string rule;  // empty: the stored rule of the register
  bool noHeader = false;
  bool dryRun = false;
};

// The file argument and the rule options of an import.
void AddRegisterImportArgs(CLI::App& sub, RegisterImportArgs& args);

// The request of an import or export of a spreadsheet file; the rule in the
// register's form (header flag first) from --rule, else the stored rule of
// ruleKey. Null after the reason on standard error.
tax::IPtr<host::files::THostImportExportInfo> RegisterFileInfo(Session& s,
                                                               const std::string& file);
tax::IPtr<host::files::THostImportExportInfo> RegisterImportInfo(Session& s,
                                                                 const RegisterImportArgs& args,
                                                                 const std::string& ruleKey);

// The module's service of interface I: the one the host shares under its
// id, else a new one made from the module's registry (and shared when
// share is set). Null after the reason on standard error.
template <class I>
tax::IPtr<I> ModuleService(Session& s, bool share, const char* what) {
  tax::IServiceFactory* factory = s.host.Factory();
  tax::IPtr<tax::IInterface> made;
  factory->GetSharedObject(I::IID, made);
  if (!made) {
    // Asked for as IInterface: only that pointer is valid whatever the
    // object's layout; I is queried below.
    if (!factory->CreateObject(tax::GUIDToString(I::IID), tax::IInterface::IID, made)) made = nullptr;
    if (made && share) factory->SetSharedObject(I::IID, made.Get());
  }
  tax::IPtr<I> service = tax::Supports<I>(made);
  if (!service) s.err << "taxhost: the module provides no " << what << "\n";
  return service;
}

// A new print information object of the host holding items.
tax::IPtr<tax::IPrintInfo> NewRegisterPrintInfo(tax::IItems* items);

// The text of a register's error object (the log's content for code 2).
template <class M>
std::string RegisterMessage(M* manager, int32_t* code = nullptr) {
  tax::IPtr<tax::IErrorInfo> error;
  manager->GetErrorInfo(error);
  if (code) *code = error ? error->GetCode() : 0;
  const std::string text = error ? error->GetErrorMsg() : std::string();
  return text.empty() ? std::string("the operation failed without a reason") : text;
}

// The visible columns' captions, then one line per row (tab-separated).
void PrintRegisterGrid(Session& s, tax::IColumnInfos* columns, int32_t count,
                       const std::function<std::string(int32_t, const std::string&)>& text);
// The same with the cell texts of the register's rows.
template <class IItem, class M, class L>
void PrintRegisterRows(Session& s, M* manager, L* items) {
  tax::IPtr<tax::IColumnInfos> columns;
  manager->GetColumnInfos(columns);
  PrintRegisterGrid(s, columns.Get(), items->GetCount(), [&](int32_t r, const std::string& c) {
    tax::IPtr<IItem> item;
    items->GetItem(r, item);
    std::string text;
    manager->GetDisplayText(item.Get(), c, text);
    return text;
  });
}

// Prints to pdfFile through the host's report engine: runs print with the
// destination set, then reports what was written. The exit code.
int PrintRegisterTo(Session& s, const std::string& pdfFile, const std::function<int()>& print);

// A register's failure on standard error; kExitFailed.
template <class M>
int RegisterFail(Session& s, M* manager) {
  s.err << "taxhost: " << RegisterMessage(manager) << "\n";
  return kExitFailed;
}

// Saves the list. A save that fails for any row (or, for the dividends,
// cannot write the month's declaration record) fails the command, whose
// transaction then takes back what the save wrote. The save log on standard
// output, or with the failure on standard error.
template <class M, class L>
int SaveRegister(Session& s, M* manager, L* items, const char* saveType) {
  if (manager->SaveObject(items, saveType, nullptr) != 0) {
    s.err << RegisterMessage(manager) << "\n"
          << "taxhost: the save failed; nothing was stored\n";
    return kExitFailed;
  }
  s.out << RegisterMessage(manager) << "\n";
  return kExitOK;
}

// Imports the file under the rule, shows the import log and (unless a dry
// run) stores the accepted rows as new rows: kExitOK when every row read was
// stored, kExitPartial when some were refused, kExitFailed when none could
// be stored.
template <class L, class M>
int ImportRegister(Session& s, M* manager, const RegisterImportArgs& args,
                   const std::string& ruleKey) {
  tax::IPtr<host::files::THostImportExportInfo> info = RegisterImportInfo(s, args, ruleKey);
  if (!info) return kExitFailed;
  tax::IPtr<L> items;
  if (manager->ImportObject(items, info.Get(), nullptr) != 0) return RegisterFail(s, manager);
  const std::string log = RegisterMessage(manager);
  s.out << log;
  const int32_t count = items ? items->GetCount() : 0;
  const int32_t rows = std::max(RowsRead(log, count), count);
  if (args.dryRun || count == 0) {
    s.out << "rows accepted: " << count << " of " << rows << " rows read, refused: "
          << rows - count << " (nothing stored)\n";
    return args.dryRun ? StoredStatus(count, rows) : kExitFailed;
  }
  const int rc = SaveRegister(s, manager, items.Get(), "SAVETYPE=INSERT;");
  if (rc != kExitOK) return rc;
  s.out << "rows stored: " << count << " of " << rows << " rows read, refused: " << rows - count
        << "\n";
  return StoredStatus(count, rows);
}

// Writes the list to the spreadsheet file.
template <class M, class L>
int ExportRegister(Session& s, M* manager, L* items, const std::string& file) {
  tax::IPtr<host::files::THostImportExportInfo> info = RegisterFileInfo(s, file);
  if (!info) return kExitFailed;
  info->SetData(items);
  if (manager->ExportObject(info.Get(), nullptr) != 0) return RegisterFail(s, manager);
  s.out << RegisterMessage(manager) << "\n";
  return kExitOK;
}

// Prints the list to the PDF file.
template <class M, class L>
int PrintRegister(Session& s, M* manager, L* items, const std::string& pdfFile) {
  tax::IPtr<tax::IPrintInfo> info = NewRegisterPrintInfo(items);
  return PrintRegisterTo(s, pdfFile, [&] {
    return manager->PrintObject(info.Get(), nullptr) == 0 ? kExitOK : RegisterFail(s, manager);
  });
}

}  // namespace app
