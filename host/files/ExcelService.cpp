/*
 * Holds one sheet in memory and moves it between files and callers. The workbook pairs a cell grid
 * with a layout of merged ranges and column lists, and for a loaded .xlsx it may also hold the
 * kept file. Row edits go to the grid, the kept file and the merged ranges together, so that the
 * three stay aligned. A load empties the workbook, checks and parses the file, and only then fills
 * the workbook again.
 */
#include "host/files/ExcelService.h"

#include <algorithm>

#include "host/files/FileIO.h"
#include "rtl/Text.h"

namespace host::files {

// ---------------------------------------------------------------- THostWorkbook

const tax::TClassInfo THostWorkbook::ClassInfo =
    tax::MakeClassInfo<THostWorkbook, tax::TInterfacedObject, tax::IExcelCells>("THostWorkbook");

void THostWorkbook::Create() {
  tax::TInterfacedObject::Create();
  // Grid() dereferences sheet_, so this must run before any other method.
  sheet_ = tax::IPtr<THostFileCells>(tax::TInterfacedObject::Construct<THostFileCells>());
}

namespace {
void AddOnce(std::vector<int32_t>& cols, int32_t col) {
  if (col >= 0 && col < kMaxCols && std::find(cols.begin(), cols.end(), col) == cols.end())
    cols.push_back(col);
}
}  // namespace

void THostWorkbook::FormatColumn(int32_t col) { AddOnce(layout_.textColumns, col); }

void THostWorkbook::AdjustColumn(int32_t col) { AddOnce(layout_.fittedColumns, col); }

void THostWorkbook::InsertRows(int32_t row, int32_t count) {
  // Without a kept file, an unchanged row count means the grid inserted nothing, so the merged
  // ranges must stay put too.
  const int32_t before = Grid().RowCount();
  Grid().InsertRows(row, count);
  // A kept file's formatted rows may lie beyond the grid's content.
  if (template_ && row >= 0 && count > 0)
    template_->InsertRows(row, count);
  else if (Grid().RowCount() == before)
    return;
  for (TMergedRange& m : layout_.merges) {
    // Each end is tested on its own, so a range spanning the insertion grows: rows 2 to 5 with 2
    // rows inserted at 4 become 2 to 7.
    if (m.row1 >= row) m.row1 += count;
    if (m.row2 >= row) m.row2 += count;
  }
}

void THostWorkbook::DeleteRows(int32_t first, int32_t last) {
  first = std::max(first, 0);
  if (template_)
    template_->DeleteRows(first, last);
  else
    last = std::min(last, Grid().RowCount() - 1);
  // An empty grid without a kept file gives last = -1 and stops here.
  if (first > last) return;
  Grid().DeleteRows(first, last);
  const int32_t n = last - first + 1;
  std::vector<TMergedRange> kept;
  for (TMergedRange m : layout_.merges) {
    // MergeCells stores corners in the order given, so the rows are sorted before comparing.
    const int32_t top = std::min(m.row1, m.row2), bottom = std::max(m.row1, m.row2);
    if (bottom < first) {
      kept.push_back(m);
    } else if (top > last) {
      // Deleting rows 3 to 5 gives n = 3, and a range at rows 7 to 8 moves to 4 to 5.
      m.row1 -= n;
      m.row2 -= n;
      kept.push_back(m);
    }
  }
  layout_.merges.swap(kept);
}

void THostWorkbook::MergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
  layout_.merges.push_back({col1, row1, col2, row2});
}

bool THostWorkbook::GetMerge(int32_t index, int32_t& col1, int32_t& row1, int32_t& col2,
                             int32_t& row2) {
  // On false the output arguments are left untouched.
  if (index < 0 || index >= GetMergeCount()) return false;
  const TMergedRange& m = layout_.merges[static_cast<size_t>(index)];
  col1 = m.col1, row1 = m.row1, col2 = m.col2, row2 = m.row2;
  return true;
}

void THostWorkbook::Clear() {
  Grid().Clear();
  layout_ = TSheetLayout{};
  template_.reset();
}

void THostWorkbook::KeepTemplate(std::string bytes) {
  template_ = std::make_unique<TXlsxTemplate>();
  std::string ignored;
  // Load also fills the merged ranges, so a failure must clear them. Its error text is dropped
  // because the sheet itself was read.
  if (!template_->Load(std::move(bytes), layout_.merges, ignored)) {
    template_.reset();
    layout_.merges.clear();
  }
}

bool THostWorkbook::Save(const std::string& fileName, std::string& error) {
  // The column lists reach only a new workbook; the kept file is given just the grid and the
  // merged ranges.
  return template_ ? template_->Save(Grid(), layout_.merges, fileName, error)
                   : WriteXlsx(Grid(), layout_, fileName, error);
}

// ---------------------------------------------------------------- THostExcelService

const tax::TClassInfo THostExcelService::ClassInfo =
    tax::MakeClassInfo<THostExcelService, tax::TInterfacedObject, tax::IExcelService>(
        "THostExcelService");

void THostExcelService::Create() {
  tax::TInterfacedObject::Create();
  // Loads and clears refill this same object, so callers holding it from GetWorkbook see the new
  // sheet.
  workbook_ = tax::IPtr<THostWorkbook>(tax::TInterfacedObject::Construct<THostWorkbook>());
}

void THostExcelService::Clear() {
  workbook_->Clear();
  error_.clear();
}

bool THostExcelService::LoadFromFile(const std::string& fileName) {
  // Cleared before any check, so a failed load leaves an empty sheet, not the previous one.
  workbook_->Clear();
  const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(fileName));
  TWorkbookFormat expected;
  if (ext == ".xlsx" || ext == ".xlsm") {
    expected = TWorkbookFormat::Xlsx;
  } else if (ext == ".xls") {
    expected = TWorkbookFormat::Xls;
  } else {
    error_ = fileName + ": spreadsheets are read from .xlsx and .xls files, not \"" + ext + "\"";
    return false;
  }
  std::string bytes;
  if (!ReadFileBounded(fileName, kMaxWorkbookBytes, bytes, error_)) return false;
  const TWorkbookFormat found = SniffWorkbookFormat(bytes);
  if (found != expected) {
    std::string what = "neither an .xlsx nor an .xls workbook";
    if (found == TWorkbookFormat::Xlsx) what = "an .xlsx workbook";
    // An encrypted .xlsx is a compound document too.
    if (found == TWorkbookFormat::Xls) what = "an .xls workbook or an encrypted workbook";
    // Tested last so that it overrides the wording for an unknown format.
    if (bytes.empty()) what = "empty";
    error_ = fileName + ": the file is " + what + ", not what its extension " + ext + " says";
    return false;
  }
  // Parsing into a local grid keeps a half-read sheet out of the workbook.
  TCellGrid grid;
  const bool ok = expected == TWorkbookFormat::Xlsx ? ReadXlsx(bytes.data(), bytes.size(), grid, error_)
                                                    : ReadXls(fileName, grid, error_);
  if (!ok) {
    error_ = fileName + ": " + error_;
    return false;
  }
  // Moves the bytes away, so it must follow ReadXlsx, which parses them.
  if (expected == TWorkbookFormat::Xlsx) workbook_->KeepTemplate(std::move(bytes));
  workbook_->Grid().Swap(grid);
  // Must come after Clear, which resets the whole layout, this flag included.
  workbook_->MarkLoaded();
  error_.clear();
  return true;
}

bool THostExcelService::SaveToFile(const std::string& fileName) {
  error_.clear();
  return workbook_->Save(fileName, error_);
}

}  // namespace host::files
