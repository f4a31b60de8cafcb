// The dataset loader on a real SQLite table: lazy steps, the column map,
// the failures of a row and the month totals.
#include <functional>
#include <vector>

#include "frame/f_ListImpl.h"
#include "host/column/ColumnInfos.h"
#include "item_fixture.h"
#include "rtl/Exception.h"

namespace tax::testing {
namespace {

constexpr int kRows = 120;

// What the loader asked of its OnNewTaxItem event.
struct EventLog {
  int calls = 0;
  std::vector<std::string> nsrids;
  int failAt = 0;  // the call that answers failAtCode with the reason
  std::string reason;
  bool noItem = false;
};

class LoaderTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Exec(
        "CREATE TABLE LOADTEST (ID INTEGER PRIMARY KEY, NSRID TEXT, SDXM TEXT, SDYF TEXT, "
        "SRE REAL, SJYNSE REAL, QSRQ TEXT, TAG TEXT, NOPROP TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) "
        "INSERT INTO LOADTEST SELECT i, 'N' || i, '0101', '202403', i * 10.5, i * 0.25, "
        "'2024-03-01', 'STATE=9;', 'x' FROM n;");
    columns = New<IColumnInfos, host::TColumnInfos>();
    AddColumn("", "NSRID");
    AddColumn("", "SDXM");
    AddColumn("", "SDYF");
    AddColumn("", "SRE");
    AddColumn("", "SJYNSE");
    AddColumn("", "QSRQ");
    AddColumn("NoSuchProp", "NOPROP");  // a property the items do not have
    // TAG has no configured column.
  }
  void TearDown() override {
    columns = nullptr;
    CoreTest::TearDown();
  }

  void AddColumn(const std::string& name, const std::string& field) {
    IPtr<IColumnInfo> column;
    columns->NewColumn(column);
    column->SetName(name);
    column->SetFieldName(field);
    ASSERT_GE(columns->Add(column.Get()), 0) << columns->GetLastError();
  }

  IPtr<IDBQuery> Open(const std::string& sql) {
    IPtr<IDBQuery> query;
    Host().Database()->NewQuery(false, query);
    EXPECT_TRUE(query->OpenSQL(sql)) << query->GetErrorText();
    return query;
  }

  TNewTaxItemEvent EventFor(EventLog& log) {
    return [&log](IPtr<ITaxItem>& item, const std::string& sdxm, const std::string& nsrid,
                  bool checkTaxpayer, std::string& msg) -> int32_t {
      ++log.calls;
      log.nsrids.push_back(nsrid);
      EXPECT_TRUE(checkTaxpayer);
      if (log.calls == log.failAt) {
        msg = log.reason;
        return -1;
      }
      if (!log.noItem) {
        item = NewItem();
        item->SetSDXM(sdxm);
      }
      return 0;
    };
  }

  // A loader bound to the table's rows in id order.
  IPtr<IQueryTaxItems> Loader(int32_t fetchCount, EventLog& log, bool withPropList = true,
                              const std::string& sql = "SELECT * FROM LOADTEST ORDER BY ID") {
    IPtr<IQueryTaxItems> loader = TQueryTaxItems::CreateLoader(columns.Get(), fetchCount);
    loader->SetOnNewTaxItem(EventFor(log));
    query = Open(sql);
    const TPropList* props = withPropList ? TTaxItem::Props() : nullptr;
    loader->SetLoadProps(query.Get(), props, props ? static_cast<int32_t>(props->size()) : 0);
    return loader;
  }

  static int32_t Held(const IPtr<IQueryTaxItems>& loader) {
    return dynamic_cast<TQueryTaxItems*>(loader.Get())->HeldCount();
  }

  static std::string Failure(const std::function<void()>& op) {
    try {
      op();
    } catch (const rtl::Exception& e) {
      return e.what();
    }
    return "no exception";
  }

  IPtr<IColumnInfos> columns;
  IPtr<IDBQuery> query;
};

