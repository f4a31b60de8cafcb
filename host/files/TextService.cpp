#include "host/files/TextService.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "host/files/FileIO.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace host::files {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// A spreadsheet or any binary file handed to the text service.
bool LooksBinary(std::string_view bytes, std::string& what) {
  if (StartsWith(bytes, "PK\x03\x04")) {
    what = "a zip archive (an .xlsx workbook?)";
    return true;
  }
  if (StartsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    what = "a compound document (an .xls workbook?)";
    return true;
  }
  if (bytes.find('\0') != std::string_view::npos) {
    what = "binary data";
    return true;
  }
  return false;
}

// Tab-separated when the first record holds a tab but no comma outside quotes.
char DetectSeparator(std::string_view s) {
  bool quoted = false;
  bool fieldStart = true;
  size_t commas = 0, tabs = 0;
  for (char c : s) {
    if (quoted) {
      if (c == '"') quoted = false;  // "" re-opens at once, which is the same here
      continue;
    }
    if (c == '\r' || c == '\n') break;
    if (c == '"' && fieldStart) {
      quoted = true;
      continue;
    }
    fieldStart = c == ',' || c == '\t';
    if (c == ',') ++commas;
    if (c == '\t') ++tabs;
  }
  return tabs > 0 && commas == 0 ? '\t' : ',';
}

}  // namespace

bool ParseDelimitedText(std::string_view bytes, TCellGrid& grid, std::string& error) {
  grid.Clear();
  std::string what;
  if (LooksBinary(bytes, what)) {
    error = "the file is no text file: it holds " + what;
    return false;
  }
  // A UTF-8 file is read where it lies; any other is converted first.
  std::string_view s = bytes;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  std::string decoded;
  if (!rtl::IsValidUtf8(s)) {
    decoded = rtl::DecodeExternalText(bytes);
    s = decoded;
  }
  const char sep = DetectSeparator(s);
  // The bytes that end an unquoted field, looked up in one step per byte.
  bool ends[256] = {};
  ends[static_cast<unsigned char>(sep)] = ends['\r'] = ends['\n'] = true;

  size_t i = 0;
  const size_t n = s.size();
  int32_t row = 0, col = 0;
  int64_t line = 1;
  std::string field;  // a quoted field's text, its doubled quotes made single
  auto store = [&](std::string_view text) -> bool {
    if (!text.empty()) {
      if (grid.CellCount() >= kMaxCells) {
        error = "the file holds more than " + std::to_string(kMaxCells) + " cells";
        return false;
      }
      TCell cell;
      cell.kind = tax::fckText;
      cell.text = std::string(text);
      grid.Set(col, row, std::move(cell));
    }
    return true;
  };

  while (i < n) {
    // Every record and field of a text counts in the grid's extent, also
    // when it is empty.
    grid.Extend(col + 1, row + 1);
    // One field.
    field.clear();
    bool quoted = false;
    if (s[i] == '"') {
      quoted = true;
      const int64_t startLine = line;
      ++i;
      for (;;) {
        const size_t q = s.find('"', i);
        if (q == std::string::npos) {
          error = "a quoted field that begins on line " + std::to_string(startLine) +
                  " has no closing quote (the file may be truncated)";
          grid.Clear();
          return false;
        }
        for (size_t k = i; k < q; ++k)
          if (s[k] == '\n' || (s[k] == '\r' && (k + 1 >= n || s[k + 1] != '\n'))) ++line;
        field.append(s, i, q - i);
        i = q + 1;
        if (i < n && s[i] == '"') {
          field += '"';
          ++i;
          continue;
        }
        break;
      }
    }
    bool stored;
    {
      size_t stop = i;
      while (stop < n && !ends[static_cast<unsigned char>(s[stop])]) ++stop;
      if (quoted) {
        field.append(s, i, stop - i);
        stored = store(field);
      } else {
        stored = store(s.substr(i, stop - i));
      }
      i = stop;
    }
    if (!stored) {
      grid.Clear();
      return false;
    }
    if (i >= n) break;
    if (s[i] == sep) {
      ++i;
      if (++col >= kMaxCols) {
        error = "line " + std::to_string(line) + " has more than " + std::to_string(kMaxCols) +
                " fields";
        grid.Clear();
        return false;
      }
      // A separator at the very end still opens an (empty) last field.
      if (i >= n) grid.Extend(col + 1, row + 1);
      continue;
    }
    // A line break: CR LF, LF or CR.
    if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
    ++i;
    ++line;
    col = 0;
    if (i < n && ++row >= kMaxRows) {
      error = "the file has more than " + std::to_string(kMaxRows) + " lines";
      grid.Clear();
      return false;
    }
  }
  error.clear();
  return true;
}

