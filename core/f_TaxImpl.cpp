/*
 * Makes and hands out one shared manager object per income category, and gathers these objects
 * into ordered lists and two reports. A table ties interface ids to manager classes. The service
 * looks a class up there when a manager is first asked for and keeps the object in a field, so the
 * class must be registered before that request. Lists, reports and lookups reach the managers
 * through the service's getters and so share the same objects. The free functions near the end
 * forward to the service. Unloading drops the cached pointers and the table.
 */
#include "core/f_TaxImpl.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/f_TaxItemImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ListImpl.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_SysConfigIntf.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// Module-wide state of this unit. One thread: no locks.
struct TaxImplState {
  // Holds at most one entry per interface id, which RegisterManagerClass ensures. The class
  // pointers are borrowed, so a class description must outlive its entry.
  std::vector<std::pair<TGUID, const TClassInfo*>> managerClasses;
};

// The uncounted caches of the shared objects, cleared by the host's factory
// through their registered addresses: plain variables that live as long as
// the module is loaded (not part of the state the unload frees).
ITaxService* gTaxService = nullptr;
IReportFillModeManager* gReportFillModeManager = nullptr;

// Made on first use and freed by the unit's unload, not by a static
// destructor (the unload may run after the static destructors at exit).
TaxImplState* gState = nullptr;

// Made on demand, so a class can be registered at any point of the load order. A call after
// TaxImplUnitUnload would start again with an empty table.
TaxImplState& State() {
  if (!gState) gState = new TaxImplState;
  return *gState;
}

// The codes of a comma-separated income-item text, empty parts left out.
std::vector<std::string> SplitCodes(const std::string& text) {
  std::vector<std::string> codes;
  for (const std::string& part : rtl::Split(text, ',')) {
    std::string code = rtl::Trim(part);
    // Tested after trimming, so "A, ,B" gives the two codes "A" and "B": the blank part between
    // the commas is dropped.
    if (!code.empty()) codes.push_back(std::move(code));
  }
  return codes;
}

// Turns the out parameter into a result that can stand inside an expression. The manager is used
// without a check, so callers must pass one that is not null.
std::string SDXMTextOf(ITaxItemManager* manager) {
  std::string text;
  manager->GetSDXMText(text);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- manager classes

void RegisterManagerClass(const TGUID& iid, const TClassInfo* cls) {
  auto& table = State().managerClasses;
  auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == iid; });
  // A null class removes the entry, or does nothing when there is none; a second registration of
  // an id replaces the class in place. A manager the service already keeps is not affected, since
  // a filled field is handed out without asking the table again.
  if (!cls) {
    if (it != table.end()) table.erase(it);
  } else if (it != table.end()) {
    it->second = cls;
  } else {
    table.emplace_back(iid, cls);
  }
}

void UnregisterManagerClass(const TGUID& iid) { RegisterManagerClass(iid, nullptr); }

// Null means that no class is registered for iid. MakeManager turns that into an error, while
// ClassImplements reads it as "implements nothing".
const TClassInfo* FindManagerClass(const TGUID& iid) {
  for (const auto& [key, cls] : State().managerClasses)
    if (key == iid) return cls;
  return nullptr;
}

// Answers from the class description alone, without making an object. GetManagerByIID relies on
// this to rule out a report before building it.
bool ClassImplements(const TClassInfo* cls, const TGUID& iid) {
  if (!cls) return false;
  if (iid == IInterface::IID) return true;
  // An interface may be listed by an ancestor only, so the walk goes up until Parent is null.
  for (const TClassInfo* c = cls; c; c = c->Parent)
    for (size_t i = 0; i < c->InterfaceCount; ++i)
      if (c->Interfaces[i].IID == iid) return true;
  return false;
}

// ---------------------------------------------------------------- TTaxItemManagers

const TClassInfo TTaxItemManagers::ClassInfo =
    MakeClassInfo<TTaxItemManagers, TBusinessObject, ITaxItemManagers>("TTaxItemManagers");

void TTaxItemManagers::Create() {
  TBusinessObject::Create();
  FList.clear();
  // Must exist before ReInitAll runs, which uses FErrorInfo without testing it.
  NewErrorInfo(FErrorInfo);
}

void TTaxItemManagers::Destroy() {
  // Releases the list's references only; a manager that a field of the service also holds lives
  // on.
  FList.clear();
  FErrorInfo = nullptr;
  TBusinessObject::Destroy();
}

// Valid positions run from 0 to count - 1; allowEnd admits count as well, for inserting at the
// end. With three entries, index 3 passes only with allowEnd, and index 0 of an empty list fails
// without it.
void TTaxItemManagers::CheckIndex(int32_t index, bool allowEnd) const {
  const size_t limit = FList.size() + (allowEnd ? 1 : 0);
  if (index < 0 || static_cast<size_t>(index) >= limit)
    throw rtl::EListError("列表索引越界 (" + std::to_string(index) + ")");
}

