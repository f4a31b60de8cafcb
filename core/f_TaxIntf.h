// The tax service, through which the host and the module reach every
// category manager, and the manager list it hands out. Method order is the
// binding order the host relies on.
#pragma once

#include <cstdint>
#include <string>

#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"

namespace tax {

// The managers the service hands out; each is declared in its category's
// interface unit (categories/f_*MgrIntf.h, report/f_*MgrIntf.h).
struct ITaxKJSBManager;
struct ITaxKJSBManager_China;
struct ITaxKJSBManager_Foreign;
struct ITaxZCGZXJManager;
struct ITaxWJRYGZXJManager;
struct ITaxQNYCXJJManager;
struct ITaxWJRYSYJJManager;
struct ITaxNTYCXBCManager;
struct ITaxJCLDHTYCXBCManager;
struct ITaxGPQQXQSRManager;
struct ITaxQYNJManager;
struct ITaxTQTXYCXBTManager;
struct ITaxFGZXJManager;
struct ITaxTDHYManager;
struct ITaxXSGManager;
struct ITaxCZTFManager;
struct ITaxNJLQManager;
struct ITaxCCZRSDManager;
struct ITaxGCSDManager;
struct ITaxLWBCSDManager;
struct ITaxLXGXHLSDManager;
struct ITaxORSDManager;
struct ITaxQTCCZLSDManager;
struct ITaxQTCCZRSDManager;
struct ITaxTXQSYFSDManager;
struct ITaxCCPMSDHLWWPMSDManager;
struct ITaxCCZLSDManager;
struct ITaxQTSDManager;
struct ITaxGRFWCZSDManager;
struct ITaxGRFWZRSDManager;
struct ITaxGQZRSDManager;
struct ITaxGPZRSDManager;

// An ordered list of managers. Entries are held as counted interface
// references and read back as ITaxItemManager; an entry that is no manager
// raises when it is read. An index outside the list, and First or Last of
// an empty list, raise rtl::EListError. Add and Insert accept a manager that
// is held already: it then stands twice.
struct ITaxItemManagers : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("BCC646E2-13E6-45EC-AAB3-64FED588A19D");
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;                          // 1
  virtual int32_t GetCount() = 0;                                                  // 2
  virtual void Get(int32_t index, IPtr<ITaxItemManager>& manager) = 0;             // 3
  // The first manager that has the income-item code; null when none has it.
  virtual void FindBySDXM(const std::string& sdxm, IPtr<ITaxItemManager>& manager) = 0;  // 4
  virtual void Put(int32_t index, ITaxItemManager* manager) = 0;                   // 5
  // Replaces the first manager that has the code; nothing when none has it.
  virtual void SetBySDXM(const std::string& sdxm, ITaxItemManager* manager) = 0;   // 6
  // The implementing object itself.
  virtual void* GetObject() = 0;                                                   // 7
  virtual void Clear() = 0;                                                        // 8
  virtual void Delete(int32_t index) = 0;                                          // 9
  virtual void Exchange(int32_t index1, int32_t index2) = 0;                       // 10
  virtual void First(IPtr<ITaxItemManager>& manager) = 0;                          // 11
  // The searches answer the first index that matches, -1 when none does.
  virtual int32_t IndexOf(IInterface* manager) = 0;                                // 12
  virtual int32_t IndexOfCaption(const std::string& caption) = 0;                  // 13
  virtual int32_t IndexOfBBLB(const std::string& bblb) = 0;                        // 14
  virtual int32_t IndexOfTableName(const std::string& tableName) = 0;              // 15
  virtual int32_t IndexOfSDXM(const std::string& sdxm) = 0;                        // 16
  virtual void NewTaxItems(IPtr<ITaxItems>& items) = 0;                            // 17
  // Init of every manager in list order; -1 at the first that fails, its
  // error copied into the list's error object, the later ones left alone.
  virtual int32_t ReInitAll(int32_t value) = 0;                                    // 18
  virtual int32_t Add(ITaxItemManager* manager) = 0;                               // 19
  virtual void Insert(int32_t index, ITaxItemManager* manager) = 0;                // 20
  virtual void Last(IPtr<ITaxItemManager>& manager) = 0;                           // 21
  // The index the manager had; -1 when it was not in the list.
  virtual int32_t Remove(ITaxItemManager* manager) = 0;                            // 22
};

