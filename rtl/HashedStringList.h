// A string list with an ASCII case-insensitive hash index on its strings,
// for keyed lookups in large lists (item keys, column names).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace rtl {

class THashedStringList {
 public:
  size_t Count() const { return items_.size(); }
  const std::string& Strings(size_t i) const { return items_.at(i).text; }
  intptr_t Objects(size_t i) const { return items_.at(i).object; }
  void SetObject(size_t i, intptr_t object) { items_.at(i).object = object; }

  // Appends; duplicates are allowed (IndexOf finds the first).
  size_t Add(const std::string& s, intptr_t object = 0);
  void Insert(size_t index, const std::string& s, intptr_t object = 0);
  // First index of s (ASCII case-insensitive), -1 when absent. O(1) on average.
  int64_t IndexOf(const std::string& s) const;
  // name=value texts: the first entry whose part before '=' equals name (ASCII
  // case-insensitive; texts without '=' have no name). Hashed like IndexOf.
  int64_t IndexOfName(const std::string& name) const;
  std::string Values(const std::string& name) const;
  // Replaces the value of name, appends name=value when absent; an empty value
  // deletes the entry.
  void SetValue(const std::string& name, const std::string& value);
  void Delete(size_t index);  // raises EListError out of range
  void Clear();

 private:
  struct Entry {
    std::string text;
    intptr_t object;
  };
  void Rehash() const;
  void RehashNames() const;
  // Files position i in the indexes that are up to date / takes it out of them.
  void Indexed(size_t i);
  void Unindexed(size_t i);
  std::vector<Entry> items_;
  mutable std::unordered_multimap<std::string, size_t> index_;  // upper-cased text -> position
  mutable bool dirty_ = false;
  // Upper-cased name of each name=value text -> position; built on the first
  // IndexOfName, so lists used only by whole text pay nothing for it.
  mutable std::unordered_multimap<std::string, size_t> nameIndex_;
  mutable bool namesDirty_ = true;
};

}  // namespace rtl
