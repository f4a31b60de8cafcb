#include "app/CategoryArg.h"

#include <exception>
#include <functional>
#include <vector>

#include "categories/f_FGZXJMgrIntf.h"
#include "categories/f_GZXJMgrIntf.h"
#include "categories/f_TDHYMgrIntf.h"
#include "categories/f_XSGMgrIntf.h"
#include "core/f_TaxIntf.h"
#include "report/f_KJSBMgrIntf.h"
#include "rtl/Text.h"

namespace app {

namespace {

using tax::IPtr;
using tax::ITaxItemManager;
using tax::ITaxService;

// One category the command line may name: its short name and the tax
// service's getter of its manager. byCode: whether its income-item codes
// name it (the reports carry the codes of their members, and the general
// non-wage manager those of the per-item ones, so they are found by name).
struct TCategoryEntry {
  const char* name;
  std::function<IPtr<ITaxItemManager>(ITaxService&)> get;
  bool byCode;
};

template <class I>
TCategoryEntry Entry(const char* name, void (ITaxService::*getter)(IPtr<I>&), bool byCode = true) {
  return {name,
          [getter](ITaxService& service) {
            IPtr<I> manager;
            (service.*getter)(manager);
            return IPtr<ITaxItemManager>(manager);
          },
          byCode};
}

// In the order the tax service looks codes up: restricted shares and
// special-industry wages first, then its category list, then the rest.
const std::vector<TCategoryEntry>& Categories() {
  static const std::vector<TCategoryEntry> entries{
      Entry("XSG", &ITaxService::GetXSGManager),
      Entry("TDHY", &ITaxService::GetTDHYManager),
      Entry("ZCGZXJ", &ITaxService::GetZCGZXJManager),
      Entry("WJRYGZXJ", &ITaxService::GetWJRYGZXJManager),
      Entry("QNYCXJJ", &ITaxService::GetQNYCXJJManager),
      Entry("WJRYSYJJ", &ITaxService::GetWJRYSYJJManager),
      Entry("NTYCXBC", &ITaxService::GetNTYCXBCManager),
      Entry("JCLDHTYCXBC", &ITaxService::GetJCLDHTYCXBCManager),
      Entry("GPQQXQSR", &ITaxService::GetGPQQXQSRManager),
      Entry("QYNJ", &ITaxService::GetQYNJManager),
      Entry("TQTXYCXBT", &ITaxService::GetTQTXYCXBTManager),
      Entry("NJLQ", &ITaxService::GetNJLQManager),
      // Before the per-item managers of its table: the table name FGZXJB
      // names the general manager.
      Entry("FGZXJ", &ITaxService::GetFGZXJManager, false),
      Entry("LWBCSD", &ITaxService::GetLWBCSDManager),
      Entry("GCSD", &ITaxService::GetGCSDManager),
      Entry("TXQSYFSD", &ITaxService::GetTXQSYFSDManager),
      Entry("LXGXHLSD", &ITaxService::GetLXGXHLSDManager),
      Entry("CCZLSD", &ITaxService::GetCCZLSDManager),
      Entry("GRFWCZSD", &ITaxService::GetGRFWCZSDManager),
      Entry("QTCCZLSD", &ITaxService::GetQTCCZLSDManager),
      Entry("CCZRSD", &ITaxService::GetCCZRSDManager),
      Entry("GPZRSD", &ITaxService::GetGPZRSDManager),
      Entry("GRFWZRSD", &ITaxService::GetGRFWZRSDManager),
      Entry("CCPMSDHLWWPMSD", &ITaxService::GetCCPMSDHLWWPMSDManager),
      Entry("GQZRSD", &ITaxService::GetGQZRSDManager),
      Entry("QTCCZRSD", &ITaxService::GetQTCCZRSDManager),
      Entry("ORSD", &ITaxService::GetORSDManager),
      Entry("QTSD", &ITaxService::GetQTSDManager),
      Entry("KJSB", &ITaxService::GetKJSBManager, false),
      Entry("KJSB_China", &ITaxService::GetKJSBManager_China, false),
      Entry("KJSB_Foreign", &ITaxService::GetKJSBManager_Foreign, false),
  };
  return entries;
}

std::string MessageOf(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown failure";
  }
}

// The module's tax service, shared by the host: the one shared already, else
// a new one made from the module's registry and shared, as the module's own
// accessor does.
IPtr<ITaxService> TaxService(Session& s, std::string& error) {
  tax::IServiceFactory* factory = s.host.Factory();
  IPtr<tax::IInterface> shared;
  factory->GetSharedObject(ITaxService::IID, shared);
  if (!shared) {
    // Asked for as IInterface: the factory stores the answer in an IInterface
    // reference, and only that interface's pointer is one whatever the
    // object's layout; the service's own interface is queried below.
    if (!factory->CreateObject(tax::GUIDToString(ITaxService::IID), tax::IInterface::IID,
                               shared) ||
        !shared) {
      error = "创建报表管理服务接口失败！";
      return nullptr;
    }
    factory->SetSharedObject(ITaxService::IID, shared.Get());
  }
  IPtr<ITaxService> service = tax::Supports<ITaxService>(shared);
  if (!service) error = "创建报表管理服务接口失败！";
  return service;
}

std::string TextOf(ITaxItemManager* m, void (ITaxItemManager::*get)(std::string&)) {
  std::string text;
  (m->*get)(text);
  return text;
}

}  // namespace

IPtr<ITaxItemManager> FindManager(Session& s, const std::string& category, std::string& error) {
  error.clear();
  IPtr<ITaxService> service = TaxService(s, error);
  if (!service) return nullptr;

  IPtr<ITaxItemManager> found;
  // By short name: the getter's own failure is the answer.
  for (const TCategoryEntry& e : Categories()) {
    if (!rtl::SameText(e.name, category)) continue;
    try {
      found = e.get(*service);
    } catch (...) {
      error = MessageOf(std::current_exception());
      return nullptr;
    }
    break;
  }
  // By table name or income-item code: every category the module provides
  // is asked; those it does not provide are passed over.
  int32_t unavailable = 0;
  for (size_t i = 0; !found && i < Categories().size(); ++i) {
    const TCategoryEntry& e = Categories()[i];
    try {
      IPtr<ITaxItemManager> m = e.get(*service);
      if (!m) continue;
      if (rtl::SameText(TextOf(m.Get(), &ITaxItemManager::GetTableName), category) ||
          (e.byCode && m->HasSDXM(category)))
        found = m;
    } catch (...) {
      ++unavailable;  // a category this module does not provide
    }
  }
  if (!found) {
    error = "unknown category \"" + category + "\": no manager has that name, table or income item";
    if (unavailable > 0)
      error += " (" + std::to_string(unavailable) + " categories are not available in this module)";
    return nullptr;
  }

  if (!found->GetInitialized()) {
    std::string reserved;
    if (found->Init(reserved) != 0) {
      IPtr<tax::IErrorInfo> why;
      found->GetErrorInfo(why);
      error = why ? why->GetErrorMsg() : "the manager could not be initialised";
      return nullptr;
    }
  }
  return found;
}

IPtr<ITaxService> FindTaxService(Session& s, std::string& error) {
  error.clear();
  return TaxService(s, error);
}

}  // namespace app
