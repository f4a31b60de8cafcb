// The manager list: searches, replacement by code, index errors and the
// initialisation sweep that stops at the first failing manager.
#include "rtl/Exception.h"
#include "tests/core/taxsvc_fixture.h"

namespace tax::testing {
namespace {

// Holds an empty list and three managers with distinct tables and codes. Filling is left to the
// tests, so that a test can look at the empty list first. The author manager's table,
// NOSUCHCONFIG, makes its initialisation fail, which the ReInitAll test relies on.
class ManagerListTest : public TaxServiceTest {
 protected:
  void SetUp() override {
    TaxServiceTest::SetUp();
    list = New<ITaxItemManagers, TTaxItemManagers>();
    SetupOf<ITaxLWBCSDManager>() = {"TESTMXB", "0401,0402", "Labour Remuneration"};
    SetupOf<ITaxGCSDManager>() = {"NOSUCHCONFIG", "0501", "稿酬所得"};
    SetupOf<ITaxQTSDManager>() = {"TESTB", "9901", "Other"};
    labour = New<ITaxItemManager, TFakeManager<ITaxLWBCSDManager>>();
    author = New<ITaxItemManager, TFakeManager<ITaxGCSDManager>>();
    other = New<ITaxItemManager, TFakeManager<ITaxQTSDManager>>();
  }
  void TearDown() override {
    // The list and the managers are released before the base TearDown runs, so this fixture's
    // references do not outlast what the base takes down.
    list = nullptr;
    labour = author = other = nullptr;
    TaxServiceTest::TearDown();
  }
  // The order fixes the indexes the tests count on: labour 0, author 1, other 2.
  void FillThree() {
    list->Add(labour.Get());
    list->Add(author.Get());
    list->Add(other.Get());
  }

  IPtr<ITaxItemManagers> list;
  IPtr<ITaxItemManager> labour, author, other;
};

TEST_F(ManagerListTest, SearchesFindTheFirstMatchIgnoringCase) {
  struct Case {
    const char* what;
    std::function<int32_t(ITaxItemManagers*)> search;
    // Index expected after FillThree; -1 stands for no match.
    int32_t inFilled;
  };
  const Case cases[] = {
      {"caption in other case", [](ITaxItemManagers* l) { return l->IndexOfCaption("LABOUR remuneration"); }, 0},
      {"caption", [](ITaxItemManagers* l) { return l->IndexOfCaption("稿酬所得"); }, 1},
      {"table", [](ITaxItemManagers* l) { return l->IndexOfTableName("testb"); }, 2},
      {"report code, first of three", [](ITaxItemManagers* l) { return l->IndexOfBBLB("sb0603"); }, 0},
      {"second code of a manager", [](ITaxItemManagers* l) { return l->IndexOfSDXM("0402"); }, 0},
      {"unknown code", [](ITaxItemManagers* l) { return l->IndexOfSDXM("0101"); }, -1},
      {"identity", [this](ITaxItemManagers* l) { return l->IndexOf(other.Get()); }, 2},
  };
  // The same searches run on the empty list first, so a later hit must come from the members added
  // in between.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.search(list.Get()), -1) << "an empty list finds nothing";
  }
  FillThree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.search(list.Get()), c.inFilled);
  }
}

TEST_F(ManagerListTest, ByCodeReadsAndReplacesOnlyAHeldCode) {
  FillThree();
  // Starts out non-null on purpose: a miss has to clear the pointer, and a null start would hide a
  // call that leaves it untouched.
  IPtr<ITaxItemManager> found = labour;
  list->FindBySDXM("0999", found);
  EXPECT_FALSE(found);
  // No member holds 0999, so nothing is replaced and nothing is appended either.
  list->SetBySDXM("0999", other.Get());
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->IndexOf(labour.Get()), 0);

  list->FindBySDXM("0501", found);
  EXPECT_EQ(found.Get(), author.Get());
  // Replacement happens in place, giving labour, labour, other. Slot 1 is read with Get below
  // because IndexOf(labour) would stop at slot 0.
  list->SetBySDXM("0501", labour.Get());
  EXPECT_EQ(list->IndexOf(author.Get()), -1);
  IPtr<ITaxItemManager> second;
  list->Get(1, second);
  EXPECT_EQ(second.Get(), labour.Get());
}

