#include "host/nsr/NsrItems.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "frame/f_DebugIntf.h"
#include "frame/f_ServiceIntf.h"
#include "host/core/Host.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace host {

// ---------------------------------------------------------------- reading helpers

const char* const kTaxpayerColumns =
    "NSRID, GH, XM, ZZLX, ZZHM, GJ, GZDW, BMID, XB, CSRQ, NSRZT, SFGY, SFCJLSGL, SFGDTZZ, "
    "NSRLX, YHZH, SFFJJC, SFWJBZ, SFWJR, SFTDHY";
const char* const kChangeRecordColumns = "NSRID, SDYF, NSRZT, SFGY, SFCJLSGL, SFGDTZZ";

TNsrRowReader::TNsrRowReader(std::vector<tax::IPtr<tax::IDBField>> fields, tax::IInterface* row)
    : fields_(std::move(fields)) {
  values_.reserve(fields_.size());
  bool every = true;  // each field reads its value in one step
  for (const auto& f : fields_) {
    values_.push_back(tax::Supports<tax::IDBFieldValue>(f.Get()));
    every = every && values_.back();
  }
  kinds_.assign(fields_.size(), int8_t{-1});
  // The row's values at once only where each field would give its own so.
  if (every && row && !fields_.empty()) {
    rowValues_ = tax::Supports<tax::IDBRowValues>(row);
    if (rowValues_) row_.resize(fields_.size());
  }
}

void TNsrRowReader::NextRow() {
  std::fill(kinds_.begin(), kinds_.end(), int8_t{-1});
  rowRead_ = false;
  if (!rowValues_) return;
  rowValues_->ReadValues(row_.data(), static_cast<int32_t>(row_.size()));
  for (size_t i = 0; i < row_.size(); ++i) kinds_[i] = static_cast<int8_t>(row_[i].Kind);
  rowRead_ = true;
}

const tax::TDBValue* TNsrRowReader::Read(size_t column) {
  if (rowRead_) return &row_[column];
  if (!values_[column]) return nullptr;
  values_[column]->ReadValue(value_);
  kinds_[column] = static_cast<int8_t>(value_.Kind);
  return &value_;
}

void TNsrRowReader::Text(size_t column, std::string& text) {
  if (const tax::TDBValue* v = Read(column)) {
    switch (v->Kind) {
      case tax::dvkNull:
        text.clear();
        return;
      case tax::dvkText:
      case tax::dvkBlob:
        text.assign(v->Text);
        return;
      default:
        break;  // a number's text is the field's
    }
  }
  text = fields_[column]->AsString();
}

void TNsrRowReader::Text(size_t column, rtl::TShortText& text) {
  const tax::TDBValue* v = Read(column);
  if (v && (v->Kind == tax::dvkText || v->Kind == tax::dvkBlob)) {
    text = v->Text;
    return;
  }
  std::string other;
  Text(column, other);
  text = other;
}

std::string TNsrRowReader::Text(size_t column) {
  std::string text;
  Text(column, text);
  return text;
}

int32_t TNsrRowReader::Integer(size_t column) {
  if (const tax::TDBValue* v = Read(column)) {
    if (v->Kind == tax::dvkNull) return 0;
    if (v->Kind == tax::dvkInteger)
      return static_cast<int32_t>(std::clamp<int64_t>(v->Integer, INT32_MIN, INT32_MAX));
  }
  return fields_[column]->AsInteger();
}

rtl::TDateTime TNsrRowReader::Date(size_t column) {
  if (const tax::TDBValue* v = Read(column)) {
    if (v->Kind == tax::dvkNull) return 0;
    if ((v->Kind == tax::dvkText || v->Kind == tax::dvkBlob) && v->Text.empty()) return 0;
  } else if (fields_[column]->AsString().empty()) {
    return 0;
  }
  return fields_[column]->AsDateTime();
}

int32_t TNsrRowReader::Kind(size_t column) {
  if (kinds_[column] >= 0) return kinds_[column];
  if (const tax::TDBValue* v = Read(column)) return v->Kind;
  return fields_[column]->IsNull() ? tax::dvkNull : tax::dvkText;
}

