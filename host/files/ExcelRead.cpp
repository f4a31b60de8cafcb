// Reading the first sheet of a workbook. An .xlsx is a zip archive of XML
// parts: the package relations name the workbook, the workbook's relations
// name its first sheet, its shared strings and its styles (whose number
// formats tell dates from numbers). An .xls is read through libfreexl.
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "host/files/ExcelFiles.h"
#include "host/files/XlsxParts.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace host::files {

TWorkbookFormat SniffWorkbookFormat(const std::string& bytes) {
  if (bytes.compare(0, 4, "PK\x03\x04") == 0) return TWorkbookFormat::Xlsx;
  if (bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") == 0) return TWorkbookFormat::Xls;
  return TWorkbookFormat::Unknown;
}

bool DateTextOfSerial(double serial, std::string& text) {
  if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return false;
  int64_t seconds = std::llround(serial * 86400.0);
  int64_t days = seconds / 86400;
  const int64_t secs = seconds % 86400;
  // Excel counts the 29th of February 1900, which never was: serials below
  // 61 are one day behind the calendar.
  if (days < 61) ++days;
  if (days > 2958465) return false;
  int y = 0, m = 0, d = 0;
  rtl::DecodeDate(static_cast<rtl::TDateTime>(days), y, m, d);
  char buf[32];
  const int hh = static_cast<int>(secs / 3600), mm = static_cast<int>(secs / 60 % 60),
            ss = static_cast<int>(secs % 60);
  if (secs == 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  else if (serial < 1)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hh, mm, ss);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mm, ss);
  text = buf;
  return true;
}

// ---------------------------------------------------------------- .xlsx

namespace {

// The refusal of a sheet whose cells hold more text than kMaxSheetTextBytes.
std::string SheetTextTooLarge() {
  return "the sheet's cells hold more than " + std::to_string(kMaxSheetTextBytes >> 20) +
         " MiB of text (a string repeated in many cells counts each time); the sheet is refused";
}

// The OOXML escape _xHHHH_ of a character XML cannot hold (Excel writes CR
// as _x000D_); "_x005F_" escapes an underscore.
std::string DecodeOoxmlEscapes(std::string s) {
  if (s.find("_x") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
      unsigned v = 0;
      bool hex = true;
      for (size_t k = i + 2; k < i + 6; ++k) {
        const char c = s[k];
        const int d = c >= '0' && c <= '9' ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) {
          hex = false;
          break;
        }
        v = v * 16 + static_cast<unsigned>(d);
      }
      // Surrogate halves are no characters of their own.
      if (hex && !(v >= 0xD800 && v <= 0xDFFF)) {
        if (v < 0x80) {
          out += static_cast<char>(v);
        } else if (v < 0x800) {
          out += static_cast<char>(0xC0 | (v >> 6));
          out += static_cast<char>(0x80 | (v & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (v >> 12));
          out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (v & 0x3F));
        }
        i += 7;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

// The text of a shared or inline string: its <t>, or the <t> of its runs
// (phonetic runs left out).
std::string StringItemText(const pugi::xml_node& si) {
  std::string text;
  for (pugi::xml_node c : si.children()) {
    if (IsElement(c, "t")) {
      text += c.child_value();
    } else if (IsElement(c, "r")) {
      for (pugi::xml_node t : c.children())
        if (IsElement(t, "t")) text += t.child_value();
    }
  }
  return DecodeOoxmlEscapes(std::move(text));
}

// The text of a string item that is a single <t> without escapes, as it
// lies in the parsed part (most inline strings and shared strings are):
// StringItemText gives the same text with two copies more. False for any
// other item.
bool PlainItemText(const pugi::xml_node& si, std::string_view& text) {
  const pugi::xml_node t = si.first_child();
  if (!t || t.next_sibling() || !IsElement(t, "t")) return false;
  text = t.child_value();
  return text.find("_x") == std::string_view::npos;
}

// Built-in number formats that show dates or times.
bool IsBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

// A format code shows a date or time when it has d, m, y, h or s outside
// quoted text, escapes and bracketed parts (colours, conditions, locales;
// only the elapsed-time brackets [h], [m], [s] count).
bool IsDateFormatCode(const std::string& code) {
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string::npos) return false;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const size_t close = code.find(']', i + 1);
      if (close == std::string::npos) return false;
      const std::string inner = rtl::LowerCase(code.substr(i + 1, close - i - 1));
      if (!inner.empty() && inner.find_first_not_of("hms") == std::string::npos) return true;
      i = close;
    } else {
      const char l = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') return true;
    }
  }
  return false;
}

