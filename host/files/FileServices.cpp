/*
 * Hands out one shared spreadsheet service and one shared text service per process, built on first
 * request, and fills the information object passed to imports and exports.
 */
#include "host/files/FileServices.h"

#include "host/files/ExcelService.h"
#include "host/files/TextService.h"
#include "rtl/Text.h"

namespace host::files {

namespace {

template <class T>
tax::IPtr<T>& Shared() {
  static tax::IPtr<T> service(tax::TInterfacedObject::Construct<T>());
  return service;
}

}  // namespace

int32_t HandExcelService(tax::IPtr<tax::IExcelService>& service) {
  service = tax::IPtr<tax::IExcelService>(Shared<THostExcelService>().Get());
  return 0;
}

int32_t HandTextService(const std::string& encoding, tax::IPtr<tax::ITextService>& service) {
  THostTextService* text = Shared<THostTextService>().Get();
  // The service is shared, so the encoding set here also holds for callers that got it earlier.
  text->SetEncoding(encoding);
  service = tax::IPtr<tax::ITextService>(text);
  return 0;
}

const tax::TClassInfo THostImportExportInfo::ClassInfo =
    tax::MakeClassInfo<THostImportExportInfo, tax::TInterfacedObject, tax::IImportExportInfo,
                       tax::IImportInfo, tax::IExportInfo>("THostImportExportInfo");

void THostImportExportInfo::SetItems(tax::IItems* items) {
  // One list is held under two types, since GetItems answers items_ and GetData answers data_; a
  // later SetData replaces data_ alone.
  items_ = items;
  data_ = tax::IPtr<tax::IInterface>(items);
}

int32_t THostImportExportInfo::KindOfFileName(const std::string& fileName) {
  // Lowered first, so A.XLSX is a spreadsheet too.
  const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(fileName));
  return ext == ".xlsx" || ext == ".xlsm" || ext == ".xls" ? tax::kFileKindSpreadsheet
                                                           : tax::kFileKindText;
}

void THostImportExportInfo::Destroy() {
  items_ = nullptr;
  data_ = nullptr;
  tax::TInterfacedObject::Destroy();
}

}  // namespace host::files
