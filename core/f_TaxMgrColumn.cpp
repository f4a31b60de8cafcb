// TTaxItemManager: the texts of a category's columns in both directions (the
// display text of a stored value, the stored value of an imported or typed
// text), the item values by column, the maps between the three type
// vocabularies (column data types, database field types, type letters) and
// the value macros of configured defaults.
#include <string>

#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// An empty text is not a number here. The test goes byte by byte, so full-width digits and other
// multi-byte characters fail it too.
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "|" + text + "|" with every inner "|" doubled, so that only a whole entry
// of a "|a|b|" set can match.
std::string SetEntry(const std::string& text) {
  // "是" becomes "|是|" and is found in a set such as "|是|有|", while "是|有" becomes "|是||有|" and is
  // not. An empty text becomes "||", which matches no set of non-empty entries.
  return "|" + rtl::ReplaceAll(text, "|", "||") + "|";
}

// The stored month "yyyymm" of a month text: six digits, or "yyyy年MM月";
// the month must be 01 to 12. False for anything else.
bool MonthOfText(const std::string& text, std::string& month) {
  std::string candidate;
  // Utf8Copy counts characters from 1: in "2024年03月" the year is 1 to 4, "年" is 5, the month 6 to
  // 7 and "月" 8. "2024年3月" has seven characters and is refused.
  if (text.size() == 6 && AllDigits(text)) {
    candidate = text;
  } else if (rtl::Utf8Length(text) == 8 && rtl::Utf8Copy(text, 5, 1) == "年" &&
             rtl::Utf8Copy(text, 8, 1) == "月") {
    const std::string year = rtl::Utf8Copy(text, 1, 4);
    const std::string mm = rtl::Utf8Copy(text, 6, 2);
    if (!AllDigits(year) || !AllDigits(mm)) return false;
    candidate = year + mm;
  } else {
    return false;
  }
  // Both branches leave six ASCII digits in candidate, so bytes 4 and 5 are the month: "202403"
  // gives 3, and "202413" gives 13 and is refused. The caller's month is written only after this
  // check, so a refusal leaves it untouched.
  const int m = (candidate[4] - '0') * 10 + (candidate[5] - '0');
  if (m < 1 || m > 12) return false;
  month = candidate;
  return true;
}

// The code is compared exactly, and one without a caption here is shown as it is.
std::string ReportCaption(const std::string& code) {
  if (code == "SB0603") return "扣缴所得税报告表";
  if (code == "SB0636") return "限售股转让所得报告表";
  if (code == "SB0611") return "特定行业工资薪金报告表";
  return code;
}

bool Named(const std::string& name, const char* a) { return rtl::SameText(name, a); }

// True means that bytes and characters are the same count, so the caller may cut the text by byte
// positions.
bool IsAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The columns whose texts are not their values' own (case not counted).
// Told apart by length first: the check runs for every cell of a list.
enum class TTextRule { kOwn, kZZLX, kMonth, kSDXM, kMonthCount, kRate, kGJ, kSYGS, kSKFDFS, kBBLB };

// A name is compared only with names listed under its own length, so a new column must go under
// the case of its length or it will fall through to kOwn.
TTextRule TextRuleOf(const std::string& name) {
  switch (name.size()) {
    case 2:
      if (Named(name, "SL")) return TTextRule::kRate;
      if (Named(name, "GJ")) return TTextRule::kGJ;
      break;
    case 4:
      if (Named(name, "ZZLX")) return TTextRule::kZZLX;
      if (Named(name, "SDYF") || Named(name, "KJYF")) return TTextRule::kMonth;
      if (Named(name, "SDXM")) return TTextRule::kSDXM;
      if (Named(name, "SYGS")) return TTextRule::kSYGS;
      if (Named(name, "BBLB")) return TTextRule::kBBLB;
      break;
    case 5:
      if (Named(name, "CGYFS") || Named(name, "GDYFS")) return TTextRule::kMonthCount;
      break;
    case 6:
      if (Named(name, "SKFDFS")) return TTextRule::kSKFDFS;
      break;
    default:
      break;
  }
  return TTextRule::kOwn;
}

}  // namespace

// ---------------------------------------------------------------- display texts