// Entries are stored as IInterface, so the manager interface is queried at each access. An empty
// slot gives null, while an object without the interface raises. The index is not checked here:
// callers must have done so.
IPtr<ITaxItemManager> TTaxItemManagers::At(size_t index) const {
  IInterface* entry = FList[index].Get();
  if (!entry) return nullptr;
  IPtr<ITaxItemManager> manager = Supports<ITaxItemManager>(entry);
  if (!manager) throw rtl::Exception("管理器列表中的对象不支持ITaxItemManager接口。");
  return manager;
}

// Gives the position of the first manager that match accepts, or -1. Empty slots are skipped but
// still counted, so in a list of null and A a match on A gives 1. An entry that is no manager
// raises in At and ends the search.
template <class Match>
int32_t TTaxItemManagers::FindFirst(Match match) const {
  for (size_t i = 0; i < FList.size(); ++i) {
    IPtr<ITaxItemManager> manager = At(i);
    if (manager && match(manager.Get())) return static_cast<int32_t>(i);
  }
  return -1;
}

void TTaxItemManagers::Get(int32_t index, IPtr<ITaxItemManager>& manager) {
  CheckIndex(index);
  manager = At(static_cast<size_t>(index));
}

void TTaxItemManagers::FindBySDXM(const std::string& sdxm, IPtr<ITaxItemManager>& manager) {
  // Cleared first, so that a code nobody holds leaves null and not the manager the caller's
  // variable held before.
  manager = nullptr;
  const int32_t index = IndexOfSDXM(sdxm);
  if (index != -1) manager = At(static_cast<size_t>(index));
}

void TTaxItemManagers::Put(int32_t index, ITaxItemManager* manager) {
  CheckIndex(index);
  // Null is accepted and leaves an empty slot, so the positions of the other entries do not shift.
  FList[static_cast<size_t>(index)] = IPtr<IInterface>(manager);
}

void TTaxItemManagers::SetBySDXM(const std::string& sdxm, ITaxItemManager* manager) {
  // The place is found by the codes of the managers now in the list, not by those of the new one.
  // When none of them holds sdxm, nothing is replaced or added.
  const int32_t index = IndexOfSDXM(sdxm);
  if (index != -1) FList[static_cast<size_t>(index)] = IPtr<IInterface>(manager);
}

void TTaxItemManagers::Delete(int32_t index) {
  CheckIndex(index);
  FList.erase(FList.begin() + index);
}

void TTaxItemManagers::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1);
  // Both indexes are checked before anything moves, so a bad second one leaves the order as it
  // was.
  CheckIndex(index2);
  FList[static_cast<size_t>(index1)].Swap(FList[static_cast<size_t>(index2)]);
}

void TTaxItemManagers::First(IPtr<ITaxItemManager>& manager) { Get(0, manager); }

void TTaxItemManagers::Last(IPtr<ITaxItemManager>& manager) {
  // An empty list gives index -1, which the range check rejects, so this raises just as First
  // does.
  Get(static_cast<int32_t>(FList.size()) - 1, manager);
}

// Compares stored pointers and queries nothing, so the argument must be the pointer that was
// stored. Null finds the first empty slot.
int32_t TTaxItemManagers::IndexOf(IInterface* manager) {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].Get() == manager) return static_cast<int32_t>(i);
  return -1;
}

int32_t TTaxItemManagers::IndexOfCaption(const std::string& caption) {
  return FindFirst([&](ITaxItemManager* m) {
    std::string text;
    m->GetCaption(text);
    return rtl::SameText(text, caption);
  });
}

int32_t TTaxItemManagers::IndexOfBBLB(const std::string& bblb) {
  return FindFirst([&](ITaxItemManager* m) {
    std::string text;
    m->GetBBLB(text);
    return rtl::SameText(text, bblb);
  });
}

int32_t TTaxItemManagers::IndexOfTableName(const std::string& tableName) {
  return FindFirst([&](ITaxItemManager* m) {
    std::string text;
    m->GetTableName(text);
    return rtl::SameText(text, tableName);
  });
}

int32_t TTaxItemManagers::IndexOfSDXM(const std::string& sdxm) {
  // Asks the manager itself instead of comparing texts as the searches above do, because one
  // manager can hold several codes.
  return FindFirst([&](ITaxItemManager* m) { return m->HasSDXM(sdxm); });
}

// Makes a new object at each call and keeps no reference to it here.
void TTaxItemManagers::NewTaxItems(IPtr<ITaxItems>& items) { items = New<ITaxItems, TTaxItems>(); }

int32_t TTaxItemManagers::ReInitAll(int32_t value) {
  return GuardedOp("TTaxItemManagers.ReInitAll", FErrorInfo.Get(), [&]() -> int32_t {
    // Cleared at the start, so that a run without failures does not show the error of an earlier
    // one.
    FErrorInfo->Clear();
    for (size_t i = 0; i < FList.size(); ++i) {
      IPtr<ITaxItemManager> manager = At(i);
      if (!manager) continue;
      // The frame's Init reads nothing from its argument; it is handed on.
      std::string reserved = std::to_string(value);
      // Any result but 0 ends the run. Managers before this one stay initialized anew and those
      // after it are not called, so a failure can leave the list partly done.
      if (manager->Init(reserved) != 0) {
        IPtr<IErrorInfo> why;
        manager->GetErrorInfo(why);
        // The failing manager's error goes into the list's own error object, so a caller need not
        // find out which manager failed to read the reason.
        FErrorInfo->Assign(why.Get());
        return -1;
      }
    }
    return 0;
  });
}

