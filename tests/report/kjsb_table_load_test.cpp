// The report table's load: the statement with the revision of a corrected
// month, the search condition, and the join of the current rows with the
// earlier declaration's.
#include <string>
#include <vector>

#include "host/report/ReportService.h"
#include "tests/host/report_pdftext.h"
#include "tests/report/kjsb_table_fixture.h"

namespace tax::testing {
namespace {

using Rows = std::vector<std::string>;

// Checks the statement that the report table's manager builds and the rows its load returns.
// DoGetLoadSQL is tested on its text alone, while LoadReportObjects runs the statement. For a
// corrected month the load also reads the change table, at a revision worked out from the SBZB
// records, and sets the earlier declared tax beside the current rows. Table rows and declaration
// records therefore have to be in place before a load. The tests reach the manager through
// Table(), which asks the tax service anew on each call.
TEST_F(KJSBTableTest, TheTaxServiceHandsOutOneTableManager) {
  IPtr<ITaxKJSBManager> a = Table(), b = Table();
  ASSERT_TRUE(a);
  // Other tests rely on this: they call one Table() and read the error text through another, which
  // works only on the same object.
  EXPECT_EQ(a.Get(), b.Get());
  std::string caption, table, bg;
  a->GetCaption(caption);
  a->GetTableName(table);
  a->GetBGTableName(bg);
  EXPECT_EQ(caption, "扣缴所得税报告表");
  EXPECT_EQ(table, "KJSDSBGB");
  EXPECT_EQ(bg, "KJSDSBGBBG");
}

// In "1001 202403 03-16 40 400" the 40 is the earlier declared tax and the 400 the current
// payable. 1001 has two rows in the month, so the start of the period has to take part in the
// match, or 30 and 40 could land on the wrong row.
TEST_F(KJSBTableTest, ACorrectedMonthShowsEachRowBesideItsEarlierRow) {
  SeedCorrected();
  // Revision 1 of the change table; 1003 is new, 1002 was declared before
  // and is shown with its declared tax and nothing payable.
  EXPECT_EQ(Merged(Months("202403", "202403").Get()),
            (Rows{"1001 202403 03-01 30 300", "1001 202403 03-16 40 400",
                  "1003 202403 03-01 0 500", "1002 202403 03-01 50 0"}));
}

// The rows of 1001 differ only in month and period, so a match by taxpayer alone would mix up
// their declared tax. The row of 1002, found only in the earlier declaration, comes after the
// current rows.
TEST_F(KJSBTableTest, OverSeveralMonthsEachRowMeetsItsOwnMonthAndPeriod) {
  SeedCorrected();
  // 202401 was never corrected: its row keeps no declared tax and its stale
  // change-table row is not shown, though the range starts with it.
  EXPECT_EQ(Merged(Months("202401", "202403").Get()),
            (Rows{"1001 202401 01-01 0 90", "1001 202402 02-01 10 100", "1001 202402 02-16 20 200",
                  "1001 202403 03-01 30 300", "1001 202403 03-16 40 400",
                  "1003 202403 03-01 0 500", "1002 202403 03-01 50 0"}));
}

TEST_F(KJSBTableTest, AMonthNeverCorrectedReadsTheCurrentTableOnly) {
  SeedCorrected();
  EXPECT_EQ(Merged(Months("202401", "202401").Get()), (Rows{"1001 202401 01-01 0 90"}));
  // Without a condition: the open month, corrected in the sample.
  EXPECT_EQ(Merged(nullptr).size(), 4u);
}

TEST_F(KJSBTableTest, AFailedQueryOfTheDeclarationRecordsFailsTheLoad) {
  SeedCorrected();
  // Without the records the load cannot tell whether the month was corrected. It has to fail,
  // because going on as if it were uncorrected would show rows without their declared tax.
  Exec("ALTER TABLE SBZB RENAME TO SBZB_GONE");
  IPtr<ITaxKJSBManager> m = Table();
  IPtr<ITaxItems> items;
  EXPECT_EQ(m->LoadReportObjects(items, true, false, Months("202403", "202403").Get(), nullptr,
                                 nullptr),
            -1);
  EXPECT_EQ(Code(m.Get()), kErrQueryFailed) << Error(m.Get());
  EXPECT_EQ(Error(m.Get()), "查询数据库信息失败！");
  // After a failure the list may be null or empty; both are accepted, but rows are not.
  EXPECT_EQ(items ? items->GetCount() : 0, 0);
}

struct TRevisionCase {
  // The newest record is left out, whatever its state. In the first case 0 and 1 are accepted
  // before it, so revision 2 is read; in the third only 0 is, which gives 1. With no accepted
  // earlier record the revision is 0.
  const char* records;  // SBZB rows of 202403: (XZCS, SBFKBZ, KKFKBZ), ...
  int revision;         // the change table's revision read
};

TEST_F(KJSBTableTest, TheRevisionReadFollowsTheNewestAcceptedEarlierDeclaration) {
  const TRevisionCase cases[] = {
      {"(0,3,1),(1,3,3),(2,0,0)", 2},  // accepted 0 and 1 before the newest 2
      {"(0,3,1)", 0},                  // nothing but the newest
      {"(0,3,1),(1,2,1),(2,0,0)", 1},  // 1 was not accepted
      {"", 0},                         // no record at all
  };
  for (const TRevisionCase& c : cases) {
    // The cases share one database, so records of the previous case would otherwise count in this
    // one.
    Exec("DELETE FROM SBZB WHERE SDYF = '202403' AND BBLB = 'SB0603'");
    std::string values = c.records;
    if (!values.empty()) {
      std::string sql;
      // Cuts the text at its brackets: "(0,3,1),(1,3,3)" gives "0,3,1" and then "1,3,3". Each
      // piece goes into the VALUES list as it stands, so it must hold exactly the three numbers in
      // the column order XZCS, SBFKBZ, KKFKBZ.
      for (size_t at = values.find('('); at != std::string::npos; at = values.find('(', at + 1)) {
        const std::string triple = values.substr(at + 1, values.find(')', at) - at - 1);
        sql += "INSERT INTO SBZB (KJYWRID, SDYF, BBLB, XZCS, SBFKBZ, KKFKBZ) VALUES (1, '202403', "
               "'SB0603', " + triple + ");";
      }
      Exec(sql);
    }
    std::string sql;
    // Only the statement is built, so the change table needs no rows. The last argument selects
    // that table, the one before it the form with sums.
    ASSERT_EQ(TableImpl()->DoGetLoadSQL(sql, "", Months("202403", "202403").Get(), false, true), 0)
        << Error(Table().Get());
    EXPECT_NE(sql.find("FROM KJSDSBGBBG t"), std::string::npos) << sql;
    EXPECT_NE(sql.find(" and t.XZCS = " + std::to_string(c.revision)), std::string::npos)
        << c.records << ": " << sql;
  }
}

TEST_F(KJSBTableTest, TheStatementOfTheCurrentTableHasNoRevisionAndAnOrderOfItsKey) {
  std::string sql;
  ASSERT_EQ(TableImpl()->DoGetLoadSQL(sql, "", Months("202402", "202403").Get(), false, false), 0);
  EXPECT_EQ(sql.find("XZCS"), std::string::npos) << sql;
  EXPECT_NE(sql.find("ORDER BY t.SDXM, t.NSRID, t.SDYF, t.QSRQ, t.ZZRQ, t.WYID"), std::string::npos)
      << sql;
  // Over several months no single number fits, as each month may have been corrected a different
  // number of times. The revision is then looked up inside the statement as the highest one in the
  // change table.
  ASSERT_EQ(TableImpl()->DoGetLoadSQL(sql, "", Months("202402", "202403").Get(), false, true), 0);
  EXPECT_NE(sql.find("t.XZCS = (select max(m.XZCS) from KJSDSBGBBG m"), std::string::npos) << sql;
  // With the sums requested the statement adds up columns instead of listing rows; adding 0.0
  // makes the result a floating-point value even where the stored amounts are whole numbers.
  ASSERT_EQ(TableImpl()->DoGetLoadSQL(sql, "", Months("202403", "202403").Get(), true, false), 0);
  EXPECT_NE(sql.find("SELECT SUM(SRE)+0.0 AS TotalSRE"), std::string::npos) << sql;
}

TEST_F(KJSBTableTest, EveryValueOfTheConditionAndTheCodesReachesTheStatementQuoted) {
  IPtr<ITaxKJSBManager> m = Table();
  // This list sits on the manager and applies in addition to the condition's own SDXM. It is split
  // at the commas, and each part becomes a literal of its own.
  m->SetSDXMText("0101,01'02");
  IPtr<ITaxQueryCondition> c = Months("202403", "202403");
  c->SetXM("O'Brien");
  // Only the comma separates codes, so this gives two literals. The second keeps its brackets and
  // quotes as plain text, and the OR never becomes part of the statement.
  c->SetSDXM("0101,x') OR ('1'='1");
  // A group of types, not a single one, has to turn into an IN list on the register's column.
  c->SetZZLXGroup(tsYes);
  std::string sql;
  ASSERT_EQ(TableImpl()->DoGetLoadSQL(sql, "", c.Get(), false, false), 0) << Error(m.Get());
  EXPECT_NE(sql.find("n.XM LIKE '%O''Brien%'"), std::string::npos) << sql;
  EXPECT_NE(sql.find("t.SDXM IN ('0101','x'') OR (''1''=''1')"), std::string::npos) << sql;
  EXPECT_NE(sql.find(" and t.SDXM in ('0101','01''02')"), std::string::npos) << sql;
  EXPECT_NE(sql.find(" AND n.ZZLX in ('"), std::string::npos) << sql;
  // The statement runs: every quote was doubled.
  IPtr<ITaxItems> items;
  EXPECT_EQ(m->LoadReportObjects(items, true, false, c.Get(), nullptr, nullptr), 0) << Error(m.Get());
}

TEST_F(KJSBTableTest, ASearchForASpecialTaxpayerKeepsItsRowsWithoutARegisterRow) {
  IPtr<IZZLXCodeDict> zzlx;
  GetZZLXCodeDict(zzlx);
  const std::string id = zzlx->GetSpecialNSRID2();
  // Both rows have the same item and period. The second, of an ordinary taxpayer, is there to be
  // filtered out.
  Exec("INSERT INTO KJSDSBGB (KJYWRID, NSRID, SDXM, SDYF, QSRQ, ZZRQ, SJYNSE) VALUES (1, '" + id +
       "', '0701', '202403', '2024-03-01', '2024-03-31', 8), (1, '1001', '0701', '202403', "
       "'2024-03-01', '2024-03-31', 9)");
  // Name and type are normally looked up in the register, where the special taxpayer has no row.
  // Both the exact and the partial search must therefore recognise its name and still return its
  // row.
  for (bool exact : {true, false}) {
    IPtr<ITaxQueryCondition> c = Months("202403", "202403");
    c->SetPreciseQuery(exact);
    c->SetXM(zzlx->GetSpecialXM2());
    const Rows rows = Merged(c.Get());
    ASSERT_EQ(rows.size(), 1u) << exact;
    // Merged starts each line with the taxpayer id, so comparing the beginning is enough to tell
    // whose row was kept.
    EXPECT_EQ(rows[0].substr(0, id.size()), id);
  }
  IPtr<ITaxQueryCondition> c = Months("202403", "202403");
  c->SetZZLX(zzlx->GetSpecialZZLX());
  EXPECT_EQ(Merged(c.Get()).size(), 1u);
}

TEST_F(KJSBTableTest, TheSpecialTaxpayersTakeTheDictionaryData) {
  IPtr<IZZLXCodeDict> zzlx;
  GetZZLXCodeDict(zzlx);
  IPtr<ITaxKJSBManager> m = Table();
  IPtr<ITaxItem> row;
  ASSERT_EQ(m->NewTaxItem(row, "0701"), 0);
  // This id is answered from the code dictionary, so no register row is needed for the name, the
  // number or the type.
  ASSERT_EQ(m->UpdateNsrInfo(zzlx->GetSpecialNSRID2(), row.Get(), true, 0), 0) << Error(m.Get());
  EXPECT_EQ(row->GetXM(), zzlx->GetSpecialXM2());
  EXPECT_EQ(row->GetZZHM(), zzlx->GetSpecialZZHM2());
  EXPECT_EQ(row->GetZZLX(), zzlx->GetSpecialZZLX());
  // The first only for a listed company: the sample agent is none, so the
  // register is asked and has no such taxpayer.
  ASSERT_EQ(m->NewTaxItem(row, "0701"), 0);
  EXPECT_EQ(m->UpdateNsrInfo(zzlx->GetSpecialNSRID1(), row.Get(), true, 0), -1);
  Exec("UPDATE KJYWRXXB SET SFSSGS = 1 WHERE KJYWRID = 1");
  std::string error;
  // The flag was changed behind the session's back; opening the agent again makes the session take
  // it up before the same call is repeated.
  ASSERT_TRUE(Host().Session().OpenAgent(1, error)) << error;
  ASSERT_EQ(m->UpdateNsrInfo(zzlx->GetSpecialNSRID1(), row.Get(), true, 0), 0) << Error(m.Get());
  EXPECT_EQ(row->GetXM(), zzlx->GetSpecialXM1());
}

TEST_F(KJSBTableTest, ASpecialIndustryRowShowsAsItsTaxpayersWageCategory) {
  IPtr<ISDXMCodeDict> codes;
  GetSDXMCodeDict(codes);
  // Both rows store the same code, so a difference in the text shown can come only from the
  // taxpayer.
  Exec("INSERT INTO KJSDSBGB (KJYWRID, NSRID, SDXM, SDYF, QSRQ, ZZRQ) VALUES "
       "(1, '1001', '" + codes->GetTDHYCode() + "', '202403', '2023-01-01', '2023-12-31'), "
       "(1, '1006', '" + codes->GetTDHYCode() + "', '202403', '2023-01-01', '2023-12-31')");
  IPtr<ITaxKJSBManager> m = Table();
  IPtr<ITaxItems> items;
  ASSERT_EQ(m->LoadReportObjects(items, true, false, nullptr, nullptr, nullptr), 0) << Error(m.Get());
  ASSERT_EQ(items->GetCount(), 2);
  std::vector<std::string> shown;
  for (int32_t i = 0; i < 2; ++i) {
    IPtr<ITaxItem> item;
    items->GetTaxItem(i, item);
    std::string text;
    // The text is asked by field, not read from the item, because the caption depends on the row's
    // taxpayer and not on SDXM alone.
    m->GetColumnTextByField(item.Get(), "SDXM", text);
    shown.push_back(text);
  }
  // The order matters here: 1001 comes first and takes the ZCGZXJ caption, 1006 second with the
  // WJRYGZXJ one.
  EXPECT_EQ(shown, (Rows{codes->GetZCGZXJCaption(), codes->GetWJRYGZXJCaption()}));
}

TEST_F(KJSBTableTest, ARefreshedLoadKeepsTheSpecialTaxpayerAndSkipsRowsWithoutItem) {
  IPtr<IZZLXCodeDict> zzlx;
  GetZZLXCodeDict(zzlx);
  Exec("INSERT INTO KJSDSBGB (KJYWRID, NSRID, SDXM, SDYF, QSRQ, ZZRQ) VALUES "
       "(1, '" + zzlx->GetSpecialNSRID2() + "', '0701', '202403', '2024-03-01', '2024-03-31'), "
       "(1, '1001', '', '202403', '2024-03-01', '2024-03-31'), "
       "(1, '9999', '0101', '202403', '2024-03-01', '2024-03-31')");
  IPtr<ITaxKJSBManager> m = Table();
  IPtr<ITaxItems> items, errors;
  // The error list is passed as a plain pointer, so the caller has to create it before the load.
  m->NewTaxItems(errors);
  ASSERT_EQ(m->LoadReportObjects(items, true, true, nullptr, nullptr, errors.Get()), 0)
      << Error(m.Get());
  // Of the three rows one loads and one becomes an error. The row with an empty SDXM appears in
  // neither list, so the two counts need not add up to the rows read.
  ASSERT_EQ(items->GetCount(), 1);
  IPtr<ITaxItem> special;
  items->GetTaxItem(0, special);
  EXPECT_EQ(special->GetXM(), zzlx->GetSpecialXM2());
  EXPECT_EQ(special->GetZZHM(), zzlx->GetSpecialZZHM2());
  // The row of a taxpayer the register does not know goes to the error list.
  ASSERT_EQ(errors->GetCount(), 1);
  IPtr<ITaxItem> unknown;
  errors->GetTaxItem(0, unknown);
  EXPECT_EQ(unknown->GetNSRID(), "9999");
}


TEST_F(KJSBTableTest, TheCorrectedMonthPrintsWithTheDeclaredTaxBesideThePayable) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  SeedCorrected();
  IPtr<ITaxKJSBManager> m = Table();
  IPtr<ITaxItems> items;
  // The refresh argument is false here, so the load does not look up the taxpayers again as the
  // refreshed load above does.
  ASSERT_EQ(m->LoadReportObjects(items, true, false, nullptr, nullptr, nullptr), 0) << Error(m.Get());
  IPtr<IPrintInfo> info;
  m->NewPrintInfoWithItems(info);
  ASSERT_TRUE(info);
  info->SetItems(items.Get());
  // Printing goes through services that the host's factory hands out, so they are registered
  // before PrintObjects is called.
  host::RegisterReportServices(Host().FactoryImpl());
  const std::string out = Host().WorkDir() + "/kjsb.pdf";
  {
    // The output target lasts only for this block, and the PDF is read after it has ended.
    host::TPrintOutputScope target(out);
    ASSERT_EQ(m->PrintObjects(info.Get(), 0, nullptr), 0) << Error(m.Get());
  }
  std::string text;
  for (const std::string& page : PdfPages(out)) text += page;
  EXPECT_EQ(Occurrences(text, "扣缴个人所得税报告表"), 1) << text;
  // 300 + 400 + 500 + 0 = 1,200 payable, and the declared tax is 30 + 40 + 0 + 50 = 120. The row
  // of 1002 adds only to the declared tax, the row of 1003 only to the payable.
  EXPECT_EQ(Occurrences(text, "1,200.00"), 2) << text;  // the payable: section and report
  EXPECT_EQ(Occurrences(text, "120.00"), 2) << text;    // the declared tax likewise
}

}  // namespace
}  // namespace tax::testing
