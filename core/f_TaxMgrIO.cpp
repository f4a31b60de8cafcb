// TTaxItemManager: import and export.
#include "core/f_TaxMgrImpl.h"
#include <algorithm>
#include <filesystem>
#include "core/f_ErrorCode.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_SysConfigIntf.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace tax {

int32_t TTaxItemManager::ReadImportRule(int32_t, std::string& rule, bool& firstRowIsHeader) {
  rule.clear();
  firstRowIsHeader = false;
  return NotBuilt("TTaxItemManager.ReadImportRule");
}
int32_t TTaxItemManager::ExprotObjects(IImportExportInfo*, IProgressView*) {
  return NotBuilt("TTaxItemManager.ExprotObjects");
}
int32_t TTaxItemManager::DoExprotObjects(IImportExportInfo*, IProgressView*) {
  return NotBuilt("TTaxItemManager.DoExprotObjects");
}
int32_t TTaxItemManager::DoExprotObjects2(IImportExportInfo*, IPtr<IColumnInfos>&,
                                          IProgressView*) {
  return NotBuilt("TTaxItemManager.DoExprotObjects2");
}
int32_t TTaxItemManager::ImportObjects(IPtr<ITaxItems>&, IImportExportInfo*, IProgressView*,
                                       bool) {
  return NotBuilt("TTaxItemManager.ImportObjects");
}
int32_t TTaxItemManager::DoImportObjects(IPtr<ITaxItems>&, IImportExportInfo*, IProgressView*,
                                         bool) {
  return NotBuilt("TTaxItemManager.DoImportObjects");
}

}  // namespace tax