// Gives the position of the new entry. Neither null nor a manager already in the list is refused,
// so one manager can stand in it twice.
int32_t TTaxItemManagers::Add(ITaxItemManager* manager) {
  FList.emplace_back(manager);
  return static_cast<int32_t>(FList.size()) - 1;
}

void TTaxItemManagers::Insert(int32_t index, ITaxItemManager* manager) {
  // An index equal to the count is allowed and appends: with two entries, 2 puts the manager at
  // the end and 3 raises.
  CheckIndex(index, true);
  FList.insert(FList.begin() + index, IPtr<IInterface>(manager));
}

// Takes out the first entry with this pointer and gives the position it had, or -1. Further
// entries of the same manager stay, and later positions move down by one.
int32_t TTaxItemManagers::Remove(ITaxItemManager* manager) {
  const int32_t index = IndexOf(manager);
  if (index != -1) FList.erase(FList.begin() + index);
  return index;
}

// ---------------------------------------------------------------- TTaxService

const TClassInfo TTaxService::ClassInfo =
    MakeClassInfo<TTaxService, TBusinessObject, ITaxService>("TTaxService");

void TTaxService::Create() {
  // No manager is made here; each is made when its getter first needs it.
  TBusinessObject::Create();
  FInitialized = false;
  NewErrorInfo(FErrorInfo);
}

void TTaxService::Destroy() {
  // The lists first: they hold the same managers as the fields.
  FManagers = nullptr;
  FFGZXJManagers = nullptr;
  // The reports go before the category managers, which their member lists hold as well.
  FKJSBManager_China = nullptr;
  FKJSBManager_Foreign = nullptr;
  FKJSBManager = nullptr;
  FZCGZXJManager = nullptr;
  FWJRYGZXJManager = nullptr;
  FQNYCXJJManager = nullptr;
  FWJRYSYJJManager = nullptr;
  FNTYCXBCManager = nullptr;
  FJCLDHTYCXBCManager = nullptr;
  FGPQQXQSRManager = nullptr;
  FQYNJManager = nullptr;
  FTQTXYCXBTManager = nullptr;
  FFGZXJManager = nullptr;
  FTDHYManager = nullptr;
  FXSGManager = nullptr;
  FCZTFManager = nullptr;
  FNJLQManager = nullptr;
  FCCZRSDManager = nullptr;
  FGCSDManager = nullptr;
  FLWBCSDManager = nullptr;
  FLXGXHLSDManager = nullptr;
  FORSDManager = nullptr;
  FQTCCZLSDManager = nullptr;
  FQTCCZRSDManager = nullptr;
  FTXQSYFSDManager = nullptr;
  FCCPMSDHLWWPMSDManager = nullptr;
  FCCZLSDManager = nullptr;
  FQTSDManager = nullptr;
  FGRFWCZSDManager = nullptr;
  FGRFWZRSDManager = nullptr;
  FGQZRSDManager = nullptr;
  FGPZRSDManager = nullptr;
  FErrorInfo = nullptr;
  TBusinessObject::Destroy();
}

// Makes a new object at each call; keeping it is up to the caller. The getter and caption serve
// only the error texts, which tell a missing class from one that lacks the interface.
template <class I>
IPtr<I> TTaxService::MakeManager(const char* getter, const char* caption) {
  const TClassInfo* cls = FindManagerClass(I::IID);
  if (!cls || !cls->NewInstance)
    throw rtl::Exception(
        rtl::Format("[TTaxService.%s]%s管理器尚未提供。", {std::string(getter), std::string(caption)}));
  // An exception of the manager's construction reaches the caller.
  IPtr<IInterface> made(cls->NewInstance());
  // Registration does not check that a class supports the id it is entered under, so the object is
  // asked here. If it does not, made releases it as the exception leaves.
  IPtr<I> typed = Supports<I>(made);
  if (!typed)
    throw rtl::Exception(rtl::Format("[TTaxService.%s]%s管理器的类[%s]不支持所需的接口。",
                                     {std::string(getter), std::string(caption),
                                      std::string(cls->Name)}));
  return typed;
}

// The field is filled only after MakeManager has returned. When that raises, the field stays empty
// and the next call tries again, which can succeed once the class has been registered.
template <class I>
IPtr<I> TTaxService::Plain(IPtr<I>& field, const char* getter, const char* caption) {
  if (!field) field = MakeManager<I>(getter, caption);
  return field;
}

// Returns at once when the wages manager is already initialized, so it may be called repeatedly. A
// failed Init becomes an exception here, which stops the calling getter before it keeps its own
// manager.
void TTaxService::EnsureWagesInitialized() {
  IPtr<ITaxZCGZXJManager> wages;
  GetZCGZXJManager(wages);
  if (wages->GetInitialized()) return;
  std::string reserved;
  if (wages->Init(reserved) == 0) return;
  IPtr<IErrorInfo> why;
  wages->GetErrorInfo(why);
  // The manager's own message is used when it gives an error object, the fixed text otherwise.
  throw rtl::Exception(why ? why->GetMessage() : std::string("正常工资薪金所得管理器初始化失败！"));
}

