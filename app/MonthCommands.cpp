// The commands that work on a category's month as a whole: its totals,
// zero-income records for the taxpayers without any, the carry-over from an
// earlier month and the edit of one column of every record.
#include <memory>
#include <ostream>
#include <string>

#include "app/CategoryArg.h"
#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "host/global/GlobalAccess.h"
#include "rtl/Format.h"

namespace app {

namespace {

using tax::IPtr;
using tax::ITaxItemManager;

// An operation's result, not an error code. Finish gives exit status 0 for it just as for 0, so a
// command that must tell the two apart has to look at the result itself, as the carry-over and the
// column edit do.
constexpr int32_t kNothingToDo = 6;
// Compared with the code that ManagerMessage hands back, never with an operation's result.
constexpr int32_t kLogFile = 2;

// The answer of an operation: its log on standard output when it wrote one,
// its failure on standard error. A run with nothing to do is no failure.
int Finish(Session& s, ITaxItemManager* manager, int32_t result) {
  int32_t code = 0;
  // Read once for both outcomes: on success the code helps decide whether the text is shown, on
  // failure the text is the reason.
  const std::string text = ManagerMessage(manager, &code);
  if (result == 0 || result == kNothingToDo) {
    // Result 0 with code 2 prints the log, and result 6 prints the text whatever the code is.
    // Result 0 with another code prints nothing here, so only the caller's own lines appear.
    if (code == kLogFile || result == kNothingToDo) s.out << text << "\n";
    return 0;
  }
  s.err << "taxhost: " << (text.empty() ? "the operation failed without a reason" : text) << "\n";
  return 1;
}

// The three amounts of the totals go through this one mask, so they come out in the same form.
std::string Money(rtl::Currency value) {
  return rtl::FormatFloat("#0.00", value);
}

// The column a --where NAME names: by caption, property or table column.
int32_t ColumnNamed(tax::IColumnInfos* columns, const std::string& name) {
  // The same answer as for an unknown name, so the caller's one test for a negative index also
  // covers a missing column list.
  if (!columns) return -1;
  // The order settles a name that fits twice: if it is one column's caption and another's property
  // name, the caption wins.
  int32_t index = columns->IndexOfCaption(name);
  if (index < 0) index = columns->IndexOfName(name);
  if (index < 0) index = columns->IndexOfFieldName(name);
  return index;
}

}  // namespace

// The four figures of a month: distinct taxpayers, income, tax payable and
// tax actually payable.
CommandRun SetupTotals(CLI::App& sub, GlobalOptions& options) {
  MarkReadOnly(sub, options);
  struct Args {
    std::string category, month;
  };
  // CLI11 keeps references to these strings and fills them while parsing, after this function has
  // returned. The copy of the pointer captured by the lambda keeps them alive until the command
  // has read them.
  auto args = std::make_shared<Args>();
  AddCategoryArg(sub, args->category);
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month, "--month")) return 1;
    IPtr<ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    // The totals take the month as a plain argument and the output names it, so an empty option is
    // replaced by the open declaration's month here.
    const std::string month =
        args->month.empty() ? s.host.Session().Declaration().GetSDYF() : args->month;
    int32_t rs = 0;
    rtl::Currency sre, ynse, sjynse;
    // The first call that fails stops the others, so the message Finish reads follows directly on
    // that failure and no partial figures are printed. The -1 is simply neither 0 nor 6, which
    // sends Finish down its failure branch.
    if (manager->GetTotalRS(month, rs, "") != 0 || manager->GetTotalSRE(month, sre, "") != 0 ||
        manager->GetTotalYNSE(month, ynse, "") != 0 ||
        manager->GetTotalSJYNSE(month, sjynse, "") != 0)
      return Finish(s, manager.Get(), -1);
    s.out << "month: " << month << "\n"
          << "taxpayers: " << rs << "\n"
          << "SRE: " << Money(sre) << "\n"
          << "YNSE: " << Money(ynse) << "\n"
          << "SJYNSE: " << Money(sjynse) << "\n";
    return 0;
  };
}

// Zero-income records of the open month for every usable taxpayer who has
// no record of the category yet.
CommandRun SetupGenerateZero(CLI::App& sub, GlobalOptions&) {
  struct Args {
    std::string category, sdxm;
  };
  auto args = std::make_shared<Args>();
  AddCategoryArg(sub, args->category);
  sub.add_option("--sdxm", args->sdxm,
                 "the income item of the new records (a category of several items needs it)");
  return [args](Session& s) {
    IPtr<ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<tax::INsrItems> taxpayers;
    if (manager->LoadNsrByOption(taxpayers, true, "", 0, nullptr, nullptr) != 0)
      return Finish(s, manager.Get(), -1);
    // No list and an empty list are treated alike: success with a count of 0, and the generation
    // is not called.
    if (!taxpayers || taxpayers->GetCount() == 0) {
      s.out << "generated: 0 (every usable taxpayer has records of the month)\n";
      return 0;
    }
    IPtr<tax::ITaxItems> made;
    manager->NewTaxItems(made);
    // With --sdxm X the parameters are "SDXM=X;". Without the option the key is left out
    // altogether rather than passed with an empty value.
    const std::string params = args->sdxm.empty() ? "" : "SDXM=" + args->sdxm + ";";
    const int32_t result =
        manager->GenerateZeroSRObjects(taxpayers.Get(), made.Get(), params, nullptr);
    // The manager's message comes first, then the count. A result of 6 also gives status 0 here,
    // so the count line follows in that case too.
    const int rc = Finish(s, manager.Get(), result);
    if (rc == 0)
      s.out << "generated: " << made->GetCount() << " of " << taxpayers->GetCount()
            << " taxpayers without records\n";
    return rc;
  };
}

