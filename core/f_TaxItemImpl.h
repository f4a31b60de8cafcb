// The tax item (TTaxItem), the keyed tax-item list (TTaxItems), the column
// map of a loaded query (TLoadProps) and the dataset loader that turns the
// rows of an open query into items on demand (TQueryTaxItems).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/f_TaxItemIntf.h"
#include "frame/f_BusinessImpl.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"

namespace tax {

// ---------------------------------------------------------------- TTaxItem

// A record's error object, made by the host when it is first used: most
// records of a loaded month never report anything, and an object of its own
// per record is a good share of the month's memory. Raises
// "创建税项的错误信息对象失败！" when the host makes none.
class TLazyErrorInfo {
 public:
  IErrorInfo* Get() {
    if (!FInfo) Make();
    return FInfo.Get();
  }
  IErrorInfo* operator->() { return Get(); }
  IPtr<IErrorInfo> Ptr() {
    Get();
    return FInfo;
  }
  // Whether the object was made (one never made holds no error).
  bool Made() const { return static_cast<bool>(FInfo); }

 private:
  void Make();
  IPtr<IErrorInfo> FInfo;
};

// One detail record: the income of one taxpayer under one income item for
// one income period, the amounts its tax is computed from and the tax.
// Every income category derives its item class from it.
class TTaxItem : public TBusinessObject, public virtual ITaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // KJYWRID, GH, XM, ZZLX, ZZHM, GJ, GZDW, NSRID, SDXM, SDZM, QSRQ, ZZRQ,
  // SDYF, KJYF, SRE, SRE_CJ, SRE_SF, SRE_BHS, SKFDFS, GZFDBL, GZFDSE, SJJZE,
  // ZYKCJZE, ZYKCJZE_SX, FYKCBZ, YNSSDE, MSXMHJ, SL, SSKCS, YNSE, JMSE, YJSE,
  // YSBSE, SJYNSE, YSBSRE, CanSelectSl, CanUseXdsl, SJLY, GXBZ, CBBZ, XZCS,
  // Tag, BBLB. GJ and GZDW are read only; the taxpayer-derived values and
  // BBLB go through their accessors.
  static const TPropList* Props();

  // Base construction (the host error object is made on first use), FYKCBZ := the host's base
  // deduction standard, NsrItemFetched False, RequireNonZeroIncome True.
  void Create() override;

  // ---- the virtual operations, in slot order
  // NSRID_SDXM_QSRQ_ZZRQ with the dates as "yyyymmdd".
  void GetItemKey(std::string& key) override;
  // The caption of the income in check messages: "收入额" here.
  virtual void GetSRECaption(std::string& caption);
  // True: a wage-family item (the non-wage incomes answer False).
  bool IsNotFGZXJ() override;
  // The shared checks, in order; the first that fails sets the error object
  // and Field and answers -1. 1 for the donation hint, else 0.
  int32_t Verify(std::string& field, const std::string& params) override;
  // The seven computations, one per tax-bearing method; here they do
  // nothing and answer 0.
  virtual int32_t CalcTax_HS(const std::string& params);
  virtual int32_t CalcTax_BHS(const std::string& params);
  virtual int32_t CalcTax_SFSR(const std::string& params);
  virtual int32_t CalcTax_YNSE(const std::string& params);
  virtual int32_t CalcTax_DEFD(const std::string& params);
  virtual int32_t CalcTax_BLFD(const std::string& params);
  virtual int32_t CalcTax_FDCGYJZGSK(const std::string& params);
  // The computation of the item's SKFDFS; -1 when SKFDFS names no method.
  int32_t CalcTax(const std::string& params) override;
  // 0 and nothing set here; rate categories list their selectable rates.
  int32_t GetSLList(std::string& list, int32_t& index) override;
  // Empties the error object, SDXM, the amounts of the computation and the
  // callback; SKFDFS := the tax-inclusive method; Tag only with clearTag.
  void Clear(bool clearTag) override;
  // Refreshes the item from basic-data items; 0 and nothing here.
  int32_t UpdateBasicData(IPtr<ITaxItems>& items, const std::string& caption) override;
  // Every writable published property the source has, then its taxpayer.
  void AssignFrom(IBusinessObject* source) override;

