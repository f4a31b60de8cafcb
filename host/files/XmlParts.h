// What the .xlsx reader and the .xlsx editor share about the XML parts of a
// workbook package: names whatever their namespace prefix, and the paths of
// parts named by a relationship. Internal to host/files; inline, as the
// reader calls the name helpers for every cell.
#pragma once

#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "rtl/Text.h"

namespace host::files {

// The name without its namespace prefix ("x:row" is "row").
inline const char* LocalName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// Whether n is an element of that local name.
inline bool IsElement(const pugi::xml_node& n, const char* local) {
  return n.type() == pugi::node_element && std::strcmp(LocalName(n.name()), local) == 0;
}

// The first child element of that local name; empty for none.
inline pugi::xml_node ChildElement(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_node c : n.children())
    if (IsElement(c, local)) return c;
  return {};
}

// The attribute of that local name; empty for none.
inline pugi::xml_attribute AttrOf(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_attribute a : n.attributes())
    if (std::strcmp(LocalName(a.name()), local) == 0) return a;
  return {};
}

// The folder of a part, with its "/"; empty for a part at the root.
inline std::string DirOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A part's path resolved against the folder of the part that names it: a
// target starting with "/" is from the root; "." and ".." are resolved.
inline std::string ResolvePart(const std::string& baseDir, const std::string& target) {
  const std::string path =
      !target.empty() && target[0] == '/' ? target.substr(1) : baseDir + target;
  std::vector<std::string> parts;
  for (const std::string& p : rtl::Split(path, '/')) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(p);
    }
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

}  // namespace host::files