// "A1" to column 0, row 0. False for a text that is no cell reference inside
// the sheet's limits.
bool ParseCellRef(const char* ref, int32_t& col, int32_t& row) {
  int64_t c = 0, r = 0;
  size_t i = 0, letters = 0, digits = 0;
  for (; ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
    if (++letters > 3) return false;
    c = c * 26 + (ref[i] - 'A' + 1);
  }
  for (; ref[i] >= '0' && ref[i] <= '9'; ++i) {
    if (++digits > 7) return false;
    r = r * 10 + (ref[i] - '0');
  }
  if (ref[i] != 0 || letters == 0 || digits == 0 || c > kMaxCols || r < 1 || r > kMaxRows)
    return false;
  col = static_cast<int32_t>(c - 1);
  row = static_cast<int32_t>(r - 1);
  return true;
}

bool ParseIndex(const char* text, int64_t limit, int64_t& value) {
  if (!*text) return false;
  int64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > limit) return false;
  }
  value = v;
  return true;
}

// An ISO 8601 date cell ("2024-03-01T08:30:00").
bool IsoDateSerial(const std::string& text, double& serial) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s);
  if (n != 3 && n != 6) return false;
  rtl::TDateTime date = 0, time = 0;
  if (!rtl::TryEncodeDate(y, mo, d, date)) return false;
  if (n == 6 && !rtl::TryEncodeTime(h, mi, s, 0, time)) return false;
  serial = static_cast<double>(date + time);
  return true;
}

// What the reader takes of a cell element, found in one pass over its
// attributes and children: for each name the first one, as AttrOf and
// ChildElement would find it.
struct TCellNodes {
  explicit TCellNodes(const pugi::xml_node& c) {
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
      const char* name = LocalName(a.name());
      if (name[0] == 0 || name[1] != 0) continue;
      if (name[0] == 'r' && !ref) ref = a;
      else if (name[0] == 't' && !type) type = a;
      else if (name[0] == 's' && !style) style = a;
    }
    for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
      if (k.type() != pugi::node_element) continue;
      const char* name = LocalName(k.name());
      if (!v && name[0] == 'v' && name[1] == 0) v = k;
      else if (!is && name[0] == 'i' && name[1] == 's' && name[2] == 0) is = k;
    }
  }
  pugi::xml_attribute ref, type, style;
  pugi::xml_node v, is;
};

// Whether text is already what NumberTextOf makes of its value: plain
// digits with at most one point, no leading zero before a digit, no trailing
// zero after the point, and at most 15 significant digits. Such a decimal is
// the only one of 15 or fewer digits that reads as its double, so the
// shortest digits of the value are its own.
bool IsShortestDecimal(std::string_view text, double value) {
  if (text.size() > 17) return false;
  if (value == 0) return text == "0";
  size_t i = text[0] == '-' ? 1 : 0;
  const size_t intStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const size_t intDigits = i - intStart;
  if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return false;
  size_t fracDigits = 0;
  if (i < text.size()) {
    if (text[i] != '.') return false;
    const size_t fracStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    fracDigits = i - fracStart;
    if (i != text.size() || fracDigits == 0 || text[i - 1] == '0') return false;
  }
  // Significant digits: from the first non-zero digit to the last one.
  std::string_view digits = text.substr(intStart);
  size_t first = 0;
  while (first < digits.size() && (digits[first] == '0' || digits[first] == '.')) ++first;
  size_t last = digits.size();
  while (last > first && (digits[last - 1] == '0' || digits[last - 1] == '.')) --last;
  size_t significant = 0;
  for (size_t k = first; k < last; ++k)
    if (digits[k] != '.') ++significant;
  return significant >= 1 && significant <= 15;
}

