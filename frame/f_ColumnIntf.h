// The host's column configuration: the columns of one category or register,
// each joining a caption on screen, a published property of the items and a
// column of the table, read from a configuration file.
//
// Every interface lists its operations in binding order; an operation is
// only ever added at the end. Names compare without regard to ASCII case.
// No operation raises.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_ListIntf.h"
#include "rtl/Variant.h"

namespace tax {

// Column data-type codes: what GetDataType answers (how a value is shown,
// exported and printed) and what GetFieldDataType answers (how the stored
// column is bound as an SQL parameter). They are not the field-type codes of
// the database mechanism (TDBFieldType); ColumnTypeToFieldType maps them.
enum TColumnDataType : int32_t {
  cdtText = 0,       // text                       -> dftString,   letter s
  cdtInteger = 1,    // integer                    -> dftInteger,  letter i
  cdtFloat = 2,      // floating number            -> dftFloat,    letter f
  cdtMoney = 3,      // money, four decimals       -> dftCurrency, letter m
  cdtWideText = 4,   // text, shown and stored as text  -> dftString, letter s
  cdtMemo = 5,       // long text, shown and stored as text -> dftString, letter s
  cdtDate = 6,       // date "yyyy-mm-dd"          -> dftDate,     letter d
  cdtTime = 7,       // time                       -> dftTime,     letter t
  cdtDateTime = 8,   // date and time              -> dftDateTime, letter c
  cdtBytes = 9,      // raw bytes                  -> dftBlob,     letter b
  cdtRate = 10,      // number shown with "%"      -> dftRate,     letter a
  cdtBoolean = 11,   // flag 0/1, shown as yes/no  -> dftBoolean,  letter o
};
inline constexpr int32_t kColumnDataTypeMax = cdtBoolean;

// The database field type of a column data type; dftUnknown outside 0..11.
constexpr int32_t ColumnTypeToFieldType(int32_t colType) {
  switch (colType) {
    case cdtText: case cdtWideText: case cdtMemo: return dftString;
    case cdtInteger: return dftInteger;
    case cdtFloat: return dftFloat;
    case cdtMoney: return dftCurrency;
    case cdtDate: return dftDate;
    case cdtTime: return dftTime;
    case cdtDateTime: return dftDateTime;
    case cdtBytes: return dftBlob;
    case cdtRate: return dftRate;
    case cdtBoolean: return dftBoolean;
    default: return dftUnknown;
  }
}

// The one-letter type code of a column data type, the letter that starts the
// column's SQL parameter name (":" + letter + name); 0 outside 0..11.
constexpr char ColumnTypeLetter(int32_t colType) {
  switch (colType) {
    case cdtText: case cdtWideText: case cdtMemo: return 's';
    case cdtInteger: return 'i';
    case cdtFloat: return 'f';
    case cdtMoney: return 'm';
    case cdtDate: return 'd';
    case cdtTime: return 't';
    case cdtDateTime: return 'c';
    case cdtBytes: return 'b';
    case cdtRate: return 'a';
    case cdtBoolean: return 'o';
    default: return 0;
  }
}

// The longest SQL parameter name a column may give (letter + name, no ":").
inline constexpr size_t kMaxParamNameLength = 40;

struct IColumnInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("70C7A132-26CB-484D-A9A4-90066FDEE36F");
  virtual std::string GetCaption() = 0;        // 1: the caption on screen and in files
  // 2: the published property of the items; may be empty, and then the field
  // name stands for it (GetPropName).
  virtual std::string GetName() = 0;
  // 3: the table column; empty means the column is not stored.
  virtual std::string GetFieldName() = 0;
  // 4: the property that receives the column: GetName, or GetFieldName when
  // that is empty. Also the name part of the SQL parameter.
  virtual std::string GetPropName() = 0;
  virtual int32_t GetDataType() = 0;           // 5: TColumnDataType for display
  virtual int32_t GetFieldDataType() = 0;      // 6: TColumnDataType of the stored column
  virtual bool GetIsKey() = 0;                 // 7: key of UPDATE and DELETE statements
  virtual bool GetIsItemKey() = 0;             // 8: part of the record key of the save filter
  // 9: "BG" marks a column that only the change table has; usually empty.
  virtual std::string GetTableTag() = 0;
  // 10: the configured value (text; Empty when none), macros such as
  // "%SDYF%" left as they are.
  virtual rtl::Variant GetDefaultValue() = 0;
  virtual int32_t GetSize() = 0;               // 11: text length of print fields
  virtual int32_t GetWidth() = 0;              // 12: display width
  virtual bool GetVisible() = 0;               // 13: shown and exported
  virtual bool GetSheetFormatFlag() = 0;       // 14: spreadsheet export formats the column
  virtual void SetCaption(const std::string& value) = 0;       // 15
  virtual void SetName(const std::string& value) = 0;          // 16
  virtual void SetFieldName(const std::string& value) = 0;     // 17
  virtual void SetDataType(int32_t value) = 0;                 // 18
  virtual void SetFieldDataType(int32_t value) = 0;            // 19
  virtual void SetIsKey(bool value) = 0;                       // 20
  virtual void SetIsItemKey(bool value) = 0;                   // 21
  virtual void SetTableTag(const std::string& value) = 0;      // 22
  virtual void SetDefaultValue(const rtl::Variant& value) = 0; // 23
  virtual void SetSize(int32_t value) = 0;                     // 24
  virtual void SetWidth(int32_t value) = 0;                    // 25
  virtual void SetVisible(bool value) = 0;                     // 26
  virtual void SetSheetFormatFlag(bool value) = 0;             // 27
};

