// The health-insurance register manager: loads and person lists, the
// register checks, the saves and the dirty-data pass.
#include "tests/report/sybx_fixture.h"

namespace tax::testing {
namespace {

using SYJKBXManagerTest = SYJKBXTest;

TEST_F(SYJKBXManagerTest, RegisteredUnderItsInterface) {
  std::string error;
  // The fixture got mgr through the host's factory; this asks the module's registry directly for
  // the same interface id.
  EXPECT_TRUE(GetServiceClass(GUIDToString(ISYJKBXManager::IID), error)) << error;
  IPtr<IColumnInfos> columns;
  // The columns are there without a call of Init.
  mgr->GetColumnInfos(columns);
  ASSERT_TRUE(columns);
  EXPECT_GT(columns->GetCount(), 0);
}

TEST_F(SYJKBXManagerTest, InitLoadsTheAgentsRowsAndPersons) {
  Wage("1001");
  SpecialWage("1008");
  // Income of an earlier month does not make 1002 a person of the open month's report, so the list
  // for SB0603 below holds 1001 alone.
  Wage("1002", "202402");
  // Of these four rows only A and B are loaded. B shows that Init is not bound to the open month:
  // a query for 202402 finds it.
  Stored("1001", "A", "100");
  Stored("1001", "B", "50", "SB0603", "202402");
  Stored("1009", "C", "10");  // a person the agent's register does not hold
  Stored("1002", "D", "10", "SB0603", "202403", "2");  // another agent's
  ASSERT_EQ(mgr->Init(), 0) << Error();

  IPtr<ISYJKBXItems> month = Query();
  ASSERT_EQ(month->GetCount(), 1);
  EXPECT_EQ(At(month.Get(), 0)->GetSYSBM(), "A");
  EXPECT_EQ(At(month.Get(), 0)->GetXM(), "张伟");
  EXPECT_EQ(Query("SB0603", "202402")->GetCount(), 1);
  EXPECT_EQ(Query("SB0611")->GetCount(), 0);

  IPtr<INsrItems> persons;
  mgr->GetNsrListByBBLB("SB0603", persons);
  ASSERT_TRUE(persons);
  EXPECT_EQ(persons->GetCount(), 1);
  EXPECT_GE(persons->IndexOfNSRID("1001"), 0);
  // The same pointer is passed again: each call replaces the list in it, and a report without a
  // person list leaves it null.
  mgr->GetNsrListByBBLB("SB0611", persons);
  EXPECT_EQ(persons->GetCount(), 1);
  EXPECT_GE(persons->IndexOfNSRID("1008"), 0);
  mgr->GetNsrListByBBLB("SB0636", persons);
  EXPECT_FALSE(persons);
}

TEST_F(SYJKBXManagerTest, QueryNeedsMonthAndReport) {
  IPtr<ISYJKBXQueryCondition> condition;
  mgr->NewQueryCondition(condition);
  condition->SetBBLB("SB0603");
  IPtr<ISYJKBXItems> items;
  // The list exists before the call, which shows that the refused query leaves it empty instead of
  // filling it with rows of every month.
  mgr->NewItems(items);
  EXPECT_EQ(mgr->QueryObjects(condition.Get(), items, nullptr), -1);
  EXPECT_EQ(items->GetCount(), 0);
}

TEST_F(SYJKBXManagerTest, CodeHeldByAnotherPersonOfTheAgent) {
  // The row is of an earlier month, and the code is still taken in 202403: a code belongs to one
  // person of the agent whatever the month.
  Stored("1002", "SHARED", "10", "SB0603", "202401");
  Stored("1003", "FOREIGN", "10", "SB0603", "202403", "2");  // another agent's row
  ASSERT_EQ(mgr->Init(), 0) << Error();
  std::string msg, params = "SAVETYPE=INSERT;";
  EXPECT_EQ(mgr->VerifyObject(NewRow("1001", "SHARED", "10").Get(), msg, params), -1);
  EXPECT_EQ(msg, "税优识别码[SHARED]已经被姓名[王芳]使用，请检查。");
  // Drops the first refusal, so that a text printed on failure comes from the second call.
  msg.clear();
  EXPECT_EQ(mgr->VerifyObject(NewRow("1001", "FOREIGN", "10").Get(), msg, params), 0) << msg;
}

TEST_F(SYJKBXManagerTest, EditedRowSkipsItsStoredVersionOnlyOnUpdate) {
  Stored("1001", "A", "100");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  IPtr<ISYJKBXItem> row = At(Query().Get(), 0);
  row->SetBQKCJE(Money("150"));
  std::string msg, update = "SAVETYPE=UPDATE;", insert = "SAVETYPE=INSERT;";
  // On an update the stored 100 is left out and the total is 150. Counted along with the edited
  // amount it would be 250, above the 200.
  EXPECT_EQ(mgr->VerifyObject(row.Get(), msg, update), 0) << msg;
  // As an insert the same row meets its own stored key. The message names the existing record and
  // not the limit, though 100 + 150 would exceed that as well.
  EXPECT_EQ(mgr->VerifyObject(row.Get(), msg, insert), -1);
  EXPECT_EQ(msg, "证照类型[居民身份证]证照号码[110101198003151239]税优识别码[A]人员信息已存在，请检查。");
}

TEST_F(SYJKBXManagerTest, CumulativeLimitOverBothReportsWithTheRowsOwnLimit) {
  Stored("1001", "A", "150");
  Stored("1001", "B", "2000", "SB0611");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  std::string msg, params = "SAVETYPE=INSERT;";
  // 150 + 2000 + 40 exceeds the monthly 200 of the withholding report ...
  EXPECT_EQ(mgr->VerifyObject(NewRow("1001", "C", "40").Get(), msg, params), -1);
  EXPECT_EQ(msg, "累计扣除金额超上限[200]");
  // ... but not the yearly 2400 of the special-industry report.
  msg.clear();
  // The total is 2190 in both calls; only the report of the row being checked decides which limit
  // it is held against.
  EXPECT_EQ(mgr->VerifyObject(NewRow("1001", "C", "40", "SB0611").Get(), msg, params), 0) << msg;
}

TEST_F(SYJKBXManagerTest, UpdateSaveLogsItsCounts) {
  Stored("1001", "A", "10");
  Stored("1002", "B", "20");
  Stored("1003", "C", "30");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  IPtr<ISYJKBXItems> items = Query();
  ASSERT_EQ(items->GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) At(items.Get(), i)->SetBZ("改");
  std::string params = "SAVETYPE=UPDATE;";
  ASSERT_EQ(mgr->SaveObjects(items.Get(), params, nullptr), 0) << Error();
  // A successful save also reports through the log under code 2, so that code alone does not mean
  // failure.
  const std::string log = Log();
  EXPECT_NE(log.find("保存信息"), std::string::npos);
  EXPECT_NE(log.find("共处理[3]条信息，其中新增[0]条，修改[3]条，删除[0]条。"), std::string::npos)
      << log;
  EXPECT_EQ(Count("BZ = '改'"), 3);
}

TEST_F(SYJKBXManagerTest, SaveRefusals) {
  std::string params = "SAVETYPE=INSERT;";
  IPtr<ISYJKBXItems> empty;
  mgr->NewItems(empty);
  // An empty list returns 0 with code 1 and a message, while an unknown SAVETYPE returns -1 and
  // writes nothing.
  EXPECT_EQ(mgr->SaveObjects(empty.Get(), params, nullptr), 0);
  EXPECT_EQ(Code(), 1);
  EXPECT_EQ(Error(), "没有明细记录！");
  params = "SAVETYPE=SOMETHING;";
  EXPECT_EQ(mgr->SaveObjects(ListOf({NewRow("1001", "A", "1").Get()}).Get(), params, nullptr), -1);
  EXPECT_EQ(Count(), 0);
}

// A statement that fails (here the second row's key is stored already)
// rolls back every row of the save; the log says which row and why, and
// counts nothing as written.
TEST_F(SYJKBXManagerTest, FailingStatementRollsBackTheWholeSave) {
  Stored("1002", "TAKEN", "10");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  IPtr<ISYJKBXItem> first = NewRow("1001", "NEW", "10");
  // The code is stored for 1002, which VerifyObject would refuse. SaveObjects goes on to the
  // statement, and it is the database's unique key that stops the row, hence the UNIQUE in the
  // log.
  IPtr<ISYJKBXItem> second = NewRow("1003", "TAKEN", "10");
  std::string params = "SAVETYPE=INSERT;";
  EXPECT_EQ(mgr->SaveObjects(ListOf({first.Get(), second.Get()}).Get(), params, nullptr), -1);
  const std::string log = Log();
  EXPECT_NE(log.find("第[2]条记录（税优识别码[TAKEN]）保存失败："), std::string::npos) << log;
  EXPECT_NE(log.find("UNIQUE"), std::string::npos) << log;
  // The first row had already been inserted when the second failed; the counts are back to zero
  // because the rollback took it away.
  EXPECT_NE(log.find("共处理[0]条信息，其中新增[0]条，修改[0]条，删除[0]条。"), std::string::npos)
      << log;
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Count("SYSBM = 'NEW'"), 0);
}

TEST_F(SYJKBXManagerTest, UpdateOrDeleteOfNoStoredRowFails) {
  Stored("1001", "A", "10");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  // The stored row stands first in the list, so its statement succeeds before the missing one
  // fails. The unchanged row count and the empty BZ then prove that the update or delete was
  // undone.
  IPtr<ISYJKBXItem> stored = At(Query().Get(), 0);
  stored->SetBZ("改");
  IPtr<ISYJKBXItem> missing = NewRow("1002", "GONE", "10");
  for (const char* type : {"SAVETYPE=UPDATE;", "SAVETYPE=DELETE;"}) {
    std::string params = type;
    EXPECT_EQ(mgr->SaveObjects(ListOf({stored.Get(), missing.Get()}).Get(), params, nullptr), -1)
        << type;
    // An UPDATE or DELETE that matches no row is no error in SQL, so the save has to report this
    // case itself.
    EXPECT_NE(Log().find("数据库中不存在该记录"), std::string::npos) << type;
    EXPECT_EQ(Count(), 1) << type;
    EXPECT_EQ(Count("BZ = ''"), 1) << type;
  }
}

// A save inside a transaction its caller holds (a host command's) rolls back
// only its own writes.
TEST_F(SYJKBXManagerTest, SaveInsideTheCallersTransaction) {
  IPtr<IDBMechanism> db = Host().Database();
  // The transaction is open before TAKEN is stored, so that row is the caller's own uncommitted
  // write and must outlive the failed save.
  ASSERT_TRUE(db->StartTransaction());
  Stored("1002", "TAKEN", "10");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  std::string params = "SAVETYPE=INSERT;";
  EXPECT_EQ(mgr->SaveObjects(ListOf({NewRow("1001", "NEW", "10").Get(),
                                     NewRow("1003", "TAKEN", "10").Get()})
                                 .Get(),
                             params, nullptr),
            -1);
  EXPECT_TRUE(db->InTransaction());
  // NEW was part of the save that failed. It can be inserted now only because that attempt left
  // nothing behind; otherwise its key would be taken.
  EXPECT_EQ(mgr->SaveObjects(ListOf({NewRow("1001", "NEW", "10").Get()}).Get(), params, nullptr),
            0)
      << Error();
  ASSERT_TRUE(db->Commit());
  // TAKEN from the caller and NEW from the second save.
  EXPECT_EQ(Count(), 2);
}

TEST_F(SYJKBXManagerTest, DirtyRowsAreListedAndRemoved) {
  Wage("1001");
  Stored("1001", "A", "10");
  Stored("1002", "B", "10");
  Stored("1002", "C", "10");
  Stored("1009", "D", "10");  // not the agent's person: never reported nor deleted
  ASSERT_EQ(mgr->Init(), 0) << Error();
  // With false the rows are only reported: the call returns -1 and all four stay stored.
  EXPECT_EQ(mgr->VerifyDirtyData("SB0603", false), -1);
  std::string log = Log();
  EXPECT_EQ(log.find("申报失败，提示：商业健康保险附表中存在无效数据，请检查。详情如下："), 0u);
  const std::string line =
      "证照类型[居民身份证]证照号码[110101198507220023]找不到该人员对应的扣缴所得税报告表明细数据";
  // The same line stands twice because the log has one for each stored row, B and C, and not one
  // for each person.
  EXPECT_NE(log.find(line + "\r\n" + line), std::string::npos) << log;
  EXPECT_EQ(Count(), 4);

  // With true the same rows are deleted and the call returns 0. A and D remain in the table.
  EXPECT_EQ(mgr->VerifyDirtyData("SB0603", true), 0) << Error();
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Count("NSRID = '1002'"), 0);
  // The query finds A without another Init, so the manager's loaded rows follow the deletion. D is
  // not among them, as its person is not in the register.
  EXPECT_EQ(Query()->GetCount(), 1);
}

TEST_F(SYJKBXManagerTest, DirtyDataOfACleanMonthOrAnotherReport) {
  Wage("1001");
  Stored("1001", "A", "10");
  ASSERT_EQ(mgr->Init(), 0) << Error();
  EXPECT_EQ(mgr->VerifyDirtyData("SB0603", true), 0);
  // Log() expects code 2, so a month without dirty rows still sets that code, with an empty text.
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Count(), 1);
  IPtr<IErrorInfo> e;
  mgr->GetErrorInfo(e);
  // The call before left code 2 behind. Only after clearing it does the 0 below show that a report
  // without this check leaves the error object alone.
  e->Clear();
  EXPECT_EQ(mgr->VerifyDirtyData("SB0636", true), 0);
  EXPECT_EQ(Code(), 0);
}

}  // namespace
}  // namespace tax::testing
