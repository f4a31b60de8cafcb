#include "host/files/CellGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>

#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace host::files {

// ---------------------------------------------------------------- numbers

namespace {

// Any finite number other than 0: its digits (see FormatNumberText) laid
// out from to_chars's scientific form.
std::string LaidOutNumberText(double value) {
  // 15 significant digits, as a spreadsheet shows a number ("%.14e", which
  // to_chars gives correctly rounded without printf's cost); the digits and
  // the decimal exponent are then laid out without exponent form.
  // The shortest digits that read back as the value are those 15 digits
  // (zeros dropped) whenever they are no more than 15: the value lies within
  // half a unit of its last place of them, closer than half a unit of the
  // 15th digit. Only longer ones, and those of a subnormal value (whose
  // last place is coarser), need the slower rounding to 15 digits.
  char buf[64];
  const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
  size_t shortest = 0;
  for (const char* q = buf; q < end && *q != 'e'; ++q)
    if (*q >= '0' && *q <= '9') ++shortest;
  if (shortest > 15 || !std::isnormal(value))
    end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[32];
  size_t count = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && count < sizeof digits) digits[count++] = *p;
  int exponent = 0;
  if (p + 1 < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  while (count > 1 && digits[count - 1] == '0') --count;
  if (count == 1 && digits[0] == '0') return "0";

  std::string out;
  if (negative) out += '-';
  if (exponent >= 0) {
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (count <= intDigits) {
      out.append(digits, count);
      out.append(intDigits - count, '0');
    } else {
      out.append(digits, intDigits);
      out += '.';
      out.append(digits + intDigits, count - intDigits);
    }
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out.append(digits, count);
  }
  return out;
}

// FormatNumberText of a value in buf (64 bytes) or, for the few values that
// need laying out, in slow; the text is a view of either.
std::string_view NumberTextIn(double value, char* buf, std::string& slow) {
  if (value == 0 || !std::isfinite(value)) return "0";
  // Most numbers of a list (amounts, counts) are normal, below 1e15 and of
  // at most 15 significant digits: their shortest digits, laid out without
  // an exponent, are what to_chars gives in fixed form.
  const double magnitude = std::fabs(value);
  if (std::isnormal(value) && magnitude < 1e15 && magnitude >= 1e-5) {
    const char* const end = std::to_chars(buf, buf + 64, value, std::chars_format::fixed).ptr;
    const char* first = buf;
    while (first < end && (*first == '-' || *first == '0' || *first == '.')) ++first;
    const char* last = end;
    while (last > first && (last[-1] == '0' || last[-1] == '.')) --last;
    size_t digits = 0;
    for (const char* q = first; q < last; ++q)
      if (*q != '.') ++digits;
    if (digits <= 15) return std::string_view(buf, static_cast<size_t>(end - buf));
  }
  slow = LaidOutNumberText(value);
  return slow;
}

}  // namespace

std::string FormatNumberText(double value) {
  char buf[64];
  std::string slow;
  const std::string_view text = NumberTextIn(value, buf, slow);
  return slow.empty() ? std::string(text) : slow;
}

std::string NumberTextOf(const std::string& source, double value) {
  size_t i = 0;
  if (!source.empty() && source[0] == '-') i = 1;
  bool plainDigits = i < source.size();
  for (size_t j = i; j < source.size(); ++j)
    if (source[j] < '0' || source[j] > '9') plainDigits = false;
  if (plainDigits) {
    size_t first = i;
    while (first + 1 < source.size() && source[first] == '0') ++first;
    const std::string digits = source.substr(first);
    // Up to 15 digits the value itself is exact; longer whole numbers keep
    // the file's digits, which a double would round.
    if (digits.size() > 15) return (i == 1 && digits != "0" ? "-" : "") + digits;
  }
  return FormatNumberText(value);
}

bool ParseNumber(std::string_view text, double& value) {
  std::string_view t = rtl::TrimView(text);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty() || t[0] == '+') return false;
  double v = 0;
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, v, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// ---------------------------------------------------------------- TCellText

