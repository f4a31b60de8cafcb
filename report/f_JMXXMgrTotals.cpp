// The totals of the reduction and treaty matters per code combination, the
// completeness check before a declaration and the list of months.
#include <algorithm>
#include <vector>

#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "report/f_JMXXMgrImpl.h"
#include "report/f_JMXXMgrShared.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

const char* const kCRLF = "\r\n";

// The value of a name for a row: its own published property, else its
// taxpayer's. False when neither publishes the name.
template <class IRow>
bool NamedValue(IRow* row, const std::string& name, std::string& value) {
  value.clear();
  // A name the row publishes is answered by the row, even with an empty value; the taxpayer is
  // asked only for a name the row lacks.
  if (row->HasProp(name)) {
    row->GetPropTextByName(name, value);
    return true;
  }
  IPtr<INsrItem> nsr;
  row->GetNsrItem(nsr);
  IPtr<IBusinessObject> taxpayer = Supports<IBusinessObject>(nsr);
  if (!taxpayer || !taxpayer->HasProp(name)) return false;
  taxpayer->GetPropTextByName(name, value);
  return true;
}

// The distinct combinations, in order of first appearance; a row with an
// empty value for any name is left out.
template <class IRow, class IList>
void CodeList(IList* items, IStringList* names, std::string& codes) {
  codes.clear();
  // With null items or names codes stays empty, so TotalLines makes no lines and never hands a
  // null rows pointer to lineOf.
  if (!items || !names) return;
  std::vector<std::string> keys;
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    IPtr<IRow> row;
    items->GetItem(i, row);
    if (!row) continue;
    std::string key;
    bool complete = true;
    for (int32_t n = 0; n < names->GetCount() && complete; ++n) {
      std::string value;
      // A name nobody publishes adds no part and leaves the row in, whereas a name published with
      // an empty value drops the whole row.
      if (!NamedValue(row.Get(), names->GetString(n), value)) continue;
      if (value.empty())
        complete = false;
      else
        key += value + "|";
    }
    if (!complete) continue;
    // Cuts the separator behind the last part, so "01|02|" becomes "01|02". The key is empty when
    // no name was published, and pop_back on an empty string is undefined.
    if (!key.empty()) key.pop_back();
    // SameText ignores case, so "a1|02" and "A1|02" are one combination, kept in the spelling of
    // the row that came first.
    const bool known = std::any_of(keys.begin(), keys.end(),
                                   [&](const std::string& k) { return rtl::SameText(k, key); });
    if (!known) keys.push_back(key);
  }
  for (const std::string& k : keys) codes += k + kCRLF;
}

// The parts of one combination, cut at "|".
std::vector<std::string> Parts(const std::string& line, int32_t count) {
  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  std::vector<std::string> parts;
  // Gives exactly count parts, which lets lineOf index its parts without a bounds check.
  for (int32_t i = 0; i < count; ++i) parts.push_back(funcs->GetSplitPart(line, i, "|"));
  return parts;
}

std::string Amount(rtl::Currency sum) {
  return rtl::FormatFloat("0.00", sum);
}

// Whether code is one of the codes of a comma-separated list, compared whole.
bool ListHolds(const std::string& list, const std::string& code) {
  if (code.empty()) return false;
  // Whole entries are compared because a substring search would find "01" in "0101,0102". Blanks
  // around an entry are trimmed, those around code are not.
  for (const std::string& c : rtl::Split(list, ','))
    if (rtl::Trim(c) == code) return true;
  return false;
}

// A month text "yyyymm" with a month 01 to 12; raises otherwise.
void CheckMonthText(const std::string& month) {
  int32_t value = 0;
  // The length refuses "20241", and value % 100 takes the month: 202413 gives 13 and 202400 gives
  // 0, both refused. NextMonth relies on this check when it cuts the text at fixed places.
  if (month.size() != 6 || !rtl::TryStrToInt(month, value) || value < 0 || value % 100 < 1 ||
      value % 100 > 12)
    throw rtl::EConvertError("[" + month + "]不是正确的所得月份。");
}

// The month after a checked month text.
std::string NextMonth(const std::string& month) {
  const int32_t year = rtl::StrToInt(month.substr(0, 4));
  const int32_t m = rtl::StrToInt(month.substr(4, 2));
  // "202309" gives "202310", and "202312" falls through to "202401". The zero padding keeps six
  // characters, so comparing months as texts also orders them in time.
  if (m < 12) return rtl::Format("%04d%02d", {year, m + 1});
  // A five-digit year would give "1000001", which sorts before "999912" as text, and the loop of
  // JMXXSDYFList would not end.
  if (year >= 9999) throw rtl::ERangeError("[" + month + "]之后没有所得月份。");
  return rtl::Format("%04d01", {year + 1});
}

