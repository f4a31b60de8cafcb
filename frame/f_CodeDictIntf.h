// The host's code dictionaries and tax tables, handed out by ICodeDictAccess
// (f_ServiceIntf.h). Each interface lists its operations in binding order.
//
// Conventions shared by every dictionary here:
// - codes and names are UTF-8 text; a lookup that finds nothing answers an
//   empty text (or -1 / false / 0), never raises;
// - money is rtl::Currency; rates "in percent" hold 20.0000 for 20 %, rates
//   "as a fraction" hold 0.2000 for 20 %;
// - an income month SDYF is the text "yyyymm"; a dated value is the one in
//   force in that month (the latest period starting at or before it).
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "rtl/Currency.h"

namespace tax {

// ---------------------------------------------------------------- code dictionaries

// A list of (code, display name) entries. Names and codes compare ASCII
// case-insensitively; entries may also know a few aliases (other spellings
// that an imported file may use, such as "CHN" for a nationality).
struct IBaseCodeDict : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("3AB9769F-BEDE-4896-BB45-1DC90B8FBC59");
  // The code of an imported text: the text (trimmed) may be a code, a
  // display name or an alias. Empty when it names no entry.
  virtual std::string GetCodeByText(const std::string& text) = 0;
  // The display name of a code; empty when the code is not in the dictionary.
  virtual std::string GetName(const std::string& code) = 0;
  // The stored code of a display name (or alias); empty when unknown.
  virtual std::string GetCode(const std::string& name) = 0;
  // The country name of a nationality code; on other dictionaries the same
  // as GetName.
  virtual std::string GetCountryName(const std::string& code) = 0;
  // The position of the entry that GetCodeByText would find; -1 when none.
  virtual int32_t IndexOfText(const std::string& text) = 0;
  // Listing, in the order of the data file.
  virtual int32_t GetCount() = 0;
  // False (and both texts emptied) outside 0 .. GetCount() - 1.
  virtual bool GetItem(int32_t index, std::string& code, std::string& name) = 0;
};

// Income items SDXM: "0101" to "9901". One operation per category gives its
// code and one its caption (the display name of that code); the codes noted
// below are those of the shipped data.
struct ISDXMCodeDict : virtual IBaseCodeDict {
  static constexpr TGUID IID = MakeGUID("215A0BA2-A9EF-4888-B11E-029B5FA47884");
  // Every code of the dictionary, one per line (lines end with CR LF, none
  // after the last).
  virtual std::string GetCodeListText() = 0;

  virtual std::string GetCCZLCode() = 0;  // property lease "0801"
  virtual std::string GetCCZLCaption() = 0;
  virtual std::string GetCCZRCode() = 0;  // property transfer "0901"
  virtual std::string GetCCZRCaption() = 0;
  virtual std::string GetGCSDCode() = 0;  // author's remuneration "0501"
  virtual std::string GetGCSDCaption() = 0;
  virtual std::string GetLXGXHLCode() = 0;  // interest, dividends, bonuses "0701"
  virtual std::string GetLXGXHLCaption() = 0;
  virtual std::string GetLWBCCode() = 0;  // labour remuneration "0401"
  virtual std::string GetORSDCode() = 0;  // incidental income "1001"
  virtual std::string GetORSDCaption() = 0;
  virtual std::string GetCCPMSDHLWWPMSDCode() = 0;  // auctions "0905"
  virtual std::string GetCCPMSDHLWWPMSDCaption() = 0;
  virtual std::string GetQTSDCode() = 0;  // other income "9901"
  virtual std::string GetQTSDCaption() = 0;
  virtual std::string GetTXQSYFCode() = 0;  // royalties "0601"
  virtual std::string GetTXQSYFCaption() = 0;
  virtual std::string GetLWBCCaption() = 0;
  virtual std::string GetZCGZXJCode() = 0;  // regular wages "0101"
  virtual std::string GetZCGZXJCaption() = 0;
  virtual std::string GetWJRYGZXJCode() = 0;  // foreign personnel's wages "0102"
  virtual std::string GetWJRYGZXJCaption() = 0;
  virtual std::string GetQNYCXJJCode() = 0;  // annual one-off bonus "0103"
  virtual std::string GetQNYCXJJCaption() = 0;
  virtual std::string GetWJRYSYJJCode() = 0;  // foreigners' multi-month bonus "0104"
  virtual std::string GetWJRYSYJJCaption() = 0;
  virtual std::string GetXSGCode() = 0;  // restricted-share transfers "0904"
  virtual std::string GetXSGCaption() = 0;
  virtual std::string GetTDHYCode() = 0;  // special-industry wages "0106"
  virtual std::string GetTDHYCaption() = 0;
  virtual std::string GetNTYCXBCCode() = 0;  // early-retirement compensation "0107"
  virtual std::string GetNTYCXBCCaption() = 0;
  virtual std::string GetJCLDHTYCXBCCode() = 0;  // contract termination compensation "0108"
  virtual std::string GetJCLDHTYCXBCCaption() = 0;
  virtual std::string GetGPQQXQSRCode() = 0;  // stock-option exercise income "0109"
  virtual std::string GetGPQQXQSRCaption() = 0;
  virtual std::string GetQYNJCode() = 0;  // enterprise annuity "0110"
  virtual std::string GetQYNJCaption() = 0;
  virtual std::string GetTQTXYCXBTCode() = 0;  // early-retirement subsidy "0111"
  virtual std::string GetTQTXYCXBTCaption() = 0;
  virtual std::string GetQYNJLQCode() = 0;  // enterprise annuity receipt "0112"
  virtual std::string GetQYNJLQCaption() = 0;
  virtual std::string GetZYNJLQCode() = 0;  // occupational annuity receipt "0113"
  virtual std::string GetZYNJLQCaption() = 0;
  virtual std::string GetGRFWZRCode() = 0;  // house transfer "0902"
  virtual std::string GetGRFWZRCaption() = 0;
  virtual std::string GetGRFWCZCode() = 0;  // house rental "0802"
  virtual std::string GetGRFWCZCaption() = 0;
  virtual std::string GetQTCCZLCode() = 0;  // other leases "0803"
  virtual std::string GetQTCCZLCaption() = 0;
  virtual std::string GetGQZRCode() = 0;  // equity transfer "0906"
  virtual std::string GetGQZRCaption() = 0;
  virtual std::string GetGPZRCode() = 0;  // share transfer "0907"
  virtual std::string GetGPZRCaption() = 0;
  virtual std::string GetQTCCZRCode() = 0;  // other property transfer "0999"
  virtual std::string GetQTCCZRCaption() = 0;
};

