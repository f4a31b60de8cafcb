// The lazy load through the manager's dataset loader and the load of the
// rows whose taxpayer cannot be confirmed.
#include "tests/core/load_fixture.h"

namespace tax::testing {
namespace {

class LazyLoadTest : public LoadTest {
 protected:
  IPtr<ITaxItems> Loader() { return IPtr<ITaxItems>(impl->FQueryItems.Get()); }
  rtl::Currency Sum(const char* column) {
    return rtl::Currency::Parse(Scalar(std::string("SELECT SUM(") + column + ")+0.0 FROM TESTMXB"));
  }
};

TEST_F(LazyLoadTest, TotalsAreTheSumsBeforeAndAfterTheRowsAreRead) {
  Row("1001", "0101", "8000.5", "90.25");
  Row("1004", "0101", "12000.3333", "745.1");
  Row("1008", "0101", "0.0001", "0");
  Row("9999", "0101", "5000", "0.15");
  IPtr<ITaxItems> items = Loader();
  ASSERT_EQ(mgr->LoadObjects(items, true, true, nullptr, nullptr, nullptr), 0) << ErrorText();
  EXPECT_FALSE(InTransaction());
  // Nothing is read yet but the count and the sums.
  EXPECT_EQ(items->GetCount(), 4);
  EXPECT_EQ(items->GetTotalSRE(), Sum("SRE"));
  EXPECT_EQ(items->GetTotalSRE(), rtl::Currency::Parse("25000.8334"));
  EXPECT_EQ(items->GetTotalSJYNSE(), Sum("SJYNSE"));

  // Reading the rows marks those of unusable taxpayers and keeps the sums.
  std::string marks;
  for (int32_t i = 0; i < 4; ++i) {
    IPtr<ITaxItem> item;
    items->GetTaxItem(i, item);
    ASSERT_NE(item, nullptr) << i;
    marks += item->GetNSRID() + "=" + Tag(item.Get(), "ISERROR") + ";";
  }
  EXPECT_EQ(marks, "1001=;1004=1;1008=1;9999=1;");
  EXPECT_EQ(items->GetTotalSRE(), Sum("SRE"));
  EXPECT_EQ(items->GetTotalSJYNSE(), Sum("SJYNSE"));
}

TEST_F(LazyLoadTest, LoaderMapsColumnsToThePropertiesOfTheItemClass) {
  Row("1001", "0101", "100", "1", "9");
  IPtr<ITaxItems> items = Loader();
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << ErrorText();
  auto* loader = dynamic_cast<TQueryTaxItems*>(impl->FQueryItems.Get());
  ASSERT_NE(loader, nullptr);
  ASSERT_NE(loader->LoadProps(), nullptr);
  // By position, not by name per row: the class's list is known before the first row.
  EXPECT_EQ(loader->LoadProps()->PropList(), TTestItem::Props());
  IPtr<ITaxItem> item;
  items->GetTaxItem(0, item);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(ItemObject(item.Get())->FCGYFS, 9);
  EXPECT_EQ(item->GetSRE(), rtl::Currency::FromInt(100));
}

TEST_F(LazyLoadTest, ErrorListGivenLoadsEagerly) {
  FourRows();
  IPtr<ITaxItems> items = Loader();
  IPtr<ITaxItems> errors = New<ITaxItems, TTaxItems>();
  ASSERT_EQ(mgr->LoadObjects(items, true, true, nullptr, nullptr, errors.Get()), 0);
  EXPECT_EQ(Ids(items.Get()), "1001");
  EXPECT_EQ(Ids(errors.Get()), "1004,1008,9999");
}

TEST_F(LazyLoadTest, EmptyMonthLeavesAClearedLoaderEmpty) {
  IPtr<ITaxItems> items = Loader();
  ASSERT_EQ(mgr->LoadObjects(items, true, true, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(items->GetCount(), 0);
  EXPECT_EQ(items->GetTotalSRE(), rtl::Currency());
}

// ---------------------------------------------------------------- error rows

TEST_F(LazyLoadTest, ErrorRowsAreThoseOfUnusableTaxpayers) {
  FourRows();
  auto view = New<IProgressView, TRecordingView>();
  IPtr<ITaxItems> items;
  ASSERT_EQ(mgr->LoadErrorObjects(items, nullptr, view.Get()), 0) << ErrorText();
  EXPECT_EQ(Ids(items.Get()), "1004,1008,9999");
  const int32_t codes[] = {kErrTaxpayerAbnormal, kErrNoChangeRecord, kErrNoTaxpayerOfZZHM};
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    IPtr<ITaxItem> item;
    items->GetTaxItem(i, item);
    EXPECT_EQ(ItemCode(item.Get()), codes[i]);
    // Only the taxpayer is read; the amounts are those of a new item.
    EXPECT_EQ(item->GetSRE(), rtl::Currency());
    EXPECT_EQ(item->GetSDYF(), "202403");
  }
  const auto& events = dynamic_cast<TRecordingView*>(view.Get())->events;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "Start 正在查询[测试明细]错误数据，请稍等 100 进度");
  EXPECT_EQ(events.back(), "Finish");

  // An earlier content of the list never survives.
  Exec("DELETE FROM TESTMXB WHERE NSRID <> '1001'");
  ASSERT_EQ(mgr->LoadErrorObjects(items, nullptr, nullptr), 0);
  EXPECT_EQ(items->GetCount(), 0);
}

}  // namespace
}  // namespace tax::testing
