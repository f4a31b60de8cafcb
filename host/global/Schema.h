// The host's database schema: the SQL files of the data folder's "schema"
// directory, applied in name order, each once. BBXXB records every file
// applied with the host's schema version at the time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/db/SQLiteDatabase.h"

namespace host {

// The version of the schema that this host writes. A database whose files
// were applied by a newer host is refused.
inline constexpr int32_t kSchemaVersion = 1;

// The "*.sql" files of dir, in name order. Empty when dir has none; error
// says why when dir cannot be read.
std::vector<std::string> SqlFilesOf(const std::string& dir, std::string& error);

// Brings the database up to the schema of schemaDir: every file not yet
// recorded in BBXXB is applied, in name order, all in one transaction (a
// failure leaves the database as it was). An empty database is new; a
// database that holds tables but no BBXXB, or one of a newer schema version,
// is refused. False and the reason (naming the file) in error.
bool ApplySchema(TSQLiteDatabase& db, const std::string& schemaDir, std::string& error);

// The schema version recorded in the database: 0 when none is.
int32_t SchemaVersionOf(TSQLiteDatabase& db);

// Runs every "*.sql" file of dir in name order, in one transaction (the
// sample data). False and the reason in error; nothing is kept then.
bool RunScriptFiles(TSQLiteDatabase& db, const std::string& dir, std::string& error);

}  // namespace host
