#include "host/db/SQLiteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/db/Values.h"

namespace host {

namespace detail {
// The connection, shared by the mechanism and every query and command made
// from it, so that a statement never outlives its connection.
struct TConnection {
  sqlite3* db = nullptr;
  ~TConnection() {
    if (db) sqlite3_close_v2(db);
  }
};
}  // namespace detail

namespace {

using tax::IPtr;

constexpr const char* kNotOpen = "the database is not open";
constexpr int64_t kScale = 10000;

// A new object of T with its Create run, held by one reference.
template <class T>
IPtr<T> Make() {
  return IPtr<T>(tax::TInterfacedObject::Construct<T>());
}

// Runs body; an exception becomes its message in error and the answer fail.
// No exception leaves an interface method.
template <class R, class F>
R Guard(std::string& error, R fail, F&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    try {
      error = e.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      error = "unexpected failure";
    } catch (...) {
    }
  }
  return fail;
}

// Field reads have no error channel: a failure reads as the empty value.
template <class R, class F>
R Quiet(R fail, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fail;
  }
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The SQL a message concerns, cut so that a long script does not flood a log.
std::string SqlForMessage(std::string_view sql) {
  sql = TrimBlanks(sql);
  constexpr size_t kMax = 1000;
  if (sql.size() <= kMax) return std::string(sql);
  return std::string(sql.substr(0, kMax)) + "...";
}

// SQLite's message of the last failure on db, followed by the SQL text.
std::string DbMessage(sqlite3* db, std::string_view sql) {
  std::string text = db ? sqlite3_errmsg(db) : kNotOpen;
  if (!TrimBlanks(sql).empty()) text += " (SQL: " + SqlForMessage(sql) + ")";
  return text;
}

std::string WithSql(const std::string& message, std::string_view sql) {
  return message + " (SQL: " + SqlForMessage(sql) + ")";
}

// Whether text holds a statement (anything but blanks and comments). Text
// that does not compile counts as a statement too.
bool HoldsStatement(sqlite3* db, const char* text, const char* end) {
  if (text >= end) return false;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, text, static_cast<int>(end - text), &st, nullptr);
  bool holds = rc != SQLITE_OK || st != nullptr;
  sqlite3_finalize(st);
  return holds;
}

// Compiles the one statement of sql; a text of several statements, or of
// none, is refused with a message for the caller.
bool CompileOne(sqlite3* db, const std::string& sql, const char* several, sqlite3_stmt*& st,
                std::string& error) {
  st = nullptr;
  if (!db) {
    error = kNotOpen;
    return false;
  }
  if (sql.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "the SQL text is too long";
    return false;
  }
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st, &tail) != SQLITE_OK) {
    error = DbMessage(db, sql);
    sqlite3_finalize(st);
    st = nullptr;
    return false;
  }
  if (!st) {
    error = WithSql("the text holds no statement", sql);
    return false;
  }
  if (HoldsStatement(db, tail, sql.data() + sql.size())) {
    sqlite3_finalize(st);
    st = nullptr;
    error = WithSql(several, sql);
    return false;
  }
  return true;
}

// Runs each statement of sql in order; rows that statements return are
// passed over. changes: rows changed by all of them (triggers included).
bool RunScript(sqlite3* db, std::string_view sql, int64_t& changes, std::string& error) {
  changes = 0;
  if (!db) {
    error = kNotOpen;
    return false;
  }
  if (sql.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "the SQL text is too long";
    return false;
  }
  const int64_t before = sqlite3_total_changes64(db);
  const char* p = sql.data();
  const char* end = p + sql.size();
  bool ok = true;
  while (ok && p < end) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, p, static_cast<int>(end - p), &st, &tail) != SQLITE_OK) {
      error = DbMessage(db, std::string_view(p, end - p));
      ok = false;
    } else if (st) {
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) {
        error = DbMessage(db, sqlite3_sql(st));
        ok = false;
      }
    }
    sqlite3_finalize(st);
    if (!tail || tail <= p) break;  // nothing more was consumed: only blanks or comments left
    p = tail;
  }
  changes = sqlite3_total_changes64(db) - before;
  return ok;
}

bool IsIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The field type of a column's declared type, -1 when it declares none that
// says more than the stored value does.
int32_t FieldTypeOfDeclType(const char* declared) {
  if (!declared || !*declared) return -1;
  const std::string t = UpperAscii(declared);
  auto has = [&](const char* word) { return t.find(word) != std::string::npos; };
  if (has("DATETIME") || has("TIMESTAMP")) return tax::dftDateTime;
  if (has("DATE")) return tax::dftDate;
  if (has("TIME")) return tax::dftTime;
  if (has("INT")) return tax::dftInteger;
  if (has("CHAR") || has("TEXT") || has("CLOB")) return tax::dftString;
  if (has("BLOB")) return tax::dftBlob;
  if (has("BOOL")) return tax::dftBoolean;
  if (has("MONEY") || has("CURRENCY")) return tax::dftCurrency;
  if (has("NUMERIC") || has("DECIMAL")) {
    // NUMERIC(p,4) holds money; any other scale is a plain number.
    size_t comma = t.find(',');
    if (comma != std::string::npos) {
      size_t close = t.find(')', comma);
      if (close != std::string::npos &&
          TrimBlanks(std::string_view(t).substr(comma + 1, close - comma - 1)) == "4")
        return tax::dftCurrency;
    }
    return tax::dftFloat;
  }
  if (has("REAL") || has("FLOA") || has("DOUB")) return tax::dftFloat;
  return -1;
}

int32_t FieldTypeOfStorage(int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return tax::dftInteger;
    case SQLITE_FLOAT:
      return tax::dftFloat;
    case SQLITE_TEXT:
      return tax::dftString;
    case SQLITE_BLOB:
      return tax::dftBlob;
    default:
      return tax::dftUnknown;
  }
}

// ---------------------------------------------------------------- cursor

// The compiled statement of a query and where it stands. Every opening (and
// closing) starts a new generation; field objects of an older generation
// read nothing, so a field never shows a row of another result.
struct TCursor {
  std::shared_ptr<detail::TConnection> conn;
  sqlite3_stmt* stmt = nullptr;
  std::string stmtSql;  // the text stmt was compiled from
  bool active = false;
  bool hasRow = false;
  uint64_t generation = 0;
  std::vector<std::string> names;
  std::vector<int32_t> declTypes;  // FieldTypeOfDeclType per column
  int64_t recordCount = -1;        // -1 until counted

  ~TCursor() { Finalize(); }
  sqlite3* Db() const { return conn ? conn->db : nullptr; }
  void Finalize() {
    if (stmt) sqlite3_finalize(stmt);
    stmt = nullptr;
    stmtSql.clear();
  }
};

