/*
 * Implements the managers of the wage-type tax categories: who may have a record, what it starts
 * with, when it may be saved or deleted, and how its figures follow the taxpayer's wage rows. The
 * two wage managers, codes 0101 and 0102, push changed wages into bonus, early-retirement and
 * annuity rows through TWageDependents. In a list save the before hook looks for dependent rows
 * and loads them, the row hook refuses deletes that would orphan them, and the after hook
 * refreshes, recomputes and stores them. The bonus manager stands alone, while seven further
 * categories share one base class driven by a table. The init and final procedures at the end
 * register and withdraw the item and manager classes.
 */
#include "categories/f_GZXJMgrImpl.h"

#include <set>
#include <unordered_map>
#include <vector>

#include "categories/f_GZXJItemImpl.h"
#include "core/f_ErrorCode.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "platform/plat.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

constexpr const char* kCRLF = "\r\n";
constexpr const char* kRelatedRowsText =
    "系统存在与[%s]工资薪金相关的[%s]明细数据，不能删除。\r\n可能还存在其它相关数据，请检查！";

int32_t CurrentCBBZ() { return Acquire(GetSBInfo)->GetCBBZ(); }

// Finishes a started progress view on every way out and lets the host's
// message loop run once.
class TFinishProgress {
 public:
  // The view is borrowed, not owned, so the pointer that owns it must be declared before this
  // object. Locals are destroyed in reverse order, which lets Finish run while the view still
  // exists.
  explicit TFinishProgress(IProgressView* view) : view_(view) {}
  ~TFinishProgress() {
    view_->Finish();
    ProcessMessages();
  }
  // A copy would finish the same view a second time.
  TFinishProgress(const TFinishProgress&) = delete;
  TFinishProgress& operator=(const TFinishProgress&) = delete;

 private:
  IProgressView* view_;
};

std::string TagOf(ITaxItem* item, const char* key) {
  std::string value;
  item->GetTagValue(key, value);
  return value;
}

// A read cursor on sql; null when the statement does not open.
IPtr<IDBQuery> OpenQuery(const std::string& sql) {
  // Two failures are kept apart here. Getting no query object at all is an exception, while a
  // statement that does not open gives null, which callers must test for and turn into their own
  // error text. An opened cursor stands on its first row or at Eof.
  IPtr<IDBQuery> query;
  if (Acquire(GetDBMechanism)->NewQuery(false, query) != 0 || !query)
    throw rtl::Exception("创建数据库查询失败！");
  return query->OpenSQL(sql) ? query : nullptr;
}

// Null stands for both a missing field collection and an index the row does not have, so a caller
// that needs a value must choose its own default.
IPtr<IDBField> FieldAt(IDBQuery* query, int32_t index) {
  IPtr<IDBFields> fields;
  IPtr<IDBField> field;
  if (query->GetFields(fields) != 0 || !fields || !fields->GetField(index, field)) return nullptr;
  return field;
}

// A missing field reads as empty text, so a caller that needs a number has to supply a fallback,
// as GetTotalRS does with StrToIntDef.
std::string FieldText(IDBQuery* query, int32_t index) {
  IPtr<IDBField> field = FieldAt(query, index);
  return field ? field->AsString() : std::string();
}

// "_yyyy0101_yyyy1231" of the calendar year of income month sdyf: the period
// part of an annual bonus record's key.
std::string YearPeriodOf(const std::string& sdyf) {
  // Income month 202403 gives "_20240101_20241231". The text starts with an underscore so that it
  // can be appended directly to NSRID_SDXM.
  const rtl::TDateTime first = Acquire(GetBaseFuncs)->FirstDayOfMonth(sdyf);
  int year = 0, month = 0, day = 0;
  rtl::DecodeDate(first, year, month, day);
  return "_" + rtl::FormatDateTime("yyyymmdd", rtl::EncodeDate(year, 1, 1)) + "_" +
         rtl::FormatDateTime("yyyymmdd", rtl::EncodeDate(year, 12, 31));
}

std::string ErrorTextOf(IErrorInfo* error) { return error ? error->GetErrorMsg() : std::string(); }

// Copies the item's error object into error.
void AssignItemError(ITaxItem* item, IErrorInfo* error) {
  IPtr<IErrorInfo> itemError;
  item->GetErrorInfo(itemError);
  error->Assign(itemError.Get());
}

// Turns a missing manager into an exception that names the category, so callers can use the
// returned pointer without a null test.
IPtr<ITaxItemManager> AsManager(IPtr<ITaxItemManager> manager, const char* what) {
  if (!manager) throw rtl::Exception(std::string("无法取得[") + what + "]管理对象！");
  return manager;
}

// Adapts the typed accessors, each of which fills a pointer of its own interface, to the common
// manager interface. The template argument is deduced from the accessor, so call sites pass just
// its address and the name for the error text.
template <class I>
IPtr<ITaxItemManager> ManagerOf(void (*accessor)(IPtr<I>&), const char* what) {
  IPtr<I> manager;
  accessor(manager);
  return AsManager(IPtr<ITaxItemManager>(manager), what);
}

std::string CaptionOf(ITaxItemManager* manager) {
  std::string caption;
  manager->GetCaption(caption);
  return caption;
}

std::string TableOf(ITaxItemManager* manager) {
  std::string table;
  manager->GetTableName(table);
  return table;
}

std::string SDXMTextOf(ITaxItemManager* manager) {
  std::string text;
  manager->GetSDXMText(text);
  return text;
}

// The positions of each taxpayer's rows in a list, by upper-cased NSRID, in
// list order.
using TNsrIndex = std::unordered_map<std::string, std::vector<int32_t>>;

// A null list gives an empty index. Lookups must upper-case the NSRID as well: rows with a1, B2
// and A1 give "A1" the positions 0 and 2 and "B2" the position 1. The positions hold only while
// the list is neither reordered nor shortened.
TNsrIndex IndexByNSRID(ITaxItems* items) {
  TNsrIndex index;
  const int32_t n = items ? items->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    IPtr<ITaxItem> item;
    items->GetTaxItem(i, item);
    if (item) index[rtl::UpperCase(item->GetNSRID())].push_back(i);
  }
  return index;
}

// A change list of one dependent category: each refreshed row once.
struct TChangeList {
  // Starts as null, so the category's manager has to create the list before the first Add.
  IPtr<ITaxItems> Items;
  // Compares rows by object identity. The pointers are not counted; the rows stay alive because
  // the dependents' own Rows lists hold them while changes are being collected.
  std::set<ITaxItem*> Held;
  void Add(ITaxItem* item) {
    if (Held.insert(item).second) Items->AddTaxItem(item);
  }
};

// The usability of a taxpayer for the wage family: the frame's test, then an
// employee in the month's change record. sdyf empty means the open month.
int32_t FilterEmployee(TTaxItemManager& manager, IErrorInfo* error, INsrItem* nsrItem,
                       std::string& fieldName, const std::string& sdyf) {
  // The tests run from general to specific: the frame's test, the presence of a change record,
  // then SFGY. fieldName is set here just for the employee refusal, so that the caller can point
  // at the field concerned. Callers add their nationality rules after this one returns 0.
  const std::string month = sdyf.empty() ? CurrentSDYF() : sdyf;
  // The frame's test finds the month's record; it is not looked up again.
  IPtr<INsrChangeRecord> record;
  if (manager.FilterNsrOfMonth(nsrItem, fieldName, month, record) != 0) return -1;
  if (!record) {
    error->SetErrorFmt(kErrNoChangeRecord, "未找到纳税人[%s]的[%s]月份的变动信息。",
                       {nsrItem->GetNSRID(), month});
    return -1;
  }
  if (!record->GetSFGY()) {
    fieldName = "SFGY";
    error->SetError(kErrMustBeEmployee, "纳税人需为[雇员]。");
    return -1;
  }
  return 0;
}

// Reads the taxpayer's wage rows of the month through wages into found:
// from source (an item list) when useSource and it is given, else from the
// database; of the open declaration's state, or of any when anyState. 0, or
// -1 with 2002035 in error.
int32_t ReadWageRows(ITaxItemManager* wages, ITaxItem* item, IInterface* source, bool useSource,
                     IPtr<ITaxItems>& found, IErrorInfo* error, bool anyState = false) {
  // Asks for exactly one taxpayer: the precise flag belongs with the NSRID. A result of 0 does not
  // promise rows, so callers have to look at the count of found and report missing wages
  // themselves.
  IPtr<ITaxQueryCondition> condition;
  wages->NewQueryCondition(condition);
  condition->SetNSRID(item->GetNSRID());
  condition->SetPreciseQuery(true);
  // -1: rows of every declaration state.
  if (anyState) condition->SetCBBZ(-1);
  wages->NewTaxItems(found);
  auto fail = [&] {
    error->SetErrorFmt(kErrQueryTaxpayerData, "查询纳税人[%s]证照号码[%s]的[%s]相关信息出错。",
                       {item->GetXM(), item->GetZZHM(), CaptionOf(wages)});
    return -1;
  };
  // A given source is searched first, so wage rows held in memory can be used before the stored
  // ones are asked for. A source that is no item list is a programming mistake and throws, unlike
  // a failed search, which returns -1.
  if (useSource && source) {
    IPtr<ITaxItems> sourceItems = Supports<ITaxItems>(source);
    if (!sourceItems) throw rtl::Exception("数据来源不是纳税数据列表！");
    if (wages->QueryObjects(found, sourceItems.Get(), false, false, condition.Get(), nullptr) != 0)
      return fail();
  }
  // Reached with an empty list either because no source was used or because the source had no row
  // of this taxpayer. The database is therefore the fallback in both cases, and rows found in the
  // source are not mixed with stored ones.
  if (found->GetCount() == 0 &&
      wages->LoadObjects(found, true, false, condition.Get(), nullptr, nullptr) != 0)
    return fail();
  return 0;
}

// The save filter of a category whose records are kept once per taxpayer,
// income item and period: NSRID_SDXM followed by period (the period part of
// the records' keys) for every stored row of the open month, of the change
// table for a correction and of one revision when XZCS names it. 0, or -1
// with the error set; a revision that is no integer is refused rather than
// pasted into the statement.
int32_t LoadKeyFilter(TTaxItemManager& manager, const std::string& saveParams,
                      const std::string& period, rtl::THashedStringList& filter,
                      IProgressView* progress, IErrorInfo* error) {
  // The table depends on the kind of save. A plain save reads the category's own table; a
  // non-empty SAVEBG switches to the change table, and XZCS is looked at in that case alone.
  // Without XZCS all revisions in the change table contribute keys.
  std::string table = manager.TableName();
  int32_t revision = 0;
  bool byRevision = false;
  if (!ParamValue(saveParams, "SAVEBG").empty()) {
    manager.GetBGTableName(table);
    const std::string text = ParamValue(saveParams, "XZCS");
    if (!text.empty()) {
      if (!rtl::TryStrToInt(rtl::Trim(text), revision)) {
        error->SetErrorFmt(kErrMessage, "修正次数[%s]不是有效的整数！", {text});
        return -1;
      }
      byRevision = true;
    }
  }
  std::string sql = FormatQuoted("SELECT %s FROM %s WHERE KJYWRID=%d AND SDYF=%q AND CBBZ=%d ",
                                 {"NSRID, SDXM", table, AgentId(), CurrentSDYF(), CurrentCBBZ()});
  // The statement above ends in a space, so this condition can be appended as it stands.
  if (byRevision) sql += FormatQuoted("AND XZCS=%d ", {revision});
  IPtr<IDBQuery> query = OpenQuery(sql);
  if (!query) {
    error->SetError(kErrQueryFailed, "查询数据库信息失败！");
    return -1;
  }
  const int32_t rows = query->RecordCount();
  IPtr<IProgressView> view = ProgressOrDefault(progress);
  view->Start("正在加载保存过滤器", rows, "进度");
  TFinishProgress finish(view.Get());
  // Cleared only after the statement has opened, so a return of -1 above leaves the caller's
  // filter as it was.
  filter.Clear();
  for (int32_t i = 0; !query->Eof(); ++i) {
    ProcessMessages();
    view->SetPosition(i);
    view->SetText(rtl::Format("正在加载保存过滤器[%d/%d]", {i + 1, rows}));
    // The columns are read by position, so the order "NSRID, SDXM" in the statement matters. With
    // NSRID N1, item 0103 and the period of 2024, the entry is "N1_0103_20240101_20241231". It has
    // to equal the record's key character for character, including the date format, or the stored
    // row is not recognised.
    filter.Add(FieldText(query.Get(), 0) + "_" + FieldText(query.Get(), 1) + period);
    // A failed step throws instead of ending the loop, because a filter cut short would make
    // stored records look new.
    if (!query->Next()) throw rtl::Exception(query->GetErrorText());
  }
  return 0;
}