bool ForEachNsrRow(tax::IDBMechanism& db, const std::string& sql, std::string& error,
                   const TNsrRowFn& row) {
  tax::IPtr<tax::IDBQuery> query;
  if (db.NewQuery(false, query) != 0 || !query) {
    error = "no query can be made: " + db.GetErrorText();
    return false;
  }
  if (!query->OpenSQL(sql)) {
    error = query->GetErrorText();
    return false;
  }
  std::vector<tax::IPtr<tax::IDBField>> fields;
  tax::IPtr<tax::IDBFields> all;
  if (query->GetFields(all) == 0 && all) {
    fields.resize(static_cast<size_t>(all->Count()));
    for (size_t i = 0; i < fields.size(); ++i) all->GetField(static_cast<int32_t>(i), fields[i]);
  }
  TNsrRowReader reader(std::move(fields), all.Get());
  while (!query->Eof()) {
    reader.NextRow();
    if (!row(reader)) return true;
    if (!query->Next()) {
      error = query->GetErrorText();
      return false;
    }
  }
  return true;
}

tax::IPtr<TNsrChangeRecord> ReadChangeRecord(TNsrRowReader& row) {
  if (row.Count() < 6) return nullptr;
  tax::IPtr<TNsrChangeRecord> r(tax::TInterfacedObject::Construct<TNsrChangeRecord>());
  row.Text(0, r->nsrid);
  row.Text(1, r->sdyf);
  r->nsrzt = row.Integer(2);
  r->sfgy = row.Flag(3);
  r->sfcjlsgl = row.Flag(4);
  r->sfgdtzz = row.Flag(5);
  return r;
}

void WriteNsrLog(const std::string& line) {
  try {
    Host* host = Host::Current();
    if (!host) return;
    tax::IPtr<tax::IDebugger> log;
    if (host->Factory()->GetDebugger(log) == 0 && log) log->WriteTagged(line, "taxpayer", 0);
  } catch (...) {
    // Logging never fails the caller.
  }
}

// ---------------------------------------------------------------- change record

const tax::TClassInfo TNsrChangeRecord::ClassInfo =
    tax::MakeClassInfo<TNsrChangeRecord, tax::TInterfacedObject, tax::INsrChangeRecord>(
        "TNsrChangeRecord");

// ---------------------------------------------------------------- change list

const tax::TClassInfo TNsrChangeList::ClassInfo =
    tax::MakeClassInfo<TNsrChangeList, tax::TInterfacedObject, tax::INsrChangeList>(
        "TNsrChangeList");

std::vector<tax::IPtr<TNsrChangeRecord>>::iterator TNsrChangeList::FirstFrom(std::string_view sdyf) {
  return std::lower_bound(records_.begin(), records_.end(), sdyf,
                          [](const tax::IPtr<TNsrChangeRecord>& r, std::string_view month) {
                            return r->sdyf < month;
                          });
}

void TNsrChangeList::Put(tax::IPtr<TNsrChangeRecord> record) {
  if (!record) return;
  // A month read again replaces the record read before.
  auto at = FirstFrom(record->sdyf);
  if (at != records_.end() && (*at)->sdyf == record->sdyf)
    *at = std::move(record);
  else
    records_.insert(at, std::move(record));
}

bool TNsrChangeList::LoadAll() {
  if (complete_) return true;
  if (!source_.origin || !source_.origin->db) {
    // A taxpayer that the register does not hold has no stored months.
    complete_ = true;
    return true;
  }
  const std::string sql =
      rtl::Format(std::string("SELECT ") + kChangeRecordColumns +
                      " FROM NSRJCXXBDB WHERE KJYWRID=%d AND NSRID=%q ORDER BY SDYF",
                  {source_.origin->kjywrId, source_.nsrid});
  std::string error;
  bool ok = ForEachNsrRow(*source_.origin->db, sql, error, [&](TNsrRowReader& row) {
    Put(ReadChangeRecord(row));
    return true;
  });
  if (!ok) {
    WriteNsrLog("[TNsrChangeList.LoadAll] taxpayer " + source_.nsrid + ": " + error);
    return false;
  }
  complete_ = true;
  return true;
}

