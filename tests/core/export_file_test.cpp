// Export of a month's records to a spreadsheet and a text file: the visible
// columns, money as numbers, column formats, stored texts through the
// second export, the refusals, and an export imported again giving the same
// stored values.
#include <zip.h>

#include "frame/f_ColumnIntf.h"
#include "frame/f_ListImpl.h"
#include "host/files/TextService.h"
#include "tests/core/import_fixture.h"

namespace tax::testing {
namespace {

// Exports three stored records of the open month through the manager and reads the written files
// back to check them. StoreRecords saves the records, Month loads them again, and Export hands
// that list to the manager, so a test needs the first two calls before the third. ReadSheet and
// SheetXml look at the finished workbook from two sides: cell contents through a reading service,
// column formats and the frozen row through the raw XML. Stored and ExportRule serve the round
// trip, where the exported file is imported, saved and compared with the table as it was before.
class ExportFileTest : public IOTest {
 protected:
  // Records of the open month made and stored through the manager.
  void StoreRecords() {
    IPtr<ITaxItems> made;
    mgr->NewTaxItems(made);
    struct Rec {
      const char *zzhm, *sre, *sjynse;
      int32_t cgyfs;
      bool sfbz;
    };
    // The rows differ so that later checks can tell them apart: 8000.5 less 90.25 gives the
    // 7910.25 expected after export, the second row has a false SFBZ, and the third has a zero tax
    // and a CGYFS of 13.
    const Rec recs[] = {{kZhangWei, "8000.5", "90.25", 2, true},
                        {kWangFang, "12000", "345.6", 0, false},
                        {kLiNa, "5000", "0", 13, true}};
    for (const Rec& r : recs) {
      IPtr<ITaxItem> item;
      ASSERT_EQ(mgr->NewTaxItem(item, "0101"), 0) << ErrorText();
      // The taxpayer is looked up by a joined key, "201_" and then the number. The "201" part
      // comes back as a column of its own in the second export.
      ASSERT_EQ(mgr->UpdateNsrInfo(std::string("201_") + r.zzhm, item.Get(), false, 0), 0)
          << ErrorText();
      item->SetSRE(Money(r.sre));
      item->SetSRE_CJ(Money("5000"));
      item->SetSJYNSE(Money(r.sjynse));
      item->SetSL(Money("3"));
      item->SetGZFDBL(0.25);
      item->SetPropTextByName("CGYFS", std::to_string(r.cgyfs));
      item->SetPropTextByName("SFBZ", r.sfbz ? "1" : "0");
      item->SetPropTextByName("LRSJ", "2024-03-05 10:00:00");
      item->SetPropTextByName("DKSJ", "08:30:00");
      item->SetTagValue("SAVETYPE", "INSERT");
      made->Add(item.Get());
    }
    ASSERT_EQ(mgr->SaveObjects(made.Get(), "SAVETYPE=INSERT;", nullptr), 0) << ErrorText();
  }
  IPtr<ITaxItems> Month() {
    IPtr<ITaxItems> loaded;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in void
    // functions. After a failure the test goes on with whatever was loaded.
    EXPECT_EQ(mgr->LoadObjects(loaded, true, true, nullptr, nullptr, nullptr), 0) << ErrorText();
    return loaded;
  }
  // Every stored column of every row, in NSRID order.
  std::string Stored() {
    // quote() turns NULL into the word NULL. Without it one NULL column would make the whole
    // joined row NULL, and group_concat would leave that row out unnoticed. It also keeps types
    // apart: a text shows as '1001', a number as 1.
    return Scalar(
        "SELECT group_concat(r, char(10)) FROM (SELECT quote(KJYWRID)||','||quote(NSRID)||','||"
        "quote(SDXM)||','||quote(SDYF)||','||quote(KJYF)||','||quote(ZZLX)||','||quote(GJ)||','||"
        "quote(SRE)||','||quote(SRE_CJ)||','||quote(SJYNSE)||','||quote(SL)||','||quote(GZFDBL)||"
        "','||quote(QSRQ)||','||quote(ZZRQ)||','||quote(SKFDFS)||','||quote(CGYFS)||','||"
        "quote(SFBZ)||','||quote(LRSJ)||','||quote(DKSJ)||','||quote(LRYF)||','||quote(CBBZ) AS r"
        " FROM TESTMXB ORDER BY NSRID)");
  }
  int32_t Export(const std::string& file, ITaxItems* list) {
    IPtr<host::files::THostImportExportInfo> info = Info(file, "");
    info->SetItems(list);
    return mgr->ExprotObjects(info.Get(), nullptr);
  }
  // The captions of the visible columns, as the import rule of an export.
  std::string ExportRule() {
    IPtr<IColumnInfos> columns;
    mgr->GetColumnInfos(columns);
    std::string rule = "1";
    // Hidden columns are skipped just as the export skips them, so the captions line up with the
    // file's columns. The result has the form "1|所得项目|...".
    for (int32_t i = 0; i < columns->GetCount(); ++i) {
      IPtr<IColumnInfo> column;
      if (columns->GetColumn(i, column) && column->GetVisible()) rule += "|" + column->GetCaption();
    }
    return rule;
  }
  // The file's first sheet through a service of its own.
  IPtr<IFileCells> ReadSheet(const std::string& file) {
    IPtr<host::files::THostExcelService> reader(
        TInterfacedObject::Construct<host::files::THostExcelService>());
    EXPECT_TRUE(reader->LoadFromFile(file)) << reader->GetLastError();
    IPtr<IExcelCells> workbook;
    reader->GetWorkbook(workbook);
    IPtr<IFileCells> sheet;
    workbook->GetSheet(sheet);
    return sheet;
  }
  // The <col> entry of sheet column n (from 1); empty when there is none.
  static std::string ColumnEntry(const std::string& xml, int n) {
    // The closing quote after each number keeps column 1 from matching column 10. An entry
    // spanning several columns, such as min 1 and max 3, is not found either and gives an empty
    // text.
    const std::string head =
        "<col min=\"" + std::to_string(n) + "\" max=\"" + std::to_string(n) + "\"";
    const size_t at = xml.find(head);
    return at == std::string::npos ? std::string() : xml.substr(at, xml.find("/>", at) - at);
  }
  std::string SheetXml(const std::string& file) {
    zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, nullptr);
    if (!za) return "<no zip>";
    zip_file_t* f = zip_fopen(za, "xl/worksheets/sheet1.xml", 0);
    std::string xml(1 << 20, '\0');
    // The buffer holds at most 1 MiB of the sheet and is then cut to the bytes read. An entry that
    // cannot be opened gives an empty text, which differs from the "<no zip>" of an archive that
    // cannot be opened.
    xml.resize(f ? static_cast<size_t>(zip_fread(f, xml.data(), xml.size())) : 0);
    if (f) zip_fclose(f);
    // Closes the archive without writing anything back to it.
    zip_discard(za);
    return xml;
  }
};

TEST_F(ExportFileTest, VisibleColumnsWithMoneyAsNumbers) {
  StoreRecords();
  IPtr<ITaxItems> month = Month();
  ASSERT_EQ(Export(Path("month.xlsx"), month.Get()), 0) << ErrorText();
  // A successful export leaves a message too, so the return value 0 tells success and the error
  // code does not.
  EXPECT_EQ(ErrorCode(), kErrMessage);
  EXPECT_EQ(ErrorText(), "成功导出3条信息。");

  IPtr<IFileCells> sheet = ReadSheet(Path("month.xlsx"));
  // One header row and three records. GetText takes the column first and then the row, both from
  // 0.
  EXPECT_EQ(sheet->GetRowCount(), 4);
  // Hidden columns take no sheet column: the first visible one is first.
  EXPECT_EQ(sheet->GetText(0, 0), "所得项目");
  EXPECT_EQ(sheet->GetText(5, 0), "证照号码");
  EXPECT_EQ(sheet->GetText(7, 0), "收入额");
  EXPECT_EQ(sheet->GetText(0, 1), "正常工资薪金");
  EXPECT_EQ(sheet->GetText(1, 1), "2024年03月");
  EXPECT_EQ(sheet->GetText(5, 1), kZhangWei);
  IPtr<IFileCell> id, sre, sfhj;
  sheet->GetCell(5, 1, id);
  sheet->GetCell(7, 1, sre);
  EXPECT_EQ(id->GetKind(), fckText);
  EXPECT_EQ(sre->GetKind(), fckNumber);
  // 8000.5 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(sre->GetFloat(), 8000.5);
  const int32_t last = sheet->GetColCount() - 1;
  EXPECT_EQ(sheet->GetText(last - 1, 0), "税后合计");
  EXPECT_EQ(sheet->GetText(last - 1, 1), "7910.25");  // SRE - SJYNSE, a number

  // Only the column marked for the sheet format (证照号码, sheet column 6) is formatted.
  const std::string xml = SheetXml(Path("month.xlsx"));
  EXPECT_NE(ColumnEntry(xml, 6).find("style="), std::string::npos) << xml.substr(0, 600);
  // An empty entry passes as well: a column without a <col> element has no style.
  EXPECT_EQ(ColumnEntry(xml, 1).find("style="), std::string::npos) << xml.substr(0, 600);
  // Written as a list: the header row frozen.
  EXPECT_NE(xml.find("ySplit=\"1\""), std::string::npos) << xml.substr(0, 600);
}

TEST_F(ExportFileTest, TextFileHasTheSameRows) {
  StoreRecords();
  IPtr<ITaxItems> month = Month();
  ASSERT_EQ(Export(Path("month.csv"), month.Get()), 0) << ErrorText();
  IPtr<host::files::THostTextService> reader(
      TInterfacedObject::Construct<host::files::THostTextService>());
  ASSERT_TRUE(reader->LoadFromFile(Path("month.csv"))) << reader->GetLastError();
  IPtr<IFileCells> cells;
  reader->GetCells(cells);
  EXPECT_EQ(cells->GetRowCount(), 4);
  // Row 2 is the second record, as row 0 holds the captions. Its false SFBZ is written as the word
  // 否, not as 0.
  EXPECT_EQ(cells->GetText(5, 2), kWangFang);
  EXPECT_EQ(cells->GetText(7, 2), "12000");
  EXPECT_EQ(cells->GetText(16, 2), "否");
}

TEST_F(ExportFileTest, SecondExportWritesStoredValues) {
  StoreRecords();
  IPtr<ITaxItems> month = Month();
  IPtr<host::files::THostImportExportInfo> info = Info(Path("stored.xlsx"), "");
  info->SetItems(month.Get());
  IPtr<IColumnInfos> columns;
  mgr->GetColumnInfos(columns);
  ASSERT_EQ(mgr->DoExprotObjects2(info.Get(), columns, nullptr), 0) << ErrorText();
  IPtr<IFileCells> sheet = ReadSheet(Path("stored.xlsx"));
  // The ordinary export shows these same cells as 正常工资薪金 and 2024年03月; here the codes are written
  // as stored.
  EXPECT_EQ(sheet->GetText(0, 1), "0101");
  EXPECT_EQ(sheet->GetText(1, 1), "202403");
  EXPECT_EQ(sheet->GetText(4, 1), "201");
  // Every visible column is formatted.
  const std::string xml = SheetXml(Path("stored.xlsx"));
  EXPECT_NE(ColumnEntry(xml, 1).find("style="), std::string::npos) << xml.substr(0, 600);

  // The taxpayer columns and the defaults of the stored texts.
  IPtr<ITaxItem> zhang;
  month->GetTaxItem(0, zhang);
  std::string text;
  impl->GetNsrColumnText(columns, zhang.Get(), columns->IndexOfCaption("税后合计"), text);
  EXPECT_EQ(text, "7910.25");
  impl->GetNsrColumnText(columns, zhang.Get(), columns->IndexOfCaption("部门"), text);
  EXPECT_EQ(text, "研发部");
  // An index equal to the count is one past the last column. That and a null item both give an
  // empty text, not an error.
  impl->GetNsrColumnText(columns, zhang.Get(), columns->GetCount(), text);
  EXPECT_EQ(text, "");
  impl->GetNsrColumnText(columns, nullptr, 0, text);
  EXPECT_EQ(text, "");
}

TEST_F(ExportFileTest, MoneyColumnWithoutANumberIsZero) {
  StoreRecords();
  IPtr<ITaxItems> month = Month();
  IPtr<IItems> list;
  NewItems(list);
  // The column interface is asked of the list object itself, so this export uses a column set
  // built here and not the manager's.
  IPtr<IColumnInfos> columns = Supports<IColumnInfos>(list);
  IPtr<IColumnInfo> name;
  columns->NewColumn(name);
  name->SetCaption("姓名");
  name->SetName("XM");
  // XM holds a name, so as a money column it has no number to show and each of the three records
  // gives 0.
  name->SetDataType(cdtMoney);
  ASSERT_EQ(columns->Add(name.Get()), 0) << columns->GetLastError();
  IPtr<host::files::THostImportExportInfo> info = Info(Path("zero.csv"), "");
  info->SetItems(month.Get());
  ASSERT_EQ(mgr->DoExprotObjects2(info.Get(), columns, nullptr), 0) << ErrorText();
  std::ifstream in(Path("zero.csv"));
  std::stringstream ss;
  ss << in.rdbuf();
  // Compares the whole file, so line ends, the break after the last row and the absence of a byte
  // order mark are all fixed.
  EXPECT_EQ(ss.str(), "姓名\r\n0\r\n0\r\n0\r\n");

  // No visible column: refused before any file is written.
  name->SetVisible(false);
  EXPECT_EQ(mgr->DoExprotObjects2(info.Get(), columns, nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrMessage);
  EXPECT_EQ(ErrorText(), "没有可导出的列，请检查列设置！");
}

TEST_F(ExportFileTest, Refusals) {
  StoreRecords();
  IPtr<ITaxItems> month = Month();
  IPtr<ITaxItems> none;
  mgr->NewTaxItems(none);
  EXPECT_EQ(Export(Path("none.xlsx"), none.Get()), -1);
  EXPECT_EQ(ErrorText(), "没有可处理的数据！");
  EXPECT_EQ(Export(Path("none.xlsx"), nullptr), -1);
  EXPECT_EQ(ErrorText(), "没有可处理的数据！");
  // Both refused calls used this path, so one check covers the empty list and the null list.
  EXPECT_FALSE(std::filesystem::exists(Path("none.xlsx")));

  IPtr<host::files::THostImportExportInfo> info = Info(Path("x.pdf"), "");
  info->SetItems(month.Get());
  // The records are valid, so the refusal can come only from the kind of file.
  info->SetFileKind(3);
  EXPECT_EQ(mgr->ExprotObjects(info.Get(), nullptr), -1);
  EXPECT_EQ(ErrorText(), "不支持该类型文件的导出。");

  // Failed saves say why, for both kinds.
  for (const char* name : {"no/such/folder/month.csv", "no/such/folder/month.xlsx"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Export(Path(name), month.Get()), -1);
    EXPECT_EQ(ErrorCode(), kErrMessage);
    // rfind with position 0 tests for a prefix; the reason that follows may vary, but it must name
    // the folder.
    EXPECT_EQ(ErrorText().rfind("写文件失败，失败原因：", 0), 0u) << ErrorText();
    EXPECT_NE(ErrorText().find("no/such/folder"), std::string::npos) << ErrorText();
  }

  // An entry that is no tax item.
  IPtr<IItems> mixed;
  NewItems(mixed);
  // The info object merely serves as something that is not a tax item. The failure is reported as
  // an exception with the method's name in front, unlike the plain messages above.
  mixed->Add(info.Get());
  IPtr<host::files::THostImportExportInfo> bad = Info(Path("mixed.xlsx"), "");
  bad->SetItems(mixed.Get());
  EXPECT_EQ(mgr->ExprotObjects(bad.Get(), nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrException);
  EXPECT_EQ(ErrorText().rfind("[TTaxItemManager.DoExprotObjects]", 0), 0u) << ErrorText();
}

TEST_F(ExportFileTest, ExportImportedAgainGivesTheSameStoredValues) {
  StoreRecords();
  const std::string before = Stored();
  // Makes sure there are rows to compare; two empty results would also be equal.
  ASSERT_EQ(before.substr(0, 11), "1,'1001','0") << before;
  for (const char* name : {"again.xlsx", "again.csv"}) {
    SCOPED_TRACE(name);
    // Loaded anew in each pass, so the text file is made from the records that the workbook's
    // import saved.
    IPtr<ITaxItems> month = Month();
    ASSERT_EQ(Export(Path(name), month.Get()), 0) << ErrorText();
    month = nullptr;
    // With the old rows left in the table, the final comparison would not show what the import
    // saved.
    Exec("DELETE FROM TESTMXB");
    // Drops the list of the previous pass, so that what is checked and saved below comes from this
    // import.
    items = nullptr;
    ASSERT_EQ(Import(Path(name), ExportRule()), 0) << ErrorText();
    ASSERT_EQ(Ids(), "1001,1002,1003") << Log();
    EXPECT_EQ(Log().find("行:"), std::string::npos) << Log();  // no row refused, no note
    ASSERT_EQ(mgr->SaveObjects(items.Get(), "SAVETYPE=INSERT;", nullptr), 0) << ErrorText();
    EXPECT_EQ(Stored(), before);
  }
}

}  // namespace
}  // namespace tax::testing