// Whether the taxpayer has a row in another month of the open year (the
// once-a-year rules of the bonus and the early-retirement compensation): 1
// with the earliest such month in month, 0 without, -1 with 2002007 in
// error when the query fails.
int32_t RowInOtherMonthOfYear(const std::string& table, const std::string& nsrid,
                              std::string& month, IErrorInfo* error) {
  // Income months are six-digit texts, so comparing them as text orders them by time. With 202405
  // open, the range is 202401 to 202412 without 202405, which takes in later months as well as
  // earlier ones. The statement has no condition on CBBZ, so rows of any declaration state count.
  const std::string sdyf = CurrentSDYF();
  const std::string year = sdyf.substr(0, 4);
  IPtr<IDBQuery> query = OpenQuery(FormatQuoted(
      "SELECT 1, SDYF FROM %s WHERE KJYWRID=%d AND NSRID=%q AND SDYF<>%q AND SDYF>=%q AND "
      "SDYF<=%q ORDER BY SDYF",
      {table, AgentId(), nsrid, sdyf, year + "01", year + "12"}));
  if (!query) {
    error->SetError(kErrQueryFailed, "查询数据库信息失败！");
    return -1;
  }
  if (query->Eof()) return 0;
  // Column 0 is the constant 1, so the month is column 1. The ordering makes the first row the
  // earliest month, and further rows are not read.
  month = FieldText(query.Get(), 1);
  return 1;
}

// The print layout of a category: the frame's parameters, then the layout
// file in the host's report-template directory.
int32_t CategoryPrintParams(int32_t frameResult, const char* layout, std::string& layoutFile) {
  // Callers write the frame's call as the first argument, so it has already filled the parameters
  // and file names when this body runs. On success the frame's layoutFile is replaced; on failure
  // it is left as the frame set it. Directory and file name are joined as they stand, without
  // adding a separator.
  if (frameResult != 0) return -1;
  layoutFile = Acquire(GetAppPaths)->GetReportDir() + layout;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- TWageDependents

IPtr<ITaxItemManager> TWageDependents::Manager(TKind kind) {
  // Looks the manager up again on each call and does not keep it. The result is never null: an
  // unknown kind and a manager that cannot be obtained both throw.
  switch (kind) {
    case dkQNYCXJJ:
      return ManagerOf(&GetQNYCXJJManager, "全年一次性奖金收入");
    case dkNTYCXBC:
      return ManagerOf(&GetNTYCXBCManager, "内退一次性补偿金");
    case dkQYNJ:
      return ManagerOf(&GetQYNJManager, "企业年金");
    default:
      throw rtl::Exception("不支持的相关明细数据类型！");
  }
}

// Supplies the names for error texts without asking the managers, so it also works when a manager
// cannot be reached. The foreign flag changes the wording of one category only. An unknown kind
// gives empty text here, where Manager throws.
std::string TWageDependents::CategoryName(TKind kind, bool foreign) {
  switch (kind) {
    case dkQNYCXJJ:
      return "全年一次性奖金收入";
    case dkNTYCXBC:
      return foreign ? "内退一次性补偿" : "内退一次性补偿金";
    case dkQYNJ:
      return "企业年金";
    default:
      return std::string();
  }
}

// Answers true when a dependent row exists and also when that could not be found out, since
// wrongly answering false would leave dependents unguarded and stale. With report the reason is
// put into error; without it the answer is given silently. Exceptions end here and become true, so
// callers need no handler of their own.
bool TWageDependents::Check(const char* className, const std::string& wageTable,
                            const std::string& sdyf, ITaxItem* item, bool report,
                            IErrorInfo* error) {
  const std::string name = std::string(className) + ".CheckNeedUpdateBasicData";
  TTraceScope trace(name.c_str());
  try {
    std::string condition;
    // The two conditions apply CBBZ to different tables. For one taxpayer it filters the dependent
    // rows themselves. For a whole month it filters the wage rows, and a dependent row counts when
    // a wage row of the same agent, taxpayer and month exists. The alias a in the second form is
    // the one given to the dependent table in the statement below.
    if (item)
      condition = FormatQuoted("WHERE KJYWRID=%d AND SDYF=%q AND CBBZ=%d AND NSRID=%q ",
                               {AgentId(), sdyf, CurrentCBBZ(), item->GetNSRID()});
    else
      condition = FormatQuoted(
          "WHERE KJYWRID=%d AND SDYF=%q AND EXISTS (SELECT 1 FROM %s z WHERE "
          "a.KJYWRID=z.KJYWRID AND a.NSRID=z.NSRID AND a.SDYF=z.SDYF AND z.CBBZ=%d) ",
          {AgentId(), sdyf, wageTable, CurrentCBBZ()});
    for (TKind kind : {dkQNYCXJJ, dkNTYCXBC, dkQYNJ}) {
      std::string table;
      Manager(kind)->GetTableName(table);
      // The tables are asked one after another and the first hit ends the search, so the error
      // text names one category even if several have rows. LIMIT 1 suffices because only existence
      // matters.
      const std::string sql = FormatQuoted("SELECT 1 FROM %s a ", {table}) + condition + "LIMIT 1";
      IPtr<IDBQuery> query = OpenQuery(sql);
      if (!query) {
        if (report)
          error->SetErrorFmt(kErrCheckRelatedRows, "系统在检查[%s]相关的[%s]明细数据时出错！",
                             {sdyf, CategoryName(kind, false)});
        return true;
      }
      if (!query->Eof()) {
        if (report)
          error->SetErrorFmt(kErrRelatedRowsExist, kRelatedRowsText,
                             {sdyf, CategoryName(kind, false)});
        return true;
      }
    }
    return false;
  } catch (...) {
    const std::string text = "[" + name + "]" + ExceptionText(std::current_exception());
    WriteLog(text);
    // A refused month delete must say why.
    if (report && error) error->SetError(kErrException, text);
    return true;
  }
}

int32_t TWageDependents::Load(IErrorInfo* error) {
  // A list is created once and reused by later saves until Release drops it. The first category
  // that cannot be read ends the loading, with its own manager's error text appended to the
  // message. GuardDelete and the after-save hooks work from these lists, so this has to run before
  // them.
  for (TKind kind : {dkQNYCXJJ, dkQYNJ, dkNTYCXBC}) {
    IPtr<ITaxItemManager> manager = Manager(kind);
    if (!Rows[kind]) manager->NewTaxItems(Rows[kind]);
    // Every stored row counts, whether or not its taxpayer is usable this
    // month: a row left out would neither guard its wage row nor be refreshed.
    if (manager->LoadObjects(Rows[kind], true, false, nullptr, nullptr, nullptr) != 0) {
      IPtr<IErrorInfo> why;
      manager->GetErrorInfo(why);
      error->SetError(kErrReadRelatedWageRows,
                      rtl::Format("获取正常薪金相关的[%s]明细数据时出错！", {CaptionOf(manager.Get())}) +
                          ErrorTextOf(why.Get()));
      return -1;
    }
  }
  return 0;
}

// Works on the lists filled by Load, so the hook for the whole list must have run before the hook
// for a single row. A category without a list is passed over. With NeedUpdate false the check
// found no dependent rows, and other save types than DELETE have nothing to guard.
int32_t TWageDependents::GuardDelete(ITaxItem* item, bool foreign, IErrorInfo* error) {
  if (!NeedUpdate || TagOf(item, "SAVETYPE") != "DELETE") return 0;
  for (TKind kind : {dkQNYCXJJ, dkNTYCXBC, dkQYNJ}) {
    if (Rows[kind] && Rows[kind]->IndexOfNSRID(item->GetNSRID()) >= 0) {
      error->SetErrorFmt(kErrRelatedRowsExist, kRelatedRowsText,
                         {CurrentSDYF(), CategoryName(kind, foreign)});
      return -1;
    }
  }
  return 0;
}

// On failure the item's error is copied first, because the log line below takes its text from
// error. Callers put a row on a change list only after this returned 0, so a row with an outdated
// tax is not saved.
int32_t TWageDependents::Recalc(ITaxItem* row, const std::string& params, IErrorInfo* error) {
  if (row->CalcTax(params) == 0) return 0;
  AssignItemError(row, error);
  DebugLogFmt("纳税人[%s]算税不正确:%s", {row->GetNSRID(), error->GetMessage()});
  return -1;
}

int32_t TWageDependents::Fire(ITaxItem* wage, ITaxItemManager* manager, const std::string& params,
                              IPtr<IErrorInfo>& error) {
  for (const TWageBasicDataEvent& event : Events) {
    if (!event) continue;
    // Taken anew before each handler. The error object is shared by the whole save, so only a
    // difference in code or text shows that this handler gave a reason; an error left by an
    // earlier step must not be taken for one.
    const int32_t codeBefore = error->GetCode();
    const std::string textBefore = error->GetMessage();
    if (event(wage, manager, params, error) == 0) continue;
    // A handler that refuses without a reason still must not leave the save
    // log standing as if the save had gone through.
    if (error->GetCode() == codeBefore && error->GetMessage() == textBefore)
      error->SetErrorFmt(kErrMessage, "纳税人[%s]的工资薪金相关数据未能更新。", {wage->GetXM()});
    // The first refusal ends the round, and handlers in later slots are not called for this wage.
    return -1;
  }
  return 0;
}

// Stores the categories one after another and stops at the first that fails, copying that
// manager's error into the caller's. Null and empty lists are skipped, which is what callers hand
// over for a category with no refreshed row.
int32_t TWageDependents::SaveChanges(IPtr<ITaxItems> changes[dkCount], IProgressView* progress,
                                     IErrorInfo* error) {
  for (TKind kind : {dkQNYCXJJ, dkNTYCXBC, dkQYNJ}) {
    ITaxItems* list = changes[kind].Get();
    if (!list || list->GetCount() == 0) continue;
    IPtr<ITaxItemManager> manager = Manager(kind);
    // The list save returning 0 is necessary but not sufficient, hence the check of the rows
    // below. When the save itself failed, ok is already false and the loop does not start.
    bool ok = manager->SaveObjects(list, "SAVETYPE=UPDATE;", progress) == 0;
    // A row the list save passed over would keep the old wage figures while
    // the wage rows change: the whole save fails instead.
    for (int32_t i = 0; ok && i < list->GetCount(); ++i) {
      IPtr<ITaxItem> row;
      list->GetTaxItem(i, row);
      ok = row && TagOf(row.Get(), "SAVERESULT") == "1";
    }
    if (!ok) {
      IPtr<IErrorInfo> why;
      manager->GetErrorInfo(why);
      error->Assign(why.Get());
      return -1;
    }
  }
  return 0;
}

void TWageDependents::Release() {
  // Drops the rows but leaves NeedUpdate and Events alone; DoReset and Destroy handle those
  // themselves.
  for (IPtr<ITaxItems>& rows : Rows) rows = nullptr;
}

// ---------------------------------------------------------------- TTaxZCGZXJManager

const TClassInfo TTaxZCGZXJManager::ClassInfo =
    MakeClassInfo<TTaxZCGZXJManager, TTaxItemManager, ITaxZCGZXJManager, ITaxWageBasicDataEvents>(
        "TTaxZCGZXJManager");

// The base Create comes first because the code list and the item init data filled here are set up
// by the frame. The code has to be the one under which this class is registered at the end, and
// GetTotalRS relies on there being exactly one.
void TTaxZCGZXJManager::Create() {
  TTaxItemManager::Create();
  FSDXMList.Add("0101");
  FItemInitData.ItemClass = &TTaxItemZCGZXJ::ClassInfo;
}

// Dependent rows, event handlers and the kept cursor are let go before the base class tears itself
// down.
void TTaxZCGZXJManager::Destroy() {
  FDeps.Release();
  for (TWageBasicDataEvent& event : FDeps.Events) event = nullptr;
  FQuery = nullptr;
  TTaxItemManager::Destroy();
}

void TTaxZCGZXJManager::GetCaption(std::string& caption) {
  caption = Acquire(GetSDXMCodeDict)->GetZCGZXJCaption();
}

// Returns 0 when the month has no row, and -1 both when it has rows and when the query fails. The
// error object tells the two apart: it is cleared at the start and stays clear when rows were
// simply found.
int32_t TTaxZCGZXJManager::NSGL_GXHSSalaryIsEmpty(const std::string& sdyf) {
  const int32_t r =
      GuardedOp("TTaxZCGZXJManager.NSGL_GXHSSalaryIsEmpty", FErrorInfo.Get(), [&]() -> int32_t {
        FErrorInfo->Clear();
        // The cursor is made on first use: the manager may be made before the
        // host's session is open.
        if (!FQuery && (Acquire(GetDBMechanism)->NewQuery(false, FQuery) != 0 || !FQuery))
          throw rtl::Exception("创建数据库查询失败！");
        const std::string sql =
            FormatQuoted("SELECT 1 FROM NSGL_GZXJB WHERE KJYWRID=%d AND SDYF = %q LIMIT 1",
                         {AgentId(), sdyf});
        if (!FQuery->OpenSQL(sql)) {
          FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
          return -1;
        }
        // The answer is read before the cursor is closed. Closing it lets the next call open the
        // same cursor with another month.
        const bool any = !FQuery->Eof();
        FQuery->Close();
        return any ? -1 : 0;
      });
  return r;
}

// An empty sdyf means the open month, and a null item asks about the whole month instead of one
// taxpayer. True can also mean that the check failed; reportErrors decides whether the reason is
// then left in the error object.
bool TTaxZCGZXJManager::CheckNeedUpdateBasicData(const std::string& sdyf, ITaxItem* item,
                                                 bool reportErrors) {
  return FDeps.Check("TTaxZCGZXJManager", TableName(), sdyf.empty() ? CurrentSDYF() : sdyf, item,
                     reportErrors, FErrorInfo.Get());
}

int32_t TTaxZCGZXJManager::Init(std::string& reserved) {
  return GuardedOp("TTaxZCGZXJManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::Init(reserved) != 0) return -1;
    // A first answer, asked without reporting so that a failing check does not turn initialisation
    // into an error. Each ordinary list save replaces it with a fresh one.
    FDeps.NeedUpdate = CheckNeedUpdateBasicData(std::string(), nullptr, false);
    return 0;
  });
}

