// The commercial health insurance register: rows, list, query condition,
// and the manager's loads, checks, saves and dirty-data pass.
#include "report/f_SYJKBXMgrImpl.h"

#include <algorithm>
#include <filesystem>

#include "core/f_TaxMgrHelpers.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_BaseVarIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DBIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "platform/plat.h"
#include "report/f_SYJKBXShared.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace syjkbx {

// A destructor is noexcept by default, so an exception leaving it would end the program. A null
// view is simply skipped.
TFinishView::~TFinishView() {
  try {
    if (view_) view_->Finish();
  } catch (...) {
    // Closing a progress view must not hide the operation's own result.
  }
}

// Inside a transaction that is already running, the scope sets a savepoint instead of starting a
// second transaction. Undoing it then removes only the writes made since, and the outer
// transaction stays with its owner.
TWriteScope::TWriteScope(IDBMechanism* db) : db_(db) {
  nested_ = db_->InTransaction();
  const bool started = nested_ ? db_->Savepoint(kSavepoint) : db_->StartTransaction();
  if (!started) throw rtl::Exception("开启事务失败：" + db_->GetErrorText());
  // Set only after a successful start. If the constructor throws before this, the destructor
  // doesn't run and nothing is rolled back.
  open_ = true;
}

// Leaving the scope early, by return or by exception, undoes the writes. After Commit the call
// does nothing because open_ is already false.
TWriteScope::~TWriteScope() { Rollback(); }

// Works once: a second call, or one after Rollback, returns false. In the nested case only the
// savepoint is released, and the writes become permanent when the outer transaction commits.
bool TWriteScope::Commit() {
  if (!open_) return false;
  open_ = false;
  return nested_ ? db_->ReleaseSavepoint(kSavepoint) : db_->Commit();
}

void TWriteScope::Rollback() {
  if (!open_) return;
  open_ = false;
  if (nested_) {
    db_->RollbackToSavepoint(kSavepoint);
    // Rolling back to a savepoint leaves the savepoint itself in place, so it is released as well.
    db_->ReleaseSavepoint(kSavepoint);
  } else {
    db_->Rollback();
  }
}

// MinDateTime stands for "no date" and is stored as an empty text. Init does the reverse when
// loading, so a missing date survives a save and a reload.
std::string DateText(rtl::TDateTime date) {
  return date == rtl::MinDateTime ? std::string() : rtl::FormatDateTime("yyyy-mm-dd", date);
}

// A column the result doesn't have reads as an empty text, the same as an empty value, so callers
// can't tell the two apart.
std::string FieldText(IDBFields* fields, const char* name) {
  IPtr<IDBField> f;
  return fields->FieldByName(name, f) && f ? f->AsString() : std::string();
}

}  // namespace syjkbx

using namespace syjkbx;

// ---------------------------------------------------------------- row

namespace {

// The characters a policy's identification code must not hold.
const char* const kSpecialChars[] = {"（", "’", "‘", "<", ">", "&", "\"", "）", "；", "'"};

// The largest amount still accepted, as Verify compares with "greater than". It is parsed from
// text so that the cents are exact.
const rtl::Currency kMaxAmount = rtl::Currency::Parse("999999999.99");

// The limit of a report's deduction, for "SB0603" and "SB0611" only.
bool LimitOf(const std::string& bblb, rtl::Currency& limit) {
  // A false answer means that no limit applies and leaves the output untouched, so callers must
  // test the result before they look at the amount. Both users, Verify and ExceedsLimit, do so in
  // one condition.
  if (bblb != kSYJKBX_SB0603 && bblb != kSYJKBX_SB0611) return false;
  IPtr<ITaxParamDict> params;
  GetTaxParamDict(params);
  limit = bblb == kSYJKBX_SB0603 ? params->GetHealthInsuranceLimitA()
                                 : params->GetHealthInsuranceLimitB();
  return true;
}

}  // namespace

const TClassInfo TSYJKBXItem::ClassInfo =
    MakeClassInfo<TSYJKBXItem, TBusinessObject, ISYJKBXItem>("TSYJKBXItem", &TSYJKBXItem::Props);

// Describes the row's properties for access by name, which the print and export of columns rely
// on. The four person fields have no member in the row and are computed through NsrText. A new
// member needs an entry here to be reachable by name.
const TPropList* TSYJKBXItem::Props() {
  using T = TSYJKBXItem;
  // The returned function captures the getter by value because it is called long after this
  // helper's parameter is gone.
  auto nsrText = [](std::string (INsrItem::*getter)()) {
    return [getter](const TObject& o) {
      return rtl::Variant(static_cast<const T&>(o).NsrText(getter));
    };
  };
  // Built at the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static const TPropList table =
      TPropTableBuilder<T>(TBusinessObject::Props())
          .Add("GH", pkText, "string", 0, 0, nsrText(&INsrItem::GetGH), nullptr)
          .Add("XM", pkText, "string", 0, 0, nsrText(&INsrItem::GetXM), nullptr)
          .Add("ZZLX", pkText, "string", 0, 0, nsrText(&INsrItem::GetZZLX), nullptr)
          .Add("ZZHM", pkText, "string", 0, 0, nsrText(&INsrItem::GetZZHM), nullptr)
          .Text("SYSBM", &T::FSYSBM)
          .Text("SDYF", &T::FSDYF)
          .Text("BBLB", &T::FBBLB)
          .Date("QSRQ", &T::FQSRQ)
          .Date("ZZRQ", &T::FZZRQ)
          .Money("NDBF", &T::FNDBF)
          .Money("YDBF", &T::FYDBF)
          .Money("BQKCJE", &T::FBQKCJE)
          .Text("BZ", &T::FBZ)
          .Build();
  return &table;
}

