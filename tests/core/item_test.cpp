// The tax item: defaults, taxpayer-derived values, key, report code, Tag,
// the shared checks and the computation dispatch, copy.
#include <functional>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_PropConst.h"
#include "frame/f_ListImpl.h"
#include "item_fixture.h"
#include "rtl/Exception.h"

namespace tax::testing {
namespace {

// What the taxpayer callback was asked and what it answers.
struct TaxpayerLookup {
  // Counts within one test: the fixture object is new for each test, so it starts at zero.
  int calls = 0;
  std::string lastNsrid;
  // Null unless a test sets it, so by default the callback answers that no taxpayer was found.
  IPtr<INsrItem> answer;
};
// The callback gets no context argument, so it reaches the running test's record through this
// pointer. It is set only between SetUp and TearDown.
TaxpayerLookup* gLookup = nullptr;

// Hands out the prepared answer whatever id is asked for; a test that cares about the id compares
// lastNsrid. It uses gLookup without a null test, so an item must not call it outside a running
// test.
void LookUpTaxpayer(const std::string& nsrid, IPtr<INsrItem>& item) {
  ++gLookup->calls;
  gLookup->lastNsrid = nsrid;
  item = gLookup->answer;
}

class ItemTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    gLookup = &lookup;
  }
  void TearDown() override {
    // Drops the reference to the answer while the module and the host that made the taxpayer still
    // exist. Left to the fixture's destructor, the release would come after CoreTest::TearDown has
    // taken both down.
    lookup = TaxpayerLookup{};
    gLookup = nullptr;
    CoreTest::TearDown();
  }

  // A taxpayer of the host's register that is not stored anywhere.
  static IPtr<INsrItem> NewTaxpayer(const std::string& nsrid, const std::string& gh) {
    IPtr<INsrItem> t;
    Acquire(GetTaxNsrManager)->NewNsrItem(t);
    t->SetNSRID(nsrid);
    t->SetGH(gh);
    t->SetXM("张伟");
    t->SetZZLX("201");
    t->SetZZHM("110101198003151239");
    t->SetGJ("156");
    t->SetGZDW("示例科技有限公司");
    return t;
  }

  // Gives access to members the interface lacks, such as CalcZYKCJZE_SX. The cast gives null for
  // an object of another class, and the pointer holds no reference, so it is good only as long as
  // the item passed in lives.
  static TTaxItem* Impl(const IPtr<ITaxItem>& item) {
    return dynamic_cast<TTaxItem*>(TBusinessObject::FromInterface(item.Get()));
  }

  TaxpayerLookup lookup;
};

// A created item and a cleared one differ: creation sets FYKCBZ to the deduction standard and
// SKFDFS to 0, while Clear sets FYKCBZ to zero and SKFDFS to the HS code.
TEST_F(ItemTest, DefaultsAfterCreateAndAfterClear) {
  IPtr<ITaxItem> item = NewItem();
  const rtl::Currency standard = Acquire(GetTaxParamDict)->GetDeductionStandard();
  // With a standard of zero, the FYKCBZ checks below could not tell the created state from the
  // cleared one.
  ASSERT_NE(standard, rtl::Currency());
  EXPECT_EQ(item->GetFYKCBZ(), standard);
  EXPECT_EQ(item->GetSKFDFS(), 0);
  EXPECT_TRUE(Impl(item)->GetRequireNonZeroIncome());
  // This pointer is kept across Clear. The later check for code 0 reads the same object, so Clear
  // has to reset the error object in place; a replacement would leave the 5 visible here.
  IPtr<IErrorInfo> error;
  item->GetErrorInfo(error);
  ASSERT_TRUE(error);

  item->SetSDXM("0101");
  item->SetNSRID("12");
  item->SetSRE(Money("100"));
  item->SetSL(Money("20"));
  item->SetYJSE(Money("7.5"));
  item->SetSRE_CJ(Money("100"));
  item->SetBBLB("SB0603");
  item->SetTag("STATE=1;");
  item->SetOnGetNsrItem(LookUpTaxpayer);
  error->SetError(5, "old");

  // The argument decides about Tag: false keeps it, true empties it as well, as the second call
  // shows.
  item->Clear(false);
  EXPECT_EQ(item->GetFYKCBZ(), rtl::Currency());
  EXPECT_EQ(item->GetSKFDFS(), Acquire(GetSKFDFSCodeDict)->GetHSCode());
  EXPECT_EQ(item->GetSDXM(), "");
  EXPECT_EQ(item->GetSRE(), rtl::Currency());
  EXPECT_EQ(item->GetSL(), rtl::Currency());
  // Clear also drops the callback, so a cleared item that is used again looks up no taxpayer until
  // the callback is set anew.
  EXPECT_EQ(item->GetOnGetNsrItem(), nullptr);
  EXPECT_EQ(error->GetCode(), 0);
  // What Clear keeps.
  EXPECT_EQ(item->GetNSRID(), "12");
  EXPECT_EQ(item->GetYJSE(), Money("7.5"));
  EXPECT_EQ(item->GetSRE_CJ(), Money("100"));
  std::string bblb;
  item->GetBBLB(bblb);
  EXPECT_EQ(bblb, "SB0603");
  EXPECT_EQ(item->GetTag(), "STATE=1;");

  item->Clear(true);
  EXPECT_EQ(item->GetTag(), "");
}