void TTaxZCGZXJManager::DoReset() {
  GuardedOp("TTaxZCGZXJManager.DoReset", FErrorInfo.Get(), [&]() -> int32_t {
    TTaxItemManager::DoReset();
    // True is the cautious value: dependents are assumed to exist until the next ordinary list
    // save asks again and loads their rows.
    FDeps.NeedUpdate = true;
    FDeps.Release();
    return 0;
  });
}

// The guard of a whole-month delete and the loading of the dependent rows,
// shared by the two wage managers.
static int32_t WageBeforeSaveObjects(TWageDependents& deps, const char* className,
                                     const std::string& wageTable, const std::string& saveParams,
                                     IErrorInfo* error) {
  // Two kinds of save part here. DELFFYF removes a whole month, so any dependent row refuses it
  // outright with a reported reason. Other saves go on with the dependents loaded, and deletes are
  // then judged row by row in GuardDelete.
  const std::string saveType = ParamValue(saveParams, "SAVETYPE");
  if (saveType == "DELFFYF") {
    // The month the delete removes, not the one the declaration has open.
    std::string month = ParamValue(saveParams, "DELSDYF");
    if (month.empty()) month = CurrentSDYF();
    // A check that itself fails also answers true, so the month is not deleted while it is unknown
    // whether dependents exist.
    if (deps.Check(className, wageTable, month, nullptr, true, error)) return -1;
    return 0;
  }
  // Asked afresh for every save: dependent rows entered since the manager
  // was initialised must be guarded and refreshed too.
  deps.NeedUpdate = deps.Check(className, wageTable, CurrentSDYF(), nullptr, false, error);
  if (!deps.NeedUpdate) return 0;
  return deps.Load(error);
}

int32_t TTaxZCGZXJManager::DoBeforeSaveObjects(IPtr<IDBCommand>& current,
                                               IDBCommand* insertCommand,
                                               IDBCommand* updateCommand,
                                               IDBCommand* deleteCommand, ITaxItems* items,
                                               const std::string& saveParams,
                                               IProgressView* progress) {
  return GuardedOp("TTaxZCGZXJManager.DoBeforeSaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::DoBeforeSaveObjects(current, insertCommand, updateCommand, deleteCommand,
                                             items, saveParams, progress) != 0)
      return -1;
    return WageBeforeSaveObjects(FDeps, "TTaxZCGZXJManager", TableName(), saveParams,
                                 FErrorInfo.Get());
  });
}

int32_t TTaxZCGZXJManager::DoBeforeSaveObject(IPtr<IDBCommand>& current,
                                              IDBCommand* insertCommand, IDBCommand* updateCommand,
                                              IDBCommand* deleteCommand, ITaxItem* item,
                                              const std::string& saveParams,
                                              IProgressView* progress) {
  return GuardedOp("TTaxZCGZXJManager.DoBeforeSaveObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::DoBeforeSaveObject(current, insertCommand, updateCommand, deleteCommand,
                                            item, saveParams, progress) != 0)
      return -1;
    // The category names in the refusal are those for the regular wage; the manager of code 0102
    // passes true here instead.
    return FDeps.GuardDelete(item, false, FErrorInfo.Get());
  });
}

int32_t TTaxZCGZXJManager::DoAfterSaveObjects(int32_t result, IPtr<IDBCommand>& current,
                                              ITaxItems* items, const std::string& saveParams,
                                              IProgressView* progress) {
  return GuardedOp("TTaxZCGZXJManager.DoAfterSaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::DoAfterSaveObjects(result, current, items, saveParams, progress) != 0)
      return -1;
    // Without dependent rows and without handlers there is nothing to carry over, so the list is
    // not walked. Either one alone is enough to go on, since handlers are called even when no
    // refresh is needed.
    const bool refresh = FDeps.NeedUpdate;
    const bool anyEvent = FDeps.Events[0] || FDeps.Events[1] || FDeps.Events[2];
    if (!items || (!refresh && !anyEvent)) return 0;

    using K = TWageDependents;
    IPtr<ITaxItemManager> managers[K::dkCount];
    TChangeList changes[K::dkCount];
    TNsrIndex annuities;
    std::string codes[K::dkCount];
    // Holds just the wage row being processed. UpdateBasicData takes a list, so one list is
    // emptied and refilled for each wage instead of creating a new one.
    IPtr<ITaxItems> wageList;
    NewTaxItems(wageList);
    if (refresh) {
      for (K::TKind kind : {K::dkQNYCXJJ, K::dkNTYCXBC, K::dkQYNJ}) {
        managers[kind] = K::Manager(kind);
        managers[kind]->NewTaxItems(changes[kind].Items);
        // The income item text of each dependent category, needed below to build the keys under
        // which its rows are searched.
        codes[kind] = SDXMTextOf(managers[kind].Get());
      }
      annuities = IndexByNSRID(FDeps.Rows[K::dkQYNJ].Get());
    }
    std::string ownCode;
    GetSDXMText(ownCode);

    // Takes the wage figures over into one dependent row and recomputes it.
    auto refreshRow = [&](K::TKind kind, ITaxItem* row) -> int32_t {
      // Indexed by kind, so the order of the entries must match the values of TKind.
      static const TGUID* const kInterfaces[K::dkCount] = {
          &ITaxItemQNYCXJJ::IID, &ITaxItemNTYCXBC::IID, &ITaxItemQYNJ::IID};
      void* probe = nullptr;
      if (row->QueryInterface(*kInterfaces[kind], &probe) != 0 || !probe)
        throw rtl::Exception("[" + CaptionOf(managers[kind].Get()) + "]明细数据的类型不正确！");
      // The probe only asks whether the row supports the interface. QueryInterface hands out a
      // counted reference, which is given back at once, or the row would never be freed.
      static_cast<IInterface*>(probe)->Release();
      if (row->UpdateBasicData(wageList, CaptionOf(managers[kind].Get())) != 0) {
        AssignItemError(row, FErrorInfo.Get());
        return -1;
      }
      if (K::Recalc(row, saveParams, FErrorInfo.Get()) != 0) return -1;
      changes[kind].Add(row);
      return 0;
    };

    IPtr<IProgressView> view = ProgressOrDefault(progress);
    const int32_t n = items->GetCount();
    view->Start("", n, "进度");
    {
      // The inner block ends this object's life before SaveChanges starts, so the view is finished
      // here and then free for the progress of the dependent saves. A return from inside the loop
      // finishes it too.
      TFinishProgress finish(view.Get());
      for (int32_t i = 0; i < n; ++i) {
        view->SetPosition(i);
        view->SetText(rtl::Format("正在更新%s的相关明细表数据[%d/%d]，请稍等", {Caption(), i + 1, n}));
        ProcessMessages();
        IPtr<ITaxItem> item;
        items->GetTaxItem(i, item);
        IPtr<ITaxItemZCGZXJ> wage = Supports<ITaxItemZCGZXJ>(item);
        if (!wage) throw rtl::Exception("保存的数据不是正常工资薪金数据！");
        wageList->Clear();
        wageList->AddTaxItem(wage.Get());
        // Inserted and deleted rows refresh nothing; neither does a row the
        // list save could not write.
        if (TagOf(wage.Get(), "SAVETYPE") != "UPDATE" || TagOf(wage.Get(), "SAVERESULT") != "1")
          continue;

        if (refresh) {
          const std::string nsrid = wage->GetNSRID();
          // The bonus row of the wage's calendar year.
          const std::string bonusKey =
              nsrid + "_" + codes[K::dkQNYCXJJ] + YearPeriodOf(wage->GetSDYF());
          if (ITaxItems* rows = FDeps.Rows[K::dkQNYCXJJ].Get()) {
            const int32_t at = rows->IndexOfKey(bonusKey);
            IPtr<ITaxItem> row;
            if (at >= 0) rows->GetTaxItem(at, row);
            if (row && refreshRow(K::dkQNYCXJJ, row.Get()) != 0) return -1;
          }
          // The early-retirement row of the same income period.
          std::string key;
          wage->GetItemKey(key);
          // Only the income item part of the wage's key is exchanged. With the codes 0101 and
          // 0107, "_0101_" becomes "_0107_" and taxpayer and period stay as they are. The
          // underscores on both sides keep the same digits inside a longer part of the key from
          // matching.
          key = rtl::ReplaceAll(key, "_" + ownCode + "_", "_" + codes[K::dkNTYCXBC] + "_", true);
          if (ITaxItems* rows = FDeps.Rows[K::dkNTYCXBC].Get()) {
            const int32_t at = rows->IndexOfKey(key);
            IPtr<ITaxItem> row;
            if (at >= 0) rows->GetTaxItem(at, row);
            if (row && refreshRow(K::dkNTYCXBC, row.Get()) != 0) return -1;
          }
          // Every annuity row of the taxpayer: each is taxed with this wage.
          auto found = annuities.find(rtl::UpperCase(nsrid));
          if (found != annuities.end()) {
            for (int32_t at : found->second) {
              IPtr<ITaxItem> row;
              FDeps.Rows[K::dkQYNJ]->GetTaxItem(at, row);
              if (row && refreshRow(K::dkQYNJ, row.Get()) != 0) return -1;
            }
          }
        }
        // Handlers run after this wage's dependent rows were refreshed in memory and before any of
        // those rows is stored by this method.
        if (FDeps.Fire(wage.Get(), static_cast<ITaxItemManager*>(this), saveParams, FErrorInfo) !=
            0)
          return -1;
      }
    }
    if (!refresh) return 0;
    // The rows are stored only after the loop, so a refusal at any wage returns before one of them
    // is written here. The lists are passed by kind, positions 0 to 2.
    IPtr<ITaxItems> lists[K::dkCount] = {changes[0].Items, changes[1].Items, changes[2].Items};
    return K::SaveChanges(lists, view.Get(), FErrorInfo.Get());
  });
}

