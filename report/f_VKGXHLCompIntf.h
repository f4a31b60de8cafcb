// The register of regional listed companies whose dividends an agent
// declares: one company row, the typed list of them and the register's
// manager.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_BusinessIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_CommonIntf.h"
#include "frame/f_FileIntf.h"
#include "frame/f_ListIntf.h"

namespace tax {

// One listed company (a row of VKQYXXB). The accessors read and write the
// fields as they are.
struct IVKGXHLCompItem : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("FC451723-0E8D-488E-9609-9695C9A5A91E");
  virtual int32_t GetKJYWRID() = 0;
  virtual std::string GetWYID() = 0;
  virtual std::string GetQYMC() = 0;
  virtual std::string GetGPDM() = 0;
  virtual std::string GetNSRBM() = 0;
  virtual bool GetSFYX() = 0;
  virtual void SetKJYWRID(int32_t value) = 0;
  virtual void SetWYID(const std::string& value) = 0;
  virtual void SetQYMC(const std::string& value) = 0;
  virtual void SetGPDM(const std::string& value) = 0;
  virtual void SetNSRBM(const std::string& value) = 0;
  virtual void SetSFYX(bool value) = 0;
  // 0 when the row is acceptable; -1 with the offending property in field
  // and the message in msg (both untouched on success). params is unused.
  virtual int32_t Verify(std::string& field, std::string& msg, const std::string& params) = 0;
};

// Companies in insertion order. The look-ups compare whole texts exactly and
// answer the first match. The dividend row list (f_VKGXHLTaxIntf.h) answers
// the same interface id: code that is handed an unknown list checks which
// list it is instead of querying this id.
struct IVKGXHLCompItems : virtual IItems {
  static constexpr TGUID IID = MakeGUID("BA5971F6-E42C-411E-9BB2-D49876D3D2D6");
  using IItems::Add;
  using IItems::GetItem;
  using IItems::SetItem;
  // Null outside 0..Count-1.
  virtual void GetItem(int32_t index, IPtr<IVKGXHLCompItem>& item) = 0;
  // Raises the list's index error outside the list.
  virtual void SetItem(int32_t index, IVKGXHLCompItem* item) = 0;
  virtual int32_t Add(IVKGXHLCompItem* item) = 0;
  virtual int32_t IndexOfGPDM(const std::string& gpdm) = 0;
  virtual void FindByGPDM(const std::string& gpdm, IPtr<IVKGXHLCompItem>& item) = 0;
  virtual int32_t IndexOfWYID(const std::string& wyid) = 0;
  virtual void FindByWYID(const std::string& wyid, IPtr<IVKGXHLCompItem>& item) = 0;
};

// The register's manager: loads, saves, imports, exports and prints the
// companies of the agent that is open. Integer results: 0 success, -1
// failure with the reason in the error object.
struct IVKGXHLCompManager : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("6BCDBF64-495F-4630-9D61-38F8D2B6D272");
  // 1: every company of every agent (a cache, read when it is marked for
  // reading); null when the table cannot be read.
  virtual void GetAllItems(IPtr<IVKGXHLCompItems>& items) = 0;
  // 2: the open agent's valid companies, the same way.
  virtual void GetValidItems(IPtr<IVKGXHLCompItems>& items) = 0;
  virtual void GetColumnInfos(IPtr<IColumnInfos>& infos) = 0;   // 3
  virtual void GetErrorInfo(IPtr<IErrorInfo>& info) = 0;        // 4
  // 5, 6: the cell text of a column (by caption) and its parsing.
  virtual void GetDisplayText(IVKGXHLCompItem* item, const std::string& column,
                              std::string& text) = 0;
  virtual void SetValueFromText(IVKGXHLCompItem* item, const std::string& column,
                                const std::string& text) = 0;
  virtual int32_t Init() = 0;                                   // 7
  virtual void Reset() = 0;                                     // 8
  virtual void NewItem(IPtr<IVKGXHLCompItem>& item) = 0;        // 9
  virtual void NewItems(IPtr<IVKGXHLCompItems>& items) = 0;     // 10
  // 11: the open agent's companies whose name, stock code or taxpayer code
  // contains filter (all of them for an empty filter).
  virtual int32_t LoadObject(IPtr<IVKGXHLCompItems>& items, const std::string& filter,
                             IProgressView* progress) = 0;
  // 12: every item by saveType "SAVETYPE=INSERT;", "SAVETYPE=UPDATE;" or
  // "SAVETYPE=DELETE;"; the summary goes to a ".~tmp" file (code 2).
  virtual int32_t SaveObject(IVKGXHLCompItems* items, const std::string& saveType,
                             IProgressView* progress) = 0;
  virtual int32_t ImportObject(IPtr<IVKGXHLCompItems>& items, IImportInfo* info,
                               IProgressView* progress) = 0;              // 13
  virtual int32_t ExportObject(IExportInfo* info, IProgressView* progress) = 0;  // 14
  virtual int32_t PrintObject(IPrintInfo* info, IProgressView* progress) = 0;    // 15
  virtual bool ExistsGPDM(const std::string& gpdm) = 0;                        // 16
};

}  // namespace tax
