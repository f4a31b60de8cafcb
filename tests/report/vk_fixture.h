// The dividend registers' tests' host: a real host on a temporary folder
// with a fresh SQLite file (the host's schema, the sample agent 1 and a
// second agent 2), month 202403 open, the module loaded and started. The
// company register's manager is the shared one, as the dividend register
// reaches it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ServiceImpl.h"
#include "host/core/Host.h"
#include "host/core/ServiceFactory.h"
#include "host/files/FileServices.h"
#include "host/global/GlobalAccess.h"
#include "host/global/Schema.h"
#include "host/global/Sql.h"
#include "module/f_ModuleLoad.h"
#include "report/f_VKGXHLCompImpl.h"
#include "report/f_VKGXHLTaxImpl.h"
#include "tests/fixture_util.h"

namespace tax::testing {

class VKRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vk_register_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    host_ = std::make_unique<host::Host>(host::HostOptions{dir_.string(), false});
    host_->StartSession();
    ASSERT_NO_FATAL_FAILURE(LoadSampleData(*host_));
    Exec("INSERT INTO KJYWRXXB (KJYWRID, KJYWRBM, KJYWRMC) VALUES (2, '2', '另一单位')");
    ASSERT_NO_FATAL_FAILURE(OpenSampleMonth(*host_));
    ModuleLoad();
    ServicesInit("SERVICEDLL=/opt/libtaxitems.so;");
    GetVKGXHLCompManager(comp);
    ASSERT_TRUE(comp);
    tax = New<IVKGXHLTaxManager, TVKGXHLTaxManager>();
  }

  void TearDown() override {
    comp = nullptr;
    tax = nullptr;
    ServicesFinal();
    host_->FactoryImpl().ReleaseSharedObjects();
    ModuleUnload();
    host_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Exec(const std::string& sql) { ExecStatement(*host_->Database(), sql); }
  // The first column of the first row, as text ("<no row>" when empty).
  std::string Scalar(const std::string& sql) { return ScalarText(*host_->Database(), sql); }
  // Every row of a query, columns joined by "|", rows by ";".
  std::string Rows(const std::string& sql) {
    std::string error, out;
    IPtr<IDBQuery> q = host::sql::Open(*host_->Database(), sql, error);
    if (!q) return "<error> " + error;
    IPtr<IDBFields> fields;
    q->GetFields(fields);
    for (; !q->Eof(); q->Next()) {
      for (int32_t i = 0; i < fields->Count(); ++i) {
        IPtr<IDBField> f;
        fields->GetField(i, f);
        out += (i ? "|" : "") + f->AsString();
      }
      out += ";";
    }
    return out;
  }

  template <class M>
  static std::string Message(M* manager, int32_t* code = nullptr) {
    IPtr<IErrorInfo> error;
    manager->GetErrorInfo(error);
    if (code) *code = error->GetCode();
    return error->GetErrorMsg();
  }

  // A company item of the open agent.
  IPtr<IVKGXHLCompItem> Company(const std::string& gpdm, const std::string& name,
                                const std::string& nsrbm = "91110000123456789X") {
    IPtr<IVKGXHLCompItem> item;
    comp->NewItem(item);
    item->SetGPDM(gpdm);
    item->SetQYMC(name);
    item->SetNSRBM(nsrbm);
    return item;
  }
  IPtr<IVKGXHLCompItems> CompList(std::initializer_list<IVKGXHLCompItem*> items) {
    IPtr<IVKGXHLCompItems> list;
    comp->NewItems(list);
    for (IVKGXHLCompItem* i : items) list->Add(i);
    return list;
  }
  // Stores the companies with "SAVETYPE=INSERT;"; fails the test otherwise.
  void StoreCompanies(std::initializer_list<IVKGXHLCompItem*> items) {
    ASSERT_EQ(comp->SaveObject(CompList(items).Get(), vkgxhl::kSaveInsert, nullptr), 0)
        << Message(comp.Get());
  }

  // A dividend row of the open month linked to the company.
  IPtr<IVKGXHLTaxItem> Dividend(IVKGXHLCompItem* company, const char* sre) {
    IPtr<IVKGXHLTaxItem> row;
    tax->NewItem(row);
    row->SetComp(company);
    row->SetSRE(rtl::Currency::Parse(sre));
    row->CalcTax();
    return row;
  }
  IPtr<IVKGXHLTaxItems> TaxList(std::initializer_list<IVKGXHLTaxItem*> rows) {
    IPtr<IVKGXHLTaxItems> list;
    tax->NewItems(list);
    for (IVKGXHLTaxItem* r : rows) list->Add(r);
    return list;
  }

  IPtr<host::files::THostImportExportInfo> FileInfo(const std::string& file,
                                                    const std::string& rule = "") {
    IPtr<host::files::THostImportExportInfo> info(
        TInterfacedObject::Construct<host::files::THostImportExportInfo>());
    info->SetFileName(file);
    info->SetFileKind(kFileKindSpreadsheet);
    info->SetImportRule(rule);
    return info;
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  std::unique_ptr<host::Host> host_;
  IPtr<IVKGXHLCompManager> comp;
  IPtr<IVKGXHLTaxManager> tax;
};

}  // namespace tax::testing
