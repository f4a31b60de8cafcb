// Editing a workbook read from an .xlsx file: cell texts, rows inserted and
// deleted with the cells, formats and merged ranges below them, merges, and
// the save that keeps the file's formatting and replaces the target only
// when complete.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "host/files/ExcelService.h"

namespace host::files {
namespace {

namespace fs = std::filesystem;
using TMerge = std::tuple<int32_t, int32_t, int32_t, int32_t>;

// One part of a zip file; empty when it has none.
std::string Part(const std::string& file, const char* name) {
  int err = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (!zip) return {};
  std::string bytes;
  if (zip_file_t* f = zip_fopen(zip, name, 0)) {
    char buf[4096];
    for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) bytes.append(buf, size_t(n));
    zip_fclose(f);
  }
  zip_discard(zip);
  return bytes;
}

// The style index of a cell in a sheet's XML ("" when the cell has none).
std::string StyleOf(const std::string& sheetXml, const std::string& ref) {
  std::smatch m;
  const std::regex cell("<c r=\"" + ref + "\"([^>]*)>|<c r=\"" + ref + "\"([^>]*)/>");
  if (!std::regex_search(sheetXml, m, cell)) return "<no cell>";
  const std::string attrs = m[1].matched ? m[1].str() : m[2].str();
  std::smatch s;
  return std::regex_search(attrs, s, std::regex("s=\"(\\d+)\"")) ? s[1].str() : "";
}

class XlsxEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/xlsx_edit_XXXXXX";
    dir = ::mkdtemp(tmpl);
    templateFile = (dir / "template.xlsx").string();
    WriteTemplate();
    service = tax::IPtr<THostExcelService>(tax::TInterfacedObject::Construct<THostExcelService>());
  }
  void TearDown() override { fs::remove_all(dir); }

  // A title merged over A1:D1, a sample line at row 1 (B2:C2 merged, with
  // borders), a total line at row 2, a footer merged over A5:D5, a
  // formatted row without content at row 6, a formula and column widths.
  void WriteTemplate() {
    lxw_workbook* wb = workbook_new(templateFile.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "S");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* border = workbook_add_format(wb);
    format_set_border(border, LXW_BORDER_THIN);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "0.00");
    format_set_border(money, LXW_BORDER_THIN);
    worksheet_set_column(ws, 0, 0, 30, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, 3, "标题", bold);
    worksheet_write_string(ws, 1, 0, "样例", border);
    worksheet_merge_range(ws, 1, 1, 1, 2, "", border);
    worksheet_write_blank(ws, 1, 3, money);
    worksheet_write_string(ws, 2, 0, "合计", bold);
    worksheet_write_formula_num(ws, 2, 3, "=1+1", money, 2);
    worksheet_merge_range(ws, 4, 0, 4, 3, "声明", nullptr);
    worksheet_write_blank(ws, 6, 1, border);
    worksheet_set_row(ws, 6, 30, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  }

  tax::IExcelCells& Load(const std::string& file) {
    EXPECT_TRUE(service->LoadFromFile(file)) << service->GetLastError();
    service->GetWorkbook(workbook);
    workbook->GetSheet(sheet);
    return *workbook;
  }
  std::set<TMerge> Merges() {
    std::set<TMerge> out;
    for (int32_t i = 0; i < workbook->GetMergeCount(); ++i) {
      int32_t c1, r1, c2, r2;
      EXPECT_TRUE(workbook->GetMerge(i, c1, r1, c2, r2));
      out.insert({c1, r1, c2, r2});
    }
    return out;
  }

  fs::path dir;
  std::string templateFile;
  tax::IPtr<THostExcelService> service;
  tax::IPtr<tax::IExcelCells> workbook;
  tax::IPtr<tax::IFileCells> sheet;
};

TEST_F(XlsxEditTest, TheFilesMergedRangesAreRead) {
  Load(templateFile);
  EXPECT_EQ(Merges(), (std::set<TMerge>{{0, 0, 3, 0}, {1, 1, 2, 1}, {0, 4, 3, 4}}));
  int32_t c1, r1, c2, r2;
  EXPECT_FALSE(workbook->GetMerge(3, c1, r1, c2, r2));
}

