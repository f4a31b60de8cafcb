// Filling the open month without typing: zero-income records for a list of
// taxpayers, and the records of an earlier month carried over.
#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ServiceImpl.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

rtl::Currency Money(const char* text) {
  return rtl::Currency::Parse(text);
}

using Ids = std::vector<std::string>;

// A category whose record check refuses taxpayer 1006.
class TRefusingManager : public TTestManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  bool AcceptAnySDXM() override { return true; }
  // Refuses by result alone: both text arguments stay as they came, so the refusal brings no
  // message of its own.
  int32_t DoVerifyObject(ITaxItem* item, std::string&, std::string&) override {
    return item->GetNSRID() == "1006" ? -1 : 0;
  }
};
const TClassInfo TRefusingManager::ClassInfo =
    MakeClassInfo<TRefusingManager, TTestManager>("TRefusingManager");

// A category of two income items.
class TTwoItemManager : public TTestManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTestManager::Create();
    // Added after the base class has set itself up. With a second entry in the list, generation
    // needs the caller to name the income item.
    FSDXMList.Add("0102");
  }
  bool AcceptAnySDXM() override { return true; }
};
const TClassInfo TTwoItemManager::ClassInfo =
    MakeClassInfo<TTwoItemManager, TTestManager>("TTwoItemManager");

// Source rows go into the table by plain SQL, past the manager under test. Results are then read
// from two sides: ItemIds lists what the manager handed back, MonthIds what the database holds.
// Tests compare both, since a record could be handed back without being stored, or the reverse.
class MonthFillTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // The classes for 0101 are registered before the manager is initialised; a test that adds
    // another income item keeps the same order.
    RegisterTaxItemClass("0101", &TTestItem::ClassInfo, &TTestManager::ClassInfo);
    InitManager();
  }

  // A row of month sdyf with its income period; skfdfs 9 names no tax
  // method, so the record's tax cannot be computed.
  void Row(const std::string& nsrid, const std::string& sdyf, int skfdfs = 1,
           const char* sre = "8000") {
    // Splits yyyymm: 202306 gives 2023 and 06, hence a period from 2023-06-01 to 2023-06-28. Day
    // 28 exists in every month, so no month yields an invalid date.
    const std::string y = sdyf.substr(0, 4), m = sdyf.substr(4, 2);
    Exec(FormatQuoted(
        "INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, XM, ZZLX, GJ, SRE,"
        " SRE_CJ, SJYNSE, SL, GZFDBL, QSRQ, ZZRQ, SKFDFS, CGYFS, SFBZ, LRSJ, DKSJ,"
        " LRYF, CBBZ) VALUES (1, %q, '0101', %q, %q, '', '201', '156', %q, 0, 0, 3,"
        " 0, %q, %q, %d, 0, 0, '2024-03-05 10:00:00', '08:30:00', %q, 0)",
        {nsrid, sdyf, sdyf, sre, y + "-" + m + "-01", y + "-" + m + "-28", skfdfs, sdyf}));
  }

  // The NSRIDs of the month's rows, in NSRID order.
  std::string MonthIds(const std::string& sdyf = "202403") {
    // The inner query sorts before group_concat joins, which makes the text comparable. Tests
    // expect "" for a month without rows.
    return Scalar(
        FormatQuoted("SELECT group_concat(NSRID, ',') FROM (SELECT NSRID FROM TESTMXB WHERE SDYF=%q"
                     " ORDER BY NSRID)",
                     {sdyf}));
  }

  // Takes the manager as a parameter, because some tests build their own instead of using the
  // fixture's.
  IPtr<INsrItems> WithoutRecords(ITaxItemManager* m) {
    IPtr<INsrItems> list;
    EXPECT_EQ(m->LoadNsrByOption(list, true, "", 0, nullptr, nullptr), 0);
    return list;
  }

  static Ids ItemIds(IItems* items) {
    Ids ids;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<IInterface> entry;
      items->GetItem(i, entry);
      IPtr<ITaxItem> item = Supports<ITaxItem>(entry);
      ids.push_back(item ? item->GetNSRID() : "<none>");
    }
    return ids;
  }

  // Only updates, so the declaration row of the open month must already exist when this is called.
  void DeclareOpenMonth() {
    Exec("UPDATE SBZB SET SBBZ = 1 WHERE KJYWRID = 1 AND SDYF = '202403' AND BBLB = 'SB0603'");
  }

  // Refuses the insert of one taxpayer's row in the database.
  void RefuseInsertOf(const std::string& nsrid) {
    // ABORT undoes just the failing insert and leaves an open transaction usable, so other rows
    // can still be stored. The trigger looks at the taxpayer and not at the month: source rows of
    // that taxpayer must be inserted before it is created.
    Exec(
        FormatQuoted("CREATE TRIGGER refuse BEFORE INSERT ON TESTMXB WHEN NEW.NSRID = %q"
                     " BEGIN SELECT RAISE(ABORT, 'refused'); END",
                     {nsrid}));
  }
};

