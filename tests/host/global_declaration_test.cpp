// The withholding agent and the open declaration: agent and local figures
// from the database, declaration months, the report list and the
// declaration records with their entries, all through reopened databases.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "frame/f_KjywrIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Sql.h"
#include "rtl/Exception.h"
#include "tests/fixture_util.h"

namespace {

namespace fs = std::filesystem;
using tax::IPtr;

// Amounts are given as text, so an expected figure such as 1234.5678 reaches Currency without
// passing through a floating-point literal.
rtl::Currency Money(const char* text) {
  return rtl::Currency::Parse(text);
}

// Gives each test its own directory with a running host, the sample agent open and no month
// chosen. Start can be called again in the middle of a test to drop everything held in memory and
// read the same files back.
class DeclarationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/global_decl_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    // The session must be running first: S() reaches the database through it, and the script below
    // is loaded into that database.
    Start();
    // The sample agent (KJYWRID 1) and its local figures.
    ASSERT_TRUE(S().Database().ExecuteScriptFile(std::string(TAX_SOURCE_DIR) +
                                                 "/data/sample/10_agent.sql"))
        << S().Database().GetErrorText();
    std::string error;
    // The session started before the sample row existed, so the agent is opened again here. The 0
    // names no particular agent; with one row in the table, agent 1 is the one opened.
    ASSERT_TRUE(S().OpenAgent(0, error)) << error;
  }
  void TearDown() override {
    // The host goes before its directory, so the database is no longer in use when the files are
    // deleted.
    host_.reset();
    fs::remove_all(dir_);
  }
  // Serves as first start and as restart. Without the reset, make_unique would build the new host
  // while the old one still lived, and two hosts would share one directory. Pointers fetched
  // before a restart belong to the old host, so tests call SB() again afterwards.
  void Start() {
    host_.reset();
    host_ = std::make_unique<host::Host>(host::HostOptions{dir_, false});
    host_->StartSession();
  }
  host::THostGlobalAccess& S() { return host_->Session(); }
  IPtr<tax::ISBInfo> SB() {
    IPtr<tax::ISBInfo> sb;
    host_->GlobalAccess()->GetSBInfo(sb);
    return sb;
  }
  // With kjyf left empty the withholding month becomes the same as sdyf. The ASSERT ends just this
  // helper on failure, not the test that called it.
  void OpenMonth(const std::string& sdyf, const std::string& kjyf = "") {
    std::string error;
    ASSERT_TRUE(S().OpenMonth(sdyf, kjyf, error)) << error;
  }
  // Asks the database itself, so a check can tell what was stored from what the lists in memory
  // hold.
  std::string Scalar(const std::string& sql) { return tax::testing::ScalarText(S().Database(), sql); }
  // Inserts a second agent without local figures.
  void AddAgent(int id) {
    std::string error;
    // The last two values are 1 so that this agent answers true to IsListedCompany and
    // UsesAdditionalDeduction, where the sample agent answers false. That makes a switch of agent
    // visible.
    ASSERT_TRUE(host::sql::Execute(
        S().Database(),
        "INSERT INTO KJYWRXXB (KJYWRID, KJYWRBM, KJYWRMC, NSRSBH, SFSSGS, SFFJJC) "
        "VALUES (:iKJYWRID, 'B2', '第二公司', 'N2', 1, 1)",
        {{"iKJYWRID", id}}, error))
        << error;
  }

  // Stays the same through a restart, which is how the next host finds the data the previous one
  // stored.
  std::string dir_;
  std::unique_ptr<host::Host> host_;
};

// ---------------------------------------------------------------- agent

