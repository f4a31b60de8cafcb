/*
 * Loads, edits, saves, imports, exports and prints the dividend rows of table VKGXHLMXB, and keeps
 * the open month's declaration record in step with them. The manager is the entry point: Init
 * readies the record and the columns, LoadObject and ImportObject fill a row list, and SaveObject
 * writes a list and then reads the month back from the table to refresh the record. Cell texts are
 * mapped through one column list, which leads from a caption to a property of the row or, for
 * display, on to the row's linked company. The manager's operations share one error object, so an
 * inner step reports to the same place as the operation that called it.
 */
#include "report/f_VKGXHLTaxImpl.h"

#include <algorithm>
#include <set>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ExcelIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "platform/plat.h"
#include "report/f_VKGXHLCompImpl.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

using vkgxhl::ColumnOfCaption;
using vkgxhl::FieldMoney;
using vkgxhl::FieldText;

namespace {

// Used to find or create the declaration record and to label its table entry. GetReportCode in the
// header returns the same literal on its own, so the two have to change together.
const char* const kReportCode = "SB0639";
// These three captions are compared with == against the captions of an import rule, so they must
// match exactly, without extra blanks.
const char* const kStockCodeCaption = "股票代码";
const char* const kTaxableCaption = "应纳税所得额";
const char* const kTaxCaption = "应纳税额";

// The company register's manager; raises when it cannot be had (the
// accessor has logged why).
IPtr<IVKGXHLCompManager> CompManager() {
  IPtr<IVKGXHLCompManager> manager;
  GetVKGXHLCompManager(manager);
  if (!manager) throw rtl::Exception("创建岚溪股息红利报表管理接口失败。");
  return manager;
}

// How the save log names a row.
std::string Subject(IVKGXHLTaxItem* item) { return rtl::Format("明细[%s]", {item->GetWYID()}); }

// YNSSDE := SRE x JSBL / 100 and YNSE := YNSSDE x SL / 100, rounded to cents.
rtl::Currency Percent(IBaseFuncs* funcs, rtl::Currency value, rtl::Currency percent) {
  // The product is formed in long double and rounded once, at the end: 33.33 at 20 percent is
  // 6.666 and becomes 6.67.
  return rtl::Currency::FromLD(funcs->RoundTo(value.ToLD() * percent.ToLD() / 100, 2));
}

// The number of a rate text: "20.00%", "20%", "20" and "12.5" are percents;
// a number of at most 1 written without "%" ("0.2") is a fraction. Empty for
// a text that holds no number.
std::string RateText(const std::string& text) {
  // Has to be noted before the sign is stripped, because it decides below whether a small number
  // is a fraction.
  const bool percentSign = text.find('%') != std::string::npos;
  const std::string number = rtl::Trim(rtl::ReplaceAll(text, "%", ""));
  long double value = 0;
  // The empty result lets SetValueFromText tell "no number" from a rate of 0.
  if (!rtl::TryStrToFloat(number, value)) return std::string();
  // "0.2" becomes 20 and a bare "1" becomes 100, while "1%" stays 1 and "12.5" stays 12.5.
  if (!percentSign && value <= 1) value *= 100;
  std::string formatted;
  Acquire(GetBaseFuncs)->FormatAmount(value, 2, formatted);
  return formatted;
}

}  // namespace

// ---------------------------------------------------------------- TVKGXHLTaxItem

const TClassInfo TVKGXHLTaxItem::ClassInfo =
    MakeClassInfo<TVKGXHLTaxItem, TBusinessObject, IVKGXHLTaxItem>("TVKGXHLTaxItem",
                                                                   &TVKGXHLTaxItem::Props);

// The names in this table are what a column's property name is matched against in GetDisplayText
// and SetValueFromText. QYID goes through accessors instead of the bare field, so that reading it
// can take the id from the linked company.
const TPropList* TVKGXHLTaxItem::Props() {
  using T = TVKGXHLTaxItem;
  // Built on the first call and kept until the program ends, since callers receive a pointer to
  // it. It starts from the base class's properties.
  static const TPropList table = TPropTableBuilder<T>(TBusinessObject::Props())
                                     .Int32("KJYWRID", &T::FKJYWRID)
                                     .Text("WYID", &T::FWYID)
                                     .TextAccessor("QYID", &T::QYIDValue, &T::SetQYID)
                                     .Text("SDQJ", &T::FSDQJ)
                                     .Text("SDYF", &T::FSDYF)
                                     .Text("SDXM", &T::FSDXM)
                                     .Money("SRE", &T::FSRE)
                                     .Money("JSBL", &T::FJSBL)
                                     .Text("JSBLCode", &T::FJSBLCode)
                                     .Money("YNSSDE", &T::FYNSSDE)
                                     .Money("SL", &T::FSL)
                                     .Money("YNSE", &T::FYNSE)
                                     .Build();
  return &table;
}

