// The save of a manager on a file-backed SQLite database with a wage-like
// table of one agent and month, against raw SQLite doing the same work:
//   - INSERT save of 500 items (below the fast-mode threshold), 501 (above)
//     and N, against a prepared INSERT loop in one transaction;
//   - UPDATE save of half the month's keys, against a prepared UPDATE loop;
//   - the whole-month delete (ranges of record ids), against one DELETE.
// The table has a unique index on the statements' key (KJYWRID, NSRID, SDXM,
// SDYF), so a keyed UPDATE or DELETE is one index lookup, and an index on
// (KJYWRID, SDYF, CBBZ, SDXM) for the month's bounds query.
//
// After the runs each save's time is printed as a ratio to its raw
// counterpart, and the time per row at 10 000 and 100 000 rows, whose
// quotient shows whether the operation grows linearly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "bench/bench_host.h"
#include "rtl/DateTime.h"

namespace {

namespace fs = std::filesystem;
using namespace tax;

const char* kTable = "BENCHGZMXB";

const char* kSchema =
    "CREATE TABLE BENCHGZMXB (KJYWRID INTEGER NOT NULL, NSRID TEXT NOT NULL, SDXM TEXT NOT NULL,"
    " SDYF TEXT NOT NULL, KJYF TEXT, GH TEXT, XM TEXT, ZZLX TEXT, ZZHM TEXT, QSRQ DATE,"
    " ZZRQ DATE, SRE MONEY, FYKCBZ MONEY, YNSSDE MONEY, SL MONEY, SSKCS MONEY, YNSE MONEY,"
    " JMSE MONEY, YJSE MONEY, SJYNSE MONEY, SKFDFS INTEGER, SJLY INTEGER, CBBZ INTEGER);"
    "CREATE UNIQUE INDEX BENCHGZMXB_KEY ON BENCHGZMXB (KJYWRID, NSRID, SDXM, SDYF);"
    "CREATE INDEX BENCHGZMXB_MONTH ON BENCHGZMXB (KJYWRID, SDYF, CBBZ, SDXM);";

const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<columns>
  <column caption="扣缴义务人" field="KJYWRID" type="1" key="1" default="%KJYWRID%"/>
  <column caption="纳税人识别号" field="NSRID" key="1" itemKey="1"/>
  <column caption="所得项目" field="SDXM" key="1" itemKey="1"/>
  <column caption="所得月份" field="SDYF" key="1" default="%SDYF%"/>
  <column caption="扣缴月份" field="KJYF" default="%KJYF%"/>
  <column caption="工号" field="GH"/>
  <column caption="姓名" field="XM"/>
  <column caption="证照类型" field="ZZLX"/>
  <column caption="证照号码" field="ZZHM"/>
  <column caption="所得期间起" field="QSRQ" type="6"/>
  <column caption="所得期间止" field="ZZRQ" type="6"/>
  <column caption="收入额" field="SRE" type="3"/>
  <column caption="减除费用" field="FYKCBZ" type="3"/>
  <column caption="应纳税所得额" field="YNSSDE" type="3"/>
  <column caption="税率" field="SL" type="3"/>
  <column caption="速算扣除数" field="SSKCS" type="3"/>
  <column caption="应纳税额" field="YNSE" type="3"/>
  <column caption="减免税额" field="JMSE" type="3"/>
  <column caption="已缴税额" field="YJSE" type="3"/>
  <column caption="实际应纳税额" field="SJYNSE" type="3"/>
  <column caption="税款负担方式" field="SKFDFS" type="1"/>
  <column caption="数据来源" field="SJLY" type="1"/>
  <column caption="申报状态" field="CBBZ" type="1" default="%CBBZ%"/>
</columns>
)";

// The wage-like category of the benchmark.
class TBenchManager : public TTaxItemManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTaxItemManager::Create();
    FSDXMList.Add("0101");
  }
  void GetTableName(std::string& name) override { name = kTable; }
  void GetCaption(std::string& caption) override { caption = "工资薪金"; }
};

const TClassInfo TBenchManager::ClassInfo =
    MakeClassInfo<TBenchManager, TTaxItemManager>("TBenchManager");

