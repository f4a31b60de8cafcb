// Column configurations: the shipped test configuration and its lookups,
// every refusal of a file (with the file named in the reason and in the
// host's log), columns added by code, and the list made under the class key
// of IItems.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/f_ColumnIntf.h"
#include "frame/f_ListIntf.h"
#include "host/column/ColumnInfos.h"
#include "host/core/Host.h"
#include "host/core/HostObjects.h"
#include "host/core/LogService.h"

namespace {

using tax::IPtr;

// Loads column lists from XML, then queries and changes them through their interfaces. The fixture
// gives each test a fresh list and a private temporary folder. The count 17 and positions such as
// 10 for SRE belong to the shipped configuration, so an edit to that file moves the expectations
// here. The same object is seen from two sides, as a column list and as a plain item list, and the
// later tests change it through one side and read it through the other. Two tests also start a
// host, one for its log and one for its factory.
const std::string kTestConfig = std::string(TAX_DATA_DIR) + "/config/TESTB.xml";

class ColumnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer and
    // pattern then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "columntest-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    columns_ = IPtr<host::TColumnInfos>(tax::TInterfacedObject::Construct<host::TColumnInfos>());
  }
  void TearDown() override {
    columns_ = nullptr;
    std::filesystem::remove_all(dir_);
  }

  // A file of the temporary folder holding text.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // ASSERT macros need a function returning void, so a miss is only recorded here and the test
  // runs on; the pointer returned may then be null.
  IPtr<tax::IColumnInfo> Column(const std::string& field) {
    IPtr<tax::IColumnInfo> c;
    EXPECT_TRUE(columns_->FindByFieldName(field, c)) << field;
    return c;
  }

  std::string dir_;
  IPtr<host::TColumnInfos> columns_;
};

TEST_F(ColumnTest, TestConfigurationLoadsWithEverySetting) {
  ASSERT_TRUE(columns_->LoadFromFile(kTestConfig)) << columns_->GetLastError();
  EXPECT_EQ(columns_->GetCount(), 17);
  EXPECT_EQ(columns_->GetFileName(), kTestConfig);
  EXPECT_EQ(columns_->GetLastError(), "");

  IPtr<tax::IColumnInfo> c = Column("QSRQ");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetCaption(), "所得期间起");
  EXPECT_EQ(c->GetDataType(), tax::cdtDate);
  EXPECT_EQ(c->GetFieldDataType(), tax::cdtDate);  // follows the display type
  EXPECT_TRUE(c->GetIsKey());
  EXPECT_TRUE(c->GetIsItemKey());
  EXPECT_EQ(c->GetWidth(), 90);
  EXPECT_TRUE(c->GetVisible());

  // The field type is set apart from the display type here, so it does not follow it as QSRQ's
  // does.
  c = Column("SL");
  EXPECT_EQ(c->GetDataType(), tax::cdtRate);
  EXPECT_EQ(c->GetFieldDataType(), tax::cdtMoney);
  // GetName gives the configured name, empty here, while GetPropName falls back to the field name;
  // the two are not interchangeable.
  EXPECT_EQ(c->GetName(), "");
  EXPECT_EQ(c->GetPropName(), "SL");
  EXPECT_FALSE(c->GetIsKey());

  c = Column("KJYWRID");
  // Loading keeps the text between percent signs as it stands; nothing is put in its place at this
  // stage.
  EXPECT_EQ(c->GetDefaultValue().AsString(), "%KJYWRID%");
  EXPECT_FALSE(c->GetVisible());
  EXPECT_TRUE(Column("SRE")->GetDefaultValue().IsEmpty());
  EXPECT_EQ(Column("XZCS")->GetTableTag(), "BG");
  EXPECT_TRUE(Column("ZZHM")->GetSheetFormatFlag());
  EXPECT_FALSE(Column("XM")->GetSheetFormatFlag());
}

