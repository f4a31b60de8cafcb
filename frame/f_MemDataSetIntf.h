// The host's in-memory dataset: the records a print hands to the host's
// report engine, one field per printed column.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "rtl/DateTime.h"

namespace tax {

// Field kinds of IMemDataSet.AddField.
inline constexpr int32_t mfkText = 1;   // text; size is the column's text length
inline constexpr int32_t mfkFloat = 6;  // floating number
inline constexpr int32_t mfkDate = 9;   // date (and time), days since 1899-12-30

// Fields are defined first, then the dataset is opened and filled record by
// record: Append starts a record (every field empty: "", 0, date 0), the
// setters fill it, Post keeps it (Append posts a pending record first).
// The operations answer false and keep the reason (GetErrorText) instead of
// raising: a field defined twice, a definition after Open, a record
// operation before Open, a setter without a pending record, an unknown field
// or one of another kind.
struct IMemDataSet : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("9EDDA59F-6A9A-4A7A-947D-3CD40E65BD39");

  // ---- definition
  // name: not empty, unique (ASCII case ignored). size: the text length of a
  // text field in characters, 0 for none (the text is kept whole either way).
  // precision: decimals a float field is shown with, 0 for the layout's own.
  virtual bool AddField(const std::string& name, int32_t kind, int32_t size,
                        int32_t precision) = 0;
  virtual bool Open() = 0;
  virtual bool GetActive() = 0;

  // ---- filling
  virtual bool Append() = 0;
  virtual bool Post() = 0;
  virtual bool SetFieldText(const std::string& name, const std::string& value) = 0;
  virtual bool SetFieldFloat(const std::string& name, double value) = 0;
  virtual bool SetFieldDateTime(const std::string& name, rtl::TDateTime value) = 0;
  // The date part of value.
  virtual bool SetFieldDate(const std::string& name, rtl::TDateTime value) = 0;

  // ---- reading (the report engine)
  virtual int32_t GetFieldCount() = 0;
  // -1 when no field has that name (ASCII case ignored).
  virtual int32_t IndexOfField(const std::string& name) = 0;
  // Empty, 0 outside the fields.
  virtual std::string GetFieldName(int32_t field) = 0;
  virtual int32_t GetFieldKind(int32_t field) = 0;
  virtual int32_t GetFieldSize(int32_t field) = 0;
  virtual int32_t GetFieldPrecision(int32_t field) = 0;
  // Posted records only.
  virtual int32_t GetRecordCount() = 0;
  // The value of a posted record; "", 0 outside the records or fields and
  // for a field of another kind.
  virtual std::string GetText(int32_t record, int32_t field) = 0;
  virtual double GetFloat(int32_t record, int32_t field) = 0;
  virtual rtl::TDateTime GetDateTime(int32_t record, int32_t field) = 0;

  // Why the last operation answered false.
  virtual std::string GetErrorText() = 0;
};

}  // namespace tax
