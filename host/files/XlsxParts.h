// What the .xlsx reader and the .xlsx editor share about the parts of a
// workbook package: XML names whatever their namespace prefix, the paths of
// parts named by a relationship, and a part's bytes read from the archive.
// Internal to host/files; inline, as the reader calls the name helpers for
// every cell.
#pragma once

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "rtl/Text.h"

namespace host::files {

// The name without its namespace prefix ("x:row" is "row"): what follows
// the last colon. The names of a sheet are a few bytes long, read here in
// one pass without a library call for each of the millions of them.
inline const char* LocalName(const char* name) {
  const char* local = name;
  for (const char* p = name; *p; ++p)
    if (*p == ':') local = p + 1;
  return local;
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

// Unpacks the deflated entry index whole into bytes, straight from its
// packed bytes, when the archive gives its sizes and check sum and it is not
// encrypted. kWhole only when the entry unpacked to the size the archive
// gives, at most limit, and its check sum matched; kTooLarge when it unpacks
// to more than limit bytes without a fault; kNot (bytes empty) for anything
// else, which ReadZipEntry then reads and reports through the archive's own
// reader.
enum class TUnpacked { kWhole, kTooLarge, kNot };
TUnpacked UnpackWholeEntry(zip_t* zip, zip_uint64_t index, uint64_t limit, std::string& bytes);

// The refusal of a part that unpacks to more than limit bytes.
inline std::string PartTooLarge(const std::string& name, uint64_t limit) {
  return "the part " + name + " unpacks to more than " + std::to_string(limit >> 20) + " MiB";
}

// The bytes of the archive's entry index, at most limit of them; name is
// the part's name in the messages of a failure.
inline bool ReadZipEntry(zip_t* zip, zip_uint64_t index, const std::string& name, uint64_t limit,
                         std::string& bytes, std::string& error) {
  // A large sheet unpacks about twice as fast in one step, its check sum
  // taken at once, as through the archive's reader in pieces.
  switch (UnpackWholeEntry(zip, index, limit, bytes)) {
    case TUnpacked::kWhole:
      return true;
    case TUnpacked::kTooLarge:
      error = PartTooLarge(name, limit);
      return false;
    case TUnpacked::kNot:
      break;
  }
  bytes.clear();
  zip_file_t* f = zip_fopen_index(zip, index, 0);
  if (!f) {
    error = "cannot open the part " + name + ": " + zip_strerror(zip);
    return false;
  }
  // The size the archive gives makes room at once (a large sheet would
  // otherwise be copied as the text grows); the limit still holds whatever
  // the archive says.
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(st.size, limit)));
  char buf[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      error = "the part " + name + " is damaged: " + zip_file_strerror(f);
      zip_fclose(f);
      return false;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<uint64_t>(n) > limit) {
      error = PartTooLarge(name, limit);
      zip_fclose(f);
      return false;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  zip_fclose(f);
  return true;
}

}  // namespace host::files
