#include "host/core/Host.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/files/FileIO.h"
#include "host/global/GlobalAccess.h"
#include "host/nsr/TaxNsrManager.h"
#include "host/report/ReportService.h"
#include "platform/plat.h"
#include "rtl/Exception.h"

namespace host {

namespace {

Host* gCurrent = nullptr;

// The first routine of the rendezvous record: a counted reference to the
// running host's factory, or null when no host runs. *factory is
// overwritten, not released.
void GetFactoryRoutine(tax::IServiceFactory** factory) {
  if (!factory) return;
  *factory = nullptr;
  if (!gCurrent) return;
  tax::IServiceFactory* f = gCurrent->Factory();
  if (f) f->AddRef();
  *factory = f;
}

// The record's second routine; the module never calls it.
void SecondRoutine() {}

// Static: the window class stores the record's address for the module.
const tax::TServiceRendezvous kRendezvous{&GetFactoryRoutine, &SecondRoutine};

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {
  if (gCurrent) throw rtl::Exception("a host is running already in this process");
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = options_.workDir.empty() ? fs::current_path(ec) : fs::path(options_.workDir);
  if (!ec) dir = fs::absolute(dir, ec);
  std::string why;
  if (ec || !files::MakePrivateDirectories(dir.string(), why))
    throw rtl::EFileError("cannot make the working folder \"" + options_.workDir +
                          "\": " + (ec ? ec.message() : why));
  dir = dir.lexically_normal();
  if (!dir.has_filename() && dir != dir.root_path()) dir = dir.parent_path();  // "a/b/" -> "a/b"
  options_.workDir = dir.string();
  options_.dbPath = options_.dbPath.empty() ? (dir / "taxhost.db").string()
                                            : fs::absolute(options_.dbPath, ec).lexically_normal().string();
  if (options_.dataDir.empty()) options_.dataDir = TAX_DATA_DIR;
  options_.dataDir = fs::absolute(options_.dataDir, ec).lexically_normal().string();

  factory_ = tax::TInterfacedObject::Construct<THostFactory>();
  factoryRef_ = factory_;
  factory_->ConfigureLog(THostLogService::LogFileFor(options_.workDir), options_.trace);

  // The record is const, the platform's field is a plain pointer; the module
  // only reads through it.
  if (!plat_RegisterClass(tax::kRendezvousClassName,
                          const_cast<tax::TServiceRendezvous*>(&kRendezvous))) {
    factory_->ReleaseSharedObjects();
    throw rtl::Exception(std::string("cannot register the window class ") +
                         tax::kRendezvousClassName + ": it is registered already");
  }
  gCurrent = this;
}

Host::~Host() {
  // The host stays current while the shared objects go, so that objects that
  // log or ask for services on their way out still reach the factory.
  factory_->ReleaseSharedObjects();
  factory_->UnregisterClass(tax::GUIDToString(tax::IGlobalAccess::IID));
  factory_->UnregisterClass(tax::GUIDToString(tax::ICodeDictAccess::IID));
  session_ = nullptr;
  plat_UnregisterClass(tax::kRendezvousClassName);
  gCurrent = nullptr;
  factory_ = nullptr;
  factoryRef_ = nullptr;
}

tax::IServiceFactory* Host::Factory() {
  return factoryRef_.Get();
}

THostFactory& Host::FactoryImpl() {
  return *factory_;
}

const std::string& Host::WorkDir() const {
  return options_.workDir;
}

std::string Host::TempDir() {
  std::string dir = (std::filesystem::path(options_.workDir) / "tmp").string();
  std::string why;
  if (!files::MakePrivateDirectories(dir, why))
    throw rtl::EFileError("cannot make the temporary folder \"" + dir + "\": " + why);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw rtl::EFileError("the temporary folder \"" + dir + "\" is not a folder");
  return dir;
}

void Host::StartSession() {
  if (session_) return;
  TSessionOptions options{options_.dbPath, options_.dataDir, TempDir(), options_.readOnly,
                         options_.mustExist, options_.lockWaitMs};
  std::string error;
  session_ = THostGlobalAccess::Open(options, error);
  if (!session_) throw rtl::Exception("cannot open the session on " + options_.dbPath + ": " + error);

  // One session, one connection: every object the factory makes for these
  // keys is the session's own.
  THostGlobalAccess* session = session_.Get();
  factory_->RegisterClass(tax::GUIDToString(tax::IGlobalAccess::IID), [session] {
    return tax::IPtr<tax::IInterface>(static_cast<tax::IGlobalAccess*>(session));
  });
  factory_->RegisterClass(tax::GUIDToString(tax::ICodeDictAccess::IID), [session] {
    return tax::IPtr<tax::IInterface>(&session->CodeDictAccess());
  });
  RegisterTaxpayerServices(*factory_);
  RegisterReportServices(*factory_);
  if (session_->Config().GetBool("Trace") && !options_.trace) {
    options_.trace = true;
    factory_->ConfigureLog(THostLogService::LogFileFor(options_.workDir), true);
  }
}

tax::IPtr<tax::IGlobalAccess> Host::GlobalAccess() {
  return session_ ? tax::IPtr<tax::IGlobalAccess>(session_.Get()) : nullptr;
}

tax::IPtr<tax::IDBMechanism> Host::Database() {
  return session_ ? tax::IPtr<tax::IDBMechanism>(&session_->Database()) : nullptr;
}

tax::IPtr<tax::ICodeDictAccess> Host::CodeDictAccess() {
  return session_ ? tax::IPtr<tax::ICodeDictAccess>(&session_->CodeDictAccess()) : nullptr;
}

THostGlobalAccess& Host::Session() {
  if (!session_) throw rtl::Exception("the host has no session: StartSession was not called");
  return *session_;
}

Host* Host::Current() {
  return gCurrent;
}

}  // namespace host