// Adds the members in the given order and sets the report's code text from theirs. It appends
// without looking at what the list holds, so it is meant for a newly made report: a second call
// would add the members again.
void TTaxService::FillReport(ITaxAggregatedManager* report,
                             const std::vector<TCategory>& members) {
  IPtr<ITaxItemManagers> list;
  report->GetManagers(list);
  if (!list) throw rtl::Exception("扣缴个人所得税报告表管理器没有成员列表！");
  // Every member first, so that a member that cannot be made leaves the
  // report's list as it was.
  std::vector<IPtr<ITaxItemManager>> made;
  for (TCategory c : members) made.push_back(CategoryManager(c));
  std::string codes;
  for (const IPtr<ITaxItemManager>& m : made) {
    list->Add(m.Get());
    const std::string text = SDXMTextOf(m.Get());
    // A member without codes stays in the list but adds no stray comma: the texts "A,B", "" and
    // "C" give "A,B,C".
    if (text.empty()) continue;
    if (!codes.empty()) codes += ",";
    codes += text;
  }
  report->SetSDXMText(codes);
}

// ---- plain getters

void TTaxService::GetKJSBManager(IPtr<ITaxKJSBManager>& m) {
  // Handed out as made, without the FillReport step that the _China and _Foreign reports get.
  m = Plain(FKJSBManager, "GetKJSBManager", "扣缴个人所得税报告表");
}
void TTaxService::GetZCGZXJManager(IPtr<ITaxZCGZXJManager>& m) {
  m = Plain(FZCGZXJManager, "GetZCGZXJManager", "正常工资薪金所得");
}
void TTaxService::GetWJRYGZXJManager(IPtr<ITaxWJRYGZXJManager>& m) {
  m = Plain(FWJRYGZXJManager, "GetWJRYGZXJManager", "外籍人员正常工资薪金所得");
}
void TTaxService::GetQNYCXJJManager(IPtr<ITaxQNYCXJJManager>& m) {
  m = Plain(FQNYCXJJManager, "GetQNYCXJJManager", "全年一次性奖金收入");
}
void TTaxService::GetWJRYSYJJManager(IPtr<ITaxWJRYSYJJManager>& m) {
  m = Plain(FWJRYSYJJManager, "GetWJRYSYJJManager", "外籍人员数月奖金");
}
void TTaxService::GetNTYCXBCManager(IPtr<ITaxNTYCXBCManager>& m) {
  m = Plain(FNTYCXBCManager, "GetNTYCXBCManager", "内退一次性补偿金");
}
void TTaxService::GetJCLDHTYCXBCManager(IPtr<ITaxJCLDHTYCXBCManager>& m) {
  m = Plain(FJCLDHTYCXBCManager, "GetJCLDHTYCXBCManager", "解除劳动合同一次性补偿金");
}
void TTaxService::GetGPQQXQSRManager(IPtr<ITaxGPQQXQSRManager>& m) {
  m = Plain(FGPQQXQSRManager, "GetGPQQXQSRManager", "个人股票期权行权收入");
}
void TTaxService::GetQYNJManager(IPtr<ITaxQYNJManager>& m) {
  m = Plain(FQYNJManager, "GetQYNJManager", "企业年金");
}
void TTaxService::GetTQTXYCXBTManager(IPtr<ITaxTQTXYCXBTManager>& m) {
  m = Plain(FTQTXYCXBTManager, "GetTQTXYCXBTManager", "提前退休一次性补贴");
}
void TTaxService::GetFGZXJManager(IPtr<ITaxFGZXJManager>& m) {
  // One manager of its own. It is not an entry of the list GetFGZXJManagers builds, despite the
  // similar name.
  m = Plain(FFGZXJManager, "GetFGZXJManager", "非工资薪金所得");
}
void TTaxService::GetCZTFManager(IPtr<ITaxCZTFManager>& m) {
  // CategoryManager has no case for this manager, so GetManagers and the two reports do not gather
  // it.
  m = Plain(FCZTFManager, "GetCZTFManager", "财政统发预申报税额");
}
void TTaxService::GetNJLQManager(IPtr<ITaxNJLQManager>& m) {
  m = Plain(FNJLQManager, "GetNJLQManager", "年金领取");
}
void TTaxService::GetCCZRSDManager(IPtr<ITaxCCZRSDManager>& m) {
  m = Plain(FCCZRSDManager, "GetCCZRSDManager", "财产转让所得");
}
void TTaxService::GetGCSDManager(IPtr<ITaxGCSDManager>& m) {
  m = Plain(FGCSDManager, "GetGCSDManager", "稿酬所得");
}
void TTaxService::GetLWBCSDManager(IPtr<ITaxLWBCSDManager>& m) {
  m = Plain(FLWBCSDManager, "GetLWBCSDManager", "劳务报酬所得");
}
void TTaxService::GetLXGXHLSDManager(IPtr<ITaxLXGXHLSDManager>& m) {
  m = Plain(FLXGXHLSDManager, "GetLXGXHLSDManager", "利息、股息、红利所得");
}
void TTaxService::GetORSDManager(IPtr<ITaxORSDManager>& m) {
  m = Plain(FORSDManager, "GetORSDManager", "偶然所得");
}
void TTaxService::GetQTCCZLSDManager(IPtr<ITaxQTCCZLSDManager>& m) {
  m = Plain(FQTCCZLSDManager, "GetQTCCZLSDManager", "其他财产租赁所得");
}
void TTaxService::GetQTCCZRSDManager(IPtr<ITaxQTCCZRSDManager>& m) {
  m = Plain(FQTCCZRSDManager, "GetQTCCZRSDManager", "其他财产转让所得");
}
void TTaxService::GetTXQSYFSDManager(IPtr<ITaxTXQSYFSDManager>& m) {
  m = Plain(FTXQSYFSDManager, "GetTXQSYFSDManager", "特许权使用费所得");
}
void TTaxService::GetCCPMSDHLWWPMSDManager(IPtr<ITaxCCPMSDHLWWPMSDManager>& m) {
  m = Plain(FCCPMSDHLWWPMSDManager, "GetCCPMSDHLWWPMSDManager", "财产拍卖所得及回流文物拍卖所得");
}
void TTaxService::GetCCZLSDManager(IPtr<ITaxCCZLSDManager>& m) {
  m = Plain(FCCZLSDManager, "GetCCZLSDManager", "财产租赁所得");
}
void TTaxService::GetQTSDManager(IPtr<ITaxQTSDManager>& m) {
  m = Plain(FQTSDManager, "GetQTSDManager", "其他所得");
}
void TTaxService::GetGRFWCZSDManager(IPtr<ITaxGRFWCZSDManager>& m) {
  m = Plain(FGRFWCZSDManager, "GetGRFWCZSDManager", "个人房屋出租所得");
}
void TTaxService::GetGRFWZRSDManager(IPtr<ITaxGRFWZRSDManager>& m) {
  m = Plain(FGRFWZRSDManager, "GetGRFWZRSDManager", "个人房屋转让所得");
}
void TTaxService::GetGQZRSDManager(IPtr<ITaxGQZRSDManager>& m) {
  m = Plain(FGQZRSDManager, "GetGQZRSDManager", "股权转让所得");
}
void TTaxService::GetGPZRSDManager(IPtr<ITaxGPZRSDManager>& m) {
  m = Plain(FGPZRSDManager, "GetGPZRSDManager", "股票转让所得");
}

