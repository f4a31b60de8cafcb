/*
 * Builds the SQL that loads or totals the restricted-share transfers of one withholding agent, and
 * supplies the query condition, print layout and registrations that go with it. A condition made
 * by NewQueryCondition comes back through DoGetLoadSQL, which has FilterText turn its filled
 * values into clauses and then picks a statement with or without the taxpayer table. Failures
 * inside the guarded operations go through GuardedOp with the manager's FErrorInfo. Code 0904 and
 * the interface IID tie the classes to the frame, so start-up and shut-down must use the same
 * keys.
 */
#include "categories/f_XSGMgrImpl.h"

#include "categories/f_XSGItemImpl.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

// ---------------------------------------------------------------- TTaxXSGQueryCondition

const TClassInfo TTaxXSGQueryCondition::ClassInfo =
    MakeClassInfo<TTaxXSGQueryCondition, TTaxQueryCondition, ITaxXSGQueryCondition>(
        "TTaxXSGQueryCondition", &TTaxXSGQueryCondition::Props);

const TPropList* TTaxXSGQueryCondition::Props() {
  using Q = TTaxXSGQueryCondition;
  // Built once, on the first call, on top of the parent's table; being static, it stays valid for
  // every caller that keeps the pointer.
  static const TPropList table =
      TPropTableBuilder<Q>(TTaxQueryCondition::Props()).Text("ZJZHH", &Q::FZJZHH).Build();
  return &table;
}

void TTaxXSGQueryCondition::Reset(bool clearSDXM) {
  TTaxQueryCondition::Reset(clearSDXM);
  FZJZHH.clear();
}

// ---------------------------------------------------------------- TTaxXSGManager

const TClassInfo TTaxXSGManager::ClassInfo =
    MakeClassInfo<TTaxXSGManager, TTaxItemManager, ITaxXSGManager>("TTaxXSGManager");

void TTaxXSGManager::Create() {
  TTaxItemManager::Create();
  // Must equal the code registered in XSGMgrImplInit, which pairs it with the item class.
  FSDXMList.Add("0904");
}

void TTaxXSGManager::GetCaption(std::string& caption) {
  caption = Acquire(GetSDXMCodeDict)->GetXSGCaption();
}

int32_t TTaxXSGManager::DoVerifyObject(ITaxItem*, std::string&, std::string&) {
  return GuardedOp("TTaxXSGManager.DoVerifyObject", FErrorInfo.Get(), [] { return 0; });
}

// Starts from an empty text and skips each unset value, so an empty condition filters nothing.
// needJoin is only ever raised here, so the caller must pass it in as false.
std::string TTaxXSGManager::FilterText(ITaxXSGQueryCondition* c, bool& needJoin) {
  const bool exact = c->GetPreciseQuery();
  std::string filter;
  // Equal, or contained when the match is not precise.
  auto text = [&](const char* column, const std::string& value) {
    if (exact)
      filter += FormatQuoted(std::string(" AND ") + column + "=%q", {value});
    else
      filter += FormatQuoted(std::string(" AND ") + column + " LIKE %q", {"%" + value + "%"});
  };
  // Clauses on alias n must raise needJoin, or the statement would name a table it does not join.
  if (!c->GetGH().empty()) {
    filter += FormatQuoted(" AND n.GH=%q", {c->GetGH()});
    needJoin = true;
  }
  if (!c->GetXM().empty()) {
    text("n.XM", c->GetXM());
    needJoin = true;
  }
  if (!c->GetZZLX().empty()) {
    // A number: the register keeps the code as text or as a number, and
    // both compare equal as whole numbers.
    int32_t type = 0;
    // Raised inside the guard of DoGetLoadSQL, before any statement is built.
    if (!rtl::TryStrToInt(rtl::Trim(c->GetZZLX()), type))
      throw rtl::Exception(rtl::Format("证照类型[%s]不是有效的数值！", {c->GetZZLX()}));
    filter += FormatQuoted(" AND CAST(n.ZZLX AS INTEGER)=%d", {type});
    needJoin = true;
  }
  if (!c->GetZZHM().empty()) {
    text("n.ZZHM", c->GetZZHM());
    needJoin = true;
  }
  if (!c->GetGJ().empty()) {
    filter += FormatQuoted(" AND n.GJ=%q", {c->GetGJ()});
    needJoin = true;
  }
  if (!c->GetNSRID().empty()) filter += FormatQuoted(" AND t.NSRID=%q", {c->GetNSRID()});
  if (!c->GetSDYF_Q().empty()) filter += FormatQuoted(" AND t.SDYF>=%q", {c->GetSDYF_Q()});
  if (!c->GetSDYF_Z().empty()) filter += FormatQuoted(" AND t.SDYF<=%q", {c->GetSDYF_Z()});
  // MinDateTime stands for no date. The bounds test different columns, so a period must lie wholly
  // inside them: with 2020-01-05 to 2020-01-20, a row running from 2020-01-01 to 2020-01-31 is
  // left out.
  if (c->GetQSRQ() != rtl::MinDateTime)
    filter += FormatQuoted(" AND t.QSRQ>=%q", {rtl::FormatDateTime("yyyy-mm-dd", c->GetQSRQ())});
  if (c->GetZZRQ() != rtl::MinDateTime)
    filter += FormatQuoted(" AND t.ZZRQ<=%q", {rtl::FormatDateTime("yyyy-mm-dd", c->GetZZRQ())});
  // Zero is a value to filter by; only a negative one means no filter.
  if (c->GetCBBZ() >= 0) filter += FormatQuoted(" AND t.CBBZ=%d", {c->GetCBBZ()});
  if (!c->GetZJZHH().empty()) text("t.ZQZH", c->GetZJZHH());
  return filter;
}

