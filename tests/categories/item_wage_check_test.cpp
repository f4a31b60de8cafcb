// Regular wages: the record check and the list of deduction standards.
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

// The fixture sets the standards to month 201201 before each test. Except for the list test, the
// tests open the agent before they build a record, so Verify runs under the switches that the test
// chose.
class WageCheckTest : public WageItemTest {
 protected:
  // A record that passes every check: income 10000 with its tax computed.
  static IPtr<ITaxItemZCGZXJ> PassingRecord() {
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    item->SetSRE_CJ(M("10000"));
    // A function that returns a value cannot use a fatal ASSERT, so a failed computation is
    // reported here and the test carries on with the record.
    EXPECT_EQ(item->CalcTax(""), 0);
    return item;
  }
};

// None leaves the item without a taxpayer object; Plain is a taxpayer with both flags off. The
// number of the value appears in the trace of a failing case.
enum class Taxpayer { None, Plain, Additional, Foreign };

TEST_F(WageCheckTest, DeductionStandardByAgentSwitchAndTaxpayer) {
  const char* kPlain = "费用扣除标准不符合规定(0或者3500)！";
  // Messages are compared exactly, including the space inside this one.
  const char* kFlagged = "费用扣除标准不 符合规定(0或者3500或者4800)！";
  const char* kSwitch = "费用扣除标准不符合规定(3500或者4800)！";
  struct Case {
    bool agentSwitch;
    Taxpayer taxpayer;
    const char* fykcbz;
    const char* message;  // null: accepted
  };
  // With the switch off, 4800 is refused only for the plain taxpayer; a flagged one, or no
  // taxpayer at all, may have it. With the switch on, the plain taxpayer may have it too, being
  // 3500 plus the additional 1300. 3600 and 5000 match none of the standards and are refused.
  const std::vector<Case> cases = {
      {false, Taxpayer::Plain, "0", nullptr},      {false, Taxpayer::Plain, "3500", nullptr},
      {false, Taxpayer::Plain, "4800", kPlain},    {false, Taxpayer::Additional, "4800", nullptr},
      {false, Taxpayer::Foreign, "4800", nullptr}, {false, Taxpayer::Additional, "3600", kFlagged},
      {false, Taxpayer::None, "0", nullptr},       {false, Taxpayer::None, "3500", nullptr},
      {false, Taxpayer::None, "4800", nullptr},    {false, Taxpayer::None, "5000", kFlagged},
      {true, Taxpayer::Plain, "0", nullptr},       {true, Taxpayer::Plain, "4800", nullptr},
      {true, Taxpayer::Foreign, "3600", kSwitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fykcbz) + " switch " + std::to_string(c.agentSwitch) + " taxpayer " +
                 std::to_string(static_cast<int>(c.taxpayer)));
    // The switch is stored in the agent's row and read when the agent is opened, so each case
    // reopens the agent before it makes its record.
    OpenAgent(c.agentSwitch, 1);
    IPtr<ITaxItemZCGZXJ> item = PassingRecord();
    if (c.taxpayer != Taxpayer::None)
      item->SetNsrItem(
          NewTaxpayer(c.taxpayer == Taxpayer::Additional, c.taxpayer == Taxpayer::Foreign).Get());
    item->SetFYKCBZ(M(c.fykcbz));
    std::string field;
    const int32_t result = item->Verify(field, "");
    if (!c.message) {
      EXPECT_EQ(result, 0) << ErrorText(item.Get());
      continue;
    }
    // A refusal answers -1 and puts the name of the offending column in field; the error object
    // carries the code and the text.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(field, "FYKCBZ");
    EXPECT_EQ(ErrorCode(item.Get()), 1);
    EXPECT_EQ(ErrorText(item.Get()), c.message);
  }
}

TEST_F(WageCheckTest, AnnuityNeedsTheAgentsQualification) {
  for (int qualification : {0, 1}) {
    OpenAgent(false, qualification);
    IPtr<ITaxItemZCGZXJ> item = PassingRecord();
    // One cent is enough to require the qualification, so the two rounds differ only in the
    // agent's setting.
    item->SetNJGRBF(M("0.01"));
    std::string field;
    if (qualification == 1) {
      EXPECT_EQ(item->Verify(field, ""), 0) << ErrorText(item.Get());
      continue;
    }
    EXPECT_EQ(item->Verify(field, ""), -1);
    EXPECT_EQ(field, "NJGRBF");
    EXPECT_EQ(ErrorText(item.Get()),
              "系统未获取到本单位的年金申报资格，请到主管税务\r\n机关备案后重新获取税务局信息。");
  }
}

