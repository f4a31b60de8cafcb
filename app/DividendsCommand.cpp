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

// CLI11 writes the words of the command line into these fields by reference, and the run function
// that SetupDividends returns reads them later, so one object has to serve both.
struct DividendsArgs {
  std::string month;  // empty: the open declaration's month
  std::string filter;
  RegisterImportArgs import;
  std::string exportFile;
  std::string pdfFile;
  // The subcommands belong to the parent CLI::App; these pointers only serve to ask parsed() which
  // action was chosen.
  CLI::App* list = nullptr;
  CLI::App* importCmd = nullptr;
  CLI::App* exportCmd = nullptr;
  CLI::App* print = nullptr;
  CLI::App* save = nullptr;
};

std::string Money(rtl::Currency value) { return rtl::FormatFloat("#0.00", value); }

// A null result means the failure went through RegisterFail here already, so callers only return
// kExitFailed. A call that reports success but hands back no list counts as failed too.
IPtr<IVKGXHLTaxItems> LoadMonth(Session& s, IVKGXHLTaxManager* manager, const std::string& month,
                                const std::string& filter) {
  IPtr<IVKGXHLTaxItems> items;
  if (manager->LoadObject(items, month, filter, nullptr) != 0 || !items) {
    RegisterFail(s, manager);
    return nullptr;
  }
  return items;
}

int ListDividends(Session& s, IVKGXHLTaxManager* manager, const std::string& month,
                  const std::string& filter) {
  IPtr<tax::IColumnInfos> columns;
  manager->GetColumnInfos(columns);
  // The column list serves only as a test made before the rows are loaded; printing gets the
  // manager, not this list.
  if (!columns || columns->GetCount() == 0) return RegisterFail(s, manager);
  IPtr<IVKGXHLTaxItems> items = LoadMonth(s, manager, month, filter);
  if (!items) return kExitFailed;
  PrintRegisterRows<tax::IVKGXHLTaxItem>(s, manager, items.Get());
  // The totals are taken over the same list that was printed, so with --filter they cover only the
  // rows the filter let through.
  s.out << "month: " << month << "  rows: " << items->GetCount()
        << "  companies: " << manager->StatisticCompCount(items.Get())
        << "  SRE: " << Money(manager->StatisticSRE(items.Get()))
        << "  YNSSDE: " << Money(manager->StatisticYNSSDE(items.Get()))
        << "  YNSE: " << Money(manager->StatisticYNSE(items.Get())) << "\n";
  return kExitOK;
}

// Recomputes and checks every row of the open month, then saves them all;
// a row that fails its check stops the save before anything changes.
int SaveDividends(Session& s, IVKGXHLTaxManager* manager, const std::string& month) {
  // The filter is empty so that the recomputation and the save cover the whole month, not a part
  // of it.
  IPtr<IVKGXHLTaxItems> items = LoadMonth(s, manager, month, "");
  if (!items) return kExitFailed;
  for (int32_t r = 0; r < items->GetCount(); ++r) {
    IPtr<tax::IVKGXHLTaxItem> item;
    items->GetItem(r, item);
    // The recomputation comes first so that Verify judges the new amounts, not the loaded ones.
    item->CalcTax();
    std::string field, message;
    if (item->Verify(field, message, "") != 0) {
      // Rows are counted from 1 for the user: a failure at r = 2 is shown as row 3. Rows after the
      // first failing one are not checked.
      s.err << "taxhost: row " << r + 1 << " (" << field << "): " << message
            << "; nothing was stored\n";
      return kExitFailed;
    }
  }
  // The rows were loaded from the register, hence an update and not an insert. A month without
  // rows skips the loop and still comes here with its empty list.
  return SaveRegister(s, manager, items.Get(), "SAVETYPE=UPDATE;");
}

}  // namespace

CommandRun SetupDividends(CLI::App& sub, GlobalOptions&) {
  // Shared ownership, because the options are bound to these fields now but filled and read after
  // this function has returned; the copy held by the returned function keeps them alive.
  auto args = std::make_shared<DividendsArgs>();
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  // Exactly one action is required, which is why the run function can treat print as what is left
  // after testing the others.
  sub.require_subcommand(1);
  // Lets --month, an option of the parent, stand after the action too, as in "list --month
  // 202603". Subcommands take this setting over when they are added, so it has to come before
  // them.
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
    if (!CheckMonthOption(s, args->month)) return kExitFailed;
    const std::string open = s.host.Session().Declaration().GetSDYF();
    const std::string month = args->month.empty() ? open : args->month;
    const bool writes = args->importCmd->parsed() || args->save->parsed();
    // With 202603 open, "save --month 202603" passes and "save --month 202602" stops here, before
    // the manager is even made. The import below is not given a month, so this test is what keeps
    // another month from being ignored silently.
    if (writes && month != open) {
      s.err << "taxhost: rows are written to the open month " << open << ", not " << month << "\n";
      return kExitFailed;
    }
    IPtr<IVKGXHLTaxManager> manager =
        ModuleService<IVKGXHLTaxManager>(s, false, "dividend tax register");
    if (!manager) return kExitFailed;
    if (args->list->parsed()) return ListDividends(s, manager.Get(), month, args->filter);
    if (args->importCmd->parsed())
      return ImportRegister<IVKGXHLTaxItems>(s, manager.Get(), args->import, "VKGXHLMXB");
    if (args->save->parsed()) return SaveDividends(s, manager.Get(), month);
    // Only export and print get this far; both take the month unfiltered.
    IPtr<IVKGXHLTaxItems> items = LoadMonth(s, manager.Get(), month, "");
    if (!items) return kExitFailed;
    if (args->exportCmd->parsed())
      return ExportRegister(s, manager.Get(), items.Get(), args->exportFile);
    return PrintRegister(s, manager.Get(), items.Get(), args->pdfFile);
  };
}

}  // namespace app
