// The eager load: every row of the month becomes an item of the class
// registered for its income item, with the row's values, its taxpayer and the
// open declaration's defaults; rows of unusable taxpayers go to the error
// list; rows without an item are skipped with a log line of their own; the
// load runs in a transaction of its own unless the host opened one.
#include "tests/core/load_fixture.h"

namespace tax::testing {
namespace {

using EagerLoadTest = LoadTest;

// With updateNsrInfo off, all four rows become items and the error list stays empty even when one
// is given. With it on, only 1001 stays in the items; 1004, 1008 and 9999 go to the error list, or
// are left out without failing the load when there is none.
TEST_F(EagerLoadTest, TaxpayerModesSortTheRows) {
  FourRows();
  struct Case {
    bool updateNsrInfo;
    bool withErrorList;
    const char* items;
    const char* errors;
  };
  const Case cases[] = {
      {false, true, "1001,1004,1008,9999", ""},
      {true, true, "1001", "1004,1008,9999"},
      {true, false, "1001", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("updateNsrInfo=") + (c.updateNsrInfo ? "1" : "0") +
                 " errors=" + (c.withErrorList ? "1" : "0"));
    // Both lists are new for each case, so nothing an earlier load left can satisfy the
    // comparison. Ids gives an empty string for a null list as well as for an empty one.
    IPtr<ITaxItems> items;
    IPtr<ITaxItems> errors = New<ITaxItems, TTaxItems>();
    ASSERT_EQ(mgr->LoadObjects(items, true, c.updateNsrInfo, nullptr, nullptr,
                               c.withErrorList ? errors.Get() : nullptr),
              0)
        << ErrorText();
    EXPECT_EQ(Ids(items.Get()), c.items);
    EXPECT_EQ(Ids(errors.Get()), c.errors);
    // The test opened no transaction, so the one the load ran in must have ended by the time it
    // returns.
    EXPECT_FALSE(InTransaction());
  }
}

TEST_F(EagerLoadTest, ErrorItemsNameTheirRowAndTheirReason) {
  FourRows();
  IPtr<ITaxItems> items;
  IPtr<ITaxItems> errors = New<ITaxItems, TTaxItems>();
  ASSERT_EQ(mgr->LoadObjects(items, true, true, nullptr, nullptr, errors.Get()), 0);
  // A fatal check, because the loop and the later read of index 0 rely on three entries being
  // there.
  ASSERT_EQ(errors->GetCount(), 3);
  // The codes stand in the order FourRows inserts its rows: 1004 is abnormal, 1008 has no change
  // record, 9999 is not in the register. The index i therefore pairs each item with its own
  // reason.
  const int32_t codes[] = {kErrTaxpayerAbnormal, kErrNoChangeRecord, kErrNoTaxpayerOfZZHM};
  for (int32_t i = 0; i < 3; ++i) {
    IPtr<ITaxItem> item;
    errors->GetTaxItem(i, item);
    EXPECT_EQ(ItemCode(item.Get()), codes[i]) << item->GetNSRID();
    // The row's values are there, so the user can correct the row.
    EXPECT_EQ(item->GetSRE(), rtl::Currency::Parse("8000.5"));
  }
  // A taxpayer that is abnormal stays attached: its name shows.
  IPtr<ITaxItem> abnormal;
  errors->GetTaxItem(0, abnormal);
  EXPECT_EQ(abnormal->GetXM(), "刘洋");
}

TEST_F(EagerLoadTest, ItemsCarryTheRowAndTheirTaxpayer) {
  // The three amounts differ from Row's defaults, so a value read from the wrong column or left at
  // its default shows up.
  Row("1001", "0101", "12345.6789", "321.5", "7");
  IPtr<ITaxItems> items;
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << ErrorText();
  ASSERT_EQ(items->GetCount(), 1);
  IPtr<ITaxItem> item;
  items->GetTaxItem(0, item);
  TTestItem* obj = ItemObject(item.Get());
  ASSERT_NE(obj, nullptr);  // made through the class registered for 0101
  EXPECT_EQ(item->GetSRE(), rtl::Currency::Parse("12345.6789"));
  EXPECT_EQ(item->GetSJYNSE(), rtl::Currency::Parse("321.5"));
  // Row always writes 5000 into this column; it is not one of its parameters.
  EXPECT_EQ(item->GetSRE_CJ(), rtl::Currency::Parse("5000"));
  EXPECT_EQ(item->GetQSRQ(), rtl::EncodeDate(2024, 3, 1));
  EXPECT_EQ(obj->FCGYFS, 7);
  EXPECT_TRUE(obj->FSFBZ);
  // A date and a time of day add up to one TDateTime, so this is the stored text '2024-03-05
  // 10:00:00'.
  EXPECT_EQ(obj->FLRSJ, rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(10, 0, 0, 0));
  EXPECT_EQ(item->GetKJYWRID(), 1);
  EXPECT_EQ(item->GetSDYF(), "202403");
  EXPECT_EQ(item->GetKJYF(), "202404");
  // Row stores an empty XM, so the name can only come from the attached taxpayer, which is
  // attached even though updateNsrInfo is false.
  EXPECT_EQ(item->GetXM(), "张伟");  // from the register
  EXPECT_EQ(Tag(item.Get(), "STATE"), "1");
  EXPECT_EQ(Tag(item.Get(), "EDITSTATE"), "0");
  EXPECT_EQ(items->GetTotalSRE(), rtl::Currency::Parse("12345.6789"));
}

TEST_F(EagerLoadTest, NullColumnsKeepTheValuesOfTheNewItem) {
  Row("1001");
  // Row filled these columns with 2, 2024-03-01, 1 and 8000.5; setting them to NULL afterwards
  // makes the load meet columns without a value. The missing WHERE is harmless with a single row.
  Exec("UPDATE TESTMXB SET CGYFS = NULL, QSRQ = NULL, SFBZ = NULL, SRE = NULL");
  IPtr<ITaxItems> items;
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << ErrorText();
  ASSERT_EQ(items->GetCount(), 1);
  IPtr<ITaxItem> item;
  items->GetTaxItem(0, item);
  EXPECT_EQ(ItemObject(item.Get())->FCGYFS, 0);
  EXPECT_FALSE(ItemObject(item.Get())->FSFBZ);
  EXPECT_EQ(item->GetQSRQ(), rtl::EncodeDate(2024, 3, 1));  // the month's first day
  EXPECT_EQ(item->GetSRE(), rtl::Currency());
  // This column was not set to NULL, so its stored value must still load beside the empty ones.
  EXPECT_EQ(item->GetSJYNSE(), rtl::Currency::Parse("90.25"));
}

// Stored values of every storage class reach the item as their texts do:
// the same value, or the same refusal naming the column.
TEST_F(EagerLoadTest, StoredValuesOfEveryKindLoadAsTheirTexts) {
  // Each case changes one column of a fresh row; the other expectations are Row's defaults 8000.5,
  // 2, true and 0. When error is filled, the expected values are placeholders that are not
  // compared.
  struct Case {
    const char* set;
    const char* sre;
    int32_t cgyfs;
    bool sfbz;
    double gzfdbl;
    const char* error;  // after "[TTaxItemManager.DoLoadObjects]"; empty: loads
  };
  // The refusals tell size from format: 3000000000 is a whole number but exceeds the 32-bit limit
  // of 2147483647, while 2.5 is in range but not whole. A text with a thousands separator,
  // '1,234.5', is accepted as 1234.5.
  const Case cases[] = {
      {"SRE = 7", "7", 2, true, 0, ""},
      {"SRE = -12.3456", "-12.3456", 2, true, 0, ""},
      {"SRE = 123456789012.5", "123456789012.5", 2, true, 0, ""},
      {"SRE = '1,234.5'", "1234.5", 2, true, 0, ""},
      {"SRE = 1e20", "", 0, false, 0, "[SRE]数据过大或者过小。"},
      {"CGYFS = -7", "8000.5", -7, true, 0, ""},
      {"CGYFS = 3000000000", "", 0, false, 0, "[CGYFS]数据过大或者过小。"},
      {"CGYFS = 2.5", "", 0, false, 0, "[CGYFS]不是正确的整型数据格式。"},
      {"SFBZ = 0", "8000.5", 2, false, 0, ""},
      {"SFBZ = 2", "", 0, false, 0, "[SFBZ]不是正确的布尔数据格式。"},
      {"GZFDBL = 0.25", "8000.5", 2, true, 0.25, ""},
      {"GZFDBL = 3", "8000.5", 2, true, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // The table must hold just this case's row, since the UPDATE below has no WHERE and the count
    // is checked to be 1.
    Exec("DELETE FROM TESTMXB");
    Row("1001");
    Exec(std::string("UPDATE TESTMXB SET ") + c.set);
    IPtr<ITaxItems> items;
    const int32_t r = mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr);
    // An expected refusal is compared as a whole text, prefix and column name included, and the
    // case ends there because there are no items to look at.
    if (*c.error) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(ErrorText(), std::string("[TTaxItemManager.DoLoadObjects]") + c.error);
      continue;
    }
    ASSERT_EQ(r, 0) << ErrorText();
    ASSERT_EQ(items->GetCount(), 1);
    IPtr<ITaxItem> item;
    items->GetTaxItem(0, item);
    EXPECT_EQ(item->GetSRE(), rtl::Currency::Parse(c.sre));
    EXPECT_EQ(ItemObject(item.Get())->FCGYFS, c.cgyfs);
    EXPECT_EQ(ItemObject(item.Get())->FSFBZ, c.sfbz);
    // Exact comparison of doubles works here because 0, 0.25 and 3 all have exact binary forms.
    EXPECT_EQ(item->GetGZFDBL(), c.gzfdbl);
  }
}

// Rows of a month mostly repeat their dates: each row still gets the date of
// its own text, whatever the rows before it held, and a text that is no date
// is refused under its column's name even after the same column read dates.
TEST_F(EagerLoadTest, DateColumnsReadEachRowsOwnText) {
  struct Case {
    const char* nsrid;
    const char* qsrq;  // stored text; nullptr: NULL
    const char* lrsj;
    rtl::TDateTime wantQsrq, wantLrsj;
  };
  const rtl::TDateTime at10 = rtl::EncodeTime(10, 0, 0, 0);
  // The order of the rows matters. 1002 repeats both dates of 1001, 1003 changes both, 1004 has a
  // day and month without leading zeros while its LRSJ returns to the earlier text, and 1007
  // returns to the first QSRQ after a NULL and an empty text. Those two differ: NULL keeps the new
  // item's first day of the month, an empty text gives MinDateTime.
  const Case rows[] = {
      {"1001", "2024-03-01", "2024-03-05 10:00:00", rtl::EncodeDate(2024, 3, 1),
       rtl::EncodeDate(2024, 3, 5) + at10},
      {"1002", "2024-03-01", "2024-03-05 10:00:00", rtl::EncodeDate(2024, 3, 1),
       rtl::EncodeDate(2024, 3, 5) + at10},
      {"1003", "2024-03-15", "2024-03-06 10:00:00", rtl::EncodeDate(2024, 3, 15),
       rtl::EncodeDate(2024, 3, 6) + at10},
      {"1004", "2024-3-9", "2024-03-05 10:00:00", rtl::EncodeDate(2024, 3, 9),
       rtl::EncodeDate(2024, 3, 5) + at10},
      {"1005", nullptr, "2024-03-05 10:00:00", rtl::EncodeDate(2024, 3, 1),
       rtl::EncodeDate(2024, 3, 5) + at10},
      {"1006", "", "2024-03-05 10:00:00", rtl::MinDateTime, rtl::EncodeDate(2024, 3, 5) + at10},
      {"1007", "2024-03-01", "2024-03-05 10:00:00", rtl::EncodeDate(2024, 3, 1),
       rtl::EncodeDate(2024, 3, 5) + at10},
  };
  for (const Case& c : rows) {
    Row(c.nsrid);
    // NULL has to go into the statement unquoted; quoted, it would be stored as a four-letter
    // text. The WHERE keeps the rows inserted before from being overwritten.
    Exec(std::string("UPDATE TESTMXB SET QSRQ = ") + (c.qsrq ? QuotedStr(c.qsrq) : "NULL") +
         FormatQuoted(", LRSJ = %q WHERE NSRID = %q", {c.lrsj, c.nsrid}));
  }
  IPtr<ITaxItems> items;
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << ErrorText();
  ASSERT_EQ(items->GetCount(), static_cast<int32_t>(std::size(rows)));
  for (const Case& c : rows) {
    SCOPED_TRACE(c.nsrid);
    IPtr<ITaxItem> item;
    // Looking the item up by its NSRID ties each expectation to its taxpayer, whatever position
    // the item has in the list.
    items->GetTaxItem(items->IndexOfNSRID(c.nsrid), item);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetQSRQ(), c.wantQsrq);
    EXPECT_EQ(ItemObject(item.Get())->FLRSJ, c.wantLrsj);
  }

