// The whole-column edit: the operators on money, number and integer
// columns (the month-count column shows "5个月" and holds 5), records whose
// recomputation or check fails, the guards, and the log it hands back.
#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ProgressImpl.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

rtl::Currency Money(const char* text) {
  return rtl::Currency::Parse(text);
}

// Remembers every position given outside the range the view was given.
class TRangeView : public TDefaultProgressView {
 public:
  void Start(const std::string&, int32_t max, const std::string&) override { max_ = max; }
  void SetMax(int32_t max) override { max_ = max; }
  void SetPosition(int32_t position) override {
    ++positions;
    if (position < 0 || position > max_) outside.push_back(position);
  }
  int positions = 0;
  std::vector<int32_t> outside;

 private:
  int32_t max_ = 0;
};

class MonthColumnTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    RegisterTaxItemClass("0101", &TTestItem::ClassInfo, &TTestManager::ClassInfo);
    InitManager();
  }

  // A row of the open month; column = value sets one column on top.
  void Row(const std::string& nsrid, const std::string& column = "", const std::string& value = "",
           int skfdfs = 1) {
    Exec(
        FormatQuoted("INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, XM, ZZLX, GJ, SRE,"
                     " SRE_CJ, SJYNSE, SL, GZFDBL, QSRQ, ZZRQ, SKFDFS, CGYFS, SFBZ, LRSJ, DKSJ,"
                     " LRYF, CBBZ) VALUES (1, %q, '0101', '202403', '202404', '', '201', '156',"
                     " 100, 0, 0, 3, 0, '2024-03-01', '2024-03-31', %d, 0, 0,"
                     " '2024-03-05 10:00:00', '08:30:00', '202403', 0)",
                     {nsrid, skfdfs}));
    if (!column.empty())
      Exec(FormatQuoted("UPDATE TESTMXB SET " + column + " = %q WHERE NSRID = %q", {value, nsrid}));
  }

  IPtr<ITaxItems> Month() {
    IPtr<ITaxItems> items;
    mgr->NewTaxItems(items);
    EXPECT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << ErrorText();
    return items;
  }

  // "1" when the stored column of one taxpayer's row equals expected; the
  // save stores amounts to the cent.
  std::string StoredIs(const std::string& column, const std::string& nsrid,
                       const std::string& expected) {
    return Scalar(FormatQuoted("SELECT ABS(" + column +
                                   " - %s) < 0.005 FROM TESTMXB"
                                   " WHERE NSRID = %q",
                               {expected, nsrid}));
  }

  // The log that the last edit named through the error object.
  std::string EditLog() {
    if (ErrorCode() != kErrLogFile) return "<no log: " + ErrorText() + ">";
    std::string text;
    LoadTextFromFile(ErrorText(), text);
    return text;
  }
};

TEST_F(MonthColumnTest, OperatorsOnMoneyNumberAndIntegerColumns) {
  struct Case {
    const char* caption;
    const char* field;
    const char* op;
    const char* value;
    const char* before;
    const char* after;
  } cases[] = {
      {"收入额", "SRE", "＋", "10.5", "100", "110.5"},
      {"收入额", "SRE", "－", "0.25", "100", "99.75"},
      {"收入额", "SRE", "×", "0.5", "0.0001", "0"},     // the half goes to the even neighbour
      {"收入额", "SRE", "×", "3", "0.0001", "0.0003"},  // shown as 0.00, held exactly
      {"收入额", "SRE", "÷", "3", "10", "3.3333"},
      {"收入额", "SRE", "×", " 2 ", "10", "20"},  // blanks around the number
      {"收入额", "SRE", "×", "0", "10", "0"},     // a zero given as such
      {"收入额", "SRE", "=", "123.45", "100", "123.45"},
      {"雇主负担比例", "GZFDBL", "＋", "0.25", "0.5", "0.75"},
      {"出国月份数", "CGYFS", "＋", "2", "5", "7"},  // shown as 5个月
      {"出国月份数", "CGYFS", "－", "1", "5", "4"},
      {"出国月份数", "CGYFS", "÷", "3", "10", "3"},
      {"出国月份数", "CGYFS", "=", "3个月", "5", "3"},  // through the column's own conversion
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.field) + " " + c.op + " " + c.value;
    Exec("DELETE FROM TESTMXB");
    Row("1001", c.field, c.before);
    IPtr<ITaxItems> items = Month();
    EXPECT_EQ(mgr->ModifyEntireColumn(items.Get(), c.op, c.caption, c.value, nullptr), 0)
        << name << ": " << EditLog();
    IPtr<ITaxItem> item;
    items->GetTaxItem(0, item);
    EXPECT_EQ(ItemObject(item.Get())->GetPropValue(c.field).AsString(), c.after) << name;
    EXPECT_EQ(StoredIs(c.field, "1001", c.after), "1") << name;
    EXPECT_NE(EditLog().find("共处理[1]条信息，其中成功编辑[1]条。"), std::string::npos) << name;
  }
}

