// The host's business functions: switches of the business logic.
#pragma once

#include "frame/f_CommonIntf.h"

namespace tax {

struct IBusinFuncs : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("13967D26-E60C-4B2C-A832-82F6F3A223F7");
  // Whether a large save may run with the database's synchronous writes off.
  virtual bool UseFastSave() = 0;
};

}  // namespace tax
