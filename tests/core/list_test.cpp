// The tax-item list: keys and their hashes, totals, lookups, refusals,
// notifications and the sort.
#include <algorithm>
#include <functional>
#include <vector>

#include "core/f_ErrorCode.h"
#include "frame/f_ListImpl.h"
#include "item_fixture.h"
#include "rtl/Exception.h"

namespace tax::testing {
namespace {

class ListTest : public CoreTest {
 protected:
  IPtr<ITaxItems> NewList(bool unique = true) {
    IPtr<ITaxItems> list = New<ITaxItems, TTaxItems>();
    list->SetIsUnique(unique);
    return list;
  }

  static std::string NSRIDs(ITaxItems* list) {
    std::string out;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      list->GetTaxItem(i, item);
      out += (out.empty() ? "" : ",") + item->GetNSRID();
    }
    return out;
  }

  // A list of items 1..n whose other values come from set.
  IPtr<ITaxItems> ListOf(const std::vector<std::function<void(ITaxItem&)>>& sets) {
    IPtr<ITaxItems> list = NewList(false);
    int n = 0;
    for (const auto& set : sets) {
      IPtr<ITaxItem> item = MakeItem(std::to_string(++n), "0101");
      set(*item);
      list->AddTaxItem(item.Get());
    }
    return list;
  }
};

TEST_F(ListTest, UniqueListKeepsDuplicatesAndFindsTheLaterOne) {
  IPtr<ITaxItems> list = NewList();
  IPtr<ITaxItem> a = MakeItem("12", "0101", "100"), b = MakeItem("12", "0101", "200");
  EXPECT_EQ(list->AddTaxItem(a.Get()), 0);
  EXPECT_EQ(list->AddTaxItem(b.Get()), 1);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->IndexOfKey("12_0101_20240301_20240331"), 1);
  EXPECT_EQ(list->IndexOfNSRID("12"), 1);
  EXPECT_EQ(list->GetTotalSRE(), Money("300"));

  // A changed amount shows only after a rebuild; the refused insert marks
  // the list for one.
  a->SetSRE(Money("150"));
  EXPECT_EQ(list->GetTotalSRE(), Money("300"));
  list->InsertTaxItem(0, MakeItem("12", "0101").Get());
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetTotalSRE(), Money("350"));

  // Another key is inserted and found at its place.
  list->InsertTaxItem(0, MakeItem("13", "0101").Get());
  EXPECT_EQ(NSRIDs(list.Get()), "13,12,12");
  EXPECT_EQ(list->IndexOfKey("12_0101_20240301_20240331"), 2);
}

TEST_F(ListTest, KeysAndIdsIgnoreLetterCase) {
  IPtr<ITaxItems> list = NewList();
  list->AddTaxItem(MakeItem("ab12", "0101").Get());
  list->AddTaxItem(MakeItem("CD34", "0101").Get());
  EXPECT_EQ(list->IndexOfKey("AB12_0101_20240301_20240331"), 0);
  EXPECT_EQ(list->IndexOfKey("cd34_0101_20240301_20240331"), 1);
  EXPECT_EQ(list->IndexOfNSRID("AB12"), 0);
  EXPECT_EQ(list->IndexOfNSRID("cd34"), 1);
  EXPECT_EQ(list->IndexOfKey("EF56_0101_20240301_20240331"), -1);
  EXPECT_EQ(list->IndexOfNSRID("EF56"), -1);

  // The key is the one taken when the entry was added.
  IPtr<ITaxItem> item;
  list->GetTaxItem(0, item);
  item->SetSDXM("0401");
  list->Exchange(0, 1);
  EXPECT_EQ(list->IndexOfKey("ab12_0101_20240301_20240331"), 1);
  EXPECT_EQ(list->IndexOfKey("ab12_0401_20240301_20240331"), -1);
}

