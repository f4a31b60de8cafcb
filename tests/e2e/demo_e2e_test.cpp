// The main job as the clerk runs it: `taxhost demo` on an empty folder leaves
// an import log, the month's list with its totals, an exported spreadsheet
// and a printed PDF.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

int TaxHost(const std::string& args, std::string& output) {
  output.clear();
  FILE* p = ::popen(("'" + std::string(TAX_HOST_PATH) + "' " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int rc = ::pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(DemoE2E, RunsTheMainJobOnAnEmptyFolder) {
  char tmpl[] = "/tmp/demo_e2e_XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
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
