// The objects of the taxpayer register: change records and their per-taxpayer
// lists, taxpayers, taxpayer lists and the search condition.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/f_BusinessIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_Interfaced.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/ShortText.h"

namespace host {

class TNsrRowReader;

// One row of NSRJCXXBDB.
class TNsrChangeRecord : public tax::TInterfacedObject, public virtual tax::INsrChangeRecord {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  std::string GetNSRID() override { return nsrid; }
  std::string GetSDYF() override { return sdyf; }
  int32_t GetNSRZT() override { return nsrzt; }
  bool GetSFGY() override { return sfgy; }
  bool GetSFCJLSGL() override { return sfcjlsgl; }
  bool GetSFGDTZZ() override { return sfgdtzz; }

  // Filled by the register as it reads the row.
  std::string nsrid;
  std::string sdyf;
  int32_t nsrzt = 0;
  bool sfgy = false;
  bool sfcjlsgl = false;
  bool sfgdtzz = false;
};

// Reads the change records of one month for every taxpayer of a register at
// once: a month of the whole agent is one query, each row attached to its
// taxpayer through the register's hashed NSRID index.
class TNsrMonthSource {
 public:
  virtual ~TNsrMonthSource() = default;
  // True when the month's records have been handed to every taxpayer's list
  // (now or before); false when the read failed.
  virtual bool LoadMonth(const std::string& sdyf) = 0;
  // Called before the NSRID of one of the taxpayers changes: what the
  // register files by the NSRIDs read is made now, while they are as read.
  virtual void BeforeRename() = 0;
};

// Where the change records of a register's taxpayers come from: one for all
// taxpayers of the register.
struct TNsrOrigin {
  std::weak_ptr<TNsrMonthSource> months;  // the register, while it lives
  tax::IPtr<tax::IDBMechanism> db;         // for reading one taxpayer's months
  int32_t kjywrId = 0;
};

// Where one taxpayer's change records come from.
struct TNsrChangeSource {
  std::shared_ptr<const TNsrOrigin> origin;  // null: a taxpayer the register does not hold
  std::string nsrid;
};

// The change records of one taxpayer, read on demand. A month is asked of
// the register (which reads it for all taxpayers); once the register is gone,
// or when every month is wanted, the taxpayer's own rows are read in one query.
class TNsrChangeList : public tax::TInterfacedObject, public virtual tax::INsrChangeList {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void SetSource(TNsrChangeSource source) { source_ = std::move(source); }
  // A record of the month that the register read.
  void Put(tax::IPtr<TNsrChangeRecord> record);

  int32_t GetCount() override;
  bool GetRecord(int32_t index, tax::IPtr<tax::INsrChangeRecord>& record) override;
  bool GetBySDYF(const std::string& sdyf, tax::IPtr<tax::INsrChangeRecord>& record) override;
  bool FindBySDYF(const std::string& sdyf, tax::IPtr<tax::INsrChangeRecord>& record) override;
  void Destroy() override;

 private:
  // Reads every month of the taxpayer; false when the read failed.
  bool LoadAll();