// ---- getters with a first-use step
// Each keeps its manager only once the step has succeeded, so that a failed
// step is tried again on the next call instead of handing out a manager
// whose set-up is incomplete.

void TTaxService::GetTDHYManager(IPtr<ITaxTDHYManager>& m) {
  if (!FTDHYManager) {
    IPtr<ITaxTDHYManager> made = MakeManager<ITaxTDHYManager>("GetTDHYManager", "特定行业工资薪金");
    // Runs only while the field is empty: once this manager is kept, later calls do not look at
    // the wages manager again.
    EnsureWagesInitialized();
    FTDHYManager = made;
  }
  m = FTDHYManager;
}

void TTaxService::GetXSGManager(IPtr<ITaxXSGManager>& m) {
  if (!FXSGManager) {
    IPtr<ITaxXSGManager> made = MakeManager<ITaxXSGManager>("GetXSGManager", "限售股转让所得");
    IPtr<ISysConfig> config;
    GetSysConfig(config);
    // The setting is read only until the manager is kept. Switching it on later does not
    // initialize the wages manager through this getter.
    if (config->GetXSGWageLink()) EnsureWagesInitialized();
    FXSGManager = made;
  }
  m = FXSGManager;
}

void TTaxService::GetKJSBManager_China(IPtr<ITaxKJSBManager_China>& m) {
  if (!FKJSBManager_China) {
    IPtr<ITaxKJSBManager_China> made = MakeManager<ITaxKJSBManager_China>(
        "GetKJSBManager_China", "扣缴个人所得税报告表（境内人员）");
    // The order of the members is the order of both the report's list and its code text. If any of
    // them cannot be made, the new report is dropped and the field stays empty.
    FillReport(made.Get(), {cZCGZXJ, cQNYCXJJ, cNTYCXBC, cJCLDHTYCXBC, cGPQQXQSR, cTQTXYCXBT,
                            cNJLQ, cLWBCSD, cGCSD, cTXQSYFSD, cLXGXHLSD, cCCZLSD, cCCZRSD,
                            cCCPMSDHLWWPMSD, cORSD, cQTSD});
    FKJSBManager_China = made;
  }
  m = FKJSBManager_China;
}

void TTaxService::GetKJSBManager_Foreign(IPtr<ITaxKJSBManager_Foreign>& m) {
  if (!FKJSBManager_Foreign) {
    IPtr<ITaxKJSBManager_Foreign> made = MakeManager<ITaxKJSBManager_Foreign>(
        "GetKJSBManager_Foreign", "扣缴个人所得税报告表（外籍人员）");
    // Differs from the _China report in its first members: cWJRYGZXJ stands in place of cZCGZXJ,
    // cWJRYSYJJ is added, and cNTYCXBC and cTQTXYCXBT are left out. Members common to both reports
    // are the same objects.
    FillReport(made.Get(), {cWJRYGZXJ, cQNYCXJJ, cWJRYSYJJ, cJCLDHTYCXBC, cGPQQXQSR, cNJLQ,
                            cLWBCSD, cGCSD, cTXQSYFSD, cLXGXHLSD, cCCZLSD, cCCZRSD,
                            cCCPMSDHLWWPMSD, cORSD, cQTSD});
    FKJSBManager_Foreign = made;
  }
  m = FKJSBManager_Foreign;
}

