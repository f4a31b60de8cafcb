// Column configuration files
// ==========================
//
// A configuration is an XML file in UTF-8 (the ".dat" and ".xml" files of the
// configuration folder have the same format). The root element is <columns>;
// each child element <column> is one column, in the order of the list. Every
// setting is an attribute of <column>:
//
//   caption      caption on screen, in files and prints          (default "")
//   name         published property of the items; empty: the field name
//   field        table column; empty: the column is not stored
//   type         display data type, 0..11 (TColumnDataType)      (default 0)
//   fieldType    data type of the stored column, 0..11           (default: type)
//   key          1: key of UPDATE and DELETE statements          (default 0)
//   itemKey      1: part of the record key of the save filter    (default 0)
//   tableTag     "BG": only the change table has the column      (default "")
//   default      configured value, macros such as %SDYF% kept    (default none)
//   size         text length of print fields, >= 0               (default 0)
//   width        display width, >= 0                             (default 0)
//   visible      0: not shown and not exported                   (default 1)
//   sheetFormat  1: the spreadsheet export formats the column    (default 0)
//
// Flags are written 0/1 (true/false are read as well); numbers in decimal.
//
//   <columns>
//     <column caption="工号" name="GH" field="GH" width="80"/>
//     <column caption="收入额" field="SRE" type="3" width="100"/>
//   </columns>
//
// The names end up in generated SQL as identifiers, so a file is refused as a
// whole (LoadFromFile answers false and the list stays as it was) when
//   - it is missing, unreadable or no well-formed XML;
//   - the root is not <columns>, or a child of it is not <column>;
//   - a column has an attribute not listed above, or a value that is not of
//     its kind (a flag, a number, a data type outside 0..11);
//   - a name or field is not an SQL identifier ([A-Za-z_][A-Za-z0-9_]*);
//   - a column has neither a name nor a field;
//   - a stored column's parameter name (its type letter followed by the name,
//     or by the field when the name is empty) is longer than 40 characters;
//   - two columns have the same field (letter case ignored).
// The message names the file, the column (position and caption) and the rule.
#include "host/column/ColumnInfos.h"

#include <pugixml.hpp>

#include <exception>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/core/Host.h"
#include "rtl/Text.h"