// ---------------------------------------------------------------- zero-income generation

TEST_F(MonthFillTest, GenerationFillsTheTaxpayersWithoutRecordsOnce) {
  Row("1001", "202403");
  Row("1002", "202403");
  IPtr<INsrItems> list = WithoutRecords(mgr.Get());
  IPtr<ITaxItems> out;
  mgr->NewTaxItems(out);
  ASSERT_EQ(mgr->GenerateZeroSRObjects(list.Get(), out.Get(), "", nullptr), 0) << ErrorText();
  EXPECT_EQ(ItemIds(out.Get()), (Ids{"1003", "1004", "1005", "1006", "1007"}));
  EXPECT_EQ(MonthIds(), "1001,1002,1003,1004,1005,1006,1007");
  // Compared inside SQL, so the check does not depend on how the amount is formatted as text.
  EXPECT_EQ(Scalar("SELECT SRE = 0 FROM TESTMXB WHERE NSRID = '1003'"), "1");
  // The generated period spans the whole open month, up to day 31.
  EXPECT_EQ(Scalar("SELECT QSRQ || ' ' || ZZRQ FROM TESTMXB WHERE NSRID = '1003'"),
            "2024-03-01 2024-03-31");

  // Nobody is left without records; generating for nobody writes nothing.
  list = WithoutRecords(mgr.Get());
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(mgr->GenerateZeroSRObjects(list.Get(), out.Get(), "", nullptr), -1);
  EXPECT_EQ(ErrorText(), "没有可处理的数据！");
  // Two rows inserted by hand plus five generated; the refused second call added none.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TESTMXB"), "7");
}

TEST_F(MonthFillTest, GenerationHandsBackOnlyStoredRecords) {
  RefuseInsertOf("1005");
  IPtr<INsrItems> list = WithoutRecords(mgr.Get());
  IPtr<ITaxItems> out;
  mgr->NewTaxItems(out);
  // One refused insert does not fail the call: six of the seven taxpayers are stored, the result
  // is 0, and 1005 is missing from the list as well as from the table.
  ASSERT_EQ(mgr->GenerateZeroSRObjects(list.Get(), out.Get(), "", nullptr), 0) << ErrorText();
  EXPECT_EQ(ItemIds(out.Get()), (Ids{"1001", "1002", "1003", "1004", "1006", "1007"}));
  EXPECT_EQ(MonthIds(), "1001,1002,1003,1004,1006,1007");
}

TEST_F(MonthFillTest, GenerationWithoutAListGoesToThePage) {
  IPtr<INsrItems> list = WithoutRecords(mgr.Get());
  // With a null output list the records are found in the manager's page items instead.
  ASSERT_EQ(mgr->GenerateZeroSRObjects(list.Get(), nullptr, "", nullptr), 0) << ErrorText();
  IPtr<IItems> page;
  mgr->GetPageItems1(page);
  EXPECT_EQ(ItemIds(page.Get()).size(), 7u);
}

TEST_F(MonthFillTest, ARecordTheCategoryRefusesIsLeftOutSilently) {
  IPtr<ITaxItemManager> refusing = New<ITaxItemManager, TRefusingManager>();
  std::string reserved;
  // This manager is separate from the fixture's and needs its own Init, but it writes to the same
  // database, so MonthIds sees its rows.
  ASSERT_EQ(refusing->Init(reserved), 0);
  IPtr<INsrItems> list = WithoutRecords(refusing.Get());
  IPtr<ITaxItems> out;
  refusing->NewTaxItems(out);
  ASSERT_EQ(refusing->GenerateZeroSRObjects(list.Get(), out.Get(), "", nullptr), 0);
  EXPECT_EQ(ItemIds(out.Get()), (Ids{"1001", "1002", "1003", "1004", "1005", "1007"}));
  EXPECT_EQ(MonthIds(), "1001,1002,1003,1004,1005,1007");
}

