// The dividend tax register: the row's tax and check, the rate and ratio
// texts, the save with its declaration record and the totals.
#include "frame/f_SBInfoIntf.h"
#include "tests/report/vk_fixture.h"

namespace tax::testing {
namespace {

// Amounts are written as text so that the expected figures do not start out as binary
// floating-point literals.
rtl::Currency Money(const char* text) { return rtl::Currency::Parse(text); }

TEST_F(VKRegisterTest, DividendRowComputesTaxableIncomeAndTax) {
  IPtr<IVKGXHLTaxItem> row;
  tax->NewItem(row);
  // The rate is held in percent, so 20 means 20%. The income period defaults to the year of the
  // open month, 202403.
  EXPECT_EQ(row->GetSL(), Money("20"));
  EXPECT_EQ(row->GetSDYF(), "202403");
  EXPECT_EQ(row->GetSDQJ(), "2024");
  EXPECT_EQ(row->GetSDXM(), "0701");
  EXPECT_EQ(row->GetKJYWRID(), 1);
  // Both results are rounded to cents, with halves going up: 0.05 at 50% is 0.025 and becomes
  // 0.03, and 20% of that is 0.006 and becomes 0.01. 1234.56 gives 617.28, then 123.456, stored as
  // 123.46.
  struct Case {
    const char *sre, *jsbl, *sl, *ynssde, *ynse;
  } cases[] = {
      {"1000", "50", "20", "500.00", "100.00"},
      {"1234.56", "50", "20", "617.28", "123.46"},
      {"0.05", "50", "20", "0.03", "0.01"},
      {"999.99", "25", "20", "250.00", "50.00"},
  };
  // The same row is used throughout, so CalcTax has to replace the amounts of the previous case.
  for (const Case& c : cases) {
    row->SetSRE(Money(c.sre));
    row->SetJSBL(Money(c.jsbl));
    row->SetSL(Money(c.sl));
    EXPECT_EQ(row->CalcTax(), 0);
    EXPECT_EQ(row->GetYNSSDE(), Money(c.ynssde)) << c.sre;
    EXPECT_EQ(row->GetYNSE(), Money(c.ynse)) << c.sre;
  }
}

TEST_F(VKRegisterTest, DividendRowCheck) {
  // "-1" with "x" breaks two rules and reports the income, which is checked first. "20a" is also
  // too short but reports the year rule, so the digit test comes before the length test. 2019
  // passes although the open month is in 2024.
  struct Case {
    const char *sre, *sdqj, *field, *msg;
  } cases[] = {
      {"0", "2024", "SRE", "收入额不能小于等于0。"},
      {"-1", "x", "SRE", "收入额不能小于等于0。"},
      {"100", "201", "SDQJ", "所得期间长度不为4。"},
      {"100", "20a1", "SDQJ", "所得期间必须为年。"},
      {"100", "20a", "SDQJ", "所得期间必须为年。"},
      {"100", "2019", "-", "-"},
  };
  for (const Case& c : cases) {
    IPtr<IVKGXHLTaxItem> row;
    tax->NewItem(row);
    row->SetSRE(Money(c.sre));
    row->SetSDQJ(c.sdqj);
    std::string field = "-", msg = "-";
    EXPECT_EQ(row->Verify(field, msg, ""), std::string(c.field) == "-" ? 0 : -1) << c.sdqj;
    EXPECT_EQ(field, c.field) << c.sre << " " << c.sdqj;
    EXPECT_EQ(msg, c.msg) << c.sre << " " << c.sdqj;
  }
}

TEST_F(VKRegisterTest, RateAndRatioTextsReadBackAsShown) {
  IPtr<IColumnInfos> columns;
  tax->GetColumnInfos(columns);
  ASSERT_TRUE(columns && columns->GetCount() > 0) << Message(tax.Get());
  IPtr<IVKGXHLTaxItem> row;
  tax->NewItem(row);
  // "0.2" is read as a fraction and stored as 20, while "3" is already a percentage. The empty
  // text leaves the 3 of the case before it, so the last two rows must stay in this order.
  struct Case {
    const char *text, *stored;
  } cases[] = {{"20.00%", "20"}, {"12.5", "12.5"}, {"0.2", "20"}, {"20%", "20"},
               {"20", "20"},     {"3", "3"},       {"", "3"}};
  for (const Case& c : cases) {
    tax->SetValueFromText(row.Get(), "税率", c.text);
    EXPECT_EQ(row->GetSL(), Money(c.stored)) << c.text;
    std::string shown;
    // The displayed text is fed back in, as happens when a user leaves a cell unedited. A display
    // that dropped the decimals of 12.5 would change the stored rate here.
    tax->GetDisplayText(row.Get(), "税率", shown);
    tax->SetValueFromText(row.Get(), "税率", shown);
    EXPECT_EQ(row->GetSL(), Money(c.stored)) << shown;
  }
  EXPECT_THROW(tax->SetValueFromText(row.Get(), "税率", "二十"), rtl::Exception);

  tax->SetValueFromText(row.Get(), "计税比例", "减按50%计入应纳税所得额");
  // One text sets two values, the number 50 used by the tax formula and the code "2" that is
  // stored with the row.
  EXPECT_EQ(row->GetJSBL(), Money("50"));
  EXPECT_EQ(row->GetJSBLCode(), "2");
  std::string shown;
  tax->GetDisplayText(row.Get(), "计税比例", shown);
  EXPECT_EQ(shown, "减按50%计入应纳税所得额");
  // A ratio text that is not in the list raises and leaves the code of the last accepted one in
  // place.
  EXPECT_THROW(tax->SetValueFromText(row.Get(), "计税比例", "减按60%"), rtl::Exception);
  EXPECT_EQ(row->GetJSBLCode(), "2");
}

TEST_F(VKRegisterTest, SaveRecordsTheStoredMonthInTheDeclarationRecord) {
  IPtr<IVKGXHLCompItem> company = Company("600001", "甲");
  StoreCompanies({company.Get()});
  IPtr<IVKGXHLTaxItem> a = Dividend(company.Get(), "1000");
  IPtr<IVKGXHLTaxItem> b = Dividend(company.Get(), "250.5");
  ASSERT_EQ(tax->SaveObject(TaxList({a.Get(), b.Get()}).Get(), vkgxhl::kSaveInsert, nullptr), 0)
      << Message(tax.Get());
  EXPECT_EQ(Message(tax.Get()), "共处理2条记录。其中：成功新增2条。\r\n");
  // The default ratio has code 1 and taxes the full income: 1000 stays 1000, and 20% of it is 200.
  EXPECT_EQ(Rows("SELECT QYID, SRE, JSBLDM, YNSSDE, SL, YNSE FROM VKGXHLMXB WHERE WYID = '" +
                 a->GetWYID() + "'"),
            company->GetWYID() + "|1000|1|1000|20|200;");
  // The declaration record holds the month's number of rows and its total income, here 1000 +
  // 250.5 = 1250.5.
  const std::string record =
      "SELECT m.HS, m.SRE, m.ZT FROM SBZBMXB m JOIN SBZB z ON z.SBID = m.SBID "
      "WHERE z.BBLB = 'SB0639' AND z.SDYF = '202403'";
  EXPECT_EQ(Rows(record), "2|1250.5|1;");

  // Deleting one row records the month as stored, not the list saved.
  ASSERT_EQ(tax->SaveObject(TaxList({b.Get()}).Get(), vkgxhl::kSaveDelete, nullptr), 0);
  // The list passed in and the month left in the table both have one row, so the count cannot tell
  // them apart. The amount does: 1000 is the remaining row, 250.5 would be the deleted one.
  EXPECT_EQ(Rows(record), "1|1000|1;");

  // A row already gone is reported and fails the save.
  EXPECT_EQ(tax->SaveObject(TaxList({b.Get()}).Get(), vkgxhl::kSaveUpdate, nullptr), -1);
  EXPECT_NE(Message(tax.Get()).find("更新失败1条。\r\n\r\n明细[" + b->GetWYID() + "]不存在"),
            std::string::npos)
      << Message(tax.Get());

  IPtr<IVKGXHLTaxItems> month;
  ASSERT_EQ(tax->LoadObject(month, "202403", "", nullptr), 0);
  ASSERT_EQ(month->GetCount(), 1);
  IPtr<IVKGXHLTaxItem> loaded;
  month->GetItem(0, loaded);
  IPtr<IVKGXHLCompItem> linked;
  // The company is linked again during the load, from the id stored in QYID.
  loaded->GetComp(linked);
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->GetGPDM(), "600001");
  EXPECT_EQ(tax->StatisticYNSE(month.Get()), Money("200"));
  // A month without rows loads successfully, and the list variable then holds an empty list
  // instead of the earlier month.
  ASSERT_EQ(tax->LoadObject(month, "202404", "", nullptr), 0);
  EXPECT_EQ(month->GetCount(), 0);
}

TEST_F(VKRegisterTest, StatisticsCountCompaniesWithoutLetterCase) {
  IPtr<IVKGXHLTaxItem> rows[3];
  // "a1" and "A1" differ only in case and count as one company, which gives 2. The income is still
  // summed over all three rows: 3 × 10.25 = 30.75.
  const char* ids[] = {"a1", "A1", "b2"};
  for (int i = 0; i < 3; ++i) {
    tax->NewItem(rows[i]);
    rows[i]->SetQYID(ids[i]);
    rows[i]->SetSRE(Money("10.25"));
  }
  IPtr<IVKGXHLTaxItems> list = TaxList({rows[0].Get(), rows[1].Get(), rows[2].Get()});
  EXPECT_EQ(tax->StatisticCompCount(list.Get()), 2);
  EXPECT_EQ(tax->StatisticSRE(list.Get()), Money("30.75"));
  // A null list adds up to zero and does not raise.
  EXPECT_EQ(tax->StatisticSRE(nullptr), Money("0"));
}

}  // namespace
}  // namespace tax::testing

