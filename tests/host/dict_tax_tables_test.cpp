// The shipped tax tables: every bracket of every period, the three kinds of
// lookup, period boundaries, flat rates and rate lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/f_CodeDictIntf.h"
#include "host/dict/CodeDictAccessImpl.h"
#include "host/dict/DictJson.h"

namespace {

using rtl::Currency;

// A decimal text as the scaled integer of Currency ("345.5" is 3455000).
int64_t R(const std::string& text) {
  // EXPECT is used because ASSERT cannot appear in a function that returns a value. A bad literal
  // is therefore reported with its text and the test goes on with whatever raw holds, 0 unless the
  // parser wrote to it.
  int64_t raw = 0;
  EXPECT_TRUE(host::TryParseMoneyRaw(text, raw)) << text;
  return raw;
}

// Going through the raw integer keeps expected values free of binary rounding: C("0.1") is exactly
// raw 1000.
Currency C(const std::string& text) {
  return Currency::FromRaw(R(text));
}

// Loading the tables happens once for the suite, while each test fetches its own dictionary
// references in SetUp. The tests only read from the dictionaries, so sharing access_ does not make
// them depend on their order.
class TaxTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // Detach hands the loaded object's reference over to the plain static pointer, so the suite
    // owns that reference until TearDownTestSuite releases it.
    access_ = host::TCodeDictAccess::Load(TAX_DATA_DIR, error).Detach();
    ASSERT_NE(access_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    // The pointer is null when loading failed, and this function still runs then.
    if (access_) access_->Release();
    access_ = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test dereferences a null
    // access_ or a dictionary that was not handed out.
    ASSERT_NE(access_, nullptr);
    ASSERT_EQ(access_->GetTaxRateDict(rates_), 0);
    ASSERT_EQ(access_->GetRateListDict(rateLists_), 0);
  }

  static tax::ICodeDictAccess* access_;
  tax::IPtr<tax::ITaxRateDict> rates_;
  tax::IPtr<tax::IRateListDict> rateLists_;
};

tax::ICodeDictAccess* TaxTablesTest::access_ = nullptr;

// The monthly wage tables as published; written here independently of the
// data files. upTo 0 marks the open last bracket.
struct Bracket {
  // Upper edge in whole currency units, itself part of the bracket. The lower edge is not stored:
  // it is the upTo of the entry before, or 0 for the first.
  int64_t upTo;
  int rate;
  // Subtracted after the rate has been applied to the whole amount, which makes neighbouring
  // brackets meet at their edge. In the 201205 table 1500 gives 1500 * 3% = 45 and also 1500 * 10%
  // - 105 = 45.
  int64_t quick;
};
struct Period {
  const char* month;  // a month inside the period
  std::vector<Bracket> brackets;
};

// Brackets must stand in ascending order with the open one last, because the test below reads its
// neighbours by index: i - 1 for the lower edge and i + 1 for the bracket past the edge.
const std::vector<Period>& WageTables() {
  static const std::vector<Period> tables = {
      {"200001",
       {{500, 5, 0},
        {2000, 10, 25},
        {5000, 15, 125},
        {20000, 20, 375},
        {40000, 25, 1375},
        {60000, 30, 3375},
        {80000, 35, 6375},
        {100000, 40, 10375},
        {0, 45, 15375}}},
      {"201205",
       {{1500, 3, 0},
        {4500, 10, 105},
        {9000, 20, 555},
        {35000, 25, 1005},
        {55000, 30, 2755},
        {80000, 35, 5505},
        {0, 45, 13505}}},
      {"201905",
       {{3000, 3, 0},
        {12000, 10, 210},
        {25000, 20, 1410},
        {35000, 25, 2660},
        {55000, 30, 4410},
        {80000, 35, 7160},
        {0, 45, 15160}}},
  };
  return tables;
}

