// The residents' regular-wage manager on the real host (its table ZCGZXJMXB,
// its generated SQL, its taxpayer register) beside raw SQLite doing the same
// work on the same connection, so with the same pragmas:
//   - the eager load of a month, against the load's SELECT prepared once and
//     stepped in a transaction, every column read with the reader of its
//     declared type into a plain record (texts copied into std::string);
//   - the INSERT and UPDATE saves of the loaded month, against the manager's
//     own INSERT and UPDATE statements prepared once and bound by type from
//     plain records, in one transaction under the bulk save's pragmas;
//   - CalcTax followed by Verify of the loaded records, by tax-bearing method
//     (0: the month's mix), against the goal of 1 000 000 records per second.
// Sizes 10 000 and 100 000 rows; --wages_1m adds 1 000 000 (minutes and about
// 3 GB; never in CI), --wages_10k keeps only 10 000 (for a profiler). At the end each path's time is printed as a ratio to
// its raw loop, with the growth per row and the heap bytes per loaded record.
// --wages_dump=FILE then writes the table's rows as stored after the last
// run, to compare what two builds store.
//
// Run: build-bench/bench/bench_wages --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true   (medians are used)
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "categories/f_GZXJItemImpl.h"
#include "categories/f_GZXJMgrImpl.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_ServiceImpl.h"
#include "host/core/ServiceFactory.h"
#include "bench/bench_host.h"

namespace {

using namespace tax;

constexpr const char* kTable = "ZCGZXJMXB";
// The bulk save's pragmas (core/f_TaxMgrSave.cpp), for the raw save loops:
// synchronous "normal" in WAL mode, "off" in the other journal modes.
constexpr const char* kBulkPragmasWAL = "pragma synchronous=normal; pragma cache_size=10240000;";
constexpr const char* kBulkPragmas = "pragma synchronous=off; pragma cache_size=10240000;";
constexpr const char* kAfterBulkPragmas = "pragma synchronous=full; pragma cache_size=-2000;";

int64_t gMaxRows = 100000;

// ---------------------------------------------------------------- the host

struct WageHost : bench::BenchSession {
  WageHost() : BenchSession("bench_wages") {
    OpenSampleMonth("202403", "202404");
    db = host->Session().Database().Handle();
    // Taxpayers for the largest month, each usable in 202403.
    Exec("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
         std::to_string(gMaxRows) +
         ") INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, GJ, GZDW)"
         " SELECT 1, printf('W%07d', n), printf('G%07d', n), printf('职工%d', n), '201',"
         " printf('110101199%09d', n), '156', '总部' FROM s;"
         "INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY)"
         " SELECT 1, NSRID, '202403', 0, 1 FROM NSRJCXXZB WHERE NSRID LIKE 'W%';");
    LoadModule();
    ServicesInit("SERVICEDLL=/opt/libtaxitems.so;");
    IPtr<ITaxZCGZXJManager> wages;
    GetZCGZXJManager(wages);
    mgr = IPtr<ITaxItemManager>(wages);
    std::string reserved;
    if (!mgr || mgr->Init(reserved) != 0) Fail("the regular-wage manager does not initialise");
    impl = static_cast<TTaxItemManager*>(TBusinessObject::FromInterface(mgr.Get()));
  }
  ~WageHost() {
    mgr = nullptr;
    ServicesFinal();
    host->FactoryImpl().ReleaseSharedObjects();
  }

  void Exec(const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
      Fail(std::string(msg ? msg : "sqlite3_exec failed") + ": " + sql.substr(0, 200));
  }

  // The month holds exactly n rows, the bearing methods in turn.
  void Rows(int64_t n) {
    if (n == rows) return;
    Exec(std::string("DELETE FROM ") + kTable + ";" + RowsSQL(n));
    rows = n;
  }
  static std::string RowsSQL(int64_t n) {
    return std::string("INSERT INTO ") + kTable +
           " (KJYWRID, NSRID, SDXM, SDYF, KJYF, GH, XM, ZZLX, ZZHM, GJ, GZDW, QSRQ, ZZRQ, SRE,"
           " SRE_CJ, SKFDFS, GZFDBL, GZFDSE, FYKCBZ, YLBX, YLOBX, SYBX, ZFGJJ, ZYKCZFGJJ, MSXMHJ,"
           " SQKCXMHJ, SL, YNSSDE, YNSE, SJYNSE, CBBZ)"
           " SELECT 1, NSRID, '0101', '202403', '202404', GH, XM, ZZLX, ZZHM, GJ, GZDW,"
           " '2024-03-01', '2024-03-31', 3000 + (ROWID * 37) % 20000 + 0.25,"
           " 3000 + (ROWID * 37) % 20000 + 0.25, ROWID % 6 + 1, 0.5, 100, 5000, 240, 60, 15,"
           " 360, 360, 5000, 675, 3, 1000.25, 30.01, 30.01, 0"
           " FROM NSRJCXXZB WHERE NSRID LIKE 'W%' ORDER BY NSRID LIMIT " +
           std::to_string(n) + ";";
  }