int32_t TNsrChangeList::GetCount() {
  try {
    LoadAll();
    return static_cast<int32_t>(records_.size());
  } catch (...) {
    return 0;
  }
}

bool TNsrChangeList::GetRecord(int32_t index, tax::IPtr<tax::INsrChangeRecord>& record) {
  record = nullptr;
  try {
    LoadAll();
    if (index < 0 || size_t(index) >= records_.size()) return false;
    record = records_[size_t(index)];
  } catch (...) {
    record = nullptr;
  }
  return record != nullptr;
}

bool TNsrChangeList::GetBySDYF(const std::string& sdyf, tax::IPtr<tax::INsrChangeRecord>& record) {
  record = nullptr;
  try {
    auto found = [&] {
      auto it = FirstFrom(sdyf);
      if (it != records_.end() && (*it)->sdyf == sdyf) record = *it;
      return record != nullptr;
    };
    if (found() || complete_ || sdyf.empty()) return record != nullptr;
    // The register reads the month for every taxpayer at once; without it,
    // this taxpayer's own months are read.
    if (std::shared_ptr<TNsrMonthSource> months =
            source_.origin ? source_.origin->months.lock() : nullptr) {
      if (months->LoadMonth(sdyf)) return found();
      return false;
    }
    return LoadAll() && found();
  } catch (...) {
    record = nullptr;
    return false;
  }
}

bool TNsrChangeList::FindBySDYF(const std::string& sdyf, tax::IPtr<tax::INsrChangeRecord>& record) {
  return GetBySDYF(sdyf, record);
}

