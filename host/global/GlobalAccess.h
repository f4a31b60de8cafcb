// The global access of one host session: the database, the base functions,
// the code dictionaries and every declaration-side service, all bound to one
// database connection. The factory hands this one object out for the GUID
// text of IGlobalAccess, and the session's code-dictionary access for that
// of ICodeDictAccess.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CodeDictIntf.h"
#include "frame/f_Interfaced.h"
#include "frame/f_ServiceIntf.h"
#include "host/db/BaseFuncs.h"
#include "host/db/SQLiteDatabase.h"
#include "host/global/BaseVar.h"
#include "host/global/DeclareInfo.h"
#include "host/global/KjywrInfo.h"
#include "host/global/SBInfo.h"
#include "host/global/SysConfig.h"

namespace host {

struct TSessionOptions {
  std::string dbPath;   // made with the schema when missing
  std::string dataDir;  // schema/, dict/, config/, report/, template/
  std::string tempDir;  // the base functions' temporary files
  // Open an existing database for reading only (nothing is written, no
  // write lock is taken); otherwise create a missing one unless mustExist.
  bool readOnly = false;
  bool mustExist = false;
  int lockWaitMs = 5000;  // how long a statement waits for another process's lock
};

class THostGlobalAccess : public tax::TInterfacedObject, public virtual tax::IGlobalAccess {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // Opens (or creates) the database, brings it to the schema of
  // <dataDir>/schema, reads the dictionaries and the settings, and opens the
  // withholding agent of the setting "KJYWRID" (else the first agent) with
  // its open month. Null and the reason in error.
  static tax::IPtr<THostGlobalAccess> Open(const TSessionOptions& options, std::string& error);

  // IGlobalAccess
  int32_t GetDBMechanism(tax::IPtr<tax::IDBMechanism>& service) override;
  int32_t GetMessageService(tax::IPtr<tax::IMessageService>& service) override;
  // The session's spreadsheet and text-file services.
  int32_t GetExcelService(tax::IPtr<tax::IExcelService>& service) override;
  int32_t GetTextService(tax::IPtr<tax::ITextService>& service) override;
  int32_t GetBaseFuncs(tax::IPtr<tax::IBaseFuncs>& service) override;
  int32_t GetBusinFuncs(tax::IPtr<tax::IBusinFuncs>& service) override;
  int32_t GetKjywrInfo(tax::IPtr<tax::IKjywrInfo>& service) override;
  int32_t GetAppPaths(tax::IPtr<tax::IAppPaths>& service) override;
  int32_t GetSysConfig(tax::IPtr<tax::ISysConfig>& service) override;
  int32_t GetDeclareInfo(tax::IPtr<tax::IDeclareInfo>& service) override;
  int32_t GetSBInfo(tax::IPtr<tax::ISBInfo>& service) override;
  // The settings "RunMode" and "ModeCode".
  std::string GetRunMode() override;
  std::string GetModeCode() override;

  // ---- host side
  TSQLiteDatabase& Database() { return *db_; }
  tax::ICodeDictAccess& CodeDictAccess() { return *dict_; }
  tax::ITaxParamDict& TaxParams() { return *params_; }
  TBaseFuncs& BaseFuncs() { return *baseFuncs_; }
  THostSysConfig& Config() { return *config_; }
  THostKjywrInfo& Agent() { return *agent_; }
  THostSBInfo& Declaration() { return *sbInfo_; }
  THostDeclareInfo& DeclareSettings() { return *declareInfo_; }
  THostMessageService& Messages() { return *messages_; }
  THostAppPaths& Paths() { return *paths_; }
  const TSessionOptions& Options() const { return options_; }

  // Opens agent kjywrid (0: the one of the setting "KJYWRID", else the
  // first; no agent when the database has none) with its open month.
  bool OpenAgent(int32_t kjywrid, std::string& error);
  // Opens month sdyf of the open agent (see THostSBInfo::OpenMonth).
  bool OpenMonth(const std::string& sdyf, const std::string& kjyf, std::string& error);

 private:
  bool Start(const TSessionOptions& options, std::string& error);

  TSessionOptions options_;
  tax::IPtr<TSQLiteDatabase> db_;
  tax::IPtr<TBaseFuncs> baseFuncs_;
  tax::IPtr<tax::ICodeDictAccess> dict_;
  tax::IPtr<tax::ITaxParamDict> params_;
  tax::IPtr<THostSysConfig> config_;
  tax::IPtr<THostBusinFuncs> businFuncs_;
  tax::IPtr<THostKjywrInfo> agent_;
  tax::IPtr<THostSBInfo> sbInfo_;
  tax::IPtr<THostDeclareInfo> declareInfo_;
  tax::IPtr<THostMessageService> messages_;
  tax::IPtr<THostAppPaths> paths_;
};

}  // namespace host
