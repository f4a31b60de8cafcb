// What the category commands share: the category argument, the check of a
// month option, the manager lookup with its report, a manager's texts and
// the query condition of one month.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"

namespace app {

// Adds the required "category" argument.
void AddCategoryArg(CLI::App& sub, std::string& category);

// True for an empty month (the open one) or one of the form yyyymm;
// otherwise the reason, naming option, on standard error and false.
bool CheckMonthOption(Session& s, const std::string& month, const char* option = "--month");

// The manager of category (see FindManager); null after the reason on
// standard error.
tax::IPtr<tax::ITaxItemManager> ManagerOrReport(Session& s, const std::string& category);

// The manager's message and, when code is given, its error code (0 without
// an error object); noErrorObject when the manager has no error object.
std::string ManagerMessage(tax::ITaxItemManager* manager, int32_t* code = nullptr,
                           const char* noErrorObject = "");

// The text to show for a manager's failure: its message, noErrorObject when
// it has no error object, and "the operation failed without a reason" when
// that text is empty.
std::string FailureText(tax::ITaxItemManager* manager,
                        const char* noErrorObject = "the manager has no error object");

// The rows an import read, from the summary of its log ("共读取[N]条信息"),
// or fallback when the log has none.
int32_t RowsRead(const std::string& log, int32_t fallback);

// How many items of the list the last save stored (their Tag SAVERESULT=1).
int32_t CountSaved(tax::ITaxItems* items);

// The exit status of a command that was to store total records and stored
// stored of them: kExitOK for all, kExitPartial for some, kExitFailed for none.
int StoredStatus(int32_t stored, int32_t total);

// A new query condition of the manager, limited to month when one is given.
tax::IPtr<tax::ITaxQueryCondition> MonthCondition(tax::ITaxItemManager* manager,
                                                  const std::string& month);

// The visible columns of the manager's column list, and the line of their
// captions (tab-separated) in header.
std::vector<int32_t> ShownColumns(tax::ITaxItemManager* manager, std::string& header);

// The manager's texts of the item's shown columns, tab-separated.
std::string RowText(tax::ITaxItemManager* manager, tax::ITaxItem* item,
                    const std::vector<int32_t>& shown);

// Prints the items through the manager to the PDF file out and says so; the
// failure on standard error and false otherwise.
bool PrintItems(Session& s, tax::ITaxItemManager* manager, tax::ITaxItems* items,
                const std::string& out, tax::IProgressView* view);

// The operator of a set-column argument and the value after it: "=", "+",
// "-", "*", "/" or the signs the module itself takes ("＋", "－", "×", "÷").
bool SplitOperation(const std::string& arg, std::string& op, std::string& value);

}  // namespace app
