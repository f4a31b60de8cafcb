// The whole-month delete in ranges of record ids: the ranges and their
// progress, only the month's rows of the agent, state flag and income items,
// ids beyond 32 bits, and the refusals (no month, a chunk size below 1, the
// change table, a failing range).
#include <vector>

#include "core/f_TaxPublic.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "host/global/GlobalAccess.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

// A progress view that keeps what it was shown.
class TRecordingView : public TDefaultProgressView {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Start(const std::string& text, int32_t max, const std::string& title) override {
    Starts.push_back(text + "|" + std::to_string(max) + "|" + title);
  }
  void SetPosition(int32_t position) override { Positions.push_back(position); }
  void Finish() override { ++Finished; }

  std::vector<std::string> Starts;
  std::vector<int32_t> Positions;
  int Finished = 0;
};

const TClassInfo TRecordingView::ClassInfo =
    MakeClassInfo<TRecordingView, TDefaultProgressView>("TRecordingView");

class MonthDeleteTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    SetConfig("UseFastSave", "0");
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    cbbz = std::to_string(sb->GetCBBZ());
    recorder = TInterfacedObject::Construct<TRecordingView>();
    view = IPtr<IProgressView>(recorder);
  }
  void TearDown() override {
    recorder = nullptr;
    view = nullptr;
    ManagerTest::TearDown();
  }
  void SetConfig(const std::string& name, const std::string& value) {
    std::string error;
    ASSERT_EQ(host->Session().Config().SetValue(name, value, error), 0) << error;
  }
  // Rows id..id+count-1 of the open month that the delete must remove.
  void MonthRows(int64_t firstId, int count, const std::string& sdxm = "0101") {
    for (int i = 0; i < count; ++i)
      Row(firstId + i, 1, sdxm, "202403", cbbz);
  }
  void Row(int64_t id, int kjywrid, const std::string& sdxm, const std::string& sdyf,
           const std::string& flag) {
    Exec("INSERT INTO TESTMXB(ROWID, KJYWRID, NSRID, SDXM, SDYF, CBBZ) VALUES (" +
         std::to_string(id) + ", " + std::to_string(kjywrid) + ", 'N" + std::to_string(id) +
         "', '" + sdxm + "', '" + sdyf + "', " + flag + ")");
  }
  // Rows that share the table but not the month, agent, flag or item.
  void OtherRows() {
    Row(101, 1, "0102", "202403", cbbz);
    Row(102, 1, "0101", "202402", cbbz);
    Row(103, 2, "0101", "202403", cbbz);
    Row(104, 1, "0101", "202403", cbbz == "0" ? "1" : "0");
  }
  std::string Ids() {
    return Scalar("SELECT ifnull(group_concat(ROWID), '') FROM (SELECT ROWID FROM TESTMXB ORDER BY ROWID)");
  }
  std::string ReportChanged() {
    return Scalar("SELECT SJBGBZ FROM SBZB WHERE KJYWRID=1 AND SDYF='202403' AND BBLB='SB0603'");
  }

  std::string cbbz;
  TRecordingView* recorder = nullptr;
  IPtr<IProgressView> view;
};

// Chunk 3 over the ids 1 to 10: the ranges above 0 to 4, 4 to 7, 7 to 10 and
// 10 to 13, with the progress at 10, 32, 55, 77 and then 100.
TEST_F(MonthDeleteTest, DeletesTheMonthInRanges) {
  SetConfig("DeleteChunkSize", "3");
  MonthRows(1, 10);
  OtherRows();
  ASSERT_EQ(mgr->SaveObjects(nullptr, "SAVETYPE=CANCELFFYF;", view.Get()), 0) << ErrorText();
  EXPECT_EQ(Ids(), "101,102,103,104");
  EXPECT_EQ(recorder->Starts, std::vector<std::string>{"正在清除[202403]月份数据|100|进度"});
  EXPECT_EQ(recorder->Positions, (std::vector<int32_t>{0, 10, 10, 32, 55, 77, 100}));
  EXPECT_EQ(recorder->Finished, 1);
  EXPECT_EQ(ReportChanged(), "1");
}