TEST_F(ListTest, ListThatIsNotUniqueHasNoKeyedLookupsAndKeepsItsTotals) {
  IPtr<ITaxItems> list = NewList(false);
  list->AddTaxItem(MakeItem("12", "0101", "100", "3").Get());
  list->AddTaxItem(MakeItem("13", "0101", "200", "4").Get());
  EXPECT_EQ(list->IndexOfKey("12_0101_20240301_20240331"), -1);
  EXPECT_EQ(list->IndexOfNSRID("12"), -1);
  list->Delete(0);
  EXPECT_EQ(list->GetTotalSRE(), Money("300"));
  EXPECT_EQ(list->GetTotalSJYNSE(), Money("7"));
  list->InsertTaxItem(0, MakeItem("12", "0101", "100").Get());  // keys repeat freely
  list->InsertTaxItem(0, MakeItem("12", "0101", "100").Get());
  EXPECT_EQ(list->GetCount(), 3);
}

TEST_F(ListTest, UniqueListTotalsFollowTheEntries) {
  IPtr<ITaxItems> list = NewList();
  list->AddTaxItem(MakeItem("1", "0101", "100.01", "1.5").Get());
  list->AddTaxItem(MakeItem("2", "0101", "200.02", "2.5").Get());
  list->AddTaxItem(MakeItem("3", "0101", "300.03", "3.5").Get());
  EXPECT_EQ(list->GetTotalSRE(), Money("600.06"));
  list->Delete(1);
  EXPECT_EQ(list->GetTotalSRE(), Money("400.04"));
  EXPECT_EQ(list->GetTotalSJYNSE(), Money("5"));
  EXPECT_EQ(list->IndexOfNSRID("3"), 1);
  list->Clear();
  EXPECT_EQ(list->GetTotalSRE(), rtl::Currency());
  EXPECT_EQ(list->IndexOfNSRID("3"), -1);

  // Without KeepTotals an added item counts only after a rebuild.
  auto* impl = dynamic_cast<TTaxItems*>(list.Get());
  impl->SetKeepTotals(false);
  list->AddTaxItem(MakeItem("4", "0101", "10").Get());
  list->Exchange(0, 0);
  EXPECT_EQ(list->GetTotalSRE(), Money("10"));
}

TEST_F(ListTest, LookupsByIncomeItemCountOccurrences) {
  IPtr<ITaxItems> list = NewList();
  list->AddTaxItem(MakeItem("1", "0101").Get());
  list->AddTaxItem(MakeItem("2", "0401").Get());
  list->AddTaxItem(MakeItem("3", "0101").Get());
  list->AddTaxItem(MakeItem("1", "0401").Get());
  struct Case {
    const char* nsrid;  // null: IndexOfSDXM
    const char* sdxm;
    int32_t occurrence, index;
  };
  const Case cases[] = {{nullptr, "0101", 0, 0},  {nullptr, "0101", 1, 2}, {nullptr, "0101", 2, -1},
                        {nullptr, "0999", 0, -1}, {"1", "0401", 0, 3},     {"1", "0401", 1, -1},
                        {"3", "0101", 0, 2},      {"2", "0101", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nsrid ? c.nsrid : "-") + "/" + c.sdxm);
    EXPECT_EQ(c.nsrid ? list->IndexOfNsrSDXM(c.nsrid, c.sdxm, c.occurrence)
                      : list->IndexOfSDXM(c.sdxm, c.occurrence),
              c.index);
  }
}