// The published properties are the columns of the category tables and are
// reached by position: their order and types are part of the contract.
TEST_F(ItemTest, PublishedPropertiesInContractOrder) {
  struct Expect {
    const char* name;
    TPropKind kind;
  };
  // clang-format off
  const std::vector<Expect> expected = {
      {"KJYWRID", pkInteger}, {"GH", pkText}, {"XM", pkText}, {"ZZLX", pkText},
      {"ZZHM", pkText}, {"GJ", pkText}, {"GZDW", pkText}, {"NSRID", pkText}, {"SDXM", pkText},
      {"SDZM", pkText}, {"QSRQ", pkDate}, {"ZZRQ", pkDate}, {"SDYF", pkText}, {"KJYF", pkText},
      {"SRE", pkCurrency}, {"SRE_CJ", pkCurrency}, {"SRE_SF", pkCurrency},
      {"SRE_BHS", pkCurrency}, {"SKFDFS", pkInteger}, {"GZFDBL", pkFloat},
      {"GZFDSE", pkCurrency}, {"SJJZE", pkCurrency}, {"ZYKCJZE", pkCurrency},
      {"ZYKCJZE_SX", pkCurrency}, {"FYKCBZ", pkCurrency}, {"YNSSDE", pkCurrency},
      {"MSXMHJ", pkCurrency}, {"SL", pkCurrency}, {"SSKCS", pkCurrency}, {"YNSE", pkCurrency},
      {"JMSE", pkCurrency}, {"YJSE", pkCurrency}, {"YSBSE", pkCurrency},
      {"SJYNSE", pkCurrency}, {"YSBSRE", pkCurrency}, {"CanSelectSl", pkEnumeration},
      {"CanUseXdsl", pkEnumeration}, {"SJLY", pkInteger}, {"GXBZ", pkInteger},
      {"CBBZ", pkInteger}, {"XZCS", pkInteger}, {"Tag", pkText}, {"BBLB", pkText}};
  // clang-format on
  const TPropList& props = *TTaxItem::Props();
  // An assertion that ends the test, because the loop below indexes props by the size of expected
  // and would read past a shorter table.
  ASSERT_EQ(props.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(props[i].Name, expected[i].name);
    EXPECT_EQ(props[i].Kind, expected[i].kind);
    // GJ and GZDW are the two columns without a setter; the item can take them only from its
    // taxpayer.
    EXPECT_EQ(props[i].Writable(), props[i].Name != "GJ" && props[i].Name != "GZDW");
  }
  // One table for every item of the class.
  EXPECT_EQ(&Impl(NewItem())->PropList(), &Impl(NewItem())->PropList());
}

TEST_F(ItemTest, TaxpayerValuesReplaceStoredOnes) {
  IPtr<ITaxItem> item = NewItem();
  item->SetNSRID("12");
  item->SetGH("900");
  item->SetXM("stored");
  EXPECT_EQ(item->GetGH(), "900");  // no callback: the stored values
  EXPECT_EQ(item->GetGJ(), "");

  lookup.answer = NewTaxpayer("12", "001");
  item->SetOnGetNsrItem(LookUpTaxpayer);
  EXPECT_EQ(item->GetGZDW(), "");  // reading GZDW never asks the callback
  // Setting the callback does not run it either. GZDW therefore stays empty until another getter
  // has fetched the taxpayer; the same read further down succeeds because GetGH came first.
  EXPECT_EQ(lookup.calls, 0);
  EXPECT_EQ(item->GetGH(), "001");
  EXPECT_EQ(lookup.lastNsrid, "12");
  EXPECT_EQ(item->GetXM(), "张伟");
  EXPECT_EQ(item->GetZZLX(), "201");
  EXPECT_EQ(item->GetZZHM(), "110101198003151239");
  EXPECT_EQ(item->GetGJ(), "156");
  EXPECT_EQ(item->GetGZDW(), "示例科技有限公司");
  // The first lookup is kept and serves all the getters above.
  EXPECT_EQ(lookup.calls, 1);
  // Also through the published properties.
  std::string text;
  // Reading by property name goes through the same rule as the getter: it gives the taxpayer's 001
  // and not the stored 900.
  item->GetPropTextByName("GH", text);
  EXPECT_EQ(text, "001");
  // An empty taxpayer value hides the stored one too.
  lookup.answer->SetGH("");
  // The item holds the taxpayer object itself and not a copy, so the change made through
  // lookup.answer shows at once. The stored 900 does not come back as a fallback.
  EXPECT_EQ(item->GetGH(), "");
}

