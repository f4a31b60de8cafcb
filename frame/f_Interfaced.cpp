/*
 * Implements reference-counted objects and the text form of interface GUIDs. A query walks the
 * class tables from the most derived class up to the root, and each success adds a reference the
 * caller must release. The last release runs Destroy and then frees the object.
 */
#include "frame/f_Interfaced.h"

#include <cctype>
#include <cstdio>

namespace tax {

const TClassInfo TObject::ClassInfo{"TObject", nullptr, nullptr, nullptr, 0, nullptr};
const TClassInfo TInterfacedObject::ClassInfo{"TInterfacedObject", &TObject::ClassInfo, nullptr,
                                              nullptr, 0, nullptr};

int32_t TInterfacedObject::QueryInterface(const TGUID& iid, void** out) {
  if (!out) return E_NOINTERFACE;
  *out = nullptr;
  if (iid == IInterface::IID) {
    *out = static_cast<IInterface*>(this);
  } else {
    // The break leaves only the inner loop; the test of *out ends the walk, so a derived class's
    // entry wins over its parent's.
    for (const TClassInfo* c = ClassType(); c && !*out; c = c->Parent) {
      for (size_t i = 0; i < c->InterfaceCount; ++i) {
        if (c->Interfaces[i].IID == iid) {
          *out = c->Interfaces[i].Cast(this);
          break;
        }
      }
    }
  }
  if (!*out) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

int32_t TInterfacedObject::Release() {
  int32_t n = --refCount_;
  if (n == 0) {
    // Destroy is virtual and must run before delete, while the derived parts still exist.
    Destroy();
    delete this;
  }
  return n;
}

std::string GUIDToString(const TGUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.D1), g.D2, g.D3, g.D4[0], g.D4[1], g.D4[2], g.D4[3],
                g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
  return buf;
}

bool TryStringToGUID(const std::string& text, TGUID& out) {
  std::string s = text;
  // Braced text of 38 characters is cut to the 36 inside; out stays untouched on failure.
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = s[i];
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  out = MakeGUID(s.c_str());
  return true;
}

}  // namespace tax