void TTaxItemManager::DoGetTextByColumn(const std::string& value, IColumnInfo* column,
                                        std::string& text) {
  // The value itself is the starting text, so a null column, or a month that is not six characters
  // long, shows the stored value unchanged.
  text = value;
  if (!column) return;
  // GetColumnText leaves the rule it has already worked out in FTextRuleHint. The hint counts only
  // for the same column object and a rule of 0 or more; other callers get the rule from the
  // property name.
  const TTextRule rule = FTextRuleHint.Column == column && FTextRuleHint.Rule >= 0
                             ? static_cast<TTextRule>(FTextRuleHint.Rule)
                             : TextRuleOf(column->GetPropName());
  switch (rule) {
    case TTextRule::kZZLX: {
      IPtr<IZZLXCodeDict> dict;
      GetZZLXCodeDict(dict);
      text = dict->GetName(value);
      break;
    }
    case TTextRule::kMonth:
      // value and text may be the same string. Assigning the first four characters would then cut
      // off the month before it is appended, so that case takes the second branch, which builds
      // its result from copies. "202403" becomes "2024年03月" either way.
      if (value.size() == 6 && IsAscii(value) && &value != &text) {
        // The stored "yyyymm" (six bytes, six characters) built in place.
        text.assign(value, 0, 4).append("年").append(value, 4, 2).append("月");
      } else if (rtl::Utf8Length(value) == 6) {
        text = rtl::Utf8Copy(value, 1, 4) + "年" + rtl::Utf8Copy(value, 5, 2) + "月";
      }
      break;
    case TTextRule::kSDXM: {
      IPtr<ISDXMCodeDict> dict;
      GetSDXMCodeDict(dict);
      text = dict->GetName(value);
      break;
    }
    case TTextRule::kMonthCount:
      text = MonthIntToText(rtl::StrToInt(value));
      break;
    case TTextRule::kRate:
      // "3" is shown as "3%", and an empty value as "%" alone.
      text = value + "%";
      break;
    case TTextRule::kGJ: {
      IPtr<IBaseCodeDict> dict;
      GetGJCodeDict(dict);
      text = dict->GetCountryName(value);
      break;
    }
    case TTextRule::kSYGS: {
      IPtr<IBaseCodeDict> dict;
      GetSYGSCodeDict(dict);
      text = dict->GetName(value);
      break;
    }
    case TTextRule::kSKFDFS: {
      IPtr<IFDFSCodeDict> dict;
      GetSKFDFSCodeDict(dict);
      text = dict->GetName(value);
      break;
    }
    case TTextRule::kBBLB:
      text = ReportCaption(value);
      break;
    case TTextRule::kOwn:
      if (column->GetDataType() == cdtBoolean) {
        // The value is put in upper case first, so "true" and "t" count as yes here, although
        // GetStoredValue does not take them as such. Whatever is not in the set, an empty value
        // included, shows as "否".
        const bool yes =
            rtl::Utf8Pos(SetEntry(rtl::UpperCase(value)), "|1|TRUE|T|Y|是|对|正确|有|") > 0;
        text = yes ? "是" : "否";
      }
      break;
  }
}

// ---------------------------------------------------------------- stored values