  // ---- ITaxItem
  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = FErrorInfo.Ptr(); }
  // The held taxpayer; asks OnGetNsrItem once while none is held.
  void GetNsrItem(IPtr<INsrItem>& item) final;
  std::string GetGH() override;
  std::string GetXM() override;
  std::string GetZZLX() override;
  std::string GetZZHM() override;
  std::string GetGZDW() override;
  std::string GetGJ() override;
  std::string GetNSRID() override;
  std::string GetTag() final { return FTag; }
  std::string GetSDYF() override { return FSDYF; }
  std::string GetKJYF() override { return FKJYF; }
  rtl::TDateTime GetQSRQ() override { return FQSRQ; }
  std::string GetSDXM() override { return FSDXM; }
  rtl::TDateTime GetZZRQ() override { return FZZRQ; }
  rtl::Currency GetSRE() override { return FSRE; }
  rtl::Currency GetAuxAmount1() override { return FAuxAmount1; }
  int32_t GetSJLY() override { return FSJLY; }
  rtl::Currency GetSL() override { return FSL; }
  rtl::Currency GetSSKCS() override { return FSSKCS; }
  rtl::Currency GetFYKCBZ() override { return FFYKCBZ; }
  rtl::Currency GetSJYNSE() override { return FSJYNSE; }
  rtl::Currency GetYSBSRE() override { return FYSBSRE; }
  rtl::Currency GetYSBSE() override { return FYSBSE; }
  rtl::Currency GetSJJZE() override { return FSJJZE; }
  rtl::Currency GetYJSE() override { return FYJSE; }
  rtl::Currency GetZYKCJZE() override { return FZYKCJZE; }
  rtl::Currency GetZYKCJZE_SX() override { return FZYKCJZE_SX; }
  rtl::Currency GetYNSSDE() override { return FYNSSDE; }
  rtl::Currency GetYNSE() override { return FYNSE; }
  rtl::Currency GetJMSE() override { return FJMSE; }
  bool GetCanSelectSl() override { return FCanSelectSl; }
  bool GetCanUseXdsl() override { return FCanUseXdsl; }
  rtl::Currency GetAuxAmount2() override { return FAuxAmount2; }
  int32_t GetSKFDFS() override { return FSKFDFS; }
  int32_t GetCBBZ() override { return FCBBZ; }
  TGetNsrItemProc GetOnGetNsrItem() override { return FOnGetNsrItem; }
  std::string GetSDZM() override { return FSDZM; }
  rtl::Currency GetSRE_CJ() override { return FSRE_CJ; }
  rtl::Currency GetSRE_SF() override { return FSRE_SF; }
  rtl::Currency GetSRE_BHS() override { return FSRE_BHS; }
  double GetGZFDBL() override { return FGZFDBL; }
  rtl::Currency GetGZFDSE() override { return FGZFDSE; }
  rtl::Currency GetMSXMHJ() override { return FMSXMHJ; }
  int32_t GetKJYWRID() override { return FKJYWRID; }
  // Stores the taxpayer; none also lets the next read ask the callback again.
  void SetNsrItem(INsrItem* item) override;
  // The setters of the taxpayer-derived values only store: a stored value
  // shows while no taxpayer item is available.
  void SetGH(const std::string& value) override { FGH = value; }
  void SetXM(const std::string& value) override { FXM = value; }
  void SetZZLX(const std::string& value) override { FZZLX = value; }
  void SetZZHM(const std::string& value) override { FZZHM = value; }
  // A changed id drops a held taxpayer of another id (letter case aside).
  void SetNSRID(const std::string& value) override;
  void SetSDYF(const std::string& value) override { FSDYF = value; }
  void SetKJYF(const std::string& value) override { FKJYF = value; }
  void SetSDXM(const std::string& value) override { FSDXM = value; }
  void SetQSRQ(rtl::TDateTime value) override { FQSRQ = value; }
  void SetZZRQ(rtl::TDateTime value) override { FZZRQ = value; }
  void SetTag(const std::string& value) final { FTag = value; }
  void SetSRE(rtl::Currency value) override { FSRE = value; }
  void SetAuxAmount1(rtl::Currency value) override { FAuxAmount1 = value; }
  void SetSJLY(int32_t value) override { FSJLY = value; }
  void SetSL(rtl::Currency value) override { FSL = value; }
  void SetSSKCS(rtl::Currency value) override { FSSKCS = value; }
  void SetFYKCBZ(rtl::Currency value) override { FFYKCBZ = value; }
  void SetSJYNSE(rtl::Currency value) override { FSJYNSE = value; }
  void SetYSBSRE(rtl::Currency value) override { FYSBSRE = value; }
  void SetYSBSE(rtl::Currency value) override { FYSBSE = value; }
  void SetSJJZE(rtl::Currency value) override { FSJJZE = value; }
  void SetYJSE(rtl::Currency value) override { FYJSE = value; }
  void SetZYKCJZE(rtl::Currency value) override { FZYKCJZE = value; }
  void SetZYKCJZE_SX(rtl::Currency value) override { FZYKCJZE_SX = value; }
  void SetYNSSDE(rtl::Currency value) override { FYNSSDE = value; }
  void SetYNSE(rtl::Currency value) override { FYNSE = value; }
  void SetJMSE(rtl::Currency value) override { FJMSE = value; }
  void SetCanSelectSl(bool value) override { FCanSelectSl = value; }
  void SetCanUseXdsl(bool value) override { FCanUseXdsl = value; }
  void SetAuxAmount2(rtl::Currency value) override { FAuxAmount2 = value; }
  void SetSKFDFS(int32_t value) override { FSKFDFS = value; }
  void SetCBBZ(int32_t value) override { FCBBZ = value; }
  void SetOnGetNsrItem(TGetNsrItemProc value) override { FOnGetNsrItem = value; }
  void SetSDZM(const std::string& value) override { FSDZM = value; }
  void SetSRE_CJ(rtl::Currency value) override { FSRE_CJ = value; }
  void SetSRE_SF(rtl::Currency value) override { FSRE_SF = value; }
  void SetSRE_BHS(rtl::Currency value) override { FSRE_BHS = value; }
  void SetGZFDBL(double value) override { FGZFDBL = value; }
  void SetGZFDSE(rtl::Currency value) override { FGZFDSE = value; }
  void SetMSXMHJ(rtl::Currency value) override { FMSXMHJ = value; }
  void SetKJYWRID(int32_t value) override { FKJYWRID = value; }
  // Final: through the ITaxItem binding every item gives the base answer (0,
  // neither output set). C++ binds an interface method by name and
  // signature, so a category that overrode this method would change the
  // ITaxItem slot for every caller; a category with a fixed set of
  // deduction standards instead declares a method of another name in its
  // own item interface (which extends ITaxItem) and answers its list there.
  int32_t GetFYKCBZList(std::string& list, int32_t& defaultIndex) final;
  void ClearTag() override { FTag.clear(); }
  // The Tag helpers work through the host's parameter-text functions.
  void SetTagValue(const std::string& name, const std::string& value) override;
  void GetTagValue(const std::string& name, std::string& value) override;
  // The host's answer for name in Tag (nonzero when present).
  int32_t IndexOfTagName(const std::string& name) override;
  void DeleteTagName(const std::string& name) override;
  // The stored report code, derived once from SDXM while it is empty.
  void GetBBLB(std::string& code) override;
  void SetBBLB(const std::string& code) override { FBBLB = code; }

  // ---- outside the interface
  // The Tag text itself of an item of this module (GetTag and SetTag read
  // and write it and nothing else), null for any other item: a save that
  // reads and rewrites every item's Tag needs no copy of it either way.
  static std::string* OwnTag(ITaxItem* item);
  // NSRID_SDXM_QSRQ_ZZRQ, the dates as "yyyymmdd" or, with hyphenDates, as
  // "yyyy-mm-dd".
  void BuildItemKey(std::string& key, bool hyphenDates);
  // Whether the "COL_USERCHANGE" value of tagText contains propName
  // (case-sensitive substring). A failure is logged and answers False.
  static bool UserChangeProp(const std::string& tagText, const std::string& propName);
  // ZYKCJZE_SX := 30 % of (YNSSDE + ZYKCJZE), stored to four decimals, ties to even.
  void CalcZYKCJZE_SX();

  bool GetRequireNonZeroIncome() const { return FRequireNonZeroIncome; }
  void SetRequireNonZeroIncome(bool value) { FRequireNonZeroIncome = value; }
  bool GetNsrItemFetched() const { return FNsrItemFetched; }
  int32_t GetGXBZ() const { return FGXBZ; }
  void SetGXBZ(int32_t value) { FGXBZ = value; }
  int32_t GetXZCS() const { return FXZCS; }
  void SetXZCS(int32_t value) { FXZCS = value; }

 protected:
  // The texts that are mostly short or empty are kept as short texts.
  int32_t FKJYWRID = 0;
  TLazyErrorInfo FErrorInfo;
  IPtr<INsrItem> FNsrItem;
  rtl::TShortText FGH;
  rtl::TShortText FXM;
  rtl::TShortText FZZLX;
  rtl::TShortText FZZHM;
  rtl::TShortText FNSRID;
  std::string FSDXM;
  rtl::TShortText FSDZM;
  rtl::TDateTime FQSRQ = 0;
  rtl::TDateTime FZZRQ = 0;
  std::string FSDYF;
  rtl::TShortText FKJYF;
  rtl::Currency FSRE;
  rtl::Currency FAuxAmount1;
  rtl::Currency FSJJZE;
  rtl::Currency FZYKCJZE;
  rtl::Currency FZYKCJZE_SX;
  rtl::Currency FFYKCBZ;
  rtl::Currency FYNSSDE;
  rtl::Currency FSL;
  rtl::Currency FSSKCS;
  rtl::Currency FYNSE;
  rtl::Currency FJMSE;
  rtl::Currency FYJSE;
  rtl::Currency FYSBSE;
  rtl::Currency FSJYNSE;
  rtl::Currency FYSBSRE;
  bool FCanSelectSl = false;
  bool FCanUseXdsl = false;
  int32_t FSJLY = 0;
  std::string FTag;
  int32_t FSKFDFS = 0;
  rtl::Currency FAuxAmount2;
  int32_t FGXBZ = 0;
  int32_t FCBBZ = 0;
  int32_t FXZCS = 0;
  bool FNsrItemFetched = false;
  bool FRequireNonZeroIncome = false;
  TGetNsrItemProc FOnGetNsrItem = nullptr;
  double FGZFDBL = 0;
  rtl::Currency FSRE_SF;
  rtl::Currency FGZFDSE;
  rtl::Currency FSRE_CJ;
  rtl::Currency FSRE_BHS;
  rtl::Currency FMSXMHJ;
  rtl::TShortText FBBLB;

 private:
  // The taxpayer as GetNsrItem gives it, for the derived getters: held by
  // the item, so read without a reference of its own (the two atomic counts
  // would cost more than the text a save or a list reads from it).
  INsrItem* Taxpayer();
  // The checks of Verify without the guard.
  int32_t DoVerify(std::string& field);
};