// The value of a plain decimal of at most 15 digits ("3037.25", "-12"),
// as ParseNumber reads it: its digits make a whole number that a double
// holds exactly, divided by a power of ten that a double holds exactly, and
// that one division rounds correctly. False for any other text (ParseNumber
// reads those).
bool ShortDecimalValue(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  rtl::TDecimalParts d;
  if (!rtl::SplitPlainDecimal(text, '.', 15, d) || d.count == 0 || d.sign == '+') return false;
  // A leading separator (".5") or a trailing one ("5.") is left to ParseNumber.
  if (text[d.sign ? 1 : 0] == '.' || d.decimals == 0) return false;
  const double v = static_cast<double>(d.digits) / kPowers[d.decimals < 0 ? 0 : d.decimals];
  value = d.sign == '-' ? -v : v;
  return true;
}

class TZip {
 public:
  ~TZip() {
    if (zip_) zip_discard(zip_);
  }
  bool Open(const void* data, size_t size, std::string& error) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &ze);
    if (!src) {
      error = std::string("cannot read the workbook: ") + zip_error_strerror(&ze);
      zip_error_fini(&ze);
      return false;
    }
    zip_ = zip_open_from_source(src, ZIP_RDONLY, &ze);
    if (!zip_) {
      zip_source_free(src);
      error = std::string("the workbook is no readable zip archive: ") + zip_error_strerror(&ze);
      zip_error_fini(&ze);
      return false;
    }
    zip_error_fini(&ze);
    return true;
  }

  // The part's bytes; found is false (and the answer true) when it is absent.
  bool Read(const std::string& name, std::string& bytes, bool& found, std::string& error) {
    bytes.clear();
    found = false;
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return true;
    found = true;
    return ReadZipEntry(zip_, static_cast<zip_uint64_t>(index), name, kMaxXlsxPartBytes, bytes,
                        error);
  }

 private:
  zip_t* zip_ = nullptr;
};

bool ParseXml(std::string& bytes, const std::string& name, pugi::xml_document& doc,
              std::string& error) {
  // An element's text is kept in the element itself (child_value reads it
  // there): a sheet's cells then take one node fewer each.
  const pugi::xml_parse_result r = doc.load_buffer_inplace(
      bytes.data(), bytes.size(),
      pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata);
  if (!r) {
    error = "the part " + name + " is no well-formed XML (" + r.description() + " at byte " +
            std::to_string(r.offset) + ")";
    return false;
  }
  return true;
}

// Relationship targets of a .rels part by id, and by the last word of the type.
struct TRels {
  std::map<std::string, std::string> byId;
  std::map<std::string, std::string> byType;
};

bool ReadRels(TZip& zip, const std::string& relsPart, const std::string& baseDir, TRels& rels,
              std::string& error) {
  std::string bytes;
  bool found = false;
  if (!zip.Read(relsPart, bytes, found, error)) return false;
  if (!found) return true;
  pugi::xml_document doc;
  if (!ParseXml(bytes, relsPart, doc, error)) return false;
  for (pugi::xml_node r : ChildElement(doc, "Relationships").children()) {
    if (!IsElement(r, "Relationship")) continue;
    if (rtl::SameText(AttrOf(r, "TargetMode").value(), "External")) continue;
    const std::string target = ResolvePart(baseDir, AttrOf(r, "Target").value());
    rels.byId.emplace(AttrOf(r, "Id").value(), target);
    std::string type = AttrOf(r, "Type").value();
    const size_t slash = type.rfind('/');
    if (slash != std::string::npos) type = type.substr(slash + 1);
    rels.byType.emplace(type, target);
  }
  return true;
}

class TXlsxReader {
 public:
  TXlsxReader(TCellGrid& grid, std::string& error) : grid_(grid), error_(error) {}

  bool Read(const void* data, size_t size) {
    if (!zip_.Open(data, size, error_)) return false;
    TRels package;
    if (!ReadRels(zip_, "_rels/.rels", "", package, error_)) return false;
    std::string workbookPart = "xl/workbook.xml";
    if (auto it = package.byType.find("officeDocument"); it != package.byType.end())
      workbookPart = it->second;
    const std::string wbDir = DirOf(workbookPart);
    TRels wbRels;
    const std::string wbName = workbookPart.substr(wbDir.size());
    if (!ReadRels(zip_, wbDir + "_rels/" + wbName + ".rels", wbDir, wbRels, error_)) return false;

    std::string sheetPart;
    if (!ReadWorkbook(workbookPart, wbRels, sheetPart)) return false;
    auto part = [&](const char* type, const char* fallback) {
      auto it = wbRels.byType.find(type);
      return it != wbRels.byType.end() ? it->second : wbDir + fallback;
    };
    return ReadSharedStrings(part("sharedStrings", "sharedStrings.xml")) &&
           ReadStyles(part("styles", "styles.xml")) && ReadSheet(sheetPart);
  }