TEST_F(ListTest, IndexOfAndRemoveCompareObjects) {
  IPtr<ITaxItems> list = NewList(false);
  IPtr<ITaxItem> a = MakeItem("1", "0101"), b = MakeItem("1", "0101");
  list->AddTaxItem(a.Get());
  list->AddTaxItem(b.Get());
  EXPECT_EQ(list->IndexOf(b.Get()), 1);
  EXPECT_EQ(list->IndexOf(nullptr), -1);
  EXPECT_EQ(list->Remove(a.Get()), 0);
  EXPECT_EQ(list->Remove(a.Get()), -1);
  EXPECT_EQ(list->IndexOf(b.Get()), 0);
  auto* impl = dynamic_cast<TTaxItems*>(list.Get());
  EXPECT_EQ(impl->GetFirst(), b);
  EXPECT_EQ(impl->GetLast(), b);
  list->Clear();
  EXPECT_FALSE(impl->GetFirst());
  EXPECT_FALSE(impl->GetLast());
}

TEST_F(ListTest, RefusalsRaise) {
  IPtr<ITaxItems> list = NewList();
  list->AddTaxItem(MakeItem("1", "0101").Get());
  list->AddTaxItem(MakeItem("2", "0101").Get());
  IPtr<ITaxItem> item = MakeItem("3", "0101");
  const std::vector<std::pair<const char*, std::function<void()>>> badIndexes = {
      {"GetTaxItem -1",
       [&] {
         IPtr<ITaxItem> x;
         list->GetTaxItem(-1, x);
       }},
      {"GetTaxItem count",
       [&] {
         IPtr<ITaxItem> x;
         list->GetTaxItem(2, x);
       }},
      {"GetItem count",
       [&] {
         IPtr<IInterface> x;
         list->GetItem(2, x);
       }},
      {"SetTaxItem count", [&] { list->SetTaxItem(2, item.Get()); }},
      {"SetItem -1", [&] { list->SetItem(-1, item.Get()); }},
      {"Delete count", [&] { list->Delete(2); }},
      {"Exchange", [&] { list->Exchange(0, 2); }},
      {"InsertTaxItem beyond", [&] { list->InsertTaxItem(3, item.Get()); }},
  };
  for (const auto& [name, op] : badIndexes) {
    SCOPED_TRACE(name);
    EXPECT_THROW(op(), rtl::EListError);
  }
  EXPECT_EQ(list->GetCount(), 2);

  // Objects that are no tax items.
  IPtr<IQueryCondition> notAnItem = New<IQueryCondition, TQueryCondition>();
  EXPECT_THROW(list->Add(notAnItem.Get()), rtl::Exception);
  EXPECT_THROW(list->AddTaxItem(nullptr), rtl::Exception);
  EXPECT_EQ(list->GetCount(), 2);

  // IsUnique changes only on an empty list.
  try {
    list->SetIsUnique(false);
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "在列表中有数据时不能设置IsUnique！");
  }
  EXPECT_TRUE(list->GetIsUnique());
  list->SetIsUnique(true);  // the current value: fine
  list->Clear();
  list->SetIsUnique(false);
  EXPECT_FALSE(list->GetIsUnique());
}

TEST_F(ListTest, ActsAsTheHostsItemList) {
  IPtr<ITaxItems> list = NewList();
  // The item-list identifier answers the IItems part, the list's own the whole.
  IPtr<IItems> items = Supports<IItems>(list);
  ASSERT_TRUE(items);
  EXPECT_EQ(Supports<ITaxItems>(items), list);

  struct Log {
    int added = 0, deleted = 0;
  } log;
  items->SetOnNotify(TItemsNotifyEvent{[](void* context, IInterface*, TListNotification action) {
                                         auto* l = static_cast<Log*>(context);
                                         (action == TListNotification::Added ? l->added
                                                                             : l->deleted)++;
                                       },
                                       &log});
  IPtr<ITaxItem> a = MakeItem("1", "0101");
  EXPECT_EQ(items->Add(a.Get()), 0);
  list->AddTaxItem(MakeItem("2", "0101").Get());
  items->SetItem(1, MakeItem("3", "0101").Get());
  IPtr<IInterface> got;
  items->GetItem(0, got);
  EXPECT_EQ(Supports<ITaxItem>(got), a);
  items->Delete(0);
  items->Clear();
  EXPECT_EQ(log.added, 3);
  EXPECT_EQ(log.deleted, 3);
}

