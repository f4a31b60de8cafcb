// The cell grid of a file the host reads or writes (a text file or the first
// sheet of a spreadsheet), and the information objects that the host passes
// to an import or an export.
//
// Rows and columns count from 0. Reading a position outside the grid gives an
// empty cell; writing one grows the grid. Every interface lists its
// operations in binding order; an operation is only ever added at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/f_CommonIntf.h"
#include "frame/f_ListIntf.h"

namespace tax {

// File kinds of an import or export.
inline constexpr int32_t kFileKindText = 0;
inline constexpr int32_t kFileKindSpreadsheet = 1;

// What a cell holds (IFileCell.GetKind).
enum TFileCellKind : int32_t {
  fckEmpty = 0,
  fckText = 1,
  fckNumber = 2,
  fckBoolean = 3,  // text "1" or "0"
  fckDate = 4,     // number: days since 1899-12-30; text "yyyy-mm-dd" (with " hh:nn:ss" for a time)
};

// One cell of a grid, seen at its position: it reads what the grid holds
// there now and writes into the grid.
struct IFileCell : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("9F8EFC4A-5061-40A4-B8E6-0282BCE14DC1");
  // 1: the cell's text. A number is written out in plain decimal digits with
  // at most 15 significant digits and never in exponent form, except that a
  // whole number read from a file keeps every digit the file gives
  // (an id number 110101199001011234 reads back as those 18 digits).
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& text) = 0;      // 2
  // 3: a number's value; a text cell's text read as a decimal number, 0 when
  // it is none.
  virtual double GetFloat() = 0;
  // 4, 5: raise rtl::ERangeError for a value that is not finite.
  virtual void SetFloat(double value) = 0;
  virtual void SetInteger(int64_t value) = 0;
  virtual int32_t GetKind() = 0;                           // 6: TFileCellKind
  virtual int32_t GetCol() = 0;                            // 7
  virtual int32_t GetRow() = 0;                            // 8
};

// A grid of cells. Writes outside the limits (1048576 rows, 16384 columns)
// or at a negative position raise rtl::ERangeError; reads there give an
// empty cell.
struct IFileCells : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("5890A522-5C8B-447D-BACB-5CA295D15C41");
  // 1, 2: the extent: one past the last row (column) that holds content or
  // was written, also with an empty text.
  virtual int32_t GetRowCount() = 0;
  virtual int32_t GetColCount() = 0;
  // 3, 4: true for a row without content (every cell empty or blank).
  virtual bool IsEmptyRow(int32_t row) = 0;
  virtual bool IsRowEmpty(int32_t row) = 0;
  virtual std::string GetText(int32_t col, int32_t row) = 0;          // 5
  virtual double GetFloat(int32_t col, int32_t row) = 0;              // 6
  virtual void SetText(int32_t col, int32_t row, const std::string& text) = 0;  // 7
  virtual void SetFloat(int32_t col, int32_t row, double value) = 0;  // 8
  virtual void SetInteger(int32_t col, int32_t row, int64_t value) = 0;  // 9
  // 10, 11: the cell at a position (both the same); false and null for a
  // negative position.
  virtual bool GetCell(int32_t col, int32_t row, IPtr<IFileCell>& cell) = 0;
  virtual bool GetCellAt(int32_t col, int32_t row, IPtr<IFileCell>& cell) = 0;
  virtual void Clear() = 0;                                           // 12
};

// What our own host's file cells add to IFileCells: an amount handed over as
// the text it is shown with, so that neither side reads or writes its digits
// through the general number routines. A module asks for it once through
// QueryInterface and uses SetFloat with a host that lacks it.
struct IFileCellsDirect : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("755DF010-11B9-44FC-9A04-5B4719914C8F");
  // 1: text is an amount of at most 15 digits in "#0.00" form with "." as
  // separator ("-1234.56", "0.00"); the cell becomes what SetFloat gives for
  // the value rtl::TryStrToFloat reads from it under that separator, as a
  // double. Any
  // other text: as SetFloat of the value rtl::TryStrToFloat reads (0 when it
  // reads none).
  virtual void SetAmountText(int32_t col, int32_t row, std::string_view text) = 0;
  // 2: an amount of that form given by what rtl::AmountTextDigits finds in
  // its text (the sign and the digits without the separator, at most 15):
  // the cell becomes what SetAmountText of the text gives. For a module that
  // has scanned the text already; digits beyond 15 are taken as SetFloat of
  // their hundredths.
  virtual void SetAmountDigits(int32_t col, int32_t row, bool negative, uint64_t digits) = 0;
};

// What the host passes to ITaxItemManager.ImportObjects and ExprotObjects.
struct IImportExportInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("4A1B045B-E691-448B-9C99-91849A349A59");
  // 1: the items to export (tax items); null when none were given.
  virtual void GetItems(IPtr<IItems>& items) = 0;
  virtual int32_t GetFileKind() = 0;       // 2: kFileKindText or kFileKindSpreadsheet
  virtual std::string GetFileName() = 0;   // 3
  // 4: the import rule in its import form: "1|caption|不导入|caption...".
  virtual std::string GetImportRule() = 0;
};

// The request objects of the registers' imports and exports.
struct IImportInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("B6D880B7-165C-467E-8FA2-A6BE4B585CFF");
  virtual std::string GetFileName() = 0;   // 1
  virtual int32_t GetFileType() = 0;       // 2: 1 a spreadsheet
  virtual std::string GetRuleText() = 0;   // 3: the rule in its import form
};

struct IExportInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("0741BBCF-F7BD-4D57-9063-65CFE3A95AE0");
  virtual std::string GetFileName() = 0;   // 1
  virtual int32_t GetFileType() = 0;       // 2: 1 a spreadsheet
  // 3: the list to export, as the caller handed it over; null when none.
  virtual void GetData(IPtr<IInterface>& data) = 0;
};

}  // namespace tax
