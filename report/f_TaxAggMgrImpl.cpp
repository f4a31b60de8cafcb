/*
 * Puts a list of category managers behind one report-level manager. Loads, saves, carry-overs and
 * column edits walk the members in turn, while single-row operations look up the one member that
 * has the row's SDXM code and hand the row over. Operations run inside GuardedOp and report
 * through FErrorInfo, into which a failing member's error is copied or, for the collecting walks,
 * written as one combined log. Completed loads and changes set four dirty flags, which make the
 * cached totals query the database again on their next read. During a save the report swaps its
 * own handlers into members that support wage events, so that a wage row can refresh the dependent
 * rows on the page before the replaced handler gets its turn.
 */
#include "report/f_TaxAggMgrImpl.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "categories/f_GZXJItemIntf.h"
#include "core/f_ErrorCode.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "platform/plat.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

const char* const kProgressTitle = "进度";
const char* const kEmptySDXM = "所得项目不能为空！";
const char* const kUnsupportedSDXM = "不支持的所得项目类型[%s]！";

// Turns a getter that fills an out-parameter into one that returns its text, so it can be used
// inside an argument list, as in TextOf(m, &ITaxItemManager::GetCaption). The manager must not be
// null.
std::string TextOf(ITaxItemManager* m, void (ITaxItemManager::*get)(std::string&)) {
  std::string text;
  (m->*get)(text);
  return text;
}

// The result can be null when the member hands out no error object; Collect checks for that before
// reading it.
IPtr<IErrorInfo> ErrorOf(ITaxItemManager* m) {
  IPtr<IErrorInfo> error;
  m->GetErrorInfo(error);
  return error;
}

// Runs a step when the scope ends, on every way out; a failing step must not
// hide the operation's own outcome.
template <class Step>
class TOnExit {
 public:
  explicit TOnExit(Step step) : step_(std::move(step)) {}
  ~TOnExit() {
    try {
      // An exception that left a destructor during unwinding would end the process, so whatever
      // the step throws is caught here and only logged.
      step_();
    } catch (...) {
      WriteLog("[TTaxAggregatedManager]" + ExceptionText(std::current_exception()));
    }
  }
  // A copy would run the step twice. The factory functions below can still return a guard by value
  // because it is built directly in the caller's variable.
  TOnExit(const TOnExit&) = delete;
  TOnExit& operator=(const TOnExit&) = delete;

 private:
  Step step_;
};

// Starts the operation's progress view; the guard finishes it.
auto StartProgress(IProgressView* view, const std::string& text) {
  view->Start(text, 100, kProgressTitle);
  // The view is captured as a bare pointer. The caller must hold its own reference for longer than
  // the guard, which the operations do by declaring the view before the guard.
  return TOnExit([view] {
    view->Finish();
    plat_ProcessMessages();
  });
}

// The share of member index of count in a load's progress: from
// index * 100 / count to (index + 1) * 100 / count, halves rounded to even;
// the guard ends it.
auto MemberPhase(IProgressView* view, int32_t index, int32_t count) {
  // With 3 members the step is 33.33 and the phases are 0 to 33, 33 to 67 and 67 to 100. Each
  // phase ends on the number where the next begins, since both come from the same product. With 8
  // members the step is 12.5, so 12.5 becomes 12 and 37.5 becomes 38. The count must not be zero;
  // the loads return before this when there are no members.
  const double step = 100.0 / static_cast<double>(count);
  view->BeginPhase(static_cast<int32_t>(std::nearbyint(index * step)),
                   static_cast<int32_t>(std::nearbyint((index + 1) * step)));
  return TOnExit([view] { view->EndPhase(); });
}

// The error texts of the members a save, carry-over or whole-column edit
// called, combined into one ".~tmp" log whose path becomes the report's error
// (code 2). A member's log file is read in; its plain text is taken as it is.
class TErrorTexts {
 public:
  void Collect(ITaxItemManager* member) {
    IPtr<IErrorInfo> error = ErrorOf(member);
    std::string text = error ? error->GetMessage() : std::string();
    // With this code the message is the path of a log file, so the file's content is wanted in its
    // place. If the file cannot be read, the exception text stands in for it and the member still
    // leaves a trace in the combined log.
    if (error && error->GetCode() == kErrLogFile && !text.empty()) {
      try {
        LoadTextFromFile(text, text);
      } catch (...) {
        text = ExceptionText(std::current_exception());
      }
    }
    // An empty line between the texts of two members.
    if (any_) texts_ += "\r\n\r\n";
    texts_ += text;
    // Kept apart from texts_ because a member may answer with an empty text. It still counts as
    // having added something, so the separator and the log file do not depend on the text's
    // length.
    any_ = true;
  }
  // A member's answer: 6 (nothing to do) adds nothing; any other adds the
  // member's text. False when the walk stops there (neither 0 nor 6).
  bool Answer(ITaxItemManager* member, int32_t result) {
    if (result == kResultNothingToDo) return true;
    // Reached for 0 as well as for failures, so messages from successful members are kept too. For
    // the answers 6, 0, -1 the log holds the texts of the second and third members, and the walk
    // ends at the third.
    Collect(member);
    return result == 0;
  }
  // Writes the combined log when any member added to it.
  void Write(IErrorInfo* own) {
    // When no member was called, or each one answered 6, no file is made and the report's error
    // object is left as it was.
    if (!any_) return;
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    const std::string file = funcs->GetTempFileName(".~tmp");
    // Where this throw ends up depends on the caller: a save runs Write from a TOnExit guard,
    // which only logs it, while the carry-over and the column edit let it travel on into
    // GuardedOp.
    if (file.empty()) throw rtl::Exception("创建日志文件失败：" + funcs->GetErrorText());
    SaveTextToFile(texts_, file);
    // This is also set when all members answered 0, so an error code of kErrLogFile does not by
    // itself mean failure. Callers have to judge by the operation's result.
    own->SetError(kErrLogFile, file);
  }

