/*
 * Keeps a register of companies in table VKQYXXB and lets it be listed, saved, imported from a
 * spreadsheet, exported and printed. The manager loads the whole table into a cached list, and
 * loading, saving and lookups work from that list until a dirty flag makes the next call read
 * again. Import, export and print need the column list that Init loads, because cells are matched
 * to an item's properties through column captions. The second half, namespace vkgxhl, holds the
 * database, spreadsheet, log and print routines; they know nothing of companies and get at the
 * rows through callbacks. Results for the user, including success texts and the path of a log
 * file, travel in the manager's single error object, so a later operation overwrites what an
 * earlier one left there.
 */
#include "report/f_VKGXHLCompImpl.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_BusinFuncsIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ExcelIntf.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_ServiceImpl.h"
#include "platform/plat.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// The shared manager, uncounted; the factory clears it before it lets the
// manager go.
IVKGXHLCompManager* gCompManager = nullptr;

// True for an empty string as well, since there is no character to object to. Verify has already
// insisted on six characters when it asks. Bytes are compared, so any part of a Chinese character
// or a full-width digit makes it false.
bool AllDigits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How the save log names a company.
std::string Subject(IVKGXHLCompItem* item) {
  return rtl::Format("股票代码[%s]的企业", {item->GetGPDM()});
}

// Plain ASCII letters and digits only. An empty string passes here too, which is why Verify
// refuses an empty code with a test of its own.
bool AllDigitsOrLetters(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

}  // namespace

using vkgxhl::ColumnOfCaption;
using vkgxhl::FieldInt;
using vkgxhl::FieldText;
using vkgxhl::ForEachRow;
using vkgxhl::NewRowID;

// ---------------------------------------------------------------- TVKGXHLCompItem

const TClassInfo TVKGXHLCompItem::ClassInfo =
    MakeClassInfo<TVKGXHLCompItem, TBusinessObject, IVKGXHLCompItem>("TVKGXHLCompItem",
                                                                     &TVKGXHLCompItem::Props);

// The names given here are the keys by which GetPropTextByName and SetPropTextByName reach the
// fields. The column file names its properties with the same words, so renaming one here cuts its
// column off. The table is static: it is built on the first call, on top of the inherited
// properties, and the same address is returned afterwards.
const TPropList* TVKGXHLCompItem::Props() {
  using T = TVKGXHLCompItem;
  static const TPropList table = TPropTableBuilder<T>(TBusinessObject::Props())
                                     .Int32("KJYWRID", &T::FKJYWRID)
                                     .Text("WYID", &T::FWYID)
                                     .Text("QYMC", &T::FQYMC)
                                     .Text("GPDM", &T::FGPDM)
                                     .Text("NSRBM", &T::FNSRBM)
                                     .Bool("SFYX", &T::FSFYX)
                                     .Build();
  return &table;
}

void TVKGXHLCompItem::Create() {
  TBusinessObject::Create();
  // A new company has its id before it is ever stored. DoLoadItem overwrites it, and the two
  // values below, for a row that comes from the table.
  FWYID = NewRowID();
  FKJYWRID = AgentId();
  FSFYX = true;
}

// Stops at the first rule that fails, returning -1 with the property name in field and the text in
// msg; both stay untouched on success. The order decides which message appears: "60000" is refused
// for its length, while "60000A" has six characters and gets as far as the digits test.
int32_t TVKGXHLCompItem::Verify(std::string& field, std::string& msg, const std::string&) {
  auto fail = [&](const char* f, const char* m) {
    field = f;
    msg = m;
    return -1;
  };
  // Lengths in bytes are those of the code page 936 text (a Chinese
  // character counts two), as the tax office's files count them.
  if (rtl::Utf8Length(FGPDM) != 6) return fail("GPDM", "股票代码长度不为6。");
  if (FQYMC.empty()) return fail("QYMC", "上市公司简称不能为空。");
  // Eighty bytes are forty Chinese characters. A mixed name counts by bytes: 39 Chinese characters
  // and 3 letters make 81 and are refused.
  if (rtl::CP936Length(FQYMC) > 80) return fail("QYMC", "企业简称不能超过40个汉字。");
  if (rtl::CP936Length(FNSRBM) > 20) return fail("NSRBM", "纳税人编码不能超过20个字符。");
  if (FNSRBM.empty()) return fail("NSRBM", "纳税人编码不能为空。");
  if (!AllDigits(FGPDM)) return fail("GPDM", "股票代码必须全部为数字。");
  if (!AllDigitsOrLetters(FNSRBM)) return fail("NSRBM", "纳税人编码有非法字符。");
  return 0;
}

// ---------------------------------------------------------------- TVKGXHLCompItems

const TClassInfo TVKGXHLCompItems::ClassInfo =
    MakeClassInfo<TVKGXHLCompItems, TItems, IVKGXHLCompItems>("TVKGXHLCompItems");

// The result is -1 when no entry has the code, and callers compare against that.
int32_t TVKGXHLCompItems::IndexOfGPDM(const std::string& gpdm) {
  return IndexOf(gpdm, &IVKGXHLCompItem::GetGPDM);
}

// The output is emptied before the search, so a company the caller still held in it cannot be
// taken for the result of a miss.
void TVKGXHLCompItems::FindByGPDM(const std::string& gpdm, IPtr<IVKGXHLCompItem>& item) {
  item = nullptr;
  GetItem(IndexOfGPDM(gpdm), item);
}

void TVKGXHLCompItems::FindByWYID(const std::string& wyid, IPtr<IVKGXHLCompItem>& item) {
  item = nullptr;
  GetItem(IndexOfWYID(wyid), item);
}

// ---------------------------------------------------------------- TVKGXHLCompManager

const TClassInfo TVKGXHLCompManager::ClassInfo =
    MakeClassInfo<TVKGXHLCompManager, TBusinessObject, IVKGXHLCompManager>(
        "TVKGXHLCompManager");

// Both lists are made once and then refilled in place. The dirty flags start out true, so the
// first request reads the table; nothing is queried and no column file is opened here.
void TVKGXHLCompManager::Create() {
  TBusinessObject::Create();
  NewErrorInfo(FErrorInfo);
  NewItems(FAllItems);
  NewItems(FValidItems);
  // The call below needs its namespace prefix: inside the class the member NewItems hides the free
  // function of the same name.
  IPtr<IItems> columns;
  ::tax::NewItems(columns);
  FColumnInfos = Supports<IColumnInfos>(columns);
  if (!FColumnInfos) throw rtl::Exception("主程序未提供列信息列表。");
  FInitialized = false;
  FAllItemsDirty = FValidItemsDirty = true;
  FColumnsLoaded = false;
}

void TVKGXHLCompManager::NewItem(IPtr<IVKGXHLCompItem>& item) {
  item = New<IVKGXHLCompItem, TVKGXHLCompItem>();
}

