// The in-memory query of loaded records: one test per condition value, on
// items of the sample taxpayers.
#include <functional>
#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "frame/f_ServiceImpl.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

using Ids = std::vector<std::string>;

// The tests run QueryObjects against a list built in memory. SetUp fills taxpayers from the
// register first, because Item looks each taxpayer up there, and then puts eight items into
// source. Expected ids follow the order of source, since Query returns matches as found and does
// not sort them.
class MonthQueryTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    InitManager();
    // The trailing underscore is needed because register is a reserved word in C++.
    IPtr<ITaxNsrManager> register_;
    GetTaxNsrManager(register_);
    ASSERT_TRUE(register_);
    ASSERT_EQ(register_->GetNsrItems(taxpayers), 0);
    mgr->NewTaxItems(source);
    // One item per sample taxpayer 100x: income 100 x, tax 10 x. 1007 has
    // income item 0102, 1008 is of February, 1006 carries state flag 1.
    for (int x = 1; x <= 8; ++x) {
      // x stays a single digit, so the ids run from 1001 to 1008 and the amounts follow from them:
      // 1003 has income 300 and tax 30.
      const std::string id = "100" + std::to_string(x);
      IPtr<ITaxItem> item = Item(id);
      item->SetSRE(rtl::Currency::FromInt(100 * x));
      item->SetSJYNSE(rtl::Currency::FromInt(10 * x));
      item->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
      item->SetZZRQ(rtl::EncodeDate(2024, 3, 31));
      if (x == 7) item->SetSDXM("0102");
      // The month and both dates move to February together, so that the cases on QSRQ, on ZZRQ and
      // on the upper month bound each pick out 1008 alone.
      if (x == 8) {
        item->SetSDYF("202402");
        item->SetQSRQ(rtl::EncodeDate(2024, 2, 1));
        item->SetZZRQ(rtl::EncodeDate(2024, 2, 29));
      }
      // This flag keeps 1006 out of every case below except the one that asks for state flag 1.
      if (x == 6) item->SetCBBZ(1);
      source->AddTaxItem(item.Get());
    }
  }

  // Conditions such as GH, XM or BMID are never set on the item itself, so it is linked to its
  // taxpayer's entry in the register. An id that is not in the register leaves nsr empty, and the
  // item is then given a null taxpayer.
  IPtr<ITaxItem> Item(const std::string& nsrid) {
    IPtr<ITaxItem> item = NewItem();
    item->SetNSRID(nsrid);
    IPtr<INsrItem> nsr;
    const int32_t index = taxpayers->IndexOfNSRID(nsrid);
    if (index >= 0) taxpayers->GetNsrItem(index, nsr);
    item->SetNsrItem(nsr.Get());
    return item;
  }

  // A condition with every value unset but the state flag 0.
  IPtr<ITaxQueryCondition> Unset() {
    IPtr<ITaxQueryCondition> c;
    mgr->NewQueryCondition(c);
    c->Reset(true);
    // Both month bounds are emptied after the Reset, so that the February item 1008 can match
    // whenever a case sets no month.
    c->SetSDYF_Q("");
    c->SetSDYF_Z("");
    return c;
  }

  // Each call starts with an empty result pointer, so matches of earlier calls cannot mix in. The
  // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  Ids Query(ITaxQueryCondition* c, ITaxItems* from = nullptr) {
    IPtr<ITaxItems> found;
    EXPECT_EQ(mgr->QueryObjects(found, from ? from : source.Get(), false, false, c, nullptr), 0)
        << ErrorText();
    Ids ids;
    for (int32_t i = 0; found && i < found->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      found->GetTaxItem(i, item);
      ids.push_back(item->GetNSRID());
    }
    return ids;
  }

  // Must be filled before Item is called, which uses it without a null check.
  IPtr<INsrItems> taxpayers;
  IPtr<ITaxItems> source;
};