 private:
  std::string texts_;
  bool any_ = false;
};

// The wage manager's three handlers replaced by the report's for the length
// of one category's save, and put back on every way out.
class TInstalledHandlers {
 public:
  TInstalledHandlers(ITaxItemManager* member, TWageBasicDataEvent* const saved[3],
                     const TWageBasicDataEvent own[3])
      : events_(Supports<ITaxWageBasicDataEvents>(IPtr<ITaxItemManager>(member))),
        saved_{saved[0], saved[1], saved[2]} {
    // Members without the wage event interface keep their handlers untouched, and the guard then
    // only clears the saved slots when it ends.
    if (!events_) return;
    // The old handlers must be read before the new ones are set, or they would be lost. They go
    // through the pointers straight into the report's FSaved fields, where UpdateDependentRow
    // finds them while the save is running.
    events_->GetRelatedUpdateEvent1(*saved_[0]);
    events_->GetRelatedUpdateEvent2(*saved_[1]);
    events_->GetRelatedUpdateEvent3(*saved_[2]);
    events_->SetRelatedUpdateEvent1(own[0]);
    events_->SetRelatedUpdateEvent2(own[1]);
    events_->SetRelatedUpdateEvent3(own[2]);
  }
  ~TInstalledHandlers() {
    if (events_) {
      // The handlers are put back before the saved slots are cleared below; the other way round
      // would install empty handlers in the member.
      events_->SetRelatedUpdateEvent1(*saved_[0]);
      events_->SetRelatedUpdateEvent2(*saved_[1]);
      events_->SetRelatedUpdateEvent3(*saved_[2]);
    }
    for (TWageBasicDataEvent* saved : saved_) *saved = nullptr;
  }
  TInstalledHandlers(const TInstalledHandlers&) = delete;
  TInstalledHandlers& operator=(const TInstalledHandlers&) = delete;

 private:
  IPtr<ITaxWageBasicDataEvents> events_;
  TWageBasicDataEvent* saved_[3];
};

}  // namespace

// Turns a comma-separated code text into a quoted list for an SQL IN clause: "A, B,,C" gives
// 'A','B','C'. Parts are trimmed, empty parts are dropped and duplicates are kept. A text with no
// codes gives an empty result, which SumTotal must handle separately because an empty IN list is
// not valid SQL.
std::string QuotedCodeList(const std::string& commaText) {
  std::string list;
  for (const std::string& part : rtl::Split(commaText, ',')) {
    const std::string code = rtl::Trim(part);
    if (code.empty()) continue;
    if (!list.empty()) list += ",";
    list += QuotedStr(code);
  }
  return list;
}

// ---------------------------------------------------------------- construction

// Abstract (the halves answer the table name): the class makes no instances.
const TClassInfo TTaxAggregatedManager::ClassInfo = {
    "TTaxAggregatedManager",
    &TTaxItemManager::ClassInfo,
    nullptr,
    InterfaceTable<TTaxAggregatedManager, ITaxAggregatedManager>(),
    1,
    nullptr};

void TTaxAggregatedManager::Create() {
  TTaxItemManager::Create();
  FManagers = New<ITaxItemManagers, TTaxItemManagers>();
  FLastManager = nullptr;
}

void TTaxAggregatedManager::Destroy() {
  // The saved handlers, the remembered member and the member list are let go before the base class
  // tears down its own state.
  FSavedQNYCXJJEvent = nullptr;
  FSavedNTBCEvent = nullptr;
  FSavedQYNJEvent = nullptr;
  FLastManager = nullptr;
  FManagers = nullptr;
  TTaxItemManager::Destroy();
}

// The flags are set together because a changed row can alter the headcount as well as each money
// figure. CachedTotal later clears them one at a time, as each figure is read.
void TTaxAggregatedManager::MarkTotalsDirty() {
  FYNSEDirty = FSJYNSEDirty = FSREDirty = FRSDirty = true;
}

// Turns the outcome of a walk over the members into the operation's result. A walk in which
// members were skipped or answered 6 still counts as complete; only a stop makes it -1.
int32_t TTaxAggregatedManager::RunResult(bool complete) {
  if (!complete) return -1;
  MarkTotalsDirty();
  return 0;
}

// ---------------------------------------------------------------- members

std::vector<IPtr<ITaxItemManager>> TTaxAggregatedManager::Members() {
  // The result is a snapshot that holds its own references, so a walk is not disturbed if the list
  // changes meanwhile. Empty slots are left out, so a position here can differ from the position
  // in FManagers.
  std::vector<IPtr<ITaxItemManager>> members;
  const int32_t count = FManagers ? FManagers->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    IPtr<ITaxItemManager> m;
    FManagers->Get(i, m);
    if (m) members.push_back(m);
  }
  return members;
}

void TTaxAggregatedManager::FindManager(const std::string& sdxm, IPtr<ITaxItemManager>& manager) {
  // The last member found is tried first, which saves the list search when neighbouring rows share
  // a category. It is asked again on each call, so a remembered member is never returned for a
  // code it does not have.
  if (FLastManager && FLastManager->HasSDXM(sdxm)) {
    manager = FLastManager;
    return;
  }
  manager = nullptr;
  if (FManagers) FManagers->FindBySDXM(sdxm, manager);
  // A failed search stores null, so the next call goes to the list again.
  FLastManager = manager;
}

int32_t TTaxAggregatedManager::ManagerOfCode(const std::string& sdxm,
                                             IPtr<ITaxItemManager>& manager) {
  manager = nullptr;
  // On -1 the reason is already in FErrorInfo, so callers can return at once without setting an
  // error. A missing code and an unknown code get different error codes.
  if (sdxm.empty()) {
    FErrorInfo->SetError(kErrMessage, kEmptySDXM);
    return -1;
  }
  FindManager(sdxm, manager);
  if (manager) return 0;
  FErrorInfo->SetErrorFmt(kErrUnsupportedSDXM, kUnsupportedSDXM, {sdxm});
  return -1;
}