void TCellText::Assign(std::string_view text) {
  if (text.size() <= kInPlace) {
    if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
    SetInPlaceSize(text.size());
    return;
  }
  void* block = ::operator new(sizeof(TShared) + text.size() + 1);
  TShared* s = new (block) TShared{{1}, text.size()};
  char* data = reinterpret_cast<char*>(s + 1);
  std::memcpy(data, text.data(), text.size());
  data[text.size()] = '\0';
  std::memcpy(bytes_, &s, sizeof s);
  bytes_[kInPlace] = kShared;
}

void TCellText::ReleaseShared() noexcept {
  TShared* s = Shared();
  if (!s || s->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  s->~TShared();
  ::operator delete(s);
}

std::ostream& operator<<(std::ostream& out, const TCellText& text) { return out << text.view(); }

// ---------------------------------------------------------------- TCellGrid

namespace {

const std::vector<std::pair<int32_t, TCell>>& NoRow() {
  static const std::vector<std::pair<int32_t, TCell>> none;
  return none;
}

bool IsNoContent(const TCell& cell) {
  return cell.kind == tax::fckEmpty || (cell.kind == tax::fckText && cell.text.empty());
}

}  // namespace

void TCellGrid::CheckPosition(int32_t col, int32_t row) {
  if (col < 0 || row < 0 || col >= kMaxCols || row >= kMaxRows)
    throw rtl::ERangeError(rtl::Format("cell (column %d, row %d) is outside the sheet", {col, row}));
}

const std::vector<std::pair<int32_t, TCell>>& TCellGrid::Row(int32_t row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return NoRow();
  return rows_[static_cast<size_t>(row)];
}

const TCell* TCellGrid::Find(int32_t col, int32_t row) const {
  const auto& cells = Row(row);
  // A row without gaps holds column col at position col.
  const size_t at = static_cast<size_t>(col);
  if (col >= 0 && at < cells.size() && cells[at].first == col) return &cells[at].second;
  auto it = std::lower_bound(cells.begin(), cells.end(), col,
                             [](const std::pair<int32_t, TCell>& c, int32_t k) { return c.first < k; });
  return it != cells.end() && it->first == col ? &it->second : nullptr;
}

std::string TCellGrid::Text(int32_t col, int32_t row) const {
  const TCell* cell = Find(col, row);
  return cell ? cell->text.str() : std::string();
}

double TCellGrid::Float(int32_t col, int32_t row) const {
  const TCell* cell = Find(col, row);
  if (!cell) return 0;
  if (cell->kind != tax::fckText) return cell->number;
  double v = 0;
  return ParseNumber(cell->text.view(), v) ? v : 0;
}

bool TCellGrid::IsEmptyRow(int32_t row) const {
  for (const auto& [col, cell] : Row(row))
    for (char c : cell.text.view())
      if (static_cast<unsigned char>(c) > ' ') return false;  // not blank, as rtl::Trim cuts
  return true;
}

void TCellGrid::Extend(int32_t cols, int32_t rows) {
  rowCount_ = std::max(rowCount_, std::min(rows, kMaxRows));
  colCount_ = std::max(colCount_, std::min(cols, kMaxCols));
}

void TCellGrid::Set(int32_t col, int32_t row, TCell cell) { Put(col, row, std::move(cell)); }

void TCellGrid::Put(int32_t col, int32_t row, TCell&& cell) {
  CheckPosition(col, row);
  // Inside the limits, as checked: the extent grows to the position.
  rowCount_ = std::max(rowCount_, row + 1);
  colCount_ = std::max(colCount_, col + 1);
  const bool none = IsNoContent(cell);
  if (static_cast<size_t>(row) >= rows_.size()) {
    if (none) return;
    rows_.resize(static_cast<size_t>(row) + 1);
  }
  auto& cells = rows_[static_cast<size_t>(row)];
  // Cells mostly arrive in column order: appending is the common case.
  if (cells.empty() || cells.back().first < col) {
    if (none) return;
    // Rows of a file or list are alike: a new row takes room for as many
    // cells as the row above holds.
    if (cells.empty() && row > 0) cells.reserve(rows_[static_cast<size_t>(row) - 1].size());
    cells.emplace_back(col, std::move(cell));
    ++cellCount_;
    return;
  }
  auto it = std::lower_bound(cells.begin(), cells.end(), col,
                             [](const std::pair<int32_t, TCell>& c, int32_t k) { return c.first < k; });
  if (it != cells.end() && it->first == col) {
    if (none) {
      cells.erase(it);
      --cellCount_;
    } else {
      it->second = std::move(cell);
    }
    return;
  }
  if (none) return;
  cells.emplace(it, col, std::move(cell));
  ++cellCount_;
}

void TCellGrid::SetText(int32_t col, int32_t row, const std::string& text) {
  TCell cell;
  cell.kind = tax::fckText;
  cell.text = text;
  Put(col, row, std::move(cell));
}

void TCellGrid::SetFloat(int32_t col, int32_t row, double value) {
  if (!std::isfinite(value)) throw rtl::ERangeError("a cell cannot hold a number that is not finite");
  TCell cell;
  cell.kind = tax::fckNumber;
  cell.number = value;
  // The text is made in place: no string of its own for the cell.
  char buf[64];
  std::string slow;
  cell.text = NumberTextIn(value, buf, slow);
  Put(col, row, std::move(cell));
}

void TCellGrid::SetAmountText(int32_t col, int32_t row, std::string_view text) {
  bool negative = false;
  uint64_t digits = 0;
  if (!rtl::AmountTextDigits(text, negative, digits)) {
    long double read = 0;
    if (!rtl::TryStrToFloat(text, read)) read = 0;
    SetFloat(col, row, static_cast<double>(read));
    return;
  }
  SetAmountDigits(col, row, negative, digits);
}

void TCellGrid::SetAmountDigits(int32_t col, int32_t row, bool negative, uint64_t digits) {
  // Beyond 15 digits the value is no longer the double nearest to the
  // decimal for certain (see below): the general route.
  constexpr uint64_t kMaxAmountDigits = 999999999999999ULL;
  if (digits > kMaxAmountDigits) {
    const long double quotient = static_cast<long double>(digits) / 1e2L;
    SetFloat(col, row, static_cast<double>(negative ? -quotient : quotient));
    return;
  }
  // What TryStrToFloat reads from a plain decimal (TryPlainDecimal) is the
  // digits divided by the power of ten of the decimals, in long double; the
  // value as SetFloat would take it is that quotient as a double. The
  // hundredths of at most 15 digits are a value that the nearest double
  // stands for: a long double's quotient by 100 never falls on a midpoint
  // between two doubles (the binary digits of a fifth and of a twenty-fifth
  // repeat with runs of at most four equal digits), so that double is the
  // one nearest to the decimal, which is also what dividing the digits (a
  // double exactly, below 2^53) by 100 in double gives, division being
  // correctly rounded.
  // Its text as SetFloat would make it (FormatNumberText) is laid out from
  // the digits. No other decimal of at most 15 digits has that nearest double,
  // so the shortest digits that read back as the value, and so its text,
  // are the amount's own without trailing zeros: "5000.00" gives "5000",
  // "-12.50" "-12.5", "0.05" "0.05", and a zero "0".
  TCell cell;
  cell.kind = tax::fckNumber;
  const double quotient = static_cast<double>(digits) / 100.0;
  cell.number = negative ? -quotient : quotient;
  char buf[32] = {};
  char* p = buf;
  if (digits == 0) {
    *p++ = '0';
  } else {
    if (negative) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, digits / 100).ptr;
    const unsigned cents = static_cast<unsigned>(digits % 100);
    if (cents != 0) {
      *p++ = '.';
      *p++ = static_cast<char>('0' + cents / 10);
      if (cents % 10 != 0) *p++ = static_cast<char>('0' + cents % 10);
    }
  }
  cell.text = TCellText::FromBuffer(buf, static_cast<size_t>(p - buf));
  Put(col, row, std::move(cell));
}