// Id document types ZZLX. Each type belongs to the domestic group (0), the
// foreign personnel's group (1) or to none (the reserved default code and
// the document type of the two special pseudo-taxpayers).
struct IZZLXCodeDict : virtual IBaseCodeDict {
  static constexpr TGUID IID = MakeGUID("2B12B2A6-1389-414C-942A-F3B6747EA405");
  // The reserved code that stands for "no document type chosen"; an import
  // refuses it.
  virtual std::string GetDefaultCode() = 0;
  // One operation per document kind.
  virtual std::string GetSFZCode() = 0;      // resident identity card
  virtual std::string GetJGZCode() = 0;      // military officer's card
  virtual std::string GetSBZCode() = 0;      // soldier's card
  virtual std::string GetWJJGZCode() = 0;    // armed police officer's card
  virtual std::string GetZGHZCode() = 0;     // Chinese passport
  virtual std::string GetWGHZCode() = 0;     // foreign passport
  virtual std::string GetGATXZCode() = 0;    // Hong Kong and Macao residents' travel permit
  virtual std::string GetTWTXZCode() = 0;    // Taiwan residents' travel permit
  virtual std::string GetWGRYJLZCode() = 0;  // foreigner's permanent residence card
  virtual std::string GetQTZJCode() = 0;     // other document
  // True when the code belongs to the foreign personnel's group.
  virtual bool IsGroupType(const std::string& code) = 0;
  virtual bool IsForeignDocType(const std::string& code) = 0;
  // The codes of the foreign (domestic) group joined by separator, each one
  // a single-quoted SQL literal: ready for an "IN (...)" list.
  virtual std::string GetForeignTypeList(const std::string& separator) = 0;
  virtual std::string GetDomesticTypeList(const std::string& separator) = 0;
  // The two special pseudo-taxpayers (no row in the taxpayer register): the
  // document type they share, their document numbers, names and NSRIDs. The
  // first stands for a listed company's shareholders. Each NSRID begins with
  // the special document type followed by "_".
  virtual std::string GetSpecialZZLX() = 0;
  virtual std::string GetSpecialZZHM2() = 0;
  virtual std::string GetSpecialZZHM1() = 0;
  virtual std::string GetSpecialXM1() = 0;
  virtual std::string GetSpecialXM2() = 0;
  virtual std::string GetSpecialNSRID1() = 0;
  virtual std::string GetSpecialNSRID2() = 0;
  virtual bool IsForeignZZLX(const std::string& code) = 0;
  // The group's codes joined by separator into list. Options 0 writes each
  // code as a single-quoted SQL literal; 1 writes the bare codes.
  virtual void GetForeignZZLXList(const std::string& separator, int32_t options,
                                  std::string& list) = 0;
  virtual void GetDomesticZZLXList(const std::string& separator, int32_t options,
                                   std::string& list) = 0;
};

