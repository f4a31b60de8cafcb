// The host's list service and the lists it makes: named class lists (the
// module's service registry among them), string lists, and the item list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/f_Interfaced.h"
#include "frame/f_ListIntf.h"

namespace host {

// Option bits of IListService.NewNamedClassList. The module creates its
// service registry with 389 = kListCaseInsensitive | kListUnique | 128 |
// kListServiceRegistry. Bit 128 and every other bit have no meaning here and
// are ignored; the module only needs exact lookup of the GUID texts it
// registers, which case-insensitive lookup gives as well.
enum : int32_t {
  // IndexOf compares names ASCII case-insensitively (otherwise exactly).
  kListCaseInsensitive = 0x001,
  // AddObject of a name already present replaces that entry's class and
  // answers its index instead of adding a second entry.
  kListUnique = 0x004,
  // The list is a service registry: IServiceFactory.CreateObject looks class
  // keys up in it.
  kListServiceRegistry = 0x100,
};

class THostNamedClassList;

// Weak record of the live service registries: a list enters it when it is
// made and leaves it when it dies, so the factory never reaches a dead list.
class TRegistryTracker {
 public:
  void Add(THostNamedClassList* list);
  void Remove(THostNamedClassList* list);
  // Counted references to the live registries, oldest first.
  std::vector<tax::IPtr<tax::INamedClassList>> Live() const;

 private:
  std::vector<THostNamedClassList*> lists_;
};

// (name, class reference) entries. Index errors answer -1, null or nothing:
// no operation raises.
class THostNamedClassList : public tax::TInterfacedObject, public virtual tax::INamedClassList {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  // Options and tracker are set by the list service before the list is
  // handed out; a tracked list leaves its tracker in Destroy.
  void Setup(int32_t options, std::shared_ptr<TRegistryTracker> tracker);
  int32_t Options() const { return options_; }

  int32_t IndexOf(const std::string& name) override;
  const tax::TClassInfo* GetObject(int32_t index) override;
  void SetObject(int32_t index, const tax::TClassInfo* cls) override;
  int32_t AddObject(const std::string& name, const tax::TClassInfo* cls) override;
  void Delete(int32_t index) override;
  int32_t GetCount() override;
  std::string GetName(int32_t index) override;
  void Destroy() override;

 private:
  bool Valid(int32_t index) const { return index >= 0 && size_t(index) < entries_.size(); }

  int32_t options_ = 0;
  std::shared_ptr<TRegistryTracker> tracker_;
  std::vector<std::pair<std::string, const tax::TClassInfo*>> entries_;
};

// Texts with name=value access. Names compare ASCII case-insensitively, as
// IndexOf does; an index outside the list answers empty text.
class THostStringList : public tax::TInterfacedObject, public virtual tax::IStringList {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  int32_t Add(const std::string& s) override;
  void Clear() override;
  int32_t GetCount() override;
  std::string GetString(int32_t index) override;
  int32_t IndexOf(const std::string& s) override;
  void SetValue(const std::string& name, const std::string& value) override;
  std::string GetValue(const std::string& name) override;
  std::string GetText() override;

 private:
  int32_t IndexOfName(const std::string& name) const;
  std::vector<std::string> strings_;
};

// A list of counted interface references with a change callback. GetItem
// answers null outside the list; SetItem, Delete and Exchange raise
// rtl::EListError there, as the module's own item list does.
class THostItems : public tax::TInterfacedObject, public virtual tax::IItems {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  void GetItem(int32_t index, tax::IPtr<tax::IInterface>& item) override;
  int32_t GetCount() override;
  tax::TItemsNotifyEvent GetOnNotify() override;
  void SetOnNotify(tax::TItemsNotifyEvent event) override;
  void SetItem(int32_t index, tax::IInterface* item) override;
  void BeginUpdate() override;
  void Clear() override;
  void Delete(int32_t index) override;
  void Exchange(int32_t index1, int32_t index2) override;
  int32_t Add(tax::IInterface* item) override;
  void Destroy() override;

 protected:
  // The item at index without a reference of its own; null outside the list.
  tax::IInterface* ItemAt(int32_t index) const {
    return index < 0 || size_t(index) >= items_.size() ? nullptr : items_[size_t(index)].Get();
  }

 private:
  void CheckIndex(int32_t index) const;
  void Notify(tax::IInterface* item, tax::TListNotification action);

  std::vector<tax::IPtr<tax::IInterface>> items_;
  tax::TItemsNotifyEvent onNotify_;
};

// One per host: makes the lists above and keeps weak track of the service
// registries among them.
class THostListService : public tax::TInterfacedObject, public virtual tax::IListService {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  void Create() override;

  int32_t NewNamedClassList(int32_t options, tax::IPtr<tax::INamedClassList>& list) override;
  int32_t NewStringList(tax::IPtr<tax::IStringList>& list) override;

  // The live lists made with kListServiceRegistry, oldest first.
  std::vector<tax::IPtr<tax::INamedClassList>> ServiceRegistries() const;

 private:
  std::shared_ptr<TRegistryTracker> registries_;
};

}  // namespace host
