// Loads the real libtaxitems.so with dlopen and drives it through its five
// exported routines, as a host does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "host/core/Host.h"
#include "host/core/ModuleLoader.h"
#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;

// Drives the built module both in this process, through the loader, and from outside, through
// shell commands whose output is captured here. The fixture makes the host before a test loads the
// module, and the calls then run in the order load, initialise, look up, finalise. The exit case
// needs a process of its own, because it is about what happens while a process ends.
std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  // On this path the caller's status keeps the value it had.
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // This is the raw wait status, not the exit code; it is 0 just when the command exited normally
  // with 0.
  int rc = ::pclose(p);
  if (status) *status = rc;
  return out;
}

class ModuleE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = e2e::MakeTempDir("e2e_test");
    host = std::make_unique<host::Host>(host::HostOptions{dir.string(), false});
  }
  void TearDown() override {
    // The module is unloaded while the host still exists, and the folder goes last, once neither
    // can use it.
    loader.Unload();
    host.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<host::Host> host;
  host::ModuleLoader loader;
};

TEST_F(ModuleE2ETest, LoadsInitialisesLooksUpAndFinalises) {
  std::string error;
  ASSERT_TRUE(loader.Load(TAX_MODULE_PATH, error)) << error;
  loader.Init(1234);
  const std::string key = "{C1810D96-E286-489C-8E01-EF12C6D8859E}";
  const tax::TClassInfo* cls = loader.GetServiceClass(key, error);
  ASSERT_NE(cls, nullptr) << error;
  EXPECT_STREQ(cls->Name, "TTaxService");
  EXPECT_EQ(error, "");
  // A name nobody registered answers the module's own text.
  EXPECT_EQ(loader.GetServiceClass("{00000000-0000-0000-0000-000000000001}", error), nullptr);
  // The text starts with the key that was asked for, and the lookup returns null.
  EXPECT_EQ(error, "{00000000-0000-0000-0000-000000000001}服务不存在或尚未注册！");
  loader.Final();
}

// A host may end without unloading the module: the library's unload then runs
// after the process's static destructors, and must still find its state.
TEST(ModuleE2EExit, HostExitingWithTheModuleLoaded) {
  // This style starts the test program anew for the child, so the child does not inherit this
  // process's threads or loaded libraries.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Host and loader are made with new and never deleted, so no destructor unloads the module
  // before std::exit. A failed load leaves through _Exit(2), which cannot pass for the expected 0.
  EXPECT_EXIT(
      {
        const std::string dir = e2e::MakeTempDir("e2e_exit");
        auto* h = new host::Host(host::HostOptions{dir, false});
        auto* loader = new host::ModuleLoader;
        std::string error;
        if (!loader->Load(TAX_MODULE_PATH, error)) std::_Exit(2);
        loader->Init(1);
        loader->Final();
        (void)h;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ModuleExports, ExactlyTheFiveEntryRoutines) {
  const std::string out =
      RunCommand("nm -D --defined-only '" + std::string(TAX_MODULE_PATH) + "' | awk '$2 ~ /^[TtWwDdBbRr]$/ {print $3}'");
  std::set<std::string> symbols;
  std::istringstream lines(out);
  for (std::string s; std::getline(lines, s);)
    if (!s.empty()) symbols.insert(s);
  const std::set<std::string> expected = {
      "SetAppHandle_50F165E61988", "SetServiceFactory_50F165E61988", "ServicesInit_50F165E61988",
      "GetServiceClass_50F165E61988", "ServicesFinal_50F165E61988"};
  // Comparing whole sets catches an extra export as well as a missing one.
  EXPECT_EQ(symbols, expected);
}

TEST(TaxHostProgram, HelpListsTheCommands) {
  int status = 0;
  // Joining stderr to stdout lets the help text be found on either stream.
  const std::string out = RunCommand("'" + std::string(TAX_HOST_PATH) + "' --help 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("demo"), std::string::npos);
  EXPECT_NE(out.find("services"), std::string::npos);
}

}  // namespace
