#include "rtl/HashedStringList.h"

#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace rtl {

namespace {

using Index = std::unordered_multimap<std::string, size_t>;

// The part of a name=value text before its first '='; false when there is none.
bool NameOf(const std::string& text, std::string& name) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  name = text.substr(0, eq);
  return true;
}

// The smallest position filed under key, -1 when none.
int64_t FirstPosition(const Index& index, const std::string& key) {
  auto [begin, end] = index.equal_range(key);
  int64_t first = -1;
  for (auto it = begin; it != end; ++it) {
    if (first < 0 || static_cast<int64_t>(it->second) < first) {
      first = static_cast<int64_t>(it->second);
    }
  }
  return first;
}

void Forget(Index& index, const std::string& key, size_t position) {
  auto [begin, end] = index.equal_range(key);
  for (auto it = begin; it != end; ++it) {
    if (it->second == position) {
      index.erase(it);
      return;
    }
  }
}

[[noreturn]] void IndexError(size_t index, size_t count) {
  throw EListError("List index " + std::to_string(index) + " out of bounds (count " +
                   std::to_string(count) + ")");
}

}  // namespace

void THashedStringList::Rehash() const {
  index_.clear();
  index_.reserve(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) index_.emplace(UpperCase(items_[i].text), i);
  dirty_ = false;
}

void THashedStringList::RehashNames() const {
  nameIndex_.clear();
  std::string name;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (NameOf(items_[i].text, name)) nameIndex_.emplace(UpperCase(name), i);
  }
  namesDirty_ = false;
}

void THashedStringList::Indexed(size_t i) {
  const std::string& text = items_[i].text;
  if (!dirty_) index_.emplace(UpperCase(text), i);
  std::string name;
  if (!namesDirty_ && NameOf(text, name)) nameIndex_.emplace(UpperCase(name), i);
}

void THashedStringList::Unindexed(size_t i) {
  const std::string& text = items_[i].text;
  if (!dirty_) Forget(index_, UpperCase(text), i);
  std::string name;
  if (!namesDirty_ && NameOf(text, name)) Forget(nameIndex_, UpperCase(name), i);
}

size_t THashedStringList::Add(const std::string& s, intptr_t object) {
  items_.push_back({s, object});
  Indexed(items_.size() - 1);
  return items_.size() - 1;
}

void THashedStringList::Insert(size_t index, const std::string& s, intptr_t object) {
  if (index > items_.size()) IndexError(index, items_.size());
  if (index == items_.size()) {
    Add(s, object);
    return;
  }
  // Every later position moves: rebuild the indexes on the next lookup.
  items_.insert(items_.begin() + static_cast<long>(index), {s, object});
  dirty_ = namesDirty_ = true;
}

int64_t THashedStringList::IndexOf(const std::string& s) const {
  if (dirty_) Rehash();
  return FirstPosition(index_, UpperCase(s));
}

int64_t THashedStringList::IndexOfName(const std::string& name) const {
  if (namesDirty_) RehashNames();
  return FirstPosition(nameIndex_, UpperCase(name));
}

std::string THashedStringList::Values(const std::string& name) const {
  int64_t i = IndexOfName(name);
  if (i < 0) return "";
  const std::string& text = items_[static_cast<size_t>(i)].text;
  return text.substr(text.find('=') + 1);
}

void THashedStringList::SetValue(const std::string& name, const std::string& value) {
  int64_t i = IndexOfName(name);
  if (value.empty()) {
    // An empty value removes the entry, as name=value lists do.
    if (i >= 0) Delete(static_cast<size_t>(i));
    return;
  }
  if (i < 0) {
    Add(name + "=" + value);
    return;
  }
  size_t at = static_cast<size_t>(i);
  Unindexed(at);
  items_[at].text = name + "=" + value;
  Indexed(at);
}

void THashedStringList::Delete(size_t index) {
  if (index >= items_.size()) IndexError(index, items_.size());
  if (index + 1 == items_.size()) {
    // The last entry: no position moves, so the indexes stay usable.
    Unindexed(index);
    items_.pop_back();
    return;
  }
  items_.erase(items_.begin() + static_cast<long>(index));
  dirty_ = namesDirty_ = true;
}

void THashedStringList::Clear() {
  items_.clear();
  index_.clear();
  nameIndex_.clear();
  dirty_ = false;
  namesDirty_ = true;
}

}  // namespace rtl