TEST_F(MonthFillTest, SeveralIncomeItemsNeedTheSDXMParameter) {
  RegisterTaxItemClass("0102", &TTestItem::ClassInfo, &TTwoItemManager::ClassInfo);
  IPtr<ITaxItemManager> two = New<ITaxItemManager, TTwoItemManager>();
  std::string reserved;
  ASSERT_EQ(two->Init(reserved), 0);
  IPtr<INsrItems> list = WithoutRecords(two.Get());
  IPtr<IErrorInfo> error;
  // Fetched once, before the failing call, and read after it: the manager reports through this
  // same object.
  two->GetErrorInfo(error);
  EXPECT_EQ(two->GenerateZeroSRObjects(list.Get(), nullptr, "", nullptr), -1);
  EXPECT_EQ(error->GetMessage(), "所得项目不能为空！");
  EXPECT_EQ(MonthIds(), "");

  ASSERT_EQ(two->GenerateZeroSRObjects(list.Get(), nullptr, "SDXM=0102;", nullptr), 0)
      << error->GetMessage();
  // DISTINCT collapses the month to its different values, so a single 0102 proves that no record
  // got 0101.
  EXPECT_EQ(Scalar("SELECT group_concat(DISTINCT SDXM) FROM TESTMXB"), "0102");
}

