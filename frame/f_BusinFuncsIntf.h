// The host's business functions: switches of the business logic and the
// report engine's print calls.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"

namespace tax {

struct IMemDataSet;
struct IStringList;

struct IBusinFuncs : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("13967D26-E60C-4B2C-A832-82F6F3A223F7");
  // Whether a large save may run with the database's synchronous writes off.
  virtual bool UseFastSave() = 0;

  // Prints a dataset through the report engine: the report template, the
  // printer settings and the category's layout (see docs/REPORTS.md) with
  // the dataset's records and the parameters (name=value). The host tells
  // the three files apart by their content, so callers may name them in
  // either order of the two argument lists below. direct: print without a
  // preview. extra: a second list that callers leave empty. True when
  // printed; false and the reason in errorText (a refused file is named).
  virtual bool PrintReport(const std::string& printerSetFile, const std::string& layoutFile,
                           const std::string& templateFile, bool direct, int32_t reserved,
                           intptr_t windowHandle, IMemDataSet* dataSet, IStringList* params,
                           std::string& errorText, IStringList* extra) = 0;
  // The same print with the engine's further switches; direct is nonzero for
  // a print without a preview, the reserved arguments are the engine's.
  virtual bool PrintReportEx(const std::string& reportFile, const std::string& layoutFile,
                             const std::string& printerSetFile, int32_t direct,
                             int32_t reserved1, intptr_t windowHandle, IMemDataSet* dataSet,
                             IStringList* params, int32_t reserved2, int32_t reserved3,
                             int32_t reserved4, int32_t reserved5, int32_t reserved6,
                             std::string& errorText, IStringList* extra,
                             int32_t reserved7) = 0;
};

}  // namespace tax
