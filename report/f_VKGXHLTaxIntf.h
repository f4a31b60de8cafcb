// The dividend tax register of the regional dividend report (form
// "SB0639"): one dividend row, the typed row list and the register's
// manager.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_BusinessIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_CommonIntf.h"
#include "frame/f_FileIntf.h"
#include "frame/f_ListIntf.h"
#include "report/f_VKGXHLCompIntf.h"
#include "rtl/Currency.h"

namespace tax {

// One dividend income linked to a listed company (a row of VKGXHLMXB).
// Amounts are money; JSBL and SL are percents (20 is 20 %).
struct IVKGXHLTaxItem : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("CAE17EE2-1AD8-4CDF-9A48-AD7ED6E7A9B6");
  virtual int32_t GetKJYWRID() = 0;
  virtual std::string GetWYID() = 0;
  // The stored company id; when it is empty and a company is linked, the
  // company's WYID, kept from then on.
  virtual std::string GetQYID() = 0;
  virtual void GetComp(IPtr<IVKGXHLCompItem>& comp) = 0;
  virtual std::string GetSDQJ() = 0;
  virtual std::string GetSDYF() = 0;
  virtual std::string GetSDXM() = 0;
  virtual rtl::Currency GetSRE() = 0;
  virtual rtl::Currency GetJSBL() = 0;
  virtual std::string GetJSBLCode() = 0;
  virtual rtl::Currency GetYNSSDE() = 0;
  virtual rtl::Currency GetSL() = 0;
  virtual rtl::Currency GetYNSE() = 0;
  virtual void SetKJYWRID(int32_t value) = 0;
  virtual void SetWYID(const std::string& value) = 0;
  virtual void SetQYID(const std::string& value) = 0;
  virtual void SetComp(IVKGXHLCompItem* comp) = 0;
  virtual void SetSDQJ(const std::string& value) = 0;
  virtual void SetSDYF(const std::string& value) = 0;
  virtual void SetSDXM(const std::string& value) = 0;
  virtual void SetSRE(rtl::Currency value) = 0;
  virtual void SetJSBL(rtl::Currency value) = 0;
  virtual void SetJSBLCode(const std::string& value) = 0;
  virtual void SetYNSSDE(rtl::Currency value) = 0;
  virtual void SetSL(rtl::Currency value) = 0;
  virtual void SetYNSE(rtl::Currency value) = 0;
  // 0 when the row passes; -1 with the failing property in field and the
  // message in msg. params is unused.
  virtual int32_t Verify(std::string& field, std::string& msg, const std::string& params) = 0;
  // YNSSDE := SRE x JSBL / 100 and YNSE := YNSSDE x SL / 100, each rounded
  // to cents; 0.
  virtual int32_t CalcTax() = 0;
};

// Dividend rows in insertion order. Declared under the same interface id as
// the company list (IVKGXHLCompItems); see there.
struct IVKGXHLTaxItems : virtual IItems {
  static constexpr TGUID IID = MakeGUID("BA5971F6-E42C-411E-9BB2-D49876D3D2D6");
  using IItems::Add;
  using IItems::GetItem;
  using IItems::SetItem;
  virtual void GetItem(int32_t index, IPtr<IVKGXHLTaxItem>& item) = 0;
  virtual void SetItem(int32_t index, IVKGXHLTaxItem* item) = 0;
  virtual int32_t Add(IVKGXHLTaxItem* item) = 0;
  // The first row whose WYID equals wyid exactly; -1 when none.
  virtual int32_t IndexOfWYID(const std::string& wyid) = 0;
};

// The register's manager. Integer results: 0 success, -1 failure with the
// reason in the error object.
struct IVKGXHLTaxManager : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("61083033-56D3-45BC-8150-BFDD3FDF7D8E");
  virtual void GetReportCode(std::string& code) = 0;                // 1: "SB0639"
  virtual void GetColumnInfos(IPtr<IColumnInfos>& columns) = 0;     // 2
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;           // 3
  virtual void GetEntryKey(std::string& key) = 0;                   // 4: empty
  // 5, 6: the cell text of a column (by caption) and its parsing; a company
  // column shows the linked company's value.
  virtual void GetDisplayText(IVKGXHLTaxItem* item, const std::string& caption,
                              std::string& text) = 0;
  virtual void SetValueFromText(IVKGXHLTaxItem* item, const std::string& caption,
                                const std::string& text) = 0;
  // 7: the month's declaration record of the form and the column file; the
  // arguments are unused.
  virtual int32_t Init(const std::string& params, int32_t option) = 0;
  virtual void Reset() = 0;                                         // 8
  virtual void NewItem(IPtr<IVKGXHLTaxItem>& item) = 0;             // 9
  virtual void NewItems(IPtr<IVKGXHLTaxItems>& items) = 0;          // 10
  // 11: the open agent's rows of month sdyf (every month when empty) whose
  // company's name, stock code or taxpayer code contains filter.
  virtual int32_t LoadObject(IPtr<IVKGXHLTaxItems>& items, const std::string& sdyf,
                             const std::string& filter, IProgressView* view) = 0;
  // 12: every row by saveType, then the month's figures into the
  // declaration record; the summary goes to a ".~tmp" file (code 2).
  virtual int32_t SaveObject(IVKGXHLTaxItems* items, const std::string& saveType,
                             IProgressView* view) = 0;
  virtual int32_t ImportObject(IPtr<IVKGXHLTaxItems>& items, IImportInfo* info,
                               IProgressView* view) = 0;                      // 13
  virtual int32_t ExportObject(IExportInfo* info, IProgressView* view) = 0;   // 14
  virtual int32_t PrintObject(IPrintInfo* info, IProgressView* view) = 0;     // 15
  // 16..19: distinct companies (QYID, letter case ignored) and the sums.
  virtual int32_t StatisticCompCount(IVKGXHLTaxItems* items) = 0;
  virtual rtl::Currency StatisticSRE(IVKGXHLTaxItems* items) = 0;
  virtual rtl::Currency StatisticYNSSDE(IVKGXHLTaxItems* items) = 0;
  virtual rtl::Currency StatisticYNSE(IVKGXHLTaxItems* items) = 0;
};

}  // namespace tax