// Turns whole units into the raw scale, so 105 becomes 1050000.
int64_t Units(int64_t v) {
  return v * Currency::kScale;
}
// Exact tax of a bracket at a taxable amount (all inputs whole cents).
int64_t TaxAt(const Bracket& b, int64_t taxableRaw) {
  // Multiplying before dividing loses nothing for whole cents, since their raw value is a multiple
  // of 100. For 4500 at 10% with quick 105: 45000000 * 10 / 100 - 1050000 = 3450000, which is 345.
  return taxableRaw * b.rate / 100 - Units(b.quick);
}

TEST_F(TaxTablesTest, EveryBracketAtItsEdgeAboveItAndInside) {
  // Raw 100, the smallest step past an edge for which TaxAt still divides without a remainder.
  const int64_t cent = R("0.01");
  for (const Period& p : WageTables()) {
    for (size_t i = 0; i < p.brackets.size(); ++i) {
      const Bracket& b = p.brackets[i];
      int64_t lower = i == 0 ? 0 : Units(p.brackets[i - 1].upTo);
      // The midpoint of a closed bracket, such as 3000 between 1500 and 4500. The open bracket has
      // no midpoint, so a point 12345 above its lower edge stands in for one.
      int64_t inside = b.upTo ? (lower + Units(b.upTo)) / 2 : lower + Units(12345);
      std::vector<int64_t> points = {inside};
      if (b.upTo) points.push_back(Units(b.upTo));  // the edge belongs to the bracket
      for (int64_t x : points) {
        SCOPED_TRACE(std::string(p.month) + " taxable " + std::to_string(x));
        Currency tax, rate, quick;
        ASSERT_EQ(rates_->CalcTax("0101", tax, Currency::FromRaw(x), rate, quick, p.month, "1", 0),
                  0);
        // CalcTax reports the rate as a fraction, so 10% is raw 1000. FindBracket below reports
        // the same rate as a percentage, raw 100000.
        EXPECT_EQ(rate.Raw(), Units(b.rate) / 100);
        EXPECT_EQ(quick.Raw(), Units(b.quick));
        EXPECT_EQ(tax.Raw(), TaxAt(b, x));

        // The same bracket by each kind of amount.
        int64_t t = TaxAt(b, x);
        // Kind 3 looks up by taxable amount, 1 by the tax and 2 by the amount net of tax. For 4500
        // in 2012 these are 4500, 345 and 4155, and they must lead to one bracket.
        const std::pair<int32_t, int64_t> kinds[] = {{3, x}, {1, t}, {2, x - t}};
        for (auto [kind, amount] : kinds) {
          Currency r, q;
          // The amount is passed as a double, so fractions may carry binary rounding. The lookup
          // must still put an edge value into the lower bracket.
          ASSERT_EQ(rates_->FindBracket(kind, p.month, amount / 10000.0, r, q), 0) << kind;
          EXPECT_EQ(r.Raw(), Units(b.rate)) << "kind " << kind;
          EXPECT_EQ(q.Raw(), Units(b.quick)) << "kind " << kind;
        }
      }
      // The open last bracket is skipped here, which also keeps brackets[i + 1] inside the vector.
      if (b.upTo) {
        // One cent past the edge is the next bracket, by every kind.
        const Bracket& next = p.brackets[i + 1];
        // Past the 2012 edge of 1500 the taxable amount is 1500.01, the tax 45.001 and the net
        // 1455.009. By tax the step over the edge is thus just 0.001, the tightest test of the
        // lookup's precision.
        int64_t x = Units(b.upTo) + cent;
        int64_t t = TaxAt(next, x);
        const std::pair<int32_t, int64_t> kinds[] = {{3, x}, {1, t}, {2, x - t}};
        for (auto [kind, amount] : kinds) {
          SCOPED_TRACE(std::string(p.month) + " past edge " + std::to_string(b.upTo));
          Currency r, q;
          ASSERT_EQ(rates_->FindBracket(kind, p.month, amount / 10000.0, r, q), 0);
          EXPECT_EQ(r.Raw(), Units(next.rate)) << "kind " << kind;
        }
      }
    }
  }
}

