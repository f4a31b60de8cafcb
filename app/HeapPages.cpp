#include "app/HeapPages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace app {

namespace {

// The C library's tunable that makes its heap ask for transparent large
// pages each time it grows (read once, when the program starts).
const char* const kTunable = "glibc.malloc.hugetlb";
const char* const kTunableOn = "glibc.malloc.hugetlb=1";
// Set only across the restart: the tunables as they were given, after a
// "+" ("-" when they were not set), so the restarted process can put them
// back and knows it is the restarted one.
const char* const kGiven = "TAXHOST_HEAP_GIVEN_TUNABLES";
const char* const kOptOut = "TAXHOST_HEAP_PAGES";

std::string SystemSetting() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;  // their own allocator, which the tunable does not reach
#else
  return false;
#endif
}

// True when a restart would give the heap large pages: the system gives
// them on request only, nobody set the tunable and nobody turned it off.
bool WantsLargeHeapPages(const std::string& systemSetting, const char* tunables, const char* optOut) {
  if (optOut && std::strcmp(optOut, "small") == 0) return false;
  // "always": every heap already gets them; "never": none can.
  if (systemSetting.find("[madvise]") == std::string::npos) return false;
  // Whoever set the tunable decided already.
  return !(tunables && std::strstr(tunables, kTunable));
}

// Puts the tunables back as given ("+" and their text, or "-" when they were
// not set) and drops the restart's mark.
void PutBack(const std::string& given) {
  if (!given.empty() && given[0] == '+')
    ::setenv("GLIBC_TUNABLES", given.c_str() + 1, 1);
  else
    ::unsetenv("GLIBC_TUNABLES");
  ::unsetenv(kGiven);
}

}  // namespace

void UseLargeHeapPages(char** argv) {
  if (const char* given = std::getenv(kGiven)) {
    // The restarted process: the environment back as it was given.
    PutBack(std::string(given));
    return;
  }
  if (UnderSanitizer()) return;
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (!WantsLargeHeapPages(SystemSetting(), tunables, std::getenv(kOptOut))) return;

  const std::string before = tunables ? std::string("+") + tunables : std::string("-");
  const std::string now =
      tunables && *tunables ? std::string(tunables) + ":" + kTunableOn : std::string(kTunableOn);
  if (::setenv(kGiven, before.c_str(), 1) != 0) return;
  if (::setenv("GLIBC_TUNABLES", now.c_str(), 1) == 0) ::execv("/proc/self/exe", argv);
  // Not restarted: go on with the heap as it is and the environment as given.
  PutBack(before);
}

}  // namespace app
