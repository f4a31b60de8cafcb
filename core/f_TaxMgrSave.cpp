// TTaxItemManager: the save, the whole-month delete and the save filter.
//
// SaveObjects owns the transaction (unless its caller holds one) and the
// database speed of a large save; DoSaveObjects dispatches by save type and
// runs the hooks; DoSaveObjectsByList writes the items in batches, each in a
// savepoint (or, for a category that asks so, each item in a savepoint of its
// own), and leaves the save log (code page 936) whose path the error object
// carries with code 2.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TagValues.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxMgrImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_BusinFuncsIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_SysConfigIntf.h"
#include "platform/plat.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// A list save of more items than this runs in the fast mode (when the host
// allows it); 500 items do not.
constexpr int32_t kFastSaveThreshold = 500;
constexpr const char* kFastCacheSize = "pragma cache_size=10240000";
constexpr const char* kCRLF = "\r\n";

std::string ParamValue(IBaseFuncs* funcs, const std::string& params, const char* key) {
  std::string value;
  funcs->GetParamValue(params, key, value);
  return value;
}

// Finishes a progress view and lets the message loop run on every way out.
class TFinishProgress {
 public:
  explicit TFinishProgress(IProgressView* view) : view_(view) {}
  ~TFinishProgress() {
    try {
      view_->Finish();
      ProcessMessages();
    } catch (...) {
      // A failing view must not hide the operation's own outcome.
    }
  }
  TFinishProgress(const TFinishProgress&) = delete;
  TFinishProgress& operator=(const TFinishProgress&) = delete;

 private:
  IProgressView* view_;
};

// The database speed of a large save: fewer synchronous writes and a large
// page cache while it runs; afterwards full synchronous writes and the cache
// size the connection had before, also when the save failed or raised. In
// WAL mode "normal" is as fast as "off" and a power loss cannot corrupt the
// database (it may lose the last commits only), so "off" is kept for the
// other journal modes.
class TFastSaveMode {
 public:
  explicit TFastSaveMode(IDBMechanism* db) : db_(db) {}
  ~TFastSaveMode() {
    try {
      End();
    } catch (...) {
      // End reports through the log only; nothing may leave a destructor.
    }
  }
  TFastSaveMode(const TFastSaveMode&) = delete;
  TFastSaveMode& operator=(const TFastSaveMode&) = delete;

  // False and the reason in message when the mode could not be set; the
  // connection is then as it was.
  bool Begin(std::string& message) {
    IPtr<IDBQuery> query;
    IPtr<IDBFields> fields;
    IPtr<IDBField> field;
    if (db_->NewQuery(false, query) != 0 || !query || !query->OpenSQL("pragma cache_size") ||
        query->GetFields(fields) != 0 || !fields || !fields->GetField(0, field) || !field) {
      message = "执行设置数据库性能参数失败：pragma cache_size";
      WriteLog(message);
      return false;
    }
    cacheSize_ = field->AsInt64();
    query->Close();
    const std::string level = IsWAL(query.Get()) ? "normal" : "off";

    if (db_->NewCommand(false, command_) != 0 || !command_ ||
        !command_->ExecSQL("pragma synchronous=" + level)) {
      message = "执行设置数据库性能参数失败：pragma synchronous=" + level;
      WriteLog(message);
      return false;
    }
    if (!command_->ExecSQL(kFastCacheSize)) {
      command_->ExecSQL("pragma synchronous=full");
      message = std::string("执行设置数据库性能参数失败：") + kFastCacheSize;
      WriteLog(message);
      return false;
    }
    WriteLog("执行设置数据库性能参数成功：pragma synchronous = " + level);
    active_ = true;
    return true;
  }

  void End() {
    if (!active_) return;
    active_ = false;
    if (command_->ExecSQL("pragma synchronous=full"))
      WriteLog("执行设置数据库性能参数成功：pragma synchronous = on");
    else
      WriteLog("执行设置数据库性能参数失败：pragma synchronous=on");
    const std::string restore = rtl::Format("pragma cache_size=%d", {cacheSize_});
    if (!command_->ExecSQL(restore)) WriteLog("执行设置数据库性能参数失败：" + restore);
  }

 private:
  static bool IsWAL(IDBQuery* query) {
    IPtr<IDBFields> fields;
    IPtr<IDBField> field;
    const bool wal = query->OpenSQL("SELECT journal_mode FROM pragma_journal_mode") && query->GetFields(fields) == 0 &&
                     fields && fields->GetField(0, field) && field &&
                     rtl::SameText(field->AsString(), "wal");
    query->Close();
    return wal;
  }

