// The wage item base: the rate-list normalisation, the rate list of the
// item's income item and month, the hyphenated key and the reset defaults.
#include <vector>

#include "item_wage_fixture.h"
#include "rtl/Exception.h"

namespace tax::testing {
namespace {

struct RateListCase {
  const char* in;
  const char* out;
};

TEST(FormatSLListTest, WritesEachRateWithTwoDecimals) {
  const std::vector<RateListCase> cases = {
      {"20", "20.00"},
      {"3", "3.00"},
      {"  45  ", "45.00"},
      // 2.345 is held as 2.34499...: the 0.00001 lifts it over the rounding point.
      {"2.345", "2.35"},
      {"2.344", "2.34"},
      {"3\r\n10\r\n20", "3.00\r\n10.00\r\n20.00"},
      {"3\n10\r20", "3.00\r\n10.00\r\n20.00"},
      {"3\r\n10\r\n", "3.00\r\n10.00"},
      {"", ""},
  };
  for (const RateListCase& c : cases) {
    std::string list = c.in;
    TTaxItemGZXJ::FormatSLList(list);
    EXPECT_EQ(list, c.out) << "input [" << c.in << "]";
  }
}

TEST(FormatSLListTest, RefusesALineThatIsNoNumber) {
  for (const char* in : {"20\r\nabc", "3\r\n\r\n10", "x"}) {
    std::string list = in;
    EXPECT_THROW(TTaxItemGZXJ::FormatSLList(list), rtl::EConvertError) << in;
  }
}

using WageBaseTest = WageItemTest;

TEST_F(WageBaseTest, RateListOfTheItemAndMonth) {
  struct Case {
    const char* sdyf;
    const char* list;
  };
  const std::vector<Case> cases = {
      {"201201", "3.00\r\n10.00\r\n20.00\r\n25.00\r\n30.00\r\n35.00\r\n45.00"},
      {"201012", "5.00\r\n10.00\r\n15.00\r\n20.00\r\n25.00\r\n30.00\r\n35.00\r\n40.00\r\n45.00"},
      // A month before every table: the host lists nothing.
      {"199001", ""},
  };
  for (const Case& c : cases) {
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ(c.sdyf);
    std::string list = "stale";
    int32_t index = -1;
    EXPECT_EQ(item->GetSLList(list, index), 0) << c.sdyf;
    EXPECT_EQ(list, c.list) << c.sdyf;
    EXPECT_EQ(index, 0);
  }
}

TEST_F(WageBaseTest, KeyWritesTheDatesWithHyphens) {
  IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ("201201");
  std::string key;
  item->GetItemKey(key);
  EXPECT_EQ(key, "N1_0101_2012-01-01_2012-01-31");
}

TEST_F(WageBaseTest, ClearSetsTheWageDefaults) {
  struct Case {
    bool agentSwitch;
    const char* standard;
  };
  for (const Case& c : {Case{false, "3500"}, Case{true, "4800"}}) {
    OpenAgent(c.agentSwitch, 1);
    IPtr<ITaxItemZCGZXJ> item = NewZCGZXJ();
    item->SetSL(M("20"));
    item->SetFYKCBZ(M("1"));
    item->SetZFGJJ(M("700"));
    item->Clear(true);
    // The flat rate of the emptied income item is the host's 0.
    EXPECT_EQ(item->GetSL(), M("0"));
    EXPECT_EQ(item->GetSDXM(), "");
    EXPECT_EQ(item->GetFYKCBZ(), M(c.standard)) << c.agentSwitch;
    // The added deduction fields are not reset.
    EXPECT_EQ(item->GetZFGJJ(), M("700"));
  }
}

TEST_F(WageBaseTest, ItemInterfacesAndCaptions) {
  IPtr<ITaxItemWJRYGZXJ> foreign = NewWJRYGZXJ();
  // A foreign personnel's record is a regular wage record too.
  EXPECT_TRUE(Supports<ITaxItemZCGZXJ>(foreign));
  EXPECT_FALSE(Supports<ITaxItemWJRYGZXJ>(NewZCGZXJ()));
  EXPECT_FALSE(Supports<ITaxItemZCGZXJ>(NewQNYCXJJ()));
  EXPECT_TRUE(Supports<ITaxItemQNYCXJJ>(NewQNYCXJJ()));
  EXPECT_TRUE(Supports<ITaxItemNTYCXBC>(NewNTYCXBC()));
  EXPECT_TRUE(Supports<ITaxItemQYNJ>(NewQYNJ()));

  // The published properties are the base's plus the category's own, and
  // each reaches its field.
  IPtr<ITaxItemZCGZXJ> wage = NewZCGZXJ();
  wage->SetPropTextByName("NJGRBF", "123.45");
  EXPECT_EQ(wage->GetNJGRBF(), M("123.45"));
  foreign->SetPropTextByName("JNTS", "20.5");
  foreign->SetPropTextByName("YLBX", "10");
  EXPECT_DOUBLE_EQ(foreign->GetJNTS(), 20.5);
  EXPECT_EQ(foreign->GetYLBX(), M("10"));
  EXPECT_EQ(wage->GetPropCount() + 26, foreign->GetPropCount());
}

}  // namespace
}  // namespace tax::testing
