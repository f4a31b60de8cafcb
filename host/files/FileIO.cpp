/*
 * Reads a regular file whole within a byte limit, makes owner-only folders, and writes a file by
 * filling a temporary one beside it and renaming that onto the target. TReplacingFile joins the
 * temporary-file helpers: Open creates and opens the file, Write appends to it, and Commit closes
 * it and does the rename. Its Discard closes and removes what is uncommitted, on failures, on a
 * second Open and in the destructor. Failures come back as false with a readable reason.
 */
#include "host/files/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace host::files {

namespace {

// Reads errno at the moment of the call, so callers build the reason before a close or unlink can
// overwrite it.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool MakePrivateDirectories(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target = fs::absolute(dir, ec).lexically_normal();
  if (ec) {
    error = "cannot make the folder " + dir + ": " + ec.message();
    return false;
  }
  fs::path path;
  // Works from the root down, since mkdir makes one level at a time: /a/b/c takes the steps /a,
  // /a/b and /a/b/c.
  for (const fs::path& part : target) {
    path /= part;
    if (part.empty() || path == path.root_path()) continue;
    if (::mkdir(path.c_str(), 0700) == 0) {
      ::chmod(path.c_str(), 0700);  // the umask may have taken the owner's bits
      continue;
    }
    // EEXIST also comes back for a plain file of that name, which is why the target is checked
    // once more after the loop.
    if (errno != EEXIST) {
      error = Reason("cannot make the folder", path.string());
      return false;
    }
  }
  if (!fs::is_directory(target, ec)) {
    error = "not a folder: " + target.string();
    return false;
  }
  return true;
}

bool ReadFileBounded(const std::string& path, uint64_t maxBytes, std::string& bytes,
                     std::string& error) {
  bytes.clear();
  // Non-blocking, so that a FIFO is refused at once instead of waiting for
  // a writer; a regular file reads as ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = Reason("cannot open", path);
    return false;
  }
  struct stat st {};
  // fstat asks about the file already open, so the check and the reads concern the same file even
  // if the path is renamed meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file: " + path;
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = "the file " + path + " is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    ::close(fd);
    return false;
  }
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason("cannot read", path);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    // The file may grow while it is read: the bound holds for what is read.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      error = "the file " + path + " is larger than " + std::to_string(maxBytes >> 20) + " MiB";
      ::close(fd);
      bytes.clear();
      return false;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  error.clear();
  return true;
}

bool MakeSiblingTemp(const std::string& target, std::string& tempPath, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path t(target);
  if (t.filename().empty()) {
    error = "no file name: " + target;
    return false;
  }
  // The same folder keeps the rename within one file system. For out/list.csv the pattern is
  // out/.list.csv.XXXXXX, and mkstemp puts the real name into the string in place.
  std::string pattern = (t.parent_path() / ("." + t.filename().string() + ".XXXXXX")).string();
  // mkstemp creates the file exclusively with mode 0600.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = Reason("cannot create a file beside", target);
    return false;
  }
  ::close(fd);
  tempPath = pattern;
  return true;
}

bool CommitTemp(const std::string& tempPath, const std::string& target, std::string& error) {
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    error = Reason("cannot write", target);
    ::unlink(tempPath.c_str());
    return false;
  }
  return true;
}

void DiscardTemp(const std::string& tempPath) {
  if (!tempPath.empty()) ::unlink(tempPath.c_str());
}

bool TReplacingFile::Open(const std::string& target, std::string& error) {
  Discard();
  target_ = target;
  if (!MakeSiblingTemp(target, temp_, error)) return false;
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) {
    error = Reason("cannot write", target_);
    Discard();
    return false;
  }
  return true;
}

bool TReplacingFile::Write(std::string_view bytes, std::string& error) {
  // write may take fewer bytes than asked, so each round goes on from done.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = fd_ < 0 ? -1 : ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Reason("cannot write", target_);
      Discard();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool TReplacingFile::Commit(std::string& error) {
  const int fd = fd_;
  // Cleared before the close, so that Discard does not close the same descriptor again; a close
  // that fails counts as a failed write.
  fd_ = -1;
  if (fd < 0 || ::close(fd) != 0) {
    error = Reason("cannot write", target_);
    Discard();
    return false;
  }
  std::string temp;
  // From here CommitTemp removes the temporary file on failure, so the destructor must find no
  // name left.
  temp.swap(temp_);
  return CommitTemp(temp, target_, error);
}

void TReplacingFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  DiscardTemp(temp_);
  temp_.clear();
}

bool WriteFileReplacing(const std::string& target, const std::string& bytes, std::string& error) {
  TReplacingFile file;
  return file.Open(target, error) && file.Write(bytes, error) && file.Commit(error);
}

}  // namespace host::files
