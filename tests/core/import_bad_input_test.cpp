// Bad input to an import: refusals of the whole import with their codes,
// and rows refused with a clear message in the log while the other rows are
// read. Nothing of a refused row reaches the list.
#include "tests/core/import_fixture.h"

namespace tax::testing {
namespace {

// Adds nothing to IOTest but a suite name of its own; GoogleTest builds a new fixture for each
// test, so items starts out null.
class ImportBadInputTest : public IOTest {};

TEST_F(ImportBadInputTest, WholeImportRefused) {
  // RowsWith({}) leaves just the header row. The bytes of this valid workbook are reused below
  // under wrong extensions, so name and content disagree.
  const std::string xlsx = Xlsx("real.xlsx", RowsWith({}));
  std::ifstream in(xlsx, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  WriteFile("renamed.xls", bytes.str());
  WriteFile("sheet.csv", bytes.str());
  WriteFile("empty.xlsx", "");
  // The first third still begins like an .xlsx but lacks the zip directory at its end; the
  // expected text stops after the path, leaving the reader's wording open.
  WriteFile("truncated.xlsx", bytes.str().substr(0, bytes.str().size() / 3));
  WriteFile("open-quote.csv", "证照类型,证照号码\r\n\"居民身份证,1\r\n");

  struct Case {
    std::string file, rule;
    int32_t code;
    std::string text;  // the start of the error text
  };
  // The first six cases keep a good rule and vary the file; the last five keep a good file and
  // vary the rule. A rule of blanks and line breaks counts as no rule, while "||" is a rule
  // without usable items and gets another text.
  const Case cases[] = {
      {Path("missing.csv"), kRowsRule, kErrMessage,
       "您选择的导入文件[" + Path("missing.csv") + "]不存在！"},
      {Path("renamed.xls"), kRowsRule, kErrReadFile, Path("renamed.xls") + ": the file is an .xlsx"},
      {Path("sheet.csv"), kRowsRule, kErrReadFile, Path("sheet.csv") + ": the file is no text file"},
      {Path("empty.xlsx"), kRowsRule, kErrReadFile, Path("empty.xlsx") + ": the file is empty"},
      {Path("truncated.xlsx"), kRowsRule, kErrReadFile, Path("truncated.xlsx") + ": "},
      {Path("open-quote.csv"), kRowsRule, kErrReadFile, Path("open-quote.csv") + ": a quoted field"},
      {xlsx, "", kErrMessage, "导入规则不存在，请检查！"},
      {xlsx, " \r\n", kErrMessage, "导入规则不存在，请检查！"},
      {xlsx, "||", kErrMessage, "导入规则不正确，请检查！"},
      {xlsx, "1|证照号码|姓名", kErrRequiredImportColumn, "[证照类型]为必导入列，请重新选择。"},
      {xlsx, "1|证照类型|姓名", kErrRequiredImportColumn, "[证照号码]为必导入列，请重新选择。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.rule);
    // Drops the list of the case before, so each refusal is met without one.
    items = nullptr;
    EXPECT_EQ(Import(c.file, c.rule), -1);
    EXPECT_EQ(ErrorCode(), c.code);
    // rfind with position 0 can match only at the start, so this is a prefix test: 0 on a match,
    // npos otherwise.
    EXPECT_EQ(ErrorText().rfind(c.text, 0), 0u) << ErrorText();
  }

  // A file kind the services do not have.
  IPtr<host::files::THostImportExportInfo> info = Info(xlsx, kRowsRule);
  // Info has already set the kind from the .xlsx name. It is overwritten here, which the Import
  // helper cannot do, hence the direct call to ImportObjects.
  info->SetFileKind(5);
  EXPECT_EQ(mgr->ImportObjects(items, info.Get(), nullptr, true), -1);
  EXPECT_EQ(ErrorText(), "不支持该类型文件的导入。");
}

TEST_F(ImportBadInputTest, DeclaredMonthIsRefused) {
  // The fixture file imports normally elsewhere; this flag on the month's SB0603 record is what
  // turns the same file into a refusal of the whole import, not of single rows.
  Exec("UPDATE SBZB SET SBBZ = 1 WHERE KJYWRID = 1 AND SDYF = '202403' AND BBLB = 'SB0603'");
  EXPECT_EQ(Import(Fixture("import_rows.csv")), -1);
  EXPECT_EQ(ErrorCode(), kErrImportDeclaredMonth);
  EXPECT_EQ(ErrorText(), "发放月份[202403]的数据已经正常申报，不能再重新生成数据！");
}

TEST_F(ImportBadInputTest, EmptyFileEndsWithAnEmptySummary) {
  // Unlike the empty .xlsx above, a text file of zero bytes is a valid import of no rows.
  WriteFile("empty.csv", "");
  ASSERT_EQ(Import(Path("empty.csv")), 0) << ErrorText();
  EXPECT_EQ(Ids(), "");
  EXPECT_NE(Log().find("共读取[0]条信息，其中[0]条信息正确，可以导入。"), std::string::npos) << Log();
  // The header row is not counted as read, so this too gives 0.
  const std::string headerOnly = Xlsx("header.xlsx", RowsWith({}));
  ASSERT_EQ(Import(headerOnly), 0) << ErrorText();
  EXPECT_NE(Log().find("共读取[0]条信息"), std::string::npos) << Log();
}

TEST_F(ImportBadInputTest, RowsRefusedWithTheirReason) {
  // Log columns count from 1 after the leading header flag: 收入额 is 列:4. Rows count the header, so
  // the first data row is 行:2.
  const std::string rule =
      "1|证照类型|证照号码|所得项目|收入额|减除费用|所得期间起|所得月份|是否标志";
  struct Case {
    std::string row, logged;
  };
  // A cell that cannot be read is logged with its column; a refusal that concerns the taxpayer or
  // the income item names the row alone.
  const Case cases[] = {
      {"居民身份证|110101198003151239|正常工资薪金|abc|0||202403|是",
       "行:2 列:4 列名:[收入额]\r\n[SRE]不是正确的"},
      {"居民身份证|110101198003151239|正常工资薪金|1|1.2.3||202403|是",
       "行:2 列:5 列名:[减除费用]\r\n[SRE_CJ]不是正确的"},
      {"居民身份证|110101198003151239|正常工资薪金|1|0|2024-13-45|202403|是",
       "行:2 列:6 列名:[所得期间起]\r\n[QSRQ]不是正确的"},
      {"居民身份证|110101198003151239|正常工资薪金|1|0||2024-3|是",
       "行:2 列:7 列名:[所得月份]\r\n[2024-3]不是正确的月份数据格式。"},
      {"居民身份证|110101000000000000|正常工资薪金|1|0||202403|是",
       "行:2 \r\n当前企业没有证照号码为[110101000000000000]的人员信息，请检查。"},
      {"无此证照|110101198003151239|正常工资薪金|1|0||202403|是",
       "行:2 \r\n证照类型[或证照号码]不符合校验规则，请检查。"},
      {"居民身份证||正常工资薪金|1|0||202403|是", "行:2 \r\n证照类型[或证照号码]不符合校验规则，请检查。"},
      {"居民身份证|320102199504180038|正常工资薪金|1|0||202403|是", "状态不能为[非正常]"},
      {"居民身份证|110101198003151239|劳务报酬所得|1|0||202403|是",
       "行:2 \r\n不支持的所得项目类型[劳务报酬所得]！"},
  };
  // 1005 (陈刚) is abnormal in the open month.
  Exec("UPDATE NSRJCXXBDB SET NSRZT = 1 WHERE KJYWRID = 1 AND NSRID = '1005' AND SDYF = '202403'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The bad row, then a good one that is still read.
    const std::string file =
        Csv("bad.csv", {"证照类型|证照号码|所得项目|收入额|减除费用|所得期间起|所得月份|是否标志", c.row,
                        "居民身份证|110101198507220023|正常工资薪金|1|0|2024-03-01|202403|是"});
    // items is not reset in this loop: Import clears the list by default, so an item of the
    // previous case cannot satisfy the check on Ids. The result is 0 even though a row is refused.
    ASSERT_EQ(Import(file, rule), 0) << ErrorText();
    EXPECT_EQ(Ids(), "1002");
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    EXPECT_NE(Log().find("共读取[2]条信息，其中[1]条信息正确"), std::string::npos) << Log();
  }
  // Accepted rows exist only in the list; importing writes none of them to the table.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TESTMXB"), "0");
}

TEST_F(ImportBadInputTest, LogKeepsNamesThatCodePage936Lacks) {
  // A document number with a character outside code page 936 is written to
  // the log as "?", and the import still reports its log.
  const std::string file =
      Csv("rare.csv", RowsWith({"居民身份证|1101𠀀|张伟|正常工资薪金|1|0"}));
  ASSERT_EQ(Import(file), 0) << ErrorText();
  // The character takes four bytes in UTF-8 but becomes one "?". Log() returns a "<code" text
  // unless the import reported a log file, so this match proves that as well.
  EXPECT_NE(Log().find("当前企业没有证照号码为[1101?]的人员信息"), std::string::npos) << Log();
}

}  // namespace
}  // namespace tax::testing
