// SQL helpers the test fixtures share: statements and scripts that fail the
// test when they fail, and the first value of a query as text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frame/f_DBIntf.h"
#include "host/db/SQLiteDatabase.h"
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

}  // namespace tax::testing
