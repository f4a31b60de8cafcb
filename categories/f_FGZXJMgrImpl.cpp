/*
 * Builds the search conditions, taxpayer data, print layout and registrations for non-wage income
 * records. A search enters through DoGetConditionSQL, which appends clauses to the caller's
 * condition text and raises needJoin for clauses that read the taxpayer alias n. Two special
 * taxpayers from the document-type dictionary are handled by their NSRIDs in the search, the
 * refresh and the taxpayer query. The single-code managers are instances of one template tied to
 * kItemManagers by row index, so that table, the aliases and ItemManagerEntries must keep one
 * order. Nothing is registered until the start-up procedure runs; the shut-down procedure removes
 * the same codes and IIDs.
 */
#include "categories/f_FGZXJMgrImpl.h"

#include <cstddef>
#include <vector>

#include "categories/f_FGZXJItemImpl.h"
#include "core/f_ErrorCode.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// The codes of the general manager, in this order.
const char* const kGeneralCodes[] = {"0401", "0501", "0601", "0701", "0801",
                                     "0901", "0905", "1001", "9901"};

// The special taxpayers of the document-type dictionary.
struct TSpecialTaxpayers {
  // One document type shared by both special taxpayers; the two lines below hold each one's own
  // number, name and NSRID.
  std::string ZZLX;
  std::string ZZHM1, XM1, NSRID1;
  std::string ZZHM2, XM2, NSRID2;
};

TSpecialTaxpayers SpecialTaxpayers() {
  IPtr<IZZLXCodeDict> d = Acquire(GetZZLXCodeDict);
  // The braces fill the struct by position, so this order has to follow the declaration of the
  // fields. A swapped pair would still compile, since all seven are strings.
  return {d->GetSpecialZZLX(), d->GetSpecialZZHM1(), d->GetSpecialXM1(), d->GetSpecialNSRID1(),
          d->GetSpecialZZHM2(), d->GetSpecialXM2(),  d->GetSpecialNSRID2()};
}

// The codes of a group of document types as an SQL list of literals: the
// dictionary's bare codes, each quoted here whatever it holds.
std::string TypeListLiterals(bool foreign) {
  IPtr<IZZLXCodeDict> d = Acquire(GetZZLXCodeDict);
  std::string bare;
  if (foreign)
    d->GetForeignZZLXList(",", 1, bare);
  else
    d->GetDomesticZZLXList(",", 1, bare);
  std::string list;
  // Empty pieces are dropped, so a bare text "A,,B" becomes 'A','B' and a trailing comma adds no
  // empty literal to the IN list.
  for (const std::string& code : rtl::Split(bare, ',')) {
    if (code.empty()) continue;
    if (!list.empty()) list += ",";
    list += QuotedStr(code);
  }
  return list;
}

// A text matched literally by LIKE ... ESCAPE '\': "%", "_" and "\" escaped.
std::string LikeLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The backslash needs escaping as well, or one in the text would be read as the start of an
    // escape. For example a_b\c becomes a\_b\\c.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- TTaxFGZXJManager

const TClassInfo TTaxFGZXJManager::ClassInfo =
    MakeClassInfo<TTaxFGZXJManager, TTaxItemManager, ITaxFGZXJManager>("TTaxFGZXJManager");

void TTaxFGZXJManager::Create() {
  TTaxItemManager::Create();
  // A per-item manager runs this loop too, through its own Create, and then replaces the list with
  // its single code.
  for (const char* code : kGeneralCodes) FSDXMList.Add(code);
}