// ---------------------------------------------------------------- fields

// The value of column index of the statement's current row (a NULL without
// a row) as IDBFieldValue gives it.
void ReadColumnValue(sqlite3_stmt* st, int index, tax::TDBValue& value) {
  value = tax::TDBValue();
  if (!st) return;
  // The column's value taken once and read through it: each column call
  // would find the value and check the connection again. The connection
  // is opened without a mutex and used by one thread, so the value needs
  // no protection.
  sqlite3_value* v = sqlite3_column_value(st, index);
  const int storage = sqlite3_value_type(v);
  switch (storage) {
    case SQLITE_INTEGER:
      value.Kind = tax::dvkInteger;
      value.Integer = sqlite3_value_int64(v);
      break;
    case SQLITE_FLOAT:
      value.Kind = tax::dvkReal;
      value.Real = sqlite3_value_double(v);
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      // As Text() reads them, the storage class already known.
      const void* p = storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v))
                                             : sqlite3_value_blob(v);
      const int n = sqlite3_value_bytes(v);
      value.Kind = storage == SQLITE_TEXT ? tax::dvkText : tax::dvkBlob;
      if (p) value.Text = std::string_view(static_cast<const char*>(p), static_cast<size_t>(n));
      break;
    }
    default:
      break;
  }
}

class TSQLiteField : public tax::TInterfacedObject,
                     public virtual tax::IDBField,
                     public virtual tax::IDBFieldValue {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Bind(std::shared_ptr<TCursor> cursor, int index) {
    cursor_ = std::move(cursor);
    generation_ = cursor_->generation;
    index_ = index;
  }

  std::string GetFieldName() override {
    return Quiet<std::string>({}, [&] { return cursor_->names[index_]; });
  }

  int32_t AsInteger() override {
    int64_t v = AsInt64();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
  }

  int64_t AsInt64() override {
    return Quiet<int64_t>(0, [&]() -> int64_t {
      sqlite3_stmt* st = Row();
      switch (Storage(st)) {
        case SQLITE_INTEGER:
          return sqlite3_column_int64(st, index_);
        case SQLITE_FLOAT:
          return RoundToInt64(sqlite3_column_double(st, index_));
        case SQLITE_TEXT: {
          std::string_view text = TrimBlanks(Text(st));
          int64_t v;
          double d;
          if (ParseIntText(text, v)) return v;
          if (ParseFloatText(text, d)) return RoundToInt64(d);
          return 0;
        }
        default:
          return 0;
      }
    });
  }

  double AsFloat() override {
    return Quiet<double>(0, [&]() -> double {
      sqlite3_stmt* st = Row();
      switch (Storage(st)) {
        case SQLITE_INTEGER:
          return static_cast<double>(sqlite3_column_int64(st, index_));
        case SQLITE_FLOAT:
          return sqlite3_column_double(st, index_);
        case SQLITE_TEXT: {
          double d;
          return ParseFloatText(TrimBlanks(Text(st)), d) ? d : 0;
        }
        default:
          return 0;
      }
    });
  }

  rtl::Currency AsCurrency() override {
    return Quiet<rtl::Currency>({}, [&]() -> rtl::Currency {
      sqlite3_stmt* st = Row();
      int64_t raw = 0;
      switch (Storage(st)) {
        case SQLITE_INTEGER: {
          int64_t v = sqlite3_column_int64(st, index_);
          if (v > std::numeric_limits<int64_t>::max() / kScale ||
              v < std::numeric_limits<int64_t>::min() / kScale)
            return {};
          raw = v * kScale;
          break;
        }
        case SQLITE_FLOAT:
          if (!RawFromFloat(sqlite3_column_double(st, index_), raw)) raw = 0;
          break;
        case SQLITE_TEXT: {
          std::string_view text = TrimBlanks(Text(st));
          double d;
          if (!ParseMoneyText(text, raw) && !(ParseFloatText(text, d) && RawFromFloat(d, raw)))
            raw = 0;
          break;
        }
        default:
          break;
      }
      return rtl::Currency::FromRaw(raw);
    });
  }

  rtl::TDateTime AsDateTime() override {
    return Quiet<rtl::TDateTime>(0, [&]() -> rtl::TDateTime {
      sqlite3_stmt* st = Row();
      switch (Storage(st)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          return sqlite3_column_double(st, index_);
        case SQLITE_TEXT: {
          rtl::TDateTime v;
          return ParseDateTimeText(Text(st), v) ? v : 0;
        }
        default:
          return 0;
      }
    });
  }

  std::string AsString() override {
    return Quiet<std::string>({}, [&]() -> std::string {
      sqlite3_stmt* st = Row();
      switch (Storage(st)) {
        case SQLITE_INTEGER:
          return std::to_string(sqlite3_column_int64(st, index_));
        case SQLITE_FLOAT:
          return FormatRealText(sqlite3_column_double(st, index_));
        case SQLITE_TEXT:
        case SQLITE_BLOB:
          return std::string(Text(st));
        default:
          return {};
      }
    });
  }

  const char* AsPChar() override {
    return Quiet<const char*>("", [&] {
      pchar_ = AsString();
      return pchar_.c_str();
    });
  }

  std::string AsZText() override { return AsString(); }

  bool IsNull() override {
    return Quiet(true, [&] { return Storage(Row()) == SQLITE_NULL; });
  }

  void ReadValue(tax::TDBValue& value) override { ReadColumnValue(Row(), index_, value); }

  int32_t DataType() override {
    return Quiet<int32_t>(tax::dftUnknown, [&] {
      int32_t declared = cursor_->declTypes[index_];
      return declared >= 0 ? declared : FieldTypeOfStorage(Storage(Row()));
    });
  }

 private:
  // The statement when this field's result has a current row, else null.
  sqlite3_stmt* Row() const {
    return cursor_ && cursor_->generation == generation_ && cursor_->hasRow ? cursor_->stmt
                                                                            : nullptr;
  }
  int Storage(sqlite3_stmt* st) const { return st ? sqlite3_column_type(st, index_) : SQLITE_NULL; }
  std::string_view Text(sqlite3_stmt* st) const {
    // The pointer first, then its length: the length is that of the form asked for.
    const void* p = sqlite3_column_type(st, index_) == SQLITE_TEXT
                        ? static_cast<const void*>(sqlite3_column_text(st, index_))
                        : sqlite3_column_blob(st, index_);
    int n = sqlite3_column_bytes(st, index_);
    return p ? std::string_view(static_cast<const char*>(p), static_cast<size_t>(n))
             : std::string_view();
  }
  static int64_t RoundToInt64(double d) {
    if (!(std::fabs(d) < 9.2e18)) return 0;
    return std::llround(d);
  }

  std::shared_ptr<TCursor> cursor_;
  uint64_t generation_ = 0;
  int index_ = 0;
  std::string pchar_;
};

