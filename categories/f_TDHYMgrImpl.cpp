/*
 * Manages the yearly wage settlement rows and ties them to the taxpayer's monthly wage rows. The
 * income month decides the settlement year, which dates new rows, selects the monthly rows to add
 * up and bounds the list of taxpayers. Filling a row sums the monthly amounts into it and then has
 * the row compute its own tax. Before a row is accepted, a query looks for the same period under
 * another income month, and a filter admits taxpayers by their state in the month. The procedures
 * at the end register the item and manager classes with the frame.
 */
#include "categories/f_TDHYMgrImpl.h"

#include "categories/f_GZXJItemIntf.h"
#include "categories/f_GZXJMgrIntf.h"
#include "categories/f_TDHYItemImpl.h"
#include "core/f_ErrorCode.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "platform/plat.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

using rtl::Currency;

// A taxpayer who is no special-industry worker.
constexpr int32_t kErrNotSpecialIndustry = 2002057;

// A read cursor on sql; null when the statement does not open (the query's
// reason is logged under operation).
IPtr<IDBQuery> OpenQuery(const std::string& sql, const char* operation) {
  IPtr<IDBQuery> query;
  // The two failures differ: without a query object this throws, while a statement that does not
  // open is logged and returns null, so callers test for null and set an error of their own.
  if (Acquire(GetDBMechanism)->NewQuery(false, query) != 0 || !query)
    throw rtl::Exception("创建数据库查询失败！");
  if (query->OpenSQL(sql)) return query;
  WriteLog(std::string("[") + operation + "]" + query->GetErrorText());
  return nullptr;
}

// Reads the first column of the current record, which suits the single-column selects here. A
// record whose fields cannot be had gives an empty string.
std::string FirstFieldText(IDBQuery* query) {
  IPtr<IDBFields> fields;
  IPtr<IDBField> field;
  if (query->GetFields(fields) != 0 || !fields || !fields->GetField(0, field) || !field)
    return std::string();
  return field->AsString();
}

}  // namespace

const TClassInfo TTaxTDHYManager::ClassInfo =
    MakeClassInfo<TTaxTDHYManager, TTaxItemManager, ITaxTDHYManager>("TTaxTDHYManager");

void TTaxTDHYManager::Create() {
  TTaxItemManager::Create();
  FSDXMList.Add("0106");
}

// "201512" gives "2015", while "201503" gives the year before, "2014". The last two characters
// decide the case and the first four are the year.
std::string TTaxTDHYManager::GetSettlementYear(const std::string& sdyf) {
  const std::string year = sdyf.substr(0, 4);
  if (sdyf.size() >= 2 && sdyf.substr(sdyf.size() - 2) == "12") return year;
  return Acquire(GetBaseFuncs)->GetPrevYear(year);
}

void TTaxTDHYManager::GetCaption(std::string& caption) {
  caption = Acquire(GetSDXMCodeDict)->GetTDHYCaption();
}

// The base's text is written first and stays in place at each early return: no item, no such
// column, another property than SDXM, or no taxpayer.
void TTaxTDHYManager::GetColumnText(ITaxItem* item, int32_t index, std::string& text) {
  TTaxItemManager::GetColumnText(item, index, text);
  IPtr<IColumnInfo> column;
  if (!item || !FColumnInfos->GetColumn(index, column) || !column) return;
  if (!rtl::SameText(column->GetPropName(), "SDXM")) return;
  IPtr<INsrItem> taxpayer;
  item->GetNsrItem(taxpayer);
  if (!taxpayer) return;
  IPtr<ISDXMCodeDict> dict = Acquire(GetSDXMCodeDict);
  text = taxpayer->IsNonChinese() ? dict->GetWJRYGZXJCaption() : dict->GetZCGZXJCaption();
}

int32_t TTaxTDHYManager::DoInitColumnInfos() {
  return GuardedOp("TTaxTDHYManager.DoInitColumnInfos", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::DoInitColumnInfos() != 0) return -1;
    for (const char* name : {"NSRID", "SDXM", "QSRQ", "ZZRQ"}) {
      IPtr<IColumnInfo> column;
      // A column missing from the configuration is passed over and does not fail the set-up.
      if (!FColumnInfos->FindByFieldName(name, column) || !column) continue;
      column->SetIsKey(true);
      column->SetIsItemKey(true);
    }
    return 0;
  });
}

