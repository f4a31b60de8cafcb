// The health-insurance row: its own checks, its taxpayer texts, its copy and
// the row list's bounds.
#include "tests/report/sybx_fixture.h"

namespace tax::testing {
namespace {

using SYJKBXRowTest = SYJKBXTest;

// The money fields are text, parsed by Money() when the row is built, so a bound such as
// 999999999.991 can be written digit by digit.
struct TRowCase {
  const char* name;
  std::string sysbm;
  const char* ndbf;
  const char* ydbf;
  const char* bblb;
  const char* bqkcje;
  int32_t result;
  std::string msg;  // a part of the message; empty for a row that passes
};

TEST_F(SYJKBXRowTest, VerifyChecksInOrder) {
  // 26 characters at two bytes each in code page 936 make 52 bytes. That is over the limit of 50
  // although the character count is well under it, so the limit is on encoded bytes.
  const std::string fifty(50, 'A');
  std::string chinese;
  for (int i = 0; i < 26; ++i) chinese += "保";
  // The deduction limit follows the report code: 200 for SB0603, 2400 for SB0611 (twelve times the
  // monthly figure) and no limit for an empty code. Limits are inclusive, so 200 passes and 200.01
  // fails.
  const TRowCase cases[] = {
      {"empty code", "", "0", "0", "SB0603", "0", -1, "税优识别码不能为空。"},
      {"50 ASCII characters", fifty, "0", "0", "SB0603", "0", 0, ""},
      {"52 bytes in code page 936", chinese, "0", "0", "SB0603", "0", -1,
       "税优识别码长度不能超过50。"},
      {"ASCII semicolon and parentheses", "AB;()C", "0", "0", "SB0603", "0", 0, ""},
      {"full-width semicolon", "AB；C", "0", "0", "SB0603", "0", -1, "税优识别码不能包含特殊字符"},
      {"full-width parenthesis", "AB（C", "0", "0", "SB0603", "0", -1, "'''等。"},
      {"apostrophe", "O'B", "0", "0", "SB0603", "0", -1, "特殊字符'（','’'"},
      {"annual premium at the bound", "X1", "999999999.99", "0", "SB0603", "0", 0, ""},
      {"annual premium above", "X1", "999999999.991", "0", "SB0603", "0", -1, "项目[年度保费]"},
      {"monthly premium above", "X1", "0", "1000000000", "SB0603", "0", -1, "项目[月度保费]"},
      {"monthly limit", "X1", "0", "0", "SB0603", "200", 0, ""},
      {"above the monthly limit", "X1", "0", "0", "SB0603", "200.01", -1,
       "本期扣除金额超上限[200], 无法保存。"},
      {"yearly limit", "X1", "0", "0", "SB0611", "2400", 0, ""},
      {"above the yearly limit", "X1", "0", "0", "SB0611", "2400.01", -1, "超上限[2400]"},
      {"no report, no limit", "X1", "0", "0", "", "99999", 0, ""},
  };
  for (const TRowCase& c : cases) {
    IPtr<ISYJKBXItem> row = NewRow("1001", c.sysbm, c.bqkcje, c.bblb);
    row->SetNDBF(Money(c.ndbf));
    row->SetYDBF(Money(c.ydbf));
    // Verify leaves the field name alone in all these cases, even when it returns -1, so a caller
    // learns the reason from the message.
    std::string field = "unchanged", msg;
    EXPECT_EQ(row->Verify(field, msg, 0), c.result) << c.name << ": " << msg;
    EXPECT_EQ(field, "unchanged") << c.name;
    // An empty text is found in any string, so the passing rows need their own check that no
    // message was written.
    if (c.msg.empty())
      EXPECT_TRUE(msg.empty()) << c.name << ": " << msg;
    else
      EXPECT_NE(msg.find(c.msg), std::string::npos) << c.name << ": " << msg;
  }
}

TEST_F(SYJKBXRowTest, SpecialCharactersText) {
  EXPECT_EQ(TSYJKBXItem::GetSpecialCharsText(),
            "'（','’','‘','<','>','&','\"','）','；','''等");
  EXPECT_TRUE(TSYJKBXItem::HasSpecialChar("a&b"));
  // The ASCII parentheses and semicolon pass because the list holds the full-width forms, which
  // are different characters.
  EXPECT_FALSE(TSYJKBXItem::HasSpecialChar("a(b);"));
}

TEST_F(SYJKBXRowTest, TaxpayerTextsComeFromTheLinkedTaxpayer) {
  IPtr<ISYJKBXItem> row = NewRow("1002", "X1", "10");
  std::string text;
  row->GetPropTextByName("XM", text);
  EXPECT_EQ(text, "王芳");
  EXPECT_EQ(row->GetZZHM(), "110101198507220023");
  EXPECT_EQ(row->GetZZLX(), "201");
  row->SetNsr(nullptr);
  // At the first name, text still holds 王芳 from above. The getter therefore has to overwrite its
  // output with an empty string when no taxpayer is linked, not just leave it.
  for (const char* name : {"GH", "XM", "ZZLX", "ZZHM"}) {
    row->GetPropTextByName(name, text);
    EXPECT_EQ(text, "") << name;
  }
  EXPECT_EQ(row->GetXM(), "");
}

TEST_F(SYJKBXRowTest, AssignFromTakesTheSourcesTaxpayer) {
  IPtr<ISYJKBXItem> source = NewRow("1003", "CODE-9", "12.5", "SB0611");
  source->SetBZ("备注");
  // The copy starts from NewItem without a taxpayer of its own set here, so the name read at the
  // end can come only through the link taken over from the source.
  IPtr<ISYJKBXItem> copy;
  mgr->NewItem(copy);
  copy->AssignFrom(source.Get());
  EXPECT_EQ(copy->GetSYSBM(), "CODE-9");
  EXPECT_EQ(copy->GetBBLB(), "SB0611");
  EXPECT_EQ(copy->GetBQKCJE(), Money("12.5"));
  EXPECT_EQ(copy->GetBZ(), "备注");
  EXPECT_EQ(copy->GetXM(), "李娜");
}

TEST_F(SYJKBXRowTest, ListGetItemOutsideGivesNull) {
  // With one item the valid index is 0. Both -1 and 1, the count itself, give null instead of
  // raising.
  IPtr<ISYJKBXItems> items = ListOf({NewRow("1001", "A", "1").Get()});
  EXPECT_TRUE(At(items.Get(), 0));
  EXPECT_FALSE(At(items.Get(), -1));
  EXPECT_FALSE(At(items.Get(), 1));
}

TEST_F(SYJKBXRowTest, ConditionPublishesMonthAndReport) {
  IPtr<ISYJKBXQueryCondition> condition;
  mgr->NewQueryCondition(condition);
  ASSERT_TRUE(condition);
  EXPECT_EQ(condition->GetSDYF(), "");
  EXPECT_EQ(condition->GetBBLB(), "");
  condition->SetPropTextByName("SDYF", "202403");
  condition->SetPropTextByName("BBLB", "SB0611");
  EXPECT_EQ(condition->GetSDYF(), "202403");
  EXPECT_EQ(condition->GetBBLB(), "SB0611");
}

}  // namespace
}  // namespace tax::testing
