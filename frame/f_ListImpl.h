// Item lists (TItems behind IItems), the taxpayer query condition
// (TQueryCondition behind IQueryCondition) and the factories of the host's
// small objects.
#pragma once

#include <vector>

#include "frame/f_BusinessImpl.h"
#include "frame/f_ListIntf.h"

namespace tax {

// An ordered list of counted interface references that reports each change
// to its callback.
class TInternalList {
 public:
  ~TInternalList() { Clear(); }
  size_t Count() const { return items_.size(); }
  IInterface* At(size_t i) const { return items_[i].Get(); }
  size_t Add(IInterface* item);
  void Put(size_t i, IInterface* item);
  void Delete(size_t i);
  void Exchange(size_t a, size_t b);
  void Clear();

  TItemsNotifyEvent OnNotify;

 private:
  void Notify(IInterface* item, TListNotification action) {
    if (OnNotify) OnNotify.Code(OnNotify.Context, item, action);
  }
  std::vector<IPtr<IInterface>> items_;
};

class TItems : public TInterfacedObject, public virtual IItems {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Destroy() override;

  // IItems
  void GetItem(int32_t index, IPtr<IInterface>& item) override;
  int32_t GetCount() override { return static_cast<int32_t>(FList.Count()); }
  TItemsNotifyEvent GetOnNotify() override { return FList.OnNotify; }
  void SetOnNotify(TItemsNotifyEvent event) override { FList.OnNotify = event; }
  // Raise rtl::EListError for an index outside the list.
  void SetItem(int32_t index, IInterface* item) override;
  void BeginUpdate() override {}
  void Clear() override { FList.Clear(); }
  void Delete(int32_t index) override;
  void Exchange(int32_t index1, int32_t index2) override;
  int32_t Add(IInterface* item) override { return static_cast<int32_t>(FList.Add(item)); }

 protected:
  void CheckIndex(int32_t index) const;
  TInternalList FList;
};

class TQueryCondition : public TBusinessObject, public virtual IQueryCondition {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();

  void Create() override;

  std::string GetGH() override { return FGH; }
  std::string GetXM() override { return FXM; }
  std::string GetZZLX() override { return FZZLX; }
  std::string GetZZHM() override { return FZZHM; }
  std::string GetGJ() override { return FGJ; }
  std::string GetTag() override { return FTag; }
  bool GetPreciseQuery() override { return FPreciseQuery; }
  int32_t GetNSRZT() override { return FNSRZT; }
  TTriState GetNsrFlag1() override { return FNsrFlag1; }
  TTriState GetNsrFlag2() override { return FNsrFlag2; }
  TTriState GetNsrFlag3() override { return FNsrFlag3; }
  TTriState GetNsrFlag4() override { return FNsrFlag4; }
  TTriState GetZZLXGroup() override { return FZZLXGroup; }
  std::string GetBMID() override { return FBMID; }
  int32_t GetXB() override { return FXB; }
  int32_t GetAGE_Q() override { return FAGE_Q; }
  int32_t GetAGE_Z() override { return FAGE_Z; }
  std::string GetGH_Q() override { return FGH_Q; }
  std::string GetGH_Z() override { return FGH_Z; }
  void SetGH(const std::string& v) override { FGH = v; }
  void SetXM(const std::string& v) override { FXM = v; }
  void SetZZLX(const std::string& v) override { FZZLX = v; }
  void SetZZHM(const std::string& v) override { FZZHM = v; }
  void SetGJ(const std::string& v) override { FGJ = v; }
  void SetTag(const std::string& v) override { FTag = v; }
  void SetPreciseQuery(bool v) override { FPreciseQuery = v; }
  void SetNSRZT(int32_t v) override { FNSRZT = v; }
  void SetNsrFlag1(TTriState v) override { FNsrFlag1 = v; }
  void SetNsrFlag2(TTriState v) override { FNsrFlag2 = v; }
  void SetNsrFlag3(TTriState v) override { FNsrFlag3 = v; }
  void SetNsrFlag4(TTriState v) override { FNsrFlag4 = v; }
  void SetZZLXGroup(TTriState v) override { FZZLXGroup = v; }
  void SetBMID(const std::string& v) override { FBMID = v; }
  void SetXB(int32_t v) override { FXB = v; }
  void SetAGE_Q(int32_t v) override { FAGE_Q = v; }
  void SetAGE_Z(int32_t v) override { FAGE_Z = v; }
  void SetGH_Q(const std::string& v) override { FGH_Q = v; }
  void SetGH_Z(const std::string& v) override { FGH_Z = v; }
  // Resets every condition but the category code LBBH.
  void Clear() override;
  std::string GetLBBH() override { return FLBBH; }
  void SetLBBH(const std::string& v) override { FLBBH = v; }
  uint8_t GetSFWJR() override { return FSFWJR; }
  void SetSFWJR(uint8_t v) override { FSFWJR = v; }

 protected:
  std::string FGH, FGH_Q, FGH_Z, FXM, FZZLX, FZZHM;
  bool FPreciseQuery = false;
  std::string FGJ, FTag, FLBBH;
  int32_t FNSRZT = -1;
  TTriState FNsrFlag1 = tsAll, FNsrFlag2 = tsAll, FNsrFlag3 = tsAll, FNsrFlag4 = tsAll;
  TTriState FZZLXGroup = tsAll;
  std::string FBMID;
  int32_t FXB = -1;
  int32_t FAGE_Q = 0;
  int32_t FAGE_Z = 300;
  uint8_t FSFWJR = 255;
};

// ---------------------------------------------------------------- host objects
// Each result is a counted reference owned by the caller.

// Through the host routines "NewErrorInfo" and "NewPrintInfo", found once
// with IServiceFactory.GetProc and kept; raises when the host has none.
void NewErrorInfo(IPtr<IErrorInfo>& error);
void NewPrintInfo(IPtr<IPrintInfo>& info);
// Through IServiceFactory.CreateObject; null when the factory answers false.
void NewItems(IPtr<IItems>& items);
void NewPageInfo(IPtr<IPageInfo>& info);
void NewHostInfoObject(IPtr<IHostInfo>& obj);
void NewItemHolder(IPtr<IItemHolder>& obj);

// Forgets the kept host routines (module unload).
void ListUnitUnload();

}  // namespace tax
