// Small helpers the managers of the core, the categories and the report
// registers share: the open agent and month, save parameters, the message
// loop, log files, the host's print dataset, a scope guard and the split of
// an import rule.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/f_CommonIntf.h"
#include "frame/f_MemDataSetIntf.h"

namespace tax {

// The open withholding agent's id.
int32_t AgentId();
// The open declaration's income month.
std::string CurrentSDYF();

// The value of key in a "KEY=value;" parameter text; empty when absent.
std::string ParamValue(const std::string& params, const char* key);
// Whether a save type deletes a whole month ("DELFFYF", "CANCELFFYF").
bool IsMonthDelete(const std::string& saveType);

// Lets the host's message loop run.
void ProcessMessages();

// A line of 51 "=", the rule between the parts of a log file.
const std::string& LogRule();

// Whether a file of that name exists; false for an empty name.
bool FileExists(const std::string& name);

// A new in-memory dataset, made by the host under the class key of its
// interface; raises when the host has none.
IPtr<IMemDataSet> NewMemDataSet();

// The dataset keeps its reason instead of raising; a print raises it so
// that the guard around it logs it.
void CheckMemDataSet(bool ok, IMemDataSet* dataSet);

// Runs its action on every way out of a scope. An action that raises is
// ignored: closing a progress view or emptying a service must not hide the
// operation's own result.
template <class F>
class TFinally {
 public:
  explicit TFinally(F f) : f_(std::move(f)) {}
  ~TFinally() {
    try {
      f_();
    } catch (...) {
    }
  }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

 private:
  F f_;
};

// The items of an import rule: split at "|" and at line breaks, blanks and
// line breaks before an item skipped, empty items dropped; a single or
// double quotation mark opens a stretch, closed by the same mark, in which
// "|" does not split (the marks stay in the item).
std::vector<std::string> SplitImportRule(const std::string& text);

}  // namespace tax
