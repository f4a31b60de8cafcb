// The export of a month's reduction and treaty rows into a copy of the
// Excel template: the period and the agent in the heading, a summary line
// per reduction matter and per treaty combination with the total line, and
// a detail line per row.
//
// Layout of the template's first sheet (columns and rows from 0): the period
// in (0, 3); the agent's name in (2, 4) and its identification number in
// (8, 4); the summary's reduction sample line at row 7, the treaty sample
// line at row 8 and the total line at row 9; the detail sample line at 12.
#include <filesystem>
#include <vector>

#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ExcelIntf.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_SysConfigIntf.h"
#include "report/f_JMXXMgrImpl.h"
#include "report/f_JMXXMgrShared.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// The template "减免信息导出": a workbook of the host's own in .xlsx form.
const char* const kTemplateName = "减免信息导出.xlsx";
const char* const kSpecialReport = "SB0611";

const int32_t kPeriodRow = 3;
const int32_t kAgentRow = 4;
const int32_t kSummaryHeadRow = 5;
const int32_t kSummaryRow = 7;
const int32_t kDetailRow = 12;

// What the export writes with: the sheet, the workbook's row operations and
// the texts of the host's dictionaries.
class TExportSheet {
 public:
  TExportSheet(IExcelCells* workbook) : workbook_(workbook) {
    workbook_->GetSheet(sheet_);
    if (!sheet_) throw rtl::Exception("模板没有工作表。");
    GetBaseFuncs(funcs_);
    GetJMXXCodeDict(jmxx_);
    GetZZLXCodeDict(zzlx_);
  }

  void Put(int32_t col, int32_t row, const std::string& text) {
    IPtr<IFileCell> cell;
    if (!sheet_->GetCellAt(col, row, cell) || !cell)
      throw rtl::ERangeError(rtl::Format("单元格(%d, %d)不存在。", {col, row}));
    cell->SetText(text);
  }
  void PutNumber(int32_t col, int32_t row, int64_t value) { Put(col, row, std::to_string(value)); }
  void PutAmount(int32_t col, int32_t row, rtl::Currency value) {
    std::string text;
    funcs_->FormatAmount(value, 2, text);
    Put(col, row, text);
  }
  // The count and sum of a summary line, added to the grand total.
  void PutCountAndSum(int32_t row, int64_t count, rtl::Currency sum) {
    PutNumber(8, row, count);
    PutAmount(9, row, sum);
    grandCount_ += count;
    grandSum_ += sum;
  }
  void PutGrandTotal(int32_t row) {
    PutNumber(8, row, grandCount_);
    PutAmount(9, row, grandSum_);
  }
  // A new line before row, with the given column ranges merged.
  void NewLine(int32_t row, std::initializer_list<std::pair<int32_t, int32_t>> merges) {
    workbook_->InsertRows(row, 1);
    for (const auto& [from, to] : merges) workbook_->MergeCells(from, row, to, row);
  }
  // The taxpayer's name, document type name and number in columns 2 to 4.
  void PutTaxpayer(int32_t row, INsrItem* nsr) {
    if (!nsr) return;
    Put(2, row, nsr->GetXM());
    Put(3, row, zzlx_->GetName(nsr->GetZZLX()));
    Put(4, row, nsr->GetZZHM());
  }
  IExcelCells& Workbook() { return *workbook_; }
  IJMXXCodeDict& Dict() { return *jmxx_; }
  IBaseFuncs& Funcs() { return *funcs_; }

 private:
  IExcelCells* workbook_;
  IPtr<IFileCells> sheet_;
  IPtr<IBaseFuncs> funcs_;
  IPtr<IJMXXCodeDict> jmxx_;
  IPtr<IZZLXCodeDict> zzlx_;
  int64_t grandCount_ = 0;
  rtl::Currency grandSum_;
};

