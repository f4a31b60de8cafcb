// Editing a workbook loaded from an .xlsx file, in place of writing a new
// one: the file's parts are kept as they are, and saving writes them back
// with the first sheet's cells, rows and merged ranges changed as the cell
// grid and the row operations since the load say. So a template keeps its
// formatting: styles, fonts and borders, column widths, row heights, page
// setup and the other sheets.
//
// What saving changes in the first sheet:
// - row operations are replayed in order: inserted rows take the row
//   attributes and cell styles of the row they are inserted before (the
//   row that moves down), with no content; the rows below move, with their
//   cells; deleted rows go and the rows below move up;
// - a cell whose content the grid changed takes the grid's content and
//   keeps its style; a new cell takes the style of its row, else of its
//   column; a cell the grid left as it was is written back untouched
//   (formulas and shared strings included);
// - the merged ranges are those the workbook holds (the file's, moved with
//   the rows, and those merged since); of two that overlap the later wins;
// - the sheet's dimension is set anew; the calculation chain is dropped,
//   since it names cells by position (the application rebuilds it).
// Formulas, conditional formats, data validations and defined names are not
// adjusted to moved rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/files/CellGrid.h"
#include "host/files/ExcelFiles.h"

namespace host::files {

// The largest first sheet kept for editing. A workbook with a larger sheet
// (a data file rather than a template) is not kept: saving it writes a new
// workbook of the grid, without the file's formatting.
inline constexpr uint64_t kMaxTemplateSheetBytes = 8ull << 20;

class TXlsxTemplate {
 public:
  // Keeps the .xlsx package bytes and reads its first sheet's merged
  // ranges into merges. False (nothing kept) when the package cannot be
  // edited, with the reason in error.
  bool Load(std::string bytes, std::vector<TMergedRange>& merges, std::string& error);

  // Recorded and replayed when the package is saved.
  void InsertRows(int32_t row, int32_t count);
  void DeleteRows(int32_t first, int32_t last);

  // Writes the package to path, its first sheet holding the grid's content
  // and the merged ranges given. The file is written beside path and then
  // renamed over it, so a failure leaves an old file unchanged. False and
  // the reason in error.
  bool Save(const TCellGrid& grid, const std::vector<TMergedRange>& merges, const std::string& path,
            std::string& error) const;

 private:
  struct TRowOp {
    bool insert;
    int32_t first;
    int32_t count;
  };
  std::string bytes_;
  std::vector<TRowOp> ops_;
};

// The merged ranges of the first sheet of an .xlsx held in memory. False and
// the reason in error.
bool ReadXlsxMerges(const std::string& bytes, std::vector<TMergedRange>& merges,
                    std::string& error);

}  // namespace host::files
