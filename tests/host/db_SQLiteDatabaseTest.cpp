// The database mechanism on a real SQLite file in a fresh temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "frame/f_DBIntf.h"
#include "host/db/SQLiteDatabase.h"
#include "tests/fixture_util.h"

namespace {

using host::TSQLiteDatabase;
using tax::IPtr;

// Each test gets its own folder and its own database file, so no test sees the tables of another.
// The helpers below report failures through gtest themselves, so a test body can chain them and
// check just the values it is about.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder name it chose over the six X in place, so the pattern is a local
    // writable array and not a pointer to a literal. The name is copied into dir_ once the call
    // has succeeded.
    char pattern[] = "/tmp/dbtest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/tax.db";
    Reopen();
  }
  void TearDown() override {
    // The handle is let go before the folder is deleted. remove_all then takes tax.db together
    // with whatever SQLite keeps beside it, such as the -wal file.
    db_ = nullptr;
    std::filesystem::remove_all(dir_);
  }

  // Drops the current handle before opening the same path again, so the new handle reads what
  // reached the file and not what the old connection knew. A query or field still held by a test
  // may keep the old connection alive, see ObjectsOutliveTheMechanismThatMadeThem. The ASSERT ends
  // this helper alone; the calling test runs on.
  void Reopen() {
    db_ = nullptr;
    std::string error;
    db_ = TSQLiteDatabase::Open(path_, error);
    ASSERT_TRUE(db_) << error;
  }

  void Exec(const std::string& sql) { tax::testing::ExecStatement(*db_, sql); }

  // Returns the query open on its first row, or at Eof when the result is empty. The checks are
  // EXPECT because gtest's fatal ASSERT needs a function returning void.
  IPtr<tax::IDBQuery> Query(const std::string& sql) {
    IPtr<tax::IDBQuery> q;
    EXPECT_EQ(db_->NewQuery(false, q), 0);
    EXPECT_TRUE(q->OpenSQL(sql)) << q->GetErrorText();
    return q;
  }

  IPtr<tax::IDBField> Field(const IPtr<tax::IDBQuery>& q, const std::string& name) {
    IPtr<tax::IDBFields> fields;
    EXPECT_EQ(q->GetFields(fields), 0);
    IPtr<tax::IDBField> f;
    // The test of fields itself comes first, so a failed GetFields is reported as a failure with
    // the column's name and does not end in a call through a null pointer.
    EXPECT_TRUE(fields && fields->FieldByName(name, f)) << name;
    return f;
  }

  // The one value of a one-row query, as text.
  std::string Scalar(const std::string& sql) {
    IPtr<tax::IDBQuery> q = Query(sql);
    IPtr<tax::IDBFields> fields;
    IPtr<tax::IDBField> f;
    // The bracketed words keep three outcomes apart that would otherwise look alike: no field, no
    // row, and a NULL, which AsString gives as an empty text.
    if (q->GetFields(fields) != 0 || !fields->GetField(0, f)) return "<no field>";
    return q->Eof() ? "<no row>" : f->AsString();
  }

  // Sets the SQL without running or checking it. A statement that cannot be compiled shows its
  // error later, at GetParams, SetPrepared or Execute, so tests can also build commands here that
  // are meant to fail.
  IPtr<tax::IDBCommand> Command(const std::string& sql) {
    IPtr<tax::IDBCommand> cmd;
    EXPECT_EQ(db_->NewCommand(true, cmd), 0);
    cmd->SetSQL(sql);
    return cmd;
  }

  // Sets one value by the parameter's full name, with its type letter and without the colon:
  // "mSRE" for :mSRE. An unknown name fails the test, but the ASSERT leaves this helper alone, so
  // the caller goes on with the value not set.
  static void Set(const IPtr<tax::IDBCommand>& cmd, const std::string& name,
                  const rtl::Variant& value) {
    IPtr<tax::IDBParamList> params;
    ASSERT_EQ(cmd->GetParams(params), 0) << cmd->GetErrorText();
    IPtr<tax::IDBParam> p;
    ASSERT_TRUE(params->FindParam(name, p)) << name;
    p->SetValue(value);
  }

  std::string dir_, path_;
  IPtr<TSQLiteDatabase> db_;
};

// ---------------------------------------------------------------- typed parameters

// One value through a parameter of a type letter, and how it must come back.
struct RoundTrip {
  const char* column;  // column of table V, named by its type
  const char* param;   // ":" + letter + column
  rtl::Variant value;
  const char* storedType;  // typeof() in SQLite
  const char* storedText;  // the stored value as SQLite's own text
  const char* asString;    // IDBField.AsString
};