void TVKGXHLCompManager::NewItems(IPtr<IVKGXHLCompItems>& items) {
  items = New<IVKGXHLCompItems, TVKGXHLCompItems>();
}

// Two flags are kept apart on purpose of effect: FColumnsLoaded says that the column file has been
// read, FInitialized that the manager is ready. After Reset only the second is false, so Init runs
// through without reading the file again. After a failed load both stay false and the next call
// tries once more.
int32_t TVKGXHLCompManager::Init() {
  return GuardedOp("TVKGXHCompManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    // A missing or refused column file fails the register: without its
    // columns an export or print would report success and write nothing.
    if (!FColumnsLoaded) {
      if (!vkgxhl::LoadColumnFile(FColumnInfos.Get(), "VKGXHLComp", "上市公司信息",
                                  FErrorInfo.Get()))
        return -1;
      FColumnsLoaded = true;
    }
    FInitialized = true;
    return 0;
  });
}

// The lists keep their contents until the next GetAllItems or GetValidItems, which then queries
// the table. The column list is not dropped.
void TVKGXHLCompManager::Reset() {
  FAllItemsDirty = FValidItemsDirty = true;
  FInitialized = false;
}

// The list object is handed out even when Init fails; the reason is then in FErrorInfo.
void TVKGXHLCompManager::GetColumnInfos(IPtr<IColumnInfos>& infos) {
  if (!FInitialized) Init();
  infos = FColumnInfos;
}

// Fills the item passed in, or makes one when it is null. Each stored property is overwritten,
// including the id and agent number that Create gave a new item.
void TVKGXHLCompManager::DoLoadItem(IPtr<IVKGXHLCompItem>& item, IDBFields* fields) {
  if (!item) NewItem(item);
  item->SetKJYWRID(FieldInt(fields, "KJYWRID"));
  item->SetWYID(FieldText(fields, "WYID"));
  item->SetQYMC(FieldText(fields, "QYMC"));
  item->SetGPDM(FieldText(fields, "GPDM"));
  item->SetNSRBM(FieldText(fields, "NSRBM"));
  // Only the stored value 1 counts as valid. A missing column reads as 0 through FieldInt and
  // therefore as not valid.
  item->SetSFYX(FieldInt(fields, "SFYX") == 1);
}

// Success is reported through ok and not through the guard's result, and the guard gets no error
// object, so a caller that wants a message must set one, as LoadObject does.
bool TVKGXHLCompManager::ReadItems(IVKGXHLCompItems* list, const std::string& sql) {
  bool ok = false;
  GuardedOp("TVKGXHLCompManager.ReadItems", nullptr, [&]() -> int32_t {
    list->Clear();
    ok = ForEachRow(sql, [&](IDBFields* fields) {
      IPtr<IVKGXHLCompItem> item;
      DoLoadItem(item, fields);
      list->Add(item.Get());
    });
    // ForEachRow may fail after some rows have been delivered. Those are dropped, so that half a
    // table does not pass for the whole register.
    if (!ok) list->Clear();
    return 0;
  });
  return ok;
}

// Holds the companies of every agent, so callers that mean the open one must compare the agent
// number themselves. The cached list itself is handed out, not a copy: a later refresh clears and
// refills the list a caller may still be holding.
void TVKGXHLCompManager::GetAllItems(IPtr<IVKGXHLCompItems>& items) {
  items = nullptr;
  if (FAllItemsDirty) {
    // Null means that the query failed; a table without rows gives an empty list. The flag stays
    // set on failure, so the next call queries again.
    if (!ReadItems(FAllItems.Get(), "SELECT * FROM VKQYXXB")) return;
    FAllItemsDirty = false;
  }
  items = FAllItems;
}

// The agent number is part of the query, so the cached list belongs to the agent that was open
// when it was read. After Reset or a save the next call reads it anew.
void TVKGXHLCompManager::GetValidItems(IPtr<IVKGXHLCompItems>& items) {
  items = nullptr;
  if (FValidItemsDirty) {
    if (!ReadItems(FValidItems.Get(),
                   FormatQuoted("SELECT * FROM VKQYXXB WHERE SFYX = 1 AND KJYWRID = %d",
                                {AgentId()})))
      return;
    FValidItemsDirty = false;
  }
  items = FValidItems;
}

// Looks through the companies of all agents, unlike StoredCompanyOfAgent. The answer is also false
// when the register could not be read.
bool TVKGXHLCompManager::ExistsGPDM(const std::string& gpdm) {
  IPtr<IVKGXHLCompItems> all;
  GetAllItems(all);
  return all && all->IndexOfGPDM(gpdm) != -1;
}

// The same stock code may be stored under several agents, so the agent number and the code must
// both match. Null stands for no such company and for a failed read alike.
IPtr<IVKGXHLCompItem> TVKGXHLCompManager::StoredCompanyOfAgent(const std::string& gpdm) {
  IPtr<IVKGXHLCompItems> all;
  GetAllItems(all);
  const int32_t agent = AgentId();
  for (int32_t i = 0; all && i < all->GetCount(); ++i) {
    IPtr<IVKGXHLCompItem> company;
    all->GetItem(i, company);
    if (company && company->GetKJYWRID() == agent && company->GetGPDM() == gpdm) return company;
  }
  return nullptr;
}

// The column is named by its caption. The caption leads to the column entry, the entry's property
// name to the value. An unknown caption or a null item gives an empty text.
void TVKGXHLCompManager::GetDisplayText(IVKGXHLCompItem* item, const std::string& column,
                                        std::string& text) {
  text.clear();
  // The dividend register shows company columns through this manager
  // without initialising it first.
  if (!FInitialized) Init();
  IPtr<IColumnInfo> info = ColumnOfCaption(FColumnInfos.Get(), column);
  if (!info || !item) return;
  const std::string name = info->GetPropName();
  // The flag is the one property shown with words of its own; SetValueFromText reads the same
  // words back, so the two must be changed together.
  if (rtl::SameText(name, "SFYX"))
    text = item->GetSFYX() ? "是" : "否";
  else
    item->GetPropTextByName(name, text);
}

// The way back from GetDisplayText, used for the cells of an import. A caption the column list
// does not know is passed over without a message; if a required value is lost that way, Verify
// refuses the row afterwards.
void TVKGXHLCompManager::SetValueFromText(IVKGXHLCompItem* item, const std::string& column,
                                          const std::string& text) {
  if (!FInitialized) Init();
  IPtr<IColumnInfo> info = ColumnOfCaption(FColumnInfos.Get(), column);
  if (!info || !item) return;
  const std::string name = info->GetPropName();
  // An empty cell counts as valid, as a new company does. So "" and "是" set the flag, while "否" or
  // any other text clears it.
  if (rtl::SameText(name, "SFYX"))
    item->SetSFYX(text.empty() || text == "是");
  else
    item->SetPropTextByName(name, text);
}