// The person's data is read from the linked taxpayer at each call instead of being kept in the
// row. A row without a link answers with empty texts.
std::string TSYJKBXItem::NsrText(std::string (INsrItem::*getter)()) const {
  return FNsr ? (FNsr.Get()->*getter)() : std::string();
}

std::string TSYJKBXItem::GetGH() { return NsrText(&INsrItem::GetGH); }
std::string TSYJKBXItem::GetXM() { return NsrText(&INsrItem::GetXM); }
std::string TSYJKBXItem::GetZZHM() { return NsrText(&INsrItem::GetZZHM); }
std::string TSYJKBXItem::GetZZLX() { return NsrText(&INsrItem::GetZZLX); }

// The person is held as a link and not as a member listed in the property table, so it is taken
// over separately. A source of another class leaves the present link unchanged.
void TSYJKBXItem::AssignFrom(IBusinessObject* source) {
  TBusinessObject::AssignFrom(source);
  if (IPtr<ISYJKBXItem> row = Supports<ISYJKBXItem>(source)) row->GetNsr(FNsr);
}

// The characters are kept as strings and searched as substrings, because the full-width ones take
// more than one byte.
bool TSYJKBXItem::HasSpecialChar(const std::string& text) {
  for (const char* c : kSpecialChars)
    if (text.find(c) != std::string::npos) return true;
  return false;
}

std::string TSYJKBXItem::GetSpecialCharsText() {
  std::string text;
  // The first entry is written without a comma and the later ones with it, so the text begins
  // '（','’','‘' and ends with 等.
  for (const char* c : kSpecialChars) text += (text.empty() ? "'" : ",'") + std::string(c) + "'";
  return text + "等";
}