TEST_F(DatabaseTest, TypedParametersRoundTripEveryFieldType) {
  // SQLite derives a column's affinity from its declared type. NUMERIC, DATE, DATETIME and BOOLEAN
  // get numeric affinity, which turns a real without a fraction into an integer and leaves text
  // that is no number, such as '2024-03-01', alone. That is why the money cases all have a
  // fraction, and why "3.00" is tried on the REAL column SL, where it stays 3.0.
  Exec(
      "CREATE TABLE V(I INTEGER, B INTEGER, S TEXT, M NUMERIC(18,4), SL REAL, D DATE, "
      "C DATETIME, O BOOLEAN)");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes back whole only if no
  // step goes through a double. Raw money 370350 has four decimals and is 37.035. Day 45352.5 is
  // noon of 2024-03-01: the letter d drops the time, the letter c keeps it as 12:00:00. An empty
  // text stays an empty text under s but becomes NULL under d.
  const std::vector<RoundTrip> cases = {
      {"I", "iI", "-42", "integer", "-42", "-42"},
      {"I", "iI", "7.00", "integer", "7", "7"},
      {"B", "iB", rtl::Variant(9007199254740993LL), "integer", "9007199254740993",
       "9007199254740993"},
      {"S", "wS", "张三's \"引号\" O''Brien", "text", "张三's \"引号\" O''Brien",
       "张三's \"引号\" O''Brien"},
      {"S", "sS", "", "text", "", ""},
      {"M", "mM", "1234.5678", "real", "1234.5678", "1234.5678"},
      {"M", "mM", "-0.0001", "real", "-0.0001", "-0.0001"},
      {"M", "mM", "999999999.99", "real", "999999999.99", "999999999.99"},
      {"M", "mM", "-999999999.9999", "real", "-999999999.9999", "-999999999.9999"},
      {"M", "mM", rtl::Variant(rtl::Currency::FromRaw(370350)), "real", "37.035", "37.035"},
      {"SL", "aSL", "3.00", "real", "3.0", "3"},
      {"SL", "aSL", "20.5", "real", "20.5", "20.5"},
      {"SL", "fSL", rtl::Variant(0.25), "real", "0.25", "0.25"},
      {"D", "dD", "2024-03-01", "text", "2024-03-01", "2024-03-01"},
      {"D", "dD", "2024-3-1", "text", "2024-03-01", "2024-03-01"},
      {"D", "dD", "2024-03-31 23:59:59", "text", "2024-03-31", "2024-03-31"},
      {"D", "dD", rtl::Variant::FromDate(45352.5), "text", "2024-03-01", "2024-03-01"},
      {"C", "cC", "2024-03-31 23:59:59", "text", "2024-03-31 23:59:59", "2024-03-31 23:59:59"},
      {"C", "cC", rtl::Variant::FromDate(45352.5), "text", "2024-03-01 12:00:00",
       "2024-03-01 12:00:00"},
      {"O", "oO", "True", "integer", "1", "1"},
      {"O", "oO", rtl::Variant(false), "integer", "0", "0"},
      {"S", "wS", rtl::Variant(), "null", "", ""},
      {"D", "dD", "", "null", "", ""},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " = " + c.value.AsString());
    // Scalar and Field read the first row, so the row of the case before must be gone.
    Exec("DELETE FROM V");
    IPtr<tax::IDBCommand> cmd =
        Command(std::string("INSERT INTO V(") + c.column + ") VALUES(:" + c.param + ")");
    Set(cmd, c.param, c.value);
    ASSERT_TRUE(cmd->Execute()) << cmd->GetErrorText();
    EXPECT_EQ(cmd->RowsAffected(), 1);
    // The storage class is checked apart from the text, since the text alone cannot tell integer 1
    // from '1', nor an empty text from NULL: both of those read as "".
    EXPECT_EQ(Scalar(std::string("SELECT typeof(") + c.column + ") FROM V"), c.storedType);
    EXPECT_EQ(Scalar(std::string("SELECT CAST(") + c.column + " AS TEXT) FROM V"), c.storedText);
    EXPECT_EQ(Field(Query("SELECT * FROM V"), c.column)->AsString(), c.asString);
  }
}

// Each typed setter of our parameters beside SetValue of the same value, for
// every type letter: the same stored value and storage class, or the same
// failure, and the same value read back. One prepared command per way runs
// every value in turn, so a day bound again after another is seen too.
TEST_F(DatabaseTest, TypedSettersStoreWhatSetValueOfTheSameValueStores) {
  using Set = std::function<void(tax::IDBTypedParam&)>;
  struct Case {
    rtl::Variant value;
    Set typed;
  };
  // The order of the days matters, because both commands run through the list in turn: 45352
  // (2024-03-01) twice, then 45382 (2024-03-31), the first day again with half a day added, a day
  // far in the past, and 45382 once more. A day text kept from an earlier run and wrongly used
  // again would show as a difference.
  const std::vector<Case> cases = {
      {rtl::Variant(-42LL), [](auto& p) { p.SetInt64(-42); }},
      {rtl::Variant(9007199254740993LL), [](auto& p) { p.SetInt64(9007199254740993LL); }},
      {rtl::Variant(0.1), [](auto& p) { p.SetDouble(0.1); }},
      {rtl::Variant(3.0), [](auto& p) { p.SetDouble(3.0); }},
      {rtl::Variant(-1e300), [](auto& p) { p.SetDouble(-1e300); }},
      {rtl::Variant(rtl::Currency::FromRaw(370350)),
       [](auto& p) { p.SetMoney(rtl::Currency::FromRaw(370350)); }},
      {rtl::Variant(rtl::Currency::FromRaw(-9999999999999)),
       [](auto& p) { p.SetMoney(rtl::Currency::FromRaw(-9999999999999)); }},
      {rtl::Variant(""), [](auto& p) { p.SetText(""); }},
      {rtl::Variant("12.50"), [](auto& p) { p.SetText("12.50"); }},
      {rtl::Variant("2024-3-1"), [](auto& p) { p.SetText("2024-3-1"); }},
      {rtl::Variant("张三"), [](auto& p) { p.SetText("张三"); }},
      {rtl::Variant::FromDate(45352), [](auto& p) { p.SetDate(45352); }},
      {rtl::Variant::FromDate(45352), [](auto& p) { p.SetDate(45352); }},
      {rtl::Variant::FromDate(45382), [](auto& p) { p.SetDate(45382); }},
      {rtl::Variant::FromDate(45352.5), [](auto& p) { p.SetDate(45352.5); }},
      {rtl::Variant::FromDate(-700000), [](auto& p) { p.SetDate(-700000); }},
      {rtl::Variant::FromDate(45382), [](auto& p) { p.SetDate(45382); }},
  };
  // X has no declared type, so SQLite converts nothing on storing and typeof(X) is the class the
  // parameter was bound with.
  Exec("CREATE TABLE T(X)");
  for (const char* letter : {"i", "f", "a", "m", "s", "w", "o", "d", "t", "c", "b"}) {
    const std::string name = std::string(letter) + "X";
    // The same text: the failures name it.
    IPtr<tax::IDBCommand> byValue = Command("INSERT INTO T(X) VALUES(:" + name + ")");
    IPtr<tax::IDBCommand> byType = Command("INSERT INTO T(X) VALUES(:" + name + ")");
    IPtr<tax::IDBParamList> params;
    IPtr<tax::IDBParam> plain, typed;
    ASSERT_EQ(byValue->GetParams(params), 0);
    ASSERT_TRUE(params->GetItem(0, plain));
    ASSERT_EQ(byType->GetParams(params), 0);
    ASSERT_TRUE(params->GetItem(0, typed));
    // typed and setters are two interfaces of one parameter: what a setter stores through the
    // second is read back through GetValue of the first.
    IPtr<tax::IDBTypedParam> setters = tax::Supports<tax::IDBTypedParam>(typed);
    ASSERT_TRUE(setters);
    for (const Case& c : cases) {
      SCOPED_TRACE(":" + name + " = " + c.value.AsString());
      Exec("DELETE FROM T");
      plain->SetValue(c.value);
      c.typed(*setters);
      EXPECT_EQ(typed->GetValue().Type(), plain->GetValue().Type());
      EXPECT_EQ(typed->GetValue().AsString(), plain->GetValue().AsString());
      // Not every value fits every letter, a name under i for example, so failing is allowed here.
      // What counts is that both commands succeed together or fail together with the same text.
      const bool stored = byValue->Execute();
      EXPECT_EQ(byType->Execute(), stored);
      EXPECT_EQ(byType->GetErrorText(), byValue->GetErrorText());
      if (stored) {
        // With exactly two rows the condition a.ROWID < b.ROWID leaves one pair, so the count is 1
        // when they match and 0 when they differ. IS is used because NULL = NULL is not true in
        // SQL, and typeof is compared because SQLite holds 1 and 1.0 to be equal. The text after
        // << shows both rows when the check fails.
        EXPECT_EQ(Scalar("SELECT count(*) FROM T a, T b WHERE a.ROWID < b.ROWID AND "
                         "a.X IS b.X AND typeof(a.X) = typeof(b.X)"),
                  "1")
            << Scalar("SELECT group_concat(quote(X) || ' ' || typeof(X), ' / ') FROM T");
      }
    }
  }
}

