// The cell grid behind the host's text-file and spreadsheet services: a
// sparse grid (each row keeps only its non-empty cells, in column order), so
// that a file naming a far cell costs nothing for the cells it leaves out,
// and the counted IFileCells/IFileCell objects that hand it to the module.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/f_FileIntf.h"
#include "frame/f_Interfaced.h"

namespace host::files {

// The limits of a sheet, applied to text files as well.
inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxCols = 16384;
// Cells with content a file may bring; beyond it a file is refused.
inline constexpr int64_t kMaxCells = 10000000;

// The text of a cell, immutable. A short text (most cells: numbers, codes,
// names) is kept in place without a heap block of its own; a longer one is
// shared: the cells that name one shared string of a workbook hold one copy
// of it, so a sheet takes the memory of its distinct long texts, not of
// every cell's.
class TCellText {
 public:
  TCellText() = default;
  TCellText(std::string text) {  // NOLINT: a text is a cell text
    if (text.size() <= kInPlace)
      short_ = std::move(text);
    else
      text_ = std::make_shared<const std::string>(std::move(text));
  }
  TCellText(const char* text) : TCellText(std::string(text)) {}  // NOLINT

  operator const std::string&() const { return str(); }  // NOLINT
  const std::string& str() const { return text_ ? *text_ : short_; }
  const char* c_str() const { return str().c_str(); }
  size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  bool operator==(std::string_view other) const { return str() == other; }
  bool operator==(const TCellText& other) const { return str() == other.str(); }
  bool operator==(const std::string& other) const { return str() == other; }
  bool operator==(const char* other) const { return str() == other; }
  // Whether both hold the very same copy (a shared string of a workbook).
  bool SharesWith(const TCellText& other) const { return text_ && text_ == other.text_; }

 private:
  // What a std::string holds in itself without a heap block.
  static constexpr size_t kInPlace = 15;
  std::string short_;
  std::shared_ptr<const std::string> text_;
};

struct TCell {
  tax::TFileCellKind kind = tax::fckEmpty;
  double number = 0;  // numbers, booleans, dates
  TCellText text;     // the cell's text for every kind
};

// Plain decimal text of a number: at most 15 significant digits, trailing
// zeros dropped, never an exponent ("1e20" gives "100000000000000000000",
// 0.1 + 0.2 gives "0.3"). Not for values that are not finite.
std::string FormatNumberText(double value);
// A number read from a file: its text as the file gives it when that is a
// whole number in plain digits (so an 18-digit id keeps every digit),
// otherwise FormatNumberText of its value.
std::string NumberTextOf(const std::string& source, double value);
// The value of a plain decimal text ("-12.5", "3", "1e3"; blanks around
// allowed). False for anything else, and for values that are not finite.
bool ParseNumber(std::string_view text, double& value);

class TCellGrid {
 public:
  int32_t RowCount() const { return rowCount_; }
  int32_t ColCount() const { return colCount_; }
  int64_t CellCount() const { return cellCount_; }

  // Null when the position holds nothing.
  const TCell* Find(int32_t col, int32_t row) const;
  std::string Text(int32_t col, int32_t row) const;
  double Float(int32_t col, int32_t row) const;
  bool IsEmptyRow(int32_t row) const;
  // The non-empty cells of a row in column order (empty outside the grid).
  const std::vector<std::pair<int32_t, TCell>>& Row(int32_t row) const;

  // Stores a cell; an empty text (of kind text) removes the cell but still
  // grows the extent. Raises rtl::ERangeError outside the limits.
  void Set(int32_t col, int32_t row, TCell cell);
  void SetText(int32_t col, int32_t row, const std::string& text);
  // Raises rtl::ERangeError for a value that is not finite.
  void SetFloat(int32_t col, int32_t row, double value);
  void SetInteger(int32_t col, int32_t row, int64_t value);

  // Grows the extent without content.
  void Extend(int32_t cols, int32_t rows);
  void InsertRows(int32_t row, int32_t count);
  void DeleteRows(int32_t first, int32_t last);
  void Clear();
  void Swap(TCellGrid& other) noexcept;

 private:
  static void CheckPosition(int32_t col, int32_t row);
  std::vector<std::vector<std::pair<int32_t, TCell>>> rows_;
  int32_t rowCount_ = 0;
  int32_t colCount_ = 0;
  int64_t cellCount_ = 0;
};

// The counted grid that the services hand out; it owns its TCellGrid.
class THostFileCells : public tax::TInterfacedObject, public virtual tax::IFileCells {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  int32_t GetRowCount() override { return grid_.RowCount(); }
  int32_t GetColCount() override { return grid_.ColCount(); }
  bool IsEmptyRow(int32_t row) override { return grid_.IsEmptyRow(row); }
  bool IsRowEmpty(int32_t row) override { return grid_.IsEmptyRow(row); }
  std::string GetText(int32_t col, int32_t row) override { return grid_.Text(col, row); }
  double GetFloat(int32_t col, int32_t row) override { return grid_.Float(col, row); }
  void SetText(int32_t col, int32_t row, const std::string& text) override {
    grid_.SetText(col, row, text);
  }
  void SetFloat(int32_t col, int32_t row, double value) override {
    grid_.SetFloat(col, row, value);
  }
  void SetInteger(int32_t col, int32_t row, int64_t value) override {
    grid_.SetInteger(col, row, value);
  }
  bool GetCell(int32_t col, int32_t row, tax::IPtr<tax::IFileCell>& cell) override;
  bool GetCellAt(int32_t col, int32_t row, tax::IPtr<tax::IFileCell>& cell) override {
    return GetCell(col, row, cell);
  }
  void Clear() override { grid_.Clear(); }

  TCellGrid& Grid() { return grid_; }

 private:
  TCellGrid grid_;
};

}  // namespace host::files
