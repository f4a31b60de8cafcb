// The health-insurance register's files: the import from the system's
// import template, the export into the export template and the print
// through the host's report engine.
#include <algorithm>

#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_BusinFuncsIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ExcelIntf.h"
#include "frame/f_FileIntf.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ListIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_ServiceImpl.h"
#include "platform/plat.h"
#include "report/f_SYJKBXMgrImpl.h"
#include "report/f_SYJKBXShared.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

using namespace syjkbx;

namespace {

// The header of the import template the system hands out (row 1, columns
// 0 to 6) hashes to this value with this multiplier, over its texts in
// code page 936: "序号", "证照类型", "证照号码", "税优识别码", "年度保费",
// "月度保费", "本期扣除金额".
constexpr uint32_t kHeaderHashMultiplier = 131;
// Compared with HashText over the seven header texts joined without a separator, so moving,
// renaming or adding a character to any of those cells makes IsSystemTemplate refuse the file. A
// changed template needs this value computed again with the same multiplier and code page.
constexpr uint32_t kHeaderHash = 0xCA204313u;

constexpr const char* kExportTemplate = "商业健康保险税前扣除情况明细表_导出模板.xlsx";
// Must match the title cell of the export template character for character, blanks included,
// because ExportObjectsToFile looks it up as a substring. When it isn't found, the title is left
// as the template has it.
constexpr const char* kBlankPeriod = "年    月    日至    年    月    日";
// The export template's prepared detail rows, from grid row 7.
constexpr int32_t kFirstDetailRow = 7;
// Rows 7 to 25 of the grid are ready for details. A longer list needs rows inserted before it is
// written, so this count has to follow any change to the template.
constexpr int32_t kPreparedRows = 19;

// Empties the host's spreadsheet service on every way out.
class TClearExcel {
 public:
  // Keeps a plain pointer, so the service pointer must be declared before this guard and outlive
  // it. The workbook and sheet pointers are declared after it in both callers and are therefore
  // released before Clear runs.
  explicit TClearExcel(IExcelService* excel) : excel_(excel) {}
  ~TClearExcel() { excel_->Clear(); }
  TClearExcel(const TClearExcel&) = delete;
  TClearExcel& operator=(const TClearExcel&) = delete;

 private:
  IExcelService* excel_;
};

// Fills the caller's workbook pointer as well as returning the sheet, since the export later
// inserts rows through the workbook. A missing workbook and a missing sheet end in the same
// exception, so callers use the result without a null test.
IPtr<IFileCells> SheetOf(IExcelService* excel, IPtr<IExcelCells>& workbook) {
  excel->GetWorkbook(workbook);
  IPtr<IFileCells> sheet;
  if (workbook) workbook->GetSheet(sheet);
  if (!sheet) throw rtl::Exception("读取文件出错。");
  return sheet;
}

}  // namespace

// ---------------------------------------------------------------- import

uint32_t TSYJKBXManager::HashText(const std::string& text) {
  // The unsigned 32-bit arithmetic wraps on overflow, which is part of the result. For the bytes
  // of "AB" the steps are 0 * 131 + 65 = 65 and 65 * 131 + 66 = 8581. Reading the bytes as
  // unsigned keeps values above 127 from being subtracted.
  uint32_t hash = 0;
  for (unsigned char byte : text) hash = hash * kHeaderHashMultiplier + byte;
  return hash;
}

bool TSYJKBXManager::IsSystemTemplate(IFileCells* cells) {
  std::string header;
  // GetText takes the column first and the row second, here and throughout the file.
  for (int32_t col = 0; col <= 6; ++col) header += cells->GetText(col, 1);
  try {
    return HashText(rtl::ToCP936(header)) == kHeaderHash;
  } catch (...) {
    return false;  // a text the code page lacks is no header of the template
  }
}

