// The report table's row: what it takes over from the category rows, its
// key, and that it computes and checks nothing.
#include <string>

#include "categories/f_TDHYItemImpl.h"
#include "categories/f_XSGItemImpl.h"
#include "tests/report/kjsb_table_fixture.h"

namespace tax::testing {
namespace {

using rtl::Currency;

// Checks a report row first as an object in memory, then through the table's manager. The early
// cases fill a source or the row by hand, make one call and compare the amounts, so each expected
// figure can be traced to a setter above it. The last case saves rows through the manager and
// reads the result back with SQL, not through the row's getters.
IPtr<ITaxItemKJSB> NewRow() { return New<ITaxItemKJSB, TTaxItemKJSB>(); }

TEST_F(KJSBTableTest, ARestrictedShareTransferGivesItsCostFeesAndSubtotal) {
  IPtr<ITaxItemXSG> transfer = New<ITaxItemXSG, TTaxItemXSG>();
  transfer->SetNSRID("1001");
  transfer->SetXSGYZ(Currency::FromInt(1000));
  transfer->SetHLSF(Currency::FromInt(50));
  transfer->SetYZSFHJ(Currency::FromInt(1050));
  transfer->SetSRE(Currency::FromRaw(123456789));  // four decimals kept
  IPtr<ITaxItemKJSB> row = NewRow();
  row->AssignFrom(transfer.Get());
  // The amounts come back under other names: XSGYZ as CCYZ, HLSF as YXKCSF and YZSFHJ as SQKCXMHJ.
  EXPECT_EQ(row->GetCCYZ(), Currency::FromInt(1000));
  EXPECT_EQ(row->GetYXKCSF(), Currency::FromInt(50));
  EXPECT_EQ(row->GetSQKCXMHJ(), Currency::FromInt(1050));
  // Compared raw, so 12345.6789 rounded to two decimals would fail here.
  EXPECT_EQ(row->GetSRE().Raw(), 123456789);
  EXPECT_EQ(row->GetNSRID(), "1001");
}

TEST_F(KJSBTableTest, ASpecialIndustryRowGivesTheTaxableIncomeOfOneMonth) {
  IPtr<ITaxItemTDHY> special = New<ITaxItemTDHY, TTaxItemTDHY>();
  special->SetYNSSDE(Currency::FromInt(120000));
  special->SetYYNSSDE(Currency::FromInt(10000));
  special->SetYLBX(Currency::FromInt(800));
  IPtr<ITaxItemKJSB> row = NewRow();
  row->AssignFrom(special.Get());
  // The row's YNSSDE is filled from the source's YYNSSDE (10000), not from its field of the same
  // name (120000).
  EXPECT_EQ(row->GetYNSSDE(), Currency::FromInt(10000));
  EXPECT_EQ(row->GetYLBX(), Currency::FromInt(800));
}

TEST_F(KJSBTableTest, ARowComputesAndChecksNothingAndOffersNoRate) {
  IPtr<ITaxItemKJSB> row = NewRow();
  row->SetSRE(Currency::FromInt(9000));
  row->SetSJYNSE(Currency::FromInt(7));
  row->SetMSXMHJ(Currency::FromInt(5000));
  // The 0 is the call's result; that no amount was recalculated shows below, where SJYNSE is still
  // 7.
  EXPECT_EQ(row->CalcTax(""), 0);
  std::string field = "untouched";
  EXPECT_EQ(row->Verify(field, ""), 0);
  EXPECT_EQ(field, "untouched");
  EXPECT_EQ(row->GetSJYNSE(), Currency::FromInt(7));
  EXPECT_EQ(row->GetMSXMHJ(), Currency::FromInt(5000));
  // Both start with other values, so the empty list and the -1 must come from the call.
  std::string list = "x";
  int32_t index = 0;
  EXPECT_EQ(row->GetSLList(list, index), 0);
  EXPECT_EQ(list, "");
  EXPECT_EQ(index, -1);
}

TEST_F(KJSBTableTest, RowsOfOneTaxpayerItemAndPeriodShareTheirKey) {
  IPtr<ITaxItemKJSB> a = NewRow(), b = NewRow();
  for (ITaxItemKJSB* row : {a.Get(), b.Get()}) {
    row->SetNSRID("1001");
    row->SetSDXM("0101");
    row->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
    row->SetZZRQ(rtl::EncodeDate(2024, 3, 31));
  }
  // An amount set on one row only shows that amounts are no part of the key.
  b->SetSRE(Currency::FromInt(1));
  std::string ka, kb;
  a->GetItemKey(ka);
  b->GetItemKey(kb);
  EXPECT_EQ(ka, "1001_0101_2024-03-01_2024-03-31");
  EXPECT_EQ(ka, kb);
}

TEST_F(KJSBTableTest, TheManagerMakesReportRowsForEveryItemAndStoresThem) {
  IPtr<ITaxKJSBManager> m = Table();
  for (const char* sdxm : {"0101", "0904", "9901"}) {
    IPtr<ITaxItem> row;
    ASSERT_EQ(m->NewTaxItem(row, sdxm), 0) << Error(m.Get());
    EXPECT_TRUE(Supports<ITaxItemKJSB>(row)) << sdxm;
  }
  // A row written through the generic save loads again with its own amounts.
  IPtr<ITaxItem> row;
  ASSERT_EQ(m->NewTaxItem(row, "0101"), 0);
  row->SetNSRID("1001");
  Supports<ITaxItemKJSB>(row)->SetYXKCSF(Currency::FromInt(33));
  Supports<ITaxItemKJSB>(row)->SetBZ("备注");
  row->SetTagValue("SAVETYPE", "INSERT");
  ASSERT_EQ(m->SaveObjects(ListOf(m.Get(), {row.Get()}).Get(), "SAVETYPE=INSERT;", nullptr), 0)
      << Error(m.Get());
  EXPECT_EQ(Scalar("SELECT YXKCSF || '|' || BZ FROM KJSDSBGB WHERE NSRID = '1001'"), "33|备注");
  // A second row of the same key is refused by the table.
  IPtr<ITaxItem> again;
  ASSERT_EQ(m->NewTaxItem(again, "0101"), 0);
  // Item, taxpayer and the defaults from NewTaxItem match the first row, so the keys collide.
  again->SetNSRID("1001");
  again->SetTagValue("SAVETYPE", "INSERT");
  // The result is not compared; the row count decides.
  m->SaveObjects(ListOf(m.Get(), {again.Get()}).Get(), "SAVETYPE=INSERT;", nullptr);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KJSDSBGB"), "1");
}

}  // namespace
}  // namespace tax::testing
