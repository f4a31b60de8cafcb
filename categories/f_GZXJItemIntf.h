// The item interfaces of the wage family: regular wages, foreign personnel's
// wages, the annual one-off bonus, the early-retirement compensation, the
// enterprise annuity, the foreigners' multi-month bonus, the termination
// compensation, the stock-option income, the early-retirement subsidy and
// the annuity receipt. Each extends ITaxItem with the accessors of its own
// published properties; the managers ask a record for its interface to reach
// those values. Method order is the binding order the host relies on.
#pragma once

#include <cstdint>
#include <string>

#include "core/f_TaxItemIntf.h"
#include "rtl/Currency.h"

namespace tax {

// One record of regular monthly wages and salaries.
struct ITaxItemZCGZXJ : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("B245BFDD-C552-4E48-BC8E-1A9E2323B888");
  virtual rtl::Currency GetMSSD() = 0;
  virtual rtl::Currency GetQT() = 0;
  virtual rtl::Currency GetSQKCXMHJ() = 0;
  virtual rtl::Currency GetSYBX() = 0;
  virtual rtl::Currency GetYLBX() = 0;
  virtual rtl::Currency GetYLOBX() = 0;
  virtual rtl::Currency GetZFGJJ() = 0;
  virtual rtl::Currency GetZYKCZFGJJ() = 0;
  virtual rtl::Currency GetNJGRBF() = 0;
  virtual rtl::Currency GetYXKCSF() = 0;
  virtual void SetMSSD(rtl::Currency value) = 0;
  virtual void SetQT(rtl::Currency value) = 0;
  virtual void SetSQKCXMHJ(rtl::Currency value) = 0;
  virtual void SetSYBX(rtl::Currency value) = 0;
  virtual void SetYLBX(rtl::Currency value) = 0;
  virtual void SetYLOBX(rtl::Currency value) = 0;
  virtual void SetZFGJJ(rtl::Currency value) = 0;
  virtual void SetZYKCZFGJJ(rtl::Currency value) = 0;
  virtual void SetNJGRBF(rtl::Currency value) = 0;
  virtual void SetYXKCSF(rtl::Currency value) = 0;
  // The deduction standards the user may choose for FYKCBZ: "0.00", the
  // base standard and, for a taxpayer with the additional deduction or the
  // foreigners' standard, the base standard plus the additional deduction;
  // one per line joined by CR LF. defaultIndex is the line to preselect.
  // 0, or -1 with the reason in the error object.
  //
  // ITaxItem::GetFYKCBZList answers the base (empty) list for every item:
  // an interface method binds by name and signature, so overriding it here
  // would change the answer of every holder of plain ITaxItem. The wage
  // items give their list under this name instead.
  virtual int32_t GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) = 0;
};