  // Only the last inserted row is spoiled, so the same column has good dates in the other six.
  Exec("UPDATE TESTMXB SET QSRQ = '2024-03-0x' WHERE NSRID = '1007'");
  EXPECT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(ErrorText(), "[TTaxItemManager.DoLoadObjects][QSRQ]不是正确的日期数据格式。");
}

TEST_F(EagerLoadTest, RowWithoutIncomeItemIsSkippedWithItsOwnReason) {
  // Without codes the SELECT has no income-item clause, so the empty code
  // reaches the load. The row before it is refused for another reason,
  // which must not be logged again for the empty one.
  mgr->SetSDXMText("");
  // The insertion order fixes the row numbers in the log lines below: 1002 is row 1 and 1003 is
  // row 2. The usable row comes last to show that skipped rows do not end the load.
  Row("1002", "0102");
  Row("1003", "");
  Row("1001", "0101");
  IPtr<ITaxItems> items;
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << ErrorText();
  EXPECT_EQ(Ids(items.Get()), "1001");
  const std::string log = LogText();
  // 0102 is registered, but to another manager class, so it is refused as unsupported and the line
  // names the code.
  EXPECT_NE(log.find("第1行数据（纳税人识别号[1002]，所得项目[0102]）未加载：不支持的所得项目类型[0102]！"),
            std::string::npos)
      << log;
  // The brackets after 所得项目 are empty because the code is, and the reason is a different one from
  // row 1's.
  EXPECT_NE(log.find("第2行数据（纳税人识别号[1003]，所得项目[]）未加载：所得项目为空。"),
            std::string::npos)
      << log;
}

