// The report files read and checked: a file that breaks a rule of the
// format is refused as a whole, with its path and, where there is one, the
// line in the reason.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "host/report/ReportFiles.h"

namespace {

namespace fs = std::filesystem;

// The trailing slash matters, because the tests append bare file names to this string.
// TAX_SOURCE_DIR must be a string literal defined at compile time.
const std::string kReportDir = std::string(TAX_SOURCE_DIR) + "/data/report/";

// Gives each test a directory of its own, so written files cannot collide between tests or runs.
// The files under kReportDir are only read.
class ReportFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/report_files_XXXXXX";
    // mkdtemp fills in the X's in place, so tmpl has to be a writable array and not a pointer to a
    // literal. dir_ copies the resulting path before tmpl goes out of scope.
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned. An existing file of that name is truncated, which lets several cases
    // reuse one name.
    std::ofstream(path) << text;
    return path;
  }
  fs::path dir_;
};

TEST_F(ReportFilesTest, ShippedFilesAreAccepted) {
  host::TReportFiles files;
  std::string error;
  // ASSERT stops the test here, since the fields checked below mean nothing after a failed read.
  ASSERT_TRUE(host::ReadReportFiles({kReportDir + "PrinterSet.xml", kReportDir + "rpt_testmxb.xml",
                                     kReportDir + "Taxreport.rav"},
                                    files, error))
      << error;
  EXPECT_TRUE(files.printer.landscape);
  // Checks that the page size itself is turned, not just that the landscape flag is set.
  EXPECT_GT(files.printer.widthMm, files.printer.heightMm);
  EXPECT_FALSE(files.report.header.empty());
  EXPECT_TRUE(files.layout.HasTotals());
}

// Each case replaces one of the three files; the refusal names that file.
TEST_F(ReportFilesTest, MalformedFileIsRefusedWithItsName) {
  // The values index both names and paths below, so all three must keep the order template 0,
  // printer 1, layout 2.
  enum Role { kTemplate, kPrinter, kLayout };
  struct Case {
    Role role;
    const char* text;
    const char* reason;
  } cases[] = {
      {kLayout, "<reportLayout>\n<column field=\"XM\" width=\"10\">\n</reportLayout>",
       ": line 3: malformed XML"},
      {kLayout, "<reportLayout>\n  <column field=\"XM\" width=\"10\" colour=\"red\"/>\n</reportLayout>",
       ": line 2: <column> has the unknown attribute \"colour\""},
      {kLayout, "<reportLayout>\n  <column field=\"XM\"/>\n</reportLayout>", "has no width"},
      {kLayout, "<reportLayout>\n  <column field=\"XM\" width=\"wide\"/>\n</reportLayout>",
       "width=\"wide\" is not a number"},
      {kLayout, "<reportLayout>\n  <column width=\"10\"/>\n</reportLayout>", "has no field"},
      {kLayout, "<reportLayout>\n  <column field=\"XM\" width=\"10\" total=\"avg\"/>\n</reportLayout>",
       "total=\"avg\" is not one of sum"},
      {kLayout, "<reportLayout title=\"x\"/>", "has no <column>"},
      {kLayout, "<reportLayout>\n  <row/>\n</reportLayout>", "unexpected element <row>"},
      {kTemplate, "<reportTemplate>\n  <header>\n    <line left=\"所属期：{year年\"/>\n  </header>\n</reportTemplate>",
       ": line 3: the attribute left has a \"{\" that opens no placeholder"},
      {kTemplate, "<reportTemplate>\n  <header><line right=\"a}b\"/></header>\n</reportTemplate>",
       "lone \"}\""},
      {kTemplate, "<reportTemplate rowHeight=\"0.5\"/>", "rowHeight=\"0.5\" is not a number from 2 to 50"},
      {kTemplate, "<reportTemplate><header/><header/></reportTemplate>", "a second <header>"},
      {kPrinter, "<printerSet paper=\"A9\"/>", "the paper \"A9\" is not one of"},
      {kPrinter, "<printerSet marginLeft=\"100\" marginRight=\"100\"/>", "the margins leave"},
      {kPrinter, "<printerSet orientation=\"sideways\"/>", "not one of portrait, landscape"},
      {kPrinter, "<printer/>", "is none of <reportTemplate>, <printerSet>, <reportLayout>"},
  };
  const char* names[] = {"Taxreport.rav", "PrinterSet.xml", "rpt_case.xml"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> paths = {kReportDir + "Taxreport.rav", kReportDir + "PrinterSet.xml",
                                      kReportDir + "rpt_testmxb.xml"};
    // The other two paths still point to the shipped files, so the refusal can be traced to the
    // replaced one.
    paths[c.role] = Write(names[c.role], c.text);
    host::TReportFiles files;
    std::string error;
    EXPECT_FALSE(host::ReadReportFiles(paths, files, error));
    // rfind with position 0 can match only at the start, so this is a starts-with test: the
    // message must begin with the path.
    EXPECT_EQ(error.rfind(paths[c.role], 0), 0u) << "names the file: " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Each of the three roles once: a missing file, an unnamed one, a role
// twice and a role left out are refused.
TEST_F(ReportFilesTest, EachRoleOnce) {
  const std::string tmpl = kReportDir + "Taxreport.rav";
  const std::string printer = kReportDir + "PrinterSet.xml";
  const std::string layout = kReportDir + "rpt_testmxb.xml";
  // Nothing writes this name into the fresh directory, so the file cannot exist.
  const std::string missing = (dir_ / "rpt_missing.xml").string();
  struct Case {
    std::vector<std::string> paths;
    // A std::string, because some reasons are joined from a path at run time and the case must own
    // the result.
    std::string reason;
  } cases[] = {
      {{printer, missing, tmpl}, missing + ": the file does not exist"},
      {{printer, "", tmpl}, "one of the three files is not named"},
      {{printer, tmpl, tmpl}, tmpl + ": a second <reportTemplate>"},
      {{printer, tmpl}, "needs a report layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    host::TReportFiles files;
    std::string error;
    EXPECT_FALSE(host::ReadReportFiles(c.paths, files, error));
    // Searched for anywhere in the message, as an empty name or a left-out role has no path to
    // begin with.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
