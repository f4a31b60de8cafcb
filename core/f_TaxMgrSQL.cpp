// TTaxItemManager: the statements of the category's table, generated from its
// table name, its income-item codes, the query condition and the column
// configuration, and the binding of one item to a statement's parameters.
//
// Identifiers come only from the manager's own names and from the column
// configuration, which the host validates when it reads the file (every
// name an SQL identifier). Every value from outside is a "%q" literal or a
// bound parameter.
#include <cmath>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace tax {

namespace {

constexpr double kLastDay = 2958465;  // 9999-12-31

// The value bound for a property. Money and floating-point properties are
// bound as their stored values: their display texts carry two decimals only,
// so binding the text would cut every four-decimal amount and every
// proportion such as 0.125 on each save. A text property is bound as its
// value, which is its property text already, and an integer property bound
// to an integer parameter as its number, which is what the host would parse
// back out of its decimal text: both without the round trip through a text.
// Every other kind is bound as its property text, which the host converts to
// the parameter's type.
rtl::Variant BoundPropValue(ITaxItem* item, TBusinessObject* obj, int32_t propIndex,
                            int32_t dataType) {
  const TPropInfo& prop = obj->PropList()[static_cast<size_t>(propIndex)];
  if ((prop.Kind == pkCurrency || prop.Kind == pkFloat) && prop.Get) return prop.Get(*obj);
  if (prop.Kind == pkText && prop.Get) {
    rtl::Variant value = prop.Get(*obj);
    if (value.Type() == rtl::VarType::String) return value;
    return rtl::Variant(value.AsString());
  }
  if ((prop.Kind == pkInteger || prop.Kind == pkInt64) && prop.Get &&
      (dataType == dftInteger || dataType == dftSmallint))
    return rtl::Variant(static_cast<long long>(prop.Get(*obj).AsInt64()));
  // A date property bound to a date parameter as its value: the host writes
  // it as "yyyy-mm-dd", the text it would parse back out of the property's
  // text. Only whole days from 0100-01-01 (no date) to 9999-12-31, where both
  // ways give the same text; any other value goes the way of its text.
  if (prop.Kind == pkDate && prop.Get && dataType == dftDate) {
    rtl::Variant value = prop.Get(*obj);
    const double day = value.AsDate();
    if (day == std::trunc(day) && day >= rtl::MinDateTime && day <= kLastDay) return value;
  }
  std::string text;
  item->GetPropText(propIndex, text);
  return rtl::Variant(text);
}

// Binds a property as BoundPropValue and SetValue would, through the host's
// typed setters: a text (held or made by an accessor), money or integer field
// read without a variant, any other value handed over in the type of its
// variant.
void BindPropValue(ITaxItem* item, TBusinessObject* obj, const TSQLParam& entry) {
  IDBTypedParam* typed = entry.Typed.Get();
  if (!typed) {
    entry.Param->SetValue(BoundPropValue(item, obj, entry.PropIndex, entry.DataType));
    return;
  }
  const TPropInfo& prop = obj->PropList()[static_cast<size_t>(entry.PropIndex)];
  if (prop.Kind == pkText && prop.GetString) return typed->SetText(prop.GetString(*obj));
  if (prop.Kind == pkText && prop.GetText) return typed->SetText(prop.GetText(*obj));
  if (prop.Kind == pkCurrency && prop.GetCurrency) return typed->SetMoney(prop.GetCurrency(*obj));
  if (prop.Kind == pkInteger && prop.GetInteger &&
      (entry.DataType == dftInteger || entry.DataType == dftSmallint))
    return typed->SetInt64(prop.GetInteger(*obj));
  const rtl::Variant value = BoundPropValue(item, obj, entry.PropIndex, entry.DataType);
  switch (value.Type()) {
    case rtl::VarType::Integer:
      return typed->SetInt64(value.AsInt64());
    case rtl::VarType::Float:
      return typed->SetDouble(static_cast<double>(value.AsFloat()));
    case rtl::VarType::Currency:
      return typed->SetMoney(value.AsCurrency());
    case rtl::VarType::Date:
      return typed->SetDate(value.AsDate());
    case rtl::VarType::String:
      return typed->SetText(*value.IfString());
    default:
      entry.Param->SetValue(value);
  }
}

}  // namespace

namespace {

// The codes of a comma text as SQL literals separated by ",".
std::string CodeLiterals(const std::string& commaText) {
  std::string list;
  for (const std::string& code : rtl::Split(commaText, ',')) {
    if (!list.empty()) list += ",";
    list += FormatQuoted("%q", {code});
  }
  return list;
}

// Cuts the trailing ", " of a list built as "a, b, ".
void DropListTail(std::string& list) {
  if (list.size() >= 2) list.resize(list.size() - 2);
}

}  // namespace