// The records of an earlier month carried into the open month.
CommandRun SetupCarryOver(CLI::App& sub, GlobalOptions&) {
  struct Args {
    std::string category, from;
  };
  auto args = std::make_shared<Args>();
  AddCategoryArg(sub, args->category);
  // This month has no fallback to the open one: CLI11 rejects the command line when --from is
  // absent, before the lambda can run.
  sub.add_option("--from", args->from, "the earlier income month, yyyymm")->required();
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->from, "--from")) return 1;
    IPtr<ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<tax::ITaxItems> carried;
    manager->NewTaxItems(carried);
    const int32_t result = manager->ImportFromPreMonth(args->from, 0, carried.Get(), nullptr);
    const int rc = Finish(s, manager.Get(), result);
    // Both tests are needed: a result of 6 makes Finish return 0 as well, and then the manager's
    // text stands alone without a line about carried records.
    if (rc == 0 && result == 0)
      s.out << "carried: " << carried->GetCount() << " records from " << args->from << " into "
            << s.host.Session().Declaration().GetSDYF() << "\n";
    return rc;
  };
}

// One column of the open month's records set or changed by a value.
CommandRun SetupSetColumn(CLI::App& sub, GlobalOptions&) {
  struct Args {
    std::string category, column, operation, where;
  };
  auto args = std::make_shared<Args>();
  AddCategoryArg(sub, args->category);
  sub.add_option("column", args->column, "the column's caption as the grid shows it")->required();
  sub.add_option("operation", args->operation,
                 "=VALUE, +VALUE, -VALUE, *VALUE or /VALUE (write -- before a leading -)")
      ->required();
  sub.add_option("--where", args->where,
                 "NAME=VALUE: only the records whose column NAME (caption, property or table "
                 "column) shows or holds VALUE");
  return [args](Session& s) {
    // The operation and the form of --where are both checked before a manager is made, so a
    // mistyped argument ends the command before any record is loaded.
    std::string op, value;
    if (!SplitOperation(args->operation, op, value)) {
      s.err << "taxhost: \"" << args->operation
            << "\" starts with none of the operators = + - * /\n";
      return 1;
    }
    std::string whereName, whereValue;
    if (!args->where.empty()) {
      const size_t eq = args->where.find('=');
      // Only the first = divides the text: "A=b=c" gives the name A and the value "b=c". "=b" is
      // refused, because an empty name means no filter further down. "A=" is accepted and picks
      // the records whose text in that column is empty.
      if (eq == std::string::npos || eq == 0) {
        s.err << "taxhost: --where \"" << args->where << "\" is not NAME=VALUE\n";
        return 1;
      }
      whereName = args->where.substr(0, eq);
      whereValue = args->where.substr(eq + 1);
    }
    IPtr<ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;

    IPtr<tax::ITaxItems> month;
    if (manager->LoadObjects(month, true, false, nullptr, nullptr, nullptr) != 0 || !month)
      return Finish(s, manager.Get(), -1);
    // Without --where both pointers share the loaded list, so the edit gets every record of it.
    IPtr<tax::ITaxItems> chosen = month;
    if (!whereName.empty()) {
      IPtr<tax::IColumnInfos> columns;
      manager->GetColumnInfos(columns);
      const int32_t index = ColumnNamed(columns.Get(), whereName);
      IPtr<tax::IColumnInfo> column;
      // The index is tested first because it is also -1 when there is no column list; the later
      // tests would otherwise go through a null pointer.
      if (index < 0 || !columns->GetColumn(index, column) || !column) {
        s.err << "taxhost: --where: the category has no column \"" << whereName << "\"\n";
        return 1;
      }
      // This puts a separate list into chosen while month keeps the loaded one, so the loop can
      // read the one and add to the other.
      manager->NewTaxItems(chosen);
      for (int32_t i = 0; i < month->GetCount(); ++i) {
        IPtr<tax::ITaxItem> item;
        month->GetTaxItem(i, item);
        if (!item) continue;
        // The grid's text and the property's own text may differ, so either one may match. The
        // comparison is exact, including letter case and blanks.
        std::string shown, held;
        manager->GetColumnText(item.Get(), index, shown);
        item->GetPropTextByName(column->GetPropName(), held);
        if (shown == whereValue || held == whereValue) chosen->AddTaxItem(item.Get());
      }
    }
    const int32_t result =
        manager->ModifyEntireColumn(chosen.Get(), op, args->column, value, nullptr);
    const int rc = Finish(s, manager.Get(), result);
    // A result of 6 leaves here with status 0: Finish has already printed the reason, and no
    // counts follow.
    if (rc != 0 || result != 0) return rc;
    const int32_t total = chosen->GetCount();
    // Counted after the edit, as it depends on how each record came out of it. With 5 records
    // chosen and 3 stored, the line reads "3 of 5, refused: 2", and the same two numbers decide
    // the exit code.
    const int32_t stored = CountSaved(chosen.Get());
    s.out << "records changed: " << stored << " of " << total << ", refused: " << total - stored
          << "\n";
    return StoredStatus(stored, total);
  };
}

}  // namespace app