namespace {

// A field is quoted when it holds a comma, a quote or any control character
// (line breaks; a tab, since a file without commas reads as tab-separated;
// the bytes of a zip or compound-document signature, which unquoted at the
// start of a file would make it no text file), and when it begins with
// U+FEFF, which unquoted at the start of a file reads as the byte-order mark.
constexpr std::array<bool, 256> kQuotedBytes = [] {
  std::array<bool, 256> quoted{};
  for (size_t u = 0; u < 0x20; ++u) quoted[u] = true;
  quoted[0x7F] = quoted[','] = quoted['"'] = true;
  return quoted;
}();

bool NeedsQuotes(std::string_view t) {
  for (char ch : t)
    if (kQuotedBytes[static_cast<unsigned char>(ch)]) return true;
  return t.size() >= 3 && t[0] == '\xEF' && t[1] == '\xBB' && t[2] == '\xBF';
}

// The most bytes row r of the grid takes as a line: each text quoted with
// every byte doubled, a separator for each column and CR LF, and room for
// the whole bytes of a text in place that WriteDelimitedRow copies.
size_t DelimitedRowRoom(const TCellGrid& grid, int32_t r) {
  size_t room = static_cast<size_t>(grid.ColCount()) + 2 + TCellText::kInPlaceBytes;
  for (const auto& entry : grid.Row(r)) room += 2 * entry.second.text.size() + 2;
  return room;
}

// Writes row r of the grid as one line of the file at p, which has room
// for DelimitedRowRoom bytes: its fields, as many as the grid is wide, and
// CR LF. Returns the end of the line.
char* WriteDelimitedRow(const TCellGrid& grid, int32_t r, char* p) {
  int32_t next = 0;
  for (const auto& [c, cell] : grid.Row(r)) {
    for (; next < c; ++next) *p++ = ',';
    const std::string_view t = cell.text.view();
    if (NeedsQuotes(t)) {
      *p++ = '"';
      for (char ch : t) {
        if (ch == '"') *p++ = '"';
        *p++ = ch;
      }
      *p++ = '"';
    } else if (const char* bytes = cell.text.InPlaceBytes()) {
      // A short text goes in one fixed-size copy; the bytes after it are
      // written over by what follows, within the row's room.
      std::memcpy(p, bytes, TCellText::kInPlaceBytes);
      p += t.size();
    } else {
      std::memcpy(p, t.data(), t.size());
      p += t.size();
    }
  }
  // Every row has the grid's width, so a reader sees a rectangle.
  for (const int32_t width = grid.ColCount(); next + 1 < width; ++next) *p++ = ',';
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// Appends row r of the grid as one line of the file.
void AppendDelimitedRow(const TCellGrid& grid, int32_t r, std::string& out) {
  const size_t at = out.size();
  out.resize(at + DelimitedRowRoom(grid, r));
  out.resize(static_cast<size_t>(WriteDelimitedRow(grid, r, out.data() + at) - out.data()));
}

enum class TTextEncoding { Utf8, CP936 };

// The encoding a name stands for; false and the reason for another name.
bool EncodingNamed(const std::string& encoding, TTextEncoding& found, std::string& error) {
  if (encoding.empty() || rtl::SameText(encoding, "UTF-8") || rtl::SameText(encoding, "UTF8")) {
    found = TTextEncoding::Utf8;
    return true;
  }
  if (rtl::SameText(encoding, "CP936") || rtl::SameText(encoding, "GBK")) {
    found = TTextEncoding::CP936;
    return true;
  }
  error = "unknown encoding \"" + encoding + "\" (setting ExportEncoding: UTF-8 or CP936)";
  return false;
}

// The lines of a file are written in blocks of about this many bytes.
constexpr size_t kWriteBlock = 256 << 10;

}  // namespace

std::string FormatDelimitedText(const TCellGrid& grid) {
  // Room for the texts, a separator for each column and the line ends, so
  // that a large file is not copied as it grows (quoting may add a little).
  size_t room = static_cast<size_t>(grid.RowCount()) * (static_cast<size_t>(grid.ColCount()) + 2);
  for (int32_t r = 0; r < grid.RowCount(); ++r)
    for (const auto& entry : grid.Row(r)) room += entry.second.text.size();
  std::string out;
  out.reserve(room);
  for (int32_t r = 0; r < grid.RowCount(); ++r) AppendDelimitedRow(grid, r, out);
  return out;
}

bool WriteDelimitedText(const TCellGrid& grid, const std::string& encoding,
                        const std::string& path, std::string& error) {
  TTextEncoding found;
  if (!EncodingNamed(encoding, found, error)) {
    error = path + ": " + error;
    return false;
  }
  // Whole lines go out in blocks, so the file's text is never held at once.
  // Code page 936 keeps no state between characters and a block ends after
  // a line break, so each block converts to the bytes it gives within the
  // whole text.
  TReplacingFile file;
  if (!file.Open(path, error)) return false;
  std::string block(2 * kWriteBlock, '\0');
  size_t used = 0;
  auto flush = [&]() -> bool {
    const std::string_view bytes(block.data(), used);
    used = 0;
    // A character the code page lacks (a rare character of a name) is
    // written as "?", as in the module's logs: the file is always written.
    return found == TTextEncoding::Utf8 ? file.Write(bytes, error)
                                        : file.Write(rtl::ToCP936Lossy(bytes), error);
  };
  const int32_t rows = grid.RowCount();
  for (int32_t r = 0; r < rows; ++r) {
    const size_t room = DelimitedRowRoom(grid, r);
    if (used + room > block.size()) {
      if (used > 0 && !flush()) return false;
      if (room > block.size()) block.resize(room);
    }
    used = static_cast<size_t>(WriteDelimitedRow(grid, r, block.data() + used) - block.data());
    if (used >= kWriteBlock && !flush()) return false;
  }
  if (used > 0 && !flush()) return false;
  return file.Commit(error);
}

// ---------------------------------------------------------------- THostTextService

const tax::TClassInfo THostTextService::ClassInfo =
    tax::MakeClassInfo<THostTextService, tax::TInterfacedObject, tax::ITextService>(
        "THostTextService");

void THostTextService::Create() {
  tax::TInterfacedObject::Create();
  cells_ = tax::IPtr<THostFileCells>(tax::TInterfacedObject::Construct<THostFileCells>());
}

void THostTextService::Clear() {
  cells_->Clear();
  error_.clear();
}

bool THostTextService::LoadFromFile(const std::string& fileName) {
  cells_->Clear();
  std::string bytes;
  if (!ReadFileBounded(fileName, kMaxTextFileBytes, bytes, error_)) return false;
  TCellGrid grid;
  if (!ParseDelimitedText(bytes, grid, error_)) {
    error_ = fileName + ": " + error_;
    return false;
  }
  cells_->Grid().Swap(grid);
  return true;
}

bool THostTextService::SaveToFile(const std::string& fileName) {
  error_.clear();
  return WriteDelimitedText(cells_->Grid(), encoding_, fileName, error_);
}

}  // namespace host::files
