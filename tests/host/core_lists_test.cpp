// The lists of the host's list service: named class lists (the service
// registry), string lists with name=value access, and the item list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/f_Interfaced.h"
#include "host/core/HostObjects.h"
#include "host/core/ListService.h"
#include "rtl/Exception.h"

namespace {

using tax::IInterface;
using tax::IPtr;

// Builds lists through NewListService or directly as THostItems, then compares indexes, contents
// and reference counts after each edit. The item tests share a small kit: NewItems fills a list
// and keeps a second reference to each item in held, Refs reads an item's count, and Notes records
// callbacks through a context pointer. A counted item therefore reads 2 while it sits in a list
// and 1 once the list has let go. Each test makes its own lists, so the tests do not depend on
// their order.
IPtr<tax::IListService> NewListService() {
  return tax::New<tax::IListService, host::THostListService>();
}

// Two different class records, used only as distinguishable pointers: the tests compare addresses
// and create no object from them.
const tax::TClassInfo* const kClassA = &host::THostInfo::ClassInfo;
const tax::TClassInfo* const kClassB = &host::THostPrintInfo::ClassInfo;

// ---------------------------------------------------------------- named class list

TEST(HostNamedClassList, OptionsDecideLookupAndDuplicates) {
  struct Case {
    int32_t options;
    bool ignoresCase;
    // Whether adding a name twice replaces the class at its index instead of appending a second
    // entry.
    bool unique;
  };
  const Case cases[] = {
      {389, true, true},  // the module's service registry
      {0, false, false},
      {host::kListCaseInsensitive, true, false},
      {host::kListUnique, false, true},
  };
  const std::string key = "{C1810D96-E286-489C-8E01-EF12C6D8859E}";
  const std::string lower = "{c1810d96-e286-489c-8e01-ef12c6d8859e}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    IPtr<tax::INamedClassList> list;
    // Fatal on failure, since the lines below call through the list.
    ASSERT_EQ(NewListService()->NewNamedClassList(c.options, list), 0);
    EXPECT_EQ(list->IndexOf(key), -1);
    // Takes index 0 first, so that the key's own index, 1, differs from a default answer of 0.
    EXPECT_EQ(list->AddObject("{other}", kClassB), 0);
    EXPECT_EQ(list->AddObject(key, kClassA), 1);
    EXPECT_EQ(list->IndexOf(key), 1);
    EXPECT_EQ(list->IndexOf(lower), c.ignoresCase ? 1 : -1);
    EXPECT_EQ(list->GetObject(1), kClassA);
    EXPECT_EQ(list->GetName(1), key);

    // With unique names the second add answers the existing index 1 and the count stays 2;
    // otherwise the pair is appended at index 2.
    EXPECT_EQ(list->AddObject(key, kClassB), c.unique ? 1 : 2);
    EXPECT_EQ(list->GetCount(), c.unique ? 2 : 3);
    // IndexOf finds the first match. Without uniqueness that is still index 1 with kClassA; with
    // it, the second add has overwritten the class there.
    EXPECT_EQ(list->GetObject(list->IndexOf(key)), c.unique ? kClassB : kClassA);
  }
}

TEST(HostNamedClassList, RegistryEditsAndIndexErrors) {
  IPtr<tax::INamedClassList> list;
  NewListService()->NewNamedClassList(389, list);
  list->AddObject("{A}", kClassA);
  list->AddObject("{B}", kClassB);
  list->SetObject(0, kClassB);
  EXPECT_EQ(list->GetObject(0), kClassB);
  // Later entries move down: "{B}" goes from index 1 to 0.
  list->Delete(0);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->IndexOf("{B}"), 0);

  // Outside the list: no effect and no exception across the interface.
  for (int32_t i : {-1, 1, 100}) {
    EXPECT_EQ(list->GetObject(i), nullptr);
    EXPECT_EQ(list->GetName(i), "");
    list->SetObject(i, kClassA);
    list->Delete(i);
  }
  EXPECT_EQ(list->GetCount(), 1);
  // The loop tried to store kClassA at each bad index, so kClassB here shows that none was clamped
  // onto the one real entry.
  EXPECT_EQ(list->GetObject(0), kClassB);
}