  TNsrChangeSource source_;
  // In month order, one per SDYF: most taxpayers have a few, read one
  // month at a time.
  std::vector<tax::IPtr<TNsrChangeRecord>> records_;
  // The first record of month sdyf or later.
  std::vector<tax::IPtr<TNsrChangeRecord>>::iterator FirstFrom(std::string_view sdyf);
  bool complete_ = false;  // every month of the taxpayer is in records_
};

// One taxpayer: a row of NSRJCXXZB, or a new one made by NewNsrItem. As a
// business object it publishes its identifying texts NSRID, GH, XM, ZZLX,
// ZZHM and GJ, so that code driven by property names reads a taxpayer as it
// reads a row (the reduction and treaty totals group by GJ); GetObject
// answers null, since it is no business object of the module.
class TNsrItem : public tax::TInterfacedObject,
                 public virtual tax::INsrItem,
                 public virtual tax::IBusinessObject {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Destroy() override;

  // The change list, made on first use: a taxpayer read by the register
  // reads its months through origin, under the NSRID it had when read.
  TNsrChangeList& Changes();
  void SetOrigin(std::shared_ptr<const TNsrOrigin> origin) { origin_ = std::move(origin); }
  void SetKJYWRID(int32_t value) { kjywrId_ = value; }
  // Fills the taxpayer from a row of kTaxpayerColumns.
  void ReadRow(TNsrRowReader& row);

  // The texts as held, for comparing without copies.
  std::string_view NSRID() const { return nsrid_.View(); }
  std::string_view GH() const { return gh_.View(); }

  int32_t GetKJYWRID() override { return kjywrId_; }
  std::string GetNSRID() override { return nsrid_.str(); }
  std::string GetGH() override { return gh_.str(); }
  std::string GetXM() override { return xm_.str(); }
  std::string GetZZLX() override { return zzlx_.str(); }
  std::string GetZZHM() override { return zzhm_.str(); }
  std::string GetGJ() override { return gj_.str(); }
  std::string GetGZDW() override { return gzdw_.str(); }
  std::string GetBMID() override { return bmid_.str(); }
  int32_t GetXB() override { return xb_; }
  rtl::TDateTime GetBirthDate() override { return birthDate_; }
  int32_t GetNSRZT() override { return nsrzt_; }
  bool GetSFGY() override { return sfgy_; }
  bool GetSFCJLSGL() override { return sfcjlsgl_; }
  bool GetSFGDTZZ() override { return sfgdtzz_; }
  int32_t GetTypeCode() override { return typeCode_; }
  std::string GetYHZH() override { return yhzh_.str(); }
  bool HasAdditionalDeduction() override { return additionalDeduction_; }
  bool HasForeignStandard() override { return foreignStandard_; }
  bool IsNonChinese() override { return nonChinese_; }
  bool IsSpecialIndustry() override { return specialIndustry_; }
  void GetChangeList(tax::IPtr<tax::INsrChangeList>& list) override;
  void GetBDItems(tax::IPtr<tax::INsrChangeList>& list) override;

  void SetNSRID(const std::string& value) override {
    KeepChangeSource();
    nsrid_ = value;
  }
  void SetGH(const std::string& value) override { gh_ = value; }
  void SetXM(const std::string& value) override { xm_ = value; }
  void SetZZLX(const std::string& value) override { zzlx_ = value; }
  void SetZZHM(const std::string& value) override { zzhm_ = value; }
  void SetGJ(const std::string& value) override { gj_ = value; }
  void SetGZDW(const std::string& value) override { gzdw_ = value; }
  void SetBMID(const std::string& value) override { bmid_ = value; }
  void SetXB(int32_t value) override { xb_ = value; }
  void SetBirthDate(rtl::TDateTime value) override { birthDate_ = value; }
  void SetNSRZT(int32_t value) override { nsrzt_ = value; }
  void SetSFGY(bool value) override { sfgy_ = value; }
  void SetSFCJLSGL(bool value) override { sfcjlsgl_ = value; }
  void SetSFGDTZZ(bool value) override { sfgdtzz_ = value; }
  void SetTypeCode(int32_t value) override { typeCode_ = value; }
  void SetYHZH(const std::string& value) override { yhzh_ = value; }
  void SetAdditionalDeduction(bool value) override { additionalDeduction_ = value; }
  void SetForeignStandard(bool value) override { foreignStandard_ = value; }
  void SetNonChinese(bool value) override { nonChinese_ = value; }
  void SetSpecialIndustry(bool value) override { specialIndustry_ = value; }

  // IBusinessObject
  void GetName(std::string& name) override { name = "TNsrItem"; }
  int32_t GetRefCount() override { return RefCount(); }
  int32_t GetPropType(int32_t index) override;
  int32_t GetPropTypeByName(const std::string& name) override;
  int32_t GetPropCount() override;
  void GetPropName(int32_t index, std::string& name) override;
  void GetPropText(int32_t index, std::string& text) override;
  void GetPropTextByName(const std::string& name, std::string& text) override;
  void SetName(const std::string&) override {}
  void SetPropText(int32_t index, const std::string& text) override;
  void SetPropTextByName(const std::string& name, const std::string& text) override;
  void* GetObject() override { return nullptr; }
  void AssignFrom(tax::IBusinessObject* source) override;
  void ClearProps() override;
  bool HasProp(const std::string& name) override { return IndexOfProp(name) >= 0; }
  int32_t IndexOfProp(const std::string& name) override;

 private:
  // The field of published property index; null outside the list.
  rtl::TShortText* PropField(int32_t index);
  // Before the NSRID changes: the change list is made now, so it keeps
  // reading the months of the NSRID the taxpayer was read with.
  void KeepChangeSource();

  int32_t kjywrId_ = 0;
  // Texts of a taxpayer are short: most stay inside their 16 bytes.
  rtl::TShortText nsrid_, gh_, xm_, zzlx_, zzhm_, gj_, gzdw_, bmid_, yhzh_;
  int32_t xb_ = 0;
  rtl::TDateTime birthDate_ = 0;
  int32_t nsrzt_ = 0;
  bool sfgy_ = false, sfcjlsgl_ = false, sfgdtzz_ = false;
  int32_t typeCode_ = 0;
  bool additionalDeduction_ = false, foreignStandard_ = false;
  bool nonChinese_ = false, specialIndustry_ = false;
  std::shared_ptr<const TNsrOrigin> origin_;
  tax::IPtr<TNsrChangeList> changes_;
};

// Hash and equality of keys filed upper-cased (ASCII), looked up by a text in
// any case without an upper-cased copy: a probe hashes as its upper-cased
// bytes would. A document probe (type and number) matches the key
// "TYPE\x1fNUMBER" filed for it.
struct TNsrZZProbe {
  std::string_view zzlx, zzhm;
};
struct TNsrFoldedHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept;
  size_t operator()(const std::string& text) const noexcept { return (*this)(std::string_view(text)); }
  size_t operator()(const TNsrZZProbe& probe) const noexcept;
};
struct TNsrFoldedEqual {
  using is_transparent = void;
  // a is a filed (upper-cased) key, or both are.
  bool operator()(std::string_view a, std::string_view b) const noexcept;
  bool operator()(std::string_view key, const TNsrZZProbe& probe) const noexcept;
  bool operator()(const TNsrZZProbe& probe, std::string_view key) const noexcept {
    return (*this)(key, probe);
  }
};
template <typename T>
using TNsrFoldedMap = std::unordered_map<std::string, T, TNsrFoldedHash, TNsrFoldedEqual>;

