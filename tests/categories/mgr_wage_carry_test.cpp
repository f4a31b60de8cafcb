// Carry-over of a month's wage rows into the open month on the regular and
// the foreign personnel's wage managers: which deduction standard is
// compared, when FYKCBZ is replaced and the tax recomputed, and that the
// recomputation runs once per change (twice when the standard and the local
// figures both changed).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/LogService.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {
namespace {

class WageCarryTest : public WageManagerTest {
 protected:
  // Opens month sdyf (withholding month kjyf) with change records of the
  // regular taxpayer 1001 and the foreign taxpayer 1006 in both months.
  void OpenMonth(const std::string& from, const std::string& sdyf, const std::string& kjyf) {
    for (const std::string& month : {from, sdyf})
      Exec("INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY) VALUES (1, '1001', '" +
           month + "', 0, 1), (1, '1006', '" + month + "', 0, 1)");
    std::string error;
    ASSERT_TRUE(Host().Session().OpenMonth(sdyf, kjyf, error)) << error;
  }
  // The columns that put a row into month sdyf with its period.
  static TRow InMonth(const std::string& sdyf) {
    const std::string y = sdyf.substr(0, 4), m = sdyf.substr(4, 2);
    const int days = rtl::DaysInMonth(std::stoi(y), std::stoi(m));
    return {{"SDYF", sdyf},
            {"KJYF", sdyf},
            {"QSRQ", y + "-" + m + "-01"},
            {"ZZRQ", y + "-" + m + "-" + std::to_string(days)}};
  }
  // How often the tax-inclusive computation of cls ran while body ran: the
  // host's trace names every guarded operation it enters.
  template <class F>
  int Computations(const std::string& cls, F body) {
    host::THostLogService& log = Host().FactoryImpl().LogService();
    log.SetEnabled(true);
    const size_t before = Occurrences(cls);
    body();
    log.SetEnabled(false);
    return static_cast<int>(Occurrences(cls) - before);
  }
  size_t Occurrences(const std::string& cls) {
    std::ifstream in(host::THostLogService::LogFileFor(Host().WorkDir()));
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str(), mark = "Enter " + cls + ".CalcTax_HS";
    size_t n = 0;
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) ++n;
    return n;
  }
  // One stored column of the taxpayer's row of month sdyf in table.
  std::string Stored(const std::string& table, const std::string& nsrid, const std::string& sdyf,
                     const std::string& column) {
    return Scalar("SELECT " + column + " FROM " + table + " WHERE NSRID='" + nsrid +
                  "' AND SDYF='" + sdyf + "'");
  }
};

struct TCarryCase {
  const char* what;
  bool foreign;
  const char *from, *to, *kjyf;
  const char* fykcbz;  // carried
  const char* ynse;    // carried
  int computations;
};

// The standards by period: 2000 (foreigners 4800) from 2008-03, 3500
// (4800) from 2011-09, 5000 (5000) from 2018-10; local figures change each
// July.
TEST_F(WageCarryTest, StandardAndLocalFiguresDecideTheRecomputation) {
  const std::vector<TCarryCase> cases = {
      // The base standard changed; 6500 taxed at 20 % less 555.
      {"regular, standard changed", false, "201108", "201109", "201110", "3500", "745", 1},
      // The base standard changed, the foreigners' did not: carried as it was.
      {"foreign, own standard unchanged", true, "201108", "201109", "201110", "4800", "123.45", 0},
      // The foreigners' standard changed; 25000 taxed at 20 % less 1410.
      {"foreign, own standard changed", true, "201809", "201810", "201811", "5000", "3590", 1},
      // Standard and average wage both changed: two computations; 5000 at
      // 10 % less 210.
      {"regular, both changed", false, "201806", "201810", "201811", "5000", "290", 2},
  };
  for (const TCarryCase& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM ZCGZXJMXB; DELETE FROM WJRYXJMXB; DELETE FROM NSRJCXXBDB;");
    OpenMonth(c.from, c.to, c.kjyf);
    const char* table = c.foreign ? "WJRYXJMXB" : "ZCGZXJMXB";
    const char* nsrid = c.foreign ? "1006" : "1001";
    TRow row = InMonth(c.from);
    row.push_back({"YNSE", "123.45"});
    row.push_back({"SJYNSE", "123.45"});
    if (c.foreign) {
      row.push_back({"FYKCBZ", "4800"});
      ForeignWageRow(nsrid, "30000", row);
    } else {
      row.push_back({"FYKCBZ", "2000"});
      WageRow(nsrid, "10000", row);
    }

    IPtr<ITaxItemManager> m = c.foreign ? ForeignWages() : Wages();
    IPtr<ITaxItems> carried;
    m->NewTaxItems(carried);
    int32_t r = -1;
    const int runs = Computations(c.foreign ? "TTaxItemWJRYGZXJ" : "TTaxItemZCGZXJ", [&] {
      r = m->ImportFromPreMonth(c.from, 0, carried.Get(), nullptr);
    });
    ASSERT_EQ(r, 0) << Error(m.Get());
    EXPECT_EQ(runs, c.computations);
    EXPECT_EQ(carried->GetCount(), 1);
    EXPECT_EQ(Stored(table, nsrid, c.to, "FYKCBZ"), c.fykcbz);
    EXPECT_EQ(Stored(table, nsrid, c.to, "YNSE"), c.ynse);
    EXPECT_EQ(Stored(table, nsrid, c.to, "KJYF"), c.kjyf);
    // The source month stays as it was.
    EXPECT_EQ(Stored(table, nsrid, c.from, "YNSE"), "123.45");
  }
}

}  // namespace
}  // namespace tax::testing