  IDBMechanism* db_;
  IPtr<IDBCommand> command_;
  int64_t cacheSize_ = 0;
  bool active_ = false;
};

// What a save changes in an item's Tag and must give back when the save is
// rolled back: a host that saves only the edited items would otherwise take
// the user's edits for saved. The Tag texts are kept as they were, each
// text once for a run of items that share it (the items of a list mostly
// carry one Tag), and read only when the save is rolled back.
class TTagSnapshot {
 public:
  void Take(ITaxItems* items) {
    if (!items) return;
    const int32_t n = items->GetCount();
    states_.reserve(n > 0 ? static_cast<size_t>(n) : 0);
    std::string copy;  // the Tag of an item of another module
    for (int32_t i = 0; i < n; ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      if (!item) continue;
      const std::string* own = TTaxItem::OwnTag(item.Get());
      if (!own) copy = item->GetTag();
      const std::string& tag = own ? *own : copy;
      if (texts_.empty() || texts_.back() != tag) texts_.push_back(tag);
      states_.push_back({std::move(item), texts_.size() - 1});
    }
  }

  void Restore() const {
    if (states_.empty()) return;
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    // What each kept text says of the two keys: read once per text.
    struct TKeys {
      bool HasState, HasEditState;
      std::string State, EditState;
    };
    std::vector<TKeys> keys(texts_.size());
    for (size_t t = 0; t < texts_.size(); ++t) {
      // GetParamValue answers whether the key is there.
      keys[t].HasState = funcs->GetParamValue(texts_[t], "STATE", keys[t].State);
      keys[t].HasEditState = funcs->GetParamValue(texts_[t], "EDITSTATE", keys[t].EditState);
    }
    for (const TState& s : states_) {
      const TKeys& k = keys[s.Text];
      if (k.HasState)
        s.Item->SetTagValue("STATE", k.State);
      else
        s.Item->DeleteTagName("STATE");
      if (k.HasEditState)
        s.Item->SetTagValue("EDITSTATE", k.EditState);
      else
        s.Item->DeleteTagName("EDITSTATE");
      s.Item->SetTagValue("SAVERESULT", "");
    }
  }

 private:
  struct TState {
    IPtr<ITaxItem> Item;
    size_t Text;  // its Tag in texts_
  };
  std::vector<TState> states_;
  std::vector<std::string> texts_;
};

// item's Tag replaced by what set(tag, out) writes into out, as
// SetTag(out) after GetTag would: the Tag of an item of this module is read
// and written in place, without the copies of the two calls.
template <class Set>
void RewriteTag(ITaxItem* item, std::string& out, Set&& set) {
  if (std::string* own = TTaxItem::OwnTag(item)) {
    set(static_cast<const std::string&>(*own), out);
    own->assign(out);
    return;
  }
  set(item->GetTag(), out);
  item->SetTag(out);
}

// The statements of one savepoint name, compiled once for a whole list save
// (a savepoint per item or per batch would otherwise cost a compilation each).
class TSavepointStatements {
 public:
  TSavepointStatements(IDBMechanism* db, const std::string& name) {
    Make(db, open_, "SAVEPOINT " + name);
    Make(db, release_, "RELEASE SAVEPOINT " + name);
    Make(db, undo_, "ROLLBACK TO SAVEPOINT " + name);
  }
  void Open() { Run(open_.Get(), "设置保存点失败："); }
  void Release() { Run(release_.Get(), "释放保存点失败："); }
  void Undo() {
    Run(undo_.Get(), "回滚保存点失败：");
    Release();
  }

 private:
  static void Make(IDBMechanism* db, IPtr<IDBCommand>& command, const std::string& sql) {
    if (db->NewCommand(true, command) != 0 || !command)
      throw rtl::Exception(std::string("创建保存点失败：") + db->GetErrorText());
    command->SetSQL(sql);
    if (!command->SetPrepared(true))
      throw rtl::Exception(std::string("创建保存点失败：") + command->GetErrorText());
  }
  static void Run(IDBCommand* command, const char* what) {
    if (!command->Execute()) throw rtl::Exception(what + command->GetErrorText());
  }
  IPtr<IDBCommand> open_, release_, undo_;
};

