// A list written as .xlsx the way a clerk opens it: the header row bold and
// frozen, amounts as numbers shown with two decimals, id numbers as text in
// a text column, every column as wide as its header and values; and the
// values read back unchanged. A workbook read from a file gets no list
// layout: an .xls is written plain, an .xlsx as the file edited.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "host/files/ExcelService.h"

namespace host::files {
namespace {

class ExcelListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/files_list_XXXXXX";
    dir = ::mkdtemp(tmpl);
    service = tax::IPtr<THostExcelService>(tax::TInterfacedObject::Construct<THostExcelService>());
    service->GetWorkbook(workbook);
    workbook->GetSheet(sheet);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const char* name) const { return (dir / name).string(); }

  // The header and two rows of a month: name, id number (text column),
  // income, tax.
  void FillList() {
    service->Clear();
    const char* captions[] = {"姓名", "证照号码", "收入额", "实际应纳税额"};
    for (int c = 0; c < 4; ++c) sheet->SetText(c, 0, captions[c]);
    workbook->FormatColumn(1);
    sheet->SetText(0, 1, "张伟");
    sheet->SetText(1, 1, "110101198003151239");
    sheet->SetFloat(2, 1, 1234567.5);
    sheet->SetFloat(3, 1, 90.25);
    sheet->SetText(0, 2, "李娜");
    sheet->SetText(1, 2, "000123");
    sheet->SetFloat(2, 2, 5000);
    sheet->SetFloat(3, 2, 0.125);
  }

  // A part of the written file, parsed.
  static bool Part(const std::string& file, const char* name, pugi::xml_document& doc) {
    zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, nullptr);
    if (!za) return false;
    std::string xml;
    if (zip_file_t* f = zip_fopen(za, name, 0)) {
      char buf[65536];
      for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
        xml.append(buf, static_cast<size_t>(n));
      zip_fclose(f);
    }
    zip_discard(za);
    return doc.load_string(xml.c_str());
  }

  // What the styles say about a cell's style index: its number format code
  // ("" for General) and whether its font is bold.
  struct TStyle {
    std::string numFmt;
    bool bold = false;
  };
  static TStyle StyleOf(const pugi::xml_document& styles, int index) {
    const pugi::xml_node sheet = styles.child("styleSheet");
    pugi::xml_node xf = sheet.child("cellXfs").first_child();
    for (int i = 0; i < index && xf; ++i) xf = xf.next_sibling();
    TStyle style;
    const int fmtId = xf.attribute("numFmtId").as_int();
    for (pugi::xml_node f : sheet.child("numFmts").children("numFmt"))
      if (f.attribute("numFmtId").as_int() == fmtId)
        style.numFmt = f.attribute("formatCode").value();
    // Built-in formats the writer refers to by number.
    if (fmtId == 4) style.numFmt = "#,##0.00";
    if (fmtId == 49) style.numFmt = "@";
    pugi::xml_node font = sheet.child("fonts").first_child();
    for (int i = 0; i < xf.attribute("fontId").as_int() && font; ++i) font = font.next_sibling();
    style.bold = font.child("b");
    return style;
  }
  static pugi::xml_node Cell(const pugi::xml_document& doc, const char* ref) {
    return doc.select_node((std::string("//c[@r='") + ref + "']").c_str()).node();
  }

  std::filesystem::path dir;
  tax::IPtr<THostExcelService> service;
  tax::IPtr<tax::IExcelCells> workbook;
  tax::IPtr<tax::IFileCells> sheet;
};

TEST_F(ExcelListTest, ListIsWrittenAsAClerkReadsIt) {
  FillList();
  const std::string file = Path("list.xlsx");
  ASSERT_TRUE(service->SaveToFile(file)) << service->GetLastError();
  pugi::xml_document xml, styles;
  ASSERT_TRUE(Part(file, "xl/worksheets/sheet1.xml", xml));
  ASSERT_TRUE(Part(file, "xl/styles.xml", styles));

  // The header row is frozen.
  const pugi::xml_node pane = xml.select_node("//sheetView/pane").node();
  EXPECT_STREQ(pane.attribute("ySplit").value(), "1");
  EXPECT_STREQ(pane.attribute("state").value(), "frozen");

  struct Case {
    const char* ref;
    const char* numFmt;
    bool bold;
  };
  for (const Case& c :
       {Case{"A1", "", true}, Case{"C1", "", true}, Case{"A2", "", false}, Case{"B2", "@", false},
        Case{"C2", "#,##0.00", false}, Case{"D3", "#,##0.00", false}}) {
    SCOPED_TRACE(c.ref);
    const pugi::xml_node cell = Cell(xml, c.ref);
    ASSERT_TRUE(cell);
    const TStyle style = StyleOf(styles, cell.attribute("s").as_int());
    EXPECT_EQ(style.numFmt, c.numFmt);
    EXPECT_EQ(style.bold, c.bold);
  }
  // Amounts stay numbers; the id number is a string cell.
  EXPECT_STREQ(Cell(xml, "C2").attribute("t").value(), "");
  const std::string kind = Cell(xml, "B2").attribute("t").value();
  EXPECT_TRUE(kind == "s" || kind == "inlineStr") << kind;

  // Widths: at least the shown text of the widest cell ("1,234,567.50",
  // 12 characters; "110101198003151239", 18; a CJK caption counts two per
  // character: "实际应纳税额" 12).
  const double minWidths[] = {4, 18, 12, 12};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const std::string n = std::to_string(c + 1);
    const pugi::xml_node col =
        xml.select_node(("//cols/col[@min='" + n + "' and @max='" + n + "']").c_str()).node();
    ASSERT_TRUE(col);
    EXPECT_GE(col.attribute("width").as_double(), minWidths[c]);
  }
}

