// The host's settings (table XTPZB: name, value as text) with their defaults,
// and the configuration and business-function services that read them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/f_BusinFuncsIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_Interfaced.h"
#include "frame/f_SysConfigIntf.h"

namespace host {

enum class TSettingKind { Integer, Boolean, Text };

struct TSettingDef {
  const char* name;
  TSettingKind kind;
  const char* defaultValue;
  const char* help;
};

// The settings, stored where they differ from their defaults. Values are
// read once at Load and kept; SetValue writes through. A stored value that
// does not fit its kind reads as the default. Booleans are stored "1" or
// "0" ("true" and "false" are read too, ASCII case ignored).
class THostSysConfig : public tax::TInterfacedObject, public virtual tax::ISysConfig {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // Every setting the host knows, in the order a listing shows them.
  static const std::vector<TSettingDef>& Settings();
  static const TSettingDef* FindSetting(std::string_view name);

  // Reads the stored values. False and the reason in error.
  bool Load(tax::IDBMechanism* db, std::string& error);

  // The value in force, as text: stored, else the default. Empty for a name
  // that is no setting.
  std::string GetValue(const std::string& name) const;
  // Read for every record by the checks: the answer is kept per setting
  // until the settings are loaded or changed again.
  bool GetBool(std::string_view name) const;
  // The same for a setting found once (a pointer into Settings()).
  bool GetBool(const TSettingDef* def) const;
  int32_t GetInt(const std::string& name) const;
  // Stores a value. -1 and the reason in error for a name that is no
  // setting, a value that does not fit the setting's kind, or a failed write.
  int32_t SetValue(const std::string& name, const std::string& value, std::string& error);
  // Removes the stored value: the default is in force again.
  int32_t ResetValue(const std::string& name, std::string& error);

  // ISysConfig
  int32_t GetFetchCount() override { return GetInt("FetchCount"); }
  int32_t GetDeleteChunkSize() override { return GetInt("DeleteChunkSize"); }
  bool UseTreatyFreeText() override { return Switch("TreatyFreeText"); }
  bool GetXSGWageLink() override { return Switch("XSGWageLink"); }
  bool HalveNCXYSIncome() override { return Switch("HalveNCXYSIncome"); }
  bool CheckHousingFundCap() override { return Switch("CheckHousingFundCap"); }
  bool CheckAnnuityCap() override { return Switch("CheckAnnuityCap"); }
  bool NoAnnuityCap() override { return Switch("NoAnnuityCap"); }
  bool WarnHousingFundCap() override { return Switch("WarnHousingFundCap"); }
  bool NoHousingFundCap() override { return Switch("NoHousingFundCap"); }

 private:
  tax::IPtr<tax::IDBMechanism> db_;
  // The switches the checks ask for every record: each found by its name
  // once per process, its answer then kept with the other answers.
  // name is one of Settings()' names, a literal of the caller's.
  bool Switch(const char* name) const;

  std::map<std::string, std::string> stored_;
  // Per setting of Settings(), by position: -1 until read, else 0 or 1.
  mutable std::vector<int8_t> boolCache_;
  // The settings Switch was asked for, by the address of the name it was given.
  mutable std::vector<std::pair<const char*, const TSettingDef*>> switches_;
};

// The business functions: the bulk-save switch of the settings and the
// print calls of the report engine (host/report/ReportService.h).
class THostBusinFuncs : public tax::TInterfacedObject, public virtual tax::IBusinFuncs {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void SetConfig(THostSysConfig* config) { config_ = config; }

  bool UseFastSave() override { return config_ && config_->GetBool("UseFastSave"); }
  bool PrintReport(const std::string& printerSetFile, const std::string& layoutFile,
                   const std::string& templateFile, bool direct, int32_t reserved,
                   intptr_t windowHandle, tax::IMemDataSet* dataSet, tax::IStringList* params,
                   std::string& errorText, tax::IStringList* extra) override;
  bool PrintReportEx(const std::string& reportFile, const std::string& layoutFile,
                     const std::string& printerSetFile, int32_t direct, int32_t reserved1,
                     intptr_t windowHandle, tax::IMemDataSet* dataSet, tax::IStringList* params,
                     int32_t reserved2, int32_t reserved3, int32_t reserved4, int32_t reserved5,
                     int32_t reserved6, std::string& errorText, tax::IStringList* extra,
                     int32_t reserved7) override;

 private:
  tax::IPtr<THostSysConfig> config_;
};

}  // namespace host