namespace {

// A getter's manager as the manager interface.
template <class I>
IPtr<ITaxItemManager> Through(TTaxService* service, void (TTaxService::*getter)(IPtr<I>&)) {
  // A getter takes a reference to an IPtr of exactly its own interface, so the manager is fetched
  // with that type first and converted afterwards.
  IPtr<I> manager;
  (service->*getter)(manager);
  return IPtr<ITaxItemManager>(manager);
}

}  // namespace

// Uses the getters and not the fields, so a missing manager is made on the way and the first-use
// steps of cTDHY and cXSG are run. Any call can therefore raise.
IPtr<ITaxItemManager> TTaxService::CategoryManager(TCategory category) {
  switch (category) {
    case cZCGZXJ: return Through(this, &TTaxService::GetZCGZXJManager);
    case cWJRYGZXJ: return Through(this, &TTaxService::GetWJRYGZXJManager);
    case cQNYCXJJ: return Through(this, &TTaxService::GetQNYCXJJManager);
    case cWJRYSYJJ: return Through(this, &TTaxService::GetWJRYSYJJManager);
    case cNTYCXBC: return Through(this, &TTaxService::GetNTYCXBCManager);
    case cJCLDHTYCXBC: return Through(this, &TTaxService::GetJCLDHTYCXBCManager);
    case cGPQQXQSR: return Through(this, &TTaxService::GetGPQQXQSRManager);
    case cQYNJ: return Through(this, &TTaxService::GetQYNJManager);
    case cTQTXYCXBT: return Through(this, &TTaxService::GetTQTXYCXBTManager);
    case cNJLQ: return Through(this, &TTaxService::GetNJLQManager);
    case cFGZXJ: return Through(this, &TTaxService::GetFGZXJManager);
    case cTDHY: return Through(this, &TTaxService::GetTDHYManager);
    case cXSG: return Through(this, &TTaxService::GetXSGManager);
    case cCCZRSD: return Through(this, &TTaxService::GetCCZRSDManager);
    case cGCSD: return Through(this, &TTaxService::GetGCSDManager);
    case cLWBCSD: return Through(this, &TTaxService::GetLWBCSDManager);
    case cLXGXHLSD: return Through(this, &TTaxService::GetLXGXHLSDManager);
    case cORSD: return Through(this, &TTaxService::GetORSDManager);
    case cQTCCZLSD: return Through(this, &TTaxService::GetQTCCZLSDManager);
    case cQTCCZRSD: return Through(this, &TTaxService::GetQTCCZRSDManager);
    case cTXQSYFSD: return Through(this, &TTaxService::GetTXQSYFSDManager);
    case cCCPMSDHLWWPMSD: return Through(this, &TTaxService::GetCCPMSDHLWWPMSDManager);
    case cCCZLSD: return Through(this, &TTaxService::GetCCZLSDManager);
    case cQTSD: return Through(this, &TTaxService::GetQTSDManager);
    case cGRFWCZSD: return Through(this, &TTaxService::GetGRFWCZSDManager);
    case cGRFWZRSD: return Through(this, &TTaxService::GetGRFWZRSDManager);
    case cGQZRSD: return Through(this, &TTaxService::GetGQZRSDManager);
    case cGPZRSD: return Through(this, &TTaxService::GetGPZRSDManager);
  }
  // Reached by a value without a case above, such as a new category that was not added to the
  // switch.
  throw rtl::Exception("[TTaxService.CategoryManager]未知的所得类别。");
}

// ---- lists and lookups

