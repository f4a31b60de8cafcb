// The eager load of a month against a raw SQLite loop that steps the same
// SELECT and reads every column, on a file-backed database with a wage-like
// detail table of one agent and month. Each row becomes an item of the class
// registered for its income item, filled from its columns and attached to
// its taxpayer. The load should stay within about twice the raw loop and
// grow linearly; the ratios per row count are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DBIntf.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "bench/bench_host.h"

namespace {

namespace fs = std::filesystem;
using namespace tax;

// ---------------------------------------------------------------- the category

// A wage-like item: the base record plus the columns of the test table that
// the base lacks.
class TBenchItem : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props() {
    using T = TBenchItem;
    static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                       .Int32("CGYFS", &T::FCGYFS)
                                       .Bool("SFBZ", &T::FSFBZ)
                                       .DateTime("LRSJ", &T::FLRSJ)
                                       .Time("DKSJ", &T::FDKSJ)
                                       .Build();
    return &table;
  }
  int32_t FCGYFS = 0;
  bool FSFBZ = false;
  rtl::TDateTime FLRSJ = 0;
  rtl::TDateTime FDKSJ = 0;
};
const TClassInfo TBenchItem::ClassInfo =
    MakeClassInfo<TBenchItem, TTaxItem>("TBenchItem", &TBenchItem::Props);

// The manager of table TESTMXB (column configuration data/config/TESTMXB.xml).
class TBenchManager : public TTaxItemManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTaxItemManager::Create();
    FSDXMList.Add("0101");
  }
  void GetTableName(std::string& name) override { name = "TESTMXB"; }
  void GetCaption(std::string& caption) override { caption = "测试明细"; }
};
const TClassInfo TBenchManager::ClassInfo =
    MakeClassInfo<TBenchManager, TTaxItemManager>("TBenchManager");

constexpr int kMaxRows = 100000;

// ---------------------------------------------------------------- the database

struct BenchHost : bench::BenchSession {
  BenchHost() : BenchSession("bench_load") {
    OpenSampleMonth("202403", "202404");
    Exec(
        "CREATE TABLE TESTMXB (KJYWRID INTEGER NOT NULL, NSRID TEXT NOT NULL, SDXM TEXT NOT NULL,"
        " SDYF TEXT NOT NULL, KJYF TEXT, XM TEXT, ZZLX TEXT, GJ TEXT, SRE MONEY, SRE_CJ MONEY,"
        " SJYNSE MONEY, SL REAL, GZFDBL REAL, QSRQ DATE, ZZRQ DATE, SKFDFS INTEGER,"
        " CGYFS INTEGER, SFBZ BOOLEAN, LRSJ DATETIME, DKSJ TIME, LRYF TEXT, CBBZ INTEGER);"
        "CREATE INDEX TESTMXB_MONTH ON TESTMXB (KJYWRID, SDYF, SDXM);"
        // Taxpayers for the largest month, each usable in 202403.
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
        std::to_string(kMaxRows) + ")"
        " INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, GJ)"
        " SELECT 1, printf('B%06d', n), printf('G%06d', n), printf('员工%d', n), '201',"
        " printf('1101011990%08d', n), '156' FROM s;"
        "INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY)"
        " SELECT 1, NSRID, '202403', 0, 1 FROM NSRJCXXZB WHERE NSRID LIKE 'B%';");
    LoadModule();
    RegisterTaxItemClass("0101", &TBenchItem::ClassInfo, &TBenchManager::ClassInfo);
    mgr = New<ITaxItemManager, TBenchManager>();
    std::string reserved;
    if (mgr->Init(reserved) != 0) {
      std::fprintf(stderr, "bench_load: the manager does not initialise\n");
      std::exit(1);
    }
  }

  void Exec(const std::string& sql) {
    IPtr<IDBCommand> command;
    if (host->Database()->NewCommand(false, command) != 0 || !command->ExecSQL(sql)) {
      std::fprintf(stderr, "bench_load: %s\n", command ? command->GetErrorText().c_str() : "");
      std::exit(1);
    }
  }