TEST_F(MonthFillTest, ADeclaredMonthIsNotTouched) {
  DeclareOpenMonth();
  IPtr<INsrItems> list = WithoutRecords(mgr.Get());
  EXPECT_EQ(mgr->GenerateZeroSRObjects(list.Get(), nullptr, "", nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrGenerateDeclaredMonth);
  EXPECT_EQ(ErrorText(), "发放月份[202403]的数据已经正常申报，不能再重新生成数据！");
  // Gives the carry-over a usable source row, so the refusal below must come from the declared
  // month and not from an empty source.
  Row("1001", "202306");
  EXPECT_EQ(mgr->ImportFromPreMonth("202306", 0, nullptr, nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrGenerateDeclaredMonth);
  EXPECT_EQ(MonthIds(), "");
}

// ---------------------------------------------------------------- carry-over

// In 202306 the local average wage was 11500 (12000 since 202307), so the
// carried records are computed again; from 202308 nothing changed.
class MonthCarryTest : public MonthFillTest {
 protected:
  // Of these five, 1005, 1008 and 9999 drop out whatever the month. 1002 is the one that tells the
  // cases apart: it is lost when the tax is computed again and kept when records are carried as
  // they were.
  void EarlierMonth(const std::string& sdyf) {
    Row("1001", sdyf);
    Row("1002", sdyf, 9);  // its tax cannot be computed
    Row("1005", sdyf);     // abnormal in the register now
    Row("1008", sdyf);     // no employee
    Row("9999", sdyf);     // not in the register
  }
};

TEST_F(MonthCarryTest, WhatIsCarriedDependsOnWhatChanged) {
  struct Case {
    const char* from;
    Ids carried;
  } cases[] = {
      {"202306", {"1001"}},          // recomputed: 1002 fails and is dropped
      {"202308", {"1001", "1002"}},  // carried as they were
  };
  for (const Case& c : cases) {
    // Clears the rows the previous case carried into the open month as well as its source rows.
    Exec("DELETE FROM TESTMXB");
    EarlierMonth(c.from);
    IPtr<ITaxItems> out;
    mgr->NewTaxItems(out);
    ASSERT_EQ(mgr->ImportFromPreMonth(c.from, 0, out.Get(), nullptr), 0) << ErrorText();
    EXPECT_EQ(ItemIds(out.Get()), c.carried) << c.from;
    std::string joined;
    // Builds the form MonthIds returns: 1001 and 1002 become "1001,1002".
    for (const std::string& id : c.carried) joined += (joined.empty() ? "" : ",") + id;
    EXPECT_EQ(MonthIds(), joined) << c.from;
    // The income is kept while months and period are rewritten: for the first case 2023-06-01 to
    // 2023-06-28 becomes 2024-03-01 to 2024-03-31.
    EXPECT_EQ(Scalar("SELECT SDYF || ' ' || KJYF || ' ' || QSRQ || ' ' || ZZRQ || ' ' ||"
                     " (SRE = 8000) FROM TESTMXB WHERE NSRID = '1001' AND SDYF = '202403'"),
              "202403 202404 2024-03-01 2024-03-31 1")
        << c.from;
    // The source month keeps all five rows, including those that were not carried.
    EXPECT_EQ(MonthIds(c.from), "1001,1002,1005,1008,9999") << c.from;
    EXPECT_FALSE(host->Database()->InTransaction());
  }
}

TEST_F(MonthCarryTest, AChangedStandardIsGivenToTheRecords) {
  Row("1001", "201809");  // the standard was 3500 then
  IPtr<ITaxItems> out;
  mgr->NewTaxItems(out);
  ASSERT_EQ(mgr->ImportFromPreMonth("201809", 0, out.Get(), nullptr), 0) << ErrorText();
  ASSERT_EQ(out->GetCount(), 1);
  IPtr<ITaxItem> item;
  out->GetTaxItem(0, item);
  // The open month's standard, not the 3500 that applied in the source month.
  EXPECT_EQ(item->GetFYKCBZ(), Money("5000"));
}

// The open month is 202403, so the first case is the month itself and the second a later one: both
// are errors. An earlier month that yields no record gives the milder nothing-to-do result.
TEST_F(MonthCarryTest, OnlyAnEarlierMonthWithUsableRecordsIsCarried) {
  struct Case {
    const char* from;
    int32_t result;
    int32_t code;
  } cases[] = {
      {"202403", -1, kErrUnsupportedSourceMonth},
      {"202405", -1, kErrUnsupportedSourceMonth},
      {"202401", kResultNothingToDo, kErrNothingToProcess},  // no rows
      {"202312", kResultNothingToDo, kErrNothingToProcess},  // every row dropped
  };
  // Both taxpayers are of the kind that is always dropped, so 202312 has rows and still yields
  // nothing.
  Row("1005", "202312");
  Row("9999", "202312");
  for (const Case& c : cases) {
    EXPECT_EQ(mgr->ImportFromPreMonth(c.from, 0, nullptr, nullptr), c.result) << c.from;
    EXPECT_EQ(ErrorCode(), c.code) << c.from;
  }
  EXPECT_EQ(ErrorText(), "没有可处理的数据！");
  // Called once more because the error text belongs to the latest call, and the loop ended with
  // 202312.
  EXPECT_EQ(mgr->ImportFromPreMonth("202405", 0, nullptr, nullptr), -1);
  EXPECT_EQ(ErrorText(), "不支持从[202405]所得月份数据生成[202403]所得月份明细数据。");
  EXPECT_EQ(MonthIds(), "");
}

TEST_F(MonthCarryTest, ARecordTheSaveRefusesIsNotHandedBack) {
  // From 202308 nothing is computed again, so 1002 gets as far as the save and is refused there.
  // From 202306 it would have been dropped earlier and the trigger never reached.
  EarlierMonth("202308");
  RefuseInsertOf("1002");
  IPtr<ITaxItems> out;
  mgr->NewTaxItems(out);
  ASSERT_EQ(mgr->ImportFromPreMonth("202308", 0, out.Get(), nullptr), 0) << ErrorText();
  EXPECT_EQ(ItemIds(out.Get()), (Ids{"1001"}));
  EXPECT_EQ(MonthIds(), "1001");
}

TEST_F(MonthCarryTest, AFailedSaveLeavesNothingBehind) {
  EarlierMonth("202308");
  // This trigger refuses every row of the open month, not just one taxpayer's. With nothing stored
  // the result is -1, where a partly refused save still returns 0.
  Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON TESTMXB WHEN NEW.SDYF = '202403'"
      " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(mgr->ImportFromPreMonth("202308", 0, nullptr, nullptr), -1);
  EXPECT_EQ(MonthIds(), "");
  EXPECT_FALSE(host->Database()->InTransaction());
}

TEST_F(MonthCarryTest, TheCallersTransactionIsTheCallersToEnd) {
  EarlierMonth("202308");
  IPtr<IDBMechanism> db = host->Database();
  ASSERT_TRUE(db->StartTransaction());
  ASSERT_EQ(mgr->ImportFromPreMonth("202308", 0, nullptr, nullptr), 0) << ErrorText();
  // The import has to work inside the transaction it finds. Still being in one shows it was not
  // ended, and the rollback emptying the month shows that nothing was committed on the way.
  EXPECT_TRUE(db->InTransaction());
  EXPECT_EQ(MonthIds(), "1001,1002");
  ASSERT_TRUE(db->Rollback());
  EXPECT_EQ(MonthIds(), "");
}

class MonthCarryTraceTest : public MonthCarryTest {
 protected:
  // Tracing is chosen through this virtual method, so the traced test needs a fixture class of its
  // own.
  bool Trace() const override { return true; }
};

TEST_F(MonthCarryTraceTest, ADroppedRecordIsNamedInTheDebugLog) {
  // 202306 is used because its recomputation is what drops 1002; 1001 is carried and must not be
  // named.
  EarlierMonth("202306");
  ASSERT_EQ(mgr->ImportFromPreMonth("202306", 0, nullptr, nullptr), 0) << ErrorText();
  EXPECT_NE(LogText().find("NSRID[1002]:"), std::string::npos);
  EXPECT_EQ(LogText().find("NSRID[1001]:"), std::string::npos);
}

}  // namespace
}  // namespace tax::testing
