// The shipped code dictionaries through ICodeDictAccess: lookups by code,
// name and imported text, the category operations, document groups and the
// special taxpayers, and the small dictionaries' own operations.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "frame/f_CodeDictIntf.h"
#include "host/dict/CodeDictAccessImpl.h"

namespace {

using tax::IPtr;

// Loads the shipped dictionaries anew for each test, so state set through one access cannot reach
// the next test. The helpers fetch a dictionary through access_ and record a failure if the getter
// does not answer 0.
class CodeDictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    access_ = host::TCodeDictAccess::Load(TAX_DATA_DIR, error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use access_
    // without checking it again.
    ASSERT_TRUE(access_) << error;
  }
  // Takes the getter as a member pointer, so one helper serves all getters that hand out an
  // IBaseCodeDict. It uses EXPECT because the ASSERT macros need a function returning void;
  // callers may therefore receive an empty pointer.
  IPtr<tax::IBaseCodeDict> Base(
      int32_t (tax::ICodeDictAccess::*getter)(IPtr<tax::IBaseCodeDict>&)) {
    IPtr<tax::IBaseCodeDict> d;
    EXPECT_EQ((access_.Get()->*getter)(d), 0);
    return d;
  }
  // Typed getters fill a pointer of their own interface type, which does not match the signature
  // Base accepts.
  IPtr<tax::ISDXMCodeDict> Sdxm() {
    IPtr<tax::ISDXMCodeDict> d;
    EXPECT_EQ(access_->GetSDXMCodeDict(d), 0);
    return d;
  }
  IPtr<tax::IZZLXCodeDict> Zzlx() {
    IPtr<tax::IZZLXCodeDict> d;
    EXPECT_EQ(access_->GetZZLXCodeDict(d), 0);
    return d;
  }

  IPtr<tax::ICodeDictAccess> access_;
};

TEST_F(CodeDictTest, AccessHandsOutEachDictionaryWithItsInterface) {
  using A = tax::ICodeDictAccess;
  // The dictionaries handed out as IBaseCodeDict answer their own interfaces.
  EXPECT_TRUE(tax::Supports<tax::ITaxpayerTypeDict>(Base(&A::GetTaxpayerTypeDict)));
  EXPECT_TRUE(tax::Supports<tax::IResidenceYearsDict>(Base(&A::GetResidenceYearsDict)));
  EXPECT_TRUE(tax::Supports<tax::IYesNoDict>(Base(&A::GetYesNoDict)));
  EXPECT_TRUE(Base(&A::GetGJCodeDict));
  EXPECT_TRUE(Base(&A::GetSYGSCodeDict));

  // Typed dictionaries are code dictionaries too.
  EXPECT_TRUE(tax::Supports<tax::IBaseCodeDict>(Sdxm()));
  EXPECT_TRUE(tax::Supports<tax::IBaseCodeDict>(Zzlx()));
  IPtr<tax::IFDFSCodeDict> fdfs;
  ASSERT_EQ(access_->GetSKFDFSCodeDict(fdfs), 0);
  EXPECT_TRUE(tax::Supports<tax::IBaseCodeDict>(fdfs));
  IPtr<tax::IJSBLCodeDict> jsbl;
  ASSERT_EQ(access_->GetJSBLCodeDict(jsbl), 0);
  EXPECT_TRUE(tax::Supports<tax::IBaseCodeDict>(jsbl));
  IPtr<tax::IJMXXCodeDict> jmxx;
  ASSERT_EQ(access_->GetJMXXCodeDict(jmxx), 0);
  EXPECT_TRUE(jmxx);
  // The counter-check: Supports must answer empty for an interface the dictionary does not have,
  // otherwise the positive checks above would prove nothing.
  EXPECT_FALSE(tax::Supports<tax::ITaxRateDict>(jmxx));

  // One shared object per dictionary: state set on it is seen by every holder.
  IPtr<tax::ITaxParamDict> p1, p2;
  ASSERT_EQ(access_->GetTaxParamDict(p1), 0);
  ASSERT_EQ(access_->GetTaxParamDict(p2), 0);
  // Compares the object addresses. Equal values would not be enough, because a current period set
  // through p1 has to show through p2.
  EXPECT_EQ(p1.Get(), p2.Get());

  // An access made through its class reference holds no data.
  IPtr<tax::ICodeDictAccess> empty =
      tax::NewOf<tax::ICodeDictAccess>(&host::TCodeDictAccess::ClassInfo);
  // Creating the object without Load succeeds; it is the getters that report the lack of data,
  // with -1 and an output pointer left empty.
  ASSERT_TRUE(empty);
  IPtr<tax::ISDXMCodeDict> none;
  EXPECT_EQ(empty->GetSDXMCodeDict(none), -1);
  EXPECT_FALSE(none);
}

