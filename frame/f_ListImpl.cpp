/*
 * Keeps ordered lists of counted references, holds a resettable set of query conditions and
 * obtains small objects from the host. TItems checks an index and then leaves the change, and its
 * report to the callback, to TInternalList. Host objects come either from a routine whose pointer
 * is kept after the first lookup or from the service factory by GUID. The kept pointers are shared
 * by all callers until ListUnitUnload clears them.
 */
#include "frame/f_ListImpl.h"

#include "frame/f_ServiceImpl.h"
#include "rtl/Exception.h"

namespace tax {

// ---------------------------------------------------------------- TInternalList

size_t TInternalList::Add(IInterface* item) {
  items_.emplace_back(item);
  Notify(item, TListNotification::Added);
  return items_.size() - 1;
}

void TInternalList::Put(size_t i, IInterface* item) {
  // The local reference keeps the replaced item alive through its Deleted report and releases it
  // on return. The new item is already in the slot by then, so a callback reading the list sees
  // the new state. Putting the same item back still reports Deleted and then Added.
  IPtr<IInterface> old = std::move(items_[i]);
  items_[i] = IPtr<IInterface>(item);
  if (old) Notify(old.Get(), TListNotification::Deleted);
  if (item) Notify(item, TListNotification::Added);
}

void TInternalList::Delete(size_t i) {
  IPtr<IInterface> old = std::move(items_[i]);
  // The entry is erased before the report, so the callback sees a list already shorter by one; a
  // null entry goes unreported.
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  if (old) Notify(old.Get(), TListNotification::Deleted);
}

// Swaps two references in place; nothing is added or removed, so the callback is not called.
void TInternalList::Exchange(size_t a, size_t b) { items_[a].Swap(items_[b]); }

void TInternalList::Clear() {
  // Released last-first, each reported once.
  while (!items_.empty()) Delete(items_.size() - 1);
}

// ---------------------------------------------------------------- TItems

const TClassInfo TItems::ClassInfo = MakeClassInfo<TItems, TInterfacedObject, IItems>("TItems");

void TItems::Destroy() {
  // Empties the list while the object is still whole, so the Deleted reports go out before
  // destruction starts. The list's own destructor then finds nothing left.
  FList.Clear();
  TInterfacedObject::Destroy();
}

void TItems::CheckIndex(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= FList.Count())
    throw rtl::EListError("列表索引越界 (" + std::to_string(index) + ")");
}

void TItems::GetItem(int32_t index, IPtr<IInterface>& item) {
  // Reading outside the list gives null, while the changing methods go through CheckIndex and
  // raise. With 3 entries, index 3 reads as null but cannot be set.
  if (index < 0 || static_cast<size_t>(index) >= FList.Count())
    item = nullptr;
  else
    item = FList.At(static_cast<size_t>(index));
}

void TItems::SetItem(int32_t index, IInterface* item) {
  CheckIndex(index);
  FList.Put(static_cast<size_t>(index), item);
}

void TItems::Delete(int32_t index) {
  CheckIndex(index);
  FList.Delete(static_cast<size_t>(index));
}

void TItems::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  FList.Exchange(static_cast<size_t>(index1), static_cast<size_t>(index2));
}

// ---------------------------------------------------------------- TQueryCondition

const TClassInfo TQueryCondition::ClassInfo =
    MakeClassInfo<TQueryCondition, TBusinessObject, IQueryCondition>("TQueryCondition",
                                                                     &TQueryCondition::Props);

const TPropList* TQueryCondition::Props() {
  using Q = TQueryCondition;
  // Built once, on the first call, starting from the base class's properties; being static, the
  // table outlives the call and its address can be returned.
  static const TPropList table = TPropTableBuilder<Q>(TBusinessObject::Props())
                                     .Text("GH", &Q::FGH)
                                     .Text("GH_Q", &Q::FGH_Q)
                                     .Text("GH_Z", &Q::FGH_Z)
                                     .Text("XM", &Q::FXM)
                                     .Text("ZZLX", &Q::FZZLX)
                                     .Text("ZZHM", &Q::FZZHM)
                                     .Bool("PreciseQuery", &Q::FPreciseQuery)
                                     .Text("GJ", &Q::FGJ)
                                     .Text("Tag", &Q::FTag)
                                     .Text("LBBH", &Q::FLBBH)
                                     .Int32("NSRZT", &Q::FNSRZT)
                                     .Text("BMID", &Q::FBMID)
                                     .Int32("XB", &Q::FXB)
                                     .Int32("AGE_Q", &Q::FAGE_Q)
                                     .Int32("AGE_Z", &Q::FAGE_Z)
                                     .Build();
  return &table;
}

