// The health-insurance register's files: import from the import template,
// export into the export template, print.
#include <fstream>
#include <iterator>

#include "host/report/ReportService.h"
#include "tests/host/report_pdftext.h"
#include "tests/report/sybx_fixture.h"

namespace tax::testing {
namespace {

using SYJKBXIOTest = SYJKBXTest;

// The ids 1001 to 1003 and these identity numbers name the same sample taxpayers. Wage and Stored
// take the id, while an import row carries the number, so the two must stay in step with the
// sample data or a row is refused as an unknown taxpayer.
const std::string kZhang = "110101198003151239";  // 1001 张伟
const std::string kWang = "110101198507220023";   // 1002 王芳
const std::string kLi = "310101199011110041";     // 1003 李娜
const std::string kID = "居民身份证";

// Reads the raw bytes, whitespace included. A file that cannot be opened gives an empty string, so
// comparing the result with known text also catches a file that has vanished.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the text is on disk before the next call opens the file.
void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

// ImportFile builds its workbooks from this same template, so when the header check and the
// template drift apart, the other import tests fail along with this one.
TEST_F(SYJKBXIOTest, ShippedImportTemplateIsRecognised) {
  IPtr<IExcelService> excel = Excel();
  ASSERT_TRUE(excel->LoadFromFile(ImportTemplate())) << excel->GetLastError();
  EXPECT_TRUE(TSYJKBXManager::IsSystemTemplate(Sheet(excel.Get()).Get()));
}

TEST_F(SYJKBXIOTest, NumberTexts) {
  // The check goes by the characters and not by the value: an empty text, several points and
  // surrounding white space pass, while a sign, an exponent, a unit or a thousands separator does
  // not. Accepting the empty text is what lets an import row leave its premiums blank.
  for (const char* text : {"", "12", "12.50", "1.2.3", " 7 ", "5\n"})
    EXPECT_TRUE(TSYJKBXManager::IsNumberText(text)) << text;
  for (const char* text : {"-5", "1e3", "12元", "1,000"})
    EXPECT_FALSE(TSYJKBXManager::IsNumberText(text)) << text;
}

// Each refused row is one block of the log, named by its row in the file
// (one-based) with its reason; a blank row is passed over without a line.
TEST_F(SYJKBXIOTest, ImportLogsEveryRefusedRow) {
  // 1002 gets no income on purpose: that makes row 8 a person the register knows but the
  // withholding report does not, a different refusal from the unknown number in row 7.
  Wage("1001");
  Wage("1003");
  // ImportFile writes element r to the zero-based grid row r + 2, and the log counts rows from
  // one, so element r is reported as row r + 3: the first is row 3 and the ninth row 11.
  const std::string file = ImportFile({
      {"1", kID, kZhang, "P1", "2400", "200", "100"},       // row 3: accepted
      {"2", "", kZhang, "P2", "", "", "10"},                // row 4
      {},                                                   // row 5: blank
      {"4", "军人证件X", kZhang, "P4", "", "", "10"},        // row 6
      {"5", kID, "110101199901010000", "P5", "", "", "10"},  // row 7
      {"6", kID, kWang, "P6", "", "", "10"},                // row 8: no income this month
      {"7", kID, kLi, "P7", "", "", "-5"},                  // row 9
      {"8", kID, kLi, "P1", "", "", "10"},                  // row 10: P1 taken by row 3
      {"9", kID, kLi, "P9", "", "", "50"},                  // row 11: accepted, no premiums
  });
  IPtr<ISYJKBXItems> items;
  ASSERT_EQ(mgr->Init(), 0) << Error();
  // The call returns 0 although six rows are refused. The refusals are found only in the log,
  // which the error object carries under code 2.
  ASSERT_EQ(mgr->ImportObjectsFromFile("SB0603", file, items, nullptr), 0) << Error();
  const std::string log = Log();
  // Row 10 shows that a policy code is checked against the rows accepted earlier in the same file,
  // since nothing is stored when the import runs.
  const std::pair<int, std::string> refused[] = {
      {4, "证照类型[或证照号码]为空，请检查。"},
      {6, "证照类型不符合校验规则，请检查。"},
      {7, "不存在当前纳税人[110101199901010000]，请检查。"},
      {8, "系统无法检索当前企业[扣缴所得税报告表]对应的纳税人信息，请检查。"},
      {9, "本期扣除金额必须是数字。"},
      {10, "税优识别码[P1]已经被证照号码[" + kZhang + "]姓名[张伟]使用，请检查。"},
  };
  // The line breaks on both sides belong to the searched text, so the reason has to be the whole
  // block, with nothing before the row number or after the reason.
  for (const auto& [row, why] : refused)
    EXPECT_NE(log.find("\r\n行:" + std::to_string(row) + " " + why + "\r\n\r\n"),
              std::string::npos)
        << row << "\n"
        << log;
  // Without a trailing space these texts would also match rows 30 or 50, but the file ends at row
  // 11, so only rows 3 and 5 can be meant.
  EXPECT_EQ(log.find("行:5"), std::string::npos);
  EXPECT_EQ(log.find("行:3"), std::string::npos);
  // The nine rows read include the blank one: 2 accepted, 6 refused and 1 passed over.
  EXPECT_NE(log.find("共读取[9]条信息，其中[2]条信息正确，可以导入。"), std::string::npos) << log;

  ASSERT_EQ(items->GetCount(), 2);
  IPtr<ISYJKBXItem> first = At(items.Get(), 0);
  // The file has no column for the name, month, report or period. The name comes from the taxpayer
  // with that identity number, the report from the call's argument, and the period spans the open
  // month.
  EXPECT_EQ(first->GetXM(), "张伟");
  EXPECT_EQ(first->GetSDYF(), "202403");
  EXPECT_EQ(first->GetBBLB(), "SB0603");
  EXPECT_EQ(first->GetNDBF(), Money("2400"));
  EXPECT_EQ(first->GetBQKCJE(), Money("100"));
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", first->GetQSRQ()), "2024-03-01");
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", first->GetZZRQ()), "2024-03-31");
  IPtr<ISYJKBXItem> second = At(items.Get(), 1);
  EXPECT_EQ(second->GetNDBF(), Money("0"));
  EXPECT_EQ(second->GetYDBF(), Money("0"));
  EXPECT_EQ(Count(), 0) << "the import writes nothing";
}

TEST_F(SYJKBXIOTest, FilesThatCannotBeUsedAreRefused) {
  Wage("1001");
  // This file is valid and its person has income, so the heading changed below is the one thing
  // that can get the copy refused.
  const std::string file = ImportFile({{"1", kID, kZhang, "P1", "", "", "10"}});
  // Another header: a changed heading text.
  IPtr<IExcelService> excel = Excel();
  ASSERT_TRUE(excel->LoadFromFile(file));
  // The column comes before the row in SetText: this is column 6 of grid row 1, the heading above
  // the deduction amounts.
  Sheet(excel.Get())->SetText(6, 1, "本月扣除金额");
  const std::string other = (Dir() / "other.xlsx").string();
  ASSERT_TRUE(excel->SaveToFile(other)) << excel->GetLastError();
  excel->Clear();
  // The file exists and has the right extension, so it passes the check for a missing file and
  // fails only when the workbook is loaded.
  const std::string notSheet = (Dir() / "garbage.xlsx").string();
  WriteFile(notSheet, "no workbook");

  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {other, "您选择的文件非系统模板，请下载系统导入模板进行收入信息填写。"},
      {(Dir() / "missing.xlsx").string(),
       "您选择的导入文件[" + (Dir() / "missing.xlsx").string() + "]不存在！"},
      {notSheet, ""},  // the spreadsheet service's own reason
  };
  for (const auto& c : cases) {
    IPtr<ISYJKBXItems> items;
    // A file refused as a whole still returns 0. Callers have to look at the code: 1 comes with a
    // plain message, 2 with a log of the single rows.
    EXPECT_EQ(mgr->ImportObjectsFromFile("SB0603", c.file, items, nullptr), 0);
    EXPECT_EQ(Code(), 1) << c.file;
    if (!c.message.empty()) {
      EXPECT_EQ(Error(), c.message);
    }
    EXPECT_FALSE(Error().empty());
    EXPECT_TRUE(!items || items->GetCount() == 0);
  }
}

// A stored 150 and two imported 40s: the first fits the monthly 200, the
// second does not, since stored and accepted rows count together.
TEST_F(SYJKBXIOTest, CumulativeLimitOverStoredAndImportedRows) {
  Wage("1001");
  Stored("1001", "S", "150");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  // The running total is 150 + 40 = 190 after the first row, and 190 + 40 = 230 refuses the
  // second. The third would fit with 191, so it is its stored code S that refuses it.
  const std::string file = ImportFile({{"1", kID, kZhang, "N1", "", "", "40"},
                                       {"2", kID, kZhang, "N2", "", "", "40"},
                                       {"3", kID, kZhang, "S", "", "", "1"}});
  IPtr<ISYJKBXItems> items;
  ASSERT_EQ(mgr->ImportObjectsFromFile("SB0603", file, items, nullptr), 0) << Error();
  const std::string log = Log();
  EXPECT_NE(log.find("行:4 累计扣除金额超上限[200]"), std::string::npos) << log;
  EXPECT_NE(log.find("行:5 证照类型[居民身份证]证照号码[" + kZhang +
                     "]税优识别码[S]人员信息已存在，请检查。"),
            std::string::npos)
      << log;
  ASSERT_EQ(items->GetCount(), 1);
  EXPECT_EQ(At(items.Get(), 0)->GetSYSBM(), "N1");
}

// A row of the other report already in the caller's list counts toward the
// person's month as well.
TEST_F(SYJKBXIOTest, CallersRowsOfTheOtherReportCount) {
  Wage("1001");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  // The 190 is only in the caller's list and not in the database. With the imported 20 the month
  // reaches 210, above the 200 of SB0603.
  IPtr<ISYJKBXItems> items = ListOf({NewRow("1001", "T9", "190", "SB0611").Get()});
  const std::string file = ImportFile({{"1", kID, kZhang, "N1", "", "", "20"}});
  ASSERT_EQ(mgr->ImportObjectsFromFile("SB0603", file, items, nullptr), 0) << Error();
  EXPECT_NE(Log().find("行:3 累计扣除金额超上限[200]"), std::string::npos);
  // The one row left is the caller's own: the import keeps the rows of a list it is given.
  EXPECT_EQ(items->GetCount(), 1);
}

TEST_F(SYJKBXIOTest, SpecialIndustryRowsCoverTheSettlementYear) {
  SpecialWage("1001");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  // 1000 is far above the monthly 200 but within the yearly 2400, so the row passes only when the
  // limit of SB0611 is used.
  const std::string file = ImportFile({{"1", kID, kZhang, "T1", "", "", "1000"}});
  IPtr<ISYJKBXItems> items;
  ASSERT_EQ(mgr->ImportObjectsFromFile("SB0611", file, items, nullptr), 0) << Error();
  ASSERT_EQ(items->GetCount(), 1) << Log();
  // The open month is 202403, yet the period is the whole calendar year before it.
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", At(items.Get(), 0)->GetQSRQ()), "2023-01-01");
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", At(items.Get(), 0)->GetZZRQ()), "2023-12-31");
}

// Import, save, export: the exported detail lines are the imported rows.
TEST_F(SYJKBXIOTest, ExportedRowsAreTheImportedOnes) {
  Wage("1001");
  Wage("1003");
  // The amounts are written the way the export gives them back, 150.5 and not 150.50, because the
  // cells are compared as text.
  const std::vector<std::vector<std::string>> rows = {
      {"1", kID, kZhang, "P1", "2400", "200", "150.5"},
      {"2", kID, kLi, "P2", "1200", "100", "100"},
  };
  IPtr<ISYJKBXItems> imported;
  ASSERT_EQ(mgr->Init(), 0) << Error();
  ASSERT_EQ(mgr->ImportObjectsFromFile("SB0603", ImportFile(rows), imported, nullptr), 0);
  ASSERT_EQ(imported->GetCount(), 2) << Log();
  std::string params = "SAVETYPE=INSERT;";
  ASSERT_EQ(mgr->SaveObjects(imported.Get(), params, nullptr), 0) << Log();

  IPtr<ISYJKBXItems> stored = Query();
  const std::string out = (Dir() / "out.xlsx").string();
  ASSERT_EQ(mgr->ExportObjectsToFile(out, stored, nullptr), 0) << Error();
  // A successful export sets a message too, so a non-empty Error() does not mean failure here; the
  // return value decides.
  EXPECT_EQ(Error(), "导出成功！");

  IPtr<IExcelService> excel = Excel();
  ASSERT_TRUE(excel->LoadFromFile(out)) << excel->GetLastError();
  IPtr<IFileCells> cells = Sheet(excel.Get());
  EXPECT_EQ(cells->GetText(0, 1), "税款所属期：2024年03月01日至2024年03月31日");
  EXPECT_EQ(cells->GetText(2, 3), "示例科技有限公司");
  EXPECT_EQ(cells->GetText(7, 3), "91110108MA00000001");
  // Detail lines start at grid row 7. The export has its own column order: import columns 1, 2 and
  // 3 go to 2, 3 and 6, and the amounts in 4 to 6 go to 8 to 10. Query has to return the rows in
  // the order they were imported for this loop to match.
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t r = 7 + static_cast<int32_t>(i);
    EXPECT_EQ(cells->GetText(0, r), std::to_string(i + 1));
    EXPECT_EQ(cells->GetText(2, r), rows[i][1]);
    EXPECT_EQ(cells->GetText(3, r), rows[i][2]);
    EXPECT_EQ(cells->GetText(6, r), rows[i][3]);
    EXPECT_EQ(cells->GetText(8, r), rows[i][4]);
    EXPECT_EQ(cells->GetText(9, r), rows[i][5]);
    EXPECT_EQ(cells->GetText(10, r), rows[i][6]);
  }
  EXPECT_EQ(cells->GetText(1, 7), "张伟");
  EXPECT_EQ(cells->GetText(1, 8), "李娜");
}

