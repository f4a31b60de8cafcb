// A month in which the tax tables give a wage item no table: every method
// that computes a tax fails with the same message, whichever lookup it
// makes first, and none stores a tax of 0 as if it had been computed.
#include <functional>
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

struct TNoTableCase {
  const char* cls;
  std::function<IPtr<ITaxItem>(const std::string& sdyf)> make;
  std::vector<std::pair<int32_t, const char*>> methods;
};

class WageNoTableTest : public WageItemTest {
 protected:
  // Each item class with the methods that compute a tax.
  static const std::vector<TNoTableCase>& Cases() {
    static const std::vector<TNoTableCase> cases = {
        {"TTaxItemZCGZXJ",
         [](const std::string& m) { return IPtr<ITaxItem>(NewZCGZXJ(m)); },
         {{1, "CalcTax_HS"},
          {2, "CalcTax_BHS"},
          {3, "CalcTax_SFSR"},
          {4, "CalcTax_YNSE"},
          {5, "CalcTax_DEFD"},
          {6, "CalcTax_BLFD"}}},
        {"TTaxItemWJRYGZXJ",
         [](const std::string& m) { return IPtr<ITaxItem>(NewWJRYGZXJ(m)); },
         {{1, "CalcTax_HS"},
          {2, "CalcTax_BHS"},
          {5, "CalcTax_DEFD"},
          {6, "CalcTax_BLFD"},
          {7, "CalcTax_FDCGYJZGSK"}}},
        {"TTaxItemQNYCXJJ",
         [](const std::string& m) { return IPtr<ITaxItem>(NewQNYCXJJ(m)); },
         {{1, "CalcTax_HS"},
          {2, "CalcTax_BHS"},
          {5, "CalcTax_DEFD"},
          {6, "CalcTax_BLFD"},
          {7, "CalcTax_FDCGYJZGSK"}}},
        {"TTaxItemNTYCXBC",
         [](const std::string& m) { return IPtr<ITaxItem>(NewNTYCXBC(m)); },
         {{1, "CalcTax_HS"}}},
    };
    return cases;
  }

  static void ExpectNoTable(ITaxItem* item, int32_t skfdfs, const std::string& expected) {
    item->SetSKFDFS(skfdfs);
    item->SetSRE_CJ(M("30000"));
    item->SetGZFDSE(M("100"));
    item->SetGZFDBL(0.5);
    item->SetYNSE(M("100"));
    EXPECT_EQ(item->CalcTax(""), -1);
    EXPECT_EQ(ErrorCode(item), kErrException);
    EXPECT_EQ(ErrorText(item), expected);
  }
};

// Before the first wage table of the host's data.
TEST_F(WageNoTableTest, MonthBeforeTheFirstTableFailsEveryMethod) {
  for (const TNoTableCase& c : Cases()) {
    for (const auto& [skfdfs, name] : c.methods) {
      SCOPED_TRACE(std::string(c.cls) + "." + name);
      IPtr<ITaxItem> item = c.make("199001");
      ExpectNoTable(item.Get(), skfdfs,
                    std::string("[") + c.cls + "." + name +
                        "]所得月份[199001]没有适用的工资薪金税率表，不能计算税款！");
    }
  }
}

// An income-item code the tables do not know, in a month that has a wage
// table: the bracket methods must not compute where the progressive ones
// cannot.
TEST_F(WageNoTableTest, ItemCodeWithoutTableFailsEveryMethod) {
  for (const TNoTableCase& c : Cases()) {
    for (const auto& [skfdfs, name] : c.methods) {
      SCOPED_TRACE(std::string(c.cls) + "." + name);
      IPtr<ITaxItem> item = c.make("201301");
      item->SetSDXM("0105");
      ExpectNoTable(item.Get(), skfdfs,
                    std::string("[") + c.cls + "." + name +
                        "]所得月份[201301]没有适用的工资薪金税率表，不能计算税款！");
    }
  }
}

// The annuity looks in the wage table of its own month from 2010 and in that
// of its period's first month before.
TEST_F(WageNoTableTest, AnnuityWithoutTableFails) {
  IPtr<ITaxItemQYNJ> item = NewQYNJ("199001");
  item->SetQSRQ(rtl::EncodeDate(1990, 1, 1));
  item->SetZZRQ(rtl::EncodeDate(1990, 12, 31));
  item->SetSRE_CJ(M("1000"));
  item->SetDNPJYNSSDE(M("2000"));
  EXPECT_EQ(item->CalcTax(""), -1);
  EXPECT_EQ(ErrorText(item.Get()),
            "[TTaxItemQYNJ.CalcTax_HS]所得月份[199001]没有适用的工资薪金税率表，不能计算税款！");
}

// A month with its table still computes, through the same lookups.
TEST_F(WageNoTableTest, MonthWithTableStillComputes) {
  for (const TNoTableCase& c : Cases()) {
    for (const auto& [skfdfs, name] : c.methods) {
      SCOPED_TRACE(std::string(c.cls) + "." + name);
      IPtr<ITaxItem> item = c.make("201301");
      item->SetSKFDFS(skfdfs);
      item->SetSRE_CJ(M("30000"));
      item->SetGZFDSE(M("100"));
      item->SetGZFDBL(0.5);
      if (IPtr<ITaxItemWJRYGZXJ> foreign = Supports<ITaxItemWJRYGZXJ>(item.Get())) {
        foreign->SetJNSDJNZF(M("30000"));
        foreign->SetSYGS(3);
      }
      EXPECT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
      EXPECT_GT(item->GetSL(), M("0"));
    }
  }
}

}  // namespace
}  // namespace tax::testing