 private:
  bool ReadWorkbook(const std::string& name, const TRels& rels, std::string& sheetPart) {
    std::string bytes;
    bool found = false;
    if (!zip_.Read(name, bytes, found, error_)) return false;
    if (!found) {
      error_ = "the file is no workbook: it has no part " + name;
      return false;
    }
    pugi::xml_document doc;
    if (!ParseXml(bytes, name, doc, error_)) return false;
    const pugi::xml_node workbook = ChildElement(doc, "workbook");
    const std::string date1904 = AttrOf(ChildElement(workbook, "workbookPr"), "date1904").value();
    date1904_ = date1904 == "1" || rtl::SameText(date1904, "true");
    for (pugi::xml_node s : ChildElement(workbook, "sheets").children()) {
      if (!IsElement(s, "sheet")) continue;
      auto it = rels.byId.find(AttrOf(s, "id").value());
      if (it == rels.byId.end()) {
        error_ = "the workbook names a first sheet that it does not hold";
        return false;
      }
      sheetPart = it->second;
      return true;
    }
    error_ = "the workbook has no sheet";
    return false;
  }

  bool ReadSharedStrings(const std::string& name) {
    std::string bytes;
    bool found = false;
    if (!zip_.Read(name, bytes, found, error_)) return false;
    if (!found) return true;
    pugi::xml_document doc;
    if (!ParseXml(bytes, name, doc, error_)) return false;
    for (pugi::xml_node si : ChildElement(doc, "sst").children()) {
      if (!IsElement(si, "si")) continue;
      std::string_view plain;
      if (PlainItemText(si, plain))
        strings_.emplace_back(plain);
      else
        strings_.emplace_back(StringItemText(si));
    }
    return true;
  }

  bool ReadStyles(const std::string& name) {
    std::string bytes;
    bool found = false;
    if (!zip_.Read(name, bytes, found, error_)) return false;
    if (!found) return true;
    pugi::xml_document doc;
    if (!ParseXml(bytes, name, doc, error_)) return false;
    const pugi::xml_node sheet = ChildElement(doc, "styleSheet");
    std::map<int64_t, bool> customDates;
    for (pugi::xml_node f : ChildElement(sheet, "numFmts").children()) {
      int64_t id = 0;
      if (IsElement(f, "numFmt") && ParseIndex(AttrOf(f, "numFmtId").value(), 100000, id))
        customDates[id] = IsDateFormatCode(AttrOf(f, "formatCode").value());
    }
    for (pugi::xml_node xf : ChildElement(sheet, "cellXfs").children()) {
      if (!IsElement(xf, "xf")) continue;
      int64_t id = 0;
      bool isDate = false;
      if (ParseIndex(AttrOf(xf, "numFmtId").value(), 100000, id)) {
        auto it = customDates.find(id);
        isDate = it != customDates.end() ? it->second : IsBuiltInDateFormat(static_cast<int>(id));
      }
      dateStyles_.push_back(isDate);
    }
    return true;
  }

  bool ReadSheet(const std::string& name) {
    std::string bytes;
    bool found = false;
    if (!zip_.Read(name, bytes, found, error_)) return false;
    if (!found) {
      error_ = "the workbook's first sheet " + name + " is missing";
      return false;
    }
    pugi::xml_document doc;
    if (!ParseXml(bytes, name, doc, error_)) return false;
    const pugi::xml_node data = ChildElement(ChildElement(doc, "worksheet"), "sheetData");
    int32_t lastRow = -1;
    for (pugi::xml_node row : data.children()) {
      if (!IsElement(row, "row")) continue;
      int32_t r = lastRow + 1;
      if (pugi::xml_attribute a = AttrOf(row, "r")) {
        int64_t v = 0;
        if (!ParseIndex(a.value(), kMaxRows, v) || v < 1) {
          error_ = rtl::Format("the sheet has a row numbered \"%s\"", {std::string(a.value())});
          return false;
        }
        r = static_cast<int32_t>(v - 1);
      }
      if (r >= kMaxRows) {
        error_ = "the sheet has more rows than a sheet takes";
        return false;
      }
      lastRow = r;
      int32_t lastCol = -1;
      for (pugi::xml_node c : row.children()) {
        if (!IsElement(c, "c")) continue;
        int32_t col = lastCol + 1, cellRow = r;
        const TCellNodes nodes(c);
        if (nodes.ref) {
          if (!ParseCellRef(nodes.ref.value(), col, cellRow)) {
            error_ = rtl::Format("the sheet names the cell \"%s\", which is no cell of a sheet",
                                 {std::string(nodes.ref.value())});
            return false;
          }
        }
        if (col >= kMaxCols) {
          error_ = "a row of the sheet has more cells than a sheet takes";
          return false;
        }
        lastCol = col;
        if (!ReadCell(nodes, col, cellRow)) return false;
      }
    }
    return true;
  }