TEST_F(ItemTest, TaxpayerNotFoundIsAskedOnceUntilReset) {
  IPtr<ITaxItem> item = NewItem();
  item->SetNSRID("12");
  item->SetGH("900");
  item->SetOnGetNsrItem(LookUpTaxpayer);
  // A null answer falls back to the stored value, and the failure is remembered: the read of XM
  // that follows makes no second call.
  EXPECT_EQ(item->GetGH(), "900");
  EXPECT_EQ(item->GetXM(), "");
  EXPECT_EQ(lookup.calls, 1);

  // Passing null forgets both the taxpayer and the remembered failure. Without this call the new
  // answer below would never be fetched, since the id itself does not change.
  item->SetNsrItem(nullptr);  // asks again on the next read
  lookup.answer = NewTaxpayer("12", "001");
  EXPECT_EQ(item->GetGH(), "001");
  EXPECT_EQ(lookup.calls, 2);
}

TEST_F(ItemTest, ChangeOfNSRIDDropsOnlyAnotherTaxpayer) {
  IPtr<ITaxItem> item = NewItem();
  item->SetOnGetNsrItem(LookUpTaxpayer);
  // The temporary taxpayer is gone after this statement, so the item has to take its own
  // reference; the reads below depend on it.
  item->SetNsrItem(NewTaxpayer("AB12", "001").Get());

  item->SetNSRID("ab12");  // letter case only: the taxpayer stays
  EXPECT_EQ(item->GetGH(), "001");
  EXPECT_EQ(lookup.calls, 0);

  item->SetNSRID("CD34");  // another taxpayer: dropped and looked up
  // The answer may be prepared after SetNSRID because the setter only drops the old taxpayer. The
  // lookup itself waits for the next read.
  lookup.answer = NewTaxpayer("CD34", "002");
  EXPECT_EQ(item->GetGH(), "002");
  EXPECT_EQ(lookup.calls, 1);
  EXPECT_EQ(lookup.lastNsrid, "CD34");
}

// A lookup that ran before the id was known (the key read while the item
// was still empty) must not keep the real id from being looked up.
TEST_F(ItemTest, IdSetAfterAFailedLookupIsLookedUp) {
  IPtr<ITaxItem> item = NewItem();
  item->SetOnGetNsrItem(LookUpTaxpayer);
  std::string key;
  // The key contains the id, and reading the id asks the callback, here with an empty text. That
  // failed lookup is the one that must not be remembered once a real id arrives.
  item->GetItemKey(key);
  EXPECT_EQ(lookup.calls, 1);
  EXPECT_EQ(lookup.lastNsrid, "");

  lookup.answer = NewTaxpayer("12", "001");
  item->SetNSRID("12");
  EXPECT_EQ(item->GetGH(), "001");
  EXPECT_EQ(lookup.lastNsrid, "12");
  // Setting the same id again changes nothing.
  item->SetNSRID("12");
  item->GetGH();
  // One call came from the key and one from the first read under id 12. Repeating the same id
  // keeps the taxpayer, so the last GetGH adds none.
  EXPECT_EQ(lookup.calls, 2);
}

TEST_F(ItemTest, ItemKeyJoinsIdItemAndPeriod) {
  IPtr<ITaxItem> item = MakeItem("12", "0101");
  std::string key;
  item->GetItemKey(key);
  // The parts are joined by underscores, the dates as year, month and day without separators: 1 to
  // 31 March 2024 from MakeItem becomes 20240301_20240331.
  EXPECT_EQ(key, "12_0101_20240301_20240331");

  // The id comes through its getter, so the taxpayer's id is used.
  item->SetNsrItem(NewTaxpayer("X9", "001").Get());
  item->GetItemKey(key);
  EXPECT_EQ(key, "X9_0101_20240301_20240331");
}

