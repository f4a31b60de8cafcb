// The host's spreadsheet service: the first sheet of a workbook read from
// .xlsx or .xls into a cell grid, and a grid written as .xlsx.
//
// Reading: .xlsx gives shared and inline strings, numbers, booleans ("1" and
// "0"), formula results as cached in the file, and numbers in a date format
// as dates (the serial number as the value, "yyyy-mm-dd" as the text). A file
// whose content is not the format its extension names, another extension, a
// password-protected, corrupt or truncated file is refused with a reason.
// Writing: texts as text cells (id numbers keep their digits), numbers as
// numbers, one sheet.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_FileIntf.h"

namespace tax {

// The workbook: its first sheet and the layout that is written with it.
struct IExcelCells : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("FB587369-4D60-40AB-BFB4-6D8596713B94");
  virtual void GetSheet(IPtr<IFileCells>& sheet) = 0;           // 1
  // 2: the column gets the text format, so that digits typed into it later
  // stay text.
  virtual void FormatColumn(int32_t col) = 0;
  // 3: the column gets a width that fits its longest text.
  virtual void AdjustColumn(int32_t col) = 0;
  // 4: count empty rows before row (rows from there move down).
  virtual void InsertRows(int32_t row, int32_t count) = 0;
  // 5: removes rows first to last (the rows below move up).
  virtual void DeleteRows(int32_t first, int32_t last) = 0;
  // 6: the rectangle is written as one merged cell.
  virtual void MergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
  // 7: the merged ranges: those of the file read (an .xlsx), moved with its
  // rows, and those merged since.
  virtual int32_t GetMergeCount() = 0;
  // 8: false outside 0 .. GetMergeCount() - 1.
  virtual bool GetMerge(int32_t index, int32_t& col1, int32_t& row1, int32_t& col2,
                        int32_t& row2) = 0;
};

struct IExcelService : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("6CE13097-2C45-4DBB-816B-BD1839525E18");
  virtual void Clear() = 0;                                      // 1: an empty workbook
  // 2: replaces the workbook with the file's first sheet. False, the
  // workbook empty and the reason in GetLastError when it is refused.
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  // 3: writes the workbook as .xlsx, whatever the name's extension; a
  // workbook read from an .xlsx file is written as that file edited, so it
  // keeps the file's formatting. False and the reason in GetLastError; the
  // old file is then unchanged.
  virtual bool SaveToFile(const std::string& fileName) = 0;
  virtual std::string GetLastError() = 0;                        // 4: empty after a success
  virtual void GetWorkbook(IPtr<IExcelCells>& workbook) = 0;     // 5
};

}  // namespace tax