void TVKGXHLTaxItem::Create() {
  TBusinessObject::Create();
  FWYID = vkgxhl::NewRowID();
  FSDXM = Acquire(GetSDXMCodeDict)->GetLXGXHLCode();
  FSDYF = Acquire(GetSBInfo)->GetSDYF();
  // The year is the first four characters of the month text, which gives the length that Verify
  // demands of SDQJ.
  FSDQJ = rtl::Utf8Copy(FSDYF, 1, 4);
  IPtr<IJSBLCodeDict> ratios;
  GetJSBLCodeDict(ratios);
  // The ratio and its code both come from the dictionary's default, because the number drives the
  // calculation and the code drives the displayed name.
  FJSBL = ratios->GetDefaultRatio();
  ratios->GetDefaultCode(FJSBLCode);
  // Rates are held as percents, not fractions: 20 here means 20%, as Percent divides by 100.
  FSL = rtl::Currency::FromInt(20);
  FKJYWRID = AgentId();
}

// Const for callers, yet it may fill the mutable FQYID. Once an id is held, linking another
// company with SetComp does not change it; the id is taken from the link again only after SetQYID
// has been given an empty text.
std::string TVKGXHLTaxItem::QYIDValue() const {
  if (FQYID.empty() && FComp) FQYID = FComp->GetWYID();
  return FQYID;
}

void TVKGXHLTaxItem::AssignFrom(IBusinessObject* source) {
  TBusinessObject::AssignFrom(source);
  IPtr<IVKGXHLTaxItem> row = Supports<IVKGXHLTaxItem>(source);
  if (!row) throw rtl::Exception("不支持的接口：来源不是股息红利明细数据。");
  // The company link is not in the property table, so it has to be carried over separately. Both
  // rows then point to the same company object.
  row->GetComp(FComp);
}

// The order matters, because the tax is taken from the taxable income just computed and already
// rounded. With SRE 1000, JSBL 50 and SL 20, YNSSDE becomes 500 and YNSE becomes 100.
int32_t TVKGXHLTaxItem::CalcTax() {
  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  FYNSSDE = Percent(funcs.Get(), FSRE, FJSBL);
  FYNSE = Percent(funcs.Get(), FYNSSDE, FSL);
  return 0;
}

// Returns 0 for a row that passes, or -1 with the property name and message of one problem. An
// income of zero or less ends the check at once. The two checks on SDQJ both run, so the later
// message wins: "24" reports the length, "20a4" reports that it is no year, and "abc" fails both
// and reports the latter.
int32_t TVKGXHLTaxItem::Verify(std::string& field, std::string& msg, const std::string&) {
  if (FSRE.Raw() <= 0) {
    field = "SRE";
    msg = "收入额不能小于等于0。";
    return -1;
  }
  int32_t result = 0;
  // Counts characters, not bytes, so full-width digits are not measured by their encoded length.
  if (rtl::Utf8Length(FSDQJ) != 4) {
    field = "SDQJ";
    msg = "所得期间长度不为4。";
    result = -1;
  }
  int32_t year = 0;
  if (!rtl::TryStrToInt(FSDQJ, year)) {
    field = "SDQJ";
    msg = "所得期间必须为年。";
    result = -1;
  }
  return result;
}

// ---------------------------------------------------------------- TVKGXHLTaxItems

const TClassInfo TVKGXHLTaxItems::ClassInfo =
    MakeClassInfo<TVKGXHLTaxItems, TItems, IVKGXHLTaxItems>("TVKGXHLTaxItems");

// ---------------------------------------------------------------- TVKGXHLTaxManager

const TClassInfo TVKGXHLTaxManager::ClassInfo =
    MakeClassInfo<TVKGXHLTaxManager, TBusinessObject, IVKGXHLTaxManager>("TVKGXHLTaxManager");

void TVKGXHLTaxManager::Create() {
  TBusinessObject::Create();
  // The leading ::tax:: on the next line picks the free function; inside this class the plain name
  // would find the member NewItems, which makes lists of dividend rows.
  IPtr<IItems> columns;
  ::tax::NewItems(columns);
  FColumnInfos = Supports<IColumnInfos>(columns);
  if (!FColumnInfos) throw rtl::Exception("主程序未提供列信息列表。");
  // Init and the other guarded operations are handed this object, so it has to exist before the
  // first of them runs.
  NewErrorInfo(FErrorInfo);
  FInitialized = FColumnsLoaded = false;
}

void TVKGXHLTaxManager::NewItem(IPtr<IVKGXHLTaxItem>& item) {
  item = New<IVKGXHLTaxItem, TVKGXHLTaxItem>();
}

void TVKGXHLTaxManager::NewItems(IPtr<IVKGXHLTaxItems>& items) {
  items = New<IVKGXHLTaxItems, TVKGXHLTaxItems>();
}

// Runs Init on first use. The caller receives the manager's own list, not a copy, so a change made
// to it affects later display, import, export and print.
void TVKGXHLTaxManager::GetColumnInfos(IPtr<IColumnInfos>& columns) {
  if (!FInitialized) Init("", 0);
  columns = FColumnInfos;
}

