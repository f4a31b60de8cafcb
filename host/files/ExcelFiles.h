// Spreadsheet files: the first sheet of an .xlsx (libzip + pugixml) or .xls
// (libfreexl) workbook read into a cell grid, and a grid written as .xlsx
// (libxlsxwriter). These readers take untrusted files: every size, count,
// index and cell reference a file gives is checked, and a file that breaks
// one is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/files/CellGrid.h"

namespace host::files {

// The largest workbook file read, and the largest part of an .xlsx unpacked.
inline constexpr uint64_t kMaxWorkbookBytes = 256ull << 20;
inline constexpr uint64_t kMaxXlsxPartBytes = 512ull << 20;
// The most text the cells of a sheet may hold together, each cell counted
// with its own text (a shared string once per cell that names it): what a
// sheet read into memory takes is bounded by it.
inline constexpr uint64_t kMaxSheetTextBytes = 256ull << 20;

// What a file's first bytes say it is.
enum class TWorkbookFormat { Unknown, Xlsx, Xls };
TWorkbookFormat SniffWorkbookFormat(const std::string& bytes);

// The first sheet of an .xlsx held in memory. False and the reason in error.
bool ReadXlsx(const void* data, size_t size, TCellGrid& grid, std::string& error);
// The first sheet of an .xls file. libfreexl reads it by name in a child
// process, so that a file that makes the library fail ends that process
// only; a child that fails, stops or takes longer than two minutes is a
// refusal.
bool ReadXls(const std::string& path, TCellGrid& grid, std::string& error);
// The same in the calling process, for the fuzz target: a file that makes
// the library fail ends the caller, so that the fuzzer sees it.
bool ReadXlsInProcess(const std::string& path, TCellGrid& grid, std::string& error);

// Excel's text of a date serial number (1900 system): "yyyy-mm-dd", "hh:nn:ss"
// for a time of day alone, else "yyyy-mm-dd hh:nn:ss". False outside
// 0..2958465.
bool DateTextOfSerial(double serial, std::string& text);

// The layout written with a sheet.
struct TMergedRange {
  int32_t col1, row1, col2, row2;
};
struct TSheetLayout {
  std::vector<int32_t> textColumns;    // columns in the text format
  std::vector<int32_t> fittedColumns;  // columns whose width fits their texts
  std::vector<TMergedRange> merges;
  // A sheet built from an empty workbook is a list: row 0 holds the column
  // captions. Unless it has merged cells it is written as a clerk reads a
  // list: the header row bold and frozen, numbers shown as amounts
  // ("#,##0.00", the value itself unchanged), every column as wide as its
  // header and values. A workbook read from a file keeps its plain cells.
  bool list = true;
};

// Writes the grid as the one sheet of an .xlsx file named path (created
// mode 0600, replacing an old file only when complete). False and the reason.
bool WriteXlsx(const TCellGrid& grid, const TSheetLayout& layout, const std::string& path,
               std::string& error);

}  // namespace host::files
