// The Tag keys a save reads and writes for every item, in one pass over the
// item's "KEY=value;" text. The texts are those the host's parameter-text
// functions give key by key; where the host's escaping rules come into play
// (a backslash in the text or a value, an unclosed last pair, a value with
// ";" or "="), the host's functions are used.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/f_BaseFuncIntf.h"

namespace tax {

struct TTagValue {
  const char* Key;
  std::string_view Value;
};

// tag with each key set to its value, as SetParamValue called for each in
// turn gives it.
std::string SetTagValues(IBaseFuncs* funcs, const std::string& tag,
                         std::initializer_list<TTagValue> values);
// The same into out (not tag itself), whose room is used again: a save that
// sets the keys of every item keeps one out for the list.
void SetTagValues(IBaseFuncs* funcs, const std::string& tag,
                  std::initializer_list<TTagValue> values, std::string& out);
// The same, and the value of readKey (none of values' keys) in out, as
// TagValue(funcs, out, readKey) gives it, read in the same pass.
void SetTagValues(IBaseFuncs* funcs, const std::string& tag,
                  std::initializer_list<TTagValue> values, std::string& out,
                  std::string_view readKey, std::string& readValue);
// The value of key in tag, as GetParamValue gives it (empty when absent).
std::string TagValue(IBaseFuncs* funcs, const std::string& tag, std::string_view key);
// The same without the host: false (value untouched) where the host's rules
// are needed.
bool TryTagValue(const std::string& tag, std::string_view key, std::string& value);

}  // namespace tax
