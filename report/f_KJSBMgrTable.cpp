// TTaxKJSBManager: the rows of the withholding report table KJSDSBGB, and
// for a corrected month the rows of the earlier declaration in the change
// table KJSDSBGBBG, joined in one list.
//
// A current row and an earlier row belong together when they are of the
// same taxpayer, income item, month, income period and record id: over
// several months or periods of one taxpayer and item each current row meets
// its own earlier row. Whether a month was corrected is asked per month.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_PropConst.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "platform/plat.h"
#include "report/f_KJSBItemImpl.h"
#include "report/f_KJSBMgrImpl.h"
#include "report/f_TaxAggMgrImpl.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// One code serves two lookups that must agree: the BBLB filter on SBZB in EarlierRevision and the
// search of the declaration records in LoadReportObjects.
constexpr const char* kReportCode = "SB0603";

// The first column of the first row of sql as an integer: 0 for no row or
// NULL. False when the statement fails.
bool QueryInt(const std::string& sql, int32_t& value) {
  value = 0;
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  IPtr<IDBQuery> query;
  if (db->NewQuery(false, query) != 0 || !query) return false;
  DebugLogFmt("查询SQL:%s", {sql});
  if (!query->OpenSQL(sql)) {
    WriteLog("[TTaxKJSBManager.DoGetLoadSQL]" + query->GetErrorText());
    return false;
  }
  IPtr<IDBFields> fields;
  IPtr<IDBField> field;
  // An aggregate such as max() over no rows still returns one row, holding NULL, so the NULL test
  // and not Eof is what yields 0 for a month without records.
  if (!query->Eof() && query->GetFields(fields) == 0 && fields && fields->GetField(0, field) &&
      field && !field->IsNull())
    value = field->AsInteger();
  query->Close();
  return true;
}

// A text filter on the taxpayer table: equal, or contained when not exact.
std::string TextClause(const char* column, const std::string& value, bool exact) {
  if (exact) return FormatQuoted(std::string(column) + "=%q", {value});
  // The wildcards join the value before quoting, so the pattern becomes one literal: a value of 12
  // is searched as %12%.
  return FormatQuoted(std::string(column) + " LIKE %q", {"%" + value + "%"});
}

// Starts the view and finishes it on every way out, letting the host's
// message loop run once.
class TLoadProgress {
 public:
  // The view is borrowed, so it must outlive this object; LoadRows ensures that by declaring its
  // view reference first.
  TLoadProgress(IProgressView* view, const std::string& caption) : view_(view) {
    view_->Start("正在查询[" + caption + "]数据，请稍等", 100, "进度");
  }
  ~TLoadProgress() {
    // A destructor is noexcept by default, so an exception leaving Finish would end the program.
    try {
      view_->Finish();
    } catch (...) {
      // The load's own result counts, not the view's.
    }
    plat_ProcessMessages();
  }
  // A copy would call Finish a second time on the same view.
  TLoadProgress(const TLoadProgress&) = delete;
  TLoadProgress& operator=(const TLoadProgress&) = delete;

  // The position counts from 0 and the shown number from 1; for the first of 5 rows they are 0 and
  // 1, displayed as 1/5.
  void Row(const std::string& caption, int32_t position, int32_t shown, int32_t count) {
    view_->SetPosition(position);
    view_->SetText(rtl::Format("正在加载[%s]信息[%d/%d]，请稍等", {caption, shown, count}));
    plat_ProcessMessages();
  }

 private:
  IProgressView* view_;
};

// A column index of -1, meaning the statement has no such column, gives an empty text, so callers
// need no check of their own.
std::string FieldText(IDBFields* fields, int32_t column) {
  IPtr<IDBField> field;
  if (column < 0 || !fields || !fields->GetField(column, field) || !field) return std::string();
  return field->AsString();
}

}  // namespace

