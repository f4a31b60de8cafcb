/*
 * Implements the lists and the service that makes them. NewNamedClassList enters a list made with
 * the registry bit into a tracker, the list leaves it in Destroy, and ServiceRegistries turns the
 * remaining entries into counted references. Service and lists share ownership of the tracker, so
 * a list that outlives the service can still leave it. String lists keep name=value pairs as plain
 * lines searched in order, while item lists report additions and deletions to a callback. Nothing
 * here locks.
 */
#include "host/core/ListService.h"

#include <algorithm>

#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace host {

// ---------------------------------------------------------------- registry tracker

void TRegistryTracker::Add(THostNamedClassList* list) {
  // The pointer is not counted: a counted one would keep the list alive, and it would never reach
  // the Destroy that removes it.
  lists_.push_back(list);
}

void TRegistryTracker::Remove(THostNamedClassList* list) {
  lists_.erase(std::remove(lists_.begin(), lists_.end(), list), lists_.end());
}

std::vector<tax::IPtr<tax::INamedClassList>> TRegistryTracker::Live() const {
  std::vector<tax::IPtr<tax::INamedClassList>> live;
  live.reserve(lists_.size());
  // Each element takes a reference, so the lists stay alive while the caller walks the result,
  // even if their other owners let go.
  for (THostNamedClassList* list : lists_) live.emplace_back(list);
  return live;
}

// ---------------------------------------------------------------- named class list

const tax::TClassInfo THostNamedClassList::ClassInfo =
    tax::MakeClassInfo<THostNamedClassList, tax::TInterfacedObject, tax::INamedClassList>(
        "THostNamedClassList");
const tax::TClassInfo* THostNamedClassList::ClassType() const {
  return &ClassInfo;
}

void THostNamedClassList::Setup(int32_t options, std::shared_ptr<TRegistryTracker> tracker) {
  options_ = options;
  tracker_ = std::move(tracker);
  if (tracker_) tracker_->Add(this);
}

// A linear search that answers the first match. With kListCaseInsensitive, "{AB}" finds an entry
// stored as "{ab}".
int32_t THostNamedClassList::IndexOf(const std::string& name) {
  const bool ignoreCase = (options_ & kListCaseInsensitive) != 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::string& n = entries_[i].first;
    if (ignoreCase ? rtl::SameText(n, name) : n == name) return static_cast<int32_t>(i);
  }
  return -1;
}

const tax::TClassInfo* THostNamedClassList::GetObject(int32_t index) {
  return Valid(index) ? entries_[size_t(index)].second : nullptr;
}

void THostNamedClassList::SetObject(int32_t index, const tax::TClassInfo* cls) {
  if (Valid(index)) entries_[size_t(index)].second = cls;
}

// With both kListUnique and kListCaseInsensitive, adding "abc" to a list holding only "ABC"
// answers 0 and replaces the class, while the stored name stays "ABC". Without kListUnique a
// duplicate is appended, and IndexOf keeps finding the earlier entry.
int32_t THostNamedClassList::AddObject(const std::string& name, const tax::TClassInfo* cls) {
  if (options_ & kListUnique) {
    int32_t i = IndexOf(name);
    if (i >= 0) {
      entries_[size_t(i)].second = cls;
      return i;
    }
  }
  entries_.emplace_back(name, cls);
  return static_cast<int32_t>(entries_.size() - 1);
}

// Later entries move down by one, so indexes obtained before the call may name other entries
// afterwards.
void THostNamedClassList::Delete(int32_t index) {
  if (Valid(index)) entries_.erase(entries_.begin() + index);
}

int32_t THostNamedClassList::GetCount() {
  return static_cast<int32_t>(entries_.size());
}

std::string THostNamedClassList::GetName(int32_t index) {
  return Valid(index) ? entries_[size_t(index)].first : std::string();
}

void THostNamedClassList::Destroy() {
  // Leaves the tracker before anything is torn down, so ServiceRegistries cannot hand out a
  // reference to a dying list.
  if (tracker_) tracker_->Remove(this);
  tracker_.reset();
  entries_.clear();
  tax::TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- string list

const tax::TClassInfo THostStringList::ClassInfo =
    tax::MakeClassInfo<THostStringList, tax::TInterfacedObject, tax::IStringList>(
        "THostStringList");
const tax::TClassInfo* THostStringList::ClassType() const {
  return &ClassInfo;
}

int32_t THostStringList::Add(const std::string& s) {
  strings_.push_back(s);
  return static_cast<int32_t>(strings_.size() - 1);
}

void THostStringList::Clear() {
  strings_.clear();
}

int32_t THostStringList::GetCount() {
  return static_cast<int32_t>(strings_.size());
}

std::string THostStringList::GetString(int32_t index) {
  return index >= 0 && size_t(index) < strings_.size() ? strings_[size_t(index)] : std::string();
}

int32_t THostStringList::IndexOf(const std::string& s) {
  for (size_t i = 0; i < strings_.size(); ++i)
    if (rtl::SameText(strings_[i], s)) return static_cast<int32_t>(i);
  return -1;
}

// Only the text before the first '=' is the name: "a=b=c" is found under "a". Lines without '='
// are skipped, though IndexOf can still find them as whole texts.
int32_t THostStringList::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < strings_.size(); ++i) {
    const std::string& s = strings_[i];
    size_t eq = s.find('=');
    if (eq != std::string::npos && rtl::SameText(std::string_view(s).substr(0, eq), name))
      return static_cast<int32_t>(i);
  }
  return -1;
}