TEST_F(DeclarationTest, SampleAgentWithItsLocalFigures) {
  IPtr<tax::IKjywrInfo> a;
  ASSERT_EQ(host_->GlobalAccess()->GetKjywrInfo(a), 0);
  EXPECT_EQ(a->GetKJYWRID(), 1);
  EXPECT_EQ(a->GetKJYWRMC(), "示例科技有限公司");
  EXPECT_FALSE(a->GetKJYWRBM().empty());
  EXPECT_FALSE(a->GetNSRSBH().empty());
  EXPECT_FALSE(a->IsListedCompany());
  EXPECT_FALSE(a->UsesAdditionalDeduction());
  EXPECT_EQ(a->GetAnnuityQualification(), 1);

  // The agent's figures win from their first month; before it the shipped
  // figures stay in force.
  tax::ITaxParamDict& p = S().TaxParams();
  EXPECT_EQ(p.GetHousingFundCapOf("202407"), Money("4500"));
  EXPECT_EQ(p.GetHousingFundCapOf("202406"), Money("4320"));
  EXPECT_EQ(p.GetAvgMonthlyWageOf("201807"), Money("9500"));
  EXPECT_EQ(p.GetAnnuityCapOf("202607"), Money("1620"));
  // The shipped wage is not spelled out. It is enough that a figure exists for 201706 and that it
  // is not the agent's 9500, which applies from a later month.
  const rtl::Currency shipped = p.GetAvgMonthlyWageOf("201706");
  EXPECT_NE(shipped, rtl::Currency());
  EXPECT_NE(shipped, Money("9500"));

  // Another agent has no figures of its own: the shipped ones are back.
  AddAgent(2);
  std::string error;
  ASSERT_TRUE(S().OpenAgent(2, error)) << error;
  // The pointer was fetched while agent 1 was open and now answers for agent 2, so it follows the
  // open agent and is no snapshot. The reference p behaves the same way below.
  EXPECT_EQ(a->GetKJYWRID(), 2);
  EXPECT_TRUE(a->IsListedCompany());
  EXPECT_TRUE(a->UsesAdditionalDeduction());
  EXPECT_NE(p.GetHousingFundCapOf("202407"), Money("4500"));
}

TEST_F(DeclarationTest, SettingChoosesTheAgentOfTheSession) {
  AddAgent(2);
  std::string error;
  ASSERT_EQ(S().Config().SetValue("KJYWRID", "2", error), 0) << error;
  // The stored setting takes effect when a session starts. SetUp had opened agent 1, so getting 2
  // here shows that the setting decided.
  Start();
  EXPECT_EQ(S().Agent().GetKJYWRID(), 2);

  ASSERT_EQ(S().Config().SetValue("KJYWRID", "7", error), 0) << error;
  // The steps of Start are written out so that the try block holds StartSession alone; an
  // exception from building the host would not pass for the expected one.
  host_.reset();
  host_ = std::make_unique<host::Host>(host::HostOptions{dir_, false});
  try {
    host_->StartSession();
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("no withholding agent 7"), std::string::npos) << e.what();
  }
}

// ---------------------------------------------------------------- months