int32_t TTaxAggregatedManager::Init(std::string& reserved) {
  return GuardedOp("TTaxAggregatedManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    // The base part is initialised first and the members follow in list order, all receiving the
    // same reserved string. The first failure ends the walk, so later members are not initialised.
    const int32_t r = TTaxItemManager::Init(reserved);
    if (r != 0) return r;
    for (const IPtr<ITaxItemManager>& m : Members()) {
      const int32_t mr = m->Init(reserved);
      if (mr != 0) {
        // Not initialised as a whole: the next operation tries again.
        FInitialized = false;
        FErrorInfo->Assign(ErrorOf(m.Get()).Get());
        return mr;
      }
    }
    return 0;
  });
}

// ---------------------------------------------------------------- loads

int32_t TTaxAggregatedManager::DoLoadObjects(IPtr<ITaxItems>& items, bool clearFirst,
                                             bool updateNsrInfo, ITaxQueryCondition* condition,
                                             IProgressView* progress, ITaxItems* errorItems) {
  return GuardedOp("TTaxAggregatedManager.DoLoadObjects", FErrorInfo.Get(), [&]() -> int32_t {
    const std::vector<IPtr<ITaxItemManager>> members = Members();
    const int32_t count = static_cast<int32_t>(members.size());
    // There is nothing to load from without members, and MemberPhase would divide by zero.
    if (count == 0) return -1;
    if (!condition) throw rtl::Exception("加载报表数据的查询条件为空！");
    if (!items) NewTaxItems(items);
    if (clearFirst) items->Clear();
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    auto finish = StartProgress(view.Get(), "正在加载数据");
    // A dataset loader would take a member's open query over instead of
    // keeping the rows: the members then load into a plain list first.
    IPtr<ITaxItems> staging;
    if (Supports<IQueryTaxItems>(items)) NewTaxItems(staging);
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    const std::string sdxm = condition->GetSDXM();
    for (int32_t i = 0; i < count; ++i) {
      const IPtr<ITaxItemManager>& m = members[static_cast<size_t>(i)];
      // A code in the condition limits the load to members that have it; without one, every member
      // is a candidate and only the month range check below can leave it out.
      if (!sdxm.empty() && !m->HasSDXM(sdxm)) continue;
      if (!sb->IsCategoryApplicable(condition->GetSDYF_Q(), condition->GetSDYF_Z(),
                                    TextOf(m.Get(), &ITaxItemManager::GetBBLB),
                                    TextOf(m.Get(), &ITaxItemManager::GetSDXMText)))
        continue;
      int32_t r;
      {
        // The phase follows the member's position in the full list, skipped members included. With
        // 4 members and the second skipped, the bar runs from 0 to 25 and continues at 50.
        auto phase = MemberPhase(view.Get(), i, count);
        IPtr<ITaxItems>& target = staging ? staging : items;
        // The member is told not to clear the target. The clearing was done once before the walk,
        // and doing it per member would wipe the rows of the members before it.
        r = m->LoadObjects(target, false, updateNsrInfo, condition, view.Get(), errorItems);
      }
      // The staged rows are handed on before the result is checked, so rows that a failing member
      // managed to load reach the caller's list just as they would without staging.
      if (staging) {
        for (int32_t k = 0; k < staging->GetCount(); ++k) {
          IPtr<ITaxItem> row;
          staging->GetTaxItem(k, row);
          if (row) items->AddTaxItem(row.Get());
        }
        // Without this the next member would add to the same list and these rows would be copied a
        // second time.
        staging->Clear();
      }
      if (r != 0) {
        FErrorInfo->Assign(ErrorOf(m.Get()).Get());
        return r;
      }
    }
    MarkTotalsDirty();
    return 0;
  });
}

int32_t TTaxAggregatedManager::DoLoadErrorObjects(IPtr<ITaxItems>& items,
                                                  ITaxQueryCondition* condition,
                                                  IProgressView* progress) {
  return GuardedOp("TTaxAggregatedManager.DoLoadErrorObjects", FErrorInfo.Get(), [&]() -> int32_t {
    const std::vector<IPtr<ITaxItemManager>> members = Members();
    const int32_t count = static_cast<int32_t>(members.size());
    if (count == 0) return -1;
    if (!items) NewTaxItems(items);
    // The error list is always rebuilt from nothing, unlike DoLoadObjects, where the caller
    // decides through clearFirst.
    items->Clear();
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    auto finish = StartProgress(view.Get(), "正在检查错误数据");
    for (int32_t i = 0; i < count; ++i) {
      const IPtr<ITaxItemManager>& m = members[static_cast<size_t>(i)];
      IPtr<ITaxItems> own;
      // Each member fills a list it made itself, and its rows are added to the result only after
      // it succeeded. After a failure the result holds the rows of the members before it.
      m->NewTaxItems(own);
      int32_t r;
      {
        auto phase = MemberPhase(view.Get(), i, count);
        r = m->LoadErrorObjects(own, condition, view.Get());
      }
      if (r != 0) {
        FErrorInfo->Assign(ErrorOf(m.Get()).Get());
        return r;
      }
      for (int32_t k = 0; own && k < own->GetCount(); ++k) {
        IPtr<ITaxItem> row;
        own->GetTaxItem(k, row);
        if (row) items->AddTaxItem(row.Get());
      }
    }
    return 0;
  });
}

// ---------------------------------------------------------------- save

