#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/CategoryArg.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "host/core/ProgressView.h"
#include "host/dict/DictJson.h"
#include "host/report/ReportService.h"

namespace app {

namespace {

using tax::IPtr;

struct PrintArgs {
  std::string category;
  std::string out;
  std::string month;  // empty: the open declaration's month
};

std::string ErrorText(tax::ITaxItemManager* manager) {
  IPtr<tax::IErrorInfo> error;
  manager->GetErrorInfo(error);
  const std::string text = error ? error->GetErrorMsg() : std::string();
  return text.empty() ? "the operation failed without a reason" : text;
}

}  // namespace

// Prints one category's records of a month to a PDF: the manager loads the
// month and prints it through the host's report engine with the category's
// layout. A progress bar runs on standard error when that is a terminal.
CommandRun SetupPrint(CLI::App& sub, GlobalOptions&) {
  auto args = std::make_shared<PrintArgs>();
  sub.add_option("category", args->category,
                 "the category: short name (ZCGZXJ), table (ZCGZXJMXB) or income item (0101)")
      ->required();
  sub.add_option("--out", args->out, "the PDF file to write")->required();
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  return [args](Session& s) {
    if (!args->month.empty() && !host::IsMonthText(args->month)) {
      s.err << "taxhost: --month \"" << args->month << "\" is no month of the form yyyymm\n";
      return 1;
    }
    std::string error;
    IPtr<tax::ITaxItemManager> manager = FindManager(s, args->category, error);
    if (!manager) {
      s.err << "taxhost: " << error << "\n";
      return 1;
    }
    IPtr<tax::IProgressView> view(
        tax::TInterfacedObject::Construct<host::THostProgressView>());

    IPtr<tax::ITaxQueryCondition> condition;
    manager->NewQueryCondition(condition);
    if (!args->month.empty()) {
      condition->SetSDYF_Q(args->month);
      condition->SetSDYF_Z(args->month);
    }
    IPtr<tax::ITaxItems> items;
    if (manager->LoadObjects(items, true, false, condition.Get(), view.Get(), nullptr) != 0 ||
        !items) {
      s.err << "taxhost: " << ErrorText(manager.Get()) << "\n";
      return 1;
    }

    IPtr<tax::IPrintInfo> info;
    manager->NewPrintInfoWithItems(info);
    if (!info) {
      s.err << "taxhost: " << ErrorText(manager.Get()) << "\n";
      return 1;
    }
    info->SetItems(items.Get());

    host::RegisterReportServices(s.host.FactoryImpl());
    const std::string out = std::filesystem::absolute(args->out).lexically_normal().string();
    host::TPrintOutputScope target(out);
    if (manager->PrintObjects(info.Get(), 0, view.Get()) != 0) {
      s.err << "taxhost: " << ErrorText(manager.Get()) << "\n";
      return 1;
    }
    const host::TPrintRecord& printed = host::LastPrint();
    s.out << "printed: " << printed.file << " (" << printed.records << " records, "
          << printed.pages << (printed.pages == 1 ? " page" : " pages") << ")\n";
    return 0;
  };
}

}  // namespace app