// The lines of one totals operation: the rows that load reads, one line per
// combination of names, made by lineOf from the rows and the combination's
// parts.
template <class IRow, class IList, class Load, class LineOf>
int32_t TotalLines(IPtr<IStringList>& lines, Load load, std::initializer_list<const char*> names,
                   LineOf lineOf) {
  if (!lines) lines = jmxx::NewStringList();
  // Cleared before the load, so a failed load leaves the caller an empty list and not the lines of
  // an earlier call.
  lines->Clear();
  IPtr<IList> rows;
  if (load(rows) != 0) return -1;
  std::string codes;
  CodeList<IRow>(rows.Get(), jmxx::NewStringList(names).Get(), codes);
  for (const std::string& line : jmxx::CodeLines(codes))
    lines->Add(lineOf(rows.Get(), Parts(line, static_cast<int32_t>(names.size()))));
  return 0;
}

}  // namespace

IPtr<IStringList> jmxx::NewStringList(std::initializer_list<const char*> entries) {
  IPtr<IListService> lists;
  GetListService(lists);
  IPtr<IStringList> list;
  if (!lists || lists->NewStringList(list) != 0 || !list)
    throw rtl::Exception("创建字符串列表失败。");
  for (const char* e : entries) list->Add(e);
  return list;
}

std::vector<std::string> jmxx::CodeLines(const std::string& codes) {
  std::vector<std::string> lines;
  size_t from = 0;
  // For the lines "A|1" and "B|2", each with its line end, the ends are found at 3 and 8, from
  // moves to 5 and then 10, and nothing is left over. An empty text gives no lines.
  for (size_t at; (at = codes.find(kCRLF, from)) != std::string::npos; from = at + 2)
    lines.push_back(codes.substr(from, at - from));
  if (from < codes.size()) lines.push_back(codes.substr(from));
  return lines;
}

void TJMXXManager::DoGetJMSXCodeList(IJMSXItems* items, IStringList* names, std::string& codes) {
  CodeList<IJMSXItem>(items, names, codes);
}

void TJMXXManager::DoGetSSXDCodeList(ISSXDItems* items, IStringList* names, std::string& codes) {
  CodeList<ISSXDItem>(items, names, codes);
}

int32_t TJMXXManager::JMSXHJ(const std::string& sdyf, IPtr<IStringList>& lines,
                             const std::string& bblb) {
  return GuardedOp("TJMXXManager.JMSXHJ", FErrorInfo.Get(), [&] {
    return TotalLines<IJMSXItem, IJMSXItems>(
        lines, [&](IPtr<IJMSXItems>& rows) { return LoadAllJMSX(sdyf, rows, bblb, nullptr); },
        {"JMSX", "JMXZ"},
        [](IJMSXItems* rows, const std::vector<std::string>& p) {
          int32_t count = 0;
          rtl::Currency sum;
          // The order of the names above fixes p[0] and p[1]. For "01" and "02" with a count of 2
          // and a sum of 100 the line reads "JMSXDM=01;JMXZDM=02;JMRS=2;JMSEHJ= 100.00;".
          rows->GetTotal(p[0], p[1], count, sum);
          // The blank after "JMSEHJ=" is part of the line as the declaration reads it.
          return "JMSXDM=" + p[0] + ";JMXZDM=" + p[1] + ";JMRS=" + std::to_string(count) +
                 ";JMSEHJ= " + Amount(sum) + ";";
        });
  });
}

int32_t TJMXXManager::SSXDHJ(const std::string& sdyf, IPtr<IStringList>& lines,
                             const std::string& bblb) {
  return GuardedOp("TJMXXManager.SSXDHJ", FErrorInfo.Get(), [&] {
    // GJ is the nationality of the row's taxpayer.
    return TotalLines<ISSXDItem, ISSXDItems>(
        lines, [&](IPtr<ISSXDItems>& rows) { return LoadAllSSXD(sdyf, rows, bblb, nullptr); },
        {"XDNR", "GJ", "SSXDMCJTK"},
        [](ISSXDItems* rows, const std::vector<std::string>& p) {
          int32_t count = 0;
          rtl::Currency sum;
          // The indexes follow the order of the names above, so a name moved there must move here
          // too. A row whose taxpayer has an empty GJ adds no combination.
          rows->GetTotal(p[0], p[1], p[2], count, sum);
          return "XDNRDM=" + p[0] + ";XDGJDM=" + p[1] + ";SSXDMCJTK=" + p[2] +
                 ";JMRS=" + std::to_string(count) + ";JMSEHJ=" + Amount(sum) + ";";
        });
  });
}