std::string TTaxItemManager::StatementTable(const std::string& params, bool& toChangeTable) {
  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  std::string saveBG;
  funcs->GetParamValue(params, "SAVEBG", saveBG);
  toChangeTable = !saveBG.empty();
  if (!toChangeTable) return TableName();
  std::string bg;
  GetBGTableName(bg);
  return bg;
}

bool TTaxItemManager::SkipColumn(IColumnInfo* column, bool toChangeTable) {
  if (!column) return true;
  if (rtl::SameText(column->GetTableTag(), "BG") && !toChangeTable) return true;
  return column->GetFieldName().empty();
}

std::string TTaxItemManager::ColumnLetter(IColumnInfo* column) {
  std::string letter;
  FieldTypeToTypeLetter(ColTypeToFieldType(column->GetFieldDataType()), letter);
  return letter;
}

std::string TTaxItemManager::KeyClause(bool toChangeTable) {
  std::string keys;
  for (int32_t i = 0; i < FColumnInfos->GetCount(); ++i) {
    IPtr<IColumnInfo> column;
    if (!FColumnInfos->GetColumn(i, column) || SkipColumn(column.Get(), toChangeTable)) continue;
    if (!column->GetIsKey()) continue;
    keys += FormatQuoted("and %1:s=:%0:s%2:s ",
                         {ColumnLetter(column.Get()), column->GetFieldName(), column->GetPropName()});
  }
  return keys;
}

// ---------------------------------------------------------------- SELECT

int32_t TTaxItemManager::DoGetConditionSQL(std::string& cond, const std::string& params,
                                           ITaxQueryCondition* condition, bool& needJoin) {
  (void)params;
  if (!condition) return 0;
  const bool exact = condition->GetPreciseQuery();
  // A text condition on the taxpayer table: equal, or contained when not exact.
  auto taxpayerText = [&](const char* column, const std::string& value, bool likeAllowed) {
    if (value.empty()) return;
    if (exact || !likeAllowed)
      cond += FormatQuoted(std::string(" AND n.") + column + "=%q", {value});
    else
      cond += FormatQuoted(std::string(" AND n.") + column + " LIKE %q", {"%" + value + "%"});
    needJoin = true;
  };
  taxpayerText("GH", condition->GetGH(), true);
  taxpayerText("XM", condition->GetXM(), true);
  taxpayerText("ZZLX", condition->GetZZLX(), false);
  taxpayerText("ZZHM", condition->GetZZHM(), true);

  const TTriState group = condition->GetZZLXGroup();
  if (group != tsAll) {
    IPtr<IZZLXCodeDict> zzlx;
    GetZZLXCodeDict(zzlx);
    // The dictionary hands the codes out as literals ready for an IN list.
    const std::string list =
        group == tsYes ? zzlx->GetForeignTypeList(",") : zzlx->GetDomesticTypeList(",");
    cond += FormatQuoted(" AND n.ZZLX in (%s) ", {list});
    needJoin = true;
  }
  AppendRecordConditionSQL(cond, condition, needJoin);
  return 0;
}

void TTaxItemManager::AppendRecordConditionSQL(std::string& cond, ITaxQueryCondition* condition,
                                               bool& needJoin) {
  const std::string sdxm = condition->GetSDXM();
  if (IsMultiSDXM() && !sdxm.empty())
    cond += FormatQuoted(" AND t.SDXM IN (%s)", {CodeLiterals(sdxm)});

  if (!condition->GetGJ().empty()) {
    cond += FormatQuoted(" AND n.GJ=%q", {condition->GetGJ()});
    needJoin = true;
  }
  if (!condition->GetNSRID().empty())
    cond += FormatQuoted(" AND t.NSRID=%q", {condition->GetNSRID()});
  if (!condition->GetSDYF_Q().empty())
    cond += FormatQuoted(" AND t.SDYF>=%q", {condition->GetSDYF_Q()});
  if (!condition->GetSDYF_Z().empty())
    cond += FormatQuoted(" AND t.SDYF<=%q", {condition->GetSDYF_Z()});
  if (condition->GetQSRQ() != rtl::MinDateTime)
    cond += FormatQuoted(" AND t.QSRQ>='%s' ",
                         {rtl::FormatDateTime("yyyy-mm-dd", condition->GetQSRQ())});
  if (condition->GetZZRQ() != rtl::MinDateTime)
    cond += FormatQuoted(" AND t.ZZRQ<='%s' ",
                         {rtl::FormatDateTime("yyyy-mm-dd", condition->GetZZRQ())});
  if (condition->GetCBBZ() >= 0) cond += FormatQuoted(" AND t.CBBZ=%d ", {condition->GetCBBZ()});
}

