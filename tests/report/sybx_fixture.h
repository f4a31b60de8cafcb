// The health-insurance register tests' host: a real host on a temporary
// folder with a fresh SQLite file (the host's schema, the sample agent and
// its taxpayers), month 202403 open, the module loaded and started; the
// register's manager is made by the host's factory through the module's
// service registry. Limits of 202403: 200 a month (SB0603), 2400 a year
// (SB0611).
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
#include "frame/f_ExcelIntf.h"
#include "frame/f_FileIntf.h"
#include "frame/f_ServiceImpl.h"
#include "host/core/Host.h"
#include "host/core/ServiceFactory.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "host/global/Sql.h"
#include "module/f_ModuleLoad.h"
#include "report/f_SYJKBXMgrImpl.h"
#include "report/f_SYJKBXMgrIntf.h"
#include "rtl/Text.h"
#include "tests/fixture_util.h"

namespace tax::testing {

inline rtl::Currency Money(const char* text) { return rtl::Currency::Parse(text); }

class SYJKBXTest : public ::testing::Test {
 protected:
  // dataDir: a data folder of the test's own (the built-in one when empty).
  void StartHost(const std::string& dataDir = "") {
    host_ = std::make_unique<host::Host>(host::HostOptions{dir_.string(), false, "", dataDir});
    host_->StartSession();
    ASSERT_NO_FATAL_FAILURE(LoadSampleData(*host_));
    ASSERT_NO_FATAL_FAILURE(OpenSampleMonth(*host_));
    ModuleLoad();
    ServicesInit("SERVICEDLL=/opt/libtaxitems.so;");
    IPtr<IInterface> made;
    ASSERT_TRUE(host_->FactoryImpl().CreateObject(GUIDToString(ISYJKBXManager::IID),
                                                  IInterface::IID, made));
    mgr = Supports<ISYJKBXManager>(made);
    ASSERT_TRUE(mgr);
  }

  void SetUp() override {
    char tmpl[] = "/tmp/sybx_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    if (!DeferStart()) StartHost();
  }
  // A test that needs its own data folder starts the host itself.
  virtual bool DeferStart() const { return false; }

  void TearDown() override {
    mgr = nullptr;
    if (host_) {
      ServicesFinal();
      host_->FactoryImpl().ReleaseSharedObjects();
      ModuleUnload();
      host_.reset();
    }
    std::filesystem::remove_all(dir_);
  }

  void Exec(const std::string& sql) { ExecScript(host_->Session().Database(), sql); }
  // The first column of the first row as text ("<no row>" when empty).
  std::string Scalar(const std::string& sql) { return ScalarText(*host_->Database(), sql); }

  // Income records of the open month that make a person one of the
  // withholding report's (a regular wage) or the special-industry report's.
  void Wage(const std::string& nsrid, const std::string& sdyf = "202403") {
    Exec("INSERT INTO ZCGZXJMXB (KJYWRID, NSRID, SDXM, SDYF) VALUES (1, " + QuotedStr(nsrid) +
         ", '0101', " + QuotedStr(sdyf) + ")");
  }
  void SpecialWage(const std::string& nsrid) {
    Exec("INSERT INTO TSHYGZXJB (KJYWRID, NSRID, SDXM, SDYF) VALUES (1, " + QuotedStr(nsrid) +
         ", '0106', '202403')");
  }
  // A stored policy row.
  void Stored(const std::string& nsrid, const std::string& sysbm, const std::string& bqkcje,
              const std::string& bblb = "SB0603", const std::string& sdyf = "202403",
              const std::string& agent = "1") {
    Exec("INSERT INTO SYJKBXMXB (KJYWRID, SYSBM, SDYF, NSRID, QSRQ, ZZRQ, BBLB, NDBF, YDBF, "
         "BQKCJE) VALUES (" +
         agent + ", " + QuotedStr(sysbm) + ", " + QuotedStr(sdyf) + ", " + QuotedStr(nsrid) +
         ", '2024-03-01', '2024-03-31', " + QuotedStr(bblb) + ", 2400, 200, " + bqkcje + ")");
  }
  int Count(const std::string& where = "1=1") {
    return std::stoi(Scalar("SELECT COUNT(*) FROM SYJKBXMXB WHERE " + where));
  }

