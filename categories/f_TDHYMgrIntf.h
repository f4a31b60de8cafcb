// The service interface of the special-industry wages manager (code 0106).
#pragma once

#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"

namespace tax {

// The operations of ITaxItemManager, none of its own.
struct ITaxTDHYManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("F8F19432-D835-4D20-9BB9-B2797DEF3D27");
};

}  // namespace tax
