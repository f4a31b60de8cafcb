// The service interface of the restricted-share transfer manager (code 0904)
// and its query condition, which adds the securities account.
#pragma once

#include <string>

#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"

namespace tax {

// The operations of ITaxItemManager, none of its own.
struct ITaxXSGManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("09C1DFCD-0D7D-4445-A719-5A4A7D3F9F4C");
};

// The tax query condition with the securities account to filter by: the
// methods of ITaxQueryCondition, then the read and the write of ZJZHH.
struct ITaxXSGQueryCondition : virtual ITaxQueryCondition {
  static constexpr TGUID IID = MakeGUID("1D7EE89B-1B23-41AA-BBD2-F6F06172B842");
  virtual std::string GetZJZHH() = 0;
  virtual void SetZJZHH(const std::string& value) = 0;
};

}  // namespace tax
