// The list save in batches against the same save with every item in a
// savepoint of its own, on the real host: whatever refuses an item (its
// before-save hook, its binding, the database, a missing row, its after-save
// hook, also one that wrote another table first, an exception), wherever it
// stands in a batch, both leave the same rows, Tags, counts, save log, host
// log lines and answer. And the dates a save writes are the texts of the
// items' date properties.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "core/f_TaxPublic.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "host/global/GlobalAccess.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

enum class TRefusal { Before, Bind, Database, NoRow, After, AfterWroteOther, AfterRaisedInGuard, Raise };

// The test category with per-item hooks that refuse the items whose NSRID a
// test names, each in its own way, and a switch between batches and items
// saved alone.
class TBatchTestManager : public TTestManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  bool SavesListInBatches() override { return Batches; }

  int32_t DoBeforeSaveObject(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                             IDBCommand* updateCommand, IDBCommand* deleteCommand, ITaxItem* item,
                             const std::string& saveParams, IProgressView* progress) override {
    if (TTestManager::DoBeforeSaveObject(current, insertCommand, updateCommand, deleteCommand, item,
                                         saveParams, progress) != 0)
      return -1;
    if (!Refuses(item, TRefusal::Before)) return 0;
    FErrorInfo->SetError(1, "保存前拒绝" + item->GetNSRID());
    return -1;
  }
  int32_t DoSetSQLParams(IDBCommand* command, ITaxItem* item, TSaveParams& cache,
                         std::string& extra, std::string& errorLine) override {
    const int32_t r = TTestManager::DoSetSQLParams(command, item, cache, extra, errorLine);
    if (r != 0 || !Refuses(item, TRefusal::Bind)) return r;
    FErrorInfo->SetError(1, "参数错误" + item->GetNSRID());
    return -1;
  }
  int32_t DoAfterSaveObject(int32_t result, IPtr<IDBCommand>& current, ITaxItem* item,
                            const std::string& saveParams, IProgressView* progress) override {
    const int32_t r = TTestManager::DoAfterSaveObject(result, current, item, saveParams, progress);
    if (r != 0) return r;
    if (Refuses(item, TRefusal::Raise)) throw rtl::Exception("保存后异常" + item->GetNSRID());
    if (WriteOther) {
      // Another table, written by the hook inside the item's savepoint.
      IPtr<IDBMechanism> db;
      GetDBMechanism(db);
      IPtr<IDBCommand> command;
      db->NewCommand(false, command);
      if (!command->ExecSQL("INSERT INTO SAVEHOOKB(NSRID) VALUES ('" + item->GetNSRID() + "')"))
        throw rtl::Exception(command->GetErrorText());
      if (Refuses(item, TRefusal::AfterWroteOther)) {
        FErrorInfo->SetError(1, "写入后拒绝" + item->GetNSRID());
        return -1;
      }
    }
    if (Refuses(item, TRefusal::AfterRaisedInGuard))
      return GuardedOp("TBatchTestManager.DoAfterSaveObject", FErrorInfo.Get(), [&]() -> int32_t {
        throw rtl::Exception("保存后检查失败" + item->GetNSRID());
      });
    if (!Refuses(item, TRefusal::After)) return 0;
    FErrorInfo->SetError(1, "保存后拒绝" + item->GetNSRID());
    return -1;
  }

  bool Refuses(ITaxItem* item, TRefusal how) const {
    return Refusal == how && Refused.count(item->GetNSRID()) > 0;
  }

  bool Batches = true;
  bool WriteOther = false;
  TRefusal Refusal = TRefusal::Before;
  std::set<std::string> Refused;
};

const TClassInfo TBatchTestManager::ClassInfo =
    MakeClassInfo<TBatchTestManager, TTestManager>("TBatchTestManager");

// "yyyy-mm-dd hh:nn:ss.zzz " before each line of the host's log.
constexpr size_t kTimestampLength = 24;

