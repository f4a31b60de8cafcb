/*
 * Carries command-line text to a category's manager and turns the manager's answers into lines on
 * the session's streams. A command's body gets its manager from ManagerOrReport first, since the
 * helpers that take a raw manager pointer use it without testing it for null. ShownColumns and
 * RowText work as a pair, the indexes of the first choosing the cells of the second. Failures pass
 * through ManagerMessage into FailureText, so a reported failure has some text.
 */
#include "app/CommandUtil.h"

#include <filesystem>
#include <exception>
#include <ostream>
#include <string>

#include "app/CategoryArg.h"
#include "core/f_TaxItemIntf.h"
#include "frame/f_ColumnIntf.h"
#include "host/dict/DictJson.h"
#include "host/report/ReportService.h"

namespace app {

void AddCategoryArg(CLI::App& sub, std::string& category) {
  sub.add_option("category", category,
                 "the category: short name (ZCGZXJ), table (ZCGZXJMXB) or income item (0101)")
      ->required();
}

bool CheckMonthOption(Session& s, const std::string& month, const char* option) {
  if (month.empty() || host::IsMonthText(month)) return true;
  s.err << "taxhost: " << option << " \"" << month << "\" is no month of the form yyyymm\n";
  return false;
}

tax::IPtr<tax::ITaxItemManager> ManagerOrReport(Session& s, const std::string& category) {
  std::string error;
  tax::IPtr<tax::ITaxItemManager> manager = FindManager(s, category, error);
  if (!manager) s.err << "taxhost: " << error << "\n";
  return manager;
}

std::string ManagerMessage(tax::ITaxItemManager* manager, int32_t* code,
                           const char* noErrorObject) {
  tax::IPtr<tax::IErrorInfo> error;
  manager->GetErrorInfo(error);
  if (code) *code = error ? error->GetCode() : 0;
  return error ? error->GetErrorMsg() : std::string(noErrorObject);
}

// An error object with an empty message also ends at the fixed text, as does a missing object when
// noErrorObject is empty, which is how PrintItems calls it.
std::string FailureText(tax::ITaxItemManager* manager, const char* noErrorObject) {
  const std::string text = ManagerMessage(manager, nullptr, noErrorObject);
  return text.empty() ? "the operation failed without a reason" : text;
}

int32_t RowsRead(const std::string& log, int32_t fallback) {
  static const std::string head = "共读取[";
  // The last summary counts when the log holds more than one; from 共读取[12]条信息 the text between the
  // brackets gives 12.
  const size_t at = log.rfind(head);
  if (at == std::string::npos) return fallback;
  const size_t from = at + head.size();
  const size_t to = log.find(']', from);
  try {
    return to == std::string::npos ? fallback : std::stoi(log.substr(from, to - from));
  } catch (const std::exception&) {
    // stoi throws on empty brackets, on text that does not start with a number and on a number too
    // large for int.
    return fallback;
  }
}

int32_t CountSaved(tax::ITaxItems* items) {
  int32_t saved = 0;
  const int32_t n = items ? items->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    tax::IPtr<tax::ITaxItem> item;
    items->GetTaxItem(i, item);
    std::string result;
    if (item) item->GetTagValue("SAVERESULT", result);
    if (result == "1") ++saved;
  }
  return saved;
}

int StoredStatus(int32_t stored, int32_t total) {
  // Tested before total is looked at, so 0 of 0 is a failure; 3 of 5 is partial and 5 of 5 is OK.
  if (stored <= 0) return kExitFailed;
  return stored < total ? kExitPartial : kExitOK;
}

tax::IPtr<tax::ITaxQueryCondition> MonthCondition(tax::ITaxItemManager* manager,
                                                  const std::string& month) {
  tax::IPtr<tax::ITaxQueryCondition> condition;
  manager->NewQueryCondition(condition);
  // Both ends of the range get the same month; without one the condition stays as the manager made
  // it.
  if (!month.empty()) {
    condition->SetSDYF_Q(month);
    condition->SetSDYF_Z(month);
  }
  return condition;
}

std::vector<int32_t> ShownColumns(tax::ITaxItemManager* manager, std::string& header) {
  tax::IPtr<tax::IColumnInfos> columns;
  manager->GetColumnInfos(columns);
  std::vector<int32_t> shown;
  header.clear();
  for (int32_t i = 0; columns && i < columns->GetCount(); ++i) {
    tax::IPtr<tax::IColumnInfo> column;
    if (!columns->GetColumn(i, column) || !column || !column->GetVisible()) continue;
    header += (shown.empty() ? "" : "\t") + column->GetCaption();
    // This is the place in the full list, hidden columns included, because RowText hands it to
    // GetColumnText: with column 1 of three hidden, 0 and 2 are kept.
    shown.push_back(i);
  }
  return shown;
}

std::string RowText(tax::ITaxItemManager* manager, tax::ITaxItem* item,
                    const std::vector<int32_t>& shown) {
  std::string line, text;
  for (size_t c = 0; c < shown.size(); ++c) {
    manager->GetColumnText(item, shown[c], text);
    if (c) line += '\t';
    line += text;
  }
  return line;
}

bool PrintItems(Session& s, tax::ITaxItemManager* manager, tax::ITaxItems* items,
                const std::string& out, tax::IProgressView* view) {
  tax::IPtr<tax::IPrintInfo> info;
  manager->NewPrintInfoWithItems(info);
  if (!info) {
    s.err << "taxhost: " << FailureText(manager, "") << "\n";
    return false;
  }
  info->SetItems(items);
  host::RegisterReportServices(s.host.FactoryImpl());
  const std::string file = std::filesystem::absolute(out).lexically_normal().string();
  // A named local lives through PrintObjects and the reading of LastPrint; a temporary would be
  // destroyed before the printing starts.
  host::TPrintOutputScope target(file);
  if (manager->PrintObjects(info.Get(), 0, view) != 0) {
    s.err << "taxhost: " << FailureText(manager, "") << "\n";
    return false;
  }
  const host::TPrintRecord& printed = host::LastPrint();
  s.out << "printed: " << printed.file << " (" << printed.records << " records, "
        << printed.pages << (printed.pages == 1 ? " page" : " pages") << ")\n";
  return true;
}

bool SplitOperation(const std::string& arg, std::string& op, std::string& value) {
  static const struct {
    const char* given;
    const char* op;
  } kOps[] = {{"=", "="},   {"+", "＋"},  {"-", "－"}, {"*", "×"}, {"/", "÷"},
              {"＋", "＋"}, {"－", "－"}, {"×", "×"},  {"÷", "÷"}};
  // Just the front of arg is compared, so "=-5" gives "=" and "-5", and "+10" gives "＋" and "10".
  // Sizes are in bytes, which takes a multi-byte sign off whole. Without a match op and value stay
  // untouched.
  for (const auto& o : kOps) {
    const std::string given = o.given;
    if (arg.compare(0, given.size(), given) != 0) continue;
    op = o.op;
    value = arg.substr(given.size());
    return true;
  }
  return false;
}

}  // namespace app