// A column list. The object is also the host's item list (IItems): the list
// made under the class key of IItems answers both. Entries added through
// IItems that are no columns count in GetCount but are skipped by the lookups
// and answer null from GetColumn.
struct IColumnInfos : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("1C5CD71E-5ECB-40F4-BE28-B67719CEE23F");
  virtual int32_t GetCount() = 0;                                            // 1
  // 2, 3, 4: the column at index; false and null outside the list.
  virtual bool GetColumn(int32_t index, IPtr<IColumnInfo>& column) = 0;
  virtual bool GetItem(int32_t index, IPtr<IColumnInfo>& column) = 0;
  virtual bool GetColumnInfo(int32_t index, IPtr<IColumnInfo>& column) = 0;
  // 5, 6: the first column with that caption; -1 when none.
  virtual int32_t IndexOf(const std::string& caption) = 0;
  virtual int32_t IndexOfCaption(const std::string& caption) = 0;
  // 7: the first column whose property (GetPropName) is name; -1 when none.
  virtual int32_t IndexOfName(const std::string& name) = 0;
  // 8: the first column whose table column (GetFieldName) is name; -1 when none.
  virtual int32_t IndexOfFieldName(const std::string& name) = 0;
  virtual void Clear() = 0;                                                  // 9
  // 10: replaces the list with the columns of the file. False when the file
  // is missing or refused; the list is then unchanged and GetLastError names
  // the file and the reason (also written to the host's log).
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  // 11: appends a column; -1 (GetLastError says why) when it is null, names
  // no property and no field, has a name that is no SQL identifier, gives a
  // parameter name longer than 40 characters or repeats a field name.
  virtual int32_t Add(IColumnInfo* column) = 0;
  // 12: a new column (text, visible, no names) that is in no list.
  virtual void NewColumn(IPtr<IColumnInfo>& column) = 0;
  // 13: the reason of the last refused LoadFromFile or Add; empty after a success.
  virtual std::string GetLastError() = 0;
  // 14: the column whose table column is name; false and null when none.
  virtual bool FindByFieldName(const std::string& name, IPtr<IColumnInfo>& column) = 0;
  // 15: the column whose property (GetPropName) is name; false and null when none.
  virtual bool FindByColumnName(const std::string& name, IPtr<IColumnInfo>& column) = 0;
  // 16: the caption of the column whose table column is fieldName; empty when none.
  virtual std::string GetCaptionByFieldName(const std::string& fieldName) = 0;
  // 17: the file of the last successful LoadFromFile; empty when none.
  virtual std::string GetFileName() = 0;
  // 18: the table column of the column with that caption; empty when none.
  virtual std::string GetFieldNameByCaption(const std::string& caption) = 0;
};

// What our own host's column lists add to IColumnInfos, for the loops that
// ask for one column per cell (a list, an export, an import): the column at
// a position without a reference of the caller's own, and its property name
// without a copy. A module asks for it once through QueryInterface, holds
// the list while it uses the answers, and reads a list that lacks it through
// GetColumn and GetPropName.
struct IColumnInfosDirect : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("8A1BC4A0-B787-4B75-BD46-4635AEE981B7");
  // 1: the column at index as GetColumn finds it (a column replaced at the
  // position is the new one), null where GetColumn answers false. The list
  // holds it: the pointer is good until the list changes. propName is set
  // to the column's GetPropName text, good while the column is unchanged
  // (a renamed column's text follows its name), or to null when the column
  // is not the host's own and only GetPropName tells it.
  virtual IColumnInfo* PeekColumn(int32_t index, const std::string*& propName) = 0;
};

}  // namespace tax
