// The host's log service.
#pragma once

#include "frame/f_CommonIntf.h"

namespace tax {

struct IDebugger : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("B65BB71F-3263-460A-911A-2CD6CCC4F8B1");
  // Whether tracing and debug messages are wanted (the host's configuration).
  virtual bool Enabled() = 0;
  virtual void Log(const std::string& msg, const std::string& category, int32_t level) = 0;
  virtual void EnterMethod(const std::string& name, const std::string& info) = 0;
  virtual void LeaveMethod(const std::string& name, const std::string& info) = 0;
  // An error line (the message begins with "[Class.Operation]").
  virtual void WriteTagged(const std::string& msg, const std::string& category,
                           int32_t level) = 0;
  virtual void WriteText(const std::string& msg, const std::string& category, int32_t level) = 0;
};

}  // namespace tax
