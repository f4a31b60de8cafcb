// taxhost companies: the open agent's register of listed companies whose
// dividends it declares: list, import from and export to a spreadsheet,
// print to a PDF, delete by stock code.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/RegisterCommandUtil.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DeclareInfoIntf.h"
#include "frame/f_FileIntf.h"
#include "host/core/HostObjects.h"
#include "host/global/GlobalAccess.h"
#include "host/report/ReportService.h"
#include "report/f_VKGXHLCompIntf.h"

namespace app {

using tax::IPtr;

// ---------------------------------------------------------------- shared with dividends

void AddRegisterImportArgs(CLI::App& sub, RegisterImportArgs& args) {
  // The options are bound to the fields of args by reference and filled during parsing, after this
  // function has returned, so args must live until the command's body has run.
  sub.add_option("file", args.file, "the spreadsheet: .xlsx or .xls")->required();
  sub.add_option("--rule", args.rule,
                 "the captions of the file's columns in order, separated by \"|\" "
                 "(\"不导入\" skips a column); default: the stored rule");
  sub.add_flag("--no-header", args.noHeader, "with --rule: the first row holds data, not captions");
  sub.add_flag("--dry-run", args.dryRun, "read and check the file, store nothing");
}

IPtr<host::files::THostImportExportInfo> RegisterFileInfo(Session& s, const std::string& file) {
  const int32_t kind = host::files::THostImportExportInfo::KindOfFileName(file);
  // The kind is derived from the file name. The refusal is reported here, which is why
  // RegisterImportInfo returns null without a message of its own.
  if (kind != tax::kFileKindSpreadsheet) {
    s.err << "taxhost: \"" << file << "\" is no spreadsheet (.xlsx, .xls)\n";
    return nullptr;
  }
  IPtr<host::files::THostImportExportInfo> info(
      tax::TInterfacedObject::Construct<host::files::THostImportExportInfo>());
  info->SetFileName(file);
  info->SetFileKind(kind);
  return info;
}

IPtr<host::files::THostImportExportInfo> RegisterImportInfo(Session& s,
                                                            const RegisterImportArgs& args,
                                                            const std::string& ruleKey) {
  IPtr<host::files::THostImportExportInfo> info = RegisterFileInfo(s, args.file);
  if (!info) return nullptr;
  std::string rule;
  // A rule given on the command line takes precedence, and the stored one is then not looked up.
  if (!args.rule.empty()) {
    // The first field says whether the file has a caption row: --rule "A|B" becomes "1|A|B", and
    // with --no-header "0|A|B".
    rule = std::string(args.noHeader ? "0" : "1") + "|" + args.rule;
  } else {
    // The stored rule is passed on as it is, so --no-header has no effect on this path. Without a
    // declare object the rule stays empty and ends in the message below.
    IPtr<tax::IDeclareInfo> declare;
    s.host.GlobalAccess()->GetDeclareInfo(declare);
    if (declare) rule = declare->GetExcelImportRule(ruleKey);
    if (rule.empty()) {
      s.err << "taxhost: no import rule is stored for " << ruleKey << "; give --rule\n";
      return nullptr;
    }
  }
  info->SetImportRule(rule);
  return info;
}

// Prints the captions of the visible columns, then count rows. The callback gets the row index and
// the caption, not a column index, so two visible columns with the same caption would show the
// same text. With null columns the header and each row are empty lines.
void PrintRegisterGrid(Session& s, tax::IColumnInfos* columns, int32_t count,
                       const std::function<std::string(int32_t, const std::string&)>& text) {
  std::vector<std::string> captions;
  for (int32_t i = 0; columns && i < columns->GetCount(); ++i) {
    IPtr<tax::IColumnInfo> column;
    if (columns->GetItem(i, column) && column && column->GetVisible())
      captions.push_back(column->GetCaption());
  }
  for (size_t c = 0; c < captions.size(); ++c) s.out << (c ? "\t" : "") << captions[c];
  s.out << "\n";
  for (int32_t r = 0; r < count; ++r) {
    for (size_t c = 0; c < captions.size(); ++c) s.out << (c ? "\t" : "") << text(r, captions[c]);
    s.out << "\n";
  }
}

// Wraps the raw pointer that NewPrintInfo fills in and attaches the items. The result is null when
// no object was made, so the caller has to test it.
IPtr<tax::IPrintInfo> NewRegisterPrintInfo(tax::IItems* items) {
  tax::IPrintInfo* raw = nullptr;
  host::NewPrintInfo(&raw);
  IPtr<tax::IPrintInfo> info = IPtr<tax::IPrintInfo>::Adopt(raw);
  if (info) info->SetItems(items);
  return info;
}

// Runs print with the output directed to pdfFile and reports the file. Any result of print other
// than kExitOK, kExitPartial included, becomes kExitFailed. Nothing is written to the error stream
// here, so print has to report its own failure.
int PrintRegisterTo(Session& s, const std::string& pdfFile, const std::function<int()>& print) {
  host::RegisterReportServices(s.host.FactoryImpl());
  const std::string out = std::filesystem::absolute(pdfFile).lexically_normal().string();
  // Has to be in place before print is called and stays alive until the function returns.
  host::TPrintOutputScope target(out);
  if (print() != kExitOK) return kExitFailed;
  const host::TPrintRecord& printed = host::LastPrint();
  s.out << "printed: " << printed.file << " (" << printed.records << " records, "
        << printed.pages << (printed.pages == 1 ? " page" : " pages") << ")\n";
  return kExitOK;
}

// ---------------------------------------------------------------- companies

namespace {

// Holds the parsed values together with the subcommands, whose parsed state tells the body which
// action was chosen. The App pointers do not own anything: CLI11 keeps the subcommands alive
// through their parent.
struct CompaniesArgs {
  std::string filter;
  RegisterImportArgs import;
  std::string exportFile;
  std::string pdfFile;
  std::vector<std::string> deleteCodes;
  CLI::App* list = nullptr;
  CLI::App* importCmd = nullptr;
  CLI::App* exportCmd = nullptr;
  CLI::App* print = nullptr;
  CLI::App* remove = nullptr;
};

// The open agent's companies (those whose texts contain filter).
IPtr<tax::IVKGXHLCompItems> LoadCompanies(Session& s, tax::IVKGXHLCompManager* manager,
                                          const std::string& filter) {
  IPtr<tax::IVKGXHLCompItems> items;
  // A zero result without a list also counts as a failure. RegisterFail is called here, so callers
  // just test for null and return kExitFailed.
  if (manager->LoadObject(items, filter, nullptr) != 0 || !items) {
    RegisterFail(s, manager);
    return nullptr;
  }
  return items;
}

int ListCompanies(Session& s, tax::IVKGXHLCompManager* manager, const std::string& filter) {
  IPtr<tax::IVKGXHLCompItems> items = LoadCompanies(s, manager, filter);
  if (!items) return kExitFailed;
  PrintRegisterRows<tax::IVKGXHLCompItem>(s, manager, items.Get());
  s.out << "companies: " << items->GetCount() << "\n";
  return kExitOK;
}

// Deletes all the named companies or none: the codes are first looked up in the loaded register
// and gathered in a separate list, and the save comes after the loop. With one known and one
// unknown code the command fails and the known company stays.
int DeleteCompanies(Session& s, tax::IVKGXHLCompManager* manager,
                    const std::vector<std::string>& codes) {
  IPtr<tax::IVKGXHLCompItems> stored = LoadCompanies(s, manager, "");
  if (!stored) return kExitFailed;
  IPtr<tax::IVKGXHLCompItems> doomed;
  manager->NewItems(doomed);
  for (const std::string& code : codes) {
    // Declared inside the loop so that it starts null for each code; an earlier hit cannot pass
    // for a match of a later code.
    IPtr<tax::IVKGXHLCompItem> item;
    stored->FindByGPDM(code, item);
    if (!item) {
      s.err << "taxhost: the register has no company of stock code " << code << "\n";
      return kExitFailed;
    }
    doomed->Add(item.Get());
  }
  return SaveRegister(s, manager, doomed.Get(), "SAVETYPE=DELETE;");
}

}  // namespace

// Defines five subcommands and returns one body that serves them all. Parsing happens between the
// two, so the body can ask each subcommand whether it was the one given.
CommandRun SetupCompanies(CLI::App& sub, GlobalOptions& options) {
  // Shared because this function returns before the command line is parsed; the copy captured by
  // the body keeps the bound fields alive until it has run.
  auto args = std::make_shared<CompaniesArgs>();
  // Exactly one subcommand has to be given; the body relies on this when it treats print as the
  // remaining case.
  sub.require_subcommand(1);
  args->list = sub.add_subcommand("list", "list the companies");
  args->list->add_option("--filter", args->filter,
                         "only companies whose name, stock code or taxpayer code contains it");
  args->importCmd = sub.add_subcommand("import", "import companies from a spreadsheet and store them");
  AddRegisterImportArgs(*args->importCmd, args->import);
  args->exportCmd = sub.add_subcommand("export", "export the companies to a spreadsheet");
  args->exportCmd->add_option("file", args->exportFile, "the .xlsx file to write")->required();
  args->print = sub.add_subcommand("print", "print the companies to a PDF file");
  args->print->add_option("file", args->pdfFile, "the PDF file to write")->required();
  args->remove = sub.add_subcommand("delete", "delete companies by stock code");
  // Listing, exporting and printing write nothing.
  for (CLI::App* reader : {args->list, args->exportCmd, args->print}) MarkReadOnly(*reader, options);
  args->remove->add_option("gpdm", args->deleteCodes, "stock codes")->required();
  return [args](Session& s) {
    // The shared register, the one the dividend register reads.
    IPtr<tax::IVKGXHLCompManager> manager =
        ModuleService<tax::IVKGXHLCompManager>(s, true, "listed-company register");
    if (!manager) return kExitFailed;
    if (args->list->parsed()) return ListCompanies(s, manager.Get(), args->filter);
    if (args->importCmd->parsed())
      return ImportRegister<tax::IVKGXHLCompItems>(s, manager.Get(), args->import, "VKQYXXB");
    if (args->remove->parsed()) return DeleteCompanies(s, manager.Get(), args->deleteCodes);
    // Just export and print get this far, and both need the whole register; list and delete load
    // their own, and import starts from the file.
    IPtr<tax::IVKGXHLCompItems> items = LoadCompanies(s, manager.Get(), "");
    if (!items) return kExitFailed;
    if (args->exportCmd->parsed())
      return ExportRegister(s, manager.Get(), items.Get(), args->exportFile);
    // Reached for print alone. The test for a further subcommand has to stand above this line, or
    // that subcommand would print.
    return PrintRegister(s, manager.Get(), items.Get(), args->pdfFile);
  };
}

}  // namespace app