int32_t TJMXXManager::SSXDHJ_SJ(const std::string& sdyf, IPtr<IStringList>& lines,
                                const std::string& bblb) {
  return GuardedOp("TJMXXManager.SSXDHJ_SJ", FErrorInfo.Get(), [&] {
    return TotalLines<ISSXDItem, ISSXDItems>(
        lines, [&](IPtr<ISSXDItems>& rows) { return LoadAllSSXD(sdyf, rows, bblb, nullptr); },
        {"XDNR", "SSXDDM", "SSXDTK", "SSXDJMSXDM", "SSXDJMXZDM"},
        [](ISSXDItems* rows, const std::vector<std::string>& p) {
          int32_t count = 0;
          rtl::Currency sum;
          // One empty value among the five names is enough to keep a row from adding a
          // combination.
          rows->GetTotalSJ(p[0], p[1], p[2], p[3], p[4], count, sum);
          return "XDNRDM=" + p[0] + ";SSXDDM=" + p[1] + ";SSXDTK=" + p[2] + ";SSXDJMSXDM=" + p[3] +
                 ";SSXDJMXZDM=" + p[4] + ";JMRS=" + std::to_string(count) +
                 ";JMSEHJ=" + Amount(sum) + ";";
        });
  });
}

bool TJMXXManager::CheckFilled(const std::string& sdyf, const std::string& bblb) {
  return GuardedOp("TJMXXManager.CheckFilled", FErrorInfo.Get(), [&]() -> int32_t {
           IPtr<IJMSXItems> all, filled;
           IPtr<ISSXDItems> allTreaties, filledTreaties;
           if (LoadAllJMSX(sdyf, all, bblb, nullptr) != 0 ||
               LoadFilledJMSX(sdyf, filled, bblb, nullptr) != 0 ||
               LoadAllSSXD(sdyf, allTreaties, bblb, nullptr) != 0 ||
               LoadFilledSSXD(sdyf, filledTreaties, bblb, nullptr) != 0)
             return -1;
           // The four lists are read before this runs, so the counts compared next are those from
           // before the delete.
           if (DeleteUseLessData(sdyf) != 0) return -1;
           // Only the numbers are compared: 5 rows with 4 filled fail, while a month without rows
           // gets past with 0 against 0.
           if (filled->GetCount() != all->GetCount() ||
               filledTreaties->GetCount() != allTreaties->GetCount()) {
             Fail("减免信息未全部填写，请先填写减免信息再进行申报。");
             return -1;
           }
           IPtr<IJMXXCodeDict> dict;
           GetJMXXCodeDict(dict);
           std::string matters;
           dict->GetJMSXCodes(matters);
           for (int32_t i = 0; i < filled->GetCount(); ++i) {
             IPtr<IJMSXItem> row;
             filled->GetItem(i, row);
             std::string natures;
             // The natures depend on the row's matter, so they are read per row, while the list of
             // matters is read once. The treaty rows have no such check.
             dict->GetJMXZCodes(row->GetJMSX(), natures);
             if (!ListHolds(matters, row->GetJMSX()) || !ListHolds(natures, row->GetJMXZ())) {
               Fail(
                   "由于局端纳税人基础信息－减免税事项信息更新，原部分减免事项及性质已失效。减免事"
                   "项报告表的"
                   "【减免事项明细】校验不通过，请重新填写减免事项附表。");
               return -1;
             }
           }
           return 0;
         }) == 0;
}

void TJMXXManager::JMXXSDYFList(IPtr<IStringList>& months) {
  months = nullptr;
  GuardedOp("TJMXXManager.JMXXSDYFList", FErrorInfo.Get(), [&]() -> int32_t {
    // Made before the query, so a failed query or one without months leaves an empty list, not
    // null.
    months = jmxx::NewStringList();
    IPtr<IDBQuery> query =
        jmxx::OpenQuery("SELECT max(SDYF) AS MAXSDYF, min(SDYF) AS MINSDYF FROM SBZB");
    if (!query) {
      Fail("查询代扣代缴申报总表失败。");
      return -1;
    }
    // An aggregate answers one row; without declarations both values are NULL.
    IPtr<IDBFields> fields;
    IPtr<IDBField> maxField, minField;
    if (query->Eof() || query->GetFields(fields) != 0 || !fields->GetField(0, maxField) ||
        !fields->GetField(1, minField) || maxField->IsNull() || minField->IsNull()) {
      Fail("代扣代缴没有明细数据。");
      return -1;
    }
    std::string last = maxField->AsString(), first = minField->AsString();
    const std::string kjyf = Acquire(GetSBInfo)->GetKJYF();
    // Both ends are moved to the later month. With declarations from 202303 to 202311, KJYF 202401
    // and start month 202306, the list runs from 202306 to 202401, 8 months.
    if (last < kjyf) last = kjyf;
    std::string start;
    Acquire(GetJMXXCodeDict)->GetStartMonth(start);
    if (first < start) first = start;
    // Checked after the ends are moved, so KJYF and the start month are covered as well before
    // NextMonth cuts the texts.
    CheckMonthText(first);
    CheckMonthText(last);
    // Both ends are included; a first month after the last gives an empty list and still 0.
    for (std::string m = first; m <= last; m = NextMonth(m)) months->Add(m);
    return 0;
  });
}

}  // namespace tax
