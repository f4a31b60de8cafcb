// Small helpers the managers of the core, the categories and the report
// registers share.
#include "core/f_TaxMgrHelpers.h"

#include <filesystem>

#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "platform/plat.h"
#include "rtl/Exception.h"

namespace tax {

int32_t AgentId() { return Acquire(GetKjywrInfo)->GetKJYWRID(); }

std::string CurrentSDYF() { return Acquire(GetSBInfo)->GetSDYF(); }

std::string ParamValue(const std::string& params, const char* key) {
  std::string value;
  Acquire(GetBaseFuncs)->GetParamValue(params, key, value);
  return value;
}

// The comparison is exact, so a save type in lower case does not count.
bool IsMonthDelete(const std::string& saveType) {
  return saveType == "DELFFYF" || saveType == "CANCELFFYF";
}

void ProcessMessages() { plat_ProcessMessages(); }

const std::string& LogRule() {
  // Built on the first call and kept until the program ends, so the returned reference may be
  // held.
  static const std::string rule(51, '=');
  return rule;
}

bool FileExists(const std::string& name) {
  // With the error code, a path that cannot be examined gives false instead of raising. An
  // existing directory counts as existing.
  std::error_code ec;
  return !name.empty() && std::filesystem::exists(name, ec);
}

IPtr<IMemDataSet> NewMemDataSet() {
  IPtr<IServiceFactory> factory;
  GetServiceFactory(factory);
  IPtr<IInterface> made;
  // A success without an object is treated like a failure.
  if (!factory->CreateObject(GUIDToString(IMemDataSet::IID), IMemDataSet::IID, made) || !made)
    throw rtl::Exception("主程序未提供内存数据集。");
  IPtr<IMemDataSet> dataSet = Supports<IMemDataSet>(made);
  if (!dataSet) throw rtl::Exception("主程序未提供内存数据集。");
  return dataSet;
}

// dataSet is used only when ok is false, and must not be null then.
void CheckMemDataSet(bool ok, IMemDataSet* dataSet) {
  if (!ok) throw rtl::Exception("打印数据集：" + dataSet->GetErrorText());
}

std::vector<std::string> SplitImportRule(const std::string& text) {
  std::vector<std::string> items;
  const size_t n = text.size();
  size_t i = 0;
  // `1|"a|b" |c` gives three items: `1`, `"a|b" ` and `c`. Blanks after an item stay in it, and
  // the import trims them.
  while (i < n) {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    std::string item;
    while (i < n && text[i] != '|' && text[i] != '\r' && text[i] != '\n') {
      if (text[i] == '"' || text[i] == '\'') {
        // Inside the quotation marks line breaks do not split either, and a mark that is never
        // closed takes the rest of the text into the item.
        const char quote = text[i];
        item += text[i++];
        while (i < n && text[i] != quote) item += text[i++];
        if (i < n) item += text[i++];
      } else {
        item += text[i++];
      }
    }
    if (!item.empty()) items.push_back(item);
    if (i < n) ++i;  // the separator
  }
  return items;
}

}  // namespace tax
