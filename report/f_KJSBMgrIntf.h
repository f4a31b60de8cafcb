// The withholding-report managers: the report table's own manager and the
// two aggregated reports for domestic and for foreign personnel.
#pragma once

#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"
#include "report/f_TaxAggMgrIntf.h"

namespace tax {

// The withholding-report rows (table KJSDSBGB). Its own operations follow
// those of ITaxItemManager, appended by the unit that builds it.
struct ITaxKJSBManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("282A4366-077C-4D1B-A293-05E6367069DB");
};

// The report of domestic personnel; the tax service fills its member list.
struct ITaxKJSBManager_China : virtual ITaxAggregatedManager {
  static constexpr TGUID IID = MakeGUID("BADD8AAA-872C-41C6-A0AD-41AFDA0B69AF");
};

// The report of foreign personnel; the tax service fills its member list.
struct ITaxKJSBManager_Foreign : virtual ITaxAggregatedManager {
  static constexpr TGUID IID = MakeGUID("C94BDAAE-D90E-4680-8FC3-FBC00090DB88");
};

}  // namespace tax