// A prepared command binds only the values set anew since its last run: a
// value given again unchanged keeps its binding. Every row must still get
// every value, also after a failed run cleared the bindings, after the
// statement was compiled afresh, and after a value changed its kind.
TEST_F(DatabaseTest, ValuesGivenAgainUnchangedAreStoredInEveryRow) {
  // The primary key on K is what makes the repeated key "b" fail in the third run.
  Exec("CREATE TABLE T(K TEXT PRIMARY KEY, W TEXT, M REAL, I INTEGER, F REAL, D DATE)");
  IPtr<tax::IDBCommand> cmd =
      Command("INSERT INTO T(K, W, M, I, F, D) VALUES(:wK, :wW, :mM, :iI, :fF, :dD)");
  ASSERT_TRUE(cmd->SetPrepared(true)) << cmd->GetErrorText();
  IPtr<tax::IDBParamList> params;
  ASSERT_EQ(cmd->GetParams(params), 0) << cmd->GetErrorText();
  // Holds the parameters in the order they appear in the SQL, so p[0] is wK, p[1] wW, p[2] mM,
  // p[3] iI, p[4] fF and p[5] dD. They are fetched once and used for all rows, across the
  // recompile too.
  std::vector<IPtr<tax::IDBTypedParam>> p;
  for (int i = 0; i < params->Count(); ++i) {
    IPtr<tax::IDBParam> param;
    ASSERT_TRUE(params->GetItem(i, param));
    p.push_back(tax::Supports<tax::IDBTypedParam>(param));
    ASSERT_TRUE(p.back());
  }
  // What is done to the command or the text parameter in a row: compile the statement afresh
  // before the values are set, or give the same text once more through SetValue after SetText.
  enum Before { kNothing, kRecompile, kTextAsVariant };
  // Neighbouring rows differ in as little as possible. From "a" to "d" only the key changes, so
  // the other five values depend on bindings being kept, or made again after the failure and the
  // recompile. Going from -0.0 to 0.0 in "f" is a change that a comparison with == does not see.
  const struct {
    Before before;
    const char* key;
    const char* text;
    int64_t money;  // raw, 4 decimals
    int64_t integer;
    double number;
    double day;
    bool stored;
  } rows[] = {
      {kNothing, "a", "x", 15000, 7, 0.25, 45352, true},
      {kNothing, "b", "x", 15000, 7, 0.25, 45352, true},
      {kNothing, "b", "x", 15000, 7, 0.25, 45352, false},  // the key again: clears the bindings
      {kNothing, "c", "x", 15000, 7, 0.25, 45352, true},
      {kRecompile, "d", "x", 15000, 7, 0.25, 45352, true},
      {kNothing, "e", "y", -15000, 8, -0.0, 45353, true},
      {kTextAsVariant, "f", "y", -15000, 8, 0.0, 45353, true},
      {kNothing, "g", "y", -15000, 8, 0.0, 45353, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    if (r.before == kRecompile) {
      // Preparing again gives a new statement with nothing bound, while the parameters in p still
      // hold their values. Values set to the same as before must therefore be bound again here.
      ASSERT_TRUE(cmd->SetPrepared(false));
      ASSERT_TRUE(cmd->SetPrepared(true)) << cmd->GetErrorText();
    }
    p[0]->SetText(r.key);
    p[1]->SetText(r.text);
    // Finds by name the same parameter as p[1]. Its text stays "y" while the kind of the value
    // changes, and row "g" then goes back to the typed setter.
    if (r.before == kTextAsVariant) Set(cmd, "wW", std::string(r.text));
    p[2]->SetMoney(rtl::Currency::FromRaw(r.money));
    p[3]->SetInt64(r.integer);
    p[4]->SetDouble(r.number);
    p[5]->SetDate(r.day);
    EXPECT_EQ(cmd->Execute(), r.stored) << cmd->GetErrorText();
  }
  // quote() shows the class along with the value: quotes for text, 7 for an integer, 0.25 for a
  // real. Raw 15000 appears as 1.5, day 45353 as 2024-03-02, and the key b appears once because
  // its second insert failed.
  EXPECT_EQ(Scalar("SELECT group_concat(K || '=' || quote(W) || ' ' || quote(M) || ' ' || "
                   "quote(I) || ' ' || quote(F) || ' ' || quote(D), ', ') FROM T ORDER BY K"),
            "a='x' 1.5 7 0.25 '2024-03-01', b='x' 1.5 7 0.25 '2024-03-01', "
            "c='x' 1.5 7 0.25 '2024-03-01', d='x' 1.5 7 0.25 '2024-03-01', "
            "e='y' -1.5 8 0.0 '2024-03-02', f='y' -1.5 8 0.0 '2024-03-02', "
            "g='y' -1.5 8 0.0 '2024-03-02'");
}

TEST_F(DatabaseTest, MoneyReadsBackExactlyAndSumsWithPlusZero) {
  Exec("CREATE TABLE T(SRE NUMERIC(18,4))");
  IPtr<tax::IDBCommand> cmd = Command("INSERT INTO T(SRE) VALUES(:mSRE)");
  // 1000 is 0.1, and three times 0.1 added as doubles is not exactly 0.3. Together the raws make 1
  // + 3000 - 370350 = -367349, that is -36.7349, as the two large amounts cancel out. The sum read
  // as money must hit that integer exactly.
  const std::vector<int64_t> raws = {1, 1000, 1000, 1000, -370350, 9999999999999, -9999999999999};
  int64_t total = 0;
  for (int64_t raw : raws) {
    Set(cmd, "mSRE", rtl::Currency::FromRaw(raw));
    ASSERT_TRUE(cmd->Execute()) << cmd->GetErrorText();
    total += raw;
  }
  // The rows are compared in the order they were inserted, which is how SQLite scans a plain
  // table, by rowid.
  IPtr<tax::IDBQuery> q = Query("SELECT SRE FROM T");
  for (int64_t raw : raws) {
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(Field(q, "SRE")->AsCurrency().Raw(), raw);
    ASSERT_TRUE(q->Next());
  }
  EXPECT_TRUE(q->Eof());

  // A NUMERIC column stores whole amounts as integers, and a SUM of integers alone is an integer;
  // adding 0.0 makes the result a real in either case. An expression has no declared type, so
  // DataType is taken from the value and is dftFloat, not dftCurrency.
  IPtr<tax::IDBQuery> totals = Query("SELECT SUM(SRE)+0.0 AS TotalSRE FROM T");
  IPtr<tax::IDBField> sum = Field(totals, "TotalSRE");
  EXPECT_EQ(sum->AsCurrency().Raw(), total);
  EXPECT_EQ(sum->DataType(), tax::dftFloat);

  // The sum of a month without rows is NULL and reads as 0.
  ASSERT_TRUE(totals->OpenSQL("SELECT SUM(SRE)+0.0 AS TotalSRE FROM T WHERE 0"));
  // The field is fetched again after the second OpenSQL, because a field of the earlier opening
  // reads as NULL whatever the new result holds.
  IPtr<tax::IDBField> empty = Field(totals, "TotalSRE");
  EXPECT_TRUE(empty->IsNull());
  EXPECT_EQ(empty->AsFloat(), 0.0);
  EXPECT_EQ(empty->AsCurrency().Raw(), 0);
  EXPECT_EQ(empty->AsString(), "");
  EXPECT_EQ(empty->AsDateTime(), 0.0);
}

TEST_F(DatabaseTest, ParametersAreListedOnceByNameWithTheirLetterType) {
  Exec("CREATE TABLE T(NSRID TEXT, SRE REAL, SRE2 REAL)");
  // :mSRE stands twice in the SQL but is one parameter, so the list has two entries and one value
  // fills both columns.
  IPtr<tax::IDBCommand> cmd =
      Command("UPDATE T SET SRE=:mSRE, SRE2=:mSRE WHERE 1=1 and NSRID=:wNSRID ");
  IPtr<tax::IDBParamList> params;
  ASSERT_EQ(cmd->GetParams(params), 0);
  ASSERT_EQ(params->Count(), 2);
  IPtr<tax::IDBParam> p;
  ASSERT_TRUE(params->GetItem(0, p));
  EXPECT_EQ(p->GetName(), "mSRE");
  EXPECT_EQ(p->GetDataType(), tax::dftCurrency);
  ASSERT_TRUE(params->GetItem(1, p));
  EXPECT_EQ(p->GetName(), "wNSRID");
  EXPECT_EQ(p->GetDataType(), tax::dftWideString);
  // An index past the end returns false and also clears p, which still pointed at the second
  // parameter.
  EXPECT_FALSE(params->GetItem(2, p));
  EXPECT_FALSE(p);
  // Names match without regard to case, but the type letter belongs to the name: WNSRID is found,
  // NSRID is not.
  EXPECT_TRUE(params->FindParam("WNSRID", p));
  EXPECT_FALSE(params->FindParam("NSRID", p));

  // The data type the caller sets wins over the letter.
  Exec("CREATE TABLE U(X)");
  // The letter s alone would store the text '12'. X has no declared type and converts nothing, so
  // the class integer read below can come only from the type set on the parameter.
  IPtr<tax::IDBCommand> insert = Command("INSERT INTO U(X) VALUES(:sX)");
  ASSERT_EQ(insert->GetParams(params), 0);
  ASSERT_TRUE(params->GetItem(0, p));
  p->SetDataType(tax::dftInteger);
  p->SetValue("12");
  ASSERT_TRUE(insert->Execute()) << insert->GetErrorText();
  EXPECT_EQ(Scalar("SELECT typeof(X) FROM U"), "integer");
}

TEST_F(DatabaseTest, PreparedCommandRebindsForEveryRowAndUnpreparedStillRuns) {
  Exec("CREATE TABLE T(NSRID TEXT PRIMARY KEY, SRE REAL)");
  IPtr<tax::IDBCommand> cmd = Command("INSERT INTO T(NSRID, SRE) VALUES(:wNSRID, :mSRE)");
  ASSERT_TRUE(cmd->SetPrepared(true)) << cmd->GetErrorText();
  for (int i = 0; i < 3; ++i) {
    Set(cmd, "wNSRID", std::to_string(i));
    Set(cmd, "mSRE", std::to_string(i) + ".5");
    ASSERT_TRUE(cmd->Execute()) << cmd->GetErrorText();
  }
  // A failed row does not spoil the next one.
  Set(cmd, "wNSRID", "1");
  // The key "1" is in the table from the second pass of the loop, so the primary key refuses the
  // row and SQLite's own message must come through.
  EXPECT_FALSE(cmd->Execute());
  EXPECT_NE(cmd->GetErrorText().find("UNIQUE constraint failed"), std::string::npos)
      << cmd->GetErrorText();
  ASSERT_TRUE(cmd->SetPrepared(false));
  // Only the key is set anew. SRE keeps 2.5 from the last pass of the loop, through the failed run
  // and the unpreparing, hence 9=2.5 below.
  Set(cmd, "wNSRID", "9");
  ASSERT_TRUE(cmd->Execute()) << cmd->GetErrorText();
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID || '=' || SRE, ',') FROM T"),
            "0=0.5,1=1.5,2=2.5,9=2.5");
}