// A list column is as wide as its widest shown text plus two: an amount as
// "#,##0.00" shows it (a negative one with its sign unless it rounds to
// zero, a rounding one with its carried digit), a text as it is, a CJK
// character counted twice. (The writer stores width w as w + 0.7109375.)
TEST_F(ExcelListTest, ColumnsAreAsWideAsTheirWidestShownText) {
  service->Clear();
  const char* captions[] = {"A", "B", "标题", "D"};
  for (int c = 0; c < 4; ++c) sheet->SetText(c, 0, captions[c]);
  const double a[] = {20, -1234567.5, 3};        // "-1,234,567.50": 13
  const double b[] = {12.5, 999999.995, -9.99};  // "1,000,000.00": 12
  const double c[] = {-0.001, 5, 0.004};         // "0.00", "5.00": 4
  for (int r = 0; r < 3; ++r) {
    sheet->SetFloat(0, r + 1, a[r]);
    sheet->SetFloat(1, r + 1, b[r]);
    sheet->SetFloat(2, r + 1, c[r]);
  }
  sheet->SetText(3, 1, "abcdefghijklmnop");  // 16
  sheet->SetFloat(3, 2, -1);
  const std::string file = Path("widths.xlsx");
  ASSERT_TRUE(service->SaveToFile(file)) << service->GetLastError();
  pugi::xml_document xml;
  ASSERT_TRUE(Part(file, "xl/worksheets/sheet1.xml", xml));
  const double widths[] = {15, 14, 6, 18};
  for (int col = 0; col < 4; ++col) {
    const std::string n = std::to_string(col + 1);
    const pugi::xml_node node =
        xml.select_node(("//cols/col[@min='" + n + "' and @max='" + n + "']").c_str()).node();
    ASSERT_TRUE(node) << col;
    EXPECT_DOUBLE_EQ(node.attribute("width").as_double(), widths[col] + 0.7109375) << col;
  }
}

// The values read back as written: numbers at full precision, ids with
// their leading zeros.
TEST_F(ExcelListTest, ValuesReadBackUnchanged) {
  FillList();
  const std::string file = Path("list.xlsx");
  ASSERT_TRUE(service->SaveToFile(file)) << service->GetLastError();
  ASSERT_TRUE(service->LoadFromFile(file)) << service->GetLastError();
  EXPECT_EQ(sheet->GetText(0, 0), "姓名");
  EXPECT_EQ(sheet->GetText(1, 2), "000123");
  EXPECT_EQ(sheet->GetText(1, 1), "110101198003151239");
  EXPECT_EQ(sheet->GetFloat(2, 1), 1234567.5);
  EXPECT_EQ(sheet->GetText(3, 2), "0.125");
}

// A workbook read from a file is no list of ours: written back, nothing is
// frozen and numbers keep the General format.
TEST_F(ExcelListTest, LoadedWorkbookIsWrittenWithoutTheListLayout) {
  // An .xls read is written with its cells plain.
  ASSERT_TRUE(service->LoadFromFile(std::string(TAX_SOURCE_DIR) + "/tests/data/import_rows.xls"))
      << service->GetLastError();
  const std::string again = Path("again.xlsx");
  ASSERT_TRUE(service->SaveToFile(again)) << service->GetLastError();
  pugi::xml_document xml, styles;
  ASSERT_TRUE(Part(again, "xl/worksheets/sheet1.xml", xml));
  ASSERT_TRUE(Part(again, "xl/styles.xml", styles));
  EXPECT_FALSE(xml.select_node("//sheetView/pane").node());
  EXPECT_FALSE(StyleOf(styles, Cell(xml, "A1").attribute("s").as_int()).bold);

  // An .xlsx read is written as that file edited: its own formatting stays,
  // nothing is added.
  FillList();
  const std::string file = Path("list.xlsx");
  ASSERT_TRUE(service->SaveToFile(file)) << service->GetLastError();
  ASSERT_TRUE(service->LoadFromFile(file)) << service->GetLastError();
  sheet->SetText(0, 3, "王芳");
  ASSERT_TRUE(service->SaveToFile(again)) << service->GetLastError();
  ASSERT_TRUE(Part(again, "xl/worksheets/sheet1.xml", xml));
  ASSERT_TRUE(Part(again, "xl/styles.xml", styles));
  EXPECT_EQ(StyleOf(styles, Cell(xml, "C2").attribute("s").as_int()).numFmt, "#,##0.00");
  EXPECT_EQ(Cell(xml, "A4").attribute("s").as_int(), 0);

  // Cleared, the workbook is a list again.
  FillList();
  ASSERT_TRUE(service->SaveToFile(again)) << service->GetLastError();
  ASSERT_TRUE(Part(again, "xl/worksheets/sheet1.xml", xml));
  EXPECT_TRUE(xml.select_node("//sheetView/pane").node());
}

}  // namespace
}  // namespace host::files