int32_t TTaxItemManager::DoGetLoadSQL(std::string& sql, const std::string& params,
                                      ITaxQueryCondition* condition, bool totalsOnly) {
  return GuardedOp("TTaxItemManager.DoGetLoadSQL", FErrorInfo.Get(), [&]() -> int32_t {
    sql.clear();
    bool needJoin = false;
    bool toChangeTable = false;
    const std::string table = StatementTable(params, toChangeTable);
    std::string cond;
    if (DoGetConditionSQL(cond, params, condition, needJoin) == -1) return -1;
    std::string select = "t.*";
    if (totalsOnly)
      select = FormatQuoted("SUM(SRE)+0.0 AS %s, SUM(SJYNSE)+0.0 as %s",
                            {"TotalSRE", "TotalSJYNSE"});
    if (needJoin)
      sql = FormatQuoted(
          "SELECT %s FROM %s t LEFT JOIN NSRJCXXZB n ON t.KJYWRID=n.KJYWRID and "
          "t.NSRID=n.NSRID WHERE t.KJYWRID=%d %s",
          {select, table, AgentId(), cond});
    else
      sql = FormatQuoted("SELECT %s FROM %s t  WHERE t.KJYWRID=%d %s",
                         {select, table, AgentId(), cond});
    if (FSDXMList.Count() > 0) {
      std::string codes;
      GetSDXMText(codes);
      sql += FormatQuoted(" and t.SDXM in (%s)", {CodeLiterals(codes)});
    }
    DebugLogFmt("查询SQL:%s", {sql});
    return 0;
  });
}

// ---------------------------------------------------------------- INSERT, UPDATE, DELETE

int32_t TTaxItemManager::DoGetInsertSQL(std::string& sql, const std::string& params) {
  return GuardedOp("TTaxItemManager.DoGetInsertSQL", FErrorInfo.Get(), [&]() -> int32_t {
    sql.clear();
    bool toChangeTable = false;
    const std::string table = StatementTable(params, toChangeTable);
    std::string fields, values;
    for (int32_t i = 0; i < FColumnInfos->GetCount(); ++i) {
      IPtr<IColumnInfo> column;
      if (!FColumnInfos->GetColumn(i, column) || SkipColumn(column.Get(), toChangeTable))
        continue;
      // A column stored as a percentage text is written by no INSERT.
      if (column->GetFieldDataType() == cdtRate) continue;
      fields += FormatQuoted("%s, ", {column->GetFieldName()});
      values += FormatQuoted(":%s%s, ", {ColumnLetter(column.Get()), column->GetPropName()});
    }
    DropListTail(fields);
    DropListTail(values);
    sql = FormatQuoted("INSERT INTO %s(%s) VALUES(%s)", {table, fields, values});
    DebugLogFmt("新增SQL:%s", {sql});
    return 0;
  });
}

int32_t TTaxItemManager::DoGetUpdateSQL(std::string& sql, const std::string& params) {
  return GuardedOp("TTaxItemManager.DoGetUpdateSQL", FErrorInfo.Get(), [&]() -> int32_t {
    sql.clear();
    bool toChangeTable = false;
    const std::string table = StatementTable(params, toChangeTable);
    std::string sets;
    for (int32_t i = 0; i < FColumnInfos->GetCount(); ++i) {
      IPtr<IColumnInfo> column;
      if (!FColumnInfos->GetColumn(i, column) || SkipColumn(column.Get(), toChangeTable))
        continue;
      if (column->GetIsKey() || column->GetFieldDataType() == cdtRate) continue;
      sets += FormatQuoted("%1:s=:%0:s%2:s, ", {ColumnLetter(column.Get()),
                                                 column->GetFieldName(), column->GetPropName()});
    }
    if (sets.empty()) {
      FErrorInfo->SetError(kErrNoUpdateFields, "组织更新数据的SQL出错：没有更新字段！");
      return -1;
    }
    const std::string keys = KeyClause(toChangeTable);
    // Without a key the statement would change every row of the table.
    if (keys.empty()) {
      FErrorInfo->SetError(kErrNoUpdateFields, "组织更新数据的SQL出错：没有关键字段！");
      return -1;
    }
    DropListTail(sets);
    sql = FormatQuoted("UPDATE %s SET %s WHERE 1=1 %s", {table, sets, keys});
    DebugLogFmt("更新SQL:%s", {sql});
    return 0;
  });
}

