// The host's log service on a temporary working folder: the trace switch,
// what is written when it is off, and the file it writes to.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/Host.h"

namespace {

// Runs a Host on a fresh folder for each test and reads back the log file it writes.
// WriteOneOfEach sends five calls in a fixed order and the tests check the resulting lines by
// index, so a change to that order shifts the indexes they use. Each test declares its TempFolder
// before the Host, so the Host is destroyed first and the folder is removed after it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hostcore-XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure the path stays empty and the destructor
    // removes nothing.
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ec;
    // The error code overload reports a failed removal in ec instead of throwing from a
    // destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A file that cannot be opened gives no lines.
std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every call the module makes, once.
void WriteOneOfEach(tax::IDebugger& log) {
  log.EnterMethod("TTaxItemManager.LoadObjects", "");
  log.Log("查询SQL:select 1", "", 0);
  log.WriteTagged("[TTaxItemManager.LoadObjects]no such table", "", 0);
  log.LeaveMethod("TTaxItemManager.LoadObjects", "");
  log.WriteText("共处理[3]条信息", "", 0);
}

TEST(HostLogService, TraceOffWritesOnlyTaggedAndTextLines) {
  TempFolder dir;
  host::Host h({dir.Path(), false});
  tax::IPtr<tax::IDebugger> log;
  ASSERT_EQ(h.Factory()->GetDebugger(log), 0);
  EXPECT_FALSE(log->Enabled());
  const std::string file = dir.Path() + "/log/taxhost.log";

  log->EnterMethod("T.Op", "");
  log->Log("debug", "", 0);
  log->LeaveMethod("T.Op", "");
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written, so no file is made";

  WriteOneOfEach(*log);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("[TTaxItemManager.LoadObjects]no such table"), std::string::npos);
  EXPECT_NE(lines[1].find("共处理[3]条信息"), std::string::npos);

  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask leaves only the permission bits, without the file type.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(HostLogService, TraceOnWritesEveryLineWithATimestamp) {
  TempFolder dir;
  host::Host h({dir.Path(), true});
  tax::IPtr<tax::IDebugger> log;
  h.Factory()->GetDebugger(log);
  EXPECT_TRUE(log->Enabled());
  WriteOneOfEach(*log);
  // The sixth line, after the five from WriteOneOfEach.
  log->Log("with category", "SQL", 3);

  const auto lines = Lines(dir.Path() + "/log/taxhost.log");
  ASSERT_EQ(lines.size(), 6u);
  const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} .*)");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamp)) << line;
  EXPECT_NE(lines[0].find("Enter TTaxItemManager.LoadObjects"), std::string::npos);
  EXPECT_NE(lines[1].find("查询SQL:select 1"), std::string::npos);
  EXPECT_NE(lines[3].find("Leave TTaxItemManager.LoadObjects"), std::string::npos);
  EXPECT_NE(lines[5].find("(SQL) with category"), std::string::npos);
  // Lines inside a method are indented under its entry.
  EXPECT_EQ(lines[1].find("查询SQL"), lines[0].find("Enter") + 2);
}

TEST(HostLogService, UnwritableLogDropsLinesQuietly) {
  TempFolder dir;
  // A file where the log folder should be: the log cannot be opened.
  std::ofstream(dir.Path() + "/log") << "x";
  host::Host h({dir.Path(), true});
  tax::IPtr<tax::IDebugger> log;
  h.Factory()->GetDebugger(log);
  WriteOneOfEach(*log);
  // Still a plain file: the log service has not replaced it with a folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() + "/log"));
}

}  // namespace
