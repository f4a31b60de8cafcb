#include "host/global/BaseVar.h"

#include <filesystem>
#include <iostream>

namespace host {

const tax::TClassInfo THostAppPaths::ClassInfo =
    tax::MakeClassInfo<THostAppPaths, tax::TInterfacedObject, tax::IAppPaths>("THostAppPaths");
const tax::TClassInfo THostMessageService::ClassInfo =
    tax::MakeClassInfo<THostMessageService, tax::TInterfacedObject, tax::IMessageService>(
        "THostMessageService");

void THostAppPaths::SetDataDir(const std::string& dataDir) {
  dataDir_ = std::filesystem::path(dataDir).lexically_normal().string();
  while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
}

std::string THostAppPaths::Dir(const char* name) const {
  return dataDir_ + "/" + name + "/";
}

void THostMessageService::ShowMessage(const std::string& text) {
  std::ostream& out = out_ ? *out_ : std::cerr;
  out << text << '\n';
  out.flush();
}

}  // namespace host