void TTaxService::GetManagers(IPtr<ITaxItemManagers>& managers) {
  if (!FManagers) FManagers = New<ITaxItemManagers, TTaxItemManagers>();
  // Tests the count and not just the pointer, so a list that a caller has emptied is filled again.
  // Callers all get this one list object, so a change made by one is seen by the others.
  if (FManagers->GetCount() == 0) {
    // Fixes the order of the list. Of the categories in CategoryManager, cFGZXJ, cTDHY and cXSG
    // are left out; the two lookups below ask the last two separately.
    static const TCategory kOrder[] = {
        cZCGZXJ, cWJRYGZXJ, cQNYCXJJ, cWJRYSYJJ, cNTYCXBC, cJCLDHTYCXBC, cGPQQXQSR,
        cQYNJ, cTQTXYCXBT, cNJLQ, cLWBCSD, cGCSD, cTXQSYFSD, cLXGXHLSD, cCCZLSD,
        cGRFWCZSD, cQTCCZLSD, cCCZRSD, cGPZRSD, cGRFWZRSD, cCCPMSDHLWWPMSD, cGQZRSD,
        cQTCCZRSD, cORSD, cQTSD};
    IPtr<ISDXMCodeDict> dict;
    GetSDXMCodeDict(dict);
    // The codes of the dictionary, one to a line, blank lines dropped.
    std::set<std::string> known;
    for (const std::string& line : rtl::Split(dict->GetCodeListText(), '\n')) {
      std::string code = rtl::Trim(line);
      if (!code.empty()) known.insert(std::move(code));
    }
    // Collected first: a getter that raises leaves the list empty, so the
    // next call builds it again instead of keeping a list that lacks
    // categories.
    std::vector<IPtr<ITaxItemManager>> chosen;
    for (TCategory c : kOrder) {
      IPtr<ITaxItemManager> m = CategoryManager(c);
      const std::vector<std::string> codes = SplitCodes(SDXMTextOf(m.Get()));
      // One known code is enough: if only "A" is known, a manager with "A,B" is listed and one
      // with "B" is not. A manager without codes is left out too, since any_of is false for an
      // empty range.
      if (std::any_of(codes.begin(), codes.end(),
                      [&](const std::string& code) { return known.count(code) > 0; }))
        chosen.push_back(m);
    }
    for (const IPtr<ITaxItemManager>& m : chosen) FManagers->Add(m.Get());
  }
  managers = FManagers;
}

void TTaxService::GetFGZXJManagers(IPtr<ITaxItemManagers>& managers) {
  // Built once and not filtered by the code dictionary, so it can hold a category that GetManagers
  // leaves out. Emptying it does not cause a rebuild, as only the pointer is tested.
  if (!FFGZXJManagers) {
    static const TCategory kOrder[] = {cLWBCSD,   cGCSD,          cTXQSYFSD, cLXGXHLSD,
                                       cCCZLSD,   cQTCCZLSD,      cCCZRSD,   cCCPMSDHLWWPMSD,
                                       cQTCCZRSD, cORSD,          cQTSD};
    std::vector<IPtr<ITaxItemManager>> made;
    for (TCategory c : kOrder) made.push_back(CategoryManager(c));
    IPtr<ITaxItemManagers> list = New<ITaxItemManagers, TTaxItemManagers>();
    for (const IPtr<ITaxItemManager>& m : made) list->Add(m.Get());
    FFGZXJManagers = list;
  }
  managers = FFGZXJManagers;
}

void TTaxService::GetManagerBySDXM(const std::string& sdxm, IPtr<ITaxItemManager>& manager) {
  manager = nullptr;
  // An empty text is found at position 0 of any string, so without this return the first manager
  // asked would match.
  if (sdxm.empty()) return;
  // Looks for sdxm inside the whole comma-separated text, not for an equal single code: "A1,B2"
  // holds "B2" and also "A1,B2".
  auto holds = [&](ITaxItemManager* m) { return SDXMTextOf(m).find(sdxm) != std::string::npos; };
  // Asked first because GetManagers does not list them, so they win over a listed category that
  // holds the same code. Making them can initialize the wages manager, and raise, even when the
  // code belongs elsewhere.
  for (TCategory c : {cXSG, cTDHY}) {
    IPtr<ITaxItemManager> m = CategoryManager(c);
    if (holds(m.Get())) {
      manager = m;
      return;
    }
  }
  IPtr<ITaxItemManagers> list;
  GetManagers(list);
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    IPtr<ITaxItemManager> m;
    list->Get(i, m);
    if (m && holds(m.Get())) {
      manager = m;
      return;
    }
  }
}

void TTaxService::GetManagerByIID(const TGUID& iid, IPtr<ITaxItemManager>& manager) {
  manager = nullptr;
  // The reports are made only when their class answers iid.
  if (ClassImplements(FindManagerClass(ITaxKJSBManager_China::IID), iid)) {
    // An iid that many managers answer ends here whenever this report's class is registered:
    // ClassImplements accepts IInterface for any class, for example.
    IPtr<ITaxKJSBManager_China> m;
    GetKJSBManager_China(m);
    manager = m;
    return;
  }
  // An unregistered report has a null class, which implements nothing, so the search goes on to
  // the categories.
  if (ClassImplements(FindManagerClass(ITaxKJSBManager_Foreign::IID), iid)) {
    IPtr<ITaxKJSBManager_Foreign> m;
    GetKJSBManager_Foreign(m);
    manager = m;
    return;
  }
  auto answers = [&](ITaxItemManager* m) {
    IPtr<IInterface> probe;
    // The object itself is asked, and probe releases the reference the query gave. The caller
    // still receives the manager as ITaxItemManager and must query iid on it.
    return m && m->QueryInterface(iid, probe.PutVoid()) == S_OK && probe;
  };
  for (TCategory c : {cXSG, cTDHY}) {
    IPtr<ITaxItemManager> m = CategoryManager(c);
    if (answers(m.Get())) {
      manager = m;
      return;
    }
  }
  IPtr<ITaxItemManagers> list;
  // Holds only the categories with a known code. When none of them answers, manager keeps the null
  // set at the start.
  GetManagers(list);
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    IPtr<ITaxItemManager> m;
    list->Get(i, m);
    if (answers(m.Get())) {
      manager = m;
      return;
    }
  }
}

