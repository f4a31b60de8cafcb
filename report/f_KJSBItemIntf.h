// The record interface of one row of the withholding report table (KJSDSBGB
// and its change table): ITaxItem and the accessors of the row's own
// amounts. Method order is the binding order the host relies on.
#pragma once

#include <cstdint>
#include <string>

#include "core/f_TaxItemIntf.h"
#include "rtl/Currency.h"

namespace tax {

struct ITaxItemKJSB : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("57D9A722-6CE1-4D67-A337-CC6F42C232FC");
  virtual rtl::Currency GetMSSD() = 0;
  virtual rtl::Currency GetQT() = 0;
  virtual rtl::Currency GetSQKCXMHJ() = 0;
  virtual rtl::Currency GetSYBX() = 0;
  virtual rtl::Currency GetYLBX() = 0;
  virtual rtl::Currency GetYLOBX() = 0;
  virtual rtl::Currency GetZFGJJ() = 0;
  virtual rtl::Currency GetZYKCZFGJJ() = 0;
  virtual rtl::Currency GetYXKCSF() = 0;
  virtual rtl::Currency GetCCYZ() = 0;
  virtual std::string GetBZ() = 0;
  virtual int32_t GetSFDY() = 0;
  virtual void SetMSSD(rtl::Currency value) = 0;
  // Stores into the tax item's MSXMHJ (read through ITaxItem).
  virtual void SetMSXMHJ(rtl::Currency value) = 0;
  virtual void SetQT(rtl::Currency value) = 0;
  virtual void SetSQKCXMHJ(rtl::Currency value) = 0;
  virtual void SetSYBX(rtl::Currency value) = 0;
  virtual void SetYLBX(rtl::Currency value) = 0;
  virtual void SetYLOBX(rtl::Currency value) = 0;
  virtual void SetZFGJJ(rtl::Currency value) = 0;
  virtual void SetZYKCZFGJJ(rtl::Currency value) = 0;
  virtual void SetYXKCSF(rtl::Currency value) = 0;
  virtual void SetCCYZ(rtl::Currency value) = 0;
  virtual void SetBZ(const std::string& value) = 0;
  virtual void SetSFDY(int32_t value) = 0;
};

}  // namespace tax
