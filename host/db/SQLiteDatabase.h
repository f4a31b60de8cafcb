// The host's database mechanism on one SQLite connection.
//
// Queries are compiled statements stepped row by row as the caller moves;
// their RecordCount is counted once per opening (see TSQLiteQuery in the
// source). Commands bind their named parameters ":" + type letter + column by
// the parameter's data type. Transactions are SQLite's own: one at a time,
// with named savepoints inside.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/f_DBIntf.h"
#include "frame/f_Interfaced.h"

struct sqlite3;

namespace host {

struct TSQLiteOptions {
  // Create the file when it does not exist (owner-only, 0600: it holds names
  // and id numbers).
  bool Create = true;
  // Write-ahead log: readers do not wait for the writer and a save is one
  // sequential append.
  bool WAL = true;
  // How long a statement waits for another process's lock before it fails.
  int BusyTimeoutMs = 5000;
  // Enforce the foreign keys the schema declares.
  bool ForeignKeys = true;
  // Open for reading only: nothing can be written through the connection,
  // and a transaction is a deferred one that takes no write lock, so a
  // reader runs while another process writes (WAL).
  bool ReadOnly = false;
};

namespace detail {
struct TConnection;
}

class TSQLiteDatabase : public tax::TInterfacedObject, public virtual tax::IDBMechanism {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // Opens (or creates) the database file; null and the reason in error when
  // it cannot. ":memory:" gives a private in-memory database.
  static tax::IPtr<TSQLiteDatabase> Open(const std::string& path, std::string& error,
                                         const TSQLiteOptions& options = {});

  // For an object made through the class reference: opens the file now.
  // Fails when a file is open already.
  bool OpenFile(const std::string& path, const TSQLiteOptions& options = {});
  bool IsOpen() const;
  const std::string& Path() const { return path_; }

  // Runs every statement of a text in order (a schema file), stopping at the
  // first that fails; the failure is in GetErrorText.
  bool ExecuteScript(const std::string& sql);
  bool ExecuteScriptFile(const std::string& fileName);

  // The connection itself, for host code that needs SQLite directly (the
  // benchmarks' raw loop). Null when no file is open.
  sqlite3* Handle() const;

  // IDBMechanism
  void GetDBType(std::string& name) override;
  bool FieldExists(const std::string& table, const std::string& column) override;
  int32_t NewQuery(bool prepared, tax::IPtr<tax::IDBQuery>& query) override;
  int32_t NewCommand(bool prepared, tax::IPtr<tax::IDBCommand>& command) override;
  bool InTransaction() override;
  bool StartTransaction() override;
  bool Commit() override;
  bool Rollback() override;
  bool TableExists(const std::string& table) override;
  std::string GetErrorText() override;
  bool Savepoint(const std::string& name) override;
  bool ReleaseSavepoint(const std::string& name) override;
  bool RollbackToSavepoint(const std::string& name) override;

 private:
  bool Run(const std::string& sql);
  // COMMIT or ROLLBACK of the open transaction; false when none is open.
  bool EndTransaction(const char* sql);
  bool RunOnSavepoint(const char* verb, const std::string& name);
  bool Exists(const char* sql, const std::string& a, const std::string& b);

  std::shared_ptr<detail::TConnection> conn_;
  std::string path_;
  bool readOnly_ = false;
  std::string error_;
};

}  // namespace host