// Adds one AND clause for each criterion that is set and none for an empty one. The special
// taxpayers are found by t.NSRID, on the record itself, so their rows survive only if the join
// behind needJoin keeps records that have no partner under n.
void TTaxFGZXJManager::AppendTaxpayerConditionSQL(std::string& cond,
                                                  ITaxQueryCondition* condition,
                                                  bool& needJoin) {
  // The switch governs GH, XM and ZZHM only; ZZLX is a code and is compared for equality in either
  // mode.
  const bool exact = condition->GetPreciseQuery();
  // n.<column> equal to the value, or containing it when not exact.
  auto match = [&](const char* column, const std::string& value) {
    if (exact) return FormatQuoted(std::string("n.") + column + "=%q", {value});
    // A containing search for 12 in GH gives the pattern %12%, which also finds 3124.
    return FormatQuoted(std::string("n.") + column + " LIKE %q", {"%" + value + "%"});
  };
  // The match, or a record of one of the special taxpayers.
  auto orSpecial = [&](const std::string& test, const std::string& nsrid) {
    // The test is finished SQL, so it goes in by %s, while the NSRID is a value and goes in by %q.
    // The parentheses hold the OR inside this one clause; without them a special taxpayer's
    // records would match whatever the other criteria say.
    return FormatQuoted(" AND (%s OR t.NSRID=%q)", {test, nsrid});
  };
  const TSpecialTaxpayers sp = SpecialTaxpayers();

  const std::string gh = condition->GetGH();
  if (!gh.empty()) {
    cond += " AND " + match("GH", gh);
    needJoin = true;
  }
  const std::string xm = condition->GetXM();
  if (!xm.empty()) {
    // The whole name decides, even in a containing search: a fragment of a special name takes the
    // plain clause and adds no NSRID alternative.
    if (rtl::SameText(xm, sp.XM1))
      cond += orSpecial(match("XM", xm), sp.NSRID1);
    else if (rtl::SameText(xm, sp.XM2))
      cond += orSpecial(match("XM", xm), sp.NSRID2);
    else
      cond += " AND " + match("XM", xm);
    needJoin = true;
  }
  const std::string zzlx = condition->GetZZLX();
  if (!zzlx.empty()) {
    // Both special taxpayers carry this one type, so both NSRIDs are offered, in contrast to name
    // and number, which point to one of them.
    if (rtl::SameText(zzlx, sp.ZZLX))
      cond += FormatQuoted(" AND (n.ZZLX=%q OR t.NSRID=%q OR t.NSRID=%q)",
                           {zzlx, sp.NSRID2, sp.NSRID1});
    else
      cond += FormatQuoted(" AND n.ZZLX=%q", {zzlx});
    needJoin = true;
  }
  const std::string zzhm = condition->GetZZHM();
  if (!zzhm.empty()) {
    if (zzhm == sp.ZZHM2)
      cond += orSpecial(match("ZZHM", zzhm), sp.NSRID2);
    else if (zzhm == sp.ZZHM1)
      cond += orSpecial(match("ZZHM", zzhm), sp.NSRID1);
    else
      cond += " AND " + match("ZZHM", zzhm);
    needJoin = true;
  }
  const TTriState group = condition->GetZZLXGroup();
  // tsAll means no filter, so neither a clause nor the join is added for it.
  if (group != tsAll) {
    if (group == tsYes) {
      // The list arrives with each code already quoted, hence %s: %q would turn the whole list
      // into one literal that equals no code.
      cond += FormatQuoted(" AND n.ZZLX in (%s) ", {TypeListLiterals(true)});
    } else {
      // The other document types, and the special taxpayers, whose NSRIDs
      // begin with the special type and "_" (an underscore, not any character).
      cond += FormatQuoted(" AND ((n.ZZLX in (%s)) or (t.NSRID like %q ESCAPE '\\'))",
                           {TypeListLiterals(false), LikeLiteral(sp.ZZLX + "_") + "%"});
    }
    needJoin = true;
  }
}

int32_t TTaxFGZXJManager::DoGetConditionSQL(std::string& cond, const std::string& params,
                                            ITaxQueryCondition* condition, bool& needJoin) {
  (void)params;
  // Without a condition object the caller's text and needJoin stay as they came, and the call
  // still succeeds.
  if (!condition) return 0;
  AppendTaxpayerConditionSQL(cond, condition, needJoin);
  AppendRecordConditionSQL(cond, condition, needJoin);
  return 0;
}

int32_t TTaxFGZXJManager::DoSetSQLParams(IDBCommand* command, ITaxItem* item,
                                         TSaveParams& cache, std::string& extra,
                                         std::string& errorLine) {
  // The records of one list may be of several classes, whose properties
  // stand at other positions: a mapping built for one would bind another's
  // values wrongly.
  cache.Insert.clear();
  cache.Update.clear();
  cache.Delete.clear();
  // The clearing has to come before this call, because the inherited step works with the mappings
  // it finds in the cache. The price is a rebuild for each record, even in a list of one class.
  return TTaxItemManager::DoSetSQLParams(command, item, cache, extra, errorLine);
}

int32_t TTaxFGZXJManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                           int32_t option, std::string& templateFile,
                                           std::string& layoutFile, std::string& printerSetFile,
                                           IPtr<IStringList>& extra) {
  return GuardedOp("TTaxFGZXJManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    // The inherited step runs first because it also receives layoutFile; the name set below then
    // replaces whatever it chose.
    const int32_t r = TTaxItemManager::DoSetPrintParams(items, params, option, templateFile,
                                                        layoutFile, printerSetFile, extra);
    if (r != 0) return r;
    std::string name;
    // The name comes from a virtual call, so one body serves all the managers: the row with LWBCSD
    // leads to rpt_LWBCSD.xml.
    GetConfigName(name);
    layoutFile = ReportFile("rpt_" + name + ".xml");
    return 0;
  });
}