  bool ReadCell(const TCellNodes& nodes, int32_t col, int32_t row) {
    const char* const type = nodes.type.value();
    const pugi::xml_node& v = nodes.v;
    TCell cell;
    auto typeIs = [type](const char* name) { return std::strcmp(type, name) == 0; };
    if (typeIs("inlineStr")) {
      const pugi::xml_node& is = nodes.is;
      cell.kind = tax::fckText;
      std::string_view plain;
      if (is && PlainItemText(is, plain))
        cell.text = plain;
      else
        cell.text = is ? StringItemText(is) : DecodeOoxmlEscapes(v.child_value());
    } else if (!v) {
      return true;  // a formatted cell without value
    } else if (typeIs("s")) {
      int64_t index = 0;
      if (!ParseIndex(v.child_value(), static_cast<int64_t>(strings_.size()) - 1, index)) {
        error_ = rtl::Format("the cell at column %d, row %d names a shared string the file lacks",
                             {col + 1, row + 1});
        return false;
      }
      cell.kind = tax::fckText;
      cell.text = strings_[static_cast<size_t>(index)];
    } else if (typeIs("str") || typeIs("e")) {
      cell.kind = tax::fckText;
      cell.text = DecodeOoxmlEscapes(v.child_value());
    } else if (typeIs("b")) {
      const std::string b = v.child_value();
      cell.kind = tax::fckBoolean;
      cell.number = b == "1" || rtl::SameText(b, "true") ? 1 : 0;
      cell.text = cell.number ? "1" : "0";
    } else if (typeIs("d")) {
      double serial = 0;
      std::string date;
      if (IsoDateSerial(v.child_value(), serial) && DateTextOfSerial(serial, date)) {
        cell.kind = tax::fckDate;
        cell.number = serial;
        cell.text = std::move(date);
      } else {
        cell.kind = tax::fckText;
        cell.text = v.child_value();
      }
    } else {
      const std::string_view source = rtl::TrimView(v.child_value());
      if (source.empty()) return true;
      double number = 0;
      if (!ShortDecimalValue(source, number) && !ParseNumber(source, number)) {
        error_ = rtl::Format("the cell at column %d, row %d should hold a number and holds \"%s\"",
                             {col + 1, row + 1, rtl::Utf8Copy(std::string(source), 1, 40)});
        return false;
      }
      cell.number = number;
      int64_t style = -1;
      const bool isDate = ParseIndex(nodes.style.value(), 1 << 20, style) &&
                          static_cast<size_t>(style) < dateStyles_.size() &&
                          dateStyles_[static_cast<size_t>(style)];
      const double serial = date1904_ ? cell.number + 1462 : cell.number;
      std::string date;
      if (isDate && DateTextOfSerial(serial, date)) {
        cell.kind = tax::fckDate;
        cell.number = serial;
        cell.text = std::move(date);
      } else {
        cell.kind = tax::fckNumber;
        if (IsShortestDecimal(source, cell.number))
          cell.text = source;
        else
          cell.text = NumberTextOf(std::string(source), cell.number);
      }
    }
    if (grid_.CellCount() >= kMaxCells) {
      error_ = "the sheet holds more than " + std::to_string(kMaxCells) + " cells";
      return false;
    }
    // The cells that name a shared string share its one copy; the text they
    // stand for together is still bounded, since every reader of the grid
    // (an import reads each cell's text) handles it once per cell.
    textBytes_ += cell.text.size();
    if (textBytes_ > kMaxSheetTextBytes) {
      error_ = SheetTextTooLarge();
      return false;
    }
    grid_.Set(col, row, std::move(cell));
    return true;
  }