int32_t TTaxAggregatedManager::LoadGroupRows(ITaxItemManager* manager, const std::string& sdyf,
                                             IPtr<ITaxItems>& rows) {
  // Both ends of the range are the same month, and the personnel group narrows the load to this
  // report's rows. The member's own result is returned, and on failure its error object holds the
  // reason.
  IPtr<ITaxQueryCondition> cond;
  manager->NewQueryCondition(cond);
  cond->SetSDYF_Q(sdyf);
  cond->SetSDYF_Z(sdyf);
  cond->SetZZLXGroup(PersonnelGroup());
  manager->NewTaxItems(rows);
  return manager->LoadObjects(rows, true, false, cond.Get(), nullptr, nullptr);
}

int32_t TTaxAggregatedManager::SaveCategory(ITaxItemManager* manager, ITaxItems* rows,
                                            const std::string& saveParams,
                                            IProgressView* progress) {
  // The rewritten delete applies only if the report covers a single group, the save type is a
  // month delete and SAVEBG is empty. In every other case the rows and parameters go to the member
  // unchanged.
  const std::string saveType = ParamValue(saveParams, "SAVETYPE");
  // The category tables hold the rows of both personnel groups: a month
  // delete through one group's report deletes that group's stored rows one
  // by one, through the category's own delete, and leaves the other's.
  if (PersonnelGroup() != tsAll && IsMonthDelete(saveType) &&
      ParamValue(saveParams, "SAVEBG").empty()) {
    // DELSDYF names the month to delete; when it is blank, the month currently set in ISBInfo is
    // used.
    std::string month = ParamValue(saveParams, "DELSDYF");
    if (month.empty()) month = Acquire(GetSBInfo)->GetSDYF();
    IPtr<ITaxItems> stored;
    // No error is set here because the failing object is the member itself: DoSaveObjects collects
    // that member's error right after this call.
    if (LoadGroupRows(manager, month, stored) != 0) return -1;
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    // The stored rows replace the rows passed in, which play no part in this path. The parameters
    // stay the same except for SAVETYPE, which becomes DELETE so that the member works row by row.
    return manager->SaveObjects(stored.Get(), funcs->SetParamValue(saveParams, "SAVETYPE", "DELETE"),
                                progress);
  }
  return manager->SaveObjects(rows, saveParams, progress);
}

int32_t TTaxAggregatedManager::DoSaveObjects(ITaxItems* items, const std::string& saveParams,
                                             IProgressView* progress) {
  return GuardedOp("TTaxAggregatedManager.DoSaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    FSavedQNYCXJJEvent = FSavedNTBCEvent = FSavedQYNJEvent = nullptr;
    IPtr<IProgressView> view = ProgressOrDefault(progress);

    // A row that no member holds would be saved by none while the save
    // reports success: the save is refused before anything is written.
    const int32_t rowCount = items ? items->GetCount() : 0;
    for (int32_t i = 0; i < rowCount; ++i) {
      IPtr<ITaxItem> row;
      items->GetTaxItem(i, row);
      if (!row) continue;
      IPtr<ITaxItemManager> owner;
      // ManagerOfCode has already set the code and the reason. The text is extended with the row's
      // position counted from 1, its taxpayer number and its name, so that the user can find the
      // row; index 0 is shown as row 1.
      if (ManagerOfCode(row->GetSDXM(), owner) != 0) {
        FErrorInfo->SetError(FErrorInfo->GetCode(),
                             FErrorInfo->GetMessage() +
                                 rtl::Format("（第%d条数据，纳税人识别号[%s]，姓名[%s]）",
                                             {i + 1, row->GetNSRID(), row->GetXM()}));
        return -1;
      }
    }

    // Declared outside the block because the write guard inside still uses it while the block is
    // being left.
    TErrorTexts texts;
    // The order of the slots has to match the order of the handlers in own and the event numbers 1
    // to 3 in TInstalledHandlers. Swapping two entries in one place only would chain a handler to
    // the wrong predecessor.
    TWageBasicDataEvent* const saved[3] = {&FSavedQNYCXJJEvent, &FSavedNTBCEvent,
                                           &FSavedQYNJEvent};
    const TWageBasicDataEvent own[3] = {
        [this](ITaxItem* item, ITaxItemManager* m, const std::string& p, IPtr<IErrorInfo>& e) {
          return DoUpdateBasicDataQNYCXJJ(item, m, p, e);
        },
        [this](ITaxItem* item, ITaxItemManager* m, const std::string& p, IPtr<IErrorInfo>& e) {
          return DoUpdateBasicDataNTBC(item, m, p, e);
        },
        [this](ITaxItem* item, ITaxItemManager* m, const std::string& p, IPtr<IErrorInfo>& e) {
          return DoUpdateBasicDataQYNJ(item, m, p, e);
        }};
    bool complete = true;
    {
      // Guards end in reverse order, so the combined log is written first and the progress view
      // finishes afterwards.
      auto finish = StartProgress(view.Get(), "正在保存数据");
      // Also after a stop: the log holds what every member called so far said.
      TOnExit write([&] { texts.Write(FErrorInfo.Get()); });
      const std::vector<IPtr<ITaxItemManager>> members = Members();
      // Saving runs from the last member to the first, the opposite of the loads. With members A,
      // B, C the calls are C, B, A, and if B stops the walk, A is not called.
      for (auto it = members.rbegin(); it != members.rend(); ++it) {
        const IPtr<ITaxItemManager>& m = *it;
        const std::string caption = TextOf(m.Get(), &ITaxItemManager::GetCaption);
        IPtr<ITaxItems> rows;
        // The member is called even if this list stays empty, because a save type such as a month
        // delete is driven by the parameters and not by the rows. ModifyEntireColumn, in contrast,
        // skips a member without matching rows.
        m->NewTaxItems(rows);
        if (items) {
          view->SetText(rtl::Format("正在检索[%s]数据", {caption}));
          for (int32_t k = 0; k < rowCount; ++k) {
            IPtr<ITaxItem> row;
            items->GetTaxItem(k, row);
            if (row && m->HasSDXM(row->GetSDXM())) rows->AddTaxItem(row.Get());
          }
        }
        view->SetText(rtl::Format("正在保存[%s]数据", {caption}));
        int32_t r;
        {
          // This inner scope puts the member's own handlers back before its answer is read and
          // before the next member starts.
          TInstalledHandlers installed(m.Get(), saved, own);
          r = SaveCategory(m.Get(), rows.Get(), saveParams, view.Get());
        }
        if (!texts.Answer(m.Get(), r)) {
          complete = false;
          break;
        }
      }
    }
    return RunResult(complete);
  });
}