// A savepoint of a list save (one item's or one batch's): what was written
// inside stays only when Keep is called; otherwise (a refusal, a failed
// after-save hook, an exception) it is undone.
class TSavepoint {
 public:
  explicit TSavepoint(TSavepointStatements& statements) : statements_(statements) {
    statements_.Open();
    open_ = true;
  }
  ~TSavepoint() {
    if (!open_) return;
    try {
      statements_.Undo();
    } catch (...) {
      // Already unwinding: the save fails as a whole.
    }
  }
  TSavepoint(const TSavepoint&) = delete;
  TSavepoint& operator=(const TSavepoint&) = delete;

  void Keep() {
    open_ = false;
    statements_.Release();
  }
  void Undo() {
    open_ = false;
    statements_.Undo();
  }

 private:
  TSavepointStatements& statements_;
  bool open_ = false;
};

// The items a list save writes under one savepoint. A batch costs one
// savepoint instead of one per item; a refused item costs the batch's items
// before it a second run. The pages a batch changes are copied once into the
// savepoint's journal, which SQLite keeps in memory up to 64 KiB: a batch of
// 64 updated records stays about there, 256 spill to a temporary file.
constexpr int32_t kSaveBatchSize = 64;

bool IsListSave(const std::string& saveType) {
  return saveType == "INSERT" || saveType == "UPDATE" || saveType == "DELETE";
}

// The report-status notification after data of the open month changed.
void NotifyReportChanged(TTaxItemManager& mgr) {
  IPtr<IGlobalAccess> global;
  GetGlobalAccess(global);
  if (global->GetRunMode() != "0") return;
  std::string sdxm, bblb;
  mgr.GetSDXMText(sdxm);
  mgr.GetBBLB(bblb);
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  sb->UpdateReportStatus(sdxm, bblb, 1, 0);
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::string TTaxItemManager::KeyFieldName(const std::string& table) {
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  std::string type;
  db->GetDBType(type);
  if (rtl::SameText(type, "SQLITE")) return "ROWID";
  return db->FieldExists(table, "ID") ? "ID" : std::string();
}

std::string TTaxItemManager::MonthDeleteSDXMCondition() {
  const size_t n = FSDXMList.Count();
  if (n == 0) return {};
  if (n == 1) return FormatQuoted(" and SDXM=%q", {FSDXMList.Strings(0)});
  std::string cond = FormatQuoted(" and (SDXM=%q", {FSDXMList.Strings(0)});
  for (size_t i = 1; i < n; ++i) cond += FormatQuoted(" or SDXM=%q", {FSDXMList.Strings(i)});
  return cond + ")";
}

// ---------------------------------------------------------------- SaveObjects

int32_t TTaxItemManager::SaveObjects(ITaxItems* items, const std::string& saveParams,
                                     IProgressView* progress) {
  return GuardedOp("TTaxItemManager.SaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    const bool inTx = db->InTransaction();
    IPtr<IBusinFuncs> business;
    GetBusinFuncs(business);
    const bool bulk = business->UseFastSave() &&
                      (!items || items->GetCount() > kFastSaveThreshold) && !inTx;

    TFastSaveMode fastMode(db.Get());
    if (bulk) {
      std::string message;
      if (!fastMode.Begin(message)) {
        FErrorInfo->SetError(kErrMessage, message);
        return -1;
      }
    }

    // Only a save that opens its own transaction rolls back, so only then
    // are the items' Tags given back.
    TTagSnapshot tags;
    if (!inTx) {
      tags.Take(items);
      // Without a transaction each statement would be stored on its own and
      // a failure half-way would leave half a save.
      if (!db->StartTransaction()) {
        FErrorInfo->SetError(kErrHostError, "开始保存事务失败：" + db->GetErrorText());
        return -1;
      }
    }

    int32_t result = -1;
    try {
      result = DoSaveObjects(items, saveParams, view.Get());
      if (!inTx) {
        if (result == 0) {
          if (!db->Commit()) {
            FErrorInfo->SetError(kErrHostError, "提交保存事务失败：" + db->GetErrorText());
            if (db->InTransaction()) db->Rollback();
            result = -1;
          }
        } else {
          db->Rollback();
        }
      }
    } catch (...) {
      if (!inTx && db->InTransaction()) db->Rollback();
      if (!inTx) tags.Restore();
      throw;
    }
    if (!inTx && result != 0) tags.Restore();
    fastMode.End();
    return result;
  });
}

// ---------------------------------------------------------------- DoSaveObjects