const TClassInfo TTaxKJSBManager::ClassInfo =
    MakeClassInfo<TTaxKJSBManager, TTaxItemManager, ITaxKJSBManager>("TTaxKJSBManager");

// ---------------------------------------------------------------- rows and texts

int32_t TTaxKJSBManager::DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) {
  return GuardedOp("TTaxKJSBManager.DoNewTaxItem", FErrorInfo.Get(), [&]() -> int32_t {
    item = nullptr;
    FErrorInfo->Clear();
    // The class, its property list and the count are set together and only while no class is set,
    // so an item class chosen beforehand stays in force.
    if (!FItemInitData.ItemClass) {
      FItemInitData.ItemClass = &TTaxItemKJSB::ClassInfo;
      FItemInitData.PropList = TTaxItemKJSB::Props();
      FItemInitData.PropCount = static_cast<int32_t>(TTaxItemKJSB::Props()->size());
    }
    IPtr<ITaxItem> made = NewOf<ITaxItem>(FItemInitData.ItemClass);
    if (!made) return 0;  // the caller reports a class that makes no item
    InitNewItem(made.Get(), sdxm);
    // Handed over only after InitNewItem has finished; if that throws, the caller keeps the null
    // set at the start.
    item = made;
    return 0;
  });
}

// The base class supplies the text for every column. It is replaced only in the SDXM column of
// items whose code equals GetTDHYCode, where the caption depends on whether the taxpayer is
// non-Chinese. Without a taxpayer the base text stands.
void TTaxKJSBManager::GetColumnText(ITaxItem* item, int32_t index, std::string& text) {
  TTaxItemManager::GetColumnText(item, index, text);
  IPtr<IColumnInfo> column;
  if (!item || !FColumnInfos->GetColumn(index, column) || !column ||
      !rtl::SameText(column->GetPropName(), kPropSDXM))
    return;
  IPtr<ISDXMCodeDict> codes;
  GetSDXMCodeDict(codes);
  if (item->GetSDXM() != codes->GetTDHYCode()) return;
  IPtr<INsrItem> taxpayer;
  item->GetNsrItem(taxpayer);
  if (!taxpayer) return;
  text = taxpayer->IsNonChinese() ? codes->GetWJRYGZXJCaption() : codes->GetZCGZXJCaption();
}

int32_t TTaxKJSBManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                          int32_t option, std::string& templateFile,
                                          std::string& layoutFile, std::string& printerSetFile,
                                          IPtr<IStringList>& extra) {
  return GuardedOp("TTaxKJSBManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoSetPrintParams(items, params, option, templateFile,
                                                        layoutFile, printerSetFile, extra);
    if (r != 0) return r;
    // Set after the base call, so this report's layout replaces whatever layout the base put
    // there.
    layoutFile = ReportFile("rpt_kjsdsbgb.xml");
    return 0;
  });
}

int32_t TTaxKJSBManager::DoUpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                                         int32_t reserved) {
  // Both a special taxpayer filled in here and an ordinary one return 0 from the guarded block;
  // this flag tells them apart, and only the ordinary one goes on to the base lookup.
  int32_t special = -1;
  const int32_t r =
      GuardedOp("TTaxKJSBManager.DoUpdateNsrInfo", FErrorInfo.Get(), [&]() -> int32_t {
        if (!item) throw rtl::Exception("纳税人信息对应的数据对象为空！");
        IPtr<IZZLXCodeDict> zzlx;
        GetZZLXCodeDict(zzlx);
        // Fills the item from the code dictionary's fixed texts instead of a taxpayer lookup; the
        // id is stored as the caller spelled it, since the comparison ignores case.
        auto fill = [&](const std::string& zzhm, const std::string& xm) {
          item->SetZZLX(zzlx->GetSpecialZZLX());
          item->SetZZHM(zzhm);
          item->SetXM(xm);
          item->SetNSRID(key);
          special = 0;
          return 0;
        };
        // The first special id is recognised only for a listed company; otherwise it goes through
        // the base lookup like any other id. The second is recognised for every agent.
        if (Acquire(GetKjywrInfo)->IsListedCompany() && rtl::SameText(key, zzlx->GetSpecialNSRID1()))
          return fill(zzlx->GetSpecialZZHM1(), zzlx->GetSpecialXM1());
        if (rtl::SameText(key, zzlx->GetSpecialNSRID2()))
          return fill(zzlx->GetSpecialZZHM2(), zzlx->GetSpecialXM2());
        return 0;
      });
  if (r != 0 || special == 0) return r;
  return TTaxItemManager::DoUpdateNsrInfo(key, item, byNSRID, reserved);
}