int32_t TTaxFGZXJManager::DoUpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                                          int32_t reserved) {
  return GuardedOp("TTaxFGZXJManager.DoUpdateNsrInfo", FErrorInfo.Get(), [&]() -> int32_t {
    if (!item) throw rtl::Exception("纳税人信息对应的数据对象为空！");
    const TSpecialTaxpayers sp = SpecialTaxpayers();
    // Writes the four taxpayer properties straight from the dictionary. No register lookup takes
    // place on this path, which matters because these taxpayers have no row there.
    auto fill = [&](const std::string& zzhm, const std::string& xm, const std::string& nsrid) {
      item->SetZZLX(sp.ZZLX);
      item->SetZZHM(zzhm);
      item->SetXM(xm);
      item->SetNSRID(nsrid);
      return 0;
    };
    // The key is compared with the special NSRIDs whatever byNSRID says. For a company that is not
    // listed, the first special NSRID falls through to the inherited refresh, while the second is
    // recognised for everyone.
    if (Acquire(GetKjywrInfo)->IsListedCompany() && rtl::SameText(key, sp.NSRID1))
      return fill(sp.ZZHM1, sp.XM1, sp.NSRID1);
    if (rtl::SameText(key, sp.NSRID2)) return fill(sp.ZZHM2, sp.XM2, sp.NSRID2);
    return TTaxItemManager::DoUpdateNsrInfo(key, item, byNSRID, reserved);
  });
}

int32_t TTaxFGZXJManager::DoQueryNsrInfos(const std::string& params, IPtr<INsrItems>& items) {
  return GuardedOp("TTaxFGZXJManager.DoQueryNsrInfos", FErrorInfo.Get(), [&]() -> int32_t {
    std::string zzlx;
    Acquire(GetBaseFuncs)->GetParamValue(params, "ZZLX", zzlx);
    const std::string special = Acquire(GetZZLXCodeDict)->GetSpecialZZLX();
    // Both conditions have to hold for the special search; if either fails, the inherited search
    // gets the parameters unchanged.
    if (!Acquire(GetKjywrInfo)->IsListedCompany() || !rtl::SameText(zzlx, special))
      return TTaxItemManager::DoQueryNsrInfos(params, items);
    // A listed company's shareholders of the special type: that type in
    // the normal state, whatever else the search asks.
    FErrorInfo->Clear();
    IPtr<ITaxNsrManager> nsr = Acquire(GetTaxNsrManager);
    if (!nsr) throw rtl::Exception("无法获取纳税人管理服务！");
    // A list is created only when the caller brought none. A list brought along is reused and
    // emptied, so the result replaces its earlier records and is not added to them.
    if (!items) nsr->NewNsrItems(items);
    if (!items) throw rtl::Exception("创建纳税人列表失败！");
    items->Clear();
    IPtr<INsrQueryCondition> cond;
    nsr->NewNsrQueryCondition(cond);
    if (!cond) throw rtl::Exception("创建纳税人查询条件失败！");
    cond->SetZZLX(special);
    cond->SetNSRZT(0);
    if (nsr->QueryNsrItems(items, true, cond.Get(), 0) != 0) {
      IPtr<IErrorInfo> why;
      nsr->GetErrorInfo(why);
      FErrorInfo->Assign(why.Get());
      // The copied error may carry no code. A code is then set here, so that the caller never gets
      // -1 together with an error object that reports nothing.
      if (FErrorInfo->GetCode() == 0) FErrorInfo->SetError(kErrHostError, "查询纳税人信息失败！");
      return -1;
    }
    return 0;
  });
}

// ---------------------------------------------------------------- per-item managers