TEST_F(CodeDictTest, LookupsByCodeNameAndImportedText) {
  using A = tax::ICodeDictAccess;
  struct Case {
    const char* dict;
    IPtr<tax::IBaseCodeDict> d;
    const char* text;  // as imported
    const char* code;  // GetCodeByText; "" when it names nothing
  };
  // Brought to the common interface so that dictionaries of different types can share one table of
  // cases.
  IPtr<tax::IBaseCodeDict> sdxm = tax::Supports<tax::IBaseCodeDict>(Sdxm());
  IPtr<tax::IBaseCodeDict> zzlx = tax::Supports<tax::IBaseCodeDict>(Zzlx());
  IPtr<tax::IBaseCodeDict> gj = Base(&A::GetGJCodeDict);
  const Case cases[] = {
      {"sdxm", sdxm, "0101", "0101"},
      {"sdxm", sdxm, "正常工资薪金", "0101"},
      {"sdxm", sdxm, " 劳务报酬所得 ", "0401"},
      {"sdxm", sdxm, "0105", ""},
      {"zzlx", zzlx, "居民身份证", "201"},
      {"zzlx", zzlx, "身份证", "201"},  // alias
      {"zzlx", zzlx, "227", "227"},
      {"zzlx", zzlx, "驾驶证", ""},
      {"gj", gj, "156", "156"},
      {"gj", gj, "中国", "156"},
      {"gj", gj, "usa", "840"},  // alias, ASCII case ignored
      {"gj", gj, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dict) + " \"" + c.text + "\"");
    // Supports may have answered empty, and the calls below would then go through a null pointer.
    ASSERT_TRUE(c.d);
    EXPECT_EQ(c.d->GetCodeByText(c.text), c.code);
    // The index is not checked by itself. It is passed on to GetItem, which must accept it for a
    // known text and refuse it for an unknown one.
    int32_t index = c.d->IndexOfText(c.text);
    std::string code, name;
    // The expected result is true exactly when the case has a code. For "0105" in sdxm the code is
    // "", so GetItem must return false.
    EXPECT_EQ(c.d->GetItem(index, code, name), *c.code != 0);
    // Holds for refused items too: GetItem then leaves code empty, which equals the expected "".
    EXPECT_EQ(code, c.code);
    // A name can only be compared when the text led to an entry.
    if (*c.code) {
      EXPECT_EQ(c.d->GetName(c.code), name);
    }
  }

  EXPECT_EQ(gj->GetCountryName("156"), "中国");
  // An unknown code gives an empty name, not an error.
  EXPECT_EQ(gj->GetName("999"), "");
  EXPECT_EQ(gj->GetCode("中国"), "156");
  // GetCode also accepts a short form in lower case, not just the display name.
  EXPECT_EQ(gj->GetCode("chn"), "156");
  // GetCode takes a display name, not a code.
  EXPECT_EQ(zzlx->GetCode("201"), "");
  EXPECT_EQ(zzlx->GetCode("居民身份证"), "201");
  // A lower bound, so adding countries to the data does not break the test.
  EXPECT_GE(gj->GetCount(), 20);

  // Filled beforehand to show that a refused GetItem clears both outputs instead of leaving old
  // text in them.
  std::string code = "x", name = "y";
  // Indexes run from 0 to GetCount() - 1, so the count itself is the first one out of range.
  EXPECT_FALSE(gj->GetItem(gj->GetCount(), code, name));
  EXPECT_TRUE(code.empty() && name.empty());
  EXPECT_FALSE(gj->GetItem(-1, code, name));
}

