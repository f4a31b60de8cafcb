#include "module/f_ModuleLoad.h"

#include "frame/f_BusinessImpl.h"
#include "frame/f_ListImpl.h"
#include "frame/f_ServiceImpl.h"
#include "categories/f_FGZXJMgrImpl.h"
#include "categories/f_GZXJMgrImpl.h"
#include "categories/f_TDHYMgrImpl.h"
#include "categories/f_XSGMgrImpl.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxPublic.h"
#include "report/f_CZTFMgrImpl.h"
#include "report/f_KJSBMgrImpl.h"
#include "report/f_JMXXMgrImpl.h"
#include "report/f_SYJKBXMgrImpl.h"
#include "report/f_VKGXHLCompImpl.h"
#include "report/f_VKGXHLTaxImpl.h"

namespace tax {

void ModuleLoad() {
  SetModuleFormatSettings();
  ServiceUnitLoad();
  // The units that register services add their procedures here, in the
  // order of the registry: wage-family managers, special-industry wages,
  // restricted shares, non-wage incomes, tax service, reduction matters,
  // listed companies, dividend tax, health insurance.
  GZXJMgrImplUnitLoad();
  TDHYMgrImplUnitLoad();
  XSGMgrImplUnitLoad();
  FGZXJMgrImplUnitLoad();
  TaxImplUnitLoad();
  KJSBMgrImplUnitLoad();
  CZTFMgrImplUnitLoad();
  JMXXMgrImplUnitLoad();
  VKGXHLCompImplUnitLoad();
  VKGXHLTaxImplUnitLoad();
  SYJKBXMgrImplUnitLoad();
}

void ModuleUnload() {
  TaxImplUnitUnload();
  TaxPublicUnitUnload();
  ListUnitUnload();
  ServiceUnitUnload();
}

}  // namespace tax