// Tax-bearing methods SKFDFS: integer codes, none of them 0.
struct IFDFSCodeDict : virtual IBaseCodeDict {
  static constexpr TGUID IID = MakeGUID("3D7E34D9-BE33-455F-B1E1-5495FB97BE9D");
  virtual int32_t GetHSCode() = 0;          // income including tax
  virtual int32_t GetBHSCode() = 0;         // income excluding tax
  virtual int32_t GetSFSRCode() = 0;        // from the take-home pay
  virtual int32_t GetYNSECode() = 0;        // from the tax
  virtual int32_t GetDEFDCode() = 0;        // employer bears a fixed amount
  virtual int32_t GetBLFDCode() = 0;        // employer bears a proportion
  virtual int32_t GetFDCGYJZGSKCode() = 0;  // employer bears the tax above the employee's share
  // The code, as text, that an import stores when the text names no method.
  virtual std::string GetDefaultCodeText() = 0;
};

// The yes and no texts (codes "1" and "0").
struct IYesNoDict : virtual IBaseCodeDict {
  static constexpr TGUID IID = MakeGUID("AF093985-7B76-4804-ACF4-198EC709309A");
  virtual void GetYesText(std::string& text) = 0;
  virtual void GetNoText(std::string& text) = 0;
};

// Taxpayer types; one of them is the special type that the foreign
// personnel's apportionment rules single out (senior management).
struct ITaxpayerTypeDict : virtual IBaseCodeDict {
  static constexpr TGUID IID = MakeGUID("897CA22F-0F56-4DC7-83EF-9249A6B2FC5F");
  virtual std::string GetSpecialCode() = 0;
};

// Years of residence in the country. The codes are decimal numbers (the
// foreign personnel's wage row stores the code as a number); A to D are the
// four options the apportionment rules name.
struct IResidenceYearsDict : virtual IBaseCodeDict {
  static constexpr TGUID IID = MakeGUID("7F05E857-A6D1-40EA-8689-D3F4681688D0");
  virtual std::string GetCodeA() = 0;  // less than one year
  virtual std::string GetCodeB() = 0;  // one year to less than five
  virtual std::string GetCodeC() = 0;  // at most 90 days (183 under a treaty)
  virtual std::string GetCodeD() = 0;  // five years or more
};

// Taxable ratios of dividends (percent of the income that is taxed).
struct IJSBLCodeDict : virtual IBaseCodeDict {
  static constexpr TGUID IID = MakeGUID("CCF54E30-2777-4D58-9C43-78D9C386E916");
  virtual void GetDefaultCode(std::string& code) = 0;
  virtual rtl::Currency GetDefaultRatio() = 0;
  virtual std::string GetNameByCode(const std::string& code) = 0;
  virtual std::string GetCodeByName(const std::string& name) = 0;
  // The ratio in percent of a display name; 0 when unknown.
  virtual rtl::Currency GetRatioByName(const std::string& name) = 0;
};

// Reduction matters (JMSX, each with its natures JMXZ) and tax-treaty
// matters (treaty contents XDNR, treaties SSXD, treaty matters per content).
struct IJMXXCodeDict : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("522A7FE3-F0F7-4F24-B336-21B00A36EE57");
  // False switches the reduction and treaty registers off.
  virtual bool IsEnabled() = 0;
  // The first income month from which the matters apply, "yyyymm".
  virtual void GetStartMonth(std::string& month) = 0;
  // Every valid matter code, joined by ",".
  virtual void GetJMSXCodes(std::string& codes) = 0;
  // Every valid nature code of one matter, joined by ","; empty for an
  // unknown matter.
  virtual void GetJMXZCodes(const std::string& matter, std::string& codes) = 0;
  // Display names; empty when unknown.
  virtual std::string GetJMSXName(const std::string& matter) = 0;
  virtual std::string GetXDNRName(const std::string& content) = 0;
  virtual std::string GetSSXDName(const std::string& treaty) = 0;
  virtual std::string GetSSXDJMSXName(const std::string& content, const std::string& matter) = 0;
};

// ---------------------------------------------------------------- tax tables

