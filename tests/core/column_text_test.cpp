// Column texts in both directions (display text of a stored value, stored
// value of a text), item values by column, the type vocabularies, typed
// values by type letter and the value macros of configured defaults.
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

// Converts cell texts between display and stored form through one manager, and checks the type and
// macro helpers behind those conversions. SetUp initialises the manager before it fetches the
// columns and makes a record, and nearly all tests work on that shared pair. The columns are the
// manager's live list, not a copy, so renaming, adding or replacing one changes what the next read
// by index or caption finds. Later tests swap one part at a time, the record's class, the list or
// the manager's display rule, and expect the texts to follow.
class ColumnTextTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    InitManager();
    mgr->GetColumnInfos(columns);
    item = NewItem();
  }
  // An unknown caption records a failure and gives back an empty handle, so the tests that use the
  // result directly rely on the caption being configured.
  IPtr<IColumnInfo> ByCaption(const std::string& caption) {
    IPtr<IColumnInfo> column;
    EXPECT_TRUE(columns->GetColumn(columns->IndexOfCaption(caption), column)) << caption;
    return column;
  }
  // A column that is in no list, for names the configuration lacks.
  IPtr<IColumnInfo> Loose(const std::string& name, int32_t type) {
    // NewColumn just creates the column. It stays outside the list until a test passes it to
    // AddColumnInfo or SetItem, and its caption equals its name so that it can then be found by
    // either.
    IPtr<IColumnInfo> column;
    columns->NewColumn(column);
    column->SetName(name);
    column->SetCaption(name);
    column->SetDataType(type);
    return column;
  }
  // Converts a given value without any record, so the display rule is tested apart from the
  // reading of properties.
  std::string Display(IColumnInfo* column, const std::string& value) {
    std::string text;
    impl->DoGetTextByColumn(value, column, text);
    return text;
  }
  // Reads the stored text of the property itself, without the display rule of a column.
  std::string Prop(const std::string& name) {
    std::string text;
    item->GetPropTextByName(name, text);
    return text;
  }
  IPtr<IColumnInfos> columns;
  IPtr<ITaxItem> item;
};

