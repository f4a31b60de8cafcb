// What the end-to-end tests share: running the taxhost program and making a
// fresh folder for it to work in.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace e2e {

// Runs taxhost with args; the exit status and what it wrote to both streams.
inline int TaxHost(const std::string& args, std::string& output) {
  output.clear();
  FILE* p = ::popen(("'" + std::string(TAX_HOST_PATH) + "' " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int rc = ::pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A new empty folder /tmp/<prefix>_XXXXXX; the caller removes it.
inline std::string MakeTempDir(const std::string& prefix) {
  std::string tmpl = "/tmp/" + prefix + "_XXXXXX";
  return ::mkdtemp(tmpl.data());
}

}  // namespace e2e
