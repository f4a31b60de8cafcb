// The host's taxpayer register (ITaxNsrManager) and department manager
// (ITaxBMManager) over the tables of data/schema/20_taxpayer.sql, and the
// registration of both with the host's factory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "frame/f_DBIntf.h"
#include "frame/f_Interfaced.h"
#include "frame/f_TaxNsrIntf.h"
#include "host/core/ServiceFactory.h"

namespace host {

// Error codes of the register's error objects.
inline constexpr int32_t kNsrErrorException = 1000001;  // a caught exception
inline constexpr int32_t kNsrErrorQuery = 1000002;      // a read of the tables failed
inline constexpr int32_t kNsrErrorNoAgent = 1000004;    // no database or no agent is open
inline constexpr int32_t kNsrErrorArgument = 1000005;   // an argument the operation refuses

// The database and withholding agent an operation works on.
struct TNsrSession {
  tax::IPtr<tax::IDBMechanism> db;
  int32_t kjywrId = 0;
};

// The session of the running host: the database mechanism and the open
// agent of its global access (IGlobalAccess, shared by the factory; made and
// shared when the factory has none yet, as the module's accessors do).
// False and the reason in error when there is no host, no database or no
// open agent.
bool ResolveHostNsrSession(TNsrSession& session, std::string& error);

class TNsrRegister;

class THostNsrManager : public tax::TInterfacedObject, public virtual tax::ITaxNsrManager {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Destroy() override;

  // Serves this database and agent instead of the host's (for hosts without
  // a global access, and for tests). A null db returns to the host's session.
  void SetSession(tax::IPtr<tax::IDBMechanism> db, int32_t kjywrId);

  int32_t GetNsrItems(tax::IPtr<tax::INsrItems>& items) override;
  int32_t GetNsrItems2(tax::IPtr<tax::INsrItems>& items) override;
  void GetErrorInfo(tax::IPtr<tax::IErrorInfo>& error) override;
  void NewNsrItem(tax::IPtr<tax::INsrItem>& item) override;
  void NewNsrItems(tax::IPtr<tax::INsrItems>& items) override;
  void NewNsrQueryCondition(tax::IPtr<tax::INsrQueryCondition>& condition) override;
  int32_t QueryNsrItems(tax::IPtr<tax::INsrItems>& items, bool clearFirst,
                        tax::INsrQueryCondition* condition, int32_t options) override;
  void Refresh() override;

 private:
  // The register of the current session, read when the session changed or
  // nothing is read yet; null with the error object set when that fails.
  std::shared_ptr<TNsrRegister> Current(const char* operation);
  int32_t GetList(const char* operation, bool byNsrid, tax::IPtr<tax::INsrItems>& items);
  // Sets the error object, writes "[THostNsrManager.operation] text" to the
  // host's log and answers -1.
  int32_t Fail(const char* operation, int32_t code, const std::string& text);

  tax::IPtr<tax::IErrorInfo> error_;
  bool fixed_ = false;
  TNsrSession session_;
  std::shared_ptr<TNsrRegister> register_;
};

// Department names of the open agent (table BMXXB), read once per session.
class THostBMManager : public tax::TInterfacedObject, public virtual tax::ITaxBMManager {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Destroy() override;

  // As THostNsrManager::SetSession.
  void SetSession(tax::IPtr<tax::IDBMechanism> db, int32_t kjywrId);

  std::string GetBMName(const std::string& bmid) override;
  void GetErrorInfo(tax::IPtr<tax::IErrorInfo>& error) override;
  void Refresh() override;

 private:
  bool Load(std::string& error);

  tax::IPtr<tax::IErrorInfo> error_;
  bool fixed_ = false;
  TNsrSession session_;
  bool loaded_ = false;
  TNsrSession loadedFor_;
  std::unordered_map<std::string, std::string> names_;
};

// Registers the register and the department manager under the GUID texts of
// ITaxNsrManager and ITaxBMManager; each CreateObject makes a new manager,
// which serves whatever agent the host has open at each call.
void RegisterTaxpayerServices(THostFactory& factory);

}  // namespace host
