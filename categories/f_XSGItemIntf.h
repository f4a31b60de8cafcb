// The record interface of a restricted-share transfer (income item 0904):
// ITaxItem and the accessors of the transfer's own values. Method order is
// the binding order the host relies on.
#pragma once

#include <cstdint>
#include <string>

#include "core/f_TaxItemIntf.h"
#include "rtl/Currency.h"

namespace tax {

struct ITaxItemXSG : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("28758048-EE81-4637-8225-DF2245C59495");
  virtual std::string GetGPDM() = 0;
  virtual std::string GetGPMC() = 0;
  virtual rtl::Currency GetHLSF() = 0;
  virtual rtl::Currency GetMGJSJG() = 0;
  virtual rtl::Currency GetXSGYZ() = 0;
  virtual rtl::Currency GetYZSFHJ() = 0;
  virtual std::string GetZQZH() = 0;
  virtual int32_t GetZRGS() = 0;
  virtual std::string GetWYID() = 0;
  virtual void SetGPDM(const std::string& value) = 0;
  virtual void SetGPMC(const std::string& value) = 0;
  virtual void SetHLSF(rtl::Currency value) = 0;
  virtual void SetMGJSJG(rtl::Currency value) = 0;
  virtual void SetXSGYZ(rtl::Currency value) = 0;
  virtual void SetYZSFHJ(rtl::Currency value) = 0;
  virtual void SetZQZH(const std::string& value) = 0;
  virtual void SetZRGS(int32_t value) = 0;
  virtual void SetWYID(const std::string& value) = 0;
};

}  // namespace tax