// 19 rows fill the prepared lines; a 20th is inserted at grid row 8, so
// the 20th item stands in row 26 and the declaration moves down by one.
TEST_F(SYJKBXIOTest, ExportInsertsLinesBeyondThePreparedOnes) {
  // The two counts sit on either side of the boundary. The 19 prepared lines are grid rows 7 to 25
  // with the declaration in 26; one more row ends in 26 and pushes the declaration to 27.
  for (int count : {19, 20}) {
    IPtr<ISYJKBXItems> items;
    mgr->NewItems(items);
    for (int i = 1; i <= count; ++i)
      items->Add(NewRow("1001", "C" + std::to_string(i), "1").Get());
    const std::string out = (Dir() / ("rows" + std::to_string(count) + ".xlsx")).string();
    ASSERT_EQ(mgr->ExportObjectsToFile(out, items, nullptr), 0) << Error();
    IPtr<IExcelService> excel = Excel();
    ASSERT_TRUE(excel->LoadFromFile(out)) << excel->GetLastError();
    IPtr<IFileCells> cells = Sheet(excel.Get());
    EXPECT_EQ(cells->GetText(6, 7 + count - 1), "C" + std::to_string(count)) << count;
    const int32_t declaration = count == 19 ? 26 : 27;
    // rfind with position 0 tries only the start of the text, so this is a test for a prefix.
    EXPECT_EQ(cells->GetText(0, declaration).rfind("谨声明", 0), 0u) << count;
  }
}