namespace {

// One per-item manager: its class name, income-item code, item class, the
// income-item dictionary's caption of the code and its configuration name.
struct TItemManagerEntry {
  const char* ClassName;
  const char* Code;
  const TClassInfo* ItemClass;
  // A pointer to the dictionary's method, not the text itself: the caption is fetched when it is
  // asked for, so the static table needs no dictionary while it is being initialised.
  std::string (ISDXMCodeDict::*Caption)();
  const char* ConfigName;
};

// In the order of the registration.
const TItemManagerEntry kItemManagers[] = {
    {"TTaxLWBCSDManager", "0401", &TTaxItemLWBC::ClassInfo, &ISDXMCodeDict::GetLWBCCaption,
     "LWBCSD"},
    {"TTaxGCSDManager", "0501", &TTaxItemGCSD::ClassInfo, &ISDXMCodeDict::GetGCSDCaption, "GCSD"},
    {"TTaxTXQSYFSDManager", "0601", &TTaxItemTXQSYF::ClassInfo, &ISDXMCodeDict::GetTXQSYFCaption,
     "TXQSYFSD"},
    {"TTaxLXGXHLSDManager", "0701", &TTaxItemLGH::ClassInfo, &ISDXMCodeDict::GetLXGXHLCaption,
     "LXGXHLSD"},
    {"TTaxCCZLSDManager", "0801", &TTaxItemCCZL::ClassInfo, &ISDXMCodeDict::GetCCZLCaption,
     "CCZLSD"},
    {"TTaxCCZRSDManager", "0901", &TTaxItemCCZR::ClassInfo, &ISDXMCodeDict::GetCCZRCaption,
     "CCZRSD"},
    {"TTaxCCPMSDHLWWPMSDManager", "0905", &TTaxItemPMSD::ClassInfo,
     &ISDXMCodeDict::GetCCPMSDHLWWPMSDCaption, "CCPMSDHLWWPMSD"},
    {"TTaxORSDManager", "1001", &TTaxItemORSD::ClassInfo, &ISDXMCodeDict::GetORSDCaption, "ORSD"},
    {"TTaxQTSDManager", "9901", &TTaxItemQTSD::ClassInfo, &ISDXMCodeDict::GetQTSDCaption, "QTSD"},
    {"TTaxGRFWCZSDManager", "0802", &TTaxItemFWCZ::ClassInfo, &ISDXMCodeDict::GetGRFWCZCaption,
     "GRFWCZSD"},
    {"TTaxQTCCZLSDManager", "0803", &TTaxItemQTZL::ClassInfo, &ISDXMCodeDict::GetQTCCZLCaption,
     "QTCCZLSD"},
    {"TTaxGRFWZRSDManager", "0902", &TTaxItemFWZR::ClassInfo, &ISDXMCodeDict::GetGRFWZRCaption,
     "GRFWZRSD"},
    {"TTaxGQZRSDManager", "0906", &TTaxItemGQZR::ClassInfo, &ISDXMCodeDict::GetGQZRCaption,
     "GQZRSD"},
    {"TTaxGPZRSDManager", "0907", &TTaxItemGPZR::ClassInfo, &ISDXMCodeDict::GetGPZRCaption,
     "GPZRSD"},
    {"TTaxQTCCZRSDManager", "0999", &TTaxItemQTZR::ClassInfo, &ISDXMCodeDict::GetQTCCZRCaption,
     "QTCCZRSD"},
};

// The general manager narrowed to the code of kItemManagers[N], serving its
// interface I. Every record it makes is of the row's item class.
template <class I, size_t N>
class TTaxFGZXJItemManager : public TTaxFGZXJManager, public virtual I {
 public:
  using Interface = I;
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override {
    TTaxFGZXJManager::Create();
    // The general Create has just added its nine codes; clearing has to follow it, or this manager
    // would serve those codes as well as its own.
    FSDXMList.Clear();
    FSDXMList.Add(Entry().Code);
    FItemInitData.ItemClass = Entry().ItemClass;
  }
  void GetConfigName(std::string& name) override { name = Entry().ConfigName; }
  void GetCaption(std::string& caption) override {
    // The dictionary pointer is a temporary that lives until the end of this full expression, so
    // it still holds the object while the caption method runs.
    caption = (Acquire(GetSDXMCodeDict).Get()->*Entry().Caption)();
  }

