#include "host/global/GlobalAccess.h"

#include <filesystem>

#include "host/dict/CodeDictAccessImpl.h"
#include "host/files/FileServices.h"
#include "host/global/Schema.h"

namespace host {

namespace {

template <class T>
tax::IPtr<T> Make() {
  return tax::IPtr<T>(tax::TInterfacedObject::Construct<T>());
}

// Hands out a service: 0 and the object, or -1 and null.
template <class I, class T>
int32_t Hand(const tax::IPtr<T>& obj, tax::IPtr<I>& out) {
  out = obj ? tax::IPtr<I>(static_cast<I*>(obj.Get())) : nullptr;
  return out ? 0 : -1;
}

}  // namespace

const tax::TClassInfo THostGlobalAccess::ClassInfo =
    tax::MakeClassInfo<THostGlobalAccess, tax::TInterfacedObject, tax::IGlobalAccess>(
        "THostGlobalAccess");

tax::IPtr<THostGlobalAccess> THostGlobalAccess::Open(const TSessionOptions& options,
                                                     std::string& error) {
  tax::IPtr<THostGlobalAccess> session = Make<THostGlobalAccess>();
  if (!session->Start(options, error)) return nullptr;
  return session;
}

bool THostGlobalAccess::Start(const TSessionOptions& options, std::string& error) {
  namespace fs = std::filesystem;
  options_ = options;
  const std::string schemaDir = (fs::path(options.dataDir) / "schema").string();
  TSQLiteOptions dbOptions;
  dbOptions.Create = !options.mustExist && !options.readOnly;
  dbOptions.BusyTimeoutMs = options.lockWaitMs;
  if (options.readOnly) {
    // A reader of a database whose schema is older than the host's brings
    // the schema up to date first (nothing is written when it is current).
    dbOptions.Create = false;
    tax::IPtr<TSQLiteDatabase> writer = TSQLiteDatabase::Open(options.dbPath, error, dbOptions);
    if (!writer || !ApplySchema(*writer, schemaDir, error)) return false;
    dbOptions.ReadOnly = true;
  }
  db_ = TSQLiteDatabase::Open(options.dbPath, error, dbOptions);
  if (!db_) return false;
  if (!ApplySchema(*db_, schemaDir, error)) return false;

  baseFuncs_ = TBaseFuncs::Make(options.tempDir);
  dict_ = TCodeDictAccess::Load(options.dataDir, error);
  if (!dict_) return false;
  if (dict_->GetTaxParamDict(params_) != 0 || !params_) {
    error = "the code dictionaries have no tax parameters";
    return false;
  }

  config_ = Make<THostSysConfig>();
  if (!config_->Load(db_.Get(), error)) return false;
  businFuncs_ = Make<THostBusinFuncs>();
  businFuncs_->SetConfig(config_.Get());
  agent_ = Make<THostKjywrInfo>();
  sbInfo_ = Make<THostSBInfo>();
  sbInfo_->Bind(db_.Get(), params_.Get());
  sbInfo_->SetReadOnly(options.readOnly);
  declareInfo_ = Make<THostDeclareInfo>();
  declareInfo_->Bind(db_.Get());
  messages_ = Make<THostMessageService>();
  paths_ = Make<THostAppPaths>();
  paths_->SetDataDir(options.dataDir);
  return OpenAgent(0, error);
}

bool THostGlobalAccess::OpenAgent(int32_t kjywrid, std::string& error) {
  if (kjywrid <= 0) kjywrid = config_->GetInt("KJYWRID");
  if (kjywrid <= 0) {
    error.clear();
    kjywrid = THostKjywrInfo::FirstAgentId(*db_, error);
    if (!error.empty()) return false;
  }
  if (kjywrid <= 0) {
    agent_->Close(*params_);
    return sbInfo_->Open(0, "", error);
  }
  if (!agent_->Open(*db_, kjywrid, *params_, error)) return false;
  return sbInfo_->Open(kjywrid, agent_->Fields().DQSDYF, error);
}

bool THostGlobalAccess::OpenMonth(const std::string& sdyf, const std::string& kjyf,
                                  std::string& error) {
  return sbInfo_->OpenMonth(sdyf, kjyf, error);
}

int32_t THostGlobalAccess::GetDBMechanism(tax::IPtr<tax::IDBMechanism>& service) {
  return Hand(db_, service);
}

int32_t THostGlobalAccess::GetMessageService(tax::IPtr<tax::IMessageService>& service) {
  return Hand(messages_, service);
}

int32_t THostGlobalAccess::GetExcelService(tax::IPtr<tax::IExcelService>& service) {
  return files::HandExcelService(service);
}

int32_t THostGlobalAccess::GetTextService(tax::IPtr<tax::ITextService>& service) {
  return files::HandTextService(config_ ? config_->GetValue("ExportEncoding") : "", service);
}

int32_t THostGlobalAccess::GetBaseFuncs(tax::IPtr<tax::IBaseFuncs>& service) {
  return Hand(baseFuncs_, service);
}

int32_t THostGlobalAccess::GetBusinFuncs(tax::IPtr<tax::IBusinFuncs>& service) {
  return Hand(businFuncs_, service);
}

int32_t THostGlobalAccess::GetKjywrInfo(tax::IPtr<tax::IKjywrInfo>& service) {
  return Hand(agent_, service);
}

int32_t THostGlobalAccess::GetAppPaths(tax::IPtr<tax::IAppPaths>& service) {
  return Hand(paths_, service);
}

int32_t THostGlobalAccess::GetSysConfig(tax::IPtr<tax::ISysConfig>& service) {
  return Hand(config_, service);
}

int32_t THostGlobalAccess::GetDeclareInfo(tax::IPtr<tax::IDeclareInfo>& service) {
  return Hand(declareInfo_, service);
}

int32_t THostGlobalAccess::GetSBInfo(tax::IPtr<tax::ISBInfo>& service) {
  return Hand(sbInfo_, service);
}

std::string THostGlobalAccess::GetRunMode() {
  return std::to_string(config_ ? config_->GetInt("RunMode") : 0);
}

std::string THostGlobalAccess::GetModeCode() {
  return config_ ? config_->GetValue("ModeCode") : std::string("0");
}

}  // namespace host