TEST_F(SYJKBXIOTest, ExportRefusals) {
  // A null list, not an empty one.
  IPtr<ISYJKBXItems> none;
  EXPECT_EQ(mgr->ExportObjectsToFile((Dir() / "x.xlsx").string(), none, nullptr), -1);
  EXPECT_EQ(Error(), "没有可导出信息。");
  IPtr<ISYJKBXItems> items = ListOf({NewRow("1001", "A", "1").Get()});
  // The export does not create missing folders. Only the start of the message is compared, since
  // the rest is the reason for the failed write.
  EXPECT_EQ(mgr->ExportObjectsToFile((Dir() / "no" / "such" / "x.xlsx").string(), items, nullptr),
            -1);
  EXPECT_EQ(Error().rfind("写文件失败，失败原因：", 0), 0u) << Error();
}

// A data folder of the test's own, whose export template is missing or
// unreadable: an existing file of the export's name stays as it was.
class SYJKBXExportTemplateTest : public SYJKBXTest {
 protected:
  // SetUp then makes only the temporary folder. The data folder lies inside it and must be filled
  // before StartHost is called.
  bool DeferStart() const override { return true; }
  // Builds a data folder in which only the templates differ from the shipped ones. A null
  // templateText leaves the export template out; any other text becomes its content.
  std::string DataDir(const char* templateText) {
    namespace fs = std::filesystem;
    const fs::path data = Dir() / "data";
    fs::create_directories(data / "templates");
    // The links lead into the source tree. TearDown's remove_all deletes the links themselves and
    // does not follow them, so the shipped data stays.
    for (const char* sub : {"schema", "dict", "config", "report", "sample"})
      fs::create_directory_symlink(fs::path(TAX_SOURCE_DIR) / "data" / sub, data / sub);
    if (templateText)
      WriteFile((data / "templates" / "商业健康保险税前扣除情况明细表_导出模板.xlsx").string(),
                templateText);
    return data.string();
  }
};