 private:
  // The row is fixed at compile time by N; N = 9, for example, gives the code 0802 with the
  // configuration name GRFWCZSD.
  static const TItemManagerEntry& Entry() { return kItemManagers[N]; }
};

// The class name is taken from the table, but the interface comes from the alias. A new manager
// therefore needs a row, an alias with that row's index and an entry in ItemManagerEntries at the
// same place.
template <class I, size_t N>
const TClassInfo TTaxFGZXJItemManager<I, N>::ClassInfo =
    MakeClassInfo<TTaxFGZXJItemManager<I, N>, TTaxFGZXJManager, I>(kItemManagers[N].ClassName);

using TTaxLWBCSDManager = TTaxFGZXJItemManager<ITaxLWBCSDManager, 0>;
using TTaxGCSDManager = TTaxFGZXJItemManager<ITaxGCSDManager, 1>;
using TTaxTXQSYFSDManager = TTaxFGZXJItemManager<ITaxTXQSYFSDManager, 2>;
using TTaxLXGXHLSDManager = TTaxFGZXJItemManager<ITaxLXGXHLSDManager, 3>;
using TTaxCCZLSDManager = TTaxFGZXJItemManager<ITaxCCZLSDManager, 4>;
using TTaxCCZRSDManager = TTaxFGZXJItemManager<ITaxCCZRSDManager, 5>;
using TTaxCCPMSDHLWWPMSDManager = TTaxFGZXJItemManager<ITaxCCPMSDHLWWPMSDManager, 6>;
using TTaxORSDManager = TTaxFGZXJItemManager<ITaxORSDManager, 7>;
using TTaxQTSDManager = TTaxFGZXJItemManager<ITaxQTSDManager, 8>;
using TTaxGRFWCZSDManager = TTaxFGZXJItemManager<ITaxGRFWCZSDManager, 9>;
using TTaxQTCCZLSDManager = TTaxFGZXJItemManager<ITaxQTCCZLSDManager, 10>;
using TTaxGRFWZRSDManager = TTaxFGZXJItemManager<ITaxGRFWZRSDManager, 11>;
using TTaxGQZRSDManager = TTaxFGZXJItemManager<ITaxGQZRSDManager, 12>;
using TTaxGPZRSDManager = TTaxFGZXJItemManager<ITaxGPZRSDManager, 13>;
using TTaxQTCCZRSDManager = TTaxFGZXJItemManager<ITaxQTCCZRSDManager, 14>;

// A manager class with the interface the tax service's getter hands out.
struct TManagerEntry {
  const TClassInfo* Class;
  TGUID IID;
};

template <class M>
TManagerEntry EntryOf() {
  return {&M::ClassInfo, M::Interface::IID};
}

// In the order of kItemManagers.
std::vector<TManagerEntry> ItemManagerEntries() {
  return {EntryOf<TTaxLWBCSDManager>(),   EntryOf<TTaxGCSDManager>(),
          EntryOf<TTaxTXQSYFSDManager>(), EntryOf<TTaxLXGXHLSDManager>(),
          EntryOf<TTaxCCZLSDManager>(),   EntryOf<TTaxCCZRSDManager>(),
          EntryOf<TTaxCCPMSDHLWWPMSDManager>(), EntryOf<TTaxORSDManager>(),
          EntryOf<TTaxQTSDManager>(),     EntryOf<TTaxGRFWCZSDManager>(),
          EntryOf<TTaxQTCCZLSDManager>(), EntryOf<TTaxGRFWZRSDManager>(),
          EntryOf<TTaxGQZRSDManager>(),   EntryOf<TTaxGPZRSDManager>(),
          EntryOf<TTaxQTCCZRSDManager>()};
}

void FGZXJMgrImplInit() {
  const std::vector<TManagerEntry> managers = ItemManagerEntries();
  // Joins two lists by position: the code and item class come from the table, the manager class
  // from the entries. If the orders differed, a code would be bound to another code's manager. The
  // entries must not outnumber the rows, since the loop runs to their count.
  for (size_t i = 0; i < managers.size(); ++i)
    RegisterTaxItemClass(kItemManagers[i].Code, kItemManagers[i].ItemClass, managers[i].Class);
  RegisterServiceClassByGUID(ITaxFGZXJManager::IID, &TTaxFGZXJManager::ClassInfo);
  RegisterManagerClass(ITaxFGZXJManager::IID, &TTaxFGZXJManager::ClassInfo);
  // The per-item managers are no services: the tax service makes them.
  for (const TManagerEntry& m : managers) RegisterManagerClass(m.IID, m.Class);
}

// Undoes the start-up by key alone, so the classes are not needed. The entry list is built again
// because the one used at start-up was local to that procedure; both builds give the same IIDs.
void FGZXJMgrImplFinal() {
  for (const TItemManagerEntry& entry : kItemManagers) UnregisterTaxItemClass(entry.Code);
  UnregisterServiceClassByGUID(ITaxFGZXJManager::IID);
  UnregisterManagerClass(ITaxFGZXJManager::IID);
  for (const TManagerEntry& m : ItemManagerEntries()) UnregisterManagerClass(m.IID);
}

}  // namespace

// Only queues the two procedures; no class is registered at this point.
void FGZXJMgrImplUnitLoad() {
  AddInitProc(&FGZXJMgrImplInit);
  AddFinalProc(&FGZXJMgrImplFinal);
}

}  // namespace tax