// One host with its session (a database file in a temporary folder), the
// sample agent with month 202403 open, and the manager.
struct BenchHost : bench::BenchSession {
  BenchHost() : BenchSession("bench_save") {
    OpenSampleMonth("202403", "202404");
    host::THostGlobalAccess& session = host->Session();
    if (!session.Database().ExecuteScript(kSchema)) Fail(session.Database().GetErrorText());
    const fs::path data = dir / "data";
    fs::create_directories(data / "config");
    std::ofstream(data / "config" / (std::string(kTable) + ".xml")) << kConfig;
    session.Paths().SetDataDir(data.string());
    LoadModule();
    mgr = New<ITaxItemManager, TBenchManager>();
    std::string reserved;
    if (mgr->Init(reserved) != 0) Fail(ErrorText());
    db = session.Database().Handle();
  }
  std::string ErrorText() {
    IPtr<IErrorInfo> error;
    mgr->GetErrorInfo(error);
    return error ? error->GetMessage() : std::string();
  }
  void Exec(const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
      Fail(std::string(msg ? msg : "sqlite3_exec failed") + ": " + sql);
  }
  void Save(ITaxItems* items, const std::string& params) {
    if (mgr->SaveObjects(items, params, nullptr) != 0) Fail(params + " " + ErrorText());
  }

  IPtr<ITaxItemManager> mgr;
  sqlite3* db = nullptr;
};

BenchHost& Host() {
  static BenchHost h;
  return h;
}

// The values of row i, as the raw loop binds them and the items hold them.
struct Row {
  std::string nsrid, gh, xm, zzhm;
  double sre, ynssde, ynse;
};

Row RowOf(int64_t i) {
  static const char* kNames[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄勇"};
  Row r;
  r.nsrid = "N" + std::to_string(100000000 + i);
  r.gh = std::to_string(i + 1);
  r.xm = std::string(kNames[i % 8]) + std::to_string(i);
  r.zzhm = "1101011990" + std::to_string(10000000 + i);
  r.sre = 5000 + static_cast<double>((i * 37) % 20000) + 0.25;
  r.ynssde = r.sre > 5000 ? r.sre - 5000 : 0;
  r.ynse = r.ynssde * 0.03;
  return r;
}

IPtr<ITaxItems> Items(int64_t first, int64_t n) {
  IPtr<ITaxItems> list = New<ITaxItems, TTaxItems>();
  for (int64_t i = first; i < first + n; ++i) {
    const Row r = RowOf(i);
    IPtr<ITaxItem> item = New<ITaxItem, TTaxItem>();
    item->SetKJYWRID(1);
    item->SetNSRID(r.nsrid);
    item->SetGH(r.gh);
    item->SetXM(r.xm);
    item->SetZZLX("201");
    item->SetZZHM(r.zzhm);
    item->SetSDXM("0101");
    item->SetSDYF("202403");
    item->SetKJYF("202404");
    item->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
    item->SetZZRQ(rtl::EncodeDate(2024, 3, 31));
    item->SetSRE(rtl::Currency::FromDouble(r.sre));
    item->SetFYKCBZ(rtl::Currency::FromDouble(5000));
    item->SetYNSSDE(rtl::Currency::FromDouble(r.ynssde));
    item->SetSL(rtl::Currency::FromDouble(3));
    item->SetYNSE(rtl::Currency::FromDouble(r.ynse));
    item->SetSJYNSE(rtl::Currency::FromDouble(r.ynse));
    list->AddTaxItem(item.Get());
  }
  return list;
}

// ---------------------------------------------------------------- raw SQLite

struct Stmt {
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
      BenchHost::Fail(sqlite3_errmsg(db));
  }
  ~Stmt() { sqlite3_finalize(stmt); }
  void Text(int i, const std::string& s) { sqlite3_bind_text(stmt, i, s.c_str(), -1, SQLITE_TRANSIENT); }
  void Run(sqlite3* db) {
    if (sqlite3_step(stmt) != SQLITE_DONE) BenchHost::Fail(sqlite3_errmsg(db));
    sqlite3_reset(stmt);
  }
  sqlite3_stmt* stmt = nullptr;
};