TEST_F(SYJKBXExportTemplateTest, ExistingFileSurvivesAMissingOrUnreadableTemplate) {
  // The cast gives both elements the type const char*; a bare nullptr next to a string literal
  // would leave the list without a common type to deduce.
  for (const char* templateText : {static_cast<const char*>(nullptr), "not a workbook"}) {
    StartHost(DataDir(templateText));
    const std::string out = (Dir() / "mine.xlsx").string();
    WriteFile(out, "the user's own file");
    IPtr<ISYJKBXItems> items = ListOf({NewRow("1001", "A", "1").Get()});
    EXPECT_EQ(mgr->ExportObjectsToFile(out, items, nullptr), -1);
    EXPECT_EQ(Code(), 1);
    // The two causes have messages of their own: one for a template that cannot be read, one for a
    // template that is not there.
    EXPECT_EQ(Error().rfind(templateText ? "读取模板文件[" : "出错：在[", 0), 0u) << Error();
    EXPECT_EQ(ReadFile(out), "the user's own file");
    // Each round needs a fresh folder, because creating the links again in the old one would fail.
    // The last SetUp leaves a folder without a host for the framework's own TearDown, which then
    // skips the unloading.
    TearDown();
    SetUp();
  }
}

TEST_F(SYJKBXIOTest, PrintsTheRowsToAPdf) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  Wage("1001");
  Wage("1003");
  Stored("1001", "POLICY-1", "120.5");
  Stored("1003", "POLICY-2", "80");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  // StartHost does not register the report services, so a test that prints has to do it first.
  host::RegisterReportServices(Host().FactoryImpl());
  const std::string out = (Dir() / "print.pdf").string();
  {
    // The block ends the scope object's life before the PDF is read.
    host::TPrintOutputScope target(out);
    ASSERT_EQ(mgr->PrintObjects(Query().Get(), nullptr), 0) << Error();
  }
  EXPECT_EQ(host::LastPrint().records, 2);
  const std::vector<std::string> pages = PdfPages(out);
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  EXPECT_EQ(Occurrences(page, "商业健康保险税前扣除情况明细表"), 1) << page;
  EXPECT_EQ(Occurrences(page, "税款所属期：2024年03月01日至2024年03月31日"), 1) << page;
  EXPECT_EQ(Occurrences(page, "示例科技有限公司"), 1) << page;
  EXPECT_EQ(Occurrences(page, "张伟"), 1) << page;
  EXPECT_EQ(Occurrences(page, "李娜"), 1) << page;
  EXPECT_EQ(Occurrences(page, "POLICY-1"), 1) << page;
  // The identity type appears once for each of the two rows, the headings above only once for the
  // page. The total checked next is 120.5 + 80 = 200.50.
  EXPECT_EQ(Occurrences(page, "居民身份证"), 2) << page;
  EXPECT_EQ(Occurrences(page, "200.50"), 1) << page;  // the deductions' total

  IPtr<ISYJKBXItems> none;
  // This list exists but is empty, and printing refuses it with -1.
  mgr->NewItems(none);
  EXPECT_EQ(mgr->PrintObjects(none.Get(), nullptr), -1);
  EXPECT_EQ(Error(), "没有可处理的数据！");
}

}  // namespace
}  // namespace tax::testing
