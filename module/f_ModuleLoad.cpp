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
#include "report/f_JMXXMgrImpl.h"
#include "report/f_KJSBMgrImpl.h"
#include "report/f_SYJKBXMgrImpl.h"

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
  // f_TDHYMgrImpl, f_XSGMgrImpl, f_FGZXJMgrImpl go here.
  FGZXJMgrImplUnitLoad();
  TaxImplUnitLoad();
  KJSBMgrImplUnitLoad();
  JMXXMgrImplUnitLoad();
  // f_JMXXMgrImpl, f_VKGXHLCompImpl, f_VKGXHLTaxImpl, f_SYJKBXMgrImpl go here.
  SYJKBXMgrImplUnitLoad();
}

void ModuleUnload() {
  TaxImplUnitUnload();
  TaxPublicUnitUnload();
  ListUnitUnload();
  ServiceUnitUnload();
}

}  // namespace tax
