#include "host/global/SysConfig.h"

#include <charconv>

#include "host/global/Sql.h"
#include "host/report/ReportService.h"

namespace host {

namespace {

bool ParseInt(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && !text.empty();
}

bool EqualsAscii(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

bool ParseBool(const std::string& text, bool& value) {
  if (text == "1" || EqualsAscii(text, "true")) return value = true, true;
  if (text == "0" || EqualsAscii(text, "false")) return value = false, true;
  return false;
}

bool Fits(TSettingKind kind, const std::string& text) {
  int32_t i;
  bool b;
  switch (kind) {
    case TSettingKind::Integer: return ParseInt(text, i);
    case TSettingKind::Boolean: return ParseBool(text, b);
    case TSettingKind::Text: return true;
  }
  return false;
}

}  // namespace

const tax::TClassInfo THostSysConfig::ClassInfo =
    tax::MakeClassInfo<THostSysConfig, tax::TInterfacedObject, tax::ISysConfig>("THostSysConfig");
const tax::TClassInfo THostBusinFuncs::ClassInfo =
    tax::MakeClassInfo<THostBusinFuncs, tax::TInterfacedObject, tax::IBusinFuncs>(
        "THostBusinFuncs");

const std::vector<TSettingDef>& THostSysConfig::Settings() {
  using K = TSettingKind;
  static const std::vector<TSettingDef> settings = {
      {"KJYWRID", K::Integer, "0", "the withholding agent opened with the session (0: the first)"},
      {"RunMode", K::Integer, "0", "run mode of the installation (0: declarations are kept)"},
      {"ModeCode", K::Text, "0", "mode code of the installation (\"0\": declarations are kept)"},
      {"Trace", K::Boolean, "0", "write method traces and debug messages to the log"},
      {"FetchCount", K::Integer, "500", "rows read per step of a long load"},
      {"DeleteChunkSize", K::Integer, "10000", "record ids per statement of a month delete"},
      {"UseFastSave", K::Boolean, "1", "large saves run with synchronous writes off"},
      {"ExportEncoding", K::Text, "UTF-8", "encoding of exported text files: UTF-8 or CP936"},
      {"TreatyFreeText", K::Boolean, "0", "treaty rows show the free-text treaty name"},
      {"XSGWageLink", K::Boolean, "0", "restricted shares are linked to the wage managers"},
      {"HalveNCXYSIncome", K::Boolean, "0", "the taxable income of NCXYS records is halved"},
      {"CheckHousingFundCap", K::Boolean, "0", "wage checks warn about a housing fund above the cap"},
      {"CheckAnnuityCap", K::Boolean, "0", "wage checks warn about an annuity above the cap"},
      {"NoAnnuityCap", K::Boolean, "0", "the annuity is deducted without the local cap"},
      {"WarnHousingFundCap", K::Boolean, "0",
       "special-industry checks warn about a housing fund above the cap"},
      {"NoHousingFundCap", K::Boolean, "0", "the housing fund is deducted without the local cap"},
  };
  return settings;
}

const TSettingDef* THostSysConfig::FindSetting(std::string_view name) {
  for (const TSettingDef& d : Settings())
    if (name == d.name) return &d;
  return nullptr;
}

bool THostSysConfig::Load(tax::IDBMechanism* db, std::string& error) {
  db_ = db;
  std::map<std::string, std::string> stored;
  bool ok = db && sql::ForEachRow(*db, "SELECT CSMC, CSZ FROM XTPZB", error,
                                  [&](const sql::TRow& row) {
                                    stored[row.Text("CSMC")] = row.Text("CSZ");
                                    return true;
                                  });
  if (!db) error = "no database";
  if (ok) stored_ = std::move(stored);
  boolCache_.clear();
  return ok;
}

std::string THostSysConfig::GetValue(const std::string& name) const {
  const TSettingDef* def = FindSetting(name);
  if (!def) return {};
  auto it = stored_.find(name);
  return it != stored_.end() && Fits(def->kind, it->second) ? it->second : def->defaultValue;
}

bool THostSysConfig::GetBool(std::string_view name) const {
  return GetBool(FindSetting(name));
}

bool THostSysConfig::GetBool(const TSettingDef* def) const {
  if (!def) return false;
  const std::vector<TSettingDef>& all = Settings();
  if (boolCache_.size() != all.size()) boolCache_.assign(all.size(), int8_t{-1});
  int8_t& cached = boolCache_[static_cast<size_t>(def - all.data())];
  if (cached >= 0) return cached != 0;
  bool value = false;
  ParseBool(GetValue(def->name), value);
  cached = value ? 1 : 0;
  return value;
}

bool THostSysConfig::Switch(const char* name) const {
  for (const auto& [given, def] : switches_)
    if (given == name) return GetBool(def);
  const TSettingDef* def = FindSetting(name);
  switches_.emplace_back(name, def);
  return GetBool(def);
}

int32_t THostSysConfig::GetInt(const std::string& name) const {
  int32_t value = 0;
  ParseInt(GetValue(name), value);
  return value;
}

int32_t THostSysConfig::SetValue(const std::string& name, const std::string& value,
                                 std::string& error) {
  const TSettingDef* def = FindSetting(name);
  if (!def) {
    error = "there is no setting \"" + name + "\"";
    return -1;
  }
  if (!Fits(def->kind, value)) {
    error = "the setting \"" + name + "\" takes " +
            (def->kind == TSettingKind::Integer ? "a whole number" : "1 or 0") + ", not \"" +
            value + "\"";
    return -1;
  }
  if (!db_ || !sql::Execute(*db_, "INSERT OR REPLACE INTO XTPZB (CSMC, CSZ) VALUES (:sCSMC, :sCSZ)",
                            {{"sCSMC", name}, {"sCSZ", value}}, error)) {
    if (!db_) error = "no database";
    return -1;
  }
  stored_[name] = value;
  boolCache_.clear();
  return 0;
}

int32_t THostSysConfig::ResetValue(const std::string& name, std::string& error) {
  if (!FindSetting(name)) {
    error = "there is no setting \"" + name + "\"";
    return -1;
  }
  if (!db_ || !sql::Execute(*db_, "DELETE FROM XTPZB WHERE CSMC = :sCSMC", {{"sCSMC", name}},
                            error)) {
    if (!db_) error = "no database";
    return -1;
  }
  stored_.erase(name);
  boolCache_.clear();
  return 0;
}

// ---------------------------------------------------------------- prints

// Both calls print the same way: this host has no preview, so direct and the
// engine's further switches change nothing (ReportService.h).
bool THostBusinFuncs::PrintReport(const std::string& printerSetFile, const std::string& layoutFile,
                                  const std::string& templateFile, bool, int32_t, intptr_t,
                                  tax::IMemDataSet* dataSet, tax::IStringList* params,
                                  std::string& errorText, tax::IStringList*) {
  try {
    return host::PrintReport({printerSetFile, layoutFile, templateFile}, dataSet, params,
                             errorText);
  } catch (const std::exception& e) {
    errorText = std::string("the print failed: ") + e.what();
  } catch (...) {
    errorText = "the print failed";
  }
  return false;
}

bool THostBusinFuncs::PrintReportEx(const std::string& reportFile, const std::string& layoutFile,
                                    const std::string& printerSetFile, int32_t direct,
                                    int32_t reserved1, intptr_t windowHandle,
                                    tax::IMemDataSet* dataSet, tax::IStringList* params, int32_t,
                                    int32_t, int32_t, int32_t, int32_t, std::string& errorText,
                                    tax::IStringList* extra, int32_t) {
  return PrintReport(printerSetFile, layoutFile, reportFile, direct != 0, reserved1, windowHandle,
                     dataSet, params, errorText, extra);
}

}  // namespace host