// Upper-cases key in place (ASCII), as keys are filed.
void NsrFoldKey(std::string& key);

// Upper-cased keys of the positions of a list, held in one buffer, and an
// open-addressing table of the position filed for each key (the first that
// holds it): filing 100 000 keys makes no allocation per key. A key is found
// by a text in any case, as TNsrFoldedHash and TNsrFoldedEqual compare.
class TNsrKeyIndex {
 public:
  void Clear();
  void Reserve(size_t count, size_t bytes);
  size_t Count() const { return starts_.size(); }
  // Files key (upper-cased here) for the next position; a key an earlier
  // position holds leaves this one unfiled.
  void Add(std::string_view key);
  // Files the key of a document, "TYPE\x1fNUMBER" (upper-cased here), as Add.
  void AddDocument(std::string_view zzlx, std::string_view zzhm);
  // The next position, filed under no key (an empty entry of the list).
  void AddNone();
  // Whether position is the one filed for its key, and that key.
  bool Filed(size_t position) const { return filed_[position] != 0; }
  std::string_view Key(size_t position) const {
    return std::string_view(keys_).substr(starts_[position], Length(position));
  }
  // The position filed for probe (a text or a document), -1 for none.
  template <class Probe>
  int32_t Find(const Probe& probe) const {
    if (slots_.empty()) return -1;
    const size_t hash = TNsrFoldedHash{}(probe);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const int32_t position = slots_[at];
      if (position < 0) return -1;
      const size_t p = static_cast<size_t>(position);
      if (hashes_[p] == hash && TNsrFoldedEqual{}(Key(p), probe)) return position;
    }
  }

 private:
  size_t Length(size_t position) const {
    return (position + 1 < starts_.size() ? starts_[position + 1] : keys_.size()) - starts_[position];
  }
  // Upper-cases the key of the last position and files it.
  void FileLast();
  // The slot of key: the one holding it, or the empty one where it goes.
  size_t SlotOf(std::string_view key, size_t hash) const;
  // Room in the table for count filed keys at most half full.
  void Grow(size_t count);

  std::string keys_;               // every position's key, one after another
  std::vector<uint32_t> starts_;   // per position where its key begins in keys_
  std::vector<uint8_t> filed_;     // per position whether the table files it
  std::vector<size_t> hashes_;     // per position the hash of its key
  std::vector<int32_t> slots_;     // positions; -1 for an empty slot
  size_t filedCount_ = 0;
};

