#include "core/f_TaxMgrImpl.h"

#include <algorithm>
#include <filesystem>

#include "core/f_ErrorCode.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_SysConfigIntf.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace tax {

// ---------------------------------------------------------------- TTaxQueryCondition

const TClassInfo TTaxQueryCondition::ClassInfo =
    MakeClassInfo<TTaxQueryCondition, TQueryCondition, ITaxQueryCondition>(
        "TTaxQueryCondition", &TTaxQueryCondition::Props);

const TPropList* TTaxQueryCondition::Props() {
  using Q = TTaxQueryCondition;
  static const TPropList table = TPropTableBuilder<Q>(TQueryCondition::Props())
                                     .Text("NSRID", &Q::FNSRID)
                                     .Text("SDXM", &Q::FSDXM)
                                     .DateTime("QSRQ", &Q::FQSRQ)
                                     .DateTime("ZZRQ", &Q::FZZRQ)
                                     .Money("SE_Q", &Q::FSE_Q)
                                     .Money("SE_Z", &Q::FSE_Z)
                                     .Money("SRE_Q", &Q::FSRE_Q)
                                     .Money("SRE_Z", &Q::FSRE_Z)
                                     .Text("SDYF_Q", &Q::FSDYF_Q)
                                     .Text("SDYF_Z", &Q::FSDYF_Z)
                                     .Int32("CBBZ", &Q::FCBBZ)
                                     .Build();
  return &table;
}

void TTaxQueryCondition::Create() {
  TQueryCondition::Create();
  Clear();
}

void TTaxQueryCondition::Reset(bool clearSDXM) {
  TQueryCondition::Clear();
  if (clearSDXM) FSDXM.clear();
  FQSRQ = rtl::MinDateTime;
  FZZRQ = rtl::MinDateTime;
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  FCBBZ = sb->GetCBBZ();
  FNSRID.clear();
  FSDYF_Q = sb->GetSDYF();
  FSDYF_Z = sb->GetSDYF();
  const rtl::Currency none = rtl::Currency::FromRaw(-10000);
  FSRE_Q = FSRE_Z = FSE_Q = FSE_Z = none;
}

void TTaxQueryCondition::Clear() { Reset(true); }

// ---------------------------------------------------------------- TTaxItemManager

// The frame itself is abstract (every category answers its table name), so
// its class reference makes no instances.
const TClassInfo TTaxItemManager::ClassInfo = {
    "TTaxItemManager",
    &TBusinessObject::ClassInfo,
    nullptr,
    InterfaceTable<TTaxItemManager, ITaxItemManager>(),
    1,
    nullptr};

void TTaxItemManager::Create() {
  TBusinessObject::Create();
  FSDXMList.Clear();
  IPtr<IItems> columnList;
  tax::NewItems(columnList);
  FColumnInfos = Supports<IColumnInfos>(columnList);
  if (!FColumnInfos) throw rtl::Exception("创建列信息列表失败！");
  tax::NewPageInfo(FPageInfo);
  if (!FPageInfo) throw rtl::Exception("创建分页信息失败！");
  // Virtual: a category's own condition is made here, before the category's
  // Create has filled its code list.
  NewQueryCondition(FQueryCondition);
  NewTaxItems(FItems);
  tax::NewErrorInfo(FErrorInfo);
  FInitialized = false;
  FUseJYConfig = false;
  FItemInitData = TItemInitData{};
}

void TTaxItemManager::Destroy() {
  FItemInitData.PropList = nullptr;
  FItemInitData.PropCount = 0;
  FColumnInfos = nullptr;
  FPageInfo = nullptr;
  FQueryCondition = nullptr;
  FQueryItems = nullptr;
  FItems = nullptr;
  FErrorInfo = nullptr;
  FSDXMList.Clear();
  TBusinessObject::Destroy();
}

void TTaxItemManager::NewQueryCondition(IPtr<ITaxQueryCondition>& condition) {
  IPtr<ITaxQueryCondition> made = New<ITaxQueryCondition, TTaxQueryCondition>();
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  made->SetSDYF_Q(sb->GetSDYF());
  made->SetSDYF_Z(sb->GetSDYF());
  made->SetQSRQ(rtl::MinDateTime);
  made->SetZZRQ(rtl::MinDateTime);
  made->SetCBBZ(sb->GetCBBZ());
  if (!IsMultiSDXM()) {
    std::string codes;
    GetSDXMText(codes);
    made->SetSDXM(codes);
  }
  condition = made;
}