int32_t TTaxTDHYManager::DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) {
  return GuardedOp("TTaxTDHYManager.DoNewTaxItem", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::DoNewTaxItem(item, sdxm) != 0) return -1;
    // The base can succeed without delivering a row; there is then nothing to date.
    if (!item) return 0;
    // The year comes from the new row's own income month: a row of 201503 is dated 2014-01-01 to
    // 2014-12-31.
    const std::string year = GetSettlementYear(item->GetSDYF());
    item->SetQSRQ(StrToDateValue(year + "-01-01"));
    item->SetZZRQ(StrToDateValue(year + "-12-31"));
    return 0;
  });
}

int32_t TTaxTDHYManager::DoVerifyObject(ITaxItem* item, std::string&, std::string&) {
  return GuardedOp("TTaxTDHYManager.DoVerifyObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!item) throw rtl::Exception("数据对象为空！");
    // The current income month is excluded, so a row already stored in this month, such as the one
    // being saved again, does not count as its own duplicate. The period must match on both dates
    // exactly.
    const std::string sql = FormatQuoted(
        "SELECT SDYF FROM %s WHERE KJYWRID=%d AND NSRID=%q AND SDYF<>%q AND QSRQ=%q and ZZRQ=%q",
        {TableName(), AgentId(), item->GetNSRID(), CurrentSDYF(),
         rtl::FormatDateTime("yyyy-mm-dd", item->GetQSRQ()),
         rtl::FormatDateTime("yyyy-mm-dd", item->GetZZRQ())});
    IPtr<IDBQuery> query = OpenQuery(sql, "TTaxTDHYManager.DoVerifyObject");
    // A query that fails refuses the row too, since the absence of a duplicate is then not
    // established.
    if (!query) {
      FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
      return -1;
    }
    if (query->Eof()) return 0;
    // Several months may match; the message names the one in the first record.
    const std::string month =
        Acquire(GetBaseFuncs)->FormatMonth(FirstFieldText(query.Get()), "yyyy年MM月");
    FErrorInfo->SetErrorFmt(kErrMessage, "纳税人的特定行业年薪数据在[%s]已经录入！", {month});
    return -1;
  });
}

int32_t TTaxTDHYManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                          int32_t option, std::string& templateFile,
                                          std::string& layoutFile, std::string& printerSetFile,
                                          IPtr<IStringList>& extra) {
  return GuardedOp("TTaxTDHYManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoSetPrintParams(items, params, option, templateFile,
                                                        layoutFile, printerSetFile, extra);
    if (r != 0) return r;
    // Set after the base has run, so that this layout replaces the one the base chose. The other
    // outputs stay as the base left them.
    layoutFile = ReportFile("rpt_tshyxj.xml");
    return 0;
  });
}

