#include "host/core/Host.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
  if (!ec) fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir))
    throw rtl::EFileError("cannot make the working folder \"" + options_.workDir +
                          "\": " + (ec ? ec.message() : "not a folder"));
  dir = dir.lexically_normal();
  if (!dir.has_filename() && dir != dir.root_path()) dir = dir.parent_path();  // "a/b/" -> "a/b"
  options_.workDir = dir.string();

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
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw rtl::EFileError("cannot make the temporary folder \"" + dir +
                          "\": " + std::strerror(errno));
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw rtl::EFileError("the temporary folder \"" + dir + "\" is not a folder");
  return dir;
}

Host* Host::Current() {
  return gCurrent;
}

}  // namespace host