// Checks the row by itself, without the database or other rows, and stops at the first failure
// with its text in msg. DoVerifyObject runs it before anything else.
int32_t TSYJKBXItem::Verify(std::string& /*field*/, std::string& msg, int32_t /*flag*/) {
  if (FSYSBM.empty()) {
    msg = "税优识别码不能为空。";
    return -1;
  }
  // The length is measured for code page 936, not by the size of the string in memory. Exactly 50
  // is still allowed.
  if (rtl::CP936Length(FSYSBM) > 50) {
    msg = "税优识别码长度不能超过50。";
    return -1;
  }
  if (HasSpecialChar(FSYSBM)) {
    msg = rtl::Format("税优识别码不能包含特殊字符%s。", {GetSpecialCharsText()});
    return -1;
  }
  if (FNDBF > kMaxAmount) {
    msg = rtl::Format("项目[%s]数据超过了最大范围，请检查！", {"年度保费"});
    return -1;
  }
  if (FYDBF > kMaxAmount) {
    msg = rtl::Format("项目[%s]数据超过了最大范围，请检查！", {"月度保费"});
    return -1;
  }
  // Compares this row's own deduction only; the person's total for the month is compared in
  // DoVerifyObject. An amount equal to the limit passes, and for other report kinds the check is
  // skipped.
  rtl::Currency limit;
  if (LimitOf(FBBLB, limit) && FBQKCJE > limit) {
    msg = rtl::Format("本期扣除金额超上限[%s], 无法保存。", {limit.ToString()});
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- list and condition

const TClassInfo TSYJKBXItems::ClassInfo =
    MakeClassInfo<TSYJKBXItems, TItems, ISYJKBXItems>("TSYJKBXItems");

// The base list stores plain interfaces. An entry that isn't a register row comes back as null,
// which is why the loops over such lists test the pointer.
void TSYJKBXItems::GetItem(int32_t index, IPtr<ISYJKBXItem>& item) {
  IPtr<IInterface> entry;
  TItems::GetItem(index, entry);
  item = Supports<ISYJKBXItem>(entry);
}

const TClassInfo TSYJKBXQueryCondition::ClassInfo =
    MakeClassInfo<TSYJKBXQueryCondition, TTaxQueryCondition, ISYJKBXQueryCondition>(
        "TSYJKBXQueryCondition", &TSYJKBXQueryCondition::Props);

// Adds the month and the report kind to the inherited conditions; QueryObjects needs both to be
// filled.
const TPropList* TSYJKBXQueryCondition::Props() {
  using Q = TSYJKBXQueryCondition;
  static const TPropList table = TPropTableBuilder<Q>(TTaxQueryCondition::Props())
                                     .Text("SDYF", &Q::FSDYF)
                                     .Text("BBLB", &Q::FBBLB)
                                     .Build();
  return &table;
}

// ---------------------------------------------------------------- manager frame

const TClassInfo TSYJKBXManager::ClassInfo =
    MakeClassInfo<TSYJKBXManager, TBusinessObject, ISYJKBXManager>("TSYJKBXManager");

// An exception is logged and kept from the caller, so the object can exist with some members still
// null. The reason is also put into FErrorInfo, provided that object had been created by then.
void TSYJKBXManager::Create() {
  TBusinessObject::Create();
  try {
    IPtr<IItems> columns;
    // The namespace is needed because the class's own NewItems would otherwise hide the general
    // function that makes the column list.
    tax::NewItems(columns);
    FColumnInfos = Supports<IColumnInfos>(columns);
    IPtr<ITaxNsrManager> nsr;
    GetTaxNsrManager(nsr);
    if (nsr) {
      nsr->NewNsrItems(FNsrItems0603);
      nsr->NewNsrItems(FNsrItems0611);
    }
    NewErrorInfo(FErrorInfo);
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    db->NewQuery(false, FQuery);
    db->NewCommand(false, FCommand);
    NewItems(FMonthItems);
    NewItems(FAllItems);
    // Its result isn't used: without a column file the manager still loads, checks and saves, but
    // has no configured columns for the print.
    DoInitColumnInfos();
  } catch (...) {
    const std::string text =
        "[TSYJKBXManager.Create]" + ExceptionText(std::current_exception());
    WriteLog(text);
    if (FErrorInfo) FErrorInfo->SetError(kErrCaughtException, text);
  }
}

// Members are released before the base class is taken down. The error object goes last among them.
void TSYJKBXManager::Destroy() {
  FMonthItems = nullptr;
  FAllItems = nullptr;
  FNsrItems0603 = nullptr;
  FNsrItems0611 = nullptr;
  FQuery = nullptr;
  FCommand = nullptr;
  FColumnInfos = nullptr;
  FErrorInfo = nullptr;
  TBusinessObject::Destroy();
}

// Reports failure by -1 and the program log only, and leaves FErrorInfo alone.
int32_t TSYJKBXManager::DoInitColumnInfos() {
  TTraceScope trace("TSYJKBXManager.DoInitColumnInfos");
  try {
    if (!FColumnInfos) throw rtl::Exception("系统缺少文件，请联系软件供应商。");
    FColumnInfos->Clear();
    // The host ships its column files as ".xml"; a ".dat" of the same name
    // takes precedence, as for every other configuration.
    const std::string base = Acquire(GetAppPaths)->GetConfigPath() + "SYJKBXMXB";
    std::error_code ec;
    std::string file = base + ".dat";
    // The overload with an error code doesn't throw for a missing or unreadable path; it returns
    // false, so the search simply moves on to the ".xml" name.
    if (!std::filesystem::is_regular_file(file, ec)) file = base + ".xml";
    if (!std::filesystem::is_regular_file(file, ec))
      throw rtl::Exception("系统缺少文件，请联系软件供应商。");
    if (FColumnInfos->LoadFromFile(file)) return 0;
    WriteLog("[TSYJKBXManager.DoInitColumnInfos]" + FColumnInfos->GetLastError());
    return -1;
  } catch (...) {
    WriteLog("[TSYJKBXManager.DoInitColumnInfos]" +
                  ExceptionText(std::current_exception()));
    return -1;
  }
}

// The output is set as the very last step, so a failure at any point leaves it null with the
// reason in FErrorInfo. Callers must test the pointer, because no status is returned.
void TSYJKBXManager::NewItem(IPtr<ISYJKBXItem>& item) {
  item = nullptr;
  GuardedOp("TSYJKBXManager.NewItem", FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<ITaxNsrManager> nsrManager;
    GetTaxNsrManager(nsrManager);
    if (!nsrManager) throw rtl::Exception("无法取得纳税人管理对象。");
    IPtr<INsrItem> nsr;
    nsrManager->NewNsrItem(nsr);
    IPtr<ISYJKBXItem> row = New<ISYJKBXItem, TSYJKBXItem>();
    // Every new row starts with a blank taxpayer of its own. Init and the import replace it with
    // the registered person.
    row->SetNsr(nsr.Get());
    item = row;
    return 0;
  });
}

void TSYJKBXManager::NewItems(IPtr<ISYJKBXItems>& items) {
  items = New<ISYJKBXItems, TSYJKBXItems>();
}

void TSYJKBXManager::NewQueryCondition(IPtr<ISYJKBXQueryCondition>& condition) {
  condition = nullptr;
  GuardedOp("TSYJKBXManager.NewQueryCondition", FErrorInfo.Get(), [&]() -> int32_t {
    condition = New<ISYJKBXQueryCondition, TSYJKBXQueryCondition>();
    return 0;
  });
}

// Hands out the manager's own lists and not copies. Init empties and refills them, so a caller
// that keeps one sees its content change at the next reload. Any other report kind gives null.
void TSYJKBXManager::GetNsrListByBBLB(const std::string& bblb, IPtr<INsrItems>& list) {
  list = bblb == kSYJKBX_SB0603   ? FNsrItems0603
         : bblb == kSYJKBX_SB0611 ? FNsrItems0611
                                  : nullptr;
}

// ---------------------------------------------------------------- shared helpers

int32_t TSYJKBXManager::AgentID() { return Acquire(GetKjywrInfo)->GetKJYWRID(); }

// The month is asked for at each call and not stored, so a method that needs one consistent value
// reads it once and keeps it in a local variable.
std::string TSYJKBXManager::OpenMonth() { return Acquire(GetSBInfo)->GetSDYF(); }

// Throws instead of returning null, so callers use the list at once. A failing status and a
// missing list are treated alike, with the taxpayer manager's own message added when there is one.
IPtr<INsrItems> TSYJKBXManager::AgentTaxpayers() {
  IPtr<ITaxNsrManager> nsrManager;
  GetTaxNsrManager(nsrManager);
  if (!nsrManager) throw rtl::Exception("无法取得纳税人管理对象。");
  IPtr<INsrItems> items;
  if (nsrManager->GetNsrItems(items) != 0 || !items) {
    IPtr<IErrorInfo> why;
    nsrManager->GetErrorInfo(why);
    throw rtl::Exception("读取纳税人信息失败：" + (why ? why->GetMessage() : std::string()));
  }
  return items;
}

std::string TSYJKBXManager::ZZLXName(const std::string& code) {
  return Acquire(GetZZLXCodeDict)->GetName(code);
}

// The path travels to the caller as the message of FErrorInfo under code 2. This overwrites what
// was there, so it belongs at the end of an operation, after any earlier message has been read.
void TSYJKBXManager::WriteLogFile(const std::string& text) {
  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  const std::string file = funcs->GetTempFileName(".~tmp");
  if (file.empty()) throw rtl::Exception("创建日志文件失败：" + funcs->GetErrorText());
  SaveTextToFile(text, file);
  FErrorInfo->SetError(2, file);
}

// ---------------------------------------------------------------- loads

int32_t TSYJKBXManager::Init() {
  // Reloads everything the manager keeps in memory: all rows of the agent, those of the open
  // month, and the persons allowed on each of the two reports. It must run after every write,
  // because the month checks work on these lists and not on the table.
  return GuardedOp("TSYJKBXManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    // The loops below only add, so without clearing first a second call would list each row twice.
    FMonthItems->Clear();
    FAllItems->Clear();
    const int32_t agent = AgentID();
    const std::string sdyf = OpenMonth();
    IPtr<INsrItems> taxpayers = AgentTaxpayers();

    // All months are read, not just the open one, because QueryObjects serves any month from this
    // list.
    const std::string sql = FormatQuoted("select * from SYJKBXMXB WHERE KJYWRID=%d", {agent});
    DebugLogFmt("查询SQL:%s", {sql});
    if (!FQuery->OpenSQL(sql)) throw rtl::Exception(FQuery->GetErrorText());
    IPtr<IDBFields> fields;
    FQuery->GetFields(fields);
    for (; fields && !FQuery->Eof(); FQuery->Next()) {
      const int32_t at = taxpayers->IndexOfNSRID(FieldText(fields.Get(), "NSRID"));
      if (at < 0) continue;  // the person left the agent's register
      IPtr<INsrItem> nsr;
      taxpayers->GetNsrItem(at, nsr);
      IPtr<ISYJKBXItem> row;
      NewItem(row);
      // NewItem keeps its exception to itself, so its failure is raised again here to stop the
      // load.
      if (!row) throw rtl::Exception(FErrorInfo->GetMessage());
      row->SetNsr(nsr.Get());
      row->SetSYSBM(FieldText(fields.Get(), "SYSBM"));
      row->SetSDYF(FieldText(fields.Get(), "sdyf"));
      row->SetBBLB(FieldText(fields.Get(), "BBLB"));
      row->SetBZ(FieldText(fields.Get(), "BZ"));
      IPtr<IDBField> f;
      // An empty text becomes MinDateTime, the counterpart of DateText. The field is looked up
      // once and its text tested before it is read as a date.
      auto date = [&](const char* name) {
        return fields->FieldByName(name, f) && f && !f->AsString().empty() ? f->AsDateTime()
                                                                            : rtl::MinDateTime;
      };
      auto money = [&](const char* name) {
        return fields->FieldByName(name, f) && f ? f->AsCurrency() : rtl::Currency();
      };
      row->SetQSRQ(date("QSRQ"));
      row->SetZZRQ(date("ZZRQ"));
      row->SetNDBF(money("NDBF"));
      row->SetBQKCJE(money("BQKCJE"));
      row->SetYDBF(money("YDBF"));
      FAllItems->Add(row.Get());
      // The same row object goes into both lists, so a change made through one is seen through the
      // other.
      if (row->GetSDYF() == sdyf) FMonthItems->Add(row.Get());
    }
    // The same query object runs the two person queries below, so it is closed before each reuse.
    FQuery->Close();

    FNsrItems0611->Clear();
    FNsrItems0603->Clear();
    auto readPersons = [&](const std::string& personSQL, INsrItems* list) {
      DebugLogFmt("查询SQL:%s", {personSQL});
      if (!FQuery->OpenSQL(personSQL)) throw rtl::Exception(FQuery->GetErrorText());
      IPtr<IDBFields> personFields;
      FQuery->GetFields(personFields);
      for (; personFields && !FQuery->Eof(); FQuery->Next()) {
        // A person who can't be read is shown in a message and passed over. The loop still
        // advances, because Next stands in the loop header and runs after both the continue and
        // the handler.
        try {
          const int32_t at = taxpayers->IndexOfNSRID(FieldText(personFields.Get(), "nsrid"));
          if (at < 0) continue;
          IPtr<INsrItem> nsr;
          taxpayers->GetNsrItem(at, nsr);
          list->Add(nsr.Get());
        } catch (...) {
          Acquire(GetMessageService)->ShowMessage(ExceptionText(std::current_exception()));
        }
      }
      FQuery->Close();
    };
    // A person belongs on SB0603 when any of three detail tables has an entry for the month. UNION
    // merges the three sets of numbers, and the outer select returns each matching person record
    // once. VerifyDirtyData asks the opposite question with the same tables, so both must be
    // changed together.
    readPersons(FormatQuoted("select nsrid,zzlx,zzhm from NSRJCXXZB where kjywrid=%d and nsrid in "
                             "(select nsrid from ZCGZXJMXB where sdyf=%q UNION select nsrid from "
                             "WJRYXJMXB where sdyf=%q UNION select nsrid from FGZXJB where "
                             "sdyf=%q)",
                             {agent, sdyf, sdyf, sdyf}),
                FNsrItems0603.Get());
    // SB0611 draws on a single detail table, again the same one as in VerifyDirtyData.
    readPersons(FormatQuoted("select nsrid,zzlx,zzhm from NSRJCXXZB where kjywrid=%d and nsrid in "
                             "(select nsrid from TSHYGZXJB where sdyf=%q)",
                             {agent, sdyf}),
                FNsrItems0611.Get());
    return 0;
  });
}

