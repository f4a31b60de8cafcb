// The module's exported routines as the host sees them, and the service
// registry keys the module answers to. Texts are UTF-8; a text handed back
// is allocated with plat_StrAlloc and freed by the caller with plat_StrFree.
#pragma once

#include <array>
#include <cstdint>

extern "C" {
// Makes handle the application's window handle (the old one is kept).
void SetAppHandle_50F165E61988(intptr_t handle);
// Accepted and ignored: the module finds the factory through the rendezvous.
void SetServiceFactory_50F165E61988(intptr_t factory);
// params: "key=value;" pairs; the host passes "SERVICEDLL=<path of the module>;".
void ServicesInit_50F165E61988(const char* params);
// The class (a const tax::TClassInfo*) registered under name, or null.
// *errorText is always set: empty on success, else the reason.
const void* GetServiceClass_50F165E61988(const char* name, char** errorText);
void ServicesFinal_50F165E61988(void);
}

namespace host {

using TSetAppHandleProc = decltype(&SetAppHandle_50F165E61988);
using TSetServiceFactoryProc = decltype(&SetServiceFactory_50F165E61988);
using TServicesInitProc = decltype(&ServicesInit_50F165E61988);
using TGetServiceClassProc = decltype(&GetServiceClass_50F165E61988);
using TServicesFinalProc = decltype(&ServicesFinal_50F165E61988);

inline constexpr const char* kSetAppHandleName = "SetAppHandle_50F165E61988";
inline constexpr const char* kSetServiceFactoryName = "SetServiceFactory_50F165E61988";
inline constexpr const char* kServicesInitName = "ServicesInit_50F165E61988";
inline constexpr const char* kGetServiceClassName = "GetServiceClass_50F165E61988";
inline constexpr const char* kServicesFinalName = "ServicesFinal_50F165E61988";

// A key of the module's service registry: the GUID text of an interface and
// the interface's name.
struct TModuleService {
  const char* guid;
  const char* interfaceName;
};

// The 18 service classes the module registers, in the order it registers them.
inline constexpr std::array<TModuleService, 18> kModuleServices{{
    {"{4146D812-7633-429B-AC0A-E70AF16D2592}", "ITaxZCGZXJManager"},
    {"{6DCCA1B8-A8B4-4569-85DA-4E7ED42100D7}", "ITaxWJRYGZXJManager"},
    {"{FAF1FCCE-BBEA-40D7-8356-F62F643BD2EB}", "ITaxQNYCXJJManager"},
    {"{E1DABCA0-B678-4B52-AFA5-EC26649A7B97}", "ITaxWJRYSYJJManager"},
    {"{4A929910-A945-413C-997A-92364A466D53}", "ITaxNTYCXBCManager"},
    {"{DA2A95DC-C2A7-4696-B521-6C0A7D232795}", "ITaxJCLDHTYCXBCManager"},
    {"{F16594E7-781C-4235-8C91-12DC33B2FA87}", "ITaxGPQQXQSRManager"},
    {"{C3A9FA36-8E85-44C6-B349-79B6399B8226}", "ITaxQYNJManager"},
    {"{60D739E9-11B6-44AB-8CD9-68376272F616}", "ITaxTQTXYCXBTManager"},
    {"{B58D5E1A-07F9-4BF0-AEF9-D86AE4B04BF2}", "ITaxNJLQManager"},
    {"{F8F19432-D835-4D20-9BB9-B2797DEF3D27}", "ITaxTDHYManager"},
    {"{09C1DFCD-0D7D-4445-A719-5A4A7D3F9F4C}", "ITaxXSGManager"},
    {"{979614B3-0DCC-46E6-907F-4C6FB917BCC6}", "ITaxFGZXJManager"},
    {"{C1810D96-E286-489C-8E01-EF12C6D8859E}", "ITaxService"},
    {"{B7E141A8-EFD5-4E26-BC7F-95422C6F76D4}", "IJMXXManager"},
    {"{6BCDBF64-495F-4630-9D61-38F8D2B6D272}", "IVKGXHLCompManager"},
    {"{61083033-56D3-45BC-8150-BFDD3FDF7D8E}", "IVKGXHLTaxManager"},
    {"{781AFD33-7C8F-4C8F-BA31-7E269213EEC0}", "ISYJKBXManager"},
}};

// The registry key of the tax service.
inline constexpr const char* kTaxServiceKey = "{C1810D96-E286-489C-8E01-EF12C6D8859E}";

}  // namespace host
