// The tax service (TTaxService behind ITaxService), the manager list
// (TTaxItemManagers behind ITaxItemManagers), the module-wide table of the
// manager classes the service makes, the accessors of the shared tax service
// and of the host's report-fill-mode service, and this unit's start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "categories/f_FGZXJMgrIntf.h"
#include "categories/f_GZXJMgrIntf.h"
#include "categories/f_TDHYMgrIntf.h"
#include "categories/f_XSGMgrIntf.h"
#include "core/f_TaxIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_BusinessImpl.h"
#include "frame/f_ReportFillModeIntf.h"
#include "report/f_CZTFMgrIntf.h"
#include "report/f_KJSBMgrIntf.h"
#include "report/f_TaxAggMgrIntf.h"

namespace tax {

// ---------------------------------------------------------------- manager classes
// The class the tax service makes for each manager interface it hands out.
// The unit that builds a category registers its manager class here under
// the interface the getter returns (the wage-family unit registers
// TTaxZCGZXJManager under ITaxZCGZXJManager::IID, ...), at module load or in
// its start-up procedure; its shut-down procedure may remove it again. The
// table is emptied when the module unloads. Registering an interface again
// replaces its class; a null class removes the entry.
void RegisterManagerClass(const TGUID& iid, const TClassInfo* cls);
void UnregisterManagerClass(const TGUID& iid);
// The class registered for iid; null when none is.
const TClassInfo* FindManagerClass(const TGUID& iid);
// Whether instances of cls answer iid (IInterface included), judged from the
// class's interface tables without making an instance.
bool ClassImplements(const TClassInfo* cls, const TGUID& iid);

// ---------------------------------------------------------------- manager list

class TTaxItemManagers : public TBusinessObject, public virtual ITaxItemManagers {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Destroy() override;

  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = FErrorInfo; }
  int32_t GetCount() override { return static_cast<int32_t>(FList.size()); }
  void Get(int32_t index, IPtr<ITaxItemManager>& manager) override;
  void FindBySDXM(const std::string& sdxm, IPtr<ITaxItemManager>& manager) override;
  void Put(int32_t index, ITaxItemManager* manager) override;
  void SetBySDXM(const std::string& sdxm, ITaxItemManager* manager) override;
  // Serves IBusinessObject.GetObject as well.
  void* GetObject() override { return TBusinessObject::GetObject(); }
  void Clear() override { FList.clear(); }
  void Delete(int32_t index) override;
  void Exchange(int32_t index1, int32_t index2) override;
  void First(IPtr<ITaxItemManager>& manager) override;
  int32_t IndexOf(IInterface* manager) override;
  int32_t IndexOfCaption(const std::string& caption) override;
  int32_t IndexOfBBLB(const std::string& bblb) override;
  int32_t IndexOfTableName(const std::string& tableName) override;
  int32_t IndexOfSDXM(const std::string& sdxm) override;
  void NewTaxItems(IPtr<ITaxItems>& items) override;
  int32_t ReInitAll(int32_t value) override;
  int32_t Add(ITaxItemManager* manager) override;
  void Insert(int32_t index, ITaxItemManager* manager) override;
  void Last(IPtr<ITaxItemManager>& manager) override;
  int32_t Remove(ITaxItemManager* manager) override;

 private:
  void CheckIndex(int32_t index, bool allowEnd = false) const;
  // The entry as a manager; raises when it is no manager.
  IPtr<ITaxItemManager> At(size_t index) const;
  // The first index whose manager satisfies match; -1 when none does.
  template <class Match>
  int32_t FindFirst(Match match) const;

  std::vector<IPtr<IInterface>> FList;
  IPtr<IErrorInfo> FErrorInfo;
};

// ---------------------------------------------------------------- tax service