int32_t TTaxService::Init() {
  return GuardedOp("TTaxService.Init", FErrorInfo.Get(), [&]() -> int32_t {
    // Only sets the flag and makes no manager, so a repeated call changes nothing and gives 0
    // again.
    if (!FInitialized) FInitialized = true;
    return 0;
  });
}

void TTaxService::GetSDXMTextByBBLB(const std::string& bblb, const std::string& separator,
                                    const std::string& prefix, const std::string& suffix,
                                    std::string& text) {
  // Cleared before the choice below, so a bblb without a branch gives an empty text.
  text.clear();
  auto appendCodes = [&](ITaxItemManager* m) {
    const std::vector<std::string> codes = SplitCodes(SDXMTextOf(m));
    for (size_t i = 0; i < codes.size(); ++i) {
      text += prefix + codes[i] + suffix;
      // Set between the codes of one manager, not after its last one; the loop over the managers
      // adds the separator that follows.
      if (i + 1 < codes.size()) text += separator;
    }
  };
  if (bblb == "SB0603") {
    IPtr<ITaxItemManagers> list;
    GetManagers(list);
    const int32_t count = list->GetCount();
    for (int32_t i = 0; i < count; ++i) {
      IPtr<ITaxItemManager> m;
      list->Get(i, m);
      if (m) appendCodes(m.Get());
      // Joins one manager to the next. With separator "," and "'" as prefix and suffix, managers
      // with "A,B" and "C" give 'A','B','C'.
      if (i + 1 < count) text += separator;
    }
  } else if (bblb == "SB0636") {
    // Not in the list of GetManagers, hence fetched directly. The temporary pointer keeps the
    // manager alive until appendCodes has returned.
    appendCodes(CategoryManager(cXSG).Get());
  } else if (bblb == "SB0611") {
    appendCodes(CategoryManager(cTDHY).Get());
  }
}

// ---------------------------------------------------------------- accessors

void GetTaxService(IPtr<ITaxService>& service) {
  // The service is made from this module's registry and asked for as
  // IInterface: the factory hands the object out in an IInterface reference,
  // and only for that interface is the pointer a valid one whatever the
  // object's layout.
  service = SharedHostObject(gTaxService, "创建报表管理服务接口失败！", IInterface::IID);
}

// A manager the tax service hands out, taken through the service's getter.
template <class M>
void FromTaxService(void (ITaxService::*getter)(IPtr<M>&), IPtr<M>& manager) {
  // Held for the length of the getter call. The getter hands out the manager the service keeps, so
  // these functions and the service's own getters give the same object.
  IPtr<ITaxService> service;
  GetTaxService(service);
  (service.Get()->*getter)(manager);
}

void GetZCGZXJManager(IPtr<ITaxZCGZXJManager>& manager) {
  FromTaxService(&ITaxService::GetZCGZXJManager, manager);
}

void GetWJRYGZXJManager(IPtr<ITaxWJRYGZXJManager>& manager) {
  FromTaxService(&ITaxService::GetWJRYGZXJManager, manager);
}

void GetQNYCXJJManager(IPtr<ITaxQNYCXJJManager>& manager) {
  FromTaxService(&ITaxService::GetQNYCXJJManager, manager);
}

void GetNTYCXBCManager(IPtr<ITaxNTYCXBCManager>& manager) {
  FromTaxService(&ITaxService::GetNTYCXBCManager, manager);
}

void GetQYNJManager(IPtr<ITaxQYNJManager>& manager) {
  FromTaxService(&ITaxService::GetQYNJManager, manager);
}

void GetTQTXYCXBTManager(IPtr<ITaxTQTXYCXBTManager>& manager) {
  FromTaxService(&ITaxService::GetTQTXYCXBTManager, manager);
}

void GetReportFillModeManager(IPtr<IReportFillModeManager>& manager) {
  // Comes from the shared host objects and not from the tax service, so the table of manager
  // classes plays no part here.
  manager = SharedHostObjectOrNull(gReportFillModeManager, "创建填写报表模式管理接口失败！",
                                   "[ReportFillModeManager]");
}

// ---------------------------------------------------------------- unit

namespace {

// Entered under the id that TaxImplFinal uses to take it out again; the two must stay the same.
void TaxImplInit() { RegisterServiceClassByGUID(ITaxService::IID, &TTaxService::ClassInfo); }

void TaxImplFinal() { UnregisterServiceClassByGUID(ITaxService::IID); }

}  // namespace

void TaxImplUnitLoad() {
  // Both procedures are handed over here rather than called, so this function itself registers no
  // service class.
  AddInitProc(TaxImplInit);
  AddFinalProc(TaxImplFinal);
}

void TaxImplUnitUnload() {
  // Makes the state if nothing has used it yet, so the lines below need no test for null.
  TaxImplState& s = State();
  // The caches hold no counts: forget them without releasing.
  gTaxService = nullptr;
  gReportFillModeManager = nullptr;
  s.managerClasses.clear();
  // Ends the life of what s refers to, so s must not be used past this point.
  delete gState;
  // Set to null so that a later State() makes a new table instead of using the freed one.
  gState = nullptr;
}

}  // namespace tax