TEST_F(XlsxEditTest, InsertedRowsTakeTheFormatsOfTheRowTheyArePutBefore) {
  tax::IExcelCells& wb = Load(templateFile);
  wb.InsertRows(1, 2);  // before the sample line
  sheet->SetText(0, 1, "第一行");
  sheet->SetText(3, 2, "12.50");
  wb.MergeCells(1, 1, 2, 1);
  wb.DeleteRows(3, 3);  // the sample line, now at row 3
  const std::string out = (dir / "out.xlsx").string();
  ASSERT_TRUE(service->SaveToFile(out)) << service->GetLastError();

  const std::string before = Part(templateFile, "xl/worksheets/sheet1.xml");
  const std::string after = Part(out, "xl/worksheets/sheet1.xml");
  // The styles and the column widths are the template's.
  EXPECT_EQ(Part(out, "xl/styles.xml"), Part(templateFile, "xl/styles.xml"));
  EXPECT_NE(after.find("<col min=\"1\" max=\"1\" width=\"30.7109375\""), std::string::npos)
      << after;
  // Both new rows have the sample line's cell formats.
  for (const char* ref : {"A2", "A3"}) EXPECT_EQ(StyleOf(after, ref), StyleOf(before, "A2")) << ref;
  EXPECT_EQ(StyleOf(after, "D3"), StyleOf(before, "D2"));
  // The total line and what follows moved down by one (two in, one out),
  // the formatted row without content with them.
  EXPECT_EQ(StyleOf(after, "D4"), StyleOf(before, "D3"));
  EXPECT_NE(after.find("<f>1+1</f>"), std::string::npos) << after;
  EXPECT_EQ(StyleOf(after, "B8"), StyleOf(before, "B7"));
  EXPECT_NE(after.find("<row r=\"8\""), std::string::npos);

  Load(out);
  EXPECT_EQ(sheet->GetText(0, 0), "标题");
  EXPECT_EQ(sheet->GetText(0, 1), "第一行");
  EXPECT_EQ(sheet->GetText(3, 2), "12.50");
  EXPECT_EQ(sheet->GetText(0, 3), "合计");
  EXPECT_EQ(sheet->GetText(3, 3), "2");
  EXPECT_EQ(sheet->GetText(0, 5), "声明");
  EXPECT_EQ(Merges(), (std::set<TMerge>{{0, 0, 3, 0}, {1, 1, 2, 1}, {0, 5, 3, 5}}));
}

TEST_F(XlsxEditTest, DeletedRowsTakeTheirMergesAlongAndLaterMergesWin) {
  tax::IExcelCells& wb = Load(templateFile);
  wb.DeleteRows(1, 2);
  EXPECT_EQ(Merges(), (std::set<TMerge>{{0, 0, 3, 0}, {0, 2, 3, 2}}));
  wb.MergeCells(2, 0, 3, 1);  // over the title's range: the later wins
  sheet->SetText(2, 0, "右");
  const std::string out = (dir / "out.xlsx").string();
  ASSERT_TRUE(service->SaveToFile(out)) << service->GetLastError();
  Load(out);
  EXPECT_EQ(Merges(), (std::set<TMerge>{{2, 0, 3, 1}, {0, 2, 3, 2}}));
  EXPECT_EQ(sheet->GetText(0, 0), "标题");
  EXPECT_EQ(sheet->GetText(2, 0), "右");
  EXPECT_EQ(sheet->GetText(0, 2), "声明");
  EXPECT_EQ(sheet->GetText(0, 1), "");
}

