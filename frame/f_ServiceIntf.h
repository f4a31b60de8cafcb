// The host's service factory, its global access and its code-dictionary
// access. The services they hand out are declared in their own units
// (f_DBIntf.h, f_CodeDictIntf.h, ...); here they are only named.
#pragma once

#include "frame/f_CommonIntf.h"
#include "frame/f_DebugIntf.h"
#include "frame/f_ListIntf.h"

namespace tax {

struct IDBMechanism;
struct IMessageService;
struct IExcelService;
struct ITextService;
struct IBaseFuncs;
struct IBusinFuncs;
struct IKjywrInfo;
struct IAppPaths;
struct ISysConfig;
struct IDeclareInfo;
struct ISBInfo;

struct IBaseCodeDict;
struct IZZLXCodeDict;
struct ISDXMCodeDict;
struct IRateListDict;
struct ITaxParamDict;
struct ITaxRateDict;
struct IFDFSCodeDict;
struct IJMXXCodeDict;
struct IJSBLCodeDict;

struct IServiceFactory : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("B679C99F-8BCA-4A09-969A-1B588F1E77F0");
  virtual int32_t GetListService(IPtr<IListService>& service) = 0;
  virtual int32_t GetDebugger(IPtr<IDebugger>& debugger) = 0;
  // The object the process shares under iid, or null.
  virtual int32_t GetSharedObject(const TGUID& iid, IPtr<IInterface>& obj) = 0;
  // The factory keeps obj, counted, as the shared object of iid (null drops it).
  virtual int32_t SetSharedObject(const TGUID& iid, IInterface* obj) = 0;
  // The factory sets *address to null before it lets any shared object go.
  virtual void AddWeakRef(void** address) = 0;
  virtual bool HasWeakRef(void** address) = 0;
  // A new object of the class registered under classKey (the GUID text of an
  // interface): a host class, or a class of a loaded module's registry.
  virtual bool CreateObject(const std::string& classKey, const TGUID& iid,
                            IPtr<IInterface>& obj) = 0;
  // The address of a host routine of that name, or null.
  virtual void* GetProc(const std::string& name) = 0;
};

// The routine the host's rendezvous record points to first: fills factory
// with a counted reference to the host's service factory.
using TGetServiceFactoryProc = void (*)(IServiceFactory** factory);

// The record whose address the host stores in its window class.
struct TServiceRendezvous {
  TGetServiceFactoryProc GetFactory;
  void (*Second)();  // a routine of the host that the module never calls
};

// The window class through which the module finds the host's factory.
inline constexpr const char* kRendezvousClassName = "_com.brenlow.servcie.servicelibraryclass";

struct IGlobalAccess : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("5C139B2E-E55D-406F-918F-31B4A9740291");
  virtual int32_t GetDBMechanism(IPtr<IDBMechanism>& service) = 0;
  virtual int32_t GetMessageService(IPtr<IMessageService>& service) = 0;
  virtual int32_t GetExcelService(IPtr<IExcelService>& service) = 0;
  virtual int32_t GetTextService(IPtr<ITextService>& service) = 0;
  virtual int32_t GetBaseFuncs(IPtr<IBaseFuncs>& service) = 0;
  virtual int32_t GetBusinFuncs(IPtr<IBusinFuncs>& service) = 0;
  virtual int32_t GetKjywrInfo(IPtr<IKjywrInfo>& service) = 0;
  virtual int32_t GetAppPaths(IPtr<IAppPaths>& service) = 0;
  virtual int32_t GetSysConfig(IPtr<ISysConfig>& service) = 0;
  virtual int32_t GetDeclareInfo(IPtr<IDeclareInfo>& service) = 0;
  virtual int32_t GetSBInfo(IPtr<ISBInfo>& service) = 0;
  // The host's run mode ("0" the normal declaration mode) and mode code.
  virtual std::string GetRunMode() = 0;
  virtual std::string GetModeCode() = 0;
};

struct ICodeDictAccess : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("5E66734C-D7F6-412E-BB11-75A736E78733");
  virtual int32_t GetZZLXCodeDict(IPtr<IZZLXCodeDict>& dict) = 0;
  virtual int32_t GetSDXMCodeDict(IPtr<ISDXMCodeDict>& dict) = 0;
  virtual int32_t GetGJCodeDict(IPtr<IBaseCodeDict>& dict) = 0;
  virtual int32_t GetSYGSCodeDict(IPtr<IBaseCodeDict>& dict) = 0;
  virtual int32_t GetTaxpayerTypeDict(IPtr<IBaseCodeDict>& dict) = 0;
  virtual int32_t GetRateListDict(IPtr<IRateListDict>& dict) = 0;
  virtual int32_t GetTaxParamDict(IPtr<ITaxParamDict>& dict) = 0;
  virtual int32_t GetYesNoDict(IPtr<IBaseCodeDict>& dict) = 0;
  virtual int32_t GetTaxRateDict(IPtr<ITaxRateDict>& dict) = 0;
  virtual int32_t GetSKFDFSCodeDict(IPtr<IFDFSCodeDict>& dict) = 0;
  virtual int32_t GetResidenceYearsDict(IPtr<IBaseCodeDict>& dict) = 0;
  virtual int32_t GetJMXXCodeDict(IPtr<IJMXXCodeDict>& dict) = 0;
  virtual int32_t GetJSBLCodeDict(IPtr<IJSBLCodeDict>& dict) = 0;
};

}  // namespace tax