// ---------------------------------------------------------------- statements

int32_t TTaxKJSBManager::DoGetConditionSQL(std::string& cond, const std::string& params,
                                           ITaxQueryCondition* condition, bool& needJoin) {
  (void)params;
  // Each filter is appended to cond with a leading AND, so the text only fits behind an existing
  // WHERE term. The alias t is the report table and n the taxpayer table; a filter on n must also
  // set needJoin, or the statement would name a table it does not join. No condition adds nothing.
  if (!condition) return 0;
  const bool exact = condition->GetPreciseQuery();
  IPtr<IZZLXCodeDict> zzlx;
  GetZZLXCodeDict(zzlx);
  // A taxpayer clause, or with the special taxpayer's id the alternative
  // that keeps that taxpayer's rows.
  auto taxpayer = [&](const std::string& clause, const std::vector<std::string>& specialIds) {
    needJoin = true;
    if (specialIds.empty()) {
      // The clause is concatenated, not passed through a format again, because a LIKE pattern
      // contains percent signs of its own.
      cond += " AND " + clause;
      return;
    }
    std::string alternatives = clause;
    for (const std::string& id : specialIds) alternatives += FormatQuoted(" OR t.NSRID=%q", {id});
    // The parentheses keep the OR inside this one filter. Without them, rows of the special
    // taxpayer would get past every other AND term, such as the month or the agent.
    cond += " AND (" + alternatives + ")";
  };

  const std::string gh = condition->GetGH();
  if (!gh.empty()) taxpayer(TextClause("n.GH", gh, exact), {});

  const std::string xm = condition->GetXM();
  if (!xm.empty()) {
    std::vector<std::string> ids;
    // The special taxpayer is added only when its whole name was entered, even in a search for
    // contained text; a fragment of the name searches the taxpayer table alone.
    if (rtl::SameText(xm, zzlx->GetSpecialXM1()))
      ids = {zzlx->GetSpecialNSRID1()};
    else if (rtl::SameText(xm, zzlx->GetSpecialXM2()))
      ids = {zzlx->GetSpecialNSRID2()};
    taxpayer(TextClause("n.XM", xm, exact), ids);
  }

  const TTriState group = condition->GetZZLXGroup();
  if (group != tsAll) {
    // The bare codes, each written as a literal here.
    std::string bare;
    if (group == tsYes)
      zzlx->GetForeignZZLXList(",", 1, bare);
    else
      zzlx->GetDomesticZZLXList(",", 1, bare);
    std::string list = QuotedCodeList(bare);
    // An empty list in parentheses is not valid SQL, whereas IN (NULL) is valid and true for no
    // row.
    if (list.empty()) list = "NULL";  // a group without document types matches nobody
    // The list is already quoted and goes in with %s; quoting it again would turn several codes
    // into one literal. This filter bypasses the helper above, so it sets needJoin itself.
    cond += FormatQuoted(" AND n.ZZLX in (%s) ", {list});
    needJoin = true;
  }

  const std::string type = condition->GetZZLX();
  if (!type.empty()) {
    std::vector<std::string> ids;
    // Both special taxpayers carry this document type, as DoUpdateNsrInfo shows, so both ids are
    // let in.
    if (rtl::SameText(type, zzlx->GetSpecialZZLX()))
      ids = {zzlx->GetSpecialNSRID2(), zzlx->GetSpecialNSRID1()};
    taxpayer(FormatQuoted("n.ZZLX=%q", {type}), ids);
  }

  const std::string number = condition->GetZZHM();
  if (!number.empty()) {
    std::vector<std::string> ids;
    if (number == zzlx->GetSpecialZZHM2())
      ids = {zzlx->GetSpecialNSRID2()};
    else if (number == zzlx->GetSpecialZZHM1())
      ids = {zzlx->GetSpecialNSRID1()};
    taxpayer(TextClause("n.ZZHM", number, exact), ids);
  }

  const std::string sdxm = QuotedCodeList(condition->GetSDXM());
  if (!sdxm.empty()) cond += FormatQuoted(" AND t.SDXM IN (%s)", {sdxm});

  const std::string gj = condition->GetGJ();
  if (!gj.empty()) taxpayer(FormatQuoted("n.GJ=%q", {gj}), {});

  // The two month bounds are independent and inclusive; an empty one leaves that end open.
  if (!condition->GetSDYF_Q().empty())
    cond += FormatQuoted(" AND t.SDYF>=%q", {condition->GetSDYF_Q()});
  if (!condition->GetSDYF_Z().empty())
    cond += FormatQuoted(" AND t.SDYF<=%q", {condition->GetSDYF_Z()});
  if (!condition->GetNSRID().empty())
    cond += FormatQuoted(" AND t.NSRID=%q", {condition->GetNSRID()});
  // MinDateTime stands for a date not given. With both dates set, a row's income period must lie
  // entirely within them; overlapping is not enough.
  if (condition->GetQSRQ() != rtl::MinDateTime)
    cond += FormatQuoted(" AND t.QSRQ>=%q ", {rtl::FormatDateTime("yyyy-mm-dd", condition->GetQSRQ())});
  if (condition->GetZZRQ() != rtl::MinDateTime)
    cond += FormatQuoted(" AND t.ZZRQ<=%q ", {rtl::FormatDateTime("yyyy-mm-dd", condition->GetZZRQ())});
  // Zero is a real filter value here; only a negative one means no filter.
  if (condition->GetCBBZ() >= 0) cond += FormatQuoted(" AND t.CBBZ=%d ", {condition->GetCBBZ()});
  return 0;
}

