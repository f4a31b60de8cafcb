// The taxpayer register on a real SQLite file holding the shipped schema and
// sample taxpayers: lookups, usability by month, searches, list behaviour,
// failures, departments and the registration with the host's factory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/f_TaxNsrIntf.h"
#include "host/core/Host.h"
#include "host/db/SQLiteDatabase.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "host/nsr/NsrItems.h"
#include "host/nsr/TaxNsrManager.h"
#include "rtl/DateTime.h"
#include "tests/fixture_util.h"

namespace {

using tax::IPtr;

const std::string kData = TAX_DATA_DIR;

using Ids = std::vector<std::string>;

class NsrRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "nsrtest-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::string error;
    db_ = host::TSQLiteDatabase::Open(dir_ + "/tax.db", error);
    ASSERT_TRUE(db_) << error;
    for (const char* file : {"/schema/10_host.sql", "/schema/20_taxpayer.sql"})
      ASSERT_TRUE(db_->ExecuteScriptFile(kData + file)) << db_->GetErrorText();
    // Agent 1 gets the shipped sample; agent 2 is a second agent of the file.
    Exec("INSERT INTO KJYWRXXB (KJYWRID, KJYWRBM, KJYWRMC) VALUES (1, 'A1', 'one'), (2, 'A2', 'two')");
    ASSERT_TRUE(db_->ExecuteScriptFile(kData + "/sample/20_taxpayers.sql")) << db_->GetErrorText();
    manager_ = Manager(1);
  }
  void TearDown() override {
    manager_ = nullptr;
    db_ = nullptr;
    std::filesystem::remove_all(dir_);
  }

  void Exec(const std::string& sql) { tax::testing::ExecStatement(*db_, sql); }

  IPtr<host::THostNsrManager> Manager(int32_t agent) {
    IPtr<host::THostNsrManager> m(tax::TInterfacedObject::Construct<host::THostNsrManager>());
    m->SetSession(db_, agent);
    return m;
  }

  IPtr<tax::INsrItems> All() {
    IPtr<tax::INsrItems> items;
    EXPECT_EQ(manager_->GetNsrItems(items), 0);
    return items;
  }

  IPtr<tax::INsrItem> Taxpayer(const std::string& nsrid) {
    IPtr<tax::INsrItems> all = All();
    IPtr<tax::INsrItem> t;
    all->GetNsrItem(all->IndexOfNSRID(nsrid), t);
    return t;
  }

  static Ids IdsOf(const IPtr<tax::INsrItems>& items) {
    Ids ids;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<tax::INsrItem> t;
      items->GetNsrItem(i, t);
      ids.push_back(t ? t->GetNSRID() : "<null>");
    }
    return ids;
  }

  Ids Search(const std::function<void(tax::INsrQueryCondition&)>& set,
                                  host::THostNsrManager* manager = nullptr) {
    manager = manager ? manager : manager_.Get();
    IPtr<tax::INsrQueryCondition> c;
    manager->NewNsrQueryCondition(c);
    set(*c);
    IPtr<tax::INsrItems> found;
    EXPECT_EQ(manager->QueryNsrItems(found, true, c.Get(), 0), 0);
    return IdsOf(found);
  }

  std::string dir_;
  IPtr<host::TSQLiteDatabase> db_;
  IPtr<host::THostNsrManager> manager_;
};

// ---------------------------------------------------------------- lookups

TEST_F(NsrRegisterTest, ListsHoldTheAgentsTaxpayersWithTheirValues) {
  IPtr<tax::INsrItems> byGH = All();
  EXPECT_EQ(IdsOf(byGH), (Ids{"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008"}));

  IPtr<tax::INsrItem> t = Taxpayer("1006");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetKJYWRID(), 1);
  EXPECT_EQ(t->GetXM(), "Patrick O'Brien");
  EXPECT_EQ(t->GetZZLX(), "227");
  EXPECT_EQ(t->GetGJ(), "840");
  EXPECT_EQ(t->GetBirthDate(), rtl::EncodeDate(1978, 6, 30));
  EXPECT_TRUE(t->IsNonChinese());
  EXPECT_TRUE(t->HasForeignStandard());
  EXPECT_TRUE(t->HasAdditionalDeduction());
  EXPECT_FALSE(t->IsSpecialIndustry());
  EXPECT_EQ(t->GetTypeCode(), 2);
  EXPECT_EQ(t->GetYHZH(), "6222020200000006");

  IPtr<tax::INsrItem> z = Taxpayer("1008");
  EXPECT_TRUE(z->IsSpecialIndustry());
  EXPECT_FALSE(z->GetSFGY());
  EXPECT_FALSE(z->IsNonChinese());
  EXPECT_EQ(Taxpayer("1005")->GetNSRZT(), 1);

  // The second list holds the same objects, ordered by NSRID.
  IPtr<tax::INsrItems> byId;
  ASSERT_EQ(manager_->GetNsrItems2(byId), 0);
  ASSERT_EQ(byId->GetCount(), 8);
  for (int32_t i = 0; i < byId->GetCount(); ++i) {
    IPtr<tax::INsrItem> a, b;
    byId->GetNsrItem(i, a);
    byGH->GetNsrItem(byGH->IndexOfNSRID(a->GetNSRID()), b);
    EXPECT_EQ(a.Get(), b.Get());
  }
  // Agent 2 has no taxpayers: its lists are empty, not agent 1's.
  IPtr<tax::INsrItems> none;
  EXPECT_EQ(Manager(2)->GetNsrItems(none), 0);
  EXPECT_EQ(none->GetCount(), 0);
}

