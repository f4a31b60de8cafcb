// taxhost dividends: one month's dividend rows of the listed companies of
// the open agent (report SB0639): list with the totals, import from and
// export to a spreadsheet, print to a PDF, and save the open month again
// with its rows recomputed (which also writes the month's declaration
// record).
#include <memory>
#include <ostream>
#include <string>

#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "app/RegisterCommandUtil.h"
#include "host/global/GlobalAccess.h"
#include "report/f_VKGXHLTaxIntf.h"
#include "rtl/Format.h"

namespace app {

namespace {

using tax::IPtr;
using tax::IVKGXHLTaxItems;
using tax::IVKGXHLTaxManager;

struct DividendsArgs {
  std::string month;  // empty: the open declaration's month
  std::string filter;
  RegisterImportArgs import;
  std::string exportFile;
  std::string pdfFile;
  CLI::App* list = nullptr;
  CLI::App* importCmd = nullptr;
  CLI::App* exportCmd = nullptr;
  CLI::App* print = nullptr;
  CLI::App* save = nullptr;
};

int Fail(Session& s, IVKGXHLTaxManager* manager) {
  s.err << "taxhost: " << RegisterMessage(manager) << "\n";
  return 1;
}

std::string Money(rtl::Currency value) { return rtl::FormatFloat("#0.00", value); }

IPtr<IVKGXHLTaxItems> LoadMonth(Session& s, IVKGXHLTaxManager* manager, const std::string& month,
                                const std::string& filter) {
  IPtr<IVKGXHLTaxItems> items;
  if (manager->LoadObject(items, month, filter, nullptr) != 0 || !items) {
    Fail(s, manager);
    return nullptr;
  }
  return items;
}

std::string CellText(IVKGXHLTaxManager* manager, IVKGXHLTaxItems* items, int32_t r,
                     const std::string& caption) {
  IPtr<tax::IVKGXHLTaxItem> item;
  items->GetItem(r, item);
  std::string text;
  manager->GetDisplayText(item.Get(), caption, text);
  return text;
}

int ListDividends(Session& s, IVKGXHLTaxManager* manager, const std::string& month,
                  const std::string& filter) {
  IPtr<tax::IColumnInfos> columns;
  manager->GetColumnInfos(columns);
  if (!columns || columns->GetCount() == 0) return Fail(s, manager);
  IPtr<IVKGXHLTaxItems> items = LoadMonth(s, manager, month, filter);
  if (!items) return 1;
  PrintRegisterGrid(s, columns.Get(), items->GetCount(), [&](int32_t r, const std::string& c) {
    return CellText(manager, items.Get(), r, c);
  });
  s.out << "month: " << month << "  rows: " << items->GetCount()
        << "  companies: " << manager->StatisticCompCount(items.Get())
        << "  SRE: " << Money(manager->StatisticSRE(items.Get()))
        << "  YNSSDE: " << Money(manager->StatisticYNSSDE(items.Get()))
        << "  YNSE: " << Money(manager->StatisticYNSE(items.Get())) << "\n";
  return 0;
}

// Saves the rows in a transaction of its own: a save that fails for any row,
// or cannot write the month's declaration record, stores nothing.
int SaveRows(Session& s, IVKGXHLTaxManager* manager, IVKGXHLTaxItems* items,
             const char* saveType) {
  TWriteTransaction transaction(s);
  if (!transaction.Started()) return 1;
  if (manager->SaveObject(items, saveType, nullptr) != 0) {
    s.err << RegisterMessage(manager) << "\n"
          << "taxhost: the save failed; nothing was stored\n";
    return 1;
  }
  if (!transaction.Commit()) return 1;
  s.out << RegisterMessage(manager) << "\n";
  return 0;
}

int ImportDividends(Session& s, IVKGXHLTaxManager* manager, const RegisterImportArgs& a) {
  IPtr<host::files::THostImportExportInfo> info = RegisterImportInfo(s, a, "VKGXHLMXB");
  if (!info) return 1;
  IPtr<IVKGXHLTaxItems> items;
  if (manager->ImportObject(items, info.Get(), nullptr) != 0) return Fail(s, manager);
  s.out << RegisterMessage(manager);
  const int32_t count = items ? items->GetCount() : 0;
  if (a.dryRun || count == 0) {
    s.out << "rows accepted: " << count << " (nothing stored)\n";
    return 0;
  }
  return SaveRows(s, manager, items.Get(), "SAVETYPE=INSERT;");
}

// Recomputes and checks every row of the open month, then saves them all;
// a row that fails its check stops the save before anything changes.
int SaveDividends(Session& s, IVKGXHLTaxManager* manager, const std::string& month) {
  IPtr<IVKGXHLTaxItems> items = LoadMonth(s, manager, month, "");
  if (!items) return 1;
  for (int32_t r = 0; r < items->GetCount(); ++r) {
    IPtr<tax::IVKGXHLTaxItem> item;
    items->GetItem(r, item);
    item->CalcTax();
    std::string field, message;
    if (item->Verify(field, message, "") != 0) {
      s.err << "taxhost: row " << r + 1 << " (" << field << "): " << message
            << "; nothing was stored\n";
      return 1;
    }
  }
  return SaveRows(s, manager, items.Get(), "SAVETYPE=UPDATE;");
}

int ExportDividends(Session& s, IVKGXHLTaxManager* manager, const std::string& month,
                    const std::string& file) {
  IPtr<host::files::THostImportExportInfo> info = RegisterFileInfo(s, file);
  if (!info) return 1;
  IPtr<IVKGXHLTaxItems> items = LoadMonth(s, manager, month, "");
  if (!items) return 1;
  info->SetData(items.Get());
  if (manager->ExportObject(info.Get(), nullptr) != 0) return Fail(s, manager);
  s.out << RegisterMessage(manager) << "\n";
  return 0;
}

int PrintDividends(Session& s, IVKGXHLTaxManager* manager, const std::string& month,
                   const std::string& file) {
  IPtr<IVKGXHLTaxItems> items = LoadMonth(s, manager, month, "");
  if (!items) return 1;
  IPtr<tax::IPrintInfo> info = NewRegisterPrintInfo(items.Get());
  return PrintRegisterTo(s, file, [&] {
    return manager->PrintObject(info.Get(), nullptr) == 0 ? 0 : Fail(s, manager);
  });
}

}  // namespace

CommandRun SetupDividends(CLI::App& sub, GlobalOptions&) {
  auto args = std::make_shared<DividendsArgs>();
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  sub.require_subcommand(1);
  sub.fallthrough();
  args->list = sub.add_subcommand("list", "list the month's rows and their totals");
  args->list->add_option("--filter", args->filter,
                         "only rows whose company's name, stock code or taxpayer code contains it");
  args->importCmd =
      sub.add_subcommand("import", "import rows of the open month from a spreadsheet and store them");
  AddRegisterImportArgs(*args->importCmd, args->import);
  args->exportCmd = sub.add_subcommand("export", "export the month's rows to a spreadsheet");
  args->exportCmd->add_option("file", args->exportFile, "the .xlsx file to write")->required();
  args->print = sub.add_subcommand("print", "print the month's rows to a PDF file");
  args->print->add_option("file", args->pdfFile, "the PDF file to write")->required();
  args->save = sub.add_subcommand(
      "save", "recompute and check the open month's rows, store them and the declaration record");
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return 1;
    const std::string open = s.host.Session().Declaration().GetSDYF();
    const std::string month = args->month.empty() ? open : args->month;
    const bool writes = args->importCmd->parsed() || args->save->parsed();
    if (writes && month != open) {
      s.err << "taxhost: rows are written to the open month " << open << ", not " << month << "\n";
      return 1;
    }
    IPtr<IVKGXHLTaxManager> manager =
        ModuleService<IVKGXHLTaxManager>(s, false, "dividend tax register");
    if (!manager) return 1;
    if (args->list->parsed()) return ListDividends(s, manager.Get(), month, args->filter);
    if (args->importCmd->parsed()) return ImportDividends(s, manager.Get(), args->import);
    if (args->exportCmd->parsed())
      return ExportDividends(s, manager.Get(), month, args->exportFile);
    if (args->print->parsed()) return PrintDividends(s, manager.Get(), month, args->pdfFile);
    return SaveDividends(s, manager.Get(), month);
  };
}

}  // namespace app
