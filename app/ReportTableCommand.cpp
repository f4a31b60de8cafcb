// taxhost report-table: the rows of the withholding report table of a month.
// For a month whose declaration was corrected each current row shows the tax
// declared for it before (YSBSE), and the earlier declaration's rows without
// a current counterpart follow with their declared tax and nothing payable.
// --revision N lists the rows of the earlier declaration of revision N as
// they were declared.
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "host/global/GlobalAccess.h"
#include "report/f_KJSBMgrIntf.h"
#include "rtl/Format.h"

namespace app {

namespace {

using tax::IPtr;

struct ReportTableArgs {
  std::string month;  // empty: the open declaration's month
  int revision = -1;  // -1: the current rows, joined for a corrected month
};

// The revision of the month's withholding report record, 0 when it has none.
int32_t MonthRevision(Session& s, const std::string& month) {
  IPtr<tax::ISBRecords> records;
  s.host.Session().Declaration().GetSBRecords(records);
  IPtr<tax::ISBRecord> record;
  if (!records || !records->Find(month, "SB0603", record) || !record) return 0;
  return record->GetXZCS();
}

}  // namespace

CommandRun SetupReportTable(CLI::App& sub, GlobalOptions& options) {
  MarkReadOnly(sub, options);
  auto args = std::make_shared<ReportTableArgs>();
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  sub.add_option("--revision", args->revision,
                 "list the earlier declaration of this revision, as it was declared")
      ->check(CLI::NonNegativeNumber);
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return kExitFailed;
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, "KJSB");
    if (!manager) return kExitFailed;
    IPtr<tax::ITaxKJSBManager> table = tax::Supports<tax::ITaxKJSBManager>(manager);
    if (!table) {
      s.err << "taxhost: the module's report table has no report load\n";
      return kExitFailed;
    }
    const std::string month =
        args->month.empty() ? s.host.Session().Declaration().GetSDYF() : args->month;
    IPtr<tax::ITaxQueryCondition> condition = MonthCondition(manager.Get(), month);
    IPtr<tax::ITaxItems> items;
    int32_t r = 0;
    if (args->revision >= 0) {
      condition->SetTag("XZCS=" + std::to_string(args->revision) + ";");
      r = manager->LoadObjects(items, true, false, condition.Get(), nullptr, nullptr);
    } else {
      r = table->LoadReportObjects(items, true, false, condition.Get(), nullptr, nullptr);
    }
    if (r != 0 || !items) {
      s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
      return kExitFailed;
    }

    std::string header;
    const std::vector<int32_t> shown = ShownColumns(manager.Get(), header);
    s.out << header << "\n";
    std::set<std::string> taxpayers;
    rtl::Currency declared, payable;
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      IPtr<tax::ITaxItem> item;
      items->GetTaxItem(i, item);
      if (!item) continue;
      taxpayers.insert(item->GetNSRID());
      declared = declared + item->GetYSBSE();
      payable = payable + item->GetSJYNSE();
      s.out << RowText(manager.Get(), item.Get(), shown) << "\n";
    }
    const int32_t revision = MonthRevision(s, month);
    s.out << "report table " << month;
    if (args->revision >= 0)
      s.out << " revision " << args->revision;
    else
      s.out << (revision != 0 ? " corrected (revision " + std::to_string(revision) + ")"
                              : std::string(" not corrected"));
    s.out << ": records: " << items->GetCount() << "  taxpayers: " << taxpayers.size()
          << "  YSBSE: " << rtl::FormatFloat("#0.00", declared)
          << "  SJYNSE: " << rtl::FormatFloat("#0.00", payable) << "\n";
    return kExitOK;
  };
}

}  // namespace app