// "税款所属期：" with the first and last day of the month of sdyf, or for the
// special-industry report of its settlement year (the year before, unless
// sdyf is a December).
std::string PeriodLine(const std::string& sdyf, const std::string& bblb) {
  const std::string year = sdyf.substr(0, 4), month = sdyf.substr(4, 2);
  const bool yearly = bblb == kSpecialReport;
  const std::string dateText =
      (yearly && month != "12" ? rtl::IntToStr(rtl::StrToInt(year) - 1) : year) + "-" + month +
      "-01";
  const rtl::TDateTime date = StrToDateTimeDef(dateText);
  int y = 0, m = 0, d = 0;
  rtl::DecodeDate(date, y, m, d);
  const rtl::TDateTime first = yearly ? rtl::EncodeDate(y, 1, 1) : rtl::EncodeDate(y, m, 1);
  const rtl::TDateTime last =
      yearly ? rtl::EncodeDate(y, 12, 31) : rtl::EncodeDate(y, m, rtl::DaysInMonth(y, m));
  // The start carries no "日", as the declaration form prints it.
  return "税款所属期：" + rtl::FormatDateTime("yyyy年mm月dd", first) + "至" +
         rtl::FormatDateTime("yyyy年mm月dd日", last) + std::string(39, ' ') +
         "金额单位：人民币元（列至角分）";
}

// The detail lines of count rows from row first on, each inserted before the
// sample line: serial number, taxpayer, the text of textOf and the amount.
template <class IRow, class IList, class TextOf>
void PutDetails(TExportSheet& sheet, IList* items, int32_t count, int32_t first, TextOf textOf) {
  for (int32_t i = 0; i < count; ++i) {
    IPtr<IRow> row;
    items->GetItem(i, row);
    const int32_t r = first + i;
    sheet.NewLine(r, {{4, 5}, {6, 8}});
    sheet.PutNumber(1, r, r - kDetailRow + 1);
    if (!row) continue;
    IPtr<INsrItem> nsr;
    row->GetNsrItem(nsr);
    sheet.PutTaxpayer(r, nsr.Get());
    sheet.Put(6, r, textOf(row.Get()));
    sheet.PutAmount(9, r, row->GetJMSE());
  }
}

template <class IList>
int32_t CountOf(IList* items) {
  return items ? items->GetCount() : 0;
}

}  // namespace

int32_t TJMXXManager::ExportObjects(IJMSXItems* jmsxItems, ISSXDItems* ssxdItems,
                                    const std::string& fileName, const std::string& bblb) {
  return GuardedOp("TJMXXManager.ExportObjects", FErrorInfo.Get(), [&]() -> int32_t {
    const std::string templateFile = Acquire(GetAppPaths)->GetExportTemplatePath() + kTemplateName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(templateFile, ec)) {
      Fail("减免信息导出模板不存在");
      return -1;
    }
    IPtr<IExcelService> excel;
    GetExcelService(excel);
    excel->Clear();
    if (!excel->LoadFromFile(templateFile)) {
      FErrorInfo->SetErrorFmt(1, "写文件失败，失败原因：%s", {excel->GetLastError()});
      return -1;
    }
    int32_t result = -1;
    try {
      IPtr<IExcelCells> workbook;
      excel->GetWorkbook(workbook);
      if (!workbook) throw rtl::Exception("模板没有工作簿。");
      result = DoExportObjects(*workbook, jmsxItems, ssxdItems, bblb);
    } catch (...) {
      // The workbook is written as far as it was filled.
      const std::string text =
          "[TJMXXManager.ExportObjects]" + ExceptionText(std::current_exception());
      WriteLog(text);
      FErrorInfo->SetError(kErrCaughtException, text);
      result = -1;
    }
    if (!excel->SaveToFile(fileName)) {
      FErrorInfo->SetErrorFmt(1, "写文件失败，失败原因：%s", {excel->GetLastError()});
      return -1;
    }
    return result;
  });
}

