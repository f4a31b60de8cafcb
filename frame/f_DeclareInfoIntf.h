// The host's declaration settings read by key.
#pragma once

#include <string>

#include "frame/f_CommonIntf.h"

namespace tax {

// Import rules: one rule text per rule key and file kind, in the stored form
// (the header flag "1" or "0", one separator character, the rule body).
struct IDeclareInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("0725C4A7-6556-43CC-AF8D-D7EB35E9A19C");
  // The rule of spreadsheet files of the key; empty when none is stored.
  virtual std::string GetExcelImportRule(const std::string& key) = 0;
  // The rule of text files of the key; empty when none is stored.
  virtual std::string GetTextImportRule(const std::string& key) = 0;
};

}  // namespace tax