// Tests the characters only: digits and points pass, while a minus sign, a thousands separator or
// an exponent fails. One line feed is removed before trimming. An empty text passes, so ImportRow
// asks about emptiness first.
bool TSYJKBXManager::IsNumberText(const std::string& text) {
  std::string s = text;
  const size_t lf = s.find('\n');
  if (lf != std::string::npos) s.erase(lf, 1);
  s = rtl::Trim(s);
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

void TSYJKBXManager::AddImportLog(std::string& log, int32_t row, const std::string& message) {
  log += std::string(kCRLF) + rtl::Format("行:%d ", {row}) + message + kCRLF + kCRLF;
}

// Picks the year whose January to December becomes the period of an SB0611 row. "202312" ends in
// "12" and gives "2023"; "202405" hands "2024" to GetPrevYear.
std::string TSYJKBXManager::GetYearOfSDYF(const std::string& sdyf) {
  const std::string year = sdyf.substr(0, 4);
  if (sdyf.size() >= 2 && sdyf.compare(sdyf.size() - 2, 2, "12") == 0) return year;
  // A special-industry settlement before December is of the year before.
  return Acquire(GetBaseFuncs)->GetPrevYear(year);
}

// Fills the item from one sheet row and returns an empty text on success or the reason for
// refusal. The checks run in a fixed order and the first failure ends the row. The item may be
// half filled by then, which does no harm because the caller adds it to the list only after an
// empty answer.
std::string TSYJKBXManager::ImportRow(IFileCells* cells, int32_t row, const std::string& bblb,
                                      const std::string& year, ISYJKBXItem* item,
                                      ISYJKBXItems* items) {
  const std::string zzlxText = rtl::Trim(cells->GetText(1, row));
  const std::string zzhm = rtl::Trim(cells->GetText(2, row));
  if (zzlxText.empty() || zzhm.empty()) return "证照类型[或证照号码]为空，请检查。";
  IPtr<IZZLXCodeDict> zzlxDict;
  GetZZLXCodeDict(zzlxDict);
  // The sheet holds the name of the certificate type while the taxpayer lookup below needs its
  // code, so an unknown name has to be turned away before it is converted.
  if (zzlxDict->IndexOfText(zzlxText) < 0) return "证照类型不符合校验规则，请检查。";
  const std::string zzlx = zzlxDict->GetCodeByText(zzlxText);
  IPtr<INsrItems> taxpayers = AgentTaxpayers();
  const int32_t at = taxpayers->IndexOfZZ(zzlx, zzhm);
  if (at < 0) return rtl::Format("不存在当前纳税人[%s]，请检查。", {zzhm});

  const bool withholding = bblb == kSYJKBX_SB0603;
  // For these two reports being in the agent's register is not enough. The person must also be in
  // the list Init built from the open month's detail tables, and the row is linked to the entry of
  // that list.
  if (withholding || bblb == kSYJKBX_SB0611) {
    INsrItems* persons = withholding ? FNsrItems0603.Get() : FNsrItems0611.Get();
    IPtr<INsrItem> nsr;
    taxpayers->GetNsrItem(at, nsr);
    const int32_t person = persons->IndexOfNSRID(nsr->GetNSRID());
    if (person < 0)
      return rtl::Format("系统无法检索当前企业[%s]对应的纳税人信息，请检查。",
                         {withholding ? "扣缴所得税报告表" : "特定行业工资薪金报告表"});
    IPtr<INsrItem> linked;
    persons->GetNsrItem(person, linked);
    item->SetNsr(linked.Get());
  }

  const std::string sysbm = rtl::Trim(cells->GetText(3, row));
  if (sysbm.empty()) return "税优识别码为空，请检查。";
  item->SetSYSBM(sysbm);

  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  struct TAmount {
    int32_t col;
    const char* name;
    void (ISYJKBXItem::*set)(rtl::Currency);
  };
  // The order decides which amount is complained about when several are bad: the deduction in
  // column 6 comes first, then the yearly and the monthly premium. Each entry pairs a column with
  // its setter, so one loop serves all three.
  static const TAmount kAmounts[] = {{6, "本期扣除金额", &ISYJKBXItem::SetBQKCJE},
                                     {4, "年度保费", &ISYJKBXItem::SetNDBF},
                                     {5, "月度保费", &ISYJKBXItem::SetYDBF}};
  for (const TAmount& a : kAmounts) {
    rtl::Currency value;
    const std::string text = rtl::Trim(cells->GetText(a.col, row));
    // A blank cell isn't an error; it stores a default Currency through the same setter.
    if (!text.empty()) {
      if (!IsNumberText(text)) return std::string(a.name) + "必须是数字。";
      // The text was checked above, but the amount comes from the cell's numeric value, which is
      // why its sign is tested separately.
      const double number = cells->GetFloat(a.col, row);
      if (number < 0) return std::string(a.name) + "不能小于零。";
      value = rtl::Currency::FromLD(funcs->RoundTo(static_cast<long double>(number), 2));
    }
    (item->*a.set)(value);
  }

  // Has to precede DoVerifyObject, because the limit applied there depends on the report kind
  // stored in the item.
  item->SetBBLB(bblb);
  std::string msg;
  // No batch is passed here, so this call weighs the row against stored data only. The two checks
  // further down bring in the rows accepted earlier from the same file.
  if (DoVerifyObject(item, msg, "SAVETYPE=INSERT;", nullptr) != 0) return msg;

  IPtr<ISYJKBXItem> found;
  // The item isn't in the list yet, so any match is a different row of this import that already
  // uses the code.
  FindItemBySYSBM(items, item, found);
  if (found)
    return rtl::Format("税优识别码[%s]已经被证照号码[%s]姓名[%s]使用，请检查。",
                       {sysbm, found->GetZZHM(), found->GetXM()});

  // An SB0603 row covers the open month from its first to its last day, whereas an SB0611 row
  // covers the whole year passed in, for example 2023-01-01 to 2023-12-31.
  if (withholding) {
    const std::string sdyf = OpenMonth();
    item->SetQSRQ(funcs->FirstDayOfMonth(sdyf));
    item->SetZZRQ(funcs->LastDayOfMonth(sdyf));
  } else if (bblb == kSYJKBX_SB0611) {
    item->SetQSRQ(StrToDateValue(year + "-01-01"));
    item->SetZZRQ(StrToDateValue(year + "-12-31"));
  }
  // The person's stored rows of the month and the rows accepted so far
  // count together, each once.
  rtl::Currency sum;
  // Repeats the month's sum with the accepted rows included. Suppose the limit were 200: two rows
  // of 120 for one person each pass alone, but the second brings the sum to 240 and is refused
  // here.
  if (MonthDeduction(item, "SAVETYPE=INSERT;", items, sum, msg) != 0) return msg;
  std::string limit;
  if (ExceedsLimit(bblb, sum, limit)) return rtl::Format("累计扣除金额超上限[%s]", {limit});
  return std::string();
}

// Every path through the body returns 0, so a caller learns the outcome from FErrorInfo: code 1
// with a message when the file is refused, or code 2 with the path of the log once the rows were
// read. Accepted rows are appended to items and aren't saved here.
int32_t TSYJKBXManager::ImportObjectsFromFile(const std::string& bblb,
                                              const std::string& fileName,
                                              IPtr<ISYJKBXItems>& items,
                                              IProgressView* progress) {
  return GuardedOp("TSYJKBXManager.ImportObjectsFromFile", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (!FileExists(fileName)) {
      FErrorInfo->SetErrorFmt(1, "您选择的导入文件[%s]不存在！", {fileName});
      return 0;
    }
    IPtr<IExcelService> excel;
    GetExcelService(excel);
    TClearExcel clear(excel.Get());
    // The service is shared with the host and may still hold an earlier workbook, so it is emptied
    // before loading as well as on the way out.
    excel->Clear();
    if (!excel->LoadFromFile(fileName)) {
      const std::string why = excel->GetLastError();
      FErrorInfo->SetError(1, why.empty() ? "读取文件出错。" : why);
      return 0;
    }
    IPtr<IExcelCells> workbook;
    IPtr<IFileCells> cells = SheetOf(excel.Get(), workbook);
    if (!IsSystemTemplate(cells.Get())) {
      FErrorInfo->SetError(1, "您选择的文件非系统模板，请下载系统导入模板进行收入信息填写。");
      return 0;
    }
    const int32_t rowCount = cells->GetRowCount();
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    view->SetText("正在加载数据，请稍候...");
    view->SetRangeMax(rowCount);
    view->SetPosition(0);
    const std::string sdyf = OpenMonth();
    const std::string year = GetYearOfSDYF(sdyf);
    std::string log = LogRule() + kCRLF + "导入信息" + kCRLF + LogRule() + kCRLF;
    // A list handed in by the caller is kept and extended. Its rows then take part in the
    // duplicate and limit checks of ImportRow.
    if (!items) NewItems(items);

    // Index 1 is the header, so data starts at index 2. The log shows r + 1, which makes the first
    // data row number 3.
    for (int32_t r = 2; r < rowCount; ++r) {
      view->SetPosition(r);
      ProcessMessages();
      if (cells->IsRowEmpty(r)) continue;
      IPtr<ISYJKBXItem> item;
      NewItem(item);
      // NewItem reports failure by leaving the pointer null and the reason in FErrorInfo. The
      // reason is moved to the log and the loop ends, keeping the rows accepted so far.
      if (!item) {
        AddImportLog(log, r + 1, FErrorInfo->GetMessage());
        FErrorInfo->Clear();
        break;
      }
      std::string why;
      // An exception is treated like a refused row: its text goes to the log and the next row is
      // read.
      try {
        why = ImportRow(cells.Get(), r, bblb, year, item.Get(), items.Get());
      } catch (...) {
        why = ExceptionText(std::current_exception());
      }
      if (!why.empty()) {
        AddImportLog(log, r + 1, why);
        continue;
      }
      // The month is set only on accepted rows; none of the checks in ImportRow read it from the
      // item.
      item->SetSDYF(sdyf);
      items->Add(item.Get());
    }

    // The first number is the count of sheet rows from index 2 on, blank ones included: a rowCount
    // of 12 gives 10. The maximum keeps a sheet with only a header at 0.
    log += std::string(kCRLF) + LogRule() + kCRLF +
           rtl::Format("共读取[%d]条信息，其中[%d]条信息正确，可以导入。",
                       {std::max(0, rowCount - 2), items->GetCount()}) +
           kCRLF + LogRule() + kCRLF;
    // Clears what single rows left behind, so that the log's path set by WriteLogFile is what the
    // caller finds.
    FErrorInfo->Clear();
    WriteLogFile(log);
    return 0;
  });
}

