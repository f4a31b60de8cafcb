// The aggregated manager: a tax-item manager that sums an ordered list of
// category managers (the withholding reports build on it).
#pragma once

#include "core/f_TaxIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"

namespace tax {

struct ITaxAggregatedManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("CBC320E4-C610-40AF-9F3A-4043DE816974");
  // The member list itself (not a copy): the managers that the report sums.
  virtual void GetManagers(IPtr<ITaxItemManagers>& managers) = 0;
};

}  // namespace tax