// Fills the caller's list with the open agent's companies whose name, stock code or taxpayer code
// contains the filter; an empty filter takes them all. The rows come from the cache, so the table
// is queried only when the cache is dirty.
int32_t TVKGXHLCompManager::LoadObject(IPtr<IVKGXHLCompItems>& items, const std::string& filter,
                                       IProgressView* progress) {
  return GuardedOp("TVKGXHCompManager.LoadObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) NewItems(items);
    // Emptied before anything can fail, so an error leaves an empty list and not the result of an
    // earlier search.
    items->Clear();
    if (!FInitialized && Init() != 0) return -1;
    IPtr<IVKGXHLCompItems> all;
    GetAllItems(all);
    if (!all) {
      FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
      return -1;
    }
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    view->Start("正在加载数据", all->GetCount(), vkgxhl::kProgressTitle);
    // Declared right after Start so that the progress view is closed on each way out of the
    // function.
    TFinally finish([&] { view->Finish(); });
    const int32_t agent = AgentId();
    // A plain substring test that heeds upper and lower case: the filter "600" finds 600001 and
    // also 300600.
    auto matches = [&](const std::string& value) {
      return value.find(filter) != std::string::npos;
    };
    for (int32_t i = 0; i < all->GetCount(); ++i) {
      view->SetPosition(i);
      plat_ProcessMessages();
      IPtr<IVKGXHLCompItem> company;
      all->GetItem(i, company);
      // The cached list spans all agents. The progress range is the full count as well, so the
      // position advances over rows that are skipped here.
      if (!company || company->GetKJYWRID() != agent) continue;
      if (filter.empty() || matches(company->GetQYMC()) || matches(company->GetGPDM()) ||
          matches(company->GetNSRBM()))
        items->Add(company.Get());
    }
    return 0;
  });
}

// ---------------------------------------------------------------- save

bool TVKGXHLCompManager::GetHaveDataList(std::vector<std::string>& ids) {
  bool ok = false;
  GuardedOp("TVKGXHLCompManager.GetHaveDataList", FErrorInfo.Get(), [&]() -> int32_t {
    // Rows are collected aside and handed over only after a complete read, so on failure ids is
    // left as it was. SaveObject relies on the false result to block deletes.
    std::vector<std::string> read;
    // The ids are gathered from both tables, since a company named in either one must be kept.
    // UNION already merges an id that occurs in both.
    ok = ForEachRow(
        "SELECT DISTINCT QYID FROM (SELECT QYID FROM VKGXHLMXB UNION SELECT QYID FROM "
        "VKGXHLMXBBG) ORDER BY QYID ASC",
        [&](IDBFields* fields) {
          IPtr<IDBField> field;
          if (fields->GetField(0, field) && field) read.push_back(field->AsString());
        });
    if (ok) ids.insert(ids.end(), read.begin(), read.end());
    return 0;
  });
  return ok;
}

bool TVKGXHLCompManager::DoInsertObject(IVKGXHLCompItem* item, std::string& reason) {
  bool ok = false;
  GuardedOp("TVKGXHLCompManager.DoUpdateObject", FErrorInfo.Get(), [&]() -> int32_t {
    // The row is stored under the item's own id, so that the item's later
    // update or delete, and the dividend rows that name it, find it.
    if (item->GetWYID().empty()) item->SetWYID(NewRowID());
    // The row is stored under the item's own agent number, whereas update and delete look for the
    // open agent's. A company inserted for another agent can therefore be changed or removed only
    // while that agent is open.
    const std::string sql = FormatQuoted(
        "INSERT INTO VKQYXXB (KJYWRID, WYID, QYMC, GPDM, NSRBM, SFYX) VALUES (%d, %q, %q, %q, "
        "%q, %d)",
        {item->GetKJYWRID(), item->GetWYID(), item->GetQYMC(), item->GetGPDM(),
         item->GetNSRBM(), item->GetSFYX() ? 1 : 0});
    DebugLogFmt("新增SQL:%s", {sql});
    ok = vkgxhl::WriteOneRow(sql, Subject(item), "新增", reason);
    return 0;
  });
  return ok;
}

// The agent number occurs twice: the new value comes from the item, the condition from the open
// agent. When nothing matches, WriteOneRow reports a failure, so a company of another agent or one
// already deleted ends with a reason and not with a silent success.
bool TVKGXHLCompManager::DoUpdateObject(IVKGXHLCompItem* item, std::string& reason) {
  bool ok = false;
  GuardedOp("TVKGXHLCompManager.DoUpdateObject", FErrorInfo.Get(), [&]() -> int32_t {
    // Only a row of the open agent is changed.
    const std::string sql = FormatQuoted(
        "UPDATE VKQYXXB SET KJYWRID = %d, QYMC = %q, GPDM = %q, NSRBM = %q, SFYX = %d WHERE "
        "WYID = %q AND KJYWRID = %d",
        {item->GetKJYWRID(), item->GetQYMC(), item->GetGPDM(), item->GetNSRBM(),
         item->GetSFYX() ? 1 : 0, item->GetWYID(), AgentId()});
    DebugLogFmt("更新SQL:%s", {sql});
    ok = vkgxhl::WriteOneRow(sql, Subject(item), "修改", reason);
    return 0;
  });
  return ok;
}

// Does not look for dividend rows that name the company. A caller must have checked that first, as
// SaveObject does with the list from GetHaveDataList.
bool TVKGXHLCompManager::DoDeleteObject(IVKGXHLCompItem* item, std::string& reason) {
  bool ok = false;
  GuardedOp("TVKGXHLCompManager.DoUpdateObject", FErrorInfo.Get(), [&]() -> int32_t {
    const std::string sql = FormatQuoted("DELETE FROM VKQYXXB WHERE WYID = %q AND KJYWRID = %d",
                                         {item->GetWYID(), AgentId()});
    DebugLogFmt("删除SQL:%s", {sql});
    ok = vkgxhl::WriteOneRow(sql, Subject(item), "删除", reason);
    return 0;
  });
  return ok;
}