class TTaxService : public TBusinessObject, public virtual ITaxService {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Destroy() override;

  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = FErrorInfo; }
  void GetManagerBySDXM(const std::string& sdxm, IPtr<ITaxItemManager>& manager) override;
  void GetManagerByIID(const TGUID& iid, IPtr<ITaxItemManager>& manager) override;
  void GetManagers(IPtr<ITaxItemManagers>& managers) override;
  void GetFGZXJManagers(IPtr<ITaxItemManagers>& managers) override;
  void GetKJSBManager(IPtr<ITaxKJSBManager>& manager) override;
  void GetKJSBManager_China(IPtr<ITaxKJSBManager_China>& manager) override;
  void GetKJSBManager_Foreign(IPtr<ITaxKJSBManager_Foreign>& manager) override;
  void GetZCGZXJManager(IPtr<ITaxZCGZXJManager>& manager) override;
  void GetWJRYGZXJManager(IPtr<ITaxWJRYGZXJManager>& manager) override;
  void GetQNYCXJJManager(IPtr<ITaxQNYCXJJManager>& manager) override;
  void GetWJRYSYJJManager(IPtr<ITaxWJRYSYJJManager>& manager) override;
  void GetNTYCXBCManager(IPtr<ITaxNTYCXBCManager>& manager) override;
  void GetJCLDHTYCXBCManager(IPtr<ITaxJCLDHTYCXBCManager>& manager) override;
  void GetGPQQXQSRManager(IPtr<ITaxGPQQXQSRManager>& manager) override;
  void GetQYNJManager(IPtr<ITaxQYNJManager>& manager) override;
  void GetTQTXYCXBTManager(IPtr<ITaxTQTXYCXBTManager>& manager) override;
  void GetFGZXJManager(IPtr<ITaxFGZXJManager>& manager) override;
  void GetTDHYManager(IPtr<ITaxTDHYManager>& manager) override;
  void GetXSGManager(IPtr<ITaxXSGManager>& manager) override;
  void GetCZTFManager(IPtr<ITaxCZTFManager>& manager) override;
  void GetNJLQManager(IPtr<ITaxNJLQManager>& manager) override;
  void GetCCZRSDManager(IPtr<ITaxCCZRSDManager>& manager) override;
  void GetGCSDManager(IPtr<ITaxGCSDManager>& manager) override;
  void GetLWBCSDManager(IPtr<ITaxLWBCSDManager>& manager) override;
  void GetLXGXHLSDManager(IPtr<ITaxLXGXHLSDManager>& manager) override;
  void GetORSDManager(IPtr<ITaxORSDManager>& manager) override;
  void GetQTCCZLSDManager(IPtr<ITaxQTCCZLSDManager>& manager) override;
  void GetQTCCZRSDManager(IPtr<ITaxQTCCZRSDManager>& manager) override;
  void GetTXQSYFSDManager(IPtr<ITaxTXQSYFSDManager>& manager) override;
  void GetCCPMSDHLWWPMSDManager(IPtr<ITaxCCPMSDHLWWPMSDManager>& manager) override;
  void GetCCZLSDManager(IPtr<ITaxCCZLSDManager>& manager) override;
  void GetQTSDManager(IPtr<ITaxQTSDManager>& manager) override;
  void GetGRFWCZSDManager(IPtr<ITaxGRFWCZSDManager>& manager) override;
  void GetGRFWZRSDManager(IPtr<ITaxGRFWZRSDManager>& manager) override;
  void GetGQZRSDManager(IPtr<ITaxGQZRSDManager>& manager) override;
  void GetGPZRSDManager(IPtr<ITaxGPZRSDManager>& manager) override;
  int32_t Init() override;
  void GetSDXMTextByBBLB(const std::string& bblb, const std::string& separator,
                         const std::string& prefix, const std::string& suffix,
                         std::string& text) override;

  // The category managers the lists are made of, by the name of their getter.
  enum TCategory {
    cZCGZXJ, cWJRYGZXJ, cQNYCXJJ, cWJRYSYJJ, cNTYCXBC, cJCLDHTYCXBC, cGPQQXQSR, cQYNJ,
    cTQTXYCXBT, cNJLQ, cFGZXJ, cTDHY, cXSG, cCCZRSD, cGCSD, cLWBCSD, cLXGXHLSD, cORSD,
    cQTCCZLSD, cQTCCZRSD, cTXQSYFSD, cCCPMSDHLWWPMSD, cCCZLSD, cQTSD, cGRFWCZSD,
    cGRFWZRSD, cGQZRSD, cGPZRSD,
  };
  // The manager of a category through its getter (which may raise).
  IPtr<ITaxItemManager> CategoryManager(TCategory category);

 private:
  // The field's manager, made on first use from the class registered for I.
  template <class I>
  IPtr<I> Plain(IPtr<I>& field, const char* getter, const char* caption);
  // A new manager of the class registered for I; raises naming the getter
  // and the category when there is none or it does not answer I.
  template <class I>
  IPtr<I> MakeManager(const char* getter, const char* caption);
  // Initialises the regular-wages manager when it is not yet; raises its
  // error text when that fails.
  void EnsureWagesInitialized();
  // Adds the members to a new report manager's list and gives the report the
  // members' income-item codes.
  void FillReport(ITaxAggregatedManager* report, const std::vector<TCategory>& members);

  bool FInitialized = false;
  IPtr<IErrorInfo> FErrorInfo;
  IPtr<ITaxItemManagers> FManagers;
  IPtr<ITaxItemManagers> FFGZXJManagers;

  IPtr<ITaxKJSBManager> FKJSBManager;
  IPtr<ITaxKJSBManager_China> FKJSBManager_China;
  IPtr<ITaxKJSBManager_Foreign> FKJSBManager_Foreign;
  IPtr<ITaxZCGZXJManager> FZCGZXJManager;
  IPtr<ITaxWJRYGZXJManager> FWJRYGZXJManager;
  IPtr<ITaxQNYCXJJManager> FQNYCXJJManager;
  IPtr<ITaxWJRYSYJJManager> FWJRYSYJJManager;
  IPtr<ITaxNTYCXBCManager> FNTYCXBCManager;
  IPtr<ITaxJCLDHTYCXBCManager> FJCLDHTYCXBCManager;
  IPtr<ITaxGPQQXQSRManager> FGPQQXQSRManager;
  IPtr<ITaxQYNJManager> FQYNJManager;
  IPtr<ITaxTQTXYCXBTManager> FTQTXYCXBTManager;
  IPtr<ITaxFGZXJManager> FFGZXJManager;
  IPtr<ITaxTDHYManager> FTDHYManager;
  IPtr<ITaxXSGManager> FXSGManager;
  IPtr<ITaxCZTFManager> FCZTFManager;
  IPtr<ITaxNJLQManager> FNJLQManager;
  IPtr<ITaxCCZRSDManager> FCCZRSDManager;
  IPtr<ITaxGCSDManager> FGCSDManager;
  IPtr<ITaxLWBCSDManager> FLWBCSDManager;
  IPtr<ITaxLXGXHLSDManager> FLXGXHLSDManager;
  IPtr<ITaxORSDManager> FORSDManager;
  IPtr<ITaxQTCCZLSDManager> FQTCCZLSDManager;
  IPtr<ITaxQTCCZRSDManager> FQTCCZRSDManager;
  IPtr<ITaxTXQSYFSDManager> FTXQSYFSDManager;
  IPtr<ITaxCCPMSDHLWWPMSDManager> FCCPMSDHLWWPMSDManager;
  IPtr<ITaxCCZLSDManager> FCCZLSDManager;
  IPtr<ITaxQTSDManager> FQTSDManager;
  IPtr<ITaxGRFWCZSDManager> FGRFWCZSDManager;
  IPtr<ITaxGRFWZRSDManager> FGRFWZRSDManager;
  IPtr<ITaxGQZRSDManager> FGQZRSDManager;
  IPtr<ITaxGPZRSDManager> FGPZRSDManager;
};

