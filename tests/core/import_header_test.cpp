// An import whose file has a header row takes each column by its caption,
// not by its position; unknown captions, missing document columns and codes
// the dictionaries do not know are refused, and a taxpayer named otherwise
// than in the register is warned about.
#include "tests/core/import_fixture.h"

namespace tax::testing {
namespace {

class ImportHeaderTest : public IOTest {
 protected:
  rtl::Currency SRE(int32_t i) { return At(i)->GetSRE(); }
  rtl::Currency CJ(int32_t i) {
    return TBusinessObject::FromInterface(At(i).Get())->GetPropValue("SRE_CJ").AsCurrency();
  }
};

TEST_F(ImportHeaderTest, ColumnsAreTakenByTheirCaptions) {
  struct Case {
    const char* name;
    const char* header;
  } cases[] = {
      {"the rule's order", "证照类型|证照号码|姓名|所得项目|收入额|减除费用"},
      {"two columns swapped", "证照类型|证照号码|姓名|所得项目|减除费用|收入额"},
      {"table columns", "ZZLX|ZZHM|XM|SDXM|SRE_CJ|SRE"},
      {"stars and blanks", "*证照类型*| 证照号码 |姓名|所得项目|减除费用|收入额"},
      // A column the rule does not import is skipped, even among the others.
      {"a further column", "证照类型|证照号码|实际应纳税额|所得项目|减除费用|收入额"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string row = std::string(c.header).find("减除费用|收入额") != std::string::npos ||
                                    std::string(c.header).find("SRE_CJ|SRE") != std::string::npos
                                ? "居民身份证|110101198003151239|张伟|正常工资薪金|5000|8000.5"
                                : "居民身份证|110101198003151239|张伟|正常工资薪金|8000.5|5000";
    ASSERT_EQ(Import(Csv("h.csv", {c.header, row})), 0) << ErrorText();
    ASSERT_EQ(Ids(), "1001") << Log();
    EXPECT_EQ(SRE(0), Money("8000.5"));
    EXPECT_EQ(CJ(0), Money("5000"));
  }
  // Without a header row the columns are the rule's, in order.
  ASSERT_EQ(Import(Csv("n.csv", {"居民身份证|110101198003151239|张伟|正常工资薪金|8000.5|5000"}),
                   "0|证照类型|证照号码|姓名|所得项目|收入额|减除费用"),
            0);
  EXPECT_EQ(SRE(0), Money("8000.5"));
}

TEST_F(ImportHeaderTest, AHeaderThatDoesNotFitTheRuleIsRefused) {
  struct Case {
    const char* header;
    const char* named;
  } cases[] = {
      {"证照类型|证照号码|姓名|所得项目|收入|减除费用", "[收入]"},        // unknown caption
      {"证照类型|号码|姓名|所得项目|收入额|减除费用", "[号码]"},
      {"证照类型|姓名|所得项目|收入额|减除费用", "[证照号码]"},           // a required column missing
      {"证照类型|证照号码|姓名|所得项目|收入额|SRE", "[收入额]"},         // one column twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(Import(Csv("bad.csv", {c.header, "居民身份证|110101198003151239|张伟|0101|1|2"})),
              -1);
    EXPECT_EQ(ErrorCode(), kErrRequiredImportColumn);
    EXPECT_NE(ErrorText().find(c.named), std::string::npos) << ErrorText();
    EXPECT_EQ(Ids(), "");
  }
}

TEST_F(ImportHeaderTest, ARuleColumnTheFileLacksIsNotedAndLeftAtItsDefault) {
  ASSERT_EQ(Import(Csv("short.csv", {"证照类型|证照号码|姓名|所得项目|收入额",
                                      "居民身份证|110101198003151239|张伟|正常工资薪金|8000.5"})),
            0)
      << ErrorText();
  ASSERT_EQ(Ids(), "1001");
  EXPECT_EQ(CJ(0), Money("0"));
  EXPECT_NE(Log().find("导入文件没有[减除费用]列，该列不导入。"), std::string::npos) << Log();
}

TEST_F(ImportHeaderTest, ABearingMethodTheDictionaryDoesNotKnowRefusesTheRow) {
  const std::string rule = "1|证照类型|证照号码|姓名|所得项目|收入额|税款负担方式";
  const std::string file =
      Csv("fdfs.csv", {"证照类型|证照号码|姓名|所得项目|收入额|税款负担方式",
                       "居民身份证|110101198003151239|张伟|正常工资薪金|100|随便",
                       "居民身份证|110101198507220023|王芳|正常工资薪金|100|含税收入"});
  ASSERT_EQ(Import(file, rule), 0) << ErrorText();
  EXPECT_EQ(Ids(), "1002");
  EXPECT_NE(Log().find("行:2 列:6 列名:[税款负担方式]\r\n不支持的税款负担方式[随便]！"),
            std::string::npos)
      << Log();
}

// Each row's document kind and bearing method are its own, also where the
// rows before named another or the same.
TEST_F(ImportHeaderTest, DocumentKindsAndBearingMethodsAreReadRowByRow) {
  const std::string rule = "1|证照类型|证照号码|姓名|所得项目|收入额|税款负担方式";
  const std::string file =
      Csv("rows.csv", {"证照类型|证照号码|姓名|所得项目|收入额|税款负担方式",
                       "居民身份证|110101198003151239|张伟|正常工资薪金|100|随便",
                       "居民身份证|110101198507220023|王芳|正常工资薪金|100|含税收入",
                       "护照|110101198003151239|张伟|正常工资薪金|100|含税收入",
                       "居民身份证|110101198003151239|张伟|正常工资薪金|100|随便",
                       "居民身份证|110101198003151239|张伟|正常工资薪金|100|含税收入"});
  ASSERT_EQ(Import(file, rule), 0) << ErrorText();
  EXPECT_EQ(Ids(), "1002,1001");
  for (const char* refused : {"行:2 列:6 列名:[税款负担方式]\r\n不支持的税款负担方式[随便]！",
                              "行:4 \r\n当前企业没有证照号码为[110101198003151239]的人员信息",
                              "行:5 列:6 列名:[税款负担方式]\r\n不支持的税款负担方式[随便]！"})
    EXPECT_NE(Log().find(refused), std::string::npos) << refused << "\n" << Log();
}

// A bearing method is stored as the code the column gives its text, for a
// name and an alias alike, also after a row of another method (an item
// starts with the code of "含税收入").
TEST_F(ImportHeaderTest, EachRowsBearingMethodIsStoredAsItsCode) {
  const std::string rule = "1|证照类型|证照号码|姓名|所得项目|收入额|税款负担方式";
  const char* const methods[][2] = {{"不含税收入", "实发收入"}, {"含税", "不含税"}};
  for (const auto& pair : methods) {
    SCOPED_TRACE(std::string(pair[0]) + " " + pair[1]);
    items = nullptr;
    const std::string file =
        Csv("methods.csv", {"证照类型|证照号码|姓名|所得项目|收入额|税款负担方式",
                            std::string("居民身份证|110101198003151239|张伟|正常工资薪金|100|") + pair[0],
                            std::string("居民身份证|110101198507220023|王芳|正常工资薪金|100|") + pair[1]});
    ASSERT_EQ(Import(file, rule), 0) << ErrorText();
    ASSERT_EQ(Ids(), "1001,1002") << Log();
    for (int32_t i = 0; i < 2; ++i) {
      IPtr<ITaxItem> expected;
      ASSERT_EQ(mgr->NewTaxItem(expected, "0101"), 0);
      mgr->SetColumnTextByName(expected.Get(), "税款负担方式", pair[i]);
      EXPECT_EQ(At(i)->GetSKFDFS(), expected->GetSKFDFS()) << pair[i];
    }
  }
}

TEST_F(ImportHeaderTest, ANameOtherThanTheRegistersIsWarnedAbout) {
  const std::string file = Csv("who.csv", RowsWith({
                                              "居民身份证|110101198003151239|李四|正常工资薪金|1|0",
                                              "居民身份证|110101198507220023|王芳|正常工资薪金|2|0",
                                          }));
  ASSERT_EQ(Import(file), 0) << ErrorText();
  EXPECT_EQ(Ids(), "1001,1002");  // filed under the register's person
  EXPECT_EQ(At(0)->GetXM(), "张伟");
  const std::string log = Log();
  EXPECT_NE(log.find("文件中的姓名[李四]与纳税人登记的姓名[张伟]不一致；按纳税人登记信息导入。"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("王芳]不一致"), std::string::npos) << log;
}

}  // namespace
}  // namespace tax::testing
