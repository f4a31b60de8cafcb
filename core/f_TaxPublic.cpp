/*
 * Keeps a registry of tax item classes, finds the taxpayer behind an id, and hands out the host's
 * services and code dictionaries. The registry is two host lists reached through one lazily made
 * holder; registering, removing and finding all look a code up in the item list and use that
 * position in both. The accessors further down run through one template that turns a missing
 * service into an exception, so the lookup and the failure text here use their results without a
 * null check. The unload function ends the registry's life.
 */
#include "core/f_TaxPublic.h"

#include "core/f_TaxItemIntf.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_BusinFuncsIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DeclareInfoIntf.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_SysConfigIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace tax {

// ---------------------------------------------------------------- class registry

namespace {

// The options of the host list, as for the service registry.
constexpr int32_t kClassListOptions = 389;

// One counted reference per list. Either may still be null while the other is filled, because each
// is created by its own first request.
struct RegistryLists {
  IPtr<INamedClassList> itemClasses;
  IPtr<INamedClassList> managerClasses;
};

// Made on first use and freed by the unit's unload, not by a static
// destructor (the unload may run after the static destructors at exit).
RegistryLists* gLists = nullptr;

// After an unload the pointer is null again, so a later call starts with a new, empty holder.
RegistryLists& Lists() {
  if (!gLists) gLists = new RegistryLists;
  return *gLists;
}

// Works on the holder's own field through the reference `kept`, so the list created here is the
// one that later calls get back. The caller receives a further reference to the same list, not a
// copy of its entries.
void GetClassList(IPtr<INamedClassList>& kept, IPtr<INamedClassList>& list) {
  if (!kept) {
    IPtr<IListService> service;
    GetListService(service);
    if (!service || service->NewNamedClassList(kClassListOptions, kept) != 0 || !kept) {
      // A failed attempt must leave the field null, otherwise the next call would skip creation
      // and hand out whatever the failed call had left there.
      kept = nullptr;
      throw rtl::Exception("创建税项类注册列表失败！");
    }
  }
  list = kept;
}

}  // namespace

void GetTaxItemClassList(IPtr<INamedClassList>& list) {
  GetClassList(Lists().itemClasses, list);
}

void GetTaxItemManagerClassList(IPtr<INamedClassList>& list) {
  GetClassList(Lists().managerClasses, list);
}

void RegisterTaxItemClass(const std::string& sdxm, const TClassInfo* itemClass,
                          const TClassInfo* managerClass) {
  // Tested before the lists are requested, so an empty code neither creates them nor can raise
  // their creation error.
  if (sdxm.empty()) return;
  IPtr<INamedClassList> items, managers;
  GetTaxItemClassList(items);
  GetTaxItemManagerClassList(managers);
  // Only the item list is searched. The index is valid for the manager list because both are
  // always changed together; changing one of them alone through its getter would pair codes with
  // the wrong manager class.
  const int32_t i = items->IndexOf(sdxm);
  if (i >= 0) {
    items->SetObject(i, itemClass);
    managers->SetObject(i, managerClass);
  } else {
    items->AddObject(sdxm, itemClass);
    managers->AddObject(sdxm, managerClass);
  }
}

void UnregisterTaxItemClass(const std::string& sdxm) {
  if (sdxm.empty()) return;
  IPtr<INamedClassList> items, managers;
  GetTaxItemClassList(items);
  GetTaxItemManagerClassList(managers);
  const int32_t i = items->IndexOf(sdxm);
  if (i < 0) return;
  // Both lists must lose the same position, or the codes left would no longer match their manager
  // classes.
  items->Delete(i);
  managers->Delete(i);
}

int32_t FindTaxItemClass(const std::string& sdxm, const TClassInfo*& itemClass,
                         const TClassInfo*& managerClass) {
  IPtr<INamedClassList> items, managers;
  GetTaxItemClassList(items);
  GetTaxItemManagerClassList(managers);
  const int32_t i = items->IndexOf(sdxm);
  if (i < 0) return -1;
  // The outputs are written only after the code was found, so a caller must check for 0 before
  // using them.
  itemClass = items->GetObject(i);
  managerClass = managers->GetObject(i);
  return 0;
}

namespace {

// A taxpayer item of the register's manager standing for a pseudo-taxpayer.
void NewPseudoTaxpayer(ITaxNsrManager* manager, const std::string& zzlx, const std::string& xm,
                       const std::string& zzhm, const std::string& nsrid, IPtr<INsrItem>& nsrItem) {
  manager->NewNsrItem(nsrItem);
  if (!nsrItem) return;
  nsrItem->SetZZLX(zzlx);
  nsrItem->SetXM(xm);
  nsrItem->SetZZHM(zzhm);
  nsrItem->SetNSRID(nsrid);
}

}  // namespace

void FindNsrItemByNSRID(const std::string& nsrid, IPtr<INsrItem>& nsrItem) {
  // Cleared first, so every path that finds nobody returns null instead of the caller's previous
  // taxpayer.
  nsrItem = nullptr;
  IPtr<IZZLXCodeDict> zzlx;
  // Raises when the host has no such dictionary, unlike a missing register below, which just ends
  // the search.
  GetZZLXCodeDict(zzlx);
  // The manager accessor has logged its failure already; without a register
  // no taxpayer can be named.
  IPtr<ITaxNsrManager> manager;
  GetTaxNsrManager(manager);
  if (!manager) return;

  // When the agent is not a listed company, this id gets no special treatment and goes on to the
  // second test and then the register's list.
  if (Acquire(GetKjywrInfo)->IsListedCompany() && rtl::SameText(nsrid, zzlx->GetSpecialNSRID1())) {
    NewPseudoTaxpayer(manager.Get(), zzlx->GetSpecialZZLX(), zzlx->GetSpecialXM1(),
                      zzlx->GetSpecialZZHM1(), nsrid, nsrItem);
    return;
  }
  if (rtl::SameText(nsrid, zzlx->GetSpecialNSRID2())) {
    NewPseudoTaxpayer(manager.Get(), zzlx->GetSpecialZZLX(), zzlx->GetSpecialXM2(),
                      zzlx->GetSpecialZZHM2(), nsrid, nsrItem);
    return;
  }
  IPtr<INsrItems> taxpayers;
  manager->GetNsrItems2(taxpayers);
  if (!taxpayers) return;
  const int32_t i = taxpayers->IndexOfNSRID(nsrid);
  if (i >= 0) taxpayers->GetNsrItem(i, nsrItem);
}

