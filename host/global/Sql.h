// Small helpers of the host services over the database mechanism: statements
// with bound parameters, queries read by column name, and savepoints.
//
// Values from outside reach SQL only as bound parameters (commands) or as
// "%q" literals formatted with rtl::Format (queries, which take no
// parameters); table and column names are the host's own.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>

#include "frame/f_DBIntf.h"
#include "rtl/Variant.h"

namespace host::sql {

// A parameter of a command, named without its ":" (the type letter first,
// as "iKJYWRID" or "sSDYF").
struct TParam {
  const char* name;
  rtl::Variant value;
};

// Runs one statement with its parameters. False and the reason in error;
// rows (when given) receives the number of rows changed.
bool Execute(tax::IDBMechanism& db, const std::string& sql, std::initializer_list<TParam> params,
             std::string& error, int32_t* rows = nullptr);

// The current row of an open query, read by column name. A missing column
// reads as NULL.
class TRow {
 public:
  explicit TRow(tax::IDBQuery& query);
  std::string Text(const char* column) const;
  int32_t Int(const char* column) const;
  int64_t Int64(const char* column) const;
  rtl::Currency Money(const char* column) const;
  bool IsNull(const char* column) const;

 private:
  tax::IPtr<tax::IDBField> Field(const char* column) const;
  tax::IPtr<tax::IDBFields> fields_;
};

// Opens a query; null and the reason in error when it fails.
tax::IPtr<tax::IDBQuery> Open(tax::IDBMechanism& db, const std::string& sql, std::string& error);

// Runs fn(row) for every row of the query. False and the reason in error when
// the query fails; fn answers false to stop with its own error.
template <class F>
bool ForEachRow(tax::IDBMechanism& db, const std::string& sql, std::string& error, F fn) {
  tax::IPtr<tax::IDBQuery> q = Open(db, sql, error);
  if (!q) return false;
  while (!q->Eof()) {
    if (!fn(TRow(*q))) return false;
    if (!q->Next()) {
      error = q->GetErrorText();
      return false;
    }
  }
  return true;
}

// Runs fn and answers its result; an exception becomes onFail, with its
// message in error. Keeps exceptions inside the interface methods.
template <class R, class F>
R Guard(std::string& error, R onFail, F fn) noexcept {
  try {
    return fn();
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown failure";
  }
  return onFail;
}

// A named savepoint: rolled back and released on destruction unless
// Release was called. Works inside and outside a caller's transaction.
class TSavepoint {
 public:
  TSavepoint(tax::IDBMechanism& db, const char* name);
  ~TSavepoint();
  TSavepoint(const TSavepoint&) = delete;
  TSavepoint& operator=(const TSavepoint&) = delete;

  // False and the reason in error when the savepoint could not be opened.
  bool Ok(std::string& error) const;
  // Keeps the changes. False and the reason in error when that fails (the
  // changes are then undone on destruction).
  bool Release(std::string& error);

 private:
  tax::IDBMechanism& db_;
  std::string name_;
  bool open_ = false;
};

}  // namespace host::sql
