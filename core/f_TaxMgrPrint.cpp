// TTaxItemManager: print. The manager copies the items into the host's
// in-memory dataset (one field per column), collects the report parameters
// and the names of the report files and hands them to the host's report
// engine (IBusinFuncs.PrintReport). Categories override DoSetPrintParams to
// name their layout file.
#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_BusinFuncsIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_MemDataSetIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "platform/plat.h"
#include "rtl/Currency.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// One dataset field and the column it is filled from.
struct TPrintField {
  int32_t columnIndex = -1;
  IPtr<IColumnInfo> column;
  std::string name;
  int32_t kind = mfkText;
};

// The field of a column: its table column, trimmed; a column that is not
// stored (a computed one, configured by its property name alone) is named by
// that property. A column with neither gets no field.
std::string PrintFieldName(IColumnInfo* column) {
  std::string name = rtl::Trim(column->GetFieldName());
  if (name.empty()) name = rtl::Trim(column->GetName());
  return name;
}

int32_t PrintFieldKind(int32_t dataType) {
  switch (dataType) {
    case cdtDate:
      return mfkDate;
    case cdtInteger:
    case cdtFloat:
    case cdtMoney:
    case cdtRate:
      return mfkFloat;
    default:
      return mfkText;
  }
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::string TTaxItemManager::ReportFile(const std::string& fileName) {
  return Acquire(GetAppPaths)->GetReportDir() + fileName;
}

std::string TTaxItemManager::PrintMonth(ITaxItems* items) {
  if (items && items->GetCount() > 0) {
    IPtr<ITaxItem> first;
    items->GetTaxItem(0, first);
    if (first) return first->GetSDYF();
  }
  return Acquire(GetSBInfo)->GetSDYF();
}

std::string TTaxItemManager::PrintValueText(ITaxItem* item, int32_t columnIndex,
                                            IColumnInfo* column) {
  std::string text;
  const std::string prop = column->GetPropName();
  if (item->HasProp(prop)) {
    item->GetPropTextByName(prop, text);
    return text;
  }
  GetColumnText(item, columnIndex, text);
  // The grid shows a rate with its "%"; the number is what comes before it.
  if (column->GetDataType() == cdtRate) text = rtl::ReplaceAll(text, "%", "");
  return text;
}

// ---------------------------------------------------------------- operations

void TTaxItemManager::NewPrintInfoWithItems(IPtr<IPrintInfo>& info) {
  info = nullptr;
  GuardedOp("TTaxItemManager.NewPrintInfoWithItems", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IPrintInfo> made;
    NewPrintInfo(made);
    if (!made) throw rtl::Exception("创建打印信息失败！");
    IPtr<ITaxItems> items;
    NewTaxItems(items);
    made->SetPrintKind(1);
    made->SetItems(items.Get());
    info = made;
    return 0;
  });
}

int32_t TTaxItemManager::PrintObjects(IPrintInfo* info, int32_t option, IProgressView* progress) {
  return GuardedOp("TTaxItemManager.PrintObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    return DoPrintObjects(info, option, view.Get()) == 0 ? 0 : -1;
  });
}

int32_t TTaxItemManager::DoPrintObjects(IPrintInfo* info, int32_t option,
                                        IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoPrintObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    IPtr<ITaxItems> items;
    if (info) {
      IPtr<IItems> list;
      info->GetItems(list);
      items = Supports<ITaxItems>(list);
    }
    if (!items || items->GetCount() == 0) {
      FErrorInfo->SetError(kErrMessage, "没有可处理的数据！");
      return -1;
    }

    IPtr<IListService> lists;
    GetListService(lists);
    IPtr<IStringList> params, extra;
    if (!lists || lists->NewStringList(params) != 0 || lists->NewStringList(extra) != 0 ||
        !params || !extra)
      throw rtl::Exception("创建打印参数列表失败！");

    IPtr<IMemDataSet> dataSet;
    DoCreatePrintDataSet(items.Get(), option, progress, dataSet);
    if (!dataSet) {
      FErrorInfo->SetError(kErrPrintDataSet, "创建打印数据集失败！");
      return -1;
    }

    std::string templateFile, layoutFile, printerSetFile;
    if (DoSetPrintParams(items.Get(), params, option, templateFile, layoutFile, printerSetFile,
                         extra) != 0)
      return -1;

    const bool direct = info->GetPrintKind() != 0;
    IPtr<IBusinFuncs> funcs;
    GetBusinFuncs(funcs);
    std::string errorText;
    if (!funcs->PrintReport(printerSetFile, layoutFile, templateFile, direct, 0,
                            plat_GetAppHandle(), dataSet.Get(), params.Get(), errorText,
                            extra.Get())) {
      FErrorInfo->SetError(kErrHostError, errorText);
      return -1;
    }
    return 0;
  });
}

