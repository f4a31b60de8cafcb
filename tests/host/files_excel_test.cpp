// The spreadsheet service: .xlsx written by the service and read back,
// .xlsx parts crafted to show each cell kind and each refusal, the .xls
// fixture read through libfreexl, and files whose content is not what their
// extension says.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <zip.h>

#include "host/files/ExcelFiles.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/files/ExcelService.h"
#include "host/files/FileServices.h"
#include "rtl/Text.h"

namespace host::files {
namespace {

namespace fs = std::filesystem;

// The second declaration binds the r prefix, which the sheet elements of workbook.xml need for
// their r:id attributes.
const char* kNs =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The parts of a one-sheet workbook around the given sheet data.
std::map<std::string, std::string> Workbook(const std::string& sheetData,
                                            const std::string& sharedStrings = "",
                                            const std::string& numFmts = "",
                                            const std::string& cellXfs = "<xf numFmtId=\"0\"/>") {
  // Common beginning of the relationship types. A reader can find each part by the type and target
  // given in the .rels entries rather than by a fixed path.
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // Sheet T points to rId9, which has no relationship, so a load succeeds only if the reader does
  // not insist on resolving the second sheet. The styles target begins with a slash and counts
  // from the package root, while the others are relative to xl/, so both forms are covered.
  return {
      {"[Content_Types].xml", "<Types/>"},
      {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                          "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", std::string("<workbook ") + kNs +
                              "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "<sheet name=\"T\" sheetId=\"2\" r:id=\"rId9\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
           "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
           "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" + rel +
           "styles\" Target=\"/xl/styles.xml\"/></Relationships>"},
      {"xl/sharedStrings.xml", std::string("<sst ") + kNs + ">" + sharedStrings + "</sst>"},
      {"xl/styles.xml", std::string("<styleSheet ") + kNs + "><numFmts>" + numFmts +
                            "</numFmts><cellXfs>" + cellXfs + "</cellXfs></styleSheet>"},
      {"xl/worksheets/sheet1.xml",
       std::string("<worksheet ") + kNs + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
  };
}

// The workbook and sheet handles are fetched once and used across later Clear, LoadFromFile and
// SaveToFile calls. The tests therefore also rely on the service keeping these handles tied to its
// current content.
class ExcelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
    // in place.
    char tmpl[] = "/tmp/files_excel_XXXXXX";
    dir = ::mkdtemp(tmpl);
    service = tax::IPtr<THostExcelService>(tax::TInterfacedObject::Construct<THostExcelService>());
    service->GetWorkbook(workbook);
    workbook->GetSheet(sheet);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) { return (dir / name).string(); }

