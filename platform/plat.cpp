/*
 * Keeps the window classes, application handle and message hook that module and host share, and
 * copies texts for the C boundary. The state is process-wide, and window-procedure pointers are
 * stored as given and never freed here.
 */
#include "platform/plat.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, void*>& Classes() {
  static std::map<std::string, void*> classes;
  return classes;
}

intptr_t gAppHandle = 0;
plat_MessageHook gMessageHook = nullptr;

}  // namespace

extern "C" {

int plat_RegisterClass(const char* className, void* windowProc) {
  if (!className || !*className || !windowProc) return 0;
  // emplace leaves an existing entry alone, so a second registration returns 0 and the first
  // pointer stays.
  return Classes().emplace(className, windowProc).second ? 1 : 0;
}

int plat_UnregisterClass(const char* className) {
  if (!className) return 0;
  return Classes().erase(className) ? 1 : 0;
}

void* plat_GetClassWindowProc(const char* className) {
  if (!className) return nullptr;
  auto it = Classes().find(className);
  return it == Classes().end() ? nullptr : it->second;
}

intptr_t plat_GetAppHandle(void) { return gAppHandle; }
void plat_SetAppHandle(intptr_t handle) { gAppHandle = handle; }

void plat_SetMessageHook(plat_MessageHook hook) { gMessageHook = hook; }
void plat_ProcessMessages(void) {
  if (gMessageHook) gMessageHook();
}

char* plat_StrAlloc(const char* s) {
  if (!s) s = "";
  // The extra byte holds the terminating zero: "abc" takes 4.
  size_t n = std::strlen(s) + 1;
  char* r = static_cast<char*>(std::malloc(n));
  if (r) std::memcpy(r, s, n);
  return r;
}

void plat_StrFree(char* s) { std::free(s); }

}  // extern "C"