// Prepares the manager and may be run again. Reset clears only FInitialized, so the next Init
// looks up the declaration record afresh but does not read the column file a second time. Neither
// parameter is used.
int32_t TVKGXHLTaxManager::Init(const std::string&, int32_t) {
  return GuardedOp("TVKGXHLTaxManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    // Only in this mode does Init look for or create a declaration record; in other modes it just
    // sees to the columns.
    if (Acquire(GetGlobalAccess)->GetModeCode() == "0") {
      // The open month's declaration record of the form, made when missing.
      IPtr<ISBInfo> sb;
      GetSBInfo(sb);
      IPtr<ISBRecords> records;
      sb->GetSBRecords(records);
      if (!records) throw rtl::Exception("主程序未提供申报记录。");
      IPtr<ISBRecord> record;
      // The record is identified by month and form code together; a negative index means the month
      // has none yet.
      const int32_t index = records->IndexOf(sb->GetSDYF(), kReportCode);
      if (index >= 0) {
        records->GetItem(index, record);
        sb->SetCurrentRecord(record.Get());
      } else {
        // The tests run from left to right and stop at the first failure, so SaveRecord is reached
        // only with a record that was really added.
        if (records->Add(kReportCode, "", 1, 0, 0, 0, record) != 0 || !record ||
            sb->SaveRecord(record.Get(), true, 0) != 0) {
          IPtr<IErrorInfo> reason;
          sb->GetErrorInfo(reason);
          // The host's own reason is taken first, and the general message below fills in only when
          // the host gave none.
          FErrorInfo->Assign(reason.Get());
          if (FErrorInfo->GetMessage().empty())
            FErrorInfo->SetError(kErrHostError, "创建股息红利报表的申报记录失败。");
          return -1;
        }
        sb->Refresh();
        sb->SetCurrentRecord(record.Get());
      }
    }
    // A missing or refused column file fails the register: without its
    // columns an export or print would report success and write nothing.
    if (!FColumnsLoaded) {
      if (!vkgxhl::LoadColumnFile(FColumnInfos.Get(), "VKGXHLTax", "股息红利", FErrorInfo.Get()))
        return -1;
      FColumnsLoaded = true;
    }
    // Set last, so that an early return above leaves the manager uninitialised and the next
    // operation tries Init again.
    FInitialized = true;
    return 0;
  });
}

// ---------------------------------------------------------------- cell texts

void TVKGXHLTaxManager::GetDisplayText(IVKGXHLTaxItem* item, const std::string& caption,
                                       std::string& text) {
  // Cleared first, so an unknown caption or a missing row gives an empty cell instead of the
  // caller's old text.
  text.clear();
  IPtr<IColumnInfo> column = ColumnOfCaption(FColumnInfos.Get(), caption);
  if (!column || !item) return;
  const std::string name = column->GetPropName();
  // The row's own property comes first; the company is asked only for names the row does not have.
  if (item->HasProp(name)) {
    item->GetPropTextByName(name, text);
    // The sign also protects small rates on the way back in: "0.50%" is read by RateText as 0.5,
    // whereas a bare "0.50" would be read as 50. The ratio, in contrast, is replaced by the
    // dictionary name of its code.
    if (rtl::SameText(name, "SL"))
      text += "%";
    else if (rtl::SameText(name, "JSBL"))
      text = Acquire(GetJSBLCodeDict)->GetNameByCode(item->GetJSBLCode());
    return;
  }
  // A column of the linked company.
  IPtr<IVKGXHLCompItem> comp;
  // This is null for a row whose company was not found when it was loaded.
  item->GetComp(comp);
  CompManager()->GetDisplayText(comp.Get(), caption, text);
}

// The counterpart of GetDisplayText for a typed or imported cell. Rate and ratio texts are
// translated into the number the property holds; other texts are passed on as they are. A caption
// outside the column list changes nothing.
void TVKGXHLTaxManager::SetValueFromText(IVKGXHLTaxItem* item, const std::string& caption,
                                         const std::string& text) {
  IPtr<IColumnInfo> column = ColumnOfCaption(FColumnInfos.Get(), caption);
  if (!column || !item) return;
  const std::string name = column->GetPropName();
  std::string value = text;
  if (rtl::SameText(name, "SL")) {
    // An empty cell keeps the row's rate; a text that is no number reaches
    // the property as it is and is refused there.
    if (rtl::Trim(text).empty()) return;
    const std::string rate = RateText(text);
    value = rate.empty() ? text : rate;
  } else if (rtl::SameText(name, "JSBL")) {
    // The ratio's display name; an empty cell keeps the row's ratio, a name
    // the dictionary lacks is refused rather than read as ratio 0.
    if (rtl::Trim(text).empty()) return;
    IPtr<IJSBLCodeDict> ratios;
    GetJSBLCodeDict(ratios);
    // The name is checked before the row is touched, so a refused name leaves both ratio and code
    // as they were.
    const std::string code = ratios->GetCodeByName(text);
    if (code.empty()) throw rtl::EConvertError(rtl::Format("计税比例[%s]不存在。", {text}));
    Acquire(GetBaseFuncs)->FormatAmount(ratios->GetRatioByName(text), 2, value);
    // Code and ratio are replaced together, because GetDisplayText shows the name of the code
    // while the calculation uses the ratio.
    item->SetJSBLCode(code);
  }
  item->SetPropTextByName(name, value);
}