TEST_F(ItemTest, ReportCodeIsDerivedOnceFromTheIncomeItem) {
  IPtr<ISDXMCodeDict> sdxm = Acquire(GetSDXMCodeDict);
  struct Case {
    std::string sdxm;
    const char* bblb;
  };
  // Two special income items have report codes of their own; any other tried here, the empty one
  // included, gets SB0603.
  for (const Case& c : {Case{sdxm->GetXSGCode(), "SB0636"}, Case{sdxm->GetTDHYCode(), "SB0611"},
                        Case{"0101", "SB0603"}, Case{"", "SB0603"}}) {
    SCOPED_TRACE(c.sdxm);
    // A new item for each case, because the first GetBBLB fixes the code for the life of the
    // value.
    IPtr<ITaxItem> item = NewItem();
    item->SetSDXM(c.sdxm);
    std::string code;
    item->GetBBLB(code);
    EXPECT_EQ(code, c.bblb);
    // For example, 0101 first gives SB0603. The item then changes to the XSG code, which by itself
    // would give SB0636, yet the answer stays SB0603.
    item->SetSDXM(c.sdxm == "0101" ? sdxm->GetXSGCode() : "0101");  // derived once: it sticks
    item->GetBBLB(code);
    EXPECT_EQ(code, c.bblb);
  }

  // A code that was set (or loaded into the column) is never derived again.
  IPtr<ITaxItem> item = NewItem();
  item->SetSDXM(sdxm->GetXSGCode());
  // Writes the column by its property name. The XSG item set before would give SB0636, so SB9999
  // shows that a filled column wins over the derivation.
  item->SetPropTextByName("BBLB", "SB9999");
  std::string code;
  item->GetBBLB(code);
  EXPECT_EQ(code, "SB9999");
}

// The answer depends only on the two texts, so no item is needed. An empty property name counts as
// unchanged, although an empty text is contained in any other.
TEST_F(ItemTest, UserChangePropIsASubstringTestOfTheChangedColumns) {
  struct Case {
    const char* tag;
    const char* prop;
    bool changed;
  };
  const Case cases[] = {
      {"COL_USERCHANGE=ZYKCJZE_SX;", "ZYKCJZE", true},  // substring
      {"STATE=1;COL_USERCHANGE=SRE,ZYKCJZE;", "ZYKCJZE", true},
      {"COL_USERCHANGE=SRE;", "ZYKCJZE", false},
      {"COL_USERCHANGE=zykcjze;", "ZYKCJZE", false},  // case counts
      {"OTHER=ZYKCJZE;", "ZYKCJZE", false},           // only that key's value
      {"", "ZYKCJZE", false},
      {"COL_USERCHANGE=SRE;", "", false},
      {"col_userchange=ZYKCJZE;", "ZYKCJZE", false},  // the key's case counts
      // The key after keys that begin as it does.
      {"C=1;CO=2;COL_USER=3;COL_USERCHANGE=SRE,ZYKCJZE;", "ZYKCJZE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(TTaxItem::UserChangeProp(c.tag, c.prop), c.changed);
  }
}

TEST_F(ItemTest, TagHelpersUseTheParameterText) {
  IPtr<ITaxItem> item = NewItem();
  item->SetTagValue(kTagState, "1");
  item->SetTagValue(kTagEditState, "0");
  // Setting a name that is already there replaces its value; the read below gives 2 and no longer
  // 1.
  item->SetTagValue(kTagState, "2");
  std::string value;
  item->GetTagValue(kTagState, value);
  EXPECT_EQ(value, "2");
  EXPECT_NE(item->IndexOfTagName(kTagEditState), 0);
  // Here 0 means that the name is absent, unlike the list's IndexOf methods, which answer -1.
  EXPECT_EQ(item->IndexOfTagName(kTagSaveResult), 0);

  item->DeleteTagName(kTagState);
  item->GetTagValue(kTagState, value);
  // The variable still held 2 from the read above, so a missing name makes GetTagValue write an
  // empty text and not leave its argument alone.
  EXPECT_EQ(value, "");
  item->GetTagValue(kTagEditState, value);
  EXPECT_EQ(value, "0");

  item->ClearTag();
  EXPECT_EQ(item->GetTag(), "");
}

// ---------------------------------------------------------------- Verify

// The income caption of a category.
class TCaptionItem : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Verify puts this text between the brackets of its income messages, where the base class has
  // 收入额.
  void GetSRECaption(std::string& caption) override { caption = "年金领取收入额"; }
};
const TClassInfo TCaptionItem::ClassInfo = MakeClassInfo<TCaptionItem, TTaxItem>("TCaptionItem");

// A category whose caption cannot be had.
class TFailingItem : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Verify asks for the caption while it runs, so the exception is raised in the middle of its
  // checks.
  void GetSRECaption(std::string&) override { throw rtl::Exception("no caption"); }
};
const TClassInfo TFailingItem::ClassInfo = MakeClassInfo<TFailingItem, TTaxItem>("TFailingItem");

