#include "host/global/Schema.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "host/global/Sql.h"
#include "rtl/Format.h"

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSchemaTable =
    "CREATE TABLE IF NOT EXISTS BBXXB ("
    " WJMC TEXT PRIMARY KEY,"  // the schema file's name
    " BBH INTEGER NOT NULL,"   // the host's schema version when it was applied
    " YYSJ TEXT NOT NULL)";    // when: "yyyy-mm-dd hh:nn:ss" (UTC)

// Runs prelude (when not empty), then each file in order, inside one
// savepoint; stops at the first that fails. applied(file) runs after each
// file, inside the savepoint.
template <class F>
bool RunFiles(TSQLiteDatabase& db, const char* prelude, const std::string& dir,
              const std::vector<std::string>& files, std::string& error, F applied) {
  sql::TSavepoint sp(db, "host_schema");
  if (!sp.Ok(error)) return false;
  if (*prelude && !db.ExecuteScript(prelude)) {
    error = db.GetErrorText();
    return false;
  }
  for (const std::string& name : files) {
    if (!db.ExecuteScriptFile((fs::path(dir) / name).string())) {
      error = db.GetErrorText();
      return false;
    }
    if (!applied(name)) return false;
  }
  return sp.Release(error);
}

}  // namespace

std::vector<std::string> SqlFilesOf(const std::string& dir, std::string& error) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == ".sql" && it->is_regular_file()) files.push_back(p.filename().string());
  }
  if (ec) {
    error = "cannot read the folder \"" + dir + "\": " + ec.message();
    return {};
  }
  std::sort(files.begin(), files.end());
  return files;
}

int32_t SchemaVersionOf(TSQLiteDatabase& db) {
  if (!db.TableExists("BBXXB")) return 0;
  std::string error;
  tax::IPtr<tax::IDBQuery> q = sql::Open(db, "SELECT MAX(BBH) AS BBH FROM BBXXB", error);
  return q && !q->Eof() ? sql::TRow(*q).Int("BBH") : 0;
}

bool ApplySchema(TSQLiteDatabase& db, const std::string& schemaDir, std::string& error) {
  std::vector<std::string> files = SqlFilesOf(schemaDir, error);
  if (files.empty()) {
    if (error.empty()) error = "the schema folder \"" + schemaDir + "\" holds no .sql file";
    return false;
  }

  std::set<std::string> done;
  if (db.TableExists("BBXXB")) {
    int32_t version = SchemaVersionOf(db);
    if (version > kSchemaVersion) {
      error = rtl::Format("the database %s has schema version %d; this host knows versions up to %d",
                          {db.Path(), version, kSchemaVersion});
      return false;
    }
    bool ok = sql::ForEachRow(db, "SELECT WJMC FROM BBXXB", error, [&](const sql::TRow& row) {
      done.insert(row.Text("WJMC"));
      return true;
    });
    if (!ok) return false;
  } else {
    tax::IPtr<tax::IDBQuery> q =
        sql::Open(db, "SELECT COUNT(*) AS N FROM sqlite_master WHERE type='table'", error);
    if (!q) return false;
    if (sql::TRow(*q).Int("N") > 0) {
      error = "the database " + db.Path() + " holds tables but is no database of this host";
      return false;
    }
  }

  std::vector<std::string> missing;
  for (const std::string& f : files)
    if (!done.count(f)) missing.push_back(f);
  if (missing.empty()) return true;

  return RunFiles(db, kSchemaTable, schemaDir, missing, error, [&](const std::string& name) {
    return sql::Execute(db,
                        "INSERT INTO BBXXB (WJMC, BBH, YYSJ) "
                        "VALUES (:sWJMC, :iBBH, datetime('now'))",
                        {{"sWJMC", name}, {"iBBH", kSchemaVersion}}, error);
  });
}

bool RunScriptFiles(TSQLiteDatabase& db, const std::string& dir, std::string& error) {
  std::vector<std::string> files = SqlFilesOf(dir, error);
  if (!error.empty()) return false;
  return RunFiles(db, "", dir, files, error, [](const std::string&) { return true; });
}

}  // namespace host