  // The month holds exactly n rows.
  void Rows(int n) {
    if (n == rows) return;
    Exec("DELETE FROM TESTMXB;"
         "INSERT INTO TESTMXB SELECT 1, NSRID, '0101', '202403', '202404', XM, ZZLX, GJ,"
         " 3000 + (ROWID * 37) % 20000 + 0.25, 5000, (ROWID * 13) % 900 + 0.1, 3, 0,"
         " '2024-03-01', '2024-03-31', 0, ROWID % 12, ROWID % 2, '2024-03-05 10:00:00',"
         " '08:30:00', '202403', 0 FROM NSRJCXXZB WHERE NSRID LIKE 'B%' ORDER BY NSRID LIMIT " +
         std::to_string(n) + ";");
    rows = n;
  }

  std::string LoadSQL() {
    auto* impl = static_cast<TTaxItemManager*>(TBusinessObject::FromInterface(mgr.Get()));
    IPtr<ITaxQueryCondition> cond;
    mgr->NewQueryCondition(cond);
    std::string sql;
    impl->DoGetLoadSQL(sql, "", cond.Get(), false);
    return sql;
  }

  IPtr<ITaxItemManager> mgr;
  int rows = -1;
};

BenchHost& Host() {
  static BenchHost h;
  return h;
}

// ---------------------------------------------------------------- benchmarks

void BM_RawLoop(benchmark::State& state) {
  BenchHost& h = Host();
  const int n = static_cast<int>(state.range(0));
  h.Rows(n);
  sqlite3* db = nullptr;
  const std::string file = h.host->DbPath();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the database file");
    return;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, h.LoadSQL().c_str(), -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  for (auto _ : state) {
    int64_t rows = 0;
    sqlite3_reset(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const int columns = sqlite3_column_count(st);
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            break;
          case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(st, c));
            break;
          default:
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
        }
      }
      ++rows;
    }
    if (rows != n) state.SkipWithError("the raw loop read another number of rows");
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

// The load as the host asks for it: items attached to their taxpayers from
// the register's list (updateNsrInfo false) or checked for usability in the
// month as well (true).
void EagerLoad(benchmark::State& state, bool updateNsrInfo) {
  BenchHost& h = Host();
  const int n = static_cast<int>(state.range(0));
  h.Rows(n);
  {
    // The register reads its taxpayers and the month once per session.
    IPtr<ITaxItems> warm;
    h.mgr->LoadObjects(warm, true, true, nullptr, nullptr, nullptr);
  }
  for (auto _ : state) {
    IPtr<ITaxItems> items;
    if (h.mgr->LoadObjects(items, true, updateNsrInfo, nullptr, nullptr, nullptr) != 0 ||
        items->GetCount() != n) {
      state.SkipWithError("the load failed");
      break;
    }
    state.PauseTiming();
    items = nullptr;  // freeing the items is not the load
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

void BM_EagerLoad(benchmark::State& state) { EagerLoad(state, false); }
void BM_EagerLoadCheckingTaxpayers(benchmark::State& state) { EagerLoad(state, true); }

BENCHMARK(BM_RawLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_EagerLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_EagerLoadCheckingTaxpayers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Keeps the best time per iteration of every benchmark over its repetitions
// (the least disturbed by other work on the machine), or the median when
// only the aggregates are reported, to print the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const std::string name = run.run_name.str();
      const double t = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Iteration) {
        auto it = best.find(name);
        if (it == best.end() || t < it->second) best[name] = t;
      } else if (run.aggregate_name == "median") {
        median[name] = t;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    auto it = best.find(name);
    if (it != best.end()) return it->second;
    it = median.find(name);
    return it != median.end() ? it->second : 0;
  }

 private:
  std::map<std::string, double> best;
  std::map<std::string, double> median;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nload time / raw loop time:\n");
  for (const char* n : {"10000", "100000"}) {
    const double raw = reporter.Time(std::string("BM_RawLoop/") + n);
    if (raw <= 0) continue;
    for (const char* load : {"BM_EagerLoad", "BM_EagerLoadCheckingTaxpayers"}) {
      const double t = reporter.Time(std::string(load) + "/" + n);
      if (t > 0) std::printf("  %-32s N=%-7s %.2fx\n", load, n, t / raw);
    }
  }
  benchmark::Shutdown();
  return 0;
}
