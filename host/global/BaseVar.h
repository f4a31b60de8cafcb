// The host's global variables: the application's directories, from the data
// folder, and the message display of the command-line host.
#pragma once

#include <iosfwd>
#include <string>

#include "frame/f_BaseVarIntf.h"
#include "frame/f_Interfaced.h"

namespace host {

// <dataDir>/config/, <dataDir>/report/ and <dataDir>/templates/.
class THostAppPaths : public tax::TInterfacedObject, public virtual tax::IAppPaths {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void SetDataDir(const std::string& dataDir);

  std::string GetConfigDir() override { return Dir("config"); }
  std::string GetConfigPath() override { return Dir("config"); }
  std::string GetReportDir() override { return Dir("report"); }
  std::string GetExportTemplatePath() override { return Dir("templates"); }

 private:
  std::string Dir(const char* name) const;
  std::string dataDir_;
};

// Writes each message as one line to a stream, standard error by default.
class THostMessageService : public tax::TInterfacedObject, public virtual tax::IMessageService {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // Null returns to standard error.
  void SetStream(std::ostream* out) { out_ = out; }

  void ShowMessage(const std::string& text) override;

 private:
  std::ostream* out_ = nullptr;
};

}  // namespace host