int32_t TSYJKBXManager::QueryObjects(ISYJKBXQueryCondition* condition,
                                     IPtr<ISYJKBXItems>& items, IInterface* /*extra*/) {
  return GuardedOp("TSYJKBXManager.QueryObjects", FErrorInfo.Get(), [&]() -> int32_t {
    // An empty list is taken as "not loaded yet". An agent without any rows therefore causes a new
    // load at every query.
    if (FAllItems->GetCount() == 0 && Init() != 0) return -1;
    if (!condition) return -1;
    const std::string sdyf = condition->GetSDYF();
    const std::string bblb = condition->GetBBLB();
    if (sdyf.empty() || bblb.empty()) return -1;
    if (!items) NewItems(items);
    for (int32_t i = 0; i < FAllItems->GetCount(); ++i) {
      IPtr<ISYJKBXItem> row;
      FAllItems->GetItem(i, row);
      // The cached row itself is passed on, not a new one. Matches are appended, so a list that
      // already holds rows keeps them.
      if (row && row->GetSDYF() == sdyf && row->GetBBLB() == bblb) items->Add(row.Get());
    }
    return 0;
  });
}

// ---------------------------------------------------------------- saves

int32_t TSYJKBXManager::getSaveType(const std::string& params) {
  // The answers 1, 2 and 3 also index the name table in DoSaveObjects. The closing semicolon is
  // part of the search text, and if several are present, insert wins over update and update over
  // delete. 0 makes SaveObjects refuse the call.
  if (params.find("SAVETYPE=INSERT;") != std::string::npos) return 1;
  if (params.find("SAVETYPE=UPDATE;") != std::string::npos) return 2;
  if (params.find("SAVETYPE=DELETE;") != std::string::npos) return 3;
  return 0;
}