TEST_F(ManagerListTest, StructuralOperations) {
  FillThree();
  // With L, A, O for the three: Add gives L A O L, and Remove takes the first L and returns its
  // old index, leaving A O L. Exchange(0, 2) gives L O A, Insert at 3 gives L O A O, and Delete(1)
  // leaves L A O.
  EXPECT_EQ(list->Add(labour.Get()), 3) << "a manager added twice stands twice";
  EXPECT_EQ(list->Remove(labour.Get()), 0);
  EXPECT_EQ(list->IndexOf(labour.Get()), 2);
  list->Exchange(0, 2);
  list->Insert(3, other.Get());  // at the end
  list->Delete(1);
  IPtr<ITaxItemManager> first, last;
  list->First(first);
  list->Last(last);
  EXPECT_EQ(first.Get(), labour.Get());
  EXPECT_EQ(last.Get(), other.Get());
  EXPECT_EQ(list->GetCount(), 3);

  IPtr<ITaxItems> items;
  // The new item list is empty although the manager list holds three members.
  list->NewTaxItems(items);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->GetCount(), 0);
  EXPECT_EQ(TBusinessObject::FromInterface(Supports<IBusinessObject>(list).Get()),
            list->GetObject());

  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ManagerListTest, IndexOutsideTheListRaises) {
  IPtr<ITaxItemManager> m;
  // An empty list has no first or last member, so both raise instead of answering null.
  EXPECT_THROW(list->First(m), rtl::EListError);
  EXPECT_THROW(list->Last(m), rtl::EListError);
  FillThree();
  // With three members the valid indexes are 0 to 2; the count itself is already outside.
  EXPECT_THROW(list->Get(3, m), rtl::EListError);
  EXPECT_THROW(list->Get(-1, m), rtl::EListError);
  EXPECT_THROW(list->Put(3, labour.Get()), rtl::EListError);
  EXPECT_THROW(list->Delete(3), rtl::EListError);
  EXPECT_THROW(list->Exchange(0, 3), rtl::EListError);
  // Insert also takes an index equal to the count, which appends, so 4 is the first index refused
  // here.
  EXPECT_THROW(list->Insert(4, labour.Get()), rtl::EListError);
  EXPECT_EQ(list->GetCount(), 3);
}

TEST_F(ManagerListTest, ReInitAllStopsAtTheFirstFailureAndCarriesItsError) {
  FillThree();
  // Labour initialises, author fails and ends the sweep with -1, and other is not reached.
  EXPECT_EQ(list->ReInitAll(0), -1);
  EXPECT_TRUE(labour->GetInitialized());
  EXPECT_FALSE(author->GetInitialized());
  EXPECT_FALSE(other->GetInitialized()) << "the managers after the failing one are left alone";

  IPtr<IErrorInfo> failed, carried;
  author->GetErrorInfo(failed);
  list->GetErrorInfo(carried);
  EXPECT_EQ(carried->GetCode(), 1000003);
  EXPECT_EQ(carried->GetCode(), failed->GetCode());
  EXPECT_EQ(carried->GetMessage(), failed->GetMessage());
  // The message names the failing manager by its caption, so a caller holding just the list can
  // tell which one stopped the sweep.
  EXPECT_NE(carried->GetMessage().find("稿酬所得"), std::string::npos) << carried->GetMessage();

  // Once the failing one can be initialised, the sweep runs through.
  SetupOf<ITaxGCSDManager>().table = "TESTMXB";
  EXPECT_EQ(list->ReInitAll(0), 0);
  EXPECT_TRUE(other->GetInitialized());
  // The pointer was fetched before the second sweep and now reads 0, so the list keeps one error
  // object and resets it; a caller must copy what it wants to keep.
  EXPECT_EQ(carried->GetCode(), 0);
}

}  // namespace
}  // namespace tax::testing
