/*
 * Appends timestamped lines to a log file that is opened at the first write and then kept open.
 * Configure sets the path and the switch; every logging method ends in Write, which calls Open and
 * indents by the depth that EnterMethod and LeaveMethod maintain. Log and those two obey the
 * switch, whereas WriteTagged and WriteText write regardless of it.
 */
#include "host/core/LogService.h"

#include "host/files/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace host {

namespace {

// "yyyy-mm-dd hh:nn:ss.zzz" in local time.
std::string Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  // The remainder is the part below one second: 1700000123045 ms gives 45, printed as ".045".
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[40];
  size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  std::snprintf(buf + n, sizeof buf - n, ".%03d", static_cast<int>(ms));
  return buf;
}

}  // namespace

const tax::TClassInfo THostLogService::ClassInfo =
    tax::MakeClassInfo<THostLogService, tax::TInterfacedObject, tax::IDebugger>("THostLogService");
const tax::TClassInfo* THostLogService::ClassType() const {
  return &ClassInfo;
}

std::string THostLogService::LogFileFor(const std::string& workDir) {
  return (std::filesystem::path(workDir) / "log" / "taxhost.log").string();
}

void THostLogService::Configure(const std::string& logFile, bool enabled) {
  // Closed first, so the next write opens the new path; clearing openFailed_ allows a fresh
  // attempt after an earlier failure.
  CloseFile();
  logFile_ = logFile;
  enabled_ = enabled;
  openFailed_ = false;
  depth_ = 0;
}

bool THostLogService::Enabled() {
  return enabled_;
}

void THostLogService::Log(const std::string& msg, const std::string& category, int32_t) {
  if (enabled_) Write(nullptr, msg, category);
}

void THostLogService::EnterMethod(const std::string& name, const std::string& info) {
  if (!enabled_) return;
  // Written before the depth rises, and Leave after it falls, so a matching pair lines up with the
  // calls between them indented further.
  Write("Enter ", info.empty() ? name : name + " " + info, std::string());
  ++depth_;
}

void THostLogService::LeaveMethod(const std::string& name, const std::string& info) {
  if (!enabled_) return;
  // Stops at 0 for a Leave without an Enter; a negative depth would become a huge count when Write
  // converts it to size_t.
  if (depth_ > 0) --depth_;
  Write("Leave ", info.empty() ? name : name + " " + info, std::string());
}

void THostLogService::WriteTagged(const std::string& msg, const std::string& category, int32_t) {
  Write(nullptr, msg, category);
}

void THostLogService::WriteText(const std::string& msg, const std::string& category, int32_t) {
  Write(nullptr, msg, category);
}

void THostLogService::Destroy() {
  CloseFile();
  tax::TInterfacedObject::Destroy();
}

bool THostLogService::Open() {
  if (fd_ >= 0) return true;
  if (openFailed_ || logFile_.empty()) return false;
  std::filesystem::path dir = std::filesystem::path(logFile_).parent_path();
  std::string why;
  if (!dir.empty()) files::MakePrivateDirectories(dir.string(), why);
  // Owner-only: the log holds SQL texts with taxpayers' names and id numbers.
  // A link in its place is not followed, and a log that another user owns
  // (or that is no regular file) is not written to: what it holds could be
  // read by that user.
  fd_ = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  struct stat st {};
  // Checks the opened descriptor, not the path, so the answer concerns the very file that will be
  // written.
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
    ::close(fd_);
    fd_ = -1;
  }
  // Remembered until the next Configure, so later lines do not each retry the open.
  if (fd_ < 0) openFailed_ = true;
  return fd_ >= 0;
}

void THostLogService::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void THostLogService::Write(const char* kind, const std::string& text,
                            const std::string& category) {
  try {
    if (!Open()) return;
    std::string line = Timestamp();
    line += ' ';
    // Two spaces per level: depth 2 indents by four.
    line.append(size_t(depth_) * 2, ' ');
    if (kind) line += kind;
    if (!category.empty()) line += "(" + category + ") ";
    line += text;
    line += '\n';
    // One write per line with O_APPEND keeps lines whole.
    const char* p = line.data();
    size_t left = line.size();
    // A write may take only part of the line, so the loop sends the rest. An interrupted call is
    // repeated; any other failure drops what is left.
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      p += n;
      left -= size_t(n);
    }
  } catch (...) {
    // Logging never fails its caller.
  }
}

}  // namespace host
