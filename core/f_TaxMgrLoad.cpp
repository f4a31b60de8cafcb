// TTaxItemManager: loading records and the taxpayer operations.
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

int32_t TTaxItemManager::NewTaxItem(IPtr<ITaxItem>& item, const std::string&) {
  item = nullptr;
  return NotBuilt("TTaxItemManager.NewTaxItem");
}
int32_t TTaxItemManager::DoNewTaxItem(IPtr<ITaxItem>& item, const std::string&) {
  item = nullptr;
  return NotBuilt("TTaxItemManager.DoNewTaxItem");
}
int32_t TTaxItemManager::DoNewTaxItemEvent(IPtr<ITaxItem>& item, const std::string&,
                                           const std::string&, bool, std::string& msg) {
  item = nullptr;
  const int32_t r = NotBuilt("TTaxItemManager.DoNewTaxItemEvent");
  msg = FErrorInfo ? FErrorInfo->GetMessage() : std::string();
  return r;
}
int32_t TTaxItemManager::LoadObjects(IPtr<ITaxItems>&, bool, bool, ITaxQueryCondition*,
                                     IProgressView*, ITaxItems*) {
  return NotBuilt("TTaxItemManager.LoadObjects");
}
int32_t TTaxItemManager::DoLoadObjects(IPtr<ITaxItems>&, bool, bool, ITaxQueryCondition*,
                                       IProgressView*, ITaxItems*) {
  return NotBuilt("TTaxItemManager.DoLoadObjects");
}
int32_t TTaxItemManager::LoadErrorObjects(IPtr<ITaxItems>&, ITaxQueryCondition*, IProgressView*) {
  return NotBuilt("TTaxItemManager.LoadErrorObjects");
}
int32_t TTaxItemManager::DoLoadErrorObjects(IPtr<ITaxItems>&, ITaxQueryCondition*,
                                            IProgressView*) {
  return NotBuilt("TTaxItemManager.DoLoadErrorObjects");
}
int32_t TTaxItemManager::UpdateNsrInfo(const std::string&, ITaxItem*, bool, int32_t) {
  return NotBuilt("TTaxItemManager.UpdateNsrInfo");
}
int32_t TTaxItemManager::DoUpdateNsrInfo(const std::string&, ITaxItem*, bool, int32_t) {
  return NotBuilt("TTaxItemManager.DoUpdateNsrInfo");
}
int32_t TTaxItemManager::LoadExistData(ITaxItem*, bool& found) {
  found = false;
  return NotBuilt("TTaxItemManager.LoadExistData");
}
int32_t TTaxItemManager::QueryNsrInfos(const std::string&, IPtr<INsrItems>&) {
  return NotBuilt("TTaxItemManager.QueryNsrInfos");
}
int32_t TTaxItemManager::DoQueryNsrInfos(const std::string&, IPtr<INsrItems>&) {
  return NotBuilt("TTaxItemManager.DoQueryNsrInfos");
}
int32_t TTaxItemManager::DoFilterNsr(INsrItem*, std::string& fieldName, const std::string&) {
  fieldName.clear();
  return NotBuilt("TTaxItemManager.DoFilterNsr");
}

}  // namespace tax
