// Writing a grid as an .xlsx workbook with libxlsxwriter. The library opens
// its output by name, so it writes into a temporary file made beside the
// target (mode 0600), which then replaces the target.
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "host/files/ExcelFiles.h"
#include "host/files/FileIO.h"
#include "rtl/Format.h"

namespace host::files {

namespace {

// Columns of a sheet are measured in characters; a wide (CJK) character
// takes two.
double DisplayWidth(std::string_view text) {
  double width = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    width += len >= 3 ? 2 : 1;
    i += len;
  }
  return width;
}

// The number format of amounts in a list.
constexpr const char* kAmountFormat = "#,##0.00";

// What a cell shows, for its column's width: a number of a list as an
// amount, anything else as its text.
std::string ShownText(const TCell& cell, bool listValue) {
  if (listValue && cell.kind == tax::fckNumber)
    return rtl::FormatFloat(kAmountFormat, static_cast<long double>(cell.number));
  return cell.text.str();
}

std::string CellName(int32_t col, int32_t row) {
  std::string letters;
  for (int32_t c = col + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

class TWorkbookWriter {
 public:
  ~TWorkbookWriter() {
    if (wb_) workbook_close(wb_);  // frees the workbook; the file is discarded
  }

  bool Write(const TCellGrid& grid, const TSheetLayout& layout, const std::string& file,
             std::string& error) {
    lxw_workbook_options options{};
    // Row by row and with little memory, unless merged ranges need the
    // whole sheet held.
    options.constant_memory = layout.merges.empty() ? LXW_TRUE : LXW_FALSE;
    wb_ = workbook_new_opt(file.c_str(), &options);
    if (!wb_) {
      error = "cannot create the workbook " + file;
      return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb_, "Sheet1");
    lxw_format* text = workbook_add_format(wb_);
    format_set_num_format(text, "@");
    lxw_format* date = workbook_add_format(wb_);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* dateTime = workbook_add_format(wb_);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    lxw_format* time = workbook_add_format(wb_);
    format_set_num_format(time, "hh:mm:ss");
    lxw_format* header = workbook_add_format(wb_);
    format_set_bold(header);
    lxw_format* amount = workbook_add_format(wb_);
    format_set_num_format(amount, kAmountFormat);
    if (!ws || !text || !date || !dateTime || !time || !header || !amount) {
      error = "cannot create the workbook " + file;
      return false;
    }

    const bool list = layout.list && layout.merges.empty();
    // By column (a sheet has at most kMaxCols): whether it takes the text
    // format, whether its width fits its texts, that width, and the lowest
    // and highest amount of a list's column.
    const size_t colLimit = static_cast<size_t>(kMaxCols);
    std::vector<char> textCol(colLimit, 0), fitted(colLimit, 0);
    for (int32_t c : layout.textColumns)
      if (c >= 0 && c < kMaxCols) textCol[static_cast<size_t>(c)] = 1;
    for (int32_t c : layout.fittedColumns)
      if (c >= 0 && c < kMaxCols) fitted[static_cast<size_t>(c)] = 1;
    if (list)
      for (int32_t c = 0; c < std::min(grid.ColCount(), kMaxCols); ++c)
        fitted[static_cast<size_t>(c)] = 1;
    const bool anyFitted = std::find(fitted.begin(), fitted.end(), 1) != fitted.end();
    std::vector<double> widths(anyFitted ? colLimit : 0, 0);
    if (anyFitted) {
      // The amount text of a list's number only grows with the number's
      // magnitude (and a sign for a negative one that does not round to
      // zero), so the widest amounts of a column are those of its largest
      // and its most negative number: only they are formatted.
      struct TExtremes {
        bool seen = false;
        double lowest = 0, highest = 0;
      };
      std::vector<TExtremes> extremes(list ? colLimit : 0);
      for (int32_t r = 0; r < grid.RowCount(); ++r)
        for (const auto& [c, cell] : grid.Row(r)) {
          const size_t at = static_cast<size_t>(c);
          if (!fitted[at]) continue;
          const bool amount = list && r > 0 && cell.kind == tax::fckNumber;
          if (amount && std::isfinite(cell.number)) {
            TExtremes& e = extremes[at];
            if (!e.seen) {
              e = {true, cell.number, cell.number};
            } else {
              e.lowest = std::min(e.lowest, cell.number);
              e.highest = std::max(e.highest, cell.number);
            }
            continue;
          }
          const double width = amount ? DisplayWidth(ShownText(cell, true))
                                      : DisplayWidth(cell.text.view());
          widths[at] = std::max(widths[at], width);
        }
      for (size_t c = 0; c < extremes.size(); ++c) {
        if (!extremes[c].seen) continue;
        for (const double number : {extremes[c].lowest, extremes[c].highest}) {
          TCell cell;
          cell.kind = tax::fckNumber;
          cell.number = number;
          widths[c] = std::max(widths[c], DisplayWidth(ShownText(cell, true)));
        }
      }
    }
    for (size_t c = 0; c < colLimit; ++c) {
      if (!textCol[c] && !fitted[c]) continue;
      const double width = fitted[c] ? std::min(255.0, widths[c] + 2) : LXW_DEF_COL_WIDTH;
      if (!Check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                      width, textCol[c] ? text : nullptr),
                 "column " + std::to_string(c + 1), error))
        return false;
    }

    for (TMergedRange m : layout.merges) {
      if (m.col1 > m.col2) std::swap(m.col1, m.col2);
      if (m.row1 > m.row2) std::swap(m.row1, m.row2);
      if (m.col1 < 0 || m.row1 < 0 || m.col2 >= kMaxCols || m.row2 >= kMaxRows) continue;
      if (m.col1 == m.col2 && m.row1 == m.row2) continue;  // one cell: nothing to merge
      if (!Check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.row1),
                                       static_cast<lxw_col_t>(m.col1),
                                       static_cast<lxw_row_t>(m.row2),
                                       static_cast<lxw_col_t>(m.col2),
                                       grid.Text(m.col1, m.row1).c_str(), nullptr),
                 "merged range at " + CellName(m.col1, m.row1), error))
        return false;
    }

    if (list && grid.RowCount() > 1) worksheet_freeze_panes(ws, 1, 0);

    for (int32_t r = 0; r < grid.RowCount(); ++r) {
      for (const auto& [c, cell] : grid.Row(r)) {
        const lxw_row_t row = static_cast<lxw_row_t>(r);
        const lxw_col_t col = static_cast<lxw_col_t>(c);
        const bool headerCell = list && r == 0;
        lxw_error e = LXW_NO_ERROR;
        switch (cell.kind) {
          case tax::fckNumber:
            e = worksheet_write_number(ws, row, col, cell.number,
                                       headerCell ? header : list ? amount : nullptr);
            break;
          case tax::fckBoolean:
            e = worksheet_write_boolean(ws, row, col, cell.number != 0,
                                        headerCell ? header : nullptr);
            break;
          case tax::fckDate: {
            lxw_format* f = cell.text.size() <= 8 ? time : cell.text.size() <= 10 ? date : dateTime;
            e = worksheet_write_number(ws, row, col, cell.number, f);
            break;
          }
          default:
            // A text in a text column carries the column's format, so that
            // digits (an id number) show as the text they are.
            e = worksheet_write_string(ws, row, col, cell.text.c_str(),
                                       headerCell ? header
                                       : textCol[static_cast<size_t>(c)] ? text
                                                                         : nullptr);
            break;
        }
        if (e != LXW_NO_ERROR) return Check(e, "cell " + CellName(c, r), error);
      }
    }

    const lxw_error closed = workbook_close(wb_);
    wb_ = nullptr;
    return Check(closed, "file " + file, error);
  }

 private:
  static bool Check(lxw_error e, const std::string& where, std::string& error) {
    if (e == LXW_NO_ERROR) return true;
    error = "cannot write the " + where + ": " + lxw_strerror(e);
    return false;
  }

  lxw_workbook* wb_ = nullptr;
};

}  // namespace

bool WriteXlsx(const TCellGrid& grid, const TSheetLayout& layout, const std::string& path,
               std::string& error) {
  std::string temp;
  if (!MakeSiblingTemp(path, temp, error)) return false;
  bool ok;
  {
    TWorkbookWriter writer;
    ok = writer.Write(grid, layout, temp, error);
  }
  if (!ok) {
    DiscardTemp(temp);
    error = path + ": " + error;
    return false;
  }
  return CommitTemp(temp, path, error);
}

}  // namespace host::files