TEST(HostListService, TracksOnlyLiveServiceRegistries) {
  // The plain pointer is needed to call ServiceRegistries on the class itself. Only ref keeps the
  // object alive, so service must not be used once ref is cleared.
  auto* service = tax::TInterfacedObject::Construct<host::THostListService>();
  IPtr<tax::IListService> ref(service);
  IPtr<tax::INamedClassList> a, b, plain;
  service->NewNamedClassList(389, a);
  service->NewNamedClassList(host::kListServiceRegistry, b);
  service->NewNamedClassList(5, plain);
  auto live = service->ServiceRegistries();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0], a);
  EXPECT_EQ(live[1], b);
  // Emptied first, so that nothing in this vector can keep the first registry alive when a is
  // dropped.
  live.clear();
  a = nullptr;
  live = service->ServiceRegistries();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0], b);
  // A registry may outlive the service that made it.
  live.clear();
  ref = nullptr;
  b->AddObject("{X}", kClassA);
  // The last release also runs without the service, so a registry's teardown must not rely on it.
  b = nullptr;
}

// ---------------------------------------------------------------- string list

TEST(HostStringList, NameValueAccess) {
  IPtr<tax::IStringList> list;
  ASSERT_EQ(NewListService()->NewStringList(list), 0);
  list->SetValue("kjywrbm", "001");
  list->SetValue("kjywrmc", "某公司");
  list->Add("plain line");
  list->SetValue("KJYWRBM", "002");  // names compare without regard to case
  list->SetValue("formula", "a=b");  // the value runs to the end of the text
  list->SetValue("empty", "");

  EXPECT_EQ(list->GetCount(), 5);
  EXPECT_EQ(list->GetString(0), "KJYWRBM=002");
  EXPECT_EQ(list->GetValue("kjywrbm"), "002");
  EXPECT_EQ(list->GetValue("kjywrmc"), "某公司");
  EXPECT_EQ(list->GetValue("formula"), "a=b");
  EXPECT_EQ(list->GetValue("empty"), "");
  // An empty value, a missing name and a line without "=" all read as "", so GetValue alone cannot
  // tell them apart.
  EXPECT_EQ(list->GetValue("missing"), "");
  EXPECT_EQ(list->GetValue("plain line"), "");
  // IndexOf compares the whole line, not the name, and ignores case.
  EXPECT_EQ(list->IndexOf("PLAIN LINE"), 2);
  EXPECT_EQ(list->IndexOf("absent"), -1);
  EXPECT_EQ(list->GetString(5), "");
  EXPECT_EQ(list->GetString(-1), "");
  EXPECT_EQ(list->GetText(), "KJYWRBM=002\nkjywrmc=某公司\nplain line\nformula=a=b\nempty=");
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetText(), "");
}

// ---------------------------------------------------------------- item list

// Counts the references a list holds on it and the callbacks it gets.
class TCounted : public tax::TInterfacedObject {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }
};
const tax::TClassInfo TCounted::ClassInfo =
    tax::MakeClassInfo<TCounted, tax::TInterfacedObject>("TCounted");

IPtr<IInterface> NewCounted() {
  return tax::New<IInterface, TCounted>();
}
// Pass only items from NewCounted: the cast gives null for another class and the call would go
// through it. The count includes the caller's own pointer.
int32_t Refs(const IPtr<IInterface>& p) {
  return dynamic_cast<TCounted*>(p.Get())->RefCount();
}

struct Notes {
  // Plain pointers, so recording a callback does not change the counts under test.
  std::vector<std::pair<IInterface*, tax::TListNotification>> seen;
  // Static, to fit a plain function pointer; the context must be the address of a Notes that
  // outlives its use by the list.
  static void Record(void* context, IInterface* item, tax::TListNotification action) {
    static_cast<Notes*>(context)->seen.emplace_back(item, action);
  }
};

IPtr<tax::IItems> NewItems(std::vector<IPtr<IInterface>>& held, int n) {
  IPtr<tax::IItems> items = tax::New<tax::IItems, host::THostItems>();
  for (int i = 0; i < n; ++i) {
    held.push_back(NewCounted());
    items->Add(held.back().Get());
  }
  return items;
}

