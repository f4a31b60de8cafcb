// TTaxItemManager: in-memory query, month totals, taxpayer lists of a month, zero-income generation, carry-over and whole-column edit.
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

void TTaxItemManager::GetHistorySBYFList(std::string& text) {
  text.clear();
  NotBuilt("TTaxItemManager.GetHistorySBYFList");
}
int32_t TTaxItemManager::QueryObjects(IPtr<ITaxItems>&, ITaxItems*, bool, bool,
                                      ITaxQueryCondition*, IProgressView*) {
  return NotBuilt("TTaxItemManager.QueryObjects");
}
int32_t TTaxItemManager::GetNsrListFromDB(rtl::THashedStringList&, const std::string&,
                                          const std::string&, IProgressView*) {
  return NotBuilt("TTaxItemManager.GetNsrListFromDB");
}
int32_t TTaxItemManager::DoFilterWJLNsrByNsrIdList(INsrItems*, rtl::THashedStringList&,
                                                   IProgressView*) {
  return NotBuilt("TTaxItemManager.DoFilterWJLNsrByNsrIdList");
}
int32_t TTaxItemManager::DoFilterNsrByNsrIdList(INsrItems*, rtl::THashedStringList&,
                                                IProgressView*) {
  return NotBuilt("TTaxItemManager.DoFilterNsrByNsrIdList");
}
int32_t TTaxItemManager::DoLoadNsrZeroData(IPtr<INsrItems>&, bool, const std::string&,
                                           IProgressView*, ITaxItems*) {
  return NotBuilt("TTaxItemManager.DoLoadNsrZeroData");
}
int32_t TTaxItemManager::DoLoadNsrZeroIncome(IPtr<INsrItems>&, bool, const std::string&,
                                             IProgressView*, ITaxItems*) {
  return NotBuilt("TTaxItemManager.DoLoadNsrZeroIncome");
}
int32_t TTaxItemManager::DoLoadNsrNonZeroIncome(IPtr<INsrItems>&, bool, const std::string&,
                                                IProgressView*, ITaxItems*) {
  return NotBuilt("TTaxItemManager.DoLoadNsrNonZeroIncome");
}
int32_t TTaxItemManager::DoLoadNsrZeroTax(IPtr<INsrItems>&, bool, const std::string&,
                                          IProgressView*, ITaxItems*) {
  return NotBuilt("TTaxItemManager.DoLoadNsrZeroTax");
}
int32_t TTaxItemManager::DoLoadNsrNonZeroTax(IPtr<INsrItems>&, bool, const std::string&,
                                             IProgressView*, ITaxItems*) {
  return NotBuilt("TTaxItemManager.DoLoadNsrNonZeroTax");
}
int32_t TTaxItemManager::LoadNsrByOption(IPtr<INsrItems>&, bool, const std::string&, int32_t,
                                         IProgressView*, ITaxItems*) {
  return NotBuilt("TTaxItemManager.LoadNsrByOption");
}
int32_t TTaxItemManager::GenerateZeroSRObjects(INsrItems*, ITaxItems*, const std::string&,
                                               IProgressView*) {
  return NotBuilt("TTaxItemManager.GenerateZeroSRObjects");
}
int32_t TTaxItemManager::DoGenerateZeroSRObjects(INsrItems*, ITaxItems*, const std::string&,
                                                 IProgressView*) {
  return NotBuilt("TTaxItemManager.DoGenerateZeroSRObjects");
}
int32_t TTaxItemManager::ImportFromPreMonth(const std::string&, int32_t, ITaxItems*,
                                            IProgressView*) {
  return NotBuilt("TTaxItemManager.ImportFromPreMonth");
}
int32_t TTaxItemManager::DoImportFromPreMonth(const std::string&, int32_t, ITaxItems*,
                                              IProgressView*) {
  return NotBuilt("TTaxItemManager.DoImportFromPreMonth");
}
int32_t TTaxItemManager::ModifyEntireColumn(ITaxItems*, const std::string&, const std::string&,
                                            const std::string&, IProgressView*) {
  return NotBuilt("TTaxItemManager.ModifyEntireColumn");
}
int32_t TTaxItemManager::DoModifyEntireColumn(ITaxItems*, const std::string&, const std::string&,
                                              const std::string&, IProgressView*) {
  return NotBuilt("TTaxItemManager.DoModifyEntireColumn");
}
// The cached getters answer the cached values as they stand; the month
// totals that refresh them are not built yet.
int32_t TTaxItemManager::GetCachedRS() { return FTotalRS; }
rtl::Currency TTaxItemManager::GetCachedSRE() { return FTotalSRE; }
rtl::Currency TTaxItemManager::GetCachedYNSE() { return FTotalYNSE; }
rtl::Currency TTaxItemManager::GetCachedSJYNSE() { return FTotalSJYNSE; }
int32_t TTaxItemManager::GetTotalYNSE(const std::string&, rtl::Currency& total,
                                      const std::string&) {
  total = rtl::Currency();
  return NotBuilt("TTaxItemManager.GetTotalYNSE");
}
int32_t TTaxItemManager::GetTotalSJYNSE(const std::string&, rtl::Currency& total,
                                        const std::string&) {
  total = rtl::Currency();
  return NotBuilt("TTaxItemManager.GetTotalSJYNSE");
}
int32_t TTaxItemManager::GetTotalSRE(const std::string&, rtl::Currency& total,
                                     const std::string&) {
  total = rtl::Currency();
  return NotBuilt("TTaxItemManager.GetTotalSRE");
}
int32_t TTaxItemManager::GetTotalRS(const std::string&, int32_t& count, const std::string&) {
  count = 0;
  return NotBuilt("TTaxItemManager.GetTotalRS");
}

}  // namespace tax