  IPtr<ITaxItems> Load(bool updateNsrInfo) {
    IPtr<ITaxItems> items = New<ITaxItems, TTaxItems>();
    if (mgr->LoadObjects(items, true, updateNsrInfo, nullptr, nullptr, nullptr) != 0)
      Fail("the load failed: " + ErrorText());
    return items;
  }
  void Save(ITaxItems* items, const char* params) {
    if (mgr->SaveObjects(items, params, nullptr) != 0)
      Fail(std::string(params) + " " + ErrorText());
  }
  std::string ErrorText() {
    IPtr<IErrorInfo> error;
    mgr->GetErrorInfo(error);
    return error ? error->GetMessage() : std::string();
  }

  std::string LoadSQL() {
    IPtr<ITaxQueryCondition> cond;
    mgr->NewQueryCondition(cond);
    std::string sql;
    if (impl->DoGetLoadSQL(sql, "", cond.Get(), false) != 0) Fail("no load SQL");
    return sql;
  }
  std::string InsertSQL() {
    std::string sql;
    if (impl->DoGetInsertSQL(sql, "SAVETYPE=INSERT;") != 0) Fail("no insert SQL");
    return sql;
  }
  std::string UpdateSQL() {
    std::string sql;
    if (impl->DoGetUpdateSQL(sql, "SAVETYPE=UPDATE;") != 0) Fail("no update SQL");
    return sql;
  }

  sqlite3* db = nullptr;
  IPtr<ITaxItemManager> mgr;
  TTaxItemManager* impl = nullptr;
  int64_t rows = -1;
};

WageHost& Host() {
  static WageHost h;
  return h;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// ---------------------------------------------------------------- raw SQLite

// A record as a hand-written loop keeps it: the columns' values by kind,
// in fixed slots (the table's 5 integer, 33 real and 13 text columns fit).
struct RawRecord {
  static constexpr int kInts = 8, kReals = 40, kTexts = 16;
  int64_t ints[kInts];
  double reals[kReals];
  std::string texts[kTexts];
};

// Where each column of a statement's result goes in a RawRecord, by the
// reader of its declared type.
struct RawLayout {
  enum Kind { kInt, kReal, kText };
  std::vector<std::string> names;
  std::vector<Kind> kinds;
  std::vector<int> slots;
  int ints = 0, reals = 0, texts = 0;

  explicit RawLayout(sqlite3_stmt* st) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const char* decl = sqlite3_column_decltype(st, c);
      const std::string t = decl ? decl : "";
      names.push_back(sqlite3_column_name(st, c));
      if (t.find("INT") != std::string::npos) {
        kinds.push_back(kInt);
        slots.push_back(ints++);
      } else if (t == "MONEY" || t == "REAL") {
        kinds.push_back(kReal);
        slots.push_back(reals++);
      } else {
        kinds.push_back(kText);
        slots.push_back(texts++);
      }
    }
    if (ints > RawRecord::kInts || reals > RawRecord::kReals || texts > RawRecord::kTexts)
      WageHost::Fail("the raw record has too few slots for the table");
  }
  int IndexOf(const char* name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (strcasecmp(names[i].c_str(), name) == 0) return static_cast<int>(i);
    return -1;
  }
};