TEST_F(TaxTablesTest, PublishedExampleOf2012) {
  Currency tax, rate, quick;
  // 4500 is the upper edge of the 10% bracket: 4500 * 10% - 105 = 345, leaving 4155 net. The three
  // lookups below feed these amounts back in.
  ASSERT_EQ(rates_->CalcTax("0101", tax, C("4500"), rate, quick, "201206", "1", 0), 0);
  EXPECT_EQ(rate, C("0.1"));
  EXPECT_EQ(quick, C("105"));
  EXPECT_EQ(tax, C("345.00"));

  Currency r, q;
  ASSERT_EQ(rates_->FindBracket(2, "201206", 4155.0, r, q), 0);  // net of tax
  EXPECT_EQ(r, C("10"));
  EXPECT_EQ(q, C("105"));
  ASSERT_EQ(rates_->FindBracket(1, "201206", 345.0, r, q), 0);  // by the tax
  EXPECT_EQ(r, C("10"));
  EXPECT_EQ(q, C("105"));
  ASSERT_EQ(rates_->FindBracket(3, "201206", 4500.0, r, q), 0);
  EXPECT_EQ(r, C("10"));
}

TEST_F(TaxTablesTest, TableChangesAtThePeriodBoundaries) {
  // Pairs of adjacent months with the same taxable amount show which table applies. For 4000,
  // 201809 gives 400 - 105 = 295 and 201810 gives 400 - 210 = 190. The last case is the month
  // right after 199312, for which other tests expect no table.
  struct Case {
    const char* month;
    const char* taxable;
    const char* ratePercent;
    const char* quick;
    const char* tax;
  } cases[] = {
      {"201108", "1000", "10", "25", "75"},   {"201109", "1000", "3", "0", "30"},
      {"201108", "4500", "15", "125", "550"}, {"201109", "4500", "10", "105", "345"},
      {"201809", "4000", "10", "105", "295"}, {"201810", "4000", "10", "210", "190"},
      {"201809", "3000", "10", "105", "195"}, {"201810", "3000", "3", "0", "90"},
      {"199401", "500", "5", "0", "25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.month) + " " + c.taxable);
    Currency tax, rate, quick;
    ASSERT_EQ(rates_->CalcTax("0101", tax, C(c.taxable), rate, quick, c.month, "1", 0), 0);
    // The case holds a percentage and CalcTax returns a fraction, hence the division: R("10") /
    // 100 is raw 1000, or 0.1.
    EXPECT_EQ(rate.Raw(), R(c.ratePercent) / 100);
    EXPECT_EQ(quick, C(c.quick));
    EXPECT_EQ(tax, C(c.tax));
  }
}

TEST_F(TaxTablesTest, ZeroOrNegativeAmountIsTheFirstBracketWithNoTax) {
  for (const char* month : {"200512", "201205", "201905"}) {
    for (const char* amount : {"0", "-0.01", "-1000"}) {
      SCOPED_TRACE(std::string(month) + " " + amount);
      // tax and quick start at 1, so the zeros checked below prove that the call wrote them.
      Currency tax = C("1"), rate, quick = C("1");
      ASSERT_EQ(rates_->CalcTax("0101", tax, C(amount), rate, quick, month, "1", 0), 0);
      EXPECT_EQ(tax.Raw(), 0);
      EXPECT_EQ(quick.Raw(), 0);
      EXPECT_EQ(rate, rates_->GetFlatRate("0101", month));  // the first bracket's rate
      for (int32_t kind : {1, 2, 3}) {
        Currency r, q = C("1");
        ASSERT_EQ(rates_->FindBracket(kind, month, R(amount) / 10000.0, r, q), 0);
        // Compares a percentage with a fraction: 3% is raw 30000 from FindBracket and raw 300 from
        // CalcTax.
        EXPECT_EQ(r.Raw(), rate.Raw() * 100) << "kind " << kind;
        EXPECT_EQ(q.Raw(), 0);
      }
    }
  }
}

TEST_F(TaxTablesTest, EveryWageFamilyItemUsesTheWageTable) {
  for (const char* sdxm :
       {"0102", "0103", "0104", "0106", "0107", "0108", "0109", "0110", "0111", "0112", "0113"}) {
    for (const char* kind : {"1", "19"}) {
      SCOPED_TRACE(std::string(sdxm) + " kind " + kind);
      Currency tax, rate, quick;
      // 8000 lies in the 201905 bracket from 3000 to 12000: 8000 * 10% - 210 = 590. The kinds "1"
      // and "19" must give the same result.
      ASSERT_EQ(rates_->CalcTax(sdxm, tax, C("8000"), rate, quick, "201905", kind, 0), 0);
      EXPECT_EQ(rate, C("0.1"));
      EXPECT_EQ(quick, C("210"));
      EXPECT_EQ(tax, C("590"));
    }
  }
}

TEST_F(TaxTablesTest, LabourRemunerationBrackets) {
  // Both edges are tried exactly and one cent above: 20000.01 * 0.3 - 2000 = 4000.003. The last
  // case needs rounding to four decimals: 62352.9412 * 0.4 - 7000 = 17941.17648, expected as
  // 17941.1765.
  struct Case {
    const char* taxable;
    const char* rate;
    const char* quick;
    const char* tax;
  } cases[] = {
      {"0", "0.2", "0", "0"},
      {"16000", "0.2", "0", "3200"},
      {"20000", "0.2", "0", "4000"},
      {"20000.01", "0.3", "2000", "4000.003"},
      {"50000", "0.3", "2000", "13000"},
      {"50000.01", "0.4", "7000", "13000.004"},
      {"62352.9412", "0.4", "7000", "17941.1765"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taxable);
    Currency tax, rate, quick;
    ASSERT_EQ(rates_->CalcTax("0401", tax, C(c.taxable), rate, quick, "200805", "1", 0), 0);
    EXPECT_EQ(rate, C(c.rate));
    EXPECT_EQ(quick, C(c.quick));
    EXPECT_EQ(tax, C(c.tax));
  }
}

TEST_F(TaxTablesTest, FlatRatesAndItemsWithoutRate) {
  // An item with a bracket table reports its first bracket's rate, as 0101 and 0401 do. The zero
  // cases are items without a rate, an empty item, a month before the tables begin and a month
  // text without its month digits.
  struct Case {
    const char* sdxm;
    const char* month;
    const char* flat;  // fraction
  } cases[] = {
      {"0501", "201205", "0.2"}, {"0904", "201205", "0.2"},  {"0802", "201205", "0.1"},
      {"9901", "201205", "0.2"}, {"0101", "200001", "0.05"}, {"0101", "201205", "0.03"},
      {"0401", "201205", "0.2"}, {"0905", "201205", "0"},    {"", "201205", "0"},
      {"1234", "201205", "0"},   {"0501", "199312", "0"},    {"0501", "2012", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sdxm) + " " + c.month);
    EXPECT_EQ(rates_->GetFlatRate(c.sdxm, c.month), C(c.flat));
  }

  // A flat rate works as one open bracket.
  Currency tax, rate, quick;
  ASSERT_EQ(rates_->CalcTax("0501", tax, C("3200"), rate, quick, "201205", "1", 0), 0);
  EXPECT_EQ(tax, C("640"));
  EXPECT_EQ(rate, C("0.2"));
  EXPECT_EQ(quick.Raw(), 0);

  // Neither table nor flat rate: not found, and nothing left in the outputs.
  for (const char* sdxm : {"0905", "1234", ""}) {
    // The outputs are preset to 9 so that the zero sum below shows they were cleared on failure,
    // not merely left alone.
    tax = rate = quick = C("9");
    EXPECT_EQ(rates_->CalcTax(sdxm, tax, C("1000"), rate, quick, "201205", "1", 0), -1) << sdxm;
    EXPECT_EQ(tax.Raw() + rate.Raw() + quick.Raw(), 0);
  }
  EXPECT_EQ(rates_->CalcTax("0101", tax, C("1000"), rate, quick, "199312", "1", 0), -1);
}