namespace {

// A row without a person yields an empty number.
std::string NsridOf(ISYJKBXItem* item) {
  IPtr<INsrItem> nsr;
  item->GetNsr(nsr);
  return nsr ? nsr->GetNSRID() : std::string();
}

}  // namespace

// The eleven values must stay in the order of the column list. Texts and dates go through %q, and
// amounts through %.2f, so 1200.5 is written as 1200.50 whatever the number's own format.
std::string TSYJKBXManager::InsertSQL(ISYJKBXItem* item, int32_t kjywrid) {
  return FormatQuoted(
      "INSERT INTO SYJKBXMXB (KJYWRID,SYSBM,SDYF,NSRID,QSRQ,ZZRQ,BBLB,BZ,NDBF,YDBF,BQKCJE) "
      "values(%d,%q,%q,%q,%q,%q,%q,%q,%.2f,%.2f,%.2f)",
      {kjywrid, item->GetSYSBM(), item->GetSDYF(), NsridOf(item), DateText(item->GetQSRQ()),
       DateText(item->GetZZRQ()), item->GetBBLB(), item->GetBZ(), item->GetNDBF(),
       item->GetYDBF(), item->GetBQKCJE()});
}

// Agent, identification code, month, report kind and person together select the stored row. The
// code, month and report kind aren't in the set list, so the item must still carry the values it
// was stored with, or no row is found and the save fails.
std::string TSYJKBXManager::UpdateSQL(ISYJKBXItem* item, int32_t kjywrid) {
  const std::string nsrid = NsridOf(item);
  return FormatQuoted(
      "update SYJKBXMXB set QSRQ=%q,ZZRQ=%q,NSRID=%q,BZ=%q,NDBF=%.2f,YDBF=%.2f,BQKCJE=%.2f "
      "where KJYWRID=%d and SYSBM=%q and SDYF=%q and BBLB=%q and nsrid=%q",
      {DateText(item->GetQSRQ()), DateText(item->GetZZRQ()), nsrid, item->GetBZ(),
       item->GetNDBF(), item->GetYDBF(), item->GetBQKCJE(), kjywrid, item->GetSYSBM(),
       item->GetSDYF(), item->GetBBLB(), nsrid});
}

// Selects by agent, code, month and report kind without the person.
std::string TSYJKBXManager::DeleteSQL(ISYJKBXItem* item, int32_t kjywrid) {
  return FormatQuoted(
      "delete from SYJKBXMXB where KJYWRID=%d and SYSBM=%q and SDYF=%q and BBLB=%q",
      {kjywrid, item->GetSYSBM(), item->GetSDYF(), item->GetBBLB()});
}