int32_t TTaxZCGZXJManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                            int32_t option, std::string& templateFile,
                                            std::string& layoutFile, std::string& printerSetFile,
                                            IPtr<IStringList>& extra) {
  return GuardedOp("TTaxZCGZXJManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    return CategoryPrintParams(
        TTaxItemManager::DoSetPrintParams(items, params, option, templateFile, layoutFile,
                                          printerSetFile, extra),
        "rpt_zcgzxj.xml", layoutFile);
  });
}

// Recomputes the tax of a wage record whose taxpayer data changed.
static int32_t RecalcWageItem(ITaxItem* item, const char* qualifiedName, IErrorInfo* error) {
  // A wage record is itself the origin of the wage figures, so nothing is fetched and only the tax
  // is computed. The message carries the calling method's name followed by the item's own reason,
  // if it has one.
  if (!item) throw rtl::Exception("数据对象为空！");
  if (item->CalcTax("") == 0) return 0;
  IPtr<IErrorInfo> why;
  item->GetErrorInfo(why);
  error->SetError(kErrMessage,
                  std::string("[") + qualifiedName + "]计税错误。" + ErrorTextOf(why.Get()));
  return -1;
}

// The source list and its flag are ignored, because a regular wage record takes no figures from
// another category.
int32_t TTaxZCGZXJManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface*, bool) {
  static constexpr const char* kName = "TTaxZCGZXJManager.DoUpdateTaxItemBasicData";
  return GuardedOp(kName, FErrorInfo.Get(),
                   [&]() -> int32_t { return RecalcWageItem(item.Get(), kName, FErrorInfo.Get()); });
}

int32_t TTaxZCGZXJManager::DoFilterNsr(INsrItem* nsrItem, std::string& fieldName,
                                       const std::string& sdyf) {
  return GuardedOp("TTaxZCGZXJManager.DoFilterNsr", FErrorInfo.Get(), [&]() -> int32_t {
    if (!nsrItem) throw rtl::Exception("纳税人对象为空！");
    if (FilterEmployee(*this, FErrorInfo.Get(), nsrItem, fieldName, sdyf) != 0)
      return -1;
    // The manager of code 0102 demands exactly what is refused here. An employee who passes the
    // shared test therefore fits one of the two wage categories and not both.
    if (nsrItem->HasForeignStandard()) {
      FErrorInfo->SetError(kErrMustBeChinese, "纳税人需为[中国籍]。");
      return -1;
    }
    return 0;
  });
}

void TTaxZCGZXJManager::DoSetItemDefaults(ITaxItem* item) {
  GuardedOp("TTaxZCGZXJManager.DoSetItemDefaults", FErrorInfo.Get(), [&]() -> int32_t {
    TTaxItemManager::DoSetItemDefaults(item);
    if (!item) return 0;
    IPtr<INsrItem> nsrItem;
    item->GetNsrItem(nsrItem);
    if (!nsrItem) return 0;
    IPtr<ITaxParamDict> dict;
    GetTaxParamDict(dict);
    rtl::Currency standard = dict->GetDeductionStandard();
    // The addition is made once even if both conditions hold: with a standard of 100 and an
    // addition of 20, FYKCBZ becomes 120, not 140. An item without a taxpayer object returns
    // earlier and keeps what the base class set.
    if (nsrItem->HasAdditionalDeduction() || nsrItem->HasForeignStandard())
      standard += dict->GetAdditionalDeduction();
    item->SetFYKCBZ(standard);
    return 0;
  });
}

int32_t TTaxZCGZXJManager::GetTotalRS(const std::string& sdyf, int32_t& count,
                                      const std::string&) {
  // Set before anything can fail, so an error leaves the caller with 0 and not with an old number.
  count = 0;
  return GuardedOp("TTaxZCGZXJManager.GetTotalRS", FErrorInfo.Get(), [&]() -> int32_t {
    // The statement filters by the first code alone, so a list with none or several codes is
    // refused instead of being counted in part.
    if (FSDXMList.Count() != 1) {
      WriteLog("[TTaxZCGZXJManager.GetTotalRS] FSDXMList Count 为 0");
      FErrorInfo->SetError(kErrTotalQuery, "FSDXMList Count 为 0");
      return -1;
    }
    // A taxpayer counts by his change record of the month, of this agent.
    const std::string sql = FormatQuoted(
        " Select Count(NsrId) as CountRS from  (Select distinct aa.NsrId FROM %s as aa INNER JOIN "
        "NSRJCXXBDB  as bb ON aa.KJYWRID=%d AND aa.SDYF=%q AND  aa.CBBZ=0 AND aa.SDXM=%q AND "
        "bb.SFGY = 1 AND bb.NSRZT = 0 AND  aa.NSRID = bb.NSRID AND bb.KJYWRID = aa.KJYWRID AND "
        "bb.SDYF = aa.SDYF) t ",
        {TableName(), AgentId(), sdyf, FSDXMList.Strings(0)});
    IPtr<IDBQuery> query = OpenQuery(sql);
    if (!query) {
      FErrorInfo->SetError(kErrTotalQuery, "查询人数信息出错！");
      return -1;
    }
    count = rtl::StrToIntDef(FieldText(query.Get(), 0), 0);
    return 0;
  });
}

// ---------------------------------------------------------------- TTaxWJRYGZXJManager

const TClassInfo TTaxWJRYGZXJManager::ClassInfo =
    MakeClassInfo<TTaxWJRYGZXJManager, TTaxItemManager, ITaxWJRYGZXJManager,
                  ITaxWageBasicDataEvents>("TTaxWJRYGZXJManager");

// Same set-up as the regular wage manager, with code 0102 and its own item class.
void TTaxWJRYGZXJManager::Create() {
  TTaxItemManager::Create();
  FSDXMList.Add("0102");
  FItemInitData.ItemClass = &TTaxItemWJRYGZXJ::ClassInfo;
}

void TTaxWJRYGZXJManager::Destroy() {
  FDeps.Release();
  for (TWageBasicDataEvent& event : FDeps.Events) event = nullptr;
  TTaxItemManager::Destroy();
}

void TTaxWJRYGZXJManager::GetCaption(std::string& caption) {
  caption = Acquire(GetSDXMCodeDict)->GetWJRYGZXJCaption();
}

bool TTaxWJRYGZXJManager::CheckNeedUpdateBasicData(const std::string& sdyf, ITaxItem* item,
                                                   bool reportErrors) {
  return FDeps.Check("TTaxWJRYGZXJManager", TableName(), sdyf.empty() ? CurrentSDYF() : sdyf,
                     item, reportErrors, FErrorInfo.Get());
}

int32_t TTaxWJRYGZXJManager::Init(std::string& reserved) {
  return GuardedOp("TTaxWJRYGZXJManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::Init(reserved) != 0) return -1;
    // As in the regular wage manager, this is a first answer that each ordinary list save asks for
    // again.
    FDeps.NeedUpdate = CheckNeedUpdateBasicData(std::string(), nullptr, false);
    return 0;
  });
}

int32_t TTaxWJRYGZXJManager::DoVerifyObject(ITaxItem* item, std::string& field,
                                            std::string& extra) {
  return GuardedOp("TTaxWJRYGZXJManager.DoVerifyObject", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoVerifyObject(item, field, extra);
    // The frame's refusal is handed back unchanged, and the rule on TQF is tested only on a record
    // that is otherwise valid.
    if (r != 0) return r;
    IPtr<ITaxItemWJRYGZXJ> wage = Supports<ITaxItemWJRYGZXJ>(item);
    if (!wage) throw rtl::Exception("校验的数据不是外籍人员工资薪金数据！");
    // A row that claims no TQF cannot break the rule, so the database is not asked.
    if (wage->GetTQF() == rtl::Currency()) return 0;
    const std::string saveType = TagOf(item, "SAVETYPE");
    // Deleting a row cannot add a claim, so only inserts and updates are checked.
    if (saveType != "INSERT" && saveType != "UPDATE") return 0;
    const std::string sdyf = CurrentSDYF();
    const std::string year = sdyf.substr(0, 4);
    // The months of the year in which the expense was claimed already; a
    // month with several rows is one month.
    IPtr<IDBQuery> query = OpenQuery(FormatQuoted(
        "SELECT DISTINCT SDYF FROM %s WHERE KJYWRID=%d AND NSRID=%q AND SDYF<>%q AND SDYF>=%q "
        "AND SDYF<=%q AND TQF>0 ORDER BY SDYF",
        {TableName(), AgentId(), item->GetNSRID(), sdyf, year + "01", year + "12"}));
    if (!query) {
      FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
      return -1;
    }
    std::vector<std::string> months;
    for (; !query->Eof(); query->Next()) months.push_back(FieldText(query.Get(), 0));
    // Only other months are in the list, so the row being saved would be one more. With 202405
    // open, a claim in 202401 alone lets this one pass as the second; claims in 202401 and 202403
    // refuse it as the third. Because the open month is excluded, updating its row does not count
    // that row against itself.
    if (months.size() < 2) return 0;
    std::string list;
    for (const std::string& month : months) list += (list.empty() ? "" : "、") + month;
    // Names the field for the caller, so that the refusal can be shown where the amount was
    // entered.
    field = "TQF";
    FErrorInfo->SetErrorFmt(kErrFamilyVisitTwice,
                            "项目[探亲费]按规定本年度不能减免超过两次，\r\n您已经在[%s]月份使用过，请检查！ ",
                            {list});
    return -1;
  });
}