TEST_F(ColumnTest, LookupsByCaptionNameAndField) {
  ASSERT_TRUE(columns_->LoadFromFile(kTestConfig)) << columns_->GetLastError();
  struct Case {
    const char* what;
    int32_t got;
    int32_t expected;
  };
  // The lookups run while this table is built; the loop below only compares and reports. SFHJ
  // shows the difference between the two keys: it has a name but no field, so it is found by name
  // at 15 and by field at -1.
  const Case cases[] = {
      {"caption", columns_->IndexOfCaption("收入额"), 10},
      {"caption through IndexOf", columns_->IndexOf("收入额"), 10},
      {"field ignores case", columns_->IndexOfFieldName("sre"), 10},
      {"name is the field when no name is given", columns_->IndexOfName("Sre"), 10},
      {"name of a column that is not stored", columns_->IndexOfName("SFHJ"), 15},
      {"a column that is not stored has no field", columns_->IndexOfFieldName("SFHJ"), -1},
      {"unknown caption", columns_->IndexOfCaption("无此列"), -1},
      {"unknown name", columns_->IndexOfName("NONE"), -1},
      {"empty name", columns_->IndexOfName(""), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  EXPECT_EQ(columns_->GetCaptionByFieldName("sjynse"), "实际应纳税额");
  // A miss gives an empty text and raises nothing, so a caller must check for "" itself.
  EXPECT_EQ(columns_->GetCaptionByFieldName("SFHJ"), "");
  EXPECT_EQ(columns_->GetFieldNameByCaption("税率"), "SL");
  EXPECT_EQ(columns_->GetFieldNameByCaption("税后合计"), "");
  IPtr<tax::IColumnInfo> c;
  EXPECT_TRUE(columns_->FindByColumnName("BMID", c));
  EXPECT_EQ(c->GetSize(), 40);
  // c still holds the BMID column from the lookup above. A miss must clear it, or a caller that
  // ignores the result would go on with the wrong column.
  EXPECT_FALSE(columns_->FindByColumnName("NONE", c));
  EXPECT_FALSE(c);
  // The three positional getters agree; outside the list there is none.
  IPtr<tax::IColumnInfo> a, b;
  ASSERT_TRUE(columns_->GetColumn(3, c));
  ASSERT_TRUE(columns_->GetItem(3, a));
  ASSERT_TRUE(columns_->GetColumnInfo(3, b));
  EXPECT_EQ(c->GetFieldName(), "XM");
  // Compared by address: the getters must hand out the same object, not equal copies.
  EXPECT_EQ(a.Get(), c.Get());
  EXPECT_EQ(b.Get(), c.Get());
  // With 17 columns the last valid position is 16, so 17 is the first one past the end.
  EXPECT_FALSE(columns_->GetColumn(17, c));
  EXPECT_FALSE(columns_->GetColumn(-1, c));
}

TEST_F(ColumnTest, RefusedFilesLeaveTheListAndNameFileAndReason) {
  // The parameter is one letter followed by the field or name, so the limit of 40 leaves 39
  // characters for either of them.
  const std::string longField(40, 'F');  // letter + 40 = 41 characters
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // Each reason is only a fragment of the message, so the wording around it may change. Duplicate
  // fields are compared without regard to case: SRE and sre collide.
  const Case cases[] = {
      {"field no identifier", R"(<columns><column field="SRE;DROP"/></columns>)", "not an SQL identifier"},
      {"field with a blank", R"(<columns><column field="S RE"/></columns>)", "not an SQL identifier"},
      {"name no identifier", R"(<columns><column name="1ABC" field="A"/></columns>)", "not an SQL identifier"},
      {"parameter of 41 characters", "<columns><column field=\"" + longField + "\"/></columns>", "longer than 40"},
      {"long name makes the parameter", "<columns><column field=\"A\" name=\"" + longField + "\"/></columns>",
       "longer than 40"},
      {"duplicate field", R"(<columns><column field="SRE"/><column caption="x" field="sre"/></columns>)",
       "given twice"},
      {"neither name nor field", R"(<columns><column caption="空"/></columns>)", "neither a name nor a field"},
      {"malformed XML", R"(<columns><column field="A"></columns>)", "malformed XML"},
      {"not XML at all", "plain text", "malformed XML"},
      {"other root", R"(<cols><column field="A"/></cols>)", "not <columns>"},
      {"other element", R"(<columns><col field="A"/></columns>)", "unexpected element <col>"},
      {"unknown attribute", R"(<columns><column feild="A"/></columns>)", "unknown attribute \"feild\""},
      {"repeated attribute", R"(<columns><column field="A" field="B"/></columns>)", "given twice"},
      {"data type out of range", R"(<columns><column field="A" type="12"/></columns>)", "data type from 0 to 11"},
      {"data type no number", R"(<columns><column field="A" fieldType="m"/></columns>)", "data type from 0 to 11"},
      {"flag no flag", R"(<columns><column field="A" key="yes"/></columns>)", "not a flag"},
      {"negative width", R"(<columns><column field="A" width="-5"/></columns>)", "whole number"},
  };
  for (const Case& c : cases) {
    // The good file is loaded again for each case, so every refusal starts from the same 17
    // columns and one case cannot affect the next. A load must be all or nothing: after a refusal
    // the columns and the file name are still those of the last good load, and only the error text
    // is new.
    ASSERT_TRUE(columns_->LoadFromFile(kTestConfig));
    const std::string path = Write("bad.xml", c.text);
    EXPECT_FALSE(columns_->LoadFromFile(path)) << c.what;
    const std::string error = columns_->GetLastError();
    EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(columns_->GetCount(), 17) << c.what;  // unchanged
    EXPECT_EQ(columns_->GetFileName(), kTestConfig) << c.what;
  }

  // Here there is no text to parse, yet the message must have the same make-up as for a bad file:
  // the path and the cause.
  const std::string missing = dir_ + "/none.dat";
  EXPECT_FALSE(columns_->LoadFromFile(missing));
  EXPECT_NE(columns_->GetLastError().find(missing), std::string::npos);
  EXPECT_NE(columns_->GetLastError().find("does not exist"), std::string::npos);
}

TEST_F(ColumnTest, EdgesThatLoad) {
  // A 40-character parameter, a ".dat" file, flags as words, an empty list.
  const std::string field(39, 'F');
  // The letter and 39 characters make exactly the 40 allowed. The XML declaration and the comment
  // before the root are passed over, and the second column has a name but no field, which is
  // enough to be accepted.
  const std::string path = Write("EDGE.dat", "<?xml version=\"1.0\"?>\n<!-- edge -->\n<columns>"
                                             "<column caption=\"长\" field=\"" + field + "\" key=\"true\" visible=\"false\"/>"
                                             "<column caption=\"显示\" name=\"SFHJ\"/></columns>");
  ASSERT_TRUE(columns_->LoadFromFile(path)) << columns_->GetLastError();
  EXPECT_EQ(columns_->GetCount(), 2);
  IPtr<tax::IColumnInfo> c = Column(field);
  EXPECT_TRUE(c->GetIsKey());
  EXPECT_FALSE(c->GetVisible());

  // An empty root is a valid configuration: it replaces the two columns with none, where a refused
  // file would have left them in place.
  ASSERT_TRUE(columns_->LoadFromFile(Write("EMPTY.xml", "<columns/>")));
  EXPECT_EQ(columns_->GetCount(), 0);
}

TEST_F(ColumnTest, RefusalIsWrittenToTheHostLog) {
  std::string work = dir_ + "/host";
  std::string path = Write("bad.dat", R"(<columns><column field="a-b"/></columns>)");
  {
    // The list was made in SetUp, before this host, and its refusal must still reach the log of
    // the host running at the time of the call. The block ends the host before the log file is
    // read.
    host::Host h(host::HostOptions{work, false});
    EXPECT_FALSE(columns_->LoadFromFile(path));
  }
  std::ifstream in(host::THostLogService::LogFileFor(work));
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("[TColumnInfos.LoadFromFile]"), std::string::npos) << log;
  EXPECT_NE(log.find(path), std::string::npos) << log;
}

TEST_F(ColumnTest, AddChecksTheColumnAsAFileWould) {
  ASSERT_TRUE(columns_->LoadFromFile(kTestConfig));
  auto make = [&](const std::string& name, const std::string& field) {
    IPtr<tax::IColumnInfo> c;
    // NewColumn only makes the object; it is not in the list yet, so it can take bad values here
    // and is checked when Add gets it.
    columns_->NewColumn(c);
    c->SetCaption("新列");
    c->SetName(name);
    c->SetFieldName(field);
    return c;
  };
  // The temporary pointer returned by make lives until the end of the full expression, so the raw
  // pointer from Get stays valid during the call.
  EXPECT_EQ(columns_->Add(make("", "SRE").Get()), -1);  // the list has that field
  EXPECT_NE(columns_->GetLastError().find("given twice"), std::string::npos);
  EXPECT_EQ(columns_->Add(make("X Y", "").Get()), -1);
  EXPECT_NE(columns_->GetLastError().find("not an SQL identifier"), std::string::npos);
  // The cast gives the null the type of a column, so the column form of Add is the one called.
  EXPECT_EQ(columns_->Add(static_cast<tax::IColumnInfo*>(nullptr)), -1);

  IPtr<tax::IColumnInfo> ok = make("", "YNSE");
  ok->SetFieldDataType(tax::cdtMoney);
  // Add returns the new position: 17 columns stand at 0 to 16, so this one goes to 17. Success
  // also clears the error text that the refusals left.
  EXPECT_EQ(columns_->Add(ok.Get()), 17);
  EXPECT_EQ(columns_->GetLastError(), "");
  EXPECT_EQ(columns_->IndexOfFieldName("YNSE"), 17);
}

TEST_F(ColumnTest, ListMadeUnderTheItemsKeyIsAlsoTheColumnList) {
  host::Host h(host::HostOptions{dir_ + "/host", false});
  IPtr<tax::IInterface> obj;
  // The object is asked for as IItems under the GUID text of IItems; the same object must then
  // answer for IColumnInfos too, which Supports finds out.
  ASSERT_TRUE(h.Factory()->CreateObject(tax::GUIDToString(tax::IItems::IID), tax::IItems::IID, obj));
  IPtr<tax::IItems> items = tax::Supports<tax::IItems>(obj);
  IPtr<tax::IColumnInfos> columns = tax::Supports<tax::IColumnInfos>(obj);
  ASSERT_TRUE(items);
  ASSERT_TRUE(columns);

  ASSERT_TRUE(columns->LoadFromFile(kTestConfig)) << columns->GetLastError();
  EXPECT_EQ(items->GetCount(), 17);
  IPtr<tax::IInterface> first;
  items->GetItem(0, first);
  EXPECT_EQ(tax::Supports<tax::IColumnInfo>(first)->GetFieldName(), "KJYWRID");

  // Used as a plain item list it holds anything; the column side skips
  // entries that are no columns.
  IPtr<tax::IErrorInfo> other = tax::New<tax::IErrorInfo, host::THostErrorInfo>();
  EXPECT_EQ(items->Add(other.Get()), 17);
  // The count takes in every entry, column or not, so a loop up to GetCount must expect GetColumn
  // to return false on the way.
  EXPECT_EQ(columns->GetCount(), 18);
  IPtr<tax::IColumnInfo> c;
  EXPECT_FALSE(columns->GetColumn(17, c));
  // An entry that is no column has no caption; it must not be taken for a column with an empty
  // one.
  EXPECT_EQ(columns->IndexOfCaption(""), -1);
  items->Clear();
  EXPECT_EQ(columns->GetCount(), 0);
}

// A column found once at a position is found again cheaply; whatever
// replaces, moves or removes the entry there is what the next lookup finds.
TEST_F(ColumnTest, ColumnAtAPositionFollowsTheListsChanges) {
  ASSERT_TRUE(columns_->LoadFromFile(kTestConfig));
  tax::IItems* items = columns_.Get();
  // Asks the list anew on each call and turns a false result into "(none)", so each step below can
  // be checked with one comparison.
  auto fieldAt = [&](int32_t index) {
    IPtr<tax::IColumnInfo> c;
    return columns_->GetColumn(index, c) ? c->GetFieldName() : std::string("(none)");
  };
  // These lookups come before the first change on purpose: without them the checks after Exchange
  // would be first lookups and could not show a stale result.
  EXPECT_EQ(fieldAt(0), "KJYWRID");
  const std::string second = fieldAt(1);
  EXPECT_EQ(fieldAt(0), "KJYWRID");

  items->Exchange(0, 1);
  EXPECT_EQ(fieldAt(0), second);
  EXPECT_EQ(fieldAt(1), "KJYWRID");

  IPtr<tax::IColumnInfo> fresh;
  columns_->NewColumn(fresh);
  fresh->SetFieldName("YNSE");
  items->SetItem(0, fresh.Get());
  EXPECT_EQ(fieldAt(0), "YNSE");
  // The list holds the object itself, so a rename needs no SetItem; a field text remembered from
  // the lookup before would be wrong here.
  fresh->SetFieldName("YNSE2");  // the same column renamed
  EXPECT_EQ(fieldAt(0), "YNSE2");

  IPtr<tax::IErrorInfo> other = tax::New<tax::IErrorInfo, host::THostErrorInfo>();
  items->SetItem(1, other.Get());
  EXPECT_EQ(fieldAt(1), "(none)");
  // The same column now stands at 0 and 1. SetItem on the item side takes it, whereas Add refuses
  // a field the list already has.
  items->SetItem(1, fresh.Get());
  EXPECT_EQ(fieldAt(1), "YNSE2");

  // The count is taken before the deletion, so count - 1 is the old last position and lies just
  // past the end afterwards.
  const int32_t count = columns_->GetCount();
  items->Delete(count - 1);
  EXPECT_EQ(fieldAt(count - 1), "(none)");
  items->Clear();
  EXPECT_EQ(fieldAt(0), "(none)");
  EXPECT_EQ(columns_->GetCount(), 0);
}

// A column of a class other than ours names its property only through
// GetPropName.
class TOtherColumn : public host::TColumnInfo {
 public:
  std::string GetPropName() override { return "OTHER"; }
};

// The direct lookup finds at every position what GetColumn finds, with the
// property name as GetPropName gives it, through every change of the list
// and of the column; a column of another class comes without a name.
TEST_F(ColumnTest, DirectLookupAgreesWithGetColumn) {
  ASSERT_TRUE(columns_->LoadFromFile(kTestConfig));
  IPtr<tax::IColumnInfosDirect> direct = tax::Supports<tax::IColumnInfosDirect>(columns_);
  ASSERT_TRUE(direct);
  tax::IItems* items = columns_.Get();
  // "(none)", or the property name the direct lookup gives ("?" for none).
  auto peek = [&](int32_t index) -> std::string {
    const std::string* name = nullptr;
    // PeekColumn gives a bare pointer that is not released here, and a pointer to the name text.
    // Both are used before the list changes again, and the name is returned as a copy.
    tax::IColumnInfo* column = direct->PeekColumn(index, name);
    IPtr<tax::IColumnInfo> held;
    const bool found = columns_->GetColumn(index, held);
    EXPECT_EQ(column, held.Get()) << index;
    EXPECT_EQ(column != nullptr, found) << index;
    if (!column) {
      // Without a column the name pointer must be null as well, so a caller can never read the
      // name of an earlier entry.
      EXPECT_EQ(name, nullptr) << index;
      return "(none)";
    }
    // A column without a direct name is a valid answer, not a miss: the caller has to ask
    // GetPropName instead.
    if (!name) return "?";
    EXPECT_EQ(*name, column->GetPropName()) << index;
    return *name;
  };
  for (int32_t i = 0; i < columns_->GetCount(); ++i) EXPECT_NE(peek(i), "(none)") << i;
  EXPECT_EQ(peek(-1), "(none)");
  EXPECT_EQ(peek(columns_->GetCount()), "(none)");

  IPtr<tax::IColumnInfo> fresh;
  columns_->NewColumn(fresh);
  fresh->SetFieldName("YNSE");
  items->SetItem(0, fresh.Get());
  EXPECT_EQ(peek(0), "YNSE");  // no name: the field stands for it
  fresh->SetName("SE");
  EXPECT_EQ(peek(0), "SE");
  // With the name cleared the field counts again, and it changes in the next line. A name text
  // kept from an earlier peek would show SE or YNSE instead of YNSE2.
  fresh->SetName("");
  fresh->SetFieldName("YNSE2");
  EXPECT_EQ(peek(0), "YNSE2");

  // Moves fresh from position 0 to 1, so the name must travel with the column and not stay with
  // the position.
  items->Exchange(0, 1);
  EXPECT_EQ(peek(1), "YNSE2");
  IPtr<tax::IErrorInfo> other = tax::New<tax::IErrorInfo, host::THostErrorInfo>();
  items->SetItem(1, other.Get());
  EXPECT_EQ(peek(1), "(none)");
  // TOtherColumn derives from TColumnInfo, so a check that accepts derived classes would hand out
  // the inherited name and miss the override. The exact class has to decide, which gives "?" here.
  IPtr<tax::IColumnInfo> foreign(tax::TInterfacedObject::Construct<TOtherColumn>());
  items->SetItem(1, foreign.Get());
  EXPECT_EQ(peek(1), "?");
  EXPECT_EQ(foreign->GetPropName(), "OTHER");

  items->Clear();
  EXPECT_EQ(peek(0), "(none)");
}

}  // namespace
