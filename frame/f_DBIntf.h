// The host's database mechanism: one database connection, read cursors,
// statements with named typed parameters, and transactions.
//
// Every operation that can fail answers false (or -1) and leaves a text in
// the object's GetErrorText: the database's own message followed by the SQL
// text it concerns. No operation raises.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/f_CommonIntf.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Variant.h"

namespace tax {

// Data-access field-type codes: the type of a result column (IDBField.DataType)
// and the type a parameter is bound as (IDBParam.SetDataType). The module maps
// them to its one-letter parameter codes and back, so the numbers are fixed.
enum TDBFieldType : int32_t {
  dftUnknown = 0,     // no type: a parameter is bound by the kind of its value
  dftSmallint = 1,    // letter i
  dftInteger = 2,     // letter i; bound and read as a 64-bit integer
  dftFloat = 4,       // letter f; a double
  dftCurrency = 5,    // letter m; money with four decimals, stored as REAL
  dftString = 6,      // letter s; text
  dftWideString = 7,  // letter w; text (all text is UTF-8)
  dftBoolean = 8,     // letter o; stored as 0 or 1
  dftDate = 9,        // letter d; stored as "yyyy-mm-dd"
  dftTime = 10,       // letter t; stored as "hh:nn:ss"
  dftDateTime = 11,   // letter c; stored as "yyyy-mm-dd hh:nn:ss"
  dftBlob = 12,       // letter b; bytes
  dftMemo = 13,       // letter e; text
  dftRate = 16,       // letter a; a number whose decimals are kept (a rate such as 3.00)
};

// The field type that a parameter's type letter stands for (case ignored),
// dftUnknown for any other letter.
constexpr int32_t FieldTypeOfLetter(char letter) {
  switch (letter | 0x20) {
    case 'i':
      return dftInteger;
    case 'f':
      return dftFloat;
    case 'm':
      return dftCurrency;
    case 's':
      return dftString;
    case 'w':
      return dftWideString;
    case 'o':
      return dftBoolean;
    case 'd':
      return dftDate;
    case 't':
      return dftTime;
    case 'c':
      return dftDateTime;
    case 'b':
      return dftBlob;
    case 'e':
      return dftMemo;
    case 'a':
      return dftRate;
    default:
      return dftUnknown;
  }
}

// One column of a query: of the current row (values) and of the result (name
// and type). A NULL value reads as 0, empty text or date 0.
struct IDBField : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("991B9DA4-8A10-4889-B15C-61F8AFC269F3");
  virtual std::string GetFieldName() = 0;
  // Whole numbers; a REAL is rounded to the nearest, a text is read as a number.
  // AsInteger saturates at the 32-bit bounds.
  virtual int32_t AsInteger() = 0;
  virtual int64_t AsInt64() = 0;
  virtual double AsFloat() = 0;
  // Rounded to four decimals (a REAL written from money reads back exactly).
  virtual rtl::Currency AsCurrency() = 0;
  // From "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" (also "yyyymmdd"); a number is
  // taken as the day count itself. Text that is no date reads as 0.
  virtual rtl::TDateTime AsDateTime() = 0;
  // Integers in decimal, REALs as plain decimal text without exponent.
  virtual std::string AsString() = 0;
  // The text of AsString; valid until the next call on this field or until
  // the query moves.
  virtual const char* AsPChar() = 0;
  virtual std::string AsZText() = 0;  // as AsString
  virtual bool IsNull() = 0;
  // The TDBFieldType of the column: from its declared type in the table, else
  // from the kind of the current value.
  virtual int32_t DataType() = 0;
};

// The current row's value of a field as the database holds it, read in one
// step: for loops over many rows, which would otherwise ask for the value's
// kind and then for the value. A field need not offer it (QueryInterface).
enum TDBValueKind : int32_t { dvkNull = 0, dvkInteger = 1, dvkReal = 2, dvkText = 3, dvkBlob = 4 };