// Writes the whole list or nothing. saveType must be 1, 2 or 3, as it picks the operation name
// without a range check; SaveObjects makes sure of that. The log receives text only on failure,
// and written stays 0 until the commit has succeeded.
int32_t TSYJKBXManager::DoSaveObjects(int32_t saveType, ISYJKBXItems* items,
                                      IProgressView* progress, std::string& log,
                                      int32_t& written) {
  static const char* const kNames[] = {"", "TSYJKBXManager.DoSaveObject_insert",
                                       "TSYJKBXManager.DoSaveObject_update",
                                       "TSYJKBXManager.DoSaveObject_delete"};
  written = 0;
  std::string failure;
  const int32_t result = GuardedOp(kNames[saveType], FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    view->Start("正在保存商业保险信息，请稍等", items->GetCount(), "进度");
    TFinishView finish(view.Get());
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    // Created after the progress guard, so on an early exit the rollback happens first and the
    // view closes afterwards.
    TWriteScope transaction(db.Get());
    const int32_t agent = AgentID();
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      view->SetPosition(i);
      ProcessMessages();
      IPtr<ISYJKBXItem> item;
      items->GetItem(i, item);
      // The exception leaves the lambda's scope, which undoes the statements already executed for
      // earlier rows.
      if (!item) throw rtl::Exception(rtl::Format("第[%d]条记录不是商业健康保险信息。", {i + 1}));
      const std::string sql = saveType == 1   ? InsertSQL(item.Get(), agent)
                              : saveType == 2 ? UpdateSQL(item.Get(), agent)
                                              : DeleteSQL(item.Get(), agent);
      DebugLogFmt(saveType == 1 ? "新增SQL:%s" : saveType == 2 ? "更新SQL:%s" : "删除SQL:%s",
                  {sql});
      // Each statement is checked: a failed one, or an update or delete
      // that finds no stored row, fails the whole save.
      std::string why;
      if (!FCommand->ExecSQL(sql))
        why = FCommand->GetErrorText();
      else if (saveType != 1 && FCommand->RowsAffected() == 0)
        why = saveType == 2 ? "数据库中不存在该记录，无法修改。" : "数据库中不存在该记录，无法删除。";
      if (!why.empty()) {
        failure = rtl::Format("第[%d]条记录（税优识别码[%s]）保存失败：%s", {i + 1, item->GetSYSBM(), why});
        return -1;  // the transaction scope rolls back
      }
    }
    // Tried once all statements have succeeded; a failure here also leaves written at 0.
    if (!transaction.Commit()) {
      failure = "提交事务失败：" + db->GetErrorText();
      return -1;
    }
    written = items->GetCount();
    return 0;
  });
  if (result != 0) {
    // An empty failure text means that the lambda ended by an exception and not by one of its own
    // returns. The reason is then taken from FErrorInfo.
    if (failure.empty() && FErrorInfo->GetCode() == kErrCaughtException)
      failure = FErrorInfo->GetMessage();
    if (!failure.empty()) log += failure + kCRLF + "本次保存的数据已全部撤销。" + kCRLF;
  }
  return result;
}

// Saves a list under the operation named in params, reloads the lists and writes a log file. An
// empty list is answered with a message and 0, before params is looked at.
int32_t TSYJKBXManager::SaveObjects(ISYJKBXItems* items, std::string& params,
                                    IProgressView* progress) {
  return GuardedOp("TSYJKBXManager.SaveObjects", FErrorInfo.Get(), [&]() -> int32_t {
    std::string log = LogRule() + kCRLF + "保存信息" + kCRLF + LogRule() + kCRLF;
    if (!items || items->GetCount() == 0) {
      FErrorInfo->SetError(1, "没有明细记录！");
      return 0;
    }
    const int32_t saveType = getSaveType(params);
    if (saveType == 0) return -1;
    int32_t written = 0;
    const int32_t result = DoSaveObjects(saveType, items, progress, log, written);
    // One call performs one kind of operation, so at most one of the three counts is above zero.
    // Three updated rows give 3 in total, 0 new, 3 changed and 0 deleted; after a failed save all
    // four are 0.
    const int32_t inserted = saveType == 1 ? written : 0;
    const int32_t updated = saveType == 2 ? written : 0;
    const int32_t deleted = saveType == 3 ? written : 0;
    // Done after a failure too, so that the lists again show what the table holds. Its status
    // isn't used; the result of the save is what is returned.
    Init();
    log += std::string(kCRLF) + LogRule() + kCRLF +
           rtl::Format("共处理[%d]条信息，其中新增[%d]条，修改[%d]条，删除[%d]条。",
                       {inserted + updated + deleted, inserted, updated, deleted}) +
           kCRLF + LogRule() + kCRLF;
    // Comes after the reload so that the path of the log is what FErrorInfo holds at the end.
    WriteLogFile(log);
    return result;
  });
}

// ---------------------------------------------------------------- checks

void TSYJKBXManager::GetItemsByZZLXZZHM(ISYJKBXItems* items, const std::string& zzlx,
                                        const std::string& zzhm, ISYJKBXItems* result) {
  // A null list counts as empty, which lets MonthDeduction pass on a missing batch. Matches are
  // appended to result, so the caller supplies a fresh list.
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    IPtr<ISYJKBXItem> row;
    items->GetItem(i, row);
    if (row && row->GetZZLX() == zzlx && row->GetZZHM() == zzhm) result->Add(row.Get());
  }
}

// Returns the first row with the same code, or null. The item would match itself if it were in the
// list, so the import asks before adding it.
void TSYJKBXManager::FindItemBySYSBM(ISYJKBXItems* items, ISYJKBXItem* item,
                                     IPtr<ISYJKBXItem>& found) {
  found = nullptr;
  const std::string sysbm = item->GetSYSBM();
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    IPtr<ISYJKBXItem> row;
    items->GetItem(i, row);
    if (row && row->GetSYSBM() == sysbm) {
      found = row;
      return;
    }
  }
}

// Looks for another holder of the same code in all months, as the query has no month condition.
// Rows of the person under check are excluded by nsrid. An empty name means that no such holder
// was found.
void TSYJKBXManager::CheckFoundSYSBH(const std::string& nsrid, const std::string& sysbm,
                                     std::string& name) {
  name.clear();
  GuardedOp("TSYJKBXManager.CheckFoundSYSBH", FErrorInfo.Get(), [&]() -> int32_t {
    // Only the open agent's rows count, and a holder who has left the
    // agent's register is passed over for the next one.
    const std::string sql = FormatQuoted(
        "select nsrid from SYJKBXMXB where KJYWRID=%d and SYSBM=%q and nsrid<>%q",
        {AgentID(), sysbm, nsrid});
    DebugLogFmt("查询SQL:%s", {sql});
    if (!FQuery->OpenSQL(sql)) throw rtl::Exception(FQuery->GetErrorText());
    IPtr<INsrItems> taxpayers = AgentTaxpayers();
    IPtr<IDBFields> fields;
    FQuery->GetFields(fields);
    // Stops as soon as a name is known, so later holders aren't looked up.
    for (; fields && !FQuery->Eof() && name.empty(); FQuery->Next()) {
      const int32_t at = taxpayers->IndexOfNSRID(FieldText(fields.Get(), "nsrid"));
      if (at < 0) continue;
      IPtr<INsrItem> nsr;
      taxpayers->GetNsrItem(at, nsr);
      if (nsr) name = nsr->GetXM();
    }
    FQuery->Close();
    return 0;
  });
}

