// The cell grid behind the host's text-file and spreadsheet services: a
// sparse grid (each row keeps only its non-empty cells, in column order), so
// that a file naming a far cell costs nothing for the cells it leaves out,
// and the counted IFileCells/IFileCell objects that hand it to the module.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iosfwd>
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

// The text of a cell, immutable, in 16 bytes. A short text (most cells:
// numbers, codes, names; up to 15 bytes) is kept in place without a heap
// block of its own; a longer one is shared: the cells that name one shared
// string of a workbook hold one copy of it, so a sheet takes the memory of
// its distinct long texts, not of every cell's. The bytes are followed by a
// terminating zero either way (c_str).
class TCellText {
 public:
  // The bytes a text in place takes, its terminating zero included.
  static constexpr size_t kInPlaceBytes = 16;

  TCellText() noexcept { SetInPlaceSize(0); }
  TCellText(std::string_view text) { Assign(text); }                  // NOLINT: a text is a cell text
  TCellText(const std::string& text) { Assign(text); }                // NOLINT
  TCellText(const char* text) { Assign(text ? text : ""); }           // NOLINT
  // A text laid out at the start of a buffer of kInPlaceBytes or more
  // bytes: one fixed-size copy when it fits in place.
  static TCellText FromBuffer(const char* buffer, size_t size) {
    TCellText text;
    if (size > kInPlace) {
      text.Assign(std::string_view(buffer, size));
    } else {
      std::memcpy(text.bytes_, buffer, kInPlaceBytes);
      text.SetInPlaceSize(size);
    }
    return text;
  }
  TCellText(const TCellText& other) noexcept { CopyFrom(other); }
  TCellText(TCellText&& other) noexcept { TakeFrom(other); }
  TCellText& operator=(const TCellText& other) noexcept {
    if (this != &other) {
      Release();
      CopyFrom(other);
    }
    return *this;
  }
  TCellText& operator=(TCellText&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  ~TCellText() { Release(); }

  std::string_view view() const {
    if (const TShared* s = Shared()) return {s->data(), s->size};
    return {reinterpret_cast<const char*>(bytes_), InPlaceSize()};
  }
  std::string str() const { return std::string(view()); }
  operator std::string() const { return str(); }  // NOLINT: a cell text is a text
  const char* c_str() const {
    if (const TShared* s = Shared()) return s->data();
    return reinterpret_cast<const char*>(bytes_);
  }
  size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }
  bool operator==(std::string_view other) const { return view() == other; }
  bool operator==(const TCellText& other) const { return view() == other.view(); }
  bool operator==(const std::string& other) const { return view() == other; }
  bool operator==(const char* other) const { return view() == other; }
  // A text kept in place: its 16 bytes (the text, its zero and whatever
  // follows), for a writer that copies them whole; null for a shared text.
  const char* InPlaceBytes() const {
    return bytes_[kInPlace] == kShared ? nullptr : reinterpret_cast<const char*>(bytes_);
  }
  // Whether both hold the very same copy (a shared string of a workbook).
  bool SharesWith(const TCellText& other) const {
    return Shared() && Shared() == other.Shared();
  }

 private:
  // A long text: its bytes and a zero after them, counted by the cells
  // that hold it.
  struct TShared {
    std::atomic<uint32_t> refs;
    size_t size;
    const char* data() const { return reinterpret_cast<const char*>(this + 1); }
  };
  // Byte 15 tells the kinds apart: kShared for a shared text; otherwise
  // 15 minus the size of the text in place, so that for 15 bytes it is
  // also the terminating zero.
  static constexpr size_t kInPlace = kInPlaceBytes - 1;
  static constexpr unsigned char kShared = 0x80;

  void Assign(std::string_view text);
  // Most texts are in place: only a shared one has a count to drop.
  void Release() noexcept {
    if (bytes_[kInPlace] == kShared) ReleaseShared();
  }
  void ReleaseShared() noexcept;
  size_t InPlaceSize() const { return kInPlace - bytes_[kInPlace]; }
  void SetInPlaceSize(size_t size) {
    bytes_[size] = 0;
    bytes_[kInPlace] = static_cast<unsigned char>(kInPlace - size);
  }
  TShared* Shared() const {
    if (bytes_[kInPlace] != kShared) return nullptr;
    TShared* s;
    std::memcpy(&s, bytes_, sizeof s);
    return s;
  }
  void CopyFrom(const TCellText& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    if (TShared* s = Shared()) s->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void TakeFrom(TCellText& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.SetInPlaceSize(0);
  }

  // No alignment of its own (the pointer of a shared text is copied in and
  // out), so that a cell can hold it right after its number.
  unsigned char bytes_[kInPlaceBytes];
};

std::ostream& operator<<(std::ostream& out, const TCellText& text);

// The number is packed, so that a cell is aligned to 4 bytes: a row keeps
// each cell after its column number, and with a double aligned to 8 the two
// would take 40 bytes, 8 of them padding, instead of 32. (In a row the number
// still falls on 8 bytes.) A packed member is read and written as any other,
// but no double& can bind to it: read it into a double of its own.
struct TCell {
  tax::TFileCellKind kind = tax::fckEmpty;
  double number __attribute__((packed)) = 0;  // numbers, booleans, dates
  TCellText text;                             // the cell's text for every kind
};
// A row holds many cells and a sheet many rows: a cell stays small.
static_assert(sizeof(TCellText) == 16 && sizeof(TCell) == 28 && alignof(TCell) == 4);
static_assert(sizeof(std::pair<int32_t, TCell>) == 32);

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
  // IFileCellsDirect.SetAmountText and SetAmountDigits.
  void SetAmountText(int32_t col, int32_t row, std::string_view text);
  void SetAmountDigits(int32_t col, int32_t row, bool negative, uint64_t digits);

  // Grows the extent without content.
  void Extend(int32_t cols, int32_t rows);
  void InsertRows(int32_t row, int32_t count);
  void DeleteRows(int32_t first, int32_t last);
  void Clear();
  void Swap(TCellGrid& other) noexcept;

 private:
  static void CheckPosition(int32_t col, int32_t row);
  // Set of a cell that the caller made for it and gives up.
  void Put(int32_t col, int32_t row, TCell&& cell);
  std::vector<std::vector<std::pair<int32_t, TCell>>> rows_;
  int32_t rowCount_ = 0;
  int32_t colCount_ = 0;
  int64_t cellCount_ = 0;
};

// The counted grid that the services hand out; it owns its TCellGrid.
class THostFileCells : public tax::TInterfacedObject,
                       public virtual tax::IFileCells,
                       public virtual tax::IFileCellsDirect {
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
  void SetAmountText(int32_t col, int32_t row, std::string_view text) override {
    grid_.SetAmountText(col, row, text);
  }
  void SetAmountDigits(int32_t col, int32_t row, bool negative, uint64_t digits) override {
    grid_.SetAmountDigits(col, row, negative, digits);
  }

  TCellGrid& Grid() { return grid_; }

 private:
  TCellGrid grid_;
};

}  // namespace host::files
