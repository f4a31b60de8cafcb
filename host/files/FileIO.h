// Whole-file reads with a size bound, and writes that create the new file
// readable by the owner only (it holds names and id numbers) and replace an
// old file only once the new one is complete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::files {

// The file's bytes. False and the reason in error when it cannot be read, is
// no regular file or is larger than maxBytes.
bool ReadFileBounded(const std::string& path, uint64_t maxBytes, std::string& bytes,
                     std::string& error);

// Makes dir and each missing folder above it with mode 0700 whatever the
// umask (the folders hold the database, logs and temporary files with names
// and id numbers); folders that exist are left as they are. False and the
// reason in error.
bool MakePrivateDirectories(const std::string& dir, std::string& error);

// A new empty file (mode 0600) beside target, for a writer that opens files by
// name. False and the reason in error.
bool MakeSiblingTemp(const std::string& target, std::string& tempPath, std::string& error);
// Moves the finished temporary file onto target; the temporary file is
// removed on failure. False and the reason in error.
bool CommitTemp(const std::string& tempPath, const std::string& target, std::string& error);
// Removes a temporary file that is not wanted.
void DiscardTemp(const std::string& tempPath);

// Writes bytes to a sibling temporary file and moves it onto target.
bool WriteFileReplacing(const std::string& target, const std::string& bytes, std::string& error);

// A file written piece by piece into a sibling temporary file (mode 0600)
// that replaces target only once Commit has it complete; a failed write or
// a file left uncommitted is removed, so the target is never half written.
// Failures give the same reasons as WriteFileReplacing.
class TReplacingFile {
 public:
  TReplacingFile() = default;
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;
  ~TReplacingFile() { Discard(); }

  bool Open(const std::string& target, std::string& error);
  bool Write(std::string_view bytes, std::string& error);
  bool Commit(std::string& error);

 private:
  void Discard();
  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace host::files