// ---------------------------------------------------------------- load

void TVKGXHLTaxManager::FillItem(IVKGXHLTaxItem* item, IDBFields* fields,
                                 IVKGXHLCompItems* companies) {
  // Amounts are taken as stored and not recalculated, so figures that were entered or imported
  // survive a load.
  item->SetKJYWRID(vkgxhl::FieldInt(fields, "KJYWRID"));
  item->SetWYID(FieldText(fields, "WYID"));
  item->SetQYID(FieldText(fields, "QYID"));
  item->SetSDQJ(FieldText(fields, "SDQJ"));
  item->SetSDYF(FieldText(fields, "SDYF"));
  item->SetSDXM(FieldText(fields, "SDXM"));
  item->SetSRE(FieldMoney(fields, "SRE"));
  item->SetJSBL(FieldMoney(fields, "JSBL"));
  // The table calls this column JSBLDM, while the property is JSBLCode; the insert and update
  // statements make the same switch.
  item->SetJSBLCode(FieldText(fields, "JSBLDM"));
  item->SetYNSSDE(FieldMoney(fields, "YNSSDE"));
  item->SetSL(FieldMoney(fields, "SL"));
  item->SetYNSE(FieldMoney(fields, "YNSE"));
  IPtr<IVKGXHLCompItem> comp;
  // Relies on QYID having been set above. When no company matches, the row keeps its stored id but
  // has no link.
  if (companies) companies->FindByWYID(item->GetQYID(), comp);
  item->SetComp(comp.Get());
}

// An empty sdyf loads the open agent's rows of every month. The filter is applied here to each row
// read and not in the SQL, because it looks at the linked company's QYMC, GPDM and NSRBM. Returns
// 0, or -1 when the query or a read fails.
int32_t TVKGXHLTaxManager::LoadObject(IPtr<IVKGXHLTaxItems>& items, const std::string& sdyf,
                                      const std::string& filter, IProgressView* view) {
  return GuardedOp("TVKGXHLTaxManager.LoadObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) NewItems(items);
    // The caller's list object is reused and its former rows are dropped. If a later read fails,
    // the rows added up to then stay in it.
    items->Clear();
    const std::string sql =
        sdyf.empty()
            ? FormatQuoted("SELECT * FROM VKGXHLMXB WHERE KJYWRID = %d", {AgentId()})
            : FormatQuoted("SELECT * FROM VKGXHLMXB WHERE SDYF = %q AND KJYWRID = %d",
                           {sdyf, AgentId()});
    IPtr<IDBQuery> query = vkgxhl::OpenQuery(sql);
    if (!query) {
      FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
      return -1;
    }
    // No rows is a success with an empty list, reached before the company register is loaded or
    // any progress is shown.
    if (query->Eof()) return 0;
    IPtr<IVKGXHLCompItems> companies;
    // All companies are taken here, whereas an import takes GetValidItems, so a stored row can
    // keep its link to a company that is no longer valid.
    CompManager()->GetAllItems(companies);
    const int32_t count = query->RecordCount();
    IPtr<IProgressView> progress = ProgressOrDefault(view);
    progress->Show();
    progress->SetRangeMax(count);
    // Closes the progress display on every way out, including the early return for a failed read.
    TFinally finish([&] { progress->Finish(); });
    IPtr<IDBFields> fields;
    // Fetched once before the loop; the same object gives the values of whichever record the query
    // stands on.
    query->GetFields(fields);
    // A plain substring test that respects case: "0012" matches "600123".
    auto contains = [&](const std::string& value) {
      return value.find(filter) != std::string::npos;
    };
    for (int32_t n = 1; !query->Eof(); ++n) {
      progress->SetPosition(n);
      progress->SetText(rtl::Format("正在加载数据[%d/%d]", {n, count}));
      IPtr<IVKGXHLTaxItem> item;
      NewItem(item);
      FillItem(item.Get(), fields.Get(), companies.Get());
      IPtr<IVKGXHLCompItem> comp;
      item->GetComp(comp);
      // With a filter set, a row without a linked company is left out, as there is nothing to
      // compare.
      if (filter.empty() || (comp && (contains(comp->GetQYMC()) || contains(comp->GetGPDM()) ||
                                      contains(comp->GetNSRBM()))))
        items->Add(item.Get());
      // A false result here means a failed read, not the end of the data; the end is seen by Eof
      // in the loop condition.
      if (!query->Next()) {
        FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
        return -1;
      }
    }
    return 0;
  });
}

// ---------------------------------------------------------------- save