const tax::TClassInfo TSQLiteField::ClassInfo =
    tax::MakeClassInfo<TSQLiteField, tax::TInterfacedObject, tax::IDBField, tax::IDBFieldValue>(
        "TSQLiteField");

// The current row and the column list of one opening of a query.
class TSQLiteFields : public tax::TInterfacedObject,
                      public virtual tax::IDBFields,
                      public virtual tax::IDBFieldDefs,
                      public virtual tax::IDBRowValues {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Bind(const std::shared_ptr<TCursor>& cursor) {
    cursor_ = cursor;
    generation_ = cursor->generation;
    fields_.reserve(cursor->names.size());
    for (size_t i = 0; i < cursor->names.size(); ++i) {
      IPtr<TSQLiteField> f = Make<TSQLiteField>();
      f->Bind(cursor, static_cast<int>(i));
      fields_.push_back(f);
      byName_.emplace(UpperAscii(cursor->names[i]), static_cast<int32_t>(i));  // first wins
    }
  }
  uint64_t Generation() const { return generation_; }

  bool GetField(int32_t index, IPtr<tax::IDBField>& field) override {
    field = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= fields_.size()) return false;
    field = fields_[index];
    return true;
  }
  bool FieldByName(const std::string& name, IPtr<tax::IDBField>& field) override {
    std::string ignored;
    return Guard(ignored, false, [&] { return GetField(IndexOf(name), field); });
  }
  int32_t Count() override { return static_cast<int32_t>(fields_.size()); }
  bool GetItem(int32_t index, IPtr<tax::IDBField>& field) override {
    return GetField(index, field);
  }
  int32_t IndexOf(const std::string& name) override {
    std::string ignored;
    return Guard<int32_t>(ignored, -1, [&] {
      auto it = byName_.find(UpperAscii(name));
      return it == byName_.end() ? -1 : it->second;
    });
  }
  void ReadValues(tax::TDBValue* values, int32_t count) override {
    // The row as each field of this opening finds it.
    sqlite3_stmt* st = cursor_ && cursor_->generation == generation_ && cursor_->hasRow
                           ? cursor_->stmt
                           : nullptr;
    const int32_t n = std::min(count, static_cast<int32_t>(fields_.size()));
    for (int32_t i = 0; i < n; ++i) ReadColumnValue(st, i, values[i]);
  }

 private:
  std::shared_ptr<TCursor> cursor_;
  uint64_t generation_ = 0;
  std::vector<IPtr<TSQLiteField>> fields_;
  std::unordered_map<std::string, int32_t> byName_;
};

const tax::TClassInfo TSQLiteFields::ClassInfo =
    tax::MakeClassInfo<TSQLiteFields, tax::TInterfacedObject, tax::IDBFields, tax::IDBFieldDefs,
                       tax::IDBRowValues>("TSQLiteFields");

// ---------------------------------------------------------------- query

// RecordCount is exact and counted once per opening, when it is first asked
// for: the query's own text wrapped as "SELECT COUNT(*) FROM (...)" lets
// SQLite count without building the rows' values. A text that cannot be
// wrapped (a PRAGMA, for instance) is counted by running it a second time to
// its end. Queries only read (writes go through commands), so running a
// statement twice changes nothing.
class TSQLiteQuery : public tax::TInterfacedObject, public virtual tax::IDBQuery {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Init(std::shared_ptr<detail::TConnection> conn, bool prepared) {
    cursor_ = std::make_shared<TCursor>();
    cursor_->conn = std::move(conn);
    keepPrepared_ = prepared;
  }

  // Fields still held by a caller read nothing once the query is gone.
  void Destroy() override {
    Close();
    cursor_->Finalize();
    tax::TInterfacedObject::Destroy();
  }

  void SetSQL(const std::string& sql) override {
    Guard(error_, 0, [&] {
      if (sql != sql_) {
        Close();
        sql_ = sql;
      }
      return 0;
    });
  }
  std::string GetSQL() override {
    return Guard<std::string>(error_, {}, [&] { return sql_; });
  }

  bool Open() override {
    return Guard(error_, false, [&] {
      error_.clear();
      Close();
      TCursor& c = *cursor_;
      if (c.stmt && c.stmtSql != sql_) c.Finalize();
      if (c.stmt) {
        sqlite3_reset(c.stmt);
      } else if (!Compile()) {
        return false;
      }
      ++c.generation;
      c.active = true;
      c.recordCount = -1;
      if (!Step()) {
        Close();
        return false;
      }
      return true;
    });
  }

  bool OpenSQL(const std::string& sql) override {
    SetSQL(sql);
    return Open();
  }

  bool Active() override { return cursor_->active; }
  bool Eof() override { return !cursor_->active || !cursor_->hasRow; }

  bool First() override {
    return Guard(error_, false, [&] {
      error_.clear();
      if (!cursor_->active) return Fail("the query is not open");
      sqlite3_reset(cursor_->stmt);
      return Step();
    });
  }

  bool Next() override {
    return Guard(error_, false, [&] {
      error_.clear();
      if (!cursor_->active) return Fail("the query is not open");
      return cursor_->hasRow ? Step() : true;
    });
  }

  void Close() override {
    TCursor& c = *cursor_;
    if (c.active) ++c.generation;
    c.active = false;
    c.hasRow = false;
    if (c.stmt) {
      if (keepPrepared_)
        sqlite3_reset(c.stmt);
      else
        c.Finalize();
    }
    fields_ = nullptr;
  }

  int32_t RecordCount() override {
    return Guard<int32_t>(error_, -1, [&]() -> int32_t {
      TCursor& c = *cursor_;
      if (!c.active) return 0;
      if (c.recordCount < 0) {
        int64_t n = 0;
        if (!CountRows(n)) return -1;
        c.recordCount = n;
      }
      return c.recordCount > std::numeric_limits<int32_t>::max()
                 ? std::numeric_limits<int32_t>::max()
                 : static_cast<int32_t>(c.recordCount);
    });
  }

  int32_t FieldCount() override {
    return cursor_->active ? static_cast<int32_t>(cursor_->names.size()) : 0;
  }

  int32_t GetFields(IPtr<tax::IDBFields>& fields) override {
    fields = nullptr;
    return Guard<int32_t>(error_, -1, [&] {
      if (!CurrentFields()) return -1;
      fields = fields_;
      return 0;
    });
  }

  int32_t GetFieldDefs(IPtr<tax::IDBFieldDefs>& defs) override {
    defs = nullptr;
    return Guard<int32_t>(error_, -1, [&] {
      if (!CurrentFields()) return -1;
      defs = fields_;
      return 0;
    });
  }