// A list of taxpayers. The NSRID and document indexes are each built on their
// first lookup after a change and kept while entries are only appended, so a
// list of 100 000 taxpayers costs one pass per change, not one per lookup.
// Operations on an index outside the list do nothing (no exception leaves).
class TNsrItems : public tax::TInterfacedObject, public virtual tax::INsrItems {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Reserve(size_t n) { items_.reserve(n); }
  // Counts every change of the list (appends too): a caller that saw the
  // same version sees the same entries in the same order.
  uint64_t Version() const { return version_; }

  // IItems
  void GetItem(int32_t index, tax::IPtr<tax::IInterface>& item) override;
  int32_t GetCount() override;
  tax::TItemsNotifyEvent GetOnNotify() override { return onNotify_; }
  void SetOnNotify(tax::TItemsNotifyEvent event) override { onNotify_ = event; }
  void SetItem(int32_t index, tax::IInterface* item) override;
  void BeginUpdate() override {}
  void Clear() override;
  void Delete(int32_t index) override;
  void Exchange(int32_t index1, int32_t index2) override;
  int32_t Add(tax::IInterface* item) override;

  // INsrItems
  void GetNsrItem(int32_t index, tax::IPtr<tax::INsrItem>& item) override;
  int32_t IndexOfNSRID(const std::string& nsrid) override;
  int32_t IndexOfZZ(const std::string& zzlx, const std::string& zzhm) override;
  int32_t AddNsrItem(tax::INsrItem* item) override;
  void Destroy() override;

 private:
  bool Valid(int32_t index) const { return index >= 0 && size_t(index) < items_.size(); }
  void Changed() {
    nsridIndexed_ = zzIndexed_ = 0;
    ++version_;
  }
  void IndexNsrids();
  void IndexDocuments();
  void Notify(tax::IInterface* item, tax::TListNotification action);

  std::vector<tax::IPtr<tax::INsrItem>> items_;
  // Upper-cased keys to the first position; valid for items_[0 .. nsridIndexed_)
  // and items_[0 .. zzIndexed_). Lookups in the order of the list (a
  // month's records read in the register's order) try the position after
  // the last one found, when it is the one filed for its NSRID, before hashing.
  TNsrKeyIndex byNsrid_;
  int32_t lastNsrid_ = -1;
  TNsrKeyIndex byZZ_;
  size_t nsridIndexed_ = 0, zzIndexed_ = 0;
  uint64_t version_ = 0;
  tax::TItemsNotifyEvent onNotify_;
};

// A search condition: the values of INsrQueryCondition, nothing more.
class TNsrQueryCondition : public tax::TInterfacedObject, public virtual tax::INsrQueryCondition {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void SetPrecise(bool value) override { v_.precise = value; }
  void SetAdvance(bool value) override { v_.advance = value; }
  void SetGH(const std::string& value) override { v_.gh = value; }
  void SetXM(const std::string& value) override { v_.xm = value; }
  void SetZZLX(const std::string& value) override { v_.zzlx = value; }
  void SetZZHM(const std::string& value) override { v_.zzhm = value; }
  void SetGJ(const std::string& value) override { v_.gj = value; }
  void SetNSRZT(int32_t value) override { v_.nsrzt = value; }
  void SetSFGY(int32_t value) override { v_.sfgy = value; }
  void SetSFGDTZZ(int32_t value) override { v_.sfgdtzz = value; }
  void SetSFCJLSGL(int32_t value) override { v_.sfcjlsgl = value; }
  void SetSFWJR(int32_t value) override { v_.sfwjr = value; }
  void SetBMID(const std::string& value) override { v_.bmid = value; }
  void SetXB(int32_t value) override { v_.xb = value; }
  void SetAGE_Q(int32_t value) override { v_.ageQ = value; }
  void SetAGE_Z(int32_t value) override { v_.ageZ = value; }
  bool GetPrecise() override { return v_.precise; }
  bool GetAdvance() override { return v_.advance; }
  std::string GetGH() override { return v_.gh; }
  std::string GetXM() override { return v_.xm; }
  std::string GetZZLX() override { return v_.zzlx; }
  std::string GetZZHM() override { return v_.zzhm; }
  std::string GetGJ() override { return v_.gj; }
  int32_t GetNSRZT() override { return v_.nsrzt; }
  int32_t GetSFGY() override { return v_.sfgy; }
  int32_t GetSFGDTZZ() override { return v_.sfgdtzz; }
  int32_t GetSFCJLSGL() override { return v_.sfcjlsgl; }
  int32_t GetSFWJR() override { return v_.sfwjr; }
  std::string GetBMID() override { return v_.bmid; }
  int32_t GetXB() override { return v_.xb; }
  int32_t GetAGE_Q() override { return v_.ageQ; }
  int32_t GetAGE_Z() override { return v_.ageZ; }
  void Clear() override { v_ = TValues{}; }