TEST_F(DatabaseTest, PreparedCommandKeepsNoValueOfARunWhoseBindingFailed) {
  Exec("CREATE TABLE T(A TEXT, B INTEGER)");
  IPtr<tax::IDBCommand> cmd = Command("INSERT INTO T(A, B) VALUES(:wA, :iB)");
  ASSERT_TRUE(cmd->SetPrepared(true)) << cmd->GetErrorText();
  Set(cmd, "wA", "x");
  Set(cmd, "iB", "7");
  ASSERT_TRUE(cmd->Execute()) << cmd->GetErrorText();
  // The first parameter is bound, the second fails: nothing is written.
  Set(cmd, "wA", "y");
  // "abc" is no integer, so the run fails after wA has already been bound to "y". That half-bound
  // state is what the next run must not inherit.
  Set(cmd, "iB", "abc");
  EXPECT_FALSE(cmd->Execute());
  // A parameter set to NULL stores NULL, not a value of a run before.
  Set(cmd, "wA", "z");
  IPtr<tax::IDBParamList> params;
  IPtr<tax::IDBParam> b;
  ASSERT_EQ(cmd->GetParams(params), 0);
  ASSERT_TRUE(params->GetItem(1, b) && b);
  b->SetNull();
  ASSERT_TRUE(cmd->Execute()) << cmd->GetErrorText();
  // ifnull is needed to see the NULL at all: A || '=' || NULL is NULL, and group_concat would
  // leave the row out. No "y" may appear, nor a 7 beside "z".
  EXPECT_EQ(Scalar("SELECT group_concat(A || '=' || ifnull(B, 'null'), ',') FROM T"),
            "x=7,z=null");
}