// One record of the monthly wages and salaries of foreign personnel.
struct ITaxItemWJRYGZXJ : virtual ITaxItemZCGZXJ {
  static constexpr TGUID IID = MakeGUID("A1A6A40D-5BF5-4B73-B486-595477FE40B5");
  virtual rtl::Currency GetBQF() = 0;
  virtual rtl::Currency GetCCBT() = 0;
  virtual int32_t GetDYTS() = 0;
  virtual rtl::Currency GetHSBT() = 0;
  virtual double GetJNTS() = 0;
  virtual double GetJWTS() = 0;
  virtual rtl::Currency GetQTFY() = 0;
  virtual rtl::Currency GetJNSDJNZF() = 0;
  virtual rtl::Currency GetJWSDJNZF() = 0;
  virtual rtl::Currency GetJNSDJWZF() = 0;
  virtual rtl::Currency GetJWSDJWZF() = 0;
  virtual int32_t GetSYGS() = 0;
  virtual rtl::Currency GetTQF() = 0;
  virtual rtl::Currency GetXYF() = 0;
  virtual rtl::Currency GetYYPXF() = 0;
  virtual rtl::Currency GetZFBT() = 0;
  virtual rtl::Currency GetZNJYF() = 0;
  virtual rtl::Currency GetYGYNSE() = 0;
  virtual rtl::Currency GetSRE_JN() = 0;
  virtual rtl::Currency GetSRE_JW() = 0;
  virtual int32_t GetSFYZS() = 0;
  virtual double GetZHJZNS() = 0;
  virtual double GetBNYJZHTS() = 0;
  virtual double GetBNLJJZTS() = 0;
  virtual double GetBNZHGZTS() = 0;
  virtual double GetYCLJZCTS() = 0;
  virtual void SetBQF(rtl::Currency value) = 0;
  virtual void SetCCBT(rtl::Currency value) = 0;
  virtual void SetDYTS(int32_t value) = 0;
  virtual void SetHSBT(rtl::Currency value) = 0;
  virtual void SetJNTS(double value) = 0;
  virtual void SetJWTS(double value) = 0;
  virtual void SetQTFY(rtl::Currency value) = 0;
  virtual void SetJNSDJNZF(rtl::Currency value) = 0;
  virtual void SetJWSDJNZF(rtl::Currency value) = 0;
  virtual void SetJNSDJWZF(rtl::Currency value) = 0;
  virtual void SetJWSDJWZF(rtl::Currency value) = 0;
  virtual void SetSYGS(int32_t value) = 0;
  virtual void SetTQF(rtl::Currency value) = 0;
  virtual void SetXYF(rtl::Currency value) = 0;
  virtual void SetYYPXF(rtl::Currency value) = 0;
  virtual void SetZFBT(rtl::Currency value) = 0;
  virtual void SetZNJYF(rtl::Currency value) = 0;
  virtual void SetYGYNSE(rtl::Currency value) = 0;
  virtual void SetSRE_JN(rtl::Currency value) = 0;
  virtual void SetSRE_JW(rtl::Currency value) = 0;
  virtual void SetSFYZS(int32_t value) = 0;
  virtual void SetZHJZNS(double value) = 0;
  virtual void SetBNYJZHTS(double value) = 0;
  virtual void SetBNLJJZTS(double value) = 0;
  virtual void SetBNZHGZTS(double value) = 0;
  virtual void SetYCLJZCTS(double value) = 0;
};

// One annual one-off bonus with the figures of the taxpayer's wage of the
// bonus month.
struct ITaxItemQNYCXJJ : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("2C0D355A-C4AD-4281-8E78-A94BE55724FC");
  virtual rtl::Currency GetDYGZ() = 0;
  virtual rtl::Currency GetGZXJDYFYKCBZCE() = 0;
  virtual rtl::Currency GetYGYNSE() = 0;
  virtual rtl::Currency GetDYGZJCFY() = 0;
  virtual void SetDYGZJCFY(rtl::Currency value) = 0;
  virtual void SetYGYNSE(rtl::Currency value) = 0;
  virtual void SetDYGZ(rtl::Currency value) = 0;
};

// One early-retirement compensation with the figures of the taxpayer's wage
// of the month.
struct ITaxItemNTYCXBC : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("E7CD287E-CBE7-482C-8315-07E2B2F9A5D3");
  virtual int32_t GetFTYFS() = 0;
  virtual rtl::Currency GetDYGZJCFY() = 0;
  virtual rtl::Currency GetDYGZ() = 0;
  virtual rtl::Currency GetYJBCE() = 0;
  virtual rtl::Currency GetYYNSSDE() = 0;
  virtual void SetFTYFS(int32_t value) = 0;
  virtual void SetDYGZJCFY(rtl::Currency value) = 0;
  virtual void SetDYGZ(rtl::Currency value) = 0;
  virtual void SetYJBCE(rtl::Currency value) = 0;
  virtual void SetYYNSSDE(rtl::Currency value) = 0;
};

// One employer's enterprise-annuity contribution (back-filed months up to
// 2013) with the figures of the employee's wage of the month.
struct ITaxItemQYNJ : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("DB27F5DA-9B2B-40D6-BBFF-CE07B316F4AA");
  virtual rtl::Currency GetDYGZJCFY() = 0;
  virtual rtl::Currency GetDYGZ() = 0;
  virtual void SetDYGZJCFY(rtl::Currency value) = 0;
  // A value below 0 is stored as 0.
  virtual void SetDYGZ(rtl::Currency value) = 0;
  virtual rtl::Currency GetDNPJYNSSDE() = 0;
  virtual void SetDNPJYNSSDE(rtl::Currency value) = 0;
};