TEST_F(DeclarationTest, OpenMonthPersistsAndTellsTheTaxParameters) {
  IPtr<tax::ISBInfo> sb = SB();
  EXPECT_EQ(sb->GetSDYF(), "");
  OpenMonth("202403");
  EXPECT_EQ(sb->GetSDYF(), "202403");
  EXPECT_EQ(sb->GetKJYF(), "202403");
  EXPECT_EQ(sb->GetCBBZ(), 0);
  EXPECT_EQ(S().TaxParams().GetCurrentSDYF(), "202403");

  // The declaration's own CBBZ and a withholding month set later survive.
  std::string error;
  // The value is written behind the session's back. If OpenMonth stored the month with a fresh
  // CBBZ, the 2 would be lost and the check after the restart would see 0.
  ASSERT_TRUE(host::sql::Execute(S().Database(), "UPDATE SBXXB SET CBBZ = 2", {}, error)) << error;
  OpenMonth("202403", "202404");
  Start();
  sb = SB();
  EXPECT_EQ(sb->GetSDYF(), "202403");
  EXPECT_EQ(sb->GetKJYF(), "202404");
  EXPECT_EQ(sb->GetCBBZ(), 2);
  EXPECT_EQ(S().TaxParams().GetCurrentSDYF(), "202403");

  // Each text breaks the YYYYMM form in its own way: month 13, a hyphen in a text of the right
  // length, nothing at all, five digits, and month 00.
  for (const char* bad : {"202413", "2024-3", "", "20240", "202400"}) {
    EXPECT_FALSE(S().OpenMonth(bad, "", error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  // A valid first month does not help when the second is malformed. The call is refused as a
  // whole, and 202403 stays open as the next line checks.
  EXPECT_FALSE(S().OpenMonth("202405", "2024", error));
  EXPECT_EQ(sb->GetSDYF(), "202403");
}

TEST_F(DeclarationTest, NoAgentNoMonth) {
  std::string error;
  ASSERT_TRUE(host::sql::Execute(S().Database(), "DELETE FROM KJYWRXXB", {}, error)) << error;
  // Opening agent 0 on an empty table succeeds and leaves KJYWRID 0. That is the state of having
  // no agent, in which months and reports are then refused.
  ASSERT_TRUE(S().OpenAgent(0, error)) << error;
  EXPECT_EQ(S().Agent().GetKJYWRID(), 0);
  EXPECT_FALSE(S().OpenMonth("202403", "", error));
  EXPECT_NE(error.find("no withholding agent"), std::string::npos) << error;
  IPtr<tax::IReportList> list;
  SB()->GetReportList(list);
  IPtr<tax::IReportEntry> r;
  EXPECT_EQ(list->NewReport("SB0603", 0, 1, 0, 0, 0, r), -1);
  EXPECT_FALSE(r);
}

// ---------------------------------------------------------------- report list

// The manager's initialisation: find the month's report or make, store and
// choose it.
TEST_F(DeclarationTest, ReportEntryRoundTripThroughAReopenedDatabase) {
  OpenMonth("202403");
  IPtr<tax::ISBInfo> sb = SB();
  IPtr<tax::IReportList> list;
  ASSERT_EQ(sb->GetReportList(list), 0);
  EXPECT_EQ(list->IndexOf("202403", "SB0603"), -1);
  IPtr<tax::IReportEntry> report;
  ASSERT_EQ(list->NewReport("SB0603", 0, 1, 0, 0, 0, report), 0);
  EXPECT_EQ(list->GetCount(), 0);  // not listed until stored
  ASSERT_EQ(sb->SaveReport(report.Get(), true, 0), 0);
  ASSERT_EQ(sb->RefreshReports(), 0);
  // Being current is separate from being listed, so the report is chosen explicitly after it has
  // been stored and the list refreshed.
  sb->SetCurrentReport(report.Get());

  ASSERT_EQ(list->IndexOf("202403", "SB0603"), 0);
  IPtr<tax::IReportEntry> listed, current;
  ASSERT_TRUE(list->GetItem(0, listed));
  ASSERT_EQ(sb->GetCurrentReport(current), 0);
  EXPECT_EQ(listed, report);  // the same object through the refresh
  EXPECT_EQ(current, report);
  EXPECT_EQ(report->GetSDYF(), "202403");
  EXPECT_FALSE(report->IsExcluded());
  EXPECT_FALSE(sb->IsReportDeclared("SB0603", 0));
  // Index 1 is one past the single report. The variable still holds that report from the call
  // above, so the next check shows that a failed GetItem clears the caller's pointer.
  EXPECT_FALSE(list->GetItem(1, listed));
  EXPECT_FALSE(listed);

  // Declared, then read back by a new session; another month is not.
  host::TSBRecord::Of(report.Get())->Fields().SBBZ = 1;
  ASSERT_EQ(sb->SaveReport(report.Get(), false, 0), 0);
  Start();
  sb = SB();
  sb->GetReportList(list);
  EXPECT_EQ(sb->GetSDYF(), "202403");
  EXPECT_EQ(list->IndexOf("202403", "SB0603"), 0);
  EXPECT_TRUE(sb->IsReportDeclared("SB0603", 0));
  EXPECT_FALSE(sb->IsReportDeclared("SB0611", 0));
  // The choice of a current report is not stored, so a new session begins without one.
  EXPECT_EQ(sb->GetCurrentReport(current), -1);
  OpenMonth("202404");
  // The question is asked about the open month. The report of 202403 is still declared, but 202404
  // has none.
  EXPECT_FALSE(sb->IsReportDeclared("SB0603", 0));
  EXPECT_EQ(list->IndexOf("202403", "SB0603"), 0);  // earlier months stay listed
}

TEST_F(DeclarationTest, NewRevisionReplacesTheListedRecord) {
  OpenMonth("202403");
  IPtr<tax::ISBInfo> sb = SB();
  IPtr<tax::IReportList> list;
  sb->GetReportList(list);
  IPtr<tax::IReportEntry> first, duplicate, second;
  ASSERT_EQ(list->NewReport("SB0603", 0, 1, 1, 3, 1, first), 0);
  ASSERT_EQ(sb->SaveReport(first.Get(), true, 0), 0);

  // The same revision again cannot be stored; the reason is in the error object.
  ASSERT_EQ(list->NewReport("SB0603", 0, 1, 0, 0, 0, duplicate), 0);
  EXPECT_EQ(sb->SaveReport(duplicate.Get(), true, 0), -1);
  IPtr<tax::IErrorInfo> err;
  // This object is fetched once and read again further down, where its code is 0 after a
  // successful save. It shows the latest outcome, not the one at the time of the call.
  sb->GetErrorInfo(err);
  EXPECT_NE(err->GetMessage().find("SB0603"), std::string::npos) << err->GetMessage();
  EXPECT_EQ(list->GetCount(), 1);

  // Revision 1: the month is no longer declared and the record is the new one.
  ASSERT_EQ(list->NewReport("SB0603", 1, 1, 0, 0, 0, second), 0);
  ASSERT_EQ(sb->SaveReport(second.Get(), true, 0), 0);
  EXPECT_EQ(err->GetCode(), 0);
  ASSERT_EQ(sb->RefreshReports(), 0);
  IPtr<tax::ISBRecords> records;
  sb->GetSBRecords(records);
  IPtr<tax::ISBRecord> found;
  ASSERT_TRUE(records->Find("202403", "SB0603", found));
  // The second argument of NewReport comes back as GetXZCS: the first record was made with 0, this
  // one with 1.
  EXPECT_EQ(found->GetXZCS(), 1);
  EXPECT_EQ(tax::Supports<tax::IReportEntry>(found), second);
  EXPECT_FALSE(sb->IsReportDeclared("SB0603", 0));
  // Both revisions remain as rows in the table; the newer one takes the older one's place in the
  // list alone.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SBZB"), "2");
}

// ---------------------------------------------------------------- records

// A register's save: find or add the month's record, fill its entry, store.
TEST_F(DeclarationTest, RecordWithItsEntriesRoundTrip) {
  OpenMonth("202403");
  IPtr<tax::ISBInfo> sb = SB();
  IPtr<tax::ISBRecords> records;
  ASSERT_EQ(sb->GetSBRecords(records), 0);
  IPtr<tax::IReportList> list;
  sb->GetReportList(list);
  // The two pointers have different interface types, so both are converted to the common base
  // before their addresses are compared.
  EXPECT_EQ(static_cast<tax::IInterface*>(records.Get()),
            static_cast<tax::IInterface*>(list.Get()));  // one list, two names

  IPtr<tax::ISBRecord> rec, again;
  EXPECT_FALSE(records->Find("202403", "SB0639", rec));
  ASSERT_EQ(records->Add("SB0639", "", 1, 0, 0, 0, rec), 0);
  EXPECT_EQ(records->Add("SB0639", "", 1, 0, 0, 0, again), -1);  // one per month and code
  ASSERT_EQ(sb->SaveRecord(rec.Get(), true, 0), 0);
  ASSERT_EQ(sb->Refresh(), 0);
  sb->SetCurrentRecord(rec.Get());
  ASSERT_TRUE(records->Find("202403", "SB0639", again));
  EXPECT_EQ(again, rec);
  EXPECT_EQ(rec->GetXZCS(), 0);

  IPtr<tax::ISBTables> tables;
  ASSERT_EQ(rec->GetTables(tables), 0);
  // The empty text is a valid entry key, so -1 means that no such entry exists yet, not that the
  // key was refused.
  EXPECT_EQ(tables->IndexOf(""), -1);
  IPtr<tax::ISBTable> entry, same;
  ASSERT_EQ(rec->AddTable("", entry), 0);
  // Adding a key that is already there hands back the existing entry instead of making a second
  // one.
  ASSERT_EQ(rec->AddTable("", same), 0);
  EXPECT_EQ(same, entry);
  entry->SetSDYF("202403");
  entry->SetBBLB("SB0639");
  entry->SetState(1);
  entry->SetRowCount(3);
  entry->SetTotalSRE(Money("1234.5678"));
  // The apostrophe would end a quoted SQL text early, so this key survives the round trip only if
  // it is bound or escaped properly.
  ASSERT_EQ(rec->AddTable("it's", same), 0);
  ASSERT_EQ(sb->SaveRecord(rec.Get(), true, 0), 0);

  Start();
  sb = SB();
  sb->GetSBRecords(records);
  ASSERT_TRUE(records->Find("202403", "SB0639", rec));
  rec->GetTables(tables);
  ASSERT_EQ(tables->IndexOf(""), 0);
  EXPECT_EQ(tables->IndexOf("it's"), 1);
  IPtr<tax::ISBTable> read;
  ASSERT_TRUE(tables->GetItem(0, read));
  // The stored values are read from the host's record object. The reference points into the object
  // that rec holds, so rec must not be reassigned while f is in use.
  const host::TSBTableFields& f = host::TSBRecord::Of(rec.Get())->Tables().Item(0).Fields();
  EXPECT_EQ(f.SDYF, "202403");
  EXPECT_EQ(f.BBLB, "SB0639");
  EXPECT_EQ(f.State, 1);
  EXPECT_EQ(f.RowCount, 3);
  EXPECT_EQ(f.TotalSRE, Money("1234.5678"));
  EXPECT_FALSE(tables->GetItem(2, read));

  // Saving without the entries keeps the stored ones.
  ASSERT_EQ(rec->AddTable("third", read), 0);
  // The entry "third" exists in memory alone. With false as second argument the entries are left
  // out, so the table keeps its two rows, the empty key and "it's".
  ASSERT_EQ(sb->SaveRecord(rec.Get(), false, 0), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SBZBMXB"), "2");
}

TEST_F(DeclarationTest, EntriesWithTheSameKeyAreNotStored) {
  OpenMonth("202403");
  IPtr<tax::ISBInfo> sb = SB();
  IPtr<tax::ISBRecords> records;
  sb->GetSBRecords(records);
  IPtr<tax::ISBRecord> rec;
  ASSERT_EQ(records->Add("SB0639", "", 1, 0, 0, 0, rec), 0);
  IPtr<tax::ISBTable> a, b;
  rec->AddTable("a", a);
  rec->AddTable("b", b);
  // AddTable would have returned the existing entry for a repeated key, so the clash is made
  // afterwards by renaming the second entry.
  b->SetKey("a");
  EXPECT_EQ(sb->SaveRecord(rec.Get(), true, 0), -1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SBZB"), "0");  // the record went back too
  EXPECT_EQ(sb->Refresh(), 0);
  EXPECT_FALSE(records->Find("202403", "SB0639", rec));  // an unsaved record is dropped
}

TEST_F(DeclarationTest, StatusUpdateNeedsTheMonthsRecord) {
  OpenMonth("202403");
  IPtr<tax::ISBInfo> sb = SB();
  EXPECT_EQ(sb->UpdateReportStatus("0101", "SB0603", 1, 0), -1);
  IPtr<tax::IErrorInfo> err;
  sb->GetErrorInfo(err);
  EXPECT_NE(err->GetMessage().find("SB0603"), std::string::npos);

  IPtr<tax::IReportList> list;
  sb->GetReportList(list);
  IPtr<tax::IReportEntry> r;
  list->NewReport("SB0603", 0, 1, 0, 0, 0, r);
  ASSERT_EQ(sb->SaveReport(r.Get(), true, 0), 0);
  EXPECT_EQ(sb->UpdateReportStatus("0101,0102", "SB0603", 1, 0), 0);
  EXPECT_EQ(err->GetCode(), 0);
  // Both columns are joined into one text so that a single query checks them: the status 1, then
  // the whole list of items including its comma.
  EXPECT_EQ(Scalar("SELECT SJBGBZ || ':' || BGSDXM FROM SBZB"), "1:0101,0102");
  EXPECT_EQ(host::TSBRecord::Of(r.Get())->Fields().SJBGBZ, 1);
  // The other name for the update writes the same columns. The item list is replaced, not
  // extended: "0101,0102" becomes "0101".
  EXPECT_EQ(sb->UpdateSBStatus("0101", "SB0603", 0, 0), 0);
  EXPECT_EQ(Scalar("SELECT SJBGBZ || ':' || BGSDXM FROM SBZB"), "0:0101");
}

TEST_F(DeclarationTest, RecordsOfNoOneAreRefused) {
  OpenMonth("202403");
  IPtr<tax::ISBInfo> sb = SB();
  EXPECT_EQ(sb->SaveReport(nullptr, true, 0), -1);
  EXPECT_EQ(sb->SaveRecord(nullptr, true, 0), -1);

  // A record made for agent 1 is not stored once agent 2 is open.
  IPtr<tax::IReportList> list;
  sb->GetReportList(list);
  IPtr<tax::IReportEntry> r;
  ASSERT_EQ(list->NewReport("SB0603", 0, 1, 0, 0, 0, r), 0);
  AddAgent(2);
  std::string error;
  ASSERT_TRUE(S().OpenAgent(2, error)) << error;
  // The record keeps the agent it was made for. Storing it now would file agent 1's report while
  // agent 2 is open, so the save fails and no row is written.
  EXPECT_EQ(sb->SaveReport(r.Get(), true, 0), -1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SBZB"), "0");
}

TEST_F(DeclarationTest, CategoryApplicability) {
  struct Case {
    const char* from;
    // The range holds when from is not later than to: 202403 to 202403 applies, 202404 to 202403
    // does not. An empty or malformed month on either side gives false.
    const char* to;
    bool applicable;
  } cases[] = {{"202401", "202403", true}, {"202403", "202403", true}, {"202404", "202403", false},
               {"", "202403", false},      {"202401", "2024-03", false}};
  IPtr<tax::ISBInfo> sb = SB();
  for (const Case& c : cases)
    EXPECT_EQ(sb->IsCategoryApplicable(c.from, c.to, "SB0603", "0101"), c.applicable)
        << c.from << ".." << c.to;
}

}  // namespace