// Binds the values of row i as typed parameters: ?1 to ?19 the columns that
// the generated UPDATE sets (every column but the key), ?20 to ?23 the key.
void BindRow(Stmt& s, int64_t i, double sre) {
  const Row r = RowOf(i);
  s.Text(1, "202404");
  s.Text(2, r.gh);
  s.Text(3, r.xm);
  s.Text(4, "201");
  s.Text(5, r.zzhm);
  s.Text(6, "2024-03-01");
  s.Text(7, "2024-03-31");
  sqlite3_bind_double(s.stmt, 8, sre);
  sqlite3_bind_double(s.stmt, 9, 5000);
  sqlite3_bind_double(s.stmt, 10, r.ynssde);
  sqlite3_bind_double(s.stmt, 11, 3);
  sqlite3_bind_double(s.stmt, 12, 0);
  sqlite3_bind_double(s.stmt, 13, r.ynse);
  sqlite3_bind_double(s.stmt, 14, 0);
  sqlite3_bind_double(s.stmt, 15, 0);
  sqlite3_bind_double(s.stmt, 16, r.ynse);
  sqlite3_bind_int64(s.stmt, 17, 0);
  sqlite3_bind_int64(s.stmt, 18, 0);
  sqlite3_bind_int64(s.stmt, 19, 0);
  sqlite3_bind_int64(s.stmt, 20, 1);
  s.Text(21, r.nsrid);
  s.Text(22, "0101");
  s.Text(23, "202403");
}

const char* kRawInsert =
    "INSERT INTO BENCHGZMXB(KJYF, GH, XM, ZZLX, ZZHM, QSRQ, ZZRQ, SRE, FYKCBZ, YNSSDE, SL, SSKCS,"
    " YNSE, JMSE, YJSE, SJYNSE, SKFDFS, SJLY, CBBZ, KJYWRID, NSRID, SDXM, SDYF) VALUES (?1, ?2, ?3,"
    " ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)";
const char* kRawUpdate =
    "UPDATE BENCHGZMXB SET KJYF=?1, GH=?2, XM=?3, ZZLX=?4, ZZHM=?5, QSRQ=?6, ZZRQ=?7, SRE=?8,"
    " FYKCBZ=?9, YNSSDE=?10, SL=?11, SSKCS=?12, YNSE=?13, JMSE=?14, YJSE=?15, SJYNSE=?16,"
    " SKFDFS=?17, SJLY=?18, CBBZ=?19 WHERE KJYWRID=?20 AND NSRID=?21 AND SDXM=?22 AND SDYF=?23";

void RawInsert(sqlite3* db, int64_t first, int64_t n) {
  Stmt s(db, kRawInsert);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int64_t i = first; i < first + n; ++i) {
    BindRow(s, i, RowOf(i).sre);
    s.Run(db);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The pragmas of the save's bulk mode (more than 500 items, or a month
// delete) on the raw side too, so that both sides of a ratio write alike:
// synchronous=normal in WAL mode and the large page cache while a loop runs,
// full synchronous writes and the cache size before afterwards.
class RawBulkMode {
 public:
  RawBulkMode(sqlite3* db, bool on) : db_(db), on_(on) {
    if (!on_) return;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "pragma cache_size", -1, &st, nullptr);
    if (st && sqlite3_step(st) == SQLITE_ROW) cacheSize_ = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_exec(db_, "pragma synchronous=normal; pragma cache_size=10240000", nullptr, nullptr,
                 nullptr);
  }
  ~RawBulkMode() {
    if (!on_) return;
    const std::string restore =
        "pragma synchronous=full; pragma cache_size=" + std::to_string(cacheSize_);
    sqlite3_exec(db_, restore.c_str(), nullptr, nullptr, nullptr);
  }
  RawBulkMode(const RawBulkMode&) = delete;
  RawBulkMode& operator=(const RawBulkMode&) = delete;

 private:
  sqlite3* db_;
  bool on_;
  int64_t cacheSize_ = 0;
};

constexpr int64_t kBulkThreshold = 500;

// ---------------------------------------------------------------- benchmarks

void ClearTable() { Host().Exec("DELETE FROM BENCHGZMXB"); }