bool TVKGXHLTaxManager::DoInsertObject(IVKGXHLTaxItem* item, std::string& reason) {
  // Starts false, so only a write that ran to its end can count as done.
  bool ok = false;
  GuardedOp("TVKGXHLTaxManager.DoInsertObject", FErrorInfo.Get(), [&]() -> int32_t {
    // The values have to stay in the order of the column list, since nothing but position ties
    // them together.
    const std::string sql = FormatQuoted(
        "INSERT INTO VKGXHLMXB (KJYWRID, WYID, QYID, SDQJ, SDYF, SDXM, SRE, JSBL, JSBLDM, "
        "YNSSDE, SL, YNSE) VALUES (%d, %q, %q, %q, %q, %q, %f, %f, %q, %f, %f, %f)",
        {item->GetKJYWRID(), item->GetWYID(), item->GetQYID(), item->GetSDQJ(), item->GetSDYF(),
         item->GetSDXM(), item->GetSRE(), item->GetJSBL(), item->GetJSBLCode(),
         item->GetYNSSDE(), item->GetSL(), item->GetYNSE()});
    DebugLogFmt("新增SQL:%s", {sql});
    ok = vkgxhl::WriteOneRow(sql, Subject(item), "新增", reason);
    return 0;
  });
  return ok;
}

// KJYWRID appears twice with different sources: SET writes the row's own value, WHERE compares
// with the open agent. WYID identifies the row and is itself never changed.
bool TVKGXHLTaxManager::DoUpdateObject(IVKGXHLTaxItem* item, std::string& reason) {
  bool ok = false;
  GuardedOp("TVKGXHLTaxManager.DoUpdateObject", FErrorInfo.Get(), [&]() -> int32_t {
    // Only a row of the open agent is changed.
    const std::string sql = FormatQuoted(
        "UPDATE VKGXHLMXB SET KJYWRID = %d, QYID = %q, SDQJ = %q, SDYF = %q, SDXM = %q, SRE = "
        "%f, JSBL = %f, JSBLDM = %q, YNSSDE = %f, SL = %f, YNSE = %f WHERE WYID = %q AND "
        "KJYWRID = %d",
        {item->GetKJYWRID(), item->GetQYID(), item->GetSDQJ(), item->GetSDYF(), item->GetSDXM(),
         item->GetSRE(), item->GetJSBL(), item->GetJSBLCode(), item->GetYNSSDE(), item->GetSL(),
         item->GetYNSE(), item->GetWYID(), AgentId()});
    DebugLogFmt("更新SQL:%s", {sql});
    ok = vkgxhl::WriteOneRow(sql, Subject(item), "修改", reason);
    return 0;
  });
  return ok;
}

// Only WYID is read from the row, so its other fields may differ from what is stored.
bool TVKGXHLTaxManager::DoDeleteObject(IVKGXHLTaxItem* item, std::string& reason) {
  bool ok = false;
  GuardedOp("TVKGXHLTaxManager.DoDeleteObject", FErrorInfo.Get(), [&]() -> int32_t {
    const std::string sql = FormatQuoted("DELETE FROM VKGXHLMXB WHERE WYID = %q AND KJYWRID = %d",
                                         {item->GetWYID(), AgentId()});
    DebugLogFmt("删除SQL:%s", {sql});
    ok = vkgxhl::WriteOneRow(sql, Subject(item), "删除", reason);
    return 0;
  });
  return ok;
}

// Brings the record of the host's open month up to date, even when the rows just saved belong to
// another month.
bool TVKGXHLTaxManager::UpdateDeclarationRecord(IProgressView* view) {
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  const std::string sdyf = sb->GetSDYF();
  IPtr<ISBRecords> records;
  sb->GetSBRecords(records);
  IPtr<ISBRecord> record;
  // A month without a declaration record has nothing to refresh, which counts as success.
  if (!records || !records->Find(sdyf, kReportCode, record) || !record) return true;
  // The record takes the month as it is stored now, whatever this save
  // changed of it.
  IPtr<IVKGXHLTaxItems> month;
  // The list pointer is still empty, so LoadObject creates the list. The empty filter matters,
  // because the count and total below must cover the whole month.
  if (LoadObject(month, sdyf, "", view) != 0) {
    FErrorInfo->SetErrorFmt(kErrQueryFailed,
                            "重新加载[%s]月份的股息红利明细数据失败，未能更新申报记录。", {sdyf});
    return false;
  }
  std::string key;
  GetEntryKey(key);
  IPtr<ISBTables> tables;
  record->GetTables(tables);
  IPtr<ISBTable> table;
  // Without a table list the index is -1 and the entry is created below.
  const int32_t index = tables ? tables->IndexOf(key) : -1;
  if (index >= 0) tables->GetItem(index, table);
  // An entry already found is overwritten, so repeated saves do not pile up entries in the record.
  if (!table && (record->AddTable(key, table) != 0 || !table))
    throw rtl::Exception("申报记录不能增加股息红利报表的明细。");
  table->SetSDYF(sdyf);
  table->SetBBLB(kReportCode);
  table->SetKey(key);
  table->SetState(1);
  // Count and total come from the same reloaded list and therefore agree with each other.
  table->SetRowCount(month->GetCount());
  table->SetTotalSRE(StatisticSRE(month.Get()));
  if (sb->SaveRecord(record.Get(), true, 0) != 0) {
    IPtr<IErrorInfo> reason;
    sb->GetErrorInfo(reason);
    FErrorInfo->Assign(reason.Get());
    if (FErrorInfo->GetMessage().empty())
      FErrorInfo->SetError(kErrHostError, "保存股息红利报表的申报记录失败。");
    return false;
  }
  return true;
}