void TTaxItemManager::DoCreatePrintDataSet(ITaxItems* items, int32_t option,
                                           IProgressView* progress,
                                           IPtr<IMemDataSet>& dataSet) {
  (void)option;  // the host's; the frame reads nothing from it
  dataSet = nullptr;
  GuardedOp("TTaxItemManager.DoCreatePrintDataSet", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IMemDataSet> made = NewMemDataSet();

    std::vector<TPrintField> fields;
    for (int32_t i = 0; i < FColumnInfos->GetCount(); ++i) {
      TPrintField field;
      if (!FColumnInfos->GetColumn(i, field.column) || !field.column) continue;
      field.name = PrintFieldName(field.column.Get());
      if (field.name.empty()) continue;
      // A computed column named like a stored one adds no second field.
      if (made->IndexOfField(field.name) != -1) continue;
      field.columnIndex = i;
      field.kind = PrintFieldKind(field.column->GetDataType());
      const int32_t size = field.kind == mfkText ? field.column->GetSize() : 0;
      CheckMemDataSet(made->AddField(field.name, field.kind, size, 0), made.Get());
      fields.push_back(std::move(field));
      plat_ProcessMessages();
    }

    IPtr<IProgressView> view = ProgressOrDefault(progress);
    const int32_t count = items ? items->GetCount() : 0;
    {
      TFinally done([&] {
        try {
          view->Finish();
          plat_ProcessMessages();
        } catch (...) {
          // The host's view failed at the end; the dataset step's own result stands.
        }
      });
      view->Start("", count, "进度");
      CheckMemDataSet(made->Open(), made.Get());
      for (int32_t i = 0; i < count; ++i) {
        view->SetPosition(i);
        view->SetText(rtl::Format("正在准备打印数据[%d/%d]，请稍等", {i + 1, count}));
        plat_ProcessMessages();
        IPtr<ITaxItem> item;
        items->GetTaxItem(i, item);
        if (!item) throw rtl::Exception(rtl::Format("第%d条打印数据不是税项数据。", {i + 1}));
        CheckMemDataSet(made->Append(), made.Get());
        for (const TPrintField& f : fields) {
          switch (f.kind) {
            case mfkDate: {
              const std::string text = PrintValueText(item.Get(), f.columnIndex, f.column.Get());
              CheckMemDataSet(made->SetFieldDateTime(f.name, TextToDateTime(text, 0)), made.Get());
              break;
            }
            case mfkFloat: {
              const std::string text = PrintValueText(item.Get(), f.columnIndex, f.column.Get());
              rtl::Currency value;
              if (!rtl::Currency::TryParse(rtl::Trim(text), value)) value = rtl::Currency();
              CheckMemDataSet(made->SetFieldFloat(f.name, value.ToDouble()), made.Get());
              break;
            }
            default: {
              std::string text;
              GetColumnText(item.Get(), f.columnIndex, text);
              CheckMemDataSet(made->SetFieldText(f.name, text), made.Get());
              break;
            }
          }
        }
        CheckMemDataSet(made->Post(), made.Get());
      }
    }
    dataSet = made;
    return 0;
  });
}

int32_t TTaxItemManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                          int32_t option, std::string& templateFile,
                                          std::string& layoutFile, std::string& printerSetFile,
                                          IPtr<IStringList>& extra) {
  (void)option;  // the host's
  (void)extra;   // the host's second list; the module leaves it empty
  return GuardedOp("TTaxItemManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    if (!params) {
      IPtr<IListService> lists;
      GetListService(lists);
      if (!lists || lists->NewStringList(params) != 0 || !params)
        throw rtl::Exception("创建打印参数列表失败！");
    }
    IPtr<IKjywrInfo> agent;
    GetKjywrInfo(agent);
    const std::string month = PrintMonth(items);
    params->SetValue("kjywrbm", agent->GetKJYWRBM());
    params->SetValue("kjywrmc", agent->GetKJYWRMC());
    params->SetValue("nsrsbh", agent->GetNSRSBH());
    params->SetValue("year", rtl::Utf8Copy(month, 1, 4));
    params->SetValue("month", rtl::Utf8Copy(month, 5, 2));
    params->SetValue("rowcount", rtl::IntToStr(items ? items->GetCount() : 0));
    templateFile = ReportFile("Taxreport.rav");
    layoutFile.clear();
    printerSetFile = ReportFile("PrinterSet.xml");
    return 0;
  });
}

}  // namespace tax