// ---------------------------------------------------------------- Init and reset

int32_t TTaxItemManager::Init(std::string& reserved) {
  (void)reserved;  // handed on by overrides; the frame reads nothing from it
  return GuardedOp("TTaxItemManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    FInitialized = false;
    if (DoInitColumnInfos() != 0) return -1;

    IPtr<ISysConfig> config;
    GetSysConfig(config);
    // A step of no rows would never advance the loader.
    const int32_t fetchCount = std::max<int32_t>(1, config->GetFetchCount());
    if (!FQueryItems) {
      FQueryItems = TQueryTaxItems::CreateLoader(FColumnInfos.Get(), fetchCount);
      FQueryItems->SetOnNewTaxItem([this](IPtr<ITaxItem>& item, const std::string& sdxm,
                                          const std::string& nsrid, bool checkTaxpayer,
                                          std::string& msg) {
        return DoNewTaxItemEvent(item, sdxm, nsrid, checkTaxpayer, msg);
      });
    }
    if (FPageInfo->Bind(FQueryItems.Get(), FItems.Get(), fetchCount) != 0) {
      FErrorInfo->SetError(kErrHostError, "分页信息绑定数据列表失败！");
      return -1;
    }

    std::string bblb;
    GetBBLB(bblb);
    IPtr<IGlobalAccess> global;
    GetGlobalAccess(global);
    if (!bblb.empty() && global->GetRunMode() == "0") {
      IPtr<ISBInfo> sb;
      GetSBInfo(sb);
      IPtr<IReportList> reports;
      sb->GetReportList(reports);
      if (!reports) throw rtl::Exception("申报信息没有报表列表！");
      const int32_t index = reports->IndexOf(sb->GetSDYF(), bblb);
      if (index == -1) {
        IPtr<IReportEntry> report;
        reports->NewReport(bblb, 0, 1, 0, 0, 0, report);
        if (!report || sb->SaveReport(report.Get(), true, 0) != 0) {
          // The declaration says why; its text is the most useful one.
          IPtr<IErrorInfo> why;
          sb->GetErrorInfo(why);
          if (why && why->GetCode() != 0)
            FErrorInfo->Assign(why.Get());
          else
            FErrorInfo->SetErrorFmt(kErrHostError, "保存申报报表[%s]失败！", {bblb});
          return -1;
        }
        sb->RefreshReports();
        sb->SetCurrentReport(report.Get());
      } else {
        IPtr<IReportEntry> report;
        reports->GetItem(index, report);
        sb->SetCurrentReport(report.Get());
      }
    }

    FTotalYNSE = FTotalSJYNSE = FTotalSRE = rtl::Currency();
    FTotalRS = 0;
    FYNSEDirty = FSJYNSEDirty = FSREDirty = FRSDirty = true;
    FInitialized = true;
    return 0;
  });
}

int32_t TTaxItemManager::DoInitColumnInfos() {
  return GuardedOp("TTaxItemManager.DoInitColumnInfos", FErrorInfo.Get(), [&]() -> int32_t {
    FColumnInfos->Clear();
    std::string name;
    GetConfigName(name);
    if (FUseJYConfig) name += "_JY";
    IPtr<IAppPaths> paths;
    GetAppPaths(paths);
    const std::string base = paths->GetConfigDir() + name;
    std::error_code ec;
    std::string file = base + ".dat";
    if (!std::filesystem::is_regular_file(file, ec)) {
      file = base + ".xml";
      if (!std::filesystem::is_regular_file(file, ec)) {
        FErrorInfo->SetErrorFmt(kErrNoColumnConfig,
                                "[%s]的列信息配置不存在，请检查系统环境是否完整。", {Caption()});
        return -1;
      }
    }
    if (FColumnInfos->LoadFromFile(file)) return 0;
    // The host's reason names the file and the rule the file breaks.
    FErrorInfo->SetError(kErrNoColumnConfig, FColumnInfos->GetLastError());
    return -1;
  });
}

void TTaxItemManager::DoReset() {
  if (!FInitialized) return;
  FQueryCondition->Reset(false);
  if (FQueryItems) FQueryItems->Clear();
  FItems->Clear();
  FPageInfo->SetPageIndex(1);
  FYNSEMonth.clear();
  FSJYNSEMonth.clear();
  FSREMonth.clear();
  FRSMonth.clear();
}

// ---------------------------------------------------------------- checks

