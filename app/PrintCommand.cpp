#include <memory>
#include <ostream>
#include <string>

#include "app/CategoryArg.h"
#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "host/core/ProgressView.h"

namespace app {

namespace {

using tax::IPtr;

struct PrintArgs {
  std::string category;
  std::string out;
  std::string month;  // empty: the open declaration's month
};

}  // namespace

// Prints one category's records of a month to a PDF: the manager loads the
// month and prints it through the host's report engine with the category's
// layout. A progress bar runs on standard error when that is a terminal.
CommandRun SetupPrint(CLI::App& sub, GlobalOptions& options) {
  MarkReadOnly(sub, options);
  auto args = std::make_shared<PrintArgs>();
  AddCategoryArg(sub, args->category);
  sub.add_option("--out", args->out, "the PDF file to write")->required();
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return 1;
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<tax::IProgressView> view(
        tax::TInterfacedObject::Construct<host::THostProgressView>());

    IPtr<tax::ITaxQueryCondition> condition = MonthCondition(manager.Get(), args->month);
    IPtr<tax::ITaxItems> items;
    if (manager->LoadObjects(items, true, false, condition.Get(), view.Get(), nullptr) != 0 ||
        !items) {
      s.err << "taxhost: " << FailureText(manager.Get(), "") << "\n";
      return 1;
    }

    return PrintItems(s, manager.Get(), items.Get(), args->out, view.Get()) ? 0 : 1;
  };
}

}  // namespace app