namespace tax::testing {
namespace {

TEST_F(VKRegisterTest, RowKeepsTheFirstLinkedCompanysIdAndCopiesItsLink) {
  IPtr<IVKGXHLCompItem> c1 = Company("600001", "甲");
  IPtr<IVKGXHLCompItem> c2 = Company("600002", "乙");
  c1->SetWYID("C1");
  c2->SetWYID("C2");
  // Dividend() links the company, and this first link fills the row's empty company id with C1.
  IPtr<IVKGXHLTaxItem> row = Dividend(c1.Get(), "10");
  EXPECT_EQ(row->GetQYID(), "C1");
  // A later link replaces the company object but not the id, so the two can disagree: the row now
  // links c2 and still says C1.
  row->SetComp(c2.Get());
  EXPECT_EQ(row->GetQYID(), "C1");

  IPtr<IVKGXHLTaxItem> copy;
  tax->NewItem(copy);
  // The copy also takes the source's own id, so it stands for the same stored row and not for a
  // new one.
  copy->AssignFrom(row.Get());
  IPtr<IVKGXHLCompItem> linked;
  copy->GetComp(linked);
  // The pointers are equal: the copy shares the company object and does not clone it.
  EXPECT_EQ(linked.Get(), c2.Get());
  EXPECT_EQ(copy->GetWYID(), row->GetWYID());
  EXPECT_EQ(copy->GetQYID(), "C1");
  // A source that is no dividend row raises after its like-named
  // properties were copied.
  EXPECT_THROW(copy->AssignFrom(c1.Get()), rtl::Exception);
  // The id came from the company before the exception was raised. After a failed AssignFrom the
  // target is already partly overwritten and must not be used as if it were unchanged.
  EXPECT_EQ(copy->GetWYID(), "C1");
}

}  // namespace
}  // namespace tax::testing