// Everything a list save leaves behind.
struct TOutcome {
  int32_t result = 0;
  std::string error;     // the error object's text (the save log's path replaced by its text)
  std::string rows;      // the table, row ids included
  std::string other;     // what the after-save hooks wrote elsewhere
  std::string tags;      // every item's Tag
  std::string hostLog;   // what the save added to the host's log

  bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TOutcome& o) {
  return out << "result " << o.result << "\nerror " << o.error << "\nrows " << o.rows
             << "\nother " << o.other << "\ntags " << o.tags << "\nhost log " << o.hostLog;
}

class SaveBatchTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    mgr = New<ITaxItemManager, TBatchTestManager>();
    impl = static_cast<TTestManager*>(TBusinessObject::FromInterface(mgr.Get()));
    batch = static_cast<TBatchTestManager*>(impl);
    std::string error;
    ASSERT_EQ(host->Session().Config().SetValue("UseFastSave", "0", error), 0) << error;
    Exec("CREATE TABLE SAVEHOOKB (NSRID TEXT)");
  }

  static std::string Nsrid(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "P%04d", i);
    return buf;
  }
  IPtr<ITaxItems> Items(int n) {
    IPtr<ITaxItems> list = New<ITaxItems, TTaxItems>();
    for (int i = 0; i < n; ++i) {
      IPtr<ITaxItem> item = NewItem();
      item->SetNSRID(Nsrid(i));
      item->SetXM("职工" + std::to_string(i));
      item->SetSRE(rtl::Currency::FromInt(1000 + i));
      list->AddTaxItem(item.Get());
    }
    return list;
  }

  // Saves a fresh list of n items as saveType (an UPDATE or DELETE saves
  // them as INSERT first), with the items at the refused positions refused
  // as the case says, and collects what the save left.
  TOutcome Run(bool batches, int n, const std::string& saveType, TRefusal how,
               const std::set<int>& refused, bool outerTx) {
    Exec("DELETE FROM TESTMXB; DELETE FROM SAVEHOOKB");
    batch->Batches = batches;
    batch->WriteOther = how == TRefusal::AfterWroteOther;
    batch->Refused.clear();
    IPtr<ITaxItems> items = Items(n);
    if (saveType != "INSERT") {
      EXPECT_EQ(mgr->SaveObjects(items.Get(), "SAVETYPE=INSERT;", nullptr), 0) << ErrorText();
      Exec("DELETE FROM SAVEHOOKB");
      for (int32_t i = 0; i < n; ++i) {
        IPtr<ITaxItem> item;
        items->GetTaxItem(i, item);
        item->SetSRE(rtl::Currency::FromInt(5000 + i));
      }
    }
    for (int i : refused) {
      if (how == TRefusal::Database)
        Exec("CREATE TRIGGER refuse_" + Nsrid(i) + " BEFORE " + saveType + " ON TESTMXB WHEN " +
             (saveType == "INSERT" ? "NEW" : "OLD") + ".NSRID='" + Nsrid(i) +
             "' BEGIN SELECT RAISE(ABORT, 'refused " + Nsrid(i) + "'); END");
      else if (how == TRefusal::NoRow)
        Exec("DELETE FROM TESTMXB WHERE NSRID='" + Nsrid(i) + "'");
      else
        batch->Refused.insert(Nsrid(i));
    }
    batch->Refusal = how;

    IPtr<IDBMechanism> db = host->Database();
    if (outerTx) {
      EXPECT_TRUE(db->StartTransaction());
    }
    const size_t logBefore = LogText().size();
    TOutcome o;
    o.result = mgr->SaveObjects(items.Get(), "SAVETYPE=" + saveType + ";", nullptr);
    o.error = ErrorText();
    if (ErrorCode() == 2) {
      std::ifstream in(o.error, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      o.error = rtl::FromCP936(bytes.str());
    }
    // The lines without their times.
    std::istringstream lines(LogText().substr(logBefore));
    for (std::string line; std::getline(lines, line);)
      o.hostLog += line.substr(std::min(line.size(), kTimestampLength)) + "\n";
    o.rows = Scalar("SELECT ifnull(group_concat(r, ','), '') FROM (SELECT ROWID||':'||NSRID||':'||"
                    "SRE||':'||ifnull(QSRQ,'-') AS r FROM TESTMXB ORDER BY ROWID)");
    o.other = Scalar("SELECT ifnull(group_concat(NSRID, ','), '') FROM SAVEHOOKB");
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      o.tags += item->GetTag() + "\n";
    }
    if (outerTx) {
      EXPECT_TRUE(db->Rollback());
    }
    for (int i : refused)
      if (how == TRefusal::Database) Exec("DROP TRIGGER refuse_" + Nsrid(i));
    return o;
  }

  TBatchTestManager* batch = nullptr;
};

