// taxhost report: the month's withholding report of domestic (china) or
// foreign (foreign) personnel. It lists the rows of every category of the
// report, category after category, and the report's totals; on request it
// first carries an earlier month over and edits a column of every row, and
// afterwards saves the recomputed rows through the report, prints the
// report to a PDF and exports it. Every step runs through the report's
// manager, so what several categories say comes out as one log.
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
#include "host/core/ProgressView.h"
#include "host/files/FileServices.h"
#include "host/global/GlobalAccess.h"
#include "report/f_TaxAggMgrIntf.h"
#include "rtl/Format.h"

namespace app {

namespace {

using tax::IPtr;
using tax::ITaxItemManager;

constexpr int32_t kNothingToDo = 6;

struct ReportArgs {
  std::string half;
  std::string month;  // empty: the open declaration's month
  bool save = false;
  std::string print;
  std::string exportFile;
  std::string carryFrom;
  std::vector<std::string> setColumn;  // caption, operation
};

// The outcome of one step: its log on standard output when it succeeded
// (or had nothing to do), its failure on standard error. True on success.
bool StepDone(Session& s, ITaxItemManager* report, int32_t result, const char* step) {
  // The host answers a log file's content as the message.
  const std::string text = ManagerMessage(report);
  if (result == 0 || result == kNothingToDo) {
    if (!text.empty()) s.out << text << "\n";
    return true;
  }
  s.err << "taxhost: " << step << ": " << (text.empty() ? "failed without a reason" : text)
        << "\n";
  return false;
}

std::string Money(rtl::Currency value) { return rtl::FormatFloat("#0.00", value); }

// The report's member categories, in its order.
std::vector<IPtr<ITaxItemManager>> Members(ITaxItemManager* report) {
  std::vector<IPtr<ITaxItemManager>> members;
  IPtr<tax::ITaxAggregatedManager> aggregated =
      tax::Supports<tax::ITaxAggregatedManager>(IPtr<ITaxItemManager>(report));
  IPtr<tax::ITaxItemManagers> list;
  if (aggregated) aggregated->GetManagers(list);
  for (int32_t m = 0; list && m < list->GetCount(); ++m) {
    IPtr<ITaxItemManager> member;
    list->Get(m, member);
    if (member) members.push_back(member);
  }
  return members;
}

// The records a whole-column edit of the report's column caption is to
// change: those whose category shows that column.
int32_t EditableRecords(ITaxItemManager* report, tax::ITaxItems* items,
                        const std::string& caption) {
  IPtr<tax::IColumnInfos> columns;
  report->GetColumnInfos(columns);
  const std::string field = columns ? columns->GetFieldNameByCaption(caption) : "";
  if (field.empty()) return 0;
  const std::vector<IPtr<ITaxItemManager>> members = Members(report);
  int32_t count = 0;
  for (int32_t r = 0; r < items->GetCount(); ++r) {
    IPtr<tax::ITaxItem> item;
    items->GetTaxItem(r, item);
    if (!item || item->IndexOfProp(field) == -1) continue;
    for (const IPtr<ITaxItemManager>& member : members) {
      if (!member->HasSDXM(item->GetSDXM())) continue;
      IPtr<tax::IColumnInfos> own;
      member->GetColumnInfos(own);
      if (own && !own->GetCaptionByFieldName(field).empty()) ++count;
      break;
    }
  }
  return count;
}

// What a step stored of the records it was to store, on standard output;
// its exit status.
int StoredStep(Session& s, const char* what, tax::ITaxItems* items, int32_t total) {
  const int32_t stored = CountSaved(items);
  s.out << what << ": " << stored << " of " << total << ", refused: " << total - stored << "\n";
  return StoredStatus(stored, total);
}

// The rows of each category of the report under the category's caption,
// then the report's totals of the month.
bool ListReport(Session& s, ITaxItemManager* report, tax::ITaxItems* items,
                const std::string& month) {
  std::string header;
  const std::vector<int32_t> shown = ShownColumns(report, header);
  for (const IPtr<ITaxItemManager>& member : Members(report)) {
    std::vector<IPtr<tax::ITaxItem>> rows;
    for (int32_t r = 0; r < items->GetCount(); ++r) {
      IPtr<tax::ITaxItem> item;
      items->GetTaxItem(r, item);
      if (item && member->HasSDXM(item->GetSDXM())) rows.push_back(item);
    }
    if (rows.empty()) continue;
    std::string caption;
    member->GetCaption(caption);
    s.out << "== " << caption << " (" << rows.size() << ")\n" << header << "\n";
    for (const IPtr<tax::ITaxItem>& item : rows) s.out << RowText(report, item.Get(), shown) << "\n";
  }
  int32_t rs = 0;
  rtl::Currency sre, ynse, sjynse;
  if (report->GetTotalRS(month, rs, "") != 0 || report->GetTotalSRE(month, sre, "") != 0 ||
      report->GetTotalYNSE(month, ynse, "") != 0 ||
      report->GetTotalSJYNSE(month, sjynse, "") != 0) {
    s.err << "taxhost: totals: " << FailureText(report) << "\n";
    return false;
  }
  s.out << "report " << month << ": records: " << items->GetCount() << "  taxpayers: " << rs
        << "  SRE: " << Money(sre) << "  YNSE: " << Money(ynse) << "  SJYNSE: " << Money(sjynse)
        << "\n";
  return true;
}

}  // namespace

CommandRun SetupReport(CLI::App& sub, GlobalOptions& options) {
  auto args = std::make_shared<ReportArgs>();
  // Only listing, printing and exporting write nothing.
  sub.final_callback([args, &options] {
    if (!args->save && args->carryFrom.empty() && args->setColumn.empty()) options.readOnly = true;
  });
  sub.add_option("half", args->half, "china (domestic personnel) or foreign (foreign personnel)")
      ->required()
      ->check(CLI::IsMember({"china", "foreign"}));
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  sub.add_option("--carry-over", args->carryFrom,
                 "first carry the records of this earlier month, yyyymm, into the open month");
  sub.add_option("--set-column", args->setColumn,
                 "CAPTION OPERATION: first set or change that column of the month's records "
                 "(=VALUE, +VALUE, -VALUE, *VALUE or /VALUE)")
      ->expected(2);
  sub.add_flag("--save", args->save,
               "recompute every record and save the report (the dependent records follow)");
  sub.add_option("--print", args->print, "print the report to this PDF file");
  sub.add_option("--export", args->exportFile,
                 "export the report to this file (.xlsx, or .csv/.txt for a text file)");
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month) || !CheckMonthOption(s, args->carryFrom, "--carry-over"))
      return kExitFailed;
    std::string op, value;
    if (!args->setColumn.empty() && !SplitOperation(args->setColumn[1], op, value)) {
      s.err << "taxhost: --set-column: \"" << args->setColumn[1]
            << "\" starts with none of the operators = + - * /\n";
      return kExitFailed;
    }
    IPtr<ITaxItemManager> report =
        ManagerOrReport(s, args->half == "china" ? "KJSB_China" : "KJSB_Foreign");
    if (!report) return kExitFailed;
    // Every step runs in the command's one write transaction: a failed step
    // leaves nothing stored; a step that stored part makes the exit status 2.
    int status = kExitOK;
    IPtr<tax::IProgressView> view(tax::TInterfacedObject::Construct<host::THostProgressView>());
    const std::string month =
        args->month.empty() ? s.host.Session().Declaration().GetSDYF() : args->month;

    if (!args->carryFrom.empty()) {
      IPtr<tax::ITaxItems> carried;
      report->NewTaxItems(carried);
      const int32_t r = report->ImportFromPreMonth(args->carryFrom, 0, carried.Get(), view.Get());
      if (!StepDone(s, report.Get(), r, "carry-over")) return kExitFailed;
      s.out << "carried: " << carried->GetCount() << " records from " << args->carryFrom << "\n";
    }

    // The report's own row list: a save through the report brings the
    // dependent rows it holds into line with the saved wages.
    IPtr<tax::IItems> page;
    report->GetPageItems1(page);
    IPtr<tax::ITaxItems> items = tax::Supports<tax::ITaxItems>(page);
    IPtr<tax::ITaxQueryCondition> condition = MonthCondition(report.Get(), args->month);
    auto load = [&]() {
      if (report->LoadObjects(items, true, false, condition.Get(), view.Get(), nullptr) == 0 &&
          items)
        return true;
      s.err << "taxhost: " << FailureText(report.Get()) << "\n";
      return false;
    };
    if (!load()) return kExitFailed;

    if (!args->setColumn.empty()) {
      const int32_t total = EditableRecords(report.Get(), items.Get(), args->setColumn[0]);
      const int32_t r =
          report->ModifyEntireColumn(items.Get(), op, args->setColumn[0], value, view.Get());
      if (!StepDone(s, report.Get(), r, "set-column")) return kExitFailed;
      status = std::max(status, StoredStep(s, "records changed", items.Get(), total));
      if (status == kExitFailed || !load()) return kExitFailed;
    }
    if (args->save) {
      for (int32_t i = 0; i < items->GetCount(); ++i) {
        IPtr<tax::ITaxItem> item;
        items->GetTaxItem(i, item);
        if (item && item->CalcTax("") == -1) {
          IPtr<tax::IErrorInfo> why;
          item->GetErrorInfo(why);
          s.err << "taxhost: save: " << item->GetXM() << " (" << item->GetSDXM()
                << "): " << (why ? why->GetErrorMsg() : std::string()) << "\n";
          return kExitFailed;
        }
      }
      const int32_t r = report->SaveObjects(items.Get(), "SAVETYPE=UPDATE;", view.Get());
      if (!StepDone(s, report.Get(), r, "save")) return kExitFailed;
      status = std::max(status, StoredStep(s, "records saved", items.Get(), items->GetCount()));
      if (status == kExitFailed) return kExitFailed;
    }

    if (!ListReport(s, report.Get(), items.Get(), month)) return kExitFailed;

    if (!args->print.empty() && !PrintItems(s, report.Get(), items.Get(), args->print, view.Get()))
      return kExitFailed;
    if (!args->exportFile.empty()) {
      IPtr<host::files::THostImportExportInfo> info(
          tax::TInterfacedObject::Construct<host::files::THostImportExportInfo>());
      info->SetFileName(args->exportFile);
      info->SetFileKind(host::files::THostImportExportInfo::KindOfFileName(args->exportFile));
      info->SetItems(items.Get());
      if (report->ExprotObjects(info.Get(), view.Get()) != 0) {
        s.err << "taxhost: export: " << FailureText(report.Get()) << "\n";
        return kExitFailed;
      }
      s.out << FailureText(report.Get()) << "\n";
    }
    return status;
  };
}

}  // namespace app