// ---------------------------------------------------------------- TTaxItems

// One entry of a tax-item list: the item's key taken when it was added
// (empty for one inserted into a list that is not unique), the item, and in
// a unique list the NSRID it was filed under.
// The two texts are short texts: a list of a month holds one entry per record.
struct TTaxItemRec {
  rtl::TShortText Key;
  IPtr<ITaxItem> Item;
  rtl::TShortText NSRID;
};

// Positions of list entries by a text of each entry, ASCII case not
// counted; a text filed again points to the position filed last. A slot
// holds only the text's hash and the position: the texts stay with the
// entries, so filing an item copies no text and allocates nothing but an
// occasional larger slot table.
class TTextIndex {
 public:
  void Clear();
  void Reserve(size_t count);
  // Files the positions first .. last - 1 under their texts, one after the
  // other. textOf(position) gives the text filed for a position; a position
  // the caller no longer holds gives an empty text. The slot of a position
  // some places ahead is fetched from memory while the current one is filed:
  // the table of a large list does not fit the caches, and each text lands
  // in a slot of its own.
  template <class TextOf>
  void PutRange(int32_t first, int32_t last, TextOf textOf) {
    if (last <= first) return;
    Reserve(count_ + static_cast<size_t>(last - first));
    constexpr int32_t kAhead = 16;
    // The hashes of a stretch of positions at a time, on the stack: a list
    // searched after every add files one position per lookup, and a block
    // of memory for it would cost more than the filing.
    constexpr int32_t kStretch = 512;
    uint32_t hashes[kStretch];
    const size_t mask = slots_.size() - 1;
    for (int32_t from = first; from < last;) {
      const int32_t to = last - from > kStretch ? from + kStretch : last;
      for (int32_t p = from; p < to; ++p) hashes[p - from] = Hash(textOf(p));
      for (int32_t p = from; p < to; ++p) {
        const int32_t k = p - from;
        if (p + kAhead < to) __builtin_prefetch(&slots_[hashes[k + kAhead] & mask], 1);
        PutHashed(textOf(p), hashes[k], p, textOf);
      }
      from = to;
    }
  }
  template <class TextOf>
  int32_t Find(std::string_view text, TextOf textOf) const {
    if (count_ == 0) return -1;
    const uint32_t hash = Hash(text);
    for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const TSlot& slot = slots_[i];
      if (slot.Position < 0) return -1;
      if (slot.Hash == hash && SameText(textOf(slot.Position), text)) return slot.Position;
    }
  }

 private:
  // Files one position under text, whose hash is given.
  template <class TextOf>
  void PutHashed(std::string_view text, uint32_t hash, int32_t position, TextOf textOf) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      TSlot& slot = slots_[i];
      if (slot.Position < 0) {
        slot = {hash, position};
        ++count_;
        return;
      }
      if (slot.Hash == hash && SameText(textOf(slot.Position), text)) {
        slot.Position = position;
        return;
      }
    }
  }
  struct TSlot {
    uint32_t Hash;
    int32_t Position;  // -1: empty
  };
  static uint32_t Hash(std::string_view text);
  static bool SameText(std::string_view a, std::string_view b);
  void Grow();

  std::vector<TSlot> slots_;
  size_t count_ = 0;
};