int32_t TTaxWJRYGZXJManager::DoBeforeSaveObject(IPtr<IDBCommand>& current,
                                                IDBCommand* insertCommand,
                                                IDBCommand* updateCommand,
                                                IDBCommand* deleteCommand, ITaxItem* item,
                                                const std::string& saveParams,
                                                IProgressView* progress) {
  return GuardedOp("TTaxWJRYGZXJManager.DoBeforeSaveObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::DoBeforeSaveObject(current, insertCommand, updateCommand, deleteCommand,
                                            item, saveParams, progress) != 0)
      return -1;
    return FDeps.GuardDelete(item, true, FErrorInfo.Get());
  });
}

int32_t TTaxWJRYGZXJManager::DoAfterSaveObject(int32_t result, IPtr<IDBCommand>& current,
                                               ITaxItem* item, const std::string& saveParams,
                                               IProgressView* progress) {
  return GuardedOp("TTaxWJRYGZXJManager.DoAfterSaveObject", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r =
        TTaxItemManager::DoAfterSaveObject(result, current, item, saveParams, progress);
    if (!Supports<ITaxItemWJRYGZXJ>(item)) throw rtl::Exception("保存的数据不是外籍人员工资薪金数据！");
    return r;
  });
}

int32_t TTaxWJRYGZXJManager::DoBeforeSaveObjects(IPtr<IDBCommand>& current,
                                                 IDBCommand* insertCommand,
                                                 IDBCommand* updateCommand,
                                                 IDBCommand* deleteCommand, ITaxItems* items,
                                                 const std::string& saveParams,
                                                 IProgressView* progress) {
  return GuardedOp("TTaxWJRYGZXJManager.DoBeforeSaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::DoBeforeSaveObjects(current, insertCommand, updateCommand, deleteCommand,
                                             items, saveParams, progress) != 0)
      return -1;
    return WageBeforeSaveObjects(FDeps, "TTaxWJRYGZXJManager", TableName(), saveParams,
                                 FErrorInfo.Get());
  });
}

int32_t TTaxWJRYGZXJManager::DoAfterSaveObjects(int32_t result, IPtr<IDBCommand>& current,
                                                ITaxItems* items, const std::string& saveParams,
                                                IProgressView* progress) {
  // Differs from the regular wage manager in two ways. Dependent rows are found by taxpayer alone,
  // not by key, and the figures are set one by one here instead of through UpdateBasicData.
  return GuardedOp("TTaxWJRYGZXJManager.DoAfterSaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (TTaxItemManager::DoAfterSaveObjects(result, current, items, saveParams, progress) != 0)
      return -1;
    const bool refresh = FDeps.NeedUpdate;
    const bool anyEvent = FDeps.Events[0] || FDeps.Events[1] || FDeps.Events[2];
    if (!items || (!refresh && !anyEvent)) return 0;

    using K = TWageDependents;
    TChangeList changes[K::dkCount];
    TNsrIndex byNsr[K::dkCount];
    if (refresh) {
      for (K::TKind kind : {K::dkQNYCXJJ, K::dkNTYCXBC, K::dkQYNJ}) {
        K::Manager(kind)->NewTaxItems(changes[kind].Items);
        // All three kinds are indexed once before the loop, so each wage finds its dependents
        // without searching the loaded lists again.
        byNsr[kind] = IndexByNSRID(FDeps.Rows[kind].Get());
      }
    }

    IPtr<IProgressView> view = ProgressOrDefault(progress);
    const int32_t n = items->GetCount();
    view->Start("", n, "进度");
    {
      TFinishProgress finish(view.Get());
      for (int32_t i = 0; i < n; ++i) {
        view->SetPosition(i);
        view->SetText(rtl::Format("正在更新%s的相关明细表数据[%d/%d]，请稍等", {Caption(), i + 1, n}));
        ProcessMessages();
        IPtr<ITaxItem> item;
        items->GetTaxItem(i, item);
        IPtr<ITaxItemWJRYGZXJ> wage = Supports<ITaxItemWJRYGZXJ>(item);
        if (!wage) throw rtl::Exception("保存的数据不是外籍人员工资薪金数据！");
        if (TagOf(wage.Get(), "SAVETYPE") != "UPDATE" || TagOf(wage.Get(), "SAVERESULT") != "1")
          continue;

        if (refresh) {
          const rtl::Currency dygz = wage->GetSRE();
          // The ZYKCJZE part is taken out of the MSXMHJ total, so a total of 800 with 300 of
          // ZYKCJZE hands 500 to the dependent rows. The figures are read once for the wage and
          // shared by all its dependents.
          const rtl::Currency deductions = wage->GetMSXMHJ() - wage->GetZYKCJZE();
          const rtl::Currency standard = wage->GetFYKCBZ();
          // Every dependent row of the taxpayer takes the wage's figures.
          for (K::TKind kind : {K::dkQNYCXJJ, K::dkNTYCXBC, K::dkQYNJ}) {
            auto found = byNsr[kind].find(rtl::UpperCase(wage->GetNSRID()));
            if (found == byNsr[kind].end()) continue;
            for (int32_t at : found->second) {
              IPtr<ITaxItem> row;
              FDeps.Rows[kind]->GetTaxItem(at, row);
              if (!row) continue;
              if (kind == K::dkQNYCXJJ) {
                IPtr<ITaxItemQNYCXJJ> bonus = Supports<ITaxItemQNYCXJJ>(row);
                if (!bonus) throw rtl::Exception("全年一次性奖金收入明细数据的类型不正确！");
                bonus->SetDYGZ(dygz);
                bonus->SetDYGZJCFY(deductions);
              } else if (kind == K::dkNTYCXBC) {
                IPtr<ITaxItemNTYCXBC> comp = Supports<ITaxItemNTYCXBC>(row);
                if (!comp) throw rtl::Exception("内退一次性补偿金明细数据的类型不正确！");
                comp->SetDYGZ(dygz);
                comp->SetDYGZJCFY(deductions);
                // Only this category also takes the tax of the wage, as its YJSE.
                comp->SetYJSE(wage->GetSJYNSE());
              } else {
                IPtr<ITaxItemQYNJ> annuity = Supports<ITaxItemQYNJ>(row);
                if (!annuity) throw rtl::Exception("企业年金明细数据的类型不正确！");
                annuity->SetDYGZ(dygz);
                annuity->SetDYGZJCFY(deductions);
              }
              // Common to the three kinds. All setters must run before Recalc, which computes the
              // tax from the figures now in the row.
              row->SetFYKCBZ(standard);
              if (K::Recalc(row.Get(), saveParams, FErrorInfo.Get()) != 0) return -1;
              // If the list holds two updated wage rows of one taxpayer, the later one overwrites
              // the figures of the earlier, and the row still appears once in the change list.
              changes[kind].Add(row.Get());
            }
          }
        }
        if (FDeps.Fire(wage.Get(), static_cast<ITaxItemManager*>(this), saveParams, FErrorInfo) !=
            0)
          return -1;
      }
    }
    if (!refresh) return 0;
    // Stored after the loop for the same reason as with regular wages: a refusal at any wage
    // leaves the dependents unsaved by this method.
    IPtr<ITaxItems> lists[K::dkCount] = {changes[0].Items, changes[1].Items, changes[2].Items};
    return K::SaveChanges(lists, view.Get(), FErrorInfo.Get());
  });
}

int32_t TTaxWJRYGZXJManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                              int32_t option, std::string& templateFile,
                                              std::string& layoutFile, std::string& printerSetFile,
                                              IPtr<IStringList>& extra) {
  return GuardedOp("TTaxWJRYGZXJManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    return CategoryPrintParams(
        TTaxItemManager::DoSetPrintParams(items, params, option, templateFile, layoutFile,
                                          printerSetFile, extra),
        "rpt_wjrygzxj.xml", layoutFile);
  });
}

int32_t TTaxWJRYGZXJManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface*, bool) {
  static constexpr const char* kName = "TTaxWJRYGZXJManager.DoUpdateTaxItemBasicData";
  return GuardedOp(kName, FErrorInfo.Get(),
                   [&]() -> int32_t { return RecalcWageItem(item.Get(), kName, FErrorInfo.Get()); });
}

int32_t TTaxWJRYGZXJManager::DoFilterNsr(INsrItem* nsrItem, std::string& fieldName,
                                         const std::string& sdyf) {
  return GuardedOp("TTaxWJRYGZXJManager.DoFilterNsr", FErrorInfo.Get(), [&]() -> int32_t {
    if (!nsrItem) throw rtl::Exception("纳税人对象为空！");
    if (FilterEmployee(*this, FErrorInfo.Get(), nsrItem, fieldName, sdyf) != 0)
      return -1;
    // The counterpart of the test in the regular wage manager, which refuses these taxpayers.
    if (!nsrItem->HasForeignStandard()) {
      FErrorInfo->SetError(kErrMustBeNonChinese, "纳税人需为[非中国籍]。");
      return -1;
    }
    return 0;
  });
}

// ---------------------------------------------------------------- TTaxQNYCXJJManager

const TClassInfo TTaxQNYCXJJManager::ClassInfo =
    MakeClassInfo<TTaxQNYCXJJManager, TTaxItemManager, ITaxQNYCXJJManager>("TTaxQNYCXJJManager");

void TTaxQNYCXJJManager::Create() {
  TTaxItemManager::Create();
  FSDXMList.Add("0103");
  FItemInitData.ItemClass = &TTaxItemQNYCXJJ::ClassInfo;
}

void TTaxQNYCXJJManager::GetCaption(std::string& caption) {
  caption = Acquire(GetSDXMCodeDict)->GetQNYCXJJCaption();
}

void TTaxQNYCXJJManager::GetSDYFList(std::string& list) {
  // Emptied first and assigned only when all months are read, so a failed query or an exception
  // leaves an empty list and not a partial one.
  list.clear();
  GuardedOp("TTaxQNYCXJJManager.GetSDYFList", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    // The open agent's months only: another agent's bonus rows are none of
    // this declaration's business.
    IPtr<IDBQuery> query = OpenQuery(FormatQuoted(
        "SELECT DISTINCT(SDYF) FROM %s WHERE KJYWRID=%d ORDER BY SDYF", {TableName(), AgentId()}));
    if (!query) {
      FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
      return -1;
    }
    std::string text;
    for (; !query->Eof(); query->Next()) {
      // The line break goes between entries only, so two months give "202401", a break and
      // "202403" with nothing after the last.
      if (!text.empty()) text += kCRLF;
      text += FieldText(query.Get(), 0);
    }
    list = text;
    return 0;
  });
}

int32_t TTaxQNYCXJJManager::CreateSaveFilter(rtl::THashedStringList& filter,
                                             IProgressView* progress,
                                             const std::string& saveParams) {
  return GuardedOp("TTaxQNYCXJJManager.CreateSaveFilter", FErrorInfo.Get(), [&]() -> int32_t {
    // The key period is the whole calendar year although the rows come from the open month alone.
    // The other months of the year are dealt with in DoVerifyObject.
    return LoadKeyFilter(*this, saveParams, YearPeriodOf(CurrentSDYF()), filter, progress,
                         FErrorInfo.Get());
  });
}

