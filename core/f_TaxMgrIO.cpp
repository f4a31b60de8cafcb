// TTaxItemManager: import and export.
//
// An import reads a text file or the first sheet of a spreadsheet through
// the host's file services, makes one item per row under an import rule
// (which file column fills which column of the category), attaches it to its
// taxpayer, fills its columns, computes and checks it and appends every item
// that passes to the caller's list; nothing is stored. Every refused row is
// written with its row number and reason to a log file whose name goes back
// through the error object (code 2).
//
// An export writes a header of captions and one row per item of a list, the
// columns of the manager's (or the caller's) column list that are visible.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_DeclareInfoIntf.h"
#include "frame/f_ExcelIntf.h"
#include "frame/f_FileIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "frame/f_TextIntf.h"
#include "platform/plat.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

const char* const kProgressTitle = "进度";
const char* const kSkipColumn = "不导入";

bool Named(const std::string& name, const char* a) { return rtl::SameText(name, a); }

// A caption as a rule item or a header cell gives it: stars removed, trimmed.
std::string CleanCaption(const std::string& text) {
  return rtl::Trim(rtl::ReplaceAll(text, "*", ""));
}

// The column of the category that a caption, property or table column
// names, or -1.
int32_t ColumnNamed(IColumnInfos* columns, const std::string& name) {
  int32_t index = columns->IndexOfCaption(name);
  if (index < 0) index = columns->IndexOfName(name);
  if (index < 0) index = columns->IndexOfFieldName(name);
  return index;
}

// The rule item whose caption is text, or -1.
int32_t RuleItemOf(const std::vector<std::string>& rule, const std::string& text) {
  for (size_t k = 0; k < rule.size(); ++k)
    if (rule[k] != kSkipColumn && rule[k] == text) return static_cast<int32_t>(k);
  return -1;
}

// The file column of each rule item, taken from the captions of the file's
// header row: a header cell names a rule item by the item's caption, or a
// column of the category by its caption, property or table column (a
// column the rule does not import is skipped). So a file whose columns are
// in another order than the rule's, or an export of the module, is read
// right. An unknown caption is refused, unless the rule item at its
// position would fill nothing from it anyway ("不导入", or a caption of no
// column); so is a header without the taxpayer's document columns, and a
// rule item named twice. files[k] is -1 for a rule item the file has no
// column of; missing lists those of them that name a column of the category
// (they are left at their defaults, and the log says so).
bool MapColumnsByHeader(IFileCells* cells, IColumnInfos* columns,
                        const std::vector<std::string>& rule, std::vector<int32_t>& files,
                        std::vector<std::string>& missing, std::string& why) {
  files.assign(rule.size(), -1);
  const int32_t colCount = cells->GetColCount();
  for (int32_t c = 0; c < colCount; ++c) {
    const std::string caption = CleanCaption(cells->GetText(c, 0));
    if (caption.empty()) continue;
    int32_t k = RuleItemOf(rule, caption);
    if (k < 0) {
      const int32_t index = ColumnNamed(columns, caption);
      IPtr<IColumnInfo> column;
      if (index >= 0 && columns->GetColumn(index, column) && column) {
        k = RuleItemOf(rule, column->GetCaption());
        if (k < 0) continue;  // a column of the category that the rule does not import
      }
    }
    if (k < 0) {
      const size_t at = static_cast<size_t>(c);
      const bool fillsNothing = at < rule.size() && (rule[at] == kSkipColumn ||
                                                     columns->IndexOfCaption(rule[at]) < 0);
      if (fillsNothing) continue;
      why = rtl::Format("导入文件第%d列的列名[%s]不是本类数据的列，请检查导入文件。",
                        {c + 1, caption});
      return false;
    }
    if (files[static_cast<size_t>(k)] >= 0) {
      why = rtl::Format("导入文件中有多个列都是[%s]列，请检查导入文件。", {rule[static_cast<size_t>(k)]});
      return false;
    }
    files[static_cast<size_t>(k)] = c;
  }
  for (size_t k = 0; k < rule.size(); ++k) {
    if (files[k] >= 0 || rule[k] == kSkipColumn) continue;
    if (rule[k] == "证照类型" || rule[k] == "证照号码") {
      why = rtl::Format("导入文件缺少导入规则中的[%s]列，请检查导入文件。", {rule[k]});
      return false;
    }
    if (columns->IndexOfCaption(rule[k]) >= 0) missing.push_back(rule[k]);
  }
  return true;
}

// Which dictionary a column's cell text must name a code of, so that the
// column conversion does not store a default code in its place.
enum class TCodeCheck { kNone, kSKFDFS, kSYGS };

