// Finding the manager of a category named on the command line.
#pragma once

#include <string>

#include "app/Commands.h"
#include "core/f_TaxIntf.h"
#include "core/f_TaxMgrIntf.h"

namespace app {

// The manager of a category named on the command line: the category's short
// name as in the tax service's getters (ZCGZXJ, WJRYGZXJ, QNYCXJJ, ...), its
// table name (ZCGZXJMXB) or one of its income-item codes (0101). It is taken
// from the module's tax service and initialised. Null and the reason in error.
tax::IPtr<tax::ITaxItemManager> FindManager(Session& s, const std::string& category,
                                            std::string& error);

// The module's tax service, shared by the host; null and the reason in error.
tax::IPtr<tax::ITaxService> FindTaxService(Session& s, std::string& error);

}  // namespace app
