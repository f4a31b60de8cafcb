// The register's rows read straight from the host's own statement answer what
// the same rows read through a query's fields answer: values of every storage
// class (NULLs, numbers and texts where the other is declared, blobs), the
// order of the lists, lookups without case, the months' change records, the
// searches and the reasons of a failed read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/f_TaxNsrIntf.h"
#include "host/db/SQLiteDatabase.h"
#include "host/nsr/NsrItems.h"
#include "host/nsr/TaxNsrManager.h"
#include "rtl/DateTime.h"
#include "tests/fixture_util.h"

namespace {

using tax::IPtr;

// Root of the schema and sample scripts, set by the build, so the tests do not depend on the
// directory they are run from.
const std::string kData = TAX_DATA_DIR;

// A database that is not the host's own: every call goes to the one inside,
// so the register reads it through query fields.
class TForwardingDb : public tax::TInterfacedObject, public virtual tax::IDBMechanism {
 public:
  // Declared here and defined below the class, where TForwardingDb is a complete type that
  // MakeClassInfo can work with.
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // Must be set before the first call, since the forwarding methods use it unchecked. The counted
  // pointer keeps the real database alive as long as the wrapper.
  IPtr<tax::IDBMechanism> inner;

  void GetDBType(std::string& name) override { inner->GetDBType(name); }
  bool FieldExists(const std::string& t, const std::string& c) override {
    return inner->FieldExists(t, c);
  }
  // The query handed out is the inner database's own. Both ways of reading therefore run the same
  // SQL on the same file and differ just in how the register takes the values from the rows.
  int32_t NewQuery(bool prepared, IPtr<tax::IDBQuery>& q) override {
    return inner->NewQuery(prepared, q);
  }
  int32_t NewCommand(bool prepared, IPtr<tax::IDBCommand>& c) override {
    return inner->NewCommand(prepared, c);
  }
  bool InTransaction() override { return inner->InTransaction(); }
  bool StartTransaction() override { return inner->StartTransaction(); }
  bool Commit() override { return inner->Commit(); }
  bool Rollback() override { return inner->Rollback(); }
  bool TableExists(const std::string& t) override { return inner->TableExists(t); }
  // Passed on unchanged, which lets a failed read be compared word for word between the two ways.
  std::string GetErrorText() override { return inner->GetErrorText(); }
  bool Savepoint(const std::string& n) override { return inner->Savepoint(n); }
  bool ReleaseSavepoint(const std::string& n) override { return inner->ReleaseSavepoint(n); }
  bool RollbackToSavepoint(const std::string& n) override { return inner->RollbackToSavepoint(n); }
};

const tax::TClassInfo TForwardingDb::ClassInfo =
    tax::MakeClassInfo<TForwardingDb, tax::TInterfacedObject, tax::IDBMechanism>("TForwardingDb");

// Everything a taxpayer answers, as one line.
std::string Describe(tax::INsrItem* t) {
  // A lookup that found nothing leaves a null pointer, which becomes a readable mismatch here and
  // not a crash.
  if (!t) return "<null>";
  auto flag = [](bool b) { return b ? "1" : "0"; };
  // The bars keep empty values in their places: a taxpayer with neither GH nor XM begins
  // "ab04|||227". The flags stand side by side without bars, three in one group and four in the
  // last.
  std::string s = t->GetNSRID() + "|" + t->GetGH() + "|" + t->GetXM() + "|" + t->GetZZLX() + "|" +
                  t->GetZZHM() + "|" + t->GetGJ() + "|" + t->GetGZDW() + "|" + t->GetBMID() + "|" +
                  std::to_string(t->GetXB()) + "|" + std::to_string(t->GetBirthDate()) + "|" +
                  std::to_string(t->GetNSRZT()) + "|" + flag(t->GetSFGY()) +
                  flag(t->GetSFCJLSGL()) + flag(t->GetSFGDTZZ()) + "|" +
                  std::to_string(t->GetTypeCode()) + "|" + t->GetYHZH() + "|" +
                  flag(t->HasAdditionalDeduction()) + flag(t->HasForeignStandard()) +
                  flag(t->IsNonChinese()) + flag(t->IsSpecialIndustry());
  return s;
}

std::vector<std::string> DescribeAll(tax::INsrItems* items) {
  std::vector<std::string> lines;
  // A null list gives no lines, so a failed query shows up as an empty result.
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    IPtr<tax::INsrItem> t;
    items->GetNsrItem(i, t);
    lines.push_back(Describe(t.Get()));
  }
  return lines;
}

// A month's record of a taxpayer, as one line; "-" when it has none.
std::string MonthOf(tax::INsrItem* t, const std::string& sdyf) {
  IPtr<tax::INsrChangeList> changes;
  t->GetBDItems(changes);
  IPtr<tax::INsrChangeRecord> r;
  // No list, no record of that month and a null record all read as "-", so the caller need not
  // tell them apart.
  if (!changes || !changes->FindBySDYF(sdyf, r) || !r) return "-";
  return r->GetNSRID() + "|" + r->GetSDYF() + "|" + std::to_string(r->GetNSRZT()) + "|" +
         (r->GetSFGY() ? "1" : "0") + (r->GetSFCJLSGL() ? "1" : "0") + (r->GetSFGDTZZ() ? "1" : "0");
}

class NsrReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "nsrread-XXXXXX").string();
    // mkdtemp fills in the name inside the string's own buffer, so the string holds the real path
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::string error;
    db_ = host::TSQLiteDatabase::Open(dir_ + "/tax.db", error);
    ASSERT_TRUE(db_) << error;
    for (const char* file : {"/schema/10_host.sql", "/schema/20_taxpayer.sql"})
      ASSERT_TRUE(db_->ExecuteScriptFile(kData + file)) << db_->GetErrorText();
    // The agent's row comes before the taxpayers, who belong to KJYWRID 1, the agent that Manager
    // opens.
    Exec("INSERT INTO KJYWRXXB (KJYWRID, KJYWRBM, KJYWRMC) VALUES (1, 'A1', 'one')");
    ASSERT_TRUE(db_->ExecuteScriptFile(kData + "/sample/20_taxpayers.sql")) << db_->GetErrorText();
    // Rows whose values are not of their declared kinds, as a file written by
    // another program may hold them.
    Exec("INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, GJ, GZDW, BMID, XB, CSRQ,"
         " NSRZT, SFGY, SFCJLSGL, SFGDTZZ, NSRLX, YHZH, SFFJJC, SFWJBZ, SFWJR, SFTDHY) VALUES"
         " (1, 'ab01', '100', 'Mixed Case', '201', 'x12345678901234567', X'313536', '', '', 'x',"
         "  NULL, 2.6, ' 1 ', '0', 2, '  7 ', '', 1.4, 'yes', 0, 3000000000),"
         " (1, 'AB02', X'313030', '两字', '201', '', '156', '', '', 2, '',"
         "  0, 1, 0, 0, -9999999999, '', 0, 0, 0, 0),"
         " (1, 'ab03', '100', '', '201', '', '156', '', '', 1, '1990-1-2',"
         "  0, 1, 0, 0, 1, '', 0, 0, 0, 0),"
         " (1, 'ab04', '', '', '227', 'P1', '840', '', '', 1, '33000',"
         "  0, 1.5, 0, 0, 1, '', 0, 0, 0, 0)");
    // The month records get odd values as well: text in a number, a fraction, an empty text and a
    // digit with a leading space.
    Exec("INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY, SFCJLSGL, SFGDTZZ) VALUES"
         " (1, 'ab01', '202403', 'x', 2.5, '', ' 1'), (1, 'AB02', '202403', 1, 0, 0, 0),"
         " (1, 'ab03', '202403', 0, 1, 0, 0)");
    auto forwarding = tax::TInterfacedObject::Construct<TForwardingDb>();
    // The wrapper is complete before any manager sees it, because its methods need the inner
    // database.
    forwarding->inner = db_;
    viaFields_ = IPtr<tax::IDBMechanism>(static_cast<tax::IDBMechanism*>(forwarding));
  }
  void TearDown() override {
    // The wrapper holds a reference to the database too, so both pointers have to be dropped
    // before the database can close and its directory be removed.
    viaFields_ = nullptr;
    db_ = nullptr;
    std::filesystem::remove_all(dir_);
  }

  void Exec(const std::string& sql) { tax::testing::ExecStatement(*db_, sql); }

  // Builds a new manager on each call. Nothing read by one is held by another, so each comparison
  // really reads the file twice.
  IPtr<host::THostNsrManager> Manager(IPtr<tax::IDBMechanism> db) {
    IPtr<host::THostNsrManager> m(tax::TInterfacedObject::Construct<host::THostNsrManager>());
    m->SetSession(std::move(db), 1);
    return m;
  }
  IPtr<host::THostNsrManager> Direct() { return Manager(IPtr<tax::IDBMechanism>(db_)); }
  IPtr<host::THostNsrManager> Fields() { return Manager(viaFields_); }

  std::string dir_;
  IPtr<host::TSQLiteDatabase> db_;
  IPtr<tax::IDBMechanism> viaFields_;
};