void TNsrChangeList::Destroy() {
  records_.clear();
  source_ = {};
  tax::TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- taxpayer

const tax::TClassInfo TNsrItem::ClassInfo =
    tax::MakeClassInfo<TNsrItem, tax::TInterfacedObject, tax::INsrItem, tax::IBusinessObject>(
        "TNsrItem");

void TNsrItem::Create() {
  tax::TInterfacedObject::Create();
  birthDate_ = rtl::MinDateTime;
}

void TNsrItem::Destroy() {
  changes_ = nullptr;
  origin_.reset();
  tax::TInterfacedObject::Destroy();
}

TNsrChangeList& TNsrItem::Changes() {
  if (!changes_) {
    changes_ = tax::IPtr<TNsrChangeList>(tax::TInterfacedObject::Construct<TNsrChangeList>());
    if (origin_) changes_->SetSource({origin_, nsrid_.str()});
  }
  return *changes_;
}

void TNsrItem::ReadRow(TNsrRowReader& row) {
  row.Text(0, nsrid_);
  row.Text(1, gh_);
  row.Text(2, xm_);
  row.Text(3, zzlx_);
  row.Text(4, zzhm_);
  row.Text(5, gj_);
  row.Text(6, gzdw_);
  row.Text(7, bmid_);
  xb_ = row.Integer(8);
  // An empty or unreadable birth date is no date.
  const rtl::TDateTime birth = row.Date(9);
  birthDate_ = birth == 0 ? rtl::MinDateTime : birth;
  nsrzt_ = row.Integer(10);
  sfgy_ = row.Flag(11);
  sfcjlsgl_ = row.Flag(12);
  sfgdtzz_ = row.Flag(13);
  typeCode_ = row.Integer(14);
  row.Text(15, yhzh_);
  additionalDeduction_ = row.Flag(16);
  foreignStandard_ = row.Flag(17);
  nonChinese_ = row.Flag(18);
  specialIndustry_ = row.Flag(19);
}

void TNsrItem::KeepChangeSource() {
  if (!origin_) return;
  if (std::shared_ptr<TNsrMonthSource> months = origin_->months.lock()) months->BeforeRename();
  if (!changes_) Changes();
}

void TNsrItem::GetChangeList(tax::IPtr<tax::INsrChangeList>& list) {
  Changes();
  list = changes_;
}

void TNsrItem::GetBDItems(tax::IPtr<tax::INsrChangeList>& list) {
  GetChangeList(list);
}

namespace {
// The published properties of a taxpayer, in order; all texts.
const char* const kNsrProps[] = {"NSRID", "GH", "XM", "ZZLX", "ZZHM", "GJ"};
constexpr int32_t kNsrPropCount = static_cast<int32_t>(std::size(kNsrProps));
constexpr int32_t kTextKind = 1;
}  // namespace

rtl::TShortText* TNsrItem::PropField(int32_t index) {
  rtl::TShortText* const fields[] = {&nsrid_, &gh_, &xm_, &zzlx_, &zzhm_, &gj_};
  return index >= 0 && index < kNsrPropCount ? fields[index] : nullptr;
}

int32_t TNsrItem::IndexOfProp(const std::string& name) {
  for (int32_t i = 0; i < kNsrPropCount; ++i)
    if (rtl::SameText(name, kNsrProps[i])) return i;
  return -1;
}

int32_t TNsrItem::GetPropCount() { return kNsrPropCount; }

int32_t TNsrItem::GetPropType(int32_t index) { return PropField(index) ? kTextKind : -1; }

int32_t TNsrItem::GetPropTypeByName(const std::string& name) {
  return GetPropType(IndexOfProp(name));
}

void TNsrItem::GetPropName(int32_t index, std::string& name) {
  name = PropField(index) ? kNsrProps[index] : "";
}

void TNsrItem::GetPropText(int32_t index, std::string& text) {
  const rtl::TShortText* field = PropField(index);
  if (field)
    text.assign(field->View());
  else
    text.clear();
}

void TNsrItem::GetPropTextByName(const std::string& name, std::string& text) {
  GetPropText(IndexOfProp(name), text);
}

void TNsrItem::SetPropText(int32_t index, const std::string& text) {
  if (index == 0) KeepChangeSource();
  if (rtl::TShortText* field = PropField(index)) *field = text;
}

void TNsrItem::SetPropTextByName(const std::string& name, const std::string& text) {
  SetPropText(IndexOfProp(name), text);
}

void TNsrItem::AssignFrom(tax::IBusinessObject* source) {
  if (!source) return;
  KeepChangeSource();
  for (int32_t i = 0; i < kNsrPropCount; ++i) {
    if (!source->HasProp(kNsrProps[i])) continue;
    std::string text;
    source->GetPropTextByName(kNsrProps[i], text);
    *PropField(i) = text;
  }
}

void TNsrItem::ClearProps() {
  KeepChangeSource();
  for (int32_t i = 0; i < kNsrPropCount; ++i) PropField(i)->clear();
}

// ---------------------------------------------------------------- taxpayer list

const tax::TClassInfo TNsrItems::ClassInfo =
    tax::MakeClassInfo<TNsrItems, tax::TInterfacedObject, tax::IItems, tax::INsrItems>(
        "TNsrItems");

namespace {

constexpr char kZZSeparator = '\x1f';

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// FNV-1a over the upper-cased bytes of text, continued from h.
size_t FoldedHash(std::string_view text, uint64_t h = 14695981039346656037ull) {
  for (char c : text) h = (h ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211ull;
  return static_cast<size_t>(h);
}

}  // namespace

size_t TNsrFoldedHash::operator()(std::string_view text) const noexcept { return FoldedHash(text); }

size_t TNsrFoldedHash::operator()(const TNsrZZProbe& probe) const noexcept {
  const char separator[] = {kZZSeparator};
  return FoldedHash(probe.zzhm,
                    FoldedHash(std::string_view(separator, 1), FoldedHash(probe.zzlx)));
}

namespace {

// Whether a filed (upper-cased) key and a text in any case are the same
// text, ASCII case not counted. A text as filed (the usual probe: document
// numbers and ids are mostly kept in upper case) is found equal bytewise.
bool SameAsFiled(std::string_view filed, std::string_view text) {
  return filed == text || rtl::SameText(filed, text);
}

}  // namespace

bool TNsrFoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return SameAsFiled(a, b);
}

bool TNsrFoldedEqual::operator()(std::string_view key, const TNsrZZProbe& probe) const noexcept {
  const size_t n = probe.zzlx.size();
  return key.size() == n + 1 + probe.zzhm.size() && key[n] == kZZSeparator &&
         SameAsFiled(key.substr(0, n), probe.zzlx) && SameAsFiled(key.substr(n + 1), probe.zzhm);
}

void NsrFoldKey(std::string& key) {
  for (char& c : key) c = FoldAscii(c);
}

// ---------------------------------------------------------------- key index

void TNsrKeyIndex::Clear() {
  keys_.clear();
  starts_.clear();
  filed_.clear();
  hashes_.clear();
  slots_.clear();
  filedCount_ = 0;
}

void TNsrKeyIndex::Reserve(size_t count, size_t bytes) {
  starts_.reserve(count);
  filed_.reserve(count);
  hashes_.reserve(count);
  keys_.reserve(bytes ? bytes : count * 8);
  Grow(count);
}

size_t TNsrKeyIndex::SlotOf(std::string_view key, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const int32_t position = slots_[at];
    if (position < 0) return at;
    const size_t p = static_cast<size_t>(position);
    if (hashes_[p] == hash && Key(p) == key) return at;
  }
}

