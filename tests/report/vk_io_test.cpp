// Import, export and print of the two registers: a register exported and
// imported again stores what it stored before, the import refuses what it
// cannot use, and each register refuses the other's list.
#include <filesystem>

#include "core/f_TaxPublic.h"
#include "frame/f_ExcelIntf.h"
#include "host/report/ReportService.h"
#include "rtl/Text.h"
#include "tests/report/vk_fixture.h"

namespace tax::testing {
namespace {

// Adds workbook helpers to the register host. The files lie in the fixture's temporary folder and
// go away with it in TearDown.
class VKFileTest : public VKRegisterTest {
 protected:
  // Writes the rows (cells separated by "|") as the first sheet of a workbook.
  std::string Sheet(const std::string& name, const std::vector<std::string>& rows) {
    IPtr<IExcelService> excel;
    GetExcelService(excel);
    // The service is cleared before the sheet is filled and again after saving, so cells of one
    // workbook do not carry over into the next.
    excel->Clear();
    IPtr<IExcelCells> workbook;
    excel->GetWorkbook(workbook);
    IPtr<IFileCells> sheet;
    workbook->GetSheet(sheet);
    for (size_t r = 0; r < rows.size(); ++r) {
      std::vector<std::string> cells = rtl::Split(rows[r], '|');
      // SetText takes the column before the row, both counted from 0, while the import log counts
      // from 1 and includes the heading row.
      for (size_t c = 0; c < cells.size(); ++c)
        sheet->SetText(static_cast<int32_t>(c), static_cast<int32_t>(r), cells[c]);
    }
    const std::string file = Path(name);
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns a string.
    EXPECT_TRUE(excel->SaveToFile(file)) << excel->GetLastError();
    excel->Clear();
    return file;
  }
  // When the key has no rule, Scalar returns "<no row>" and not an empty string, so a wrong key is
  // visible in the import's result.
  std::string StoredRule(const char* key) {
    return Scalar(std::string("SELECT GZNR FROM DRGZB WHERE GZLX = 1 AND GZJM = '") + key + "'");
  }
  IPtr<IVKGXHLCompItem> StoredCompany(const std::string& gpdm) {
    IPtr<IVKGXHLCompItems> all;
    comp->Reset();
    comp->GetAllItems(all);
    IPtr<IVKGXHLCompItem> item;
    if (all) all->FindByGPDM(gpdm, item);
    return item;
  }
  static const char* const kDividendColumns;
};

// The row id is left out because imported rows are new items. The company id is kept, since the
// import has to find the same company again through its stock code. Ordering by income makes the
// texts before and after comparable.
const char* const VKFileTest::kDividendColumns =
    "SELECT QYID, SDQJ, SDYF, SDXM, SRE, JSBL, JSBLDM, YNSSDE, SL, YNSE FROM VKGXHLMXB "
    "ORDER BY SRE";

TEST_F(VKFileTest, CompaniesExportedAndImportedStoreTheSameValues) {
  // The apostrophe in the name has to survive being stored, exported and imported, and the
  // switched-off flag has to travel through the file as well.
  IPtr<IVKGXHLCompItem> invalid = Company("600002", "乙'公司", "B2");
  invalid->SetSFYX(false);
  StoreCompanies({Company("600001", "甲公司").Get(), invalid.Get()});
  const std::string columns = "SELECT KJYWRID, QYMC, GPDM, NSRBM, SFYX FROM VKQYXXB ORDER BY GPDM";
  const std::string before = Rows(columns);

  IPtr<IVKGXHLCompItems> items;
  ASSERT_EQ(comp->LoadObject(items, "", nullptr), 0);
  auto out = FileInfo(Path("companies.xlsx"));
  out->SetData(items.Get());
  ASSERT_EQ(comp->ExportObject(out.Get(), nullptr), 0) << Message(comp.Get());
  EXPECT_EQ(Message(comp.Get()), "成功导出2条信息。");
  Exec("DELETE FROM VKQYXXB");

  // The list already holds a company of one of the file's codes: that row is
  // refused and the summary counts only what this import added.
  IPtr<IVKGXHLCompItems> imported = CompList({Company("600009", "丁").Get()});
  auto in = FileInfo(Path("companies.xlsx"), StoredRule("VKQYXXB"));
  ASSERT_EQ(comp->ImportObject(imported, in.Get(), nullptr), 0) << Message(comp.Get());
  EXPECT_NE(Message(comp.Get()).find("共读取[2]条信息，其中[2]条信息正确"), std::string::npos)
      << Message(comp.Get());
  // The list held 600009 before the import and gained two, which makes three. The import adds to a
  // list it is given and does not replace it.
  ASSERT_EQ(imported->GetCount(), 3);
  // 600009 is taken out again; otherwise it would be stored too and the table could not equal its
  // earlier content.
  imported->Delete(0);
  ASSERT_EQ(comp->SaveObject(imported.Get(), vkgxhl::kSaveInsert, nullptr), 0)
      << Message(comp.Get());
  EXPECT_EQ(Rows(columns), before);

  // The file is read again into a list that already has 600001. Its first company stands in row 2,
  // below the heading, and is refused as a duplicate, so one of the two rows counts as correct.
  IPtr<IVKGXHLCompItems> again = CompList({Company("600001", "甲").Get()});
  ASSERT_EQ(comp->ImportObject(again, in.Get(), nullptr), 0);
  EXPECT_NE(Message(comp.Get()).find("行:2 的股票代码已存在。"), std::string::npos)
      << Message(comp.Get());
  EXPECT_NE(Message(comp.Get()).find("共读取[2]条信息，其中[1]条信息正确"), std::string::npos);
}

TEST_F(VKFileTest, DividendsExportedAndImportedStoreTheSameValues) {
  IPtr<IVKGXHLCompItem> first = Company("600001", "甲");
  IPtr<IVKGXHLCompItem> second = Company("000002", "乙");
  StoreCompanies({first.Get(), second.Get()});
  IPtr<IVKGXHLTaxItem> a = Dividend(first.Get(), "1000");
  IPtr<IVKGXHLTaxItem> b = Dividend(second.Get(), "2345.67");
  IPtr<IColumnInfos> columns;
  tax->GetColumnInfos(columns);
  tax->SetValueFromText(b.Get(), "计税比例", "减按50%计入应纳税所得额");
  tax->SetValueFromText(b.Get(), "税率", "12.5");
  // Dividend() computed the amounts with the default ratio and rate, so they are computed again
  // after both were changed.
  b->CalcTax();
  ASSERT_EQ(tax->SaveObject(TaxList({a.Get(), b.Get()}).Get(), vkgxhl::kSaveInsert, nullptr), 0)
      << Message(tax.Get());
  const std::string before = Rows(kDividendColumns);
  // 2345.67 at 50% is 1172.835, rounded to 1172.84, and 12.5% of that is 146.605, rounded to
  // 146.61. The tax is taken from the rounded income; the unrounded one would give 146.60.
  // Checking this first keeps the later comparison from matching two equally wrong tables.
  ASSERT_NE(before.find("|50|2|1172.84|12.5|146.61;"), std::string::npos) << before;

  IPtr<IVKGXHLTaxItems> month;
  ASSERT_EQ(tax->LoadObject(month, "202403", "", nullptr), 0);
  auto out = FileInfo(Path("dividends.xlsx"));
  out->SetData(month.Get());
  ASSERT_EQ(tax->ExportObject(out.Get(), nullptr), 0) << Message(tax.Get());
  EXPECT_EQ(Message(tax.Get()), "成功导出2条信息。");
  // The companies stay in the table, because the import looks them up by stock code to link the
  // rows.
  Exec("DELETE FROM VKGXHLMXB");

  // The list starts as null here, so the import has to create it.
  IPtr<IVKGXHLTaxItems> imported;
  auto in = FileInfo(Path("dividends.xlsx"), StoredRule("VKGXHLMXB"));
  ASSERT_EQ(tax->ImportObject(imported, in.Get(), nullptr), 0) << Message(tax.Get());
  EXPECT_NE(Message(tax.Get()).find("共读取[2]条信息，其中[2]条信息正确"), std::string::npos)
      << Message(tax.Get());
  ASSERT_EQ(tax->SaveObject(imported.Get(), vkgxhl::kSaveInsert, nullptr), 0)
      << Message(tax.Get());
  EXPECT_EQ(Rows(kDividendColumns), before);
}

TEST_F(VKFileTest, DividendImportKeepsOnlyRowsOfValidCompaniesThatPassTheirCheck) {
  IPtr<IVKGXHLCompItem> invalid = Company("600002", "乙");
  invalid->SetSFYX(false);
  StoreCompanies({Company("600001", "甲").Get(), invalid.Get()});
  Exec("INSERT INTO VKQYXXB (KJYWRID, WYID, QYMC, GPDM, NSRBM) VALUES (2, 'X2', '他', '600003', "
       "'B2')");
  const std::string file = Sheet("rows.xlsx", {"股票代码|收入额|税率|应纳税额",
                                               "600001|1000|20%|",
                                               "600001|500|0.1|7",
                                               "600002|100||",
                                               "600003|100||",
                                               "600001|0||",
                                               "600001|100|二十|"});
  IPtr<IVKGXHLTaxItems> rows;
  // The stock code is required.
  EXPECT_EQ(tax->ImportObject(rows, FileInfo(file, "1|不导入|收入额").Get(), nullptr), -1);
  // The rule maps no column to the stock code, so the whole import fails with this one message
  // before any row is reported.
  int32_t code = 0;
  EXPECT_EQ(Message(tax.Get(), &code), "[股票代码]为必导入列，请重新选择。");
  EXPECT_EQ(code, 2002021);

  ASSERT_EQ(tax->ImportObject(rows, FileInfo(file, "1||*股票代码|收入额|税率|应纳税额").Get(),
                              nullptr),
            0)
      << Message(tax.Get());
  // Four of the six data rows are refused: 600002 is switched off, 600003 belongs to agent 2, one
  // income is 0 and one rate is not a number. With the heading as row 1, the last two are rows 6
  // and 7.
  const std::string log = Message(tax.Get());
  EXPECT_NE(log.find("股票代码为[600002]的企业不存在或状态为[无效]。"), std::string::npos) << log;
  EXPECT_NE(log.find("股票代码为[600003]的企业不存在或状态为[无效]。"), std::string::npos) << log;
  EXPECT_NE(log.find("行:6 \r\n收入额不能小于等于0。"), std::string::npos) << log;
  EXPECT_NE(log.find("行:7 列:3 列名:[税率]\r\n[SL]"), std::string::npos) << log;
  EXPECT_NE(log.find("共读取[6]条信息，其中[2]条信息正确"), std::string::npos) << log;
  ASSERT_EQ(rows->GetCount(), 2);
  IPtr<IVKGXHLTaxItem> row;
  // Index 1 is the row with 500, 0.1 and 7. The rate 0.1 is read as a fraction and becomes 10.
  // Computing the tax would give 50, so the 7 shows that a tax given in the file wins.
  rows->GetItem(1, row);
  // The file's tax is kept; the taxable income is computed (default ratio).
  EXPECT_EQ(row->GetSL(), rtl::Currency::Parse("10"));
  EXPECT_EQ(row->GetYNSSDE(), rtl::Currency::Parse("500"));
  EXPECT_EQ(row->GetYNSE(), rtl::Currency::Parse("7"));
}

TEST_F(VKFileTest, EachRegisterRefusesTheOthersList) {
  IPtr<IVKGXHLCompItem> company = Company("600001", "甲");
  // Neither list is saved first, because the refusal depends on the type of the list and not on
  // what is stored.
  IPtr<IVKGXHLCompItems> companies = CompList({company.Get()});
  IPtr<IVKGXHLTaxItems> dividends = TaxList({Dividend(company.Get(), "10").Get()});

  auto companiesOut = FileInfo(Path("x.xlsx"));
  companiesOut->SetData(companies.Get());
  EXPECT_EQ(tax->ExportObject(companiesOut.Get(), nullptr), -1);
  EXPECT_EQ(Message(tax.Get()), "不支持的数据集类型。");
  auto dividendsOut = FileInfo(Path("y.xlsx"));
  dividendsOut->SetData(dividends.Get());
  EXPECT_EQ(comp->ExportObject(dividendsOut.Get(), nullptr), -1);
  EXPECT_EQ(Message(comp.Get()), "不支持的数据集类型。");
  // The type is checked before the file is created, so a refused export leaves no empty workbook
  // behind.
  EXPECT_FALSE(std::filesystem::exists(Path("x.xlsx")));
  EXPECT_FALSE(std::filesystem::exists(Path("y.xlsx")));

  IPtr<IPrintInfo> print;
  NewPrintInfo(print);
  print->SetItems(companies.Get());
  EXPECT_EQ(tax->PrintObject(print.Get(), nullptr), -1);
  EXPECT_EQ(Message(tax.Get()), "不支持的数据集类型。");
  // The same print info is used with the other list, so the refusal does not depend on how the
  // info was made.
  print->SetItems(dividends.Get());
  EXPECT_EQ(comp->PrintObject(print.Get(), nullptr), -1);
  EXPECT_EQ(Message(comp.Get()), "不支持的数据集类型。");
}

TEST_F(VKFileTest, BothRegistersPrint) {
  IPtr<IVKGXHLCompItem> company = Company("600001", "甲");
  StoreCompanies({company.Get()});
  // The rows are temporaries whose own references end with this statement. The list has to hold a
  // reference to each for the print below.
  IPtr<IVKGXHLTaxItems> dividends =
      TaxList({Dividend(company.Get(), "10").Get(), Dividend(company.Get(), "20").Get()});
  IPtr<IPrintInfo> print;
  NewPrintInfo(print);
  {
    // The output target applies while this object lives. The braces end it before the second
    // register prints to its own file.
    host::TPrintOutputScope target(Path("dividends.pdf"));
    print->SetItems(dividends.Get());
    ASSERT_EQ(tax->PrintObject(print.Get(), nullptr), 0) << Message(tax.Get());
    EXPECT_EQ(host::LastPrint().records, 2);
  }
  {
    host::TPrintOutputScope target(Path("companies.pdf"));
    print->SetItems(CompList({company.Get()}).Get());
    ASSERT_EQ(comp->PrintObject(print.Get(), nullptr), 0) << Message(comp.Get());
    EXPECT_EQ(host::LastPrint().records, 1);
    // An empty list is an error with its own message and not a print of zero records.
    print->SetItems(CompList({}).Get());
    EXPECT_EQ(comp->PrintObject(print.Get(), nullptr), -1);
    EXPECT_EQ(Message(comp.Get()), "没有可处理的数据！");
  }
  EXPECT_TRUE(std::filesystem::exists(Path("dividends.pdf")));
  EXPECT_TRUE(std::filesystem::exists(Path("companies.pdf")));
}

}  // namespace
}  // namespace tax::testing
