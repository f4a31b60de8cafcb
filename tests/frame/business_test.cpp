// Published properties: text conversion both ways, copy between classes,
// clearing, lookup by name.
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "frame/f_BusinessImpl.h"
#include "rtl/Exception.h"

namespace tax {
namespace {

// Text conversions, copying, clearing and name lookup are checked through published property
// tables. TSample has one entry for each builder call used here, and each writable entry has a
// plain public field behind it. A test usually sends a text through IBusinessObject, then reads
// the text back or looks straight at the field. TUnsettledSample reads the same fields through a
// table whose text ways are not settled, and TOther is the source for copying between classes with
// different tables. The fixture keeps both the interface and the implementation pointer of one
// object.
class TSample : public TBusinessObject {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props() {
    using S = TSample;
    // Built at the first call and shared from then on by all instances. An entry's position is its
    // index: LookupByName expects SDXM at 0, so nothing may come before it.
    static const TPropList table = TPropTableBuilder<S>(TBusinessObject::Props())
                                       .Text("SDXM", &S::FSDXM)
                                       .Int16("NL", &S::FNL)
                                       .Int32("NSRZT", &S::FNSRZT)
                                       .Money("SRE", &S::FSRE)
                                       .Float("BL", &S::FBL)
                                       .Date("QSRQ", &S::FQSRQ)
                                       .DateTime("LRSJ", &S::FLRSJ)
                                       .Bool("SFGY", &S::FSFGY)
                                       .Tri("FLAG", &S::FFLAG)
                                       .Enum("ZT", "TZT", {"ztNew", "ztSaved"}, &S::FZT)
                                       .TextAccessor("XM", &S::GetXM)
                                       .Build();
    return &table;
  }
  // There is no field and no setter behind this entry, so LookupByName can show that a written
  // text is ignored and ClearProps can show that it is passed over.
  std::string GetXM() const { return "张三"; }

  std::string FSDXM;
  int16_t FNL = 0;
  int32_t FNSRZT = 0;
  // Held in ten-thousandths: 12.3456 has the raw value 123456, although its text shows two
  // decimals.
  rtl::Currency FSRE;
  double FBL = 0;
  rtl::TDateTime FQSRQ = 0;
  rtl::TDateTime FLRSJ = 0;
  bool FSFGY = false;
  // Starts at tsNo, while ClearProps leaves tsAll, so a cleared object differs here from a new
  // one.
  TTriState FFLAG = tsNo;
  int FZT = 0;
};
const TClassInfo TSample::ClassInfo =
    MakeClassInfo<TSample, TBusinessObject>("TSample", &TSample::Props);

// TSample's table with every entry's text way left unsettled, as a table
// made without the builder's Build would have it.
class TUnsettledSample : public TSample {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props() {
    // Works on a copy, so TSample's own table keeps its settled ways and the two can be compared
    // entry by entry. The getters still fit because this class derives from TSample.
    static const TPropList table = [] {
      TPropList copy = *TSample::Props();
      for (TPropInfo& p : copy) p.TextWay = ptwUnsettled;
      return copy;
    }();
    return &table;
  }
};
const TClassInfo TUnsettledSample::ClassInfo =
    MakeClassInfo<TUnsettledSample, TSample>("TUnsettledSample", &TUnsettledSample::Props);

// Shares only some names with TSample.
class TOther : public TBusinessObject {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props() {
    using S = TOther;
    // ZT lists its names in the opposite order to TSample: ztNew is ordinal 1 here and 0 there. BZ
    // has no counterpart in TSample. AssignFromCopiesSharedWritableNames depends on both
    // differences.
    static const TPropList table = TPropTableBuilder<S>(TBusinessObject::Props())
                                       .Text("SDXM", &S::FSDXM)
                                       .Money("SRE", &S::FSRE)
                                       .Text("BZ", &S::FBZ)
                                       .Enum("ZT", "TZT2", {"ztSaved", "ztNew"}, &S::FZT)
                                       .Build();
    return &table;
  }
  std::string FSDXM, FBZ;
  rtl::Currency FSRE;
  int FZT = 0;
};
const TClassInfo TOther::ClassInfo = MakeClassInfo<TOther, TBusinessObject>("TOther", &TOther::Props);

class BusinessObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModuleFormatSettings();
    obj = New<IBusinessObject, TSample>();
    // A borrowed pointer to the object that obj keeps alive. It must not be used after obj is
    // given another object or cleared.
    sample = static_cast<TSample*>(TBusinessObject::FromInterface(obj.Get()));
  }
  // An unknown name raises nothing and gives an empty text.
  std::string Text(const std::string& name) {
    std::string t;
    obj->GetPropTextByName(name, t);
    return t;
  }
  IPtr<IBusinessObject> obj;
  TSample* sample = nullptr;
};

