// The tax item (one detail record of the withholding agent), the keyed item
// list and the dataset loader, as the host and the managers reach them.
// Method order is the binding order the host relies on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/f_BusinessIntf.h"
#include "frame/f_ListIntf.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"

namespace tax {

struct INsrItem;
struct IDBQuery;
struct ITaxItems;
struct TPropInfo;

// Resolves a taxpayer id to the taxpayer item of the register (none when absent).
using TGetNsrItemProc = void (*)(const std::string& nsrid, IPtr<INsrItem>& item);

struct ITaxItem : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("0B1083CE-D306-4BB6-9276-0E3BE7233302");
  virtual void GetItemKey(std::string& key) = 0;
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;
  virtual void GetNsrItem(IPtr<INsrItem>& item) = 0;
  virtual std::string GetGH() = 0;
  virtual std::string GetXM() = 0;
  virtual std::string GetZZLX() = 0;
  virtual std::string GetZZHM() = 0;
  virtual std::string GetGZDW() = 0;
  virtual std::string GetGJ() = 0;
  virtual std::string GetNSRID() = 0;
  virtual std::string GetTag() = 0;
  virtual std::string GetSDYF() = 0;
  virtual std::string GetKJYF() = 0;
  virtual rtl::TDateTime GetQSRQ() = 0;
  virtual std::string GetSDXM() = 0;
  virtual rtl::TDateTime GetZZRQ() = 0;
  virtual rtl::Currency GetSRE() = 0;
  virtual rtl::Currency GetAuxAmount1() = 0;
  virtual int32_t GetSJLY() = 0;
  virtual rtl::Currency GetSL() = 0;
  virtual rtl::Currency GetSSKCS() = 0;
  virtual rtl::Currency GetFYKCBZ() = 0;
  virtual rtl::Currency GetSJYNSE() = 0;
  virtual rtl::Currency GetYSBSRE() = 0;
  virtual rtl::Currency GetYSBSE() = 0;
  virtual rtl::Currency GetSJJZE() = 0;
  virtual rtl::Currency GetYJSE() = 0;
  virtual rtl::Currency GetZYKCJZE() = 0;
  virtual rtl::Currency GetZYKCJZE_SX() = 0;
  virtual rtl::Currency GetYNSSDE() = 0;
  virtual rtl::Currency GetYNSE() = 0;
  virtual rtl::Currency GetJMSE() = 0;
  virtual bool GetCanSelectSl() = 0;
  virtual bool GetCanUseXdsl() = 0;
  virtual rtl::Currency GetAuxAmount2() = 0;
  virtual int32_t GetSKFDFS() = 0;
  virtual int32_t GetCBBZ() = 0;
  virtual TGetNsrItemProc GetOnGetNsrItem() = 0;
  virtual std::string GetSDZM() = 0;
  virtual rtl::Currency GetSRE_CJ() = 0;
  virtual rtl::Currency GetSRE_SF() = 0;
  virtual rtl::Currency GetSRE_BHS() = 0;
  virtual double GetGZFDBL() = 0;
  virtual rtl::Currency GetGZFDSE() = 0;
  virtual rtl::Currency GetMSXMHJ() = 0;
  virtual int32_t GetKJYWRID() = 0;
  virtual bool IsNotFGZXJ() = 0;
  virtual void SetNsrItem(INsrItem* item) = 0;
  virtual void SetGH(const std::string& value) = 0;
  virtual void SetXM(const std::string& value) = 0;
  virtual void SetZZLX(const std::string& value) = 0;
  virtual void SetZZHM(const std::string& value) = 0;
  virtual void SetNSRID(const std::string& value) = 0;
  virtual void SetSDYF(const std::string& value) = 0;
  virtual void SetKJYF(const std::string& value) = 0;
  virtual void SetSDXM(const std::string& value) = 0;
  virtual void SetQSRQ(rtl::TDateTime value) = 0;
  virtual void SetZZRQ(rtl::TDateTime value) = 0;
  virtual void SetTag(const std::string& value) = 0;
  virtual void SetSRE(rtl::Currency value) = 0;
  virtual void SetAuxAmount1(rtl::Currency value) = 0;
  virtual void SetSJLY(int32_t value) = 0;
  virtual void SetSL(rtl::Currency value) = 0;
  virtual void SetSSKCS(rtl::Currency value) = 0;
  virtual void SetFYKCBZ(rtl::Currency value) = 0;
  virtual void SetSJYNSE(rtl::Currency value) = 0;
  virtual void SetYSBSRE(rtl::Currency value) = 0;
  virtual void SetYSBSE(rtl::Currency value) = 0;
  virtual void SetSJJZE(rtl::Currency value) = 0;
  virtual void SetYJSE(rtl::Currency value) = 0;
  virtual void SetZYKCJZE(rtl::Currency value) = 0;
  virtual void SetZYKCJZE_SX(rtl::Currency value) = 0;
  virtual void SetYNSSDE(rtl::Currency value) = 0;
  virtual void SetYNSE(rtl::Currency value) = 0;
  virtual void SetJMSE(rtl::Currency value) = 0;
  virtual void SetCanSelectSl(bool value) = 0;
  virtual void SetCanUseXdsl(bool value) = 0;
  virtual void SetAuxAmount2(rtl::Currency value) = 0;
  virtual void SetSKFDFS(int32_t value) = 0;
  virtual void SetCBBZ(int32_t value) = 0;
  virtual void SetOnGetNsrItem(TGetNsrItemProc value) = 0;
  virtual void SetSDZM(const std::string& value) = 0;
  virtual void SetSRE_CJ(rtl::Currency value) = 0;
  virtual void SetSRE_SF(rtl::Currency value) = 0;
  virtual void SetSRE_BHS(rtl::Currency value) = 0;
  virtual void SetGZFDBL(double value) = 0;
  virtual void SetGZFDSE(rtl::Currency value) = 0;
  virtual void SetMSXMHJ(rtl::Currency value) = 0;
  virtual void SetKJYWRID(int32_t value) = 0;
  // The record's check: 0 passed, 1 a hint, -1 refused; field names the property.
  virtual int32_t Verify(std::string& field, const std::string& params) = 0;
  virtual int32_t CalcTax(const std::string& params) = 0;
  virtual int32_t GetSLList(std::string& list, int32_t& index) = 0;
  // The base answer through this binding; a category with a fixed set of
  // deduction standards offers its list through its own item interface.
  virtual int32_t GetFYKCBZList(std::string& list, int32_t& defaultIndex) = 0;
  virtual void Clear(bool clearTag) = 0;
  virtual void ClearTag() = 0;
  virtual void SetTagValue(const std::string& name, const std::string& value) = 0;
  virtual void GetTagValue(const std::string& name, std::string& value) = 0;
  virtual int32_t IndexOfTagName(const std::string& name) = 0;
  virtual void DeleteTagName(const std::string& name) = 0;
  virtual int32_t UpdateBasicData(IPtr<ITaxItems>& items, const std::string& caption) = 0;
  virtual void GetBBLB(std::string& code) = 0;
  virtual void SetBBLB(const std::string& code) = 0;
};