// ---------------------------------------------------------------- SortBy

TEST_F(ListTest, SortByJobNumberComparesNumbers) {
  IPtr<ITaxItems> list =
      ListOf({[](ITaxItem& i) { i.SetGH("10"); }, [](ITaxItem& i) { i.SetGH("9"); },
              [](ITaxItem& i) { i.SetGH("A1"); }, [](ITaxItem& i) { i.SetGH("100"); }});
  EXPECT_EQ(list->SortBy("GH", "", true, true), 0);
  EXPECT_EQ(NSRIDs(list.Get()), "2,1,4,3");
  EXPECT_EQ(list->SortBy(" GH ", "", false, true), 0);  // keys are trimmed
  EXPECT_EQ(NSRIDs(list.Get()), "3,4,1,2");
}

TEST_F(ListTest, SortByFollowsThePropertyType) {
  struct Case {
    const char* name;
    const char* key1;
    const char* key2;
    bool ascending, sameDirection2;
    const char* order;
  };
  // Items 1..4: SRE 20, 3, 20, 100; SJLY 2, 10, 1, 2; XM b, A, c, a; CanSelectSl t, f, t, f.
  const Case cases[] = {
      {"money ascending", "SRE", "", true, true, "2,1,3,4"},
      {"money descending", "SRE", "", false, true, "4,1,3,2"},
      {"integer", "SJLY", "", true, true, "3,1,4,2"},
      {"text ignoring case", "XM", "", true, true, "2,4,1,3"},
      {"second key, same direction", "SRE", "SJLY", true, true, "2,3,1,4"},
      {"second key, opposite direction", "SRE", "SJLY", true, false, "2,1,3,4"},
      {"descending, second key opposite", "SRE", "SJLY", false, false, "4,3,1,2"},
      {"Boolean never orders", "CanSelectSl", "SRE", true, true, "1,2,3,4"},
      {"Boolean second key leaves ties", "SJLY", "CanSelectSl", true, true, "3,1,4,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPtr<ITaxItems> list = ListOf({
        [](ITaxItem& i) {
          i.SetSRE(Money("20"));
          i.SetSJLY(2);
          i.SetXM("b");
          i.SetCanSelectSl(true);
        },
        [](ITaxItem& i) {
          i.SetSRE(Money("3"));
          i.SetSJLY(10);
          i.SetXM("A");
        },
        [](ITaxItem& i) {
          i.SetSRE(Money("20"));
          i.SetSJLY(1);
          i.SetXM("c");
          i.SetCanSelectSl(true);
        },
        [](ITaxItem& i) {
          i.SetSRE(Money("100"));
          i.SetSJLY(2);
          i.SetXM("a");
        },
    });
    EXPECT_EQ(list->SortBy(c.key1, c.key2, c.ascending, c.sameDirection2), 0);
    EXPECT_EQ(NSRIDs(list.Get()), c.order);
  }
}

TEST_F(ListTest, SortByRefusesWithoutChangingTheOrder) {
  struct Case {
    const char* name;
    const char* key1;
    const char* key2;
    bool empty;
  };
  const Case cases[] = {{"empty key", "  ", "", false},
                        {"unknown property", "NOSUCH", "", false},
                        {"unknown second property", "SRE", "NOSUCH", false},
                        {"empty list", "SRE", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPtr<ITaxItems> list = c.empty ? NewList(false)
                                   : ListOf({[](ITaxItem& i) { i.SetSRE(Money("5")); },
                                             [](ITaxItem& i) { i.SetSRE(Money("1")); }});
    EXPECT_EQ(list->SortBy(c.key1, c.key2, true, true), -1);
    EXPECT_EQ(NSRIDs(list.Get()), c.empty ? "" : "1,2");
  }
}

// An integer property whose text is no number: the comparison fails.
class TBadNumberItem : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props() {
    static const TPropList table =
        TPropTableBuilder<TBadNumberItem>(TTaxItem::Props())
            .Add(
                "BAD", pkInteger, "Integer", 0, 100,
                [](const TObject&) { return rtl::Variant("x"); }, nullptr)
            .Build();
    return &table;
  }
};
const TClassInfo TBadNumberItem::ClassInfo =
    MakeClassInfo<TBadNumberItem, TTaxItem>("TBadNumberItem", &TBadNumberItem::Props);