TCodeCheck CodeCheckOf(const std::string& propName) {
  if (Named(propName, "SKFDFS")) return TCodeCheck::kSKFDFS;
  if (Named(propName, "SYGS")) return TCodeCheck::kSYGS;
  return TCodeCheck::kNone;
}

// The code a dictionary gives for the text of the row before, kept while
// the rows of a file repeat it (a column of one document kind or one way of
// bearing the tax): the dictionaries do not change during an import.
class TLastCode {
 public:
  template <class Lookup>
  const std::string& Of(const std::string& text, Lookup lookup) {
    if (!FKnown || text != FText) {
      FCode = lookup(text);
      FText = text;
      FKnown = true;
    }
    return FCode;
  }
  // The code of the last text asked for.
  const std::string& Code() const { return FCode; }

 private:
  bool FKnown = false;
  std::string FText, FCode;
};

// The dictionaries of the code checks, fetched once per import.
struct TCodeDicts {
  IPtr<IFDFSCodeDict> SKFDFS;
  IPtr<IBaseCodeDict> SYGS;
  TLastCode LastSKFDFS;
};

// The refusal of a cell whose text names no code of the column's dictionary
// (empty when it names one, or the column has no dictionary).
std::string UnknownCodeOf(TCodeCheck check, TCodeDicts& dicts, IColumnInfo* column,
                          const std::string& text) {
  if (check == TCodeCheck::kSKFDFS) {
    if (!dicts.SKFDFS) GetSKFDFSCodeDict(dicts.SKFDFS);
    IFDFSCodeDict* dict = dicts.SKFDFS.Get();
    if (dict && dicts.LastSKFDFS.Of(text, [dict](const std::string& t) {
                  return dict->GetCodeByText(t);
                }).empty())
      return rtl::Format("不支持的税款负担方式[%s]！", {text});
  } else if (check == TCodeCheck::kSYGS) {
    if (!dicts.SYGS) GetSYGSCodeDict(dicts.SYGS);
    if (dicts.SYGS && dicts.SYGS->GetCode(text).empty())
      return rtl::Format("[%s]为不支持的%s。", {text, column->GetCaption()});
  }
  return {};
}

// The marks of a new item of the import (edited, to be inserted). The
// items of one file start from one tag, so the marked tag is made once and
// given to every item whose tag is that one.
class TNewItemTags {
 public:
  void Mark(ITaxItem* item) {
    std::string tag = item->GetTag();
    if (!FKnown || tag != FBefore) {
      item->SetTagValue("EDITSTATE", "3");
      item->SetTagValue("SAVETYPE", "INSERT");
      FBefore = std::move(tag);
      FAfter = item->GetTag();
      FKnown = true;
      return;
    }
    item->SetTag(FAfter);
  }

 private:
  bool FKnown = false;
  std::string FBefore, FAfter;
};

// The money of a plain decimal text ("3037.25", "-100": at most eleven
// digits before the decimal separator, none of them a leading zero, and one
// to four after a separator) in units of 1/10000; false for any other text.
// Such a text has an exact value in money, which its reading as money gives.
bool PlainMoney(std::string_view text, int64_t& raw) {
  rtl::TDecimalParts d;
  if (!rtl::SplitPlainDecimal(text, rtl::FormatSettings().DecimalSeparator, 15, d) ||
      d.sign == '+')
    return false;
  const int intDigits = d.count - (d.decimals < 0 ? 0 : d.decimals);
  const size_t intStart = d.sign ? 1 : 0;
  if (intDigits == 0 || intDigits > 11 || (intDigits > 1 && text[intStart] == '0')) return false;
  if (d.decimals == 0 || d.decimals > 4) return false;
  int64_t value = static_cast<int64_t>(d.digits);
  for (int k = d.decimals < 0 ? 0 : d.decimals; k < 4; ++k) value *= 10;
  if (d.sign == '-' && value == 0) return false;  // "-0": left to the reading
  raw = d.sign == '-' ? -value : value;
  return true;
}

// What SetPropText of a cell's text stores, without the reading of the
// text where the property takes it typed: a plain decimal into money, a
// text into a text property with a direct store. Other texts and
// properties go through SetPropText, and so does a value that a setter
// refuses, so that the refusal reads as that of the text.
void SetPropFromCell(ITaxItem* item, TBusinessObject* object, int32_t prop,
                     const std::string& text) {
  if (object) {
    try {
      int64_t raw = 0;
      if (PlainMoney(text, raw) && object->SetPropReal(prop, static_cast<double>(raw) / 1e4))
        return;
      if (object->SetPropString(prop, text)) return;
    } catch (...) {
    }
  }
  item->SetPropText(prop, text);
}

