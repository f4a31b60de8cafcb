// TTaxItemManager: print.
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

void TTaxItemManager::NewPrintInfoWithItems(IPtr<IPrintInfo>& info) {
  info = nullptr;
  NotBuilt("TTaxItemManager.NewPrintInfoWithItems");
}
int32_t TTaxItemManager::PrintObjects(IPrintInfo*, int32_t, IProgressView*) {
  return NotBuilt("TTaxItemManager.PrintObjects");
}
int32_t TTaxItemManager::DoPrintObjects(IPrintInfo*, int32_t, IProgressView*) {
  return NotBuilt("TTaxItemManager.DoPrintObjects");
}
void TTaxItemManager::DoCreatePrintDataSet(ITaxItems*, int32_t, IProgressView*,
                                           IPtr<IMemDataSet>& dataSet) {
  (void)dataSet;  // the host's in-memory dataset is not declared yet
  NotBuilt("TTaxItemManager.DoCreatePrintDataSet");
}
int32_t TTaxItemManager::DoSetPrintParams(ITaxItems*, IPtr<IStringList>&, int32_t,
                                          std::string& templateFile, std::string& layoutFile,
                                          std::string& printerSetFile, IPtr<IStringList>&) {
  templateFile.clear();
  layoutFile.clear();
  printerSetFile.clear();
  return NotBuilt("TTaxItemManager.DoSetPrintParams");
}

}  // namespace tax
