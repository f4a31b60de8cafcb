// Restricted-share transfer records: the computation of income, deduction
// and tax, the limit of every stored amount, the ordered checks and the key.
#include <string>
#include <vector>

#include "tests/categories/xsg_tdhy_fixture.h"

namespace tax::testing {
namespace {

class XSGItemTest : public CategoryTest {
 protected:
  // A new transfer of taxpayer 1001 made by the manager.
  static IPtr<ITaxItemXSG> NewTransfer(int32_t shares, const char* price) {
    IPtr<ITaxItem> item;
    EXPECT_EQ(Shares()->NewTaxItem(item, "0904"), 0);
    IPtr<ITaxItemXSG> t = Supports<ITaxItemXSG>(item);
    t->SetNSRID("1001");
    t->SetZQZH("A123456789");
    t->SetGPDM("600000");
    t->SetGPMC("示例股份");
    t->SetZRGS(shares);
    t->SetMGJSJG(Money(price));
    return t;
  }
};

TEST_F(XSGItemTest, WorkedExample) {
  IPtr<ITaxItemXSG> t = NewTransfer(1000, "12.3456");
  t->SetSL(Money("3"));  // whatever was selected before
  ASSERT_EQ(t->CalcTax(""), 0) << Message(t.Get());
  EXPECT_EQ(t->GetSRE_CJ(), Money("12345.60"));
  EXPECT_EQ(t->GetSRE(), Money("12345.60"));
  EXPECT_EQ(t->GetYZSFHJ(), Money("1851.84"));
  EXPECT_EQ(t->GetMSXMHJ(), Money("1851.84"));
  EXPECT_EQ(t->GetYNSSDE(), Money("10493.76"));
  EXPECT_EQ(t->GetSL(), Money("20"));
  EXPECT_EQ(t->GetYNSE(), Money("2098.75"));
  EXPECT_EQ(t->GetSJYNSE(), Money("2098.75"));
  std::string field;
  EXPECT_EQ(t->Verify(field, ""), 0) << Message(t.Get());
  std::string list;
  int32_t index = -1;
  EXPECT_EQ(t->GetSLList(list, index), 0);
  EXPECT_EQ(list, "20.00");
  EXPECT_EQ(index, 0);
}

// The deduction: cost and fees when either is entered, else 15 % of the
// income rounded to cents from 0.499991 of a cent up.
TEST_F(XSGItemTest, DeductionAndItsRounding) {
  struct Case {
    int32_t shares;
    const char* price;
    const char* cost;
    const char* fees;
    const char* paid;  // YJSE
    const char* deduction;
    const char* taxable;
    const char* tax;
    const char* due;
  };
  const std::vector<Case> cases = {
      {1, "100.03", "0", "0", "0", "15.00", "85.03", "17.01", "17.01"},      // 15.0045
      {1, "100.0334", "0", "0", "0", "15.01", "85.0234", "17.00", "17.00"},  // 15.00501
      {1000, "0.0001", "0", "0", "0", "0.02", "0.08", "0.02", "0.02"},       // 0.015
      {1000, "10", "0", "0.01", "0", "0.01", "9999.99", "2000.00", "2000.00"},
      {1000, "10", "8000", "500.005", "0", "8500.01", "1499.99", "300.00", "300.00"},
      // Cost above the income: nothing taxable, the tax paid comes back.
      {100, "10", "5000", "0", "5", "5000.00", "0", "0", "-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " " + c.cost + " " + c.fees);
    IPtr<ITaxItemXSG> t = NewTransfer(c.shares, c.price);
    t->SetXSGYZ(Money(c.cost));
    t->SetHLSF(Money(c.fees));
    t->SetYJSE(Money(c.paid));
    ASSERT_EQ(t->CalcTax(""), 0) << Message(t.Get());
    EXPECT_EQ(t->GetYZSFHJ(), Money(c.deduction));
    EXPECT_EQ(t->GetYNSSDE(), Money(c.taxable));
    EXPECT_EQ(t->GetYNSE(), Money(c.tax));
    EXPECT_EQ(t->GetSJYNSE(), Money(c.due));
  }
}

// Shares times price, or an entered sum, beyond the money limit: the
// computation refuses with -1 and names the amount; nothing is stored.
TEST_F(XSGItemTest, AmountsBeyondTheLimitAreRefused) {
  struct Case {
    int32_t shares;
    const char* price;
    const char* cost;
    const char* fees;
    const char* relief;  // JMSE
    const char* named;
  };
  const std::vector<Case> cases = {
      {2000000000, "900000000000000", "0", "0", "0", "实际转让收入额"},
      {1000000000, "1", "0", "0", "0", "实际转让收入额"},
      {1, "10", "900000000000000", "900000000000000", "0", "小计"},
      {1, "10", "0", "0", "900000000000000", "应扣缴税额"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    IPtr<ITaxItemXSG> t = NewTransfer(c.shares, c.price);
    t->SetXSGYZ(Money(c.cost));
    t->SetHLSF(Money(c.fees));
    t->SetJMSE(Money(c.relief));
    EXPECT_EQ(t->CalcTax(""), -1);
    EXPECT_EQ(ErrorCode(t.Get()), kErrOutOfRange);
    EXPECT_EQ(Message(t.Get()), std::string("项目[") + c.named + "]数据超过了最大范围，请检查！");
    EXPECT_EQ(t->GetSJYNSE(), Money("0"));
  }
  // 999999999.99 is still an amount.
  IPtr<ITaxItemXSG> t = NewTransfer(1, "999999999.99");
  EXPECT_EQ(t->CalcTax(""), 0) << Message(t.Get());
  EXPECT_EQ(t->GetSRE(), Money("999999999.99"));
}

// The sixteen checks in their order: the values of a computed valid
// transfer changed as given, and the first rule that breaks.
TEST_F(XSGItemTest, ChecksInOrder) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> values;
    const char* field;  // empty: accepted
    int32_t code;
    const char* message;
  };
  const char* kRange = "数据超过了最大范围，请检查！";
  const std::vector<Case> cases = {
      {{{"ZQZH", ""}, {"GPDM", ""}}, "ZQZH", 1, "证券帐户号不能为空！"},
      {{{"ZQZH", "   "}}, "ZQZH", 1, "证券帐户号不能为空！"},
      {{{"GPMC", " "}, {"GPDM", "x"}}, "GPMC", 1, "股票名称不能为空！"},
      {{{"GPDM", "  "}}, "GPDM", 1, "股票代码不能为空，且长度必须为6位！"},
      {{{"GPDM", "1234567"}, {"ZQZH", "A-1"}}, "GPDM", 1, "股票代码长度必须为6位！"},
      {{{"GPDM", " 12345"}}, "GPDM", 1, "股票代码不能含有除英文字母和数字外的字符！"},
      {{{"GPDM", "六个中文字符"}}, "GPDM", 1, "股票代码不能含有除英文字母和数字外的字符！"},
      {{{"GPDM", "12345A"}}, "", 0, ""},
      {{{"ZQZH", "A-1"}}, "ZQZH", 1, "证券帐户号不能含有除英文字母和数字外的字符！"},
      {{{"ZRGS", "1000000000"}, {"XSGYZ", "-1"}}, "ZRGS", kErrOutOfRange, "项目[转让股数]"},
      {{{"ZRGS", "-5"}}, "ZRGS", kErrNegative, "项目[转让股数]不能小于零！"},
      {{{"XSGYZ", "1000000000"}}, "XSGYZ", kErrOutOfRange, "项目[限售股原值]"},
      {{{"XSGYZ", "-0.01"}}, "XSGYZ", kErrNegative, "项目[限售股原值]不能小于零！"},
      {{{"MGJSJG", "1000000000"}}, "MGJSJG", kErrOutOfRange, "项目[每股计税价格]"},
      {{{"MGJSJG", "-1"}}, "MGJSJG", kErrNegative, "项目[每股计税价格]不能小于零！"},
      {{{"HLSF", "1000000000"}}, "HLSF", kErrOutOfRange, "项目[合理税费]"},
      {{{"HLSF", "-1"}}, "HLSF", kErrNegative, "项目[合理税费]不能小于零！"},
      {{{"YZSFHJ", "999999999.991"}}, "YZSFHJ", kErrOutOfRange, "项目[小计]"},
      {{{"YZSFHJ", "-1"}}, "YZSFHJ", kErrNegative, "项目[小计]不能小于零！"},
  };
  for (const Case& c : cases) {
    IPtr<ITaxItemXSG> t = NewTransfer(1000, "10");
    ASSERT_EQ(t->CalcTax(""), 0);
    std::string trace;
    for (const auto& [name, value] : c.values) {
      t->SetPropTextByName(name, value);
      trace += std::string(name) + "=" + value + " ";
    }
    SCOPED_TRACE(trace);
    std::string field;
    const int32_t r = t->Verify(field, "");
    EXPECT_EQ(field, c.field);
    if (*c.field == 0) {
      EXPECT_EQ(r, 0) << Message(t.Get());
      continue;
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(ErrorCode(t.Get()), c.code);
    EXPECT_EQ(Message(t.Get()).rfind(c.message, 0), 0u) << Message(t.Get());
    if (c.code == kErrOutOfRange) {
      EXPECT_NE(Message(t.Get()).find(kRange), std::string::npos);
    }
  }
}

// The base checks come first: a transfer without income is refused there.
TEST_F(XSGItemTest, BaseChecksFirst) {
  IPtr<ITaxItemXSG> t = NewTransfer(0, "10");
  t->SetZQZH("");
  ASSERT_EQ(t->CalcTax(""), 0);
  std::string field;
  EXPECT_EQ(t->Verify(field, ""), -1);
  EXPECT_EQ(field, "SRE_CJ");
}

// Each transfer is its own record: two of one taxpayer and stock both stay
// in a unique list.
TEST_F(XSGItemTest, KeyIsTheRecordId) {
  IPtr<ITaxItemXSG> a = NewTransfer(1000, "10");
  IPtr<ITaxItemXSG> b = NewTransfer(1000, "10");
  std::string ka, kb;
  a->GetItemKey(ka);
  b->GetItemKey(kb);
  EXPECT_EQ(ka, a->GetWYID());
  EXPECT_FALSE(ka.empty());
  EXPECT_NE(ka, kb);
  IPtr<ITaxItems> list;
  Shares()->NewTaxItems(list);
  ASSERT_TRUE(list->GetIsUnique());
  list->AddTaxItem(a.Get());
  list->AddTaxItem(b.Get());
  EXPECT_EQ(list->GetCount(), 2);
}

}  // namespace
}  // namespace tax::testing
