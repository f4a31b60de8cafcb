#include "host/core/ServiceFactory.h"

#include <algorithm>

#include "host/column/ColumnInfos.h"
#include "host/core/HostObjects.h"
#include "frame/f_ListIntf.h"
#include "rtl/Text.h"

namespace host {

namespace {

template <class I, class T>
void RegisterHostClass(THostFactory& factory) {
  factory.RegisterClass(tax::GUIDToString(I::IID),
                        [] { return tax::IPtr<tax::IInterface>(tax::New<I, T>()); });
}

// Releasing a shared object can run code that shares another one (an object
// whose destruction asks for a service); this bounds the rounds of shutdown.
constexpr int kMaxReleaseRounds = 1000;

}  // namespace

const tax::TClassInfo THostFactory::ClassInfo =
    tax::MakeClassInfo<THostFactory, tax::TInterfacedObject, tax::IServiceFactory>("THostFactory");
const tax::TClassInfo* THostFactory::ClassType() const {
  return &ClassInfo;
}

void THostFactory::Create() {
  tax::TInterfacedObject::Create();
  lists_ = tax::TInterfacedObject::Construct<THostListService>();
  listsRef_ = lists_;
  log_ = tax::TInterfacedObject::Construct<THostLogService>();
  logRef_ = log_;
  // The item list is also the column list: the module makes its column
  // configurations through the class key of IItems.
  RegisterHostClass<tax::IItems, TColumnInfos>(*this);
  RegisterHostClass<tax::IPageInfo, THostPageInfo>(*this);
  RegisterHostClass<tax::IHostInfo, THostInfo>(*this);
  RegisterHostClass<tax::IItemHolder, THostItemHolder>(*this);
}

void THostFactory::Destroy() {
  ReleaseSharedObjects();
  classes_.clear();
  listsRef_ = nullptr;
  lists_ = nullptr;
  logRef_ = nullptr;
  log_ = nullptr;
  tax::TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- services

int32_t THostFactory::GetListService(tax::IPtr<tax::IListService>& service) {
  service = listsRef_;
  return service ? 0 : -1;
}

int32_t THostFactory::GetDebugger(tax::IPtr<tax::IDebugger>& debugger) {
  debugger = logRef_;
  return debugger ? 0 : -1;
}

void THostFactory::ConfigureLog(const std::string& logFile, bool trace) {
  if (log_) log_->Configure(logFile, trace);
}

// ---------------------------------------------------------------- shared objects

int32_t THostFactory::GetSharedObject(const tax::TGUID& iid, tax::IPtr<tax::IInterface>& obj) {
  obj = nullptr;
  for (const SharedEntry& e : shared_) {
    if (e.iid == iid) {
      obj = e.obj;
      return 0;
    }
  }
  return -1;
}

int32_t THostFactory::SetSharedObject(const tax::TGUID& iid, tax::IInterface* obj) {
  try {
    auto it = std::find_if(shared_.begin(), shared_.end(),
                           [&](const SharedEntry& e) { return e.iid == iid; });
    tax::IPtr<tax::IInterface> old;
    if (it == shared_.end()) {
      if (obj) shared_.push_back({iid, tax::IPtr<tax::IInterface>(obj)});
      return 0;
    }
    if (it->obj.Get() == obj) return 0;
    if (obj) {
      old = std::exchange(it->obj, tax::IPtr<tax::IInterface>(obj));
    } else {
      old = std::move(it->obj);
      shared_.erase(it);
    }
    LetGo(std::move(old));
    return 0;
  } catch (...) {
    return -1;
  }
}

void THostFactory::AddWeakRef(void** address) {
  if (!address || HasWeakRef(address)) return;
  try {
    weakRefs_.push_back(address);
  } catch (...) {
  }
}

bool THostFactory::HasWeakRef(void** address) {
  return address && std::find(weakRefs_.begin(), weakRefs_.end(), address) != weakRefs_.end();
}

void THostFactory::ClearWeakRefs() {
  for (void** address : weakRefs_) *address = nullptr;
}

void THostFactory::LetGo(tax::IPtr<tax::IInterface> obj) {
  // The caches first: the release may destroy the object they point to.
  ClearWeakRefs();
  obj = nullptr;
}

void THostFactory::ReleaseSharedObjects() {
  // One at a time, last shared first: an object that asks for another shared
  // object while it goes still finds the older ones.
  for (int round = 0; round < kMaxReleaseRounds && !shared_.empty(); ++round) {
    tax::IPtr<tax::IInterface> obj = std::move(shared_.back().obj);
    shared_.pop_back();
    LetGo(std::move(obj));
  }
  ClearWeakRefs();
  weakRefs_.clear();
}

// ---------------------------------------------------------------- classes

std::string THostFactory::NormalizeKey(const std::string& classKey) {
  tax::TGUID guid;
  if (tax::TryStringToGUID(classKey, guid)) return tax::GUIDToString(guid);
  return rtl::UpperCase(classKey);
}

void THostFactory::RegisterClass(const std::string& classKey, TClassMaker make) {
  std::string key = NormalizeKey(classKey);
  for (auto& [k, m] : classes_) {
    if (k == key) {
      m = std::move(make);
      return;
    }
  }
  classes_.emplace_back(std::move(key), std::move(make));
}

void THostFactory::UnregisterClass(const std::string& classKey) {
  std::string key = NormalizeKey(classKey);
  classes_.erase(std::remove_if(classes_.begin(), classes_.end(),
                                [&](const auto& entry) { return entry.first == key; }),
                 classes_.end());
}

namespace {

// Hands out a made object as its IInterface reference when it answers iid.
// The reference that QueryInterface answers points at the iid part of the
// object, whose address differs from the IInterface part's under virtual
// inheritance, so it is only used to learn that the object answers iid and is
// given back at once (counts are the object's, whichever part releases them).
bool HandOut(const tax::IPtr<tax::IInterface>& made, const tax::TGUID& iid,
             tax::IPtr<tax::IInterface>& obj) {
  void* part = nullptr;
  if (!made || made->QueryInterface(iid, &part) != tax::S_OK || !part) return false;
  made->Release();
  obj = made;
  return true;
}

}  // namespace

bool THostFactory::CreateObject(const std::string& classKey, const tax::TGUID& iid,
                                tax::IPtr<tax::IInterface>& obj) {
  obj = nullptr;
  try {
    const std::string key = NormalizeKey(classKey);
    for (const auto& [k, make] : classes_) {
      if (k != key) continue;
      // A copy: the maker may register classes while it runs.
      TClassMaker maker = make;
      tax::IPtr<tax::IInterface> made = maker ? maker() : nullptr;
      return HandOut(made, iid, obj);
    }
    return CreateFromRegistries(classKey, key, iid, obj);
  } catch (...) {
    // A class whose creation raised: no object.
    obj = nullptr;
    return false;
  }
}

bool THostFactory::CreateFromRegistries(const std::string& classKey, const std::string& key,
                                        const tax::TGUID& iid, tax::IPtr<tax::IInterface>& obj) {
  if (!lists_) return false;
  for (const tax::IPtr<tax::INamedClassList>& registry : lists_->ServiceRegistries()) {
    int32_t i = registry->IndexOf(classKey);
    if (i < 0 && key != classKey) i = registry->IndexOf(key);
    if (i < 0) continue;
    const tax::TClassInfo* cls = registry->GetObject(i);
    if (!cls || !cls->NewInstance) return false;
    tax::IPtr<tax::IInterface> made(cls->NewInstance());
    return HandOut(made, iid, obj);
  }
  return false;
}

// ---------------------------------------------------------------- routines

void* THostFactory::GetProc(const std::string& name) {
  if (name == "NewErrorInfo") {
    tax::TNewErrorInfoProc proc = &NewErrorInfo;
    return reinterpret_cast<void*>(proc);
  }
  if (name == "NewPrintInfo") {
    tax::TNewPrintInfoProc proc = &NewPrintInfo;
    return reinterpret_cast<void*>(proc);
  }
  return nullptr;
}

}  // namespace host