TEST_F(LoaderTest, RowsBecomeItemsInStepsOfFetchCount) {
  EventLog log;
  IPtr<IQueryTaxItems> loader = Loader(50, log);
  EXPECT_EQ(loader->GetCount(), kRows);
  IPtr<ITaxItem> item;
  loader->GetTaxItem(kRows, item);  // beyond the rows: none, nothing read
  EXPECT_FALSE(item);
  EXPECT_EQ(log.calls, 0);

  loader->GetTaxItem(0, item);
  EXPECT_EQ(item->GetNSRID(), "N1");
  EXPECT_EQ(Held(loader), 50);

  loader->GetTaxItem(60, item);
  EXPECT_EQ(Held(loader), 100);
  EXPECT_EQ(item->GetNSRID(), "N61");
  EXPECT_EQ(log.nsrids[60], "N61");  // the event gets the row's NSRID
  EXPECT_EQ(item->GetSDXM(), "0101");
  EXPECT_EQ(item->GetSDYF(), "202403");
  EXPECT_EQ(item->GetSRE(), Money("640.5"));
  EXPECT_EQ(item->GetQSRQ(), rtl::EncodeDate(2024, 3, 1));
  EXPECT_EQ(loader->GetCount(), kRows);
  EXPECT_TRUE(query->Active());

  loader->GetTaxItem(119, item);
  EXPECT_EQ(item->GetNSRID(), "N120");
  EXPECT_EQ(log.calls, kRows);
  EXPECT_FALSE(query->Active());  // closed after its last row
  EXPECT_EQ(loader->GetCount(), kRows);
  loader->GetTaxItem(kRows, item);
  EXPECT_FALSE(item);
}

TEST_F(LoaderTest, ColumnsTravelThroughTheColumnConfiguration) {
  for (bool withPropList : {true, false}) {
    SCOPED_TRACE(withPropList ? "property positions" : "property names");
    EventLog log;
    IPtr<IQueryTaxItems> loader = Loader(10, log, withPropList);
    IPtr<ITaxItem> item;
    loader->GetTaxItem(2, item);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetSRE(), Money("31.5"));
    EXPECT_EQ(item->GetSJYNSE(), Money("0.75"));
    EXPECT_EQ(item->GetNSRID(), "N3");
    EXPECT_EQ(item->GetTag(), "");  // the TAG column is not configured
  }
}