// ---------------------------------------------------------------- accessors
// The tax service the host shares (made from this module's registry and
// shared when there is none yet); raises "创建报表管理服务接口失败！" when the
// host cannot make it.
void GetTaxService(IPtr<ITaxService>& service);
// The managers the wage categories use, through GetTaxService and the
// getter of the same name (both may raise).
void GetZCGZXJManager(IPtr<ITaxZCGZXJManager>& manager);
void GetWJRYGZXJManager(IPtr<ITaxWJRYGZXJManager>& manager);
void GetQNYCXJJManager(IPtr<ITaxQNYCXJJManager>& manager);
void GetNTYCXBCManager(IPtr<ITaxNTYCXBCManager>& manager);
void GetQYNJManager(IPtr<ITaxQYNJManager>& manager);
void GetTQTXYCXBTManager(IPtr<ITaxTQTXYCXBTManager>& manager);
// The host's report-fill-mode service; null and a log line
// "[ReportFillModeManager]" + the reason when it cannot be had.
void GetReportFillModeManager(IPtr<IReportFillModeManager>& manager);

// ---------------------------------------------------------------- unit
// Module load: adds this unit's start-up procedure (registers TTaxService
// under the GUID text of ITaxService) and its shut-down procedure (removes it).
void TaxImplUnitLoad();
// Module unload: forgets the uncounted caches and empties the class table.
void TaxImplUnitUnload();

}  // namespace tax
