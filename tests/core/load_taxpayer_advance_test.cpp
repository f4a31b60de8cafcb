// The ADVANCE key of the taxpayer search: the attribute conditions (SFGY,
// SFGDTZZ, SFCJLSGL, SFWJR) apply while advanced search is on, which is the
// host's default; only the exact value "TRUE" keeps it on once the key is
// given, and an empty value leaves the default.
#include "tests/core/load_fixture.h"

namespace tax::testing {
namespace {

using TaxpayerAdvanceTest = LoadTest;

TEST_F(TaxpayerAdvanceTest, AdvanceDecidesWhetherTheAttributesCount) {
  struct Case {
    const char* params;
    const char* ids;
  };
  // The usable taxpayers of the month: 1001, 1002, 1003, 1006, 1007; the
  // foreigners (SFWJR 1) are 1006 and 1007, the one with restricted shares
  // (SFCJLSGL 1) is 1003.
  const Case cases[] = {
      {"SFWJR=1;", "1006,1007"},
      {"ADVANCE=;SFWJR=1;", "1006,1007"},
      {"ADVANCE=TRUE;SFWJR=1;", "1006,1007"},
      {"ADVANCE=TRUE;SFCJLSGL=1;", "1003"},
      {"ADVANCE=FALSE;SFWJR=1;", "1001,1002,1003,1006,1007"},
      {"ADVANCE=true;SFWJR=1;", "1001,1002,1003,1006,1007"},
      // The plain keys hold either way.
      {"ADVANCE=FALSE;ZZLX=227;", "1006,1007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    IPtr<INsrItems> found;
    ASSERT_EQ(mgr->QueryNsrInfos(c.params, found), 0) << ErrorText();
    std::string ids;
    for (int32_t i = 0; i < found->GetCount(); ++i) {
      IPtr<INsrItem> t;
      found->GetNsrItem(i, t);
      ids += (ids.empty() ? "" : ",") + t->GetNSRID();
    }
    EXPECT_EQ(ids, c.ids);
  }
}

}  // namespace
}  // namespace tax::testing
