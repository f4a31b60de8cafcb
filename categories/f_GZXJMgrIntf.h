// The service interfaces of the wage-family category managers. Each holds
// the operations of ITaxItemManager; a category's own operations are
// appended after them, in binding order, by the unit that builds it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"

namespace tax {

// A handler of the wage event hooks, bound to its object (a bound callable;
// it counts as assigned when it holds one). It is called with the wage row
// that a save has just updated, the wage manager that saves it, the save
// parameter text and that manager's error object, where a failing handler
// leaves its reason. 0: go on; any other answer ends the wage manager's
// after-save step, and with it the save, with -1.
using TWageBasicDataEvent = std::function<int32_t(
    ITaxItem* item, ITaxItemManager* manager, const std::string& params, IPtr<IErrorInfo>& error)>;

// The three wage event hooks of the regular and the foreign personnel's wages
// managers: 1 annual bonus, 2 early-retirement compensation, 3 enterprise
// annuity. After a save the manager fires every assigned one, in that order,
// once for each wage row the save updated. The getters and setters only read
// and store; the manager never assigns them itself.
struct ITaxWageBasicDataEvents : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("20A3D9EF-56B4-4BD1-921D-17FAD5073801");
  virtual void GetRelatedUpdateEvent1(TWageBasicDataEvent& event) = 0;
  virtual void GetRelatedUpdateEvent2(TWageBasicDataEvent& event) = 0;
  virtual void GetRelatedUpdateEvent3(TWageBasicDataEvent& event) = 0;
  virtual void SetRelatedUpdateEvent1(const TWageBasicDataEvent& event) = 0;
  virtual void SetRelatedUpdateEvent2(const TWageBasicDataEvent& event) = 0;
  virtual void SetRelatedUpdateEvent3(const TWageBasicDataEvent& event) = 0;
};

// Regular wages, table ZCGZXJMXB, code 0101.
struct ITaxZCGZXJManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("4146D812-7633-429B-AC0A-E70AF16D2592");
  // Whether the host's own salary table NSGL_GZXJB holds rows of the open
  // agent in month sdyf: 0 none, -1 some. A failed query answers -1 as well
  // (nothing may be taken as empty that was not read), with code 2002007 in
  // the error object; the other answers leave the error object cleared.
  virtual int32_t NSGL_GXHSSalaryIsEmpty(const std::string& sdyf) = 0;
};

// Foreign personnel's wages, table WJRYXJMXB, code 0102.
struct ITaxWJRYGZXJManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("6DCCA1B8-A8B4-4569-85DA-4E7ED42100D7");
};

// Annual one-off bonus, table QNYCXSR, code 0103.
struct ITaxQNYCXJJManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("FAF1FCCE-BBEA-40D7-8356-F62F643BD2EB");
  // The distinct income months of the open agent's bonus rows, in ascending
  // order, joined by CR LF (none after the last). Empty when there are none,
  // and when the query fails (then code 2002007 in the error object).
  virtual void GetSDYFList(std::string& list) = 0;
};

// Foreigners' multi-month bonus, code 0104.
struct ITaxWJRYSYJJManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("E1DABCA0-B678-4B52-AFA5-EC26649A7B97");
};

// Early-retirement one-off compensation, table NTBCB, code 0107.
struct ITaxNTYCXBCManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("4A929910-A945-413C-997A-92364A466D53");
};

// Labour-contract termination compensation, code 0108.
struct ITaxJCLDHTYCXBCManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("DA2A95DC-C2A7-4696-B521-6C0A7D232795");
};

// Stock-option exercise income, code 0109.
struct ITaxGPQQXQSRManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("F16594E7-781C-4235-8C91-12DC33B2FA87");
};

// Enterprise annuity, table QYNJB, code 0110.
struct ITaxQYNJManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("C3A9FA36-8E85-44C6-B349-79B6399B8226");
};

// Early-retirement one-off subsidy, code 0111.
struct ITaxTQTXYCXBTManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("60D739E9-11B6-44AB-8CD9-68376272F616");
};

// Annuity receipt, table NJLQB, codes 0112 and 0113.
struct ITaxNJLQManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("B58D5E1A-07F9-4BF0-AEF9-D86AE4B04BF2");
};

}  // namespace tax