TEST_F(CodeDictTest, IncomeItemCodesAndCaptionsOfTheCategories) {
  IPtr<tax::ISDXMCodeDict> d = Sdxm();
  using Getter = std::string (tax::ISDXMCodeDict::*)();
  // Pairs the code getter of a category with its caption getter. Both are member pointers, so a
  // new category needs one more row and no further code.
  struct Case {
    Getter code;
    Getter caption;
    const char* expected;
  } cases[] = {
      {&tax::ISDXMCodeDict::GetZCGZXJCode, &tax::ISDXMCodeDict::GetZCGZXJCaption, "0101"},
      {&tax::ISDXMCodeDict::GetWJRYGZXJCode, &tax::ISDXMCodeDict::GetWJRYGZXJCaption, "0102"},
      {&tax::ISDXMCodeDict::GetQNYCXJJCode, &tax::ISDXMCodeDict::GetQNYCXJJCaption, "0103"},
      {&tax::ISDXMCodeDict::GetWJRYSYJJCode, &tax::ISDXMCodeDict::GetWJRYSYJJCaption, "0104"},
      {&tax::ISDXMCodeDict::GetTDHYCode, &tax::ISDXMCodeDict::GetTDHYCaption, "0106"},
      {&tax::ISDXMCodeDict::GetNTYCXBCCode, &tax::ISDXMCodeDict::GetNTYCXBCCaption, "0107"},
      {&tax::ISDXMCodeDict::GetJCLDHTYCXBCCode, &tax::ISDXMCodeDict::GetJCLDHTYCXBCCaption, "0108"},
      {&tax::ISDXMCodeDict::GetGPQQXQSRCode, &tax::ISDXMCodeDict::GetGPQQXQSRCaption, "0109"},
      {&tax::ISDXMCodeDict::GetQYNJCode, &tax::ISDXMCodeDict::GetQYNJCaption, "0110"},
      {&tax::ISDXMCodeDict::GetTQTXYCXBTCode, &tax::ISDXMCodeDict::GetTQTXYCXBTCaption, "0111"},
      {&tax::ISDXMCodeDict::GetQYNJLQCode, &tax::ISDXMCodeDict::GetQYNJLQCaption, "0112"},
      {&tax::ISDXMCodeDict::GetZYNJLQCode, &tax::ISDXMCodeDict::GetZYNJLQCaption, "0113"},
      {&tax::ISDXMCodeDict::GetLWBCCode, &tax::ISDXMCodeDict::GetLWBCCaption, "0401"},
      {&tax::ISDXMCodeDict::GetGCSDCode, &tax::ISDXMCodeDict::GetGCSDCaption, "0501"},
      {&tax::ISDXMCodeDict::GetTXQSYFCode, &tax::ISDXMCodeDict::GetTXQSYFCaption, "0601"},
      {&tax::ISDXMCodeDict::GetLXGXHLCode, &tax::ISDXMCodeDict::GetLXGXHLCaption, "0701"},
      {&tax::ISDXMCodeDict::GetCCZLCode, &tax::ISDXMCodeDict::GetCCZLCaption, "0801"},
      {&tax::ISDXMCodeDict::GetGRFWCZCode, &tax::ISDXMCodeDict::GetGRFWCZCaption, "0802"},
      {&tax::ISDXMCodeDict::GetQTCCZLCode, &tax::ISDXMCodeDict::GetQTCCZLCaption, "0803"},
      {&tax::ISDXMCodeDict::GetCCZRCode, &tax::ISDXMCodeDict::GetCCZRCaption, "0901"},
      {&tax::ISDXMCodeDict::GetGRFWZRCode, &tax::ISDXMCodeDict::GetGRFWZRCaption, "0902"},
      {&tax::ISDXMCodeDict::GetXSGCode, &tax::ISDXMCodeDict::GetXSGCaption, "0904"},
      {&tax::ISDXMCodeDict::GetCCPMSDHLWWPMSDCode, &tax::ISDXMCodeDict::GetCCPMSDHLWWPMSDCaption,
       "0905"},
      {&tax::ISDXMCodeDict::GetGQZRCode, &tax::ISDXMCodeDict::GetGQZRCaption, "0906"},
      {&tax::ISDXMCodeDict::GetGPZRCode, &tax::ISDXMCodeDict::GetGPZRCaption, "0907"},
      {&tax::ISDXMCodeDict::GetQTCCZRCode, &tax::ISDXMCodeDict::GetQTCCZRCaption, "0999"},
      {&tax::ISDXMCodeDict::GetORSDCode, &tax::ISDXMCodeDict::GetORSDCaption, "1001"},
      {&tax::ISDXMCodeDict::GetQTSDCode, &tax::ISDXMCodeDict::GetQTSDCaption, "9901"},
  };
  // Collects the captions so that two categories sharing one text can be noticed after the loop.
  std::set<std::string> captions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The member pointer is applied to the raw interface pointer, which Get supplies.
    std::string code = (d.Get()->*c.code)();
    std::string caption = (d.Get()->*c.caption)();
    EXPECT_EQ(code, c.expected);
    EXPECT_FALSE(caption.empty());
    // The caption must be the name the dictionary itself gives for the code, so the two ways to a
    // caption cannot drift apart.
    EXPECT_EQ(caption, d->GetName(code));
    captions.insert(caption);
  }
  // A set keeps equal texts once, so its size falls below the number of cases as soon as two
  // captions agree.
  EXPECT_EQ(captions.size(), std::size(cases));
  EXPECT_EQ(d->GetZCGZXJCaption(), "正常工资薪金");
  EXPECT_EQ(d->GetQNYCXJJCaption(), "全年一次性奖金收入");
  EXPECT_EQ(d->GetNTYCXBCCaption(), "内退一次性补偿金");

  std::string list = d->GetCodeListText();
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(list.rfind("0101\r\n0102\r\n", 0), 0u) << list;
  // The last six characters are a line break and a four-digit code, so the list ends with 9901 and
  // has no line break after it.
  EXPECT_EQ(list.substr(list.size() - 6), "\r\n9901");
}