// Finds the XZCS under which the change table is read for one month: one more than the highest
// SBZB revision that passes the status filter and is not the newest. With revisions 0, 1 and 2,
// where 0 and 1 pass, the result is 2; if only 0 passes, it is 1. If none passes, max() is NULL
// and the result is 0.
bool TTaxKJSBManager::EarlierRevision(const std::string& sdyf, int32_t& revision) {
  revision = 0;
  const int32_t agent = AgentId();
  int32_t newest = 0, accepted = 0;
  // The order matters: the second statement excludes the number the first one found, and &&
  // guarantees that the first has run, and succeeded, before the second is built.
  const bool ok =
      QueryInt(FormatQuoted("SELECT max(XZCS) FROM SBZB WHERE KJYWRID = %d AND BBLB = %q AND "
                            "SDYF = %q",
                            {agent, kReportCode, sdyf}),
               newest) &&
      QueryInt(FormatQuoted("SELECT max(XZCS) + 1 FROM SBZB WHERE KJYWRID = %d AND BBLB = %q AND "
                            "SDYF = %q AND SBFKBZ = %d AND KKFKBZ IN (%d, %d) AND XZCS <> %d",
                            {agent, kReportCode, sdyf, 3, 1, 3, newest}),
               accepted);
  if (!ok) {
    FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
    return false;
  }
  revision = accepted;
  return true;
}

