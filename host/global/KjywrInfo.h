// The open withholding agent (table KJYWRXXB) and its local figures
// (KJYWRDFCSB).
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CodeDictIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_Interfaced.h"
#include "frame/f_KjywrIntf.h"

namespace host {

struct TKjywrFields {
  int32_t KJYWRID = 0;
  std::string KJYWRBM, KJYWRMC, NSRSBH;
  bool SFSSGS = false;
  bool SFFJJC = false;
  int32_t NJSBZG = 0;
  std::string DQSDYF;  // the agent's open income month
};

class THostKjywrInfo : public tax::TInterfacedObject, public virtual tax::IKjywrInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // The lowest agent id of the database; 0 when there is none (or the
  // query fails, with the reason in error).
  static int32_t FirstAgentId(tax::IDBMechanism& db, std::string& error);

  // Reads the agent and hands its local figures to params (which drops the
  // ones it held). False and the reason in error: the open agent stays as it
  // was, and params holds no local figures when one of them was refused.
  bool Open(tax::IDBMechanism& db, int32_t kjywrid, tax::ITaxParamDict& params,
            std::string& error);
  // No agent is open; params drops its local figures.
  void Close(tax::ITaxParamDict& params);
  const TKjywrFields& Fields() const { return fields_; }

  int32_t GetKJYWRID() override { return fields_.KJYWRID; }
  std::string GetKJYWRBM() override { return fields_.KJYWRBM; }
  std::string GetKJYWRMC() override { return fields_.KJYWRMC; }
  std::string GetNSRSBH() override { return fields_.NSRSBH; }
  bool IsListedCompany() override { return fields_.SFSSGS; }
  bool UsesAdditionalDeduction() override { return fields_.SFFJJC; }
  int32_t GetAnnuityQualification() override { return fields_.NJSBZG; }

 private:
  TKjywrFields fields_;
};

}  // namespace host