TEST_F(DatabaseTest, ValueThatDoesNotFitItsTypeFailsNamingParameterAndSql) {
  Exec("CREATE TABLE T(I INTEGER, M REAL, D DATE)");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"iI", "abc"}, {"iI", "1.5"}, {"mM", "12,5"}, {"dD", "2024-02-30"}, {"oI", "maybe"}};
  for (const auto& [param, text] : cases) {
    SCOPED_TRACE(param + " = " + text);
    // Cuts off the type letter to get the column: "dD" gives D, "oI" gives I.
    std::string column = param.substr(1);
    IPtr<tax::IDBCommand> cmd = Command("INSERT INTO T(" + column + ") VALUES(:" + param + ")");
    Set(cmd, param, text);
    EXPECT_FALSE(cmd->Execute());
    const std::string error = cmd->GetErrorText();
    EXPECT_NE(error.find(":" + param), std::string::npos) << error;
    EXPECT_NE(error.find("'" + text + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("INSERT INTO T"), std::string::npos) << error;
  }
  // None of the refused values may have left a row behind, not even one holding NULL.
  EXPECT_EQ(Scalar("SELECT count(*) FROM T"), "0");
}

// ---------------------------------------------------------------- queries

TEST_F(DatabaseTest, RecordCountIsExactForEveryKindOfResult) {
  Exec("CREATE TABLE T(ID INTEGER PRIMARY KEY, SDYF TEXT)");
  Exec("INSERT INTO T(SDYF) VALUES('202401')");
  // Counts i from 1 to 1000 and adds one row for each, so T holds 1001 rows with the one inserted
  // before.
  Exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
      "INSERT INTO T(SDYF) SELECT '202402' FROM n");
  const std::vector<std::pair<std::string, int>> cases = {
      {"SELECT * FROM T WHERE SDYF='209912'", 0},
      {"SELECT * FROM T WHERE SDYF='202401'", 1},
      {"SELECT * FROM T", 1001},
      {"SELECT * FROM T ORDER BY ID DESC LIMIT 10", 10},
      {"SELECT SDYF, count(*) FROM T GROUP BY SDYF", 2},
      {"SELECT * FROM T WHERE SDYF='202401';", 1},
      {"SELECT * FROM T WHERE SDYF='202401' -- one month", 1},
      {"PRAGMA table_info(T)", 2},
      {"SELECT t.*, n.ID FROM T t LEFT JOIN T n ON n.ID=t.ID WHERE t.ID<=3", 3},
  };
  for (const auto& [sql, count] : cases) {
    SCOPED_TRACE(sql);
    IPtr<tax::IDBQuery> q = Query(sql);
    EXPECT_EQ(q->Eof(), count == 0);
    // Asking for the count must not move the cursor: the loop below still has to meet every row
    // from the first one on.
    EXPECT_EQ(q->RecordCount(), count);
    int stepped = 0;
    // The second condition bounds the loop. A cursor that never reached Eof would stop with
    // stepped at count + 1 and fail the check below, not hang.
    while (!q->Eof() && stepped <= count) {
      ++stepped;
      ASSERT_TRUE(q->Next()) << q->GetErrorText();
    }
    EXPECT_EQ(stepped, count);
    ASSERT_TRUE(q->First());
    EXPECT_EQ(q->RecordCount(), count);
    EXPECT_EQ(q->Eof(), count == 0);
  }
}

TEST_F(DatabaseTest, FirstGoesBackToTheFirstRow) {
  Exec("CREATE TABLE T(N INTEGER); INSERT INTO T VALUES(1),(2),(3)");
  IPtr<tax::IDBQuery> q = Query("SELECT N FROM T ORDER BY N");
  // The field is fetched once and follows the cursor: the same object reads 3 on the third row,
  // NULL past the end, and 1 after First.
  IPtr<tax::IDBField> n = Field(q, "N");
  ASSERT_TRUE(q->Next());
  ASSERT_TRUE(q->Next());
  EXPECT_EQ(n->AsInteger(), 3);
  // Stepping off the last row is no error. Next returns true and Eof tells that there is no row;
  // false is left for a failure.
  ASSERT_TRUE(q->Next());
  EXPECT_TRUE(q->Eof());
  EXPECT_TRUE(n->IsNull());
  ASSERT_TRUE(q->First());
  EXPECT_EQ(n->AsInteger(), 1);
}

TEST_F(DatabaseTest, FieldsAreFoundByNameWithoutRegardToCase) {
  Exec("CREATE TABLE T(NSRID TEXT, XM TEXT); INSERT INTO T VALUES('12', '张三')");
  // t.* gives NSRID and XM, and the third column xm equals the second but for case.
  IPtr<tax::IDBQuery> q = Query("SELECT t.*, 'other' AS xm FROM T t");
  EXPECT_EQ(q->FieldCount(), 3);
  IPtr<tax::IDBFields> fields;
  ASSERT_EQ(q->GetFields(fields), 0);
  EXPECT_EQ(fields->Count(), 3);
  IPtr<tax::IDBField> f;
  ASSERT_TRUE(fields->FieldByName("nsrid", f));
  EXPECT_EQ(f->AsString(), "12");
  EXPECT_EQ(f->GetFieldName(), "NSRID");
  ASSERT_TRUE(fields->FieldByName("Xm", f));
  EXPECT_EQ(f->AsString(), "张三");  // the first of two equal names
  // A name that is not found returns false and clears f, which still held the XM field. An index
  // out of range, on either side, returns false as well.
  EXPECT_FALSE(fields->FieldByName("SDYF", f));
  EXPECT_FALSE(f);
  EXPECT_FALSE(fields->GetField(3, f));
  EXPECT_FALSE(fields->GetField(-1, f));

  IPtr<tax::IDBFieldDefs> defs;
  ASSERT_EQ(q->GetFieldDefs(defs), 0);
  EXPECT_EQ(defs->Count(), 3);
  EXPECT_EQ(defs->IndexOf("XM"), 1);
  EXPECT_EQ(defs->IndexOf("sdxm"), -1);
  // The second of two equal names cannot be reached by name, but it can by index, and it keeps its
  // own spelling.
  ASSERT_TRUE(defs->GetItem(2, f));
  EXPECT_EQ(f->GetFieldName(), "xm");
}