TEST_F(ListTest, SortByFailureIsLoggedAndMovesNothing) {
  IPtr<ITaxItems> list = NewList(false);
  for (const char* id : {"2", "1"}) {
    IPtr<ITaxItem> item = New<ITaxItem, TBadNumberItem>();
    item->SetNSRID(id);
    list->AddTaxItem(item.Get());
  }
  EXPECT_EQ(list->SortBy("BAD", "", true, true), -1);
  EXPECT_EQ(NSRIDs(list.Get()), "2,1");
  EXPECT_NE(LogText().find("[TTaxItems.SortBy]"), std::string::npos);
}

// The hashes grow with the list: every entry of a large list is found by its
// key and its NSRID in either case, also after a delete moved the entries,
// and the id an item had when it was added finds it until the list changes.
TEST_F(ListTest, HashesOfALargeListFindEveryEntryInEitherCase) {
  IPtr<ITaxItems> list = NewList();
  const int n = 5000;
  for (int i = 0; i < n; ++i) list->AddTaxItem(MakeItem("ab" + std::to_string(i), "0101").Get());
  for (int i = 0; i < n; i += 7) {
    const std::string id = "AB" + std::to_string(i);
    ASSERT_EQ(list->IndexOfNSRID(id), i) << id;
    ASSERT_EQ(list->IndexOfKey(id + "_0101_20240301_20240331"), i) << id;
  }
  IPtr<ITaxItem> last;
  list->GetTaxItem(n - 1, last);
  last->SetNSRID("renamed");
  EXPECT_EQ(list->IndexOfNSRID("ab" + std::to_string(n - 1)), n - 1);
  EXPECT_EQ(list->IndexOfNSRID("renamed"), -1);
  list->Delete(0);
  EXPECT_EQ(list->IndexOfNSRID("ab1"), 0);
  EXPECT_EQ(list->IndexOfNSRID("ab0"), -1);
  EXPECT_EQ(list->IndexOfNSRID("RENAMED"), n - 2);
  EXPECT_EQ(list->IndexOfKey("ab" + std::to_string(n - 1) + "_0101_20240301_20240331"), n - 2);
}

// The hashes are brought up to date at the first lookup: an entry is found
// under the texts it had when it was added, also when it changed before that
// lookup, and entries added between lookups are found, the later one first.
TEST_F(ListTest, EntriesAddedBeforeAndBetweenLookupsAreFoundUnderTheirTextsWhenAdded) {
  IPtr<ITaxItems> list = NewList();
  IPtr<ITaxItem> a = MakeItem("a1", "0101");
  list->AddTaxItem(a.Get());
  a->SetNSRID("moved");
  a->SetSDXM("0401");
  EXPECT_EQ(list->IndexOfNSRID("A1"), 0);
  EXPECT_EQ(list->IndexOfNSRID("moved"), -1);
  EXPECT_EQ(list->IndexOfKey("a1_0101_20240301_20240331"), 0);
  list->AddTaxItem(MakeItem("b2", "0101").Get());
  list->AddTaxItem(MakeItem("A1", "0101").Get());
  EXPECT_EQ(list->IndexOfNSRID("b2"), 1);
  EXPECT_EQ(list->IndexOfNSRID("a1"), 2);
  EXPECT_EQ(list->IndexOfKey("A1_0101_20240301_20240331"), 2);
  list->Clear();
  list->AddTaxItem(MakeItem("c3", "0101").Get());
  EXPECT_EQ(list->IndexOfNSRID("a1"), -1);
  EXPECT_EQ(list->IndexOfNSRID("c3"), 0);
}