bool TTaxItemManager::GetStoredValue(IBusinessObject* item, IColumnInfo* column,
                                     const std::string& text) {
  // True means that the value has been converted and stored here. False means that nothing was
  // written, and SetColumnText then hands the text unchanged to the property. Document types,
  // months and income items that cannot be read raise before anything is stored.
  if (!item || !column) return false;
  const std::string name = column->GetPropName();
  auto store = [&](const std::string& value) {
    item->SetPropTextByName(name, value);
    return true;
  };
  switch (TextRuleOf(name)) {
    case TTextRule::kZZLX: {
      IPtr<IZZLXCodeDict> dict;
      GetZZLXCodeDict(dict);
      const std::string code = dict->GetCode(text);
      // The dictionary's default code is treated like no code at all, so a text that resolves to
      // it is refused as well.
      if (code.empty() || code == dict->GetDefaultCode())
        throw rtl::Exception(rtl::Format("[%s]为不支持的证照类型。", {text}));
      return store(code);
    }
    // The withholding month is shown like the income month, so it reads
    // back the same way: an export followed by an import keeps it.
    case TTextRule::kMonth: {
      std::string month;
      if (!MonthOfText(text, month))
        throw rtl::Exception(rtl::Format("[%s]不是正确的月份数据格式。", {text}));
      return store(month);
    }
    case TTextRule::kSDXM: {
      IPtr<ISDXMCodeDict> dict;
      GetSDXMCodeDict(dict);
      const std::string code = dict->GetCode(text);
      if (code.empty()) throw rtl::Exception(rtl::Format("[%s]为不支持的所得项目。", {text}));
      return store(code);
    }
    case TTextRule::kMonthCount:
      return store(rtl::IntToStr(MonthTextToInt(text)));
    case TTextRule::kRate:
      // The reverse of the display text: "3%" is stored as "3".
      return store(rtl::ReplaceAll(text, "%", ""));
    case TTextRule::kGJ: {
      IPtr<IBaseCodeDict> dict;
      GetGJCodeDict(dict);
      return store(dict->GetCode(text));
    }
    case TTextRule::kSYGS: {
      IPtr<IBaseCodeDict> dict;
      GetSYGSCodeDict(dict);
      // No check is made here. An import asks the same dictionary beforehand in UnknownCodeOf and
      // refuses a row whose text has no code.
      return store(dict->GetCode(text));
    }
    case TTextRule::kSKFDFS: {
      IPtr<IFDFSCodeDict> dict;
      GetSKFDFSCodeDict(dict);
      std::string code = dict->GetCodeByText(text);
      // An unknown text takes the dictionary's default instead of raising. An import does not rely
      // on this: it refuses such a text first and stores the code found by that check.
      if (code.empty()) code = dict->GetDefaultCodeText();
      return store(code);
    }
    // These two rules leave the decision to the data type below. KeepsTextAsGiven names the same
    // two, so a change to either place must be made in both.
    case TTextRule::kBBLB:  // stored as it is given
    case TTextRule::kOwn:
      break;
  }
  switch (column->GetDataType()) {
    // A text outside the set, the empty one included, is stored as "0" and not refused.
    case cdtBoolean:
      // Case-sensitive on purpose: "True" is a truth text, "true" is not.
      return store(rtl::Utf8Pos(SetEntry(text), "|是|有|True|T|Y|1|对|正确|") > 0 ? "1" : "0");
    case cdtRate:
      return store(rtl::ReplaceAll(text, "%", ""));
    // "20240305" is stored as "2024-03-05". Month and day are not range-checked at this point.
    case cdtDate:
      // Only a compact date of eight digits is reshaped; "2024年3月" and the
      // like go to the item's own date reading.
      if (text.size() == 8 && AllDigits(text))
        return store(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2));
      return false;
    default:
      return false;
  }
}

// True when GetStoredValue would return false whatever the text, so that an import may write the
// cell straight to the property. Dates are excluded because there the outcome depends on the text.
// The column must not be null.
bool TTaxItemManager::KeepsTextAsGiven(IColumnInfo* column) {
  const TTextRule rule = TextRuleOf(column->GetPropName());
  if (rule != TTextRule::kOwn && rule != TTextRule::kBBLB) return false;
  const int32_t type = column->GetDataType();
  return type != cdtBoolean && type != cdtRate && type != cdtDate;
}

// ---------------------------------------------------------------- item values by column

int32_t TColumnProps::Settle(ITaxItem* item, int32_t column, const std::string& name,
                             int32_t** textRule) {
  // Remembers, by column position, which property index a name has in the item's class. A
  // remembered index holds for one property list and one name; when an item with another list or a
  // renamed column comes along, the slot is worked out again.
  if (textRule) *textRule = nullptr;
  const TBusinessObject* object = TBusinessObject::FromInterface(item);
  // An item that is not a TBusinessObject has no property list to compare, and a negative column
  // has no slot. Both are looked up directly, and textRule stays null to say that there is nowhere
  // to keep a rule.
  if (!object || column < 0) return name.empty() ? -1 : item->IndexOfProp(name);
  if (FSlots.size() <= static_cast<size_t>(column)) FSlots.resize(static_cast<size_t>(column) + 1);
  TSlot& slot = FSlots[static_cast<size_t>(column)];
  // The address of the list stands for the class, which makes the check on a settled slot a
  // pointer comparison and a name comparison.
  const TPropList* props = &object->PropList();
  if (slot.Props != props || !SameName(slot.Name, name)) {
    slot.Name = name;
    slot.Props = props;
    slot.Index = name.empty() ? -1 : item->IndexOfProp(name);
    // The text rule follows from the name, so it is dropped with the old one. -1 means not worked
    // out yet, and GetColumnText fills it on first use.
    slot.TextRule = -1;
  }
  if (textRule) *textRule = &slot.TextRule;
  return slot.Index;
}