int32_t TTaxQNYCXJJManager::DoVerifyObject(ITaxItem* item, std::string& field,
                                           std::string& extra) {
  return GuardedOp("TTaxQNYCXJJManager.DoVerifyObject", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoVerifyObject(item, field, extra);
    if (r != 0) return r;
    // Only an insert can add a second bonus to the year; updates and deletes concern a row that
    // already exists.
    if (TagOf(item, "SAVETYPE") != "INSERT") return 0;
    std::string month;
    const int32_t found = RowInOtherMonthOfYear(TableName(), item->GetNSRID(), month,
                                                FErrorInfo.Get());
    // Passes on both quiet outcomes at once: 0 means that no other month has a bonus, and -1 that
    // the query failed with its error already set. Only 1 goes on to the refusal.
    if (found <= 0) return found;
    const std::string year = CurrentSDYF().substr(0, 4);
    FErrorInfo->SetErrorFmt(kErrAlreadyFilled, "纳税人[%s]证照号码[%s]在[%s]年[%s]月已填写[%s]信息。",
                            {item->GetXM(), item->GetZZHM(), year,
                             month.size() >= 6 ? month.substr(4, 2) : month, Caption()});
    return -1;
  });
}

int32_t TTaxQNYCXJJManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                             int32_t option, std::string& templateFile,
                                             std::string& layoutFile, std::string& printerSetFile,
                                             IPtr<IStringList>& extra) {
  return GuardedOp("TTaxQNYCXJJManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    return CategoryPrintParams(
        TTaxItemManager::DoSetPrintParams(items, params, option, templateFile, layoutFile,
                                          printerSetFile, extra),
        "rpt_qnycxjj.xml", layoutFile);
  });
}

int32_t TTaxQNYCXJJManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                                     bool useSource) {
  return GuardedOp(
      "TTaxQNYCXJJManager.DoUpdateTaxItemBasicData", FErrorInfo.Get(), [&]() -> int32_t {
        if (!item) throw rtl::Exception("数据对象为空！");
        // The type of the identity document decides which wage category is read. The annuity
        // manager asks the taxpayer object instead.
        const bool foreign = Acquire(GetZZLXCodeDict)->IsForeignDocType(item->GetZZLX());
        IPtr<ITaxItemManager> wages =
            foreign ? ManagerOf(&GetWJRYGZXJManager, "外籍人员正常工资薪金")
                    : ManagerOf(&GetZCGZXJManager, "正常工资薪金");
        IPtr<ITaxItems> found;
        if (ReadWageRows(wages.Get(), item.Get(), source, useSource, found, FErrorInfo.Get()) != 0)
          return -1;
        // The bonus is computed together with the wage, so a taxpayer without a wage row is an
        // error here and not a wage of zero.
        if (found->GetCount() == 0) {
          FErrorInfo->SetErrorFmt(kErrTaxpayerDataMissing, "纳税人[%s]证照号码[%s]的[%s]相关信息不存在。",
                                  {item->GetXM(), item->GetZZHM(), CaptionOf(wages.Get())});
          return -1;
        }
        if (item->UpdateBasicData(found, CaptionOf(wages.Get())) != 0) {
          AssignItemError(item.Get(), FErrorInfo.Get());
          return -1;
        }
        return 0;
      });
}

int32_t TTaxQNYCXJJManager::DoFilterNsr(INsrItem* nsrItem, std::string& fieldName,
                                        const std::string& sdyf) {
  return GuardedOp("TTaxQNYCXJJManager.DoFilterNsr", FErrorInfo.Get(), [&]() -> int32_t {
    if (!nsrItem) throw rtl::Exception("纳税人对象为空！");
    // Employees of any nationality may have a bonus, so nothing is added to the shared test.
    return FilterEmployee(*this, FErrorInfo.Get(), nsrItem, fieldName, sdyf);
  });
}

// ---------------------------------------------------------------- TTaxWageFamilyManager

namespace {

constexpr int32_t kErrOncePerYear = 2002044;
constexpr int32_t kErrOncePerMonth = 2002045;

std::string DateText(const char* format, rtl::TDateTime date) {
  return rtl::FormatDateTime(format, date);
}

}  // namespace

// The address of each ClassInfo serves as the identity of its class: InfoOf compares it with
// ManagerClass in the table below. A new category therefore needs its own ClassInfo as well as its
// own table row.
const TClassInfo TTaxWageFamilyManager::ClassInfo =
    MakeClassInfo<TTaxWageFamilyManager, TTaxItemManager>("TTaxWageFamilyManager");
const TClassInfo TTaxWJRYSYJJManager::ClassInfo =
    MakeClassInfo<TTaxWJRYSYJJManager, TTaxWageFamilyManager, ITaxWJRYSYJJManager>(
        "TTaxWJRYSYJJManager");
const TClassInfo TTaxNTYCXBCManager::ClassInfo =
    MakeClassInfo<TTaxNTYCXBCManager, TTaxWageFamilyManager, ITaxNTYCXBCManager>(
        "TTaxNTYCXBCManager");
const TClassInfo TTaxJCLDHTYCXBCManager::ClassInfo =
    MakeClassInfo<TTaxJCLDHTYCXBCManager, TTaxWageFamilyManager, ITaxJCLDHTYCXBCManager>(
        "TTaxJCLDHTYCXBCManager");
const TClassInfo TTaxGPQQXQSRManager::ClassInfo =
    MakeClassInfo<TTaxGPQQXQSRManager, TTaxWageFamilyManager, ITaxGPQQXQSRManager>(
        "TTaxGPQQXQSRManager");
const TClassInfo TTaxQYNJManager::ClassInfo =
    MakeClassInfo<TTaxQYNJManager, TTaxWageFamilyManager, ITaxQYNJManager>("TTaxQYNJManager");
const TClassInfo TTaxTQTXYCXBTManager::ClassInfo =
    MakeClassInfo<TTaxTQTXYCXBTManager, TTaxWageFamilyManager, ITaxTQTXYCXBTManager>(
        "TTaxTQTXYCXBTManager");
const TClassInfo TTaxNJLQManager::ClassInfo =
    MakeClassInfo<TTaxNJLQManager, TTaxWageFamilyManager, ITaxNJLQManager>("TTaxNJLQManager");

const std::vector<TWageFamilyInfo>& TTaxWageFamilyManager::Infos() {
  // In the order of the unit's registrations.
  static const std::vector<TWageFamilyInfo> infos = {
      {&TTaxWJRYSYJJManager::ClassInfo, ITaxWJRYSYJJManager::IID,
       {{"0104", &TTaxItemWJRYSYJJ::ClassInfo}}, "WZSGRSYJJB",
       &ISDXMCodeDict::GetWJRYSYJJCaption, nullptr, "rpt_wzssyjj.xml", wnNonChinese, nullptr,
       false},
      {&TTaxNTYCXBCManager::ClassInfo, ITaxNTYCXBCManager::IID,
       {{"0107", &TTaxItemNTYCXBC::ClassInfo}}, "NTBCB", &ISDXMCodeDict::GetNTYCXBCCaption,
       nullptr, "rpt_ntycxbc.xml", wnChinese, "yyyy-mm-dd", false},
      {&TTaxJCLDHTYCXBCManager::ClassInfo, ITaxJCLDHTYCXBCManager::IID,
       {{"0108", &TTaxItemJCLDHTYCXBC::ClassInfo}}, "JCHTBCB",
       &ISDXMCodeDict::GetJCLDHTYCXBCCaption, nullptr, "rpt_jchtycxbc.xml", wnAny, "yyyymmdd",
       true},
      {&TTaxGPQQXQSRManager::ClassInfo, ITaxGPQQXQSRManager::IID,
       {{"0109", &TTaxItemGPQQXQSR::ClassInfo}}, "GPQQXQSRMXB",
       &ISDXMCodeDict::GetGPQQXQSRCaption, nullptr, "rpt_gpqqxq.xml", wnAny, nullptr, false},
      {&TTaxQYNJManager::ClassInfo, ITaxQYNJManager::IID, {{"0110", &TTaxItemQYNJ::ClassInfo}},
       "QYNJB", &ISDXMCodeDict::GetQYNJCaption, nullptr, "rpt_qynj.xml", wnAny, nullptr, false},
      {&TTaxTQTXYCXBTManager::ClassInfo, ITaxTQTXYCXBTManager::IID,
       {{"0111", &TTaxItemTQTXYCXBT::ClassInfo}}, "TQTXBTB",
       &ISDXMCodeDict::GetTQTXYCXBTCaption, nullptr, "rpt_tqtx.xml", wnChinese, "yyyymmdd",
       true},
      {&TTaxNJLQManager::ClassInfo, ITaxNJLQManager::IID,
       {{"0112", &TTaxItemQYNJLQ::ClassInfo}, {"0113", &TTaxItemZYNJLQ::ClassInfo}}, "NJLQB",
       nullptr, "年金领取", "rpt_njlq.xml", wnBaseOnly, nullptr, false},
  };
  return infos;
}

// Matches the exact class, so a class derived from a listed manager is not found. Null is left for
// the caller to handle; Create turns it into an exception.
const TWageFamilyInfo* TTaxWageFamilyManager::InfoOf(const TClassInfo* cls) {
  for (const TWageFamilyInfo& info : Infos())
    if (info.ManagerClass == cls) return &info;
  return nullptr;
}

std::string TTaxWageFamilyManager::OpName(const char* operation) const {
  // Uses the runtime class, so shared methods report errors under the name of the actual manager
  // and not of this base class.
  return std::string(ClassType()->Name) + "." + operation;
}

void TTaxWageFamilyManager::Create() {
  // Before the frame's construction, which may ask for the table.
  FInfo = InfoOf(ClassType());
  if (!FInfo) throw rtl::Exception(std::string(ClassType()->Name) + "不是工资薪金类管理对象！");
  TTaxItemManager::Create();
  // The annuity withdrawal manager adds both 0112 and 0113, and items are made as the class of
  // 0112 unless another is asked for.
  for (const auto& code : FInfo->Codes) FSDXMList.Add(code.first);
  FItemInitData.ItemClass = FInfo->Codes.front().second;
}

void TTaxWageFamilyManager::GetCaption(std::string& caption) {
  // The accessor is a member pointer from the table and is called on the dictionary obtained for
  // this one call.
  caption = FInfo->Caption ? (Acquire(GetSDXMCodeDict).Get()->*(FInfo->Caption))()
                           : std::string(FInfo->FixedCaption);
}

int32_t TTaxWageFamilyManager::CreateSaveFilter(rtl::THashedStringList& filter,
                                                IProgressView* progress,
                                                const std::string& saveParams) {
  // Categories without a date format do not use keys by period here, so the frame builds their
  // filter.
  if (!FInfo->FilterDateFormat)
    return TTaxItemManager::CreateSaveFilter(filter, progress, saveParams);
  return GuardedOp(OpName("CreateSaveFilter").c_str(), FErrorInfo.Get(), [&]() -> int32_t {
    // The period part of the records' keys: the open month's first and last day.
    IPtr<IBaseFuncs> funcs = Acquire(GetBaseFuncs);
    const std::string sdyf = CurrentSDYF();
    // For February 2024 the format "yyyymmdd" gives "_20240201_20240229", and "yyyy-mm-dd" gives
    // "_2024-02-01_2024-02-29". The two never match each other, so the format in the table decides
    // whether stored rows are recognised.
    const std::string period =
        "_" + DateText(FInfo->FilterDateFormat, funcs->FirstDayOfMonth(sdyf)) + "_" +
        DateText(FInfo->FilterDateFormat, funcs->LastDayOfMonth(sdyf));
    return LoadKeyFilter(*this, saveParams, period, filter, progress, FErrorInfo.Get());
  });
}