TEST(HostItems, GetItemAnswersNullOutsideTheList) {
  std::vector<IPtr<IInterface>> held;
  IPtr<tax::IItems> items = NewItems(held, 2);
  // Starts non-null, so a null answer shows that GetItem clears its output instead of leaving it.
  IPtr<IInterface> item = held[0];
  for (int32_t i : {-1, 2, 1000}) {
    items->GetItem(i, item);
    EXPECT_FALSE(item) << i;
  }
  items->GetItem(1, item);
  EXPECT_EQ(item, held[1]);
}

TEST(HostItems, IndexErrorsRaiseListError) {
  const std::vector<std::pair<const char*, std::function<void(tax::IItems&)>>> cases = {
      {"SetItem -1", [](tax::IItems& l) { l.SetItem(-1, nullptr); }},
      {"SetItem Count", [](tax::IItems& l) { l.SetItem(2, nullptr); }},
      {"Delete -1", [](tax::IItems& l) { l.Delete(-1); }},
      {"Delete Count", [](tax::IItems& l) { l.Delete(2); }},
      {"Exchange first bad", [](tax::IItems& l) { l.Exchange(-1, 0); }},
      {"Exchange second bad", [](tax::IItems& l) { l.Exchange(0, 2); }},
  };
  for (const auto& [name, op] : cases) {
    SCOPED_TRACE(name);
    std::vector<IPtr<IInterface>> held;
    IPtr<tax::IItems> items = NewItems(held, 2);
    EXPECT_THROW(op(*items), rtl::EListError);
    // Nothing changed.
    ASSERT_EQ(items->GetCount(), 2);
    IPtr<IInterface> item;
    items->GetItem(0, item);
    EXPECT_EQ(item, held[0]);
    // One reference from held and one from the list; a failed call must not have released the
    // second.
    EXPECT_EQ(Refs(held[1]), 2);
  }
}

TEST(HostItems, ReferencesAndCallbacks) {
  std::vector<IPtr<IInterface>> held;
  IPtr<tax::IItems> items = NewItems(held, 0);
  Notes notes;
  items->SetOnNotify({&Notes::Record, &notes});
  EXPECT_EQ(items->GetOnNotify().Context, &notes);
  for (int i = 0; i < 3; ++i) {
    held.push_back(NewCounted());
    EXPECT_EQ(items->Add(held.back().Get()), i);
  }
  EXPECT_EQ(Refs(held[0]), 2);

  // The order is now held[2], held[1], held[0].
  items->Exchange(0, 2);
  IPtr<IInterface> item;
  items->GetItem(0, item);
  EXPECT_EQ(item, held[2]);
  // Dropped because it would add one to the count of held[2] checked after Delete.
  item = nullptr;

  IPtr<IInterface> replacement = NewCounted();
  items->SetItem(1, replacement.Get());
  EXPECT_EQ(Refs(held[1]), 1) << "SetItem releases the old reference";
  EXPECT_EQ(Refs(replacement), 2);

  items->Delete(0);
  EXPECT_EQ(Refs(held[2]), 1);
  items->Clear();
  EXPECT_EQ(items->GetCount(), 0);
  EXPECT_EQ(Refs(held[0]), 1);
  EXPECT_EQ(Refs(replacement), 1);

  using N = tax::TListNotification;
  // Exchange and SetItem send no callback, so the replaced held[1] has no Deleted entry. Before
  // Clear the list is replacement, held[0]; going from the end gives held[0] first.
  const std::vector<std::pair<IInterface*, N>> expected = {
      {held[0].Get(), N::Added},   {held[1].Get(), N::Added},
      {held[2].Get(), N::Added},   {held[2].Get(), N::Deleted},      // Delete(0) after Exchange
      {held[0].Get(), N::Deleted}, {replacement.Get(), N::Deleted},  // Clear, from the end
  };
  EXPECT_EQ(notes.seen, expected);
}

TEST(HostItems, DestroyReleasesWithoutCallbacks) {
  std::vector<IPtr<IInterface>> held;
  Notes notes;
  {
    IPtr<tax::IItems> items = NewItems(held, 2);
    // Set after the list is filled, so the adds go unrecorded and an empty record speaks only for
    // the destruction.
    items->SetOnNotify({&Notes::Record, &notes});
  }
  EXPECT_EQ(Refs(held[0]), 1);
  EXPECT_EQ(Refs(held[1]), 1);
  EXPECT_TRUE(notes.seen.empty());
}

}  // namespace