  std::string GetErrorText() override { return error_; }

 private:
  bool Fail(const std::string& text) {
    error_ = text;
    return false;
  }

  bool Compile() {
    TCursor& c = *cursor_;
    sqlite3* db = c.Db();
    if (!CompileOne(db, sql_, "a query runs one statement at a time", c.stmt, error_)) return false;
    if (!sqlite3_stmt_readonly(c.stmt)) {
      c.Finalize();
      return Fail(WithSql("a query only reads; statements that write run through a command", sql_));
    }
    c.stmtSql = sql_;
    int n = sqlite3_column_count(c.stmt);
    c.names.assign(n, std::string());
    c.declTypes.assign(n, -1);
    for (int i = 0; i < n; ++i) {
      const char* name = sqlite3_column_name(c.stmt, i);
      c.names[i] = name ? name : "";
      c.declTypes[i] = FieldTypeOfDeclType(sqlite3_column_decltype(c.stmt, i));
    }
    return true;
  }

  bool Step() {
    TCursor& c = *cursor_;
    int rc = sqlite3_step(c.stmt);
    c.hasRow = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
    return Fail(DbMessage(c.Db(), c.stmtSql));
  }

  bool CountRows(int64_t& n) {
    TCursor& c = *cursor_;
    sqlite3* db = c.Db();
    std::string text(TrimBlanks(c.stmtSql));
    while (!text.empty() && (text.back() == ';' || static_cast<unsigned char>(text.back()) <= ' '))
      text.pop_back();
    // The line break ends a trailing "--" comment before the parenthesis.
    const std::string wrapped = "SELECT COUNT(*) FROM (" + text + "\n)";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, wrapped.c_str(), -1, &st, nullptr) == SQLITE_OK && st) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
      if (rc != SQLITE_ROW) error_ = DbMessage(db, c.stmtSql);
      sqlite3_finalize(st);
      return rc == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    // Not wrappable: run a second copy to its end.
    if (sqlite3_prepare_v2(db, c.stmtSql.c_str(), -1, &st, nullptr) != SQLITE_OK || !st) {
      error_ = DbMessage(db, c.stmtSql);
      sqlite3_finalize(st);
      return false;
    }
    int rc;
    n = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) ++n;
    if (rc != SQLITE_DONE) error_ = DbMessage(db, c.stmtSql);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  }

  // The fields object of the current opening; false when not open.
  bool CurrentFields() {
    if (!cursor_->active) return Fail("the query is not open");
    if (!fields_ || fields_->Generation() != cursor_->generation) {
      fields_ = Make<TSQLiteFields>();
      fields_->Bind(cursor_);
    }
    return true;
  }

  std::shared_ptr<TCursor> cursor_;
  bool keepPrepared_ = false;
  std::string sql_;
  std::string error_;
  IPtr<TSQLiteFields> fields_;
};

const tax::TClassInfo TSQLiteQuery::ClassInfo =
    tax::MakeClassInfo<TSQLiteQuery, tax::TInterfacedObject, tax::IDBQuery>("TSQLiteQuery");

// ---------------------------------------------------------------- parameter binding

bool Bound(int rc, std::string& why) {
  if (rc == SQLITE_OK) return true;
  why = sqlite3_errstr(rc);
  return false;
}

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

bool ToInt64(const rtl::Variant& v, int64_t& out, std::string& why) {
  switch (v.Type()) {
    case rtl::VarType::Integer:
      out = v.AsInt64();
      return true;
    case rtl::VarType::Boolean:
      out = v.AsBoolean() ? 1 : 0;
      return true;
    case rtl::VarType::Currency: {
      int64_t raw = v.AsCurrency().Raw();
      if (raw % kScale != 0) break;
      out = raw / kScale;
      return true;
    }
    case rtl::VarType::Float:
    case rtl::VarType::Date: {
      long double x = v.AsFloat();
      if (x != std::trunc(x) || !(std::fabs(x) < 9.2e18L)) break;
      out = static_cast<int64_t>(x);
      return true;
    }
    case rtl::VarType::String: {
      const std::string s = v.AsString();
      std::string_view t = TrimBlanks(s);
      int64_t raw;
      if (t.empty()) {
        out = 0;
        return true;
      }
      if (ParseIntText(t, out)) return true;
      if (ParseMoneyText(t, raw) && raw % kScale == 0) {  // "3.00"
        out = raw / kScale;
        return true;
      }
      why = Quoted(s) + " is not a whole number";
      return false;
    }
    default:
      break;
  }
  why = Quoted(v.AsString()) + " is not a whole number";
  return false;
}

bool ToDouble(const rtl::Variant& v, double& out, std::string& why) {
  switch (v.Type()) {
    case rtl::VarType::Integer:
      out = static_cast<double>(v.AsInt64());
      return true;
    case rtl::VarType::Boolean:
      out = v.AsBoolean() ? 1 : 0;
      return true;
    case rtl::VarType::Currency:
      out = static_cast<double>(v.AsCurrency().Raw()) / kScale;
      return true;
    case rtl::VarType::String: {
      const std::string s = v.AsString();
      std::string_view t = TrimBlanks(s);
      if (t.empty()) {
        out = 0;
        return true;
      }
      if (ParseFloatText(t, out)) return true;
      why = Quoted(s) + " is not a number";
      return false;
    }
    default:
      out = static_cast<double>(v.AsFloat());
      return true;
  }
}

bool ToRaw(const rtl::Variant& v, int64_t& raw, std::string& why) {
  switch (v.Type()) {
    case rtl::VarType::Currency:
      raw = v.AsCurrency().Raw();
      return true;
    case rtl::VarType::Boolean:
      raw = v.AsBoolean() ? kScale : 0;
      return true;
    case rtl::VarType::Integer: {
      int64_t i = v.AsInt64();
      if (i > std::numeric_limits<int64_t>::max() / kScale ||
          i < std::numeric_limits<int64_t>::min() / kScale)
        break;
      raw = i * kScale;
      return true;
    }
    case rtl::VarType::String: {
      const std::string s = v.AsString();
      std::string_view t = TrimBlanks(s);
      double d;
      if (t.empty()) {
        raw = 0;
        return true;
      }
      if (ParseMoneyText(t, raw)) return true;
      if (ParseFloatText(t, d) && RawFromFloat(d, raw)) return true;
      why = Quoted(s) + " is not an amount";
      return false;
    }
    default:
      if (RawFromFloat(v.AsFloat(), raw)) return true;
      break;
  }
  why = Quoted(v.AsString()) + " is out of the range of money";
  return false;
}