// A cell's text without the blanks around it; the cell's own copy when it
// has none.
std::string TrimmedText(std::string text) {
  const std::string_view kept = rtl::TrimView(text);
  return kept.size() == text.size() ? text : std::string(kept);
}

// A rule item that fills a column of the category from a file column,
// resolved once per import: its column, its property name and what the row
// loop does with its value besides storing it.
struct TImportTarget {
  enum TRole { kPlain, kXM, kGH, kUserChange };
  const std::string* Caption = nullptr;  // the rule item's
  int32_t FileCol = -1;
  int32_t Index = -1;  // in the category's column list
  IPtr<IColumnInfo> Column;
  std::string PropName;
  TRole Role = kPlain;
  TCodeCheck Check = TCodeCheck::kNone;
  // The text goes straight to the property (see KeepsTextAsGiven).
  bool AsGiven = false;
};

// The targets of the rule items in rule order: those with a caption of a
// column of the category and a column in the file, except skipped ones and
// the taxpayer's and income item's items (read before the others).
std::vector<TImportTarget> ImportTargets(IColumnInfos* columns, const std::vector<std::string>& rule,
                                         const std::vector<int32_t>& files,
                                         std::initializer_list<int32_t> readFirst) {
  std::vector<TImportTarget> targets;
  for (size_t k = 0; k < rule.size(); ++k) {
    const std::string& caption = rule[k];
    const int32_t ruleItem = static_cast<int32_t>(k);
    if (caption == kSkipColumn || files[k] < 0) continue;
    if (std::find(readFirst.begin(), readFirst.end(), ruleItem) != readFirst.end()) continue;
    TImportTarget target;
    target.Index = columns->IndexOfCaption(caption);
    if (target.Index == -1 || !columns->GetColumn(target.Index, target.Column) || !target.Column)
      continue;
    target.Caption = &caption;
    target.FileCol = files[k];
    target.PropName = target.Column->GetPropName();
    if (Named(target.PropName, "XM"))
      target.Role = TImportTarget::kXM;
    else if (Named(target.PropName, "GH"))
      target.Role = TImportTarget::kGH;
    else if (Named(target.PropName, "ZYKCJZE") || Named(target.PropName, "JMSE"))
      target.Role = TImportTarget::kUserChange;
    target.Check = CodeCheckOf(target.PropName);
    targets.push_back(std::move(target));
  }
  return targets;
}

// A warning when the file names a taxpayer otherwise than the register does
// for the id number the row is filed under: the row is kept under the
// register's person, and the clerk should see which row said whom.
std::string RegisterMismatch(const std::string& fileName, const std::string& registerName,
                             const std::string& fileGH, const std::string& registerGH) {
  std::string warning;
  if (!fileName.empty() && fileName != registerName)
    warning += rtl::Format("文件中的姓名[%s]与纳税人登记的姓名[%s]不一致；", {fileName, registerName});
  if (!fileGH.empty() && fileGH != registerGH)
    warning += rtl::Format("文件中的工号[%s]与纳税人登记的工号[%s]不一致；", {fileGH, registerGH});
  if (!warning.empty()) warning += "按纳税人登记信息导入。";
  return warning;
}

}  // namespace

// ---------------------------------------------------------------- import rule

int32_t TTaxItemManager::ReadImportRule(int32_t kind, std::string& rule, bool& firstRowIsHeader) {
  rule.clear();
  firstRowIsHeader = false;
  return GuardedOp("TTaxItemManager.ReadImportRule", FErrorInfo.Get(), [&]() -> int32_t {
    std::string key;
    GetImportRuleKey(key);
    if (key.empty()) {
      FErrorInfo->SetError(kErrEmptyImportRuleKey, "导入规则键名为空！");
      return -1;
    }
    IPtr<IDeclareInfo> declare;
    GetDeclareInfo(declare);
    std::string stored;
    if (kind == kFileKindText)
      stored = declare->GetTextImportRule(key);
    else if (kind == kFileKindSpreadsheet)
      stored = declare->GetExcelImportRule(key);
    // The stored form: the header flag, one separator character, the body.
    if (!stored.empty()) {
      firstRowIsHeader = stored[0] == '1';
      rule = rtl::Utf8Copy(stored, 3, stored.size());
    }
    return 0;
  });
}

// ---------------------------------------------------------------- import

int32_t TTaxItemManager::ImportObjects(IPtr<ITaxItems>& items, IImportExportInfo* info,
                                       IProgressView* progress, bool clearItems) {
  return GuardedOp("TTaxItemManager.ImportObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (CheckMonthWritable(kErrImportDeclaredMonth) != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    return DoImportObjects(items, info, view.Get(), clearItems) == 0 ? 0 : -1;
  });
}