// An ordered list of tax items with an optional uniqueness rule on the item
// key, hashed lookups by key and by NSRID, running totals of SRE and SJYNSE,
// linear lookups by income item and a sort by any published property.
//
// Structural changes (Clear, Delete, Exchange, InsertTaxItem, SetIsUnique,
// SortBy) mark the list dirty; a unique list rebuilds its hashes and totals
// in one pass before the next keyed lookup or total. Index errors raise
// rtl::EListError; an object that is no tax item raises rtl::Exception.
class TTaxItems : public TInterfacedObject, public virtual ITaxItems {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // Empty, unique, totals kept, not dirty.
  void Create() override;
  void Destroy() override;

  // ---- IItems
  // Answers the item as a plain interface reference; raises outside the list.
  void GetItem(int32_t index, IPtr<IInterface>& item) override;
  int32_t GetCount() override { return HeldCount(); }
  TItemsNotifyEvent GetOnNotify() override { return FOnNotify; }
  void SetOnNotify(TItemsNotifyEvent event) override { FOnNotify = event; }
  void SetItem(int32_t index, IInterface* item) override;
  void BeginUpdate() override {}
  void Clear() override;
  void Delete(int32_t index) override;
  void Exchange(int32_t index1, int32_t index2) override;
  int32_t Add(IInterface* item) override;