struct VerifyCase {
  const char* name;
  // Gets the same item twice, as interface and as class, because SetRequireNonZeroIncome is
  // reached through the class.
  std::function<void(ITaxItem&, TTaxItem&)> change;
  // 0 when all checks pass, 1 for a hint the user may accept, -1 for a refusal.
  int32_t result;
  int32_t code;  // 0: the error object stays as it was
  // Only the beginning of the expected message; it is not compared when code is 0.
  std::string message;
  const char* field;  // "" : Field stays as it was
};

// Each case starts from an item that passes and spoils one thing, so a failure points to a single
// check. Where a check needs more than one value, the case sets the others to harmless ones.
TEST_F(ItemTest, VerifyRunsTheChecksInOrder) {
  IPtr<ISDXMCodeDict> sdxm = Acquire(GetSDXMCodeDict);
  IPtr<IFDFSCodeDict> methods = Acquire(GetSKFDFSCodeDict);
  const std::string tdhy = sdxm->GetTDHYCode(), lxgxhl = sdxm->GetLXGXHLCode();
  const int32_t blfd = methods->GetBLFDCode();
  // Takes the setter as a member pointer, so one helper serves all the amounts.
  auto money = [](ITaxItem& i, void (ITaxItem::*set)(rtl::Currency), const char* v) {
    (i.*set)(rtl::Currency::Parse(v));
  };
  const std::string hint = "提示：[准予扣除捐赠额]";

  const std::vector<VerifyCase> cases = {
      {"valid", [](ITaxItem&, TTaxItem&) {}, 0, 0, "", ""},
      {"income at the bound",
       [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetSRE_CJ, "999999999.99"); }, 0, 0, "",
       ""},
      {"income above the bound",
       [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetSRE_CJ, "999999999.9901"); }, -1,
       kErrOutOfRange, "项目[收入额]数据超过了最大范围，请检查！", "SRE_CJ"},
      {"income 0.001 is zero",
       [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetSRE_CJ, "0.001"); }, -1, kErrZero,
       "项目[收入额]不能等于零！", "SRE_CJ"},
      {"income -0.001 is zero",
       [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetSRE_CJ, "-0.001"); }, -1, kErrZero,
       "项目[收入额]不能等于零！", "SRE_CJ"},
      {"income 0.0011", [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetSRE_CJ, "0.0011"); },
       0, 0, "", ""},
      {"negative income",
       [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetSRE_CJ, "-0.0011"); }, -1, kErrNegative,
       "项目[收入额]不能小于零！", "SRE_CJ"},
      {"zero wage income allowed",
       [&](ITaxItem& i, TTaxItem& t) {
         // Turning the flag off lets a zero income pass for the wage item 0101 that every case
         // starts with.
         t.SetRequireNonZeroIncome(false);
         money(i, &ITaxItem::SetSRE_CJ, "0");
       },
       0, 0, "", ""},
      {"zero non-wage income",
       [&](ITaxItem& i, TTaxItem& t) {
         // The flag is not enough for other income items: 0401 with zero income is still refused,
         // now with kErrMessage in place of kErrZero.
         t.SetRequireNonZeroIncome(false);
         i.SetSDXM("0401");
         money(i, &ITaxItem::SetSRE_CJ, "0");
       },
       -1, kErrMessage, "收入不能等于0。", "SRE_CJ"},
      {"zero interest income allowed",
       [&](ITaxItem& i, TTaxItem& t) {
         t.SetRequireNonZeroIncome(false);
         // The interest item is exempt from that second refusal, so zero passes here although it
         // is no wage item.
         i.SetSDXM(lxgxhl);
         money(i, &ITaxItem::SetSRE_CJ, "0");
       },
       0, 0, "", ""},
      {"negative donation", [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetZYKCJZE, "-1"); },
       -1, kErrNegative, "项目[准予扣除捐赠额]不能小于零！", "ZYKCJZE"},
      {"negative tax", [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetYNSE, "-0.01"); }, -1,
       kErrMessage, "应纳税额不能小于0。", "YNSE"},
      {"period reversed", [&](ITaxItem& i, TTaxItem&) { i.SetZZRQ(rtl::EncodeDate(2024, 2, 29)); },
       -1, kErrMessage, "所得起始日期不能大于所得终止日期。", "QSRQ"},
      {"relief equal to tax",
       [&](ITaxItem& i, TTaxItem&) {
         money(i, &ITaxItem::SetYNSE, "10");
         // The bound is inclusive: relief of 10 on tax of 10 passes, while 10.01 in the next case
         // does not.
         money(i, &ITaxItem::SetJMSE, "10");
       },
       0, 0, "", ""},
      {"relief above tax",
       [&](ITaxItem& i, TTaxItem&) {
         money(i, &ITaxItem::SetYNSE, "10");
         money(i, &ITaxItem::SetJMSE, "10.01");
       },
       -1, kErrMessage, "减免税额不能大于应纳税额。", "JMSE"},
      {"negative relief",
       [&](ITaxItem& i, TTaxItem&) {
         // With tax at 10 the relief of -1 is below the tax, so only its sign can be refused.
         money(i, &ITaxItem::SetYNSE, "10");
         money(i, &ITaxItem::SetJMSE, "-1");
       },
       -1, kErrNegative, "项目[减免税额]不能小于零！", "JMSE"},
      {"negative actual tax, special industry",
       [&](ITaxItem& i, TTaxItem&) {
         // This income item alone lifts the ban on a negative actual tax; the next case has the
         // same amount with 0101 and is refused.
         i.SetSDXM(tdhy);
         money(i, &ITaxItem::SetSJYNSE, "-0.01");
       },
       0, 0, "", ""},
      {"negative actual tax",
       [&](ITaxItem& i, TTaxItem&) { money(i, &ITaxItem::SetSJYNSE, "-0.01"); }, -1, kErrMessage,
       "实际应纳税额不能小于0。", "SRE_CJ"},
      {"employer share 1",
       [&](ITaxItem& i, TTaxItem&) {
         // The share is tested only under the BLFD method, with 0 and 1 as the limits and 1 itself
         // allowed. A later case has 1.5 under the HS method and passes.
         i.SetSKFDFS(blfd);
         i.SetGZFDBL(1);
       },
       0, 0, "", ""},
      {"employer share above 1",
       [&](ITaxItem& i, TTaxItem&) {
         i.SetSKFDFS(blfd);
         i.SetGZFDBL(1.0001);
       },
       -1, kErrMessage, "雇主负担比例不能大于1或者小于0。", "GZFDBL"},
      {"employer share below 0",
       [&](ITaxItem& i, TTaxItem&) {
         i.SetSKFDFS(blfd);
         i.SetGZFDBL(-0.1);
       },
       -1, kErrMessage, "雇主负担比例不能大于1或者小于0。", "GZFDBL"},
      {"share not tested for another method", [&](ITaxItem& i, TTaxItem&) { i.SetGZFDBL(1.5); }, 0,
       0, "", ""},
      {"donation above the cap, changed by the user",
       [&](ITaxItem& i, TTaxItem&) {
         // The cap is 30 % of YNSSDE and donation together: (1000 + 500) * 0.3 = 450. The donation
         // of 500 is above it, which gives the hint and result 1, not a refusal.
         money(i, &ITaxItem::SetYNSSDE, "1000");
         money(i, &ITaxItem::SetZYKCJZE, "500");  // cap 450
         i.SetTag("COL_USERCHANGE=SRE,ZYKCJZE;");
       },
       1, kErrMessage, hint, "ZYKCJZE"},
      {"donation above the cap, not changed",
       [&](ITaxItem& i, TTaxItem&) {
         // The same amounts as above but no Tag. Unless the Tag names ZYKCJZE as changed by the
         // user, the excess is not reported.
         money(i, &ITaxItem::SetYNSSDE, "1000");
         money(i, &ITaxItem::SetZYKCJZE, "500");
       },
       0, 0, "", ""},
      {"donation at the cap",
       [&](ITaxItem& i, TTaxItem&) {
         // (1050 + 450) * 0.3 = 450, so the donation equals the cap, and equality gives no hint.
         money(i, &ITaxItem::SetYNSSDE, "1050");
         money(i, &ITaxItem::SetZYKCJZE, "450");  // cap 450
         i.SetTag("COL_USERCHANGE=ZYKCJZE;");
       },
       0, 0, "", ""},
  };
  for (const VerifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    IPtr<ITaxItem> item = MakeItem("12", "0101", "0", "0");
    item->SetSRE_CJ(Money("100"));
    item->SetSKFDFS(methods->GetHSCode());
    c.change(*item, *Impl(item));
    IPtr<IErrorInfo> error;
    item->GetErrorInfo(error);
    // Marks the error object and the field name with values Verify would not set. A case that
    // passes must leave both marks in place, so a caller may not read them as the outcome after a
    // result of 0.
    error->SetError(99, "before");
    std::string field = "before";
    EXPECT_EQ(item->Verify(field, ""), c.result);
    if (c.code == 0) {
      EXPECT_EQ(error->GetCode(), 99);
      EXPECT_EQ(field, "before");
    } else {
      EXPECT_EQ(error->GetCode(), c.code);
      // rfind with start 0 can match only at the very beginning, so this tests for a prefix.
      EXPECT_EQ(error->GetMessage().rfind(c.message, 0), 0u) << error->GetMessage();
      EXPECT_EQ(field, c.field);
    }
  }
}