// Applies one kind of save to the whole list, row by row. A refused row is counted and logged and
// the rest go on, so -1 means that at least one row failed, not that nothing was stored. After a
// run through the rows the error object holds the path of the log, also when the result is 0.
int32_t TVKGXHLCompManager::SaveObject(IVKGXHLCompItems* items, const std::string& saveType,
                                       IProgressView* progress) {
  return GuardedOp("TVKGXHCompManager.SaveObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) return -1;
    if (!FInitialized && Init() != 0) return -1;
    // The stock-code test reads the register afresh: a cache read before
    // another save (or another program) changed the table would turn a new
    // company into an update of a row that is gone.
    FAllItemsDirty = true;
    std::vector<std::string> haveData;
    // A failed read does not stop the save: inserts and updates go ahead, and only deletes are
    // refused.
    const bool haveDataKnown = GetHaveDataList(haveData);
    const std::set<std::string> named(haveData.begin(), haveData.end());

    vkgxhl::TSaveCounters c;
    std::string refusals;
    auto refuse = [&](const std::string& line) { refusals += "\r\n" + line; };
    // Companies this save has stored, by stock code: a second new company
    // with the same code updates the first instead of adding a twin.
    std::map<std::string, std::string> insertedHere;
    const int32_t agent = AgentId();
    const int32_t count = items->GetCount();

    IPtr<IProgressView> view = ProgressOrDefault(progress);
    view->Start("正在保存数据", count, vkgxhl::kProgressTitle);
    {
      // The block around the loop ends the progress view before the log is written.
      TFinally finish([&] { view->Finish(); });
      for (int32_t i = 0; i < count; ++i) {
        view->SetPosition(i);
        plat_ProcessMessages();
        IPtr<IVKGXHLCompItem> item;
        items->GetItem(i, item);
        if (!item) continue;
        // A copy for each row, because an insert may turn into an update for this row alone.
        std::string type = saveType;
        std::string reason;
        if (type == vkgxhl::kSaveInsert) {
          std::string existing;
          // Only the open agent's companies are matched with stored ones, since DoUpdateObject
          // could not change a row of another agent. An item of another agent goes straight to the
          // insert.
          if (item->GetKJYWRID() == agent) {
            // This map is asked first because the cached register is read at the first lookup and
            // does not show rows inserted later in the same loop. With two new rows of code 600001
            // not yet stored, the first is inserted, the second finds its id here and updates it:
            // one inserted, one updated.
            auto here = insertedHere.find(item->GetGPDM());
            if (here != insertedHere.end()) {
              existing = here->second;
            } else if (IPtr<IVKGXHLCompItem> stored = StoredCompanyOfAgent(item->GetGPDM())) {
              existing = stored->GetWYID();
            }
          }
          if (!existing.empty()) {
            type = vkgxhl::kSaveUpdate;
            // The item takes over the stored id; with the id from its own creation the update
            // would match no row.
            item->SetWYID(existing);
          } else if (DoInsertObject(item.Get(), reason)) {
            ++c.inserted;
            if (item->GetKJYWRID() == agent) insertedHere[item->GetGPDM()] = item->GetWYID();
          } else {
            ++c.insertFailed;
            refuse(reason);
          }
        }
        // A separate test and not an else of the insert above, so that an insert just turned into
        // an update is carried out here. A completed or failed insert keeps its type and passes
        // both branches by.
        if (type == vkgxhl::kSaveUpdate) {
          if (DoUpdateObject(item.Get(), reason)) {
            ++c.updated;
          } else {
            ++c.updateFailed;
            refuse(reason);
          }
        } else if (type == vkgxhl::kSaveDelete) {
          if (!haveDataKnown) {
            // Without the list a company with dividend rows could go.
            ++c.deleteFailed;
            refuse(rtl::Format("无法查询与股息红利相关的明细数据，股票代码[%s]的企业不能删除。",
                               {item->GetGPDM()}));
          } else if (named.count(item->GetWYID())) {
            // Dividend rows refer to the company by its id, so the id and not the stock code
            // decides whether it may go.
            ++c.deleteFailed;
            refuse("系统存在与股息红利相关的明细数据，不能删除。");
          } else if (DoDeleteObject(item.Get(), reason)) {
            ++c.deleted;
          } else {
            ++c.deleteFailed;
            refuse(reason);
          }
        }
      }
    }
    // Set even when rows failed, since others may have been written. The register cached during
    // the loop does not contain this save's changes.
    FAllItemsDirty = FValidItemsDirty = true;
    vkgxhl::WriteLogFile(vkgxhl::SaveSummary(count, c) + "\r\n" + refusals, FErrorInfo.Get());
    return c.AnyFailed() ? -1 : 0;
  });
}

// ---------------------------------------------------------------- import

int32_t TVKGXHLCompManager::ImportObject(IPtr<IVKGXHLCompItems>& items, IImportInfo* info,
                                         IProgressView* progress) {
  // The list is not cleared when it already holds companies: imported rows are added to them.
  // Nothing is written to the table here; that takes a SaveObject afterwards.
  return GuardedOp("TVKGXHCompManager.ImportObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) NewItems(items);
    if (!vkgxhl::CheckImportRequest(info, FErrorInfo.Get())) return -1;
    return DOImportObject(items, info, progress);
  });
}

int32_t TVKGXHLCompManager::DOImportObject(IPtr<IVKGXHLCompItems>& items, IImportInfo* info,
                                           IProgressView* progress) {
  return GuardedOp("TVKGXHLCompManager.DOImportObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!FInitialized && Init() != 0) return -1;
    // Handles one sheet row and returns true only when a company was added, which is what
    // ImportSheet counts. A refused row adds its reason to the log and the import continues.
    auto row = [&](IFileCells* sheet, int32_t r, const vkgxhl::TImportRule& rule,
                   std::string& log) {
      // A fresh item for each row, so no value carries over from the row above. Properties without
      // a column in the sheet keep what Create set: the open agent, a new id and the valid flag.
      IPtr<IVKGXHLCompItem> item;
      NewItem(item);
      std::string prefix;
      auto set = [&](const std::string& caption, const std::string& text) {
        SetValueFromText(item.Get(), caption, text);
      };
      if (!vkgxhl::FillImportRow(rule, sheet, r, -1, set, prefix, log)) return false;
      std::string field, message;
      // Rows are counted from 0 inside and from 1 for the user: r = 1, the first row below a
      // header, is reported as 行:2.
      const std::string rowPrefix = rtl::Format("行:%d ", {r + 1});
      if (item->Verify(field, message, "") != 0) {
        log += "\r\n" + rowPrefix + message;
        return false;
      }
      // Compares with the list only, that is with earlier rows of the file and whatever the caller
      // passed in. A code already in the table is let through, and SaveObject turns it into an
      // update.
      if (items->IndexOfGPDM(item->GetGPDM()) != -1) {
        log += "\r\n" + rowPrefix + "的股票代码已存在。";
        return false;
      }
      items->Add(item.Get());
      return true;
    };
    // Any rule that could be parsed is accepted. If a required column is missing from it, the rows
    // fail one by one in Verify.
    return vkgxhl::ImportSheet(info, progress, FErrorInfo.Get(),
                               [](const vkgxhl::TImportRule&) { return true; }, row);
  });
}

// ---------------------------------------------------------------- export