void TQueryCondition::Create() {
  TBusinessObject::Create();
  Clear();
}

// Create relies on this for the starting state, so the values must match the member initialisers
// in the header. FLBBH is left alone and survives a reset.
void TQueryCondition::Clear() {
  FGH.clear();
  FGH_Q.clear();
  FGH_Z.clear();
  FXM.clear();
  FZZLX.clear();
  FZZHM.clear();
  FPreciseQuery = false;
  FGJ.clear();
  FTag.clear();
  FNSRZT = -1;
  FNsrFlag1 = FNsrFlag2 = FNsrFlag3 = FNsrFlag4 = tsAll;
  FZZLXGroup = tsAll;
  FBMID.clear();
  FXB = -1;
  FAGE_Q = 0;
  FAGE_Z = 300;
  FSFWJR = 255;
}

// ---------------------------------------------------------------- host objects

namespace {

struct HostProcs {
  TNewErrorInfoProc newErrorInfo = nullptr;
  TNewPrintInfoProc newPrintInfo = nullptr;
};

HostProcs& Procs() {
  static HostProcs procs;
  return procs;
}

template <class Proc>
Proc FindHostProc(Proc& kept, const char* name) {
  // kept refers to a member of Procs(), so assigning it fills the cache. A failed lookup leaves it
  // null, and the next call asks the factory again.
  if (!kept) {
    IPtr<IServiceFactory> factory;
    GetServiceFactory(factory);
    kept = reinterpret_cast<Proc>(factory->GetProc(name));
  }
  if (!kept) throw rtl::Exception(std::string("宿主程序未提供例程[") + name + "]！");
  return kept;
}

template <class I>
void CreateHostObject(const TGUID& iid, IPtr<I>& out) {
  // Cleared first, so a refusal by the factory, or an object that lacks I, leaves the caller with
  // null and not an old object.
  out = nullptr;
  IPtr<IServiceFactory> factory;
  GetServiceFactory(factory);
  IPtr<IInterface> obj;
  if (factory->CreateObject(GUIDToString(iid), iid, obj)) out = Supports<I>(obj);
}

}  // namespace

void NewErrorInfo(IPtr<IErrorInfo>& error) {
  error = nullptr;
  TNewErrorInfoProc proc = FindHostProc(Procs().newErrorInfo, "NewErrorInfo");
  IErrorInfo* raw = nullptr;
  proc(&raw);
  // Adopt takes over the reference the routine returned in raw without counting it again; a
  // counting constructor here would leak one.
  error = IPtr<IErrorInfo>::Adopt(raw);
}

void NewPrintInfo(IPtr<IPrintInfo>& info) {
  info = nullptr;
  TNewPrintInfoProc proc = FindHostProc(Procs().newPrintInfo, "NewPrintInfo");
  IPrintInfo* raw = nullptr;
  proc(&raw);
  info = IPtr<IPrintInfo>::Adopt(raw);
}

void NewItems(IPtr<IItems>& items) { CreateHostObject(IItems::IID, items); }
void NewPageInfo(IPtr<IPageInfo>& info) { CreateHostObject(IPageInfo::IID, info); }
void NewHostInfoObject(IPtr<IHostInfo>& obj) { CreateHostObject(IHostInfo::IID, obj); }
void NewItemHolder(IPtr<IItemHolder>& obj) { CreateHostObject(IItemHolder::IID, obj); }

// Resets both pointers to null, so a later call looks the routines up afresh.
void ListUnitUnload() { Procs() = HostProcs{}; }

}  // namespace tax