TEST_F(TaxTablesTest, FindBracketRefusesWhatItCannotLookUp) {
  // Kinds outside 1 to 3, months that are too early, impossible or empty, and amounts that are not
  // finite must return -1 and clear both outputs.
  struct Case {
    int32_t kind;
    const char* month;
    double amount;
  } cases[] = {
      {0, "201205", 100},
      {4, "201205", 100},
      {3, "199312", 100},
      {3, "201213", 100},
      {3, "", 100},
      {3, "201205", std::nan("")},
      {1, "201205", std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.month);
    Currency r = C("9"), q = C("9");
    EXPECT_EQ(rates_->FindBracket(c.kind, c.month, c.amount, r, q), -1);
    EXPECT_EQ(r.Raw() + q.Raw(), 0);
  }
  // A huge amount is in the open last bracket.
  Currency r, q;
  // Scaled by 10000 this amount would not fit into 64 bits, yet it is finite, so it must be looked
  // up and not refused.
  ASSERT_EQ(rates_->FindBracket(3, "201205", 1e30, r, q), 0);
  EXPECT_EQ(r, C("45"));
}

TEST_F(TaxTablesTest, RateLists) {
  // Rates are shown as percentages with two decimals, joined by CR LF with no break after the last
  // one. An unknown item gives an empty string.
  EXPECT_EQ(rates_->GetRateList("0101", "201205"),
            "3.00\r\n10.00\r\n20.00\r\n25.00\r\n30.00\r\n35.00\r\n45.00");
  EXPECT_EQ(rates_->GetRateList("0101", "200001"),
            "5.00\r\n10.00\r\n15.00\r\n20.00\r\n25.00\r\n30.00\r\n35.00\r\n40.00\r\n45.00");
  EXPECT_EQ(rates_->GetRateList("0501", "201205"), "20.00");
  EXPECT_EQ(rates_->GetRateList("1234", "201205"), "");

  // These lists keep an order of their own, here descending, and 0905 has one although it has
  // neither a table nor a flat rate.
  EXPECT_EQ(rateLists_->GetRateList("0601", "201205"), "20.00\r\n15.00\r\n10.00\r\n7.00\r\n5.00");
  EXPECT_EQ(rateLists_->GetRateList("0905", "201205"), "3.00\r\n2.00");
  // An item without its own list offers its table's rates.
  EXPECT_EQ(rateLists_->GetRateList("0401", "201205"), "20.00\r\n30.00\r\n40.00");

  // The index is the zero-based position in the item's list, or -1. Rates match by value, so "10"
  // finds "10.00" and surrounding spaces do not matter. Item 0802 finds its 10% flat rate at 0.
  struct Case {
    const char* rate;
    const char* sdxm;
    int32_t index;
  } cases[] = {
      {"20.00", "0601", 0},  {"10.00", "0601", 2},  {"10", "0601", 2},    {" 5.00 ", "0701", 4},
      {"12.50", "0601", -1}, {"abc", "0601", -1},   {"", "0601", -1},     {"20.00", "0905", -1},
      {"2.00", "0905", 1},   {"20.00", "1234", -1}, {"10.00", "0802", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rateLists_->IndexOfRate(c.rate, c.sdxm, "201205"), c.index)
        << c.rate << " " << c.sdxm;
}

}  // namespace
