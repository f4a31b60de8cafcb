// Import of the three file kinds (a code page 936 text file, an .xls and an
// .xlsx), each with a refused row, and the import's rules: what the summary
// counts, rows that go on after a refusal, the income item given as a name
// or a code, the rule's form, and the stored rule.
#include "tests/core/import_fixture.h"

namespace tax::testing {
namespace {

class ImportFileTest : public IOTest {};

TEST_F(ImportFileTest, EachFileKindWithARefusedRow) {
  const std::vector<std::string> rows = {
      "证照类型|证照号码|姓名|所得项目|收入额|减除费用",
      "居民身份证|110101198003151239|张伟|正常工资薪金|8000.5|5000",
      "居民身份证|110101000000000000|无此人|正常工资薪金|1000|0",
      "201|110101198507220023|王芳|0101|9000|5000",
  };
  const std::string files[] = {Fixture("import_rows.csv"), Fixture("import_rows.xls"),
                               Xlsx("rows.xlsx", rows)};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    items = nullptr;
    ASSERT_EQ(Import(file), 0) << ErrorText();
    ASSERT_EQ(ErrorCode(), kErrLogFile);
    EXPECT_EQ(Ids(), "1001,1002");
    const std::string log = Log();
    EXPECT_EQ(log.rfind(std::string(51, '=') + "\r\n测试明细 导入信息\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("\r\n行:3 \r\n当前企业没有证照号码为[110101000000000000]的人员信息，请检查。\r\n\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("共读取[3]条信息，其中[2]条信息正确，可以导入。"), std::string::npos) << log;
    IPtr<ITaxItem> zhang = At(0);
    EXPECT_EQ(zhang->GetSRE(), Money("8000.5"));
    EXPECT_EQ(zhang->GetSRE_CJ(), Money("5000"));
    EXPECT_EQ(zhang->GetSDXM(), "0101");
    EXPECT_EQ(zhang->GetSDYF(), "202403");
    std::string tag;
    zhang->GetTagValue("EDITSTATE", tag);
    EXPECT_EQ(tag, "3");
    zhang->GetTagValue("SAVETYPE", tag);
    EXPECT_EQ(tag, "INSERT");
  }
  // Nothing was stored.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TESTMXB"), "0");
}

TEST_F(ImportFileTest, SummaryCountsOnlyWhatThisImportAdded) {
  const std::string file =
      Csv("one.csv", RowsWith({"居民身份证|310101199011110041|李娜|正常工资薪金|100|0"}));
  ASSERT_EQ(Import(file), 0);
  ASSERT_EQ(Ids(), "1003");
  // A second file into the same list, not cleared.
  const std::string more =
      Csv("two.csv", RowsWith({"居民身份证|110101198003151239|张伟|正常工资薪金|1|0"}));
  ASSERT_EQ(Import(more, kRowsRule, false), 0);
  EXPECT_EQ(Ids(), "1003,1001");
  EXPECT_NE(Log().find("共读取[1]条信息，其中[1]条信息正确"), std::string::npos) << Log();
  // ClearItems empties the list first.
  ASSERT_EQ(Import(more, kRowsRule, true), 0);
  EXPECT_EQ(Ids(), "1001");
}

TEST_F(ImportFileTest, RowWhoseItemCannotBeMadeIsLoggedAndTheNextIsRead) {
  RegisterTaxItemClass("0101", &TIOItem::ClassInfo, &TIOMultiManager::ClassInfo);
  mgr = New<ITaxItemManager, TIOMultiManager>();
  InitManager();
  const std::string file = Csv("multi.csv", RowsWith({
                                                "居民身份证|110101198003151239|张伟|0102|1|0",
                                                "居民身份证|110101198507220023|王芳|0101|2|0",
                                            }));
  ASSERT_EQ(Import(file), 0) << ErrorText();
  EXPECT_EQ(Ids(), "1002");
  const std::string log = Log();
  EXPECT_NE(log.find("行:2 \r\n不支持的所得项目类型[0102]！"), std::string::npos) << log;
  EXPECT_NE(log.find("共读取[2]条信息，其中[1]条信息正确"), std::string::npos) << log;
}

TEST_F(ImportFileTest, IncomeItemIsReadOnceAsANameOrACode) {
  struct Case {
    std::string sdxm, logged;
  };
  const Case cases[] = {
      {"正常工资薪金", ""},
      {"0101", ""},
      {" 0101 ", ""},
      {"", ""},  // the category's one item
      {"劳务报酬所得", "不支持的所得项目类型[劳务报酬所得]！"},  // another category's
      {"无此项目", "不支持的所得项目[无此项目]！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdxm);
    const std::string file =
        Csv("sdxm.csv", RowsWith({"居民身份证|110101198003151239|张伟|" + c.sdxm + "|1|0"}));
    ASSERT_EQ(Import(file), 0) << ErrorText();
    if (c.logged.empty()) {
      ASSERT_EQ(Ids(), "1001") << Log();
      EXPECT_EQ(At(0)->GetSDXM(), "0101");
    } else {
      EXPECT_EQ(Ids(), "");
      EXPECT_NE(Log().find("行:2 \r\n" + c.logged), std::string::npos) << Log();
    }
  }
}

TEST_F(ImportFileTest, MultiItemManagerNeedsTheIncomeItemColumn) {
  mgr = New<ITaxItemManager, TIOMultiManager>();
  InitManager();
  const std::string file = Csv("noitem.csv", {"证照类型|证照号码|收入额", "", "居民身份证|x|1"});
  EXPECT_EQ(Import(file, "1|证照类型|证照号码|收入额"), -1);
  EXPECT_EQ(ErrorCode(), kErrRequiredImportColumn);
  EXPECT_EQ(ErrorText(), "[所得项目]为必导入列，请重新选择。");
  // Only empty rows: the import ends normally with nothing; they count as read.
  const std::string empty = Csv("blank.csv", {"证照类型|证照号码|收入额", "||", ""});
  EXPECT_EQ(Import(empty, "1|证照类型|证照号码|收入额"), 0);
  EXPECT_NE(Log().find("共读取[2]条信息，其中[0]条信息正确"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("行:"), std::string::npos) << Log();
}

TEST_F(ImportFileTest, RuleForm) {
  const std::string file = Csv("rule.csv", {"x|证照类型|证照号码|收入额",
                                             "a|居民身份证|110101198003151239|8000",
                                             "b|居民身份证|110101198507220023|abc"});
  struct Case {
    std::string rule, ids;
    int32_t refusedRow;  // 0: none
  };
  const Case cases[] = {
      {"1|不导入|证照类型|证照号码|收入额", "1001", 3},
      // Stars, blanks and line breaks around items; "||" makes no column.
      {"1|不导入|*证照类型*| 证照号码 \r\n收入额", "1001", 3},
      {"1||不导入||证照类型|证照号码|收入额", "1001", 3},
      // Without the header flag the caption row is data, refused at once.
      {"0|不导入|证照类型|证照号码|收入额", "1001", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_EQ(Import(file, c.rule), 0) << ErrorText();
    EXPECT_EQ(Ids(), c.ids);
    EXPECT_NE(Log().find("行:" + std::to_string(c.refusedRow) + " "), std::string::npos) << Log();
  }
  // A quoted stretch keeps its "|" (and its quotes): the item names no column.
  ASSERT_EQ(Import(file, "1|\"不|导入\"|证照类型|证照号码|收入额"), 0);
  EXPECT_EQ(Ids(), "1001");
  EXPECT_NE(Log().find("\"不|导入\""), std::string::npos) << Log();
}

TEST_F(ImportFileTest, RuleItemThatNamesNoColumnIsReportedOnce) {
  const std::string file = Csv("unknown.csv", RowsWith({"居民身份证|110101198003151239|张伟|正常工资薪金|1|0",
                                                        "居民身份证|110101198507220023|王芳|正常工资薪金|2|0"}));
  ASSERT_EQ(Import(file, "1|证照类型|证照号码|姓名|所得项目|收入|减除费用"), 0);
  EXPECT_EQ(Ids(), "1001,1002");  // the rows are still read
  const std::string log = Log();
  const std::string note = "列:5 列名:[收入]\r\n没有名为[收入]的列，该列不导入。";
  ASSERT_NE(log.find(note), std::string::npos) << log;
  EXPECT_EQ(log.find(note, log.find(note) + 1), std::string::npos) << log;
  EXPECT_EQ(At(0)->GetSRE(), Money("0"));
}

TEST_F(ImportFileTest, StoredRuleOfEachKind) {
  std::string rule;
  bool header = false;
  ASSERT_EQ(mgr->ReadImportRule(kFileKindSpreadsheet, rule, header), 0) << ErrorText();
  EXPECT_TRUE(header);
  EXPECT_EQ(rule, "证照类型|证照号码|姓名|所得项目|收入额|减除费用|所得期间起|所得期间止");
  std::string error;
  ASSERT_EQ(host->Session().DeclareSettings().SetImportRule("TESTMXB", 0, "0|证照号码|证照类型",
                                                            error),
            0)
      << error;
  ASSERT_EQ(mgr->ReadImportRule(kFileKindText, rule, header), 0);
  EXPECT_FALSE(header);
  EXPECT_EQ(rule, "证照号码|证照类型");
  ASSERT_EQ(mgr->ReadImportRule(7, rule, header), 0);
  EXPECT_EQ(rule, "");
  // The stored rule read, put in import form and used.
  ASSERT_EQ(mgr->ReadImportRule(kFileKindSpreadsheet, rule, header), 0);
  ASSERT_EQ(Import(Fixture("import_rows.xls"), std::string(header ? "1" : "0") + "|" + rule), 0);
  EXPECT_EQ(Ids(), "1001,1002");
}

TEST_F(ImportFileTest, DuplicateRowsAndWarnings) {
  const std::string file = Csv("dup.csv", RowsWith({
                                              "居民身份证|110101198003151239|张伟|正常工资薪金|1|0",
                                              "居民身份证|110101198003151239|张伟|正常工资薪金|2|0",
                                          }));
  TTestItem::NextResult = kResultHint;
  TTestItem::NextCode = 2002099;
  TTestItem::NextText = "请注意\r\n收入额偏高";
  ASSERT_EQ(Import(file), 0);
  TTestItem::NextResult = 0;
  EXPECT_EQ(Ids(), "1001");  // the warning keeps the first item
  const std::string log = Log();
  EXPECT_NE(log.find("姓名：张伟  证照类型：居民身份证  证照号码：110101198003151239\r\n请注意收入额偏高\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("行:3 姓名：张伟  证照类型：居民身份证  证照号码：110101198003151239\r\n"
                     "该纳税人信息已经存在不能重复导入！"),
            std::string::npos)
      << log;
}

TEST_F(ImportFileTest, RefusedCheckIsLoggedAndTheRowLeftOut) {
  const std::string file =
      Csv("check.csv", RowsWith({"居民身份证|110101198003151239|张伟|正常工资薪金|1|0"}));
  TTestItem::NextResult = -1;
  TTestItem::NextField = "SRE";
  TTestItem::NextCode = 2002098;
  TTestItem::NextText = "收入额不能为1";
  ASSERT_EQ(Import(file), 0);
  TTestItem::NextResult = 0;
  EXPECT_EQ(Ids(), "");
  EXPECT_NE(Log().find("收入额不能为1"), std::string::npos) << Log();
}

// A cell's amount is stored as the reading of its text into the column's
// property stores it, whatever the text's form, and refused with that
// reading's message; every accepted row is marked as a new row.
TEST_F(ImportFileTest, AmountTextsAreStoredAsTheirReadingStoresThem) {
  const char* const texts[] = {"8000.5",   "-12.5",  "0.0001",       "12.34567",
                               "12.3450",  "007",    "-0",           "-0.00",
                               "1e3",      "5.",     ".5",           "+5",
                               "1000.50",  "abc",    "99999999999.9999", "100000000000",
                               "123456789012345678", "0"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // What the text gives an item through its column.
    IPtr<ITaxItem> expected;
    ASSERT_EQ(mgr->NewTaxItem(expected, "0101"), 0);
    std::string refusal;
    try {
      mgr->SetColumnTextByName(expected.Get(), "收入额", text);
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    // Two rows: the second item is made after the first one's marks.
    items = nullptr;
    ASSERT_EQ(Import(Csv("amount.csv",
                         RowsWith({"居民身份证|110101198507220023|王芳|正常工资薪金|1|0",
                                   std::string("居民身份证|110101198003151239|张伟|正常工资薪金|") +
                                       text + "|0"}))),
              0);
    const std::string log = Log();
    if (!refusal.empty()) {
      EXPECT_EQ(Ids(), "1002");
      EXPECT_NE(log.find("行:3 列:5 列名:[收入额]\r\n" + refusal + "\r\n"), std::string::npos)
          << log;
      continue;
    }
    ASSERT_EQ(Ids(), "1002,1001") << log;
    EXPECT_EQ(At(1)->GetSRE(), expected->GetSRE());
    for (int32_t i = 0; i < 2; ++i) {
      std::string state, saveType;
      At(i)->GetTagValue("EDITSTATE", state);
      At(i)->GetTagValue("SAVETYPE", saveType);
      EXPECT_EQ(state + " " + saveType, "3 INSERT") << i;
    }
  }
}

}  // namespace
}  // namespace tax::testing
