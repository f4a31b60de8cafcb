// Import of 10 000 and 100 000 rows from an .xlsx and from a text file: the
// whole import (reading the file, one item per row attached to its
// taxpayer, filled, computed and checked) and the readers alone. Rows per
// second are printed as items_per_second; linear growth shows as the same
// rate at both sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_CodeDictIntf.h"
#include "host/core/Host.h"
#include "host/files/ExcelService.h"
#include "host/files/FileServices.h"
#include "host/files/TextService.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "bench/bench_host.h"

namespace {

namespace fs = std::filesystem;
using namespace tax;

// A category over the table TESTMXB with its column configuration of
// data/config; its item starts with the tax-inclusive bearing method.
class TBenchItem : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTaxItem::Create();
    // The import rule has no column for the bearing method, so it is set here, after the base
    // class has done its own set-up.
    FSKFDFS = Acquire(GetSKFDFSCodeDict)->GetHSCode();
  }
};
const TClassInfo TBenchItem::ClassInfo = MakeClassInfo<TBenchItem, TTaxItem>("TBenchItem");

class TBenchManager : public TTaxItemManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTaxItemManager::Create();
    // The same code under which BenchHost registers the two classes.
    FSDXMList.Add("0101");
  }
  // Must name the table that BenchHost creates in its script.
  void GetTableName(std::string& name) override { name = "TESTMXB"; }
};
const TClassInfo TBenchManager::ClassInfo =
    MakeClassInfo<TBenchManager, TTaxItemManager>("TBenchManager");

// The script in BenchHost repeats this number as a literal, so change both together: rows of a
// larger file would have no taxpayer to attach to.
constexpr int kMaxRows = 100000;
// The names after the leading number are the header texts that File writes, in the same order; a
// name changed here must change there too.
const char* const kRule = "1|证照类型|证照号码|姓名|所得项目|收入额|减除费用";

// One host for the run: the sample agent, kMaxRows taxpayers usable in
// 202403, and the import files of each size.
struct BenchHost : bench::BenchSession {
  // The steps build on each other: the open month, then the taxpayers and the table, then the
  // module and the registered classes, and last the manager that imports with them.
  BenchHost() : BenchSession("bench_import") {
    OpenSampleMonth("202403", "202404");
    host::THostGlobalAccess& session = host->Session();
    // The rows carry agent 1 and month 202403, the ones just opened. Each taxpayer number is B and
    // 17 digits, the format File uses, so row r of a file finds taxpayer r.
    session.Database().ExecuteScript(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
        " INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, GJ)"
        " SELECT 1, 'B' || i, i, '员工' || i, '201', printf('B%017d', i), '156' FROM n;"
        "INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT)"
        " SELECT 1, NSRID, '202403', 0 FROM NSRJCXXZB WHERE NSRID LIKE 'B%';"
        "CREATE TABLE TESTMXB (KJYWRID INTEGER, NSRID TEXT, SDXM TEXT, SDYF TEXT, KJYF TEXT,"
        " XM TEXT, ZZLX TEXT, GJ TEXT, SRE MONEY, SRE_CJ MONEY, SJYNSE MONEY, SL REAL,"
        " GZFDBL REAL, QSRQ DATE, ZZRQ DATE, SKFDFS INTEGER, CGYFS INTEGER, SFBZ BOOLEAN,"
        " LRSJ DATETIME, DKSJ TIME, LRYF TEXT, CBBZ INTEGER);");
    LoadModule();
    RegisterTaxItemClass("0101", &TBenchItem::ClassInfo, &TBenchManager::ClassInfo);
    manager = New<ITaxItemManager, TBenchManager>();
    std::string reserved;
    if (manager->Init(reserved) != 0) std::abort();
    // The first import reads the taxpayer register; that is not what is timed.
    IPtr<host::files::THostImportExportInfo> info(
        TInterfacedObject::Construct<host::files::THostImportExportInfo>());
    // File can be called from the constructor because the members, including the map of files, are
    // initialised before its body runs.
    info->SetFileName(File(10, false));
    info->SetFileKind(kFileKindText);
    info->SetImportRule(kRule);
    IPtr<ITaxItems> items;
    if (manager->ImportObjects(items, info.Get(), nullptr, true) != 0) std::abort();
  }

