// The host's log service: timestamped lines in one log file under the host's
// working folder.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_DebugIntf.h"
#include "frame/f_Interfaced.h"

namespace host {

// Enabled() is the trace switch of the host's configuration. Log, EnterMethod
// and LeaveMethod write only when it is on and cost one test when it is off;
// WriteTagged and WriteText (error lines and reports) always write. The file
// and its folder are made on the first line written; a log that cannot be
// opened drops its lines, since logging must never fail the caller.
class THostLogService : public tax::TInterfacedObject, public virtual tax::IDebugger {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  // The log file of a working folder: <workDir>/log/taxhost.log.
  static std::string LogFileFor(const std::string& workDir);

  // Sets the file (empty: no file, lines are dropped) and the trace switch.
  void Configure(const std::string& logFile, bool enabled);
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  const std::string& LogFile() const { return logFile_; }

  bool Enabled() override;
  void Log(const std::string& msg, const std::string& category, int32_t level) override;
  void EnterMethod(const std::string& name, const std::string& info) override;
  void LeaveMethod(const std::string& name, const std::string& info) override;
  void WriteTagged(const std::string& msg, const std::string& category, int32_t level) override;
  void WriteText(const std::string& msg, const std::string& category, int32_t level) override;
  void Destroy() override;

 private:
  // Writes one line: timestamp, indentation by trace depth, optional
  // "(category)" and the text.
  void Write(const char* kind, const std::string& text, const std::string& category);
  bool Open();
  void CloseFile();

  std::string logFile_;
  bool enabled_ = false;
  int fd_ = -1;
  bool openFailed_ = false;
  int depth_ = 0;
};

}  // namespace host