int32_t TTaxItemManager::VerifyObject(ITaxItem* item, std::string& caption, std::string& extra) {
  return GuardedOp("TTaxItemManager.VerifyObject", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    caption.clear();
    if (EnsureInitialized() != 0) return -1;
    if (!item) throw rtl::Exception("校验的数据对象为空！");
    auto captionOf = [&](const std::string& field) {
      if (field.empty()) return;
      const int32_t index = FColumnInfos->IndexOfName(field);
      IPtr<IColumnInfo> column;
      if (index != -1 && FColumnInfos->GetColumn(index, column) && column)
        caption = column->GetCaption();
    };
    std::string field;
    int32_t r = item->Verify(field, extra);
    if (r != 0) {
      captionOf(field);
      IPtr<IErrorInfo> itemError;
      item->GetErrorInfo(itemError);
      if (itemError) FErrorInfo->SetError(itemError->GetCode(), itemError->GetMessage());
      return r;
    }
    field.clear();
    r = DoVerifyObject(item, field, extra);
    if (r != 0) {
      captionOf(field);
      return r;
    }
    return 0;
  });
}

int32_t TTaxItemManager::DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra) {
  (void)item;
  (void)field;
  (void)extra;
  return 0;
}

// ---------------------------------------------------------------- names and codes

void TTaxItemManager::GetSDXMText(std::string& text) {
  text.clear();
  for (size_t i = 0; i < FSDXMList.Count(); ++i) {
    if (i) text += ",";
    text += FSDXMList.Strings(i);
  }
}

void TTaxItemManager::SetSDXMText(const std::string& text) {
  FSDXMList.Clear();
  for (const std::string& part : rtl::Split(text, ',')) {
    const std::string code = rtl::Trim(part);
    if (!code.empty()) FSDXMList.Add(code);
  }
}

void TTaxItemManager::GetBGTableName(std::string& name) { name = TableName() + "BG"; }

void TTaxItemManager::AddColumnInfo(IColumnInfo* column) {
  if (FColumnInfos->Add(column) == -1) WriteLog("[TTaxItemManager.AddColumnInfo]" +
                                                FColumnInfos->GetLastError());
}

// ---------------------------------------------------------------- lists and host objects

namespace {
void AsItems(IPageInfo* info, bool first, IPtr<IItems>& items) {
  items = nullptr;
  if (!info) return;
  IPtr<IItems> list;
  if (first)
    info->GetItems1(list);
  else
    info->GetItems2(list);
  items = list;
}
}  // namespace

void TTaxItemManager::GetPageItems1(IPtr<IItems>& items) { AsItems(FPageInfo.Get(), true, items); }
void TTaxItemManager::GetPageItems2(IPtr<IItems>& items) { AsItems(FPageInfo.Get(), false, items); }

void TTaxItemManager::NewTaxItems(IPtr<ITaxItems>& items) {
  items = New<ITaxItems, TTaxItems>();
  items->SetName(TableName());
}

void TTaxItemManager::NewItems(IPtr<IItemHolder>& holder) {
  tax::NewItemHolder(holder);
  if (!holder) return;
  IPtr<ITaxItems> list;
  NewTaxItems(list);
  holder->SetItems(list.Get());
}

void TTaxItemManager::NewHostInfo(IPtr<IHostInfo>& info) { tax::NewHostInfoObject(info); }

int32_t TTaxItemManager::DoAfterSaveObject(int32_t result, IPtr<IDBCommand>& current,
                                           ITaxItem* item, const std::string& saveParams,
                                           IProgressView* progress) {
  (void)current, (void)item, (void)saveParams, (void)progress;
  return result;
}

int32_t TTaxItemManager::DoAfterSaveObjects(int32_t result, IPtr<IDBCommand>& current,
                                            ITaxItems* items, const std::string& saveParams,
                                            IProgressView* progress) {
  (void)current, (void)items, (void)saveParams, (void)progress;
  return result;
}

int32_t TTaxItemManager::UpdateTaxItemBasicData(ITaxItem* item, IInterface* source, bool flag) {
  return GuardedOp("TTaxItemManager.UpdateTaxItemBasicData", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<ITaxItem> held(item);
    return DoUpdateTaxItemBasicData(held, source, flag) == 0 ? 0 : -1;
  });
}

int32_t TTaxItemManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                                  bool flag) {
  (void)item, (void)source, (void)flag;
  return 0;
}

}  // namespace tax