void TCellGrid::SetInteger(int32_t col, int32_t row, int64_t value) {
  TCell cell;
  cell.kind = tax::fckNumber;
  cell.number = static_cast<double>(value);
  cell.text = std::to_string(value);
  Put(col, row, std::move(cell));
}

void TCellGrid::InsertRows(int32_t row, int32_t count) {
  if (row < 0 || count <= 0 || row >= rowCount_) return;
  if (static_cast<int64_t>(rowCount_) + count > kMaxRows)
    throw rtl::ERangeError(rtl::Format("inserting %d rows would pass the sheet's last row", {count}));
  if (static_cast<size_t>(row) < rows_.size())
    rows_.insert(rows_.begin() + row, static_cast<size_t>(count), {});
  rowCount_ += count;
}

void TCellGrid::DeleteRows(int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, rowCount_ - 1);
  if (first > last) return;
  if (static_cast<size_t>(first) < rows_.size()) {
    const size_t end = std::min(rows_.size(), static_cast<size_t>(last) + 1);
    for (size_t r = static_cast<size_t>(first); r < end; ++r)
      cellCount_ -= static_cast<int64_t>(rows_[r].size());
    rows_.erase(rows_.begin() + first, rows_.begin() + static_cast<std::ptrdiff_t>(end));
  }
  rowCount_ -= last - first + 1;
}

