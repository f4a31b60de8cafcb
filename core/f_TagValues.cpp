#include "core/f_TagValues.h"

#include <array>

namespace tax {

namespace {

constexpr size_t kMaxValues = 8;

bool Plain(std::string_view text) {
  for (char c : text)
    if (c == ';' || c == '=' || c == '\\') return false;
  return true;
}

// Calls visit(keyPart, valueBegin, valueEnd) for each pair of a text
// without backslashes that has an "=", until visit answers true.
template <class Visit>
void ForEachPlainPair(std::string_view tag, Visit&& visit) {
  for (size_t pos = 0; pos < tag.size();) {
    size_t end = tag.find(';', pos);
    if (end == std::string_view::npos) end = tag.size();
    const size_t eq = tag.substr(0, end).find('=', pos);  // within the pair
    if (eq < end && visit(tag.substr(pos, eq - pos), eq + 1, end)) return;
    pos = end + 1;
  }
}

// The last answer of a plain pass on this thread. A save sets the same keys
// to the same values on Tags that are mostly one text (the items of a list
// are marked alike), so the answer for an item is mostly the one for the
// item before: kept, it is given again for the same question, which it
// answers because a plain pass depends on nothing but its question.
struct TLastSet {
  bool Valid = false;
  bool HasRead = false;
  std::string Tag, ReadKey, Out, Read;
  size_t Count = 0;
  std::array<std::string, kMaxValues> Keys, Values;

  bool Answers(const std::string& tag, std::initializer_list<TTagValue> values,
               std::string_view readKey, bool hasRead) const {
    if (!Valid || HasRead != hasRead || Count != values.size() || Tag != tag) return false;
    if (hasRead && ReadKey != readKey) return false;
    size_t i = 0;
    for (const TTagValue& v : values) {
      if (Keys[i] != v.Key || Values[i] != v.Value) return false;
      ++i;
    }
    return true;
  }
  void Keep(const std::string& tag, std::initializer_list<TTagValue> values,
            std::string_view readKey, const std::string* read, const std::string& out) {
    Valid = false;  // a copy that fails leaves nothing half kept
    Tag = tag;
    HasRead = read != nullptr;
    ReadKey = readKey;
    Read = read ? *read : std::string();
    Out = out;
    Count = values.size();
    size_t i = 0;
    for (const TTagValue& v : values) {
      Keys[i] = v.Key;
      Values[i] = v.Value;
      ++i;
    }
    Valid = true;
  }
};
thread_local TLastSet gLastSet;

// The same for the value of one key.
struct TLastRead {
  bool Valid = false;
  std::string Tag, Key, Value;
};
thread_local TLastRead gLastRead;

void SetOneByOne(IBaseFuncs* funcs, const std::string& tag,
                 std::initializer_list<TTagValue> values, std::string& out) {
  out = tag;
  for (const TTagValue& v : values) out = funcs->SetParamValue(out, v.Key, std::string(v.Value));
}

// SetTagValues, and with read the value of readKey in out as TagValue gives
// it: in the same pass where the text is plain (the pairs of readKey, not
// one of the keys set, are copied as they are, so its first pair is the
// same in tag and out).
void SetAndRead(IBaseFuncs* funcs, const std::string& tag,
                std::initializer_list<TTagValue> values, std::string& out,
                std::string_view readKey, std::string* read) {
  // The question answered last, by a plain pass.
  TLastSet& last = gLastSet;
  if (last.Answers(tag, values, readKey, read != nullptr)) {
    out = last.Out;
    if (read) *read = last.Read;
    return;
  }
  // Only where every pair is closed and nothing needs escaping is setting
  // a key plain splitting: its first pair gets the value, or "KEY=value;" is
  // appended. Keys must differ, or a later one would see an earlier one's pair.
  const size_t count = values.size();
  bool plain = count <= kMaxValues && (tag.empty() || tag.back() == ';') &&
               tag.find('\\') == std::string::npos;
  if (read) plain = plain && !readKey.empty() && Plain(readKey);
  std::array<std::string_view, kMaxValues> keys;
  for (size_t i = 0; plain && i < count; ++i) {
    const TTagValue& v = *(values.begin() + i);
    keys[i] = v.Key;
    plain = !keys[i].empty() && Plain(keys[i]) && Plain(v.Value);
    for (size_t j = 0; plain && j < i; ++j) plain = keys[j] != keys[i];
    if (read) plain = plain && keys[i] != readKey;
  }
  if (!plain) {
    SetOneByOne(funcs, tag, values, out);
    if (read) *read = TagValue(funcs, out, readKey);
    return;
  }

  // One pass in the text's order: the first pair of each key gets its
  // value; the keys without a pair are appended as "KEY=value;".
  std::array<bool, kMaxValues> done{};
  size_t found = 0, copied = 0;
  bool readDone = read == nullptr;
  if (read) read->clear();
  out.clear();
  out.reserve(tag.size() + 64);
  ForEachPlainPair(tag, [&](std::string_view key, size_t b, size_t e) {
    if (!readDone && key == readKey) {
      read->assign(tag, b, e - b);
      readDone = true;
    }
    for (size_t i = 0; i < count; ++i) {
      if (done[i] || key != keys[i]) continue;
      done[i] = true;
      ++found;
      out.append(tag, copied, b - copied);
      out.append((values.begin() + i)->Value);
      copied = e;
      break;
    }
    return found == count && readDone;
  });
  out.append(tag, copied, std::string::npos);
  for (size_t i = 0; i < count; ++i) {
    if (done[i]) continue;
    const TTagValue& v = *(values.begin() + i);
    out.append(keys[i]);
    out += '=';
    out.append(v.Value);
    out += ';';
  }
  last.Keep(tag, values, readKey, read, out);
}

}  // namespace

std::string SetTagValues(IBaseFuncs* funcs, const std::string& tag,
                         std::initializer_list<TTagValue> values) {
  std::string out;
  SetTagValues(funcs, tag, values, out);
  return out;
}

void SetTagValues(IBaseFuncs* funcs, const std::string& tag,
                  std::initializer_list<TTagValue> values, std::string& out) {
  SetAndRead(funcs, tag, values, out, {}, nullptr);
}

void SetTagValues(IBaseFuncs* funcs, const std::string& tag,
                  std::initializer_list<TTagValue> values, std::string& out,
                  std::string_view readKey, std::string& readValue) {
  SetAndRead(funcs, tag, values, out, readKey, &readValue);
}

bool TryTagValue(const std::string& tag, std::string_view key, std::string& value) {
  TLastRead& last = gLastRead;
  if (last.Valid && last.Key == key && last.Tag == tag) {
    value = last.Value;
    return true;
  }
  if (key.empty() || !Plain(key) || tag.find('\\') != std::string::npos) return false;
  value.clear();
  ForEachPlainPair(tag, [&](std::string_view k, size_t b, size_t e) {
    if (k != key) return false;
    value.assign(tag, b, e - b);
    return true;
  });
  last.Valid = false;  // a copy that fails leaves nothing half kept
  last.Tag = tag;
  last.Key = key;
  last.Value = value;
  last.Valid = true;
  return true;
}

std::string TagValue(IBaseFuncs* funcs, const std::string& tag, std::string_view key) {
  std::string value;
  if (!TryTagValue(tag, key, value)) funcs->GetParamValue(tag, std::string(key), value);
  return value;
}

}  // namespace tax