// Returns null for a column that has no slot yet; it does not create one. The value pointed to may
// still be -1.
int32_t* TColumnProps::TextRuleOf(int32_t column) {
  if (column < 0 || FSlots.size() <= static_cast<size_t>(column)) return nullptr;
  return &FSlots[static_cast<size_t>(column)].TextRule;
}

bool TTaxItemManager::CellColumnOf(int32_t index, TCellColumn& cell) {
  // The extension is asked for again only when the manager's list has been replaced, not for each
  // cell.
  if (FDirectColumns.List != FColumnInfos.Get()) {
    // Holding the extension holds its list: no other list takes its address.
    FDirectColumns.Direct = Supports<IColumnInfosDirect>(FColumnInfos);
    FDirectColumns.List = FColumnInfos.Get();
  }
  // With the extension the column is borrowed from the list and Held is not set. Without it, Held
  // carries the reference that keeps cell.Column valid as long as the cell lives.
  if (IColumnInfosDirect* direct = FDirectColumns.Direct.Get()) {
    cell.Column = direct->PeekColumn(index, cell.PropName);
  } else if (FColumnInfos && index >= 0 && index < FColumnInfos->GetCount() &&
             FColumnInfos->GetColumn(index, cell.Held)) {
    cell.Column = cell.Held.Get();
  }
  return cell.Column && (cell.PropName || NameCellColumn(cell));
}

// PropName is pointed at the cell's own Name, so a copied cell would still refer to the name
// inside the original. The result is true throughout so that the call can stand in the condition
// of CellColumnOf.
bool TTaxItemManager::NameCellColumn(TCellColumn& cell) {
  cell.Name = cell.Column->GetPropName();
  cell.PropName = &cell.Name;
  return true;
}

// Tries the sources in order: a property of the item, shown through DoGetTextByColumn; the columns
// answered by the open agent or declaration; TaxpayerColumnText; and last a default by data type.
// Without an item or a column the text stays empty.
void TTaxItemManager::GetColumnText(ITaxItem* item, int32_t index, std::string& text) {
  text.clear();
  TCellColumn cell;
  if (!item || !CellColumn(index, cell)) return;
  IColumnInfo* const column = cell.Column;
  const std::string& name = *cell.PropName;
  int32_t* rule = nullptr;
  if (const int32_t prop = FColumnProps.IndexOf(item, index, name, &rule); prop >= 0) {
    // The manager's buffer, unless a cell's text asks for another cell's
    // (an overriding display rule may): that one reads into its own.
    std::string own;
    std::string& value = FCellValueBusy ? own : FCellValue;
    // Only the outermost call releases the shared buffer. If a nested call did, the next one would
    // overwrite a value that the outer call is still using.
    const bool outer = !FCellValueBusy;
    FCellValueBusy = true;
    value.clear();
    if (rule && *rule < 0) *rule = static_cast<int32_t>(TextRuleOf(name));
    TFinally forget([&] {
      FTextRuleHint = {};
      if (outer) FCellValueBusy = false;
    });
    item->GetPropText(prop, value);
    // Set after GetPropText, because a nested cell read clears the hint when it ends. If that
    // happens later, inside the display rule, DoGetTextByColumn falls back to the property name.
    FTextRuleHint = {column, rule ? *rule : -1};
    DoGetTextByColumn(value, column, text);
    return;
  }

  // Columns that no item property holds.
  if (Named(name, "KJYWRID")) {
    IPtr<IKjywrInfo> agent;
    GetKjywrInfo(agent);
    text = rtl::IntToStr(agent->GetKJYWRID());
    return;
  }
  // SDYF comes from the item, while KJYF comes from the open declaration and is therefore the same
  // for all items.
  if (Named(name, "SDYF") || Named(name, "KJYF")) {
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    std::string month = item->GetSDYF();
    if (Named(name, "KJYF")) {
      IPtr<ISBInfo> sb;
      GetSBInfo(sb);
      month = sb->GetKJYF();
    }
    text = funcs->FormatMonth(month, "yyyy年MM月");
    return;
  }
  if (Named(name, "CBBZ")) {
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    text = rtl::IntToStr(sb->GetCBBZ());
    return;
  }
  if (Named(name, "GXBZ")) {
    text = "1";
    return;
  }
  // True is also returned when the item has no taxpayer record. The text then stays empty and the
  // type defaults below are skipped.
  if (TaxpayerColumnText(item, column, text)) return;

  switch (column->GetDataType()) {
    case cdtRate:
      text = "%";  // the item has no such property: its text is empty
      break;
    case cdtBoolean: {
      IPtr<IBaseCodeDict> dict;
      GetYesNoDict(dict);
      IPtr<IYesNoDict> yesNo = Supports<IYesNoDict>(dict);
      // The "no" text comes from the dictionary; if that does not offer IYesNoDict, the text stays
      // empty.
      if (yesNo) yesNo->GetNoText(text);
      break;
    }
    default:
      NumberDefaultText(column->GetDataType(), text);
      break;
  }
}