int32_t TVKGXHLCompManager::ExportObject(IExportInfo* info, IProgressView* progress) {
  return GuardedOp("TVKGXHCompManager.ExportObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!info) return -1;
    IPtr<IInterface> data;
    info->GetData(data);
    TVKGXHLCompItems* list = vkgxhl::RequestList<TVKGXHLCompItems>(data.Get(), FErrorInfo.Get());
    if (!list || !vkgxhl::CheckExportFileType(info, FErrorInfo.Get())) return -1;
    return DoExportObject(list, info->GetFileName(), progress);
  });
}

int32_t TVKGXHLCompManager::DoExportObject(TVKGXHLCompItems* items, const std::string& fileName,
                                           IProgressView* progress) {
  return GuardedOp("TVKGXHLCompManager.DoExportObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!FInitialized && Init() != 0) return -1;
    auto text = vkgxhl::CellTexts<IVKGXHLCompItem>(this, items);
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    // The true asks for float and money columns to be written as numbers instead of text.
    return vkgxhl::ExportToSheet(FColumnInfos.Get(), items->GetCount(), text, true, fileName,
                                 view.Get(), FErrorInfo.Get());
  });
}

// ---------------------------------------------------------------- print

int32_t TVKGXHLCompManager::PrintObject(IPrintInfo* info, IProgressView* progress) {
  return GuardedOp("TVKGXHCompManager.PrintObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!info) return -1;
    // The object may still hold an earlier message, such as the export's success text. A
    // successful print sets no message, so the old one would otherwise be left standing.
    FErrorInfo->Clear();
    IPtr<IInterface> data;
    info->GetData(data);
    TVKGXHLCompItems* list = vkgxhl::RequestList<TVKGXHLCompItems>(data.Get(), FErrorInfo.Get());
    if (!list) return -1;
    return DoPrintObject(list, info->GetMode() == 0, progress);
  });
}

// modeZero is true for print mode 0 and is passed on inverted: mode 0 prints with direct = false,
// any other mode with direct = true.
int32_t TVKGXHLCompManager::DoPrintObject(TVKGXHLCompItems* items, bool modeZero,
                                          IProgressView* progress) {
  return GuardedOp("TVKGXHLCompManager.DoPrintObject", FErrorInfo.Get(), [&]() -> int32_t {
    if (!FInitialized && Init() != 0) return -1;
    // Passed as a callback so that the data set is built only after PrintRegister has found that
    // there are rows to print.
    auto build = [&] {
      IPtr<IMemDataSet> dataSet;
      DoCreatePrintDataSet(items, progress, dataSet);
      return dataSet;
    };
    auto setParams = [&](IStringList* params, std::string& reportFile, std::string& templateFile,
                         std::string& printerSetFile) {
      return DoSetPrintParams(items, params, reportFile, templateFile, printerSetFile);
    };
    return vkgxhl::PrintRegister(items->GetCount(), build, setParams, !modeZero,
                                 FErrorInfo.Get());
  });
}

void TVKGXHLCompManager::DoCreatePrintDataSet(TVKGXHLCompItems* items, IProgressView* progress,
                                              IPtr<IMemDataSet>& dataSet) {
  // Null is the sign of failure, because the guard's result is not passed on. The member is
  // assigned only after BuildPrintDataSet has returned a finished data set.
  dataSet = nullptr;
  GuardedOp("TVKGXHLCompManager.DoCreatePrintDataSet", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    dataSet = vkgxhl::BuildPrintDataSet(FColumnInfos.Get(), items->GetCount(),
                                        vkgxhl::RowObjects<IVKGXHLCompItem>(items),
                                        vkgxhl::CellTexts<IVKGXHLCompItem>(this, items),
                                        [](IColumnInfo*) { return false; }, view.Get());
    return 0;
  });
}

int32_t TVKGXHLCompManager::DoSetPrintParams(TVKGXHLCompItems* items, IStringList* params,
                                             std::string& reportFile, std::string& templateFile,
                                             std::string& printerSetFile) {
  return GuardedOp("TVKGXHLCompManager.DoSetPrintParams", FErrorInfo.Get(), [&]() -> int32_t {
    vkgxhl::SetRegisterPrintParams(items->GetCount(), "rpt_VKGXHLComp.xml", params, reportFile,
                                   templateFile, printerSetFile);
    return 0;
  });
}

// ---------------------------------------------------------------- accessor and unit

void GetVKGXHLCompManager(IPtr<IVKGXHLCompManager>& manager) {
  // Exceptions end here: the failure goes to the log and the caller receives null, so the pointer
  // must be tested before use.
  try {
    // Made from this module's registry and asked for as IInterface: only
    // that pointer is valid whatever the object's layout.
    manager = SharedHostObject(gCompManager, "创建岚溪股息红利报表管理接口失败。", IInterface::IID);
  } catch (...) {
    WriteLog("[IVKGXHLTaxManager]" + ExceptionText(std::current_exception()));
    manager = nullptr;
  }
}

namespace {

void VKGXHLCompImplInit() {
  RegisterServiceClassByGUID(IVKGXHLCompManager::IID, &TVKGXHLCompManager::ClassInfo);
}

// The pointer carries no count, so clearing it releases nothing; it only makes sure that no stale
// address is left behind.
void VKGXHLCompImplFinal() {
  UnregisterServiceClassByGUID(IVKGXHLCompManager::IID);
  gCompManager = nullptr;
}

}  // namespace

// Only puts the two steps on the start and finish lists; the class is registered when the start
// step runs.
void VKGXHLCompImplUnitLoad() {
  AddInitProc(&VKGXHLCompImplInit);
  AddFinalProc(&VKGXHLCompImplFinal);
}

// ---------------------------------------------------------------- shared by the two registers

