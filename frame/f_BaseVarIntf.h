// The host's global variables: the application's directories and its message
// display.
#pragma once

#include <string>

#include "frame/f_CommonIntf.h"

namespace tax {

// Every directory ends with a path separator: callers append file names
// directly.
struct IAppPaths : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("CFD4BD2D-8775-4CC1-9717-099C0D4F1873");
  // The column configurations (".dat" and ".xml" files).
  virtual std::string GetConfigDir() = 0;
  // The same directory, under the name some callers use.
  virtual std::string GetConfigPath() = 0;
  // Report programs, layouts and printer settings.
  virtual std::string GetReportDir() = 0;
  // Templates of exported spreadsheets.
  virtual std::string GetExportTemplatePath() = 0;
};

struct IMessageService : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("F21651A9-F067-4DE5-971D-6ADFA5076726");
  // Shows a message to the user.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace tax
