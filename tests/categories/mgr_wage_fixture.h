// The wage-family manager tests' host: a real host on a temporary folder
// with a fresh SQLite file (the host's schema and the sample agent with its
// taxpayers), month 202403 open, the module loaded and started, so that the
// managers come from the shared tax service exactly as in the module.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "categories/f_GZXJItemImpl.h"
#include "categories/f_GZXJMgrImpl.h"
#include "core/f_ErrorCode.h"
#include "core/f_TaxImpl.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ServiceImpl.h"
#include "host/core/Host.h"
#include "host/core/ServiceFactory.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "host/global/Sql.h"
#include "module/f_ModuleLoad.h"
#include "tests/fixture_util.h"

namespace tax::testing {

// Column texts of one row to insert; every value goes in as a literal.
using TRow = std::vector<std::pair<std::string, std::string>>;

class WageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/wage_mgr_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    host_ = std::make_unique<host::Host>(host::HostOptions{dir_.string(), false});
    host_->StartSession();
    ASSERT_NO_FATAL_FAILURE(LoadSampleData(*host_));
    ASSERT_NO_FATAL_FAILURE(OpenSampleMonth(*host_));
    ModuleLoad();
    ServicesInit("SERVICEDLL=/opt/libtaxitems.so;");
  }

  void TearDown() override {
    ServicesFinal();
    // The shared tax service and its managers are module objects: they go
    // before the module's state does.
    host_->FactoryImpl().ReleaseSharedObjects();
    ModuleUnload();
    host_.reset();
    std::filesystem::remove_all(dir_);
  }

  template <class I>
  static IPtr<ITaxItemManager> Manager(void (*accessor)(IPtr<I>&)) {
    IPtr<I> m;
    accessor(m);
    return IPtr<ITaxItemManager>(m);
  }
  static IPtr<ITaxItemManager> Wages() { return Manager(&GetZCGZXJManager); }
  static IPtr<ITaxItemManager> ForeignWages() { return Manager(&GetWJRYGZXJManager); }
  static IPtr<ITaxItemManager> Bonus() { return Manager(&GetQNYCXJJManager); }
  static IPtr<ITaxItemManager> Compensation() { return Manager(&GetNTYCXBCManager); }
  static IPtr<ITaxItemManager> Annuity() { return Manager(&GetQYNJManager); }

  template <class T>
  static T* Impl(ITaxItemManager* m) {
    return dynamic_cast<T*>(TBusinessObject::FromInterface(m));
  }

  // Inserts a row of the open month (agent 1, 202403, state 0, the period
  // of the month) with the given columns on top.
  void Insert(const std::string& table, const TRow& columns) {
    TRow row = {{"KJYWRID", "1"},         {"SDYF", "202403"},       {"KJYF", "202404"},
                {"CBBZ", "0"},            {"QSRQ", "2024-03-01"},   {"ZZRQ", "2024-03-31"},
                {"SKFDFS", "1"}};
    for (const auto& c : columns) {
      bool replaced = false;
      for (auto& r : row)
        if (r.first == c.first) r.second = c.second, replaced = true;
      if (!replaced) row.push_back(c);
    }
    std::string names, values;
    for (const auto& [name, value] : row) {
      names += (names.empty() ? "" : ", ") + name;
      values += (values.empty() ? "" : ", ") + QuotedStr(value);
    }
    Exec("INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")");
  }
  // A regular wage row of the taxpayer, taxed tax-inclusive.
  void WageRow(const std::string& nsrid, const char* sre, TRow more = {}) {
    more.insert(more.begin(), {{"NSRID", nsrid}, {"SDXM", "0101"}, {"SRE_CJ", sre},
                               {"SRE", sre}, {"FYKCBZ", "5000"}, {"MSXMHJ", "5000"}});
    Insert("ZCGZXJMXB", more);
  }
  void ForeignWageRow(const std::string& nsrid, const char* sre, TRow more = {}) {
    more.insert(more.begin(), {{"NSRID", nsrid}, {"SDXM", "0102"}, {"JNSDJNZF", sre},
                               {"SRE_CJ", sre}, {"SRE", sre}, {"FYKCBZ", "5000"},
                               {"MSXMHJ", "5000"}, {"SYGS", "1"}, {"JNTS", "31"}});
    Insert("WJRYXJMXB", more);
  }
  // A bonus row of the taxpayer (the whole year as its period by default).
  void BonusRow(const std::string& nsrid, const char* sre = "24000", TRow more = {}) {
    more.insert(more.begin(), {{"NSRID", nsrid}, {"SDXM", "0103"}, {"SRE_CJ", sre},
                               {"SRE", sre}, {"QSRQ", "2024-01-01"}, {"ZZRQ", "2024-12-31"}});
    Insert("QNYCXSR", more);
  }
  void CompensationRow(const std::string& nsrid, const char* sre = "60000") {
    Insert("NTBCB", {{"NSRID", nsrid}, {"SDXM", "0107"}, {"SRE_CJ", sre}, {"SRE", sre},
                     {"FTYFS", "12"}});
  }
  void AnnuityRow(const std::string& nsrid, const char* qsrq, const char* zzrq,
                  const char* sre = "1000") {
    Insert("QYNJB", {{"NSRID", nsrid}, {"SDXM", "0110"}, {"SRE_CJ", sre}, {"SRE", sre},
                     {"QSRQ", qsrq}, {"ZZRQ", zzrq}});
  }

  void Exec(const std::string& sql) { ExecScript(host_->Session().Database(), sql); }
  // The first column of the first row as text ("<no row>" when empty).
  std::string Scalar(const std::string& sql) { return ScalarText(*host_->Database(), sql); }

  // The manager's month loaded from the database.
  static IPtr<ITaxItems> Load(ITaxItemManager* m) {
    IPtr<ITaxItems> items;
    EXPECT_EQ(m->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << Error(m);
    return items;
  }
  // The loaded record of a taxpayer; null when there is none.
  static IPtr<ITaxItem> Find(ITaxItems* items, const std::string& nsrid) {
    IPtr<ITaxItem> item;
    const int32_t at = items ? items->IndexOfNSRID(nsrid) : -1;
    if (at >= 0) items->GetTaxItem(at, item);
    return item;
  }
  // A list holding the given records.
  static IPtr<ITaxItems> ListOf(ITaxItemManager* m, std::initializer_list<ITaxItem*> items) {
    IPtr<ITaxItems> list;
    m->NewTaxItems(list);
    for (ITaxItem* item : items) list->AddTaxItem(item);
    return list;
  }

  static std::string Error(ITaxItemManager* m) {
    return ErrorMessageOf(m);
  }
  static int32_t Code(ITaxItemManager* m) {
    return ErrorCodeOf(m);
  }

  host::Host& Host() { return *host_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<host::Host> host_;
};

}  // namespace tax::testing
