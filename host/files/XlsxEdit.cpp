/*
 * Edits the first sheet of an .xlsx workbook and carries its other parts over, except the
 * calculation chain, so that unchanged cells and formats stay as they were. TXlsxTemplate keeps
 * the loaded bytes and a list of row inserts and deletes; the sheet itself is changed in Save.
 * There TPackage reads the parts, TSheetRows replays the row operations, takes over the grid's
 * changes, renumbers, and writes merges and dimension, and ZipParts packs a new archive that
 * replaces the target. Load runs the same sheet parse and row checks, so a sheet TSheetRows
 * refuses is reported before editing.
 */
#include "host/files/XlsxEdit.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <pugixml.hpp>

#include "host/files/FileIO.h"
#include "host/files/XlsxParts.h"
#include "rtl/Text.h"

namespace host::files {

namespace {

// ---------------------------------------------------------------- XML names
// The parts may give their elements any namespace prefix ("x:row"); new
// elements take the prefix of the sheet's own.

std::string PrefixOf(const pugi::xml_node& n) {
  // The prefix keeps its colon, so it can be put straight before a local name: "x:row" gives "x:",
  // and "row" gives an empty string.
  const char* colon = std::strrchr(n.name(), ':');
  return colon ? std::string(n.name(), colon + 1) : std::string();
}

// ---------------------------------------------------------------- cell references

std::string ColumnName(int32_t col) {
  // Letters count from 1 to 26 with no zero, hence the c - 1 in each step. Column 27 starts with c
  // = 28: 27 % 26 = 1 gives B, then c = 27 / 26 = 1 gives A, so the name is AB.
  std::string letters;
  for (int32_t c = col + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}
std::string CellRef(int32_t col, int32_t row) {
  return ColumnName(col) + std::to_string(row + 1);
}

// "B7" to column 1, row 6; false for no reference inside a sheet's limits.
// A reference without digits reads as a column alone (row -1).
bool ParseRef(const char* ref, int32_t& col, int32_t& row) {
  // The caps of three letters and seven digits keep the sums small before they meet the sheet's
  // limits. "AB3" gives c = 1 * 26 + 2 = 28 and r = 3, so column 27 and row 2. col and row are
  // written on success alone.
  int64_t c = 0, r = 0;
  size_t i = 0, letters = 0, digits = 0;
  for (; (ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'); ++i) {
    if (++letters > 3) return false;
    c = c * 26 + ((ref[i] | 0x20) - 'a' + 1);
  }
  for (; ref[i] >= '0' && ref[i] <= '9'; ++i) {
    if (++digits > 7) return false;
    r = r * 10 + (ref[i] - '0');
  }
  // Anything left after the digits fails here, so the "$" of an absolute reference or a ":" is
  // refused.
  if (ref[i] != 0 || letters == 0 || c > kMaxCols || r > kMaxRows) return false;
  if (digits > 0 && r < 1) return false;
  col = static_cast<int32_t>(c - 1);
  row = static_cast<int32_t>(r - 1);
  return true;
}

// A single reference such as "B7" counts as a range of one cell. Whole-column ranges such as "A:C"
// parse with row -1 and are turned down by the last line.
bool ParseRange(const std::string& text, TMergedRange& m) {
  const size_t colon = text.find(':');
  const std::string a = text.substr(0, colon);
  const std::string b = colon == std::string::npos ? a : text.substr(colon + 1);
  if (!ParseRef(a.c_str(), m.col1, m.row1) || !ParseRef(b.c_str(), m.col2, m.row2)) return false;
  return m.row1 >= 0 && m.row2 >= 0;
}

// The corners may come in any order: "C5:A1" becomes columns 0 to 2 and rows 0 to 4, which Overlap
// relies on.
TMergedRange Normalized(TMergedRange m) {
  if (m.col1 > m.col2) std::swap(m.col1, m.col2);
  if (m.row1 > m.row2) std::swap(m.row1, m.row2);
  return m;
}

// Both ends belong to a range, so A1:B2 and B2:C3 overlap in B2, while A1:B2 and C1:D2 only touch
// and do not.
bool Overlap(const TMergedRange& a, const TMergedRange& b) {
  return a.col1 <= b.col2 && b.col1 <= a.col2 && a.row1 <= b.row2 && b.row1 <= a.row2;
}

// ---------------------------------------------------------------- the package

// A zip package held in memory, read part by part.
class TPackage {
 public:
  ~TPackage() {
    // The package is opened for reading, so it is discarded and not closed: nothing is to be
    // written back.
    if (zip_) zip_discard(zip_);
  }
  bool Open(const std::string& bytes, std::string& error) {
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 means that libzip neither copies nor frees the bytes, so the caller's string must stay
    // unchanged for as long as the package is in use.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (src) zip_ = zip_open_from_source(src, ZIP_RDONLY, &ze);
    if (!zip_) {
      // An archive that opened owns its source; after a failed open the source is still ours to
      // free.
      if (src) zip_source_free(src);
      error = std::string("the workbook is no readable zip archive: ") + zip_error_strerror(&ze);
    }
    zip_error_fini(&ze);
    return zip_ != nullptr;
  }
  zip_int64_t Count() { return zip_get_num_entries(zip_, 0); }
  std::string Name(zip_uint64_t index) {
    const char* name = zip_get_name(zip_, index, ZIP_FL_ENC_RAW);
    return name ? name : "";
  }
  zip_int64_t Find(const std::string& name) {
    // Letter case is ignored; a negative result means that there is no such entry.
    return zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
  }
  // The entry's bytes, at most limit of them.
  bool ReadIndex(zip_uint64_t index, uint64_t limit, std::string& bytes, std::string& error) {
    return ReadZipEntry(zip_, index, Name(index), limit, bytes, error);
  }
  // found is false (and the answer true) for a part the package lacks.
  bool Read(const std::string& name, uint64_t limit, std::string& bytes, bool& found,
            std::string& error) {
    // A missing part is no error here, so callers must look at found before they use the empty
    // bytes.
    const zip_int64_t index = Find(name);
    found = index >= 0;
    bytes.clear();
    return !found || ReadIndex(static_cast<zip_uint64_t>(index), limit, bytes, error);
  }

 private:
  zip_t* zip_ = nullptr;
};

bool ParseXml(const std::string& bytes, const std::string& name, pugi::xml_document& doc,
              std::string& error) {
  // Whitespace and the declaration are kept, so that what is written back
  // is what was read wherever nothing changed.
  const pugi::xml_parse_result r =
      doc.load_buffer(bytes.data(), bytes.size(),
                      pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration);
  if (!r) {
    error = "the part " + name + " is no well-formed XML (" + r.description() + ")";
    return false;
  }
  return true;
}

std::string XmlText(const pugi::xml_document& doc) {
  struct TWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
      out.append(static_cast<const char*>(data), size);
    }
  } writer;
  // Raw output adds no indentation to the whitespace kept from parsing. A declaration that was
  // read is still written, and a part that had none does not gain one.
  doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return writer.out;
}

std::string RelsPartOf(const std::string& part) {
  // "xl/workbook.xml" has its relations in "xl/_rels/workbook.xml.rels".
  const std::string dir = DirOf(part);
  return dir + "_rels/" + part.substr(dir.size()) + ".rels";
}

// The target of a relationship of a .rels part, by id or by the last word
// of its type; empty when there is none.
std::string RelTarget(TPackage& pkg, const std::string& owner, const char* id, const char* type,
                      std::string& error, bool& ok) {
  // An empty owner means the package's own relations. When id is given, type is not read, so it
  // may be null. An empty answer with ok true means that the relation or the whole .rels part is
  // absent; ok false means that reading failed and error holds the reason.
  std::string bytes;
  bool found = false;
  ok = pkg.Read(owner.empty() ? "_rels/.rels" : RelsPartOf(owner), kMaxXlsxPartBytes, bytes, found,
                error);
  if (!ok || !found) return {};
  pugi::xml_document doc;
  if (!(ok = ParseXml(bytes, "relationships", doc, error))) return {};
  for (pugi::xml_node r : ChildElement(doc, "Relationships").children()) {
    if (!IsElement(r, "Relationship")) continue;
    const std::string t = AttrOf(r, "Type").value();
    // The type is a long URI whose start differs between variants of the format, so its end is
    // compared. The slash is part of the comparison, so that a longer word with the same ending
    // does not match.
    const bool match = id ? std::strcmp(AttrOf(r, "Id").value(), id) == 0
                          : t.size() >= std::strlen(type) + 1 &&
                                t.compare(t.size() - std::strlen(type) - 1, std::string::npos,
                                          std::string("/") + type) == 0;
    if (match) return ResolvePart(DirOf(owner), AttrOf(r, "Target").value());
  }
  return {};
}

// The workbook part and its first sheet's part.
bool FirstSheet(TPackage& pkg, std::string& workbook, std::string& sheet, std::string& error) {
  // Follows the relations: from the package to the workbook part, then from the first sheet
  // element by its id to the sheet's part. The sheet's file name plays no role.
  bool ok = true;
  workbook = RelTarget(pkg, "", nullptr, "officeDocument", error, ok);
  if (!ok) return false;
  // Without a relation the customary name is tried, and the read below reports it when it is
  // missing too.
  if (workbook.empty()) workbook = "xl/workbook.xml";
  std::string bytes;
  bool found = false;
  if (!pkg.Read(workbook, kMaxXlsxPartBytes, bytes, found, error)) return false;
  pugi::xml_document doc;
  if (!found || !ParseXml(bytes, workbook, doc, error)) {
    if (!found) error = "the file is no workbook: it has no part " + workbook;
    return false;
  }
  for (pugi::xml_node s : ChildElement(ChildElement(doc, "workbook"), "sheets").children()) {
    if (!IsElement(s, "sheet")) continue;
    sheet = RelTarget(pkg, workbook, AttrOf(s, "id").value(), nullptr, error, ok);
    if (!ok) return false;
    // A first sheet that leads nowhere is an error; the second sheet is not taken in its place.
    if (sheet.empty()) break;
    return true;
  }
  error = "the workbook has no first sheet";
  return false;
}

bool ReadMerges(const pugi::xml_document& sheet, std::vector<TMergedRange>& merges,
                std::string& error) {
  // A sheet without merges gives an empty list and true; one unreadable range fails the whole
  // call.
  merges.clear();
  const pugi::xml_node list = ChildElement(ChildElement(sheet, "worksheet"), "mergeCells");
  for (pugi::xml_node m : list.children()) {
    if (!IsElement(m, "mergeCell")) continue;
    TMergedRange range{};
    if (!ParseRange(AttrOf(m, "ref").value(), range)) {
      error = std::string("the sheet merges \"") + AttrOf(m, "ref").value() +
              "\", which is no range of a sheet";
      return false;
    }
    merges.push_back(Normalized(range));
  }
  return true;
}

// ---------------------------------------------------------------- the sheet's rows

// A text for an element's content: characters XML cannot hold, and an
// underscore that would read as the start of such an escape, as _xHHHH_.
std::string EncodeOoxml(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The byte 0x01 becomes "_x0001_". A text that already holds "_x0041_" becomes
    // "_x005F_x0041_", so that a reader gets the seven characters back and not the letter A. Bytes
    // from 0x80 up pass through, which keeps UTF-8 whole.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
        (c == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_')) {
      // The escape is seven characters long and the closing zero fills the eighth.
      char buf[8];
      std::snprintf(buf, sizeof buf, "_x%04X_", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool SameCell(const TCell* a, const TCell* b) {
  // A null pointer stands for no cell: two missing cells are the same, a missing and a present one
  // are not.
  if (!a || !b) return a == b;
  // A number counts as changed when its kind or its text changes; the number field itself is not
  // compared.
  return a->kind == b->kind && a->text == b->text;
}

// The sheet's row elements together with the positions they have after inserts and deletes. It
// holds handles into the document given to Init, which must outlive it. Insert and Delete move
// only the index of a row, so the references in the XML are out of date until Renumber, and code
// in between takes a cell's row from TRow and just its column from the reference.
class TSheetRows {
 public:
  bool Init(pugi::xml_document& doc, std::string& error) {
    worksheet_ = ChildElement(doc, "worksheet");
    data_ = ChildElement(worksheet_, "sheetData");
    if (!data_) {
      error = "the first sheet has no cell data";
      return false;
    }
    prefix_ = PrefixOf(data_);
    for (pugi::xml_node c : ChildElement(worksheet_, "cols").children()) {
      if (!IsElement(c, "col")) continue;
      // Column numbers in the file start at 1 and include both ends. A missing min or max reads as
      // 0 and drops the entry.
      const int32_t first = AttrOf(c, "min").as_int(), last = AttrOf(c, "max").as_int();
      if (AttrOf(c, "style") && first >= 1 && last >= first && last <= kMaxCols)
        colStyles_.push_back({first - 1, last - 1, AttrOf(c, "style").value()});
    }
    // next is the lowest row that may follow. A row without a number takes it: after r="3" (index
    // 2) an unnumbered row gets index 3, the sheet's row 4. A repeated or smaller number is
    // refused, because Position needs rows_ sorted.
    int32_t next = 0;
    for (pugi::xml_node row : data_.children()) {
      if (!IsElement(row, "row")) continue;
      int32_t r = next;
      if (pugi::xml_attribute a = AttrOf(row, "r")) r = a.as_int() - 1;
      if (r < next || r >= kMaxRows) {
        error = "the first sheet's rows are out of order";
        return false;
      }
      next = r + 1;
      int32_t nextCol = 0;
      for (pugi::xml_node c : row.children()) {
        if (!IsElement(c, "c")) continue;
        // Cells follow the same rule as rows: a cell without a reference sits right after the one
        // before it, and a reference must name the row it stands in.
        int32_t col = nextCol, cellRow = r;
        if (pugi::xml_attribute ref = AttrOf(c, "r"))
          if (!ParseRef(ref.value(), col, cellRow) || cellRow != r) {
            error = std::string("the first sheet names the cell \"") + ref.value() + "\" wrongly";
            return false;
          }
        if (col < nextCol) {
          error = "the cells of a row of the first sheet are out of order";
          return false;
        }
        nextCol = col + 1;
        // Gives a reference to cells that had none, since ColOf later finds the column from it.
        SetRef(c, CellRef(col, r));
      }
      rows_.push_back({r, r, row});
    }
    return true;
  }

  // Opens count rows at first and moves that row and those below down. The row that stood at first
  // is the model for the new ones: with rows at 4 and 7, Insert(4, 2) puts copies at 4 and 5 and
  // leaves the old rows at 6 and 9.
  void Insert(int32_t first, int32_t count) {
    if (first < 0 || count <= 0) return;
    size_t p = Position(first);
    pugi::xml_node model =
        p < rows_.size() && rows_[p].index == first ? rows_[p].node : pugi::xml_node();
    for (size_t q = p; q < rows_.size(); ++q) rows_[q].index += count;
    // With no row element at first there is no format to copy. The gap in the indexes is enough,
    // and WriteGrid makes a row there when the grid has content for it.
    if (!model) return;
    for (int32_t k = 0; k < count; ++k) {
      pugi::xml_node row = data_.insert_child_before((prefix_ + "row").c_str(), model);
      for (pugi::xml_attribute a : model.attributes())
        if (std::strcmp(LocalName(a.name()), "r") != 0 &&
            std::strcmp(LocalName(a.name()), "spans") != 0)
          row.append_attribute(a.name()) = a.value();
      for (pugi::xml_node c : model.children()) {
        if (!IsElement(c, "c")) continue;
        pugi::xml_node cell = row.append_child((prefix_ + "c").c_str());
        // The copied reference serves for its column; Renumber puts the right row into it. The
        // style is copied, values and formulas are not.
        SetRef(cell, AttrOf(c, "r").value());
        if (pugi::xml_attribute s = AttrOf(c, "s")) cell.append_attribute("s") = s.value();
      }
      // The -1 marks a row with no counterpart in the loaded file. Inserting at p + k keeps rows_
      // in the same order as the elements in the document.
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(p + static_cast<size_t>(k)),
                   {first + k, -1, row});
    }
  }

  // Both ends are included: Delete(2, 4) removes three rows and moves row 5 to 2.
  void Delete(int32_t first, int32_t last) {
    if (first < 0) first = 0;
    if (last < first) return;
    const int32_t n = last - first + 1;
    std::vector<TRow> kept;
    for (TRow& r : rows_) {
      if (r.index >= first && r.index <= last) {
        // The handle is dead once its element is removed, so such a row must not get into kept.
        data_.remove_child(r.node);
        continue;
      }
      if (r.index > last) r.index -= n;
      kept.push_back(r);
    }
    rows_.swap(kept);
  }

  // The grid's content into the cells; cells it left as they were stay.
  void WriteGrid(const TCellGrid& grid, const TCellGrid& original) {
    // First pass, over cells that have an element. Each is compared with the loaded file at the
    // row it came from: after two rows are inserted above, a cell now in row 6 is held against row
    // 4 of original. An equal cell is left alone, with its formula or shared text. A cell the grid
    // no longer has loses its value but keeps its element and style.
    for (TRow& r : rows_) {
      for (pugi::xml_node c : r.node.children()) {
        if (!IsElement(c, "c")) continue;
        const int32_t col = ColOf(c);
        const TCell* now = grid.Find(col, r.index);
        if (SameCell(now, r.original >= 0 ? original.Find(col, r.original) : nullptr)) continue;
        ClearValue(c);
        if (now) SetValue(c, *now);
      }
    }
    // Second pass, for grid cells without an element or with an empty one. The test for t, v, is
    // and f skips what the first pass kept or wrote. It has to be a separate pass because RowNode
    // can insert into rows_.
    for (int32_t row = 0; row < grid.RowCount(); ++row) {
      for (const auto& [col, cell] : grid.Row(row)) {
        pugi::xml_node c = FindOrAddCell(RowNode(row), col, row);
        if (!AttrOf(c, "t") && !ChildElement(c, "v") && !ChildElement(c, "is") &&
            !ChildElement(c, "f"))
          SetValue(c, cell);
      }
    }
  }

  // Row and cell references from the rows' present positions.
  void Renumber() {
    for (TRow& r : rows_) {
      SetRef(r.node, std::to_string(r.index + 1));
      // spans is an optional hint about the columns used and may be wrong after cells were added.
      r.node.remove_attribute("spans");
      for (pugi::xml_node c : r.node.children())
        if (IsElement(c, "c")) SetRef(c, CellRef(ColOf(c), r.index));
    }
  }

  void WriteMerges(const std::vector<TMergedRange>& merges) {
    // The list replaces the sheet's merges completely. Its ranges must already be in final
    // positions, since Insert and Delete do not move them.
    std::vector<TMergedRange> kept;
    for (TMergedRange m : merges) {
      m = Normalized(m);
      if (m.col1 < 0 || m.row1 < 0 || m.col2 >= kMaxCols || m.row2 >= kMaxRows) continue;
      // A range of one cell merges nothing and is left out.
      if (m.col1 == m.col2 && m.row1 == m.row2) continue;
      // The later range wins over an earlier one it overlaps.
      kept.erase(std::remove_if(kept.begin(), kept.end(),
                                [&](const TMergedRange& k) { return Overlap(k, m); }),
                 kept.end());
      kept.push_back(m);
    }
    if (pugi::xml_node old = ChildElement(worksheet_, "mergeCells")) worksheet_.remove_child(old);
    // With no range left, the sheet gets no mergeCells element, not an empty one.
    if (kept.empty()) return;
    // mergeCells follows these elements in a worksheet.
    pugi::xml_node after = data_;
    // The children come in document order, so after ends on the last of these elements present, or
    // stays on the cell data when there is none.
    for (pugi::xml_node n : worksheet_.children())
      for (const char* name : {"sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios",
                               "autoFilter", "sortState", "dataConsolidate", "customSheetViews"})
        if (IsElement(n, name)) after = n;
    pugi::xml_node list = worksheet_.insert_child_after((prefix_ + "mergeCells").c_str(), after);
    list.append_attribute("count") = static_cast<unsigned>(kept.size());
    for (const TMergedRange& m : kept)
      list.append_child((prefix_ + "mergeCell").c_str()).append_attribute("ref") =
          (CellRef(m.col1, m.row1) + ":" + CellRef(m.col2, m.row2)).c_str();
  }

  void WriteDimension() {
    pugi::xml_node dim = ChildElement(worksheet_, "dimension");
    if (!dim) return;
    // Covers cells that have a style but no value too, and so has to run after WriteGrid has added
    // its cells. A farthest row of 9 and column of 3 give "A1:D10"; a sheet without cells gives
    // "A1".
    int32_t maxRow = -1, maxCol = -1;
    for (const TRow& r : rows_)
      for (pugi::xml_node c : r.node.children())
        if (IsElement(c, "c")) {
          maxRow = std::max(maxRow, r.index);
          maxCol = std::max(maxCol, ColOf(c));
        }
    const std::string ref = maxRow < 0 ? "A1" : "A1:" + CellRef(maxCol, maxRow);
    SetRef(dim, ref, "ref");
  }

 private:
  struct TRow {
    int32_t index;     // its row now
    int32_t original;  // its row in the file; -1 for an inserted row
    pugi::xml_node node;
  };
  struct TColStyle {
    int32_t first, last;
    std::string style;
  };

  // Changes an existing attribute in place; a new one is put in front of the others.
  static void SetRef(pugi::xml_node n, const std::string& value, const char* name = "r") {
    pugi::xml_attribute a = AttrOf(n, name);
    if (!a) a = n.prepend_attribute(name);
    a = value.c_str();
  }
  // The row part is ignored, which is why a reference not yet renumbered still serves here.
  static int32_t ColOf(const pugi::xml_node& c) {
    int32_t col = 0, row = 0;
    ParseRef(AttrOf(c, "r").value(), col, row);
    return col;
  }
  // The first entry at or below the given row of the sheet, or the size of rows_ when there is
  // none; a caller must compare the index to know whether it was an exact hit.
  size_t Position(int32_t index) const {
    return static_cast<size_t>(
        std::lower_bound(rows_.begin(), rows_.end(), index,
                         [](const TRow& r, int32_t i) { return r.index < i; }) -
        rows_.begin());
  }
  pugi::xml_node RowNode(int32_t index) {
    const size_t p = Position(index);
    if (p < rows_.size() && rows_[p].index == index) return rows_[p].node;
    // A new row goes into the document and into rows_ at the same place, so both stay in row
    // order.
    pugi::xml_node row = p < rows_.size()
                             ? data_.insert_child_before((prefix_ + "row").c_str(), rows_[p].node)
                             : data_.append_child((prefix_ + "row").c_str());
    SetRef(row, std::to_string(index + 1));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(p), {index, -1, row});
    return row;
  }
  pugi::xml_node FindOrAddCell(pugi::xml_node row, int32_t col, int32_t rowIndex) {
    // Becomes the first cell to the right of col, in front of which the new cell goes to keep the
    // columns ascending. Without one the cell is appended.
    pugi::xml_node before;
    for (pugi::xml_node c : row.children()) {
      if (!IsElement(c, "c")) continue;
      const int32_t at = ColOf(c);
      if (at == col) return c;
      if (at > col) {
        before = c;
        break;
      }
    }
    const std::string name = prefix_ + "c";
    pugi::xml_node c =
        before ? row.insert_child_before(name.c_str(), before) : row.append_child(name.c_str());
    SetRef(c, CellRef(col, rowIndex));
    // A new cell takes its row's format, else its column's.
    const std::string style =
        AttrOf(row, "customFormat").as_bool() ? AttrOf(row, "s").value() : ColumnStyle(col);
    if (!style.empty()) c.append_attribute("s") = style.c_str();
    return c;
  }
  std::string ColumnStyle(int32_t col) const {
    for (const TColStyle& s : colStyles_)
      if (col >= s.first && col <= s.last) return s.style;
    return {};
  }
  // The style attribute s stays, so the cell keeps its format. The type t must go with the value:
  // a number written beside a leftover t="s" would be read as an index into the shared texts.
  static void ClearValue(pugi::xml_node c) {
    for (const char* name : {"v", "is", "f"})
      while (pugi::xml_node n = ChildElement(c, name)) c.remove_child(n);
    for (const char* name : {"t", "cm", "vm"})
      if (pugi::xml_attribute a = AttrOf(c, name)) c.remove_attribute(a);
  }
  // Expects a cell without value or type, either new or just emptied by ClearValue, because it
  // appends without looking for what is there.
  void SetValue(pugi::xml_node c, const TCell& cell) {
    switch (cell.kind) {
      case tax::fckEmpty:
        return;
      case tax::fckNumber:
      case tax::fckDate:
        // A date is stored as a plain number and shows as a date through the cell's style.
        c.append_child((prefix_ + "v").c_str()).text() = FormatNumberText(cell.number).c_str();
        return;
      case tax::fckBoolean:
        c.append_attribute("t") = "b";
        c.append_child((prefix_ + "v").c_str()).text() = cell.number != 0 ? "1" : "0";
        return;
      default: {
        // The text is kept inside the cell, so the workbook's shared text table need not be
        // changed.
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node t =
            c.append_child((prefix_ + "is").c_str()).append_child((prefix_ + "t").c_str());
        // Without this, a reader may drop blanks at the start or end of the text.
        t.append_attribute("xml:space") = "preserve";
        t.text() = EncodeOoxml(cell.text).c_str();
      }
    }
  }

  pugi::xml_node worksheet_, data_;
  // Put before the name of each element made here; holds the colon or is empty.
  std::string prefix_;
  std::vector<TColStyle> colStyles_;
  std::vector<TRow> rows_;  // in row order
};

// Removes the calculation chain's entry from the content types and the
// workbook's relations.
void DropCalcChainRefs(std::string& contentTypes, std::string& workbookRels,
                       const std::string& calcChainPart) {
  // Save leaves the calculation chain out of the new package, so entries that still named it would
  // point to a part that is not there. A text that is empty or does not parse is left as it is.
  pugi::xml_document doc;
  std::string ignored;
  if (!contentTypes.empty() && ParseXml(contentTypes, "content types", doc, ignored)) {
    pugi::xml_node types = ChildElement(doc, "Types");
    for (pugi::xml_node o = types.first_child(); o;) {
      // Fetched before the removal, after which o can no longer lead to its neighbour.
      pugi::xml_node next = o.next_sibling();
      if (IsElement(o, "Override") &&
          ResolvePart("", AttrOf(o, "PartName").value()) == calcChainPart)
        types.remove_child(o);
      o = next;
    }
    contentTypes = XmlText(doc);
  }
  if (!workbookRels.empty() && ParseXml(workbookRels, "relationships", doc, ignored)) {
    pugi::xml_node rels = ChildElement(doc, "Relationships");
    for (pugi::xml_node r = rels.first_child(); r;) {
      pugi::xml_node next = r.next_sibling();
      const std::string type = AttrOf(r, "Type").value();
      // "/calcChain" is ten characters long; the size test keeps the start position from going
      // below zero.
      if (IsElement(r, "Relationship") && type.size() >= 10 &&
          type.compare(type.size() - 10, 10, "/calcChain") == 0)
        rels.remove_child(r);
      r = next;
    }
    workbookRels = XmlText(doc);
  }
}

// A new zip archive of the parts, in memory.
bool ZipParts(const std::vector<std::pair<std::string, const std::string*>>& parts,
              std::string& out, std::string& error) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!buffer) {
    error = std::string("cannot make the workbook: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return false;
  }
  // Starts an empty archive whose finished bytes will land in buffer.
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
  if (!zip) {
    error = std::string("cannot make the workbook: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    zip_source_free(buffer);
    return false;
  }
  zip_error_fini(&ze);
  // The buffer outlives the archive: the archive is read back from it.
  zip_source_keep(buffer);
  bool ok = true;
  for (size_t i = 0; ok && i < parts.size(); ++i) {
    const auto& [name, bytes] = parts[i];
    // An entry whose name ends in a slash is a folder and has no bytes to add.
    if (!name.empty() && name.back() == '/') {
      ok = zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
    } else {
      // The bytes are not copied but read during zip_close, so the strings behind parts must live
      // until then.
      zip_source_t* s = zip_source_buffer(zip, bytes->data(), bytes->size(), 0);
      ok = s && zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) >= 0;
      // An added source belongs to the archive; it is freed here just when adding it failed.
      if (s && !ok) zip_source_free(s);
    }
    if (!ok) error = "cannot add the part " + name + ": " + zip_strerror(zip);
  }
  if (ok && zip_close(zip) != 0) {
    ok = false;
    error = std::string("cannot make the workbook: ") + zip_strerror(zip);
  }
  // A failed zip_close leaves the archive open, so it is discarded here like one that was never
  // closed. Either way the archive gives up its own hold on buffer.
  if (!ok) zip_discard(zip);
  if (ok) {
    zip_stat_t st;
    zip_stat_init(&st);
    ok = zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
         zip_source_open(buffer) == 0;
    if (ok) {
      out.resize(static_cast<size_t>(st.size));
      ok = zip_source_read(buffer, out.data(), st.size) == static_cast<zip_int64_t>(st.size);
      zip_source_close(buffer);
    }
    if (!ok) error = "cannot read the workbook made";
  }
  // Releases the extra hold taken by zip_source_keep.
  zip_source_free(buffer);
  return ok;
}

}  // namespace

namespace {

// The first sheet of the package parsed, at most limit bytes of it.
bool ParseFirstSheet(const std::string& bytes, uint64_t limit, pugi::xml_document& doc,
                     std::string& sheet, std::string& error) {
  // The limit applies to the sheet's part; the workbook and relations parts have their own in the
  // calls below.
  TPackage pkg;
  std::string workbook, xml;
  bool found = false;
  if (!pkg.Open(bytes, error) || !FirstSheet(pkg, workbook, sheet, error) ||
      !pkg.Read(sheet, limit, xml, found, error))
    return false;
  if (!found) error = "the workbook's first sheet " + sheet + " is missing";
  return found && ParseXml(xml, sheet, doc, error);
}

}  // namespace

bool ReadXlsxMerges(const std::string& bytes, std::vector<TMergedRange>& merges,
                    std::string& error) {
  pugi::xml_document doc;
  std::string sheet;
  return ParseFirstSheet(bytes, kMaxXlsxPartBytes, doc, sheet, error) &&
         ReadMerges(doc, merges, error);
}

bool TXlsxTemplate::Load(std::string bytes, std::vector<TMergedRange>& merges, std::string& error) {
  // Cleared first, so that after a failed Load no workbook is held and Save refuses.
  bytes_.clear();
  ops_.clear();
  pugi::xml_document doc;
  std::string sheet;
  // Built just for its checks and then dropped; Save builds its own from the kept bytes.
  TSheetRows rows;
  if (!ParseFirstSheet(bytes, kMaxTemplateSheetBytes, doc, sheet, error) ||
      !rows.Init(doc, error) || !ReadMerges(doc, merges, error))
    return false;
  bytes_ = std::move(bytes);
  return true;
}

void TXlsxTemplate::InsertRows(int32_t row, int32_t count) {
  // Rows count as they stand after the operations recorded before, since Save replays the list in
  // order. A negative row or a count below 1 is ignored.
  if (row >= 0 && count > 0) ops_.push_back({true, row, count});
}

void TXlsxTemplate::DeleteRows(int32_t first, int32_t last) {
  // A start above the sheet is cut to its first row: DeleteRows(-2, 3) is stored as first 0 and
  // count 4.
  first = std::max(first, 0);
  if (last >= first) ops_.push_back({false, first, last - first + 1});
}

bool TXlsxTemplate::Save(const TCellGrid& grid, const std::vector<TMergedRange>& merges,
                         const std::string& path, std::string& error) const {
  if (bytes_.empty()) {
    error = path + ": no workbook is held for editing";
    return false;
  }
  TCellGrid original;
  // The content as loaded, against which WriteGrid finds the cells that changed.
  if (!ReadXlsx(bytes_.data(), bytes_.size(), original, error)) return false;
  TPackage pkg;
  if (!pkg.Open(bytes_, error)) return false;
  std::string workbook, sheet;
  if (!FirstSheet(pkg, workbook, sheet, error)) return false;
  bool ok = true;
  const std::string calcChain = RelTarget(pkg, workbook, nullptr, "calcChain", error, ok);
  if (!ok) return false;

  // Every part but the calculation chain, in the package's order.
  std::deque<std::string> bytes;
  // parts and the three pointers below hold addresses of strings in the deque, which stay valid as
  // it grows at its end; a vector would move them.
  std::vector<std::pair<std::string, const std::string*>> parts;
  std::string* sheetXml = nullptr;
  std::string* contentTypes = nullptr;
  std::string* workbookRels = nullptr;
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < pkg.Count(); ++i) {
    const std::string name = pkg.Name(static_cast<zip_uint64_t>(i));
    if (!calcChain.empty() && name == calcChain) continue;
    bytes.emplace_back();
    // One limit covers the parts together: each may use what those before it left. Folder entries
    // are kept with empty bytes.
    if (!name.empty() && name.back() != '/' &&
        !pkg.ReadIndex(static_cast<zip_uint64_t>(i), kMaxXlsxPartBytes - total, bytes.back(),
                       error))
      return false;
    total += bytes.back().size();
    parts.emplace_back(name, &bytes.back());
    if (name == sheet) sheetXml = &bytes.back();
    if (name == "[Content_Types].xml") contentTypes = &bytes.back();
    if (name == RelsPartOf(workbook)) workbookRels = &bytes.back();
  }
  if (!sheetXml) {
    error = "the workbook's first sheet " + sheet + " is missing";
    return false;
  }
  if (!calcChain.empty() && contentTypes && workbookRels)
    DropCalcChainRefs(*contentTypes, *workbookRels, calcChain);

  pugi::xml_document doc;
  TSheetRows rows;
  if (!ParseXml(*sheetXml, sheet, doc, error) || !rows.Init(doc, error)) return false;
  // Save leaves the recorded operations and loaded bytes unchanged, so it can be called again with
  // another grid or path.
  for (const TRowOp& op : ops_) {
    if (op.insert)
      rows.Insert(op.first, op.count);
    else
      rows.Delete(op.first, op.first + op.count - 1);
  }
  // The row operations must be done by now, because the grid uses final row positions. Dimension
  // comes last, as it measures the cells that WriteGrid added.
  rows.WriteGrid(grid, original);
  rows.Renumber();
  rows.WriteMerges(merges);
  rows.WriteDimension();
  *sheetXml = XmlText(doc);

  std::string out;
  if (!ZipParts(parts, out, error)) {
    error = path + ": " + error;
    return false;
  }
  // Reached only with the whole archive in memory, so a failure before this leaves a file at path
  // untouched.
  return WriteFileReplacing(path, out, error);
}

}  // namespace host::files