TEST_F(MonthColumnTest, RefusedOperatorsEditNothing) {
  struct Case {
    const char* caption;
    const char* op;
  } cases[] = {
      {"姓名", "＋"},   // a text column takes only "="
      {"收入额", "+"},  // the ASCII sign is no operator
      {"税率", "×"},    // a rate is not one of the number columns
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM TESTMXB");
    Row("1001");
    Row("1002");
    IPtr<ITaxItems> items = Month();
    EXPECT_EQ(mgr->ModifyEntireColumn(items.Get(), c.op, c.caption, "1", nullptr), -1);
    const std::string log = EditLog();
    EXPECT_NE(log.find(std::string("纳税人[王芳]：不支持的操作[") + c.op + "]。"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("共处理[2]条信息，其中成功编辑[0]条。"), std::string::npos) << log;
    EXPECT_NE(log.find("没有可处理的数据！"), std::string::npos) << log;
  }
}

TEST_F(MonthColumnTest, AZeroDivisorIsRefusedBeforeAnyRecord) {
  struct Case {
    const char* caption;
    const char* zero;
  } cases[] = {
      {"收入额", "0"},
      {"出国月份数", "0"},
      {"出国月份数", "-0"},
  };
  Row("1001", "CGYFS", "6");
  Row("1002", "CGYFS", "6");
  IPtr<ITaxItems> items = Month();
  for (const Case& c : cases) {
    const std::string name = std::string(c.caption) + " ÷ " + c.zero;
    EXPECT_EQ(mgr->ModifyEntireColumn(items.Get(), "÷", c.caption, c.zero, nullptr), -1) << name;
    EXPECT_EQ(ErrorCode(), kErrException) << name;
    EXPECT_EQ(ErrorText().rfind("[TTaxItemManager.DoModifyEntireColumn]", 0), 0u) << ErrorText();
    EXPECT_NE(ErrorText().find("不能除以零"), std::string::npos) << ErrorText();
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      EXPECT_EQ(item->GetSRE(), Money("100")) << name;
      EXPECT_EQ(ItemObject(item.Get())->FCGYFS, 6) << name;
      std::string tag;
      item->GetTagValue("COL_USERCHANGE", tag);
      EXPECT_EQ(tag, "") << name;
    }
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TESTMXB WHERE SRE = 100 AND CGYFS = 6"), "2");
}

// An operand that is no plain number, leaves the column's range or rounds to
// zero as a factor or divisor would set every record to 0 (or change none)
// while the edit reports success: it is refused, named, before any record.
TEST_F(MonthColumnTest, AnOperandThatCannotBeReadIsRefusedBeforeAnyRecord) {
  struct Case {
    const char* caption;
    const char* op;
    const char* value;
  } cases[] = {
      {"收入额", "×", "abc"},     {"收入额", "×", "1,5"},     {"收入额", "×", "1.5x"},
      {"收入额", "×", "１２"},    {"收入额", "×", "1e400"},   {"收入额", "×", "0.00001"},
      {"收入额", "×", "1e2"},     {"收入额", "×", "99999999999999999999"},
      {"收入额", "＋", "abc"},    {"收入额", "＋", ""},       {"收入额", "－", "."},
      {"收入额", "÷", "abc"},     {"收入额", "÷", "1e-30"},   {"收入额", "÷", ""},
      {"收入额", "÷", "0.00001"}, {"出国月份数", "＋", "10.5"}, {"出国月份数", "÷", "0.5"},
      {"出国月份数", "×", "99999999999"},
  };
  Row("1001", "CGYFS", "6");
  Row("1002", "CGYFS", "6");
  IPtr<ITaxItems> items = Month();
  for (const Case& c : cases) {
    const std::string name = std::string(c.caption) + " " + c.op + " [" + c.value + "]";
    EXPECT_EQ(mgr->ModifyEntireColumn(items.Get(), c.op, c.caption, c.value, nullptr), -1) << name;
    EXPECT_EQ(ErrorCode(), kErrMessage) << name;
    EXPECT_NE(ErrorText().find(std::string("操作数[") + c.value + "]"), std::string::npos)
        << name << ": " << ErrorText();
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      EXPECT_EQ(item->GetSRE(), Money("100")) << name;
      EXPECT_EQ(ItemObject(item.Get())->FCGYFS, 6) << name;
    }
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TESTMXB WHERE SRE = 100 AND CGYFS = 6"), "2");
}

// The columns a record takes from its taxpayer (and those without a
// property of the record) would be set in the record's own copy, which
// nothing shows or stores: refused, not reported as edited.
TEST_F(MonthColumnTest, AColumnTheEditCannotChangeIsRefused) {
  Row("1001");
  IPtr<ITaxItems> items = Month();
  for (const char* caption : {"姓名", "国籍", "证照类型", "部门"}) {
    EXPECT_EQ(mgr->ModifyEntireColumn(items.Get(), "=", caption, "x", nullptr), -1) << caption;
    EXPECT_EQ(ErrorCode(), kErrMessage) << caption;
    EXPECT_NE(ErrorText().find(std::string("列[") + caption + "]"), std::string::npos)
        << ErrorText();
  }
  IPtr<ITaxItem> item;
  items->GetTaxItem(0, item);
  EXPECT_EQ(item->GetXM(), "张伟");
}

TEST_F(MonthColumnTest, AFailedCheckKeepsTheStoredValue) {
  Row("1001", "SRE", "100.1234");
  IPtr<ITaxItems> items = Month();
  TTestItem::NextResult = -1;
  TTestItem::NextCode = 2002048;
  TTestItem::NextText = "  项目[收入额]不能小于零！\r\n";
  EXPECT_EQ(mgr->ModifyEntireColumn(items.Get(), "－", "收入额", "200", nullptr), -1);
  IPtr<ITaxItem> item;
  items->GetTaxItem(0, item);
  // The grid shows 100.12; the record holds what it held.
  EXPECT_EQ(item->GetSRE(), Money("100.1234"));
  std::string tag;
  item->GetTagValue("COL_USERCHANGE", tag);
  EXPECT_EQ(tag, "");
  IPtr<IErrorInfo> itemError;
  item->GetErrorInfo(itemError);
  EXPECT_EQ(itemError->GetCode(), 0);
  const std::string log = EditLog();
  EXPECT_NE(log.find("\r\n纳税人[张伟]：项目[收入额]不能小于零！\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("共处理[1]条信息，其中成功编辑[0]条。"), std::string::npos) << log;
  EXPECT_EQ(StoredIs("SRE", "1001", "100.1234"), "1");
}

TEST_F(MonthColumnTest, AFailedRecomputationKeepsTheStoredValue) {
  Row("1001", "CGYFS", "5", 9);  // no tax method: the recomputation fails
  Row("1002", "CGYFS", "5");
  IPtr<ITaxItems> items = Month();
  ASSERT_EQ(mgr->ModifyEntireColumn(items.Get(), "×", "出国月份数", "2", nullptr), 0) << EditLog();
  EXPECT_EQ(StoredIs("CGYFS", "1001", "5"), "1");
  EXPECT_EQ(StoredIs("CGYFS", "1002", "10"), "1");
  IPtr<ITaxItem> first;
  items->GetTaxItem(items->IndexOfNSRID("1001"), first);
  EXPECT_EQ(ItemObject(first.Get())->FCGYFS, 5);
  EXPECT_NE(EditLog().find("共处理[2]条信息，其中成功编辑[1]条。"), std::string::npos);
}

TEST_F(MonthColumnTest, AHintIsSavedAndLogged) {
  Row("1001");
  IPtr<ITaxItems> items = Month();
  TTestItem::NextResult = 1;
  TTestItem::NextCode = 1;
  TTestItem::NextText = "请注意\r\n收入较高";
  ASSERT_EQ(mgr->ModifyEntireColumn(items.Get(), "＋", "收入额", "1", nullptr), 0) << EditLog();
  EXPECT_EQ(StoredIs("SRE", "1001", "101"), "1");
  EXPECT_NE(EditLog().find("纳税人[张伟]：请注意收入较高"), std::string::npos) << EditLog();
}

TEST_F(MonthColumnTest, TheLogHeadSummaryAndSaveText) {
  Row("1001");
  Row("1002");
  Row("1003");
  IPtr<ITaxItems> items = Month();
  ASSERT_EQ(mgr->ModifyEntireColumn(items.Get(), "＋", "收入额", "1", nullptr), 0);
  const std::string rule(51, '=');
  const std::string log = EditLog();
  EXPECT_EQ(log.rfind(rule + "\r\n测试明细 修改[收入额]信息\r\n" + rule + "\r\n\r\n" + rule +
                          "\r\n共处理[3]条信息，其中成功编辑[3]条。\r\n" + rule + "\r\n\r\n",
                      0),
            0u)
      << log;
  // The save's own log follows.
  EXPECT_NE(log.find("保存信息"), std::string::npos) << log;
  EXPECT_NE(log.find("修改[3]条"), std::string::npos) << log;
}

TEST_F(MonthColumnTest, EveryStepStandsWithinTheViewsRange) {
  // More records than the hundred steps a fixed range would offer.
  Exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120)"
      " INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, XM, ZZLX, GJ, SRE, SRE_CJ,"
      " SJYNSE, SL, GZFDBL, QSRQ, ZZRQ, SKFDFS, CGYFS, SFBZ, LRSJ, DKSJ, LRYF, CBBZ)"
      " SELECT 1, printf('N%03d', i), '0101', '202403', '202404', '', '201', '156', 100, 0, 0,"
      " 3, 0, '2024-03-01', '2024-03-31', 1, 0, 0, '2024-03-05 10:00:00', '08:30:00',"
      " '202403', 0 FROM n");
  IPtr<ITaxItems> items = Month();
  ASSERT_EQ(items->GetCount(), 120);
  TRangeView* view = TInterfacedObject::Construct<TRangeView>();
  IPtr<IProgressView> held(view);
  ASSERT_EQ(mgr->ModifyEntireColumn(items.Get(), "＋", "收入额", "1", held.Get()), 0) << EditLog();
  EXPECT_GE(view->positions, 120);
  EXPECT_TRUE(view->outside.empty()) << view->outside.front();
}

TEST_F(MonthColumnTest, Guards) {
  IPtr<ITaxItems> none;
  mgr->NewTaxItems(none);
  EXPECT_EQ(mgr->ModifyEntireColumn(none.Get(), "＋", "不存在", "1", nullptr), kResultNothingToDo);
  EXPECT_EQ(ErrorCode(), kErrMessage);
  EXPECT_EQ(ErrorText(), "没有可处理的数据！");

  Row("1001");
  IPtr<ITaxItems> items = Month();
  EXPECT_EQ(mgr->ModifyEntireColumn(items.Get(), "＋", "不存在", "1", nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrColumnMissing);
  EXPECT_EQ(ErrorText(), "列[不存在]不存在，请检查。");

  Exec("UPDATE SBZB SET SBBZ = 1 WHERE KJYWRID = 1 AND SDYF = '202403' AND BBLB = 'SB0603'");
  EXPECT_EQ(mgr->ModifyEntireColumn(items.Get(), "＋", "收入额", "1", nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrGenerateDeclaredMonth);
  IPtr<ITaxItem> item;
  items->GetTaxItem(0, item);
  EXPECT_EQ(item->GetSRE(), Money("100"));
}

}  // namespace
}  // namespace tax::testing