TEST_F(CodeDictTest, DocumentTypesGroupsAndSpecialTaxpayers) {
  IPtr<tax::IZZLXCodeDict> d = Zzlx();
  EXPECT_EQ(d->GetSFZCode(), "201");
  EXPECT_EQ(d->GetWGHZCode(), "227");
  EXPECT_EQ(d->GetDefaultCode(), "000");

  // foreign is the answer expected from the three predicates and also decides which of the two
  // lists must contain the code.
  struct Case {
    std::string code;
    bool foreign;
  } cases[] = {
      {d->GetSFZCode(), false},    {d->GetJGZCode(), false},     {d->GetSBZCode(), false},
      {d->GetWJJGZCode(), false},  {d->GetZGHZCode(), false},    {d->GetQTZJCode(), false},
      {d->GetWGHZCode(), true},    {d->GetGATXZCode(), true},    {d->GetTWTXZCode(), true},
      {d->GetWGRYJLZCode(), true}, {d->GetSpecialZZLX(), false}, {d->GetDefaultCode(), false},
      {"nothing", false}};
  std::string foreign, domestic;
  // With 1 as the second argument the codes come bare, which the search below relies on; with 0
  // they come as quoted literals.
  d->GetForeignZZLXList(",", 1, foreign);
  d->GetDomesticZZLXList(",", 1, domestic);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(d->IsForeignDocType(c.code), c.foreign);
    EXPECT_EQ(d->IsForeignZZLX(c.code), c.foreign);
    EXPECT_EQ(d->IsGroupType(c.code), c.foreign);
    // Commas are put around both the list and the code so that only a whole code matches. Without
    // them, "22" would be found inside "227".
    bool inForeign = ("," + foreign + ",").find("," + c.code + ",") != std::string::npos;
    bool inDomestic = ("," + domestic + ",").find("," + c.code + ",") != std::string::npos;
    EXPECT_EQ(inForeign, c.foreign);
    // The special type and the reserved code are in neither list.
    bool grouped =
        c.code != d->GetSpecialZZLX() && c.code != d->GetDefaultCode() && c.code != "nothing";
    // A code outside the foreign list is not automatically domestic: it must also be a grouped
    // type, which an unknown code such as "nothing" is not.
    EXPECT_EQ(inDomestic, grouped && !c.foreign);
  }

  // Lists for SQL: quoted literals.
  std::string quoted;
  d->GetForeignZZLXList(",", 0, quoted);
  // Compares the whole text, so the order of the codes and the quotes are fixed as well.
  EXPECT_EQ(quoted, "'227','516','511','233'");
  EXPECT_EQ(d->GetForeignTypeList(","), quoted);
  // The separator is inserted as given, here with its blank, and does not follow the last code.
  EXPECT_EQ(d->GetDomesticTypeList(", "), "'201', '202', '203', '204', '208', '299'");

  // The special taxpayers share the special type, which prefixes their ids.
  const std::string prefix = d->GetSpecialZZLX() + "_";
  // The prefix must stand at the very start of the id; an occurrence further on does not count.
  EXPECT_EQ(d->GetSpecialNSRID1().rfind(prefix, 0), 0u);
  EXPECT_EQ(d->GetSpecialNSRID2().rfind(prefix, 0), 0u);
  // Both special taxpayers have the same document type, so their other values are what keeps them
  // apart.
  EXPECT_NE(d->GetSpecialNSRID1(), d->GetSpecialNSRID2());
  EXPECT_NE(d->GetSpecialXM1(), d->GetSpecialXM2());
  EXPECT_NE(d->GetSpecialZZHM1(), d->GetSpecialZZHM2());
  EXPECT_FALSE(d->GetName(d->GetSpecialZZLX()).empty());
}