 private:
  // The defaults are those of a new condition.
  struct TValues {
    bool precise = false;
    bool advance = true;
    std::string gh, xm, zzlx, zzhm, gj, bmid;
    int32_t nsrzt = -1, sfgy = -1, sfgdtzz = -1, sfcjlsgl = -1, sfwjr = -1;
    int32_t xb = -1, ageQ = -1, ageZ = -1;
  };
  TValues v_;
};

// ---------------------------------------------------------------- reading helpers

// The current row of a query, column by column in the order of the select
// list, each value read as IDBField reads it (a NULL as 0 or empty text). A
// value the database holds as the kind asked for is taken in one step, where
// the field offers it; any other goes through the field.
class TNsrRowReader {
 public:
  // row, when it offers IDBRowValues, gives each row's values in one call.
  explicit TNsrRowReader(std::vector<tax::IPtr<tax::IDBField>> fields,
                         tax::IInterface* row = nullptr);

  size_t Count() const { return fields_.size(); }
  // As AsString.
  void Text(size_t column, std::string& text);
  void Text(size_t column, rtl::TShortText& text);
  std::string Text(size_t column);
  // As AsInteger.
  int32_t Integer(size_t column);
  bool Flag(size_t column) { return Integer(column) != 0; }
  // As AsDateTime; 0 for a NULL or an empty text.
  rtl::TDateTime Date(size_t column);
  // The TDBValueKind the database holds (dvkText for any value but a NULL
  // where the field cannot tell); a column read in this row is not read again.
  int32_t Kind(size_t column);
  // The query stands on another row.
  void NextRow();

 private:
  // The value of column; null when the field cannot read it so.
  const tax::TDBValue* Read(size_t column);

  std::vector<tax::IPtr<tax::IDBField>> fields_;
  std::vector<tax::IPtr<tax::IDBFieldValue>> values_;
  std::vector<int8_t> kinds_;  // per column the kind read in this row, -1 before
  tax::TDBValue value_;
  // The row's values read at once, when the row offers them; rowRead_ while
  // they are those of the current row.
  tax::IPtr<tax::IDBRowValues> rowValues_;
  std::vector<tax::TDBValue> row_;
  bool rowRead_ = false;
};

// Runs a read statement and calls row with the reader of each row in turn;
// row answers false to stop. False and the database's reason in error when
// the statement fails.
using TNsrRowFn = std::function<bool(TNsrRowReader& row)>;
bool ForEachNsrRow(tax::IDBMechanism& db, const std::string& sql, std::string& error,
                   const TNsrRowFn& row);

// The select list of taxpayer rows (TNsrItem::ReadRow) and their count.
extern const char* const kTaxpayerColumns;
inline constexpr size_t kTaxpayerColumnCount = 20;

// The select list of change-record rows and the record of one such row.
extern const char* const kChangeRecordColumns;
tax::IPtr<TNsrChangeRecord> ReadChangeRecord(TNsrRowReader& row);

// An error line of the register in the host's log ("[Class.Operation] text").
void WriteNsrLog(const std::string& line);

}  // namespace host