int32_t TTaxItemManager::DoSaveObjects(ITaxItems* items, const std::string& saveParams,
                                       IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoSaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    const std::string saveType = ParamValue(funcs.Get(), saveParams, "SAVETYPE");
    std::string month;
    if (IsMonthDelete(saveType)) {
      month = ParamValue(funcs.Get(), saveParams, "DELSDYF");
      if (month.empty()) {
        IPtr<ISBInfo> sb;
        GetSBInfo(sb);
        month = sb->GetSDYF();
      }
    } else if (!IsListSave(saveType)) {
      FErrorInfo->SetErrorFmt(kErrUnsupportedSaveType,
                              "设置保存数据集出错，不支持的保存类型参数[%s]！", {saveType});
      return -1;
    }
    if (IsListSave(saveType) && (!items || items->GetCount() <= 0)) {
      FErrorInfo->SetError(kErrNothingToProcess, "没有可处理的数据！");
      return kResultNothingToDo;
    }

    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBCommand> insertCommand, updateCommand, deleteCommand;
    for (IPtr<IDBCommand>* command : {&insertCommand, &updateCommand, &deleteCommand})
      if (db->NewCommand(true, *command) != 0 || !*command)
        throw rtl::Exception("创建保存数据集失败：" + db->GetErrorText());
    IPtr<IDBCommand> current;

    int32_t r;
    if (saveType == "CANCELFFYF") {
      r = DoDeleteObjectsBySDYF(current, month, saveParams, view.Get());
    } else {
      r = DoBeforeSaveObjects(current, insertCommand.Get(), updateCommand.Get(),
                              deleteCommand.Get(), items, saveParams, view.Get());
      if (r != 0) return -1;
      auto unprepare = [&] {
        for (IDBCommand* command : {insertCommand.Get(), updateCommand.Get(), deleteCommand.Get()})
          command->SetPrepared(false);
      };
      try {
        if (saveType == "DELFFYF")
          r = DoDeleteObjectsBySDYF(current, month, saveParams, view.Get());
        else
          r = DoSaveObjectsByList(current, insertCommand.Get(), updateCommand.Get(),
                                  deleteCommand.Get(), items, saveParams, view.Get());
      } catch (...) {
        unprepare();
        DoAfterSaveObjects(-1, current, items, saveParams, view.Get());
        throw;
      }
      unprepare();
      r = DoAfterSaveObjects(r, current, items, saveParams, view.Get());
    }
    if (r != 0) return -1;
    FYNSEDirty = FSJYNSEDirty = FSREDirty = FRSDirty = true;
    return 0;
  });
}

// ---------------------------------------------------------------- hooks

int32_t TTaxItemManager::DoBeforeSaveObjects(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                                             IDBCommand* updateCommand, IDBCommand* deleteCommand,
                                             ITaxItems* items, const std::string& saveParams,
                                             IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoBeforeSaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    const std::string saveType = ParamValue(funcs.Get(), saveParams, "SAVETYPE");
    if (saveType.empty()) {
      FErrorInfo->SetError(kErrNoSaveType, "保存数据出错，未设置保存类型[SAVETYPE]参数！");
      return -1;
    }
    const bool insertSave = saveType == "INSERT";
    if (insertSave) {
      current = insertCommand;
    } else if (saveType == "UPDATE") {
      current = updateCommand;
    } else if (saveType == "DELETE") {
      current = deleteCommand;
    } else if (saveType == "DELFFYF") {
      current = deleteCommand;
      return 0;
    } else {
      FErrorInfo->SetErrorFmt(kErrUnsupportedSaveType,
                              "设置保存数据集出错，不支持的保存类型参数[%s]！", {saveType});
      return -1;
    }
    if (!insertCommand || !updateCommand || !deleteCommand)
      throw rtl::Exception("保存数据集未创建！");

    std::string insertSQL, updateSQL, deleteSQL;
    if (DoGetInsertSQL(insertSQL, saveParams) != 0) return -1;
    if (DoGetUpdateSQL(updateSQL, saveParams) != 0) return -1;
    if (DoGetDeleteSQL(deleteSQL, saveParams) != 0) return -1;
    insertCommand->SetSQL(insertSQL);
    updateCommand->SetSQL(updateSQL);
    deleteCommand->SetSQL(deleteSQL);

    rtl::THashedStringList filter;
    if (insertSave && FQueryItems && FQueryItems->GetIsUnique() &&
        CreateSaveFilter(filter, view.Get(), saveParams) != 0)
      return -1;

    const int32_t n = items ? items->GetCount() : 0;
    std::string tag;  // the new Tag of each item in turn
    for (int32_t i = 0; i < n; ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      if (item) {
        std::string_view itemType = saveType;
        if (insertSave) {
          // A month without stored records needs no key: every item is new.
          std::string key;
          if (filter.Count() > 0) item->GetItemKey(key);
          const bool stored = filter.Count() > 0 && filter.IndexOf(key) >= 0;
          itemType = stored ? "UPDATE" : "INSERT";
        }
        RewriteTag(item.Get(), tag, [&](const std::string& was, std::string& out) {
          SetTagValues(funcs.Get(), was, {{"SAVETYPE", itemType}, {"SAVERESULT", ""}}, out);
        });
      }
      ProcessMessages();
    }

    // A statement that does not compile fails at each Execute and is logged
    // against the items it concerns; a save that never uses it is not hurt.
    insertCommand->SetPrepared(true);
    updateCommand->SetPrepared(true);
    deleteCommand->SetPrepared(true);
    return 0;
  });
}

