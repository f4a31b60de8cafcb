// The host's column configuration: one column (TColumnInfo) and the column
// list (TColumnInfos), which is also the host's item list so that the object
// made under the class key of IItems serves as either. The file format is
// described at the top of ColumnInfos.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/f_ColumnIntf.h"
#include "frame/f_Interfaced.h"
#include "host/core/ListService.h"

namespace host {

class TColumnInfo : public tax::TInterfacedObject, public virtual tax::IColumnInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  std::string GetCaption() override { return caption_; }
  std::string GetName() override { return name_; }
  std::string GetFieldName() override { return fieldName_; }
  std::string GetPropName() override;
  // GetPropName's text without a copy, good while the column is unchanged.
  const std::string& PropNameRef() const { return name_.empty() ? fieldName_ : name_; }
  int32_t GetDataType() override { return dataType_; }
  int32_t GetFieldDataType() override { return fieldDataType_; }
  bool GetIsKey() override { return isKey_; }
  bool GetIsItemKey() override { return isItemKey_; }
  std::string GetTableTag() override { return tableTag_; }
  rtl::Variant GetDefaultValue() override { return defaultValue_; }
  int32_t GetSize() override { return size_; }
  int32_t GetWidth() override { return width_; }
  bool GetVisible() override { return visible_; }
  bool GetSheetFormatFlag() override { return sheetFormat_; }
  void SetCaption(const std::string& value) override { caption_ = value; }
  void SetName(const std::string& value) override { name_ = value; }
  void SetFieldName(const std::string& value) override { fieldName_ = value; }
  void SetDataType(int32_t value) override { dataType_ = value; }
  void SetFieldDataType(int32_t value) override { fieldDataType_ = value; }
  void SetIsKey(bool value) override { isKey_ = value; }
  void SetIsItemKey(bool value) override { isItemKey_ = value; }
  void SetTableTag(const std::string& value) override { tableTag_ = value; }
  void SetDefaultValue(const rtl::Variant& value) override { defaultValue_ = value; }
  void SetSize(int32_t value) override { size_ = value; }
  void SetWidth(int32_t value) override { width_ = value; }
  void SetVisible(bool value) override { visible_ = value; }
  void SetSheetFormatFlag(bool value) override { sheetFormat_ = value; }

 private:
  std::string caption_;
  std::string name_;
  std::string fieldName_;
  int32_t dataType_ = tax::cdtText;
  int32_t fieldDataType_ = tax::cdtText;
  bool isKey_ = false;
  bool isItemKey_ = false;
  std::string tableTag_;
  rtl::Variant defaultValue_;
  int32_t size_ = 0;
  int32_t width_ = 0;
  bool visible_ = true;
  bool sheetFormat_ = false;
};

// Why a column may not enter a list: empty when it may. existing is the list
// it would join (null: none). The rules are those of IColumnInfos.Add.
std::string CheckColumn(tax::IColumnInfo* column, tax::IColumnInfos* existing);

class TColumnInfos : public THostItems,
                     public virtual tax::IColumnInfos,
                     public virtual tax::IColumnInfosDirect {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // GetCount and Clear serve IItems and IColumnInfos alike.
  int32_t GetCount() override { return THostItems::GetCount(); }
  void Clear() override {
    THostItems::Clear();
    found_.clear();
  }
  void GetItem(int32_t index, tax::IPtr<tax::IInterface>& item) override {
    THostItems::GetItem(index, item);
  }
  int32_t Add(tax::IInterface* item) override { return THostItems::Add(item); }

  bool GetColumn(int32_t index, tax::IPtr<tax::IColumnInfo>& column) override;
  bool GetItem(int32_t index, tax::IPtr<tax::IColumnInfo>& column) override;
  bool GetColumnInfo(int32_t index, tax::IPtr<tax::IColumnInfo>& column) override;
  int32_t IndexOf(const std::string& caption) override;
  int32_t IndexOfCaption(const std::string& caption) override;
  int32_t IndexOfName(const std::string& name) override;
  int32_t IndexOfFieldName(const std::string& name) override;
  bool LoadFromFile(const std::string& fileName) override;
  int32_t Add(tax::IColumnInfo* column) override;
  void NewColumn(tax::IPtr<tax::IColumnInfo>& column) override;
  std::string GetLastError() override { return lastError_; }
  bool FindByFieldName(const std::string& name, tax::IPtr<tax::IColumnInfo>& column) override;
  bool FindByColumnName(const std::string& name, tax::IPtr<tax::IColumnInfo>& column) override;
  std::string GetCaptionByFieldName(const std::string& fieldName) override;
  std::string GetFileName() override { return fileName_; }
  std::string GetFieldNameByCaption(const std::string& caption) override;

  tax::IColumnInfo* PeekColumn(int32_t index, const std::string*& propName) override;

 private:
  struct TFound;
  // What GetColumn finds at index: the entry's column, or null for an
  // entry that is no column and outside the list.
  const TFound* Found(int32_t index);
  // Found for an entry not yet seen at index: asks it for its column.
  const TFound* FoundNew(int32_t index, tax::IInterface* entry);
  // The first column for which key(column) equals text, ASCII case ignored.
  template <class Key>
  int32_t Find(const std::string& text, Key key);
  // Records the refusal, writes it to the host's log and answers false.
  bool Refuse(const char* operation, const std::string& message);

  std::string lastError_;
  std::string fileName_;
  // The column interface found for each position's entry (empty for an
  // entry that is no column), so that a list or an export asking for the
  // same column once per cell does not query the entry again. Holding the
  // entry keeps its address from being reused by another object, so an
  // entry that is still the same pointer is the same column.
  struct TFound {
    tax::IPtr<tax::IInterface> Entry;
    tax::IPtr<tax::IColumnInfo> Column;
    TColumnInfo* Own = nullptr;  // Column when it is one of ours
  };
  std::vector<TFound> found_;
};

// The entry seen at index before is answered from what was found then: the
// check runs for every cell of a list.
inline const TColumnInfos::TFound* TColumnInfos::Found(int32_t index) {
  tax::IInterface* const entry = ItemAt(index);
  if (!entry) return nullptr;
  if (static_cast<size_t>(index) < found_.size()) {
    const TFound& found = found_[static_cast<size_t>(index)];
    if (found.Entry.Get() == entry) return found.Column ? &found : nullptr;
  }
  return FoundNew(index, entry);
}

}  // namespace host
