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
  std::vector<int32_t> methods;  // the tax-bearing methods that compute a tax
};

// The computation of each tax-bearing method.
const char* MethodName(int32_t skfdfs) {
  static const char* const names[] = {"",
                                      "CalcTax_HS",
                                      "CalcTax_BHS",
                                      "CalcTax_SFSR",
                                      "CalcTax_YNSE",
                                      "CalcTax_DEFD",
                                      "CalcTax_BLFD",
                                      "CalcTax_FDCGYJZGSK"};
  return names[skfdfs];
}

class WageNoTableTest : public WageItemTest {
 protected:
  static const std::vector<TNoTableCase>& Cases() {
    static const std::vector<TNoTableCase> cases = {
        {"TTaxItemZCGZXJ",
         [](const std::string& m) { return IPtr<ITaxItem>(NewZCGZXJ(m)); },
         {1, 2, 3, 4, 5, 6}},
        // The take-home and from-tax methods are the regular wages'.
        {"TTaxItemWJRYGZXJ",
         [](const std::string& m) { return IPtr<ITaxItem>(NewWJRYGZXJ(m)); },
         {1, 2, 3, 4, 5, 6, 7}},
        {"TTaxItemQNYCXJJ",
         [](const std::string& m) { return IPtr<ITaxItem>(NewQNYCXJJ(m)); },
         {1, 2, 5, 6, 7}},
        {"TTaxItemNTYCXBC",
         [](const std::string& m) { return IPtr<ITaxItem>(NewNTYCXBC(m)); },
         {1}},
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
    // "[<class>.<method>]" and the reason.
    const std::string text = ErrorText(item);
    EXPECT_EQ(text.rfind("[TTaxItem", 0), 0u) << text;
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
};

// Before the first wage table of the host's data.
TEST_F(WageNoTableTest, MonthBeforeTheFirstTableFailsEveryMethod) {
  for (const TNoTableCase& c : Cases()) {
    for (int32_t skfdfs : c.methods) {
      SCOPED_TRACE(std::string(c.cls) + "." + MethodName(skfdfs));
      IPtr<ITaxItem> item = c.make("199001");
      ExpectNoTable(item.Get(), skfdfs,
                    std::string(".") + MethodName(skfdfs) +
                        "]所得月份[199001]没有适用的工资薪金税率表，不能计算税款！");
    }
  }
}

// An income-item code the tables do not know, in a month that has a wage
// table: the bracket methods must not compute where the progressive ones
// cannot.
TEST_F(WageNoTableTest, ItemCodeWithoutTableFailsEveryMethod) {
  for (const TNoTableCase& c : Cases()) {
    for (int32_t skfdfs : c.methods) {
      SCOPED_TRACE(std::string(c.cls) + "." + MethodName(skfdfs));
      IPtr<ITaxItem> item = c.make("201301");
      item->SetSDXM("0105");
      ExpectNoTable(item.Get(), skfdfs,
                    std::string(".") + MethodName(skfdfs) +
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
    for (int32_t skfdfs : c.methods) {
      SCOPED_TRACE(std::string(c.cls) + "." + MethodName(skfdfs));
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
