// What the test fixtures share: statements and scripts that fail the test
// when they fail, the first value of a query as text, a session on the
// sample data, and the message and code of an object's error object.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_DBIntf.h"
#include "host/core/Host.h"
#include "host/db/SQLiteDatabase.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "host/global/Sql.h"

namespace tax::testing {

// Runs one statement through the host's database interface; a failure fails
// the test.
inline void ExecStatement(IDBMechanism& db, const std::string& sql) {
  IPtr<IDBCommand> command;
  ASSERT_EQ(db.NewCommand(false, command), 0);
  ASSERT_TRUE(command->ExecSQL(sql)) << command->GetErrorText();
}

// Runs a script of statements on the database; a failure fails the test.
inline void ExecScript(host::TSQLiteDatabase& db, const std::string& sql) {
  ASSERT_TRUE(db.ExecuteScript(sql)) << db.GetErrorText();
}

// The first column of the first row as text: "<no row>" when the query has
// none, "<error> " and the reason when it fails.
inline std::string ScalarText(IDBMechanism& db, const std::string& sql) {
  std::string error;
  IPtr<IDBQuery> q = host::sql::Open(db, sql, error);
  if (!q) return "<error> " + error;
  IPtr<IDBFields> fields;
  IPtr<IDBField> f;
  q->GetFields(fields);
  return q->Eof() || !fields || !fields->GetField(0, f) ? "<no row>" : f->AsString();
}

// Loads the sample agent and taxpayers into the host's session database.
inline void LoadSampleData(host::Host& h) {
  std::string error;
  const std::string sampleDir = (std::filesystem::path(h.DataDir()) / "sample").string();
  ASSERT_TRUE(host::RunScriptFiles(h.Session().Database(), sampleDir, error)) << error;
}

// Opens the sample agent and its month 202403 (withheld in 202404).
inline void OpenSampleMonth(host::Host& h) {
  std::string error;
  ASSERT_TRUE(h.Session().OpenAgent(1, error)) << error;
  ASSERT_TRUE(h.Session().OpenMonth("202403", "202404", error)) << error;
}

// The message of an object's error object; "<no error object>" without one.
template <class T>
std::string ErrorMessageOf(T* object) {
  IPtr<IErrorInfo> e;
  object->GetErrorInfo(e);
  return e ? e->GetMessage() : "<no error object>";
}

// The code of an object's error object; -2 without one.
template <class T>
int32_t ErrorCodeOf(T* object) {
  IPtr<IErrorInfo> e;
  object->GetErrorInfo(e);
  return e ? e->GetCode() : -2;
}

}  // namespace tax::testing