  // The file of n rows of the given kind, made on first use.
  const std::string& File(int n, bool spreadsheet) {
    // An empty path marks a file not made yet. The reference stays valid when other files are
    // added, since a std::map does not move its entries.
    std::string& path = files[{n, spreadsheet}];
    if (!path.empty()) return path;
    path = (dir / (std::to_string(n) + (spreadsheet ? ".xlsx" : ".csv"))).string();
    host::files::TCellGrid grid;
    const char* header[] = {"证照类型", "证照号码", "姓名", "所得项目", "收入额", "减除费用"};
    for (int c = 0; c < 6; ++c) grid.SetText(c, 0, header[c]);
    char zzhm[32];
    // Row 0 holds the header, so data row r carries the number of taxpayer r: row 1 gets
    // B00000000000000001.
    for (int r = 1; r <= n; ++r) {
      std::snprintf(zzhm, sizeof zzhm, "B%017d", r);
      grid.SetText(0, r, "居民身份证");
      grid.SetText(1, r, zzhm);
      grid.SetText(2, r, "员工" + std::to_string(r));
      grid.SetText(3, r, "正常工资薪金");
      // Incomes run from 3000.25 to 22999.25 and repeat after 20000 rows: row 1 gets 3037.25, row
      // 541 gets 3017.25, as 541 * 37 = 20017 wraps to 17.
      grid.SetFloat(4, r, 3000 + (r * 37) % 20000 + 0.25);
      grid.SetFloat(5, r, 5000);
    }
    std::string error;
    if (spreadsheet) {
      host::files::WriteXlsx(grid, {}, path, error);
    } else {
      // The temporary stream is destroyed at the end of this statement, which flushes and closes
      // the file before its path is returned.
      std::ofstream(path, std::ios::binary) << host::files::FormatDelimitedText(grid);
    }
    return path;
  }

  // As a member of the derived struct it is released before the base destructor unloads the
  // module.
  IPtr<ITaxItemManager> manager;
  std::map<std::pair<int, bool>, std::string> files;
};

// Built by the first benchmark that asks and shared by the later ones, so the register and the
// files are made once per run.
BenchHost& Bench() {
  static BenchHost h;
  return h;
}

void BM_Import(benchmark::State& state, bool spreadsheet) {
  BenchHost& b = Bench();
  const int n = static_cast<int>(state.range(0));
  IPtr<host::files::THostImportExportInfo> info(
      TInterfacedObject::Construct<host::files::THostImportExportInfo>());
  // A file made on first use is written here, ahead of the loop, and so stays out of the measured
  // time.
  info->SetFileName(b.File(n, spreadsheet));
  info->SetFileKind(spreadsheet ? kFileKindSpreadsheet : kFileKindText);
  info->SetImportRule(kRule);
  for (auto _ : state) {
    IPtr<ITaxItems> items;
    // The count is read only after a successful import. It must equal n, because an import that
    // dropped rows would do less work and show too high a rate.
    if (b.manager->ImportObjects(items, info.Get(), nullptr, true) != 0 || items->GetCount() != n)
      state.SkipWithError("the import did not accept every row");
    state.PauseTiming();
    // Releasing the items here, with the clock stopped, keeps the destruction of n items out of
    // the figure; left to the end of the loop body it would be timed.
    items = nullptr;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  // Gives the size to the Complexity() fit, which compares the times at 10 000 and 100 000 rows.
  state.SetComplexityN(n);
}

// Reads the same files as BM_Import but makes no items, so the gap between the two at one size is
// roughly the cost of the work on the items.
void BM_ReadOnly(benchmark::State& state, bool spreadsheet) {
  BenchHost& b = Bench();
  const int n = static_cast<int>(state.range(0));
  const std::string& path = b.File(n, spreadsheet);
  // Both readers are constructed before the loop and reused, so an iteration times just the load.
  IPtr<host::files::THostExcelService> excel(
      TInterfacedObject::Construct<host::files::THostExcelService>());
  IPtr<host::files::THostTextService> text(
      TInterfacedObject::Construct<host::files::THostTextService>());
  for (auto _ : state) {
    const bool ok = spreadsheet ? excel->LoadFromFile(path) : text->LoadFromFile(path);
    if (!ok) state.SkipWithError("the file was not read");
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

void BM_ImportXlsx(benchmark::State& s) { BM_Import(s, true); }
void BM_ImportCsv(benchmark::State& s) { BM_Import(s, false); }
void BM_ReadXlsx(benchmark::State& s) { BM_ReadOnly(s, true); }
void BM_ReadCsv(benchmark::State& s) { BM_ReadOnly(s, false); }

}  // namespace

// Sizes may not exceed kMaxRows, the number of taxpayers in the register.
BENCHMARK(BM_ImportXlsx)->Arg(10000)->Arg(kMaxRows)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ImportCsv)->Arg(10000)->Arg(kMaxRows)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReadXlsx)->Arg(10000)->Arg(kMaxRows)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReadCsv)->Arg(10000)->Arg(kMaxRows)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
