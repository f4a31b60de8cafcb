// The reduction-matter tests' host: the wage managers' test host (a real
// host on a temporary folder with a fresh SQLite file, the sample agent and
// its taxpayers, month 202403 open, the module started); the manager is made
// by the host's factory through the module's service registry.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "report/f_JMXXMgrIntf.h"
#include "tests/categories/mgr_wage_fixture.h"

namespace tax::testing {

// The wage managers' host, with the reduction-matters manager made by the
// host's factory.
class JMXXTest : public WageManagerTest {
 protected:
  void SetUp() override {
    WageManagerTest::SetUp();
    if (HasFatalFailure()) return;
    IPtr<IInterface> made;
    ASSERT_TRUE(
        Host().FactoryImpl().CreateObject(GUIDToString(IJMXXManager::IID), IInterface::IID, made));
    mgr = Supports<IJMXXManager>(made);
    ASSERT_TRUE(mgr);
  }

  void TearDown() override {
    mgr = nullptr;
    WageManagerTest::TearDown();
  }

  // A row of table with exactly these columns; every value goes in as a literal.
  void InsertRow(const std::string& table, const TRow& columns) {
    std::string names, values;
    for (const auto& [name, value] : columns) {
      names += (names.empty() ? "" : ", ") + name;
      values += (values.empty() ? "" : ", ") + QuotedStr(value);
    }
    Exec("INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")");
  }
  // A detail record of agent 1 with a reduction amount.
  void Detail(const std::string& table, const std::string& nsrid, const std::string& sdxm,
              const std::string& jmse, const std::string& sdyf = "202403") {
    InsertRow(table,
              {{"KJYWRID", "1"}, {"NSRID", nsrid}, {"SDXM", sdxm}, {"SDYF", sdyf}, {"JMSE", jmse}});
  }
  void Wage(const std::string& nsrid, const std::string& jmse, const std::string& sdyf = "202403") {
    Detail("ZCGZXJMXB", nsrid, "0101", jmse, sdyf);
  }
  // A non-wage record with its record id, taxable income and rate.
  void NonWage(const std::string& wyid, const std::string& nsrid, const std::string& sdxm,
               const std::string& jmse, const std::string& ynssde = "0",
               const std::string& sl = "20") {
    InsertRow("FGZXJB", {{"KJYWRID", "1"},
                         {"WYID", wyid},
                         {"NSRID", nsrid},
                         {"SDXM", sdxm},
                         {"SDYF", "202403"},
                         {"JMSE", jmse},
                         {"YNSSDE", ynssde},
                         {"SL", sl}});
  }
  // A stored reduction row of agent 1.
  void StoredJMSX(const std::string& table, const std::string& nsrid, const std::string& sdxm,
                  const std::string& jmsx, const std::string& jmxz,
                  const std::string& sdyf = "202403", const std::string& fgzxjid = "",
                  const std::string& agent = "1") {
    InsertRow(table, {{"KJYWRID", agent},
                      {"NSRID", nsrid},
                      {"SDYF", sdyf},
                      {"SDXM", sdxm},
                      {"FGZXJID", fgzxjid},
                      {"JMSXDM", jmsx},
                      {"JMXZDM", jmxz}});
  }

  std::string Error() {
    return ErrorMessageOf(mgr.Get());
  }
  int32_t Code() {
    return ErrorCodeOf(mgr.Get());
  }

  // The loads, as lists (the test fails when a load does not answer 0).
  IPtr<IJMSXItems> AllJMSX(const std::string& bblb = "SB0603", const std::string& sdyf = "202403") {
    IPtr<IJMSXItems> items;
    EXPECT_EQ(mgr->LoadAllJMSX(sdyf, items, bblb, nullptr), 0) << Error();
    return items;
  }
  IPtr<ISSXDItems> AllSSXD(const std::string& bblb = "SB0603", const std::string& sdyf = "202403") {
    IPtr<ISSXDItems> items;
    EXPECT_EQ(mgr->LoadAllSSXD(sdyf, items, bblb, nullptr), 0) << Error();
    return items;
  }
  template <class IList>
  static auto Row(IList* items, int32_t index) {
    decltype(RowType(items)) row;
    items->GetItem(index, row);
    return row;
  }
  static IPtr<IJMSXItem> RowType(IJMSXItems*);
  static IPtr<ISSXDItem> RowType(ISSXDItems*);

  // The NSRIDs of a list's rows, in order, joined by ",".
  template <class IList>
  static std::string Taxpayers(IList* items) {
    std::string out;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      auto row = Row(items, i);
      IPtr<INsrItem> nsr;
      row->GetNsrItem(nsr);
      out += (out.empty() ? "" : ",") + (nsr ? nsr->GetNSRID() : std::string("?"));
    }
    return out;
  }

  std::filesystem::path Dir() { return Host().WorkDir(); }

  IPtr<IJMXXManager> mgr;
};

}  // namespace tax::testing