TEST_F(NsrReadTest, BothReadsAnswerTheSameTaxpayersInTheSameOrder) {
  IPtr<host::THostNsrManager> direct = Direct(), fields = Fields();
  for (bool byNsrid : {false, true}) {
    SCOPED_TRACE(byNsrid ? "by NSRID" : "by GH");
    IPtr<tax::INsrItems> a, b;
    ASSERT_EQ(byNsrid ? direct->GetNsrItems2(a) : direct->GetNsrItems(a), 0);
    ASSERT_EQ(byNsrid ? fields->GetNsrItems2(b) : fields->GetNsrItems(b), 0);
    // The count is the eight sample taxpayers plus the four odd rows from SetUp. It also keeps two
    // equally empty lists from passing as equal.
    EXPECT_EQ(a->GetCount(), 12);
    EXPECT_EQ(DescribeAll(a.Get()), DescribeAll(b.Get()));
  }

  // What the odd rows read as: numbers of texts, texts of numbers, blobs'
  // bytes, a real rounded, an integer beyond 32 bits clamped, no birth date
  // for NULL, empty or unreadable text.
  IPtr<tax::INsrItems> all;
  ASSERT_EQ(direct->GetNsrItems(all), 0);
  // A missing birth date reads as MinDateTime, so its number is what the expected lines contain.
  const std::string none = std::to_string(rtl::MinDateTime);
  // For ab01, 2.6 rounds to 3, the flags ' 1 ', '0' and 2 give 101, and '  7 ' gives 7. Its last
  // group is 1001: 1.4 and 3000000000 count as set, 'yes' and 0 do not. For AB02, -9999999999
  // stops at -2147483648. The probes are in the opposite letter case to the stored NSRIDs.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"AB01", "ab01|100|Mixed Case|201|x12345678901234567|156|||0|" + none + "|3|101|7||1001"},
      {"ab02", "AB02|100|两字|201||156|||2|" + none + "|0|100|-2147483648||0000"},
      {"AB03", "ab03|100||201||156|||1|" + std::to_string(rtl::EncodeDate(1990, 1, 2)) +
                   "|0|100|1||0000"},
      {"AB04", "ab04|||227|P1|840|||1|" + none + "|0|100|1||0000"},
  };
  for (const auto& [probe, line] : want) {
    SCOPED_TRACE(probe);
    IPtr<tax::INsrItem> t;
    all->GetNsrItem(all->IndexOfNSRID(probe), t);
    EXPECT_EQ(Describe(t.Get()), line);
  }
}

TEST_F(NsrReadTest, BothReadsAnswerTheSameMonthsAndSearches) {
  IPtr<host::THostNsrManager> direct = Direct(), fields = Fields();
  IPtr<tax::INsrItems> a, b;
  ASSERT_EQ(direct->GetNsrItems(a), 0);
  ASSERT_EQ(fields->GetNsrItems(b), 0);
  // The loop below pairs the two lists by index, so equal length is required before it starts.
  ASSERT_EQ(a->GetCount(), b->GetCount());
  for (const char* month : {"202403", "202401", "209912"}) {
    for (int32_t i = 0; i < a->GetCount(); ++i) {
      IPtr<tax::INsrItem> x, y;
      a->GetNsrItem(i, x);
      b->GetNsrItem(i, y);
      SCOPED_TRACE(std::string(month) + " " + x->GetNSRID());
      EXPECT_EQ(MonthOf(x.Get(), month), MonthOf(y.Get(), month));
    }
  }
  // Odd values of a month's record read as the taxpayer's do.
  IPtr<tax::INsrItem> t;
  a->GetNsrItem(a->IndexOfNSRID("AB03"), t);
  // Found as "AB03", but the record gives the NSRID as it is stored, "ab03".
  EXPECT_EQ(MonthOf(t.Get(), "202403"), "ab03|202403|0|100");
  a->GetNsrItem(a->IndexOfNSRID("ab01"), t);
  // NSRZT 'x' reads as 0; the flags 2.5, '' and ' 1' read as 1, 0 and 1.
  EXPECT_EQ(MonthOf(t.Get(), "202403"), "ab01|202403|0|101");

  // The empty text sets no condition, "Case" matches 'Mixed Case' of ab01, and "两" matches '两字' of
  // AB02.
  for (const char* xm : {"", "Case", "两"}) {
    SCOPED_TRACE(xm);
    std::vector<std::string> lines[2];
    int n = 0;
    for (IPtr<host::THostNsrManager> m : {direct, fields}) {
      IPtr<tax::INsrQueryCondition> c;
      m->NewNsrQueryCondition(c);
      c->SetXM(xm);
      IPtr<tax::INsrItems> found;
      EXPECT_EQ(m->QueryNsrItems(found, true, c.Get(), 0), 0);
      lines[n++] = DescribeAll(found.Get());
    }
    EXPECT_EQ(lines[0], lines[1]);
    // Two searches that both found nothing would be equal as well, so at least one hit is
    // required.
    EXPECT_FALSE(lines[0].empty());
  }
}

TEST_F(NsrReadTest, AFailedReadGivesTheSameReasonBothWays) {
  // The tables are dropped before the managers are made, so neither can answer from a list it had
  // read earlier.
  Exec("DROP TABLE NSRJCXXBDB");
  Exec("DROP TABLE NSRJCXXZB");
  std::string reasons[2];
  int n = 0;
  // The braces evaluate Direct first, so the first reason comes from the statement read and the
  // second from the fields read.
  for (IPtr<host::THostNsrManager> m : {Direct(), Fields()}) {
    IPtr<tax::INsrItems> items;
    EXPECT_EQ(m->GetNsrItems(items), -1);
    IPtr<tax::IErrorInfo> e;
    m->GetErrorInfo(e);
    EXPECT_EQ(e->GetCode(), host::kNsrErrorQuery);
    reasons[n++] = e->GetMessage();
  }
  EXPECT_EQ(reasons[0], reasons[1]);
  // The reason carries SQLite's own text naming the missing table, so equal but uninformative
  // messages would not pass.
  EXPECT_NE(reasons[0].find("no such table: NSRJCXXZB"), std::string::npos) << reasons[0];
}

}  // namespace
