// The main job as the clerk runs it: `taxhost demo` on an empty folder leaves
// an import log, the month's list with its totals, an exported spreadsheet
// and a printed PDF.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using e2e::TaxHost;

TEST(DemoE2E, RunsTheMainJobOnAnEmptyFolder) {
  const fs::path dir = e2e::MakeTempDir("demo_e2e");
  std::string out;
  ASSERT_EQ(TaxHost("demo --dir '" + dir.string() + "'", out), 0) << out;
  // The import log names the refused row and counts the accepted ones.
  EXPECT_NE(out.find("行:6"), std::string::npos) << out;
  EXPECT_NE(out.find("共读取[5]条信息，其中[4]条信息正确，可以导入。"), std::string::npos);
  EXPECT_NE(out.find("records: 4  taxpayers: 4  SRE: 41700.00  SJYNSE: 720.13"), std::string::npos)
      << out;
  const fs::path xlsx = dir / "ZCGZXJ-202603.xlsx";
  const fs::path pdf = dir / "ZCGZXJ-202603.pdf";
  EXPECT_GT(fs::file_size(xlsx), 0u);
  EXPECT_GT(fs::file_size(pdf), 0u);

  // A second run on the same folder is refused: the demo wants a fresh database.
  EXPECT_NE(TaxHost("demo --dir '" + dir.string() + "'", out), 0);
  EXPECT_NE(out.find("holds data already"), std::string::npos) << out;

  fs::remove_all(dir);
}

}  // namespace