namespace host {

namespace {

bool IsSqlIdentifier(const std::string& s) {
  if (s.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(s[0])) return false;
  for (char c : s)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

void WriteToHostLog(const std::string& message) {
  try {
    Host* host = Host::Current();
    if (!host) return;
    tax::IPtr<tax::IDebugger> log;
    if (host->Factory()->GetDebugger(log) == 0 && log)
      log->WriteTagged(message, "column", 0);
  } catch (...) {
    // Logging never fails the caller.
  }
}

// ---------------------------------------------------------------- file reading

// One attribute of a <column>: how it is read into the column.
struct TAttrReader {
  const char* name;
  // Empty on success, else what is wrong with the value.
  std::string (*read)(const std::string& value, TColumnInfo& column);
};

bool ParseFlag(const std::string& v, bool& out) {
  if (v == "1" || rtl::SameText(v, "true")) return out = true, true;
  if (v == "0" || rtl::SameText(v, "false")) return out = false, true;
  return false;
}

// Plain decimal digits only: no sign, no blanks.
bool ParseCount(const std::string& v, int32_t& out) {
  return !v.empty() && v[0] != '+' && v[0] != '-' && rtl::TryStrToInt(v, out);
}

bool ParseDataType(const std::string& v, int32_t& out) {
  return ParseCount(v, out) && out <= tax::kColumnDataTypeMax;
}

template <void (TColumnInfo::*Set)(bool)>
std::string ReadFlag(const std::string& v, TColumnInfo& c) {
  bool b = false;
  if (!ParseFlag(v, b)) return "is not a flag (0 or 1)";
  (c.*Set)(b);
  return {};
}

template <void (TColumnInfo::*Set)(int32_t)>
std::string ReadCount(const std::string& v, TColumnInfo& c) {
  int32_t n = 0;
  if (!ParseCount(v, n)) return "is not a whole number of at least 0";
  (c.*Set)(n);
  return {};
}

template <void (TColumnInfo::*Set)(int32_t)>
std::string ReadDataType(const std::string& v, TColumnInfo& c) {
  int32_t n = 0;
  if (!ParseDataType(v, n)) return "is not a data type from 0 to 11";
  (c.*Set)(n);
  return {};
}

template <void (TColumnInfo::*Set)(const std::string&)>
std::string ReadText(const std::string& v, TColumnInfo& c) {
  (c.*Set)(v);
  return {};
}

std::string ReadDefault(const std::string& v, TColumnInfo& c) {
  c.SetDefaultValue(rtl::Variant(v));
  return {};
}

const TAttrReader kAttrs[] = {
    {"caption", &ReadText<&TColumnInfo::SetCaption>},
    {"name", &ReadText<&TColumnInfo::SetName>},
    {"field", &ReadText<&TColumnInfo::SetFieldName>},
    {"type", &ReadDataType<&TColumnInfo::SetDataType>},
    {"fieldType", &ReadDataType<&TColumnInfo::SetFieldDataType>},
    {"key", &ReadFlag<&TColumnInfo::SetIsKey>},
    {"itemKey", &ReadFlag<&TColumnInfo::SetIsItemKey>},
    {"tableTag", &ReadText<&TColumnInfo::SetTableTag>},
    {"default", &ReadDefault},
    {"size", &ReadCount<&TColumnInfo::SetSize>},
    {"width", &ReadCount<&TColumnInfo::SetWidth>},
    {"visible", &ReadFlag<&TColumnInfo::SetVisible>},
    {"sheetFormat", &ReadFlag<&TColumnInfo::SetSheetFormatFlag>},
};

const TAttrReader* FindAttr(std::string_view name) {
  for (const TAttrReader& a : kAttrs)
    if (name == a.name) return &a;
  return nullptr;
}

std::string ColumnLabel(size_t position, const std::string& caption) {
  std::string s = "column " + std::to_string(position);
  if (!caption.empty()) s += " \"" + caption + "\"";
  return s;
}

// Reads one <column>; empty on success, else the reason.
std::string ReadColumn(const pugi::xml_node& node, size_t position, TColumnInfo& column) {
  const std::string caption = node.attribute("caption").value();
  const std::string label = ColumnLabel(position, caption);
  // The stored type follows the display type unless given.
  bool fieldTypeGiven = !node.attribute("fieldType").empty();
  std::vector<std::string_view> seen;
  for (const pugi::xml_attribute& a : node.attributes()) {
    const TAttrReader* reader = FindAttr(a.name());
    if (!reader) return label + ": unknown attribute \"" + a.name() + "\"";
    for (std::string_view s : seen)
      if (s == a.name()) return label + ": attribute \"" + a.name() + "\" is given twice";
    seen.emplace_back(a.name());
    std::string why = reader->read(a.value(), column);
    if (!why.empty())
      return label + ": " + a.name() + " \"" + a.value() + "\" " + why;
  }
  if (!fieldTypeGiven) column.SetFieldDataType(column.GetDataType());
  for (const pugi::xml_node& child : node.children())
    if (child.type() == pugi::node_element)
      return label + ": unexpected element <" + child.name() + ">";
  return {};
}

// The columns of a file, checked; false and the reason (without the file
// name) when the file is refused.
bool ReadColumnFile(const std::string& fileName, std::vector<tax::IPtr<TColumnInfo>>& columns,
                    std::string& reason) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_file(fileName.c_str());
  if (!parsed) {
    if (parsed.status == pugi::status_file_not_found)
      reason = "the file does not exist";
    else if (parsed.status == pugi::status_io_error || parsed.status == pugi::status_out_of_memory)
      reason = "the file cannot be read";
    else
      reason = std::string("malformed XML at byte ") + std::to_string(parsed.offset) + ": " +
               parsed.description();
    return false;
  }
  pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "columns") {
    reason = std::string("the root element is <") + root.name() + ">, not <columns>";
    return false;
  }
  size_t position = 0;
  for (const pugi::xml_node& node : root.children()) {
    if (node.type() != pugi::node_element) continue;
    ++position;
    if (std::string_view(node.name()) != "column") {
      reason = std::string("unexpected element <") + node.name() + "> in <columns>";
      return false;
    }
    tax::IPtr<TColumnInfo> column(tax::TInterfacedObject::Construct<TColumnInfo>());
    reason = ReadColumn(node, position, *column);
    if (!reason.empty()) return false;
    columns.push_back(std::move(column));
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- column

const tax::TClassInfo TColumnInfo::ClassInfo =
    tax::MakeClassInfo<TColumnInfo, tax::TInterfacedObject, tax::IColumnInfo>("TColumnInfo");

std::string TColumnInfo::GetPropName() {
  return name_.empty() ? fieldName_ : name_;
}

std::string CheckColumn(tax::IColumnInfo* column, tax::IColumnInfos* existing) {
  if (!column) return "no column";
  const std::string name = column->GetName();
  const std::string field = column->GetFieldName();
  if (name.empty() && field.empty()) return "neither a name nor a field is given";
  if (!name.empty() && !IsSqlIdentifier(name))
    return "the name \"" + name + "\" is not an SQL identifier";
  if (!field.empty() && !IsSqlIdentifier(field))
    return "the field \"" + field + "\" is not an SQL identifier";
  const int32_t fieldType = column->GetFieldDataType();
  if (tax::ColumnTypeLetter(fieldType) == 0)
    return "the field data type " + std::to_string(fieldType) + " is not from 0 to 11";
  const int32_t dataType = column->GetDataType();
  if (tax::ColumnTypeLetter(dataType) == 0)
    return "the data type " + std::to_string(dataType) + " is not from 0 to 11";
  if (!field.empty()) {
    // The parameter that generated statements give the column.
    std::string param = std::string(1, tax::ColumnTypeLetter(fieldType)) + (name.empty() ? field : name);
    if (param.size() > tax::kMaxParamNameLength)
      return "the parameter name \"" + param + "\" is longer than " +
             std::to_string(tax::kMaxParamNameLength) + " characters";
    if (existing && existing->IndexOfFieldName(field) >= 0)
      return "the field \"" + field + "\" is given twice";
  }
  return {};
}

// ---------------------------------------------------------------- list

const tax::TClassInfo TColumnInfos::ClassInfo =
    tax::MakeClassInfo<TColumnInfos, THostItems, tax::IColumnInfos, tax::IColumnInfosDirect>(
        "TColumnInfos");

const TColumnInfos::TFound* TColumnInfos::FoundNew(int32_t index, tax::IInterface* entry) {
  tax::IPtr<tax::IInterface> held(entry);
  tax::IPtr<tax::IColumnInfo> column = tax::Supports<tax::IColumnInfo>(held);
  // Only columns are kept: an entry of a list used for other items is
  // not held past its removal.
  if (found_.size() <= static_cast<size_t>(index)) found_.resize(static_cast<size_t>(index) + 1);
  TFound& found = found_[static_cast<size_t>(index)];
  // Only a column of exactly our class is known to name its property by
  // PropNameRef; any other (a class derived from ours too) by GetPropName.
  TColumnInfo* own = dynamic_cast<TColumnInfo*>(column.Get());
  if (own && typeid(*own) != typeid(TColumnInfo)) own = nullptr;
  found = column ? TFound{held, column, own} : TFound{};
  return found.Column ? &found : nullptr;
}

bool TColumnInfos::GetColumn(int32_t index, tax::IPtr<tax::IColumnInfo>& column) {
  column = nullptr;
  try {
    if (const TFound* found = Found(index)) column = found->Column;
  } catch (...) {
    column = nullptr;
  }
  return column != nullptr;
}

tax::IColumnInfo* TColumnInfos::PeekColumn(int32_t index, const std::string*& propName) {
  propName = nullptr;
  try {
    const TFound* found = Found(index);
    if (!found) return nullptr;
    if (found->Own) propName = &found->Own->PropNameRef();
    return found->Column.Get();
  } catch (...) {
    return nullptr;
  }
}

bool TColumnInfos::GetItem(int32_t index, tax::IPtr<tax::IColumnInfo>& column) {
  return GetColumn(index, column);
}

bool TColumnInfos::GetColumnInfo(int32_t index, tax::IPtr<tax::IColumnInfo>& column) {
  return GetColumn(index, column);
}

template <class Key>
int32_t TColumnInfos::Find(const std::string& text, Key key) {
  try {
    const int32_t count = GetCount();
    tax::IPtr<tax::IColumnInfo> column;
    for (int32_t i = 0; i < count; ++i)
      if (GetColumn(i, column) && rtl::SameText(key(*column), text)) return i;
  } catch (...) {
  }
  return -1;
}

int32_t TColumnInfos::IndexOf(const std::string& caption) {
  return IndexOfCaption(caption);
}

int32_t TColumnInfos::IndexOfCaption(const std::string& caption) {
  return Find(caption, [](tax::IColumnInfo& c) { return c.GetCaption(); });
}

int32_t TColumnInfos::IndexOfName(const std::string& name) {
  if (name.empty()) return -1;
  return Find(name, [](tax::IColumnInfo& c) { return c.GetPropName(); });
}

int32_t TColumnInfos::IndexOfFieldName(const std::string& name) {
  if (name.empty()) return -1;
  return Find(name, [](tax::IColumnInfo& c) { return c.GetFieldName(); });
}

bool TColumnInfos::FindByFieldName(const std::string& name, tax::IPtr<tax::IColumnInfo>& column) {
  column = nullptr;
  return GetColumn(IndexOfFieldName(name), column);
}

bool TColumnInfos::FindByColumnName(const std::string& name, tax::IPtr<tax::IColumnInfo>& column) {
  column = nullptr;
  return GetColumn(IndexOfName(name), column);
}

std::string TColumnInfos::GetCaptionByFieldName(const std::string& fieldName) {
  tax::IPtr<tax::IColumnInfo> column;
  return FindByFieldName(fieldName, column) ? column->GetCaption() : std::string();
}

std::string TColumnInfos::GetFieldNameByCaption(const std::string& caption) {
  tax::IPtr<tax::IColumnInfo> column;
  return GetColumn(IndexOfCaption(caption), column) ? column->GetFieldName() : std::string();
}

bool TColumnInfos::Refuse(const char* operation, const std::string& message) {
  try {
    lastError_ = message;
  } catch (...) {
  }
  WriteToHostLog(std::string("[TColumnInfos.") + operation + "] " + message);
  return false;
}

int32_t TColumnInfos::Add(tax::IColumnInfo* column) {
  try {
    std::string why = CheckColumn(column, this);
    if (!why.empty()) {
      std::string label = column ? " \"" + column->GetCaption() + "\"" : std::string();
      Refuse("Add", "column" + label + " refused: " + why);
      return -1;
    }
    lastError_.clear();
    return THostItems::Add(column);
  } catch (const std::exception& e) {
    Refuse("Add", std::string("column refused: ") + e.what());
  } catch (...) {
    Refuse("Add", "column refused: unexpected failure");
  }
  return -1;
}

void TColumnInfos::NewColumn(tax::IPtr<tax::IColumnInfo>& column) {
  column = nullptr;
  try {
    column = tax::New<tax::IColumnInfo, TColumnInfo>();
  } catch (...) {
  }
}

bool TColumnInfos::LoadFromFile(const std::string& fileName) {
  const std::string prefix = "column configuration \"" + fileName + "\": ";
  try {
    std::vector<tax::IPtr<TColumnInfo>> columns;
    std::string reason;
    if (!ReadColumnFile(fileName, columns, reason)) return Refuse("LoadFromFile", prefix + reason);
    // The rules of Add, against a scratch list so that a refused file leaves
    // this list untouched.
    tax::IPtr<TColumnInfos> checked(tax::TInterfacedObject::Construct<TColumnInfos>());
    for (size_t i = 0; i < columns.size(); ++i) {
      std::string why = CheckColumn(columns[i].Get(), checked.Get());
      if (!why.empty()) return Refuse("LoadFromFile", prefix + ColumnLabel(i + 1, columns[i]->GetCaption()) + ": " + why);
      checked->THostItems::Add(static_cast<tax::IColumnInfo*>(columns[i].Get()));
    }
    Clear();
    for (const tax::IPtr<TColumnInfo>& c : columns) THostItems::Add(static_cast<tax::IColumnInfo*>(c.Get()));
    fileName_ = fileName;
    lastError_.clear();
    return true;
  } catch (const std::exception& e) {
    return Refuse("LoadFromFile", prefix + e.what());
  } catch (...) {
    return Refuse("LoadFromFile", prefix + "unexpected failure");
  }
}

}  // namespace host