TEST_F(NsrRegisterTest, LookupByNsridAndByDocument) {
  IPtr<tax::INsrItems> all = All();
  struct Case {
    const char* zzlx;
    const char* zzhm;
    const char* nsrid;  // null: not found
  };
  const Case cases[] = {
      {"227", "TK9876543", "1007"},
      {"227", "p12345678", "1006"},  // letter case does not count
      {"201", "110101198003151239", "1001"},
      {"201", "TK9876543", nullptr},  // number of another document type
      {"227", "TK98765", nullptr},    // no partial match
      {"201", "", nullptr},
  };
  for (const Case& c : cases) {
    int32_t i = all->IndexOfZZ(c.zzlx, c.zzhm);
    IPtr<tax::INsrItem> t;
    all->GetNsrItem(i, t);
    if (c.nsrid) {
      ASSERT_TRUE(t) << c.zzlx << "/" << c.zzhm;
      EXPECT_EQ(t->GetNSRID(), c.nsrid);
    } else {
      EXPECT_EQ(i, -1) << c.zzlx << "/" << c.zzhm;
    }
  }
  EXPECT_EQ(all->IndexOfNSRID("1003"), 2);
  EXPECT_EQ(all->IndexOfNSRID("9999"), -1);
  EXPECT_EQ(all->IndexOfNSRID(""), -1);
}