// The item list. The host's item list and this list both answer the item-list
// identifier of IItems; because an interface pointer's address depends on its
// C++ type, the list answers that identifier with its IItems part and has an
// identifier of its own for the whole of ITaxItems.
struct ITaxItems : virtual IItems {
  static constexpr TGUID IID = MakeGUID("7F3C2A61-5B0E-4C3D-9A8E-2D61C0B4E7A9");
  virtual bool GetIsUnique() = 0;
  virtual void GetTaxItem(int32_t index, IPtr<ITaxItem>& item) = 0;
  virtual rtl::Currency GetTotalSRE() = 0;
  virtual rtl::Currency GetTotalSJYNSE() = 0;
  virtual void GetName(std::string& name) = 0;
  virtual void SetTaxItem(int32_t index, ITaxItem* item) = 0;
  virtual void SetIsUnique(bool value) = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void EndUpdate() = 0;
  virtual int32_t IndexOf(ITaxItem* item) = 0;
  virtual int32_t IndexOfKey(const std::string& key) = 0;
  virtual int32_t IndexOfNSRID(const std::string& nsrid) = 0;
  virtual int32_t IndexOfSDXM(const std::string& sdxm, int32_t occurrence) = 0;
  virtual int32_t IndexOfNsrSDXM(const std::string& nsrid, const std::string& sdxm,
                                 int32_t occurrence) = 0;
  virtual int32_t AddTaxItem(ITaxItem* item) = 0;
  virtual void InsertTaxItem(int32_t index, ITaxItem* item) = 0;
  virtual int32_t Remove(ITaxItem* item) = 0;
  virtual int32_t SortBy(const std::string& key1, const std::string& key2, bool ascending,
                         bool sameDirection2) = 0;
};

// Creates the item of a loaded row: 0 and the item, or nonzero and the reason in msg.
using TNewTaxItemEvent = std::function<int32_t(IPtr<ITaxItem>& item, const std::string& sdxm,
                                               const std::string& nsrid, bool checkTaxpayer,
                                               std::string& msg)>;

// The dataset loader: an item list bound to an open query that turns rows
// into items on demand, FetchCount rows at a time.
struct IQueryTaxItems : virtual ITaxItems {
  static constexpr TGUID IID = MakeGUID("56303860-6C0B-45C2-AEB1-FFE047A942F3");
  virtual int32_t GetFetchCount() = 0;
  virtual void GetDataSet(IPtr<IDBQuery>& dataSet) = 0;
  virtual TNewTaxItemEvent GetOnNewTaxItem() = 0;
  virtual void SetFetchCount(int32_t count) = 0;
  virtual void PrepareLoadProps(IDBQuery* dataSet) = 0;
  virtual void SetOnNewTaxItem(TNewTaxItemEvent event) = 0;
  // propList: the item class's published properties (columns map to their
  // positions), or null (columns map by name).
  virtual void SetLoadProps(IDBQuery* dataSet, const std::vector<TPropInfo>* propList,
                            int32_t propCount) = 0;
  virtual void SetTotals(rtl::Currency totalSRE, rtl::Currency totalSJYNSE) = 0;
};

}  // namespace tax