int32_t TTaxItemManager::DoBeforeSaveObject(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                                            IDBCommand* updateCommand, IDBCommand* deleteCommand,
                                            ITaxItem* item, const std::string& saveParams,
                                            IProgressView* progress) {
  (void)saveParams, (void)progress;
  FErrorInfo->Clear();
  std::string saveType;
  if (item) item->GetTagValue("SAVETYPE", saveType);
  if (saveType == "INSERT") {
    current = insertCommand;
  } else if (saveType == "UPDATE") {
    current = updateCommand;
  } else if (saveType == "DELETE") {
    current = deleteCommand;
  } else {
    FErrorInfo->SetErrorFmt(kErrUnsupportedSaveType,
                            "设置保存数据集出错，不支持的保存类型参数[%s]！", {saveType});
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- the list save

int32_t TTaxItemManager::DoSaveObjectsByList(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                                             IDBCommand* updateCommand, IDBCommand* deleteCommand,
                                             ITaxItems* items, const std::string& saveParams,
                                             IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoSaveObjectsByList", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    const std::string saveType = ParamValue(funcs.Get(), saveParams, "SAVETYPE");
    std::string operation;
    if (saveType == "INSERT")
      operation = "新增";
    else if (saveType == "UPDATE")
      operation = "更新";
    else if (saveType == "DELETE")
      operation = "删除";
    else {
      FErrorInfo->SetErrorFmt(kErrUnsupportedSaveType,
                              "设置保存数据集出错，不支持的保存类型参数[%s]！", {saveType});
      return -1;
    }
    const int32_t n = items ? items->GetCount() : 0;
    if (n <= 0) {
      FErrorInfo->SetError(kErrMessage, "没有可处理的数据！");
      return kResultNothingToDo;
    }

    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    TSavepointStatements itemSavepoints(db.Get(), "TAXSAVEITEM");
    const bool inBatches = SavesListInBatches();
    std::unique_ptr<TSavepointStatements> batchSavepoints;
    if (inBatches) batchSavepoints = std::make_unique<TSavepointStatements>(db.Get(), "TAXSAVEBATCH");
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    int32_t inserted = 0, updated = 0, deleted = 0;
    std::string log = LogRule() + kCRLF + Caption() + " 保存信息" + kCRLF + LogRule() + kCRLF;
    TSaveParams cache;
    std::string extra;  // the scratch text of DoSetSQLParams, kept for the whole list
    const std::string noItemLine = std::string(kCRLF) + "纳税人[]：数据对象为空！";

    // One item's steps: the before-save hook, the binding, the statement and
    // the after-save hook. True when the item is written; otherwise line is
    // what the save log says of it (nothing when empty). The caller's
    // savepoint undoes what a refused item wrote.
    auto writeItem = [&](ITaxItem* item, std::string& line) -> bool {
      line.assign("纳税人[").append(item->GetXM()).append("]：");
      if (DoBeforeSaveObject(current, insertCommand, updateCommand, deleteCommand, item,
                             saveParams, view.Get()) != 0) {
        line += FErrorInfo->GetMessage();
        return false;
      }
      bool written = false;
      try {
        if (DoSetSQLParams(current.Get(), item, cache, extra, line) != 0)
          line += FErrorInfo->GetMessage();
        else if (!current->Execute())
          line += operation + "出错:" + current->GetErrorText();
        else if (current.Get() != insertCommand && current->RowsAffected() == 0)
          // The stored record is gone (another process deleted it since it
          // was loaded): nothing was changed, so the item is not saved.
          line += operation + "出错:数据库中已没有这条记录，可能已被删除。";
        else
          written = true;
      } catch (...) {
        DoAfterSaveObject(-1, current, item, saveParams, view.Get());
        throw;
      }
      const int32_t after = DoAfterSaveObject(written ? 0 : -1, current, item, saveParams, view.Get());
      if (written && after == 0) return true;
      // Refused: nothing of this item stays, not even what a statement that
      // succeeded wrote before its after-save hook failed.
      if (written) line = FErrorInfo->GetMessage();
      return false;
    };

    // A written item's Tag says it is saved, and it is counted.
    std::string tag;       // the new Tag of each saved item in turn
    std::string itemType;  // its SAVETYPE
    auto markSaved = [&](ITaxItem* item) {
      RewriteTag(item, tag, [&](const std::string& was, std::string& out) {
        SetTagValues(funcs.Get(), was,
                     {{"STATE", "0"}, {"SAVERESULT", "1"}, {"EDITSTATE", "0"}}, out, "SAVETYPE",
                     itemType);
      });
      if (itemType == "INSERT")
        ++inserted;
      else if (itemType == "UPDATE")
        ++updated;
      else if (itemType == "DELETE")
        ++deleted;
    };

    // The module's own view (the caller passed none) draws nothing: only
    // another view, also one derived from it, is given the text, which costs
    // a few allocations per item.
    const bool viewShowsText = typeid(*view.Get()) != typeid(TDefaultProgressView);
    auto showProgress = [&](int32_t i) {
      view->SetPosition(i);
      if (viewShowsText)
        view->SetText("正在保存[" + std::to_string(i + 1) + "/" + std::to_string(n) + "]，请稍等");
      ProcessMessages();
    };

    // Item i in a savepoint of its own.
    auto saveAlone = [&](int32_t i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      if (!item) {
        log += noItemLine;
        return;
      }
      TSavepoint savepoint(itemSavepoints);
      std::string line;
      if (writeItem(item.Get(), line)) {
        savepoint.Keep();
        markSaved(item.Get());
        return;
      }
      savepoint.Undo();
      if (!line.empty()) log += kCRLF + line;
    };

    // Items [first, end) under one savepoint; the index the next batch starts
    // at. The items' Tags, the counts and the log lines change only when the
    // batch is kept. At the first refused item the batch is undone, the items
    // before it are written again each alone, and the refused item's log line
    // (its hooks ran once, as alone) is added: the outcome of saving every
    // item alone, without running the refused item twice. An exception ends
    // the save the same way, after the items before it.
    auto saveBatch = [&](int32_t first, int32_t end) -> int32_t {
      TSavepoint batch(*batchSavepoints);
      std::string batchLog;
      std::vector<IPtr<ITaxItem>> written;
      written.reserve(static_cast<size_t>(end - first));
      auto redoAlone = [&](int32_t refused) {
        batch.Undo();
        for (int32_t j = first; j < refused; ++j) saveAlone(j);
      };
      std::string line;  // each item's in turn, its room used again
      for (int32_t i = first; i < end; ++i) {
        line.clear();
        try {
          showProgress(i);
          IPtr<ITaxItem> item;
          items->GetTaxItem(i, item);
          if (!item) {
            batchLog += noItemLine;
            continue;
          }
          if (writeItem(item.Get(), line)) {
            written.push_back(item);
            continue;
          }
        } catch (...) {
          const std::exception_ptr failure = std::current_exception();
          try {
            redoAlone(i);
          } catch (...) {
            // The save fails with the item's own exception.
          }
          std::rethrow_exception(failure);
        }
        redoAlone(i);
        if (!line.empty()) log += kCRLF + line;
        return i + 1;
      }
      batch.Keep();
      log += batchLog;
      for (const IPtr<ITaxItem>& item : written) markSaved(item.Get());
      return end;
    };

    view->Start("", n - 1, "进度");
    {
      TFinishProgress finish(view.Get());
      if (inBatches) {
        for (int32_t i = 0; i < n;) i = saveBatch(i, std::min(n, i + kSaveBatchSize));
      } else {
        for (int32_t i = 0; i < n; ++i) {
          showProgress(i);
          saveAlone(i);
        }
      }
    }

    log += std::string(kCRLF) + LogRule() + kCRLF +
           rtl::Format("共处理[%d]条信息，其中新增[%d]条，修改[%d]条，删除[%d]条。",
                       {n, inserted, updated, deleted}) +
           kCRLF + LogRule() + kCRLF;
    const std::string file = funcs->GetTempFileName(".~tmp");
    if (file.empty()) throw rtl::Exception("创建保存日志文件失败：" + funcs->GetErrorText());
    SaveTextToFile(log, file);
    FErrorInfo->SetError(kErrLogFile, file);

    if (inserted + updated + deleted == 0) return -1;
    if (ParamValue(funcs.Get(), saveParams, "UpdateSBStatus").empty()) NotifyReportChanged(*this);
    return 0;
  });
}