bool ToBool(const rtl::Variant& v, bool& out, std::string& why) {
  if (v.Type() != rtl::VarType::String) {
    out = v.AsFloat() != 0;
    return true;
  }
  const std::string s = v.AsString();
  const std::string t = UpperAscii(TrimBlanks(s));
  if (t == "1" || t == "TRUE" || t == "T" || t == "Y" || t == "YES") {
    out = true;
    return true;
  }
  if (t.empty() || t == "0" || t == "FALSE" || t == "F" || t == "N" || t == "NO") {
    out = false;
    return true;
  }
  why = Quoted(s) + " is not a Boolean";
  return false;
}

// A date, time or date-time parameter; isNull for an empty text.
bool ToDateTime(const rtl::Variant& v, int32_t type, rtl::TDateTime& out, bool& isNull,
                std::string& why) {
  isNull = false;
  if (v.Type() == rtl::VarType::Boolean) {
    why = "a Boolean is not a date";
    return false;
  }
  if (v.Type() != rtl::VarType::String) {
    out = static_cast<double>(v.AsFloat());
    return true;
  }
  const std::string& s = *v.IfString();
  if (TrimBlanks(s).empty()) {
    isNull = true;
    return true;
  }
  bool ok = type == tax::dftTime ? ParseTimeText(s, out) : ParseDateTimeText(s, out);
  if (!ok) why = Quoted(s) + " is not a " + (type == tax::dftTime ? "time" : "date");
  return ok;
}

// Binds text without a copy: text is the parameter's own value or its
// scratch text, both unchanged until the run ends and clears its bindings.
bool BindText(sqlite3_stmt* st, int index, const std::string& text, std::string& why) {
  return Bound(
      sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8), why);
}

// The text of v: the stored one when v is a text, else its conversion kept
// in scratch.
const std::string& TextOf(const rtl::Variant& v, std::string& scratch) {
  if (const std::string* text = v.IfString()) return *text;
  scratch = v.AsString();
  return scratch;
}

// Binds v at index as the field type says; why tells what went wrong. A
// text bound is v's own or one kept in scratch, which must both outlive the
// statement's run.
bool BindValue(sqlite3_stmt* st, int index, int32_t type, const rtl::Variant& v,
               std::string& scratch, std::string& why) {
  if (v.IsEmpty()) return Bound(sqlite3_bind_null(st, index), why);
  switch (type) {
    case tax::dftSmallint:
    case tax::dftInteger: {
      int64_t i;
      return ToInt64(v, i, why) && Bound(sqlite3_bind_int64(st, index, i), why);
    }
    case tax::dftFloat:
    case tax::dftRate: {
      double d;
      return ToDouble(v, d, why) && Bound(sqlite3_bind_double(st, index, d), why);
    }
    case tax::dftCurrency: {
      // Four decimals of every amount up to 999999999.9999 survive the
      // double and read back exactly when rounded (AsCurrency).
      int64_t raw;
      return ToRaw(v, raw, why) &&
             Bound(sqlite3_bind_double(st, index, static_cast<double>(raw) / kScale), why);
    }
    case tax::dftBoolean: {
      bool b;
      return ToBool(v, b, why) && Bound(sqlite3_bind_int(st, index, b ? 1 : 0), why);
    }
    case tax::dftDate:
    case tax::dftTime:
    case tax::dftDateTime: {
      rtl::TDateTime t;
      bool isNull;
      if (!ToDateTime(v, type, t, isNull, why)) return false;
      if (isNull) return Bound(sqlite3_bind_null(st, index), why);
      bool ok = type == tax::dftDate   ? FormatDateText(t, scratch)
                : type == tax::dftTime ? FormatTimeText(t, scratch)
                                       : FormatDateTimeText(t, scratch);
      if (!ok) {
        why = "the date is outside the years 1 to 9999";
        return false;
      }
      return BindText(st, index, scratch, why);
    }
    case tax::dftBlob: {
      const std::string& bytes = TextOf(v, scratch);
      return Bound(sqlite3_bind_blob64(st, index, bytes.data(), bytes.size(), SQLITE_STATIC), why);
    }
    case tax::dftString:
    case tax::dftWideString:
    case tax::dftMemo:
      return BindText(st, index, TextOf(v, scratch), why);
    default:
      break;
  }
  // No type: by the kind of the value.
  switch (v.Type()) {
    case rtl::VarType::Integer:
      return Bound(sqlite3_bind_int64(st, index, v.AsInt64()), why);
    case rtl::VarType::Boolean:
      return Bound(sqlite3_bind_int(st, index, v.AsBoolean()), why);
    case rtl::VarType::Float:
      return Bound(sqlite3_bind_double(st, index, static_cast<double>(v.AsFloat())), why);
    case rtl::VarType::Currency:
      return BindValue(st, index, tax::dftCurrency, v, scratch, why);
    case rtl::VarType::Date: {
      long double d = v.AsFloat();
      return BindValue(st, index, d == std::trunc(d) ? tax::dftDate : tax::dftDateTime, v,
                       scratch, why);
    }
    default:
      return BindText(st, index, TextOf(v, scratch), why);
  }
}

// ---------------------------------------------------------------- parameters