TEST_F(XlsxEditTest, PrefixedPartsAndRowsWithoutReferencesAreEdited) {
  // A sheet whose elements carry a prefix, rows and cells without their
  // references, a shared string and a calculation chain.
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::map<std::string, std::string> parts = {
      {"[Content_Types].xml",
       "<Types><Override PartName=\"/xl/calcChain.xml\" ContentType=\"x\"/></Types>"},
      {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<x:workbook xmlns:x=\"" + ns + "\" xmlns:r=\"" + rel +
                              "\"><x:sheets><x:sheet name=\"S\" sheetId=\"1\" "
                              "r:id=\"rId1\"/></x:sheets></x:workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
           "/worksheet\" Target=\"worksheets/s.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
           "/sharedStrings\" Target=\"strings.xml\"/><Relationship Id=\"rId3\" Type=\"" + rel +
           "/calcChain\" Target=\"calcChain.xml\"/></Relationships>"},
      {"xl/strings.xml", "<x:sst xmlns:x=\"" + ns + "\"><x:si><x:t>共享</x:t></x:si></x:sst>"},
      {"xl/calcChain.xml", "<calcChain/>"},
      {"xl/worksheets/s.xml",
       "<x:worksheet xmlns:x=\"" + ns +
           "\"><x:sheetData><x:row><x:c t=\"s\" s=\"1\"><x:v>0</x:v>"
           "</x:c><x:c><x:v>7</x:v></x:c></x:row><x:row><x:c t=\"inlineStr\"><x:is><x:t>二"
           "</x:t></x:is></x:c></x:row></x:sheetData><x:mergeCells><x:mergeCell ref=\"A2:B2\"/>"
           "</x:mergeCells></x:worksheet>"}};
  const std::string file = (dir / "prefixed.xlsx").string();
  int err = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_TRUE(za);
  for (const auto& [name, text] : parts)
    zip_file_add(za, name.c_str(), zip_source_buffer(za, text.data(), text.size(), 0), 0);
  ASSERT_EQ(zip_close(za), 0);

  tax::IExcelCells& wb = Load(file);
  EXPECT_EQ(Merges(), (std::set<TMerge>{{0, 1, 1, 1}}));
  wb.InsertRows(0, 1);
  sheet->SetText(1, 0, "新");
  const std::string out = (dir / "out.xlsx").string();
  ASSERT_TRUE(service->SaveToFile(out)) << service->GetLastError();
  const std::string xml = Part(out, "xl/worksheets/s.xml");
  EXPECT_NE(xml.find("<x:c r=\"A2\" t=\"s\" s=\"1\"><x:v>0</x:v></x:c>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<x:mergeCell ref=\"A3:B3\"/>"), std::string::npos) << xml;
  EXPECT_EQ(Part(out, "xl/calcChain.xml"), "");
  EXPECT_EQ(Part(out, "[Content_Types].xml").find("calcChain"), std::string::npos);
  EXPECT_EQ(Part(out, "xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  Load(out);
  EXPECT_EQ(sheet->GetText(1, 0), "新");
  EXPECT_EQ(sheet->GetText(0, 1), "共享");
  EXPECT_EQ(sheet->GetText(1, 1), "7");
  EXPECT_EQ(sheet->GetText(0, 2), "二");
}

TEST_F(XlsxEditTest, TextsTheXmlCannotHoldAsSuchAreEscaped) {
  Load(templateFile);
  const std::string text = "a\x01_x0041_<&>\" b ";
  sheet->SetText(1, 8, text);
  sheet->SetInteger(2, 8, 42);
  const std::string out = (dir / "out.xlsx").string();
  ASSERT_TRUE(service->SaveToFile(out)) << service->GetLastError();
  Load(out);
  EXPECT_EQ(sheet->GetText(1, 8), text);
  EXPECT_EQ(sheet->GetText(2, 8), "42");
}

TEST_F(XlsxEditTest, AFailedSaveLeavesTheTargetAsItWas) {
  Load(templateFile);
  sheet->SetText(0, 0, "新");
  EXPECT_FALSE(service->SaveToFile((dir / "missing" / "out.xlsx").string()));
  EXPECT_NE(service->GetLastError(), "");
  fs::create_directory(dir / "taken.xlsx");
  EXPECT_FALSE(service->SaveToFile((dir / "taken.xlsx").string()));
  EXPECT_TRUE(fs::is_directory(dir / "taken.xlsx"));
  // No temporary file is left beside the targets.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);  // the template
}

TEST_F(XlsxEditTest, AWorkbookClearedOrNewIsWrittenWithoutTheFile) {
  tax::IExcelCells& wb = Load(templateFile);
  service->Clear();
  EXPECT_EQ(wb.GetMergeCount(), 0);
  sheet->SetText(0, 0, "x");
  const std::string out = (dir / "out.xlsx").string();
  ASSERT_TRUE(service->SaveToFile(out)) << service->GetLastError();
  EXPECT_NE(Part(out, "xl/styles.xml"), Part(templateFile, "xl/styles.xml"));
  Load(out);
  EXPECT_EQ(sheet->GetText(0, 0), "x");
  EXPECT_EQ(sheet->GetText(0, 2), "");
}

}  // namespace
}  // namespace host::files
