// The host's withholding-agent information: the agent (KJYWR) that is open.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"

namespace tax {

struct IKjywrInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("EB05872C-4EC8-4631-9363-D28B4B29FF93");
  // The agent's id, the KJYWRID of every detail row; 0 when no agent is open.
  virtual int32_t GetKJYWRID() = 0;
  // The agent's own code, name and taxpayer identification number.
  virtual std::string GetKJYWRBM() = 0;
  virtual std::string GetKJYWRMC() = 0;
  virtual std::string GetNSRSBH() = 0;
  virtual bool IsListedCompany() = 0;
  // Whether the agent's deduction standards may include the additional
  // deduction.
  virtual bool UsesAdditionalDeduction() = 0;
  // 1 when the agent is qualified to declare enterprise annuities.
  virtual int32_t GetAnnuityQualification() = 0;
};

}  // namespace tax