TEST_F(ItemTest, VerifyNamesTheCategoryCaptionAndStoresTheCap) {
  IPtr<ITaxItem> item = New<ITaxItem, TCaptionItem>();
  item->SetSDXM("0112");
  // A negative amount reaches a message with the caption in it, so the text shows which class
  // supplied the caption.
  item->SetSRE_CJ(Money("-5"));
  std::string field;
  EXPECT_EQ(item->Verify(field, ""), -1);
  IPtr<IErrorInfo> error;
  item->GetErrorInfo(error);
  EXPECT_EQ(error->GetMessage(), "项目[年金领取收入额]不能小于零！");

  // The cap is stored as a side effect of the donation check.
  item->SetSRE_CJ(Money("100"));
  item->SetYNSSDE(Money("1000"));
  item->SetZYKCJZE(Money("500"));
  item->SetTag("COL_USERCHANGE=ZYKCJZE;");
  EXPECT_EQ(item->Verify(field, ""), 1);
  // The item never had a cap set: the 450, which is 30 % of 1000 + 500, was written by Verify
  // itself. Calling Verify can therefore change an item.
  EXPECT_EQ(item->GetZYKCJZE_SX(), Money("450"));
}

TEST_F(ItemTest, DonationCapRoundsTiesToEven) {
  struct Case {
    const char* ynssde;
    const char* zykcjze;
    const char* cap;
  };
  // 30 % of 0.0015 is 0.00045 and of 0.0025 is 0.00075: exact ties.
  for (const Case& c : {Case{"0.001", "0.0005", "0.0004"}, Case{"0.002", "0.0005", "0.0008"},
                        Case{"12345.67", "100", "3733.701"}}) {
    SCOPED_TRACE(c.cap);
    IPtr<ITaxItem> item = NewItem();
    item->SetYNSSDE(Money(c.ynssde));
    item->SetZYKCJZE(Money(c.zykcjze));
    // Called directly, so neither the Tag nor the other checks of Verify play a part.
    Impl(item)->CalcZYKCJZE_SX();
    EXPECT_EQ(item->GetZYKCJZE_SX(), Money(c.cap));
  }
}