namespace vkgxhl {

// Runs a reading statement and calls fn for each row; false when the
// statement fails.
IPtr<IDBQuery> OpenQuery(const std::string& sql) {
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  IPtr<IDBQuery> query;
  if (db->NewQuery(false, query) != 0 || !query) return nullptr;
  query->SetSQL(sql);
  DebugLogFmt("查询SQL:%s", {sql});
  // A statement that cannot be opened is logged together with the database's text. Callers see
  // just null, so the log is where the cause can be found.
  if (!query->Open()) {
    WriteLog("[" + sql + "]" + query->GetErrorText());
    return nullptr;
  }
  return query;
}

// The end of the data is told by Eof; a false from Next is an error. Rows before such an error
// have already gone to fn, so a caller must be ready to discard them, as ReadItems and
// GetHaveDataList do. One fields object serves all rows, so fn should take the values out and not
// keep the object.
bool ForEachRow(const std::string& sql, const std::function<void(IDBFields*)>& fn) {
  IPtr<IDBQuery> query = OpenQuery(sql);
  if (!query) return false;
  IPtr<IDBFields> fields;
  query->GetFields(fields);
  while (!query->Eof()) {
    fn(fields.Get());
    if (!query->Next()) return false;
  }
  return true;
}

// A null row or an unknown column gives an empty text and not an error. FieldInt and FieldMoney
// follow the same rule with zero, so a misspelt column name shows up as blank data, not as a
// failure.
std::string FieldText(IDBFields* fields, const char* name) {
  IPtr<IDBField> field;
  return fields && fields->FieldByName(name, field) && field ? field->AsString() : std::string();
}

int32_t FieldInt(IDBFields* fields, const char* name) {
  IPtr<IDBField> field;
  return fields && fields->FieldByName(name, field) && field ? field->AsInteger() : 0;
}

rtl::Currency FieldMoney(IDBFields* fields, const char* name) {
  IPtr<IDBField> field;
  return fields && fields->FieldByName(name, field) && field ? field->AsCurrency()
                                                             : rtl::Currency();
}

std::string NewRowID() {
  std::string id;
  Acquire(GetBaseFuncs)->NewID(id);
  return id;
}

// The column of a caption, or null.
IPtr<IColumnInfo> ColumnOfCaption(IColumnInfos* columns, const std::string& caption) {
  IPtr<IColumnInfo> column;
  // Without a column list the index is -1, so a null list and an unknown caption both end in a
  // null column.
  const int32_t index = columns ? columns->IndexOf(caption) : -1;
  if (index < 0 || !columns->GetItem(index, column)) return nullptr;
  return column;
}

bool CheckExportFileType(IExportInfo* info, IErrorInfo* error) {
  if (info->GetFileType() == kFileKindSpreadsheet) return true;
  error->SetError(kErrMessage, "不支持该类型文件的导出。");
  return false;
}

// Looks for name.dat first and takes name.xml only if there is no such file; for "VKGXHLComp" that
// is VKGXHLComp.dat, then VKGXHLComp.xml. A .dat file that exists but cannot be loaded is an error
// and does not lead on to the .xml. The caption serves only the message.
bool LoadColumnFile(IColumnInfos* columns, const std::string& name, const std::string& caption,
                    IErrorInfo* error) {
  // Name and path are joined without a separator, so the configured path has to end with one.
  const std::string base = Acquire(GetAppPaths)->GetConfigPath() + name;
  // With an error code the file tests return false for an unreachable path instead of throwing.
  std::error_code ec;
  std::string file = base + ".dat";
  if (!std::filesystem::is_regular_file(file, ec)) file = base + ".xml";
  if (!std::filesystem::is_regular_file(file, ec)) {
    error->SetErrorFmt(kErrNoColumnConfig, "[%s]的列信息配置不存在，请检查系统环境是否完整。",
                       {caption});
    return false;
  }
  if (columns->LoadFromFile(file)) return true;
  error->SetError(kErrNoColumnConfig, columns->GetLastError());
  return false;
}

namespace {

// The log is written in code page 936; a character it lacks (a rare
// character of a company's name) becomes "?" rather than losing the log.
bool InCP936(const std::string& text) {
  try {
    rtl::ToCP936(text);
    return true;
  } catch (const rtl::Exception&) {
    return false;
  }
}

std::string CP936Writable(const std::string& text) {
  // Text that converts as a whole is returned unchanged; only otherwise is it tested character by
  // character.
  if (InCP936(text)) return text;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // The first byte of a UTF-8 character tells its length: below 0x80 one byte, below 0xE0 two,
    // below 0xF0 three, else four. 股 starts with 0xE8 and takes three. The limit keeps a character
    // cut off at the end within the text.
    const size_t len = std::min<size_t>(b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4,
                                        text.size() - i);
    const std::string ch = text.substr(i, len);
    out += InCP936(ch) ? ch : std::string("?");
    i += len;
  }
  return out;
}

}  // namespace

// The first entry says whether the sheet has a header row, "1" meaning yes. Each further entry is
// the caption for the sheet column at its position, with asterisks and outer blanks removed. The
// entries "1", "*股票代码", "不导入" give a header, 股票代码 for column 0 and 不导入 for column 1.
bool ParseImportRule(const std::string& text, TImportRule& rule) {
  std::vector<std::string> entries = SplitImportRule(text);
  if (entries.empty()) return false;
  rule.header = entries[0] == "1";
  rule.captions.clear();
  for (size_t i = 1; i < entries.size(); ++i)
    rule.captions.push_back(rtl::Trim(rtl::ReplaceAll(entries[i], "*", "")));
  return true;
}

// Has to succeed before ImportSheet is called, which uses info without testing it for null. The
// first failing test sets the message.
bool CheckImportRequest(IImportInfo* info, IErrorInfo* error) {
  if (!info || info->GetRuleText().empty()) {
    error->SetError(kErrMessage, "导入规则不存在，请检查！");
    return false;
  }
  const std::string file = info->GetFileName();
  if (!FileExists(file)) {
    error->SetErrorFmt(kErrMessage, "您选择的导入文件[%s]不存在！", {file});
    return false;
  }
  if (info->GetFileType() != kFileKindSpreadsheet) {
    error->SetError(kErrMessage, "不支持该类型文件的导入。");
    return false;
  }
  return true;
}

void NoteImportRow(std::string& log, const std::string& prefix, const std::string& message) {
  log += "\r\n" + rtl::Format("%s\r\n%s\r\n\r\n", {prefix, message});
}

// Passes each cell of row r to set under its caption. The caption's position is the column number,
// so a column marked 不导入 or equal to skipCol is passed over without shifting the others; -1 skips
// none. The first cell that throws ends the row with false.
bool FillImportRow(const TImportRule& rule, IFileCells* sheet, int32_t r, int32_t skipCol,
                   const std::function<void(const std::string&, const std::string&)>& set,
                   std::string& prefix, std::string& log) {
  try {
    for (size_t k = 0; k < rule.captions.size(); ++k) {
      const std::string& caption = rule.captions[k];
      const int32_t col = static_cast<int32_t>(k);
      if (caption == "不导入" || col == skipCol) continue;
      // Set before the cell is read and stored, so that an exception from either is logged with
      // the right place: r = 4 and k = 2 give 行:5 列:3.
      prefix = rtl::Format("行:%d 列:%d 列名:[%s]", {r + 1, col + 1, caption});
      set(caption, rtl::Trim(sheet->GetText(col, r)));
    }
  } catch (...) {
    NoteImportRow(log, prefix, ExceptionText(std::current_exception()));
    return false;
  }
  return true;
}