// The tax service. Each getter makes its manager on the first call and hands
// out that same manager on every later call; a getter raises rtl::Exception
// when the manager cannot be made (its category is not provided by this
// module, its construction failed), and so do the lookups that use getters.
struct ITaxService : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("C1810D96-E286-489C-8E01-EF12C6D8859E");
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;                                    // 1
  // The manager whose income-item text holds sdxm: the restricted-share
  // manager, the special-industry manager, then the managers of GetManagers.
  // Null for empty sdxm (nothing is made then) and when none matches.
  virtual void GetManagerBySDXM(const std::string& sdxm, IPtr<ITaxItemManager>& manager) = 0;  // 2
  // The first manager implementing iid: the two withholding-report
  // managers (made only when their class implements iid), the
  // restricted-share and special-industry managers, then those of GetManagers.
  virtual void GetManagerByIID(const TGUID& iid, IPtr<ITaxItemManager>& manager) = 0;      // 3
  // The category managers with at least one code the income-item dictionary
  // knows, built once (again only while the list is empty).
  virtual void GetManagers(IPtr<ITaxItemManagers>& managers) = 0;                            // 4
  // The eleven per-item non-wage managers of the withholding report.
  virtual void GetFGZXJManagers(IPtr<ITaxItemManagers>& managers) = 0;                       // 5
  virtual void GetKJSBManager(IPtr<ITaxKJSBManager>& manager) = 0;                           // 6
  virtual void GetKJSBManager_China(IPtr<ITaxKJSBManager_China>& manager) = 0;               // 7
  virtual void GetKJSBManager_Foreign(IPtr<ITaxKJSBManager_Foreign>& manager) = 0;           // 8
  virtual void GetZCGZXJManager(IPtr<ITaxZCGZXJManager>& manager) = 0;                       // 9
  virtual void GetWJRYGZXJManager(IPtr<ITaxWJRYGZXJManager>& manager) = 0;                   // 10
  virtual void GetQNYCXJJManager(IPtr<ITaxQNYCXJJManager>& manager) = 0;                     // 11
  virtual void GetWJRYSYJJManager(IPtr<ITaxWJRYSYJJManager>& manager) = 0;                   // 12
  virtual void GetNTYCXBCManager(IPtr<ITaxNTYCXBCManager>& manager) = 0;                     // 13
  virtual void GetJCLDHTYCXBCManager(IPtr<ITaxJCLDHTYCXBCManager>& manager) = 0;             // 14
  virtual void GetGPQQXQSRManager(IPtr<ITaxGPQQXQSRManager>& manager) = 0;                   // 15
  virtual void GetQYNJManager(IPtr<ITaxQYNJManager>& manager) = 0;                           // 16
  virtual void GetTQTXYCXBTManager(IPtr<ITaxTQTXYCXBTManager>& manager) = 0;                 // 17
  virtual void GetFGZXJManager(IPtr<ITaxFGZXJManager>& manager) = 0;                         // 18
  // On its first call it also initialises the regular-wages manager.
  virtual void GetTDHYManager(IPtr<ITaxTDHYManager>& manager) = 0;                           // 19
  // On its first call it also initialises the regular-wages manager when the
  // host links restricted shares to wages (ISysConfig.GetXSGWageLink).
  virtual void GetXSGManager(IPtr<ITaxXSGManager>& manager) = 0;                             // 20
  virtual void GetCZTFManager(IPtr<ITaxCZTFManager>& manager) = 0;                           // 21
  virtual void GetNJLQManager(IPtr<ITaxNJLQManager>& manager) = 0;                           // 22
  virtual void GetCCZRSDManager(IPtr<ITaxCCZRSDManager>& manager) = 0;                       // 23
  virtual void GetGCSDManager(IPtr<ITaxGCSDManager>& manager) = 0;                           // 24
  virtual void GetLWBCSDManager(IPtr<ITaxLWBCSDManager>& manager) = 0;                       // 25
  virtual void GetLXGXHLSDManager(IPtr<ITaxLXGXHLSDManager>& manager) = 0;                   // 26
  virtual void GetORSDManager(IPtr<ITaxORSDManager>& manager) = 0;                           // 27
  virtual void GetQTCCZLSDManager(IPtr<ITaxQTCCZLSDManager>& manager) = 0;                   // 28
  virtual void GetQTCCZRSDManager(IPtr<ITaxQTCCZRSDManager>& manager) = 0;                   // 29
  virtual void GetTXQSYFSDManager(IPtr<ITaxTXQSYFSDManager>& manager) = 0;                   // 30
  virtual void GetCCPMSDHLWWPMSDManager(IPtr<ITaxCCPMSDHLWWPMSDManager>& manager) = 0;       // 31
  virtual void GetCCZLSDManager(IPtr<ITaxCCZLSDManager>& manager) = 0;                       // 32
  virtual void GetQTSDManager(IPtr<ITaxQTSDManager>& manager) = 0;                           // 33
  virtual void GetGRFWCZSDManager(IPtr<ITaxGRFWCZSDManager>& manager) = 0;                   // 34
  virtual void GetGRFWZRSDManager(IPtr<ITaxGRFWZRSDManager>& manager) = 0;                   // 35
  virtual void GetGQZRSDManager(IPtr<ITaxGQZRSDManager>& manager) = 0;                       // 36
  virtual void GetGPZRSDManager(IPtr<ITaxGPZRSDManager>& manager) = 0;                       // 37
  // Marks the service initialised; makes no manager. 0, or -1 on failure.
  virtual int32_t Init() = 0;                                                                // 38
  // The income-item codes of a report code, each between prefix and suffix
  // and joined by separator: "SB0603" those of GetManagers, "SB0636" the
  // restricted-share manager's, "SB0611" the special-industry manager's;
  // empty for any other code.
  virtual void GetSDXMTextByBBLB(const std::string& bblb, const std::string& separator,
                                 const std::string& prefix, const std::string& suffix,
                                 std::string& text) = 0;                                     // 39
};

}  // namespace tax
