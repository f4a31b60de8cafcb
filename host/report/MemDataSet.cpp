/*
 * Keeps a table of typed fields in memory and is filled in a fixed order: AddField for the
 * columns, Open, then Append, the SetField calls and Post for each record. Writers look a field up
 * by name in the pending record, while the getters read posted records by index. Writers that fail
 * return false and leave the reason in error_, and a successful one clears it. The getters answer
 * bad indexes or a wrong kind with an empty or zero value and leave error_ alone.
 */
#include "host/report/MemDataSet.h"

#include <cmath>

#include "rtl/Text.h"

namespace host {

const tax::TClassInfo THostMemDataSet::ClassInfo =
    tax::MakeClassInfo<THostMemDataSet, tax::TInterfacedObject, tax::IMemDataSet>(
        "THostMemDataSet");
const tax::TClassInfo* THostMemDataSet::ClassType() const {
  return &ClassInfo;
}

bool THostMemDataSet::Fail(const std::string& reason) {
  error_ = reason;
  return false;
}

bool THostMemDataSet::AddField(const std::string& name, int32_t kind, int32_t size,
                               int32_t precision) {
  // Fields are frozen once the dataset is open, so a record always has as many values as fields_
  // has entries. Posted relies on this when it checks a field index against fields_ alone.
  if (open_) return Fail("field \"" + name + "\" defined after the dataset was opened");
  if (name.empty()) return Fail("a field needs a name");
  if (kind != tax::mfkText && kind != tax::mfkFloat && kind != tax::mfkDate)
    return Fail("field \"" + name + "\" has the unknown kind " + std::to_string(kind));
  if (size < 0 || precision < 0)
    return Fail("field \"" + name + "\" has a negative size or precision");
  // Uses the same name comparison as the later lookups, so two fields that a lookup could not tell
  // apart cannot both exist.
  if (IndexOfField(name) != -1) return Fail("field \"" + name + "\" is defined twice");
  fields_.push_back({name, kind, size, precision});
  error_.clear();
  return true;
}

bool THostMemDataSet::Open() {
  open_ = true;
  error_.clear();
  return true;
}

bool THostMemDataSet::Append() {
  if (!open_) return Fail("record appended to a dataset that is not open");
  // A record still pending is posted here rather than lost: Append, Append, Post leaves two
  // records.
  if (hasPending_) records_.push_back(std::move(pending_));
  // Gives the moved-from vector fresh values, one per field, so a field that is never set reads as
  // empty text or 0.
  pending_.assign(fields_.size(), Value{});
  hasPending_ = true;
  error_.clear();
  return true;
}

bool THostMemDataSet::Post() {
  if (!hasPending_) return Fail("no record to post");
  records_.push_back(std::move(pending_));
  pending_.clear();
  hasPending_ = false;
  error_.clear();
  return true;
}

// The pointer leads into pending_ and holds only until the next Append or Post. The kind must
// match exactly, as nothing is converted between text, number and date.
THostMemDataSet::Value* THostMemDataSet::Pending(const std::string& name, int32_t kind,
                                                 const char* operation) {
  if (!hasPending_) {
    Fail(std::string(operation) + " of \"" + name + "\" without an appended record");
    return nullptr;
  }
  const int32_t i = IndexOfField(name);
  if (i == -1) {
    Fail(std::string(operation) + ": there is no field \"" + name + "\"");
    return nullptr;
  }
  if (fields_[i].kind != kind) {
    Fail(std::string(operation) + ": field \"" + name + "\" is of kind " +
         std::to_string(fields_[i].kind));
    return nullptr;
  }
  error_.clear();
  return &pending_[i];
}

bool THostMemDataSet::SetFieldText(const std::string& name, const std::string& value) {
  Value* v = Pending(name, tax::mfkText, "SetFieldText");
  if (!v) return false;
  v->text = value;
  return true;
}

bool THostMemDataSet::SetFieldFloat(const std::string& name, double value) {
  // Checked before the lookup, so NaN or an infinity leaves the value already in the record as it
  // was.
  if (!std::isfinite(value)) return Fail("SetFieldFloat of \"" + name + "\": not a finite number");
  Value* v = Pending(name, tax::mfkFloat, "SetFieldFloat");
  if (!v) return false;
  v->number = value;
  return true;
}

bool THostMemDataSet::SetFieldDateTime(const std::string& name, rtl::TDateTime value) {
  if (!std::isfinite(value)) return Fail("SetFieldDateTime of \"" + name + "\": not a date");
  Value* v = Pending(name, tax::mfkDate, "SetFieldDateTime");
  if (!v) return false;
  v->number = value;
  return true;
}

bool THostMemDataSet::SetFieldDate(const std::string& name, rtl::TDateTime value) {
  if (!std::isfinite(value)) return Fail("SetFieldDate of \"" + name + "\": not a date");
  Value* v = Pending(name, tax::mfkDate, "SetFieldDate");
  if (!v) return false;
  // Drops the time of day, which is the fraction of the number: 45000.75 is stored as 45000. The
  // field kind is the same as for SetFieldDateTime, so GetDateTime reads both.
  v->number = std::trunc(value);
  return true;
}

int32_t THostMemDataSet::IndexOfField(const std::string& name) {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (rtl::SameText(fields_[i].name, name)) return static_cast<int32_t>(i);
  return -1;
}

std::string THostMemDataSet::GetFieldName(int32_t field) {
  return field >= 0 && field < GetFieldCount() ? fields_[field].name : std::string();
}
int32_t THostMemDataSet::GetFieldKind(int32_t field) {
  return field >= 0 && field < GetFieldCount() ? fields_[field].kind : 0;
}
int32_t THostMemDataSet::GetFieldSize(int32_t field) {
  return field >= 0 && field < GetFieldCount() ? fields_[field].size : 0;
}
int32_t THostMemDataSet::GetFieldPrecision(int32_t field) {
  return field >= 0 && field < GetFieldCount() ? fields_[field].precision : 0;
}

// Reaches posted records only, so a record that is still pending cannot be read. Null covers an
// index out of range and a wrong kind alike.
const THostMemDataSet::Value* THostMemDataSet::Posted(int32_t record, int32_t field,
                                                      int32_t kind) const {
  if (record < 0 || record >= static_cast<int32_t>(records_.size())) return nullptr;
  if (field < 0 || field >= static_cast<int32_t>(fields_.size())) return nullptr;
  if (fields_[field].kind != kind) return nullptr;
  return &records_[record][field];
}

std::string THostMemDataSet::GetText(int32_t record, int32_t field) {
  const Value* v = Posted(record, field, tax::mfkText);
  return v ? v->text : std::string();
}

double THostMemDataSet::GetFloat(int32_t record, int32_t field) {
  const Value* v = Posted(record, field, tax::mfkFloat);
  return v ? v->number : 0;
}

rtl::TDateTime THostMemDataSet::GetDateTime(int32_t record, int32_t field) {
  const Value* v = Posted(record, field, tax::mfkDate);
  return v ? v->number : 0;
}

}  // namespace host