// Reads the sheet and leaves the meaning of a row to the callback. Returning 0 means that the file
// was gone through, not that rows were accepted: refused rows appear in the log, whose path is put
// in the error object.
int32_t ImportSheet(
    IImportInfo* info, IProgressView* progress, IErrorInfo* error,
    const std::function<bool(const TImportRule&)>& checkRule,
    const std::function<bool(IFileCells*, int32_t, const TImportRule&, std::string&)>& row) {
  TImportRule rule;
  if (!ParseImportRule(info->GetRuleText(), rule)) {
    error->SetError(kErrMessage, "导入规则不正确，请检查！");
    return -1;
  }
  IPtr<IExcelService> excel;
  GetExcelService(excel);
  // The workbook is the spreadsheet service's: emptied on every way out.
  TFinally release([&] { excel->Clear(); });
  if (!excel->LoadFromFile(info->GetFileName())) {
    const std::string reason = excel->GetLastError();
    error->SetError(kErrReadFile, reason.empty() ? "读取文件出错。" : reason);
    return -1;
  }
  // No message is set here, so a checkRule that refuses has to set one itself.
  if (!checkRule(rule)) return -1;
  IPtr<IExcelCells> workbook;
  excel->GetWorkbook(workbook);
  IPtr<IFileCells> sheet;
  if (workbook) workbook->GetSheet(sheet);
  if (!sheet) throw rtl::Exception("主程序未提供工作表。");
  const int32_t rowCount = sheet->GetRowCount();
  IPtr<IProgressView> view = ProgressOrDefault(progress);
  view->Start("正在导入，请稍等", rowCount, kProgressTitle);
  TFinally finish([&] { view->Finish(); });
  std::string log;
  int32_t added = 0;
  for (int32_t r = rule.header ? 1 : 0; r < rowCount; ++r) {
    view->SetPosition(r);
    view->SetText(rtl::Format("正在读取文件[%d/%d]", {r, rowCount}));
    // Empty rows are not passed on but still count as read in the summary. A header, one empty row
    // and three good ones make rowCount 5: the log says 4 read and 3 correct.
    if (sheet->IsRowEmpty(r)) continue;
    if (row(sheet.Get(), r, rule, log)) ++added;
  }
  // The rows are finished with at this point; the sheet must not be read after this line.
  excel->Clear();
  // The summary counts the rows of this file and the rows this import
  // added, whatever the list held before.
  log += "\r\n" + rtl::Format(
                      "===================================================\r\n"
                      "共读取[%d]条信息，其中[%d]条信息正确，可以导入。\r\n"
                      "===================================================\r\n",
                      {std::max(0, rowCount - (rule.header ? 1 : 0)), added});
  WriteLogFile(log, error);
  return 0;
}

// Reports the log by putting its path in the error object under the code kErrLogFile, replacing
// any message there. Callers must therefore look at the code and not take the text for an error
// message. Failing to get a temporary file name throws.
void WriteLogFile(const std::string& text, IErrorInfo* error) {
  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  const std::string file = funcs->GetTempFileName(".~tmp");
  if (file.empty()) throw rtl::EFileError("无法创建日志文件：" + funcs->GetErrorText());
  SaveTextToFile(CP936Writable(text), file);
  error->SetError(kErrLogFile, file);
}

// Mentions only the counters above zero. Three rows with two inserted and one failed give
// 共处理3条记录。其中：成功新增2条，新增失败1条。 The last mark is removed by character and not by byte, since it takes
// several bytes in UTF-8.
std::string SaveSummary(int32_t count, const TSaveCounters& c) {
  std::string text = rtl::Format("共处理%d条记录。其中：", {count});
  const std::pair<const char*, int32_t> parts[] = {
      {"成功新增%d条，", c.inserted}, {"新增失败%d条，", c.insertFailed},
      {"成功更新%d条，", c.updated},  {"更新失败%d条，", c.updateFailed},
      {"成功删除%d条，", c.deleted},  {"删除失败%d条，", c.deleteFailed}};
  for (const auto& [fmt, n] : parts)
    if (n > 0) text += rtl::Format(fmt, {n});
  // The last character (the closing "，" or the "：") becomes "。".
  return rtl::Utf8Copy(text, 1, rtl::Utf8Length(text) - 1) + "。";
}

// Runs one writing statement and succeeds only if it touched a row. On failure the statement and
// the database's text go to the log, while reason gets a sentence for the user without the SQL; it
// is left alone on success.
bool WriteOneRow(const std::string& sql, const std::string& subject, const char* verb,
                 std::string& reason) {
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  IPtr<IDBCommand> command;
  std::string why;
  if (db->NewCommand(false, command) != 0 || !command) {
    why = db->GetErrorText();
  } else {
    command->SetSQL(sql);
    if (command->Execute()) {
      // An INSERT always adds its row; an UPDATE or DELETE that matched
      // none did not do what was asked.
      if (command->RowsAffected() > 0) return true;
      // Reads, for a changed company that is gone, 股票代码[600001]的企业不存在，不能修改。 This case is not
      // logged, because the database itself reported no error.
      reason = rtl::Format("%s不存在，不能%s。", {subject, verb});
      return false;
    }
    why = command->GetErrorText();
  }
  WriteLog("[" + sql + "]" + why);
  reason = rtl::Format("%s%s失败：%s", {subject, verb, why});
  return false;
}

int32_t ExportToSheet(IColumnInfos* columns, int32_t count,
                      const std::function<std::string(int32_t, const std::string&)>& text,
                      bool numericTypes, const std::string& fileName, IProgressView* view,
                      IErrorInfo* error) {
  IPtr<IExcelService> excel;
  GetExcelService(excel);
  // The service's workbook may still hold cells from earlier use, so it is emptied before filling
  // and again on the way out.
  excel->Clear();
  TFinally release([&] { excel->Clear(); });
  IPtr<IExcelCells> workbook;
  excel->GetWorkbook(workbook);
  if (count == 0) {
    error->SetError(kErrMessage, "没有可处理的数据！");
    return -1;
  }
  IPtr<IFileCells> sheet;
  if (workbook) workbook->GetSheet(sheet);
  if (!sheet) throw rtl::Exception("主程序未提供工作表。");
  // Only visible columns are exported, and k counts within this list, so a hidden column leaves no
  // gap in the sheet.
  std::vector<IPtr<IColumnInfo>> visible;
  for (int32_t i = 0; i < columns->GetCount(); ++i) {
    IPtr<IColumnInfo> column;
    if (columns->GetItem(i, column) && column && column->GetVisible()) visible.push_back(column);
  }
  for (size_t k = 0; k < visible.size(); ++k)
    sheet->SetText(static_cast<int32_t>(k), 0, visible[k]->GetCaption());

  view->Start("正在导出数据，请稍后", count, kProgressTitle);
  TFinally finish([&] { view->Finish(); });
  // Row 0 of the sheet holds the captions, so list row r is written to sheet row r + 1.
  for (int32_t r = 0; r < count; ++r) {
    view->SetPosition(r);
    plat_ProcessMessages();
    for (size_t k = 0; k < visible.size(); ++k) {
      const int32_t col = static_cast<int32_t>(k);
      const std::string cell = text(r, visible[k]->GetCaption());
      const int32_t type = visible[k]->GetDataType();
      // An empty or unreadable amount is written as 0, which keeps the column numeric. Integer and
      // rate columns are not included and stay text.
      if (numericTypes && (type == cdtFloat || type == cdtMoney)) {
        long double value = 0;
        if (!rtl::TryStrToFloat(cell, value)) value = 0;
        sheet->SetFloat(col, r + 1, static_cast<double>(value));
      } else {
        sheet->SetText(col, r + 1, cell);
      }
    }
  }
  for (size_t k = 0; k < visible.size(); ++k) workbook->AdjustColumn(static_cast<int32_t>(k));
  if (!excel->SaveToFile(fileName)) {
    error->SetErrorFmt(kErrMessage, "写文件失败，失败原因：%s", {excel->GetLastError()});
    return -1;
  }
  // A success also sets a message, so the result 0 and not an empty error object tells that the
  // export worked.
  error->SetErrorFmt(kErrMessage, "成功导出%d条信息。", {count});
  return 0;
}

