// The fiscal unified-pay manager: a business object of its own, not a
// tax-item manager. Its operations are appended by the unit that builds it.
#pragma once

#include "frame/f_CommonIntf.h"

namespace tax {

struct ITaxCZTFManager : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("7D1F76E5-5FC1-4512-9B8C-06AE499ECAB9");
};

}  // namespace tax