TEST_F(DatabaseTest, DataTypeComesFromTheDeclaredColumnTypeElseFromTheValue) {
  Exec(
      "CREATE TABLE T(QSRQ DATE, LRSJ DATETIME, TS TIMESTAMP, T1 TIME, N INTEGER, "
      "S TEXT, V VARCHAR(20), M NUMERIC(18,4), Y MONEY, R REAL, F DECIMAL(10,2), "
      "B BLOB, O BOOLEAN, X)");
  // TS is NULL and is still listed as dftDateTime, so the declared type counts before the value. X
  // has no declared type, and its 2.5 makes it dftFloat.
  Exec(
      "INSERT INTO T VALUES('2024-03-01', '2024-03-01 08:00:00', NULL, '08:00:00', 1, 'a', "
      "'b', 1.5, 2.5, 3.5, 4.5, x'00', 1, 2.5)");
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"QSRQ", tax::dftDate},       {"LRSJ", tax::dftDateTime}, {"TS", tax::dftDateTime},
      {"T1", tax::dftTime},         {"N", tax::dftInteger},     {"S", tax::dftString},
      {"V", tax::dftString},        {"M", tax::dftCurrency},    {"Y", tax::dftCurrency},
      {"R", tax::dftFloat},         {"F", tax::dftFloat},       {"B", tax::dftBlob},
      {"O", tax::dftBoolean},       {"X", tax::dftFloat},       {"CNT", tax::dftInteger},
      {"NOVALUE", tax::dftUnknown}, {"WORD", tax::dftString},
  };
  // count(*) folds the result into one row. SQLite lets plain columns stand beside it, and as T
  // has a single row they carry that row's values. The three added columns are expressions without
  // a declared type.
  IPtr<tax::IDBQuery> q = Query("SELECT *, count(*) AS CNT, NULL AS NOVALUE, 'w' AS WORD FROM T");
  for (const auto& [column, type] : cases) EXPECT_EQ(Field(q, column)->DataType(), type) << column;

  // A date reads as a whole number of days, and a time as a fraction of a day: 08:00 adds 8/24.
  EXPECT_EQ(Field(q, "QSRQ")->AsDateTime(), 45352.0);
  EXPECT_DOUBLE_EQ(Field(q, "LRSJ")->AsDateTime(), 45352.0 + 8.0 / 24);
}

TEST_F(DatabaseTest, FieldsOfAnEarlierOpeningReadNothing) {
  Exec("CREATE TABLE A(N INTEGER); INSERT INTO A VALUES(1)");
  Exec("CREATE TABLE B(S TEXT); INSERT INTO B VALUES('b')");
  IPtr<tax::IDBQuery> q = Query("SELECT N FROM A");
  // This field is kept across Close and the next OpenSQL on purpose, to see that it goes dead and
  // does not attach itself to the new result.
  IPtr<tax::IDBField> n = Field(q, "N");
  EXPECT_EQ(n->AsInteger(), 1);
  q->Close();
  EXPECT_TRUE(q->Eof());
  EXPECT_TRUE(n->IsNull());
  IPtr<tax::IDBFields> fields;
  EXPECT_EQ(q->GetFields(fields), -1);
  ASSERT_TRUE(q->OpenSQL("SELECT S FROM B"));
  EXPECT_TRUE(n->IsNull());  // not column 0 of the new result
  EXPECT_EQ(Field(q, "S")->AsString(), "b");
}

TEST_F(DatabaseTest, FailedStatementsReportSQLiteMessageAndSql) {
  IPtr<tax::IDBQuery> q;
  // The query is made by hand because the helper Query reports a failed OpenSQL as a test failure,
  // and here the failure is wanted.
  ASSERT_EQ(db_->NewQuery(false, q), 0);
  EXPECT_FALSE(q->OpenSQL("SELECT * FROM NOPE WHERE KJYWRID=1"));
  EXPECT_NE(q->GetErrorText().find("no such table: NOPE"), std::string::npos);
  EXPECT_NE(q->GetErrorText().find("SELECT * FROM NOPE WHERE KJYWRID=1"), std::string::npos);
  EXPECT_FALSE(q->Active());
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->RecordCount(), 0);

  Exec("CREATE TABLE T(X)");
  // OpenSQL takes exactly one statement that returns rows: a DELETE, two statements and a blank
  // text each fail with an error text.
  const std::vector<std::string> refused = {"DELETE FROM T", "SELECT 1; SELECT 2", "  "};
  for (const std::string& sql : refused) {
    EXPECT_FALSE(q->OpenSQL(sql)) << sql;
    EXPECT_FALSE(q->GetErrorText().empty()) << sql;
  }
  // Execute takes one statement only, and its error points to ExecSQL for more. The count of 0
  // below shows that the first INSERT was not run either.
  IPtr<tax::IDBCommand> cmd = Command("INSERT INTO T VALUES(1); INSERT INTO T VALUES(2)");
  EXPECT_FALSE(cmd->Execute());
  EXPECT_NE(cmd->GetErrorText().find("ExecSQL"), std::string::npos);
  EXPECT_EQ(Scalar("SELECT count(*) FROM T"), "0");

  IPtr<tax::IDBParamList> params;
  IPtr<tax::IDBCommand> bad = Command("INSERT INTO NOPE VALUES(:wX)");
  // The parameters cannot be listed while the table is missing, so the call returns -1. The list
  // it hands out is empty but not null, so it can still be asked for its Count.
  EXPECT_EQ(bad->GetParams(params), -1);
  ASSERT_TRUE(params);
  EXPECT_EQ(params->Count(), 0);
  EXPECT_FALSE(bad->SetPrepared(true));
  EXPECT_NE(bad->GetErrorText().find("no such table: NOPE"), std::string::npos);
  // Once the table exists the same command lists and binds its parameter.
  Exec("CREATE TABLE NOPE(X)");
  Set(bad, "wX", "x");
  ASSERT_TRUE(bad->Execute()) << bad->GetErrorText();
  EXPECT_EQ(Scalar("SELECT X FROM NOPE"), "x");
}