int32_t TTaxXSGManager::DoGetLoadSQL(std::string& sql, const std::string&,
                                     ITaxQueryCondition* condition, bool totalsOnly) {
  return GuardedOp("TTaxXSGManager.DoGetLoadSQL", FErrorInfo.Get(), [&]() -> int32_t {
    // Cleared first, so a refused condition leaves no earlier statement behind.
    sql.clear();
    IPtr<ITaxXSGQueryCondition> c = Supports<ITaxXSGQueryCondition>(condition);
    if (!c) throw rtl::Exception("查询条件不支持ITaxXSGQueryCondition接口！");
    bool needJoin = false;
    const std::string filter = FilterText(c.Get(), needJoin);
    // The totals aliases are the names in kColTotalSRE and kColTotalSJYNSE; change them together.
    const std::string select = totalsOnly
                                   ? FormatQuoted("SUM(SRE) + 0.00 AS %s, SUM(SJYNSE) + 0.00 as %s",
                                                  {"TotalSRE", "TotalSJYNSE"})
                                   : std::string("t.*");
    const int32_t agent = Acquire(GetKjywrInfo)->GetKJYWRID();
    // The agent test always opens the WHERE, so the filter can be empty or begin with AND. Though
    // the join is a LEFT JOIN, any clause on n drops transfers without a matching taxpayer.
    if (needJoin)
      sql = FormatQuoted(
          "SELECT %s FROM %s t LEFT JOIN NSRJCXXZB n ON t.KJYWRID=n.KJYWRID and t.NSRID=n.NSRID "
          "WHERE t.KJYWRID=%d %s",
          {select, TableName(), agent, filter});
    else
      sql = FormatQuoted("SELECT %s FROM %s t WHERE t.KJYWRID=%d %s",
                         {select, TableName(), agent, filter});
    DebugLogFmt("查询SQL:%s", {sql});
    return 0;
  });
}

int32_t TTaxXSGManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                         int32_t option, std::string& templateFile,
                                         std::string& layoutFile, std::string& printerSetFile,
                                         IPtr<IStringList>& extra) {
  return GuardedOp("TTaxXSGManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t r = TTaxItemManager::DoSetPrintParams(items, params, option, templateFile,
                                                        layoutFile, printerSetFile, extra);
    if (r != 0) return r;
    // Set after the frame's call, so this layout stands whatever that call chose.
    layoutFile = ReportFile("rpt_xsg.xml");
    return 0;
  });
}

void TTaxXSGManager::NewQueryCondition(IPtr<ITaxQueryCondition>& condition) {
  IPtr<ITaxQueryCondition> made = New<ITaxQueryCondition, TTaxXSGQueryCondition>();
  const std::string sdyf = Acquire(GetSBInfo)->GetSDYF();
  // Equal bounds select exactly one month, since both comparisons include their end.
  made->SetSDYF_Q(sdyf);
  made->SetSDYF_Z(sdyf);
  made->SetQSRQ(rtl::MinDateTime);
  made->SetZZRQ(rtl::MinDateTime);
  std::string codes;
  GetSDXMText(codes);
  made->SetSDXM(codes);
  // Handed over only when complete: an exception earlier leaves the caller's condition as it was.
  condition = made;
}

// ---------------------------------------------------------------- unit

namespace {

void XSGMgrImplInit() {
  RegisterTaxItemClass("0904", &TTaxItemXSG::ClassInfo, &TTaxXSGManager::ClassInfo);
  RegisterServiceClassByGUID(ITaxXSGManager::IID, &TTaxXSGManager::ClassInfo);
  RegisterManagerClass(ITaxXSGManager::IID, &TTaxXSGManager::ClassInfo);
}

void XSGMgrImplFinal() {
  UnregisterTaxItemClass("0904");
  UnregisterServiceClassByGUID(ITaxXSGManager::IID);
  UnregisterManagerClass(ITaxXSGManager::IID);
}

}  // namespace

// Only queues the two procedures; nothing is registered until the start-up procedure runs.
void XSGMgrImplUnitLoad() {
  AddInitProc(&XSGMgrImplInit);
  AddFinalProc(&XSGMgrImplFinal);
}

}  // namespace tax