struct TDBValue {
  int32_t Kind = dvkNull;  // also without a current row
  int64_t Integer = 0;
  double Real = 0;
  // Text and blob bytes; valid until the next call on the field or until the
  // query moves. What AsString gives for them.
  std::string_view Text;
};

struct IDBFieldValue : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("4F5BB609-FD1B-49DF-A322-3184919B35A2");
  virtual void ReadValue(TDBValue& value) = 0;
};

// The current row's values of the first fields of a row (IDBFields) in one
// call, each as its field's ReadValue gives it, for loops that read every
// column of every row. Texts stay valid until the query moves. Offered by
// the row where it can be (QueryInterface).
struct IDBRowValues : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("0B6C2E4A-93D1-4F7E-8A5C-6E2D1B9F4C37");
  // values[0 .. count): the fields 0 .. count-1; count at most the fields'.
  virtual void ReadValues(TDBValue* values, int32_t count) = 0;
};

// The current row of a query.
struct IDBFields : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("06BCE7D4-7A7B-4C15-B8C6-BEEF645EB5B9");
  // index from 0; false and null outside 0..Count-1.
  virtual bool GetField(int32_t index, IPtr<IDBField>& field) = 0;
  // Column names compared without regard to ASCII case; the first of equal
  // names wins. False and null when there is none.
  virtual bool FieldByName(const std::string& name, IPtr<IDBField>& field) = 0;
  virtual int32_t Count() = 0;
};

// The columns of a query's result.
struct IDBFieldDefs : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("05704796-DEF7-4C48-89E2-31B865C8741D");
  virtual int32_t Count() = 0;
  virtual bool GetItem(int32_t index, IPtr<IDBField>& field) = 0;
  // Position of the column of that name (ASCII case ignored), -1 when absent.
  virtual int32_t IndexOf(const std::string& name) = 0;
};

// A read cursor over the rows of one statement.
struct IDBQuery : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("4431A3F5-DBFE-4EF7-9C50-A47718AEE90E");
  virtual void SetSQL(const std::string& sql) = 0;
  virtual std::string GetSQL() = 0;
  // Runs the statement and stands on its first row. False when it fails;
  // only statements that read are accepted.
  virtual bool Open() = 0;
  virtual bool OpenSQL(const std::string& sql) = 0;
  virtual bool Active() = 0;
  // True when there is no current row (right after opening an empty result).
  virtual bool Eof() = 0;
  // Back to the first row (the statement runs again).
  virtual bool First() = 0;
  // False only when reading the next row failed; at the end Eof becomes true.
  virtual bool Next() = 0;
  virtual void Close() = 0;
  // The exact number of rows of the result, counted once per opening; -1
  // when the count fails, 0 when the query is not open.
  virtual int32_t RecordCount() = 0;
  virtual int32_t FieldCount() = 0;
  // -1 and null when the query has no result columns (never opened).
  virtual int32_t GetFields(IPtr<IDBFields>& fields) = 0;
  virtual int32_t GetFieldDefs(IPtr<IDBFieldDefs>& defs) = 0;
  virtual std::string GetErrorText() = 0;
};

// A parameter of a statement, written ":" + type letter + column name.
struct IDBParam : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("FEE4AD8B-BF4F-4A30-B471-62C169F41B6C");
  // The name without its ":" (the type letter first).
  virtual std::string GetName() = 0;
  // The TDBFieldType the value is bound as; until set, the type of the letter.
  virtual void SetDataType(int32_t fieldType) = 0;
  virtual int32_t GetDataType() = 0;
  // The value is converted to the data type when the statement runs; a text
  // is read as the type says ("12.50" as money, "2024-03-01" as a date). An
  // empty value binds NULL; an empty text binds 0 for numbers, empty text for
  // texts and NULL for dates and times.
  virtual void SetValue(const rtl::Variant& value) = 0;
  virtual void SetNull() = 0;
  virtual rtl::Variant GetValue() = 0;
};