int32_t TTaxItemManager::DoGetDeleteSQL(std::string& sql, const std::string& params) {
  return GuardedOp("TTaxItemManager.DoGetDeleteSQL", FErrorInfo.Get(), [&]() -> int32_t {
    sql.clear();
    bool toChangeTable = false;
    const std::string table = StatementTable(params, toChangeTable);
    const std::string keys = KeyClause(toChangeTable);
    // Without a key the statement would delete every row of the table.
    if (keys.empty()) {
      FErrorInfo->SetError(kErrNoUpdateFields, "组织删除数据的SQL出错：没有关键字段！");
      return -1;
    }
    sql = FormatQuoted("DELETE FROM %s WHERE 1=1 %s", {table, keys});
    DebugLogFmt("删除SQL:%s", {sql});
    return 0;
  });
}

// ---------------------------------------------------------------- parameters

int32_t TTaxItemManager::DoSetSQLParams(IDBCommand* command, ITaxItem* item, TSaveParams& cache,
                                        std::string& extra, std::string& errorLine) {
  (void)extra;
  (void)errorLine;
  return GuardedOp("TTaxItemManager.DoSetSQLParams", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (!command) {
      FErrorInfo->SetError(kErrDataSetNotCreated, "设置数据集参数时出错：数据集未创建！");
      return -1;
    }
    if (!item) throw rtl::Exception("设置数据集参数时出错：数据对象为空！");
    std::string saveType;
    item->GetTagValue("SAVETYPE", saveType);
    TSQLParams* entries = nullptr;
    IPtr<IDBParamList>* boundList = nullptr;
    if (saveType == "INSERT")
      entries = &cache.Insert, boundList = &cache.InsertList;
    else if (saveType == "UPDATE")
      entries = &cache.Update, boundList = &cache.UpdateList;
    else if (saveType == "DELETE")
      entries = &cache.Delete, boundList = &cache.DeleteList;
    else {
      FErrorInfo->SetErrorFmt(kErrUnsupportedSaveOp,
                              "设置保存参数出错：不支持的操作类型[%s]！", {saveType});
      return -1;
    }

    IPtr<IDBParamList> params;
    if (command->GetParams(params) != 0 || !params)
      throw rtl::Exception("设置数据集参数时出错：" + command->GetErrorText());

    if (entries->empty()) {
      *boundList = nullptr;  // new entries take their parameter objects below
      for (int32_t j = 0; j < params->Count(); ++j) {
        IPtr<IDBParam> param;
        params->GetItem(j, param);
        const std::string full = param ? param->GetName() : std::string();
        TSQLParam entry;
        const std::string letter = full.substr(0, 1);
        entry.Name = full.size() > 1 ? full.substr(1, kMaxParamNameLength) : std::string();
        entry.PropIndex = item->IndexOfProp(entry.Name);
        if (entry.PropIndex != -1) {
          std::string text;
          item->GetPropText(entry.PropIndex, text);
          entry.Value = text;
        } else {
          int32_t index = FColumnInfos->IndexOfName(entry.Name);
          if (index == -1) index = FColumnInfos->IndexOfFieldName(entry.Name);
          IPtr<IColumnInfo> column;
          if (index != -1 && FColumnInfos->GetColumn(index, column) && column)
            ReplaceValueMacros(column->GetDefaultValue(), entry.Value);
          // A name that is neither a property nor a column binds NULL.
        }
        rtl::Variant scratch;  // only the letter's field type is wanted here
        entry.DataType = TextToTypedValue(letter, scratch, true);
        entries->push_back(std::move(entry));
      }
    }

    // The parameter objects are taken, and given their types, once per
    // statement, not per item.
    if (boundList->Get() != params.Get()) {
      for (size_t j = 0; j < entries->size(); ++j) {
        TSQLParam& entry = (*entries)[j];
        if (!params->GetItem(static_cast<int32_t>(j), entry.Param)) entry.Param = nullptr;
        if (entry.Param) entry.Param->SetDataType(entry.DataType);
        entry.Typed = entry.Param ? Supports<IDBTypedParam>(entry.Param) : nullptr;
      }
      *boundList = params;
    }
    TBusinessObject* obj = TBusinessObject::FromInterface(item);
    for (const TSQLParam& entry : *entries) {
      IDBParam* param = entry.Param.Get();
      if (!param) continue;
      if (entry.PropIndex != -1) {
        BindPropValue(item, obj, entry);
      } else {
        param->SetValue(entry.Value);
      }
    }
    return 0;
  });
}

}  // namespace tax
