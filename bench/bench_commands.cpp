// taxhost import, list and export run end to end, each as the whole process
// a clerk starts, on a month of N regular-wage records (table ZCGZXJMXB,
// 100 000 rows; --commands_10k adds 10 000, --commands_1m 1 000 000), beside
// a raw path of the same work in the same run:
//   - import of a .csv / .xlsx file of N rows (then saved): the file read
//     plainly into a staging table, then one INSERT ... SELECT joined to the
//     taxpayer register NSRJCXXZB, in one transaction with the bulk save's
//     pragma (the .xlsx read with libzip and pugixml, cell by cell);
//   - list of the month to a file: one SELECT of the month's rows, each row
//     written as a tab-separated line to a buffered file;
//   - export of the month to .xlsx / .csv: the same SELECT written with
//     libxlsxwriter (numbers as numbers) / as comma-separated lines.
// Every command's time includes its process start, the module load, the
// session and the load or save of the month. Rows per second are printed as
// items_per_second; at the end each command's rate and its ratio to the raw
// path (goals: import .csv, list and export 100 000 rows/s; import .xlsx
// 50 000 rows/s).
//
// Run: build-bench/bench/bench_commands --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true   (medians are used)
// --taxhost=FILE --module=FILE run another build's program and module.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/files/CellGrid.h"
#include "host/files/ExcelFiles.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kMonth = "202603";
// The file's columns: the stored import rule of the regular wages.
const char* const kHeader[] = {"工号",           "姓名",           "证照类型",
                               "证照号码",       "录入金额",       "基本养老保险金",
                               "基本医疗保险金", "失业保险金",     "住房公积金",
                               "税款负担方式"};
constexpr int kFileCols = 10;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_commands: %s\n", why.c_str());
  std::exit(1);
}

// The program and module run: those built beside this program, unless
// --taxhost=FILE and --module=FILE name others (an earlier build, to compare).
std::string gTaxhost = TAXHOST_PATH, gModule = TAXMODULE_PATH;

// Runs taxhost with args, its standard output to out (or thrown away); its
// exit status.
int RunTaxhost(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
  std::vector<std::string> words = {gTaxhost, "--module", gModule};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) Fail(std::string("cannot start taxhost: ") + std::strerror(rc));
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) Fail("waitpid failed");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