TEST_F(LoaderTest, RowFailuresNameTheirReason) {
  struct Case {
    const char* name;
    std::function<void(EventLog&, IQueryTaxItems&)> setup;
    const char* sql;
    std::string message;
    int32_t held;  // items held after the failure
  };
  const Case cases[] = {
      {"no SDXM column", [](EventLog&, IQueryTaxItems&) {}, "SELECT ID, NSRID, SRE FROM LOADTEST",
       "TQueryTaxItems从数据集获取数据出错：数据集中[所得项目]字段不存在！", 0},
      {"event refuses the second row",
       [](EventLog& log, IQueryTaxItems&) {
         log.failAt = 2;
         log.reason = "纳税人[N2]不存在";
       },
       nullptr, "TQueryTaxItems从数据集获取[0101]数据出错：纳税人[N2]不存在", 1},
      {"event gives no item", [](EventLog& log, IQueryTaxItems&) { log.noItem = true; }, nullptr,
       "TQueryTaxItems从OnNewTaxItem中创建[0101]税项失败。", 0},
      {"no event", [](EventLog&, IQueryTaxItems& l) { l.SetOnNewTaxItem(nullptr); }, nullptr,
       "TQueryTaxItems的OnNewTaxItem属性未设置，无法查询数据！", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    IPtr<IQueryTaxItems> loader = c.sql ? Loader(1, log, true, c.sql) : Loader(1, log);
    c.setup(log, *loader);
    EXPECT_EQ(loader->GetCount(), kRows);
    const std::string message = Failure([&] {
      IPtr<ITaxItem> item;
      loader->GetTaxItem(1, item);
    });
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(Held(loader), c.held);
  }
}

// The manager reads the month totals with a second query and sets them:
// loading rows lazily must not replace them by the sums of the rows loaded.
TEST_F(LoaderTest, MonthTotalsSurviveLazyLoading) {
  EventLog log;
  IPtr<IQueryTaxItems> loader = Loader(50, log);
  IPtr<IDBQuery> totals =
      Open("SELECT SUM(SRE) AS TotalSRE, SUM(SJYNSE) AS TotalSJYNSE FROM LOADTEST");
  IPtr<IDBFields> fields;
  totals->GetFields(fields);
  IPtr<IDBField> sre, sjynse;
  fields->FieldByName("TotalSRE", sre);
  fields->FieldByName("TotalSJYNSE", sjynse);
  loader->SetTotals(sre->AsCurrency(), sjynse->AsCurrency());
  const rtl::Currency totalSRE = Money("76230"), totalSJYNSE = Money("1815");
  EXPECT_EQ(loader->GetTotalSRE(), totalSRE);

  IPtr<ITaxItem> item;
  loader->GetTaxItem(0, item);
  EXPECT_EQ(loader->GetTotalSRE(), totalSRE);
  EXPECT_EQ(loader->GetTotalSJYNSE(), totalSJYNSE);
  EXPECT_EQ(loader->IndexOfNSRID("N50"), 49);  // the hashes are rebuilt all the same
  loader->GetTaxItem(119, item);
  EXPECT_EQ(loader->SortBy("SRE", "", false, true), 0);  // reordering keeps them too
  EXPECT_EQ(loader->GetTotalSRE(), totalSRE);

  // Removing an entry changes what the totals describe: they become the
  // sums of the items held.
  loader->Delete(0);
  EXPECT_EQ(loader->GetTotalSRE(), totalSRE - Money("1260"));
  loader->Clear();
  EXPECT_EQ(loader->GetTotalSRE(), rtl::Currency());
}

TEST_F(LoaderTest, FetchCountBelowOneIsOne) {
  EventLog log;
  IPtr<IQueryTaxItems> loader = Loader(0, log);
  EXPECT_EQ(loader->GetFetchCount(), 1);
  IPtr<ITaxItem> item;
  loader->GetTaxItem(2, item);
  EXPECT_EQ(log.calls, 3);
  loader->SetFetchCount(-5);
  EXPECT_EQ(loader->GetFetchCount(), 1);
}

// A new column map for the query already bound is filled as well.
TEST_F(LoaderTest, NewColumnMapForTheBoundQuery) {
  EventLog log;
  IPtr<IQueryTaxItems> loader = Loader(1, log);
  IPtr<ITaxItem> item;
  loader->GetTaxItem(0, item);
  loader->SetLoadProps(query.Get(), nullptr, 0);
  EXPECT_EQ(Held(loader), 1);  // the same query: nothing is cleared
  loader->GetTaxItem(1, item);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetNSRID(), "N2");
  EXPECT_EQ(item->GetSRE(), Money("21"));
}

TEST_F(LoaderTest, ReplacingAndClearing) {
  EventLog log;
  IPtr<IQueryTaxItems> loader = Loader(50, log);
  IPtr<ITaxItem> replacement = MakeItem("R", "0101");
  loader->SetTaxItem(5, replacement.Get());  // loads the first step, then replaces
  IPtr<ITaxItem> item;
  loader->GetTaxItem(5, item);
  EXPECT_EQ(item, replacement);
  loader->SetTaxItem(500, replacement.Get());  // no such row: nothing
  EXPECT_EQ(Held(loader), 50);

  loader->Clear();
  EXPECT_FALSE(query->Active());
  IPtr<IDBQuery> bound;
  loader->GetDataSet(bound);
  EXPECT_FALSE(bound);
  EXPECT_EQ(loader->GetCount(), 0);
}

// A column map taken from one class's property list, used on an item of
// another class, sets the property of that name and not the one at that position.
TEST_F(LoaderTest, ColumnMapOfAnotherClassGoesByName) {
  const TPropList* conditionProps = TQueryCondition::Props();
  TLoadProps map(conditionProps, static_cast<int32_t>(conditionProps->size()));
  map.SetFieldCount(2);
  map.SetField(0, "gh");
  map.SetField(1, "NOSUCH");
  EXPECT_EQ(map.MappedName(0), "GH");
  EXPECT_EQ(map.MappedName(1), "");
  IPtr<IDBQuery> row = Open("SELECT '007' AS GH, 'x' AS OTHER");
  IPtr<ITaxItem> item = NewItem();
  map.CopyField(0, item.Get(), row.Get());
  map.CopyField(1, item.Get(), row.Get());
  map.CopyField(7, item.Get(), row.Get());  // outside the map: nothing
  EXPECT_EQ(item->GetGH(), "007");
  EXPECT_EQ(item->GetKJYWRID(), 0);
}

}  // namespace
}  // namespace tax::testing