// ---------------------------------------------------------------- carry-over and column edit

int32_t TTaxAggregatedManager::DoImportFromPreMonth(const std::string& fromSDYF, int32_t reserved,
                                                    ITaxItems* outItems, IProgressView* progress) {
  return GuardedOp("TTaxAggregatedManager.DoImportFromPreMonth", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    TErrorTexts texts;
    bool complete = true;
    {
      auto finish = StartProgress(view.Get(), "正在从往月导入数据");
      for (const IPtr<ITaxItemManager>& m : Members()) {
        // Members that have no carry-over are passed over without adding to the log. The others
        // all receive the same outItems list.
        if (!m->CanImportFromPreMonth()) continue;
        const std::string caption = TextOf(m.Get(), &ITaxItemManager::GetCaption);
        view->SetText(rtl::Format("正在从[%s]月份导入[%s]数据", {fromSDYF, caption}));
        const int32_t r = m->ImportFromPreMonth(fromSDYF, reserved, outItems, view.Get());
        if (!texts.Answer(m.Get(), r)) {
          DebugLogFmt("[%s]报表出错出错！", {caption});
          complete = false;
          break;
        }
      }
      // Reached after a full walk and after a stop, so the log also names what the successful
      // members said before the failing one.
      texts.Write(FErrorInfo.Get());
    }
    return RunResult(complete);
  });
}

int32_t TTaxAggregatedManager::ModifyEntireColumn(ITaxItems* items, const std::string& op,
                                                  const std::string& columnCaption,
                                                  const std::string& value,
                                                  IProgressView* progress) {
  return GuardedOp("TTaxAggregatedManager.ModifyEntireColumn", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    // The column information used below belongs to the report itself, so the report has to be
    // initialised before the caption can be looked up.
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    // The caption is translated to a field name here and back to a caption by each member's own
    // columns below. The same field may carry a different caption in a member, and the member is
    // given the one it knows.
    const std::string fieldName = FColumnInfos->GetFieldNameByCaption(columnCaption);
    TErrorTexts texts;
    bool complete = true;
    {
      auto finish = StartProgress(view.Get(), "正在修改数据");
      for (const IPtr<ITaxItemManager>& m : Members()) {
        // A caption that matches no column of the report leaves no field to edit, so no member is
        // called.
        if (fieldName.empty()) break;
        IPtr<IColumnInfos> columns;
        m->GetColumnInfos(columns);
        const std::string caption = columns ? columns->GetCaptionByFieldName(fieldName) : "";
        // A member whose columns lack the field has nothing to edit and is left out.
        if (caption.empty()) continue;
        IPtr<ITaxItems> rows;
        m->NewTaxItems(rows);
        const std::string name = TextOf(m.Get(), &ITaxItemManager::GetCaption);
        if (items) {
          view->SetText(rtl::Format("正在检索[%s]数据", {name}));
          for (int32_t k = 0; k < items->GetCount(); ++k) {
            IPtr<ITaxItem> row;
            items->GetTaxItem(k, row);
            // A row qualifies only if it has the property and its code belongs to this member, so
            // a mixed list is split up without any row reaching a member that does not handle it.
            if (row && row->IndexOfProp(fieldName) != -1 && m->HasSDXM(row->GetSDXM()))
              rows->AddTaxItem(row.Get());
          }
          // The skip applies only when the caller gave a list. Without one, the member is called
          // with an empty list and decides for itself.
          if (rows->GetCount() == 0) continue;
        }
        view->SetText(rtl::Format("正在修改[%s]数据", {name}));
        const int32_t r = m->ModifyEntireColumn(rows.Get(), op, caption, value, view.Get());
        if (!texts.Answer(m.Get(), r)) {
          complete = false;
          break;
        }
      }
      texts.Write(FErrorInfo.Get());
    }
    return RunResult(complete);
  });
}

int32_t TTaxAggregatedManager::GenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                                     const std::string& params,
                                                     IProgressView* progress) {
  return GuardedOp("TTaxAggregatedManager.GenerateZeroSRObjects", FErrorInfo.Get(),
                   [&]() -> int32_t {
                     FErrorInfo->Clear();
                     IPtr<ITaxItemManager> m;
                     // Only the member named by the SDXM parameter is asked; a missing or unknown
                     // code fails before anything is generated.
                     if (ManagerOfCode(ParamValue(params, "SDXM"), m) != 0) return -1;
                     const int32_t r = m->GenerateZeroSRObjects(nsrItems, outItems, params, progress);
                     // Set whatever the member answers, since rows may have been produced before a
                     // failure.
                     MarkTotalsDirty();
                     if (r != 0) FErrorInfo->Assign(ErrorOf(m.Get()).Get());
                     return r;
                   });
}

// ---------------------------------------------------------------- single rows

int32_t TTaxAggregatedManager::VerifyObject(ITaxItem* item, std::string& caption,
                                            std::string& extra) {
  return GuardedOp("TTaxAggregatedManager.VerifyObject", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (!item) throw rtl::Exception("校验的数据对象为空！");
    IPtr<ITaxItemManager> m;
    // The row's code picks the member, which does the checking and fills caption and extra. Its
    // error is copied so that callers need to look only at the report's error object.
    if (ManagerOfCode(item->GetSDXM(), m) != 0) return -1;
    const int32_t r = m->VerifyObject(item, caption, extra);
    if (r != 0) FErrorInfo->Assign(ErrorOf(m.Get()).Get());
    return r;
  });
}