// ---------------------------------------------------------------- export

int32_t TSYJKBXManager::ExportObjectsToFile(const std::string& fileName,
                                            IPtr<ISYJKBXItems>& items, IProgressView* progress) {
  // Returns -1 with a message for every refusal it detects itself. The file checks come before the
  // spreadsheet service is touched, so a busy template or target ends the export without loading
  // anything.
  return GuardedOp("TSYJKBXManager.ExportObjectsToFile", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items || items->GetCount() == 0) {
      FErrorInfo->SetError(1, "没有可导出信息。");
      return -1;
    }
    const std::string templateFile = Acquire(GetAppPaths)->GetExportTemplatePath() + kExportTemplate;
    if (!FileExists(templateFile)) {
      FErrorInfo->SetErrorFmt(1, "出错：在[%s]路径下未找到导出模板。", {templateFile});
      return -1;
    }
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    if (funcs->IsFileInUse(templateFile)) {
      FErrorInfo->SetErrorFmt(
          1, "模板文件[%s]正在被使用，请先关闭该模板文件，再进行本操作。", {templateFile});
      return -1;
    }
    // An existing file of that name stays as it is until the new workbook
    // is written beside it and renamed over it, so a failure keeps it.
    if (FileExists(fileName) && funcs->IsFileInUse(fileName)) {
      FErrorInfo->SetErrorFmt(1, "文件[%s]正在被使用，请先关闭该文件，再进行本操作。",
                              {rtl::ExtractFileName(fileName)});
      return -1;
    }
    IPtr<IExcelService> excel;
    GetExcelService(excel);
    TClearExcel clear(excel.Get());
    excel->Clear();
    if (!excel->LoadFromFile(templateFile)) {
      FErrorInfo->SetErrorFmt(1, "读取模板文件[%s]出错！", {templateFile});
      return -1;
    }
    IPtr<IExcelCells> workbook;
    IPtr<IFileCells> cells = SheetOf(excel.Get(), workbook);
    const int32_t count = items->GetCount();
    // With 25 rows, 6 are inserted at grid row 8 and the details fill rows 7 to 31. Inserting
    // inside the prepared block, after its first row, must happen before any detail is written
    // because the loop addresses rows by fixed position.
    if (count > kPreparedRows) {
      try {
        workbook->InsertRows(kFirstDetailRow + 1, count - kPreparedRows);
      } catch (...) {
        FErrorInfo->SetError(kErrCaughtException, "插入列失败！");
        return -1;
      }
    }
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    view->Start("正在导出到Excel文件，请稍等", count, "进度");
    TFinishView finish(view.Get());

    IPtr<ISYJKBXItem> first;
    items->GetItem(0, first);
    const std::string title = cells->GetText(0, 1);
    // The first row's dates stand for the whole list, so the caller should pass rows of one
    // period.
    if (first && title.find(kBlankPeriod) != std::string::npos)
      cells->SetText(0, 1,
                     rtl::ReplaceAll(title, kBlankPeriod,
                                     rtl::FormatDateTime("yyyy年mm月dd日", first->GetQSRQ()) +
                                         "至" +
                                         rtl::FormatDateTime("yyyy年mm月dd日", first->GetZZRQ())));
    IPtr<IKjywrInfo> agent;
    GetKjywrInfo(agent);
    cells->SetText(2, 3, agent->GetKJYWRMC());
    cells->SetText(7, 3, agent->GetNSRSBH());

    for (int32_t i = 0; i < count; ++i) {
      view->SetPosition(i + 1);
      ProcessMessages();
      IPtr<ISYJKBXItem> item;
      items->GetItem(i, item);
      // Row position and running number both come from the index, so a null entry leaves its
      // prepared row unfilled and the following rows keep their places.
      if (!item) continue;
      const int32_t r = kFirstDetailRow + i;
      cells->SetInteger(0, r, i + 1);
      cells->SetText(1, r, item->GetXM());
      cells->SetText(2, r, ZZLXName(item->GetZZLX()));
      cells->SetText(3, r, item->GetZZHM());
      cells->SetText(6, r, item->GetSYSBM());
      cells->SetFloat(8, r, item->GetNDBF().ToDouble());
      cells->SetFloat(9, r, item->GetYDBF().ToDouble());
      cells->SetFloat(10, r, item->GetBQKCJE().ToDouble());
    }
    if (!excel->SaveToFile(fileName)) {
      FErrorInfo->SetErrorFmt(1, "写文件失败，失败原因：%s", {excel->GetLastError()});
      return -1;
    }
    // Success also leaves code 1 and a message in FErrorInfo, so the return value tells success
    // from failure, not the code.
    FErrorInfo->SetError(1, "导出成功！");
    return 0;
  });
}