// ---------------------------------------------------------------- whole-month delete

int32_t TTaxItemManager::DoDeleteObjectsBySDYF(IPtr<IDBCommand>& current, const std::string& sdyf,
                                               const std::string& saveParams,
                                               IProgressView* progress) {
  (void)current;
  return GuardedOp("TTaxItemManager.DoDeleteObjectsBySDYF", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (sdyf.empty()) {
      FErrorInfo->SetError(kErrMessage, "清除整月数据的所得月份不能为空！");
      return -1;
    }
    const std::string table = TableName();
    if (table.empty()) {
      FErrorInfo->SetError(kErrMessage, "清除整月数据的表名不能为空！");
      return -1;
    }
    // The month delete addresses the table itself; with the change table
    // asked for it would remove the table's month instead.
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    if (!ParamValue(funcs.Get(), saveParams, "SAVEBG").empty()) {
      FErrorInfo->SetError(kErrMessage, "清除整月数据不支持变更表，请检查保存参数[SAVEBG]！");
      return -1;
    }

    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    IPtr<IKjywrInfo> agent;
    GetKjywrInfo(agent);
    const std::string cbbz = std::to_string(sb->GetCBBZ());
    const std::string key = KeyFieldName(table);
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBCommand> command;
    if (db->NewCommand(false, command) != 0 || !command)
      throw rtl::Exception("创建数据集失败：" + db->GetErrorText());

    if (key.empty()) {
      const std::string sql =
          FormatQuoted("DELETE FROM %s WHERE KJYWRBM=%q AND SDYF=%q AND CBBZ=%s ",
                       {table, agent->GetKJYWRBM(), sdyf, cbbz});
      if (!command->ExecSQL(sql)) {
        WriteLog("[TTaxItemManager.DoDeleteObjectsBySDYF]" + command->GetErrorText());
        FErrorInfo->SetError(kErrMessage, "删除[" + table + "]表数据时出错！");
        return -1;
      }
      NotifyReportChanged(*this);
      return 0;
    }

    IPtr<IProgressView> view = ProgressOrDefault(progress);
    view->Start(rtl::Format("正在清除[%s]月份数据", {sdyf}), 100, "进度");
    TFinishProgress finish(view.Get());
    view->SetPosition(0);
    ProcessMessages();

    const int32_t chunk = Acquire(GetSysConfig)->GetDeleteChunkSize();
    if (chunk < 1) {
      FErrorInfo->SetErrorFmt(kErrMessage, "清除整月数据的分段大小[%d]无效，应不小于1！", {chunk});
      return -1;
    }
    const int32_t kjywrid = agent->GetKJYWRID();
    const std::string codes = MonthDeleteSDXMCondition();

    IPtr<IDBQuery> query;
    if (db->NewQuery(false, query) != 0 || !query)
      throw rtl::Exception("创建查询失败：" + db->GetErrorText());
    const std::string bounds =
        FormatQuoted(
            "SELECT max(%s) as max_id, min(%s) as min_id, count(*) as count1 FROM %s WHERE "
            "KJYWRID=%d and SDYF=%q and CBBZ=%s",
            {key, key, table, kjywrid, sdyf, cbbz}) +
        codes;
    IPtr<IDBFields> fields;
    if (!query->OpenSQL(bounds) || query->GetFields(fields) != 0 || !fields) {
      WriteLog("[TTaxItemManager.DoDeleteObjectsBySDYF]" + query->GetErrorText());
      FErrorInfo->SetError(kErrMessage, "查询[" + table + "]表数据时出错！");
      return -1;
    }
    // Record ids are 64-bit: a table's ids may pass the 32-bit range.
    auto value = [&](const char* name) -> int64_t {
      IPtr<IDBField> field;
      return fields->FieldByName(name, field) && field ? field->AsInt64() : 0;
    };
    const int64_t maxId = value("max_id");
    const int64_t minId = value("min_id");
    const int64_t count = value("count1");
    query->Close();
    view->SetPosition(10);
    ProcessMessages();
    if (count <= 0) return 0;

    const int64_t span = maxId - minId + 1;
    const int64_t chunks = span / chunk + (span % chunk > 0 ? 1 : 0);
    int64_t lower = minId - 1;
    for (int64_t i = 1; i <= chunks; ++i) {
      view->SetPosition(static_cast<int32_t>(
          std::trunc(90.0 / static_cast<double>(chunks) * static_cast<double>(i - 1) + 10)));
      ProcessMessages();
      const int64_t upper = i * chunk + minId;
      const std::string sql =
          FormatQuoted("DELETE FROM %s WHERE KJYWRID=%d and %s>%d and %s<=%d and SDYF=%q and "
                       "CBBZ=%s",
                       {table, kjywrid, key, lower, key, upper, sdyf, cbbz}) +
          codes;
      if (!command->ExecSQL(sql)) {
        WriteLog("[TTaxItemManager.DoDeleteObjectsBySDYF]" + command->GetErrorText());
        FErrorInfo->SetErrorFmt(kErrMessage, "分段删除[%s]表ID为[%d-%d]间数据时出错！",
                                {table, lower, upper});
        return -1;
      }
      lower = upper;
      ProcessMessages();
    }
    view->SetPosition(100);
    ProcessMessages();
    NotifyReportChanged(*this);
    return 0;
  });
}