// Applies one save type to the whole list, then refreshes the declaration record and writes a log.
// A row that fails is counted and noted while the loop goes on, so a result of -1 can still mean
// that other rows were written.
int32_t TVKGXHLTaxManager::SaveObject(IVKGXHLTaxItems* items, const std::string& saveType,
                                      IProgressView* view) {
  return GuardedOp("TVKGXHLTaxManager.SaveObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) return -1;
    if (!FInitialized) Init("", 0);
    vkgxhl::TSaveCounters c;
    std::string failures;
    const int32_t count = items->GetCount();
    IPtr<IProgressView> progress = ProgressOrDefault(view);
    progress->BeginGroup();
    progress->SetRangeMax(100);
    {
      // Writing the rows fills the first half of the bar; the reload for the declaration record
      // fills the second.
      progress->BeginPhase(0, 50);
      TFinally endPhase([&] { progress->EndPhase(); });
      progress->Start("正在保存数据", count, vkgxhl::kProgressTitle);
      // This guard is declared after the phase guard and so runs before it: progress finishes
      // first, then the phase ends.
      TFinally finish([&] { progress->Finish(); });
      for (int32_t i = 0; i < count; ++i) {
        progress->SetPosition(i);
        // Lets the platform handle waiting messages, so the window keeps responding during a long
        // save.
        plat_ProcessMessages();
        IPtr<IVKGXHLTaxItem> item;
        items->GetItem(i, item);
        if (!item) continue;
        std::string reason;
        // Counts one outcome. The Do... call is an argument of tally and is finished before its
        // body runs, so reason is already filled when it is appended here.
        auto tally = [&](bool ok, int32_t& done, int32_t& failed) {
          if (ok) {
            ++done;
          } else {
            ++failed;
            failures += "\r\n" + reason;
          }
        };
        if (saveType == vkgxhl::kSaveInsert)
          tally(DoInsertObject(item.Get(), reason), c.inserted, c.insertFailed);
        else if (saveType == vkgxhl::kSaveUpdate)
          tally(DoUpdateObject(item.Get(), reason), c.updated, c.updateFailed);
        else if (saveType == vkgxhl::kSaveDelete)
          tally(DoDeleteObject(item.Get(), reason), c.deleted, c.deleteFailed);
      }
    }
    {
      progress->BeginPhase(50, 100);
      TFinally endPhase([&] { progress->EndPhase(); });
      TFinally finish([&] { progress->Finish(); });
      // Runs even when some rows failed, because the record is counted from what the table holds
      // now.
      if (!UpdateDeclarationRecord(progress.Get())) return -1;
    }
    vkgxhl::WriteLogFile(vkgxhl::SaveSummary(count, c) + "\r\n" + failures, FErrorInfo.Get());
    // Rows that could not be written fail the save; the log names them.
    return c.AnyFailed() ? -1 : 0;
  });
}

// ---------------------------------------------------------------- statistics

int32_t TVKGXHLTaxManager::StatisticCompCount(IVKGXHLTaxItems* items) {
  // Ids are put in upper case so that spelling does not split a company: "a1", "A1" and "B2" count
  // as 2. Rows without any company id share the empty id and add one between them.
  std::set<std::string> companies;
  GuardedOp("TVKGXHLTaxManager.StatisticCompCount", FErrorInfo.Get(), [&]() -> int32_t {
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<IVKGXHLTaxItem> item;
      items->GetItem(i, item);
      if (item) companies.insert(rtl::UpperCase(item->GetQYID()));
    }
    return 0;
  });
  return static_cast<int32_t>(companies.size());
}

// One loop serves the three totals; the getter is passed as a member pointer and called through
// the row's interface. Empty list entries are skipped.
rtl::Currency TVKGXHLTaxManager::Sum(const char* name, IVKGXHLTaxItems* items,
                                     rtl::Currency (IVKGXHLTaxItem::*getter)()) {
  rtl::Currency total;
  GuardedOp(name, FErrorInfo.Get(), [&]() -> int32_t {
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<IVKGXHLTaxItem> item;
      items->GetItem(i, item);
      if (item) total += (item.Get()->*getter)();
    }
    return 0;
  });
  return total;
}

// Also supplies the total that UpdateDeclarationRecord puts into the declaration record.
rtl::Currency TVKGXHLTaxManager::StatisticSRE(IVKGXHLTaxItems* items) {
  return Sum("TVKGXHLTaxManager.StatisticSRE", items, &IVKGXHLTaxItem::GetSRE);
}

rtl::Currency TVKGXHLTaxManager::StatisticYNSSDE(IVKGXHLTaxItems* items) {
  return Sum("TVKGXHLTaxManager.StatisticYNSSDE", items, &IVKGXHLTaxItem::GetYNSSDE);
}

// Adds the amounts held in the rows and does not tax the total again. Three rows of 6.67 give
// 20.01, although 20% of their joint 99.99 would round to 20.00.
rtl::Currency TVKGXHLTaxManager::StatisticYNSE(IVKGXHLTaxItems* items) {
  return Sum("TVKGXHLTaxManager.StatisticYNSE", items, &IVKGXHLTaxItem::GetYNSE);
}