namespace tax::testing {
namespace {

// The smallest 64-bit integer has no positive counterpart, so SQLite's abs() raises an overflow
// error as soon as BAD is computed for a row. On an empty view it is never computed. The INSTEAD
// OF trigger is needed because a view cannot be inserted into directly.
TEST_F(VKRegisterTest, SaveFailsWhenTheMonthCannotBeReadBack) {
  IPtr<IVKGXHLCompItem> company = Company("600001", "甲");
  StoreCompanies({company.Get()});
  // The rows are written through a view whose reading fails once it has a
  // row, so the save's statements succeed and its reload does not.
  Exec("ALTER TABLE VKGXHLMXB RENAME TO VKGXHLMXB_T;"
       "CREATE VIEW VKGXHLMXB AS SELECT *, abs(-9223372036854775807 - 1) AS BAD FROM VKGXHLMXB_T;"
       "CREATE TRIGGER VKGXHLMXB_INSERT INSTEAD OF INSERT ON VKGXHLMXB BEGIN "
       "INSERT INTO VKGXHLMXB_T (KJYWRID, WYID, QYID, SDYF, SRE) "
       "VALUES (NEW.KJYWRID, NEW.WYID, NEW.QYID, NEW.SDYF, NEW.SRE); END;");
  IPtr<IVKGXHLTaxItem> row = Dividend(company.Get(), "100");
  // The insert itself goes through; the -1 comes from the reload that follows it. A failed save
  // can therefore be about the declaration record and not about the rows.
  EXPECT_EQ(tax->SaveObject(TaxList({row.Get()}).Get(), vkgxhl::kSaveInsert, nullptr), -1);
  EXPECT_EQ(Message(tax.Get()), "重新加载[202403]月份的股息红利明细数据失败，未能更新申报记录。");
  // No record is written when the month cannot be read, so no made-up totals reach the
  // declaration.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SBZBMXB m JOIN SBZB z ON z.SBID = m.SBID "
                   "WHERE z.BBLB = 'SB0639'"),
            "0");
}

}  // namespace
}  // namespace tax::testing