int32_t TJMXXManager::DoExportObjects(IExcelCells& workbook, IJMSXItems* jmsxItems,
                                      ISSXDItems* ssxdItems, const std::string& bblb) {
  const int32_t reductions = CountOf(jmsxItems), treaties = CountOf(ssxdItems);
  if (reductions == 0 && treaties == 0) {
    Fail("减免事项和税收协定列表均为0。");
    return -1;
  }
  TExportSheet sheet(&workbook);
  const bool freeText = Acquire(GetSysConfig)->UseTreatyFreeText();

  std::string sdyf;
  if (reductions > 0) {
    IPtr<IJMSXItem> row;
    jmsxItems->GetItem(0, row);
    if (row) sdyf = row->GetSDYF();
  } else {
    IPtr<ISSXDItem> row;
    ssxdItems->GetItem(0, row);
    if (row) sdyf = row->GetSDYF();
  }
  sheet.Put(0, kPeriodRow, PeriodLine(sdyf, bblb));
  IPtr<IKjywrInfo> agent;
  GetKjywrInfo(agent);
  sheet.Put(2, kAgentRow, agent->GetKJYWRMC());
  sheet.Put(8, kAgentRow, agent->GetNSRSBH());

  // Detail lines, each inserted before the sample line; the treaty lines
  // number on from the reduction lines.
  PutDetails<IJMSXItem>(sheet, jmsxItems, reductions, kDetailRow,
                        [&](IJMSXItem* row) { return sheet.Dict().GetJMSXName(row->GetJMSX()); });
  PutDetails<ISSXDItem>(sheet, ssxdItems, treaties, kDetailRow + reductions, [&](ISSXDItem* row) {
    return freeText ? row->GetSSXDMCJTK()
                    : sheet.Dict().GetSSXDJMSXName(row->GetXDNR(), row->GetSSXDJMSXDM());
  });
  const int32_t detailSample = kDetailRow + reductions + treaties;
  workbook.DeleteRows(detailSample, detailSample);

  // Summary: one line per reduction matter.
  std::string codes;
  DoGetJMSXCodeList(jmsxItems, jmxx::NewStringList({"JMSX"}).Get(), codes);
  const std::vector<std::string> matters = jmxx::CodeLines(codes);
  for (size_t i = 0; i < matters.size(); ++i) {
    const int32_t r = kSummaryRow + static_cast<int32_t>(i);
    int32_t count = 0;
    rtl::Currency sum;
    jmsxItems->GetTotal(matters[i], "", count, sum);
    sheet.NewLine(r, {{2, 7}});
    sheet.PutNumber(1, r, r - kSummaryRow + 1);
    sheet.Put(2, r, sheet.Dict().GetJMSXName(matters[i]));
    sheet.PutCountAndSum(r, count, sum);
  }

  // One line per treaty combination, inserted before the treaty sample line.
  const int32_t base = static_cast<int32_t>(matters.size()) + kSummaryRow + 1;
  const IPtr<IStringList> names = freeText ? jmxx::NewStringList({"XDNR", "SSXDMCJTK"})
                                           : jmxx::NewStringList({"XDNR", "SSXDDM", "SSXDTK"});
  DoGetSSXDCodeList(ssxdItems, names.Get(), codes);
  const std::vector<std::string> combinations = jmxx::CodeLines(codes);
  for (size_t i = 0; i < combinations.size(); ++i) {
    const int32_t r = base + static_cast<int32_t>(i);
    const std::string& line = combinations[i];
    const std::string content = sheet.Funcs().GetSplitPart(line, 0, "|");
    std::string label;
    int32_t count = 0;
    rtl::Currency sum;
    if (freeText) {
      label = sheet.Funcs().GetSplitPart(line, 1, "|");
      ssxdItems->GetTotal(content, "", label, count, sum);
    } else {
      const std::string treaty = sheet.Funcs().GetSplitPart(line, 1, "|");
      const std::string article = sheet.Funcs().GetSplitPart(line, 2, "|");
      ssxdItems->GetTotalSJ(content, treaty, article, "", "", count, sum);
      label = sheet.Dict().GetSSXDName(treaty) + article;
    }
    sheet.NewLine(r, {{4, 7}});
    sheet.PutNumber(1, r, r - kSummaryRow);
    sheet.Put(3, r, sheet.Dict().GetXDNRName(content));
    sheet.Put(4, r, label);
    sheet.PutCountAndSum(r, count, sum);
  }

  // The two sample lines go; the total line follows the last summary line.
  const int32_t total = kSummaryRow + static_cast<int32_t>(matters.size()) +
                        static_cast<int32_t>(combinations.size());
  workbook.DeleteRows(base - 1, base - 1);
  workbook.DeleteRows(total, total);
  sheet.PutGrandTotal(total);
  workbook.MergeCells(0, kSummaryHeadRow, 0, total);
  if (!combinations.empty()) {
    workbook.MergeCells(2, base - 1, 2, total - 1);
    sheet.Put(2, base - 1, "税收协定");
  }
  return 0;
}

}  // namespace tax