// Tax rates: the progressive tables by income month, the flat rates.
// FindBracket always looks in the monthly wage table; CalcTax uses the table
// of the income item (the wage table for every wage-family item), or its
// flat rate as one open bracket.
struct ITaxRateDict : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("2F80F512-423F-4CE5-ABB8-6F76A66808F2");
  // The bracket of the wage table of sdyf that amount falls into. Kind 1
  // reads amount as a tax, 2 as an amount net of tax, 3 as a taxable amount;
  // each bracket holds its upper bound. An amount of zero or below is in the
  // first bracket. rate is answered in percent. 0 when found; -1 (rate and
  // quick deduction 0) for another kind, a month without table or an amount
  // that is no number.
  virtual int32_t FindBracket(int32_t kind, const std::string& sdyf, double amount,
                              rtl::Currency& rate, rtl::Currency& quickDeduction) = 0;
  // The tax of a taxable amount of income item sdxm in month sdyf: tax =
  // amount × rate − quick deduction, stored to four decimals; 0 for an
  // amount of zero or below. rate is answered as a fraction. calcKind ("1"
  // for a monthly amount, "19" for an amount spread over months) and option
  // are accepted as the callers pass them; every kind uses the same table.
  // 0 when found; -1 (all three outputs 0) when the item has neither table
  // nor flat rate in that month.
  virtual int32_t CalcTax(const std::string& sdxm, rtl::Currency& tax, rtl::Currency amount,
                          rtl::Currency& rate, rtl::Currency& quickDeduction,
                          const std::string& sdyf, const std::string& calcKind, int32_t option) = 0;
  // The rates of the item's table in bracket order (or its flat rate), in
  // percent with two decimals, one per line, lines joined by CR LF.
  virtual std::string GetRateList(const std::string& sdxm, const std::string& sdyf) = 0;
  // The item's flat rate as a fraction; for an item with a table and no
  // flat rate of its own, the rate of the table's first bracket; 0 for an
  // unknown or empty item code.
  virtual rtl::Currency GetFlatRate(const std::string& sdxm, const std::string& sdyf) = 0;
};

// The rates a user may choose for an item (treaty rates included).
struct IRateListDict : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("6CB1F83B-CB61-4B71-8D3E-82EBA7331BCB");
  // Percent with two decimals, one per line, joined by CR LF; the item's
  // table or flat rate when it has no list of its own.
  virtual std::string GetRateList(const std::string& sdxm, const std::string& sdyf) = 0;
  // The line of the list holding the rate (a decimal text such as "20.00");
  // -1 when the rate is not in the list or the text is no number.
  virtual int32_t IndexOfRate(const std::string& rate, const std::string& sdxm,
                              const std::string& sdyf) = 0;
};

// Tax parameters: deduction standards and the local figures. Operations
// without a month answer the current period: the month set by
// SetCurrentSDYF (the open declaration), or the latest period of the data
// while none is set. The ...Of operations answer 0 for a text that is no
// month or a month before the first period.
struct ITaxParamDict : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("E598EA86-2BCE-40F8-A913-ABDB796DAD8A");
  virtual rtl::Currency GetDeductionStandard() = 0;
  // The base standard plus the additional deduction.
  virtual rtl::Currency GetForeignDeductionStandard() = 0;
  virtual rtl::Currency GetAdditionalDeduction() = 0;
  virtual rtl::Currency GetAvgMonthlyWage() = 0;
  virtual rtl::Currency GetHousingFundCap() = 0;
  // The local average yearly wage that bounds the exempt part of a
  // termination compensation (three times this amount).
  virtual rtl::Currency GetAvgWageForExemption() = 0;
  virtual rtl::Currency GetDeductionStandardOf(const std::string& sdyf) = 0;
  virtual rtl::Currency GetForeignDeductionStandardOf(const std::string& sdyf) = 0;
  virtual rtl::Currency GetAvgMonthlyWageOf(const std::string& sdyf) = 0;
  virtual rtl::Currency GetHousingFundCapOf(const std::string& sdyf) = 0;
  virtual rtl::Currency GetAnnuityCapOf(const std::string& sdyf) = 0;
  // Commercial health insurance deduction limits of the current period:
  // per month on the withholding report, per year on the special-industry
  // wage report.
  virtual rtl::Currency GetHealthInsuranceLimitA() = 0;
  virtual rtl::Currency GetHealthInsuranceLimitB() = 0;

  // Host side: the current period. An empty text returns to the latest
  // period. -1 for a text that is no "yyyymm" month (nothing changes).
  virtual int32_t SetCurrentSDYF(const std::string& sdyf) = 0;
  virtual std::string GetCurrentSDYF() = 0;
  // Host side: the open withholding agent's own local figures, in force from
  // fromSDYF on, in place of the shipped defaults. kind is "housingFundCap",
  // "avgMonthlyWage", "annuityCap" or "avgWageForExemption". -1 for another
  // kind, a text that is no month or a negative value.
  virtual int32_t SetLocalFigure(const std::string& kind, const std::string& fromSDYF,
                                 rtl::Currency value) = 0;
  // Drops every local figure set above (another agent was opened).
  virtual void ClearLocalFigures() = 0;
};

}  // namespace tax