// A sum equal to the limit is still allowed. If the limit were 200.00, then 200.00 passes and
// 200.01 fails. The text is filled only when the answer is true.
bool TSYJKBXManager::ExceedsLimit(const std::string& bblb, rtl::Currency sum,
                                  std::string& limitText) {
  rtl::Currency limit;
  if (!LimitOf(bblb, limit) || sum <= limit) return false;
  limitText = limit.ToString();
  return true;
}

// Adds up what one person deducts in the open month. Take an item of 100 on code A, a stored row
// of 60 on code B and a batch row of 50 on code C: the sum is 210. If A is being updated and
// stored with 80, the 80 is left out because the item's 100 replaces it.
int32_t TSYJKBXManager::MonthDeduction(ISYJKBXItem* item, const std::string& params,
                                       ISYJKBXItems* batch, rtl::Currency& sum,
                                       std::string& msg) {
  const std::string zzlx = item->GetZZLX();
  const std::string zzhm = item->GetZZHM();
  const std::string sysbm = item->GetSYSBM();
  IPtr<ISYJKBXItems> stored;
  NewItems(stored);
  GetItemsByZZLXZZHM(FMonthItems.Get(), zzlx, zzhm, stored.Get());
  sum = item->GetBQKCJE();
  // Holds the rows already dealt with, compared by address and not by content. The item comes
  // first so that it isn't added again if the batch contains it.
  std::vector<ISYJKBXItem*> counted{item};
  for (int32_t i = 0; i < stored->GetCount(); ++i) {
    IPtr<ISYJKBXItem> row;
    stored->GetItem(i, row);
    if (row->GetSYSBM() != sysbm) {
      sum += row->GetBQKCJE();
      counted.push_back(row.Get());
    } else if (params == "SAVETYPE=UPDATE;") {
      counted.push_back(row.Get());  // the stored version of the row being edited
    } else if (row->GetBBLB() == item->GetBBLB()) {
      msg = rtl::Format("证照类型[%s]证照号码[%s]税优识别码[%s]人员信息已存在，请检查。",
                        {ZZLXName(zzlx), zzhm, sysbm});
      return -1;
    } else {
      // Noted as seen without adding its amount, so the batch loop passes over it as well.
      counted.push_back(row.Get());  // the same policy on the other report
    }
  }
  // Rows accepted into the caller's batch count once, beside the stored ones.
  IPtr<ISYJKBXItems> mine;
  NewItems(mine);
  GetItemsByZZLXZZHM(batch, zzlx, zzhm, mine.Get());
  for (int32_t i = 0; i < mine->GetCount(); ++i) {
    IPtr<ISYJKBXItem> row;
    mine->GetItem(i, row);
    // A batch may contain the same objects as the month list, since QueryObjects gives out cached
    // rows. Without this test their amounts would be added twice.
    if (std::find(counted.begin(), counted.end(), row.Get()) != counted.end()) continue;
    sum += row->GetBQKCJE();
    counted.push_back(row.Get());
  }
  return 0;
}

// Runs from the row's own fields over the code's other holders to the month's total. An empty or
// malformed code is thereby refused before it reaches a query. The text in msg belongs to the
// first check that failed.
int32_t TSYJKBXManager::DoVerifyObject(ISYJKBXItem* item, std::string& msg,
                                       const std::string& params, ISYJKBXItems* batch) {
  std::string field;
  if (item->Verify(field, msg, 0) != 0) return -1;
  std::string holder;
  CheckFoundSYSBH(NsridOf(item), item->GetSYSBM(), holder);
  if (!holder.empty()) {
    msg = rtl::Format("税优识别码[%s]已经被姓名[%s]使用，请检查。", {item->GetSYSBM(), holder});
    return -1;
  }
  rtl::Currency sum;
  if (MonthDeduction(item, params, batch, sum, msg) != 0) return -1;
  std::string limit;
  if (ExceedsLimit(item->GetBBLB(), sum, limit)) {
    msg = rtl::Format("累计扣除金额超上限[%s]", {limit});
    return -1;
  }
  return 0;
}

// Checks a single row against stored data, with no batch. An exception, including the one for a
// null item, becomes the message and -1.
int32_t TSYJKBXManager::VerifyObject(ISYJKBXItem* item, std::string& msg, std::string& params) {
  TTraceScope trace("TSYJKBXManager.VerifyObject");
  try {
    if (!item) throw rtl::Exception("校验的数据对象为空！");
    return DoVerifyObject(item, msg, params, nullptr);
  } catch (...) {
    msg = ExceptionText(std::current_exception());
    WriteLog("[TSYJKBXManager.VerifyObject]" + msg);
    return -1;
  }
}

// ---------------------------------------------------------------- dirty data