struct ConversionCase {
  const char* prop;
  const char* input;
  const char* output;
};

TEST_F(BusinessObjectTest, TextRoundTrips) {
  // The outputs are the normal form, not the input. Money loses its currency sign, commas and
  // blanks and is rounded to two decimals with halves away from zero: -0.005 is kept exactly as
  // -50 ten-thousandths and shown as -0.01. Three-state texts match with or without the ts prefix
  // and in either case, and enumeration names also ignore case.
  const ConversionCase cases[] = {
      {"SRE", "￥1,234.5", "1234.50"},
      {"SRE", "", "0.00"},
      {"SRE", " -0.005 ", "-0.01"},
      {"SRE", "37.035", "37.04"},
      {"BL", "20", "20.00"},
      {"NL", "-32768", "-32768"},
      {"NSRZT", "0", "0"},
      {"SFGY", "true", "1"},
      {"SFGY", "1", "1"},
      {"SFGY", "FALSE", "0"},
      {"SFGY", "0", "0"},
      {"FLAG", "yes", "tsYes"},
      {"FLAG", "ALL", "tsAll"},
      {"FLAG", "tsNo", "tsNo"},
      {"ZT", "ZTSAVED", "ztSaved"},
      {"QSRQ", "2024年1月31日", "2024-01-31"},
      {"QSRQ", "20240131", "2024-01-31"},
      {"QSRQ", "2024-1-5", "2024-01-05"},
      {"LRSJ", "2024-01-31 08:05:09", "2024-01-31 08:05:09"},
      {"SDXM", "0101", "0101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + " <- '" + c.input + "'");
    obj->SetPropTextByName(c.prop, c.input);
    EXPECT_EQ(Text(c.prop), c.output);
  }
}

// A field with a typed getter shows the text its variant shows: the fast
// path and the general one never disagree.
TEST_F(BusinessObjectTest, TypedTextsMatchTheVariantTexts) {
  // 0.005 and -0.005 lie exactly on a rounding tie, and -0.0049 rounds to zero from below, where a
  // sign could be left behind. The two long amounts are the ends of a signed 64-bit count of
  // ten-thousandths, so taking an absolute value carelessly would overflow at the lower one.
  const struct {
    const char* prop;
    const char* input;
  } cases[] = {
      {"SRE", "0.005"},    {"SRE", "-0.005"},   {"SRE", "-0.0049"},
      {"SRE", "1234.565"}, {"SRE", "922337203685477.5807"}, {"SRE", "-922337203685477.5808"},
      {"NL", "-32768"},    {"NSRZT", "2147483647"}, {"SDXM", "中华人民共和国居民"},
      {"SDXM", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + " <- '" + c.input + "'");
    obj->SetPropTextByName(c.prop, c.input);
    const int32_t index = obj->IndexOfProp(c.prop);
    // Stops the test before a missing property's -1 is cast to size_t and used to index the table.
    ASSERT_GE(index, 0);
    const TPropInfo& prop = sample->PropList()[static_cast<size_t>(index)];
    std::string byIndex;
    obj->GetPropText(index, byIndex);
    // The right side takes the general path, getter to variant to text. The left side is free to
    // use the entry's typed way, so a change to either path alone shows up here.
    EXPECT_EQ(byIndex, TBusinessObject::ValueToText(prop, prop.Get(*sample)));
    EXPECT_EQ(Text(c.prop), byIndex);
  }
}

// Dates, times and dates with times are written in place as the variant
// shows them, also outside the years of four digits and for no date.
TEST_F(BusinessObjectTest, DateTextsMatchTheVariantTexts) {
  // The fractions probe the time part: 0.5 is noon, 0.99999 of a day is 86399.136 seconds and so
  // falls in the last second, and 0.000011574 of a day is just under one second. A path that
  // rounds where the other cuts off would differ on these.
  const rtl::TDateTime values[] = {0,
                                   rtl::MinDateTime,
                                   rtl::EncodeDate(2024, 1, 31),
                                   rtl::EncodeDate(2024, 1, 31) + 0.5,
                                   rtl::EncodeDate(9999, 12, 31) + 0.99999,
                                   -700000.25,
                                   3000000.75,
                                   0.000011574};
  for (const char* name : {"QSRQ", "LRSJ"}) {
    const int32_t index = obj->IndexOfProp(name);
    ASSERT_GE(index, 0);
    const TPropInfo& prop = sample->PropList()[static_cast<size_t>(index)];
    for (const rtl::TDateTime value : values) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(value));
      sample->FQSRQ = sample->FLRSJ = value;
      // The leftover text shows that GetPropText replaces what the string held instead of adding
      // to it or leaving it.
      std::string byIndex = "stale";
      obj->GetPropText(index, byIndex);
      EXPECT_EQ(byIndex, TBusinessObject::ValueToText(prop, prop.Get(*sample)));
      EXPECT_EQ(Text(name), byIndex);
    }
  }
}