// Reads an explicit revision from the XZCS parameter in the condition's tag. True means one was
// given, 0 included; false leaves -1. Text that is not a number, or is negative, throws, so
// callers run this inside GuardedOp.
bool TTaxKJSBManager::RequestedRevision(ITaxQueryCondition* condition, int32_t& revision) {
  revision = -1;
  if (!condition) return false;
  std::string text;
  Acquire(GetBaseFuncs)->GetParamValue(condition->GetTag(), "XZCS", text);
  if (text.empty()) return false;
  if (!rtl::TryStrToInt(rtl::Trim(text), revision) || revision < 0)
    throw rtl::Exception(rtl::Format("修正次数[%s]不是有效的数值！", {text}));
  return true;
}

int32_t TTaxKJSBManager::DoGetLoadSQL(std::string& sql, const std::string& params,
                                      ITaxQueryCondition* condition, bool totalsOnly) {
  int32_t revision = -1;
  bool useBG = false;
  const int32_t r = GuardedOp("TTaxKJSBManager.DoGetLoadSQL", FErrorInfo.Get(), [&] {
    // Only the presence of a requested revision matters here, as it selects the change table; the
    // overload reads the number itself again.
    useBG = RequestedRevision(condition, revision);
    return 0;
  });
  if (r != 0) return r;
  return DoGetLoadSQL(sql, params, condition, totalsOnly, useBG);
}

int32_t TTaxKJSBManager::DoGetLoadSQL(std::string& sql, const std::string& params,
                                      ITaxQueryCondition* condition, bool totalsOnly, bool useBG) {
  return GuardedOp("TTaxKJSBManager.DoGetLoadSQL", FErrorInfo.Get(), [&]() -> int32_t {
    // The frame's statement (its table the change table for "SAVEBG"), with
    // this manager's condition and quoted codes.
    if (TTaxItemManager::DoGetLoadSQL(sql, useBG ? std::string("SAVEBG=1;") : params, condition,
                                      totalsOnly) != 0)
      return -1;
    int32_t requested = -1;
    // A revision named in the condition takes precedence over the one derived from the
    // declarations.
    if (useBG && RequestedRevision(condition, requested)) {
      sql += FormatQuoted(" and t.XZCS = %d", {requested});
    } else if (useBG && condition) {
      const std::string from = condition->GetSDYF_Q();
      // For a single month the revision comes from the declaration records in SBZB.
      if (from == condition->GetSDYF_Z()) {
        int32_t revision = 0;
        if (!EarlierRevision(from, revision)) return -1;
        sql += FormatQuoted(" and t.XZCS = %d", {revision});
      } else {
        std::string table;
        GetBGTableName(table);
        // Over a range each month needs its own revision, so the subquery takes the highest XZCS
        // stored in the change table for the row's agent and month. If a month holds 1 and 2, only
        // the rows of 2 are read.
        sql += FormatQuoted(
            " and t.XZCS = (select max(m.XZCS) from %s m WHERE m.KJYWRID=t.KJYWRID AND "
            "m.SDYF=t.SDYF)",
            {table});
      }
    }
    // LoadReportObjects merges the current and the earlier rows in a single pass and relies on
    // both statements sorting alike; a change here must apply to both. The totals statement needs
    // no order.
    if (!totalsOnly) sql += "  ORDER BY t.SDXM, t.NSRID, t.SDYF, t.QSRQ, t.ZZRQ, t.WYID ASC";
    DebugLogFmt("查询SQL:%s", {sql});
    return 0;
  });
}

// ---------------------------------------------------------------- loading

int32_t TTaxKJSBManager::DoLoadObjectsEx(IPtr<ITaxItems>& items, bool clearFirst,
                                         bool updateNsrInfo, bool useBG,
                                         ITaxQueryCondition* condition, IProgressView* progress,
                                         ITaxItems* errorItems) {
  return LoadRows(items, clearFirst, updateNsrInfo, useBG, condition, progress, errorItems,
                  nullptr);
}