TEST_F(MonthDeleteTest, AFailingRangeNamesItsBoundsAndNothingIsDeleted) {
  SetConfig("DeleteChunkSize", "3");
  MonthRows(1, 10);
  Exec("CREATE TRIGGER keep8 BEFORE DELETE ON TESTMXB WHEN OLD.ROWID=8 BEGIN "
       "SELECT RAISE(ABORT, 'kept'); END");
  EXPECT_EQ(mgr->SaveObjects(nullptr, "SAVETYPE=CANCELFFYF;", view.Get()), -1);
  EXPECT_EQ(ErrorCode(), 1);
  EXPECT_EQ(ErrorText(), "分段删除[TESTMXB]表ID为[7-10]间数据时出错！");
  EXPECT_EQ(Ids(), "1,2,3,4,5,6,7,8,9,10");  // the earlier ranges were rolled back
  EXPECT_EQ(recorder->Finished, 1);
  EXPECT_EQ(ReportChanged(), "0");
}

// Record ids past the 32-bit range are bounded and deleted like small ones.
TEST_F(MonthDeleteTest, IdsBeyond32Bits) {
  SetConfig("DeleteChunkSize", "4");
  const int64_t first = 4294967296LL + 5;
  MonthRows(first, 10);
  Row(first + 20, 1, "0102", "202403", cbbz);
  ASSERT_EQ(mgr->SaveObjects(nullptr, "SAVETYPE=CANCELFFYF;", view.Get()), 0) << ErrorText();
  EXPECT_EQ(Ids(), std::to_string(first + 20));
  EXPECT_EQ(recorder->Positions, (std::vector<int32_t>{0, 10, 10, 40, 70, 100}));
}

TEST_F(MonthDeleteTest, EveryIncomeItemOfTheManager) {
  impl->SetSDXMText("0101,0103");
  MonthRows(1, 2, "0101");
  MonthRows(3, 2, "0103");
  MonthRows(5, 2, "0102");
  ASSERT_EQ(mgr->SaveObjects(nullptr, "SAVETYPE=DELFFYF;", view.Get()), 0) << ErrorText();
  EXPECT_EQ(Ids(), "5,6");
}

TEST_F(MonthDeleteTest, AMonthWithoutRowsChangesNothing) {
  OtherRows();
  ASSERT_EQ(mgr->SaveObjects(nullptr, "SAVETYPE=CANCELFFYF;DELSDYF=202401;", view.Get()), 0)
      << ErrorText();
  EXPECT_EQ(Ids(), "101,102,103,104");
  EXPECT_EQ(recorder->Positions, (std::vector<int32_t>{0, 10}));
  EXPECT_EQ(recorder->Finished, 1);
  EXPECT_EQ(ReportChanged(), "0");
}

TEST_F(MonthDeleteTest, Refusals) {
  MonthRows(1, 3);
  Exec("INSERT INTO TESTMXBBG(KJYWRID, NSRID, SDXM, SDYF, CBBZ, XZCS) VALUES "
       "(1, 'B1', '0101', '202403', " + cbbz + ", 1)");
  struct Case {
    const char* name;
    const char* chunkSize;
    const char* params;
    const char* text;
  };
  const Case cases[] = {
      {"chunk size 0", "0", "SAVETYPE=CANCELFFYF;", "清除整月数据的分段大小[0]无效，应不小于1！"},
      {"negative chunk size", "-5", "SAVETYPE=DELFFYF;", "清除整月数据的分段大小[-5]无效，应不小于1！"},
      {"change table", "10", "SAVETYPE=DELFFYF;SAVEBG=1;",
       "清除整月数据不支持变更表，请检查保存参数[SAVEBG]！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetConfig("DeleteChunkSize", c.chunkSize);
    EXPECT_EQ(mgr->SaveObjects(nullptr, c.params, view.Get()), -1);
    EXPECT_EQ(ErrorCode(), 1);
    EXPECT_EQ(ErrorText(), c.text);
    EXPECT_EQ(Ids(), "1,2,3");
    EXPECT_EQ(Scalar("SELECT count(*) FROM TESTMXBBG"), "1");
  }

  IPtr<IDBCommand> current;
  EXPECT_EQ(impl->DoDeleteObjectsBySDYF(current, "", "", nullptr), -1);
  EXPECT_EQ(ErrorCode(), 1);
  EXPECT_EQ(ErrorText(), "清除整月数据的所得月份不能为空！");
}

}  // namespace
}  // namespace tax::testing