// One foreigner's bonus for several months paid in one month, with the days
// worked in the country that month.
struct ITaxItemWJRYSYJJ : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("A3093899-1630-487B-BC11-CAEB00F5B96F");
  virtual rtl::Currency GetJNTS() = 0;
  virtual void SetJNTS(rtl::Currency value) = 0;
  virtual rtl::Currency GetYGYNSE() = 0;
  virtual void SetYGYNSE(rtl::Currency value) = 0;
};

// One labour-contract termination compensation with its exempt part, the
// contributions paid out of it and the years of service.
struct ITaxItemJCLDHTYCXBC : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("95470EA7-D7C0-4A8D-A13F-E8B2AD9ACA56");
  virtual rtl::Currency GetMSSD() = 0;
  virtual rtl::Currency GetQT() = 0;
  virtual rtl::Currency GetSQKCXMHJ() = 0;
  virtual rtl::Currency GetSYBX() = 0;
  virtual rtl::Currency GetYLBX() = 0;
  virtual rtl::Currency GetYLOBX() = 0;
  virtual rtl::Currency GetZFGJJ() = 0;
  virtual rtl::Currency GetZYKCZFGJJ() = 0;
  virtual rtl::Currency GetSJGZNXS() = 0;
  virtual void SetMSSD(rtl::Currency value) = 0;
  virtual void SetQT(rtl::Currency value) = 0;
  virtual void SetSQKCXMHJ(rtl::Currency value) = 0;
  virtual void SetSYBX(rtl::Currency value) = 0;
  virtual void SetYLBX(rtl::Currency value) = 0;
  virtual void SetYLOBX(rtl::Currency value) = 0;
  virtual void SetZFGJJ(rtl::Currency value) = 0;
  virtual void SetZYKCZFGJJ(rtl::Currency value) = 0;
  virtual void SetSJGZNXS(rtl::Currency value) = 0;
  // The deduction standards the user may choose for FYKCBZ, one per line
  // joined by CR LF, and the line to preselect (see ITaxItemZCGZXJ for why
  // the list has its own name).
  virtual int32_t GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) = 0;
};

// One stock-option exercise income with the exercise income of the year so far.
struct ITaxItemGPQQXQSR : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("E14FAAF9-A463-4F91-8D5E-47E221DD1D8A");
  virtual rtl::Currency GetLJXQSR() = 0;
  virtual int32_t GetGDYFS() = 0;
  virtual void SetLJXQSR(rtl::Currency value) = 0;
  virtual void SetGDYFS(int32_t value) = 0;
  // "－请选择－", then 1个月 to 12个月 and "12个月以上", joined by CR LF: line i
  // stands for GDYFS = i.
  virtual int32_t GetGDYFSList(std::string& list, int32_t& defaultIndex) = 0;
  virtual int32_t TextToGDYFS(const std::string& text) = 0;
  virtual void GDYFSToText(int32_t months, std::string& text) = 0;
};

// One early-retirement one-off subsidy spread over the months to the
// statutory retirement age.
struct ITaxItemTQTXYCXBT : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("80A3B517-232D-45F6-B6F7-61E221E1292B");
  virtual int32_t GetFTYFS() = 0;
  virtual rtl::Currency GetYJBTE() = 0;
  virtual rtl::Currency GetYJYNSSDE() = 0;
  virtual void SetFTYFS(int32_t value) = 0;
  virtual void SetYJBTE(rtl::Currency value) = 0;
  virtual void SetYJYNSSDE(rtl::Currency value) = 0;
  // The deduction standards the user may choose for FYKCBZ (see
  // ITaxItemJCLDHTYCXBC).
  virtual int32_t GetWageFYKCBZList(std::string& list, int32_t& defaultIndex) = 0;
};

// One annuity receipt with the contributions it was paid from.
struct ITaxItemQYNJLQ : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("DAAE7845-81F8-4A80-96ED-F6F26BF1DB5C");
  virtual bool GetSFYCXLQ() = 0;
  virtual rtl::Currency GetYWSJFE() = 0;
  virtual rtl::Currency GetQBJFE() = 0;
  virtual int32_t GetFTYFS() = 0;
  virtual void SetSFYCXLQ(bool value) = 0;
  virtual void SetYWSJFE(rtl::Currency value) = 0;
  virtual void SetQBJFE(rtl::Currency value) = 0;
  virtual void SetFTYFS(int32_t value) = 0;
};

}  // namespace tax