TEST_F(WageCheckTest, RangesOfTheContributions) {
  // The qualification must be 1 because NJGRBF is among the columns below; without it that column
  // would be refused for the qualification and not for its range.
  OpenAgent(false, 1);
  const std::vector<std::pair<const char*, const char*>> props = {{"YLBX", "基本养老保险金"},
                                                                  {"YLOBX", "基本医疗保险金"},
                                                                  {"SYBX", "失业保险金"},
                                                                  {"ZFGJJ", "住房公积金"},
                                                                  {"QT", "其它"},
                                                                  {"NJGRBF", "年金（个人部分）"},
                                                                  {"MSSD", "免税所得"}};
  for (const auto& [prop, label] : props) {
    struct Bound {
      const char* value;
      int32_t code;
      std::string message;
    };
    // As a std::string the label can be joined to the literals below; two plain character pointers
    // cannot be added.
    const std::string name = label;
    // The largest accepted amount is 999999999.99: one cent more is refused with 2002049, and one
    // cent below zero with 2002048.
    for (const Bound& b :
         {Bound{"1000000000", 2002049, "项目[" + name + "]数据超过了最大范围，请检查！"},
          Bound{"-0.01", 2002048, "项目[" + name + "]不能小于零！"},
          Bound{"999999999.99", 0, ""}}) {
      SCOPED_TRACE(std::string(prop) + " " + b.value);
      IPtr<ITaxItemZCGZXJ> item = PassingRecord();
      item->SetPropTextByName(prop, b.value);
      // The income must exceed the largest accepted amount. Left at 10000, the 999999999.99 case
      // would answer 1 for deductions above income instead of 0.
      item->SetSRE(M("2000000000"));
      std::string field;
      const int32_t result = item->Verify(field, "");
      if (b.code == 0) {
        EXPECT_EQ(result, 0) << ErrorText(item.Get());
        continue;
      }
      EXPECT_EQ(result, -1);
      EXPECT_EQ(field, prop);
      EXPECT_EQ(ErrorCode(item.Get()), b.code);
      EXPECT_EQ(ErrorText(item.Get()), b.message);
    }
  }
}

TEST_F(WageCheckTest, DeductionsAboveIncomeWarn) {
  OpenAgent(false, 1);
  const char* kRegular =
      "请注意：\r\n\r\n[基本养老保险金+基本医疗保险金+失业保险金+住房公积金+年金（个人部分）+其它+"
      "免税所得]大于了[含税收入额]。";
  const char* kForeign =
      "请注意：\r\n\r\n[免税所得+基本养老保险费+基本医疗保险费+失业保险费+住房公积金]大于了[收入额]"
      "。";
  struct Case {
    const char* sdxm;
    const char* sre;
    int32_t result;
    const char* message;
  };
  // Seven amounts of 1000 make 7000. An income of exactly 7000 passes and 6999.99 warns, so
  // equality is still accepted. The item code alone selects the wording, as every record here is
  // of the same class.
  const std::vector<Case> cases = {
      {"0101", "7000", 0, ""},
      {"0101", "6999.99", 1, kRegular},
      {"0102", "6999.99", 1, kForeign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sdxm) + " " + c.sre);
    IPtr<ITaxItemZCGZXJ> item = PassingRecord();
    item->SetSDXM(c.sdxm);
    // The amounts entered count, not the capped deductible parts.
    for (const char* prop : {"YLBX", "YLOBX", "SYBX", "ZFGJJ", "QT", "MSSD", "NJGRBF"})
      item->SetPropTextByName(prop, "1000");
    item->SetSRE(M(c.sre));
    // The marker shows that a warning, unlike a refusal, names no column: Verify leaves field as
    // it was.
    std::string field = "untouched";
    EXPECT_EQ(item->Verify(field, ""), c.result);
    EXPECT_EQ(field, "untouched");
    if (c.result == 1) {
      EXPECT_EQ(ErrorCode(item.Get()), 1);
      EXPECT_EQ(ErrorText(item.Get()), c.message);
    }
  }
}

TEST_F(WageCheckTest, LocalCapWarningsOnlyWithTheirSwitches) {
  OpenAgent(false, 1);
  // The cap has three decimals on purpose: 1234.57 is above 1234.567 and warns, 1234.56 is below
  // it and passes, while the message shows the cap rounded to 1234.57.
  SetLocalFigure("housingFundCap", "201201", "1234.567");
  SetLocalFigure("annuityCap", "201201", "500");
  struct Case {
    bool checkHousing;
    bool checkAnnuity;
    const char* zfgjj;
    const char* njgrbf;
    const char* message;  // null: passes
  };
  const std::vector<Case> cases = {
      {true, true, "1234.57", "0", "住房公积金超过本地缴存上限[1234.57]，请注意。"},
      {true, true, "1234.56", "0", nullptr},
      {false, true, "1234.57", "0", nullptr},
      {true, true, "0", "500.01", "年金超过本地缴存上限[500.00]，请注意。"},
      {true, false, "0", "500.01", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zfgjj) + " " + c.njgrbf);
    // Both switches are written for every case, since the settings of the previous case would
    // otherwise still apply.
    SetConfig("CheckHousingFundCap", c.checkHousing ? "1" : "0");
    SetConfig("CheckAnnuityCap", c.checkAnnuity ? "1" : "0");
    IPtr<ITaxItemZCGZXJ> item = PassingRecord();
    item->SetZFGJJ(M(c.zfgjj));
    item->SetNJGRBF(M(c.njgrbf));
    std::string field;
    // Exceeding a local cap is a warning, answered with 1, not a refusal with -1.
    EXPECT_EQ(item->Verify(field, ""), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_EQ(ErrorText(item.Get()), c.message);
    }
  }
}

