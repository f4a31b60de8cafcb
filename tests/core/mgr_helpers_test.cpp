// The helpers the managers share: the split of an import rule, the scope
// guard and the file-exists check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/f_TaxMgrHelpers.h"

namespace tax::testing {
namespace {

// One row of the split table. The expected list is compared whole, so order, count and the quote
// marks kept in an item all matter.
struct TSplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> items;
};

// An opening quote of either kind suspends splitting until the same mark returns. In x'a|b'y the
// first bar lies between the marks, so one item comes back with its marks in place.
TEST(SplitImportRule, SplitsAtBarsAndLineBreaksKeepingQuotedStretches) {
  const TSplitCase cases[] = {
      {"empty", "", {}},
      {"blanks only", " \t\r\n ", {}},
      {"bars", "1|姓名|证照号码", {"1", "姓名", "证照号码"}},
      {"line breaks", "1\r\n姓名\n证照号码", {"1", "姓名", "证照号码"}},
      {"leading blanks skipped, trailing kept", "1|  姓名 |\t工资", {"1", "姓名 ", "工资"}},
      {"empty items dropped", "1||姓名|", {"1", "姓名"}},
      {"double quotes keep a bar", "1|\"a|b\"|c", {"1", "\"a|b\"", "c"}},
      {"single quotes keep a bar", "1|x'a|b'y|c", {"1", "x'a|b'y", "c"}},
      {"other mark inside a stretch", "\"a'|b\"|c", {"\"a'|b\"", "c"}},
      {"unclosed quote runs to the end", "1|\"a|b", {"1", "\"a|b"}},
      {"line break ends an item outside quotes", "a\rb", {"a", "b"}},
  };
  for (const TSplitCase& c : cases)
    EXPECT_EQ(SplitImportRule(c.text), c.items) << c.name;
}

TEST(TFinally, RunsOnEveryWayOutAndSwallowsItsOwnFailure) {
  int runs = 0;
  { TFinally done([&] { ++runs; }); }
  EXPECT_EQ(runs, 1);

  // The scope's own exception passes through untouched.
  try {
    TFinally done([&] { ++runs; });
    // Unwinding destroys the guard before the handler is entered, so its action has already run
    // when the message is compared.
    throw std::runtime_error("scope");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "scope");
  }
  EXPECT_EQ(runs, 2);

  // A failing action does not leave the destructor.
  EXPECT_NO_THROW({
    TFinally done([&] {
      // Counted before the throw, so a total of 3 proves the action was run. An exception leaving
      // the destructor would end the whole test program, as destructors are noexcept by default.
      ++runs;
      throw std::runtime_error("action");
    });
  });
  EXPECT_EQ(runs, 3);
}

TEST(FileExists, TrueOnlyForAnExistingPath) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/mgr_helpers_XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // checks.
  std::ofstream(dir / "present.txt") << "x";
  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {"", false},
      {(dir / "present.txt").string(), true},
      {(dir / "absent.txt").string(), false},
      {dir.string(), true},
      {(dir / "absent" / "deeper.txt").string(), false},
  };
  // EXPECT lets a failing case go on to the clean-up below; the brackets make the empty name
  // visible.
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << "[" << c.name << "]";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tax::testing
