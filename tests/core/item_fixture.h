// The test host of the core's tests: a real host on a temporary folder with
// its session (a fresh SQLite database with the host's schema, the shipped
// dictionaries) and its taxpayer register, the module loaded around it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/f_TaxItemImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_ServiceImpl.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "host/nsr/TaxNsrManager.h"
#include "module/f_ModuleLoad.h"
#include "rtl/DateTime.h"
#include "tests/fixture_util.h"

namespace tax::testing {

namespace fs = std::filesystem;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/core_test_XXXXXX";
    dir_ = fs::path(::mkdtemp(tmpl));
    host_ = std::make_unique<host::Host>(host::HostOptions{dir_.string(), false});
    ModuleLoad();
    host_->StartSession();
    host::RegisterTaxpayerServices(host_->FactoryImpl());
  }

  void TearDown() override {
    TaxPublicUnitUnload();
    ModuleUnload();
    host_.reset();
    fs::remove_all(dir_);
  }

  // Runs SQL on the session's database; a failure fails the test.
  void Exec(const std::string& sql) { ExecScript(host_->Session().Database(), sql); }

  // The sample agent (listed or not) and its taxpayers, opened as the host's agent.
  void OpenSampleAgent(bool listedCompany = false) {
    host::TSQLiteDatabase& db = host_->Session().Database();
    const std::string sample = std::string(TAX_SOURCE_DIR) + "/data/sample/";
    ASSERT_TRUE(db.ExecuteScriptFile(sample + "10_agent.sql")) << db.GetErrorText();
    ASSERT_TRUE(db.ExecuteScriptFile(sample + "20_taxpayers.sql")) << db.GetErrorText();
    SetListedCompany(listedCompany);
  }

  void SetListedCompany(bool listed) {
    Exec(std::string("UPDATE KJYWRXXB SET SFSSGS = ") + (listed ? "1" : "0") + ";");
    std::string error;
    ASSERT_TRUE(host_->Session().OpenAgent(1, error)) << error;
  }

  std::string LogText() {
    std::ifstream in(host::THostLogService::LogFileFor(host_->WorkDir()));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static IPtr<ITaxItem> NewItem() { return New<ITaxItem, TTaxItem>(); }

  // An item with the values a list keys and totals it by.
  static IPtr<ITaxItem> MakeItem(const std::string& nsrid, const std::string& sdxm,
                                 const char* sre = "0", const char* sjynse = "0") {
    IPtr<ITaxItem> item = NewItem();
    item->SetNSRID(nsrid);
    item->SetSDXM(sdxm);
    item->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
    item->SetZZRQ(rtl::EncodeDate(2024, 3, 31));
    item->SetSRE(rtl::Currency::Parse(sre));
    item->SetSJYNSE(rtl::Currency::Parse(sjynse));
    return item;
  }

  static rtl::Currency Money(const char* text) { return rtl::Currency::Parse(text); }

  host::Host& Host() { return *host_; }

 private:
  fs::path dir_;
  std::unique_ptr<host::Host> host_;
};

}  // namespace tax::testing