class TSQLiteParam final : public tax::TInterfacedObject,
                           public virtual tax::IDBParam,
                           public virtual tax::IDBTypedParam {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Init(std::string name, int index) {
    name_ = std::move(name);
    index_ = index;
    dataType_ = name_.empty() ? tax::dftUnknown : tax::FieldTypeOfLetter(name_[0]);
  }
  int Index() const { return index_; }

  // Binds the value at the parameter's index; why tells what went wrong. A
  // typed value is bound as it is: its type is one the data type takes
  // without a conversion (the setters see to it).
  bool Bind(sqlite3_stmt* st, std::string& why) {
    bound_ = BindNow(st, why);
    return bound_;
  }
  // The value is the one bound last in the command's statement, which
  // SQLite keeps bound across its resets: the next run need not bind it
  // again. A setter that gives the same typed value again keeps it so (the
  // rows of a save share many of their values: zero amounts, the month, the
  // income item); any other change, another data type, a statement compiled
  // afresh or bindings cleared after a failed run make it unbound.
  bool IsBound() const { return bound_; }
  void Unbind() { bound_ = false; }

  std::string GetName() override { return name_; }
  // A typed value becomes the variant it stands for, converted as the new
  // type says when the statement runs.
  void SetDataType(int32_t fieldType) override {
    bound_ = false;
    Quiet(0, [&] {
      if (kind_ != TKind::Variant) value_ = TypedValue();
      kind_ = TKind::Variant;
      return 0;
    });
    dataType_ = fieldType;
  }
  int32_t GetDataType() override { return dataType_; }
  // A failed copy (out of memory) leaves the value as it was.
  void SetValue(const rtl::Variant& value) override {
    bound_ = false;
    Quiet(0, [&] {
      value_ = value;
      kind_ = TKind::Variant;
      return 0;
    });
  }
  void SetNull() override {
    bound_ = false;
    value_ = rtl::Variant();
    kind_ = TKind::Variant;
  }
  rtl::Variant GetValue() override {
    std::string ignored;
    return Guard<rtl::Variant>(ignored, {},
                               [&] { return kind_ == TKind::Variant ? value_ : TypedValue(); });
  }

  // IDBTypedParam: kept typed where BindValue would bind the value without
  // a conversion (an integer to an integer parameter, a number or an amount
  // to a floating-point one, an amount to a money one, a text to a text one,
  // a whole day in range to a date one); otherwise as the variant SetValue
  // would keep.
  void SetInt64(int64_t value) override {
    if (dataType_ == tax::dftInteger || dataType_ == tax::dftSmallint) {
      if (kind_ != TKind::Int64 || int_ != value) bound_ = false;
      int_ = value, kind_ = TKind::Int64;
    } else {
      SetValue(rtl::Variant(static_cast<long long>(value)));
    }
  }
  void SetDouble(double value) override {
    if (dataType_ == tax::dftFloat || dataType_ == tax::dftRate) {
      // The same bits: 0.0 and -0.0 are bound as they are.
      if (kind_ != TKind::Float || std::bit_cast<uint64_t>(float_) != std::bit_cast<uint64_t>(value))
        bound_ = false;
      float_ = value, kind_ = TKind::Float;
    } else {
      SetValue(rtl::Variant(value));
    }
  }
  void SetMoney(rtl::Currency value) override {
    if (dataType_ == tax::dftCurrency || dataType_ == tax::dftFloat || dataType_ == tax::dftRate) {
      if (kind_ != TKind::Money || int_ != value.Raw()) bound_ = false;
      int_ = value.Raw(), kind_ = TKind::Money;
    } else {
      SetValue(rtl::Variant(value));
    }
  }
  void SetText(std::string_view value) override {
    const bool typed =
        dataType_ == tax::dftString || dataType_ == tax::dftWideString || dataType_ == tax::dftMemo;
    // The same text again: the bound one, in its room, stays as it is.
    if (typed && bound_ && kind_ == TKind::Text && std::string_view(text_) == value) return;
    bound_ = false;
    Quiet(0, [&] {
      if (!typed) {
        SetValue(rtl::Variant(std::string(value)));
      } else {
        // Appended to the emptied text: its room is used again without the
        // general replacement path of assign (a save sets a dozen texts per
        // row).
        text_.clear();
        text_.append(value.data(), value.size());
        kind_ = TKind::Text;
      }
      return 0;
    });
  }
  void SetDate(rtl::TDateTime value) override {
    // The text of the day bound last is kept: the items of a save mostly
    // share their dates. Out of the years 1 to 9999 the variant's run
    // reports the error.
    const bool same = kind_ == TKind::Date && hasDate_ && value == dateDay_;
    bool typed = false;
    if (dataType_ == tax::dftDate && value == std::trunc(value))
      typed = (hasDate_ && value == dateDay_) || Quiet(false, [&] {
                hasDate_ = false;
                hasDate_ = FormatDateText(value, dateText_);
                dateDay_ = value;
                return hasDate_;
              });
    if (typed) {
      if (!same) bound_ = false;
      kind_ = TKind::Date;
    } else {
      SetValue(rtl::Variant::FromDate(value));
    }
  }

 private:
  enum class TKind : uint8_t { Variant, Int64, Float, Money, Text, Date };

  bool BindNow(sqlite3_stmt* st, std::string& why) {
    switch (kind_) {
      case TKind::Int64:
        return Bound(sqlite3_bind_int64(st, index_, int_), why);
      case TKind::Float:
        return Bound(sqlite3_bind_double(st, index_, float_), why);
      case TKind::Money:
        return Bound(sqlite3_bind_double(st, index_, static_cast<double>(int_) / kScale), why);
      case TKind::Text:
        return BindText(st, index_, text_, why);
      case TKind::Date:
        return BindText(st, index_, dateText_, why);
      case TKind::Variant:
        break;
    }
    return BindValue(st, index_, dataType_, value_, scratch_, why);
  }

  // The variant SetValue of the typed value would have kept.
  rtl::Variant TypedValue() const {
    switch (kind_) {
      case TKind::Int64:
        return rtl::Variant(static_cast<long long>(int_));
      case TKind::Float:
        return rtl::Variant(float_);
      case TKind::Money:
        return rtl::Variant(rtl::Currency::FromRaw(int_));
      case TKind::Text:
        return rtl::Variant(text_);
      case TKind::Date:
        return rtl::Variant::FromDate(dateDay_);
      case TKind::Variant:
        break;
    }
    return value_;
  }

  std::string name_;
  int index_ = 0;  // SQLite's parameter number, from 1
  int32_t dataType_ = tax::dftUnknown;
  TKind kind_ = TKind::Variant;
  rtl::Variant value_;  // the value unless typed
  int64_t int_ = 0;     // an integer's, or an amount's raw value
  double float_ = 0;    // a number's
  std::string text_;    // a text's
  bool hasDate_ = false;  // dateText_ is the text of dateDay_
  rtl::TDateTime dateDay_ = 0;
  std::string dateText_;  // "yyyy-mm-dd"
  std::string scratch_;  // the converted text of the variant while a run has it bound
  bool bound_ = false;   // see IsBound
};

const tax::TClassInfo TSQLiteParam::ClassInfo =
    tax::MakeClassInfo<TSQLiteParam, tax::TInterfacedObject, tax::IDBParam, tax::IDBTypedParam>(
        "TSQLiteParam");

class TSQLiteParamList : public tax::TInterfacedObject, public virtual tax::IDBParamList {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // One entry per distinct parameter of the statement; a name used twice is
  // one parameter.
  void Fill(sqlite3_stmt* st) {
    int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
      const char* raw = sqlite3_bind_parameter_name(st, i);
      std::string name = raw ? raw : "";
      if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$' || name[0] == '?'))
        name.erase(0, 1);
      IPtr<TSQLiteParam> p = Make<TSQLiteParam>();
      p->Init(std::move(name), i);
      params_.push_back(p);
    }
  }
  const std::vector<IPtr<TSQLiteParam>>& Items() const { return params_; }

  int32_t Count() override { return static_cast<int32_t>(params_.size()); }
  bool GetItem(int32_t index, IPtr<tax::IDBParam>& param) override {
    param = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= params_.size()) return false;
    param = params_[index];
    return true;
  }
  bool FindParam(const std::string& name, IPtr<tax::IDBParam>& param) override {
    param = nullptr;
    for (const auto& p : params_)
      if (p->GetName() == name) {
        param = p;
        return true;
      }
    for (const auto& p : params_)
      if (SameTextAscii(p->GetName(), name)) {
        param = p;
        return true;
      }
    return false;
  }

 private:
  std::vector<IPtr<TSQLiteParam>> params_;
};