int32_t TTaxItemManager::DoImportObjects(IPtr<ITaxItems>& items, IImportExportInfo* info,
                                         IProgressView* progress, bool clearItems) {
  return GuardedOp("TTaxItemManager.DoImportObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (!info) throw rtl::Exception("没有导入信息！");
    const std::string ruleText = info->GetImportRule();
    const std::string fileName = info->GetFileName();
    const int32_t kind = info->GetFileKind();
    if (rtl::Trim(ruleText).empty()) {
      FErrorInfo->SetError(kErrMessage, "导入规则不存在，请检查！");
      return -1;
    }
    if (!FileExists(fileName)) {
      FErrorInfo->SetErrorFmt(kErrMessage, "您选择的导入文件[%s]不存在！", {fileName});
      return -1;
    }
    if (kind != kFileKindText && kind != kFileKindSpreadsheet) {
      FErrorInfo->SetError(kErrMessage, "不支持该类型文件的导入。");
      return -1;
    }
    if (!items)
      NewTaxItems(items);
    else if (clearItems)
      items->Clear();
    std::vector<std::string> rule = SplitImportRule(ruleText);
    if (rule.empty()) {
      FErrorInfo->SetError(kErrMessage, "导入规则不正确，请检查！");
      return -1;
    }

    IPtr<IProgressView> view = ProgressOrDefault(progress);
    view->Start("正在导入文件，请稍等", 100, kProgressTitle);
    TFinally finish([&] {
      view->Finish();
      plat_ProcessMessages();
    });

    // The file's grid.
    IPtr<ITextService> text;
    IPtr<IExcelService> excel;
    IPtr<IFileCells> cells;
    bool loaded;
    std::string reason;
    if (kind == kFileKindText) {
      GetTextService(text);
      text->Clear();
      loaded = text->LoadFromFile(fileName);
      reason = text->GetLastError();
      if (loaded) text->GetCells(cells);
    } else {
      GetExcelService(excel);
      excel->Clear();
      loaded = excel->LoadFromFile(fileName);
      reason = excel->GetLastError();
      IPtr<IExcelCells> workbook;
      if (loaded) excel->GetWorkbook(workbook);
      if (workbook) workbook->GetSheet(cells);
    }
    if (!loaded || !cells) {
      FErrorInfo->SetError(kErrReadFile, reason.empty() ? "读取文件出错。" : reason);
      return -1;
    }
    // The grid is the service's: it is emptied on every way out.
    TFinally release([&] {
      if (text) text->Clear();
      if (excel) excel->Clear();
    });

    // The rule's columns: rule item k fills from file column files[k].
    const bool header = rule[0] == "1";
    rule.erase(rule.begin());
    int32_t zzlxItem = -1, zzhmItem = -1, sdxmItem = -1;
    std::string changed = "|";
    for (size_t k = 0; k < rule.size(); ++k) {
      rule[k] = CleanCaption(rule[k]);
      const std::string& caption = rule[k];
      if (caption == "证照类型") zzlxItem = static_cast<int32_t>(k);
      if (caption == "证照号码") zzhmItem = static_cast<int32_t>(k);
      if (caption == "所得项目" || caption == "年金类型") sdxmItem = static_cast<int32_t>(k);
      const int32_t index = FColumnInfos->IndexOfCaption(caption);
      IPtr<IColumnInfo> column;
      if (index != -1 && FColumnInfos->GetColumn(index, column) && column)
        changed += column->GetPropName() + "|";
    }
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    std::string params = funcs->SetParamValue("", "COL_USERCHANGE", changed);
    if (zzlxItem < 0 || zzhmItem < 0) {
      FErrorInfo->SetErrorFmt(kErrRequiredImportColumn, "[%s]为必导入列，请重新选择。",
                              {zzlxItem < 0 ? "证照类型" : "证照号码"});
      return -1;
    }
    // Without a header row the file's columns are the rule's, in order.
    std::vector<int32_t> files(rule.size());
    for (size_t k = 0; k < rule.size(); ++k) files[k] = static_cast<int32_t>(k);
    std::vector<std::string> missing;
    if (header && cells->GetRowCount() > 0) {
      std::string why;
      if (!MapColumnsByHeader(cells.Get(), FColumnInfos.Get(), rule, files, missing, why)) {
        FErrorInfo->SetError(kErrRequiredImportColumn, why);
        return -1;
      }
    }
    auto fileColumn = [&](int32_t item) {
      return item < 0 ? -1 : files[static_cast<size_t>(item)];
    };
    const int32_t zzlxCol = fileColumn(zzlxItem), zzhmCol = fileColumn(zzhmItem),
                  sdxmCol = fileColumn(sdxmItem);
    std::string fixedSDXM;
    if (!IsMultiSDXM()) GetSDXMText(fixedSDXM);

    IPtr<ISDXMCodeDict> sdxmDict;
    GetSDXMCodeDict(sdxmDict);
    IPtr<IZZLXCodeDict> zzlxDict;
    GetZZLXCodeDict(zzlxDict);

    const int32_t rowCount = cells->GetRowCount();
    view->SetMax(rowCount);
    view->SetPosition(0);
    std::string log = LogRule() + "\r\n" + Caption() + " 导入信息\r\n" + LogRule() + "\r\n";
    // A refused or warned row's entry: where (prefix) and why. The prefixes
    // of rows are only made for the rows that have an entry.
    auto note = [&](const std::string& prefix, const std::string& message) {
      log += "\r\n" + rtl::Format("%s\r\n%s\r\n\r\n", {prefix, message});
    };
    // A rule item that names no column of the category fills nothing: said
    // once, so that a misspelt caption does not pass unnoticed.
    for (size_t k = 0; k < rule.size(); ++k) {
      const std::string& caption = rule[k];
      const int32_t col = static_cast<int32_t>(k);
      if (caption == kSkipColumn || col == zzlxItem || col == zzhmItem || col == sdxmItem) continue;
      if (FColumnInfos->IndexOfCaption(caption) != -1) continue;
      note(rtl::Format("列:%d 列名:[%s]", {col + 1, caption}),
           rtl::Format("没有名为[%s]的列，该列不导入。", {caption}));
    }
    for (const std::string& caption : missing)
      note(rtl::Format("列名:[%s]", {caption}),
           rtl::Format("导入文件没有[%s]列，该列不导入。", {caption}));
    auto cell = [&](int32_t col, int32_t row) {
      return col < 0 ? std::string() : TrimmedText(cells->GetText(col, row));
    };
    TCodeDicts codeDicts;
    TLastCode lastZZLX;
    std::vector<TImportTarget> targets =
        ImportTargets(FColumnInfos.Get(), rule, files, {zzlxItem, zzhmItem, sdxmItem});
    for (TImportTarget& target : targets) target.AsGiven = KeepsTextAsGiven(target.Column.Get());
    const std::string rowCountText = std::to_string(rowCount);

    // A new item takes the month's defaults from the host once for all rows
    // of one income item, as the items of a load do.
    FItemInitData.KeepDefaults = true;
    FItemInitData.Defaults.Known = false;
    TFinally keepDefaults([&] {
      FItemInitData.KeepDefaults = false;
      FItemInitData.Defaults.Known = false;
    });

    TNewItemTags newTags;
    std::string progressText;
    int32_t added = 0;
    std::string key;  // each row's item key, in one buffer for the whole file
    for (int32_t r = header ? 1 : 0; r < rowCount; ++r) {
      view->SetPosition(r);
      progressText.assign("正在读取文件[").append(std::to_string(r)).append("/");
      view->SetText(progressText.append(rowCountText).append("]"));
      plat_ProcessMessages();
      auto rowPrefix = [r] { return "行:" + std::to_string(r + 1) + " "; };
      if (cells->IsEmptyRow(r)) continue;

      // The income item, read once: a name or a code of the dictionary.
      std::string code;
      const std::string sdxmText = cell(sdxmCol, r);
      if (sdxmCol >= 0 && !(fixedSDXM.size() && sdxmText.empty())) {
        code = sdxmDict->GetCodeByText(sdxmText);
        if (code.empty()) {
          note(rowPrefix(), rtl::Format("不支持的所得项目[%s]！", {sdxmText}));
          continue;
        }
        // A fixed item's class serves any code, and a manager that accepts
        // any code would make one it never loads: the code is checked here.
        if (!HasSDXM(code)) {
          note(rowPrefix(), rtl::Format("不支持的所得项目类型[%s]！", {sdxmText}));
          continue;
        }
      } else if (!fixedSDXM.empty()) {
        code = fixedSDXM;
      } else {
        FErrorInfo->SetErrorFmt(kErrRequiredImportColumn, "[%s]为必导入列，请重新选择。",
                                {"所得项目"});
        return -1;
      }

      IPtr<ITaxItem> item;
      if (NewTaxItem(item, code) != 0 || !item) {
        const std::string reason = FErrorInfo->GetMessage();
        note(rowPrefix(), reason.empty() ? std::string("未成功创建数据对象！") : reason);
        FErrorInfo->Clear();
        continue;
      }
      newTags.Mark(item.Get());

      const std::string zzlx = lastZZLX.Of(cell(zzlxCol, r), [&](const std::string& t) {
        return zzlxDict->GetCodeByText(t);
      });
      const std::string zzhm = cell(zzhmCol, r);
      if (UpdateNsrInfo(zzlx + "_" + zzhm, item.Get(), false, 0) != 0) {
        note(rowPrefix(), FErrorInfo->GetMessage());
        FErrorInfo->Clear();
        continue;
      }
      DoSetItemDefaults(item.Get());

      TBusinessObject* const object = TBusinessObject::FromInterface(item.Get());
      const TImportTarget* at = nullptr;  // the cell being filled
      std::string fileXM, fileGH;  // the taxpayer as the file names it
      try {
        for (const TImportTarget& target : targets) {
          at = &target;
          const std::string value = cell(target.FileCol, r);
          if (value.empty()) continue;
          if (target.Role == TImportTarget::kXM) fileXM = value;
          if (target.Role == TImportTarget::kGH) fileGH = value;
          if (target.Check != TCodeCheck::kNone) {
            const std::string unknown =
                UnknownCodeOf(target.Check, codeDicts, target.Column.Get(), value);
            if (!unknown.empty()) throw rtl::Exception(unknown);
          }
          if (target.AsGiven) {
            // What SetColumnText does for such a column, without finding
            // the column again for every cell.
            const int32_t prop = FColumnProps.IndexOf(item.Get(), target.Index, target.PropName);
            if (prop >= 0) SetPropFromCell(item.Get(), object, prop, value);
          } else if (target.Check == TCodeCheck::kSKFDFS && codeDicts.SKFDFS) {
            // The column conversion stores the code of the text, which the
            // check above has just found (and found not empty).
            const int32_t prop = FColumnProps.IndexOf(item.Get(), target.Index, target.PropName);
            if (prop >= 0) item->SetPropText(prop, codeDicts.LastSKFDFS.Code());
          } else {
            SetColumnText(item.Get(), target.Index, value);
          }
          if (target.Role == TImportTarget::kUserChange)
            item->SetTagValue("COL_USERCHANGE", target.PropName);
        }
      } catch (...) {
        note(at ? rtl::Format("行:%d 列:%d 列名:[%s]", {r + 1, at->FileCol + 1, *at->Caption})
                : rowPrefix(),
             ExceptionText(std::current_exception()));
        continue;
      }

      // The row's taxpayer as filled in, for its entries below.
      const std::string xm = item->GetXM(), zzlxCode = item->GetZZLX(), zzhmText = item->GetZZHM();
      auto itemPrefix = [&] {
        return rowPrefix() + rtl::Format("姓名：%s  证照类型：%s  证照号码：%s",
                                         {xm, zzlxDict->GetName(zzlxCode), zzhmText});
      };
      const std::string mismatch =
          RegisterMismatch(fileXM, xm, fileGH, item->GetGH());
      if (!mismatch.empty()) {
        const std::string prefix = itemPrefix();
        note(prefix, mismatch);
        WriteLog(prefix + mismatch);
      }
      item->GetItemKey(key);
      if (items->GetIsUnique() && items->IndexOfKey(key) >= 0) {
        note(itemPrefix(), "该纳税人信息已经存在不能重复导入！");
        continue;
      }
      IPtr<IInterface> source(static_cast<IInterface*>(items.Get()));
      if (DoUpdateTaxItemBasicData(item, source.Get(), false) != 0) {
        note(itemPrefix(), FErrorInfo->GetMessage());
        FErrorInfo->Clear();
        continue;
      }
      if (item->CalcTax(params) != 0) {
        const std::string reason = CalcFailureText(item.Get());
        note(itemPrefix(), reason.empty() ? std::string("计算税款出错！") : reason);
        FErrorInfo->Clear();
        continue;
      }
      std::string field;
      const int32_t verified = VerifyObject(item.Get(), field, params);
      if (verified == -1) {
        note(itemPrefix(), FErrorInfo->GetMessage());
        FErrorInfo->Clear();
        continue;
      }
      if (verified == kResultHint) {
        note(itemPrefix(), rtl::ReplaceAll(FErrorInfo->GetMessage(), "\r\n", ""));
        FErrorInfo->Clear();
      }
      items->Add(item.Get());
      ++added;
    }

    // The summary counts the rows of this file and the items this import
    // added, whatever the list held before.
    const int32_t rowsRead = std::max(0, rowCount - (header ? 1 : 0));
    log += "\r\n" +
           rtl::Format("===================================================\r\n"
                       "共读取[%d]条信息，其中[%d]条信息正确，可以导入。\r\n"
                       "===================================================\r\n",
                       {rowsRead, added});
    const std::string logFile = funcs->GetTempFileName(".~tmp");
    if (logFile.empty()) throw rtl::EFileError("无法创建导入日志文件：" + funcs->GetErrorText());
    SaveTextToFile(log, logFile);
    FErrorInfo->SetError(kErrLogFile, logFile);
    return 0;
  });
}

