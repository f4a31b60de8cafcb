// The save filter: the keys of the open month's stored records, read from
// the table or from one revision of the change table, and the INSERT save
// that writes an already stored key as an UPDATE.
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "host/global/GlobalAccess.h"
#include "rtl/HashedStringList.h"
#include "rtl/Text.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

// A test item keyed the way the test configuration marks its item-key
// columns (NSRID and SDXM), so that the filter recognises stored records.
class TKeyedItem : public TTestItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void GetItemKey(std::string& key) override { key = GetNSRID() + "_" + GetSDXM(); }
};

const TClassInfo TKeyedItem::ClassInfo =
    MakeClassInfo<TKeyedItem, TTestItem>("TKeyedItem", &TTestItem::Props);

class SaveFilterTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    std::string error;
    ASSERT_EQ(host->Session().Config().SetValue("UseFastSave", "0", error), 0) << error;
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    cbbz = std::to_string(sb->GetCBBZ());
    InitManager();
  }
  void Stored(const std::string& table, const std::string& nsrid, const std::string& sdyf,
              int kjywrid = 1, const std::string& extraColumns = "",
              const std::string& extraValues = "") {
    Exec("INSERT INTO " + table + "(KJYWRID, NSRID, SDXM, SDYF, CBBZ, SRE, QSRQ, ZZRQ" +
         extraColumns + ") VALUES (" + std::to_string(kjywrid) + ", '" + nsrid + "', '0101', '" +
         sdyf + "', " + cbbz + ", 100, '2024-03-01', '2024-03-31'" + extraValues + ")");
  }
  IPtr<IColumnInfo> Column(const std::string& field) {
    IPtr<IColumnInfo> column;
    impl->FColumnInfos->GetColumn(impl->FColumnInfos->IndexOfFieldName(field), column);
    return column;
  }
  // The filter's entries, joined by ",".
  std::string Filter(const std::string& params) {
    rtl::THashedStringList filter;
    filter.Add("stale");
    if (impl->CreateSaveFilter(filter, nullptr, params) != 0) return "<failed> " + ErrorText();
    std::string text;
    for (size_t i = 0; i < filter.Count(); ++i) text += (i ? "," : "") + filter.Strings(i);
    return text;
  }
  IPtr<ITaxItem> Keyed(const std::string& nsrid, const std::string& xm, const char* sre) {
    IPtr<ITaxItem> item = New<ITaxItem, TKeyedItem>();
    item->SetKJYWRID(1);
    item->SetSDXM("0101");
    item->SetSDYF("202403");
    item->SetKJYF("202404");
    item->SetNSRID(nsrid);
    item->SetXM(xm);
    item->SetSRE(rtl::Currency::Parse(sre));
    return item;
  }
  std::string SaveType(ITaxItem* item) {
    std::string value;
    item->GetTagValue("SAVETYPE", value);
    return value;
  }
  std::string cbbz;
};

// Only the open month's records of the agent count; a date key column is
// written "yyyy-mm-dd".
TEST_F(SaveFilterTest, KeysOfTheMonthsRecords) {
  Stored("TESTMXB", "N12", "202403");
  Stored("TESTMXB", "N13", "202402");
  Stored("TESTMXB", "N14", "202403", 2);
  EXPECT_EQ(Filter(""), "N12_0101");
  Column("QSRQ")->SetIsItemKey(true);
  Column("ZZRQ")->SetIsItemKey(true);
  EXPECT_EQ(Filter(""), "N12_0101_2024-03-01_2024-03-31");
  // A date-time column counts by its day.
  Exec("UPDATE TESTMXB SET LRSJ='2024-03-05 08:30:00'");
  Column("LRSJ")->SetIsItemKey(true);
  EXPECT_EQ(Filter(""), "N12_0101_2024-03-01_2024-03-31_2024-03-05");
  Column("LRSJ")->SetIsItemKey(false);
  for (const char* field : {"NSRID", "SDXM", "QSRQ", "ZZRQ"}) Column(field)->SetIsItemKey(false);
  // No key column: every stored row gives the empty key, which no item has.
  Stored("TESTMXB", "N15", "202403");
  EXPECT_EQ(Filter(""), ",");
}

TEST_F(SaveFilterTest, ChangeTableRevision) {
  Stored("TESTMXBBG", "B1", "202403", 1, ", XZCS", ", 1");
  Stored("TESTMXBBG", "B2", "202403", 1, ", XZCS", ", 2");
  Stored("TESTMXB", "T1", "202403");
  struct Case {
    const char* params;
    const char* keys;
  };
  for (const Case& c : {Case{"", "T1_0101"}, Case{"SAVEBG=1;", "B1_0101,B2_0101"},
                        Case{"SAVEBG=1;XZCS=2;", "B2_0101"}, Case{"SAVEBG=1;XZCS=3;", ""}}) {
    SCOPED_TRACE(c.params);
    EXPECT_EQ(Filter(c.params), c.keys);
  }
}

// An INSERT save of three items, one of whose keys is stored: two INSERTs and
// one UPDATE of the stored row, each item's Tag telling which.
TEST_F(SaveFilterTest, InsertOfAStoredKeyBecomesAnUpdate) {
  Stored("TESTMXB", "N2", "202403");
  IPtr<ITaxItem> a = Keyed("N1", "张一", "10"), b = Keyed("N2", "李二", "20"),
                 c = Keyed("N3", "王三", "30");
  IPtr<ITaxItems> items = New<ITaxItems, TTaxItems>();
  for (ITaxItem* item : {a.Get(), b.Get(), c.Get()}) items->AddTaxItem(item);
  ASSERT_EQ(mgr->SaveObjects(items.Get(), "SAVETYPE=INSERT;", nullptr), 0) << ErrorText();
  EXPECT_EQ(SaveType(a.Get()), "INSERT");
  EXPECT_EQ(SaveType(b.Get()), "UPDATE");
  EXPECT_EQ(SaveType(c.Get()), "INSERT");
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID||':'||SRE) FROM (SELECT * FROM TESTMXB ORDER BY NSRID)"),
            "N1:10,N2:20,N3:30");
  std::string log;
  LoadTextFromFile(ErrorText(), log);
  EXPECT_NE(log.find("共处理[3]条信息，其中新增[2]条，修改[1]条，删除[0]条。"), std::string::npos)
      << log;
}

// A filter that cannot be read ends the save before any item is written.
TEST_F(SaveFilterTest, UnreadableFilterStopsTheSave) {
  Column("NSRID")->SetFieldName("NO_SUCH_COLUMN");
  EXPECT_EQ(Filter(""), "<failed> 查询数据库信息失败！");
  EXPECT_EQ(ErrorCode(), 2002007);
  IPtr<ITaxItems> items = New<ITaxItems, TTaxItems>();
  items->AddTaxItem(Keyed("N1", "张一", "10").Get());
  EXPECT_EQ(mgr->SaveObjects(items.Get(), "SAVETYPE=INSERT;", nullptr), -1);
  EXPECT_EQ(ErrorCode(), 2002007);
  EXPECT_EQ(Scalar("SELECT count(*) FROM TESTMXB"), "0");
}

}  // namespace
}  // namespace tax::testing
