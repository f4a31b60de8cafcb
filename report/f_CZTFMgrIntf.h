// The fiscal unified-pay manager: the tax already declared for a month
// (DYYSBSE) by an employer whose wages the treasury pays centrally. A
// business object of its own, not a tax-item manager. Method order is the
// binding order the host relies on.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "rtl/Currency.h"

namespace tax {

struct ITaxCZTFManager : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("7D1F76E5-5FC1-4512-9B8C-06AE499ECAB9");
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;                          // 1
  // The open declaration's amount; reads it first when not yet read, and
  // raises with the error text when that read fails.
  virtual rtl::Currency GetDYYSBSE() = 0;                                          // 2
  virtual bool GetAutoFlag() = 0;                                                  // 3
  // The held amount only; nothing is written.
  virtual void SetDYYSBSE(rtl::Currency value) = 0;                                // 4
  virtual void SetAutoFlag(bool value) = 0;                                        // 5
  // The amount of month sdyf in state cbbz; 0 for no row and on failure
  // (then the error object tells why).
  virtual rtl::Currency GetHistoryDYYSBSE(const std::string& sdyf, int32_t cbbz) = 0;     // 6
  // The same from the newest revision of the correction table; 0 also for
  // a month whose declaration was never corrected.
  virtual rtl::Currency GetHistoryDYYSBSE_BG(const std::string& sdyf, int32_t cbbz) = 0;  // 7
  // Reads the open declaration's amount. 0 or -1.
  virtual int32_t Init() = 0;                                                      // 8
  // Writes the amount of a month to the regular table in a transaction
  // (joins the caller's). An empty sdyf or kjyf, a negative kjywrid stand
  // for the open declaration's. 0 or -1.
  virtual int32_t SaveDYYSBSE(rtl::Currency dyysbse, const std::string& sdyf, int32_t cbbz,
                              int32_t kjywrid, const std::string& kjyf) = 0;        // 9
  // Writes the amount of a month with revision xzcs to the correction table.
  virtual int32_t SaveDYYSBSE_BG(rtl::Currency dyysbse, int32_t xzcs, const std::string& sdyf,
                                 int32_t cbbz, int32_t kjywrid,
                                 const std::string& kjyf) = 0;                     // 10
};

}  // namespace tax