// ---------------------------------------------------------------- save filter

int32_t TTaxItemManager::CreateSaveFilter(rtl::THashedStringList& filter, IProgressView* progress,
                                          const std::string& saveParams) {
  return GuardedOp("TTaxItemManager.CreateSaveFilter", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    std::string table = TableName();
    std::string revision;
    if (!ParamValue(funcs.Get(), saveParams, "SAVEBG").empty()) {
      GetBGTableName(table);
      revision = ParamValue(funcs.Get(), saveParams, "XZCS");
    }
    // A constant first column, so that a configuration without key columns
    // still gives a valid statement (every row then has the empty key).
    std::string columns = "1";
    for (int32_t i = 0; i < FColumnInfos->GetCount(); ++i) {
      IPtr<IColumnInfo> column;
      if (!FColumnInfos->GetColumn(i, column) || !column || !column->GetIsItemKey()) continue;
      if (column->GetFieldName().empty()) continue;  // not stored: nothing to read
      columns += "," + column->GetFieldName();
    }
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    std::string sql = FormatQuoted("SELECT %s FROM %s WHERE KJYWRID=%d AND SDYF=%q AND CBBZ=%d ",
                                   {columns, table, Acquire(GetKjywrInfo)->GetKJYWRID(),
                                    sb->GetSDYF(), sb->GetCBBZ()});
    if (!revision.empty()) sql += FormatQuoted("AND XZCS=%q ", {revision});

    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBQuery> query;
    IPtr<IDBFields> fields;
    auto failed = [&]() -> int32_t {
      WriteLog("[TTaxItemManager.CreateSaveFilter]" + (query ? query->GetErrorText() : ""));
      FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
      return -1;
    };
    if (db->NewQuery(false, query) != 0 || !query || !query->OpenSQL(sql) ||
        query->GetFields(fields) != 0 || !fields)
      return failed();

    IPtr<IProgressView> view = ProgressOrDefault(progress);
    const int32_t rows = query->RecordCount();
    view->Start("正在加载保存过滤器", rows, "进度");
    TFinishProgress finish(view.Get());
    filter.Clear();
    const int32_t fieldCount = fields->Count();
    for (int32_t i = 0; !query->Eof(); ++i) {
      ProcessMessages();
      view->SetPosition(i);
      view->SetText(rtl::Format("正在加载保存过滤器[%d/%d]", {i + 1, rows}));
      std::string key;
      for (int32_t j = 1; j < fieldCount; ++j) {
        IPtr<IDBField> field;
        fields->GetField(j, field);
        if (j > 1) key += "_";
        if (!field) continue;
        const int32_t type = field->DataType();
        if (type == dftDate || type == dftDateTime)
          key += rtl::FormatDateTime("yyyy-mm-dd", field->AsDateTime());
        else
          key += field->AsString();
      }
      filter.Add(key);
      // A row that cannot be read would otherwise be read again forever.
      if (!query->Next()) return failed();
    }
    return 0;
  });
}

}  // namespace tax