// Builds the fields from the visible columns first, then fills one record per row. Text fields
// take the display text by caption; date and number fields take the raw property by name, so that
// formatting meant for the screen does not get into the conversion.
IPtr<IMemDataSet> BuildPrintDataSet(
    IColumnInfos* columns, int32_t count, const std::function<IBusinessObject*(int32_t)>& row,
    const std::function<std::string(int32_t, const std::string&)>& text,
    const std::function<bool(IColumnInfo*)>& asText, IProgressView* view) {
  struct TField {
    std::string name;
    std::string caption;
    int32_t kind;
  };
  IPtr<IMemDataSet> dataSet = NewMemDataSet();
  std::vector<TField> fields;
  for (int32_t i = 0; i < columns->GetCount(); ++i) {
    IPtr<IColumnInfo> column;
    if (!columns->GetItem(i, column) || !column || !column->GetVisible()) continue;
    const std::string name = rtl::Trim(column->GetPropName());
    // The property name becomes the field name, so a column without one cannot be printed and is
    // left out.
    if (name.empty()) continue;
    const int32_t type = column->GetDataType();
    int32_t kind = mfkText;
    // asText lets the caller keep a column as text whatever its data type; otherwise the type
    // decides. The width is passed on for text fields alone.
    if (!asText(column.Get())) {
      if (type == cdtDate)
        kind = mfkDate;
      else if (type == cdtInteger || type == cdtFloat || type == cdtMoney || type == cdtRate)
        kind = mfkFloat;
    }
    CheckMemDataSet(dataSet->AddField(name, kind, kind == mfkText ? column->GetWidth() : 0, 0),
                    dataSet.Get());
    fields.push_back({name, column->GetCaption(), kind});
  }
  view->Start("", count, kProgressTitle);
  TFinally finish([&] { view->Finish(); });
  CheckMemDataSet(dataSet->Open(), dataSet.Get());
  for (int32_t r = 0; r < count; ++r) {
    view->SetPosition(r);
    view->SetText(rtl::Format("正在准备打印数据[%d/%d]，请稍等", {r + 1, count}));
    CheckMemDataSet(dataSet->Append(), dataSet.Get());
    // A row without an object leaves value empty, and an amount that cannot be parsed is stored as
    // zero below.
    IBusinessObject* object = row(r);
    for (const TField& f : fields) {
      std::string value;
      if (f.kind != mfkText && object) object->GetPropTextByName(f.name, value);
      if (f.kind == mfkDate) {
        CheckMemDataSet(dataSet->SetFieldDate(f.name, TextToDateTime(value, 0)), dataSet.Get());
      } else if (f.kind == mfkFloat) {
        rtl::Currency amount;
        if (!rtl::Currency::TryParse(value, amount)) amount = rtl::Currency();
        CheckMemDataSet(dataSet->SetFieldFloat(f.name, amount.ToDouble()), dataSet.Get());
      } else {
        CheckMemDataSet(dataSet->SetFieldText(f.name, text(r, f.caption)), dataSet.Get());
      }
    }
  }
  // Post is called once, after the last record. With no rows nothing has been appended, so there
  // is nothing to post.
  if (count > 0) CheckMemDataSet(dataSet->Post(), dataSet.Get());
  return dataSet;
}

void SetRegisterPrintParams(int32_t count, const std::string& layout, IStringList* params,
                            std::string& reportFile, std::string& layoutFile,
                            std::string& printerSetFile) {
  IPtr<IKjywrInfo> agent;
  GetKjywrInfo(agent);
  params->SetValue("kjywrbm", agent->GetKJYWRBM());
  params->SetValue("kjywrmc", agent->GetKJYWRMC());
  params->SetValue("nsrsbh", agent->GetNSRSBH());
  params->SetValue("rowcount", std::to_string(count));
  // File names are appended as they are, so the directory must end with a separator. The report
  // and printer files are the same for each caller; only the layout differs.
  const std::string dir = Acquire(GetAppPaths)->GetReportDir();
  reportFile = dir + "Taxreport.rav";
  layoutFile = dir + layout;
  printerSetFile = dir + "PrinterSet.xml";
}

// The order matters: the empty list is refused before any work, the data set comes next, then the
// parameters, and the host prints last. A null data set gets a general message here, which
// replaces the one that the build step may have left.
int32_t PrintRegister(
    int32_t count, const std::function<IPtr<IMemDataSet>()>& build,
    const std::function<int32_t(IStringList*, std::string&, std::string&, std::string&)>&
        setParams,
    bool direct, IErrorInfo* error) {
  if (count == 0) {
    error->SetError(kErrMessage, "没有可处理的数据！");
    return -1;
  }
  IPtr<IStringList> params = NewStringList();
  IPtr<IStringList> extra = NewStringList();
  IPtr<IMemDataSet> dataSet = build();
  if (!dataSet) {
    error->SetError(kErrPrintDataSet, "创建打印数据集失败！");
    return -1;
  }
  std::string reportFile, layoutFile, printerSetFile;
  // Stops without setting a message, so setParams has to leave its own reason when it returns
  // non-zero.
  if (setParams(params.Get(), reportFile, layoutFile, printerSetFile) != 0) return -1;
  std::string errorText;
  IPtr<IBusinFuncs> funcs;
  GetBusinFuncs(funcs);
  if (!funcs->PrintReport(reportFile, layoutFile, printerSetFile, direct, 0, plat_GetAppHandle(),
                          dataSet.Get(), params.Get(), errorText, extra.Get())) {
    error->SetError(kErrHostError, errorText);
    return -1;
  }
  return 0;
}

// Either returns a usable list or throws, so callers need no test for null.
IPtr<IStringList> NewStringList() {
  IPtr<IListService> service;
  GetListService(service);
  IPtr<IStringList> list;
  if (!service || service->NewStringList(list) != 0 || !list)
    throw rtl::Exception("主程序未提供字符串列表。");
  return list;
}

}  // namespace vkgxhl

}  // namespace tax