void TNsrKeyIndex::Grow(size_t count) {
  size_t size = slots_.empty() ? 64 : slots_.size();
  while (size < 2 * count) size *= 2;
  if (size == slots_.size()) return;
  slots_.assign(size, -1);
  const size_t mask = size - 1;
  for (size_t p = 0; p < starts_.size(); ++p) {
    if (!filed_[p]) continue;
    size_t at = hashes_[p] & mask;
    while (slots_[at] >= 0) at = (at + 1) & mask;
    slots_[at] = static_cast<int32_t>(p);
  }
}

void TNsrKeyIndex::Add(std::string_view key) {
  if (keys_.size() + key.size() > UINT32_MAX) throw std::length_error("taxpayer keys too long");
  starts_.push_back(static_cast<uint32_t>(keys_.size()));
  keys_.append(key);
  FileLast();
}

void TNsrKeyIndex::AddDocument(std::string_view zzlx, std::string_view zzhm) {
  if (keys_.size() + zzlx.size() + 1 + zzhm.size() > UINT32_MAX)
    throw std::length_error("taxpayer keys too long");
  starts_.push_back(static_cast<uint32_t>(keys_.size()));
  keys_.append(zzlx).push_back(kZZSeparator);
  keys_.append(zzhm);
  FileLast();
}

void TNsrKeyIndex::FileLast() {
  const size_t position = starts_.size() - 1;
  const size_t start = starts_[position];
  for (size_t i = start; i < keys_.size(); ++i) keys_[i] = FoldAscii(keys_[i]);
  const std::string_view folded = Key(position);
  const size_t hash = TNsrFoldedHash{}(folded);
  hashes_.push_back(hash);
  filed_.push_back(0);
  Grow(filedCount_ + 1);
  const size_t at = SlotOf(folded, hash);
  if (slots_[at] >= 0) return;  // an earlier position holds the key
  slots_[at] = static_cast<int32_t>(position);
  filed_[position] = 1;
  ++filedCount_;
}

void TNsrKeyIndex::AddNone() {
  starts_.push_back(static_cast<uint32_t>(keys_.size()));
  hashes_.push_back(0);
  filed_.push_back(0);
}

void TNsrItems::Notify(tax::IInterface* item, tax::TListNotification action) {
  if (onNotify_) onNotify_.Code(onNotify_.Context, item, action);
}

void TNsrItems::GetItem(int32_t index, tax::IPtr<tax::IInterface>& item) {
  item = nullptr;
  if (Valid(index)) item = items_[size_t(index)];
}

int32_t TNsrItems::GetCount() {
  return static_cast<int32_t>(items_.size());
}

void TNsrItems::SetItem(int32_t index, tax::IInterface* item) {
  if (!Valid(index)) return;
  tax::IPtr<tax::INsrItem> taxpayer = tax::Supports<tax::INsrItem>(item);
  if (item && !taxpayer) return;
  items_[size_t(index)] = std::move(taxpayer);
  Changed();
}

