// The report-table tests' host: the wage managers' host (a real host on a
// temporary folder with a fresh SQLite file, the sample agent and its
// taxpayers, month 202403 open, the module loaded and started) and the
// report table's manager from the shared tax service.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/f_TaxPublic.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "report/f_KJSBItemImpl.h"
#include "report/f_KJSBMgrImpl.h"
#include "rtl/Format.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {

class KJSBTableTest : public WageManagerTest {
 protected:
  static IPtr<ITaxKJSBManager> Table() {
    IPtr<ITaxService> service;
    GetTaxService(service);
    IPtr<ITaxKJSBManager> m;
    service->GetKJSBManager(m);
    return m;
  }
  static TTaxKJSBManager* TableImpl() { return Impl<TTaxKJSBManager>(Table().Get()); }

  // The corrected months of tests/data/kjsb_corrected.sql, the declaration
  // records read again.
  void SeedCorrected() {
    std::ifstream in(std::string(TAX_SOURCE_DIR) + "/tests/data/kjsb_corrected.sql");
    std::stringstream text;
    text << in.rdbuf();
    Exec(text.str());
    RefreshRecords();
  }
  static void RefreshRecords() {
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    ASSERT_EQ(sb->Refresh(), 0);
  }

  // A condition of the months from..to.
  static IPtr<ITaxQueryCondition> Months(const std::string& from, const std::string& to) {
    IPtr<ITaxQueryCondition> c;
    Table()->NewQueryCondition(c);
    c->SetSDYF_Q(from);
    c->SetSDYF_Z(to);
    return c;
  }

  // The report's load; each row as "NSRID SDYF QSRQ YSBSE SJYNSE".
  static std::vector<std::string> Merged(ITaxQueryCondition* condition, int32_t expect = 0) {
    IPtr<ITaxKJSBManager> m = Table();
    IPtr<ITaxItems> items;
    EXPECT_EQ(m->LoadReportObjects(items, true, false, condition, nullptr, nullptr), expect)
        << Error(m.Get());
    std::vector<std::string> rows;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      rows.push_back(item->GetNSRID() + " " + item->GetSDYF() + " " +
                     rtl::FormatDateTime("mm-dd", item->GetQSRQ()) + " " +
                     rtl::FormatFloat("0", item->GetYSBSE()) + " " +
                     rtl::FormatFloat("0", item->GetSJYNSE()));
    }
    return rows;
  }
};

}  // namespace tax::testing