  TCellGrid& grid_;
  std::string& error_;
  TZip zip_;
  std::vector<TCellText> strings_;  // each cell that names one shares its copy
  uint64_t textBytes_ = 0;
  std::vector<bool> dateStyles_;
  bool date1904_ = false;
};

}  // namespace

bool ReadXlsx(const void* data, size_t size, TCellGrid& grid, std::string& error) {
  grid.Clear();
  error.clear();
  TXlsxReader reader(grid, error);
  if (!reader.Read(data, size)) {
    grid.Clear();
    if (error.empty()) error = "the workbook cannot be read";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- .xls

namespace {

std::string FreexlReason(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "the file cannot be opened";
    case FREEXL_INSUFFICIENT_MEMORY: return "not enough memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return "the file is no valid compound document";
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return "the file is truncated or cannot be read";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "the file holds no workbook";
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return "the workbook's text cannot be converted";
    default: return "the workbook is damaged (code " + std::to_string(code) + ")";
  }
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a serial number.
double SerialOfDateText(const char* text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  rtl::TDateTime date = 0, time = 0;
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) >= 3) {
    if (!rtl::TryEncodeDate(y, mo, d, date)) return 0;
    if (!rtl::TryEncodeTime(h, mi, s, 0, time)) time = 0;
  } else if (std::sscanf(text, "%2d:%2d:%2d", &h, &mi, &s) == 3) {
    if (!rtl::TryEncodeTime(h, mi, s, 0, time)) return 0;
  }
  return static_cast<double>(date + time);
}

struct TFreexlHandle {
  const void* handle = nullptr;
  ~TFreexlHandle() {
    if (handle) freexl_close(handle);
  }
};

}  // namespace

// libfreexl reads the file in the child process that ReadXls starts; the
// cells travel to the parent through a pipe as records of row, column, kind,
// number and text. A damaged file that makes the library fail its memory
// (as crafted files do) thus ends the child only, and the parent refuses the
// file.
namespace {

constexpr char kEndOfCells = 'E';
constexpr char kCellRecord = 'C';
constexpr char kFailure = 'F';

void Put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

// Reads the workbook with libfreexl into records, handing what gathered in
// out to flush (with all set at the end): the child writes them to the
// pipe, the in-process reader keeps them. 0, or 1 when flush failed.
int ReadXlsRecords(const std::string& path, std::string& out,
                   const std::function<bool(bool all)>& flush) {
  auto fail = [&](const std::string& reason) {
    out += kFailure;
    const uint32_t len = static_cast<uint32_t>(reason.size());
    Put(out, &len, sizeof len);
    out += reason;
    flush(true);
    return 0;
  };

  TFreexlHandle xls;
  int rc = freexl_open(path.c_str(), &xls.handle);
  if (rc != FREEXL_OK) return fail(FreexlReason(rc));
  unsigned int info = 0;
  if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
      info == FREEXL_BIFF_OBFUSCATED)
    return fail("the workbook is protected by a password");
  if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
    return fail("the workbook has no sheet");
  rc = freexl_select_active_worksheet(xls.handle, 0);
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(xls.handle, &rows, &cols);
  if (rc != FREEXL_OK) return fail(FreexlReason(rc));
  if (rows > static_cast<unsigned>(kMaxRows) || cols > kMaxCols)
    return fail("the sheet is larger than a sheet may be");
  int64_t cells = 0;
  uint64_t textBytes = 0;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue value;
      rc = freexl_get_cell_value(xls.handle, r, c, &value);
      if (rc != FREEXL_OK) return fail(FreexlReason(rc));
      uint8_t kind = tax::fckEmpty;
      double number = 0;
      std::string text;
      switch (value.type) {
        case FREEXL_CELL_INT:
          kind = tax::fckNumber;
          number = value.value.int_value;
          text = std::to_string(value.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          if (!std::isfinite(value.value.double_value)) continue;
          kind = tax::fckNumber;
          number = value.value.double_value;
          text = FormatNumberText(number);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          if (!value.value.text_value) continue;
          kind = tax::fckText;
          text = value.value.text_value;
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (!value.value.text_value) continue;
          kind = tax::fckDate;
          text = value.value.text_value;
          number = SerialOfDateText(value.value.text_value);
          break;
        default:
          continue;
      }
      if (text.empty()) continue;
      if (++cells > kMaxCells)
        return fail("the sheet holds more than " + std::to_string(kMaxCells) + " cells");
      textBytes += text.size();
      if (textBytes > kMaxSheetTextBytes) return fail(SheetTextTooLarge());
      out += kCellRecord;
      const uint32_t row = r, col = c, len = static_cast<uint32_t>(text.size());
      Put(out, &row, sizeof row);
      Put(out, &col, sizeof col);
      Put(out, &kind, sizeof kind);
      Put(out, &number, sizeof number);
      Put(out, &len, sizeof len);
      out += text;
      if (!flush(false)) return 1;
    }
  }
  out += kEndOfCells;
  return flush(true) ? 0 : 1;
}

