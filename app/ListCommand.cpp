#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/CategoryArg.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_ColumnIntf.h"
#include "host/dict/DictJson.h"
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
  sub.add_option("category", args.category,
                 "the category: short name (ZCGZXJ), table (ZCGZXJMXB) or income item (0101)")
      ->required();
  sub.add_option("--month", args.month, "the income month, yyyymm (default: the open month)");
}

bool CheckMonth(Session& s, const std::string& month) {
  if (month.empty() || host::IsMonthText(month)) return true;
  s.err << "taxhost: --month \"" << month << "\" is no month of the form yyyymm\n";
  return false;
}

// The text to show for a manager's failure: the log's content for code 2.
std::string ErrorText(tax::ITaxItemManager* manager) {
  IPtr<tax::IErrorInfo> error;
  manager->GetErrorInfo(error);
  if (!error) return "the manager has no error object";
  const std::string text = error->GetErrorMsg();
  return text.empty() ? "the operation failed without a reason" : text;
}

}  // namespace

// Lists the records of one month: a line of the shown columns' captions,
// one line per record with the texts of those columns (tab-separated), then
// the totals.
CommandRun SetupList(CLI::App& sub, GlobalOptions&) {
  auto args = std::make_shared<MonthArgs>();
  AddMonthArgs(sub, *args);
  return [args](Session& s) {
    if (!CheckMonth(s, args->month)) return 1;
    std::string error;
    IPtr<tax::ITaxItemManager> manager = FindManager(s, args->category, error);
    if (!manager) {
      s.err << "taxhost: " << error << "\n";
      return 1;
    }
    IPtr<tax::ITaxQueryCondition> condition;
    manager->NewQueryCondition(condition);
    if (!args->month.empty()) {
      condition->SetSDYF_Q(args->month);
      condition->SetSDYF_Z(args->month);
    }
    IPtr<tax::ITaxItems> items;
    if (manager->LoadObjects(items, true, false, condition.Get(), nullptr, nullptr) != 0 ||
        !items) {
      s.err << "taxhost: " << ErrorText(manager.Get()) << "\n";
      return 1;
    }

    IPtr<tax::IColumnInfos> columns;
    manager->GetColumnInfos(columns);
    std::vector<int32_t> shown;
    std::string header;
    for (int32_t i = 0; columns && i < columns->GetCount(); ++i) {
      IPtr<tax::IColumnInfo> column;
      if (!columns->GetColumn(i, column) || !column || !column->GetVisible()) continue;
      header += (shown.empty() ? "" : "\t") + column->GetCaption();
      shown.push_back(i);
    }
    s.out << header << "\n";

    std::set<std::string> taxpayers;
    const int32_t count = items->GetCount();
    for (int32_t r = 0; r < count; ++r) {
      IPtr<tax::ITaxItem> item;
      items->GetTaxItem(r, item);
      if (!item) continue;
      taxpayers.insert(item->GetNSRID());
      std::string line;
      for (size_t c = 0; c < shown.size(); ++c) {
        std::string text;
        manager->GetColumnText(item.Get(), shown[c], text);
        line += (c ? "\t" : "") + text;
      }
      s.out << line << "\n";
    }
    s.out << "records: " << count << "  taxpayers: " << taxpayers.size()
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
    if (!CheckMonth(s, args->month)) return 1;
    std::string error;
    IPtr<tax::ITaxItemManager> manager = FindManager(s, args->category, error);
    if (!manager) {
      s.err << "taxhost: " << error << "\n";
      return 1;
    }
    IPtr<tax::ITaxItems> none;
    manager->NewTaxItems(none);
    const std::string params = "SAVETYPE=DELFFYF;DELSDYF=" + args->month + ";";
    const int32_t rc = manager->SaveObjects(none.Get(), params, nullptr);
    IPtr<tax::IErrorInfo> info;
    manager->GetErrorInfo(info);
    if (rc != 0 && rc != 6) {
      s.err << "taxhost: " << ErrorText(manager.Get()) << "\n";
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
