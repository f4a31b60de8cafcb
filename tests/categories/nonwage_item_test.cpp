// The non-wage records: their record ids, computations, checks and rates,
// one table of worked examples per income item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/Text.h"
#include "tests/categories/nonwage_fixture.h"

namespace tax::testing {
namespace {

using rtl::Currency;

// Exercises one non-wage record at a time: the general manager creates it, property texts fill it
// in, CalcTax computes it, and the results are read back as decimal text. Verify then judges the
// same record and reports a field, a code and a message. Assignments have to be in place before
// CalcTax, and Verify normally follows it, because several tests show that a value can be computed
// without complaint and refused only by the check. Tests that depend on the agent or the
// configuration change those first, through the host's session, and then make their records.
class NonWageItemTest : public NonWageTest {
 protected:
  // A new record of the code with the assignments set (SKFDFS 1 unless
  // given), computed; the computation must succeed.
  IPtr<ITaxItem> Calc(const std::string& sdxm, const std::vector<const char*>& assignments) {
    IPtr<ITaxItem> item = NewRecord(sdxm);
    // Set first so that an assignment of the caller, such as SKFDFS=2, comes later and wins.
    Set(item.Get(), {"SKFDFS=1"});
    // Passed one by one because Set takes an initializer list, which cannot be built from a
    // vector.
    for (const char* a : assignments) Set(item.Get(), {a});
    // An EXPECT, because a gtest ASSERT cannot be used in a function that returns a value; after a
    // failure the record is still returned and the test goes on.
    EXPECT_EQ(item->CalcTax(""), 0) << ItemError(item.Get());
    return item;
  }
  // The check's result, field and error code.
  struct TCheck {
    // 0 passes, -1 refuses, and 1 is a hint that does not refuse the record.
    int32_t result;
    std::string field;
    int32_t code;
    std::string message;
  };
  static TCheck Check(ITaxItem* item) {
    std::string field;
    const int32_t r = item->Verify(field, "");
    // The record's error info is read only for a nonzero result, hints included. After a pass the
    // code is 0 and the message empty, whatever the record may still hold.
    return {r, field, r == 0 ? 0 : ItemCode(item), r == 0 ? std::string() : ItemError(item)};
  }
};

// One expected property value of a worked example.
struct TExpect {
  const char* name;
  const char* value;
};

// Compares texts, not numbers, so an expectation must be written the way Currency prints it: 640
// and not 640.00, with up to four decimals where they exist, as in 800.002. Each mismatch is
// reported under its property name and the loop goes on.
void ExpectValues(ITaxItem* item, const std::vector<TExpect>& expected) {
  for (const TExpect& e : expected)
    EXPECT_EQ(NonWageTest::Value(item, e.name), e.value) << e.name;
}

// ---------------------------------------------------------------- the base record

TEST_F(NonWageItemTest, RecordsHaveTheirOwnIdsAndNoDeductionStandard) {
  // Made directly, without a manager, so the ids must come from the records themselves.
  IPtr<ITaxItem> a = New<ITaxItem, TTaxItemORSD>();
  IPtr<ITaxItem> b = New<ITaxItem, TTaxItemORSD>();
  EXPECT_EQ(WYID(a.Get()).size(), 32u);
  EXPECT_NE(WYID(a.Get()), WYID(b.Get()));
  EXPECT_EQ(a->GetFYKCBZ(), Currency());
  EXPECT_EQ(a->GetSL(), Currency());
  EXPECT_EQ(a->GetSKFDFS(), 1);  // tax-inclusive
  EXPECT_FALSE(a->IsNotFGZXJ());
  std::string key;
  a->GetItemKey(key);
  EXPECT_EQ(key, WYID(a.Get()));

  // Same taxpayer, item and period: both stay in a list of unique keys.
  for (ITaxItem* r : {a.Get(), b.Get()}) Set(r, {"NSRID=1001", "SDXM=1001"});
  IPtr<ITaxItems> list;
  General()->NewTaxItems(list);
  // Without this the count below would prove nothing. In a list of unique keys, a key built from
  // taxpayer, item and period would make the second record collide with the first; the WYID as key
  // keeps them apart.
  ASSERT_TRUE(list->GetIsUnique());
  list->AddTaxItem(a.Get());
  list->AddTaxItem(b.Get());
  EXPECT_EQ(list->GetCount(), 2);
  std::string keyB;
  b->GetItemKey(keyB);
  EXPECT_EQ(list->IndexOfKey(keyB), 1);

  // Clear keeps the id, with or without the Tag.
  const std::string id = WYID(a.Get());
  a->SetTag("X=1;");
  a->Clear(false);
  EXPECT_EQ(WYID(a.Get()), id);
  EXPECT_EQ(a->GetTag(), "X=1;");
  a->Clear(true);
  EXPECT_EQ(WYID(a.Get()), id);
  EXPECT_EQ(a->GetTag(), "");
}

// The table states whether a zero income is allowed, while the class holds the opposite flag,
// hence the negation in the last check. Only 0701 allows it here, which is why its zero-income
// record passes Verify later on, while 1001 and 9901 are refused with kErrZero.
TEST_F(NonWageItemTest, FlagsOfTheClasses) {
  struct Case {
    const char* sdxm;
    bool xdsl;
    bool zeroIncomeAllowed;
  } cases[] = {{"0401", false, false}, {"0501", false, false}, {"0601", true, false},
               {"0701", true, true},   {"0801", false, false}, {"0802", false, false},
               {"0901", false, false}, {"0905", false, false}, {"1001", false, false},
               {"9901", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdxm);
    IPtr<ITaxItem> item = NewRecord(c.sdxm);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetCanUseXdsl(), c.xdsl);
    // The flag is read from the implementation class, so the interface is taken back to its object
    // first.
    auto* impl = dynamic_cast<TTaxItem*>(TBusinessObject::FromInterface(item.Get()));
    EXPECT_EQ(impl->GetRequireNonZeroIncome(), !c.zeroIncomeAllowed);
  }
}

TEST_F(NonWageItemTest, OtherBearingMethodsChangeNothing) {
  IPtr<ITaxItem> item = Calc("0501", {"SRE_CJ=5000"});
  Set(item.Get(), {"SKFDFS=3", "SRE_CJ=9000"});
  EXPECT_EQ(item->CalcTax(""), 0);
  // Still the figures of the first computation: 5000 less 1000 is 4000, at 20 % 800. Computing the
  // new 9000 would have given a tax of 1440. CalcTax reports success and leaves the record as it
  // was.
  ExpectValues(item.Get(), {{"SRE", "5000"}, {"YNSE", "800"}});
  // Tax-exclusive is a computation of labour remuneration only.
  Set(item.Get(), {"SKFDFS=2"});
  EXPECT_EQ(item->CalcTax(""), 0);
  ExpectValues(item.Get(), {{"SRE", "5000"}});
}

TEST_F(NonWageItemTest, SelectableRatesOfEveryItem) {
  const char* const kList = "20.00\r\n15.00\r\n10.00\r\n7.00\r\n5.00";  // the host's list
  struct Case {
    const char* sdxm;
    const char* rates;
  } cases[] = {{"0401", "20.00\r\n30.00\r\n40.00"}, {"0501", "20.00"}, {"0601", kList},
               {"0701", kList}, {"0801", "20.00\r\n10.00"}, {"0802", "20.00\r\n10.00"},
               {"0803", "20.00\r\n10.00"}, {"0901", "20.00"}, {"0902", "20.00"},
               {"0905", "3.00\r\n2.00"}, {"0906", "20.00"}, {"0907", "20.00"},
               {"0999", "20.00"}, {"1001", "20.00"}, {"9901", "20.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdxm);
    IPtr<ITaxItem> item = NewRecord(c.sdxm);
    std::string list;
    // Starts at -1 so that the 0 expected below can only have been written by GetSLList.
    int32_t index = -1;
    EXPECT_EQ(item->GetSLList(list, index), 0);
    EXPECT_EQ(list, c.rates);
    EXPECT_EQ(index, 0);
  }
}

// ---------------------------------------------------------------- labour remuneration

TEST_F(NonWageItemTest, LabourTaxInclusive) {
  // The cost deduction is a flat 800 for small incomes and 20 % of income less fees above 4000.
  // For 30000 that is 6000, leaving 24000; the 30 % bracket gives 7200 less the quick deduction of
  // 2000, so 5200. For 4000.01 the deduction keeps its fraction, 800.002, and only the tax is
  // rounded to cents. An income of 700 is below the flat 800, so the taxable amount stops at 0.
  struct Case {
    std::vector<const char*> in;
    std::vector<TExpect> out;
  } cases[] = {
      {{"SRE_CJ=4000"}, {{"FYKCBZ", "800"}, {"YNSSDE", "3200"}, {"YNSE", "640"}}},
      {{"SRE_CJ=4000.01"}, {{"FYKCBZ", "800.002"}, {"YNSSDE", "3200.008"}, {"YNSE", "640"}}},
      {{"SRE_CJ=30000"},
       {{"FYKCBZ", "6000"}, {"YNSSDE", "24000"}, {"SL", "30"}, {"SSKCS", "2000"},
        {"YNSE", "5200"}, {"SJYNSE", "5200"}, {"SRE_SF", "24800"}}},
      // Fees come off the base of the cost deduction and off the income.
      {{"SRE_CJ=10000", "YXKCSF=500"},
       {{"FYKCBZ", "1900"}, {"MSXMHJ", "2400"}, {"YNSSDE", "7600"}, {"YNSE", "1520"}}},
      // A reduction above the tax: nothing to pay.
      {{"SRE_CJ=5000", "JMSE=2000"}, {{"YNSE", "800"}, {"SJYNSE", "0"}, {"SRE_SF", "5000"}}},
      {{"SRE_CJ=700"}, {{"YNSSDE", "0"}, {"YNSE", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in[0]);
    ExpectValues(Calc("0401", c.in).Get(), c.out);
  }
}

TEST_F(NonWageItemTest, LabourTaxExclusiveGrossesUp) {
  // Each row of the gross-up inverts one bracket. 3360 gives (3360 - 800) / 0.8 = 3200; 21000
  // gives 21000 * 0.8 / 0.84 = 20000; 49500 gives (49500 - 2000) * 0.8 / 0.76 = 50000; 60000 gives
  // (60000 - 7000) * 0.8 / 0.68 = 62352.9412. A donation is subtracted before the division: 3360
  // with 100 gives 2460 / 0.8 = 3075.
  struct Case {
    const char* net;
    const char* donation;
    const char* taxable;
  } cases[] = {
      {"800", "0", "0"},
      {"3360", "0", "3200"},
      {"21000", "0", "20000"},
      {"49500", "0", "50000"},
      {"60000", "0", "62352.9412"},
      // With a donation the bounds of the last two rows move by it.
      {"3360", "100", "3075"},
      {"21100", "100", "19976.1905"},
      {"49600", "100", "49973.6842"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.net) + " " + c.donation);
    EXPECT_EQ(TTaxItemLWBC::GrossUpTaxable(Currency::Parse(c.net), Currency::Parse(c.donation))
                  .ToString(),
              c.taxable);
  }

  // The round trip: a net payment of 24800 is a gross income of 30000.
  IPtr<ITaxItem> item = Calc("0401", {"SKFDFS=2", "SRE_CJ=24800"});
  // (24800 - 2000) * 0.8 / 0.76 = 24000, taxed at 30 % less 2000 = 5200. Adding the tax to the
  // payment gives the gross 30000, whose 20 % is the deduction of 6000.
  ExpectValues(item.Get(), {{"YNSSDE", "24000"}, {"YNSE", "5200"}, {"SRE", "30000"},
                            {"FYKCBZ", "6000"}, {"MSXMHJ", "6000"}, {"SJYNSE", "5200"},
                            {"SRE_SF", "24800"}, {"SRE_BHS", "24800"}, {"SL", "30"}});

  // Fees above the payment are cut to it: nothing is taxed.
  item = Calc("0401", {"SKFDFS=2", "SRE_CJ=1000", "YXKCSF=1500"});
  // The computation itself rewrites the fees here. In the tax-inclusive case excess fees stay as
  // entered and the check refuses them.
  ExpectValues(item.Get(), {{"YXKCSF", "1000"}, {"YNSSDE", "0"}, {"YNSE", "0"}});
  // No floor on the tax borne: a reduction above it leaves a negative figure.
  item = Calc("0401", {"SKFDFS=2", "SRE_CJ=3360", "JMSE=1000"});
  // 3360 net is 3200 taxable and 640 of tax, and 640 - 1000 = -360. The tax-inclusive computation
  // stops at 0 instead, as its row with a reduction of 2000 shows.
  ExpectValues(item.Get(), {{"YNSE", "640"}, {"SJYNSE", "-360"}});
}

TEST_F(NonWageItemTest, LabourTaxExclusiveRoundsHalfUpOnTheExactValue) {
  // The halves matter most: 1.125 and 0.005 would become 1.12 and 0 if halves went to the even
  // cent. 0.0049 and 640.0049 lie just under a half and must go down, so rounding in two stages,
  // first to three decimals, would fail.
  struct Case {
    const char* tax;
    const char* cents;
  } cases[] = {{"1.125", "1.13"}, {"0.005", "0.01"}, {"0.0049", "0"},
               {"640.0049", "640"}, {"17941.1765", "17941.18"}, {"2.3350", "2.34"}};
  for (const Case& c : cases)
    EXPECT_EQ(TTaxItemLWBC::RoundHalfUpToCents(Currency::Parse(c.tax)).ToString(), c.cents)
        << c.tax;
}

TEST_F(NonWageItemTest, LabourChecksAndRates) {
  // CalcTax accepts fees above the income; refusing them is left to Verify, which names the field
  // so that the caller can point to it.
  IPtr<ITaxItem> item = Calc("0401", {"SRE_CJ=1000", "YXKCSF=1200"});
  TCheck c = Check(item.Get());
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.field, "YXKCSF");
  EXPECT_EQ(c.code, 1);
  EXPECT_EQ(c.message, "允许扣除的税费不能大于收入额");

  item = Calc("0401", {"SRE_CJ=1000", "YXKCSF=-1"});
  c = Check(item.Get());
  EXPECT_EQ(c.field, "YXKCSF");
  EXPECT_EQ(c.code, kErrNegative);
  EXPECT_EQ(c.message, "项目[允许扣除的税费]不能小于零！");

  // After a tax-exclusive computation the check compares with the gross income.
  item = Calc("0401", {"SKFDFS=2", "SRE_CJ=24800", "YXKCSF=0"});
  EXPECT_EQ(Check(item.Get()).result, 0);
}

// ---------------------------------------------------------------- author's remuneration, royalties

TEST_F(NonWageItemTest, AuthorsRemuneration) {
  // The reduction is 30 % of the tax: 5000 less 1000 is 4000, taxed 800, reduced by 240, so 560 is
  // due and 4440 is received. Unlike labour remuneration, the deduction is itself rounded: 20 % of
  // 12345.67 is 2469.134 and becomes 2469.13.
  struct Case {
    const char* income;
    std::vector<TExpect> out;
  } cases[] = {
      {"4000", {{"FYKCBZ", "800"}, {"YNSSDE", "3200"}, {"YNSE", "640"}, {"JMSE", "192"}}},
      {"5000",
       {{"FYKCBZ", "1000"}, {"YNSSDE", "4000"}, {"YNSE", "800"}, {"JMSE", "240"},
        {"SJYNSE", "560"}, {"SRE_SF", "4440"}, {"SL", "20"}}},
      // 20 % of the income rounded to cents.
      {"12345.67", {{"FYKCBZ", "2469.13"}, {"YNSSDE", "9876.54"}, {"YNSE", "1975.31"},
                    {"JMSE", "592.59"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.income);
    // The pointer refers to a temporary string that lives until the end of this statement. Calc
    // has finished with it by then; keeping the pointer in a variable for a later statement would
    // leave it dangling.
    IPtr<ITaxItem> item = Calc("0501", {("SRE_CJ=" + std::string(c.income)).c_str()});
    ExpectValues(item.Get(), c.out);
  }

  // A reduction the user typed in survives the computation.
  IPtr<ITaxItem> item = NewRecord("0501");
  Set(item.Get(), {"SKFDFS=1", "SRE_CJ=5000", "JMSE=100"});
  // The Tag names the column the user changed and must be set before CalcTax. The same income
  // without this mark gets a computed reduction of 240 in the table above.
  item->SetTagValue("COL_USERCHANGE", "JMSE|");
  ASSERT_EQ(item->CalcTax(""), 0);
  ExpectValues(item.Get(), {{"JMSE", "100"}, {"SJYNSE", "700"}});

  // No deductible fees: whatever is written reads 0, and the check passes.
  Set(item.Get(), {"YXKCSF=100"});
  EXPECT_EQ(Value(item.Get(), "YXKCSF"), "0");
  EXPECT_EQ(Check(item.Get()).result, 0);
}

TEST_F(NonWageItemTest, RoyaltiesTakeAListedRate) {
  // Fees come off before the 20 % deduction: 9500 gives 1900, and 7600 remains taxable. The rate
  // 12.5 is not in the selectable list, so it is replaced by 20 and the tax is 1520, not 950.
  struct Case {
    const char* rate;
    const char* used;
    const char* tax;
  } cases[] = {{"12.5", "20", "1520"}, {"10", "10", "760"}, {"20", "20", "1520"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    IPtr<ITaxItem> item =
        Calc("0601", {"SRE_CJ=10000", "YXKCSF=500", ("SL=" + std::string(c.rate)).c_str()});
    ExpectValues(item.Get(), {{"FYKCBZ", "1900"}, {"YNSSDE", "7600"}, {"SL", c.used},
                              {"YNSE", c.tax}, {"SSKCS", "0"}});
  }
  // One above the income is enough to be refused.
  IPtr<ITaxItem> item = Calc("0601", {"SRE_CJ=1000", "YXKCSF=1001", "SL=20"});
  EXPECT_EQ(Check(item.Get()).field, "YXKCSF");
}

// ---------------------------------------------------------------- leases

TEST_F(NonWageItemTest, Leases) {
  // The flat deduction of 800 applies to 3000, leaving 2200: 440 at 20 %, 220 at 10 %. Above 4000
  // the deduction is 20 % after fees, so 10000 with 500 of fees leaves 7600. Code 0803 replaces an
  // entered 10 by 20, while 0802 computes with the 15 it was given, 2200 * 15 % = 330.
  struct Case {
    const char* sdxm;
    std::vector<const char*> in;
    std::vector<TExpect> out;
  } cases[] = {
      {"0801", {"SRE_CJ=3000", "SL=20"},
       {{"FYKCBZ", "800"}, {"YNSSDE", "2200"}, {"YNSE", "440"}, {"SRE_SF", "2560"}}},
      {"0801", {"SRE_CJ=10000", "SL=10", "YXKCSF=500"},
       {{"FYKCBZ", "1900"}, {"YNSSDE", "7600"}, {"YNSE", "760"}}},
      // Other leases are always at 20.
      {"0803", {"SRE_CJ=3000", "SL=10"}, {{"SL", "20"}, {"YNSE", "440"}}},
      // An entered reduction is overwritten.
      {"0802", {"SRE_CJ=3000", "SL=10", "JMSE=50"}, {{"YNSE", "220"}, {"JMSE", "0"}}},
      // A refused rate is still computed.
      {"0802", {"SRE_CJ=3000", "SL=15"}, {{"SL", "15"}, {"YNSE", "330"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sdxm) + " " + c.in[0] + " " + c.in[1]);
    ExpectValues(Calc(c.sdxm, c.in).Get(), c.out);
  }

  // The rate survives the computation unchanged, which is what lets Verify see it and refuse it.
  IPtr<ITaxItem> rental = Calc("0802", {"SRE_CJ=3000", "SL=15"});
  const TCheck c = Check(rental.Get());
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.field, "SL");
  EXPECT_EQ(c.message, "[个人房屋出租所得]税率只能为20%或者10%");
  EXPECT_EQ(Check(Calc("0801", {"SRE_CJ=3000", "SL=10"}).Get()).result, 0);
}

// ---------------------------------------------------------------- interest and dividends

TEST_F(NonWageItemTest, InterestByHoldingMonthsOfAListedAgent) {
  // Comes before any record is made, because it opens the agent and the month again.
  SetListed(true);
  // Up to one month the whole income is taxed, from 2 to 12 months half of it: 5000 at 20 % is
  // 1000. The value 13 stands for more than 12 months and is exempt. It is a code rather than a
  // count, so 14 and 500 fall outside the reliefs and are taxed in full.
  struct Case {
    const char* months;
    const char* tax;
  } cases[] = {{"0", "2000"}, {"1", "2000"}, {"2", "1000"},  {"6", "1000"},
               {"12", "1000"}, {"13", "0"},   {"14", "2000"}, {"500", "2000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.months);
    IPtr<ITaxItem> item =
        Calc("0701", {"SRE_CJ=10000", "SL=20", ("CGYFS=" + std::string(c.months)).c_str()});
    ExpectValues(item.Get(), {{"YNSE", c.tax}, {"SJYNSE", c.tax}, {"CGYFS", c.months}});
    EXPECT_EQ(Check(item.Get()).result, 0);  // 500 months too: the check allows up to 999
  }
  IPtr<ITaxItem> item = Calc("0701", {"SRE_CJ=10000", "CGYFS=1000"});
  TCheck c = Check(item.Get());
  EXPECT_EQ(c.field, "CGYFS");
  EXPECT_EQ(c.message, "持股月份数超过有效范围[999]！");
  item = Calc("0701", {"SRE_CJ=10000", "CGYFS=-1"});
  EXPECT_EQ(Check(item.Get()).message, "持股月份数不能小于0！");
}

TEST_F(NonWageItemTest, InterestOfAnAgentThatIsNotListed) {
  SetListed(false);
  // Built without Calc, because the computation sets the holding months of an unlisted agent to 0
  // and the hint would have nothing left to report.
  IPtr<ITaxItem> item = NewRecord("0701");
  Set(item.Get(), {"SKFDFS=1", "SRE_CJ=10000", "SL=20", "CGYFS=6"});
  // Checked before the computation: the hint, and the check passes.
  const TCheck c = Check(item.Get());
  EXPECT_EQ(c.result, 1);
  EXPECT_EQ(c.field, "CGYFS");
  EXPECT_EQ(c.message, "提示：“持股月份数”仅适用于上市公司申报股息利息红利所得时填写。");
  ASSERT_EQ(item->CalcTax(""), 0);
  // Six months would halve the tax for a listed agent; here they are dropped and the full 20 % is
  // due.
  ExpectValues(item.Get(), {{"CGYFS", "0"}, {"YNSE", "2000"}});
}

TEST_F(NonWageItemTest, InterestHalvingSwitchAndRates) {
  SetListed(true);
  SetConfig("HalveNCXYSIncome", "1");
  IPtr<ITaxItem> item = Calc("0701", {"SRE_CJ=10000", "SL=20", "CGYFS=13", "NCXYS=True"});
  // With the switch on, NCXYS decides and not the holding months: half of 10000 is taxed, although
  // 13 alone would exempt all of it.
  ExpectValues(item.Get(), {{"YNSSDE", "5000"}, {"YNSE", "1000"}});
  SetConfig("HalveNCXYSIncome", "0");
  item = Calc("0701", {"SRE_CJ=10000", "SL=20", "CGYFS=13", "NCXYS=True"});
  // With the switch off the same record falls back to the rule for 13 months, so nothing is taxed.
  ExpectValues(item.Get(), {{"YNSSDE", "0"}, {"YNSE", "0"}});

  struct Case {
    const char* nsrid;  // empty: no taxpayer
    const char* rate;
    const char* used;
  } cases[] = {
      {"1001", "10", "20"},   // a resident: always 20
      {"1006", "10", "10"},   // a foreign national keeps a listed rate
      {"1006", "12.5", "20"}, // a rate outside the list
      {"", "10", "10"},       // no taxpayer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nsrid) + " " + c.rate);
    IPtr<ITaxItem> r = NewRecord("0701");
    // An empty id skips the lookup, leaving a record without taxpayer data; such a record keeps
    // the listed rate of 10 just as the foreign national does.
    if (*c.nsrid) {
      ASSERT_EQ(General()->UpdateNsrInfo(c.nsrid, r.Get(), true, 0), 0);
    }
    Set(r.Get(), {"SKFDFS=1", "SRE_CJ=10000", ("SL=" + std::string(c.rate)).c_str()});
    ASSERT_EQ(r->CalcTax(""), 0);
    EXPECT_EQ(Value(r.Get(), "SL"), c.used);
  }

  // A zero income passes and bears no tax.
  item = Calc("0701", {"SRE_CJ=0", "SL=20"});
  EXPECT_EQ(Check(item.Get()).result, 0);
  ExpectValues(item.Get(), {{"YNSE", "0"}});
}

TEST_F(NonWageItemTest, HoldingMonthTexts) {
  IPtr<ITaxItemLGH> item = Supports<ITaxItemLGH>(NewRecord("0701"));
  ASSERT_TRUE(item);
  std::string list;
  int32_t index = -1;
  ASSERT_EQ(item->GetCGYFSList(list, index), 0);
  EXPECT_EQ(index, 0);
  // Split works on a single character, so the two-character line ends are reduced to one first.
  const std::vector<std::string> lines = rtl::Split(rtl::ReplaceAll(list, "\r\n", "\n"), '\n');
  // The position of a line is the month value it stands for: 0 is the prompt, 5 is five months and
  // 13 is more than twelve. Adding or moving a line would therefore change the stored meaning.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "－请选择－");
  EXPECT_EQ(lines[5], "5个月");
  EXPECT_EQ(lines[13], "12个月以上");
  EXPECT_EQ(item->CGYFSTextToInt("5个月"), 5);
  EXPECT_EQ(item->CGYFSTextToInt("12个月以上"), 13);
  EXPECT_EQ(item->CGYFSTextToInt("几个"), 0);
  // A plain number above 12 is taken as the last entry, whereas a text without a number gives 0.
  EXPECT_EQ(item->CGYFSTextToInt("20"), 13);
  std::string text;
  // The value 0 turns into an empty text, not into the prompt that heads the list.
  item->CGYFSIntToText(0, text);
  EXPECT_EQ(text, "");
  item->CGYFSIntToText(13, text);
  EXPECT_EQ(text, "12个月以上");
}

// ---------------------------------------------------------------- transfers and auctions

TEST_F(NonWageItemTest, PropertyTransfers) {
  // Transfers have no 20 % cost deduction. Cost basis and fees are added up, 300000 + 10000 =
  // 310000, and 500000 less that is 190000, taxed 38000. The entered reduction of 5 is overwritten
  // with 0. When the deductions reach 610000 they are kept as they are and only the taxable amount
  // stops at 0.
  struct Case {
    const char* sdxm;
    const char* cost;
    const char* deductions;
    const char* taxable;
    const char* tax;
  } cases[] = {
      {"0901", "300000", "310000", "190000", "38000"},
      {"0902", "300000", "310000", "190000", "38000"},
      {"0906", "300000", "310000", "190000", "38000"},
      {"0907", "300000", "310000", "190000", "38000"},
      {"0999", "300000", "310000", "190000", "38000"},
      // A cost basis above the income: nothing is taxed, and the check passes.
      {"0901", "600000", "610000", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sdxm) + " " + c.cost);
    IPtr<ITaxItem> item = Calc(c.sdxm, {"SRE_CJ=500000", "YXKCSF=10000", "JMSE=5",
                                        ("CCYZ=" + std::string(c.cost)).c_str()});
    ExpectValues(item.Get(), {{"MSXMHJ", c.deductions}, {"YNSSDE", c.taxable}, {"YNSE", c.tax},
                              {"JMSE", "0"}, {"SL", "20"}});
    EXPECT_EQ(Check(item.Get()).result, 0);
  }
  // Fees are compared with the income on their own; a cost basis above the income passes, as the
  // last row of the table shows.
  IPtr<ITaxItem> item = Calc("0901", {"SRE_CJ=1000", "YXKCSF=1200"});
  TCheck c = Check(item.Get());
  EXPECT_EQ(c.field, "YXKCSF");
  EXPECT_EQ(c.code, 1);
  item = Calc("0901", {"SRE_CJ=1000", "CCYZ=-1"});
  c = Check(item.Get());
  EXPECT_EQ(c.field, "CCYZ");
  EXPECT_EQ(c.message, "项目[财产原值]不能小于零！");
  item = Calc("0901", {"SRE_CJ=1000", "CCYZ=1000000000"});
  EXPECT_EQ(Check(item.Get()).code, kErrOutOfRange);
}

TEST_F(NonWageItemTest, Auctions) {
  // The cost basis does not count.
  IPtr<ITaxItem> item =
      Calc("0905", {"SRE_CJ=100000", "SL=3", "YXKCSF=1000", "CCYZ=50000", "JMSE=9"});
  // Only the fees are deducted: 99000 at 3 % is 2970. Counting the cost basis of 50000 would give
  // 49000 and 1470.
  ExpectValues(item.Get(), {{"MSXMHJ", "1000"}, {"YNSSDE", "99000"}, {"YNSE", "2970"},
                            {"JMSE", "0"}, {"SSKCS", "0"}});
  EXPECT_EQ(Check(item.Get()).result, 0);

  // 20 % is computed, then refused.
  item = Calc("0905", {"SRE_CJ=100000", "SL=20"});
  ExpectValues(item.Get(), {{"YNSE", "20000"}});
  TCheck c = Check(item.Get());
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.field, "SL");
  EXPECT_EQ(c.message, "[财产拍卖所得及回流文物拍卖所得]税率只能为3%或者2%");

  // A new auction record carries no rate until one is chosen.
  item = NewRecord("0905");
  EXPECT_EQ(Value(item.Get(), "SL"), "0");
  Set(item.Get(), {"SKFDFS=1", "SRE_CJ=100"});
  // A missing rate does not fail the computation; it is Verify that insists on 3 or 2.
  ASSERT_EQ(item->CalcTax(""), 0);
  EXPECT_EQ(Check(item.Get()).field, "SL");
}

// ---------------------------------------------------------------- incidental and other income

TEST_F(NonWageItemTest, IncidentalAndOtherIncome) {
  for (const char* sdxm : {"1001", "9901"}) {
    SCOPED_TRACE(sdxm);
    // The donation lowers the taxable amount but not the payment: 800 at 20 % is 160, and the
    // amount received is 1000 - 160 = 840, with the 200 still in it.
    IPtr<ITaxItem> item = Calc(sdxm, {"SRE_CJ=1000", "ZYKCJZE=200", "JMSE=3"});
    ExpectValues(item.Get(), {{"MSXMHJ", "200"}, {"YNSSDE", "800"}, {"YNSE", "160"},
                              {"SJYNSE", "160"}, {"JMSE", "0"}, {"SRE_SF", "840"}});
    EXPECT_EQ(Check(item.Get()).result, 0);
    item = Calc(sdxm, {"SRE_CJ=1000", "ZYKCJZE=1200"});
    // A donation above the income stops the taxable amount at 0 and does not carry a negative
    // figure into the tax.
    ExpectValues(item.Get(), {{"YNSSDE", "0"}, {"YNSE", "0"}});
    // The tax item's own check: no income is refused.
    item = Calc(sdxm, {"SRE_CJ=0"});
    // The computation of a zero income succeeds, since Calc expects it to; the refusal comes from
    // Verify alone.
    EXPECT_EQ(Check(item.Get()).code, kErrZero);
  }
}

}  // namespace
}  // namespace tax::testing