void TNsrItems::Clear() {
  try {
    // From the end, one entry after another, so the callback sees each.
    while (!items_.empty()) Delete(static_cast<int32_t>(items_.size() - 1));
  } catch (...) {
  }
  Changed();
}

void TNsrItems::Delete(int32_t index) {
  if (!Valid(index)) return;
  // The reference stays alive until the callback has seen the entry.
  tax::IPtr<tax::INsrItem> item = std::move(items_[size_t(index)]);
  items_.erase(items_.begin() + index);
  Changed();
  try {
    Notify(item.Get(), tax::TListNotification::Deleted);
  } catch (...) {
  }
}

void TNsrItems::Exchange(int32_t index1, int32_t index2) {
  if (!Valid(index1) || !Valid(index2)) return;
  items_[size_t(index1)].Swap(items_[size_t(index2)]);
  Changed();
}

int32_t TNsrItems::Add(tax::IInterface* item) {
  return AddNsrItem(tax::Supports<tax::INsrItem>(item).Get());
}

int32_t TNsrItems::AddNsrItem(tax::INsrItem* item) {
  if (!item) return -1;
  try {
    items_.emplace_back(item);
    ++version_;
    Notify(item, tax::TListNotification::Added);
    return static_cast<int32_t>(items_.size() - 1);
  } catch (...) {
    return -1;
  }
}

void TNsrItems::GetNsrItem(int32_t index, tax::IPtr<tax::INsrItem>& item) {
  item = nullptr;
  if (Valid(index)) item = items_[size_t(index)];
}

void TNsrItems::IndexNsrids() {
  if (nsridIndexed_ == 0) {
    byNsrid_.Clear();
    byNsrid_.Reserve(items_.size(), 0);
    lastNsrid_ = -1;
  }
  // Appended entries are indexed without a rebuild; the first keeps its key.
  for (size_t i = nsridIndexed_; i < items_.size(); ++i) {
    if (tax::INsrItem* t = items_[i].Get())
      byNsrid_.Add(t->GetNSRID());
    else
      byNsrid_.AddNone();
  }
  nsridIndexed_ = items_.size();
}

void TNsrItems::IndexDocuments() {
  if (zzIndexed_ == 0) {
    byZZ_.Clear();
    byZZ_.Reserve(items_.size(), 0);
  }
  for (size_t i = zzIndexed_; i < items_.size(); ++i) {
    if (tax::INsrItem* t = items_[i].Get())
      byZZ_.AddDocument(t->GetZZLX(), t->GetZZHM());
    else
      byZZ_.AddNone();
  }
  zzIndexed_ = items_.size();
}

int32_t TNsrItems::IndexOfNSRID(const std::string& nsrid) {
  if (nsrid.empty()) return -1;
  try {
    IndexNsrids();
    // The key filed for a position is upper case: comparing it without case
    // is comparing it with the upper-cased NSRID, as the hash lookup does.
    const size_t next = static_cast<size_t>(lastNsrid_ + 1);
    if (next < byNsrid_.Count() && byNsrid_.Filed(next) && SameAsFiled(byNsrid_.Key(next), nsrid))
      return lastNsrid_ = static_cast<int32_t>(next);
    const int32_t at = byNsrid_.Find(std::string_view(nsrid));
    if (at < 0) return -1;
    return lastNsrid_ = at;
  } catch (...) {
    Changed();
    return -1;
  }
}

int32_t TNsrItems::IndexOfZZ(const std::string& zzlx, const std::string& zzhm) {
  if (zzhm.empty()) return -1;
  try {
    IndexDocuments();
    return byZZ_.Find(TNsrZZProbe{zzlx, zzhm});
  } catch (...) {
    Changed();
    return -1;
  }
}

void TNsrItems::Destroy() {
  // Released without callbacks: the owner of the callback may be gone.
  onNotify_ = {};
  items_.clear();
  byNsrid_.Clear();
  byZZ_.Clear();
  tax::TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- search condition

const tax::TClassInfo TNsrQueryCondition::ClassInfo =
    tax::MakeClassInfo<TNsrQueryCondition, tax::TInterfacedObject, tax::INsrQueryCondition>(
        "TNsrQueryCondition");

}  // namespace host