// ---------------------------------------------------------------- import

int32_t TVKGXHLTaxManager::ImportObject(IPtr<IVKGXHLTaxItems>& items, IImportInfo* info,
                                        IProgressView* view) {
  return GuardedOp("TVKGXHLTaxManager.ImportObject", FErrorInfo.Get(), [&]() -> int32_t {
    // A list passed in is not cleared, so imported rows are added behind those already there,
    // unlike in LoadObject.
    if (!items) NewItems(items);
    if (!vkgxhl::CheckImportRequest(info, FErrorInfo.Get())) return -1;
    return DOImportObject(items, info, view);
  });
}

// Supplies ImportSheet with two callbacks. checkRule studies the captions and sets stockCol,
// hasTaxable and hasTax; row reads them for each line, so it depends on checkRule having run
// first. Rows only go into the list here; SaveObject is what writes them to the table.
int32_t TVKGXHLTaxManager::DOImportObject(IPtr<IVKGXHLTaxItems>& items, IImportInfo* info,
                                          IProgressView* view) {
  return GuardedOp("TVKGXHLTaxManager.DOImportObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!FInitialized && Init("", 0) != 0) return -1;
    // The stock code is required; the taxable income and the tax are
    // computed unless the file gives them (the last column of each counts).
    int32_t stockCol = -1;
    bool hasTaxable = false, hasTax = false;
    auto checkRule = [&](const vkgxhl::TImportRule& rule) {
      for (size_t k = 0; k < rule.captions.size(); ++k) {
        if (rule.captions[k] == kStockCodeCaption) stockCol = static_cast<int32_t>(k);
        if (rule.captions[k] == kTaxableCaption) hasTaxable = true;
        if (rule.captions[k] == kTaxCaption) hasTax = true;
      }
      // The column index doubles as the flag: it stays -1 until the stock code caption has been
      // seen, and 0 is a valid column.
      if (stockCol >= 0) return true;
      FErrorInfo->SetErrorFmt(kErrRequiredImportColumn, "[%s]为必导入列，请重新选择。",
                              {kStockCodeCaption});
      return false;
    };
    IPtr<IVKGXHLCompItems> companies;
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    auto row = [&](IFileCells* sheet, int32_t r, const vkgxhl::TImportRule& rule,
                   std::string& log) {
      // The companies are fetched at the first row and kept for the rest of the import.
      if (!companies) {
        CompManager()->GetValidItems(companies);
        if (!companies) throw rtl::Exception("查询上市公司信息失败！");
      }
      IPtr<IVKGXHLTaxItem> item;
      NewItem(item);
      // r counts from 0, while the log counts rows from 1: r = 4 is reported as row 5.
      std::string prefix = rtl::Format("行:%d ", {r + 1});
      auto set = [&](const std::string& caption, const std::string& text) {
        if (FColumnInfos->IndexOf(caption) != -1) SetValueFromText(item.Get(), caption, text);
      };
      if (!vkgxhl::FillImportRow(rule, sheet, r, stockCol, set, prefix, log)) return false;
      const std::string stockCode = rtl::Trim(sheet->GetText(stockCol, r));
      IPtr<IVKGXHLCompItem> comp;
      // Only valid companies were fetched, so an unknown code and an invalid company end in the
      // same message.
      companies->FindByGPDM(stockCode, comp);
      if (!comp) {
        vkgxhl::NoteImportRow(
            log, prefix, rtl::Format("股票代码为[%s]的企业不存在或状态为[无效]。", {stockCode}));
        return false;
      }
      // The new row has no id of its own yet, so this link is also what gives it its QYID.
      item->SetComp(comp.Get());
      // Must come before the tax, which builds on it. If the file gives a taxable income of 600
      // but no tax, the tax at rate 20 is 120, whatever income and ratio would have produced.
      if (!hasTaxable) item->SetYNSSDE(Percent(funcs.Get(), item->GetSRE(), item->GetJSBL()));
      if (!hasTax) item->SetYNSE(Percent(funcs.Get(), item->GetYNSSDE(), item->GetSL()));
      // A row is kept only when it passes its own check.
      std::string field, message;
      if (item->Verify(field, message, "") != 0) {
        vkgxhl::NoteImportRow(log, rtl::Format("行:%d ", {r + 1}), message);
        return false;
      }
      items->Add(item.Get());
      return true;
    };
    return vkgxhl::ImportSheet(info, view, FErrorInfo.Get(), checkRule, row);
  });
}

// ---------------------------------------------------------------- export

int32_t TVKGXHLTaxManager::ExportObject(IExportInfo* info, IProgressView* view) {
  return GuardedOp("TVKGXHLTaxManager.ExportObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!info) return -1;
    IPtr<IInterface> data;
    info->GetData(data);
    // The data object has to be a list of this unit's own class; otherwise the export ends with
    // -1.
    TVKGXHLTaxItems* list = vkgxhl::RequestList<TVKGXHLTaxItems>(data.Get(), FErrorInfo.Get());
    if (!list || !vkgxhl::CheckExportFileType(info, FErrorInfo.Get())) return -1;
    return DoExportObject(list, info->GetFileName(), view);
  });
}

