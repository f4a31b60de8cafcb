// Item lists, the query condition, the scope guard and the default progress view.
#include <gtest/gtest.h>

#include "frame/f_DebugImpl.h"
#include "frame/f_ListImpl.h"
#include "frame/f_ProgressImpl.h"
#include "rtl/Exception.h"

namespace tax {
namespace {

// Counts its own destruction.
class TCounted : public TInterfacedObject {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Shared by all instances and never reset by itself, so a test that reads it has to set it to
  // zero first.
  static int destroyed;
  void Destroy() override { ++destroyed; }
};
int TCounted::destroyed = 0;
const TClassInfo TCounted::ClassInfo = MakeClassInfo<TCounted, TInterfacedObject>("TCounted");

// The returned pointer owns the object. In items->Add(NewCounted().Get()) that owner is gone at
// the end of the statement, and the list's reference alone keeps the object alive.
IPtr<IInterface> NewCounted() { return New<IInterface, TCounted>(); }

TEST(Items, BoundsAndReferences) {
  IPtr<IItems> items = New<IItems, TItems>();
  IPtr<IInterface> a = NewCounted(), b = NewCounted();
  EXPECT_EQ(items->Add(a.Get()), 0);
  EXPECT_EQ(items->Add(b.Get()), 1);
  EXPECT_EQ(a->AddRef(), 3);  // ours, the list's, this call
  a->Release();

  IPtr<IInterface> got;
  // Reading outside the list gives null without raising, while the changing calls below raise
  // EListError. Index 2 is the first invalid one, as the list holds two items.
  items->GetItem(-1, got);
  EXPECT_FALSE(got);
  items->GetItem(2, got);
  EXPECT_FALSE(got);
  items->GetItem(1, got);
  EXPECT_EQ(got, b);

  EXPECT_THROW(items->SetItem(2, a.Get()), rtl::EListError);
  EXPECT_THROW(items->Delete(-1), rtl::EListError);
  // One valid index is not enough: both must lie inside the list.
  EXPECT_THROW(items->Exchange(0, 5), rtl::EListError);
  items->Exchange(0, 1);
  items->GetItem(0, got);
  EXPECT_EQ(got, b);
  got = nullptr;

  items->Clear();
  EXPECT_EQ(items->GetCount(), 0);
  EXPECT_EQ(a->AddRef(), 2);  // the list let its reference go
  a->Release();
}

TEST(Items, ListReleasesItemsWhenItGoes) {
  TCounted::destroyed = 0;
  {
    IPtr<IItems> items = New<IItems, TItems>();
    items->Add(NewCounted().Get());
    items->Add(NewCounted().Get());
    // The temporaries from NewCounted have already gone, so a count of zero shows that the list
    // took references of its own.
    EXPECT_EQ(TCounted::destroyed, 0);
  }
  EXPECT_EQ(TCounted::destroyed, 2);
}

TEST(Items, NotifiesEachAddAndDelete) {
  // Declared before the list and so destroyed after it, because the list's callback keeps the
  // address of log.
  struct Log {
    int added = 0, deleted = 0;
  } log;
  IPtr<IItems> items = New<IItems, TItems>();
  items->SetOnNotify({[](void* ctx, IInterface*, TListNotification action) {
                        auto* l = static_cast<Log*>(ctx);
                        (action == TListNotification::Added ? l->added : l->deleted)++;
                      },
                      &log});
  items->Add(NewCounted().Get());
  items->Add(NewCounted().Get());
  items->Delete(0);
  EXPECT_EQ(log.added, 2);
  EXPECT_EQ(log.deleted, 1);
  EXPECT_TRUE(items->GetOnNotify());
}

TEST(QueryCondition, DefaultsAndClearKeepsCategory) {
  IPtr<IQueryCondition> q = New<IQueryCondition, TQueryCondition>();
  // Run on a new condition and again after Clear. LBBH is checked outside it, because Clear keeps
  // that value.
  auto expectDefaults = [&] {
    EXPECT_EQ(q->GetNSRZT(), -1);
    EXPECT_EQ(q->GetXB(), -1);
    EXPECT_EQ(q->GetAGE_Q(), 0);
    EXPECT_EQ(q->GetAGE_Z(), 300);
    EXPECT_FALSE(q->GetPreciseQuery());
    EXPECT_EQ(q->GetNsrFlag1(), tsAll);
    EXPECT_EQ(q->GetZZLXGroup(), tsAll);
    EXPECT_EQ(q->GetSFWJR(), 255);
    // The joined text is empty only if each of the five parts is.
    EXPECT_EQ(q->GetGH() + q->GetXM() + q->GetZZHM() + q->GetBMID() + q->GetTag(), "");
  };
  expectDefaults();
  EXPECT_EQ(q->GetLBBH(), "");
  q->SetLBBH("01");
  q->SetXM("王五");
  q->SetNSRZT(0);
  q->SetNsrFlag3(tsYes);
  q->SetPreciseQuery(true);
  q->Clear();
  expectDefaults();
  EXPECT_EQ(q->GetLBBH(), "01");
  // Published, so texts reach it by name.
  q->SetPropTextByName("XM", "赵六");
  EXPECT_EQ(q->GetXM(), "赵六");
  // Has a getter but is not published, so it cannot be reached by name.
  EXPECT_FALSE(q->HasProp("NsrFlag1"));
}

TEST(LocalVar, FreesItsObjectOnceWithTheLastReference) {
  struct Tracked {
    int* deletes;
    ~Tracked() { ++*deletes; }
  };
  int deletes = 0;
  Tracked* var = nullptr;
  // Stores the new object in var as well as in the guard. The guard owns it, so var must not be
  // used once the last guard reference has gone.
  IPtr<ILocalVar> guard = NewLocalVar(new Tracked{&deletes}, var);
  ASSERT_NE(var, nullptr);
  IPtr<ILocalVar> second = guard;
  // The second reference still holds the guard, so nothing is deleted yet.
  guard = nullptr;
  EXPECT_EQ(deletes, 0);
  second = nullptr;
  EXPECT_EQ(deletes, 1);
}

TEST(DefaultProgressView, DoesNothing) {
  // A null view is replaced by one that ignores its calls, so GetMax stays 0 after SetMax(10). A
  // view that is passed in comes back as the same object.
  IPtr<IProgressView> view = ProgressOrDefault(nullptr);
  view->Start("正在保存", 100, "进度");
  view->SetMax(10);
  view->SetPosition(5);
  view->SetText("正在保存[1/10]，请稍等");
  view->BeginPhase(0, 50);
  view->EndPhase();
  view->Finish();
  EXPECT_EQ(view->GetMax(), 0);
  EXPECT_EQ(view->Reserved34(), -1);
  IPtr<IProgressView> same = ProgressOrDefault(view.Get());
  EXPECT_EQ(same, view);
}

}  // namespace
}  // namespace tax