  // The taxpayer of the agent's register.
  IPtr<INsrItem> Taxpayer(const std::string& nsrid) {
    IPtr<ITaxNsrManager> nsrManager;
    GetTaxNsrManager(nsrManager);
    IPtr<INsrItems> items;
    nsrManager->GetNsrItems(items);
    IPtr<INsrItem> nsr;
    if (items) items->GetNsrItem(items->IndexOfNSRID(nsrid), nsr);
    return nsr;
  }
  // A new row of the manager for a person of the register.
  IPtr<ISYJKBXItem> NewRow(const std::string& nsrid, const std::string& sysbm,
                           const char* bqkcje, const std::string& bblb = "SB0603") {
    IPtr<ISYJKBXItem> row;
    mgr->NewItem(row);
    EXPECT_TRUE(row);
    if (!row) return row;
    if (IPtr<INsrItem> nsr = Taxpayer(nsrid)) row->SetNsr(nsr.Get());
    row->SetSYSBM(sysbm);
    row->SetSDYF("202403");
    row->SetBBLB(bblb);
    row->SetBQKCJE(Money(bqkcje));
    return row;
  }
  IPtr<ISYJKBXItems> ListOf(std::initializer_list<ISYJKBXItem*> rows) {
    IPtr<ISYJKBXItems> items;
    mgr->NewItems(items);
    for (ISYJKBXItem* row : rows) items->Add(row);
    return items;
  }
  // The rows of a month and report.
  IPtr<ISYJKBXItems> Query(const std::string& bblb = "SB0603",
                           const std::string& sdyf = "202403") {
    IPtr<ISYJKBXQueryCondition> condition;
    mgr->NewQueryCondition(condition);
    condition->SetSDYF(sdyf);
    condition->SetBBLB(bblb);
    IPtr<ISYJKBXItems> items;
    EXPECT_EQ(mgr->QueryObjects(condition.Get(), items, nullptr), 0) << Error();
    return items;
  }
  static IPtr<ISYJKBXItem> At(ISYJKBXItems* items, int32_t index) {
    IPtr<ISYJKBXItem> row;
    items->GetItem(index, row);
    return row;
  }

  std::string Error() {
    return ErrorMessageOf(mgr.Get());
  }
  int32_t Code() {
    return ErrorCodeOf(mgr.Get());
  }
  // The text of the log the error object names (code 2).
  std::string Log() {
    IPtr<IErrorInfo> e;
    mgr->GetErrorInfo(e);
    EXPECT_EQ(e->GetCode(), 2) << e->GetMessage();
    return e->GetErrorMsg();
  }

  // The host's spreadsheet service, its workbook and first sheet.
  IPtr<IExcelService> Excel() {
    IPtr<IGlobalAccess> access = host_->GlobalAccess();
    IPtr<IExcelService> excel;
    access->GetExcelService(excel);
    return excel;
  }
  static IPtr<IFileCells> Sheet(IExcelService* excel) {
    IPtr<IExcelCells> workbook;
    excel->GetWorkbook(workbook);
    IPtr<IFileCells> cells;
    workbook->GetSheet(cells);
    return cells;
  }
  // The import template shipped with the host.
  std::string ImportTemplate() const {
    return (std::filesystem::path(TAX_SOURCE_DIR) / "data" / "templates" /
            "商业健康保险税前扣除情况明细表_导入模板.xlsx")
        .string();
  }
  // An import file: the import template with the given data rows from
  // grid row 2 (columns 0 to 6), saved in the test's folder.
  std::string ImportFile(const std::vector<std::vector<std::string>>& rows,
                         const char* name = "import.xlsx") {
    IPtr<IExcelService> excel = Excel();
    EXPECT_TRUE(excel->LoadFromFile(ImportTemplate())) << excel->GetLastError();
    IPtr<IFileCells> cells = Sheet(excel.Get());
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (!rows[r][c].empty())
          cells->SetText(static_cast<int32_t>(c), static_cast<int32_t>(r) + 2, rows[r][c]);
    const std::string file = (dir_ / name).string();
    EXPECT_TRUE(excel->SaveToFile(file)) << excel->GetLastError();
    excel->Clear();
    return file;
  }

  host::Host& Host() { return *host_; }
  const std::filesystem::path& Dir() const { return dir_; }

  IPtr<ISYJKBXManager> mgr;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<host::Host> host_;
};

}  // namespace tax::testing