// The shared row reader for both tables. When keys is given, it receives exactly one entry per
// item added, at the same index, which holds as long as both lists start out empty; callers
// therefore pass clearFirst as true.
int32_t TTaxKJSBManager::LoadRows(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                                  bool useBG, ITaxQueryCondition* condition,
                                  IProgressView* progress, ITaxItems* errorItems,
                                  std::vector<TRowKey>* keys) {
  return GuardedOp("TTaxKJSBManager.DoLoadObjectsEx", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) NewTaxItems(items);
    if (clearFirst) items->Clear();
    if (keys && clearFirst) keys->clear();
    IPtr<ITaxQueryCondition> cond(condition);
    if (!cond) NewQueryCondition(cond);
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    const std::string caption = Caption();
    // From here on every return, the early error ones included, finishes the view through the
    // destructor.
    TLoadProgress shown(view.Get(), caption);

    std::string sql;
    if (DoGetLoadSQL(sql, std::string(), cond.Get(), false, useBG) != 0) return -1;
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBQuery> query;
    if (!OpenLoadQuery(db.Get(), sql, "TTaxKJSBManager.DoLoadObjectsEx", query)) return -1;
    // No rows is a success: the list stays as it is and no keys are added.
    if (query->Eof()) {
      query->Close();
      return 0;
    }

    // The column map: SDXM, NSRID and the parts of the pairing key by
    // position, every other column into the property its configured column
    // names (a column without configuration is not loaded).
    IPtr<IDBFieldDefs> defs;
    query->GetFieldDefs(defs);
    const int32_t fieldCount = query->FieldCount();
    TLoadProps map(TTaxItemKJSB::Props(), static_cast<int32_t>(TTaxItemKJSB::Props()->size()));
    map.SetFieldCount(fieldCount);
    int32_t sdxmAt = -1, nsridAt = -1;
    const char* const keyParts[] = {"SDYF", "QSRQ", "ZZRQ", "WYID"};
    int32_t keyAt[4] = {-1, -1, -1, -1};
    for (int32_t c = 0; defs && c < fieldCount; ++c) {
      IPtr<IDBField> def;
      if (!defs->GetItem(c, def) || !def) continue;
      const std::string name = rtl::UpperCase(def->GetFieldName());
      for (int32_t k = 0; k < 4; ++k)
        if (name == keyParts[k] && keyAt[k] < 0) keyAt[k] = c;
      // SDXM is kept out of the property map because the item is created with it.
      if (name == kPropSDXM) {
        if (sdxmAt < 0) sdxmAt = c;
        continue;
      }
      if (name == kPropNSRID) {
        if (nsridAt < 0) nsridAt = c;
        continue;
      }
      IPtr<IColumnInfo> column;
      if (FColumnInfos->FindByFieldName(name, column) && column && !column->GetPropName().empty())
        map.SetField(c, column->GetPropName());
    }

    IPtr<INsrItems> taxpayers;
    // Without a refresh, the rows take their taxpayers from a list fetched once before the loop.
    // It is set only in this case, matching the branch below that uses it.
    if (!updateNsrInfo) {
      IPtr<ITaxNsrManager> nsr;
      GetTaxNsrManager(nsr);
      if (!nsr) throw rtl::Exception("无法获取纳税人管理服务！");
      taxpayers = RegisterList(nsr.Get(), false);
    }
    const int32_t count = query->RecordCount();
    // Positions run from 0, so 5 rows need a maximum of 4.
    view->SetMax(count - 1);
    IPtr<IDBFields> fields;
    for (int32_t row = 0; !query->Eof(); ++row) {
      shown.Row(caption, row, row + 1, count);
      query->GetFields(fields);
      const std::string sdxm = FieldText(fields.Get(), sdxmAt);
      const std::string nsrid = FieldText(fields.Get(), nsridAt);
      IPtr<ITaxItem> item;
      // A failure here ends the whole load, while 0 with a null item merely skips the row, adding
      // neither an item nor a key.
      if (NewLoadedItem("TTaxKJSBManager.DoLoadObjectsEx", row, nsrid, sdxm, item) != 0) return -1;
      if (item) {
        for (int32_t c = 0; c < fieldCount; ++c)
          if (c != sdxmAt) map.CopyField(c, item.Get(), fields.Get());
        // The row's id first: a row whose taxpayer cannot be refreshed still
        // names the row it came from.
        item->SetNSRID(nsrid);
        bool usable = true;
        if (updateNsrInfo) {
          // A row that cannot be refreshed is left out of items and of keys alike; without an
          // errorItems list it is simply dropped.
          usable = DoUpdateNsrInfo(nsrid, item.Get(), true, 0) == 0;
          if (!usable && errorItems) errorItems->AddTaxItem(item.Get());
        } else {
          IPtr<INsrItem> taxpayer;
          const int32_t at = taxpayers->IndexOfNSRID(nsrid);
          // A taxpayer not in the list leaves a null reference, and the row is still loaded.
          if (at >= 0) taxpayers->GetNsrItem(at, taxpayer);
          item->SetNsrItem(taxpayer.Get());
        }
        if (usable) {
          items->AddTaxItem(item.Get());
          if (keys) {
            // The key joins id, income item, month, both period dates and record id in upper case,
            // so case differences between the two tables do not separate a pair. Id a1 with item
            // 01 in month 202001 starts as A1_01_202001_. The month is also kept on its own, for
            // the question whether it was corrected.
            TRowKey key{rtl::UpperCase(nsrid) + "_" + rtl::UpperCase(sdxm), FieldText(fields.Get(), keyAt[0])};
            for (int32_t k = 0; k < 4; ++k) key.Key += "_" + rtl::UpperCase(FieldText(fields.Get(), keyAt[k]));
            keys->push_back(std::move(key));
          }
        }
      }
      // The end of the data is reported by Eof, so a false Next means a read error and must not
      // pass for a shorter result.
      if (!query->Next()) throw rtl::Exception(query->GetErrorText());
    }
    query->Close();
    return 0;
  });
}