// The name in question is the column's caption. A caption that is not found gives an empty text.
void TTaxItemManager::GetColumnTextByName(ITaxItem* item, const std::string& caption,
                                          std::string& text) {
  text.clear();
  if (!item || caption.empty()) return;
  const int32_t index = FColumnInfos->IndexOfCaption(caption);
  if (index != -1) GetColumnText(item, index, text);
}

// fieldName is looked up with IndexOfName, which is a different search from IndexOfFieldName, the
// one for table columns.
void TTaxItemManager::GetColumnTextByField(ITaxItem* item, const std::string& fieldName,
                                           std::string& text) {
  text.clear();
  if (!item || fieldName.empty()) return;
  const int32_t index = FColumnInfos->IndexOfName(fieldName);
  if (index != -1) GetColumnText(item, index, text);
}

// A column that the item has no property for is ignored without an error. The property is checked
// first because GetStoredValue stores by name itself. What GetStoredValue raises passes through,
// and an import turns it into the log entry of the row.
void TTaxItemManager::SetColumnText(ITaxItem* item, int32_t index, const std::string& text) {
  TCellColumn cell;
  if (!item || !CellColumn(index, cell)) return;
  const int32_t prop = FColumnProps.IndexOf(item, index, *cell.PropName);
  if (prop < 0) return;
  if (!GetStoredValue(item, cell.Column, text)) item->SetPropText(prop, text);
}

void TTaxItemManager::SetColumnTextByName(ITaxItem* item, const std::string& caption,
                                          const std::string& text) {
  if (!item || caption.empty()) return;
  const int32_t index = FColumnInfos->IndexOfCaption(caption);
  if (index != -1) SetColumnText(item, index, text);
}

void TTaxItemManager::SetColumnTextByField(ITaxItem* item, const std::string& fieldName,
                                           const std::string& text) {
  if (!item || fieldName.empty()) return;
  const int32_t index = FColumnInfos->IndexOfName(fieldName);
  if (index != -1) SetColumnText(item, index, text);
}

// ---------------------------------------------------------------- type vocabularies

int32_t TTaxItemManager::ColTypeToFieldType(int32_t colType) {
  return ColumnTypeToFieldType(colType);
}

// The mapping narrows: both integer types become cdtInteger, and strings, memos and unknown types
// all become cdtText, so the field type cannot be recovered from the result. The mask drops bit
// 0x80 and above, whereas FieldTypeToTypeLetter keeps bit 0x80.
int32_t TTaxItemManager::FieldTypeToColType(int32_t fieldType) {
  switch (fieldType & 0x7F) {
    case dftSmallint:
    case dftInteger:
      return cdtInteger;
    case dftFloat:
      return cdtFloat;
    case dftCurrency:
      return cdtMoney;
    case dftBoolean:
      return cdtBoolean;
    case dftDate:
      return cdtDate;
    case dftTime:
      return cdtTime;
    case dftDateTime:
      return cdtDateTime;
    case dftBlob:
      return cdtBytes;
    case dftRate:
      return cdtRate;
    default:
      return cdtText;
  }
}

// "i" stands for both integer types, so the letter does not tell them apart. An unknown type
// clears the letter.
void TTaxItemManager::FieldTypeToTypeLetter(int32_t fieldType, std::string& letter) {
  switch (fieldType & 0xFF) {
    case dftSmallint:
    case dftInteger: letter = "i"; break;
    case dftFloat: letter = "f"; break;
    case dftCurrency: letter = "m"; break;
    case dftString: letter = "s"; break;
    case dftWideString: letter = "w"; break;
    case dftBoolean: letter = "o"; break;
    case dftDate: letter = "d"; break;
    case dftTime: letter = "t"; break;
    case dftDateTime: letter = "c"; break;
    case dftBlob: letter = "b"; break;
    case dftMemo: letter = "e"; break;
    case dftRate: letter = "a"; break;
    default: letter.clear(); break;
  }
}