TEST_F(ItemTest, VerifyTurnsAnExceptionIntoItsError) {
  IPtr<ITaxItem> item = New<ITaxItem, TFailingItem>();
  std::string field = "before";
  // The exception does not leave Verify. It comes back as -1, with its text behind the method's
  // name in the error object and in the log, and the field name is left untouched because no
  // column is to blame.
  EXPECT_EQ(item->Verify(field, ""), -1);
  IPtr<IErrorInfo> error;
  item->GetErrorInfo(error);
  EXPECT_EQ(error->GetCode(), kErrException);
  EXPECT_EQ(error->GetMessage(), "[TTaxItem.Verify]no caption");
  EXPECT_EQ(field, "before");
  EXPECT_NE(LogText().find("[TTaxItem.Verify]no caption"), std::string::npos);
}

// ---------------------------------------------------------------- CalcTax

// Records which computation the dispatch chose.
class TDispatchItem : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  int32_t CalcTax_HS(const std::string& p) override { return Ran(1, p); }
  int32_t CalcTax_BHS(const std::string& p) override { return Ran(2, p); }
  int32_t CalcTax_SFSR(const std::string& p) override { return Ran(3, p); }
  int32_t CalcTax_YNSE(const std::string& p) override { return Ran(4, p); }
  int32_t CalcTax_DEFD(const std::string& p) override { return Ran(5, p); }
  int32_t CalcTax_BLFD(const std::string& p) override { return Ran(6, p); }
  int32_t CalcTax_FDCGYJZGSK(const std::string& p) override { return Ran(7, p); }
  // A list and not a single number, so that a second computation in the same call would show.
  std::vector<int> ran;
  std::string params;

 private:
  // The answer 100 + which differs from the base class's 0 and from the -1 of an unknown method,
  // so the test can see that CalcTax passes the result through.
  int32_t Ran(int which, const std::string& p) {
    ran.push_back(which);
    params = p;
    return 100 + which;
  }
};
const TClassInfo TDispatchItem::ClassInfo = MakeClassInfo<TDispatchItem, TTaxItem>("TDispatchItem");