TEST_F(CodeDictTest, TaxBearingMethods) {
  IPtr<tax::IFDFSCodeDict> d;
  ASSERT_EQ(access_->GetSKFDFSCodeDict(d), 0);
  std::vector<int32_t> codes = {d->GetHSCode(),        d->GetBHSCode(),  d->GetSFSRCode(),
                                d->GetYNSECode(),      d->GetDEFDCode(), d->GetBLFDCode(),
                                d->GetFDCGYJZGSKCode()};
  // Two methods with the same code would collapse into one element and make the sizes differ.
  std::set<int32_t> distinct(codes.begin(), codes.end());
  EXPECT_EQ(distinct.size(), codes.size());
  EXPECT_EQ(distinct.count(0), 0u);  // a fresh item's method 0 selects nothing
  EXPECT_EQ(distinct.count(-1), 0u);
  // The typed getters answer numbers while the dictionary interface works with text, so the number
  // is converted for the comparison.
  EXPECT_EQ(d->GetDefaultCodeText(), std::to_string(d->GetHSCode()));
  EXPECT_EQ(d->GetCodeByText("不含税"), std::to_string(d->GetBHSCode()));
  EXPECT_EQ(d->GetCodeByText("由谁负担"), "");
}

TEST_F(CodeDictTest, SmallDictionaries) {
  using A = tax::ICodeDictAccess;
  auto yesNo = tax::Supports<tax::IYesNoDict>(Base(&A::GetYesNoDict));
  // Stops here if the interface is not answered, since the calls below go through this pointer.
  ASSERT_TRUE(yesNo);
  std::string text;
  yesNo->GetYesText(text);
  EXPECT_EQ(text, "是");
  yesNo->GetNoText(text);
  EXPECT_EQ(text, "否");
  // Imported files may write yes and no in other ways; "Y" and "false" must lead to the same codes
  // as the Chinese words.
  EXPECT_EQ(yesNo->GetCodeByText("Y"), "1");
  EXPECT_EQ(yesNo->GetCodeByText("false"), "0");

  auto types = tax::Supports<tax::ITaxpayerTypeDict>(Base(&A::GetTaxpayerTypeDict));
  ASSERT_TRUE(types);
  EXPECT_EQ(types->GetSpecialCode(), "2");
  EXPECT_FALSE(types->GetName(types->GetSpecialCode()).empty());

  auto years = tax::Supports<tax::IResidenceYearsDict>(Base(&A::GetResidenceYearsDict));
  ASSERT_TRUE(years);
  std::set<std::string> codes = {years->GetCodeA(), years->GetCodeB(), years->GetCodeC(),
                                 years->GetCodeD()};
  // Four different codes, as the set would have dropped a repeated one.
  EXPECT_EQ(codes.size(), 4u);
  for (const std::string& c : codes) {
    EXPECT_FALSE(years->GetName(c).empty()) << c;
    // Going from code to name and back must return the same code, which works only if no two
    // entries share a name.
    EXPECT_EQ(years->GetCode(years->GetName(c)), c);
  }

  IPtr<tax::IJSBLCodeDict> jsbl;
  ASSERT_EQ(access_->GetJSBLCodeDict(jsbl), 0);
  std::string code;
  jsbl->GetDefaultCode(code);
  EXPECT_EQ(code, "1");
  // The ratio is a percentage held as Currency, whose raw value counts ten-thousandths: 100
  // percent is 100 * 10000 = 1000000.
  EXPECT_EQ(jsbl->GetDefaultRatio(), rtl::Currency::FromRaw(100 * 10000));
  EXPECT_EQ(jsbl->GetRatioByName("减按50%计入应纳税所得额"), rtl::Currency::FromRaw(50 * 10000));
  EXPECT_EQ(jsbl->GetCodeByName("减按25%计入应纳税所得额"), "3");
  EXPECT_EQ(jsbl->GetNameByCode("4"), "暂免征收");
  // An unknown name gives 0, not the default ratio of 100, so a caller can tell it from a full
  // inclusion.
  EXPECT_EQ(jsbl->GetRatioByName("未知比例").Raw(), 0);

  IPtr<tax::IJMXXCodeDict> jmxx;
  ASSERT_EQ(access_->GetJMXXCodeDict(jmxx), 0);
  EXPECT_TRUE(jmxx->IsEnabled());
  std::string month, matters, natures;
  jmxx->GetStartMonth(month);
  EXPECT_EQ(month, "201501");
  jmxx->GetJMSXCodes(matters);
  EXPECT_NE(matters.find("01"), std::string::npos);
  jmxx->GetJMXZCodes("99", natures);
  // The codes belonging to one matter come as a single text, joined by commas without blanks.
  EXPECT_EQ(natures, "0001039901,0001039902");
  jmxx->GetJMXZCodes("77", natures);
  // natures still held the two codes from the call before, so this also shows that a matter
  // without entries clears the output.
  EXPECT_EQ(natures, "");
  EXPECT_FALSE(jmxx->GetJMSXName("01").empty());
  EXPECT_EQ(jmxx->GetXDNRName("1"), "股息");
  EXPECT_EQ(jmxx->GetSSXDName("840"), "中美税收协定");
  EXPECT_FALSE(jmxx->GetSSXDJMSXName("1", "01").empty());
  // The name depends on both arguments: content "1" is known with matter "01", but the pair with
  // "02" has no entry.
  EXPECT_EQ(jmxx->GetSSXDJMSXName("1", "02"), "");
}

}  // namespace
