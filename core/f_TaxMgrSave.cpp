// TTaxItemManager: the save, the whole-month delete and the save filter.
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

int32_t TTaxItemManager::SaveObjects(ITaxItems*, const std::string&, IProgressView*) {
  return NotBuilt("TTaxItemManager.SaveObjects");
}
int32_t TTaxItemManager::DoSaveObjects(ITaxItems*, const std::string&, IProgressView*) {
  return NotBuilt("TTaxItemManager.DoSaveObjects");
}
int32_t TTaxItemManager::DoBeforeSaveObject(IPtr<IDBCommand>&, IDBCommand*, IDBCommand*,
                                            IDBCommand*, ITaxItem*, const std::string&,
                                            IProgressView*) {
  return NotBuilt("TTaxItemManager.DoBeforeSaveObject");
}
int32_t TTaxItemManager::DoBeforeSaveObjects(IPtr<IDBCommand>&, IDBCommand*, IDBCommand*,
                                             IDBCommand*, ITaxItems*, const std::string&,
                                             IProgressView*) {
  return NotBuilt("TTaxItemManager.DoBeforeSaveObjects");
}
int32_t TTaxItemManager::DoDeleteObjectsBySDYF(IPtr<IDBCommand>&, const std::string&,
                                               const std::string&, IProgressView*) {
  return NotBuilt("TTaxItemManager.DoDeleteObjectsBySDYF");
}
int32_t TTaxItemManager::DoSaveObjectsByList(IPtr<IDBCommand>&, IDBCommand*, IDBCommand*,
                                             IDBCommand*, ITaxItems*, const std::string&,
                                             IProgressView*) {
  return NotBuilt("TTaxItemManager.DoSaveObjectsByList");
}
int32_t TTaxItemManager::CreateSaveFilter(rtl::THashedStringList&, IProgressView*,
                                          const std::string&) {
  return NotBuilt("TTaxItemManager.CreateSaveFilter");
}

}  // namespace tax
