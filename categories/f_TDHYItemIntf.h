// The record interface of a special-industry annual wage settlement (income
// item 0106): ITaxItem, the accessors of the row's own values and the
// regular-wage rows it was filled from. Method order is the binding order
// the host relies on.
#pragma once

#include <cstdint>

#include "core/f_TaxItemIntf.h"
#include "rtl/Currency.h"

namespace tax {

struct ITaxItemTDHY : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("4BB0C390-FFEB-4B00-9C88-C4013CB8C9D0");
  virtual int32_t GetFTYFS() = 0;
  virtual rtl::Currency GetMSSD() = 0;
  virtual int32_t GetQSYFQ() = 0;
  virtual int32_t GetQSYFZ() = 0;
  virtual rtl::Currency GetQT() = 0;
  virtual rtl::Currency GetSQKCXMHJ() = 0;
  virtual rtl::Currency GetSYBX() = 0;
  virtual rtl::Currency GetYLBX() = 0;
  virtual rtl::Currency GetYLOBX() = 0;
  virtual rtl::Currency GetYYNSSDE() = 0;
  virtual rtl::Currency GetZFGJJ() = 0;
  virtual rtl::Currency GetZYKCZFGJJ() = 0;
  virtual void SetFTYFS(int32_t value) = 0;
  virtual void SetMSSD(rtl::Currency value) = 0;
  virtual void SetQSYFQ(int32_t value) = 0;
  virtual void SetQSYFZ(int32_t value) = 0;
  virtual void SetQT(rtl::Currency value) = 0;
  virtual void SetSQKCXMHJ(rtl::Currency value) = 0;
  virtual void SetSYBX(rtl::Currency value) = 0;
  virtual void SetYLBX(rtl::Currency value) = 0;
  virtual void SetYLOBX(rtl::Currency value) = 0;
  virtual void SetYYNSSDE(rtl::Currency value) = 0;
  virtual void SetZFGJJ(rtl::Currency value) = 0;
  virtual void SetZYKCZFGJJ(rtl::Currency value) = 0;
  // The taxpayer's regular-wage rows of the settlement year the row was
  // filled from; none until the manager attaches them.
  virtual void GetZCGZXJItems(IPtr<ITaxItems>& items) = 0;
  virtual void SetZCGZXJItems(ITaxItems* items) = 0;
};

}  // namespace tax
