// taxhost may start itself again at once so that its heap gets large pages
// (where the system gives them on request only). Whatever the environment
// says about it, the program must run its command once, with the same
// arguments and folder, print the same and exit with the same status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;

// Runs "env taxhost --dir dir args" with env put before the program (shell
// assignments); the exit status and both streams.
int RunWith(const std::string& env, const std::string& dir, const std::string& args,
            std::string& output) {
  output.clear();
  const std::string line =
      env + " '" + TAX_HOST_PATH + "' --dir '" + dir + "' " + args + " 2>&1";
  FILE* p = ::popen(line.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int rc = ::pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(HeapPagesE2ETest, EveryEnvironmentRunsTheCommandOnceAsGiven) {
  const std::string dir = e2e::MakeTempDir("heap_e2e");
  std::string out;
  ASSERT_EQ(e2e::TaxHost("demo --dir '" + dir + "'", out), 0) << out;
  std::string plainList, plainRefusal;
  ASSERT_EQ(RunWith("TAXHOST_HEAP_PAGES=small", dir, "list ZCGZXJ", plainList), 0) << plainList;
  const int refusal = RunWith("TAXHOST_HEAP_PAGES=small", dir, "list NOSUCHCATEGORY", plainRefusal);
  ASSERT_NE(refusal, 0);

  const char* const envs[] = {
      "",                                             // as a clerk starts it
      "GLIBC_TUNABLES=glibc.malloc.check=0",          // other tunables kept
      "GLIBC_TUNABLES=glibc.malloc.hugetlb=0",        // decided by the caller
      "GLIBC_TUNABLES=",                              // set but empty
      "TAXHOST_HEAP_GIVEN_TUNABLES=+",                // left over from outside
  };
  for (const char* env : envs) {
    SCOPED_TRACE(env);
    // A quoted argument with a space reaches the restarted program whole.
    EXPECT_EQ(RunWith(env, dir, "list ZCGZXJ --month '2026 03'", out), 1) << out;
    EXPECT_NE(out.find("yyyymm"), std::string::npos) << out;
    EXPECT_EQ(RunWith(env, dir, "list ZCGZXJ", out), 0) << out;
    EXPECT_EQ(out, plainList);
    EXPECT_EQ(RunWith(env, dir, "list NOSUCHCATEGORY", out), refusal);
    EXPECT_EQ(out, plainRefusal);
  }
  fs::remove_all(dir);
}

}  // namespace
