// The host's spreadsheet service (IExcelService) and its workbook
// (IExcelCells): one sheet, read from .xlsx or .xls and written as .xlsx.
#pragma once

#include <memory>
#include <string>

#include "frame/f_ExcelIntf.h"
#include "frame/f_Interfaced.h"
#include "host/files/CellGrid.h"
#include "host/files/ExcelFiles.h"
#include "host/files/XlsxEdit.h"

namespace host::files {

class THostWorkbook : public tax::TInterfacedObject, public virtual tax::IExcelCells {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void GetSheet(tax::IPtr<tax::IFileCells>& sheet) override { sheet = sheet_; }
  void FormatColumn(int32_t col) override;
  void AdjustColumn(int32_t col) override;
  // Merged ranges below row move with the rows.
  void InsertRows(int32_t row, int32_t count) override;
  // Merged ranges that touch the removed rows are dropped; those below move up.
  void DeleteRows(int32_t first, int32_t last) override;
  void MergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
  int32_t GetMergeCount() override { return static_cast<int32_t>(layout_.merges.size()); }
  bool GetMerge(int32_t index, int32_t& col1, int32_t& row1, int32_t& col2,
                int32_t& row2) override;

  void Clear();
  // The sheet came from a file: it is written back without the list layout.
  void MarkLoaded() { layout_.list = false; }
  TCellGrid& Grid() { return sheet_->Grid(); }
  const TSheetLayout& Layout() const { return layout_; }
  // Keeps an .xlsx file just read for editing (XlsxEdit.h), with its merged
  // ranges; a file that cannot be kept is saved as a new workbook.
  void KeepTemplate(std::string bytes);
  // The kept file edited, else a new workbook of the grid.
  bool Save(const std::string& fileName, std::string& error);

 private:
  tax::IPtr<THostFileCells> sheet_;
  TSheetLayout layout_;
  std::unique_ptr<TXlsxTemplate> template_;
};

class THostExcelService : public tax::TInterfacedObject, public virtual tax::IExcelService {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Clear() override;
  // .xlsx and .xlsm as zip workbooks, .xls as compound documents; the file's
  // first bytes must agree with its extension.
  bool LoadFromFile(const std::string& fileName) override;
  bool SaveToFile(const std::string& fileName) override;
  std::string GetLastError() override { return error_; }
  void GetWorkbook(tax::IPtr<tax::IExcelCells>& workbook) override { workbook = workbook_; }

 private:
  tax::IPtr<THostWorkbook> workbook_;
  std::string error_;
};

}  // namespace host::files