TEST_F(MonthQueryTest, EachConditionValue) {
  using Set = std::function<void(ITaxQueryCondition*)>;
  // The name only labels a failure. The function changes one condition that is otherwise unset,
  // and the expected ids stand in the order of source.
  struct Case {
    const char* name;
    Set set;
    Ids expected;
  } cases[] = {
      {"unset",
       [](ITaxQueryCondition*) {},
       {"1001", "1002", "1003", "1004", "1005", "1007", "1008"}},
      {"GH contained", [](ITaxQueryCondition* c) { c->SetGH("7"); }, {"1007"}},
      {"GH precise",
       [](ITaxQueryCondition* c) {
         // A precise query compares the whole value, so a fragment such as "00" finds nobody,
         // while "7" in the case above needs only to be contained.
         c->SetGH("00");
         c->SetPreciseQuery(true);
       },
       {}},
      {"XM one character", [](ITaxQueryCondition* c) { c->SetXM("王"); }, {"1002"}},
      {"XM precise",
       [](ITaxQueryCondition* c) {
         c->SetXM("张");
         c->SetPreciseQuery(true);
       },
       {}},
      {"ZZLX", [](ITaxQueryCondition* c) { c->SetZZLX("227"); }, {"1007"}},
      {"ZZHM contained", [](ITaxQueryCondition* c) { c->SetZZHM("TK98"); }, {"1007"}},
      {"ZZHM precise, case ignored",
       [](ITaxQueryCondition* c) {
         // Precise still demands the full number, but lower-case letters match the upper-case ones
         // that the contained search above finds with "TK98".
         c->SetZZHM("tk9876543");
         c->SetPreciseQuery(true);
       },
       {"1007"}},
      {"GJ", [](ITaxQueryCondition* c) { c->SetGJ("392"); }, {"1007"}},
      {"NSRZT", [](ITaxQueryCondition* c) { c->SetNSRZT(1); }, {"1005"}},
      {"flag 1: SFCJLSGL", [](ITaxQueryCondition* c) { c->SetNsrFlag1(tsYes); }, {"1003"}},
      {"flag 2: SFGDTZZ", [](ITaxQueryCondition* c) { c->SetNsrFlag2(tsYes); }, {"1004"}},
      {"flag 3: SFGY", [](ITaxQueryCondition* c) { c->SetNsrFlag3(tsNo); }, {"1008"}},
      {"document group", [](ITaxQueryCondition* c) { c->SetZZLXGroup(tsYes); }, {"1007"}},
      {"XB", [](ITaxQueryCondition* c) { c->SetXB(2); }, {"1002", "1003"}},
      // Born 1995, 1990 and 1988: only 1005 is under 33 (for some years yet).
      {"age to", [](ITaxQueryCondition* c) { c->SetAGE_Z(32); }, {"1005"}},
      {"age from", [](ITaxQueryCondition* c) { c->SetAGE_Q(48); }, {"1004"}},
      {"BMID", [](ITaxQueryCondition* c) { c->SetBMID("03"); }, {"1005", "1008"}},
      {"SDXM", [](ITaxQueryCondition* c) { c->SetSDXM("0102"); }, {"1007"}},
      {"QSRQ equal",
       [](ITaxQueryCondition* c) { c->SetQSRQ(rtl::EncodeDate(2024, 2, 1)); },
       {"1008"}},
      {"ZZRQ equal",
       [](ITaxQueryCondition* c) { c->SetZZRQ(rtl::EncodeDate(2024, 2, 29)); },
       {"1008"}},
      {"SDYF from",
       [](ITaxQueryCondition* c) { c->SetSDYF_Q("202403"); },
       {"1001", "1002", "1003", "1004", "1005", "1007"}},
      {"SDYF to", [](ITaxQueryCondition* c) { c->SetSDYF_Z("202402"); }, {"1008"}},
      {"NSRID", [](ITaxQueryCondition* c) { c->SetNSRID("1004"); }, {"1004"}},
      {"CBBZ", [](ITaxQueryCondition* c) { c->SetCBBZ(1); }, {"1006"}},
      {"SRE range inclusive",
       [](ITaxQueryCondition* c) {
         // Both ends belong to the range: 1001 with exactly 100 and 1002 with exactly 200 match,
         // while 1003 with 300 does not.
         c->SetSRE_Q(rtl::Currency::FromInt(100));
         c->SetSRE_Z(rtl::Currency::FromInt(200));
       },
       {"1001", "1002"}},
      {"SRE from",
       [](ITaxQueryCondition* c) { c->SetSRE_Q(rtl::Currency::FromInt(700)); },
       {"1007", "1008"}},
      {"SE from",
       [](ITaxQueryCondition* c) { c->SetSE_Q(rtl::Currency::FromInt(70)); },
       {"1007", "1008"}},
      {"SE to", [](ITaxQueryCondition* c) { c->SetSE_Z(rtl::Currency::FromInt(10)); }, {"1001"}},
  };
  for (const Case& c : cases) {
    // A new condition for each case keeps a value set by one case from narrowing the next.
    IPtr<ITaxQueryCondition> condition = Unset();
    c.set(condition.Get());
    EXPECT_EQ(Query(condition.Get()), c.expected) << c.name;
  }
}

TEST_F(MonthQueryTest, AnUnknownBirthDatePassesOnlyTheUnsetAgeRange) {
  IPtr<ITaxNsrManager> register_;
  GetTaxNsrManager(register_);
  IPtr<INsrItem> stranger;
  // The new taxpayer gets an id and nothing else, so no birth date is known from which an age
  // could be worked out.
  register_->NewNsrItem(stranger);
  stranger->SetNSRID("9001");
  IPtr<ITaxItem> item = NewItem();
  item->SetNSRID("9001");
  item->SetNsrItem(stranger.Get());
  IPtr<ITaxItems> one;
  mgr->NewTaxItems(one);
  one->AddTaxItem(item.Get());

  IPtr<ITaxQueryCondition> c = Unset();
  EXPECT_EQ(Query(c.Get(), one.Get()), (Ids{"9001"}));
  // An age taken as 0 would lie within the bound of 50 and match. The item has to drop out
  // instead, as soon as one end of the range is set.
  c->SetAGE_Z(50);
  EXPECT_EQ(Query(c.Get(), one.Get()), Ids{});
}

TEST_F(MonthQueryTest, MatchesAreAppendedAndTheSourceStays) {
  IPtr<ITaxQueryCondition> c = Unset();
  c->SetNSRID("1002");
  IPtr<ITaxItems> found;
  ASSERT_EQ(mgr->QueryObjects(found, source.Get(), false, false, c.Get(), nullptr), 0);
  // The second call receives the list that the first one filled. Taxpayer 1002 matches both times
  // and is added both times, so the count is 2 and duplicates are not removed.
  ASSERT_EQ(mgr->QueryObjects(found, source.Get(), false, false, c.Get(), nullptr), 0);
  EXPECT_EQ(found->GetCount(), 2);
  EXPECT_EQ(source->GetCount(), 8);

  IPtr<ITaxItems> empty;
  mgr->NewTaxItems(empty);
  // The list is empty but its pointer is not null, so Query searches it and does not fall back to
  // source, where 1002 would be found. An empty source still counts as success.
  EXPECT_EQ(Query(c.Get(), empty.Get()), Ids{});
}

}  // namespace
}  // namespace tax::testing