TEST_F(DatabaseTest, ExecSQLRunsEachStatementInOrderAndStopsAtTheFirstFailure) {
  IPtr<tax::IDBCommand> cmd;
  ASSERT_EQ(db_->NewCommand(false, cmd), 0);
  ASSERT_TRUE(
      cmd->ExecSQL("CREATE TABLE A(X); INSERT INTO A VALUES(1);\n"
                   "-- a comment\nINSERT INTO A VALUES(2); /* done */"))
      << cmd->GetErrorText();
  // The count adds up over the statements of one ExecSQL: two inserts of one row each give 2,
  // where the last statement alone would give 1.
  EXPECT_EQ(cmd->RowsAffected(), 2);
  for (const char* pragma :
       {"pragma synchronous=off", "pragma cache_size=10240000", "pragma synchronous=full"})
    EXPECT_TRUE(cmd->ExecSQL(pragma)) << pragma << ": " << cmd->GetErrorText();

  // There is no transaction around the whole text. The 3 inserted before the failure stays, and
  // the 5 after it is never reached, hence "1,2,3".
  EXPECT_FALSE(
      cmd->ExecSQL("INSERT INTO A VALUES(3); INSERT INTO NOPE VALUES(4); "
                   "INSERT INTO A VALUES(5)"));
  EXPECT_NE(cmd->GetErrorText().find("no such table: NOPE"), std::string::npos);
  EXPECT_EQ(Scalar("SELECT group_concat(X) FROM A"), "1,2,3");
}

// The rows an UPDATE or DELETE itself changed: 0 when it matched none (not
// the count of the statement before it), and not those a trigger changed.
TEST_F(DatabaseTest, RowsAffectedOfAPreparedUpdateOrDelete) {
  // The trigger writes two rows into L for each updated row. An UPDATE of two rows in R thus
  // causes four more changes in L, and the result must still be 2.
  Exec("CREATE TABLE R(K, V); INSERT INTO R VALUES(1, 0), (2, 0), (3, 0);"
       "CREATE TABLE L(N); CREATE TRIGGER RL AFTER UPDATE ON R BEGIN "
       "INSERT INTO L VALUES(1); INSERT INTO L VALUES(2); END;");
  // The cases run in this order on one command and build on each other. Each statement that
  // matches nothing follows one that changed rows, so a count left over from before would show;
  // the second DELETE finds no row because the first one took it.
  struct Case {
    const char* sql;
    int32_t rows;
  } cases[] = {
      {"UPDATE R SET V = 1 WHERE K >= 2", 2},
      {"UPDATE R SET V = 1 WHERE K = 9", 0},
      {"DELETE FROM R WHERE K = 1", 1},
      {"DELETE FROM R WHERE K = 1", 0},
      {"SELECT * FROM R", 0},
  };
  IPtr<tax::IDBCommand> cmd;
  ASSERT_EQ(db_->NewCommand(true, cmd), 0);
  for (const Case& c : cases) {
    cmd->SetSQL(c.sql);
    ASSERT_TRUE(cmd->Execute()) << c.sql << ": " << cmd->GetErrorText();
    EXPECT_EQ(cmd->RowsAffected(), c.rows) << c.sql;
  }
}

// ---------------------------------------------------------------- transactions

TEST_F(DatabaseTest, TransactionsDoNotNestAndRollbackRestores) {
  Exec("CREATE TABLE T(X); INSERT INTO T VALUES(1)");
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_FALSE(db_->Commit());
  EXPECT_NE(db_->GetErrorText().find("no transaction"), std::string::npos);
  EXPECT_FALSE(db_->Rollback());

  ASSERT_TRUE(db_->StartTransaction()) << db_->GetErrorText();
  EXPECT_TRUE(db_->InTransaction());
  // The refused second start must leave the first transaction open, since the Rollback below still
  // has to undo what is done in it.
  EXPECT_FALSE(db_->StartTransaction());
  EXPECT_NE(db_->GetErrorText().find("open already"), std::string::npos);
  EXPECT_TRUE(db_->InTransaction());
  Exec("DELETE FROM T; INSERT INTO T VALUES(2)");
  ASSERT_TRUE(db_->Rollback()) << db_->GetErrorText();
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(Scalar("SELECT group_concat(X) FROM T"), "1");

  ASSERT_TRUE(db_->StartTransaction());
  Exec("INSERT INTO T VALUES(3)");
  ASSERT_TRUE(db_->Commit()) << db_->GetErrorText();
  // Reading through a new connection shows that the commit reached the file. The result is 1,3
  // because the 2 was rolled back with the DELETE before it.
  Reopen();
  EXPECT_EQ(Scalar("SELECT group_concat(X) FROM T"), "1,3");
}

TEST_F(DatabaseTest, SavepointsUndoOneItemInsideTheTransaction) {
  Exec("CREATE TABLE T(X)");
  ASSERT_TRUE(db_->StartTransaction());
  // Each pass sets a savepoint with the same name, inserts a row and releases the savepoint. Only
  // item 2 is undone in between, so 1 and 3 remain after the commit.
  for (int item = 1; item <= 3; ++item) {
    ASSERT_TRUE(db_->Savepoint("item")) << db_->GetErrorText();
    Exec("INSERT INTO T VALUES(" + std::to_string(item) + ")");
    if (item == 2) {
      ASSERT_TRUE(db_->RollbackToSavepoint("item")) << db_->GetErrorText();
    }
    // Rolling back to a savepoint undoes the work but leaves the savepoint itself on SQLite's
    // stack, so the release is needed after item 2 as well.
    ASSERT_TRUE(db_->ReleaseSavepoint("item")) << db_->GetErrorText();
    EXPECT_TRUE(db_->InTransaction());
  }
  ASSERT_TRUE(db_->Commit());
  EXPECT_EQ(Scalar("SELECT group_concat(X) FROM T"), "1,3");

  EXPECT_FALSE(db_->ReleaseSavepoint("never_made"));
  EXPECT_NE(db_->GetErrorText().find("no such savepoint"), std::string::npos);
  // SQLite accepts no bound parameter in place of a savepoint name, so the name has to be checked
  // before it becomes part of a statement. An empty name, a space, a semicolon, a leading digit
  // and letters beyond ASCII are refused.
  for (const char* bad : {"", "a b", "x;DROP TABLE T", "1st", "名字"}) {
    EXPECT_FALSE(db_->Savepoint(bad)) << bad;
    EXPECT_NE(db_->GetErrorText().find("savepoint name"), std::string::npos) << bad;
  }
  // In SQLite a SAVEPOINT outside a transaction opens one, so this also shows that none of the
  // refused names got as far as the database.
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_TRUE(db_->TableExists("T"));
}

