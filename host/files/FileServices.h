// The host's file services as the global access hands them out, and the
// information object that the host passes to an import or an export.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_ExcelIntf.h"
#include "frame/f_FileIntf.h"
#include "frame/f_Interfaced.h"
#include "frame/f_TextIntf.h"

namespace host::files {

// The process's one spreadsheet service and one text-file service (the
// host's services keep the file last read or written until the next Clear).
// The text service writes in encoding (the setting "ExportEncoding"; empty
// means UTF-8). 0 and the service.
int32_t HandExcelService(tax::IPtr<tax::IExcelService>& service);
int32_t HandTextService(const std::string& encoding, tax::IPtr<tax::ITextService>& service);

// One object answers the information of a manager's import or export and
// the request objects of the registers' imports and exports.
class THostImportExportInfo : public tax::TInterfacedObject,
                              public virtual tax::IImportExportInfo,
                              public virtual tax::IImportInfo,
                              public virtual tax::IExportInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // IImportExportInfo
  void GetItems(tax::IPtr<tax::IItems>& items) override { items = items_; }
  int32_t GetFileKind() override { return kind_; }
  std::string GetFileName() override { return fileName_; }
  std::string GetImportRule() override { return rule_; }
  // IImportInfo, IExportInfo
  int32_t GetFileType() override { return kind_; }
  std::string GetRuleText() override { return rule_; }
  void GetData(tax::IPtr<tax::IInterface>& data) override { data = data_; }

  void SetFileName(const std::string& name) { fileName_ = name; }
  void SetFileKind(int32_t kind) { kind_ = kind; }
  void SetImportRule(const std::string& rule) { rule_ = rule; }
  // The list of an export: its item list, also answered by GetData.
  void SetItems(tax::IItems* items);
  // Data that is no item list (a register's own list).
  void SetData(tax::IInterface* data) { data_ = data; }

  // The kind of a file by its extension: spreadsheet for .xlsx, .xlsm and
  // .xls, text for every other.
  static int32_t KindOfFileName(const std::string& fileName);

  void Destroy() override;

 private:
  tax::IPtr<tax::IItems> items_;
  tax::IPtr<tax::IInterface> data_;
  int32_t kind_ = tax::kFileKindText;
  std::string fileName_;
  std::string rule_;
};

}  // namespace host::files