// Entries filed at one lookup are filed in stretches: a key added again,
// in another case and far enough on to fall in a later stretch, finds the
// later entry, and keys of different lengths added one after another (the
// list builds them in one buffer) each find their own entry.
TEST_F(ListTest, KeysFiledAgainInALaterStretchFindTheLaterEntry) {
  IPtr<ITaxItems> list = NewList();
  const int n = 1500, again = 700;
  for (int i = 0; i < n; ++i) {
    const std::string id = i < again ? "id" + std::to_string(i) : "ID" + std::to_string(i - again);
    list->AddTaxItem(MakeItem(i % 2 ? id : id + std::string(30, 'x'), "0101").Get());
  }
  for (int i = 0; i < n; i += 13) {
    const int id = i < again ? i : i - again;
    const int last = id + again < n ? id + again : id;
    const std::string nsrid = "Id" + std::to_string(id) + (id % 2 ? "" : std::string(30, 'X'));
    ASSERT_EQ(list->IndexOfKey(nsrid + "_0101_20240301_20240331"), last) << nsrid;
    ASSERT_EQ(list->IndexOfNSRID(nsrid), last) << nsrid;
  }
}

// Ids of every length around a word of eight bytes, with letters at every
// place in a word, next to the bytes around the letters ('@', '[', '`', '{')
// and UTF-8: each is found in the other case, and a byte next to a letter
// is not taken for it.
TEST_F(ListTest, IdsOfAnyLengthAreFoundInTheOtherCaseOnly) {
  auto swapCase = [](std::string s) {
    for (char& c : s)
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
    return s;
  };
  const std::string letters = "aZbYcXdWeVfUgThSiRjQkPlOmNnMoLpKqJrIsHtGuFvEwDxCyBzA";
  std::vector<std::string> ids;
  for (size_t n = 1; n <= 19; ++n) ids.push_back(letters.substr(n, n));
  for (const char* id : {"@[`{", "员工a", "z员工Q9", "\xe1\xc1" "ab\xfa\xda"}) ids.push_back(id);
  IPtr<ITaxItems> list = NewList();
  for (const std::string& id : ids) list->AddTaxItem(MakeItem(id, "0101").Get());
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(list->IndexOfNSRID(swapCase(ids[i])), static_cast<int32_t>(i)) << ids[i];
    EXPECT_EQ(list->IndexOfKey(swapCase(ids[i]) + "_0101_20240301_20240331"), static_cast<int32_t>(i))
        << ids[i];
  }
  for (const char* other : {"`{@[", "@{`[", "\xc1\xe1" "AB\xda\xfa"})
    EXPECT_EQ(list->IndexOfNSRID(other), -1) << other;
}

TEST_F(ListTest, SortByOfManyItemsFinishes) {
  IPtr<ITaxItems> list = NewList();
  const int n = 10000;
  for (int i = 0; i < n; ++i) {
    IPtr<ITaxItem> item = MakeItem(std::to_string(i), "0101");
    item->SetGH(std::to_string((i * 7919) % n));
    list->AddTaxItem(item.Get());
  }
  ASSERT_EQ(list->SortBy("GH", "NSRID", true, true), 0);
  for (int32_t i = 0; i < n; ++i) {
    IPtr<ITaxItem> item;
    list->GetTaxItem(i, item);
    ASSERT_EQ(item->GetGH(), std::to_string(i));
  }
  // The hashes follow the new order.
  EXPECT_EQ(list->IndexOfNSRID("0"), 0);
  EXPECT_EQ(list->IndexOfNSRID("1"), 7919);
}

}  // namespace
}  // namespace tax::testing