  // ---- ITaxItems
  bool GetIsUnique() override { return FIsUnique; }
  void GetTaxItem(int32_t index, IPtr<ITaxItem>& item) override;
  rtl::Currency GetTotalSRE() override;
  rtl::Currency GetTotalSJYNSE() override;
  void GetName(std::string& name) override { name = FName; }
  // Replaces the item of an entry; the entry keeps its key, and the hashes,
  // the totals and the dirty mark stay as they are.
  void SetTaxItem(int32_t index, ITaxItem* item) override;
  // Raises "在列表中有数据时不能设置IsUnique！" for a change while entries are held.
  void SetIsUnique(bool value) override;
  void SetName(const std::string& name) override { FName = name; }
  void EndUpdate() override {}
  int32_t IndexOf(ITaxItem* item) override;
  int32_t IndexOfKey(const std::string& key) override;
  int32_t IndexOfNSRID(const std::string& nsrid) override;
  int32_t IndexOfSDXM(const std::string& sdxm, int32_t occurrence) override;
  int32_t IndexOfNsrSDXM(const std::string& nsrid, const std::string& sdxm,
                         int32_t occurrence) override;
  // Appends (a present key too) and answers the new index.
  int32_t AddTaxItem(ITaxItem* item) override;
  // A unique list inserts nothing for a present key; the list is dirty after.
  void InsertTaxItem(int32_t index, ITaxItem* item) override;
  int32_t Remove(ITaxItem* item) override;
  // 0 when sorted by key1 (then key2), -1 when refused or failed.
  int32_t SortBy(const std::string& key1, const std::string& key2, bool ascending,
                 bool sameDirection2) override;

