// What the end-to-end tests share: running the taxhost program, making a
// fresh folder for it to work in, and reaching that folder's database
// through a host session of the test's own.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"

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

// Runs taxhost on the folder dir ("--dir 'dir' args").
inline int TaxHostIn(const std::string& dir, const std::string& args, std::string& output) {
  return TaxHost("--dir '" + dir + "' " + args, output);
}

// Runs fn on a host session of the database of the taxhost folder dir; the
// session works in its own folder "writer" inside dir.
template <class F>
void WithFolderHost(const std::string& dir, F fn) {
  host::HostOptions options{dir + "/writer", false};
  options.dbPath = dir + "/taxhost.db";
  host::Host h(options);
  h.StartSession();
  fn(h);
}

// Runs an SQL script on the database of the taxhost folder dir; false when
// it fails, its reason in error.
inline bool FolderSql(const std::string& dir, const std::string& sql, std::string& error) {
  bool ok = false;
  WithFolderHost(dir, [&](host::Host& h) {
    ok = h.Session().Database().ExecuteScript(sql);
    if (!ok) error = h.Session().Database().GetErrorText();
  });
  return ok;
}
inline bool FolderSql(const std::string& dir, const std::string& sql) {
  std::string error;
  return FolderSql(dir, sql, error);
}

}  // namespace e2e
