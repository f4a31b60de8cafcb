// The listed-company register: the company check, the insert-or-update
// rule on the stock code, the refused deletes, the load and the cell texts.
#include "tests/report/vk_fixture.h"

namespace tax::testing {
namespace {

TEST_F(VKRegisterTest, CompanyCheckStopsAtTheFirstFailingRule) {
  IPtr<IVKGXHLCompItem> fresh;
  comp->NewItem(fresh);
  // A new item starts out usable: it belongs to the open agent 1, counts as valid and has its own
  // 32-character id before it is ever saved.
  EXPECT_EQ(fresh->GetKJYWRID(), 1);
  EXPECT_EQ(fresh->GetWYID().size(), 32u);
  EXPECT_TRUE(fresh->GetSFYX());
  IPtr<IVKGXHLCompItem> other;
  comp->NewItem(other);
  EXPECT_NE(fresh->GetWYID(), other->GetWYID());

  // The name limit is 40 Chinese characters, but 80 single-byte letters pass as well, so a Chinese
  // character weighs as much as two letters. One character more, 41, is refused.
  std::string chinese40, chinese41;
  for (int i = 0; i < 40; ++i) chinese40 += "股";
  chinese41 = chinese40 + "股";
  // The first two rows break several rules at once and report the stock code's length, so that
  // rule runs before the name and taxpayer code are looked at. " 60000" has six characters, passes
  // the length rule and fails on the digits: the code is not trimmed first.
  struct Case {
    std::string gpdm, qymc, nsrbm, field, msg;
  } cases[] = {
      {"", "", "", "GPDM", "股票代码长度不为6。"},
      {"60000", "", "", "GPDM", "股票代码长度不为6。"},
      {"6000001", "甲", "A1", "GPDM", "股票代码长度不为6。"},
      {"600001", "", "A1", "QYMC", "上市公司简称不能为空。"},
      {"600001", chinese41, "A1", "QYMC", "企业简称不能超过40个汉字。"},
      {"600001", "甲", std::string(21, 'A'), "NSRBM", "纳税人编码不能超过20个字符。"},
      {"600001", "甲", "", "NSRBM", "纳税人编码不能为空。"},
      {"60000a", "甲", "A1", "GPDM", "股票代码必须全部为数字。"},
      {" 60000", "甲", "A1", "GPDM", "股票代码必须全部为数字。"},
      {"600001", "甲", "91-1", "NSRBM", "纳税人编码有非法字符。"},
      {"600001", "甲", "91中", "NSRBM", "纳税人编码有非法字符。"},
      {"600001", chinese40, std::string(20, 'A'), "", ""},
      {"600001", std::string(80, 'a'), "A1", "", ""},
  };
  for (const Case& c : cases) {
    IPtr<IVKGXHLCompItem> item = Company(c.gpdm, c.qymc, c.nsrbm);
    // The "-" marks show that Verify writes neither output when the item passes. An empty field in
    // the table stands for that outcome.
    std::string field = "-", msg = "-";
    EXPECT_EQ(item->Verify(field, msg, ""), c.field.empty() ? 0 : -1) << c.gpdm << c.nsrbm;
    EXPECT_EQ(field, c.field.empty() ? "-" : c.field) << c.gpdm << " " << c.nsrbm;
    EXPECT_EQ(msg, c.msg.empty() ? "-" : c.msg) << c.gpdm << " " << c.nsrbm;
  }
}

TEST_F(VKRegisterTest, InsertOfAKnownStockCodeUpdatesTheStoredCompany) {
  IPtr<IVKGXHLCompItem> first = Company("600001", "甲公司");
  StoreCompanies({first.Get()});
  // The row is stored under the item's own id.
  EXPECT_EQ(Scalar("SELECT WYID FROM VKQYXXB WHERE GPDM = '600001'"), first->GetWYID());

  // This item gets a fresh id from NewItem. Saving it as an insert finds the stored row by its
  // stock code, and the item then takes over that row's id, so later saves of the item reach the
  // same row.
  IPtr<IVKGXHLCompItem> again = Company("600001", "甲公司（新）");
  StoreCompanies({again.Get()});
  EXPECT_EQ(again->GetWYID(), first->GetWYID());
  // One row is left and it has the new name: the update replaced the values and did not add a
  // second company.
  EXPECT_EQ(Rows("SELECT KJYWRID, QYMC FROM VKQYXXB"), "1|甲公司（新）;");
  EXPECT_NE(Message(comp.Get()).find("共处理1条记录。其中：成功更新1条。"), std::string::npos)
      << Message(comp.Get());

  // Two new companies with one stock code in one save: the second updates
  // the first.
  IPtr<IVKGXHLCompItem> a = Company("600002", "乙一");
  IPtr<IVKGXHLCompItem> b = Company("600002", "乙二");
  StoreCompanies({a.Get(), b.Get()});
  // The match also works within one batch, because b is compared with the row that a has just
  // written and ends up with a's id.
  EXPECT_EQ(b->GetWYID(), a->GetWYID());
  EXPECT_EQ(Rows("SELECT QYMC FROM VKQYXXB WHERE GPDM = '600002'"), "乙二;");
  EXPECT_NE(Message(comp.Get()).find("成功新增1条，成功更新1条。"), std::string::npos);

  // Another agent's company of the same code is left alone.
  Exec("INSERT INTO VKQYXXB (KJYWRID, WYID, QYMC, GPDM, NSRBM) VALUES (2, 'X2', '他', '600003', "
       "'B2')");
  // The match is on agent and stock code together. Agent 2's row does not count, so 丙 is inserted
  // and both rows stay.
  StoreCompanies({Company("600003", "丙").Get()});
  EXPECT_EQ(Rows("SELECT KJYWRID, QYMC FROM VKQYXXB WHERE GPDM = '600003' ORDER BY KJYWRID"),
            "1|丙;2|他;");
}

TEST_F(VKRegisterTest, CompanyWithDividendRowsIsNotDeleted) {
  IPtr<IVKGXHLCompItem> named = Company("600001", "甲");
  IPtr<IVKGXHLCompItem> free = Company("600002", "乙");
  StoreCompanies({named.Get(), free.Get()});
  // The dividend row points to the company by its id in QYID, and this reference is what blocks
  // the delete.
  Exec("INSERT INTO VKGXHLMXBBG (KJYWRID, WYID, QYID) VALUES (1, 'R1', '" + named->GetWYID() +
       "')");
  // One refused company makes the whole call return -1, but the other one is still deleted. A
  // caller must not take -1 to mean that nothing changed.
  EXPECT_EQ(comp->SaveObject(CompList({named.Get(), free.Get()}).Get(), vkgxhl::kSaveDelete,
                             nullptr),
            -1);
  int32_t code = 0;
  EXPECT_EQ(Message(comp.Get(), &code),
            "共处理2条记录。其中：成功删除1条，删除失败1条。\r\n\r\n"
            "系统存在与股息红利相关的明细数据，不能删除。");
  EXPECT_EQ(code, 2);
  EXPECT_EQ(Rows("SELECT GPDM FROM VKQYXXB"), "600001;");

  // When the dividend rows cannot be read, nothing is deleted either.
  Exec("DROP TABLE VKGXHLMXBBG");
  // VKGXHLMXB is emptied so that no row in it can be the reason for the refusal. What remains is
  // the failed read of the dropped table, and the message names it.
  Exec("DELETE FROM VKGXHLMXB");
  EXPECT_EQ(comp->SaveObject(CompList({named.Get()}).Get(), vkgxhl::kSaveDelete, nullptr), -1);
  EXPECT_NE(Message(comp.Get()).find("无法查询与股息红利相关的明细数据"), std::string::npos);
  EXPECT_EQ(Rows("SELECT GPDM FROM VKQYXXB"), "600001;");
}

TEST_F(VKRegisterTest, ChangesThatMatchNoRowFailVisibly) {
  IPtr<IVKGXHLCompItem> item = Company("600001", "甲");
  StoreCompanies({item.Get()});
  ASSERT_EQ(comp->SaveObject(CompList({item.Get()}).Get(), vkgxhl::kSaveDelete, nullptr), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VKQYXXB"), "0");

  // The item still has the id of the row just deleted. The update matches no row, which counts as
  // a failure and does not turn into an insert, as the final count of 0 shows.
  item->SetQYMC("甲（改）");
  EXPECT_EQ(comp->SaveObject(CompList({item.Get()}).Get(), vkgxhl::kSaveUpdate, nullptr), -1);
  EXPECT_EQ(Message(comp.Get()),
            "共处理1条记录。其中：更新失败1条。\r\n\r\n股票代码[600001]的企业不存在，不能修改。");
  EXPECT_EQ(comp->SaveObject(CompList({item.Get()}).Get(), vkgxhl::kSaveDelete, nullptr), -1);
  EXPECT_NE(Message(comp.Get()).find("不能删除。"), std::string::npos);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VKQYXXB"), "0");

  // An unknown save type saves nothing and reports the empty summary.
  EXPECT_EQ(comp->SaveObject(CompList({item.Get()}).Get(), "SAVETYPE=INSERT", nullptr), 0);
  // Without the closing semicolon the text is not the insert type. The call returns 0 all the
  // same, and the summary counts the one record but lists no outcome for it.
  EXPECT_EQ(Message(comp.Get()), "共处理1条记录。其中。\r\n");
}

TEST_F(VKRegisterTest, LoadListsTheOpenAgentsCompaniesThatMatchTheFilter) {
  IPtr<IVKGXHLCompItem> invalid = Company("600010", "甲");
  invalid->SetSFYX(false);
  StoreCompanies({invalid.Get(), Company("000001", "六十股份").Get(),
                  Company("000002", "乙", "A60").Get(), Company("000003", "丙").Get()});
  Exec("INSERT INTO VKQYXXB (KJYWRID, WYID, QYMC, GPDM, NSRBM) VALUES (2, 'X2', '他', '600099', "
       "'B2')");
  IPtr<IVKGXHLCompItems> items;
  // "60" matches 600010 by its stock code and 000002 by its taxpayer code A60. 六十股份 spells the
  // number in characters and does not match, and 600099 belongs to agent 2. The invalid company is
  // listed, since loading does not filter on the flag.
  ASSERT_EQ(comp->LoadObject(items, "60", nullptr), 0);
  std::string codes;
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    IPtr<IVKGXHLCompItem> item;
    items->GetItem(i, item);
    codes += item->GetGPDM() + ";";
  }
  EXPECT_EQ(codes, "600010;000002;");
  ASSERT_EQ(comp->LoadObject(items, "", nullptr), 0);
  EXPECT_EQ(items->GetCount(), 4);

  IPtr<IVKGXHLCompItems> valid;
  comp->GetValidItems(valid);
  ASSERT_TRUE(valid);
  // Of the four companies of agent 1, the one switched off, 600010, drops out here.
  EXPECT_EQ(valid->GetCount(), 3);
  EXPECT_EQ(valid->IndexOfGPDM("600010"), -1);
  // Unlike the load, this check also finds a code stored under another agent: 600099 belongs to
  // agent 2.
  EXPECT_TRUE(comp->ExistsGPDM("600099"));
}

TEST_F(VKRegisterTest, ValidFlagCellTexts) {
  IPtr<IColumnInfos> columns;
  comp->GetColumnInfos(columns);
  ASSERT_TRUE(columns && columns->GetCount() > 0) << Message(comp.Get());
  IPtr<IVKGXHLCompItem> item = Company("600001", "甲");
  // All rows work on the same item, so their order matters: the empty text follows 是 and the flag
  // is still true after it.
  struct Case {
    const char* text;
    bool valid;
    const char* shown;
  } cases[] = {{"否", false, "否"}, {"N", false, "否"}, {"0", false, "否"},
               {"是", true, "是"},  {"", true, "是"}};
  for (const Case& c : cases) {
    comp->SetValueFromText(item.Get(), "是否有效", c.text);
    EXPECT_EQ(item->GetSFYX(), c.valid) << c.text;
    std::string shown;
    comp->GetDisplayText(item.Get(), "是否有效", shown);
    EXPECT_EQ(shown, c.shown) << c.text;
  }
  // The preset "x" shows that an unknown column title clears the output and does not leave the old
  // text in it.
  std::string none = "x";
  comp->GetDisplayText(item.Get(), "没有的列", none);
  EXPECT_EQ(none, "");
}

}  // namespace
}  // namespace tax::testing
