// What the commands of the dividend report's two registers (companies,
// dividends) share: the import options, the stored import rule, a write
// transaction, the grid on standard output and the register's message.
#pragma once

#include <functional>
#include <string>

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

// A write transaction on the session's database that rolls back unless
// committed, so that a failed save leaves the stored data as it was.
class TWriteTransaction {
 public:
  explicit TWriteTransaction(Session& s);
  ~TWriteTransaction();
  TWriteTransaction(const TWriteTransaction&) = delete;
  TWriteTransaction& operator=(const TWriteTransaction&) = delete;
  // False when the transaction could not be started.
  bool Started() const { return started_; }
  bool Commit();

 private:
  Session& s_;
  bool started_ = false;
};

// The visible columns' captions, then one line per row (tab-separated).
void PrintRegisterGrid(Session& s, tax::IColumnInfos* columns, int32_t count,
                       const std::function<std::string(int32_t, const std::string&)>& text);

// Prints to pdfFile through the host's report engine: runs print with the
// destination set, then reports what was written. The exit code.
int PrintRegisterTo(Session& s, const std::string& pdfFile, const std::function<int()>& print);

}  // namespace app