int32_t TVKGXHLTaxManager::DoExportObject(TVKGXHLTaxItems* items, const std::string& fileName,
                                          IProgressView* view) {
  return GuardedOp("TVKGXHLTaxManager.DoExportObject", FErrorInfo.Get(), [&]() -> int32_t {
    // The columns come from Init, so a failure there ends the export before the file name is
    // passed on.
    if (!FInitialized && Init("", 0) != 0) return -1;
    auto text = vkgxhl::CellTexts<IVKGXHLTaxItem>(this, items);
    IPtr<IProgressView> progress = ProgressOrDefault(view);
    return vkgxhl::ExportToSheet(FColumnInfos.Get(), items->GetCount(), text, false, fileName,
                                 progress.Get(), FErrorInfo.Get());
  });
}

// ---------------------------------------------------------------- print

int32_t TVKGXHLTaxManager::PrintObject(IPrintInfo* info, IProgressView* view) {
  return GuardedOp("TVKGXHLTaxManager.PrintObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!info) return -1;
    // Drops an earlier message, so that what the error object holds afterwards belongs to this
    // print request.
    FErrorInfo->Clear();
    IPtr<IInterface> data;
    info->GetData(data);
    TVKGXHLTaxItems* list = vkgxhl::RequestList<TVKGXHLTaxItems>(data.Get(), FErrorInfo.Get());
    if (!list) return -1;
    // Any mode other than 0 asks for direct printing.
    return DoPrintObject(list, info->GetMode() != 0, view);
  });
}

int32_t TVKGXHLTaxManager::DoPrintObject(TVKGXHLTaxItems* items, bool direct,
                                         IProgressView* view) {
  return GuardedOp("TVKGXHLTaxManager.DoPrintObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!FInitialized && Init("", 0) != 0) return -1;
    // Both callbacks capture by reference and are meant to be used only while PrintRegister runs.
    // This one returns an empty pointer when the data set could not be built.
    auto build = [&] {
      IPtr<IMemDataSet> dataSet;
      DoCreatePrintDataSet(items, view, dataSet);
      return dataSet;
    };
    auto setParams = [&](IStringList* params, std::string& ravFile, std::string& xmlFile,
                         std::string& printerSetFile) {
      return DoSetPrintParams(items, params, ravFile, xmlFile, printerSetFile);
    };
    return vkgxhl::PrintRegister(items->GetCount(), build, setParams, direct, FErrorInfo.Get());
  });
}

void TVKGXHLTaxManager::DoCreatePrintDataSet(TVKGXHLTaxItems* items, IProgressView* view,
                                             IPtr<IMemDataSet>& dataSet) {
  // Emptied first, so a failure below cannot leave the caller with an older data set.
  dataSet = nullptr;
  GuardedOp("TVKGXHLTaxManager.DoCreatePrintDataSet", FErrorInfo.Get(), [&]() -> int32_t {
    // The ratio prints as its name, as the register shows it.
    auto asText = [](IColumnInfo* column) { return rtl::SameText(column->GetPropName(), "JSBL"); };
    IPtr<IProgressView> progress = ProgressOrDefault(view);
    dataSet = vkgxhl::BuildPrintDataSet(FColumnInfos.Get(), items->GetCount(),
                                        vkgxhl::RowObjects<IVKGXHLTaxItem>(items),
                                        vkgxhl::CellTexts<IVKGXHLTaxItem>(this, items), asText,
                                        progress.Get());
    return 0;
  });
}

// Only the number of rows is taken from the list; the file names travel back to PrintRegister
// through the reference parameters.
int32_t TVKGXHLTaxManager::DoSetPrintParams(TVKGXHLTaxItems* items, IStringList* params,
                                            std::string& ravFile, std::string& xmlFile,
                                            std::string& printerSetFile) {
  return GuardedOp("TVKGXHLTaxManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    vkgxhl::SetRegisterPrintParams(items->GetCount(), "rpt_VKGXHLTax.xml", params, ravFile,
                                   xmlFile, printerSetFile);
    return 0;
  });
}

// ---------------------------------------------------------------- unit

namespace {

void VKGXHLTaxImplInit() {
  // Ties the interface id to the class description, so the manager can be requested by interface
  // without naming the class. The shut-down procedure must use the same id to remove it.
  RegisterServiceClassByGUID(IVKGXHLTaxManager::IID, &TVKGXHLTaxManager::ClassInfo);
}

void VKGXHLTaxImplFinal() { UnregisterServiceClassByGUID(IVKGXHLTaxManager::IID); }

}  // namespace

// Only queues the two procedures and registers nothing itself, so it has to be called before the
// start-up procedures are run.
void VKGXHLTaxImplUnitLoad() {
  AddInitProc(&VKGXHLTaxImplInit);
  AddFinalProc(&VKGXHLTaxImplFinal);
}

}  // namespace tax