struct Stmt {
  Stmt(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      WageHost::Fail(std::string(sqlite3_errmsg(db)) + ": " + sql.substr(0, 200));
  }
  ~Stmt() { sqlite3_finalize(st); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  sqlite3_stmt* st = nullptr;
};

// Steps the load's SELECT in a transaction, as the load does, into records.
std::vector<RawRecord> RawRead(sqlite3* db, Stmt& s, const RawLayout& layout) {
  std::vector<RawRecord> records;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_reset(s.st);
  const int columns = static_cast<int>(layout.kinds.size());
  while (sqlite3_step(s.st) == SQLITE_ROW) {
    RawRecord& r = records.emplace_back();
    for (int c = 0; c < columns; ++c) {
      const int slot = layout.slots[c];
      switch (layout.kinds[c]) {
        case RawLayout::kInt:
          r.ints[slot] = sqlite3_column_int64(s.st, c);
          break;
        case RawLayout::kReal:
          r.reals[slot] = sqlite3_column_double(s.st, c);
          break;
        case RawLayout::kText: {
          const unsigned char* p = sqlite3_column_text(s.st, c);
          if (p)
            r.texts[slot].assign(reinterpret_cast<const char*>(p),
                                 static_cast<size_t>(sqlite3_column_bytes(s.st, c)));
          break;
        }
      }
    }
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return records;
}

// Binds a statement's ":<letter><column>" parameters by their type letter
// from a record read with layout.
class RawBinder {
 public:
  RawBinder(sqlite3_stmt* st, const RawLayout& layout) : layout_(layout) {
    for (int p = 1; p <= sqlite3_bind_parameter_count(st); ++p) {
      const char* name = sqlite3_bind_parameter_name(st, p);
      const int column = name && std::strlen(name) > 2 ? layout.IndexOf(name + 2) : -1;
      if (column < 0) WageHost::Fail(std::string("no column for parameter ") + (name ? name : ""));
      params_.push_back({p, column});
    }
  }
  void Bind(sqlite3_stmt* st, const RawRecord& r) const {
    for (const Param& p : params_) {
      const int slot = layout_.slots[p.column];
      switch (layout_.kinds[p.column]) {
        case RawLayout::kInt:
          sqlite3_bind_int64(st, p.index, r.ints[slot]);
          break;
        case RawLayout::kReal:
          sqlite3_bind_double(st, p.index, r.reals[slot]);
          break;
        case RawLayout::kText:
          sqlite3_bind_text(st, p.index, r.texts[slot].data(),
                            static_cast<int>(r.texts[slot].size()), SQLITE_STATIC);
          break;
      }
    }
  }

 private:
  struct Param {
    int index;
    int column;
  };
  const RawLayout& layout_;
  std::vector<Param> params_;
};

// Runs st once per record in one transaction under the bulk save's pragmas.
void RawWrite(sqlite3* db, sqlite3_stmt* st, const RawBinder& binder,
              const std::vector<RawRecord>& records) {
  sqlite3_stmt* mode = nullptr;
  sqlite3_prepare_v2(db, "pragma journal_mode", -1, &mode, nullptr);
  const bool wal = sqlite3_step(mode) == SQLITE_ROW &&
                   strcasecmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
  sqlite3_finalize(mode);
  sqlite3_exec(db, wal ? kBulkPragmasWAL : kBulkPragmas, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const RawRecord& r : records) {
    binder.Bind(st, r);
    if (sqlite3_step(st) != SQLITE_DONE) WageHost::Fail(sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_exec(db, kAfterBulkPragmas, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------- load

// The month of n rows with the load's SELECT prepared and its columns laid
// out for the raw records.
struct Month {
  Month(WageHost& h, int64_t n) : select(RowsReady(h, n), h.LoadSQL()), layout(select.st) {}
  static sqlite3* RowsReady(WageHost& h, int64_t n) {
    h.Rows(n);
    return h.db;
  }
  std::vector<RawRecord> Records(WageHost& h) { return RawRead(h.db, select, layout); }
  Stmt select;
  RawLayout layout;
};

void BM_RawRead(benchmark::State& state) {
  WageHost& h = Host();
  const int64_t n = state.range(0);
  Month month(h, n);
  for (auto _ : state) {
    std::vector<RawRecord> records = month.Records(h);
    if (static_cast<int64_t>(records.size()) != n) state.SkipWithError("another number of rows");
    state.PauseTiming();
    records.clear();  // freeing the records is not the read
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The load as the host's list asks for it (taxpayers attached from the
// register's list), or checking each taxpayer's month as well.
void Load(benchmark::State& state, bool updateNsrInfo) {
  WageHost& h = Host();
  const int64_t n = state.range(0);
  h.Rows(n);
  h.Load(true);  // the register reads its taxpayers once per session
  double bytes = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    IPtr<ITaxItems> items = h.Load(updateNsrInfo);
    state.PauseTiming();
    if (items->GetCount() != n) state.SkipWithError("another number of items");
    bytes = static_cast<double>(HeapInUse() - before) / static_cast<double>(n);
    items = nullptr;  // freeing the items is not the load
    state.ResumeTiming();
  }
  state.counters["bytes_per_record"] = bytes;
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_EagerLoad(benchmark::State& state) { Load(state, false); }
void BM_EagerLoadCheckingTaxpayers(benchmark::State& state) { Load(state, true); }

// ---------------------------------------------------------------- save

// Runs write once per iteration on an emptied table (the emptying is not timed).
template <class Write>
void InsertRounds(benchmark::State& state, WageHost& h, Write write) {
  for (auto _ : state) {
    state.PauseTiming();
    h.Exec(std::string("DELETE FROM ") + kTable);
    state.ResumeTiming();
    write();
  }
  h.rows = -1;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InsertSave(benchmark::State& state) {
  WageHost& h = Host();
  Month month(h, state.range(0));
  IPtr<ITaxItems> items = h.Load(false);
  InsertRounds(state, h, [&] { h.Save(items.Get(), "SAVETYPE=INSERT;"); });
}

void BM_RawInsert(benchmark::State& state) {
  WageHost& h = Host();
  Month month(h, state.range(0));
  const std::vector<RawRecord> records = month.Records(h);
  Stmt insert(h.db, h.InsertSQL());
  RawBinder binder(insert.st, month.layout);
  InsertRounds(state, h, [&] { RawWrite(h.db, insert.st, binder, records); });
}

// Every row of the month updated with a new income each round.
void BM_UpdateSave(benchmark::State& state) {
  WageHost& h = Host();
  Month month(h, state.range(0));
  IPtr<ITaxItems> items = h.Load(false);
  int64_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const rtl::Currency sre = rtl::Currency::FromInt(6000 + round++);
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      item->SetSRE(sre);
    }
    state.ResumeTiming();
    h.Save(items.Get(), "SAVETYPE=UPDATE;");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RawUpdate(benchmark::State& state) {
  WageHost& h = Host();
  Month month(h, state.range(0));
  std::vector<RawRecord> records = month.Records(h);
  Stmt update(h.db, h.UpdateSQL());
  RawBinder binder(update.st, month.layout);
  const int sre = month.layout.slots[month.layout.IndexOf("SRE")];
  int64_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (RawRecord& r : records) r.reals[sre] = static_cast<double>(6000 + round);
    ++round;
    state.ResumeTiming();
    RawWrite(h.db, update.st, binder, records);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------- calc

constexpr int64_t kCalcRows = 10000;

// CalcTax then Verify of every loaded record; method 0 keeps the month's
// mix of the six methods, 1 to 6 give every record that method.
void BM_CalcAndVerify(benchmark::State& state) {
  WageHost& h = Host();
  h.Rows(kCalcRows);
  IPtr<ITaxItems> items = h.Load(false);
  std::vector<IPtr<ITaxItem>> records;
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    IPtr<ITaxItem> item;
    items->GetTaxItem(i, item);
    if (state.range(0) != 0) item->SetSKFDFS(static_cast<int32_t>(state.range(0)));
    records.push_back(item);
  }
  std::string field;
  int64_t failed = 0;
  for (auto _ : state) {
    for (const IPtr<ITaxItem>& item : records) {
      failed += item->CalcTax("") != 0;
      failed += item->Verify(field, "") < 0;
    }
  }
  if (failed) state.SkipWithError("a record failed its computation or check");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

// ---------------------------------------------------------------- stored rows

// Writes every row of the table as the database holds it (storage class and
// exact value of each column, ROWID first) to path: two builds that save the
// same items must write the same file.
void DumpTable(const std::string& path) {
  WageHost& h = Host();
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) WageHost::Fail("cannot write " + path);
  Stmt rows(h.db, std::string("SELECT ROWID, * FROM ") + kTable + " ORDER BY ROWID");
  const int n = sqlite3_column_count(rows.st);
  while (sqlite3_step(rows.st) == SQLITE_ROW) {
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(rows.st, c)) {
        case SQLITE_INTEGER:
          std::fprintf(out, "%sI%lld", c ? "|" : "", sqlite3_column_int64(rows.st, c));
          break;
        case SQLITE_FLOAT:
          std::fprintf(out, "%sR%.17g", c ? "|" : "", sqlite3_column_double(rows.st, c));
          break;
        case SQLITE_NULL:
          std::fprintf(out, "%sN", c ? "|" : "");
          break;
        default:
          std::fprintf(out, "%sT%s", c ? "|" : "",
                       reinterpret_cast<const char*>(sqlite3_column_text(rows.st, c)));
      }
    }
    std::fputc('\n', out);
  }
  std::fclose(out);
}

// ---------------------------------------------------------------- report

// Keeps each run's time per iteration (the median when the runs are
// repeated) and records per second for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      std::string name = run.run_name.str();
      // The fixed single iteration of --wages_1m is not part of the size.
      if (const size_t cut = name.find("/iterations:"); cut != std::string::npos) name.erase(cut);
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median) medians_[name] = true;
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) {
        seconds_[name] = run.GetAdjustedRealTime();
        auto rate = run.counters.find("items_per_second");
        if (rate != run.counters.end()) rates_[name] = rate->second;
        auto bytes = run.counters.find("bytes_per_record");
        if (bytes != run.counters.end()) bytes_[name] = bytes->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios(const std::vector<int64_t>& sizes) const {
    const char* pairs[][2] = {{"BM_EagerLoad", "BM_RawRead"},
                              {"BM_EagerLoadCheckingTaxpayers", "BM_RawRead"},
                              {"BM_InsertSave", "BM_RawInsert"},
                              {"BM_UpdateSave", "BM_RawUpdate"}};
    std::printf("\nregular wages, manager time / raw loop time (goal 1.5x):\n");
    for (const auto& pair : pairs)
      for (int64_t n : sizes) {
        const double t = Seconds(pair[0], n), raw = Seconds(pair[1], n);
        if (t > 0 && raw > 0)
          std::printf("  %-30s N=%-8lld %6.2fx\n", pair[0], static_cast<long long>(n), t / raw);
      }
    std::printf("\ngrowth, time per row at N / at 10000 (1.0 is linear):\n");
    for (const char* name : {"BM_RawRead", "BM_EagerLoad", "BM_EagerLoadCheckingTaxpayers",
                             "BM_InsertSave", "BM_RawInsert", "BM_UpdateSave", "BM_RawUpdate"})
      for (int64_t n : sizes) {
        const double small = Seconds(name, 10000), large = Seconds(name, n);
        if (n != 10000 && small > 0 && large > 0)
          std::printf("  %-30s N=%-8lld %6.2f\n", name, static_cast<long long>(n),
                      (large / static_cast<double>(n)) / (small / 10000));
      }
    std::printf("\nheap bytes per loaded record (goal under 1024):\n");
    for (int64_t n : sizes) {
      auto it = bytes_.find("BM_EagerLoad/" + std::to_string(n));
      if (it != bytes_.end())
        std::printf("  N=%-8lld %8.0f\n", static_cast<long long>(n), it->second);
    }
    std::printf("\nCalcTax+Verify, records per second per core / 1 000 000:\n");
    for (int method = 0; method <= 6; ++method) {
      auto it = rates_.find("BM_CalcAndVerify/SKFDFS:" + std::to_string(method));
      if (it != rates_.end())
        std::printf("  SKFDFS=%d%s %10.0f/s %6.2fx\n", method, method ? "    " : " (mix)",
                    it->second, it->second / 1e6);
    }
  }

 private:
  double Seconds(const std::string& name, int64_t n) const {
    auto it = seconds_.find(name + "/" + std::to_string(n));
    return it == seconds_.end() ? 0 : it->second;
  }
  std::map<std::string, double> seconds_;
  std::map<std::string, double> rates_;
  std::map<std::string, double> bytes_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Our own flag goes before Google Benchmark sees the arguments.
  std::vector<char*> args;
  bool large = false, small = false;
  std::string dump;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--wages_dump=", 13) == 0)
      dump = argv[i] + 13;
    else if (std::strcmp(argv[i], "--wages_1m") == 0)
      large = true;
    else if (std::strcmp(argv[i], "--wages_10k") == 0)
      small = true;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  std::vector<int64_t> sizes = {10000};
  if (!small) sizes.push_back(100000);
  if (large) sizes.push_back(1000000);
  gMaxRows = sizes.back();
  using Fn = void (*)(benchmark::State&);
  const std::pair<const char*, Fn> sized[] = {
      {"BM_RawRead", BM_RawRead},         {"BM_EagerLoad", BM_EagerLoad},
      {"BM_EagerLoadCheckingTaxpayers", BM_EagerLoadCheckingTaxpayers},
      {"BM_RawInsert", BM_RawInsert},     {"BM_InsertSave", BM_InsertSave},
      {"BM_RawUpdate", BM_RawUpdate},     {"BM_UpdateSave", BM_UpdateSave}};
  for (const auto& [name, fn] : sized) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, fn);
    for (int64_t n : sizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
    if (large) b->Iterations(1);
  }
  benchmark::RegisterBenchmark("BM_CalcAndVerify", BM_CalcAndVerify)
      ->ArgName("SKFDFS")
      ->DenseRange(0, 6)
      ->Unit(benchmark::kMicrosecond);

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(sizes);
  if (!dump.empty()) DumpTable(dump);
  benchmark::Shutdown();
  return 0;
}