  // ---- outside the interface
  // The first and the last item, or none for an empty list.
  virtual IPtr<ITaxItem> GetFirst();
  virtual IPtr<ITaxItem> GetLast();
  bool GetKeepTotals() const { return FKeepTotals; }
  void SetKeepTotals(bool value) { FKeepTotals = value; }
  // The number of entries held (a dataset loader may report more rows).
  int32_t HeldCount() const { return static_cast<int32_t>(FEntries.size()); }
  // Room for count more entries, for a caller that knows how many it adds
  // (growing at least twofold, so that many small additions stay linear).
  void ReserveMore(size_t count) {
    const size_t need = FEntries.size() + count;
    if (need > FEntries.capacity()) FEntries.reserve(std::max(need, 2 * FEntries.capacity()));
  }

 protected:
  // Refills the hashes and the totals of a dirty unique list.
  virtual void Rebuild();
  // Totals given from outside (the dataset loader's month sums): answered
  // as they are through rebuilds until entries are added to or removed from
  // the list by Clear, Delete, InsertTaxItem or SetIsUnique.
  void SetFixedTotals(rtl::Currency totalSRE, rtl::Currency totalSJYNSE);
  void CheckIndex(int32_t index) const;
  void Notify(ITaxItem* item, TListNotification action);

  bool FIsUnique = false;
  bool FCaseSensitive = false;
  // Key (NSRID), case not counted, to the index of the entry added last with it.
  TTextIndex FKeyHash;
  TTextIndex FNsrHash;
  // The entries [0, FFiled) are in both hashes; the ones appended since are
  // filed, in order and under the texts taken when they were added, before
  // the next keyed lookup: a list that is filled and never searched (a
  // month's records loaded for the list) builds no hashes at all.
  size_t FFiled = 0;
  // Where AddTaxItem has an item write its key before the entry takes a copy.
  std::string FKeyBuffer;
  bool FDirty = false;
  bool FKeepTotals = false;
  bool FTotalsFixed = false;
  rtl::Currency FTotalSRE;
  rtl::Currency FTotalSJYNSE;
  std::string FName;
  std::vector<TTaxItemRec> FEntries;
  TItemsNotifyEvent FOnNotify;

 private:
  // Membership changed: fixed totals no longer describe the list.
  void MembershipChanged();
  // Brings the hashes of a unique list up to date for a keyed lookup.
  void FileEntries();
};

// ---------------------------------------------------------------- TLoadProps

// The column map of a bound query: per column the published property that
// receives its value, as a position in the item class's property list when
// one is given, otherwise as a name. Values travel as text.
class TLoadProps {
 public:
  TLoadProps(const TPropList* propList, int32_t propCount);