class Db {
 public:
  explicit Db(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) Fail("cannot open " + file.string());
  }
  ~Db() { sqlite3_close(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : "?";
      sqlite3_free(error);
      Fail(sql.substr(0, 60) + ": " + why);
    }
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      Fail(sql.substr(0, 60) + ": " + sqlite3_errmsg(db_));
    return st;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The working folder of one size: the database with N taxpayers usable in
// the month (base.db), the same with the month imported (imported.db), and
// the import files.
struct Folder {
  fs::path dir;
  int n = 0;
  fs::path Db() const { return dir / "taxhost.db"; }
  fs::path Csv() const { return dir / "wages.csv"; }
  fs::path Xlsx() const { return dir / "wages.xlsx"; }

  // Puts the saved database db in place.
  void Restore(const char* db) const {
    for (const char* tail : {"-wal", "-shm"}) fs::remove(dir / (std::string("taxhost.db") + tail));
    fs::copy_file(dir / db, Db(), fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> Args(const std::vector<std::string>& more) const {
    std::vector<std::string> args = {"--dir", dir.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

double Amount(int r) { return 3000 + (r * 37) % 20000 + 0.25; }

std::map<int, std::unique_ptr<Folder>>& Folders() {
  static std::map<int, std::unique_ptr<Folder>> folders;
  return folders;
}

Folder& FolderOf(int n) {
  std::unique_ptr<Folder>& f = Folders()[n];
  if (f) return *f;
  f = std::make_unique<Folder>();
  f->n = n;
  std::string tmpl = "/tmp/bench_commands_XXXXXX";
  f->dir = ::mkdtemp(tmpl.data());
  if (RunTaxhost(f->Args({"init", "--month", kMonth})) != 0) Fail("taxhost init failed");
  {
    ::Db db(f->Db());
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(n) +
            ") INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, GJ)"
            " SELECT 1, 'B' || i, printf('B%06d', i), '员工' || i, '201', printf('B%017d', i),"
            " '156' FROM n;"
            "INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT) SELECT 1, NSRID, '" +
            std::string(kMonth) + "', 0 FROM NSRJCXXZB WHERE NSRID LIKE 'B%';");
  }
  fs::copy_file(f->Db(), f->dir / "base.db");

  host::files::TCellGrid grid;
  for (int c = 0; c < kFileCols; ++c) grid.SetText(c, 0, kHeader[c]);
  std::ofstream csv(f->Csv(), std::ios::binary);
  for (int c = 0; c < kFileCols; ++c) csv << (c ? "," : "") << kHeader[c];
  csv << "\n";
  char gh[16], zzhm[32], line[256];
  for (int r = 1; r <= n; ++r) {
    std::snprintf(gh, sizeof gh, "B%06d", r);
    std::snprintf(zzhm, sizeof zzhm, "B%017d", r);
    const double s = Amount(r);
    const double parts[] = {s, s * 0.08, s * 0.02, s * 0.005, s * 0.12};
    std::snprintf(line, sizeof line, "%s,员工%d,居民身份证,%s,%.2f,%.2f,%.2f,%.2f,%.2f,含税收入\n", gh, r,
                  zzhm, parts[0], parts[1], parts[2], parts[3], parts[4]);
    csv << line;
    grid.SetText(0, r, gh);
    grid.SetText(1, r, "员工" + std::to_string(r));
    grid.SetText(2, r, "居民身份证");
    grid.SetText(3, r, zzhm);
    for (int k = 0; k < 5; ++k) {
      std::snprintf(line, sizeof line, "%.2f", parts[k]);
      grid.SetFloat(4 + k, r, std::strtod(line, nullptr));
    }
    grid.SetText(9, r, "含税收入");
  }
  csv.close();
  std::string error;
  if (!host::files::WriteXlsx(grid, {}, f->Xlsx().string(), error)) Fail(error);

  // The month imported once, for list and export.
  if (RunTaxhost(f->Args({"import", "ZCGZXJ", f->Csv().string()})) != 0)
    Fail("the set-up import failed");
  {
    ::Db db(f->Db());  // closing the last connection folds the journal in
  }
  fs::copy_file(f->Db(), f->dir / "imported.db");
  return *f;
}

void RemoveFolders() {
  for (const auto& [n, f] : Folders()) fs::remove_all(f->dir);
}

// ---------------------------------------------------------------- taxhost

// Runs taxhost with the command's words once per iteration on the saved
// database restore (put in place untimed), its output to the file out of
// the folder or thrown away.
void Command(benchmark::State& state, const char* restore,
             std::vector<std::string> (*words)(const Folder&), const char* out = nullptr) {
  Folder& f = FolderOf(static_cast<int>(state.range(0)));
  const std::vector<std::string> args = f.Args(words(f));
  const std::string output = out ? (f.dir / out).string() : "/dev/null";
  for (auto _ : state) {
    state.PauseTiming();
    f.Restore(restore);
    state.ResumeTiming();
    if (RunTaxhost(args, output) != 0) state.SkipWithError("taxhost failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ImportCsv(benchmark::State& s) {
  Command(s, "base.db", [](const Folder& f) -> std::vector<std::string> {
    return {"import", "ZCGZXJ", f.Csv().string()};
  });
}
void BM_ImportXlsx(benchmark::State& s) {
  Command(s, "base.db", [](const Folder& f) -> std::vector<std::string> {
    return {"import", "ZCGZXJ", f.Xlsx().string()};
  });
}
void BM_List(benchmark::State& s) {
  Command(
      s, "imported.db", [](const Folder&) -> std::vector<std::string> { return {"list", "ZCGZXJ"}; },
      "list.out");
}
void BM_ExportXlsx(benchmark::State& s) {
  Command(s, "imported.db", [](const Folder& f) -> std::vector<std::string> {
    return {"export", "ZCGZXJ", (f.dir / "out.xlsx").string()};
  });
}
void BM_ExportCsv(benchmark::State& s) {
  Command(s, "imported.db", [](const Folder& f) -> std::vector<std::string> {
    return {"export", "ZCGZXJ", (f.dir / "out.csv").string()};
  });
}

// ---------------------------------------------------------------- raw paths

const char* const kStaging =
    "CREATE TEMP TABLE S (GH TEXT, XM TEXT, ZZLX TEXT, ZZHM TEXT, SRE TEXT, YLBX TEXT,"
    " YLOBX TEXT, SYBX TEXT, ZFGJJ TEXT, SKFDFS TEXT)";
const char* const kStagedInsert =
    "INSERT INTO ZCGZXJMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, GH, XM, ZZLX, ZZHM, GJ, QSRQ, ZZRQ,"
    " SRE, SRE_CJ, YLBX, YLOBX, SYBX, ZFGJJ, ZYKCZFGJJ, SKFDFS)"
    " SELECT 1, N.NSRID, '0101', '202603', '202604', N.GH, N.XM, N.ZZLX, N.ZZHM, N.GJ,"
    " '2026-03-01', '2026-03-31', CAST(S.SRE AS REAL), CAST(S.SRE AS REAL),"
    " CAST(S.YLBX AS REAL), CAST(S.YLOBX AS REAL), CAST(S.SYBX AS REAL),"
    " CAST(S.ZFGJJ AS REAL), CAST(S.ZFGJJ AS REAL), CASE S.SKFDFS WHEN '含税收入' THEN 1 ELSE 2 END"
    " FROM S CROSS JOIN NSRJCXXZB N ON N.KJYWRID = 1"
    " AND N.ZZLX = CASE S.ZZLX WHEN '居民身份证' THEN '201' ELSE S.ZZLX END AND N.ZZHM = S.ZZHM";

// Stages the rows that rows() hands over, then inserts them joined to the
// register, all in one transaction.
template <class Rows>
void StagedImport(const Folder& f, Rows rows) {
  ::Db db(f.Db());
  db.Exec("PRAGMA synchronous = NORMAL");
  db.Exec("BEGIN");
  db.Exec(kStaging);
  sqlite3_stmt* insert = db.Prepare("INSERT INTO S VALUES (?,?,?,?,?,?,?,?,?,?)");
  rows([&](const std::vector<std::string>& cells) {
    for (int c = 0; c < kFileCols; ++c)
      sqlite3_bind_text(insert, c + 1, cells[static_cast<size_t>(c)].c_str(),
                        static_cast<int>(cells[static_cast<size_t>(c)].size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("staging insert failed");
    sqlite3_reset(insert);
  });
  sqlite3_finalize(insert);
  db.Exec(kStagedInsert);
  db.Exec("DROP TABLE S");
  db.Exec("COMMIT");
}

void RawCsvRows(const Folder& f, const std::function<void(const std::vector<std::string>&)>& row) {
  std::ifstream in(f.Csv(), std::ios::binary);
  std::string line;
  std::getline(in, line);  // the header
  std::vector<std::string> cells(kFileCols);
  while (std::getline(in, line)) {
    size_t from = 0;
    for (int c = 0; c < kFileCols; ++c) {
      const size_t to = c + 1 < kFileCols ? line.find(',', from) : line.size();
      cells[static_cast<size_t>(c)].assign(line, from, to - from);
      from = to + 1;
    }
    row(cells);
  }
}

// A part of the package; empty when it has none.
std::string ZipPart(zip_t* zip, const char* name) {
  zip_stat_t st;
  zip_file_t* file = zip_fopen(zip, name, 0);
  if (!file) return {};
  if (zip_stat(zip, name, 0, &st) != 0) Fail(std::string("cannot read the part ") + name);
  std::string data(st.size, '\0');
  zip_fread(file, data.data(), st.size);
  zip_fclose(file);
  return data;
}

void RawXlsxRows(const Folder& f, const std::function<void(const std::vector<std::string>&)>& row) {
  int error = 0;
  zip_t* zip = zip_open(f.Xlsx().c_str(), ZIP_RDONLY, &error);
  if (!zip) Fail("cannot open the workbook");
  pugi::xml_document shared, sheet;
  const std::string sharedXml = ZipPart(zip, "xl/sharedStrings.xml");
  const std::string sheetXml = ZipPart(zip, "xl/worksheets/sheet1.xml");
  zip_close(zip);
  shared.load_buffer(sharedXml.data(), sharedXml.size());
  sheet.load_buffer(sheetXml.data(), sheetXml.size());
  std::vector<std::string> strings;
  for (pugi::xml_node si : shared.child("sst").children("si"))
    strings.emplace_back(si.child("t").text().get());
  std::vector<std::string> cells(kFileCols);
  bool header = true;
  for (pugi::xml_node r : sheet.child("worksheet").child("sheetData").children("row")) {
    int c = 0;
    for (pugi::xml_node cell : r.children("c")) {
      if (c >= kFileCols) break;
      const char* type = cell.attribute("t").value();
      const char* v = cell.child("v").text().get();
      if (std::strcmp(type, "s") == 0)
        cells[static_cast<size_t>(c++)] = strings.at(std::strtoul(v, nullptr, 10));
      else if (std::strcmp(type, "inlineStr") == 0)
        cells[static_cast<size_t>(c++)] = cell.child("is").child("t").text().get();
      else
        cells[static_cast<size_t>(c++)] = v;
    }
    if (!header) row(cells);
    header = false;
  }
}

void RawImport(benchmark::State& state, bool spreadsheet) {
  Folder& f = FolderOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    f.Restore("base.db");
    state.ResumeTiming();
    StagedImport(f, [&](const auto& row) { spreadsheet ? RawXlsxRows(f, row) : RawCsvRows(f, row); });
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Steps the month's rows, handing each to row with its column count.
template <class Row>
void SelectMonth(const Folder& f, Row row) {
  ::Db db(f.Db());
  sqlite3_stmt* st = db.Prepare(
      "SELECT * FROM ZCGZXJMXB WHERE KJYWRID = 1 AND SDYF = '202603' AND CBBZ = 0"
      " AND SDXM = '0101' ORDER BY NSRID");
  const int cols = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) row(st, cols);
  sqlite3_finalize(st);
}

// Each row as a line of its columns' texts separated by sep, to file.
void RawText(benchmark::State& state, const char* file, char sep) {
  Folder& f = FolderOf(static_cast<int>(state.range(0)));
  f.Restore("imported.db");
  for (auto _ : state) {
    FILE* out = std::fopen((f.dir / file).c_str(), "w");
    SelectMonth(f, [&](sqlite3_stmt* st, int cols) {
      for (int c = 0; c < cols; ++c) {
        if (c) std::fputc(sep, out);
        const unsigned char* text = sqlite3_column_text(st, c);
        if (text) std::fputs(reinterpret_cast<const char*>(text), out);
      }
      std::fputc('\n', out);
    });
    std::fclose(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RawImportCsv(benchmark::State& s) { RawImport(s, false); }
void BM_RawImportXlsx(benchmark::State& s) { RawImport(s, true); }
void BM_RawList(benchmark::State& s) { RawText(s, "raw-list.out", '\t'); }
void BM_RawExportCsv(benchmark::State& s) { RawText(s, "raw-out.csv", ','); }

void BM_RawExportXlsx(benchmark::State& state) {
  Folder& f = FolderOf(static_cast<int>(state.range(0)));
  f.Restore("imported.db");
  const std::string file = (f.dir / "raw-out.xlsx").string();
  for (auto _ : state) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_row_t r = 0;
    SelectMonth(f, [&](sqlite3_stmt* st, int cols) {
      if (r == 0)
        for (int c = 0; c < cols; ++c)
          worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sqlite3_column_name(st, c), nullptr);
      ++r;
      for (int c = 0; c < cols; ++c) {
        const lxw_col_t col = static_cast<lxw_col_t>(c);
        const int type = sqlite3_column_type(st, c);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
          worksheet_write_number(ws, r, col, sqlite3_column_double(st, c), nullptr);
        else if (type == SQLITE_TEXT)
          worksheet_write_string(ws, r, col, reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                 nullptr);
      }
    });
    if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("the workbook was not written");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------- report

// Keeps each run's rows per second (the median when the runs are repeated).
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const std::string name = run.run_name.str();
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median) medians_[name] = true;
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) {
        auto rate = run.counters.find("items_per_second");
        if (rate != run.counters.end()) rates_[name] = rate->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRates(const std::vector<int64_t>& sizes) const {
    const struct {
      const char* command;
      const char* bench;
      const char* raw;
      double goal;
    } rows[] = {{"import .csv", "BM_ImportCsv", "BM_RawImportCsv", 100000},
                {"import .xlsx", "BM_ImportXlsx", "BM_RawImportXlsx", 50000},
                {"list", "BM_List", "BM_RawList", 100000},
                {"export .xlsx", "BM_ExportXlsx", "BM_RawExportXlsx", 100000},
                {"export .csv", "BM_ExportCsv", "BM_RawExportCsv", 100000}};
    std::printf("\ntaxhost commands end to end: rows/s, goal, raw path rows/s, time / raw time\n");
    std::printf("  %-14s %-9s %12s %10s %12s %8s\n", "command", "N", "rows/s", "goal", "raw rows/s",
                "ratio");
    for (const auto& row : rows)
      for (int64_t n : sizes) {
        const double rate = Rate(row.bench, n), raw = Rate(row.raw, n);
        if (rate <= 0) continue;
        std::printf("  %-14s %-9lld %12.0f %10.0f %12.0f %7.2fx\n", row.command,
                    static_cast<long long>(n), rate, row.goal, raw, raw > 0 ? raw / rate : 0.0);
      }
  }

 private:
  double Rate(const std::string& name, int64_t n) const {
    for (const char* tail : {"", "/real_time"}) {
      auto it = rates_.find(name + "/" + std::to_string(n) + tail);
      if (it != rates_.end()) return it->second;
    }
    return 0;
  }
  std::map<std::string, double> rates_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Our own flags go before Google Benchmark sees the arguments.
  std::vector<char*> args;
  std::vector<int64_t> sizes;
  bool large = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--commands_10k") == 0)
      sizes.push_back(10000);
    else if (std::strcmp(argv[i], "--commands_1m") == 0)
      large = true;
    else if (std::strncmp(argv[i], "--taxhost=", 10) == 0)
      gTaxhost = argv[i] + 10;
    else if (std::strncmp(argv[i], "--module=", 9) == 0)
      gModule = argv[i] + 9;
    else
      args.push_back(argv[i]);
  }
  sizes.push_back(100000);
  if (large) sizes.push_back(1000000);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  using Fn = void (*)(benchmark::State&);
  const std::pair<const char*, Fn> benches[] = {
      {"BM_ImportCsv", BM_ImportCsv},     {"BM_RawImportCsv", BM_RawImportCsv},
      {"BM_ImportXlsx", BM_ImportXlsx},   {"BM_RawImportXlsx", BM_RawImportXlsx},
      {"BM_List", BM_List},               {"BM_RawList", BM_RawList},
      {"BM_ExportXlsx", BM_ExportXlsx},   {"BM_RawExportXlsx", BM_RawExportXlsx},
      {"BM_ExportCsv", BM_ExportCsv},     {"BM_RawExportCsv", BM_RawExportCsv}};
  for (const auto& [name, fn] : benches) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, fn);
    for (int64_t n : sizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (large) b->Iterations(1);
  }

  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRates(sizes);
  benchmark::Shutdown();
  RemoveFolders();
  return 0;
}
