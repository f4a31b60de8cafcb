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
    const size_t eq = tag.find('=', pos);
    if (eq < end && visit(tag.substr(pos, eq - pos), eq + 1, end)) return;
    pos = end + 1;
  }
}

std::string SetOneByOne(IBaseFuncs* funcs, const std::string& tag,
                        std::initializer_list<TTagValue> values) {
  std::string text = tag;
  for (const TTagValue& v : values) text = funcs->SetParamValue(text, v.Key, std::string(v.Value));
  return text;
}

}  // namespace

std::string SetTagValues(IBaseFuncs* funcs, const std::string& tag,
                         std::initializer_list<TTagValue> values) {
  // Only where every pair is closed and nothing needs escaping is setting
  // a key plain splitting: its first pair gets the value, or "KEY=value;" is
  // appended. Keys must differ, or a later one would see an earlier one's pair.
  const size_t count = values.size();
  bool plain = count <= kMaxValues && (tag.empty() || tag.back() == ';') &&
               tag.find('\\') == std::string::npos;
  std::array<std::string_view, kMaxValues> keys;
  for (size_t i = 0; plain && i < count; ++i) {
    const TTagValue& v = *(values.begin() + i);
    keys[i] = v.Key;
    plain = !keys[i].empty() && Plain(keys[i]) && Plain(v.Value);
    for (size_t j = 0; plain && j < i; ++j) plain = keys[j] != keys[i];
  }
  if (!plain) return SetOneByOne(funcs, tag, values);

  // Where each key's first pair holds its value (npos: no pair).
  std::array<size_t, kMaxValues> begin, end;
  begin.fill(std::string::npos);
  size_t found = 0;
  ForEachPlainPair(tag, [&](std::string_view key, size_t b, size_t e) {
    for (size_t i = 0; i < count; ++i) {
      if (begin[i] == std::string::npos && key == keys[i]) {
        begin[i] = b;
        end[i] = e;
        ++found;
        break;
      }
    }
    return found == count;
  });

  std::string out;
  out.reserve(tag.size() + 64);
  // The replaced values in the order they stand in the text (a value may
  // be empty: begin and end then are the same).
  std::array<bool, kMaxValues> done{};
  size_t copied = 0;
  for (;;) {
    size_t next = kMaxValues;
    for (size_t i = 0; i < count; ++i)
      if (begin[i] != std::string::npos && !done[i] &&
          (next == kMaxValues || begin[i] < begin[next]))
        next = i;
    if (next == kMaxValues) break;
    done[next] = true;
    out.append(tag, copied, begin[next] - copied);
    out.append((values.begin() + next)->Value);
    copied = end[next];
  }
  out.append(tag, copied, std::string::npos);
  for (size_t i = 0; i < count; ++i) {
    if (begin[i] != std::string::npos) continue;
    const TTagValue& v = *(values.begin() + i);
    out.append(keys[i]);
    out += '=';
    out.append(v.Value);
    out += ';';
  }
  return out;
}

bool TryTagValue(const std::string& tag, std::string_view key, std::string& value) {
  if (key.empty() || !Plain(key) || tag.find('\\') != std::string::npos) return false;
  value.clear();
  ForEachPlainPair(tag, [&](std::string_view k, size_t b, size_t e) {
    if (k != key) return false;
    value.assign(tag, b, e - b);
    return true;
  });
  return true;
}

std::string TagValue(IBaseFuncs* funcs, const std::string& tag, std::string_view key) {
  std::string value;
  if (!TryTagValue(tag, key, value)) funcs->GetParamValue(tag, std::string(key), value);
  return value;
}

}  // namespace tax