TEST_F(EagerLoadTest, CodesOfAnotherManagerOnlyWhenAnyCodeIsAccepted) {
  // The fixture registers 0101 for TTestManager; this registration makes it TMultiManager's own
  // code. 0102 stays with the other manager, so only the flag decides whether row 1002 loads.
  RegisterTaxItemClass("0101", &TTestItem::ClassInfo, &TMultiManager::ClassInfo);
  Row("1001", "0101");
  Row("1002", "0102");
  for (bool any : {false, true}) {
    SCOPED_TRACE(any ? "accepts any code" : "own codes only");
    // The flag is static and shared by all instances of the class. LoadTest::SetUp sets it back to
    // false, so the true left by the last pass does not reach another test.
    TMultiManager::AcceptAny = any;
    IPtr<ITaxItemManager> multi = New<ITaxItemManager, TMultiManager>();
    IPtr<ITaxItems> items;
    ASSERT_EQ(multi->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Ids(items.Get()), any ? "1001,1002" : "1001");
  }
}

TEST_F(EagerLoadTest, ConditionWithApostropheFindsItsTaxpayer) {
  Row("1006");
  // A second taxpayer proves that the condition filters; with 1006 alone, a load that ignored it
  // would pass too.
  Row("1001");
  IPtr<ITaxQueryCondition> cond;
  mgr->NewQueryCondition(cond);
  for (bool precise : {true, false}) {
    SCOPED_TRACE(precise ? "precise" : "partial");
    cond->SetPreciseQuery(precise);
    // The apostrophe would end an SQL text literal early if it were not escaped, and both ways of
    // searching have to cope with it: the full name and a part of it.
    cond->SetXM(precise ? "Patrick O'Brien" : "O'Bri");
    IPtr<ITaxItems> items;
    ASSERT_EQ(mgr->LoadObjects(items, true, false, cond.Get(), nullptr, nullptr), 0)
        << ErrorText();
    EXPECT_EQ(Ids(items.Get()), "1006");
  }
}