int32_t TTaxTDHYManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface*, bool) {
  return GuardedOp("TTaxTDHYManager.DoUpdateTaxItemBasicData", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<ITaxItemTDHY> row = Supports<ITaxItemTDHY>(item);
    if (!row) throw rtl::Exception("数据对象不是特定行业工资薪金数据！");
    // The year follows the manager's current month, not the dates in the row.
    const std::string year = GetSettlementYear(CurrentSDYF());

    IPtr<ITaxZCGZXJManager> wages;
    GetZCGZXJManager(wages);
    if (!wages) throw rtl::Exception("无法取得[正常工资薪金所得]管理对象！");
    // A condition of this fill alone: the manager's own condition is its
    // user's filter, which this fill must neither inherit nor change.
    IPtr<ITaxQueryCondition> condition;
    wages->NewQueryCondition(condition);
    condition->SetNSRID(row->GetNSRID());
    condition->SetSDYF_Q("");
    condition->SetSDYF_Z("");
    // The monthly rows are sought within the whole settlement year, 1 January to 31 December, for
    // this taxpayer alone.
    condition->SetQSRQ(StrToDateValue(year + "-01-01"));
    condition->SetZZRQ(StrToDateValue(year + "-12-31"));
    condition->SetPreciseQuery(true);
    IPtr<ITaxItems> found;
    wages->NewTaxItems(found);

    // A row that already has income is left entirely as it is, its tax included, so entered
    // figures are not overwritten. An income of 0 counts as not filled.
    if (row->GetSRE_CJ() > Currency()) return 0;
    if (wages->LoadObjects(found, true, false, condition.Get(), nullptr, nullptr) != 0) {
      FErrorInfo->SetErrorFmt(kErrQueryTaxpayerData,
                              "查询纳税人[%s]证照号码[%s]的[%s]相关信息出错。",
                              {row->GetXM(), row->GetZZHM(), Caption()});
      return -1;
    }
    const int32_t count = found->GetCount();
    // Without monthly rows the amounts in the row stay as they are and just the tax is computed
    // from them.
    if (count == 0) {
      row->CalcTax("");
      return 0;
    }

    // Exact sums in four-decimal fixed point.
    Currency sre, ylbx, ylobx, sybx, zfgjj, qt, mssd, sqkcxmhj, msxmhj, fykcbz, zykcjze, yjse;
    for (int32_t i = 0; i < count; ++i) {
      IPtr<ITaxItem> record;
      found->GetTaxItem(i, record);
      IPtr<ITaxItemZCGZXJ> wage = Supports<ITaxItemZCGZXJ>(record);
      // Records that do not offer the regular-wage interface add nothing to the sums.
      if (!wage) continue;
      sre += wage->GetSRE();
      ylbx += wage->GetYLBX();
      ylobx += wage->GetYLOBX();
      sybx += wage->GetSYBX();
      zfgjj += wage->GetZFGJJ();
      qt += wage->GetQT();
      mssd += wage->GetMSSD();
      sqkcxmhj += wage->GetSQKCXMHJ();
      msxmhj += wage->GetMSXMHJ();
      fykcbz += wage->GetFYKCBZ();
      zykcjze += wage->GetZYKCJZE();
      // The tax withheld month by month is the tax already paid of the year.
      yjse += wage->GetYNSE();
    }
    // The sums go into FSRE_CJ, the field the computation starts from: twelve months of 5000 give
    // 60000. All amounts must be set before CalcTax below, which derives the taxable income and
    // the tax from them.
    row->SetSRE_CJ(sre);
    row->SetYLBX(ylbx);
    row->SetYLOBX(ylobx);
    row->SetSYBX(sybx);
    row->SetZFGJJ(zfgjj);
    row->SetQT(qt);
    row->SetMSSD(mssd);
    // This total and the next are provisional: the row's computation rebuilds both, with the
    // housing fund limited to its cap.
    row->SetSQKCXMHJ(sqkcxmhj);
    row->SetMSXMHJ(msxmhj);
    // The monthly standards add up to a yearly one, for instance 12 * 3500 = 42000, which is the
    // scale the row's check expects with its limit of twelve monthly standards.
    row->SetFYKCBZ(fykcbz);
    row->SetZYKCJZE(zykcjze);
    row->SetYJSE(yjse);
    // The row holds the list from here on, so the monthly rows remain reachable through it after
    // this fill returns.
    row->SetZCGZXJItems(found.Get());
    // A full year of monthly rows: the standard and the months are given.
    if (count == 12) row->SetTagValue("COL_READONLY", "FYKCBZ|QSYFQ|QSYFZ");
    row->CalcTax("");
    return 0;
  });
}

