// The host's in-memory dataset (IMemDataSet): the records of one print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/f_Interfaced.h"
#include "frame/f_MemDataSetIntf.h"

namespace host {

class THostMemDataSet : public tax::TInterfacedObject, public virtual tax::IMemDataSet {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  bool AddField(const std::string& name, int32_t kind, int32_t size, int32_t precision) override;
  bool Open() override;
  bool GetActive() override { return open_; }

  bool Append() override;
  bool Post() override;
  bool SetFieldText(const std::string& name, const std::string& value) override;
  bool SetFieldFloat(const std::string& name, double value) override;
  bool SetFieldDateTime(const std::string& name, rtl::TDateTime value) override;
  bool SetFieldDate(const std::string& name, rtl::TDateTime value) override;

  int32_t GetFieldCount() override { return static_cast<int32_t>(fields_.size()); }
  int32_t IndexOfField(const std::string& name) override;
  std::string GetFieldName(int32_t field) override;
  int32_t GetFieldKind(int32_t field) override;
  int32_t GetFieldSize(int32_t field) override;
  int32_t GetFieldPrecision(int32_t field) override;
  int32_t GetRecordCount() override { return static_cast<int32_t>(records_.size()); }
  std::string GetText(int32_t record, int32_t field) override;
  double GetFloat(int32_t record, int32_t field) override;
  rtl::TDateTime GetDateTime(int32_t record, int32_t field) override;

  std::string GetErrorText() override { return error_; }

 private:
  struct Field {
    std::string name;
    int32_t kind = 0;
    int32_t size = 0;
    int32_t precision = 0;
  };
  // One value per field: the text of a text field, the number of the others.
  struct Value {
    std::string text;
    double number = 0;
  };
  using Record = std::vector<Value>;

  bool Fail(const std::string& reason);
  // The pending record's value of a field of that kind, or null (and the
  // reason kept).
  Value* Pending(const std::string& name, int32_t kind, const char* operation);
  const Value* Posted(int32_t record, int32_t field, int32_t kind) const;

  std::vector<Field> fields_;
  std::vector<Record> records_;
  Record pending_;
  bool hasPending_ = false;
  bool open_ = false;
  std::string error_;
};

}  // namespace host