int32_t TTaxWageFamilyManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                                int32_t option, std::string& templateFile,
                                                std::string& layoutFile,
                                                std::string& printerSetFile,
                                                IPtr<IStringList>& extra) {
  return GuardedOp(OpName("DoSetPrintParams").c_str(), FErrorInfo.Get(), [&]() -> int32_t {
    return CategoryPrintParams(
        TTaxItemManager::DoSetPrintParams(items, params, option, templateFile, layoutFile,
                                          printerSetFile, extra),
        FInfo->Layout, layoutFile);
  });
}

int32_t TTaxWageFamilyManager::DoFilterNsr(INsrItem* nsrItem, std::string& fieldName,
                                           const std::string& sdyf) {
  return GuardedOp(OpName("DoFilterNsr").c_str(), FErrorInfo.Get(), [&]() -> int32_t {
    if (!nsrItem) throw rtl::Exception("纳税人对象为空！");
    // This category is left to the frame's own test and has no employee or nationality rule. An
    // empty month is resolved before the call, and any refusal is brought to -1.
    if (FInfo->Nationality == wnBaseOnly) {
      const std::string month = sdyf.empty() ? CurrentSDYF() : sdyf;
      return TTaxItemManager::DoFilterNsr(nsrItem, fieldName, month) == 0 ? 0 : -1;
    }
    if (FilterEmployee(*this, FErrorInfo.Get(), nsrItem, fieldName, sdyf) != 0) return -1;
    // wnAny passes both of the following tests, so such a category asks only that the taxpayer is
    // an employee.
    if (FInfo->Nationality == wnNonChinese && !nsrItem->IsNonChinese()) {
      FErrorInfo->SetError(kErrMustBeNonChinese, "纳税人需为[非中国籍]。");
      return -1;
    }
    if (FInfo->Nationality == wnChinese && nsrItem->IsNonChinese()) {
      FErrorInfo->SetError(kErrMustBeChinese, "纳税人需为[中国籍]。");
      return -1;
    }
    return 0;
  });
}

void TTaxWageFamilyManager::DoSetItemDefaults(ITaxItem* item) {
  TTaxItemManager::DoSetItemDefaults(item);
  // Applies to the table rows that ask for it, the managers of codes 0108 and 0111. An item
  // without a taxpayer object keeps what the base class set.
  if (!FInfo->StandardDefaults || !item) return;
  IPtr<INsrItem> nsrItem;
  item->GetNsrItem(nsrItem);
  if (!nsrItem) return;
  IPtr<ITaxParamDict> dict = Acquire(GetTaxParamDict);
  rtl::Currency standard = dict->GetDeductionStandard();
  // Added once, even if the taxpayer meets both conditions.
  if (nsrItem->IsSpecialIndustry() || nsrItem->IsNonChinese())
    standard += dict->GetAdditionalDeduction();
  item->SetFYKCBZ(standard);
}

// ---------------------------------------------------------------- TTaxNTYCXBCManager

int32_t TTaxNTYCXBCManager::DoVerifyObject(ITaxItem* item, std::string& field,
                                           std::string& extra) {
  return GuardedOp("TTaxNTYCXBCManager.DoVerifyObject", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoVerifyObject(item, field, extra);
    if (r != 0) return r;
    // Restricted to inserts, so an existing record can still be corrected or deleted when another
    // month of the year has one too.
    if (TagOf(item, "SAVETYPE") != "INSERT") return 0;
    // The open month's own row is the record's (the save filter makes the
    // insert an update); any other month of the year refuses it.
    std::string month;
    const int32_t found = RowInOtherMonthOfYear(TableName(), item->GetNSRID(), month,
                                                FErrorInfo.Get());
    if (found <= 0) return found;
    const std::string year = CurrentSDYF().substr(0, 4);
    FErrorInfo->SetErrorFmt(kErrOncePerYear, "纳税人[%s]证照号码[%s]当前所得年度[%s]已经存在[%s]信息。",
                            {item->GetXM(), item->GetZZHM(), year, Caption()});
    return -1;
  });
}

// The wage figures of a dependent record from the taxpayer's wage rows of
// the month through the manager wages: -1 with 2002035 or 2002036 in error,
// or the record's own answer (its error copied) when it refuses them.
static int32_t RefreshFromWages(ITaxItemManager* wages, ITaxItem* item, IInterface* source,
                                bool useSource, bool anyState, IErrorInfo* error) {
  IPtr<ITaxItems> found;
  if (ReadWageRows(wages, item, source, useSource, found, error, anyState) != 0) return -1;
  const std::string caption = CaptionOf(wages);
  if (found->GetCount() == 0) {
    error->SetErrorFmt(kErrTaxpayerDataMissing, "纳税人[%s]证照号码[%s]的[%s]相关信息不存在。",
                       {item->GetXM(), item->GetZZHM(), caption});
    return -1;
  }
  // The caption tells the record which wage category the rows come from. Its answer is returned
  // unchanged, so callers should compare with 0 and not with -1.
  const int32_t r = item->UpdateBasicData(found, caption);
  if (r != 0) AssignItemError(item, error);
  return r;
}

int32_t TTaxNTYCXBCManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                                     bool useSource) {
  return GuardedOp(
      "TTaxNTYCXBCManager.DoUpdateTaxItemBasicData", FErrorInfo.Get(), [&]() -> int32_t {
        if (!item) throw rtl::Exception("数据对象为空！");
        if (!Supports<ITaxItemNTYCXBC>(item)) throw rtl::Exception("数据对象不是内退一次性补偿数据！");
        // Always the regular wage manager, because the table admits only wnChinese taxpayers to
        // this category. Rows are read in the open declaration's state.
        IPtr<ITaxItemManager> wages = ManagerOf(&GetZCGZXJManager, "正常工资薪金");
        return RefreshFromWages(wages.Get(), item.Get(), source, useSource, false,
                                FErrorInfo.Get());
      });
}

// ---------------------------------------------------------------- TTaxGPQQXQSRManager

int32_t TTaxGPQQXQSRManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface*, bool) {
  return GuardedOp(
      "TTaxGPQQXQSRManager.DoUpdateTaxItemBasicData", FErrorInfo.Get(), [&]() -> int32_t {
        // The base class is called without a source, since the figures added below come from this
        // category's own table and not from wage rows.
        const int32_t r = TTaxItemManager::DoUpdateTaxItemBasicData(item, nullptr, false);
        if (r != 0) return r;
        IPtr<ITaxItemGPQQXQSR> option = Supports<ITaxItemGPQQXQSR>(item);
        if (!option) throw rtl::Exception("数据对象不是股票期权行权收入数据！");
        // Both sums are zeroed before the query, so a result without a row does not leave totals
        // from an earlier refresh in the record.
        option->SetLJXQSR(rtl::Currency());
        item->SetYJSE(rtl::Currency());
        // The months of the open year before the open one, every state.
        const std::string sdyf = CurrentSDYF();
        // The open month is excluded by the strict comparison. With 202405 open, rows of 202401 to
        // 202404 are summed: SRE of 1000 in 202401 and 2000 in 202403 gives LJXQSR 3000. With
        // 202401 open, the range is empty and both figures are 0.
        IPtr<IDBQuery> query = OpenQuery(FormatQuoted(
            "SELECT SUM(SRE) + 0.00 AS SRE, SUM(SJYNSE) AS SE FROM %s WHERE KJYWRID=%d AND "
            "NSRID=%q AND SDYF>=%q AND SDYF<%q",
            {TableName(), AgentId(), item->GetNSRID(), sdyf.substr(0, 4) + "01", sdyf}));
        if (!query) {
          FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
          return -1;
        }
        if (query->Eof()) return 0;
        IPtr<IDBFields> fields;
        IPtr<IDBField> sre, se;
        // Read by name, so the aliases in the statement are needed. A missing column throws,
        // because reading it as 0 would understate the year's earlier income.
        if (query->GetFields(fields) != 0 || !fields || !fields->FieldByName("SRE", sre) ||
            !fields->FieldByName("SE", se) || !sre || !se)
          throw rtl::Exception("查询结果缺少收入额或税额列！");
        // A year without earlier rows sums to NULL, which reads as 0.
        option->SetLJXQSR(sre->AsCurrency());
        item->SetYJSE(se->AsCurrency());
        return 0;
      });
}

// ---------------------------------------------------------------- TTaxQYNJManager

int32_t TTaxQYNJManager::DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) {
  return GuardedOp("TTaxQYNJManager.DoNewTaxItem", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoNewTaxItem(item, sdxm);
    if (r != 0 || !item) return r;
    // The default period comes from the year before the item's income year. If that is 2010, for
    // an income month in 2011, the period becomes 2010-01-01 to 2010-12-31; from 2011 on the dates
    // of the base class stay. Four-digit years compare correctly as text.
    const std::string year = Acquire(GetBaseFuncs)->GetPrevYear(item->GetSDYF().substr(0, 4));
    if (year > "2010") return 0;
    // Up to 2010 a contribution is filed for a whole calendar year.
    const int y = rtl::StrToIntDef(year, 0);
    // A year that cannot be read as a number becomes 0, and the dates are left alone instead of
    // encoding an invalid one.
    if (y <= 0) return 0;
    item->SetQSRQ(rtl::EncodeDate(y, 1, 1));
    item->SetZZRQ(rtl::EncodeDate(y, 12, 31));
    return 0;
  });
}

int32_t TTaxQYNJManager::DoVerifyObject(ITaxItem* item, std::string& field, std::string& extra) {
  return GuardedOp("TTaxQYNJManager.DoVerifyObject", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoVerifyObject(item, field, extra);
    if (r != 0) return r;
    if (TagOf(item, "SAVETYPE") != "INSERT") return 0;
    // The end of the period chooses the rule. For a period ending in 2011, any stored row of this
    // month starting after 2009-12-31 refuses the insert. For one ending on 2008-12-31, only a row
    // with the same two dates does, so contributions for several earlier years can be entered in
    // one month, each once.
    const std::string year = DateText("yyyy", item->GetZZRQ());
    const std::string sdyf = CurrentSDYF();
    std::string sql;
    if (year >= "2010")
      // Any stored record of the month whose period starts from 2010.
      sql = FormatQuoted("SELECT 1 FROM %s WHERE KJYWRID=%d AND NSRID=%q AND SDYF=%q AND QSRQ>%q",
                         {TableName(), AgentId(), item->GetNSRID(), sdyf, "2009-12-31"});
    else
      // Before 2010 only a record of exactly the same year's period.
      sql = FormatQuoted(
          "SELECT 1 FROM %s WHERE KJYWRID=%d AND NSRID=%q AND SDYF=%q AND QSRQ=%q AND ZZRQ=%q ",
          {TableName(), AgentId(), item->GetNSRID(), sdyf, DateText("yyyy-mm-dd", item->GetQSRQ()),
           DateText("yyyy-mm-dd", item->GetZZRQ())});
    IPtr<IDBQuery> query = OpenQuery(sql);
    if (!query) {
      FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
      return -1;
    }
    if (query->Eof()) return 0;
    FErrorInfo->SetErrorFmt(kErrOncePerMonth,
                            "该纳税人[%s]证照号码[%s]的本月企业年金收入明细已经录入，不能保存！",
                            {item->GetXM(), item->GetZZHM()});
    return -1;
  });
}