  // Packs the given parts into a real archive in the temporary folder and returns its path. Since
  // the parts are plain text, a test can damage one of them while the archive itself stays valid.
  std::string Zip(const std::string& name, const std::map<std::string, std::string>& parts) {
    int err = 0;
    zip_t* za = zip_open(Path(name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    for (const auto& [part, text] : parts) {
      // The last argument 0 leaves the buffer with the caller. libzip reads it only when the
      // archive is closed, so the strings in parts must stay alive and unchanged until zip_close.
      zip_source_t* src = zip_source_buffer(za, text.data(), text.size(), 0);
      EXPECT_GE(zip_file_add(za, part.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written here and not by the adds before, so this result tells whether the
    // file exists as intended.
    EXPECT_EQ(zip_close(za), 0);
    return Path(name);
  }
  void WriteBytes(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the caller loads it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Loads and expects a refusal whose reason holds `reason`.
  void ExpectRefused(const std::string& path, const std::string& reason) {
    // Three things make a refusal: the load returns false, the error holds the expected fragment,
    // and no rows remain. The last matters for files that fail late, where a valid cell was
    // already parsed before the broken markup.
    EXPECT_FALSE(service->LoadFromFile(path)) << path;
    EXPECT_NE(service->GetLastError().find(reason), std::string::npos)
        << path << ": " << service->GetLastError();
    EXPECT_EQ(sheet->GetRowCount(), 0);
  }

  fs::path dir;
  tax::IPtr<THostExcelService> service;
  tax::IPtr<tax::IExcelCells> workbook;
  tax::IPtr<tax::IFileCells> sheet;
};

TEST_F(ExcelFileTest, WrittenWorkbookReadsBack) {
  sheet->SetText(0, 0, "证照号码");
  sheet->SetText(1, 0, "收入额");
  sheet->SetText(2, 0, "备注");
  sheet->SetText(0, 1, "110101199001011234");
  sheet->SetFloat(1, 1, 8000.5);
  sheet->SetText(2, 1, "a & <b> \"c\"");
  sheet->SetInteger(1, 2, 42);
  // An empty text in row 3, below the last real content. It must not count as a row when the file
  // is read back.
  sheet->SetText(4, 3, "");
  // Column 0 holds the id numbers. Making it a text column goes with the check below that the id
  // comes back as text with all its digits.
  workbook->FormatColumn(0);
  workbook->AdjustColumn(2);
  ASSERT_TRUE(service->SaveToFile(Path("out.xlsx"))) << service->GetLastError();
  struct stat st {};
  ASSERT_EQ(::stat(Path("out.xlsx").c_str(), &st), 0);
  // The file holds personal data such as ids and incomes, and must be readable and writable by its
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Clearing first makes sure that the values checked below come from the file and not from the
  // cells set above.
  service->Clear();
  ASSERT_TRUE(service->LoadFromFile(Path("out.xlsx"))) << service->GetLastError();
  EXPECT_EQ(sheet->GetText(0, 0), "证照号码");
  tax::IPtr<tax::IFileCell> id, amount;
  sheet->GetCell(0, 1, id);
  sheet->GetCell(1, 1, amount);
  EXPECT_EQ(id->GetKind(), tax::fckText);  // an id is written as text
  EXPECT_EQ(id->GetText(), "110101199001011234");
  EXPECT_EQ(amount->GetKind(), tax::fckNumber);
  EXPECT_EQ(amount->GetFloat(), 8000.5);
  EXPECT_EQ(sheet->GetText(2, 1), "a & <b> \"c\"");
  EXPECT_EQ(sheet->GetText(1, 2), "42");
  // Rows 0 to 2 have content, hence 3, although the empty text was set in row 3.
  EXPECT_EQ(sheet->GetRowCount(), 3);  // a read sheet ends with its last content
}

TEST_F(ExcelFileTest, MergedRangesAndRowEditsAreWritten) {
  for (int r = 0; r < 4; ++r) sheet->SetText(0, r, "r" + std::to_string(r));
  // Arguments are first column, first row, last column, last row: this is A1:C1 and the next call
  // A4:B4.
  workbook->MergeCells(0, 0, 2, 0);
  workbook->MergeCells(0, 3, 1, 3);
  // After the insertion the rows are r0, blank, r1, r2, r3 and the second merge has moved down to
  // row 4. Deleting row 2 removes r1 and moves the merge back to row 3, which is A4:B4 in the
  // file.
  workbook->InsertRows(1, 1);
  workbook->DeleteRows(2, 2);  // the old row 1
  ASSERT_TRUE(service->SaveToFile(Path("merged.xlsx"))) << service->GetLastError();
  // The merges are checked in the raw sheet part because the sheet interface used here is only
  // asked for texts. EXPECT is used since the lambda returns a value.
  const std::string sheetXml = [&] {
    zip_t* za = zip_open(Path("merged.xlsx").c_str(), ZIP_RDONLY, nullptr);
    EXPECT_NE(za, nullptr);
    zip_file_t* f = zip_fopen(za, "xl/worksheets/sheet1.xml", 0);
    // One read into 64 KiB is enough for this tiny sheet. A test with a larger sheet would need a
    // loop, as anything beyond the buffer is cut off.
    std::string xml(1 << 16, '\0');
    xml.resize(static_cast<size_t>(zip_fread(f, xml.data(), xml.size())));
    zip_fclose(f);
    zip_discard(za);
    return xml;
  }();
  EXPECT_NE(sheetXml.find("<mergeCell ref=\"A1:C1\"/>"), std::string::npos) << sheetXml;
  EXPECT_NE(sheetXml.find("<mergeCell ref=\"A4:B4\"/>"), std::string::npos) << sheetXml;
  service->Clear();
  ASSERT_TRUE(service->LoadFromFile(Path("merged.xlsx")));
  EXPECT_EQ(sheet->GetText(0, 1), "");
  EXPECT_EQ(sheet->GetText(0, 2), "r2");
}

TEST_F(ExcelFileTest, CellKindsOfCraftedWorkbooks) {
  struct Case {
    // The member col holds a whole cell reference such as "B2", which the loop below splits into
    // column and row.
    std::string sheetData, col, text;
    int32_t kind;
  };
  // Cells name these entries by position, 0 to 4. Runs of rich text are joined, phonetic rPh text
  // is left out, so entry 3 gives one character without "zhang", and _x000D_ stands for a carriage
  // return.
  const std::string strings =
      "<si><t>张伟</t></si><si><r><t>富</t></r><r><t>文本</t></r><rPh><t>x</t></rPh></si>"
      "<si><t>a_x000D_b</t></si><si><t>张</t><rPh sb=\"0\" eb=\"1\"><t>zhang</t></rPh></si>"
      "<si><t>一段比十五个字节长的共享文本</t></si>";
  // The kind follows the t attribute and, for plain numbers, the style. A formula gives its cached
  // value and an error cell its text. Serial 45352 is 2024-03-01 under a date style but stays
  // 45352 under a number style, and the fraction .5 adds 12:00:00.
  const Case cases[] = {
      {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "A1", "张伟", tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>", "A1", "富文本", tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>", "A1", "a\rb", tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>", "A1", "张", tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4</v></c></row>", "A1", "一段比十五个字节长的共享文本",
       tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>内联</t></is></c></row>", "A1", "内联",
       tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a_x000D_b</t></is></c></row>", "A1",
       "a\rb", tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>富</t></r><r><t>文本</t></r></is></c>"
       "</row>",
       "A1", "富文本", tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>一段比十五个字节长的内联文本</t></is></c>"
       "</row>",
       "A1", "一段比十五个字节长的内联文本", tax::fckText},
      // The id number stored as a number keeps its 18 digits.
      {"<row r=\"1\"><c r=\"A1\"><v>110101199001011234</v></c></row>", "A1", "110101199001011234",
       tax::fckNumber},
      {"<row r=\"1\"><c r=\"A1\"><v>1.10101199001011E+17</v></c></row>", "A1",
       "110101199001011000", tax::fckNumber},
      {"<row r=\"1\"><c r=\"A1\"><v>8000.5</v></c></row>", "A1", "8000.5", tax::fckNumber},
      {"<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c></row>", "A1", "1", tax::fckBoolean},
      {"<row r=\"1\"><c r=\"A1\" t=\"str\"><f>A2</f><v>cached</v></c></row>", "A1", "cached",
       tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" t=\"e\"><v>#N/A</v></c></row>", "A1", "#N/A", tax::fckText},
      {"<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45352</v></c></row>", "A1", "2024-03-01", tax::fckDate},
      {"<row r=\"1\"><c r=\"A1\" s=\"2\"><v>45352.5</v></c></row>", "A1", "2024-03-01 12:00:00",
       tax::fckDate},
      {"<row r=\"1\"><c r=\"A1\" s=\"3\"><v>45352</v></c></row>", "A1", "45352", tax::fckNumber},
      {"<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-03-01T00:00:00</v></c></row>", "A1", "2024-03-01",
       tax::fckDate},
      // Rows and cells without references follow the one before.
      {"<row><c><v>1</v></c><c><v>2</v></c></row><row><c/><c><v>9</v></c></row>", "B2", "9",
       tax::fckNumber},
      {"<x:row r=\"3\" xmlns:x=\"urn:x\"><x:c r=\"C3\"><x:v>7</x:v></x:c></x:row>", "C3", "7",
       tax::fckNumber},
      // Elements whose names begin as the value's do are not the value; a
      // prefix of several colons ends at the last.
      {"<row r=\"1\"><c r=\"A1\"><vx>1</vx><v>5</v></c></row>", "A1", "5", tax::fckNumber},
      {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><iss><t>no</t></iss><is><t>是</t></is></c></row>",
       "A1", "是", tax::fckText},
      {"<a:b:row r=\"2\" xmlns:a=\"urn:a\"><a:b:c r=\"B2\"><a:b:v>6</a:b:v></a:b:c></a:b:row>",
       "B2", "6", tax::fckNumber},
  };
  // Style 1: built-in date, 2: custom date and time, 3: a number format with
  // quoted letters and a colour, which is no date.
  const std::string numFmts =
      "<numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d h:mm\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"[Red]&quot;days&quot; 0\"/>";
  // A cell's s attribute is a position in this list, not a format number: s="2" picks the third
  // entry, whose format 164 is the custom date and time.
  const std::string xfs =
      "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>";
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = Zip("kind" + std::to_string(n++) + ".xlsx",
                                 Workbook(c.sheetData, strings, numFmts, xfs));
    ASSERT_TRUE(service->LoadFromFile(path)) << c.sheetData << ": " << service->GetLastError();
    // Handles one letter and one digit: "C3" becomes column 2, row 2. A case placed at AA1 or A10
    // would need real parsing.
    const int32_t col = c.col[0] - 'A', row = c.col[1] - '1';
    tax::IPtr<tax::IFileCell> cell;
    sheet->GetCell(col, row, cell);
    EXPECT_EQ(cell->GetText(), c.text) << c.sheetData;
    EXPECT_EQ(cell->GetKind(), c.kind) << c.sheetData;
  }
}

// A number cell's text is NumberTextOf its value, whatever the file's
// digits look like: a text already in that form is kept as it is, any other
// is made from the value.
TEST_F(ExcelFileTest, NumberCellTextsAreTheirValuesTexts) {
  // The list mixes texts that can stay as they are with ones that must be rewritten: signs,
  // leading and trailing zeros, exponents, surrounding spaces, a bare decimal point, and digit
  // counts around the limit of what a double holds.
  const char* const sources[] = {"0",      "-0",        "0.10",       "1e3",
                                 "00012",  "3037.25",   "-12.50",     "100",
                                 "-0.5",   " 42 ",      "+7",         "5.",
                                 "0.1",    "0.000001",  "123456789012345",
                                 "1234567890123456",    "10000000000000000",
                                 "9007199254740993",    "0.30000000000000004",
                                 "1.5E-7", "-99999999999999.9", "-0.0",
                                 "0.123456789012345",   "999999999999999",
                                 "1234567.89012345",    "0.000000000000001",
                                 "8.000000000000001",   "1.50"};
  std::string data;
  int r = 1;
  for (const char* source : sources) {
    const std::string row = std::to_string(r++);
    data += "<row r=\"" + row + "\"><c r=\"A" + row + "\"><v>" + source + "</v></c></row>";
  }
  ASSERT_TRUE(service->LoadFromFile(Zip("numbers.xlsx", Workbook(data))))
      << service->GetLastError();
  r = 0;
  for (const char* source : sources) {
    // The expectation is computed with ParseNumber and NumberTextOf rather than written out, so
    // this test proves that the reader agrees with these two functions, not that their own output
    // is right.
    double value = 0;
    ASSERT_TRUE(ParseNumber(source, value)) << source;
    // The source is trimmed because " 42 " has spaces around its digits, which must not reach the
    // cell text.
    EXPECT_EQ(sheet->GetText(0, r), NumberTextOf(rtl::Trim(source), value)) << source;
    EXPECT_EQ(sheet->GetFloat(0, r), value) << source;
    // The sign bit is compared separately because -0 equals 0 and the check above would not notice
    // a lost sign. The row advances inside this line, so any further check of the same row belongs
    // before it.
    EXPECT_EQ(std::signbit(sheet->GetFloat(0, r++)), std::signbit(value)) << source;
  }
}

TEST_F(ExcelFileTest, DamagedWorkbooksAreRefusedWithAReason) {
  struct Case {
    std::map<std::string, std::string> parts;
    std::string reason;
  };
  // Both helpers take the map by value, so each case changes its own copy and ok stays intact for
  // the next.
  auto without = [](std::map<std::string, std::string> parts, const std::string& name) {
    parts.erase(name);
    return parts;
  };
  auto with = [](std::map<std::string, std::string> parts, const std::string& name,
                 const std::string& text) {
    parts[name] = text;
    return parts;
  };
  const auto ok = Workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  // Each case breaks one thing. The default shared string table is empty, so index 5 is out of
  // range just as -1 is. XFE and 1048577 are one past the last column XFD and the last row 1048576
  // of the format. The row left open makes the sheet malformed after a good cell.
  const Case cases[] = {
      {Workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"), "shared string"},
      {Workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>"), "shared string"},
      {Workbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), "XFE1"},
      {Workbook("<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>"), "A1048577"},
      {Workbook("<row r=\"0\"><c><v>1</v></c></row>"), "row numbered"},
      {Workbook("<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>"), "12abc"},
      {Workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c>"), "well-formed"},
      {without(ok, "xl/workbook.xml"), "xl/workbook.xml"},
      {without(ok, "xl/worksheets/sheet1.xml"), "sheet"},
      {with(ok, "xl/workbook.xml", "<workbook><sheets/></workbook>"), "no sheet"},
  };
  int n = 0;
  // Each case gets a file name of its own, so no case can read what an earlier one left behind.
  for (const Case& c : cases) ExpectRefused(Zip("bad" + std::to_string(n++) + ".xlsx", c.parts), c.reason);
}

TEST_F(ExcelFileTest, ContentMustBeWhatTheExtensionSays) {
  const std::string xlsx = Zip("real.xlsx", Workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
  const std::string bytes = ReadBytes(xlsx);
  // An unchanged .xlsx under the name .xls: the message must say what the content really is, so
  // that the user can rename the file.
  WriteBytes("renamed.xls", bytes);
  ExpectRefused(Path("renamed.xls"), "an .xlsx workbook");
  // Starts with the same eight bytes as junk.xls below. Under the extension .xlsx this content
  // must be reported as encrypted, not merely as unreadable.
  WriteBytes("ole.xlsx", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(600, '\0'));
  ExpectRefused(Path("ole.xlsx"), "encrypted");
  WriteBytes("text.xlsx", "姓名,收入额\r\n");
  ExpectRefused(Path("text.xlsx"), "neither");
  WriteBytes("empty.xlsx", "");
  ExpectRefused(Path("empty.xlsx"), "empty");
  // A zip archive keeps its directory at the end, so the first half alone cannot be opened
  // although it begins correctly.
  WriteBytes("half.xlsx", bytes.substr(0, bytes.size() / 2));
  ExpectRefused(Path("half.xlsx"), "half.xlsx");
  // The content is a good workbook here, so the refusal rests on the extension alone.
  WriteBytes("sheet.csv", bytes);
  ExpectRefused(Path("sheet.csv"), ".csv");
  ExpectRefused(Path("missing.xlsx"), "missing.xlsx");
  WriteBytes("junk.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(100, 'x'));
  ExpectRefused(Path("junk.xls"), "junk.xls");
}

// A small file whose cells all name one large shared string would take
// gigabytes once every cell holds its text: refused with the limit named,
// before the memory is taken (8 000 cells of a 500 KB string: 4 GB).
TEST_F(ExcelFileTest, ASheetWhoseCellsHoldTooMuchTextIsRefused) {
  std::string rows;
  // The cells carry no references and are placed by their order, which keeps the markup small. 800
  // rows of 10 cells end at column 9, row 799.
  for (int r = 1; r <= 800; ++r) {
    rows += "<row r=\"" + std::to_string(r) + "\">";
    for (int c = 0; c < 10; ++c) rows += "<c t=\"s\"><v>0</v></c>";
    rows += "</row>";
  }
  // The string is stored once in the file, so the size on disk says little about the text that the
  // cells hold together. The limit has to count the string for every cell that names it.
  const std::string big = "<si><t>" + std::string(500 * 1024, 'x') + "</t></si>";
  const std::string path = Zip("bomb.xlsx", Workbook(rows, big, "", ""));
  EXPECT_FALSE(service->LoadFromFile(path));
  EXPECT_NE(service->GetLastError().find("256 MiB of text"), std::string::npos)
      << service->GetLastError();
  // A sheet of the same shape with a shorter string is read, and its cells
  // share the string's one copy.
  const std::string fine =
      Zip("fine.xlsx", Workbook(rows, "<si><t>" + std::string(20 * 1024, 'y') + "</t></si>", "", ""));
  // 8000 cells of 20 KiB count as about 156 MiB, below the limit of 256 MiB.
  ASSERT_TRUE(service->LoadFromFile(fine)) << service->GetLastError();
  EXPECT_EQ(sheet->GetText(9, 799), std::string(20 * 1024, 'y'));
  const std::string bytes = ReadBytes(fine);
  host::files::TCellGrid grid;
  std::string error;
  // The grid is read directly because the check below needs the cell's text object, and the first
  // and last cell must point to the same storage.
  ASSERT_TRUE(host::files::ReadXlsx(bytes.data(), bytes.size(), grid, error)) << error;
  EXPECT_TRUE(grid.Find(0, 0)->text.SharesWith(grid.Find(9, 799)->text));
}

// The in-process reader of the fuzz target reads what the isolated one reads.
TEST_F(ExcelFileTest, XlsInProcessReadsTheSameCells) {
  const std::string path = std::string(TAX_SOURCE_DIR) + "/tests/data/import_rows.xls";
  host::files::TCellGrid isolated, inProcess;
  std::string error;
  // The isolated reader provides the reference result. Its row count is compared with ASSERT
  // before the loop, so that a mismatch ends the test at once instead of failing cell by cell.
  ASSERT_TRUE(host::files::ReadXls(path, isolated, error)) << error;
  ASSERT_TRUE(host::files::ReadXlsInProcess(path, inProcess, error)) << error;
  ASSERT_EQ(inProcess.RowCount(), isolated.RowCount());
  for (int32_t r = 0; r < isolated.RowCount(); ++r)
    for (int32_t c = 0; c < isolated.ColCount(); ++c)
      EXPECT_EQ(inProcess.Text(c, r), isolated.Text(c, r));
}

TEST_F(ExcelFileTest, XlsFixtureIsRead) {
  const std::string path = std::string(TAX_SOURCE_DIR) + "/tests/data/import_rows.xls";
  // The fixture has a header and three data rows. The id in column 1 must keep its 18 digits, and
  // column 4 must arrive as a number and not as text.
  ASSERT_TRUE(service->LoadFromFile(path)) << service->GetLastError();
  EXPECT_EQ(sheet->GetText(0, 0), "证照类型");
  EXPECT_EQ(sheet->GetText(1, 1), "110101198003151239");
  EXPECT_EQ(sheet->GetText(2, 1), "张伟");
  EXPECT_EQ(sheet->GetText(4, 1), "8000.5");
  tax::IPtr<tax::IFileCell> amount;
  sheet->GetCell(4, 1, amount);
  EXPECT_EQ(amount->GetKind(), tax::fckNumber);
  EXPECT_EQ(sheet->GetRowCount(), 4);
}

// A workbook whose strings make libfreexl overrun a buffer (found by the
// fuzzer): refused, and the process goes on.
TEST_F(ExcelFileTest, XlsThatBreaksItsReaderIsRefused) {
  const std::string path = std::string(TAX_SOURCE_DIR) + "/tests/data/damaged_strings.xls";
  ExpectRefused(path, "damaged");
  // Loading a good file with the same service shows that the failed read left nothing behind that
  // blocks later loads.
  EXPECT_TRUE(service->LoadFromFile(std::string(TAX_SOURCE_DIR) + "/tests/data/import_rows.xls"));
}

TEST_F(ExcelFileTest, FailedSaveSaysWhyAndLeavesTheOldFile) {
  WriteBytes("keep.xlsx", "old");
  // An Excel cell takes at most 32767 characters. The error must name the cell, A1, so that the
  // user can find it.
  sheet->SetText(0, 0, std::string(40000, 'x'));  // longer than a cell takes
  EXPECT_FALSE(service->SaveToFile(Path("keep.xlsx")));
  EXPECT_NE(service->GetLastError().find("A1"), std::string::npos) << service->GetLastError();
  // The failed save must not have truncated or replaced the target, so a new file may take its
  // place only after it was written completely.
  EXPECT_EQ(ReadBytes(Path("keep.xlsx")), "old");
  EXPECT_FALSE(service->SaveToFile(Path("no/folder/x.xlsx")));
  EXPECT_FALSE(service->GetLastError().empty());
  // The one entry is keep.xlsx. A second one would be a temporary file left over from either
  // failed save.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(ExcelFileTest, SharedServiceIsOnePerProcess) {
  // Both calls must hand out the same object, so callers share its workbook and its last error,
  // and content loaded through one reference is seen through the other.
  tax::IPtr<tax::IExcelService> a, b;
  ASSERT_EQ(HandExcelService(a), 0);
  ASSERT_EQ(HandExcelService(b), 0);
  EXPECT_EQ(a.Get(), b.Get());
}

}  // namespace
}  // namespace host::files
