// The withholding-report managers: the report table's own manager and the
// two aggregated reports for domestic and for foreign personnel.
#pragma once

#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"
#include "report/f_TaxAggMgrIntf.h"

namespace tax {

// The withholding-report rows (table KJSDSBGB and its change table, one set
// of rows per revision XZCS). The manager operations of ITaxItemManager,
// then the report's own load.
struct ITaxKJSBManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("282A4366-077C-4D1B-A293-05E6367069DB");
  // The report's load of the condition's months (the open month without a
  // condition): the current rows, and for a month whose declaration was
  // corrected, beside each current row the tax declared for it before (its
  // YSBSE) and every row of the earlier declaration that has no current
  // counterpart (its declared tax in YSBSE, nothing payable). Rows whose
  // taxpayer cannot be refreshed (updateNsrInfo) go to errorItems. The
  // generic LoadObjects reads the current table only. 0, or -1 with the
  // reason in the error object.
  virtual int32_t LoadReportObjects(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                                    ITaxQueryCondition* condition, IProgressView* progress,
                                    ITaxItems* errorItems) = 0;  // 81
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