// ---------------------------------------------------------------- export

int32_t TTaxItemManager::ExprotObjects(IImportExportInfo* info, IProgressView* progress) {
  return GuardedOp("TTaxItemManager.ExprotObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    return DoExprotObjects(info, view.Get()) == 0 ? 0 : -1;
  });
}

int32_t TTaxItemManager::DoExprotObjects(IImportExportInfo* info, IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoExprotObjects", FErrorInfo.Get(), [&]() -> int32_t {
    return ExportItems(info, FColumnInfos.Get(), false, false, progress);
  });
}

int32_t TTaxItemManager::DoExprotObjects2(IImportExportInfo* info, IPtr<IColumnInfos>& columns,
                                          IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoExprotObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (!columns) throw rtl::Exception("没有导出的列信息！");
    return ExportItems(info, columns.Get(), true, true, progress);
  });
}

int32_t TTaxItemManager::ExportItems(IImportExportInfo* info, IColumnInfos* columns,
                                     bool formatAll, bool storedTexts, IProgressView* progress) {
  if (!info) throw rtl::Exception("没有导出信息！");
  IPtr<IItems> list;
  info->GetItems(list);
  const int32_t count = list ? list->GetCount() : 0;
  if (count == 0) {
    FErrorInfo->SetError(kErrMessage, "没有可处理的数据！");
    return -1;
  }
  const int32_t kind = info->GetFileKind();
  if (kind != kFileKindText && kind != kFileKindSpreadsheet) {
    FErrorInfo->SetError(kErrMessage, "不支持该类型文件的导出。");
    return -1;
  }
  // The visible columns in list order: sheet column c is visible[c].
  std::vector<std::pair<int32_t, IPtr<IColumnInfo>>> visible;
  for (int32_t i = 0; i < columns->GetCount(); ++i) {
    IPtr<IColumnInfo> column;
    if (columns->GetColumn(i, column) && column && column->GetVisible())
      visible.emplace_back(i, column);
  }
  if (visible.empty()) {
    FErrorInfo->SetError(kErrMessage, "没有可导出的列，请检查列设置！");
    return -1;
  }

  IPtr<ITextService> text;
  IPtr<IExcelService> excel;
  IPtr<IExcelCells> workbook;
  IPtr<IFileCells> cells;
  if (kind == kFileKindText) {
    GetTextService(text);
    text->Clear();
    text->GetCells(cells);
  } else {
    GetExcelService(excel);
    excel->Clear();
    excel->GetWorkbook(workbook);
    if (workbook) workbook->GetSheet(cells);
  }
  if (!cells) throw rtl::Exception("宿主程序未提供文件单元格！");

  const int32_t lastCol = static_cast<int32_t>(visible.size()) - 1;
  for (int32_t c = 0; c <= lastCol; ++c) {
    cells->SetText(c, 0, visible[static_cast<size_t>(c)].second->GetCaption());
    plat_ProcessMessages();
  }
  // The grid has its final size before the rows are written.
  cells->SetText(lastCol, count, "");

  IPtr<IProgressView> view = ProgressOrDefault(progress);
  view->Start("", count, kProgressTitle);
  plat_ProcessMessages();
  TFinally finish([&] {
    view->Finish();
    plat_ProcessMessages();
  });
  TFinally release([&] {
    if (text) text->Clear();
    if (excel) excel->Clear();
  });

  if (workbook) {
    for (int32_t c = 0; c <= lastCol; ++c)
      if (formatAll || visible[static_cast<size_t>(c)].second->GetSheetFormatFlag())
        workbook->FormatColumn(c);
  }

  // Whether each visible column is written as a number, read once for the
  // export rather than for every cell.
  std::vector<char> numeric;
  numeric.reserve(visible.size());
  for (const auto& entry : visible) {
    const int32_t type = entry.second->GetDataType();
    numeric.push_back(type == cdtFloat || type == cdtMoney);
  }

  // Amounts in "#0.00" form go to a host of ours as the digits their texts
  // give, scanned once here.
  IPtr<IFileCellsDirect> amounts =
      rtl::FormatSettings().DecimalSeparator == '.' ? Supports<IFileCellsDirect>(cells) : nullptr;
  IPtr<IColumnInfos> columnList(columns);
  const std::string countText = std::to_string(count);
  std::string cellText, progressText;
  int32_t written = 0;
  for (int32_t r = 0; r < count; ++r) {
    view->SetPosition(r);
    progressText.assign("正在导出[").append(std::to_string(r + 1)).append("/").append(countText);
    progressText.append("]，请稍等");
    view->SetText(progressText);
    plat_ProcessMessages();
    IPtr<IInterface> entry;
    list->GetItem(r, entry);
    IPtr<ITaxItem> item = Supports<ITaxItem>(entry);
    if (!item) throw rtl::Exception(rtl::Format("第%d条导出数据不是纳税明细数据！", {r + 1}));
    int32_t c = 0;
    for (const auto& entry : visible) {
      const int32_t index = entry.first;
      plat_ProcessMessages();
      if (storedTexts)
        GetNsrColumnText(columnList, item.Get(), index, cellText);
      else
        GetColumnText(item.Get(), index, cellText);
      bool negative = false;
      uint64_t digits = 0;
      if (numeric[static_cast<size_t>(c)] && amounts &&
          rtl::AmountTextDigits(cellText, negative, digits)) {
        amounts->SetAmountDigits(c, r + 1, negative, digits);
      } else if (numeric[static_cast<size_t>(c)]) {
        long double value = 0;
        if (!rtl::TryStrToFloat(cellText, value)) value = 0;
        cells->SetFloat(c, r + 1, static_cast<double>(value));
      } else {
        cells->SetText(c, r + 1, cellText);
      }
      ++c;
    }
    ++written;
  }
  if (written == 0) {
    FErrorInfo->SetError(kErrMessage, "没有可处理的数据！");
    return -1;
  }

  const std::string fileName = info->GetFileName();
  const bool saved = text ? text->SaveToFile(fileName) : excel->SaveToFile(fileName);
  if (!saved) {
    const std::string reason = text ? text->GetLastError() : excel->GetLastError();
    FErrorInfo->SetErrorFmt(kErrMessage, "写文件失败，失败原因：%s", {reason});
    return -1;
  }
  view->SetPosition(view->GetMax());
  plat_ProcessMessages();
  FErrorInfo->SetErrorFmt(kErrMessage, "成功导出%d条信息。", {written});
  return 0;
}

