// The fiscal unified-pay declared amount: reads, saves and corrections on the
// real host's database.
#include <string>

#include "core/f_TaxImpl.h"
#include "report/f_CZTFMgrImpl.h"
#include "tests/report/kjsb_table_fixture.h"
#include "tests/fixture_util.h"

namespace tax::testing {
namespace {

using rtl::Currency;

// The tests act through the manager but check the tables with plain SQL, so a wrong write shows
// even when the manager's own answer looks right.
class CZTFTest : public KJSBTableTest {
 protected:
  // A test keeps the one pointer it gets here, since the held amount and the auto flag are state
  // of the manager.
  static IPtr<ITaxCZTFManager> CZTF() {
    IPtr<ITaxService> service;
    GetTaxService(service);
    IPtr<ITaxCZTFManager> m;
    service->GetCZTFManager(m);
    return m;
  }
  static int32_t ErrorCode(ITaxCZTFManager* m) {
    return ErrorCodeOf(m);
  }
  // The rows of a table as "SDYF CBBZ DYYSBSE[ XZCS]", in order.
  std::string TableRows(const char* table, bool revision = false) {
    // The inner query sorts before group_concat joins the rows, and printf fixes two decimals, so
    // a stored 55 reads "55.00" whatever its column type.
    return Scalar(std::string("SELECT group_concat(r, ';') FROM (SELECT SDYF || ' ' || CBBZ || ' ' "
                              "|| printf('%.2f', DYYSBSE)") +
                  (revision ? " || ' ' || XZCS" : "") + " AS r FROM " + table +
                  " ORDER BY SDYF, CBBZ)");
  }
  static const Currency k100, k200;
};

const Currency CZTFTest::k100 = Currency::FromInt(100);
const Currency CZTFTest::k200 = Currency::FromInt(200);

TEST_F(CZTFTest, SavesOfTheOpenMonthKeepOneRowOfTheLastAmount) {
  IPtr<ITaxCZTFManager> m = CZTF();
  ASSERT_EQ(m->Init(), 0);
  EXPECT_EQ(m->GetDYYSBSE(), Currency());
  // An empty month means the open one: the row lands in SDYF 202403, with the month after it in
  // KJYF.
  ASSERT_EQ(m->SaveDYYSBSE(k100, "", 0, -1, ""), 0);
  EXPECT_EQ(Scalar("SELECT KJYF FROM CZTFYSBSEB"), "202404");
  ASSERT_EQ(m->SaveDYYSBSE(k200, "", 0, -1, ""), 0);
  EXPECT_EQ(TableRows("CZTFYSBSEB"), "202403 0 200.00");
  ASSERT_EQ(m->Init(), 0);
  EXPECT_EQ(m->GetDYYSBSE(), k200);
}

// Each table decides by its own rows between insert and update; a read of the other table just
// before must not sway that choice.
TEST_F(CZTFTest, ASaveAfterReadingTheCorrectionHistoryWritesTheRegularTable) {
  SeedCorrected();  // 202403 corrected: revision 1
  Exec("INSERT INTO CZTFYSBSEBBG (KJYWRID, SDYF, CBBZ, KJYF, XZCS, DYYSBSE) "
       "VALUES (1, '202403', 0, '202404', 1, 55)");
  IPtr<ITaxCZTFManager> m = CZTF();
  EXPECT_EQ(m->GetHistoryDYYSBSE_BG("202403", 0), Currency::FromInt(55));
  // The correction table holds the month, the regular table does not.
  ASSERT_EQ(m->SaveDYYSBSE(k100, "202403", 0, -1, ""), 0);
  EXPECT_EQ(TableRows("CZTFYSBSEB"), "202403 0 100.00");
  EXPECT_EQ(TableRows("CZTFYSBSEBBG", true), "202403 0 55.00 1");
  // And the other way round: a correction save after reading the regular table.
  EXPECT_EQ(m->GetHistoryDYYSBSE("202403", 0), k100);
  // The month's row is overwritten and its XZCS goes from 1 to 2, so a new revision number alone
  // adds no second row.
  ASSERT_EQ(m->SaveDYYSBSE_BG(k200, 2, "202403", 0, -1, ""), 0);
  EXPECT_EQ(TableRows("CZTFYSBSEBBG", true), "202403 0 200.00 2");
  // 202402 has no correction row yet, so this save inserts one and leaves 202403 alone.
  ASSERT_EQ(m->SaveDYYSBSE_BG(k100, 1, "202402", 0, -1, ""), 0);
  EXPECT_EQ(TableRows("CZTFYSBSEBBG", true), "202402 0 100.00 1;202403 0 200.00 2");
  EXPECT_EQ(TableRows("CZTFYSBSEB"), "202403 0 100.00");
}

TEST_F(CZTFTest, ReadersAnswerZeroForNoRowAndTellAFailureApart) {
  IPtr<ITaxCZTFManager> m = CZTF();
  EXPECT_EQ(m->GetHistoryDYYSBSE("202401", 0), Currency());
  EXPECT_EQ(ErrorCode(m.Get()), 0);
  // A month never corrected: nothing is read.
  Exec("INSERT INTO CZTFYSBSEBBG (KJYWRID, SDYF, CBBZ, XZCS, DYYSBSE) VALUES (1, '202401', 0, 1, 9)");
  EXPECT_EQ(m->GetHistoryDYYSBSE_BG("202401", 0), Currency());
  // Renaming the table makes each later statement on it fail while the rest of the database still
  // works.
  Exec("ALTER TABLE CZTFYSBSEB RENAME TO CZTF_GONE");
  // The amount is the same zero as for a missing row; only the error code tells the two apart.
  EXPECT_EQ(m->GetHistoryDYYSBSE("202401", 0), Currency());
  EXPECT_EQ(ErrorCode(m.Get()), 2002038);
  EXPECT_EQ(m->Init(), -1);
  // After a failed Init the held amount is unknown, and the getter throws instead of passing off a
  // zero as read.
  EXPECT_THROW(m->GetDYYSBSE(), rtl::Exception);
  EXPECT_EQ(m->SaveDYYSBSE(k100, "", 0, -1, ""), -1);
  EXPECT_EQ(ErrorCode(m.Get()), 2002039);
}

TEST_F(CZTFTest, AnUpdateThatChangesNoRowFailsTheSave) {
  IPtr<ITaxCZTFManager> m = CZTF();
  ASSERT_EQ(m->SaveDYYSBSE(k100, "", 0, -1, ""), 0);
  // The row is there, but the database lets the update change nothing.
  Exec("CREATE TRIGGER KEEP_CZTF BEFORE UPDATE ON CZTFYSBSEB BEGIN SELECT RAISE(IGNORE); END;");
  // RAISE(IGNORE) skips the row without an SQL error, so the save can notice only by the number of
  // rows changed.
  EXPECT_EQ(m->SaveDYYSBSE(k200, "", 0, -1, ""), -1);
  EXPECT_EQ(ErrorCode(m.Get()), 2002039);
  EXPECT_EQ(TableRows("CZTFYSBSEB"), "202403 0 100.00");
  // The held amount follows what was stored: it stays 100 and does not take the 200 that failed.
  EXPECT_EQ(m->GetDYYSBSE(), k100);
}

TEST_F(CZTFTest, TheNewestCorrectionOfTheMonthMustCarryTheState) {
  SeedCorrected();
  Exec("INSERT INTO CZTFYSBSEBBG (KJYWRID, SDYF, CBBZ, XZCS, DYYSBSE) VALUES "
       "(1, '202403', 0, 1, 10), (1, '202403', 1, 2, 20)");
  IPtr<ITaxCZTFManager> m = CZTF();
  // Revision 2 is the newest and carries CBBZ 1, so asking for 1 gives 20, while asking for 0
  // gives zero although revision 1 holds 10 for it.
  EXPECT_EQ(m->GetHistoryDYYSBSE_BG("202403", 1), Currency::FromInt(20));
  EXPECT_EQ(m->GetHistoryDYYSBSE_BG("202403", 0), Currency());
}

TEST_F(CZTFTest, ACallersTransactionIsLeftOpenAndAnotherMonthLeavesTheHeldAmount) {
  IPtr<ITaxCZTFManager> m = CZTF();
  ASSERT_EQ(m->Init(), 0);
  // The setter changes only the held amount; the table stays empty until a save.
  m->SetDYYSBSE(k100);
  EXPECT_EQ(m->GetDYYSBSE(), k100);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CZTFYSBSEB"), "0");
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  ASSERT_TRUE(db->StartTransaction());
  ASSERT_EQ(m->SaveDYYSBSE(k200, "202402", 0, -1, ""), 0);
  // The save joins the caller's transaction; had it committed, the rollback below could not take
  // the row away.
  EXPECT_TRUE(db->InTransaction());
  ASSERT_TRUE(db->Rollback());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CZTFYSBSEB"), "0");
  // The 200 went to 202402, not the open month, so the held 100 stands.
  EXPECT_EQ(m->GetDYYSBSE(), k100);
}

TEST_F(CZTFTest, TheAutoFlagDecidesTheStatusUpdateOfARegularSaveOnly) {
  SeedCorrected();
  // Reads the status flag on the report row of revision 1, which the saves below may set.
  auto changed = [&] {
    return Scalar("SELECT SJBGBZ FROM SBZB WHERE SDYF = '202403' AND BBLB = 'SB0603' AND XZCS = 1");
  };
  IPtr<ITaxCZTFManager> m = CZTF();
  m->SetAutoFlag(false);
  ASSERT_EQ(m->SaveDYYSBSE(k100, "", 0, -1, ""), 0);
  EXPECT_EQ(changed(), "0");
  // A correction save sets the flag even with the auto flag off.
  ASSERT_EQ(m->SaveDYYSBSE_BG(k100, 1, "", 0, -1, ""), 0);
  EXPECT_EQ(changed(), "1");
  // Cleared again, so that the next "1" can come only from the regular save.
  Exec("UPDATE SBZB SET SJBGBZ = 0");
  m->SetAutoFlag(true);
  ASSERT_EQ(m->SaveDYYSBSE(k200, "", 0, -1, ""), 0);
  EXPECT_EQ(changed(), "1");
}

}  // namespace
}  // namespace tax::testing