// Taxpayers whose GH ties, whose NSRIDs differ only in letter case and whose
// document texts are mixed case: the register orders them as "ORDER BY GH,
// NSRID" does (bytewise, upper case first), and a lookup in any case answers
// the first in that order.
TEST_F(NsrRegisterTest, RegisterOrdersByGHThenNsridAndLooksUpWithoutCase) {
  Exec("INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM) VALUES"
       " (1, 'x9', '000', 'a', 'abc', 'Zz1'), (1, 'X9', '000', 'b', 'ABC', 'zZ1'),"
       " (1, 'w1', '000', 'c', '201', 'w1'), (1, 'y', '', 'd', 'a', 'b' || char(31) || 'c')");
  manager_->Refresh();
  IPtr<tax::INsrItems> all = All();
  EXPECT_EQ(IdsOf(all), (Ids{"y", "X9", "w1", "x9", "1001", "1002", "1003", "1004", "1005", "1006",
                             "1007", "1008"}));
  struct Case {
    const char* zzlx;
    const char* zzhm;
    int32_t index;
  };
  const Case cases[] = {
      {"abc", "zz1", 1}, {"ABC", "ZZ1", 1}, {"aBc", "Zz1", 1},  // the first of the two
      {"201", "W1", 2},  {"a", "b\x1f" "c", 0}, {"A", "B\x1f" "C", 0},
      {"ab", "c", -1}, {"abc", "zz", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(all->IndexOfZZ(c.zzlx, c.zzhm), c.index) << c.zzlx << "/" << c.zzhm;
  for (const char* nsrid : {"x9", "X9"}) EXPECT_EQ(all->IndexOfNSRID(nsrid), 1) << nsrid;
  EXPECT_EQ(all->IndexOfNSRID("W1"), 2);

  // The second list: by NSRID bytewise.
  IPtr<tax::INsrItems> byId;
  ASSERT_EQ(manager_->GetNsrItems2(byId), 0);
  Ids ids = IdsOf(byId);
  ASSERT_EQ(ids.size(), 12u);
  EXPECT_EQ((Ids{ids[8], ids[9], ids[10], ids[11]}), (Ids{"X9", "w1", "x9", "y"}));
}

// A register's taxpayer given another NSRID keeps reading the months of the
// NSRID it was read with.
TEST_F(NsrRegisterTest, ATaxpayerRenamedStillReadsTheMonthsItWasReadWith) {
  IPtr<tax::INsrItem> t = Taxpayer("1003");
  t->SetNSRID("9003");
  IPtr<tax::INsrChangeList> list;
  t->GetChangeList(list);
  IPtr<tax::INsrChangeRecord> r;
  ASSERT_TRUE(list->GetBySDYF("202607", r));
  EXPECT_EQ(r->GetNSRID(), "1003");
  EXPECT_EQ(list->GetCount(), 24);
}

// ---------------------------------------------------------------- usability by month

TEST_F(NsrRegisterTest, ChangeRecordOfAMonth) {
  struct Case {
    const char* nsrid;
    const char* sdyf;
    bool exists;
    int32_t nsrzt;
  };
  const Case cases[] = {
      {"1001", "202401", true, 0},   // usable
      {"1001", "202501", false, 0},  // no record that month
      {"1005", "202411", true, 0},
      {"1005", "202412", true, 1},   // abnormal that month
      {"1005", "202601", false, 0},  // gone
      {"1008", "202401", false, 0},  // not yet there
      {"1008", "202603", true, 0},
  };
  for (const Case& c : cases) {
    IPtr<tax::INsrChangeList> list;
    Taxpayer(c.nsrid)->GetChangeList(list);
    IPtr<tax::INsrChangeRecord> r;
    EXPECT_EQ(list->GetBySDYF(c.sdyf, r), c.exists) << c.nsrid << " " << c.sdyf;
    if (!c.exists) {
      EXPECT_FALSE(r);
      continue;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetNSRID(), c.nsrid);
    EXPECT_EQ(r->GetSDYF(), c.sdyf);
    EXPECT_EQ(r->GetNSRZT(), c.nsrzt) << c.nsrid << " " << c.sdyf;
  }

  // The other name of the list answers the same records.
  IPtr<tax::INsrChangeList> bd;
  Taxpayer("1008")->GetBDItems(bd);
  IPtr<tax::INsrChangeRecord> r;
  ASSERT_TRUE(bd->FindBySDYF("202612", r));
  EXPECT_FALSE(r->GetSFGY());

  // Every month of a taxpayer, in month order.
  IPtr<tax::INsrChangeList> list;
  Taxpayer("1001")->GetChangeList(list);
  ASSERT_EQ(list->GetCount(), 24);
  ASSERT_TRUE(list->GetRecord(0, r));
  EXPECT_EQ(r->GetSDYF(), "202401");
  ASSERT_TRUE(list->GetRecord(23, r));
  EXPECT_EQ(r->GetSDYF(), "202612");
  EXPECT_FALSE(list->GetRecord(24, r));
}

// The register reads each row's values in one call where the database's row
// offers it; every reading answers what the field-by-field reading does,
// whatever a column holds.
TEST_F(NsrRegisterTest, RowsReadAtOnceAnswerAsEachFieldReads) {
  Exec("CREATE TABLE MIXED (A, B, C, D)");
  Exec("INSERT INTO MIXED VALUES (NULL, 7, -2.5, 'x'), ('', '12', X'4142', 9999999999), "
       "('2024-03-01', 0, 1.0, ' 3 '), ('纳税人', -9999999999, 'abc', NULL)");
  IPtr<tax::IDBQuery> query;
  ASSERT_EQ(db_->NewQuery(false, query), 0);
  ASSERT_TRUE(query->OpenSQL("SELECT A, B, C, D FROM MIXED ORDER BY rowid")) << query->GetErrorText();
  IPtr<tax::IDBFields> all;
  ASSERT_EQ(query->GetFields(all), 0);
  std::vector<IPtr<tax::IDBField>> fields(static_cast<size_t>(all->Count()));
  for (size_t i = 0; i < fields.size(); ++i) all->GetField(static_cast<int32_t>(i), fields[i]);
  ASSERT_TRUE(tax::Supports<tax::IDBRowValues>(all.Get()));
  host::TNsrRowReader atOnce(fields, all.Get()), each(fields);
  int rows = 0;
  for (; !query->Eof(); query->Next(), ++rows) {
    atOnce.NextRow();
    each.NextRow();
    for (size_t c = 0; c < fields.size(); ++c) {
      SCOPED_TRACE("row " + std::to_string(rows) + " column " + std::to_string(c));
      EXPECT_EQ(atOnce.Kind(c), each.Kind(c));
      EXPECT_EQ(atOnce.Text(c), each.Text(c));
      rtl::TShortText a, b;
      atOnce.Text(c, a);
      each.Text(c, b);
      EXPECT_EQ(a.str(), b.str());
      EXPECT_EQ(atOnce.Integer(c), each.Integer(c));
      EXPECT_EQ(atOnce.Flag(c), each.Flag(c));
      EXPECT_EQ(atOnce.Date(c), each.Date(c));
    }
  }
  EXPECT_EQ(rows, 4);
}

// A month read for every taxpayer at once files each record with the
// taxpayer its NSRID names (case not counted), keeps the NSRID as stored,
// reads a flag given as text or a fraction as a field would, passes a record
// of nobody the register holds and leaves taxpayers without a record of the
// month without one.
TEST_F(NsrRegisterTest, AMonthsRecordsReachTheirTaxpayersAsStored) {
  Exec("INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM) VALUES (1, 'CASE1', 'Z1', 'c'), "
       "(1, 'PLAIN2', 'Z2', 'p'), (1, 'NONE3', 'Z3', 'n')");
  Exec("PRAGMA foreign_keys=OFF");
  Exec("INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY, SFCJLSGL, SFGDTZZ) VALUES "
       "(1, 'case1', '209901', 2, 'yes', 0.4, 1), (1, 'PLAIN2', '209901', '3', 0, 2.6, 0), "
       "(1, 'PLAIN2', '209902', 1, 1, 0, 1), (1, 'NOBODY', '209901', 1, 1, 1, 1)");
  struct Case {
    const char* taxpayer;
    const char* sdyf;
    bool exists;
    const char* nsrid;
    int32_t nsrzt;
    bool sfgy, sfcjlsgl, sfgdtzz;
  };
  const Case cases[] = {
      {"CASE1", "209901", true, "case1", 2, false, false, true},
      {"PLAIN2", "209901", true, "PLAIN2", 3, false, true, false},
      {"PLAIN2", "209902", true, "PLAIN2", 1, true, false, true},
      {"NONE3", "209901", false, "", 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.taxpayer) + " " + c.sdyf);
    IPtr<tax::INsrItem> t = Taxpayer(c.taxpayer);
    ASSERT_TRUE(t);
    IPtr<tax::INsrChangeList> list;
    t->GetChangeList(list);
    IPtr<tax::INsrChangeRecord> r;
    ASSERT_EQ(list->GetBySDYF(c.sdyf, r), c.exists);
    if (!c.exists) continue;
    EXPECT_EQ(r->GetNSRID(), c.nsrid);
    EXPECT_EQ(r->GetSDYF(), c.sdyf);
    EXPECT_EQ(r->GetNSRZT(), c.nsrzt);
    EXPECT_EQ(r->GetSFGY(), c.sfgy);
    EXPECT_EQ(r->GetSFCJLSGL(), c.sfcjlsgl);
    EXPECT_EQ(r->GetSFGDTZZ(), c.sfgdtzz);
  }
}

TEST_F(NsrRegisterTest, AMonthIsReadForEveryTaxpayerAtOnce) {
  IPtr<tax::INsrChangeList> first, second;
  Taxpayer("1001")->GetChangeList(first);
  Taxpayer("1002")->GetChangeList(second);
  IPtr<tax::INsrChangeRecord> r;
  ASSERT_TRUE(first->GetBySDYF("202403", r));
  // Gone from the table, the month is still known to the other taxpayer:
  // it came with the one read of the month.
  Exec("DELETE FROM NSRJCXXBDB WHERE SDYF='202403'");
  EXPECT_TRUE(second->GetBySDYF("202403", r));
  // A month not asked for yet is read when it is asked for.
  Exec("DELETE FROM NSRJCXXBDB WHERE SDYF='202405'");
  EXPECT_FALSE(second->GetBySDYF("202405", r));
}

// A caller may reorder or shorten the register's list; the month reads
// still reach every taxpayer read, each its own records.
TEST_F(NsrRegisterTest, AMonthReachesEveryTaxpayerReadAfterTheListChanged) {
  IPtr<tax::INsrItem> first = Taxpayer("1001"), second = Taxpayer("1002");
  IPtr<tax::INsrItems> all = All();
  all->Exchange(all->IndexOfNSRID("1001"), all->IndexOfNSRID("1002"));
  all->Delete(all->IndexOfNSRID("1001"));
  for (const auto& [t, nsrid] : {std::pair{first, "1001"}, std::pair{second, "1002"}}) {
    IPtr<tax::INsrChangeList> list;
    t->GetChangeList(list);
    IPtr<tax::INsrChangeRecord> r;
    ASSERT_TRUE(list->GetBySDYF("202403", r)) << nsrid;
    EXPECT_EQ(r->GetNSRID(), nsrid);
  }
}

TEST_F(NsrRegisterTest, ATaxpayerOutlivingItsManagerStillReadsItsMonths) {
  IPtr<tax::INsrItem> t = Taxpayer("1003");
  manager_ = nullptr;  // the register and its month reads go
  IPtr<tax::INsrChangeList> list;
  t->GetChangeList(list);
  IPtr<tax::INsrChangeRecord> r;
  ASSERT_TRUE(list->GetBySDYF("202607", r));
  EXPECT_TRUE(r->GetSFCJLSGL());
  EXPECT_FALSE(list->GetBySDYF("202507", r));
}

// ---------------------------------------------------------------- searches

TEST_F(NsrRegisterTest, SearchByEachCondition) {
  using C = tax::INsrQueryCondition;
  struct Case {
    const char* what;
    std::function<void(C&)> set;
    Ids expected;
  };
  const Ids all{"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008"};
  const Case cases[] = {
      {"nothing set", [](C&) {}, all},
      {"GH partial", [](C& c) { c.SetGH("00"); }, all},
      {"GH precise", [](C& c) { c.SetGH("003"); c.SetPrecise(true); }, {"1003"}},
      {"GH precise is no prefix", [](C& c) { c.SetGH("00"); c.SetPrecise(true); }, {}},
      {"XM partial", [](C& c) { c.SetXM("王"); }, {"1002"}},
      {"XM partial ignores case", [](C& c) { c.SetXM("brien"); }, {"1006"}},
      {"XM precise with apostrophe", [](C& c) { c.SetXM("patrick o'brien"); c.SetPrecise(true); }, {"1006"}},
      {"XM partial with apostrophe", [](C& c) { c.SetXM("O'B"); }, {"1006"}},
      {"XM quoting cannot widen", [](C& c) { c.SetXM("' OR '1'='1"); }, {}},
      {"XM wildcard is literal", [](C& c) { c.SetXM("%"); }, {}},
      {"ZZLX", [](C& c) { c.SetZZLX("227"); }, {"1006", "1007"}},
      {"ZZHM partial", [](C& c) { c.SetZZHM("1101011985"); }, {"1002"}},
      {"ZZHM precise", [](C& c) { c.SetZZHM("p12345678"); c.SetPrecise(true); }, {"1006"}},
      {"GJ", [](C& c) { c.SetGJ("392"); }, {"1007"}},
      {"NSRZT normal", [](C& c) { c.SetNSRZT(0); }, {"1001", "1002", "1003", "1004", "1006", "1007", "1008"}},
      {"NSRZT abnormal", [](C& c) { c.SetNSRZT(1); }, {"1005"}},
      {"SFGY no", [](C& c) { c.SetSFGY(0); }, {"1008"}},
      {"SFGDTZZ yes", [](C& c) { c.SetSFGDTZZ(1); }, {"1004"}},
      {"SFCJLSGL yes", [](C& c) { c.SetSFCJLSGL(1); }, {"1003"}},
      {"SFWJR foreign", [](C& c) { c.SetSFWJR(1); }, {"1006", "1007"}},
      {"SFWJR others", [](C& c) { c.SetSFWJR(0); }, {"1001", "1002", "1003", "1004", "1005", "1008"}},
      {"SFWJR not set", [](C& c) { c.SetSFWJR(255); }, all},
      {"BMID", [](C& c) { c.SetBMID("03"); }, {"1005", "1008"}},
      {"XB", [](C& c) { c.SetXB(2); }, {"1002", "1003"}},
      {"two conditions", [](C& c) { c.SetZZLX("227"); c.SetGJ("840"); }, {"1006"}},
      {"simple search leaves the attributes out",
       [](C& c) { c.SetSFGY(0); c.SetBMID("03"); c.SetAdvance(false); }, all},
      {"simple search keeps the texts", [](C& c) { c.SetXM("山田"); c.SetAdvance(false); }, {"1007"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Search(c.set), c.expected) << c.what;
}

TEST_F(NsrRegisterTest, SearchByAgeCountsWholeYearsToToday) {
  // Agent 2: one taxpayer who turned 30 ten days ago, one who turns 30 in
  // ten days, one without a birth date.
  Exec("INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, CSRQ) VALUES "
       "(2, 'A', '1', date('now','localtime','-30 years','-10 days')),"
       "(2, 'B', '2', date('now','localtime','-30 years','+10 days')),"
       "(2, 'C', '3', NULL)");
  IPtr<host::THostNsrManager> m = Manager(2);
  using C = tax::INsrQueryCondition;
  EXPECT_EQ(Search([](C&) {}, m.Get()), (Ids{"A", "B", "C"}));
  EXPECT_EQ(Search([](C& c) { c.SetAGE_Q(30); }, m.Get()), Ids{"A"});
  EXPECT_EQ(Search([](C& c) { c.SetAGE_Z(29); }, m.Get()), Ids{"B"});
  EXPECT_EQ(Search([](C& c) { c.SetAGE_Q(29); c.SetAGE_Z(30); }, m.Get()), (Ids{"A", "B"}));
  // The other agent's taxpayers never answer.
  EXPECT_EQ(Search([](C& c) { c.SetXM("张伟"); }, m.Get()), Ids{});
}

TEST_F(NsrRegisterTest, SearchFillsTheCallersListWithTheRegistersObjects) {
  IPtr<tax::INsrQueryCondition> c;
  manager_->NewNsrQueryCondition(c);
  c->SetZZLX("227");

  IPtr<tax::INsrItems> items;  // null: a new list
  ASSERT_EQ(manager_->QueryNsrItems(items, true, c.Get(), 0), 0);
  ASSERT_EQ(items->GetCount(), 2);
  IPtr<tax::INsrItem> found;
  items->GetNsrItem(0, found);
  EXPECT_EQ(found.Get(), Taxpayer("1006").Get());

  ASSERT_EQ(manager_->QueryNsrItems(items, false, c.Get(), 0), 0);  // appends
  EXPECT_EQ(IdsOf(items), (Ids{"1006", "1007", "1006", "1007"}));
  ASSERT_EQ(manager_->QueryNsrItems(items, true, nullptr, 0), 0);    // empties first
  EXPECT_EQ(items->GetCount(), 8);

  EXPECT_EQ(manager_->QueryNsrItems(items, true, c.Get(), 1), -1);
  IPtr<tax::IErrorInfo> error;
  manager_->GetErrorInfo(error);
  EXPECT_EQ(error->GetCode(), host::kNsrErrorArgument);
}

TEST_F(NsrRegisterTest, ATaxpayerAddedLaterIsFoundByTheSearchAndAfterRefresh) {
  EXPECT_EQ(All()->GetCount(), 8);
  Exec("INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM) VALUES (1, '1009', '009', '新人')");
  EXPECT_EQ(All()->GetCount(), 8);  // the lists are read once

  EXPECT_EQ(Search([](tax::INsrQueryCondition& c) { c.SetXM("新人"); }), Ids{"1009"});
  EXPECT_EQ(All()->GetCount(), 9);

  Exec("DELETE FROM NSRJCXXZB WHERE NSRID='1009'");
  manager_->Refresh();
  EXPECT_EQ(All()->GetCount(), 8);
}

// ---------------------------------------------------------------- lists

TEST_F(NsrRegisterTest, TaxpayerListKeepsItsLookupsRightAcrossChanges) {
  IPtr<tax::INsrItems> list;
  manager_->NewNsrItems(list);
  auto add = [&](const char* nsrid, const char* zzhm) {
    IPtr<tax::INsrItem> t;
    manager_->NewNsrItem(t);
    t->SetNSRID(nsrid);
    t->SetZZLX("201");
    t->SetZZHM(zzhm);
    return list->AddNsrItem(t.Get());
  };
  add("a", "X1");
  add("b", "X2");
  EXPECT_EQ(list->IndexOfNSRID("B"), 1);
  add("c", "X3");  // appended after a lookup
  EXPECT_EQ(list->IndexOfNSRID("C"), 2);
  list->Delete(0);
  EXPECT_EQ(list->IndexOfNSRID("b"), 0);
  EXPECT_EQ(list->IndexOfNSRID("a"), -1);
  list->Exchange(0, 1);
  EXPECT_EQ(list->IndexOfZZ("201", "x2"), 1);
  EXPECT_EQ(list->IndexOfZZ("201", "X3"), 0);

  // The IItems side: anything but a taxpayer is refused; an index outside
  // the list does nothing.
  IPtr<tax::INsrQueryCondition> notTaxpayer;
  manager_->NewNsrQueryCondition(notTaxpayer);
  EXPECT_EQ(list->Add(notTaxpayer.Get()), -1);
  list->Delete(5);
  list->Exchange(-1, 0);
  EXPECT_EQ(list->GetCount(), 2);
  list->Clear();
  EXPECT_EQ(list->IndexOfNSRID("b"), -1);

  // A new taxpayer has no change records.
  IPtr<tax::INsrItem> fresh;
  manager_->NewNsrItem(fresh);
  IPtr<tax::INsrChangeList> months;
  fresh->GetChangeList(months);
  IPtr<tax::INsrChangeRecord> r;
  EXPECT_FALSE(months->GetBySDYF("202401", r));
  EXPECT_EQ(months->GetCount(), 0);
  EXPECT_EQ(fresh->GetBirthDate(), rtl::MinDateTime);
}

// Lookups in the list's own order (a month read in the register's order) and
// out of it answer alike; a repeated NSRID answers its first position.
TEST_F(NsrRegisterTest, TaxpayerLookupsInListOrderAnswerAsTheHashDoes) {
  IPtr<tax::INsrItems> list;
  manager_->NewNsrItems(list);
  for (const char* nsrid : {"a", "b", "B", "c", "d"}) {
    IPtr<tax::INsrItem> t;
    manager_->NewNsrItem(t);
    t->SetNSRID(nsrid);
    list->AddNsrItem(t.Get());
  }
  const std::pair<const char*, int32_t> lookups[] = {
      {"A", 0}, {"b", 1}, {"b", 1}, {"C", 3}, {"d", 4}, {"x", -1}, {"a", 0}, {"B", 1}, {"c", 3}};
  for (const auto& [nsrid, index] : lookups) EXPECT_EQ(list->IndexOfNSRID(nsrid), index) << nsrid;
  list->Delete(0);
  EXPECT_EQ(list->IndexOfNSRID("b"), 0);
  EXPECT_EQ(list->IndexOfNSRID("c"), 2);
  EXPECT_EQ(list->IndexOfNSRID("a"), -1);
}

// A list grown well past its first table, looked up between the additions
// and out of order: every NSRID and document is found in any case at its
// first position, repeats in another case answer the first, and a taxpayer
// renamed since the lookups is found under the NSRID the list filed.
TEST_F(NsrRegisterTest, LookupsOfAGrowingListFindEveryTaxpayer) {
  IPtr<tax::INsrItems> list;
  manager_->NewNsrItems(list);
  std::vector<IPtr<tax::INsrItem>> made;
  auto add = [&](const std::string& nsrid, const std::string& zzhm) {
    IPtr<tax::INsrItem> t;
    manager_->NewNsrItem(t);
    t->SetNSRID(nsrid);
    t->SetZZLX("201");
    t->SetZZHM(zzhm);
    list->AddNsrItem(t.Get());
    made.push_back(t);
  };
  const int kCount = 3000;
  for (int i = 0; i < kCount; ++i) {
    if (i == 700) {
      ASSERT_EQ(list->IndexOfNSRID("id5"), 5);  // filed now, the rest appended
    }
    if (i == 1500) {
      ASSERT_EQ(list->IndexOfZZ("201", "Zz7"), 7);
    }
    add("id" + std::to_string(i), "zz" + std::to_string(i));
  }
  add("ID17", "ZZ17");  // repeats of 17 in another case
  for (int i = kCount - 1; i >= 0; i -= 7) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(list->IndexOfNSRID((i % 2 ? "ID" : "id") + n), i) << n;
    EXPECT_EQ(list->IndexOfZZ("201", (i % 3 ? "ZZ" : "zz") + n), i) << n;
  }
  EXPECT_EQ(list->IndexOfNSRID("Id17"), 17);
  EXPECT_EQ(list->IndexOfZZ("201", "zZ17"), 17);
  EXPECT_EQ(list->IndexOfNSRID("id3000"), -1);
  EXPECT_EQ(list->IndexOfZZ("202", "zz1"), -1);

  made[42]->SetNSRID("renamed");
  EXPECT_EQ(list->IndexOfNSRID("ID42"), 42);
  EXPECT_EQ(list->IndexOfNSRID("renamed"), -1);
  list->Exchange(0, 1);  // a change files the NSRIDs as they are now
  EXPECT_EQ(list->IndexOfNSRID("renamed"), 42);
  EXPECT_EQ(list->IndexOfNSRID("id42"), -1);
  EXPECT_EQ(list->IndexOfNSRID("id0"), 1);
}

// ---------------------------------------------------------------- failures

TEST_F(NsrRegisterTest, FailuresAnswerMinusOneWithAnEmptyListAndAReason) {
  ASSERT_EQ(host::Host::Current(), nullptr);
  struct Case {
    const char* what;
    IPtr<host::THostNsrManager> manager;
    int32_t code;
  };
  IPtr<host::THostNsrManager> noSession(tax::TInterfacedObject::Construct<host::THostNsrManager>());
  std::string error;
  IPtr<host::TSQLiteDatabase> empty = host::TSQLiteDatabase::Open(dir_ + "/empty.db", error);
  ASSERT_TRUE(empty) << error;
  IPtr<host::THostNsrManager> noTables(tax::TInterfacedObject::Construct<host::THostNsrManager>());
  noTables->SetSession(empty, 1);

  const Case cases[] = {
      {"no host and no session", noSession, host::kNsrErrorNoAgent},
      {"a database without the register", noTables, host::kNsrErrorQuery},
  };
  for (const Case& c : cases) {
    IPtr<tax::INsrItems> items;
    EXPECT_EQ(c.manager->GetNsrItems(items), -1) << c.what;
    ASSERT_TRUE(items) << c.what;
    EXPECT_EQ(items->GetCount(), 0);
    EXPECT_EQ(c.manager->QueryNsrItems(items, true, nullptr, 0), -1) << c.what;
    IPtr<tax::IErrorInfo> e;
    c.manager->GetErrorInfo(e);
    EXPECT_EQ(e->GetCode(), c.code) << c.what;
    EXPECT_FALSE(e->GetMessage().empty()) << c.what;
  }
}

// ---------------------------------------------------------------- departments

TEST_F(NsrRegisterTest, DepartmentNamesOfTheOpenAgent) {
  Exec("INSERT INTO BMXXB (KJYWRID, BMID, BMMC) VALUES (2, '01', '总部')");
  IPtr<host::THostBMManager> bm(tax::TInterfacedObject::Construct<host::THostBMManager>());
  bm->SetSession(db_, 1);
  EXPECT_EQ(bm->GetBMName(Taxpayer("1006")->GetBMID()), "研发部");
  EXPECT_EQ(bm->GetBMName("03"), "财务部");
  EXPECT_EQ(bm->GetBMName("99"), "");
  bm->SetSession(db_, 2);
  EXPECT_EQ(bm->GetBMName("01"), "总部");
}

// ---------------------------------------------------------------- registration

TEST_F(NsrRegisterTest, RegisteredUnderTheirGuidTexts) {
  std::string pattern = (std::filesystem::temp_directory_path() / "nsrhost-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  {
    host::Host h(host::HostOptions{pattern, false});
    host::RegisterTaxpayerServices(h.FactoryImpl());
    IPtr<tax::IInterface> obj;
    ASSERT_TRUE(h.Factory()->CreateObject("{523BB025-5142-4072-9513-CB89218CAE6A}",
                                          tax::ITaxNsrManager::IID, obj));
    EXPECT_TRUE(tax::Supports<tax::ITaxNsrManager>(obj));
    ASSERT_TRUE(h.Factory()->CreateObject("{3F7ED7D2-D9FD-4567-BA6D-E5615501CF56}",
                                          tax::ITaxBMManager::IID, obj));
    EXPECT_TRUE(tax::Supports<tax::ITaxBMManager>(obj));
  }
  std::filesystem::remove_all(pattern);
}

// Without a session of its own the register serves the agent that the
// host's global access has open at the time of each call.
TEST(NsrHostSessionTest, ServesTheAgentTheHostHasOpen) {
  std::string pattern = (std::filesystem::temp_directory_path() / "nsrhost-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  {
    host::Host h(host::HostOptions{pattern + "/work", false});
    std::string error;
    IPtr<host::THostGlobalAccess> access =
        host::THostGlobalAccess::Open({pattern + "/tax.db", kData, h.TempDir()}, error);
    ASSERT_TRUE(access) << error;
    ASSERT_TRUE(host::RunScriptFiles(access->Database(), kData + "/sample", error)) << error;
    ASSERT_TRUE(access->Database().ExecuteScript(
        "INSERT INTO KJYWRXXB (KJYWRID, KJYWRBM, KJYWRMC) VALUES (2, 'A2', 'two');"
        "INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM) VALUES (2, '2001', '1', '第二家');"))
        << access->Database().GetErrorText();
    ASSERT_EQ(h.Factory()->SetSharedObject(tax::IGlobalAccess::IID, access.Get()), 0);

    IPtr<tax::ITaxNsrManager> m = tax::New<tax::ITaxNsrManager, host::THostNsrManager>();
    IPtr<tax::INsrItems> items;
    ASSERT_TRUE(access->OpenAgent(1, error)) << error;
    ASSERT_EQ(m->GetNsrItems(items), 0);
    EXPECT_EQ(items->GetCount(), 8);
    ASSERT_TRUE(access->OpenAgent(2, error)) << error;
    ASSERT_EQ(m->GetNsrItems(items), 0);
    ASSERT_EQ(items->GetCount(), 1);
    IPtr<tax::INsrItem> t;
    items->GetNsrItem(0, t);
    EXPECT_EQ(t->GetXM(), "第二家");
  }
  std::filesystem::remove_all(pattern);
}

}  // namespace