void TTaxItemManager::NumberDefaultText(int32_t dataType, std::string& text) {
  switch (dataType) {
    case cdtInteger:
      text = "0";
      break;
    case cdtFloat:
    case cdtMoney:
      text = "0.00";
      break;
    default:
      break;
  }
}

bool TTaxItemManager::TaxpayerColumnText(ITaxItem* item, IColumnInfo* column,
                                         std::string& text) {
  const std::string name = column->GetPropName();
  if (Named(name, "YHZH") || Named(name, "BMID")) {
    IPtr<INsrItem> nsr;
    item->GetNsrItem(nsr);
    if (!nsr) return true;
    if (Named(name, "YHZH")) {
      text = nsr->GetYHZH();
    } else {
      IPtr<ITaxBMManager> departments;
      GetTaxBMManager(departments);
      if (departments) text = departments->GetBMName(nsr->GetBMID());
    }
    return true;
  }
  if (Named(name, "SFHJ")) {
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    text = funcs->RoundTo(item->GetSRE() - item->GetSJYNSE(), 2).ToString();
    return true;
  }
  if (Named(name, "GDL1") || Named(name, "GDL2") || Named(name, "GDL3")) {
    text = column->GetDefaultValue().AsString();
    return true;
  }
  return false;
}

void TTaxItemManager::GetNsrColumnText(IPtr<IColumnInfos>& columns, ITaxItem* item,
                                       int32_t index, std::string& text) {
  text.clear();
  if (!item || !columns) return;
  // Columns of the manager's own list are read as GetColumnText reads them
  // and find their property once per class.
  const bool own = columns.Get() == FColumnInfos.Get();
  TCellColumn cell;
  if (own) {
    if (!CellColumn(index, cell)) return;
  } else {
    if (index < 0 || index >= columns->GetCount() || !columns->GetColumn(index, cell.Held) ||
        !cell.Held)
      return;
    cell.Column = cell.Held.Get();
    cell.Name = cell.Column->GetPropName();
    cell.PropName = &cell.Name;
  }
  const std::string& name = *cell.PropName;
  if (TaxpayerColumnText(item, cell.Column, text)) return;
  const int32_t prop =
      own ? FColumnProps.IndexOf(item, index, name) : (name.empty() ? -1 : item->IndexOfProp(name));
  if (prop >= 0) {
    item->GetPropText(prop, text);
    return;
  }
  NumberDefaultText(cell.Column->GetDataType(), text);
}

}  // namespace tax