// ---------------------------------------------------------------- print

void TSYJKBXManager::GetPrintFieldText(ISYJKBXItem* item, const std::string& column,
                                       std::string& text) {
  // The item holds the certificate type as a code; print shows its name instead. Other columns are
  // read by property name, so the names in the column file must be those of the row's property
  // table.
  if (rtl::SameText(column, "ZZLX"))
    text = ZZLXName(item->GetZZLX());
  else
    item->GetPropTextByName(column, text);
}

// Builds the print table from the configured columns, so a change to the column file changes the
// printed fields without a change here. On an exception the reason goes to the program log and
// null is returned, which PrintObjects reports as its own error.
IPtr<IMemDataSet> TSYJKBXManager::DoCreatePrintDataSet(ISYJKBXItems* items) {
  try {
    IPtr<IMemDataSet> dataSet = NewMemDataSet();
    struct TField {
      std::string name;
      bool money;
    };
    // Remembers which columns really became fields, since columns with a blank name are skipped.
    // The fill loop below runs over this list and never asks for a field that wasn't added.
    std::vector<TField> fields;
    CheckMemDataSet(dataSet->AddField("XH", mfkText, 10, 0), dataSet.Get());
    ProcessMessages();
    for (int32_t c = 0; FColumnInfos && c < FColumnInfos->GetCount(); ++c) {
      IPtr<IColumnInfo> column;
      if (!FColumnInfos->GetItem(c, column) || !column) continue;
      const std::string name = rtl::Trim(column->GetPropName());
      if (name.empty()) continue;
      const bool money = column->GetDataType() == cdtMoney;
      CheckMemDataSet(money ? dataSet->AddField(name, mfkFloat, 0, 2)
                            : dataSet->AddField(name, mfkText, column->GetWidth(), 0),
                      dataSet.Get());
      fields.push_back({name, money});
      ProcessMessages();
    }
    // Fields are all defined before the data set is opened, and rows are appended only afterwards.
    CheckMemDataSet(dataSet->Open(), dataSet.Get());
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      ProcessMessages();
      IPtr<ISYJKBXItem> item;
      items->GetItem(i, item);
      if (!item) continue;
      CheckMemDataSet(dataSet->Append(), dataSet.Get());
      CheckMemDataSet(dataSet->SetFieldText("XH", rtl::IntToStr(i + 1)), dataSet.Get());
      for (const TField& f : fields) {
        std::string text;
        if (f.money) {
          item->GetPropTextByName(f.name, text);
          long double value = 0;
          // A money text that can't be read prints as 0 instead of stopping the report: "1200.50"
          // gives 1200.5 and an empty text gives 0.
          if (!rtl::TryStrToFloat(text, value)) value = 0;
          CheckMemDataSet(dataSet->SetFieldFloat(f.name, static_cast<double>(value)), dataSet.Get());
        } else {
          GetPrintFieldText(item.Get(), f.name, text);
          CheckMemDataSet(dataSet->SetFieldText(f.name, text), dataSet.Get());
        }
      }
      CheckMemDataSet(dataSet->Post(), dataSet.Get());
    }
    ProcessMessages();
    return dataSet;
  } catch (...) {
    WriteLog("[TSYJKBXManager.DoCreatePrintDataSet]" +
                  ExceptionText(std::current_exception()));
    return nullptr;
  }
}

