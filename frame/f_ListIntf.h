// The host's list service and the lists it makes, the item list IItems and
// the page information.
#pragma once

#include "frame/f_CommonIntf.h"

namespace tax {

// A list of (name, class reference) entries: the module's service registry.
struct INamedClassList : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("ACECE3F8-6741-448E-84C5-95AE63FE9EA5");
  virtual int32_t IndexOf(const std::string& name) = 0;  // -1 when absent
  virtual const TClassInfo* GetObject(int32_t index) = 0;
  virtual void SetObject(int32_t index, const TClassInfo* cls) = 0;
  virtual int32_t AddObject(const std::string& name, const TClassInfo* cls) = 0;
  virtual void Delete(int32_t index) = 0;
  virtual int32_t GetCount() = 0;
  virtual std::string GetName(int32_t index) = 0;
};

// A list of texts with name=value access.
struct IStringList : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("913D1C09-6E95-4596-B8AA-6B31545A83E3");
  virtual int32_t Add(const std::string& s) = 0;
  virtual void Clear() = 0;
  virtual int32_t GetCount() = 0;
  virtual std::string GetString(int32_t index) = 0;
  virtual int32_t IndexOf(const std::string& s) = 0;
  // Sets the value of the entry "name=..." (added when absent).
  virtual void SetValue(const std::string& name, const std::string& value) = 0;
  virtual std::string GetValue(const std::string& name) = 0;
  // All entries joined by line breaks.
  virtual std::string GetText() = 0;
};

struct IListService : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("5F53E972-94AA-4833-A446-8FD48D512249");
  // Options is a bit set of the host's: the module passes 389 for its registry.
  virtual int32_t NewNamedClassList(int32_t options, IPtr<INamedClassList>& list) = 0;
  virtual int32_t NewStringList(IPtr<IStringList>& list) = 0;
};

// Kinds of change reported by a list's change callback.
enum class TListNotification { Added = 0, Extracted = 1, Deleted = 2 };

// The change callback of an item list: code and context, called with the
// item concerned and the kind of change.
struct TItemsNotifyEvent {
  void (*Code)(void* context, IInterface* item, TListNotification action) = nullptr;
  void* Context = nullptr;
  explicit operator bool() const { return Code != nullptr; }
};

struct IItems : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("0D9245BA-BE8E-4BD3-A675-9062D92C523F");
  virtual void GetItem(int32_t index, IPtr<IInterface>& item) = 0;  // null outside the list
  virtual int32_t GetCount() = 0;
  virtual TItemsNotifyEvent GetOnNotify() = 0;
  virtual void SetOnNotify(TItemsNotifyEvent event) = 0;
  virtual void SetItem(int32_t index, IInterface* item) = 0;  // raises outside the list
  virtual void BeginUpdate() = 0;
  virtual void Clear() = 0;
  virtual void Delete(int32_t index) = 0;                     // raises outside the list
  virtual void Exchange(int32_t index1, int32_t index2) = 0;  // raises outside the list
  virtual int32_t Add(IInterface* item) = 0;
};

// The host's page information (paging of a long list on screen).
struct IPageInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("C212DB2E-E0F7-48E7-8C73-B67C657D6778");
  // Binds the two lists a page shows; fetchCount is the rows per step of the
  // first. 0 when bound.
  virtual int32_t Bind(IItems* items1, IItems* items2, int32_t fetchCount) = 0;
  virtual void GetItems1(IPtr<IItems>& items) = 0;
  virtual void GetItems2(IPtr<IItems>& items) = 0;
  virtual void SetPageIndex(int32_t index) = 0;
  virtual int32_t GetPageIndex() = 0;
  virtual void SetPageSize(int32_t size) = 0;
  virtual int32_t GetPageSize() = 0;
};

// The host information object that a print passes on. The module calls none
// of its operations; it only hands the object back to the host.
struct IHostInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("56B7423F-4B0F-4D90-98AF-FC5B2749739E");
};

// Holds the item list that a manager hands it (a tax-item list).
struct IItemHolder : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("06DAD754-41BD-4A19-B6E8-EBA7A050950F");
  virtual void SetItems(IInterface* items) = 0;
  virtual void GetItems(IPtr<IInterface>& items) = 0;
};

}  // namespace tax