TEST_F(EagerLoadTest, TransactionOfTheHostIsLeftAlone) {
  Row("1001");
  ASSERT_TRUE(host->Database()->StartTransaction());
  IPtr<ITaxItems> items;
  // A non-fatal check, so that the Commit below still closes the host's transaction if the load
  // fails.
  EXPECT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(InTransaction());
  // The commit succeeds only if the load has neither committed nor rolled back what the host
  // began.
  EXPECT_TRUE(host->Database()->Commit());
}

TEST_F(EagerLoadTest, FailingRowEndsTheLoadAndItsTransaction) {
  Row("1001");
  Row("1002", "0101", "1", "0", "abc");  // no whole number
  auto view = New<IProgressView, TRecordingView>();
  IPtr<ITaxItems> items;
  EXPECT_EQ(mgr->LoadObjects(items, true, false, nullptr, view.Get(), nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrException);
  // rfind with position 0 tests for a prefix: the method and column are fixed, the rest of the
  // message is left open.
  EXPECT_EQ(ErrorText().rfind("[TTaxItemManager.DoLoadObjects][CGYFS]", 0), 0u) << ErrorText();
  EXPECT_FALSE(InTransaction());
  auto* rec = dynamic_cast<TRecordingView*>(view.Get());
  // Finish must come last even when a row fails, or the progress view would stay open.
  EXPECT_EQ(rec->events.back(), "Finish");
}

TEST_F(EagerLoadTest, ProgressNamesEachRow) {
  Row("1001");
  Row("1002");
  auto view = New<IProgressView, TRecordingView>();
  IPtr<ITaxItems> items;
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, view.Get(), nullptr), 0);
  // The whole sequence is compared, so order counts too. For two rows the maximum is 1, one less
  // than the count, while the texts number the rows from 1 to 2.
  EXPECT_EQ(dynamic_cast<TRecordingView*>(view.Get())->events,
            (std::vector<std::string>{"Start 正在查询[测试明细]数据，请稍等 100 进度", "Max 1",
                                      "正在加载[测试明细]信息[1/2]，请稍等",
                                      "正在加载[测试明细]信息[2/2]，请稍等", "Finish"}));
}