TEST_F(ColumnTextTest, DisplayTextOfStoredValues) {
  struct Case {
    std::string caption, value, text;
  };
  // Values that do not fit are treated by kind: a month that is not six characters long comes back
  // as it is (20125), while a document code missing from the vocabulary gives an empty text. A
  // count of 0 months also shows as empty.
  const Case cases[] = {
      {"所得月份", "201205", "2012年05月"},
      {"所得月份", "20125", "20125"},
      {"扣缴月份", "202404", "2024年04月"},
      {"证照类型", "201", "居民身份证"},
      {"证照类型", "999", ""},
      {"所得项目", "0101", "正常工资薪金"},
      {"国籍", "156", "中国"},
      {"税款负担方式", "2", "不含税收入"},
      {"出国月份数", "0", ""},
      {"出国月份数", "5", "5个月"},
      {"出国月份数", "13", "12个月以上"},
      {"税率", "20.00", "20.00%"},
      {"是否标志", "t", "是"},
      {"是否标志", "正确", "是"},
      {"是否标志", "0", "否"},
      {"是否标志", "1|T", "否"},  // only a whole entry of the set counts
      {"姓名", "张三", "张三"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Display(ByCaption(c.caption).Get(), c.value), c.text) << c.caption << " " << c.value;

  EXPECT_EQ(Display(Loose("BBLB", cdtText).Get(), "SB0611"), "特定行业工资薪金报告表");
  EXPECT_EQ(Display(Loose("BBLB", cdtText).Get(), "SB0603"), "扣缴所得税报告表");
  // A report code without a name shows itself, unlike an unknown document type, which shows
  // nothing.
  EXPECT_EQ(Display(Loose("BBLB", cdtText).Get(), "SB0639"), "SB0639");
  EXPECT_EQ(Display(nullptr, "x"), "x");
  // The month count has to be a number; other text raises an exception instead of being shown.
  EXPECT_THROW(Display(ByCaption("出国月份数").Get(), "abc"), std::exception);
}

TEST_F(ColumnTextTest, StoredValueOfTexts) {
  struct Case {
    std::string caption, text;
    std::string prop;   // the property then holds this text
    std::string error;  // or the text is refused with this message
  };
  // A month is taken as six digits or as year年month月 with two month digits, and the month must be
  // 01 to 12. An unknown document type or income item is refused, but an unknown tax-bearing
  // method falls back to 1. Percent signs are dropped wherever they stand, so 2%0 is stored as
  // 20.00.
  const Case cases[] = {
      {"所得月份", "2012年05月", "201205", ""},
      {"所得月份", "201205", "201205", ""},
      {"所得月份", "2012-5", "", "[2012-5]不是正确的月份数据格式。"},
      {"所得月份", "2012-05-", "", "[2012-05-]不是正确的月份数据格式。"},
      {"所得月份", "201213", "", "[201213]不是正确的月份数据格式。"},
      {"所得月份", "201200", "", "[201200]不是正确的月份数据格式。"},
      {"所得月份", "2012年13月", "", "[2012年13月]不是正确的月份数据格式。"},
      {"所得月份", "二〇一二年05月", "", "[二〇一二年05月]不是正确的月份数据格式。"},
      {"所得月份", "2012年5月份", "", "[2012年5月份]不是正确的月份数据格式。"},
      {"扣缴月份", "2024年04月", "202404", ""},
      {"扣缴月份", "202404", "202404", ""},
      {"扣缴月份", "2024-04", "", "[2024-04]不是正确的月份数据格式。"},
      {"证照类型", "居民身份证", "201", ""},
      {"证照类型", "护照", "227", ""},
      {"证照类型", "无此证件", "", "[无此证件]为不支持的证照类型。"},
      {"证照类型", "未选择证照类型", "", "[未选择证照类型]为不支持的证照类型。"},
      {"所得项目", "正常工资薪金", "0101", ""},
      {"所得项目", "无此项目", "", "[无此项目]为不支持的所得项目。"},
      {"税款负担方式", "不含税", "2", ""},
      {"税款负担方式", "说不清", "1", ""},  // the dictionary's default method
      {"出国月份数", "12个月以上", "13", ""},
      {"出国月份数", "5个月", "5", ""},
      {"税率", "20%", "20.00", ""},
      {"税率", "2%0", "20.00", ""},
      {"是否标志", "True", "1", ""},
      {"是否标志", "有", "1", ""},
      {"是否标志", "正确", "1", ""},
      {"是否标志", "true", "0", ""},  // the stored set is case-sensitive
      {"是否标志", "否", "0", ""},
      {"所得期间起", "20240301", "2024-03-01", ""},
      {"所得期间起", "2024-3-1", "2024-03-01", ""},  // eight characters, not all digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption + " " + c.text);
    // A new record for each case keeps a value stored by an earlier case from passing for the
    // result of this one.
    item = NewItem();
    if (c.error.empty()) {
      EXPECT_NO_THROW(mgr->SetColumnTextByName(item.Get(), c.caption, c.text));
      const std::string name = ByCaption(c.caption)->GetPropName();
      EXPECT_EQ(Prop(name), c.prop);
    } else {
      // A new record already holds values such as its months, so a refused text is checked against
      // what was there before, not against an empty text.
      const std::string before = Prop(ByCaption(c.caption)->GetPropName());
      try {
        mgr->SetColumnTextByName(item.Get(), c.caption, c.text);
        ADD_FAILURE() << "no exception";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
      EXPECT_EQ(Prop(ByCaption(c.caption)->GetPropName()), before);  // nothing stored
    }
  }
}

// What an export writes, an import reads back to the same stored values.
TEST_F(ColumnTextTest, ExportedTextsImportBack) {
  item->SetZZLX("201");
  item->SetSL(rtl::Currency::Parse("20"));
  item->SetSKFDFS(2);
  ItemObject(item.Get())->FCGYFS = 13;
  ItemObject(item.Get())->FSFBZ = true;
  item->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
  IPtr<ITaxItem> copy = NewItem();
  // A new record starts with the open month, which the source record holds as well. The old months
  // make an import that stores nothing show up as a difference.
  copy->SetSDYF("199901");
  copy->SetKJYF("199901");
  for (const char* caption : {"所得月份", "扣缴月份", "证照类型", "所得项目", "税率", "税款负担方式",
                              "出国月份数", "是否标志", "所得期间起"}) {
    std::string text;
    mgr->GetColumnTextByName(item.Get(), caption, text);
    mgr->SetColumnTextByName(copy.Get(), caption, text);
    const std::string name = ByCaption(caption)->GetPropName();
    std::string original, back;
    item->GetPropTextByName(name, original);
    copy->GetPropTextByName(name, back);
    EXPECT_EQ(back, original) << caption << " shown as " << text;
  }
}

TEST_F(ColumnTextTest, ColumnsTheItemLacks) {
  // The after-tax total is computed for display, since the record has no such property: 1000 less
  // 45.5 gives 954.5.
  item->SetSRE(rtl::Currency::FromInt(1000));
  item->SetSJYNSE(rtl::Currency::Parse("45.5"));
  IPtr<IColumnInfo> fixedValue = Loose("GDL1", cdtText);
  fixedValue->SetDefaultValue(rtl::Variant("固定值"));
  const std::vector<IPtr<IColumnInfo>> added = {
      Loose("WZZS", cdtInteger), Loose("WZJE", cdtMoney),   Loose("WZFD", cdtFloat),
      Loose("WZBL", cdtRate),    Loose("WZBZ", cdtBoolean), Loose("WZWB", cdtText), fixedValue};
  // The columns join the manager's own list, because the lookups by caption below search that
  // list.
  for (const IPtr<IColumnInfo>& c : added) mgr->AddColumnInfo(c.Get());
  struct Case {
    std::string caption, text;
  };
  // With no property behind it, a column shows the empty value of its type: 0 for an integer, 0.00
  // for money and float, a bare % for a rate, 否 for a boolean. A configured default value takes
  // the place of that, as GDL1 shows.
  for (const Case& c : {Case{"税后合计", "954.5"}, Case{"部门", ""}, Case{"WZZS", "0"},
                        Case{"WZJE", "0.00"}, Case{"WZFD", "0.00"}, Case{"WZBL", "%"},
                        Case{"WZBZ", "否"}, Case{"WZWB", ""}, Case{"GDL1", "固定值"}}) {
    std::string text = "stale";
    mgr->GetColumnTextByName(item.Get(), c.caption, text);
    EXPECT_EQ(text, c.text) << c.caption;
  }
  // Nothing for a missing item, an unknown caption or an index outside the list.
  std::string text = "stale";
  mgr->GetColumnTextByName(nullptr, "税后合计", text);
  EXPECT_EQ(text, "");
  text = "stale";
  mgr->GetColumnTextByName(item.Get(), "无此列", text);
  EXPECT_EQ(text, "");
  text = "stale";
  // The count is the first index past the end, the nearest one that must give nothing.
  mgr->GetColumnText(item.Get(), columns->GetCount(), text);
  EXPECT_EQ(text, "");
  // By property name.
  mgr->GetColumnTextByField(item.Get(), "SDYF", text);
  EXPECT_EQ(text, "2024年03月");
}

TEST_F(ColumnTextTest, SettingTextsThatReachNoPropertyChangesNothing) {
  item->SetXM("张三");
  mgr->SetColumnTextByName(item.Get(), "无此列", "李四");
  mgr->SetColumnTextByName(item.Get(), "税后合计", "1");  // no such property
  mgr->SetColumnTextByName(nullptr, "姓名", "李四");
  mgr->SetColumnText(item.Get(), -1, "李四");
  // One check covers all four calls above: unknown caption, column without a property, missing
  // record and index -1 neither raise an exception nor touch the name.
  EXPECT_EQ(item->GetXM(), "张三");
  mgr->SetColumnTextByField(item.Get(), "XM", "李四");
  EXPECT_EQ(item->GetXM(), "李四");
}

// A column's property is found once per column and item class: a column
// renamed afterwards, and an item of a class without the property, are read
// and written by what they are now, in any order.
TEST_F(ColumnTextTest, RenamedColumnsAndItemsOfAnotherClass) {
  item->SetXM("张三");
  item->SetPropTextByName("ZZHM", "X1");
  item->SetPropTextByName("CGYFS", "5");
  const int32_t name = columns->IndexOfCaption("姓名");
  const int32_t months = columns->IndexOfCaption("出国月份数");  // CGYFS: the test class's own
  std::string text;
  // This first read matters: it lets the manager find the property for the old name, so the rename
  // below would expose a result kept for too long.
  mgr->GetColumnText(item.Get(), name, text);
  EXPECT_EQ(text, "张三");
  IPtr<IColumnInfo> column;
  ASSERT_TRUE(columns->GetColumn(name, column));
  // Only the name changes. The caption and the position stay, so the index found before is still
  // the right one.
  column->SetName("ZZHM");
  mgr->GetColumnText(item.Get(), name, text);
  EXPECT_EQ(text, "X1");
  mgr->SetColumnText(item.Get(), name, "X2");
  EXPECT_EQ(item->GetZZHM(), "X2");
  EXPECT_EQ(item->GetXM(), "张三");

  // A record of the base class, which has no CGYFS property, read through the same column as the
  // test class's record.
  IPtr<ITaxItem> plain = New<ITaxItem, TTaxItem>();
  // The two classes take turns on one column, so a property found for one must not be used for the
  // other. The second round repeats this after both have been read and written.
  for (int round = 0; round < 2; ++round) {
    mgr->GetColumnText(item.Get(), months, text);
    EXPECT_EQ(text, "5个月") << round;
    mgr->GetColumnText(plain.Get(), months, text);
    EXPECT_EQ(text, "0") << round;  // an integer column the item lacks
    // The text is dropped because this record has no such property, and the next round still reads
    // 0. The other record goes to 6 and back to 5, so each round starts with the same value.
    mgr->SetColumnText(plain.Get(), months, "7");
    mgr->SetColumnText(item.Get(), months, "6");
    mgr->SetColumnText(item.Get(), months, "5");
  }
}

// Properties whose names pair up by length and differ in one byte only.
class TNamedItem : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Neighbours form the pairs, of 3, 5, 8, 11, 16 and 17 characters. They differ in the last
  // character, except for the pair of 16, where it is the eighth. The test below walks the list in
  // steps of two, so names must be added in pairs.
  static constexpr const char* kNames[] = {
      "AB1",        "AB2",        "ABCD1",      "ABCD2",      "ABCDEFG1",
      "ABCDEFG2",   "ABCDEFGHIJ1", "ABCDEFGHIJ2", "ABCDEFG1IJKLMNOP", "ABCDEFG2IJKLMNOP",
      "ABCDEFGHIJKLMNOP1", "ABCDEFGHIJKLMNOP2"};
  static const TPropList* Props() {
    static const TPropList table = [] {
      using T = TNamedItem;
      // The order must follow kNames, because the loop joins name i to field i; a new name needs a
      // field here as well.
      std::string T::*const fields[] = {&T::F0, &T::F1, &T::F2, &T::F3, &T::F4,  &T::F5,
                                        &T::F6, &T::F7, &T::F8, &T::F9, &T::F10, &T::F11};
      // Starts from the properties of TTaxItem, so the record keeps those and gains the twelve.
      // The table is static and is built once, on the first call.
      TPropTableBuilder<T> b(TTaxItem::Props());
      for (size_t i = 0; i < std::size(kNames); ++i) b.Text(kNames[i], fields[i]);
      return b.Build();
    }();
    return &table;
  }
  std::string F0, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11;
};
const TClassInfo TNamedItem::ClassInfo =
    MakeClassInfo<TNamedItem, TTaxItem, ITaxItem>("TNamedItem", &TNamedItem::Props);

// A column renamed to a name of the same length that differs in one byte
// (at its end, or where only one of the words compared covers it) reads
// the new property, and back.
TEST_F(ColumnTextTest, RenamedToANameOfTheSameLengthReadsThatProperty) {
  IPtr<ITaxItem> named = New<ITaxItem, TNamedItem>();
  for (const char* name : TNamedItem::kNames)
    named->SetPropTextByName(name, std::string("value of ") + name);
  const int32_t index = columns->IndexOfCaption("姓名");
  IPtr<IColumnInfo> column;
  ASSERT_TRUE(columns->GetColumn(index, column));
  for (size_t i = 0; i + 1 < std::size(TNamedItem::kNames); i += 2) {
    // First name, second name, first name again: the column is renamed after it has been read, and
    // then renamed back.
    for (size_t j : {i, i + 1, i}) {
      column->SetName(TNamedItem::kNames[j]);
      std::string text;
      mgr->GetColumnText(named.Get(), index, text);
      EXPECT_EQ(text, std::string("value of ") + TNamedItem::kNames[j]);
    }
  }
}

// A column list of another host: the manager's own list behind the
// published interface only, without the direct lookup of ours.
class TPlainColumns : public TInterfacedObject, public virtual IColumnInfos {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Every method passes its call on to this list, so it has to be set before the object is used.
  IPtr<IColumnInfos> Inner;

  int32_t GetCount() override { return Inner->GetCount(); }
  bool GetColumn(int32_t i, IPtr<IColumnInfo>& c) override { return Inner->GetColumn(i, c); }
  bool GetItem(int32_t i, IPtr<IColumnInfo>& c) override { return Inner->GetItem(i, c); }
  bool GetColumnInfo(int32_t i, IPtr<IColumnInfo>& c) override { return Inner->GetColumnInfo(i, c); }
  int32_t IndexOf(const std::string& s) override { return Inner->IndexOf(s); }
  int32_t IndexOfCaption(const std::string& s) override { return Inner->IndexOfCaption(s); }
  int32_t IndexOfName(const std::string& s) override { return Inner->IndexOfName(s); }
  int32_t IndexOfFieldName(const std::string& s) override { return Inner->IndexOfFieldName(s); }
  void Clear() override { Inner->Clear(); }
  bool LoadFromFile(const std::string& f) override { return Inner->LoadFromFile(f); }
  int32_t Add(IColumnInfo* c) override { return Inner->Add(c); }
  void NewColumn(IPtr<IColumnInfo>& c) override { Inner->NewColumn(c); }
  std::string GetLastError() override { return Inner->GetLastError(); }
  bool FindByFieldName(const std::string& s, IPtr<IColumnInfo>& c) override {
    return Inner->FindByFieldName(s, c);
  }
  bool FindByColumnName(const std::string& s, IPtr<IColumnInfo>& c) override {
    return Inner->FindByColumnName(s, c);
  }
  std::string GetCaptionByFieldName(const std::string& s) override {
    return Inner->GetCaptionByFieldName(s);
  }
  std::string GetFileName() override { return Inner->GetFileName(); }
  std::string GetFieldNameByCaption(const std::string& s) override {
    return Inner->GetFieldNameByCaption(s);
  }
};
// Only IColumnInfos is listed here, and so the query for IColumnInfosDirect fails although the
// list behind it supports that interface.
const TClassInfo TPlainColumns::ClassInfo =
    MakeClassInfo<TPlainColumns, TInterfacedObject, IColumnInfos>("TPlainColumns");

// The display and stored texts of every column of the list for the item,
// and one past its end.
std::vector<std::string> AllTexts(TTestManager* impl, ITaxItem* item) {
  // Each entry joins the display text and the stored text with a bar, so one comparison of two
  // vectors covers both ways of reading.
  std::vector<std::string> texts;
  const int32_t count = impl->FColumnInfos->GetCount();
  // Running up to and including the count is intended: the last round asks for an index outside
  // the list. A text that a call leaves alone stays visible as stale.
  for (int32_t i = 0; i <= count; ++i) {
    std::string text = "stale", stored = "stale";
    impl->GetColumnText(item, i, text);
    impl->GetNsrColumnText(impl->FColumnInfos, item, i, stored);
    texts.push_back(text + "|" + stored);
  }
  return texts;
}

// A host whose column list has only the published interface gets the same
// texts, and its columns take texts the same way.
TEST_F(ColumnTextTest, ListWithoutTheDirectLookupGivesTheSameTexts) {
  // Makes sure the normal list does offer the direct lookup; otherwise the two results compared
  // below would come from the same path.
  ASSERT_TRUE(Supports<IColumnInfosDirect>(columns));
  item->SetXM("张三");
  item->SetZZLX("201");
  item->SetPropTextByName("ZZHM", "110101199003071234");
  item->SetSRE(rtl::Currency::Parse("8000.5"));
  item->SetSL(rtl::Currency::Parse("20"));
  item->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
  ItemObject(item.Get())->FCGYFS = 5;
  ItemObject(item.Get())->FSFBZ = true;
  const std::vector<std::string> direct = AllTexts(impl, item.Get());

  IPtr<TPlainColumns> plain(TInterfacedObject::Construct<TPlainColumns>());
  // The wrapper serves the very same column objects, so a difference in the texts can come only
  // from the way they are looked up.
  plain->Inner = columns;
  impl->FColumnInfos = IPtr<IColumnInfos>(plain.Get());
  ASSERT_FALSE(Supports<IColumnInfosDirect>(impl->FColumnInfos));
  EXPECT_EQ(AllTexts(impl, item.Get()), direct);
  mgr->SetColumnTextByName(item.Get(), "姓名", "李四");
  mgr->SetColumnTextByName(item.Get(), "证照类型", "外国护照");
  EXPECT_EQ(item->GetXM(), "李四");
  EXPECT_EQ(item->GetZZLX(), "227");

  impl->FColumnInfos = columns;
  // Puts the first values back by text, now through the original list, so that the last comparison
  // can use the same expected texts and shows that nothing of the wrapper lingers.
  mgr->SetColumnTextByName(item.Get(), "姓名", "张三");
  mgr->SetColumnTextByName(item.Get(), "证照类型", "居民身份证");
  EXPECT_EQ(AllTexts(impl, item.Get()), direct);
}

// A column put in place of another at its position is read and written as
// the new column, the first one again once it is back.
TEST_F(ColumnTextTest, ColumnReplacedAtItsPositionIsTheNewOne) {
  item->SetXM("张三");
  item->SetPropTextByName("ZZHM", "X1");
  const int32_t index = columns->IndexOfCaption("姓名");
  IPtr<IColumnInfo> original;
  ASSERT_TRUE(columns->GetColumn(index, original));
  // The same list seen through its general item interface, which offers the replacement of an
  // entry at a position.
  IPtr<IItems> entries = Supports<IItems>(columns);
  ASSERT_TRUE(entries);
  std::string text;
  // Read once with the original column, so that the replacement happens at a position the manager
  // has already used.
  mgr->GetColumnText(item.Get(), index, text);
  EXPECT_EQ(text, "张三");

  IPtr<IColumnInfo> other = Loose("ZZHM", cdtText);
  entries->SetItem(index, other.Get());
  mgr->GetColumnText(item.Get(), index, text);
  EXPECT_EQ(text, "X1");
  mgr->SetColumnText(item.Get(), index, "X2");
  EXPECT_EQ(item->GetZZHM(), "X2");
  EXPECT_EQ(item->GetXM(), "张三");

  entries->SetItem(index, original.Get());
  mgr->GetColumnText(item.Get(), index, text);
  EXPECT_EQ(text, "张三");
}

// A category's own display rule gives the texts of its columns.
class TMarkingManager : public TTestManager {
 public:
  // Wraps the result of the inherited rule in angle brackets, which makes visible whether a text
  // went through this rule.
  void DoGetTextByColumn(const std::string& value, IColumnInfo* column, std::string& text) override {
    TTestManager::DoGetTextByColumn(value, column, text);
    text = "<" + text + ">";
  }
};

TEST_F(ColumnTextTest, CategorysOwnDisplayRuleGivesTheTexts) {
  IPtr<ITaxItemManager> marking = New<ITaxItemManager, TMarkingManager>();
  std::string reserved;
  ASSERT_EQ(marking->Init(reserved), 0);
  IPtr<IColumnInfos> own;
  marking->GetColumnInfos(own);
  item->SetXM("张三");
  item->SetZZLX("201");
  item->SetSRE(rtl::Currency::Parse("8000.5"));
  struct Case {
    std::string caption, text;
  };
  // The total comes back without brackets: it has no property in the record and its text is made
  // without calling the display rule. The income does go through it, which also gives it two
  // decimals.
  for (const Case& c : {Case{"姓名", "<张三>"}, Case{"证照类型", "<居民身份证>"},
                        Case{"收入额", "<8000.50>"}, Case{"税后合计", "8000.5"}}) {
    // The second read must call the overridden rule again, just as the first one did.
    for (int round = 0; round < 2; ++round) {
      std::string text;
      marking->GetColumnText(item.Get(), own->IndexOfCaption(c.caption), text);
      EXPECT_EQ(text, c.text) << c.caption << " " << round;
    }
  }
}

// A display rule that asks for another cell's text while it makes its own
// gets both values right: the outer cell's value is not overwritten by the
// nested one.
class TNestingManager : public TTestManager {
 public:
  // A plain pointer that does not keep the record alive. It must be set before the name column is
  // read, and the test's own item outlives its use.
  ITaxItem* Item = nullptr;
  void DoGetTextByColumn(const std::string& value, IColumnInfo* column, std::string& text) override {
    // Other columns take the inherited rule. This also ends the nesting, since the document type
    // asked for below arrives here and goes no further.
    if (column->GetCaption() != "姓名") return TTestManager::DoGetTextByColumn(value, column, text);
    IPtr<IColumnInfos> own;
    GetColumnInfos(own);
    std::string other;
    GetColumnText(Item, own->IndexOfCaption("证照类型"), other);
    // The value is a reference and is used after the nested read. If both reads shared one buffer,
    // it would now hold 201 instead of the name.
    text = value + "/" + other;
  }
};

TEST_F(ColumnTextTest, DisplayRuleAskingForAnotherCellKeepsItsOwnValue) {
  IPtr<ITaxItemManager> nesting = New<ITaxItemManager, TNestingManager>();
  std::string reserved;
  ASSERT_EQ(nesting->Init(reserved), 0);
  // The cast reaches the Item field, which the manager interface does not have. This local
  // variable hides the fixture's impl for the rest of the test.
  auto* impl = dynamic_cast<TNestingManager*>(nesting.Get());
  ASSERT_NE(impl, nullptr);
  impl->Item = item.Get();
  item->SetXM("张三");
  item->SetZZLX("201");
  IPtr<IColumnInfos> own;
  nesting->GetColumnInfos(own);
  for (int round = 0; round < 2; ++round) {
    std::string text;
    nesting->GetColumnText(item.Get(), own->IndexOfCaption("姓名"), text);
    EXPECT_EQ(text, "张三/居民身份证") << round;
    nesting->GetColumnText(item.Get(), own->IndexOfCaption("收入额"), text);
    EXPECT_EQ(text, "0.00") << round;
  }
}

// Every property of a record shows through its typed getter the text its
// variant shows: the texts its accessors make (a taxpayer's name), dates,
// amounts and integers alike.
TEST_F(ColumnTextTest, TypedTextsOfARecordMatchTheVariantTexts) {
  item->SetXM("张三");
  item->SetPropTextByName("ZZHM", "110101199003071234");
  // Negative and with three decimals, so that the sign and the rounding of both text paths are
  // compared too.
  item->SetSRE(rtl::Currency::Parse("-8000.505"));
  item->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
  // Dates count in days, so the added 0.25 puts six o'clock in the morning behind the date and the
  // text has a time part to show.
  ItemObject(item.Get())->FLRSJ = rtl::EncodeDate(2024, 3, 5) + 0.25;
  ItemObject(item.Get())->FCGYFS = 5;
  const TBusinessObject* object = ItemObject(item.Get());
  int32_t accessors = 0;
  for (int32_t i = 0; i < item->GetPropCount(); ++i) {
    const TPropInfo& prop = object->PropList()[static_cast<size_t>(i)];
    // Counts the properties that have a typed text getter. The check after the loop fails if there
    // were none, as the comparison would then prove little.
    if (prop.GetText) ++accessors;
    std::string text = "stale";
    item->GetPropText(i, text);
    // The expected text is made from the variant value. A property that cannot be read must
    // replace the stale text with an empty one.
    EXPECT_EQ(text, prop.Get ? TBusinessObject::ValueToText(prop, prop.Get(*object)) : "")
        << prop.Name;
  }
  EXPECT_GT(accessors, 0);
}

// ---------------------------------------------------------------- type vocabularies

TEST_F(ColumnTextTest, TypeMaps) {
  // Column data type -> field type -> letter, and back.
  struct Case {
    int32_t colType, fieldType;
    std::string letter;
    // The way back is not a full inverse: wide text and memo both become strings and return as
    // plain text, as does an unknown type.
    int32_t backColType;
  };
  const Case cases[] = {
      {cdtText, dftString, "s", cdtText},       {cdtInteger, dftInteger, "i", cdtInteger},
      {cdtFloat, dftFloat, "f", cdtFloat},      {cdtMoney, dftCurrency, "m", cdtMoney},
      {cdtWideText, dftString, "s", cdtText},   {cdtMemo, dftString, "s", cdtText},
      {cdtDate, dftDate, "d", cdtDate},         {cdtTime, dftTime, "t", cdtTime},
      {cdtDateTime, dftDateTime, "c", cdtDateTime}, {cdtBytes, dftBlob, "b", cdtBytes},
      {cdtRate, dftRate, "a", cdtRate},         {cdtBoolean, dftBoolean, "o", cdtBoolean},
      {12, dftUnknown, "", cdtText},            {-1, dftUnknown, "", cdtText},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(impl->ColTypeToFieldType(c.colType), c.fieldType) << c.colType;
    std::string letter = "stale";
    impl->FieldTypeToTypeLetter(c.fieldType, letter);
    EXPECT_EQ(letter, c.letter) << c.colType;
    EXPECT_EQ(impl->FieldTypeToColType(c.fieldType), c.backColType) << c.colType;
  }
  std::string letter;
  using P = std::pair<int32_t, const char*>;
  // Field types that no column type above leads to, two unknown numbers and one with a high bit
  // set, which is ignored. The letter is not reset between rounds, so 3, right after the memo,
  // must clear its e.
  for (auto [fieldType, expected] : {P{dftSmallint, "i"}, P{dftWideString, "w"}, P{dftMemo, "e"},
                                     P{3, ""}, P{14, ""}, P{0x100 | dftRate, "a"}}) {
    impl->FieldTypeToTypeLetter(fieldType, letter);
    EXPECT_EQ(letter, expected) << fieldType;
  }
  EXPECT_EQ(impl->FieldTypeToColType(0x80 | dftCurrency), cdtMoney);  // low seven bits
  EXPECT_EQ(impl->FieldTypeToColType(dftSmallint), cdtInteger);
  EXPECT_EQ(impl->FieldTypeToColType(dftMemo), cdtText);
}

TEST_F(ColumnTextTest, TypedValuesByLetter) {
  struct Case {
    std::string letter;
    rtl::Variant value;
    // When true, the given value is ignored and replaced by the empty value of the type.
    bool reset;
    int32_t fieldType;
    rtl::VarType type;
    std::string text;
  };
  // Text that does not convert becomes zero or False without an error, so 4.2 as an integer gives
  // 0. An unknown letter leaves the value alone unless a reset is asked for. The reset values have
  // types of their own: a float gives a currency zero and a date with time an integer zero.
  const Case cases[] = {
      {"M", rtl::Variant("12.5"), false, dftCurrency, rtl::VarType::Currency, "12.5"},
      {"m", rtl::Variant("abc"), false, dftCurrency, rtl::VarType::Currency, "0"},
      {"x", rtl::Variant("12.5"), true, dftUnknown, rtl::VarType::Empty, ""},
      {"x", rtl::Variant("12.5"), false, dftUnknown, rtl::VarType::String, "12.5"},
      {"i", rtl::Variant("42"), false, dftInteger, rtl::VarType::Integer, "42"},
      {"i", rtl::Variant("4.2"), false, dftInteger, rtl::VarType::Integer, "0"},
      // A rate keeps its decimals.
      {"a", rtl::Variant("3.00"), false, dftRate, rtl::VarType::Float, "3"},
      {"a", rtl::Variant("3.5"), false, dftRate, rtl::VarType::Float, "3.5"},
      {"f", rtl::Variant("0.125"), false, dftFloat, rtl::VarType::Float, "0.125"},
      {"o", rtl::Variant("True"), false, dftBoolean, rtl::VarType::Boolean, "True"},
      {"o", rtl::Variant("yes"), false, dftBoolean, rtl::VarType::Boolean, "False"},
      {"d", rtl::Variant("2024-03-01"), false, dftDate, rtl::VarType::Date, "2024-03-01"},
      {"d", rtl::Variant("no date"), false, dftDate, rtl::VarType::Date, "1899-12-30"},
      {"w", rtl::Variant(5), false, dftWideString, rtl::VarType::String, "5"},
      {"b", rtl::Variant("raw"), false, dftBlob, rtl::VarType::String, "raw"},
      {"s", rtl::Variant("x"), true, dftString, rtl::VarType::String, ""},
      {"f", rtl::Variant("x"), true, dftFloat, rtl::VarType::Currency, "0"},
      {"o", rtl::Variant("x"), true, dftBoolean, rtl::VarType::Boolean, "False"},
      {"c", rtl::Variant("x"), true, dftDateTime, rtl::VarType::Integer, "0"},
      {"b", rtl::Variant("x"), true, dftBlob, rtl::VarType::Empty, ""},
      {"ms", rtl::Variant("1"), false, dftUnknown, rtl::VarType::String, "1"},
  };
  for (const Case& c : cases) {
    // The conversion works in place, so it gets a copy and the case keeps its input for the
    // failure messages.
    rtl::Variant v = c.value;
    EXPECT_EQ(impl->TextToTypedValue(c.letter, v, c.reset), c.fieldType) << c.letter;
    EXPECT_EQ(v.Type(), c.type) << c.letter << " " << c.value.AsString();
    EXPECT_EQ(v.AsString(), c.text) << c.letter << " " << c.value.AsString();
  }
}

TEST_F(ColumnTextTest, ValueMacros) {
  struct Case {
    rtl::Variant value;
    std::string result;
  };
  // Macros are replaced in a text that starts with a percent sign, several in one text and in
  // either case, so %sdyf%-%SDYF% gives the month twice. With X in front the text stays as it is,
  // and so does an unknown name.
  const Case cases[] = {
      {rtl::Variant("%SDYF%"), "202403"},
      {rtl::Variant("%ZCYF%"), "202403"},
      {rtl::Variant("%KJYF%"), "202404"},
      {rtl::Variant("%KJYWRID%"), "1"},
      {rtl::Variant("%KJYWRBM%"), "110108000001"},
      {rtl::Variant("%CBBZ%"), "0"},
      {rtl::Variant("%sdyf%-%SDYF%"), "202403-202403"},
      {rtl::Variant("X%SDYF%"), "X%SDYF%"},
      {rtl::Variant("%UNKNOWN%"), "%UNKNOWN%"},
      {rtl::Variant(), ""},
  };
  for (const Case& c : cases) {
    rtl::Variant result;
    impl->ReplaceValueMacros(c.value, result);
    EXPECT_EQ(result.AsString(), c.result) << c.value.AsString();
  }
  // A value that is not text has nothing to replace and must keep its type, not come back as the
  // string 7.
  rtl::Variant number(7), result;
  impl->ReplaceValueMacros(number, result);
  EXPECT_EQ(result.Type(), rtl::VarType::Integer);  // passes unchanged
}

}  // namespace
}  // namespace tax::testing