int32_t TTaxQYNJManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                                  bool useSource) {
  return GuardedOp("TTaxQYNJManager.DoUpdateTaxItemBasicData", FErrorInfo.Get(), [&]() -> int32_t {
    if (!item) throw rtl::Exception("数据对象为空！");
    IPtr<ITaxItemQYNJ> annuity = Supports<ITaxItemQYNJ>(item);
    if (!annuity) throw rtl::Exception("数据对象不是企业年金数据！");
    IPtr<INsrItem> nsrItem;
    item->GetNsrItem(nsrItem);
    // A record without a taxpayer object is treated as not foreign and reads the regular wages.
    const bool foreign = nsrItem && nsrItem->IsNonChinese();
    IPtr<ITaxItemManager> wages = foreign ? ManagerOf(&GetWJRYGZXJManager, "外籍人员正常工资薪金")
                                          : ManagerOf(&GetZCGZXJManager, "正常工资薪金");
    // The wage rows of the month in any declaration state.
    if (RefreshFromWages(wages.Get(), item.Get(), source, useSource, true, FErrorInfo.Get()) != 0)
      return -1;
    // Everything below applies to periods starting before 2010; for later ones the wage figures
    // taken over above are enough.
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(item->GetQSRQ(), year, month, day);
    if (year >= 2010) return 0;
    // Before 2010 the contribution is taxed at the rate of the employee's
    // average taxable wage of that year: the wage rows of its months.
    const std::string y = DateText("yyyy", item->GetQSRQ());
    // For a period starting in 2009, the months 200901 to 200912 are averaged, here only in the
    // open declaration's state. The average runs over the stored rows and not over twelve months:
    // 1000, 2000 and 3000 give 2000, even if the other nine months have no row.
    IPtr<IDBQuery> query = OpenQuery(FormatQuoted(
        "SELECT AVG(YNSSDE) FROM %s WHERE KJYWRID=%d AND NSRID=%q AND SDYF>=%q AND SDYF<=%q AND "
        "CBBZ=%d ",
        {TableOf(wages.Get()), AgentId(), item->GetNSRID(), y + "01", y + "12", CurrentCBBZ()}));
    if (!query) {
      FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
      return -1;
    }
    // A year without wage rows averages to NULL, which reads as 0.
    IPtr<IDBField> average = FieldAt(query.Get(), 0);
    annuity->SetDNPJYNSSDE(average ? average->AsCurrency() : rtl::Currency());
    return 0;
  });
}

// ---------------------------------------------------------------- TTaxNJLQManager

int32_t TTaxNJLQManager::DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) {
  return GuardedOp("TTaxNJLQManager.DoNewTaxItem", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoNewTaxItem(item, sdxm);
    if (r != 0 || !item) return r;
    // The flat rate of regular wages in percent; the record's computation
    // sets its rate again.
    const rtl::Currency rate =
        Acquire(GetTaxRateDict)
            ->GetFlatRate(Acquire(GetSDXMCodeDict)->GetZCGZXJCode(), item->GetSDYF()) *
        rtl::Currency::FromRaw(100 * rtl::Currency::kScale);
    // Also kept in the manager's init data, not only in the new record.
    FItemInitData.SL = rate;
    item->SetSL(rate);
    return 0;
  });
}

// Carries the annuity withdrawals of an earlier month into the open one. The records are loaded,
// moved to the open month, taxed again and saved as inserts. Those whose tax fails are left out
// and listed, and outItems receives just the rows that were written. The second parameter is not
// used.
int32_t TTaxNJLQManager::DoImportFromPreMonth(const std::string& fromSDYF, int32_t,
                                              ITaxItems* outItems, IProgressView* progress) {
  return GuardedOp("TTaxNJLQManager.DoImportFromPreMonth", FErrorInfo.Get(), [&]() -> int32_t {
    const std::string current = CurrentSDYF();
    // Compared as six-digit text: with 202405 open, 202404 is accepted, while 202405 and 202406
    // are refused. Copying a month into itself would insert its records a second time.
    if (!(fromSDYF < current)) {
      FErrorInfo->SetErrorFmt(kErrUnsupportedSourceMonth,
                              "不支持从[%s]所得月份数据生成[%s]所得月份明细数据。",
                              {fromSDYF, current});
      return -1;
    }
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<ITaxQueryCondition> condition;
    NewQueryCondition(condition);
    // Both ends of the range are the same month, so exactly one month is loaded.
    condition->SetSDYF_Q(fromSDYF);
    condition->SetSDYF_Z(fromSDYF);
    IPtr<ITaxItems> loaded;
    NewTaxItems(loaded);
    if (LoadObjects(loaded, true, false, condition.Get(), view.Get(), nullptr) != 0) return -1;

    IPtr<IBaseFuncs> funcs = Acquire(GetBaseFuncs);
    const rtl::TDateTime firstDay = funcs->FirstDayOfMonth(current);
    const rtl::TDateTime lastDay = funcs->LastDayOfMonth(current);
    const std::string kjyf = Acquire(GetSBInfo)->GetKJYF();
    IPtr<INsrItems> taxpayers;
    IPtr<ITaxNsrManager> register_ = Acquire(GetTaxNsrManager);
    if (register_->GetNsrItems2(taxpayers) != 0 || !taxpayers)
      throw rtl::Exception("获取纳税人信息列表失败！");

    IPtr<ITaxItems> generated;
    NewTaxItems(generated);
    std::vector<std::string> failed;  // the records whose tax cannot be computed again
    const int32_t n = loaded->GetCount();
    view->Start("", n, "进度");
    {
      // Ends with the block, so the view is finished before the same one is handed to SaveObjects.
      TFinishProgress finish(view.Get());
      for (int32_t i = 0; i < n; ++i) {
        view->SetPosition(i);
        view->SetText(rtl::Format("正在重新算税[%d/%d]", {i + 1, n}));
        ProcessMessages();
        IPtr<ITaxItem> item;
        loaded->GetTaxItem(i, item);
        // A taxpayer who is no longer in the register's list is skipped silently; such a record
        // does not appear among the failures reported below.
        if (!item || taxpayers->IndexOfNSRID(item->GetNSRID()) < 0) continue;
        // Month, period and KJYF are changed before CalcTax, so the tax is worked out for the open
        // month and not for the one the record came from. The loaded objects themselves are
        // changed and later inserted; the stored rows of the source month are not written to.
        item->SetSDYF(current);
        item->SetQSRQ(firstDay);
        item->SetZZRQ(lastDay);
        // Withheld in the open month, as every carried record is.
        item->SetKJYF(kjyf);
        if (item->CalcTax("") != 0) {
          // A record with a wrong tax is not saved as if it were right.
          IPtr<IErrorInfo> why;
          item->GetErrorInfo(why);
          std::string reason = ErrorTextOf(why.Get());
          // Makes sure that the log and the summary give a reason even when the item has none.
          if (reason.empty()) reason = "计算税款失败。";
          DebugLogFmt("NSRID[%s]:%s", {item->GetNSRID(), reason});
          WriteLog(rtl::Format("[TTaxNJLQManager.DoImportFromPreMonth]NSRID[%s]:%s",
                               {item->GetNSRID(), reason}));
          failed.push_back("纳税人[" + item->GetXM() + "]：" + reason);
          continue;
        }
        generated->AddTaxItem(item.Get());
      }
    }
    // Built before the save because it is needed on two ways out: in the message when nothing was
    // generated, and in the log file after a successful save.
    std::string failures;
    if (!failed.empty()) {
      failures = rtl::Format("以下[%d]条信息重新算税出错，未生成：", {static_cast<int32_t>(failed.size())});
      for (const std::string& line : failed) failures += kCRLF + line;
    }
    // Covers an empty source month as well as one in which all records were skipped or failed. The
    // result differs from -1, so a caller can tell having nothing to do from an error.
    if (generated->GetCount() == 0) {
      FErrorInfo->SetError(kErrNothingToProcess,
                           failures.empty() ? "没有可处理的数据！"
                                            : std::string("没有可处理的数据！") + kCRLF + failures);
      return kResultNothingToDo;
    }
    if (SaveObjects(generated.Get(), "SAVETYPE=INSERT;", view.Get()) != 0) return -1;
    // The records left out belong to the summary of what the carry-over did.
    if (!failures.empty() && FErrorInfo->GetCode() == kErrLogFile) {
      // With this code the error's message is the path of the save log and not a text for the
      // user. The file is read, extended by the failures and a closing rule, and written back, so
      // the earlier summary is kept.
      const std::string file = FErrorInfo->GetMessage();
      std::string log;
      LoadTextFromFile(file, log);
      const std::string& rule = LogRule();
      log += failures + kCRLF + rule + kCRLF;
      SaveTextToFile(log, file);
    }
    if (outItems) {
      for (int32_t i = 0; i < generated->GetCount(); ++i) {
        IPtr<ITaxItem> item;
        generated->GetTaxItem(i, item);
        // SAVERESULT is tested for each row because a list save that returned 0 may still have
        // passed over single rows.
        if (item && TagOf(item.Get(), "SAVERESULT") == "1") outItems->AddTaxItem(item.Get());
      }
    }
    return 0;
  });
}

// ---------------------------------------------------------------- unit

namespace {

// One row ties an income code to its item class and manager, and gives the interface under which
// the manager is served.
struct TRegistration {
  const char* sdxm;
  const TClassInfo* itemClass;
  const TClassInfo* managerClass;
  TGUID iid;
};

// The three wage managers, each item class just before its manager; the
// managers of TTaxWageFamilyManager follow in the order of its table.
const TRegistration kRegistrations[] = {
    {"0101", &TTaxItemZCGZXJ::ClassInfo, &TTaxZCGZXJManager::ClassInfo, ITaxZCGZXJManager::IID},
    {"0102", &TTaxItemWJRYGZXJ::ClassInfo, &TTaxWJRYGZXJManager::ClassInfo,
     ITaxWJRYGZXJManager::IID},
    {"0103", &TTaxItemQNYCXJJ::ClassInfo, &TTaxQNYCXJJManager::ClassInfo, ITaxQNYCXJJManager::IID},
};

void GZXJMgrImplInit() {
  // Each interface is registered twice with the same class, as a service and as a manager. Both
  // entries have to be withdrawn again in the final procedure.
  auto serve = [](const TGUID& iid, const TClassInfo* cls) {
    RegisterServiceClassByGUID(iid, cls);
    RegisterManagerClass(iid, cls);
  };
  for (const TRegistration& r : kRegistrations) {
    RegisterTaxItemClass(r.sdxm, r.itemClass, r.managerClass);
    serve(r.iid, r.managerClass);
  }
  for (const TWageFamilyInfo& info : TTaxWageFamilyManager::Infos()) {
    // A manager with two codes registers an item class for each of them but is served once, under
    // its single interface.
    for (const auto& code : info.Codes)
      RegisterTaxItemClass(code.first, code.second, info.ManagerClass);
    serve(info.IID, info.ManagerClass);
  }
}

// Mirrors the registration from the same two tables, so a category added there is withdrawn too.
// All item classes go first and the managers' interfaces after them.
void GZXJMgrImplFinal() {
  for (const TRegistration& r : kRegistrations) UnregisterTaxItemClass(r.sdxm);
  for (const TWageFamilyInfo& info : TTaxWageFamilyManager::Infos())
    for (const auto& code : info.Codes) UnregisterTaxItemClass(code.first);
  auto unserve = [](const TGUID& iid) {
    UnregisterServiceClassByGUID(iid);
    UnregisterManagerClass(iid);
  };
  for (const TRegistration& r : kRegistrations) unserve(r.iid);
  for (const TWageFamilyInfo& info : TTaxWageFamilyManager::Infos()) unserve(info.IID);
}

}  // namespace

// Only queues the two procedures; no class is registered until the init procedure runs.
void GZXJMgrImplUnitLoad() {
  AddInitProc(&GZXJMgrImplInit);
  AddFinalProc(&GZXJMgrImplFinal);
}

}  // namespace tax