void TCellGrid::Clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  rowCount_ = colCount_ = 0;
  cellCount_ = 0;
}

void TCellGrid::Swap(TCellGrid& other) noexcept {
  rows_.swap(other.rows_);
  std::swap(rowCount_, other.rowCount_);
  std::swap(colCount_, other.colCount_);
  std::swap(cellCount_, other.cellCount_);
}

// ---------------------------------------------------------------- counted objects

namespace {

// A cell seen at its position: every call reads or writes the grid there.
class THostFileCell : public tax::TInterfacedObject, public virtual tax::IFileCell {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Bind(THostFileCells* owner, int32_t col, int32_t row) {
    owner_ = owner;
    col_ = col;
    row_ = row;
  }
  std::string GetText() override { return owner_->Grid().Text(col_, row_); }
  void SetText(const std::string& text) override { owner_->Grid().SetText(col_, row_, text); }
  double GetFloat() override { return owner_->Grid().Float(col_, row_); }
  void SetFloat(double value) override { owner_->Grid().SetFloat(col_, row_, value); }
  void SetInteger(int64_t value) override { owner_->Grid().SetInteger(col_, row_, value); }
  int32_t GetKind() override {
    const TCell* cell = owner_->Grid().Find(col_, row_);
    return cell ? cell->kind : tax::fckEmpty;
  }
  int32_t GetCol() override { return col_; }
  int32_t GetRow() override { return row_; }

 private:
  tax::IPtr<THostFileCells> owner_;
  int32_t col_ = 0;
  int32_t row_ = 0;
};

const tax::TClassInfo THostFileCell::ClassInfo =
    tax::MakeClassInfo<THostFileCell, tax::TInterfacedObject, tax::IFileCell>("THostFileCell");

}  // namespace

const tax::TClassInfo THostFileCells::ClassInfo =
    tax::MakeClassInfo<THostFileCells, tax::TInterfacedObject, tax::IFileCells,
                       tax::IFileCellsDirect>("THostFileCells");

bool THostFileCells::GetCell(int32_t col, int32_t row, tax::IPtr<tax::IFileCell>& cell) {
  cell = nullptr;
  if (col < 0 || row < 0) return false;
  THostFileCell* view = tax::TInterfacedObject::Construct<THostFileCell>();
  view->Bind(this, col, row);
  cell = tax::IPtr<tax::IFileCell>(view);
  return true;
}

}  // namespace host::files