int32_t TSYJKBXManager::VerifyDirtyData(const std::string& bblb, bool remove) {
  // Looks for register rows of the open month whose person has no matching detail entry in the
  // report. Without remove it returns -1 when there are any; with remove it deletes them and
  // returns the outcome of the deletion. In both cases the findings go to a log file whose path is
  // left in FErrorInfo.
  TTraceScope trace("TSYJKBXManager.VerifyDirtyData");
  try {
    const bool withholding = bblb == kSYJKBX_SB0603;
    // Other report kinds have no detail tables to compare with and count as having nothing to
    // report.
    if (!withholding && bblb != kSYJKBX_SB0611) return 0;
    const int32_t agent = AgentID();
    const std::string sdyf = OpenMonth();
    const std::string sql =
        withholding
            ? FormatQuoted("select nsrid from SYJKBXMXB WHERE KJYWRID=%d and SDYF=%q  and BBLB = "
                           "%q and nsrid not in (select nsrid from ZCGZXJMXB where sdyf=%q UNION "
                           "select nsrid from WJRYXJMXB where sdyf=%q UNION select nsrid from "
                           "FGZXJB where sdyf=%q)",
                           {agent, sdyf, bblb, sdyf, sdyf, sdyf})
            : FormatQuoted("select nsrid from SYJKBXMXB WHERE KJYWRID=%d and SDYF=%q and BBLB = "
                           "%q  and nsrid not in (select nsrid from TSHYGZXJB where sdyf=%q)",
                           {agent, sdyf, bblb, sdyf});
    DebugLogFmt("查询SQL:%s", {sql});
    if (!FQuery->OpenSQL(sql)) return -1;
    IPtr<INsrItems> taxpayers = AgentTaxpayers();
    const char* lineFormat =
        withholding ? "证照类型[%s]证照号码[%s]找不到该人员对应的扣缴所得税报告表明细数据"
                    : "证照类型[%s]证照号码[%s]找不到该人员对应的特定行业工资薪金明细数据";
    std::string lines;
    std::vector<std::string> nsrids;
    IPtr<IDBFields> fields;
    FQuery->GetFields(fields);
    for (; fields && !FQuery->Eof(); FQuery->Next()) {
      const std::string nsrid = FieldText(fields.Get(), "nsrid");
      const int32_t at = taxpayers->IndexOfNSRID(nsrid);
      // A number that isn't in the agent's register is neither listed nor collected for deletion,
      // in line with Init, which doesn't load such rows either.
      if (at < 0) continue;
      IPtr<INsrItem> nsr;
      taxpayers->GetNsrItem(at, nsr);
      if (!lines.empty()) lines += kCRLF;
      lines += rtl::Format(lineFormat, {ZZLXName(nsr->GetZZLX()), nsr->GetZZHM()});
      // The query gives one record per register row, so a person with two policies is listed
      // twice. The second delete then finds nothing, which DeleteDirtyData accepts since it
      // doesn't count affected rows.
      nsrids.push_back(nsrid);
    }
    // Closed before the deletion, which ends in Init and uses the same query object again.
    FQuery->Close();
    int32_t result = 0;
    std::string text;
    if (!lines.empty()) {
      text = std::string("申报失败，提示：商业健康保险附表中存在无效数据，请检查。详情如下：") +
             kCRLF + lines;
      result = -1;
    }
    if (remove) {
      // Replaces the -1 set above: once the rows are deleted the answer is 0, although the log
      // still lists them. It is also called with an empty list, and then only commits and reloads.
      result = DeleteDirtyData(bblb, nsrids);
      // A failed delete says why in the log, which the error object names.
      if (result != 0 && FErrorInfo->GetCode() != 0)
        text += std::string(kCRLF) + FErrorInfo->GetMessage();
    }
    WriteLogFile(text);
    return result;
  } catch (...) {
    WriteLog("[TSYJKBXManager.VerifyDirtyData]" + ExceptionText(std::current_exception()));
    return -1;
  }
}

// Deletes all rows the given persons have for this report in the open month, in one transaction:
// if one statement fails, the earlier ones are undone.
int32_t TSYJKBXManager::DeleteDirtyData(const std::string& bblb,
                                        const std::vector<std::string>& nsrids) {
  return GuardedOp("TSYJKBXManager.DeleteDirtyData", FErrorInfo.Get(), [&]() -> int32_t {
    // Cleared so that the caller, which looks at the code afterwards, sees only what this deletion
    // reported.
    FErrorInfo->Clear();
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    TWriteScope transaction(db.Get());
    const int32_t agent = AgentID();
    const std::string sdyf = OpenMonth();
    for (const std::string& nsrid : nsrids) {
      const std::string sql = FormatQuoted(
          "DELETE FROM SYJKBXMXB WHERE NSRID = %q AND BBLB = %q  AND SDYF = %q AND KJYWRID = %d",
          {nsrid, bblb, sdyf, agent});
      DebugLogFmt("删除SQL:%s", {sql});
      if (!FCommand->ExecSQL(sql)) {
        FErrorInfo->SetError(1, "删除无效数据失败：" + FCommand->GetErrorText());
        return -1;
      }
    }
    if (!transaction.Commit()) {
      FErrorInfo->SetError(1, "删除无效数据失败：" + db->GetErrorText());
      return -1;
    }
    // The reload follows the commit so that the lists lose the deleted rows. Its status becomes
    // the result, so a failed reload is reported as a failure even though the rows are gone.
    return Init();
  });
}

// ---------------------------------------------------------------- unit

namespace {

// Registers the class under its interface identifier, so the host can create the manager without
// knowing the class. The final procedure withdraws it under the same identifier.
void SYJKBXMgrImplInit() {
  RegisterServiceClassByGUID(ISYJKBXManager::IID, &TSYJKBXManager::ClassInfo);
}

void SYJKBXMgrImplFinal() { UnregisterServiceClassByGUID(ISYJKBXManager::IID); }

}  // namespace

// Only queues the two procedures; the class becomes available when the init procedures are run,
// not when this function returns.
void SYJKBXMgrImplUnitLoad() {
  AddInitProc(SYJKBXMgrImplInit);
  AddFinalProc(SYJKBXMgrImplFinal);
}

}  // namespace tax