int32_t TTaxTDHYManager::DoFilterNsr(INsrItem* nsrItem, std::string& fieldName,
                                     const std::string& sdyf) {
  return GuardedOp("TTaxTDHYManager.DoFilterNsr", FErrorInfo.Get(), [&]() -> int32_t {
    if (!nsrItem) throw rtl::Exception("纳税人对象为空！");
    // An empty month stands for the manager's current one, and the base filter and the change
    // record below both use the month resolved here.
    const std::string month = sdyf.empty() ? CurrentSDYF() : sdyf;
    // The tests run from the general to the particular and the first failure ends them, so the
    // error left behind belongs to the first condition not met.
    if (TTaxItemManager::DoFilterNsr(nsrItem, fieldName, month) != 0) return -1;
    IPtr<INsrChangeList> changes;
    nsrItem->GetBDItems(changes);
    IPtr<INsrChangeRecord> record;
    // Employment is judged by the change record of the month in question, so a taxpayer can pass
    // for one month and fail for another. Having no record for the month is a refusal.
    if (!changes || !changes->FindBySDYF(month, record) || !record) {
      FErrorInfo->SetErrorFmt(kErrNoChangeRecord, "未找到纳税人[%s]的[%s]月份的变动信息。",
                              {nsrItem->GetNSRID(), month});
      return -1;
    }
    if (!record->GetSFGY()) {
      fieldName = "SFGY";
      FErrorInfo->SetError(kErrMustBeEmployee, "纳税人需为[雇员]。");
      return -1;
    }
    // Unlike employment, this mark is read from the taxpayer and does not depend on the month. No
    // field name is set for it.
    if (!nsrItem->IsSpecialIndustry()) {
      FErrorInfo->SetError(kErrNotSpecialIndustry,
                           "特定行业纳税人才能填写特定行业全年一次收入报表。");
      return -1;
    }
    return 0;
  });
}

// Adds to the list without emptying it first, so entries the caller already has are kept.
int32_t TTaxTDHYManager::GetNsrListFromDB(rtl::THashedStringList& list, const std::string& sdyf,
                                          const std::string&, IProgressView* progress) {
  return GuardedOp("TTaxTDHYManager.GetNsrListFromDB", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<ISBInfo> sb = Acquire(GetSBInfo);
    const std::string current = sb->GetSDYF();
    // A month of blanks counts as empty and is replaced by the open declaration's month.
    const std::string year = GetSettlementYear(rtl::Trim(sdyf).empty() ? current : sdyf);
    // A row qualifies when its period covers the whole year, so one that starts earlier or ends
    // later is found as well.
    const std::string sql =
        FormatQuoted("SELECT NSRID FROM %s WHERE KJYWRID=%d AND CBBZ=%d AND QSRQ<=%q AND ZZRQ>=%q",
                     {TableName(), AgentId(), sb->GetCBBZ(), year + "-01-01", year + "-12-31"});
    IPtr<IDBQuery> query = OpenQuery(sql, "TTaxTDHYManager.GetNsrListFromDB");
    if (!query) {
      FErrorInfo->SetErrorFmt(kErrQueryMonthRows, "查询[%s]表[%s]所得月份的明细数据出错。",
                              {TableName(), current});
      return -1;
    }
    const int32_t rows = query->RecordCount();
    view->SetMax(rows);
    // The loop ends at the counted number of rows or at the end of the data, whichever comes
    // first, so a count that is too high does not read past the last record.
    for (int32_t i = 0; i < rows && !query->Eof(); ++i) {
      view->SetPosition(i);
      view->SetText(
          rtl::Format("正在校验[%s]所得月份的明细数据[%d/%d]，请稍等", {current, i + 1, rows}));
      plat_ProcessMessages();
      // The identifier must be read before Next moves the cursor to the following record.
      list.Add(FirstFieldText(query.Get()));
      query->Next();
    }
    return 0;
  });
}

// ---------------------------------------------------------------- unit

namespace {

// Three registrations make the unit usable: income code 0106 with its item and manager classes,
// then the manager class under its interface identifier, once as a service and once as a manager.
void TDHYMgrImplInit() {
  RegisterTaxItemClass("0106", &TTaxItemTDHY::ClassInfo, &TTaxTDHYManager::ClassInfo);
  RegisterServiceClassByGUID(ITaxTDHYManager::IID, &TTaxTDHYManager::ClassInfo);
  RegisterManagerClass(ITaxTDHYManager::IID, &TTaxTDHYManager::ClassInfo);
}

// Removes the same three keys that the start-up procedure added; a registration added there needs
// its counterpart here.
void TDHYMgrImplFinal() {
  UnregisterTaxItemClass("0106");
  UnregisterServiceClassByGUID(ITaxTDHYManager::IID);
  UnregisterManagerClass(ITaxTDHYManager::IID);
}

}  // namespace

// Just queues the two procedures. The classes are registered when the start-up procedure runs, not
// by this call.
void TDHYMgrImplUnitLoad() {
  AddInitProc(&TDHYMgrImplInit);
  AddFinalProc(&TDHYMgrImplFinal);
}

}  // namespace tax