// The tax item's hint (a donation above its cap) survives when nothing else
// is found, and a later warning takes its place in the error object.
TEST_F(WageCheckTest, BaseHintStaysAHint) {
  OpenAgent(false, 1);
  for (bool deductionsAbove : {false, true}) {
    IPtr<ITaxItemZCGZXJ> item = PassingRecord();
    item->SetTag("COL_USERCHANGE=ZYKCJZE;");
    item->SetZYKCJZE(M("5000"));
    // 20000 of exempt income against an income of 10000 sets off the deductions warning as well.
    if (deductionsAbove) item->SetMSSD(M("20000"));
    std::string field;
    // Hint and warning both answer 1, so only the beginning of the text tells them apart; rfind
    // from position 0 tests for that prefix.
    EXPECT_EQ(item->Verify(field, ""), 1);
    EXPECT_EQ(ErrorText(item.Get()).rfind(deductionsAbove ? "请注意" : "提示", 0), 0u)
        << ErrorText(item.Get());
  }
}

// The callback is given no context, so it reaches its taxpayer through this pointer, which must be
// set before the callback can run.
IPtr<INsrItem>* gCallbackTaxpayer = nullptr;
void FindFlaggedTaxpayer(const std::string&, IPtr<INsrItem>& item) {
  item = *gCallbackTaxpayer;
}

TEST_F(WageCheckTest, DeductionStandardList) {
  struct Case {
    Taxpayer taxpayer;
    const char* list;
    int32_t index;
  };
  // Either flag adds 4800 to the list and moves the index to 1; an item without a taxpayer is
  // answered like a plain one.
  const std::vector<Case> cases = {
      {Taxpayer::Additional, "0.00\r\n3500.00\r\n4800.00", 1},
      {Taxpayer::Foreign, "0.00\r\n3500.00\r\n4800.00", 1},
      {Taxpayer::Plain, "0.00\r\n3500.00", 0},
      {Taxpayer::None, "0.00\r\n3500.00", 0},
  };
  for (const Case& c : cases) {
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    if (c.taxpayer != Taxpayer::None)
      item->SetNsrItem(
          NewTaxpayer(c.taxpayer == Taxpayer::Additional, c.taxpayer == Taxpayer::Foreign).Get());
    std::string list;
    int32_t index = -1;
    EXPECT_EQ(item->GetWageFYKCBZList(list, index), 0);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(index, c.index);
    // Through plain ITaxItem every item answers the base's empty list.
    IPtr<ITaxItem> plain = item;
    std::string baseList = "untouched";
    EXPECT_EQ(plain->GetFYKCBZList(baseList, index), 0);
    EXPECT_EQ(baseList, "untouched");
  }

  // The list looks only at a taxpayer already held, the check fetches it.
  IPtr<INsrItem> flagged = NewTaxpayer(true, false);
  gCallbackTaxpayer = &flagged;
  IPtr<ITaxItemZCGZXJ> item = PassingRecord();
  // Installing the callback does not run it: the list read next still has two entries.
  item->SetOnGetNsrItem(&FindFlaggedTaxpayer);
  std::string list;
  int32_t index = -1;
  EXPECT_EQ(item->GetWageFYKCBZList(list, index), 0);
  EXPECT_EQ(list, "0.00\r\n3500.00");
  // 4800 would also pass without a taxpayer, so acceptance alone proves nothing. The longer list
  // read after Verify shows that the check fetched the flagged taxpayer and that the item kept it.
  item->SetFYKCBZ(M("4800"));
  std::string field;
  EXPECT_EQ(item->Verify(field, ""), 0) << ErrorText(item.Get());
  EXPECT_EQ(item->GetWageFYKCBZList(list, index), 0);
  EXPECT_EQ(list, "0.00\r\n3500.00\r\n4800.00");
  // The pointer refers to a local variable and must not outlive this test.
  gCallbackTaxpayer = nullptr;
}

}  // namespace
}  // namespace tax::testing