TEST_F(DatabaseTest, AnOpenCursorDoesNotStopASaveOnTheSameTable) {
  // The loader keeps a month's query open while the user saves.
  Exec("CREATE TABLE T(N INTEGER); INSERT INTO T VALUES(1),(2),(3)");
  IPtr<tax::IDBQuery> q = Query("SELECT N FROM T ORDER BY N");
  EXPECT_EQ(q->RecordCount(), 3);
  IPtr<tax::IDBField> n = Field(q, "N");
  ASSERT_TRUE(db_->StartTransaction()) << db_->GetErrorText();
  // Sets N to itself: the row is written, so the transaction is a real one, yet the values the
  // open cursor goes on to read stay the same.
  IPtr<tax::IDBCommand> cmd = Command("UPDATE T SET N=N WHERE N=:iN");
  Set(cmd, "iN", 2);
  ASSERT_TRUE(cmd->Execute()) << cmd->GetErrorText();
  ASSERT_TRUE(db_->Commit()) << db_->GetErrorText();
  ASSERT_TRUE(q->Next()) << q->GetErrorText();
  EXPECT_EQ(n->AsInteger(), 2);

  ASSERT_TRUE(db_->StartTransaction());
  // The command keeps iN = 2 from its first run and updates the same row again.
  ASSERT_TRUE(cmd->Execute());
  ASSERT_TRUE(db_->Rollback()) << db_->GetErrorText();
  // A rollback that changed no schema leaves a reading cursor where it was.
  ASSERT_TRUE(q->Next()) << q->GetErrorText();
  EXPECT_EQ(n->AsInteger(), 3);
  ASSERT_TRUE(q->First()) << q->GetErrorText();
  EXPECT_EQ(n->AsInteger(), 1);
}

// ---------------------------------------------------------------- the database

TEST_F(DatabaseTest, SchemaQuestions) {
  std::string type;
  db_->GetDBType(type);
  EXPECT_EQ(type, "SQLITE");
  // SQLite keeps temporary tables in a schema list apart from that of the main database, so
  // TableExists and FieldExists have to look in both to find JMSXLSB.
  Exec("CREATE TABLE ZCGZXJMXB(ID INTEGER, KJYWRID INTEGER); CREATE TEMP TABLE JMSXLSB(NSRID)");
  EXPECT_TRUE(db_->FieldExists("ZCGZXJMXB", "ID"));
  EXPECT_TRUE(db_->FieldExists("zcgzxjmxb", "kjywrid"));
  EXPECT_FALSE(db_->FieldExists("ZCGZXJMXB", "SDYF"));
  EXPECT_FALSE(db_->FieldExists("NOPE", "ID"));
  EXPECT_TRUE(db_->FieldExists("JMSXLSB", "NSRID"));
  EXPECT_TRUE(db_->TableExists("zcgzxjmxb"));
  EXPECT_TRUE(db_->TableExists("JMSXLSB"));
  EXPECT_FALSE(db_->TableExists("SSXDSXLSB"));
  // The name is to be compared as a plain value. Pasted between quotes into the SQL, its OR
  // '1'='1' would hold for every table and the answer would be true.
  EXPECT_FALSE(db_->TableExists("x' OR '1'='1"));
}

TEST_F(DatabaseTest, NewFileIsOwnerOnlyAndWriteAheadLogged) {
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // The mask leaves only the permission bits of the mode: 0600 is read and write for the owner and
  // nothing for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The write makes sure there is something to log, and the -wal file is looked for while the
  // connection is still open, as SQLite normally removes it when the last one closes.
  Exec("CREATE TABLE T(X)");
  EXPECT_TRUE(std::filesystem::exists(path_ + "-wal"));
  // SQLite leaves foreign keys unenforced by default and the setting belongs to the connection, so
  // the 1 must come from opening the database.
  EXPECT_EQ(Scalar("SELECT * FROM pragma_foreign_keys"), "1");

  std::string error;
  EXPECT_FALSE(TSQLiteDatabase::Open(dir_ + "/missing/folder/x.db", error));
  EXPECT_NE(error.find("missing/folder/x.db"), std::string::npos) << error;
  host::TSQLiteOptions noCreate;
  // Without Create a missing file is an error, and the attempt must not leave an empty file
  // behind.
  noCreate.Create = false;
  EXPECT_FALSE(TSQLiteDatabase::Open(dir_ + "/absent.db", error, noCreate));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/absent.db"));
}

TEST_F(DatabaseTest, ExecuteScriptAppliesASchemaFile) {
  const std::string file = dir_ + "/schema.sql";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the script is run. It begins with a UTF-8 byte order mark, which SQLite would not
  // accept as SQL.
  std::ofstream(file) << "\xEF\xBB\xBF-- schema\nCREATE TABLE A(X);\nCREATE INDEX IA ON A(X);\n"
                         "INSERT INTO A VALUES('一');\n";
  ASSERT_TRUE(db_->ExecuteScriptFile(file)) << db_->GetErrorText();
  EXPECT_EQ(Scalar("SELECT X FROM A"), "一");
  // A script is not undone as a whole: B is created before A fails, and it stays.
  EXPECT_FALSE(db_->ExecuteScript("CREATE TABLE B(Y); CREATE TABLE A(X);"));
  EXPECT_NE(db_->GetErrorText().find("already exists"), std::string::npos);
  EXPECT_TRUE(db_->TableExists("B"));
  EXPECT_FALSE(db_->ExecuteScriptFile(dir_ + "/none.sql"));
  EXPECT_NE(db_->GetErrorText().find("none.sql"), std::string::npos);
}

TEST_F(DatabaseTest, ObjectsOutliveTheMechanismThatMadeThem) {
  Exec("CREATE TABLE T(X); INSERT INTO T VALUES(5)");
  IPtr<tax::IDBQuery> q = Query("SELECT X FROM T");
  IPtr<tax::IDBField> x = Field(q, "X");
  // The query and its field keep what they need of the connection alive, so the value can still be
  // read after the mechanism is gone.
  db_ = nullptr;
  EXPECT_EQ(x->AsInteger(), 5);
  // A field alone does not hold the result open: once its query is released it reads as NULL, and
  // the call on it still works.
  q = nullptr;
  EXPECT_TRUE(x->IsNull());
}

}  // namespace