void TaxPublicUnitUnload() {
  delete gLists;
  // Reset so that a second unload deletes null, which does nothing, and a later use does not touch
  // the freed holder.
  gLists = nullptr;
}

// ---------------------------------------------------------------- forwarding accessors

namespace {

// The access object is borrowed for the one call: only the service handed
// out is counted.
template <class Access, class I>
void Forward(Access* (*borrow)(), int32_t (Access::*op)(IPtr<I>&), IPtr<I>& out,
             const char* name) {
  (borrow()->*op)(out);
  // The status code of the call is dropped; a null result is what counts as failure. The name
  // serves only this message, for example "宿主程序未提供[ISysConfig]接口！".
  if (!out) throw rtl::Exception(std::string("宿主程序未提供[") + name + "]接口！");
}

}  // namespace

void GetDBMechanism(IPtr<IDBMechanism>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetDBMechanism, s, "IDBMechanism");
}
void GetMessageService(IPtr<IMessageService>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetMessageService, s, "IMessageService");
}
void GetExcelService(IPtr<IExcelService>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetExcelService, s, "IExcelService");
}
void GetTextService(IPtr<ITextService>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetTextService, s, "ITextService");
}
void GetBaseFuncs(IPtr<IBaseFuncs>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetBaseFuncs, s, "IBaseFuncs");
}
void GetBusinFuncs(IPtr<IBusinFuncs>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetBusinFuncs, s, "IBusinFuncs");
}
void GetKjywrInfo(IPtr<IKjywrInfo>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetKjywrInfo, s, "IKjywrInfo");
}
void GetAppPaths(IPtr<IAppPaths>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetAppPaths, s, "IAppPaths");
}
void GetSysConfig(IPtr<ISysConfig>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetSysConfig, s, "ISysConfig");
}
void GetDeclareInfo(IPtr<IDeclareInfo>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetDeclareInfo, s, "IDeclareInfo");
}
void GetSBInfo(IPtr<ISBInfo>& s) {
  Forward(BorrowGlobalAccess, &IGlobalAccess::GetSBInfo, s, "ISBInfo");
}

void GetZZLXCodeDict(IPtr<IZZLXCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetZZLXCodeDict, d, "IZZLXCodeDict");
}
void GetSDXMCodeDict(IPtr<ISDXMCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetSDXMCodeDict, d, "ISDXMCodeDict");
}
// Five dictionaries share the type IBaseCodeDict, so these accessors pass the dictionary's own
// name; the interface name would not tell which one is missing.
void GetGJCodeDict(IPtr<IBaseCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetGJCodeDict, d, "GJCodeDict");
}
void GetSYGSCodeDict(IPtr<IBaseCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetSYGSCodeDict, d, "SYGSCodeDict");
}
void GetTaxpayerTypeDict(IPtr<IBaseCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetTaxpayerTypeDict, d, "TaxpayerTypeDict");
}
void GetRateListDict(IPtr<IRateListDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetRateListDict, d, "IRateListDict");
}
void GetTaxParamDict(IPtr<ITaxParamDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetTaxParamDict, d, "ITaxParamDict");
}
void GetYesNoDict(IPtr<IBaseCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetYesNoDict, d, "YesNoDict");
}
void GetTaxRateDict(IPtr<ITaxRateDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetTaxRateDict, d, "ITaxRateDict");
}
void GetSKFDFSCodeDict(IPtr<IFDFSCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetSKFDFSCodeDict, d, "IFDFSCodeDict");
}
void GetResidenceYearsDict(IPtr<IBaseCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetResidenceYearsDict, d, "ResidenceYearsDict");
}
void GetJMXXCodeDict(IPtr<IJMXXCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetJMXXCodeDict, d, "IJMXXCodeDict");
}
void GetJSBLCodeDict(IPtr<IJSBLCodeDict>& d) {
  Forward(BorrowCodeDictAccess, &ICodeDictAccess::GetJSBLCodeDict, d, "IJSBLCodeDict");
}

// The item's own error text wins, and the bearing method is examined only when that text is empty
// or there is no error object.
std::string CalcFailureText(ITaxItem* item) {
  if (!item) return {};
  IPtr<IErrorInfo> error;
  item->GetErrorInfo(error);
  const std::string text = error ? error->GetMessage() : std::string();
  if (!text.empty()) return text;
  const int32_t method = item->GetSKFDFS();
  // An empty name is taken as "code not in the dictionary": method 9 without a name gives a text
  // containing "[9]". The temporary from Acquire holds the dictionary until the whole condition is
  // evaluated. The accessor can raise, so this function can too.
  if (Acquire(GetSKFDFSCodeDict)->GetName(std::to_string(method)).empty())
    return "没有有效的税款负担方式[" + std::to_string(method) + "]，无法计算税款。";
  return {};
}

}  // namespace tax
