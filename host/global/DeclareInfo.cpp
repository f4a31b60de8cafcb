#include "host/global/DeclareInfo.h"

#include "host/global/Sql.h"
#include "rtl/Format.h"

namespace host {

const tax::TClassInfo THostDeclareInfo::ClassInfo =
    tax::MakeClassInfo<THostDeclareInfo, tax::TInterfacedObject, tax::IDeclareInfo>(
        "THostDeclareInfo");

std::string THostDeclareInfo::ImportRule(const std::string& key, int32_t kind) {
  error_.clear();
  return sql::Guard(error_, std::string(), [&] { return ReadRule(key, kind); });
}

std::string THostDeclareInfo::ReadRule(const std::string& key, int32_t kind) {
  if (!db_) {
    error_ = "no database";
    return {};
  }
  std::string rule;
  bool found = false;
  bool ok = sql::ForEachRow(
      *db_, rtl::Format("SELECT GZNR FROM DRGZB WHERE GZJM = %q AND GZLX = %d", {key, kind}),
      error_, [&](const sql::TRow& row) {
        rule = row.Text("GZNR");
        found = true;
        return false;  // one row at most
      });
  if (found) {
    error_.clear();
    return rule;
  }
  if (ok) error_ = rtl::Format("no import rule of kind %d is stored under the key \"%s\"", {kind, key});
  return {};
}

int32_t THostDeclareInfo::SetImportRule(const std::string& key, int32_t kind,
                                        const std::string& rule, std::string& error) {
  return sql::Guard(error, -1, [&] { return WriteRule(key, kind, rule, error); });
}

int32_t THostDeclareInfo::WriteRule(const std::string& key, int32_t kind, const std::string& rule,
                                    std::string& error) {
  if (key.empty()) {
    error = "an import rule needs a key";
    return -1;
  }
  if (kind != kTextFile && kind != kSpreadsheet) {
    error = rtl::Format("there is no import rule kind %d", {kind});
    return -1;
  }
  if (!db_) {
    error = "no database";
    return -1;
  }
  return sql::Execute(*db_,
                      "INSERT OR REPLACE INTO DRGZB (GZJM, GZLX, GZNR) VALUES (:sGZJM, :iGZLX, :sGZNR)",
                      {{"sGZJM", key}, {"iGZLX", kind}, {"sGZNR", rule}}, error)
             ? 0
             : -1;
}

}  // namespace host