// With reset, value becomes the empty value of the letter's type and its content is ignored.
// Without it, the text of value is converted in place; a number that cannot be read becomes 0 and
// raises nothing. The field type is returned in both cases.
int32_t TTaxItemManager::TextToTypedValue(const std::string& typeLetter, rtl::Variant& value,
                                          bool reset) {
  const std::string letter = rtl::LowerCase(typeLetter);
  // Upper and lower case letters are equal here. An empty text or one such as "ab" is unknown,
  // which resets to an empty variant and otherwise leaves value alone.
  const int32_t fieldType = letter.size() == 1 ? FieldTypeOfLetter(letter[0]) : dftUnknown;
  if (reset) {
    switch (fieldType) {
      // Date and time types reset to a plain integer 0, not to a date variant as the conversion
      // below produces.
      case dftInteger: case dftRate: case dftDateTime: case dftDate: case dftTime:
        value = rtl::Variant(0);
        break;
      case dftFloat: case dftCurrency:
        value = rtl::Variant(rtl::Currency());
        break;
      case dftString: case dftMemo: case dftWideString:
        value = rtl::Variant(std::string());
        break;
      case dftBoolean:
        value = rtl::Variant(false);
        break;
      default:
        value = rtl::Variant();
        break;
    }
    return fieldType;
  }
  const std::string text = value.AsString();
  switch (fieldType) {
    case dftInteger: {
      int64_t i = 0;
      value = rtl::Variant(static_cast<long long>(rtl::TryStrToInt64(rtl::Trim(text), i) ? i : 0));
      break;
    }
    // A rate keeps its decimals (3.5 stays 3.5; read as an integer it would
    // lose them, and "3.00" would not read at all).
    case dftFloat:
    case dftRate: {
      long double f = 0;
      value = rtl::Variant(rtl::TryStrToFloat(text, f) ? f : 0.0L);
      break;
    }
    case dftCurrency: {
      rtl::Currency c;
      value = rtl::Variant(rtl::Currency::TryParse(rtl::Trim(text), c) ? c : rtl::Currency());
      break;
    }
    case dftString: case dftMemo: case dftWideString:
      value = rtl::Variant(text);
      break;
    case dftBoolean: {
      bool b = false;
      // "True" in any case or a non-zero integer is true: "1" and "-1" are, "0" and "是" are not.
      // This set is narrower than the one GetStoredValue accepts.
      int64_t i = 0;
      if (rtl::SameText(rtl::Trim(text), "True"))
        b = true;
      else if (rtl::TryStrToInt64(rtl::Trim(text), i))
        b = i != 0;
      value = rtl::Variant(b);
      break;
    }
    case dftDate: case dftTime: case dftDateTime:
      value = rtl::Variant::FromDate(StrToDateTimeFmt(text, 0));
      break;
    default:
      break;  // bytes and unknown letters keep the value as it is
  }
  return fieldType;
}

// Macros are replaced only in a text that begins with "%": "%SDYF%" becomes the month, "A%SDYF%"
// stays as it is. An untouched value keeps its type, but one that begins with "%" comes back as a
// string even if no macro in it was known.
void TTaxItemManager::ReplaceValueMacros(const rtl::Variant& value, rtl::Variant& result) {
  result = value;
  const std::string text = value.AsString();
  if (text.empty() || text[0] != '%') return;
  IPtr<IKjywrInfo> agent;
  GetKjywrInfo(agent);
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  std::string s = text;
  s = rtl::ReplaceAll(s, "%KJYWRID%", rtl::IntToStr(agent->GetKJYWRID()), true);
  s = rtl::ReplaceAll(s, "%KJYWRBM%", agent->GetKJYWRBM(), true);
  s = rtl::ReplaceAll(s, "%SDYF%", sb->GetSDYF(), true);
  // Filled from the same month as %SDYF%.
  s = rtl::ReplaceAll(s, "%ZCYF%", sb->GetSDYF(), true);
  s = rtl::ReplaceAll(s, "%KJYF%", sb->GetKJYF(), true);
  s = rtl::ReplaceAll(s, "%CBBZ%", rtl::IntToStr(sb->GetCBBZ()), true);
  result = rtl::Variant(s);
}

}  // namespace tax
