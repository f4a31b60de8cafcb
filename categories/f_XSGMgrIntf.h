// The service interface of the restricted-share transfer manager (code 0904).
#pragma once

#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"

namespace tax {

// The operations of ITaxItemManager, none of its own.
struct ITaxXSGManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("09C1DFCD-0D7D-4445-A719-5A4A7D3F9F4C");
};

}  // namespace tax