void BM_InsertSave(benchmark::State& state) {
  BenchHost& h = Host();
  const int64_t n = state.range(0);
  IPtr<ITaxItems> items = Items(0, n);
  for (auto _ : state) {
    state.PauseTiming();
    ClearTable();
    state.ResumeTiming();
    h.Save(items.Get(), "SAVETYPE=INSERT;");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_RawInsert(benchmark::State& state) {
  BenchHost& h = Host();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    ClearTable();
    state.ResumeTiming();
    RawBulkMode bulk(h.db, n > kBulkThreshold);
    RawInsert(h.db, 0, n);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// N rows stored; every second key is updated with a new income.
void BM_UpdateSave(benchmark::State& state) {
  BenchHost& h = Host();
  const int64_t n = state.range(0);
  ClearTable();
  RawInsert(h.db, 0, n);
  IPtr<ITaxItems> items = New<ITaxItems, TTaxItems>();
  IPtr<ITaxItems> all = Items(0, n);
  for (int64_t i = 0; i < n; i += 2) {
    IPtr<ITaxItem> item;
    all->GetTaxItem(static_cast<int32_t>(i), item);
    items->AddTaxItem(item.Get());
  }
  all = nullptr;
  int64_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      item->SetSRE(rtl::Currency::FromDouble(6000.0 + static_cast<double>(round)));
    }
    ++round;
    state.ResumeTiming();
    h.Save(items.Get(), "SAVETYPE=UPDATE;");
  }
  state.SetItemsProcessed(state.iterations() * items->GetCount());
}

void BM_RawUpdate(benchmark::State& state) {
  BenchHost& h = Host();
  const int64_t n = state.range(0);
  ClearTable();
  RawInsert(h.db, 0, n);
  Stmt s(h.db, kRawUpdate);
  int64_t round = 0;
  for (auto _ : state) {
    RawBulkMode bulk(h.db, n / 2 > kBulkThreshold);
    sqlite3_exec(h.db, "BEGIN", nullptr, nullptr, nullptr);
    for (int64_t i = 0; i < n; i += 2) {
      BindRow(s, i, 6000.0 + static_cast<double>(round));
      s.Run(h.db);
    }
    sqlite3_exec(h.db, "COMMIT", nullptr, nullptr, nullptr);
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * (n / 2));
}

void BM_MonthDelete(benchmark::State& state) {
  BenchHost& h = Host();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    ClearTable();
    RawInsert(h.db, 0, n);
    state.ResumeTiming();
    h.Save(nullptr, "SAVETYPE=DELFFYF;");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_RawDelete(benchmark::State& state) {
  BenchHost& h = Host();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    ClearTable();
    RawInsert(h.db, 0, n);
    state.ResumeTiming();
    RawBulkMode bulk(h.db, true);
    h.Exec("BEGIN; DELETE FROM BENCHGZMXB WHERE KJYWRID=1 AND SDYF='202403' AND CBBZ=0 AND "
           "SDXM='0101'; COMMIT;");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_InsertSave)->Arg(500)->Arg(501)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInsert)->Arg(500)->Arg(501)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDelete)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDelete)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every benchmark for the ratios: the
// median when the runs are repeated (--benchmark_repetitions), else the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds[name] = run.GetAdjustedRealTime();
        medians.insert(name);
      } else if (run.run_type == Run::RT_Iteration && !medians.count(name)) {
        seconds[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nsave / raw (time per iteration):\n");
    const char* pairs[][2] = {{"BM_InsertSave", "BM_RawInsert"},
                              {"BM_UpdateSave", "BM_RawUpdate"},
                              {"BM_MonthDelete", "BM_RawDelete"}};
    for (const auto& pair : pairs)
      for (const char* n : {"500", "501", "10000", "100000"}) {
        auto save = seconds.find(std::string(pair[0]) + "/" + n);
        auto raw = seconds.find(std::string(pair[1]) + "/" + n);
        if (save == seconds.end() || raw == seconds.end() || raw->second <= 0) continue;
        std::printf("  %-15s n=%-7s %8.2f\n", pair[0], n, save->second / raw->second);
      }
    std::printf("\ngrowth (time per row at 100000 / at 10000; 1.0 is linear):\n");
    for (const char* name :
         {"BM_InsertSave", "BM_RawInsert", "BM_UpdateSave", "BM_RawUpdate", "BM_MonthDelete",
          "BM_RawDelete"}) {
      auto small = seconds.find(std::string(name) + "/10000");
      auto large = seconds.find(std::string(name) + "/100000");
      if (small == seconds.end() || large == seconds.end() || small->second <= 0) continue;
      std::printf("  %-15s %8.2f\n", name, (large->second / 100000) / (small->second / 10000));
    }
  }
  std::map<std::string, double> seconds;
  std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