// Fills the report's named parameters and the three file paths. The period is taken from the first
// row, as in the export, so a list without a usable first row is an error.
int32_t TSYJKBXManager::DoSetPrintParams(ISYJKBXItems* items, IStringList* params,
                                         std::string& reportFile, std::string& configFile,
                                         std::string& printerSetFile) {
  return GuardedOp("TSYJKBXManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<ISYJKBXItem> first;
    items->GetItem(0, first);
    if (!first) throw rtl::Exception("没有可处理的数据！");
    params->SetValue("ssqq", rtl::FormatDateTime("yyyy年mm月dd日", first->GetQSRQ()));
    params->SetValue("ssqz", rtl::FormatDateTime("yyyy年mm月dd日", first->GetZZRQ()));
    IPtr<IKjywrInfo> agent;
    GetKjywrInfo(agent);
    params->SetValue("kjywrmc", agent->GetKJYWRMC());
    params->SetValue("nsrsbh", agent->GetNSRSBH());
    const std::string dir = Acquire(GetAppPaths)->GetReportDir();
    reportFile = dir + "rpt_sybx.rav";
    configFile = dir + "rpt_sybx.xml";
    printerSetFile = dir + "PrinterSet_sybx.xml";
    return 0;
  });
}

int32_t TSYJKBXManager::PrintObjects(ISYJKBXItems* items, IInterface* /*extra*/) {
  return GuardedOp("TSYJKBXManager.PrintObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (!items || items->GetCount() == 0) {
      FErrorInfo->SetError(1, "没有可处理的数据！");
      return -1;
    }
    IPtr<IListService> lists;
    GetListService(lists);
    // Two lists are needed: params carries the heading values, while extra goes to the report
    // engine empty.
    IPtr<IStringList> params, extra;
    if (!lists || lists->NewStringList(params) != 0 || lists->NewStringList(extra) != 0 ||
        !params || !extra)
      throw rtl::Exception("创建打印参数列表失败！");
    IPtr<IMemDataSet> dataSet = DoCreatePrintDataSet(items);
    if (!dataSet) {
      FErrorInfo->SetError(2002020, "创建打印数据集失败！");
      return -1;
    }
    std::string reportFile, configFile, printerSetFile;
    // DoSetPrintParams works on the same FErrorInfo, so its own report of a failure is left
    // standing and only -1 is passed on.
    if (DoSetPrintParams(items, params.Get(), reportFile, configFile, printerSetFile) != 0)
      return -1;
    std::string why;
    if (!Acquire(GetBusinFuncs)
             ->PrintReportEx(reportFile, configFile, printerSetFile, 1, 0, plat_GetAppHandle(),
                             dataSet.Get(), params.Get(), 0, 0, 0, 0, 1, why, extra.Get(), 0)) {
      FErrorInfo->SetError(2002024, why);
      return -1;
    }
    return 0;
  });
}

}  // namespace tax
