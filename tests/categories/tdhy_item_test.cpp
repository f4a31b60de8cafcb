// Special-industry wage rows: the settlement over the clearing months with
// the summed housing-fund cap, the refusal of clearing months that are no
// range, the ordered checks, and the row's defaults.
#include <vector>

#include "tests/categories/xsg_tdhy_fixture.h"

namespace tax::testing {
namespace {

class TDHYItemTest : public CategoryTest {
 protected:
  void SetUp() override {
    CategoryTest::SetUp();
    // 2023: the 5000 standard and table; caps 3500 to June, 4000 from July.
    SetCap("202301", "3500");
    SetCap("202307", "4000");
  }
  // A whole year of wages with a housing fund above the summed cap.
  static IPtr<ITaxItemTDHY> YearRow() {
    IPtr<ITaxItemTDHY> row = NewRow();
    row->SetSRE_CJ(Money("240000"));
    row->SetYLBX(Money("19200"));
    row->SetYLOBX(Money("4800"));
    row->SetSYBX(Money("2400"));
    row->SetZFGJJ(Money("50000"));
    row->SetFYKCBZ(Money("60000"));
    row->SetYJSE(Money("8000"));
    return row;
  }
};

TEST_F(TDHYItemTest, NewRowCoversTheSettlementYear) {
  IPtr<ITaxItemTDHY> row = NewRow();
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", row->GetQSRQ()), "2023-01-01");
  EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", row->GetZZRQ()), "2023-12-31");
  EXPECT_EQ(row->GetQSYFQ(), 1);
  EXPECT_EQ(row->GetQSYFZ(), 12);
  EXPECT_EQ(row->GetFTYFS(), 12);
  EXPECT_EQ(row->GetFYKCBZ(), Money("0"));
  std::string key;
  row->GetItemKey(key);
  EXPECT_EQ(key, "1001_0106_2023-01-01_2023-12-31");
}

// Twelve months, caps of two periods: the deduction of the housing fund is
// held at the summed cap unless the host's switch lifts it.
TEST_F(TDHYItemTest, TwelveMonthsWithAndWithoutTheCap) {
  struct Case {
    const char* noCap;
    const char* zfgjj;
    const char* deductible;
    const char* taxable;
    const char* monthly;
    const char* tax;
  };
  // 6 × 3500 + 6 × 4000 = 45000.
  const std::vector<Case> cases = {
      {"0", "50000", "45000", "108600", "9050", "8340"},
      {"1", "50000", "50000", "103600", "8633.33", "7840.00"},
      {"0", "45000", "45000", "108600", "9050", "8340"},
      {"0", "30000", "30000", "123600", "10300", "9840.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.noCap) + " " + c.zfgjj);
    SetConfig("NoHousingFundCap", c.noCap);
    IPtr<ITaxItemTDHY> row = YearRow();
    row->SetZFGJJ(Money(c.zfgjj));
    ASSERT_EQ(row->CalcTax(""), 0) << Message(row.Get());
    EXPECT_EQ(row->GetSRE(), Money("240000"));
    EXPECT_EQ(row->GetFTYFS(), 12);
    EXPECT_EQ(row->GetZYKCZFGJJ(), Money(c.deductible));
    EXPECT_EQ(row->GetSQKCXMHJ(), Money("26400") + Money(c.deductible));
    EXPECT_EQ(row->GetMSXMHJ(), Money("86400") + Money(c.deductible));
    EXPECT_EQ(row->GetYNSSDE(), Money(c.taxable));
    EXPECT_EQ(row->GetYYNSSDE(), Money(c.monthly));
    EXPECT_EQ(row->GetSL(), Money("10"));
    EXPECT_EQ(row->GetSSKCS(), Money("210"));
    EXPECT_EQ(row->GetYNSE(), Money(c.tax));
    EXPECT_EQ(row->GetSJYNSE(), Money(c.tax) - Money("8000"));
  }
}

// One clearing month: the year's amount is that month's, taxed as one month.
TEST_F(TDHYItemTest, OneClearingMonth) {
  IPtr<ITaxItemTDHY> row = NewRow();
  row->SetQSYFQ(7);
  row->SetQSYFZ(7);
  row->SetSRE_CJ(Money("20000"));
  row->SetZFGJJ(Money("5000"));
  row->SetFYKCBZ(Money("5000"));
  ASSERT_EQ(row->CalcTax(""), 0) << Message(row.Get());
  EXPECT_EQ(row->GetFTYFS(), 1);
  EXPECT_EQ(row->GetZYKCZFGJJ(), Money("4000"));
  EXPECT_EQ(row->GetYNSSDE(), Money("11000"));
  EXPECT_EQ(row->GetYYNSSDE(), Money("11000"));
  EXPECT_EQ(row->GetYNSE(), Money("890"));  // 11000 × 10 % − 210
}

// Clearing months that are no range of months are refused before anything
// is computed: no division by zero, no loop over months that do not exist.
TEST_F(TDHYItemTest, ClearingMonthsThatAreNoRange) {
  struct Case {
    int32_t from, to;
    const char* message;
  };
  const std::vector<Case> cases = {
      {7, 6, "[清算月份起]不能大于了[清算月份止]。"},
      {12, 1, "[清算月份起]不能大于了[清算月份止]。"},
      {0, 12, "[清算月份起]不是一个合法的月份，请检查。"},
      {1, 2147483647, "[清算月份止]不是一个合法的月份，请检查。"},
      {-2147483647 - 1, 12, "[清算月份起]不是一个合法的月份，请检查。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    IPtr<ITaxItemTDHY> row = YearRow();
    row->SetYNSE(Money("1.23"));
    row->SetQSYFQ(c.from);
    row->SetQSYFZ(c.to);
    EXPECT_EQ(row->CalcTax(""), -1);
    EXPECT_EQ(ErrorCode(row.Get()), 1);
    EXPECT_EQ(Message(row.Get()), c.message);
    EXPECT_EQ(row->GetFTYFS(), 12);
    EXPECT_EQ(row->GetSRE(), Money("0"));
    EXPECT_EQ(row->GetYNSE(), Money("1.23"));
  }
}

// Deductions above the wage total: nothing taxable, the tax paid comes
// back, and the check ends with its hint.
TEST_F(TDHYItemTest, DeductionsAboveTheWages) {
  IPtr<ITaxItemTDHY> row = NewRow();
  row->SetSRE_CJ(Money("10000"));
  row->SetYLBX(Money("6000"));
  row->SetMSSD(Money("5000"));
  row->SetJMSE(Money("0"));
  row->SetYJSE(Money("120"));
  ASSERT_EQ(row->CalcTax(""), 0);
  EXPECT_EQ(row->GetYNSSDE(), Money("0"));
  EXPECT_EQ(row->GetYYNSSDE(), Money("0"));
  EXPECT_EQ(row->GetYNSE(), Money("0"));
  EXPECT_EQ(row->GetSJYNSE(), Money("-120"));
  std::string field;
  EXPECT_EQ(row->Verify(field, ""), 1);
  EXPECT_EQ(field, "");
  EXPECT_NE(Message(row.Get()).find("大于了[年应发工资总额]"), std::string::npos);
}

// The checks in their order on a computed row, each case changing the
// values given; empty field: accepted.
TEST_F(TDHYItemTest, ChecksInOrder) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> values;
    int32_t result;
    const char* field;
    int32_t code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{}, 0, "", 0, ""},
      {{{"QSYFQ", "0"}, {"YLBX", "-1"}},
       -1,
       "QSYFQ",
       1,
       "[清算月份起]不是一个合法的月份，请检查。"},
      {{{"QSYFZ", "13"}}, -1, "QSYFZ", 1, "[清算月份止]不是一个合法的月份，请检查。"},
      {{{"QSYFQ", "8"}, {"QSYFZ", "7"}}, -1, "QSYFQ", 1, "[清算月份起]不能大于了[清算月份止]。"},
      {{{"YLBX", "1000000000"}},
       -1,
       "YLBX",
       kErrOutOfRange,
       "项目[基本养老保险金]数据超过了最大范围，请检查！"},
      {{{"YLOBX", "-1"}, {"SYBX", "-1"}},
       -1,
       "YLOBX",
       kErrNegative,
       "项目[基本医疗保险金]不能小于零！"},
      {{{"SYBX", "-1"}}, -1, "SYBX", kErrNegative, "项目[失业保险金]不能小于零！"},
      {{{"ZFGJJ", "1000000000"}},
       -1,
       "ZFGJJ",
       kErrOutOfRange,
       "项目[住房公积金]数据超过了最大范围，请检查！"},
      {{{"QT", "-1"}}, -1, "QT", kErrNegative, "项目[其它]不能小于零！"},
      {{{"MSSD", "-1"}}, -1, "MSSD", kErrNegative, "项目[免税所得]不能小于零！"},
      {{{"FYKCBZ", "-1"}}, -1, "FYKCBZ", kErrNegative, "项目[费用扣除标准]不能小于零！"},
      // Negative before the maximum for the tax already paid.
      {{{"YJSE", "-1"}}, -1, "YJSE", kErrNegative, "项目[已缴税额]不能小于零！"},
      {{{"YJSE", "1000000000"}},
       -1,
       "YJSE",
       kErrOutOfRange,
       "项目[已缴税额]数据超过了最大范围，请检查！"},
      {{{"FYKCBZ", "60000.01"}}, -1, "FYKCBZ", 1, "[费用扣除标准]不能大于60000.00，请检查"},
      {{{"FYKCBZ", "60000"}}, 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    IPtr<ITaxItemTDHY> row = YearRow();
    row->SetZFGJJ(Money("20000"));
    ASSERT_EQ(row->CalcTax(""), 0);
    std::string trace;
    for (const auto& [name, value] : c.values) {
      row->SetPropTextByName(name, value);
      trace += std::string(name) + "=" + value + " ";
    }
    SCOPED_TRACE(trace);
    std::string field;
    EXPECT_EQ(row->Verify(field, ""), c.result) << Message(row.Get());
    EXPECT_EQ(field, c.field);
    if (c.result == 0) continue;
    EXPECT_EQ(ErrorCode(row.Get()), c.code);
    EXPECT_EQ(Message(row.Get()), c.message);
  }
}

// The warning about the housing fund compares it with the cap of the
// clearing months, only while the host's switch asks for it.
TEST_F(TDHYItemTest, HousingFundAboveTheCapWarns) {
  for (const char* warn : {"0", "1"}) {
    SCOPED_TRACE(warn);
    SetConfig("WarnHousingFundCap", warn);
    IPtr<ITaxItemTDHY> row = YearRow();
    ASSERT_EQ(row->CalcTax(""), 0);
    std::string field;
    const int32_t r = row->Verify(field, "");
    if (*warn == '0') {
      EXPECT_EQ(r, 0) << Message(row.Get());
      continue;
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Message(row.Get()), "住房公积金超过本地缴存上限[45000.00]，请注意。");
  }
}

// Clear keeps the wage base's monthly standard and the attached list,
// emptied; a copy shares the source's list.
TEST_F(TDHYItemTest, ClearAndCopy) {
  IPtr<ITaxItemTDHY> row = YearRow();
  IPtr<ITaxItems> wages;
  Wages()->NewTaxItems(wages);
  IPtr<ITaxItem> wage;
  ASSERT_EQ(Wages()->NewTaxItem(wage, "0101"), 0);
  wages->AddTaxItem(wage.Get());
  row->SetZCGZXJItems(wages.Get());
  row->SetQSYFQ(3);

  IPtr<ITaxItemTDHY> copy = NewRow("1002");
  copy->AssignFrom(row.Get());
  IPtr<ITaxItems> shared;
  copy->GetZCGZXJItems(shared);
  EXPECT_EQ(shared.Get(), wages.Get());
  EXPECT_EQ(copy->GetZFGJJ(), Money("50000"));
  EXPECT_EQ(copy->GetQSYFQ(), 3);

  row->Clear(true);
  EXPECT_EQ(row->GetQSYFQ(), 1);
  EXPECT_EQ(row->GetQSYFZ(), 12);
  EXPECT_EQ(row->GetZFGJJ(), Money("0"));
  EXPECT_EQ(row->GetYLBX(), Money("0"));
  EXPECT_EQ(row->GetFYKCBZ(), Money("5000"));
  IPtr<ITaxItems> kept;
  row->GetZCGZXJItems(kept);
  EXPECT_EQ(kept.Get(), wages.Get());
  EXPECT_EQ(wages->GetCount(), 0);
}

}  // namespace
}  // namespace tax::testing