int32_t TTaxAggregatedManager::LoadExistData(ITaxItem* item, bool& found) {
  // Reset before the guarded part, so it is also false when the row is missing or its code has no
  // member.
  found = false;
  return GuardedOp("TTaxAggregatedManager.LoadExistData", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (!item) throw rtl::Exception("数据对象为空！");
    IPtr<ITaxItemManager> m;
    if (ManagerOfCode(item->GetSDXM(), m) != 0) return -1;
    const int32_t r = m->LoadExistData(item, found);
    if (r != 0) FErrorInfo->Assign(ErrorOf(m.Get()).Get());
    return r;
  });
}

int32_t TTaxAggregatedManager::UpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                                             int32_t reserved) {
  return GuardedOp("TTaxAggregatedManager.UpdateNsrInfo", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (!item) throw rtl::Exception("纳税人信息对应的数据对象为空！");
    IPtr<ITaxItemManager> m;
    if (ManagerOfCode(item->GetSDXM(), m) != 0) return -1;
    // The member updates the row first. The checks below then read the taxpayer number and the
    // taxpayer from the row as the member left it.
    const int32_t r = m->UpdateNsrInfo(key, item, byNSRID, reserved);
    if (r != 0) {
      FErrorInfo->Assign(ErrorOf(m.Get()).Get());
      return r;
    }
    // The report's own rule on the taxpayer (the nationality of its group).
    // The two special taxpayers of the non-wage rows stand for no person of
    // either group: the rule does not apply to them.
    IPtr<IZZLXCodeDict> zzlx;
    GetZZLXCodeDict(zzlx);
    const std::string nsrid = item->GetNSRID();
    if (rtl::SameText(nsrid, zzlx->GetSpecialNSRID1()) ||
        rtl::SameText(nsrid, zzlx->GetSpecialNSRID2()))
      return 0;
    IPtr<INsrItem> taxpayer;
    item->GetNsrItem(taxpayer);
    // Without a taxpayer object the group rule has nothing to test, so the update fails and names
    // the document number that was looked for.
    if (!taxpayer) {
      FErrorInfo->SetErrorFmt(kErrNoTaxpayerOfZZHM, "当前企业没有证照号码为[%s]的人员信息，请检查。",
                              {item->GetZZHM()});
      return -1;
    }
    std::string field;
    // Any refusal by the filter becomes -1. The field name it reports is not passed on.
    return DoFilterNsr(taxpayer.Get(), field, item->GetSDYF()) == 0 ? 0 : -1;
  });
}

int32_t TTaxAggregatedManager::DoUpdateTaxItemBasicData(IPtr<ITaxItem>& item, IInterface* source,
                                                        bool flag) {
  (void)flag;  // the member is always asked to use the given source
  return GuardedOp("TTaxAggregatedManager.DoUpdateTaxItemBasicData", FErrorInfo.Get(),
                   [&]() -> int32_t {
                     if (!item) throw rtl::Exception("数据对象为空！");
                     IPtr<ITaxItemManager> m;
                     if (ManagerOfCode(item->GetSDXM(), m) != 0) return -1;
                     const int32_t r = m->UpdateTaxItemBasicData(item.Get(), source, true);
                     if (r != 0) FErrorInfo->Assign(ErrorOf(m.Get()).Get());
                     return r;
                   });
}

// ---------------------------------------------------------------- totals

void TTaxAggregatedManager::AddTotalCondition(std::string& params) { (void)params; }