// Rewrites the whole line in its place, so the name takes the new spelling: SetValue("rate", "2")
// turns "Rate=1" into "rate=2".
void THostStringList::SetValue(const std::string& name, const std::string& value) {
  int32_t i = IndexOfName(name);
  if (i >= 0)
    strings_[size_t(i)] = name + "=" + value;
  else
    strings_.push_back(name + "=" + value);
}

std::string THostStringList::GetValue(const std::string& name) {
  int32_t i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& s = strings_[size_t(i)];
  // IndexOfName matched, so an '=' is present. Everything after the first one is the value:
  // "a=b=c" gives "b=c". A missing name and an empty value both answer empty text.
  return s.substr(s.find('=') + 1);
}

// Line breaks go between the lines, not after the last: "a" and "b" give "a\nb".
std::string THostStringList::GetText() {
  std::string text;
  for (size_t i = 0; i < strings_.size(); ++i) {
    if (i) text += '\n';
    text += strings_[i];
  }
  return text;
}

// ---------------------------------------------------------------- item list

const tax::TClassInfo THostItems::ClassInfo =
    tax::MakeClassInfo<THostItems, tax::TInterfacedObject, tax::IItems>("THostItems");
const tax::TClassInfo* THostItems::ClassType() const {
  return &ClassInfo;
}

// Callers check before they change anything, so a bad index raises and leaves the list as it was.
void THostItems::CheckIndex(int32_t index) const {
  if (index < 0 || size_t(index) >= items_.size())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void THostItems::Notify(tax::IInterface* item, tax::TListNotification action) {
  if (onNotify_) onNotify_.Code(onNotify_.Context, item, action);
}

void THostItems::GetItem(int32_t index, tax::IPtr<tax::IInterface>& item) {
  if (index < 0 || size_t(index) >= items_.size())
    item = nullptr;
  else
    item = items_[size_t(index)];
}

int32_t THostItems::GetCount() {
  return static_cast<int32_t>(items_.size());
}

tax::TItemsNotifyEvent THostItems::GetOnNotify() {
  return onNotify_;
}

void THostItems::SetOnNotify(tax::TItemsNotifyEvent event) {
  onNotify_ = event;
}

// Replaces the reference without calling the callback; only Add and Delete (and Clear through
// Delete) notify.
void THostItems::SetItem(int32_t index, tax::IInterface* item) {
  CheckIndex(index);
  items_[size_t(index)] = item;
}

// Changes are not batched: the callback runs at each one.
void THostItems::BeginUpdate() {}

void THostItems::Clear() {
  // From the end, as one Delete after another, so the callback sees each item.
  while (!items_.empty()) Delete(static_cast<int32_t>(items_.size() - 1));
}

void THostItems::Delete(int32_t index) {
  CheckIndex(index);
  // The reference stays alive until the callback has seen the item.
  tax::IPtr<tax::IInterface> item = std::move(items_[size_t(index)]);
  // Erased before the callback runs, so the callback already sees the shorter list.
  items_.erase(items_.begin() + index);
  Notify(item.Get(), tax::TListNotification::Deleted);
}

// Both indexes are checked before the swap. The references trade places, and no callback runs.
void THostItems::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  items_[size_t(index1)].Swap(items_[size_t(index2)]);
}

int32_t THostItems::Add(tax::IInterface* item) {
  items_.emplace_back(item);
  // Taken before the callback, so the answer is the position at insertion even if the callback
  // changes the list.
  int32_t index = static_cast<int32_t>(items_.size() - 1);
  Notify(item, tax::TListNotification::Added);
  return index;
}

void THostItems::Destroy() {
  // Released without callbacks: the owner of the callback may be gone.
  onNotify_ = {};
  items_.clear();
  tax::TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- list service

const tax::TClassInfo THostListService::ClassInfo =
    tax::MakeClassInfo<THostListService, tax::TInterfacedObject, tax::IListService>(
        "THostListService");
const tax::TClassInfo* THostListService::ClassType() const {
  return &ClassInfo;
}

void THostListService::Create() {
  tax::TInterfacedObject::Create();
  // Until this has run, ServiceRegistries answers an empty vector.
  registries_ = std::make_shared<TRegistryTracker>();
}

int32_t THostListService::NewNamedClassList(int32_t options,
                                            tax::IPtr<tax::INamedClassList>& list) {
  list = nullptr;
  try {
    THostNamedClassList* obj = tax::TInterfacedObject::Construct<THostNamedClassList>();
    // Holds the object before Setup, so if entering the tracker raises, the list is released. The
    // caller's pointer is filled only after Setup succeeds; on failure it stays null and the
    // answer is -1.
    tax::IPtr<tax::INamedClassList> ref(obj);
    obj->Setup(options, (options & kListServiceRegistry) ? registries_ : nullptr);
    list = std::move(ref);
    return 0;
  } catch (...) {
    return -1;
  }
}

int32_t THostListService::NewStringList(tax::IPtr<tax::IStringList>& list) {
  list = nullptr;
  try {
    list = tax::New<tax::IStringList, THostStringList>();
    return 0;
  } catch (...) {
    return -1;
  }
}

std::vector<tax::IPtr<tax::INamedClassList>> THostListService::ServiceRegistries() const {
  return registries_ ? registries_->Live() : std::vector<tax::IPtr<tax::INamedClassList>>{};
}

}  // namespace host