int32_t TTaxKJSBManager::LoadReportObjects(IPtr<ITaxItems>& items, bool clearFirst,
                                           bool updateNsrInfo, ITaxQueryCondition* condition,
                                           IProgressView* progress, ITaxItems* errorItems) {
  return GuardedOp("TTaxKJSBManager.LoadObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    // Both reads go into lists of their own, and items receives rows only in the merge, so a
    // failed read never leaves half a result in it.
    IPtr<ITaxItems> current, earlier;
    NewTaxItems(current);
    NewTaxItems(earlier);
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    if (!items) NewTaxItems(items);
    IPtr<ITaxQueryCondition> cond(condition);
    if (!cond) NewQueryCondition(cond);
    if (clearFirst) items->Clear();

    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    // Both reads of one load see the same state of the database.
    const bool ownTransaction = !db->InTransaction();
    if (ownTransaction && !db->StartTransaction()) throw rtl::Exception(db->GetErrorText());
    // Rolled back on every way out but the commit below.
    struct TRollback {
      IDBMechanism* db;
      bool own;
      ~TRollback() {
        // After a successful commit no transaction is open, so this does nothing then.
        if (own && db->InTransaction()) db->Rollback();
      }
    } rollback{db.Get(), ownTransaction};

    // Whether a month's declaration was corrected, asked once per month.
    IPtr<ISBRecords> records;
    Acquire(GetSBInfo)->GetSBRecords(records);
    std::unordered_map<std::string, bool> correctedMonths;
    auto corrected = [&](const std::string& sdyf) {
      auto it = correctedMonths.find(sdyf);
      if (it != correctedMonths.end()) return it->second;
      IPtr<ISBRecord> record;
      // A month without a declaration record, or with XZCS 0, counts as not corrected.
      const bool yes = records && records->Find(sdyf, kReportCode, record) && record &&
                       record->GetXZCS() != 0;
      correctedMonths.emplace(sdyf, yes);
      return yes;
    };

    std::vector<TRowKey> currentKeys, earlierKeys;
    if (LoadRows(current, true, updateNsrInfo, false, cond.Get(), view.Get(), errorItems,
                 &currentKeys) != 0)
      return -1;
    // One month is read from the change table only when it was corrected;
    // a range always, keeping the rows of its corrected months.
    const bool range = cond->GetSDYF_Q() != cond->GetSDYF_Z();
    if (range || corrected(cond->GetSDYF_Q())) {
      if (LoadRows(earlier, true, updateNsrInfo, true, cond.Get(), view.Get(), errorItems,
                   &earlierKeys) != 0)
        return -1;
    }

    // The earlier rows of corrected months, each key to its positions in order.
    std::vector<IPtr<ITaxItem>> before;
    std::vector<std::string> beforeKeys;
    // Filtering by index works because LoadRows kept earlierKeys parallel to the items. Afterwards
    // before and beforeKeys share a new, gapless numbering, which all later positions refer to.
    for (int32_t e = 0; e < earlier->GetCount(); ++e) {
      if (!corrected(earlierKeys[static_cast<size_t>(e)].SDYF)) continue;
      IPtr<ITaxItem> item;
      earlier->GetTaxItem(e, item);
      before.push_back(item);
      beforeKeys.push_back(earlierKeys[static_cast<size_t>(e)].Key);
    }
    std::unordered_map<std::string, std::vector<size_t>> positions;
    // Positions are appended in rising order, which the binary search below requires. Rows with
    // equal keys share one entry.
    for (size_t e = 0; e < beforeKeys.size(); ++e) positions[beforeKeys[e]].push_back(e);

    // An earlier row without current counterpart: its tax counts as
    // declared, nothing is payable.
    auto take = [&](size_t e) {
      // The tax must be copied before it is zeroed: a row with SJYNSE 120 ends with YSBSE 120 and
      // SJYNSE 0.
      before[e]->SetYSBSE(before[e]->GetSJYNSE());
      before[e]->SetSJYNSE(rtl::Currency());
      items->AddTaxItem(before[e].Get());
    };
    const std::string caption = Caption();
    const int32_t count = current->GetCount();
    // Every earlier row below i has been paired or output already, so none is used twice.
    size_t i = 0;
    for (int32_t j = 0; j < count; ++j) {
      view->SetPosition(j + 1);
      view->SetText(rtl::Format("正在加载[%s]信息[%d/%d]，请稍等", {caption, j + 1, count}));
      plat_ProcessMessages();
      IPtr<ITaxItem> row;
      current->GetTaxItem(j, row);
      // The partner: the first earlier row of the same key not yet passed.
      size_t k = before.size();
      auto found = positions.find(currentKeys[static_cast<size_t>(j)].Key);
      if (found != positions.end()) {
        // Searching from i gives duplicates distinct partners: with two earlier and two current
        // rows of one key, the first current row takes position 0 and the second position 1.
        auto at = std::lower_bound(found->second.begin(), found->second.end(), i);
        if (at != found->second.end()) k = *at;
      }
      if (k < before.size()) {
        // Earlier rows sorted before the partner go out first, which keeps the joint list in
        // order. With earlier keys A, B, C and current B, D, row B first outputs A, then pairs
        // with position 1 and sets i to 2; D finds no partner and is added unchanged; C follows
        // after the loop.
        for (; i < k; ++i) take(i);
        row->SetYSBSE(before[k]->GetSJYNSE());
        i = k + 1;
      }
      items->AddTaxItem(row.Get());
    }
    // Outputs what sorts after the last pair, or all earlier rows when there are no current ones.
    for (; i < before.size(); ++i) take(i);
    if (ownTransaction && !db->Commit()) throw rtl::Exception(db->GetErrorText());
    return 0;
  });
}

}  // namespace tax