int32_t TTaxAggregatedManager::SumTotal(const char* name, int32_t kind, const std::string& sdyf,
                                        const std::string& params, rtl::Currency& money,
                                        int32_t& count) {
  // Both results start from zero and grow member by member. When a later query fails they hold
  // only the sums so far, so a caller must look at the result before using them.
  money = rtl::Currency();
  count = 0;
  return GuardedOp(name, FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    // The condition is placed into the SQL text as it is, so it comes only
    // from this module (AddTotalCondition), never from the caller.
    if (!ParamValue(params, "TOTALQUERY").empty()) {
      FErrorInfo->SetError(kErrMessage, "合计查询不接受调用方提供的查询条件[TOTALQUERY]！");
      return -1;
    }
    // The condition is added to a copy, so the caller's parameters stay as they were given.
    std::string own = params;
    AddTotalCondition(own);
    const std::string extra = ParamValue(own, "TOTALQUERY");
    // The position is the kind: 1 sums SRE, 2 SJYNSE and 3 YNSE. Kind 0 counts people and uses no
    // column, so its entry is only a placeholder.
    static const char* const kSums[] = {"", "SRE", "SJYNSE", "YNSE"};
    const char* failed = kind == 0 ? "查询人数信息出错！" : "查询收入信息出错！";

    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    const int32_t agent = Acquire(GetKjywrInfo)->GetKJYWRID();
    for (const IPtr<ITaxItemManager>& m : Members()) {
      const std::string codes = TextOf(m.Get(), &ITaxItemManager::GetSDXMText);
      if (!sb->IsCategoryApplicable(sdyf, sdyf, TextOf(m.Get(), &ITaxItemManager::GetBBLB), codes))
        continue;
      const std::string literals = QuotedCodeList(codes);
      // Kind 0 opens a subquery that is closed by ") tmp" further down. Because of the distinct, a
      // taxpayer with three rows in one member's query counts once; since the counts are added per
      // member, one with rows in two members counts twice. Kind 2 starts with "Select
      // (Sum(t.SJYNSE)+0.0) as SunSJYNSE".
      const std::string head =
          kind == 0 ? std::string("Select Count(NsrId) as CountRS from (Select distinct t.NsrId")
                    : rtl::Format("Select (Sum(t.%s)+0.0) as Sun%s", {std::string(kSums[kind]),
                                                                     std::string(kSums[kind])});
      std::string sql = FormatQuoted(
          head +
              " From %s t, NSRJCXXZB n Where t.KJYWRID=n.KJYWRID AND t.NSRID=n.NSRID And "
              "t.KJYWRID=%d And t.SDYF=%q and t.CBBZ=0 ",
          {TextOf(m.Get(), &ITaxItemManager::GetTableName), agent, sdyf});
      // The condition and the codes are appended after formatting, so a percent sign in them
      // cannot be taken for a placeholder. Without codes the IN clause is left out, and the query
      // covers all rows of the table that match the rest.
      if (literals.empty()) {
        sql += kind == 0 ? extra + ") tmp " : extra;
      } else {
        // The brackets must balance for both forms. Two close the IN list and the group around it;
        // kind 0 needs a third for its subquery, followed by the alias.
        sql += extra + " and (t.SDXM in (" + literals + (kind == 0 ? "))) tmp" : "))");
      }
      DebugLogFmt("查询SQL:%s", {sql});
      IPtr<IDBQuery> query;
      // Covers three failures: the query could not be created, it came back null, or the SQL did
      // not open. The database's own text goes to the log, while the error object gets a general
      // message for the user.
      if (db->NewQuery(false, query) != 0 || !query || !query->OpenSQL(sql)) {
        WriteLog(std::string("[") + name + "]" + (query ? query->GetErrorText() : db->GetErrorText()));
        FErrorInfo->SetError(kErrTotalQuery, failed);
        return -1;
      }
      IPtr<IDBFields> fields;
      IPtr<IDBField> field;
      // A sum over no rows is NULL in SQL, so a category without data for the month adds nothing
      // instead of failing.
      if (query->GetFields(fields) == 0 && fields && fields->GetField(0, field) && field &&
          !field->IsNull()) {
        if (kind == 0)
          count += field->AsInteger();
        else
          money = money + field->AsCurrency();
      }
      query->Close();
    }
    return 0;
  });
}

int32_t TTaxAggregatedManager::GetTotalRS(const std::string& sdyf, int32_t& count,
                                          const std::string& params) {
  // SumTotal fills either the count or the money, depending on the kind. The figure that does not
  // apply stays zero and is dropped here and in the three methods below.
  rtl::Currency unused;
  return SumTotal("TTaxAggregatedManager.GetTotalRS", 0, sdyf, params, unused, count);
}

int32_t TTaxAggregatedManager::GetTotalSRE(const std::string& sdyf, rtl::Currency& total,
                                           const std::string& params) {
  int32_t unused = 0;
  return SumTotal("TTaxAggregatedManager.GetTotalSRE", 1, sdyf, params, total, unused);
}

int32_t TTaxAggregatedManager::GetTotalSJYNSE(const std::string& sdyf, rtl::Currency& total,
                                              const std::string& params) {
  int32_t unused = 0;
  return SumTotal("TTaxAggregatedManager.GetTotalSJYNSE", 2, sdyf, params, total, unused);
}

int32_t TTaxAggregatedManager::GetTotalYNSE(const std::string& sdyf, rtl::Currency& total,
                                            const std::string& params) {
  int32_t unused = 0;
  return SumTotal("TTaxAggregatedManager.GetTotalYNSE", 3, sdyf, params, total, unused);
}

namespace {

// One cached figure: the stored value while its flag is clear and it belongs
// to the open month; otherwise computed afresh. Only a complete computation
// is stored: after a failed query the flag stays set, so the next read asks
// again, and the failure is logged (the error object keeps its reason).
template <class T, class Compute>
T CachedTotal(const char* name, T& value, bool& dirty, std::string& month, Compute compute) {
  try {
    // The month is read on every call, so switching to another month leads to a new query even
    // though no dirty flag was set.
    const std::string sdyf = Acquire(GetSBInfo)->GetSDYF();
    if (!dirty && !month.empty() && month == sdyf) return value;
    T fresh{};
    // On failure the stored value is left alone, but its month is cleared as well as the flag set,
    // so it cannot pass the test above. The caller receives whatever the failed computation had
    // gathered.
    if (compute(sdyf, fresh) != 0) {
      WriteLog(std::string("[") + name + "]合计数据查询失败，未缓存。");
      dirty = true;
      month.clear();
      return fresh;
    }
    value = fresh;
    month = sdyf;
    // Cleared last, after the value and its month are in place, so an exception on the way leaves
    // the figure marked for another query.
    dirty = false;
  } catch (...) {
    WriteLog(std::string("[") + name + "]" + ExceptionText(std::current_exception()));
  }
  // Reached after a stored result and also after an exception, in which case it returns the figure
  // from the last successful computation.
  return value;
}

}  // namespace

int32_t TTaxAggregatedManager::GetCachedRS() {
  // Each figure has its own value, flag and month, so reading the headcount neither refreshes nor
  // clears any of the money totals.
  return CachedTotal("TTaxAggregatedManager.GetCachedRS", FTotalRS, FRSDirty, FRSMonth,
                     [this](const std::string& sdyf, int32_t& v) { return GetTotalRS(sdyf, v, ""); });
}

rtl::Currency TTaxAggregatedManager::GetCachedSRE() {
  return CachedTotal("TTaxAggregatedManager.GetCachedSRE", FTotalSRE, FSREDirty, FSREMonth,
                     [this](const std::string& sdyf, rtl::Currency& v) {
                       return GetTotalSRE(sdyf, v, "");
                     });
}

