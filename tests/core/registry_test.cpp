// The tax-item class registry and the taxpayer lookup of created items.
#include "frame/f_ListImpl.h"
#include "item_fixture.h"
#include "rtl/Text.h"

namespace tax::testing {
namespace {

// Stand-ins for category classes: only their class references matter here.
class TItemA : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  // Without this override the call would reach the inherited one, and the object would not answer
  // with its own class reference.
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};
const TClassInfo TItemA::ClassInfo = MakeClassInfo<TItemA, TTaxItem>("TItemA");
class TItemB : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};
const TClassInfo TItemB::ClassInfo = MakeClassInfo<TItemB, TTaxItem>("TItemB");
// Only the name and the address of these two matter: the tests compare them and create nothing
// from them.
const TClassInfo kManagerA{"TManagerA", nullptr, nullptr, nullptr, 0, nullptr};
const TClassInfo kManagerB{"TManagerB", nullptr, nullptr, nullptr, 0, nullptr};

class RegistryTest : public CoreTest {
 protected:
  // Reads both lists and expects equal lengths, so every count is also a check that item and
  // manager classes stay paired. A mismatch fails the test but still returns the item count.
  static int32_t Count() {
    IPtr<INamedClassList> items, managers;
    GetTaxItemClassList(items);
    GetTaxItemManagerClassList(managers);
    EXPECT_EQ(items->GetCount(), managers->GetCount());
    return items->GetCount();
  }
  // "item/manager" of a code, or "-" when it has no entry.
  static std::string Find(const std::string& sdxm) {
    const TClassInfo* item = nullptr;
    const TClassInfo* manager = nullptr;
    // The pointers are dereferenced only after a result of 0; on any other result they may still
    // be null.
    if (FindTaxItemClass(sdxm, item, manager) != 0) return "-";
    return std::string(item->Name) + "/" + manager->Name;
  }
};

TEST_F(RegistryTest, RegisteringACodeAgainReplacesItsClasses) {
  RegisterTaxItemClass("0112", &TItemA::ClassInfo, &kManagerA);
  RegisterTaxItemClass("0113", &TItemA::ClassInfo, &kManagerA);
  RegisterTaxItemClass("0113", &TItemB::ClassInfo, &kManagerB);
  RegisterTaxItemClass("", &TItemB::ClassInfo, &kManagerB);  // ignored
  // Four calls leave two entries: the second "0113" replaces the first and the empty code adds
  // none. The exact number relies on the registry being empty when the test starts.
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Find("0113"), "TItemB/TManagerB");
  EXPECT_EQ(Find("0112"), "TItemA/TManagerA");
  EXPECT_EQ(Find("0199"), "-");

  // A code without entry leaves the outputs alone.
  const TClassInfo* item = &TTaxItem::ClassInfo;
  const TClassInfo* manager = &kManagerA;
  // Both outputs start out non-null, so even a reset to null on a failed lookup would show.
  EXPECT_EQ(FindTaxItemClass("0199", item, manager), -1);
  EXPECT_EQ(item, &TTaxItem::ClassInfo);
  EXPECT_EQ(manager, &kManagerA);
}

TEST_F(RegistryTest, UnregisteringKeepsTheListsInStep) {
  RegisterTaxItemClass("0101", &TItemA::ClassInfo, &kManagerA);
  RegisterTaxItemClass("0102", &TItemA::ClassInfo, &kManagerA);
  RegisterTaxItemClass("0103", &TItemB::ClassInfo, &kManagerB);
  // The middle one of three entries goes, so the entry behind it has to move in both lists. If
  // only the item classes moved up, position 1 would pair TItemB with kManagerA.
  UnregisterTaxItemClass("0102");
  UnregisterTaxItemClass("0102");  // absent: nothing
  UnregisterTaxItemClass("");
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Find("0103"), "TItemB/TManagerB");
  EXPECT_EQ(Find("0101"), "TItemA/TManagerA");
  EXPECT_EQ(Find("0102"), "-");

  // The registered class makes the items.
  const TClassInfo* itemClass = nullptr;
  const TClassInfo* managerClass = nullptr;
  // Must stop the test on failure, since itemClass would still be null when the item is created
  // from it.
  ASSERT_EQ(FindTaxItemClass("0103", itemClass, managerClass), 0);
  IPtr<ITaxItem> item = NewOf<ITaxItem>(itemClass);
  ASSERT_TRUE(item);
  EXPECT_STREQ(dynamic_cast<TTaxItem*>(TBusinessObject::FromInterface(item.Get()))->ClassName(),
               "TItemB");
}

TEST_F(RegistryTest, TaxpayerOfTheRegister) {
  OpenSampleAgent();
  IPtr<INsrItem> found;
  FindNsrItemByNSRID("1003", found);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetXM(), "李娜");
  // The pointer still holds taxpayer 1003 here. Unlike the class lookup, a failed taxpayer lookup
  // has to clear its output, or a caller would go on with the previous person.
  FindNsrItemByNSRID("9999", found);
  EXPECT_FALSE(found);

  // An item created for a row finds its taxpayer through the lookup.
  IPtr<ITaxItem> item = NewItem();
  item->SetOnGetNsrItem(FindNsrItemByNSRID);
  item->SetNSRID("1001");
  // The test sets neither GH nor XM, so both values can only come from the taxpayer found for
  // 1001.
  EXPECT_EQ(item->GetGH(), "001");
  EXPECT_EQ(item->GetXM(), "张伟");
}

TEST_F(RegistryTest, PseudoTaxpayersComeFromTheDocumentDictionary) {
  OpenSampleAgent(false);
  IPtr<IZZLXCodeDict> zzlx = Acquire(GetZZLXCodeDict);
  const std::string listedId = zzlx->GetSpecialNSRID1(), generalId = zzlx->GetSpecialNSRID2();
  ASSERT_FALSE(listedId.empty());
  ASSERT_FALSE(generalId.empty());

  // Not a listed company: the listed companies' id is an ordinary id.
  IPtr<INsrItem> found;
  FindNsrItemByNSRID(listedId, found);
  EXPECT_FALSE(found);
  // The id is matched without regard to case, and the taxpayer found carries the id as it was
  // asked for, not as the dictionary spells it.
  FindNsrItemByNSRID(rtl::LowerCase(generalId), found);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetZZLX(), zzlx->GetSpecialZZLX());
  EXPECT_EQ(found->GetXM(), zzlx->GetSpecialXM2());
  EXPECT_EQ(found->GetZZHM(), zzlx->GetSpecialZZHM2());
  EXPECT_EQ(found->GetNSRID(), rtl::LowerCase(generalId));

  SetListedCompany(true);
  // The same id found nothing before the switch, so the lookup has to read the listed-company
  // setting at each call.
  FindNsrItemByNSRID(listedId, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetZZLX(), zzlx->GetSpecialZZLX());
  EXPECT_EQ(found->GetXM(), zzlx->GetSpecialXM1());
  EXPECT_EQ(found->GetZZHM(), zzlx->GetSpecialZZHM1());
  EXPECT_EQ(found->GetNSRID(), listedId);
  FindNsrItemByNSRID("1002", found);  // other ids still come from the register
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetXM(), "王芳");
}

}  // namespace
}  // namespace tax::testing