const tax::TClassInfo TSQLiteParamList::ClassInfo =
    tax::MakeClassInfo<TSQLiteParamList, tax::TInterfacedObject, tax::IDBParamList>(
        "TSQLiteParamList");

// ---------------------------------------------------------------- command

class TSQLiteCommand : public tax::TInterfacedObject, public virtual tax::IDBCommand {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Init(std::shared_ptr<detail::TConnection> conn, bool prepared) {
    conn_ = std::move(conn);
    prepared_ = prepared;
  }
  void Destroy() override {
    Finalize();
    tax::TInterfacedObject::Destroy();
  }

  void SetSQL(const std::string& sql) override {
    Guard(error_, 0, [&] {
      if (sql != sql_) {
        Finalize();
        sql_ = sql;
        params_ = nullptr;  // the parameters of another text
      }
      return 0;
    });
  }
  std::string GetSQL() override {
    return Guard<std::string>(error_, {}, [&] { return sql_; });
  }

  bool SetPrepared(bool prepared) override {
    return Guard(error_, false, [&] {
      error_.clear();
      prepared_ = prepared;
      if (prepared) return Compile();
      Finalize();
      return true;
    });
  }
  bool GetPrepared() override { return prepared_; }

  int32_t GetParams(IPtr<tax::IDBParamList>& params) override {
    params = nullptr;
    return Guard<int32_t>(error_, -1, [&] {
      error_.clear();
      if (!Compile()) {
        // An empty list, not kept: the text may compile later (its table
        // created meanwhile) and must then list its parameters.
        params = Make<TSQLiteParamList>();
        return -1;
      }
      params = params_;
      return 0;
    });
  }

  bool Execute() override {
    return Guard(error_, false, [&] {
      error_.clear();
      rowsAffected_ = 0;
      if (!Compile()) return false;
      sqlite3* db = conn_->db;
      sqlite3_reset(stmt_);
      // No clearing of the bindings here: every parameter of the statement
      // is bound before it steps, either still from an earlier run (its
      // value not set anew since) or now (NULL for an empty value).
      std::string why;
      for (const auto& p : params_->Items()) {
        if (p->IsBound()) continue;
        if (!p->Bind(stmt_, why)) {
          error_ = WithSql("parameter :" + p->GetName() + ": " + why, sql_);
          Done(true);
          return false;
        }
      }
      const int64_t before = sqlite3_total_changes64(db);
      int rc;
      while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) {
        error_ = DbMessage(db, sql_);
        Done(true);
        return false;
      }
      // The rows the statement itself changed, as sqlite3_changes64 counts
      // them (not those of triggers and cascades); a statement that changed
      // nothing (a SELECT, or an UPDATE or DELETE that matched no row)
      // leaves the count of an earlier statement there, hence the test.
      rowsAffected_ = sqlite3_total_changes64(db) == before ? 0 : sqlite3_changes64(db);
      Done(false);
      return true;
    });
  }

  bool ExecSQL(const std::string& sql) override {
    return Guard(error_, false, [&] {
      error_.clear();
      return RunScript(conn_ ? conn_->db : nullptr, sql, rowsAffected_, error_);
    });
  }

  int32_t RowsAffected() override {
    return rowsAffected_ > std::numeric_limits<int32_t>::max()
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(rowsAffected_);
  }
  std::string GetErrorText() override { return error_; }

 private:
  bool Compile() {
    if (stmt_) return true;
    if (!CompileOne(conn_ ? conn_->db : nullptr, sql_,
                    "a command runs one statement; ExecSQL runs several", stmt_, error_))
      return false;
    if (!params_) {
      params_ = Make<TSQLiteParamList>();
      params_->Fill(stmt_);
    }
    return true;
  }
  // After a run: the statement lets its locks go, and is kept only while
  // prepared. The texts a run bound stay bound without a copy, in the
  // parameters' own room, until a later run binds the parameter again or
  // the statement is finalized (only Execute steps the statement), so
  // clearing them is needed only after a failed run, whose parameters may
  // not all have been bound.
  void Done(bool failed) {
    sqlite3_reset(stmt_);
    if (failed) {
      sqlite3_clear_bindings(stmt_);
      UnbindAll();
    }
    if (!prepared_) Finalize();
  }
  void Finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    UnbindAll();
  }
  // The statement's bindings are gone: every parameter is bound afresh.
  void UnbindAll() {
    if (params_)
      for (const auto& p : params_->Items()) p->Unbind();
  }

  std::shared_ptr<detail::TConnection> conn_;
  bool prepared_ = false;
  std::string sql_;
  sqlite3_stmt* stmt_ = nullptr;
  IPtr<TSQLiteParamList> params_;  // the parameters of sql_, kept across compilations
  std::string error_;
  int64_t rowsAffected_ = 0;
};

const tax::TClassInfo TSQLiteCommand::ClassInfo =
    tax::MakeClassInfo<TSQLiteCommand, tax::TInterfacedObject, tax::IDBCommand>("TSQLiteCommand");

bool IsPlainFilePath(const std::string& path) {
  return !path.empty() && path != ":memory:" && path.rfind("file:", 0) != 0;
}

}  // namespace

// ---------------------------------------------------------------- database

const tax::TClassInfo TSQLiteDatabase::ClassInfo =
    tax::MakeClassInfo<TSQLiteDatabase, tax::TInterfacedObject, tax::IDBMechanism>(
        "TSQLiteDatabase");

IPtr<TSQLiteDatabase> TSQLiteDatabase::Open(const std::string& path, std::string& error,
                                            const TSQLiteOptions& options) {
  try {
    IPtr<TSQLiteDatabase> db = Make<TSQLiteDatabase>();
    if (db->OpenFile(path, options)) return db;
    error = db->error_;
  } catch (const std::exception& e) {
    error = e.what();
  }
  return nullptr;
}

