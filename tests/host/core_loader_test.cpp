// The module loader's failures: each gives its reason, and nothing stays loaded.
#include <gtest/gtest.h>

#include <string>

#include "host/core/ModuleLoader.h"

namespace {

TEST(ModuleLoader, LoadFailuresNameTheirReason) {
  struct Case {
    const char* path;
    const char* reasonContains;
  };
  const Case cases[] = {
      {"/nonexistent/libtaxitems.so", "/nonexistent/libtaxitems.so"},
      {"", "no module path"},
      // A real library without the entry routines.
      {"libm.so.6", "SetAppHandle_50F165E61988"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    host::ModuleLoader loader;
    std::string error;
    EXPECT_FALSE(loader.Load(c.path, error));
    EXPECT_NE(error.find(c.reasonContains), std::string::npos) << error;
    EXPECT_FALSE(loader.Loaded());
  }
}

TEST(ModuleLoader, CallsWithoutAModuleDoNothing) {
  host::ModuleLoader loader;
  loader.Init(1);
  std::string error;
  EXPECT_EQ(loader.GetServiceClass("{C1810D96-E286-489C-8E01-EF12C6D8859E}", error), nullptr);
  EXPECT_FALSE(error.empty());
  loader.Final();
  loader.Unload();
}

}  // namespace
