// The tax-item class registry (income-item code to item class and manager
// class), the taxpayer lookup that every created item uses, and the
// forwarding accessors of the host's global access and code-dictionary
// access.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_ListIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_ServiceIntf.h"

namespace tax {

struct INsrItem;
struct ITaxItem;

// ---------------------------------------------------------------- class registry
// Two host named lists kept in step: the entry at one position of the
// item-class list and the entry at the same position of the manager-class
// list belong to the same income-item code. Each list is made on first use
// and kept until TaxPublicUnitUnload.
void GetTaxItemClassList(IPtr<INamedClassList>& list);
void GetTaxItemManagerClassList(IPtr<INamedClassList>& list);

// An empty code is ignored. A code already registered takes the new classes
// at its position in both lists; another code is added to both.
void RegisterTaxItemClass(const std::string& sdxm, const TClassInfo* itemClass,
                          const TClassInfo* managerClass);
// An empty or unknown code is ignored; otherwise its entries leave both lists.
void UnregisterTaxItemClass(const std::string& sdxm);
// 0 and both classes of the code; -1 and the outputs untouched when the code
// has no entry. Codes compare as the host list compares its names.
int32_t FindTaxItemClass(const std::string& sdxm, const TClassInfo*& itemClass,
                         const TClassInfo*& managerClass);

// The taxpayer of a taxpayer id, for an item's OnGetNsrItem: a new taxpayer
// item for the id-document dictionary's pseudo-taxpayers (the listed
// companies' one only while the open agent is a listed company), else the
// taxpayer of the register's list, else none.
void FindNsrItemByNSRID(const std::string& nsrid, IPtr<INsrItem>& nsrItem);

// Module unload: lets the two lists go.
void TaxPublicUnitUnload();

// ---------------------------------------------------------------- forwarding accessors
// Each asks the host's global access or code-dictionary access (borrowed
// from the module's uncounted cache; raising when the host object cannot be
// had) for one service and hands out a counted reference; the service itself
// is not cached. A host that answers no service raises too, so callers
// never hold a null service.
void GetDBMechanism(IPtr<IDBMechanism>& service);
void GetMessageService(IPtr<IMessageService>& service);
void GetExcelService(IPtr<IExcelService>& service);
void GetTextService(IPtr<ITextService>& service);
void GetBaseFuncs(IPtr<IBaseFuncs>& service);
void GetBusinFuncs(IPtr<IBusinFuncs>& service);
void GetKjywrInfo(IPtr<IKjywrInfo>& service);
void GetAppPaths(IPtr<IAppPaths>& service);
void GetSysConfig(IPtr<ISysConfig>& service);
void GetDeclareInfo(IPtr<IDeclareInfo>& service);
void GetSBInfo(IPtr<ISBInfo>& service);

void GetZZLXCodeDict(IPtr<IZZLXCodeDict>& dict);
void GetSDXMCodeDict(IPtr<ISDXMCodeDict>& dict);
void GetGJCodeDict(IPtr<IBaseCodeDict>& dict);
void GetSYGSCodeDict(IPtr<IBaseCodeDict>& dict);
void GetTaxpayerTypeDict(IPtr<IBaseCodeDict>& dict);
void GetRateListDict(IPtr<IRateListDict>& dict);
void GetTaxParamDict(IPtr<ITaxParamDict>& dict);
void GetYesNoDict(IPtr<IBaseCodeDict>& dict);
void GetTaxRateDict(IPtr<ITaxRateDict>& dict);
void GetSKFDFSCodeDict(IPtr<IFDFSCodeDict>& dict);
void GetResidenceYearsDict(IPtr<IBaseCodeDict>& dict);
void GetJMXXCodeDict(IPtr<IJMXXCodeDict>& dict);
void GetJSBLCodeDict(IPtr<IJSBLCodeDict>& dict);

// Why the record's CalcTax failed: its error text; for a record without a
// bearing method (its SKFDFS no code of the dictionary), which computes
// nothing and says nothing, a text that says so; otherwise empty.
std::string CalcFailureText(ITaxItem* item);

// The result of an accessor as a value, for one-line use:
//   Acquire(GetSDXMCodeDict)->GetXSGCode()
template <class I>
IPtr<I> Acquire(void (*accessor)(IPtr<I>&)) {
  IPtr<I> result;
  accessor(result);
  return result;
}

}  // namespace tax