bool TSQLiteDatabase::OpenFile(const std::string& path, const TSQLiteOptions& options) {
  return Guard(error_, false, [&] {
    error_.clear();
    if (conn_) {
      error_ = "a database is open already: " + path_;
      return false;
    }
    if (options.Create && !options.ReadOnly && IsPlainFilePath(path)) {
      // Made here so that it is owner-only from the start; SQLite gives its
      // journal files the mode of the database file.
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) ::close(fd);
    }
    // SQLite counts the memory it holds under a process-wide lock, taken
    // and left on every allocation and release; nothing here reads the
    // count. Set once, before the library starts (later it has no effect).
    static const bool kUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)kUncounted;
    auto conn = std::make_shared<detail::TConnection>();
    // One connection serves one thread: the host drives a session's database
    // from the thread that opened it, so the connection's own mutex, which
    // every column read would take and leave, is not wanted.
    int flags = SQLITE_OPEN_NOMUTEX |
                (options.ReadOnly ? SQLITE_OPEN_READONLY
                                  : SQLITE_OPEN_READWRITE | (options.Create ? SQLITE_OPEN_CREATE : 0));
    if (sqlite3_open_v2(path.c_str(), &conn->db, flags, nullptr) != SQLITE_OK) {
      error_ = "cannot open the database " + path + ": " +
               (conn->db ? sqlite3_errmsg(conn->db) : "out of memory");
      return false;
    }
    sqlite3_extended_result_codes(conn->db, 1);
    sqlite3_busy_timeout(conn->db, options.BusyTimeoutMs);
    std::string setup =
        options.ForeignKeys ? "PRAGMA foreign_keys=ON;" : "PRAGMA foreign_keys=OFF;";
    // A reader takes the journal mode the file has (it cannot change it).
    if (options.WAL && !options.ReadOnly) setup += "PRAGMA journal_mode=WAL;";
    int64_t changes;
    if (!RunScript(conn->db, setup, changes, error_)) {
      error_ = "cannot set up the database " + path + ": " + error_;
      return false;
    }
    conn_ = std::move(conn);
    path_ = path;
    readOnly_ = options.ReadOnly;
    return true;
  });
}

bool TSQLiteDatabase::IsOpen() const {
  return conn_ != nullptr;
}

sqlite3* TSQLiteDatabase::Handle() const {
  return conn_ ? conn_->db : nullptr;
}

bool TSQLiteDatabase::Run(const std::string& sql) {
  int64_t changes;
  return RunScript(Handle(), sql, changes, error_);
}

bool TSQLiteDatabase::ExecuteScript(const std::string& sql) {
  return Guard(error_, false, [&] {
    error_.clear();
    return Run(sql);
  });
}

bool TSQLiteDatabase::ExecuteScriptFile(const std::string& fileName) {
  return Guard(error_, false, [&] {
    error_.clear();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
      error_ = "cannot read the script " + fileName;
      return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string sql = text.str();
    if (sql.rfind("\xEF\xBB\xBF", 0) == 0) sql.erase(0, 3);  // byte-order mark
    if (Run(sql)) return true;
    error_ = fileName + ": " + error_;
    return false;
  });
}

void TSQLiteDatabase::GetDBType(std::string& name) {
  Guard(error_, 0, [&] {
    name = "SQLITE";
    return 0;
  });
}

bool TSQLiteDatabase::Exists(const char* sql, const std::string& a, const std::string& b) {
  sqlite3* db = Handle();
  if (!db) {
    error_ = kNotOpen;
    return false;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    error_ = DbMessage(db, sql);
    sqlite3_finalize(st);
    return false;
  }
  sqlite3_bind_text64(st, 1, a.data(), a.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (sqlite3_bind_parameter_count(st) >= 2)
    sqlite3_bind_text64(st, 2, b.data(), b.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) error_ = DbMessage(db, sql);
  sqlite3_finalize(st);
  return rc == SQLITE_ROW;
}

bool TSQLiteDatabase::FieldExists(const std::string& table, const std::string& column) {
  return Guard(error_, false, [&] {
    error_.clear();
    return Exists("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", table,
                  column);
  });
}

bool TSQLiteDatabase::TableExists(const std::string& table) {
  return Guard(error_, false, [&] {
    error_.clear();
    return Exists(
        "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE "
        "UNION ALL "
        "SELECT 1 FROM sqlite_temp_master WHERE type IN ('table','view') AND name = ?1 COLLATE "
        "NOCASE",
        table, {});
  });
}

int32_t TSQLiteDatabase::NewQuery(bool prepared, IPtr<tax::IDBQuery>& query) {
  query = nullptr;
  return Guard<int32_t>(error_, -1, [&] {
    error_.clear();
    if (!conn_) {
      error_ = kNotOpen;
      return -1;
    }
    IPtr<TSQLiteQuery> q = Make<TSQLiteQuery>();
    q->Init(conn_, prepared);
    query = q;
    return 0;
  });
}

int32_t TSQLiteDatabase::NewCommand(bool prepared, IPtr<tax::IDBCommand>& command) {
  command = nullptr;
  return Guard<int32_t>(error_, -1, [&] {
    error_.clear();
    if (!conn_) {
      error_ = kNotOpen;
      return -1;
    }
    IPtr<TSQLiteCommand> c = Make<TSQLiteCommand>();
    c->Init(conn_, prepared);
    command = c;
    return 0;
  });
}

bool TSQLiteDatabase::InTransaction() {
  sqlite3* db = Handle();
  return db && !sqlite3_get_autocommit(db);
}

bool TSQLiteDatabase::StartTransaction() {
  return Guard(error_, false, [&] {
    error_.clear();
    if (InTransaction()) {
      error_ = "a transaction is open already";
      return false;
    }
    // IMMEDIATE takes the write lock now, so a save cannot fail half-way for
    // a lock another process took after it began; a reader's transaction
    // only holds its snapshot.
    return Run(readOnly_ ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
  });
}

bool TSQLiteDatabase::EndTransaction(const char* sql) {
  return Guard(error_, false, [&] {
    error_.clear();
    if (!InTransaction()) {
      error_ = "no transaction is open";
      return false;
    }
    return Run(sql);
  });
}

bool TSQLiteDatabase::Commit() { return EndTransaction("COMMIT"); }

bool TSQLiteDatabase::Rollback() { return EndTransaction("ROLLBACK"); }

std::string TSQLiteDatabase::GetErrorText() {
  return error_;
}

bool TSQLiteDatabase::RunOnSavepoint(const char* verb, const std::string& name) {
  return Guard(error_, false, [&] {
    error_.clear();
    if (!IsIdentifier(name)) {
      error_ = "not a valid savepoint name: '" + name + "'";
      return false;
    }
    return Run(std::string(verb) + name);
  });
}

bool TSQLiteDatabase::Savepoint(const std::string& name) {
  return RunOnSavepoint("SAVEPOINT ", name);
}

bool TSQLiteDatabase::ReleaseSavepoint(const std::string& name) {
  return RunOnSavepoint("RELEASE SAVEPOINT ", name);
}

bool TSQLiteDatabase::RollbackToSavepoint(const std::string& name) {
  return RunOnSavepoint("ROLLBACK TO SAVEPOINT ", name);
}

}  // namespace host