  // Empties the map and makes count unmapped columns.
  void SetFieldCount(int32_t count);
  // Maps column to the property name (the first property of that name, case
  // not counted, when a property list is given; unmapped when it has none).
  void SetField(int32_t column, const std::string& name);
  // Copies the text of the column of the current row into the item's
  // property; an unmapped column (or one outside the map) copies nothing.
  void CopyField(int32_t column, IBusinessObject* item, IDBQuery* dataSet);
  void CopyField(int32_t column, IBusinessObject* item, IDBFields* fields);

  int32_t FieldCount() const;
  const TPropList* PropList() const { return FPropList; }
  // The property a column is mapped to; empty when unmapped.
  std::string MappedName(int32_t column) const;

 private:
  const TPropList* FPropList;
  int32_t FPropCount;
  std::vector<std::string> FNames;
  std::vector<int32_t> FPropIndexes;
};

// ---------------------------------------------------------------- TQueryTaxItems

// A tax-item list bound to an open query of the host database: it reports
// the query's row count as its count and turns rows into items only when
// they are asked for, FetchCount rows at a time, in query order, through the
// owning manager's OnNewTaxItem event.
class TQueryTaxItems : public TTaxItems, public virtual IQueryTaxItems {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // A new loader over the manager's column configuration; a FetchCount
  // below 1 is taken as 1 (a step of no rows would never advance).
  static IPtr<IQueryTaxItems> CreateLoader(IColumnInfos* columnInfos, int32_t fetchCount);

  // No column configuration, FetchCount 1.
  void Create() override;
  // The base list, then the column configuration and FetchCount.
  virtual void Create(IColumnInfos* columnInfos, int32_t fetchCount);
  void Destroy() override;

  // While a query is bound and open its row count; otherwise the items held.
  int32_t GetCount() override;
  // Loads rows up to index when needed; none at or beyond the row count.
  // The failures of a row load are raised with their messages.
  void GetTaxItem(int32_t index, IPtr<ITaxItem>& item) override;
  void SetTaxItem(int32_t index, ITaxItem* item) override;
  // The base Clear, then the bound query is closed and let go.
  void Clear() override;

  // ---- IQueryTaxItems
  int32_t GetFetchCount() override { return FFetchCount; }
  void GetDataSet(IPtr<IDBQuery>& dataSet) override { dataSet = FDataSet; }
  TNewTaxItemEvent GetOnNewTaxItem() override { return FOnNewTaxItem; }
  void SetFetchCount(int32_t count) override;
  // Binds another query: clears the list and maps the query's columns.
  void PrepareLoadProps(IDBQuery* dataSet) override;
  void SetOnNewTaxItem(TNewTaxItemEvent event) override { FOnNewTaxItem = std::move(event); }
  // A new column map for the query (bound when it is another one); loading
  // no longer changes the totals, which the caller sets with SetTotals.
  void SetLoadProps(IDBQuery* dataSet, const TPropList* propList, int32_t propCount) override;
  // The month totals of the bound query; they stay the list's totals while
  // rows are loaded lazily.
  void SetTotals(rtl::Currency totalSRE, rtl::Currency totalSJYNSE) override;

  IColumnInfos* ColumnInfos() const { return FColumnInfos.Get(); }
  const TLoadProps* LoadProps() const { return FLoadProps.get(); }

 protected:
  // Turns the current row into a new item and moves to the next row
  // (closing the query after its last row). Raises on every failure.
  void LoadItem(IPtr<ITaxItem>& item, const std::string& nsrid);

  int32_t FFetchCount = 1;
  IPtr<IDBQuery> FDataSet;
  TNewTaxItemEvent FOnNewTaxItem;
  int32_t FSDXMIndex = -1;
  int32_t FNSRIDIndex = -1;
  IPtr<IColumnInfos> FColumnInfos;
  std::unique_ptr<TLoadProps> FLoadProps;

 private:
  bool QueryOpen();
  bool QueryAtEnd();
  // Finds the SDXM and NSRID columns and maps the others to the properties
  // that the column configuration names for them.
  void MapColumns();
  std::string FieldText(IDBFields* fields, int32_t column);
};

}  // namespace tax