TEST_F(ItemTest, CalcTaxDispatchesOnTheBearingMethod) {
  IPtr<IFDFSCodeDict> m = Acquire(GetSKFDFSCodeDict);
  // The order has to match the numbers 1 to 7 that TDispatchItem gives its overrides, since the
  // loop takes codes[which - 1] and expects which to run.
  const int32_t codes[] = {m->GetHSCode(),        m->GetBHSCode(),  m->GetSFSRCode(),
                           m->GetYNSECode(),      m->GetDEFDCode(), m->GetBLFDCode(),
                           m->GetFDCGYJZGSKCode()};
  for (int which = 1; which <= 7; ++which) {
    SCOPED_TRACE(which);
    IPtr<ITaxItem> item = New<ITaxItem, TDispatchItem>();
    auto* impl = dynamic_cast<TDispatchItem*>(TBusinessObject::FromInterface(item.Get()));
    item->SetSKFDFS(codes[which - 1]);
    EXPECT_EQ(item->CalcTax("COL_USERCHANGE=SRE;"), 100 + which);
    // Exactly one computation ran, and it was the right one.
    EXPECT_EQ(impl->ran, std::vector<int>{which});
    EXPECT_EQ(impl->params, "COL_USERCHANGE=SRE;");
  }

  // A code no method has: -1 and no message.
  IPtr<ITaxItem> item = New<ITaxItem, TDispatchItem>();
  // 0 is also what a newly created item has, so CalcTax answers -1 until a method is set or Clear
  // has filled in the default.
  item->SetSKFDFS(0);
  EXPECT_EQ(item->CalcTax(""), -1);
  IPtr<IErrorInfo> error;
  item->GetErrorInfo(error);
  EXPECT_EQ(error->GetCode(), 0);
  EXPECT_EQ(error->GetMessage(), "");

  // The base computations do nothing and answer 0.
  IPtr<ITaxItem> base = NewItem();
  // Clear sets SKFDFS to the HS code. Without it the new item would still have 0, and CalcTax
  // would answer -1 before reaching any computation.
  base->Clear(false);
  EXPECT_EQ(base->CalcTax(""), 0);
}

// ---------------------------------------------------------------- AssignFrom

TEST_F(ItemTest, AssignFromCopiesPublishedValuesAndTheTaxpayer) {
  // Amounts, dates, text, a Boolean and a floating-point share are all set, so the copy is tried
  // over several property kinds.
  IPtr<ITaxItem> source = MakeItem("12", "0101", "5000", "45");
  source->SetTag("STATE=1;");
  source->SetCanSelectSl(true);
  source->SetGZFDBL(0.5);
  source->SetAuxAmount1(Money("9"));  // not published: not copied
  IPtr<INsrItem> taxpayer = NewTaxpayer("12", "001");
  source->SetNsrItem(taxpayer.Get());

  IPtr<ITaxItem> target = NewItem();
  target->AssignFrom(source.Get());
  EXPECT_EQ(target->GetSDXM(), "0101");
  EXPECT_EQ(target->GetSRE(), Money("5000"));
  EXPECT_EQ(target->GetSJYNSE(), Money("45"));
  EXPECT_EQ(target->GetQSRQ(), rtl::EncodeDate(2024, 3, 1));
  EXPECT_EQ(target->GetTag(), "STATE=1;");
  EXPECT_TRUE(target->GetCanSelectSl());
  EXPECT_DOUBLE_EQ(target->GetGZFDBL(), 0.5);
  // A new item has zero here, and AssignFrom leaves it so. A field that must survive a copy has to
  // be in the property table.
  EXPECT_EQ(target->GetAuxAmount1(), rtl::Currency());
  IPtr<INsrItem> got;
  target->GetNsrItem(got);
  // Source and target share one taxpayer object, so a later change to it shows in both items.
  EXPECT_EQ(got, taxpayer);
  // GZDW has no setter, so it cannot be copied as a value; it comes from the shared taxpayer.
  EXPECT_EQ(target->GetGZDW(), "示例科技有限公司");

  // Another kind of business object: like-named values, the taxpayer stays.
  IPtr<IQueryCondition> condition = New<IQueryCondition, TQueryCondition>();
  // The held taxpayer's name hides whatever is stored in XM, so the copy is checked by Tag
  // instead.
  condition->SetXM("李娜");
  condition->SetTag("X=1;");
  target->AssignFrom(condition.Get());
  EXPECT_EQ(target->GetTag(), "X=1;");
  target->GetNsrItem(got);
  EXPECT_EQ(got, taxpayer);
}

}  // namespace
}  // namespace tax::testing