rtl::Currency TTaxAggregatedManager::GetCachedYNSE() {
  return CachedTotal("TTaxAggregatedManager.GetCachedYNSE", FTotalYNSE, FYNSEDirty, FYNSEMonth,
                     [this](const std::string& sdyf, rtl::Currency& v) {
                       return GetTotalYNSE(sdyf, v, "");
                     });
}

rtl::Currency TTaxAggregatedManager::GetCachedSJYNSE() {
  return CachedTotal("TTaxAggregatedManager.GetCachedSJYNSE", FTotalSJYNSE, FSJYNSEDirty,
                     FSJYNSEMonth, [this](const std::string& sdyf, rtl::Currency& v) {
                       return GetTotalSJYNSE(sdyf, v, "");
                     });
}

// ---------------------------------------------------------------- wage event handlers

int32_t TTaxAggregatedManager::UpdateDependentRow(int32_t kind, ITaxItem* item,
                                                  ITaxItemManager* manager,
                                                  const std::string& params,
                                                  IPtr<IErrorInfo>& error) {
  static const char* const kNames[] = {"TTaxAggregatedManager.DoUpdateBasicDataQNYCXJJ",
                                       "TTaxAggregatedManager.DoUpdateBasicDataNTBC",
                                       "TTaxAggregatedManager.DoUpdateBasicDataQYNJ"};
  // The guard reports into the caller's error object and not into FErrorInfo, because the member
  // that raised the event reads its reason there. The kind also indexes kNames, so it must be 0, 1
  // or 2.
  return GuardedOp(kNames[kind], error.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (!item) throw rtl::Exception("工资薪金数据对象为空！");
    IPtr<ISDXMCodeDict> dict;
    GetSDXMCodeDict(dict);
    IPtr<ITaxItemManager> dependent;
    std::string code;
    const TGUID* rowIID = nullptr;
    // The kind picks three things that belong together: the income code to search for, the manager
    // that supplies the caption and the list, and the interface the found row must support.
    if (kind == 0) {
      code = dict->GetQNYCXJJCode();
      dependent = IPtr<ITaxItemManager>(Acquire(&tax::GetQNYCXJJManager));
      rowIID = &ITaxItemQNYCXJJ::IID;
    } else if (kind == 1) {
      code = dict->GetNTYCXBCCode();
      dependent = IPtr<ITaxItemManager>(Acquire(&tax::GetNTYCXBCManager));
      rowIID = &ITaxItemNTYCXBC::IID;
    } else {
      code = dict->GetQYNJCode();
      dependent = IPtr<ITaxItemManager>(Acquire(&tax::GetQYNJManager));
      rowIID = &ITaxItemQYNJ::IID;
    }
    IPtr<IItems> page;
    GetPageItems1(page);
    // If the page is absent or is not a list of tax items, rows is null and the index becomes -1.
    // The dependent part is then skipped and only the replaced handler is called.
    IPtr<ITaxItems> rows = Supports<ITaxItems>(page);
    const int32_t index = rows ? rows->IndexOfNsrSDXM(item->GetNSRID(), code, 0) : -1;
    if (index != -1) {
      IPtr<ITaxItem> row;
      rows->GetTaxItem(index, row);
      IPtr<IInterface> typed;
      // A row can carry the right code and still be of another class. This test stops it before
      // the update; the typed pointer itself is not used any further.
      if (!row || row->QueryInterface(*rowIID, typed.PutVoid()) != 0 || !typed)
        throw rtl::Exception("[" + TextOf(dependent.Get(), &ITaxItemManager::GetCaption) +
                             "]明细数据的类型不正确！");
      // The wage row is wrapped in a list of one because UpdateBasicData takes its source rows as
      // a list.
      IPtr<ITaxItems> list;
      dependent->NewTaxItems(list);
      list->AddTaxItem(item);
      IPtr<IErrorInfo> rowError;
      row->GetErrorInfo(rowError);
      // The basic data must be refreshed before the tax is calculated, since the calculation works
      // on the row. The failure tests differ: any non-zero answer fails here, while CalcTax fails
      // only on -1.
      if (row->UpdateBasicData(list, TextOf(dependent.Get(), &ITaxItemManager::GetCaption)) != 0) {
        error->Assign(rowError.Get());
        return -1;
      }
      if (row->CalcTax(params) == -1) {
        error->Assign(rowError.Get());
        DebugLogFmt("纳税人[%s]算税不正确:%s",
                    {item->GetNSRID(), rowError ? rowError->GetMessage() : std::string()});
        return -1;
      }
    }
    const TWageBasicDataEvent& previous =
        kind == 0 ? FSavedQNYCXJJEvent : kind == 1 ? FSavedNTBCEvent : FSavedQYNJEvent;
    // The handler that the report replaced runs last, and only when the dependent row was updated
    // without failure or there was none to update. Its answer becomes the result.
    if (previous) return previous(item, manager, params, error);
    return 0;
  });
}

int32_t TTaxAggregatedManager::DoUpdateBasicDataQNYCXJJ(ITaxItem* item, ITaxItemManager* manager,
                                                        const std::string& params,
                                                        IPtr<IErrorInfo>& error) {
  // The three handlers differ only in the kind they pass. The numbers follow the slot order used
  // in DoSaveObjects, so each one chains to the handler it replaced.
  return UpdateDependentRow(0, item, manager, params, error);
}

int32_t TTaxAggregatedManager::DoUpdateBasicDataNTBC(ITaxItem* item, ITaxItemManager* manager,
                                                     const std::string& params,
                                                     IPtr<IErrorInfo>& error) {
  return UpdateDependentRow(1, item, manager, params, error);
}

int32_t TTaxAggregatedManager::DoUpdateBasicDataQYNJ(ITaxItem* item, ITaxItemManager* manager,
                                                     const std::string& params,
                                                     IPtr<IErrorInfo>& error) {
  return UpdateDependentRow(2, item, manager, params, error);
}

}  // namespace tax