// The child's side: the records written to fd.
int ReadXlsToPipe(const std::string& path, int fd) {
  std::string out;
  return ReadXlsRecords(path, out, [&](bool all) {
    if (!all && out.size() < (1 << 16)) return true;
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    out.clear();
    return true;
  });
}

// The records read back; false and the reason for a child that said why,
// stopped early or sent records that do not parse.
bool ParseXlsRecords(const std::string& in, TCellGrid& grid, std::string& error) {
  size_t p = 0;
  auto take = [&](void* v, size_t n) {
    if (in.size() - p < n) return false;
    std::memcpy(v, in.data() + p, n);
    p += n;
    return true;
  };
  while (p < in.size()) {
    const char tag = in[p++];
    if (tag == kEndOfCells) {
      if (p == in.size()) return true;
      break;
    }
    uint32_t row = 0, col = 0, len = 0;
    uint8_t kind = 0;
    double number = 0;
    if (tag == kFailure) {
      if (!take(&len, sizeof len) || in.size() - p < len) break;
      error = in.substr(p, len);
      return false;
    }
    if (tag != kCellRecord || !take(&row, sizeof row) || !take(&col, sizeof col) ||
        !take(&kind, sizeof kind) || !take(&number, sizeof number) || !take(&len, sizeof len) ||
        in.size() - p < len)
      break;
    if (row >= static_cast<uint32_t>(kMaxRows) || col >= static_cast<uint32_t>(kMaxCols) ||
        kind < tax::fckText || kind > tax::fckDate || !std::isfinite(number))
      break;
    TCell cell;
    cell.kind = static_cast<tax::TFileCellKind>(kind);
    cell.number = number;
    std::string text = in.substr(p, len);
    p += len;
    if (!rtl::IsValidUtf8(text)) text = rtl::DecodeExternalText(text);
    cell.text = std::move(text);
    grid.Set(static_cast<int32_t>(col), static_cast<int32_t>(row), std::move(cell));
  }
  error = "the workbook is damaged: its reader stopped";
  return false;
}

}  // namespace

bool ReadXlsInProcess(const std::string& path, TCellGrid& grid, std::string& error) {
  grid.Clear();
  std::string records;
  ReadXlsRecords(path, records, [](bool) { return true; });
  if (!ParseXlsRecords(records, grid, error)) {
    grid.Clear();
    return false;
  }
  error.clear();
  return true;
}

bool ReadXls(const std::string& path, TCellGrid& grid, std::string& error) {
  grid.Clear();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot read the workbook: ") + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::string("cannot read the workbook: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    ::_exit(ReadXlsToPipe(path, fds[1]));
  }
  ::close(fds[1]);
  // The records, bounded, and within a time: a reader that loops on a
  // crafted file is stopped.
  std::string in;
  bool complete = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  char buf[1 << 16];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd pfd{fds[0], POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&pfd, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      complete = false;
      break;
    }
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (in.size() + static_cast<size_t>(n) > (kMaxXlsxPartBytes << 1)) {
      complete = false;
      break;
    }
    in.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  if (!complete) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete || !WIFEXITED(status)) {
    grid.Clear();
    error = complete ? "the workbook is damaged: its reader failed on it"
                     : "the workbook is damaged: its reader did not finish";
    return false;
  }
  if (!ParseXlsRecords(in, grid, error)) {
    grid.Clear();
    return false;
  }
  error.clear();
  return true;
}

}  // namespace host::files
