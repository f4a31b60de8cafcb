// The declaration settings: import rules by key and file kind (table DRGZB).
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_DBIntf.h"
#include "frame/f_DeclareInfoIntf.h"
#include "frame/f_Interfaced.h"

namespace host {

class THostDeclareInfo : public tax::TInterfacedObject, public virtual tax::IDeclareInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // File kinds of a rule.
  static constexpr int32_t kTextFile = 0;
  static constexpr int32_t kSpreadsheet = 1;

  void Bind(tax::IDBMechanism* db) { db_ = db; }

  std::string GetExcelImportRule(const std::string& key) override {
    return ImportRule(key, kSpreadsheet);
  }
  std::string GetTextImportRule(const std::string& key) override {
    return ImportRule(key, kTextFile);
  }

  // Host side.
  // The stored rule; empty, with the reason in GetErrorText, when there is
  // none or it cannot be read.
  std::string ImportRule(const std::string& key, int32_t kind);
  // Stores (replaces) a rule. -1 and the reason in error for an empty key,
  // a kind other than 0 and 1, or a failed write.
  int32_t SetImportRule(const std::string& key, int32_t kind, const std::string& rule,
                        std::string& error);
  const std::string& GetErrorText() const { return error_; }

 private:
  std::string ReadRule(const std::string& key, int32_t kind);
  int32_t WriteRule(const std::string& key, int32_t kind, const std::string& rule,
                    std::string& error);

  tax::IPtr<tax::IDBMechanism> db_;
  std::string error_;
};

}  // namespace host