// What our own host's parameters add to IDBParam: a value handed over in its
// own type, kept without a variant and bound as it is when the statement
// runs. The stored bytes are those SetValue of the same value would give
// (where the parameter's data type needs a conversion, the value is kept as
// that variant and converted the same way). A module asks for it through
// QueryInterface and uses SetValue with a host that lacks it. Each setter
// replaces the value SetValue or another setter gave.
struct IDBTypedParam : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("6B0D3E52-7C1A-4E8F-9A55-2F4C8D1B7E30");
  virtual void SetInt64(int64_t value) = 0;          // as SetValue of an integer
  virtual void SetDouble(double value) = 0;          // of a floating-point number
  virtual void SetMoney(rtl::Currency value) = 0;    // of an amount
  virtual void SetText(std::string_view value) = 0;  // of a text (copied)
  virtual void SetDate(rtl::TDateTime value) = 0;    // of a date (FromDate)
};

// The parameters of a statement, in the order of their first appearance.
struct IDBParamList : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("E2CF2C5B-EF64-4FF0-B84C-5AAE0DEE92C5");
  virtual int32_t Count() = 0;
  virtual bool GetItem(int32_t index, IPtr<IDBParam>& param) = 0;
  // By name without ":" (exact match first, then ASCII case ignored).
  virtual bool FindParam(const std::string& name, IPtr<IDBParam>& param) = 0;
};

// A statement that writes, with named parameters.
struct IDBCommand : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("C97C06BA-1E9F-47C6-A145-B76AABDCD87D");
  // One statement; its parameters are listed by GetParams.
  virtual void SetSQL(const std::string& sql) = 0;
  virtual std::string GetSQL() = 0;
  // True compiles the statement now and keeps it for every Execute; false
  // lets it go (and each Execute compiles it afresh).
  virtual bool SetPrepared(bool prepared) = 0;
  virtual bool GetPrepared() = 0;
  // -1 (and an empty list) when the statement does not compile.
  virtual int32_t GetParams(IPtr<IDBParamList>& params) = 0;
  // Runs the statement of SetSQL with the parameters' current values.
  virtual bool Execute() = 0;
  // Runs each statement of the text in order, without parameters; stops at
  // the first that fails.
  virtual bool ExecSQL(const std::string& sql) = 0;
  // Rows changed by the last Execute or ExecSQL.
  virtual int32_t RowsAffected() = 0;
  virtual std::string GetErrorText() = 0;
};

struct IDBMechanism : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("517D1BE8-DD92-4994-B715-C7EB94577B9B");
  // "SQLITE".
  virtual void GetDBType(std::string& name) = 0;
  // Whether the table (or view) has the column; names compared without regard
  // to ASCII case. False also when the table does not exist.
  virtual bool FieldExists(const std::string& table, const std::string& column) = 0;
  // prepared: the query keeps its compiled statement when it is closed and
  // opened again with the same SQL.
  virtual int32_t NewQuery(bool prepared, IPtr<IDBQuery>& query) = 0;
  virtual int32_t NewCommand(bool prepared, IPtr<IDBCommand>& command) = 0;
  virtual bool InTransaction() = 0;
  // Transactions do not nest: StartTransaction fails while one is open, and
  // Commit and Rollback fail when none is.
  virtual bool StartTransaction() = 0;
  virtual bool Commit() = 0;
  virtual bool Rollback() = 0;
  // Whether a table or view of that name exists (ASCII case ignored),
  // temporary tables included.
  virtual bool TableExists(const std::string& table) = 0;
  virtual std::string GetErrorText() = 0;
  // Named savepoints inside (or, outside a transaction, opening) a
  // transaction. A name is a letter or "_" followed by letters, digits or "_",
  // at most 64 characters. RollbackToSavepoint undoes the changes made since
  // the savepoint and keeps the savepoint open; ReleaseSavepoint ends it.
  virtual bool Savepoint(const std::string& name) = 0;
  virtual bool ReleaseSavepoint(const std::string& name) = 0;
  virtual bool RollbackToSavepoint(const std::string& name) = 0;
};

}  // namespace tax