// A floating-point field's text matches its variant's: whole numbers laid
// out from their digits, everything else (fractions, negatives, signed
// zero, values too large, not finite) as the general formatting gives it.
TEST_F(BusinessObjectTest, FloatTextsMatchTheVariantTexts) {
  // 999999999999999 and 1e15 lie on either side of the step from 15 to 16 digits. 0.005 and 2.675
  // have no exact binary form, so their rounding depends on the stored value, and -0.004 rounds to
  // zero from below.
  const double values[] = {0.0,   -0.0,   1.0,    20.0,   999999999999999.0, 1e15,
                           1e300, 0.125,  0.005,  2.675,  -3.0,             -0.004,
                           0.1,   1e-300, 12345678.995,   std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  const int32_t index = obj->IndexOfProp("BL");
  ASSERT_GE(index, 0);
  const TPropInfo& prop = sample->PropList()[static_cast<size_t>(index)];
  for (const double value : values) {
    SCOPED_TRACE(value);
    // Set directly, because the text setter keeps four decimals and would lose values such as
    // 1e-300. Comparing texts also lets the NaN row work, since a NaN never equals itself.
    sample->FBL = value;
    std::string byIndex = "stale";
    obj->GetPropText(index, byIndex);
    EXPECT_EQ(byIndex, TBusinessObject::ValueToText(prop, prop.Get(*sample)));
    EXPECT_EQ(Text("BL"), byIndex);
  }
}

// Each kind of table entry reads the same text whether its way was settled
// when the table was built or is settled at the read.
TEST_F(BusinessObjectTest, SettledAndUnsettledEntriesReadTheSameTexts) {
  IPtr<IBusinessObject> unsettled = New<IBusinessObject, TUnsettledSample>();
  auto* other = static_cast<TSample*>(TBusinessObject::FromInterface(unsettled.Get()));
  // Both objects get the same values, none of them the field's initial one, so a path that reads
  // nothing cannot pass by showing a default.
  for (TSample* s : {sample, other}) {
    s->FSDXM = "0101";
    s->FNL = -7;
    s->FNSRZT = 3;
    s->FSRE = rtl::Currency::Parse("-1234.565");
    s->FBL = 0.125;
    s->FQSRQ = rtl::EncodeDate(2024, 2, 29);
    s->FLRSJ = rtl::EncodeDate(2024, 2, 29) + 0.75;
    s->FSFGY = true;
    s->FFLAG = tsYes;
    s->FZT = 1;
  }
  const TPropList& settled = sample->PropList();
  ASSERT_EQ(settled.size(), other->PropList().size());
  for (size_t i = 0; i < settled.size(); ++i) {
    SCOPED_TRACE(settled[i].Name);
    EXPECT_NE(settled[i].TextWay, ptwUnsettled);
    // Checked before this entry is read, which confirms that the read below starts from an
    // unsettled way.
    EXPECT_EQ(other->PropList()[i].TextWay, ptwUnsettled);
    std::string a = "stale", b = "stale";
    obj->GetPropText(static_cast<int32_t>(i), a);
    unsettled->GetPropText(static_cast<int32_t>(i), b);
    EXPECT_EQ(a, b);
    // An entry without a getter must read as an empty text, even though the string held something
    // before.
    EXPECT_EQ(a, settled[i].Get ? TBusinessObject::ValueToText(settled[i], settled[i].Get(*sample))
                                : std::string());
  }
}

TEST_F(BusinessObjectTest, MoneyKeepsFourDecimals) {
  obj->SetPropTextByName("SRE", "12.34565");
  EXPECT_EQ(sample->FSRE, rtl::Currency::FromRaw(123456));  // ties to even
  // Floating-point texts go through the same four decimals: 0.12345 is 1234.5 ten-thousandths, and
  // the tie goes to the even 1234, which gives 0.1234.
  obj->SetPropTextByName("BL", "0.12345");
  EXPECT_DOUBLE_EQ(sample->FBL, 0.1234);
}

TEST_F(BusinessObjectTest, EmptyDateIsMinDateTime) {
  // Gives the field a real date first, so the value checked must come from the empty text.
  obj->SetPropTextByName("QSRQ", "2024-01-31");
  obj->SetPropTextByName("QSRQ", "");
  EXPECT_EQ(sample->FQSRQ, rtl::MinDateTime);
}

// The typed setters of a load store what SetPropText of the value's text
// stores, or refuse (false, nothing set) where only the text can decide.
TEST_F(BusinessObjectTest, TypedSettersStoreWhatTheTextStoresOrRefuse) {
  enum TWay { kInteger, kReal, kString };
  const struct {
    const char* prop;
    TWay way;
    // Integers travel as doubles too. The largest here, 1e14, is far below 2^53, so the cast back
    // to int64_t is exact.
    double value;        // kInteger and kReal
    const char* text;    // the value's text; nullptr: refused
  } cases[] = {
      {"SRE", kReal, 12.3456, "12.3456"},
      {"SRE", kReal, -12.3456, "-12.3456"},
      {"SRE", kReal, -0.5, "-0.5"},
      {"SRE", kReal, 99999999999.9999, "99999999999.9999"},
      {"SRE", kReal, 0.00005, nullptr},  // a fifth decimal
      {"SRE", kReal, 2.00005, nullptr},
      {"SRE", kReal, 1e11, nullptr},
      {"BL", kReal, 0.25, "0.25"},
      {"NSRZT", kReal, 2, nullptr},
      {"QSRQ", kReal, 45000, nullptr},
      {"SRE", kInteger, -7, "-7"},
      {"SRE", kInteger, 1e14, nullptr},
      {"NSRZT", kInteger, 2147483647, "2147483647"},
      {"NSRZT", kInteger, 2147483648.0, nullptr},
      {"NL", kInteger, 40000, nullptr},
      {"SFGY", kInteger, 1, "1"},
      {"SFGY", kInteger, 2, nullptr},
      {"FLAG", kInteger, 1, nullptr},
      {"SDXM", kInteger, 42, "42"},
      {"QSRQ", kInteger, 45000, nullptr},
      {"SDXM", kString, 0, "0101"},
      {"SRE", kString, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + " <- " + std::to_string(c.value) + " way " +
                 std::to_string(c.way));
    // New objects for each row, so no value is carried over from an earlier one. For a refused row
    // both stay untouched, and the comparison at the end proves that the refusal stored nothing.
    IPtr<IBusinessObject> typed = New<IBusinessObject, TSample>();
    IPtr<IBusinessObject> byText = New<IBusinessObject, TSample>();
    auto* t = static_cast<TSample*>(TBusinessObject::FromInterface(typed.Get()));
    auto* b = static_cast<TSample*>(TBusinessObject::FromInterface(byText.Get()));
    const int32_t index = typed->IndexOfProp(c.prop);
    ASSERT_GE(index, 0);
    bool taken = false;
    switch (c.way) {
      case kInteger:
        taken = t->SetPropInteger(index, static_cast<int64_t>(c.value));
        break;
      case kReal:
        taken = t->SetPropReal(index, c.value);
        break;
      case kString:
        // A refused row sends "1", which is a valid money text, so the refusal comes from the kind
        // of property and not from a malformed value.
        taken = t->SetPropString(index, c.text ? c.text : "1");
        break;
    }
    EXPECT_EQ(taken, c.text != nullptr);
    if (c.text) byText->SetPropText(index, c.text);
    // LRSJ and ZT are left out because no row sets them.
    EXPECT_EQ(std::tie(t->FSDXM, t->FNL, t->FNSRZT, t->FSRE, t->FBL, t->FQSRQ, t->FSFGY, t->FFLAG),
              std::tie(b->FSDXM, b->FNL, b->FNSRZT, b->FSRE, b->FBL, b->FQSRQ, b->FSFGY, b->FFLAG));
  }
}

struct RefusedCase {
  const char* prop;
  const char* input;
  const char* message;
  // Selects the expected exception: true for rtl::ERangeError, false for rtl::EConvertError.
  bool range;
};

TEST_F(BusinessObjectTest, RefusedTextsRaiseTheirMessages) {
  // A range error means a well-formed number that does not fit: 70000 exceeds the 32767 of an
  // Int16, and 1e30 exceeds the money type. An empty text is refused for integers, although money
  // reads it as 0.00 and dates as MinDateTime. 2023-02-29 has a valid form but names a day that
  // does not exist.
  const RefusedCase cases[] = {
      {"NL", "70000", "[NL]数据过大或者过小。", true},
      {"NSRZT", "99999999999999999999999", "[NSRZT]数据过大或者过小。", true},
      {"NL", "12a", "[NL]不是正确的整型数据格式。", false},
      {"NSRZT", "", "[NSRZT]不是正确的整型数据格式。", false},
      {"SFGY", "YES", "[SFGY]不是正确的布尔数据格式。", false},
      {"FLAG", "maybe", "[FLAG]不是正确的三态数据格式。", false},
      {"ZT", "ztGone", "[ZT]不是正确的枚举数据格式。", false},
      {"QSRQ", "abc", "[QSRQ]不是正确的日期数据格式。", false},
      {"LRSJ", "2023-02-29", "[LRSJ]不是正确的日期/时间数据格式。", false},
      {"SRE", "12元", "[SRE]不是正确的金额数据格式。", false},
      {"SRE", "1e30", "[SRE]数据过大或者过小。", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + " <- '" + c.input + "'");
    try {
      obj->SetPropTextByName(c.prop, c.input);
      ADD_FAILURE() << "no exception";
    } catch (const rtl::ERangeError& e) {
      EXPECT_TRUE(c.range);
      EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const rtl::EConvertError& e) {
      EXPECT_FALSE(c.range);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(BusinessObjectTest, LookupByName) {
  // Names match without regard to case. Unknown ones give -1 for index and type, and reading or
  // writing them raises nothing.
  EXPECT_EQ(obj->IndexOfProp("sdxm"), 0);
  EXPECT_EQ(obj->IndexOfProp("NONE"), -1);
  EXPECT_TRUE(obj->HasProp("sre"));
  EXPECT_FALSE(obj->HasProp(""));
  EXPECT_EQ(obj->GetPropTypeByName("SRE"), pkCurrency);
  EXPECT_EQ(obj->GetPropTypeByName("QSRQ"), pkDate);
  EXPECT_EQ(obj->GetPropTypeByName("NONE"), -1);
  EXPECT_EQ(Text("NONE"), "");
  obj->SetPropTextByName("NONE", "x");  // ignored
  EXPECT_EQ(Text("XM"), "张三");         // derived, read-only
  obj->SetPropTextByName("XM", "李四");
  EXPECT_EQ(Text("XM"), "张三");
}

TEST_F(BusinessObjectTest, AssignFromCopiesSharedWritableNames) {
  IPtr<IBusinessObject> other = New<IBusinessObject, TOther>();
  other->SetPropTextByName("SDXM", "0401");
  other->SetPropTextByName("SRE", "100.1234");
  other->SetPropTextByName("BZ", "备注");
  other->SetPropTextByName("ZT", "ztNew");  // ordinal 1 there, 0 here
  obj->SetPropTextByName("NL", "30");
  // Copying ordinals would leave FZT at 1, which is ztSaved in TSample. Copying display texts
  // would turn 100.1234 into 100.12 and lose the last two decimals. BZ has no target here and is
  // passed over.
  obj->AssignFrom(other.Get());
  EXPECT_EQ(sample->FSDXM, "0401");
  EXPECT_EQ(sample->FSRE, rtl::Currency::FromRaw(1001234));  // all four decimals
  EXPECT_EQ(sample->FZT, 0);                                  // matched by name
  EXPECT_EQ(sample->FNL, 30);                                 // not in the source
}

TEST_F(BusinessObjectTest, ClearPropsResetsWritableOnes) {
  obj->SetPropTextByName("SDXM", "0101");
  obj->SetPropTextByName("SRE", "5");
  obj->SetPropTextByName("SFGY", "1");
  obj->SetPropTextByName("FLAG", "YES");
  obj->SetPropTextByName("ZT", "ztSaved");
  obj->SetPropTextByName("QSRQ", "2024-01-31");
  // Each property set above has left its initial value, so the resets below are real changes.
  // Three-state values go to tsAll rather than to their first member, and other enumerations keep
  // what they had.
  obj->ClearProps();
  EXPECT_EQ(sample->FSDXM, "");
  EXPECT_EQ(sample->FSRE, rtl::Currency());
  EXPECT_FALSE(sample->FSFGY);
  EXPECT_EQ(sample->FFLAG, tsAll);
  EXPECT_EQ(sample->FZT, 1);  // other enumerations unchanged
  EXPECT_EQ(sample->FQSRQ, rtl::MinDateTime);
  EXPECT_EQ(Text("XM"), "张三");
}

TEST(BusinessObjectLifetime, CountStartsAtOneAndSharesTheClassTable) {
  IPtr<IBusinessObject> a = New<IBusinessObject, TSample>();
  IPtr<IBusinessObject> b = New<IBusinessObject, TSample>();
  EXPECT_EQ(a->GetRefCount(), 1);
  {
    IPtr<IBusinessObject> copy = a;
    EXPECT_EQ(a->GetRefCount(), 2);
  }
  EXPECT_EQ(a->GetRefCount(), 1);
  // Compares addresses, not contents: both instances must use the one table of their class.
  EXPECT_EQ(&TBusinessObject::FromInterface(a.Get())->PropList(),
            &TBusinessObject::FromInterface(b.Get())->PropList());
  // Interfaces found through the class tables, the base's included.
  EXPECT_TRUE(Supports<IBusinessObject>(a));
  EXPECT_FALSE(Supports<IQueryCondition>(a));
}

}  // namespace
}  // namespace tax
