// The reduction-matter tests' host: a real host on a temporary folder with a
// fresh SQLite file (the host's schema, the sample agent and its taxpayers),
// month 202403 open, the module loaded and started; the manager is made by
// the host's factory through the module's service registry.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ServiceImpl.h"
#include "host/core/Host.h"
#include "host/core/ServiceFactory.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "host/global/Sql.h"
#include "module/f_ModuleLoad.h"
#include "report/f_JMXXMgrIntf.h"

namespace tax::testing {

// Column texts of one row to insert; every value goes in as a literal.
using TRow = std::vector<std::pair<std::string, std::string>>;

class JMXXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/jmxx_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    host_ = std::make_unique<host::Host>(host::HostOptions{dir_.string(), false});
    host_->StartSession();
    host::THostGlobalAccess& session = host_->Session();
    std::string error;
    const std::string sampleDir = (fs::path(host_->DataDir()) / "sample").string();
    ASSERT_TRUE(host::RunScriptFiles(session.Database(), sampleDir, error)) << error;
    ASSERT_TRUE(session.OpenAgent(1, error)) << error;
    ASSERT_TRUE(session.OpenMonth("202403", "202404", error)) << error;
    // Category tables that other units of the host may not have yet: the
    // columns the work tables read.
    for (const char* table : {"NJLQB", "TSHYGZXJB"})
      Exec(std::string("CREATE TABLE IF NOT EXISTS ") + table +
           " (KJYWRID INTEGER, NSRID TEXT, SDXM TEXT, SDYF TEXT, CBBZ INTEGER DEFAULT 0, "
           "JMSE MONEY DEFAULT 0)");
    Exec(
        "CREATE TABLE IF NOT EXISTS FGZXJB (KJYWRID INTEGER, WYID TEXT, NSRID TEXT, SDXM TEXT, "
        "SDYF TEXT, CBBZ INTEGER DEFAULT 0, JMSE MONEY DEFAULT 0, YNSSDE MONEY DEFAULT 0, "
        "SL REAL DEFAULT 0)");
    ModuleLoad();
    ServicesInit("SERVICEDLL=/opt/libtaxitems.so;");
    IPtr<IInterface> made;
    ASSERT_TRUE(
        host_->FactoryImpl().CreateObject(GUIDToString(IJMXXManager::IID), IInterface::IID, made));
    mgr = Supports<IJMXXManager>(made);
    ASSERT_TRUE(mgr);
  }

  void TearDown() override {
    mgr = nullptr;
    ServicesFinal();
    host_->FactoryImpl().ReleaseSharedObjects();
    ModuleUnload();
    host_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Insert(const std::string& table, const TRow& columns) {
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
    Insert(table,
           {{"KJYWRID", "1"}, {"NSRID", nsrid}, {"SDXM", sdxm}, {"SDYF", sdyf}, {"JMSE", jmse}});
  }
  void Wage(const std::string& nsrid, const std::string& jmse, const std::string& sdyf = "202403") {
    Detail("ZCGZXJMXB", nsrid, "0101", jmse, sdyf);
  }
  // A non-wage record with its record id, taxable income and rate.
  void NonWage(const std::string& wyid, const std::string& nsrid, const std::string& sdxm,
               const std::string& jmse, const std::string& ynssde = "0",
               const std::string& sl = "20") {
    Insert("FGZXJB", {{"KJYWRID", "1"},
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
    Insert(table, {{"KJYWRID", agent},
                   {"NSRID", nsrid},
                   {"SDYF", sdyf},
                   {"SDXM", sdxm},
                   {"FGZXJID", fgzxjid},
                   {"JMSXDM", jmsx},
                   {"JMXZDM", jmxz}});
  }

  void Exec(const std::string& sql) {
    host::TSQLiteDatabase& db = host_->Session().Database();
    ASSERT_TRUE(db.ExecuteScript(sql)) << db.GetErrorText();
  }
  // The first column of the first row as text ("<no row>" when empty).
  std::string Scalar(const std::string& sql) {
    std::string error;
    IPtr<IDBQuery> q = host::sql::Open(*host_->Database(), sql, error);
    if (!q) return "<error> " + error;
    IPtr<IDBFields> fields;
    IPtr<IDBField> f;
    q->GetFields(fields);
    return q->Eof() || !fields || !fields->GetField(0, f) ? "<no row>" : f->AsString();
  }

  std::string Error() {
    IPtr<IErrorInfo> e;
    mgr->GetErrorInfo(e);
    return e ? e->GetMessage() : "<no error object>";
  }
  int32_t Code() {
    IPtr<IErrorInfo> e;
    mgr->GetErrorInfo(e);
    return e ? e->GetCode() : -2;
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

  host::Host& Host() { return *host_; }
  const std::filesystem::path& Dir() const { return dir_; }

  IPtr<IJMXXManager> mgr;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<host::Host> host_;
};

}  // namespace tax::testing