// Positions around the batch edges (a batch holds 64 items; after a
// refused item the next batch starts behind it) in a list of kItems.
constexpr int kItems = 200;
const std::set<int> kPositions[] = {{0}, {31}, {63}, {64}, {kItems - 1}, {0, 1},
                                    {63, 64, 127, 128}};

TEST_F(SaveBatchTest, ARefusedItemLeavesWhatSavingEachItemAloneLeaves) {
  struct Case {
    const char* name;
    const char* saveType;
    TRefusal how;
  };
  const Case cases[] = {
      {"before-save hook", "INSERT", TRefusal::Before},
      {"binding", "INSERT", TRefusal::Bind},
      {"database", "INSERT", TRefusal::Database},
      {"database on update", "UPDATE", TRefusal::Database},
      {"row no longer stored", "UPDATE", TRefusal::NoRow},
      {"row no longer stored on delete", "DELETE", TRefusal::NoRow},
      {"after-save hook", "INSERT", TRefusal::After},
      {"after-save hook on delete", "DELETE", TRefusal::After},
      {"after-save hook that wrote another table", "INSERT", TRefusal::AfterWroteOther},
      {"after-save hook raising in its guard", "UPDATE", TRefusal::AfterRaisedInGuard},
  };
  for (const Case& c : cases)
    for (const std::set<int>& refused : kPositions) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(*refused.begin()) + " (" +
                   std::to_string(refused.size()) + " refused)");
      const TOutcome alone = Run(false, kItems, c.saveType, c.how, refused, false);
      const TOutcome batched = Run(true, kItems, c.saveType, c.how, refused, false);
      EXPECT_EQ(batched, alone);
      // The refused items are not written; the others are, and counted.
      EXPECT_EQ(alone.result, 0);
      if (c.how != TRefusal::NoRow && std::string(c.saveType) != "DELETE") {
        for (int i : refused) {
          const int sre = std::string(c.saveType) == "INSERT" ? 1000 + i : 5000 + i;
          EXPECT_EQ(alone.rows.find(Nsrid(i) + ":" + std::to_string(sre)), std::string::npos);
        }
      }
      const int done = kItems - static_cast<int>(refused.size());
      const std::string count = std::to_string(done);
      const std::string summary = std::string(c.saveType) == "INSERT"   ? "新增[" + count + "]条，修改[0]"
                                  : std::string(c.saveType) == "UPDATE" ? "新增[0]条，修改[" + count + "]"
                                                                        : "删除[" + count + "]条";
      EXPECT_NE(batched.error.find(summary), std::string::npos) << batched.error;
      if (c.how == TRefusal::AfterWroteOther) {
        for (int i : refused) EXPECT_EQ(batched.other.find(Nsrid(i)), std::string::npos);
      }
      if (c.how == TRefusal::AfterRaisedInGuard) {
        // One host log line per refused item, not one per run of it.
        size_t lines = 0;
        for (size_t at = batched.hostLog.find("保存后检查失败"); at != std::string::npos;
             at = batched.hostLog.find("保存后检查失败", at + 1))
          ++lines;
        EXPECT_EQ(lines, refused.size()) << batched.hostLog;
      }
    }
}