TEST_F(EagerLoadTest, ClearFirstDecidesWhetherEarlierItemsStay) {
  Row("1001");
  IPtr<ITaxItems> items;
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0);
  // Without clearing, the same row is added a second time; the load does not look for items
  // already in the list.
  ASSERT_EQ(mgr->LoadObjects(items, false, false, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(items->GetCount(), 2);
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(items->GetCount(), 1);
}

// ---------------------------------------------------------------- item creation

TEST_F(EagerLoadTest, NewItemsGetTheDeclarationsDefaults) {
  // The fixture registers only 0101 and 0102, so 0106 needs a class before an item can be made for
  // it.
  RegisterTaxItemClass("0106", &TTestItem::ClassInfo, &TTestManager::ClassInfo);
  struct Case {
    const char* sdxm;
    rtl::TDateTime qsrq, zzrq;
    bool keepsStandard;
  };
  const Case cases[] = {
      {"0101", rtl::EncodeDate(2024, 3, 1), rtl::EncodeDate(2024, 3, 31), true},
      // Special-industry wages cover the whole year before, to its last moment.
      {"0106", rtl::EncodeDate(2023, 1, 1),
       rtl::EncodeDate(2023, 12, 31) + rtl::EncodeTime(23, 59, 59, 999), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdxm);
    // A new manager for each code keeps whatever the previous code left in it from influencing the
    // defaults.
    IPtr<ITaxItemManager> fresh = New<ITaxItemManager, TTestManager>();
    IPtr<ITaxItem> item;
    ASSERT_EQ(fresh->NewTaxItem(item, c.sdxm), 0);
    ASSERT_NE(ItemObject(item.Get()), nullptr);
    EXPECT_EQ(item->GetSDXM(), c.sdxm);
    EXPECT_EQ(item->GetQSRQ(), c.qsrq);
    EXPECT_EQ(item->GetZZRQ(), c.zzrq);
    // The standard is taken from the parameter dictionary, not written out, so the test follows
    // the dictionary's value. The 0106 item gets zero instead.
    const rtl::Currency standard = Acquire(GetTaxParamDict)->GetDeductionStandard();
    EXPECT_EQ(item->GetFYKCBZ(), c.keepsStandard ? standard : rtl::Currency());
    // The dictionary holds the rate as a fraction and the item as a percentage: 0.03 there would
    // be 3 here.
    EXPECT_EQ(item->GetSL(),
              Acquire(GetTaxRateDict)->GetFlatRate(c.sdxm, "202403") * rtl::Currency::FromInt(100));
  }
}

TEST_F(EagerLoadTest, SingleItemManagerKeepsItsClassForAnyCode) {
  IPtr<ITaxItem> item;
  ASSERT_EQ(mgr->NewTaxItem(item, "0101"), 0);
  // The stored class serves a code the registry does not know.
  ASSERT_EQ(mgr->NewTaxItem(item, "7777"), 0) << ErrorText();
  EXPECT_NE(ItemObject(item.Get()), nullptr);
  // Although the class is not chosen by this code, the item still carries the code that was asked
  // for.
  EXPECT_EQ(item->GetSDXM(), "7777");
}

TEST_F(EagerLoadTest, RefusedCodesOfAManagerOfSeveralItems) {
  RegisterTaxItemClass("0101", &TTestItem::ClassInfo, &TMultiManager::ClassInfo);
  // 0103 belongs to this manager by registration but is missing from its code list of 0101 and
  // 0102, which separates the two conditions for accepting a code.
  RegisterTaxItemClass("0103", &TTestItem::ClassInfo, &TMultiManager::ClassInfo);
  IPtr<ITaxItemManager> multi = New<ITaxItemManager, TMultiManager>();
  struct Case {
    const char* sdxm;
    bool acceptAny;
    int32_t result, code;
  };
  // One manager serves all cases in turn, so a success after a refusal, such as 0102 with the flag
  // on, also shows that the earlier error code is back to 0. An empty code has an error code of
  // its own, apart from unsupported ones.
  const Case cases[] = {
      {"0101", false, 0, 0},
      {"", false, -1, kErrMessage},
      {"0102", false, -1, kErrUnsupportedSDXM},  // another manager's code
      {"0102", true, 0, 0},
      {"0103", false, -1, kErrUnsupportedSDXM},  // registered, but not in the code list
      {"0103", true, 0, 0},                      // a manager that accepts any registered code
      {"8888", true, -1, kErrUnsupportedSDXM},   // not registered at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sdxm) + (c.acceptAny ? " any" : ""));
    TMultiManager::AcceptAny = c.acceptAny;
    IPtr<ITaxItem> item;
    EXPECT_EQ(multi->NewTaxItem(item, c.sdxm), c.result);
    IPtr<IErrorInfo> error;
    multi->GetErrorInfo(error);
    EXPECT_EQ(error->GetCode(), c.code) << error->GetMessage();
    // A refusal must leave the caller's pointer null, and a success must fill it.
    EXPECT_EQ(item.Get() != nullptr, c.result == 0);
  }
}

}  // namespace
}  // namespace tax::testing
