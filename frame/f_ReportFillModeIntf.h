// The host's report-fill-mode service: how the reports of the open
// declaration are filled in. The module only reads the mode.
#pragma once

#include <string>

#include "frame/f_CommonIntf.h"

namespace tax {

struct IReportFillModeManager : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("5F10B84F-FC93-4507-808B-EE152B65CB87");
  // The fill mode of the open declaration; empty when none is set.
  virtual std::string GetFillMode() = 0;
};

}  // namespace tax