// A save where every item is refused answers -1 in both ways alike; one
// without refusals writes every batch, the last one short.
TEST_F(SaveBatchTest, NoneOrEveryItemRefused) {
  std::set<int> all;
  for (int i = 0; i < 300; ++i) all.insert(i);
  const TOutcome alone = Run(false, 300, "INSERT", TRefusal::After, all, false);
  EXPECT_EQ(alone.result, -1);
  EXPECT_EQ(Run(true, 300, "INSERT", TRefusal::After, all, false), alone);

  const TOutcome clean = Run(true, 700, "INSERT", TRefusal::After, {}, false);
  EXPECT_EQ(clean.result, 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM TESTMXB"), "700");
  EXPECT_NE(clean.error.find("共处理[700]条信息，其中新增[700]条"), std::string::npos) << clean.error;
  EXPECT_EQ(Run(false, 700, "INSERT", TRefusal::After, {}, false), clean);
}

// An exception ends the save; inside a caller's transaction the items before
// the one that raised stay written and marked saved, as when each is saved
// alone, and the raising item leaves nothing.
TEST_F(SaveBatchTest, AnExceptionEndsTheSaveAfterTheItemsBeforeIt) {
  for (const std::set<int>& at : {std::set<int>{0}, std::set<int>{100}, std::set<int>{127}})
    for (bool outerTx : {true, false}) {
      SCOPED_TRACE(std::to_string(*at.begin()) + (outerTx ? " in a caller's transaction" : ""));
      const TOutcome alone = Run(false, kItems, "INSERT", TRefusal::Raise, at, outerTx);
      EXPECT_EQ(alone.result, -1);
      EXPECT_NE(alone.error.find("保存后异常" + Nsrid(*at.begin())), std::string::npos) << alone.error;
      EXPECT_EQ(Run(true, kItems, "INSERT", TRefusal::Raise, at, outerTx), alone);
    }
}

// Dates are bound as values; what is stored is the text the item's date
// property reads as, as when it was bound as that text: a day, the day that
// means no date, the last day, a day with a time of day.
TEST_F(SaveBatchTest, DatesAreStoredAsTheTextsOfTheProperties) {
  IPtr<ITaxItems> items = Items(3);
  const rtl::TDateTime days[][2] = {
      {rtl::EncodeDate(2024, 3, 1), rtl::EncodeDate(2024, 3, 31)},
      {rtl::MinDateTime, rtl::EncodeDate(9999, 12, 31)},
      {rtl::EncodeDate(2023, 1, 1),
       rtl::EncodeDate(2023, 12, 31) + rtl::EncodeTime(23, 59, 59, 999)},
  };
  std::string expected;
  for (int32_t i = 0; i < 3; ++i) {
    IPtr<ITaxItem> item;
    items->GetTaxItem(i, item);
    item->SetQSRQ(days[i][0]);
    item->SetZZRQ(days[i][1]);
    std::string from, to;
    item->GetPropTextByName("QSRQ", from);
    item->GetPropTextByName("ZZRQ", to);
    expected += (i ? "," : "") + from + "|" + to.substr(0, 10) + "|text";
  }
  ASSERT_EQ(mgr->SaveObjects(items.Get(), "SAVETYPE=INSERT;", nullptr), 0) << ErrorText();
  EXPECT_EQ(Scalar("SELECT group_concat(QSRQ||'|'||ZZRQ||'|'||typeof(QSRQ), ',') FROM "
                   "(SELECT * FROM TESTMXB ORDER BY NSRID)"),
            expected);
  EXPECT_EQ(Scalar("SELECT min(QSRQ) FROM TESTMXB"), "0100-01-01");
}

}  // namespace
}  // namespace tax::testing
