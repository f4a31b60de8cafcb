#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/CategoryArg.h"
#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_ColumnIntf.h"
#include "host/global/GlobalAccess.h"
#include "rtl/Format.h"

namespace app {

namespace {

using tax::IPtr;

// The command-line arguments of list and delete-month.
struct MonthArgs {
  std::string category;
  std::string month;  // empty: the open declaration's month
};

void AddMonthArgs(CLI::App& sub, MonthArgs& args) {
  AddCategoryArg(sub, args.category);
  sub.add_option("--month", args.month, "the income month, yyyymm (default: the open month)");
}

}  // namespace

// Lists the records of one month: a line of the shown columns' captions,
// one line per record with the texts of those columns (tab-separated), then
// the totals.
CommandRun SetupList(CLI::App& sub, GlobalOptions& options) {
  MarkReadOnly(sub, options);
  auto args = std::make_shared<MonthArgs>();
  AddMonthArgs(sub, *args);
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return 1;
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<tax::ITaxQueryCondition> condition = MonthCondition(manager.Get(), args->month);
    IPtr<tax::ITaxItems> items;
    if (manager->LoadObjects(items, true, false, condition.Get(), nullptr, nullptr) != 0 ||
        !items) {
      s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
      return 1;
    }

    std::string header;
    const std::vector<int32_t> shown = ShownColumns(manager.Get(), header);
    s.out << header << "\n";

    // The taxpayers are counted once the lines are out: their ids sorted,
    // the repeated ones left out (no set node per record).
    std::vector<std::string> taxpayers;
    const int32_t count = items->GetCount();
    taxpayers.reserve(static_cast<size_t>(count > 0 ? count : 0));
    // The lines go out in blocks of about 64 KB rather than one by one.
    constexpr size_t kBlock = 1 << 16;
    std::string block, text;
    block.reserve(kBlock + 4096);
    for (int32_t r = 0; r < count; ++r) {
      IPtr<tax::ITaxItem> item;
      items->GetTaxItem(r, item);
      if (!item) continue;
      taxpayers.push_back(item->GetNSRID());
      AppendRowText(manager.Get(), item.Get(), shown, block, text);
      block += '\n';
      if (block.size() >= kBlock) {
        s.out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
      }
    }
    s.out.write(block.data(), static_cast<std::streamsize>(block.size()));
    std::sort(taxpayers.begin(), taxpayers.end());
    const size_t distinct = static_cast<size_t>(
        std::unique(taxpayers.begin(), taxpayers.end()) - taxpayers.begin());
    s.out << "records: " << count << "  taxpayers: " << distinct
          << "  SRE: " << rtl::FormatFloat("#0.00", items->GetTotalSRE())
          << "  SJYNSE: " << rtl::FormatFloat("#0.00", items->GetTotalSJYNSE()) << "\n";
    return 0;
  };
}

// Deletes a whole month of one category through the manager's save (the
// month-delete save type, so the category's own checks and hooks run).
CommandRun SetupDeleteMonth(CLI::App& sub, GlobalOptions&) {
  auto args = std::make_shared<MonthArgs>();
  AddMonthArgs(sub, *args);
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return 1;
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<tax::ITaxItems> none;
    manager->NewTaxItems(none);
    const std::string params = "SAVETYPE=DELFFYF;DELSDYF=" + args->month + ";";
    const int32_t rc = manager->SaveObjects(none.Get(), params, nullptr);
    IPtr<tax::IErrorInfo> info;
    manager->GetErrorInfo(info);
    if (rc != 0 && rc != 6) {
      s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
      return 1;
    }
    if (info && info->GetCode() == 2) s.out << info->GetErrorMsg() << "\n";
    std::string caption;
    manager->GetCaption(caption);
    const std::string month =
        args->month.empty() ? s.host.Session().Declaration().GetSDYF() : args->month;
    s.out << "deleted: " << (caption.empty() ? args->category : caption) << " " << month << "\n";
    return 0;
  };
}

}  // namespace app
