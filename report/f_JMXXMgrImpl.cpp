// Rows, lists, the manager's frame and registration, the work tables and the
// loads of the reduction and tax-treaty matters.
#include "report/f_JMXXMgrImpl.h"

#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ListImpl.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "platform/plat.h"
#include "report/f_JMXXMgrShared.h"
#include "rtl/Format.h"

namespace tax {

// ---------------------------------------------------------------- rows

const TClassInfo TJMSXItem::ClassInfo =
    MakeClassInfo<TJMSXItem, TBusinessObject, IJMSXItem>("TJMSXItem", &TJMSXItem::Props);

// The table is a function-local static, so it is built once, on the first call, and later calls
// return the same pointer. It starts from the base class's table, so inherited properties stay in
// it. The quoted names are what lookups by name see; renaming a field does not change them.
const TPropList* TJMSXItem::Props() {
  static const TPropList table = TPropTableBuilder<TJMSXItem>(TBusinessObject::Props())
                                     .Int32("KJYWRID", &TJMSXItem::FKJYWRID)
                                     .Text("FGZXJID", &TJMSXItem::FFGZXJID)
                                     .Text("SDXM", &TJMSXItem::FSDXM)
                                     .Text("SDYF", &TJMSXItem::FSDYF)
                                     .Text("JMSX", &TJMSXItem::FJMSX)
                                     .Text("JMXZ", &TJMSXItem::FJMXZ)
                                     .Money("JMSE", &TJMSXItem::FJMSE)
                                     .Build();
  return &table;
}

const TClassInfo TSSXDItem::ClassInfo =
    MakeClassInfo<TSSXDItem, TBusinessObject, ISSXDItem>("TSSXDItem", &TSSXDItem::Props);

// The same once-built table for the treaty row. JMSE is bound to a field like the others, but the
// loads compute its value from SL and YNSSDE in DoGetSSXDItemsByQuery instead of reading it from a
// column.
const TPropList* TSSXDItem::Props() {
  static const TPropList table = TPropTableBuilder<TSSXDItem>(TBusinessObject::Props())
                                     .Int32("KJYWRID", &TSSXDItem::FKJYWRID)
                                     .Text("FGZXJID", &TSSXDItem::FFGZXJID)
                                     .Text("SDXM", &TSSXDItem::FSDXM)
                                     .Text("SDYF", &TSSXDItem::FSDYF)
                                     .Text("XDNR", &TSSXDItem::FXDNR)
                                     .Text("SSXDMCJTK", &TSSXDItem::FSSXDMCJTK)
                                     .Money("JMSE", &TSSXDItem::FJMSE)
                                     .Text("SSXDDM", &TSSXDItem::FSSXDDM)
                                     .Text("SSXDTK", &TSSXDItem::FSSXDTK)
                                     .Text("SSXDJMSXDM", &TSSXDItem::FSSXDJMSXDM)
                                     .Text("SSXDJMXZDM", &TSSXDItem::FSSXDJMXZDM)
                                     .Build();
  return &table;
}

// ---------------------------------------------------------------- lists

const TClassInfo TJMSXItems::ClassInfo =
    MakeClassInfo<TJMSXItems, TInterfacedObject, IJMSXItems>("TJMSXItems");

// Total walks the list and applies the predicate; a row counts only if neither filter rejects it.
// Count and sum come back through the reference parameters.
void TJMSXItems::GetTotal(const std::string& jmsx, const std::string& jmxz, int32_t& count,
                          rtl::Currency& sum) {
  Total(
      [&](IJMSXItem* row) {
        return !FilterRejects(jmsx, row->GetJMSX()) && !FilterRejects(jmxz, row->GetJMXZ());
      },
      count, sum);
}

const TClassInfo TSSXDItems::ClassInfo =
    MakeClassInfo<TSSXDItems, TInterfacedObject, ISSXDItems>("TSSXDItems");

void TSSXDItems::GetTotal(const std::string& xdnr, const std::string& gj,
                          const std::string& ssxdmcjtk, int32_t& count, rtl::Currency& sum) {
  Total(
      [&](ISSXDItem* row) {
        if (FilterRejects(xdnr, row->GetXDNR())) return false;
        // The taxpayer is fetched only when gj is given, after the cheaper XDNR test. A row
        // without a taxpayer is compared as empty text, so the null pointer is never dereferenced.
        if (!gj.empty()) {
          IPtr<INsrItem> nsr;
          row->GetNsrItem(nsr);
          if (FilterRejects(gj, nsr ? nsr->GetGJ() : std::string())) return false;
        }
        return !FilterRejects(ssxdmcjtk, row->GetSSXDMCJTK());
      },
      count, sum);
}

// The tests are joined with &&, so a row must pass all five filters and the first rejection ends
// the work for that row.
void TSSXDItems::GetTotalSJ(const std::string& xdnr, const std::string& ssxddm,
                            const std::string& ssxdtk, const std::string& ssxdjmsxdm,
                            const std::string& ssxdjmxzdm, int32_t& count, rtl::Currency& sum) {
  Total(
      [&](ISSXDItem* row) {
        return !FilterRejects(xdnr, row->GetXDNR()) && !FilterRejects(ssxddm, row->GetSSXDDM()) &&
               !FilterRejects(ssxdtk, row->GetSSXDTK()) &&
               !FilterRejects(ssxdjmsxdm, row->GetSSXDJMSXDM()) &&
               !FilterRejects(ssxdjmxzdm, row->GetSSXDJMXZDM());
      },
      count, sum);
}

// ---------------------------------------------------------------- manager frame

const TClassInfo TJMXXManager::ClassInfo =
    MakeClassInfo<TJMXXManager, TBusinessObject, IJMXXManager>("TJMXXManager");

// The base part is created first, then the error info that Fail and the guarded operations use.
// Destroy undoes this in the reverse order.
void TJMXXManager::Create() {
  TBusinessObject::Create();
  NewErrorInfo(FErrorInfo);
}

void TJMXXManager::Destroy() {
  FErrorInfo = nullptr;
  TBusinessObject::Destroy();
}

// Each failure reported here carries code 1, so callers can tell failures apart only by the text.
// Without an error info object, as after Destroy has released it, the call does nothing.
void TJMXXManager::Fail(const std::string& text) {
  if (FErrorInfo) FErrorInfo->SetError(1, text);
}

void TJMXXManager::NewJMSXItem(IPtr<IJMSXItem>& item) {
  item = New<IJMSXItem, TJMSXItem>();
}

// Replaces whatever the caller's pointer held. The loads therefore call this only when the pointer
// is null, so a list passed in by the caller is reused.
void TJMXXManager::NewJMSXItems(IPtr<IJMSXItems>& items) {
  items = New<IJMSXItems, TJMSXItems>();
}

void TJMXXManager::NewSSXDItem(IPtr<ISSXDItem>& item) {
  item = New<ISSXDItem, TSSXDItem>();
}

void TJMXXManager::NewSSXDItems(IPtr<ISSXDItems>& items) {
  items = New<ISSXDItems, TSSXDItems>();
}

// ---------------------------------------------------------------- shared helpers

namespace jmxx {

// Asked for afresh on each call, not cached. WorkTablesReady compares this value with the note, so
// work tables built for one agent are refused after a switch to another.
int32_t AgentID() {
  return Acquire(GetKjywrInfo)->GetKJYWRID();
}

// The income item code that divides the reductions between TSHYJMSXB and KJSDSJMSXB, in
// ReductionTable as well as in the conditions of DoLoadJMSX.
std::string TDHYCode() {
  return Acquire(GetSDXMCodeDict)->GetTDHYCode();
}

// Fails in two ways: it throws when no query object can be created, and returns null when the SQL
// does not open. Callers must test for null and set their own error text, because only the log
// gets the database's message here.
IPtr<IDBQuery> OpenQuery(const std::string& sql) {
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  IPtr<IDBQuery> query;
  if (db->NewQuery(false, query) != 0 || !query) throw rtl::Exception("创建查询失败。");
  DebugLog("查询SQL:" + sql);
  if (!query->OpenSQL(sql)) {
    WriteLog("[TJMXXManager]" + query->GetErrorText());
    return nullptr;
  }
  return query;
}

// This must agree with DoLoadJMSX, which joins TSHYJMSXB for items equal to the code and
// KJSDSJMSXB for the others. If the two differed, stored rows would not be found again.
std::string ReductionTable(const std::string& sdxm) {
  return sdxm == TDHYCode() ? "TSHYJMSXB" : "KJSDSJMSXB";
}

}  // namespace jmxx

// Runs a statement or, as Init does, a batch of several separated by semicolons. On failure the
// log gets failText with the database's message, while the error info gets failText alone. It
// throws only if no command object can be created.
bool TJMXXManager::Exec(const std::string& sql, const char* failText) {
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  IPtr<IDBCommand> command;
  if (db->NewCommand(false, command) != 0 || !command) throw rtl::Exception("创建命令失败。");
  DebugLog("执行SQL:" + sql);
  if (command->ExecSQL(sql)) return true;
  WriteLog(std::string("[TJMXXManager]") + failText + command->GetErrorText());
  Fail(failText);
  return false;
}

// ---------------------------------------------------------------- work tables

namespace {

// Every detail record of the agent and month with a reduction amount; of the
// non-wage records only labour remuneration and royalties. The branches are
// joined with UNION ALL: two records of one taxpayer, item and month with
// the same amount are two rows.
const char* const kReductionSelect =
    "SELECT KJYWRID, '' AS WYID, NSRID, SDYF, SDXM, JMSE FROM ZCGZXJMXB WHERE KJYWRID = %d AND "
    "SDYF = %q AND JMSE <> 0.00 UNION ALL SELECT KJYWRID, '' AS WYID, NSRID, SDYF, SDXM, JMSE "
    "FROM WJRYXJMXB WHERE KJYWRID = %d AND SDYF = %q AND JMSE <> 0.00 UNION ALL SELECT KJYWRID, "
    "'' AS WYID, NSRID, SDYF, SDXM, JMSE FROM QNYCXSR WHERE KJYWRID = %d AND SDYF = %q AND "
    "JMSE <> 0.00 UNION ALL SELECT KJYWRID, '' AS WYID, NSRID, SDYF, SDXM, JMSE FROM NJLQB "
    "WHERE KJYWRID = %d AND SDYF = %q AND JMSE <> 0.00 UNION ALL SELECT KJYWRID, WYID, NSRID, "
    "SDYF, SDXM, JMSE FROM FGZXJB WHERE KJYWRID = %d AND SDYF = %q AND JMSE <> 0.00 AND SDXM "
    "IN (%q, %q) UNION ALL SELECT KJYWRID, '' AS WYID, NSRID, SDYF, SDXM, JMSE FROM TSHYGZXJB "
    "WHERE KJYWRID = %d AND SDYF = %q AND JMSE <> 0.00";

// The royalty and interest-and-dividend records taxed at a rate other than 20 %.
const char* const kTreatySelect =
    "SELECT KJYWRID, WYID, NSRID, SDYF, SDXM, YNSSDE, SL FROM FGZXJB WHERE KJYWRID = %d AND "
    "SDYF = %q AND SL <> 20.00 AND SDXM IN (%q, %q)";

// Savepoint, rollback and release find each other by this name, so all three must use the same
// constant.
const char* const kInitSavepoint = "JMXXINIT";

}  // namespace

// Rebuilds both work tables for one month of the current agent and returns 0 or -1. The loads read
// these tables, so this has to run for a month before that month can be loaded.
int32_t TJMXXManager::Init(const std::string& sdyf) {
  return GuardedOp("TJMXXManager.Init", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t agent = jmxx::AgentID();
    IPtr<ISDXMCodeDict> codes;
    GetSDXMCodeDict(codes);
    const rtl::Variant a(agent), m(sdyf);
    // The note goes first and comes back last: a batch that stops half-way
    // leaves work tables that no load takes for the month's.
    std::string sql = std::string("DELETE FROM ") + kJMXXWorkTableNote + ";";
    // The work tables hold one agent and month at a time, so they are dropped whole rather than
    // cleared by key. IF EXISTS lets the batch run when there are no tables yet.
    sql += "DROP TABLE IF EXISTS JMSXLSB;DROP TABLE IF EXISTS SSXDSXLSB;";
    // The arguments fill the placeholders strictly in order: agent and month for each of the six
    // branches, with the two item codes after the fifth pair because only the FGZXJB branch has an
    // IN list. That makes 14 values for 14 placeholders; adding a branch or moving one means
    // changing both sides.
    sql += "CREATE TABLE JMSXLSB AS SELECT * FROM (" +
           FormatQuoted(kReductionSelect, {a, m, a, m, a, m, a, m, a, m, codes->GetLWBCCode(),
                                           codes->GetTXQSYFCode(), a, m}) +
           ");";
    // This table keeps the taxable amount and the rate, not the saved tax; the reader works that
    // out for each row.
    sql += "CREATE TABLE SSXDSXLSB AS SELECT * FROM (" +
           FormatQuoted(kTreatySelect, {a, m, codes->GetTXQSYFCode(), codes->GetLXGXHLCode()}) +
           ");";
    // The note records whose data the tables hold. WorkTablesReady compares both of its columns
    // before a load uses the tables.
    sql += FormatQuoted(
        std::string("INSERT INTO ") + kJMXXWorkTableNote + " (KJYWRID, SDYF) VALUES (%d, %q)",
        {a, m});

    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    // One savepoint around the batch, so a failure keeps the tables as they were.
    if (!db->Savepoint(kInitSavepoint)) {
      WriteLog("[TJMXXManager.Init]" + db->GetErrorText());
      Fail("创建减免信息临时表失败。");
      return -1;
    }
    // Exec has already written the log and set the error text, so this branch only undoes the
    // batch.
    if (!Exec(sql, "创建减免信息临时表失败。")) {
      // Rolling back to a savepoint undoes the changes but leaves the savepoint itself open, so
      // the release has to follow.
      db->RollbackToSavepoint(kInitSavepoint);
      db->ReleaseSavepoint(kInitSavepoint);
      return -1;
    }
    // The release can fail even after a batch that ran through, so 0 is returned only once it has
    // succeeded.
    if (!db->ReleaseSavepoint(kInitSavepoint)) {
      WriteLog("[TJMXXManager.Init]" + db->GetErrorText());
      Fail("创建减免信息临时表失败。");
      return -1;
    }
    return 0;
  });
}

// There are three outcomes. True means load. False with result 0 means there is nothing to load,
// because the feature is disabled or the table is absent, and callers return success with an empty
// list. False with result -1 means the tables are not for this agent and month, and the error text
// is set.
bool TJMXXManager::WorkTablesReady(const std::string& sdyf, bool treaty, int32_t& result) {
  result = 0;
  if (!Acquire(GetJMXXCodeDict)->IsEnabled()) return false;
  IPtr<IDBMechanism> db;
  GetDBMechanism(db);
  // Only the table that the calling load reads is checked: SSXDSXLSB for treaty rows, JMSXLSB for
  // reductions.
  if (!db->TableExists(treaty ? "SSXDSXLSB" : "JMSXLSB")) return false;
  const int32_t agent = jmxx::AgentID();
  // An absent note table, an empty one, an unreadable one and one with another agent or month all
  // fall through to the failure below. The fields are taken by position, so 0 and 1 must match the
  // order of the SELECT.
  if (db->TableExists(kJMXXWorkTableNote)) {
    IPtr<IDBQuery> query =
        jmxx::OpenQuery(std::string("SELECT KJYWRID, SDYF FROM ") + kJMXXWorkTableNote);
    IPtr<IDBFields> fields;
    IPtr<IDBField> id, month;
    if (query && !query->Eof() && query->GetFields(fields) == 0 && fields->GetField(0, id) &&
        fields->GetField(1, month) && !id->IsNull() && id->AsInteger() == agent &&
        month->AsString() == sdyf)
      return true;
  }
  // Against work tables of another month every stored row of this one would
  // count as obsolete, and none as belonging to a detail record.
  Fail(rtl::Format(
      "减免信息临时表不是扣缴义务人[%d]所得月份[%s]的数据，请先初始化该月份的减免信息。",
      {agent, sdyf}));
  result = -1;
  return false;
}

// ---------------------------------------------------------------- readers

namespace {

// The agent's taxpayers, from the host's register.
IPtr<INsrItems> AgentTaxpayers() {
  // Throws instead of returning null, so ReadRows can use the result without a check. The
  // manager's own message is preferred; the fixed text serves when it offers no error object.
  IPtr<ITaxNsrManager> manager;
  GetTaxNsrManager(manager);
  if (!manager) throw rtl::Exception("创建纳税人管理接口失败！");
  IPtr<INsrItems> items;
  if (manager->GetNsrItems(items) != 0 || !items) {
    IPtr<IErrorInfo> error;
    manager->GetErrorInfo(error);
    throw rtl::Exception(error ? error->GetMessage() : "读取纳税人信息失败。");
  }
  return items;
}

// The columns of a query's result by name, looked up once; a column the
// result lacks reads as empty text and 0.
class TRowColumns {
 public:
  explicit TRowColumns(IDBQuery* query) {
    query->GetFields(fields_);
    IPtr<IDBFieldDefs> defs;
    query->GetFieldDefs(defs);
    defs_ = defs;
  }
  // This asks the column definitions, not the values. A WYID column that holds only empty text, as
  // most branches of the reduction select produce, still counts as present.
  bool Has(const char* name) { return defs_ && defs_->IndexOf(name) >= 0; }
  // Returns null when no field was found. Text and Money below accept that null and turn it into
  // empty text and zero, so row functions can chain the calls.
  IPtr<IDBField> Field(const char* name) {
    IPtr<IDBField> field;
    if (fields_) fields_->FieldByName(name, field);
    return field;
  }

 private:
  IPtr<IDBFields> fields_;
  IPtr<IDBFieldDefs> defs_;
};

std::string Text(const IPtr<IDBField>& f) {
  return f ? f->AsString() : std::string();
}
rtl::Currency Money(const IPtr<IDBField>& f) {
  return f ? f->AsCurrency() : rtl::Currency();
}

// Walks the rows of an open query with the progress view running: rowFn
// makes the row object of a query row with its own values, the walk adds the
// key and the taxpayer and appends it to the list. A row whose taxpayer the
// agent does not have, or without a record-id column, is left out.
template <class IRow, class IList, class RowFn>
void ReadRows(IDBQuery* query, IList* items, IProgressView* progress, const char* text,
              RowFn rowFn) {
  // The raw pointer inside finish stays valid because view is declared first and is therefore
  // destroyed after it.
  IPtr<IProgressView> view = ProgressOrDefault(progress);
  // The destructor runs on each way out, including the exceptions thrown below, so the view is
  // finished after a failed load too. An exception leaving a destructor during unwinding would end
  // the program, hence the catch.
  struct TFinish {
    IProgressView* view;
    ~TFinish() {
      try {
        view->Finish();
      } catch (...) {
        // A failing view must not hide the load's own outcome.
      }
    }
  } finish{view.Get()};
  view->Start(text, query->RecordCount(), "进度");
  view->SetPosition(0);
  // Read once for the whole walk; each row then needs only an index lookup. A failure here throws,
  // and finish still closes the view.
  IPtr<INsrItems> taxpayers = AgentTaxpayers();
  TRowColumns columns(query);
  // Rows that come from a work table carry WYID. The obsolete rows are selected from a stored
  // table, whose record id is FGZXJID. WYID wins if a result has both.
  const char* idColumn = columns.Has("WYID")      ? "WYID"
                         : columns.Has("FGZXJID") ? "FGZXJID"
                                                  : nullptr;
  // The field objects are fetched once before the loop and read again after each Next, so they
  // must follow the query's current row.
  IPtr<IDBField> nsrid = columns.Field("NSRID"), kjywrid = columns.Field("KJYWRID"),
                 sdyf = columns.Field("SDYF"), sdxm = columns.Field("SDXM");
  IPtr<IDBField> id = idColumn ? columns.Field(idColumn) : nullptr;
  while (!query->Eof()) {
    // The position moves before the row is judged, so rows that are left out also count and the
    // bar can reach the RecordCount given to Start.
    view->SetPosition(view->GetPosition() + 1);
    // Lets the window handle its messages between rows, so it keeps repainting during a long load.
    plat_ProcessMessages();
    const int32_t at = taxpayers->IndexOfNSRID(Text(nsrid));
    if (at >= 0 && id) {
      IPtr<INsrItem> nsr;
      taxpayers->GetNsrItem(at, nsr);
      // rowFn sets only the values special to its kind of row. The key fields are set here, so
      // both kinds get them in the same way.
      IPtr<IRow> row = rowFn(columns);
      row->SetNsrItem(nsr.Get());
      row->SetKJYWRID(kjywrid ? kjywrid->AsInteger() : 0);
      row->SetSDYF(Text(sdyf));
      row->SetSDXM(Text(sdxm));
      row->SetFGZXJID(Text(id));
      items->Add(row.Get());
    }
    // The end of the data is signalled by Eof alone; false from Next means a read error. It throws
    // so that a partly read list is not taken for a complete one.
    if (!query->Next()) throw rtl::Exception("读取查询结果失败：" + query->GetErrorText());
  }
}

}  // namespace

// The query must already be open and is read from its current row. A list passed in is emptied and
// reused; a null one is created. Only a null query gives -1; other failures leave as exceptions.
int32_t TJMXXManager::DOGetJMSXItemsByQuery(IDBQuery* query, IPtr<IJMSXItems>& items,
                                            IProgressView* progress) {
  if (!query) return -1;
  if (!items) NewJMSXItems(items);
  items->Clear();
  ReadRows<IJMSXItem>(query, items.Get(), progress, "正在加载减免事项数据。", [&](TRowColumns& c) {
    IPtr<IJMSXItem> row;
    NewJMSXItem(row);
    row->SetJMSX(Text(c.Field("JMSXDM")));
    row->SetJMXZ(Text(c.Field("JMXZDM")));
    row->SetJMSE(Money(c.Field("JMSE")));
    return row;
  });
  return 0;
}

// Follows the same contract as the reduction reader. The base functions are fetched once before
// the walk, since the row function needs their rounding for each row.
int32_t TJMXXManager::DoGetSSXDItemsByQuery(IDBQuery* query, IPtr<ISSXDItems>& items,
                                            IProgressView* progress) {
  if (!query) return -1;
  if (!items) NewSSXDItems(items);
  items->Clear();
  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  ReadRows<ISSXDItem>(query, items.Get(), progress, "正在加载税收协定事项", [&](TRowColumns& c) {
    IPtr<ISSXDItem> row;
    NewSSXDItem(row);
    row->SetXDNR(Text(c.Field("XDNRDM")));
    row->SetSSXDMCJTK(Text(c.Field("SSXDMCJTK")));
    row->SetSSXDDM(Text(c.Field("SSXDDM")));
    row->SetSSXDTK(Text(c.Field("SSXDTK")));
    row->SetSSXDJMSXDM(Text(c.Field("SSXDJMSXDM")));
    row->SetSSXDJMXZDM(Text(c.Field("SSXDJMXZDM")));
    // The tax the treaty rate saves against the standard 20 %.
    const long double saved =
        (20.0L - Money(c.Field("SL")).ToLD()) * Money(c.Field("YNSSDE")).ToLD() / 100.0L;
    // With SL 7 and YNSSDE 1234.56 the formula gives (20 - 7) * 1234.56 / 100 = 160.4928, stored
    // as 160.49. The product is computed in long double and rounded once, at the end, so no
    // earlier rounding distorts it.
    row->SetJMSE(rtl::Currency::FromLD(funcs->RoundTo(saved, 2)));
    return row;
  });
  return 0;
}

// ---------------------------------------------------------------- loads

namespace {

// The bblb values the loads branch on. The first selects KJSDSJMSXB and the treaty rows, the
// second TSHYJMSXB; an empty bblb takes both sides.
const char* const kReport = "SB0603";
const char* const kSpecialReport = "SB0611";

// "SELECT a.*, b.JMSXDM, b.JMXZDM FROM JMSXLSB a [LEFT] JOIN table b ON" the key.
std::string ReductionJoin(bool inner, const char* table, const char* a, const char* b) {
  // A stored row belongs to a work row only if all five key parts agree, with WYID matched against
  // FGZXJID. An inner join drops work rows that have no stored row, while LEFT JOIN keeps them
  // with null codes. The aliases are parameters so that the two halves of a UNION can have their
  // own.
  const std::string A = a, B = b;
  return "SELECT " + A + ".*, " + B + ".JMSXDM, " + B + ".JMXZDM FROM JMSXLSB " + A +
         (inner ? " JOIN " : " LEFT JOIN ") + table + " " + B + " ON " + A + ".KJYWRID = " + B +
         ".KJYWRID AND " + A + ".NSRID = " + B + ".NSRID AND " + A + ".SDYF = " + B + ".SDYF AND " +
         A + ".SDXM = " + B + ".SDXM AND " + A + ".WYID = " + B + ".FGZXJID";
}

// The stored rows of the agent and month in table that no row of the work
// table workTable belongs to, with the work table's columns added.
std::string ObsoleteRows(const char* table, const char* workTable, const char* added,
                         const char* missing, const std::string& sdyf) {
  // Unmatched stored rows come out of the LEFT JOIN with nulls in the t2 columns, and the IS NULL
  // test keeps just those. The column named by missing must therefore never be null in the work
  // table. JMSE and SL qualify, because the conditions JMSE <> 0.00 and SL <> 20.00 in Init's
  // selects let no null through.
  return std::string("SELECT t1.*, ") + added + " FROM " + table + " t1 LEFT JOIN " + workTable +
         " t2 ON t1.KJYWRID = t2.KJYWRID AND t1.NSRID = t2.NSRID AND t1.SDYF = t2.SDYF AND "
         "t1.SDXM = t2.SDXM AND t1.FGZXJID = t2.WYID" +
         FormatQuoted(
             std::string(" WHERE t1.KJYWRID = %d AND t1.SDYF = %q AND t2.") + missing + " IS NULL",
             {jmxx::AgentID(), sdyf});
}

}  // namespace

// Opens the SQL and hands the query to the reader. openFail is the text for SQL that does not
// open; readFail may be null, and then no further text is set.
int32_t TJMXXManager::ReadJMSX(const std::string& sql, const char* openFail, const char* readFail,
                               IPtr<IJMSXItems>& items, IProgressView* progress) {
  IPtr<IDBQuery> query = jmxx::OpenQuery(sql);
  if (!query) {
    Fail(openFail);
    return -1;
  }
  if (DOGetJMSXItemsByQuery(query.Get(), items, progress) == 0) return 0;
  if (readFail) Fail(readFail);
  return -1;
}

// The treaty counterpart of ReadJMSX, with the same meaning of the two texts and of the result.
int32_t TJMXXManager::ReadSSXD(const std::string& sql, const char* openFail, const char* readFail,
                               IPtr<ISSXDItems>& items, IProgressView* progress) {
  IPtr<IDBQuery> query = jmxx::OpenQuery(sql);
  if (!query) {
    Fail(openFail);
    return -1;
  }
  if (DoGetSSXDItemsByQuery(query.Get(), items, progress) == 0) return 0;
  if (readFail) Fail(readFail);
  return -1;
}

// The list is created and emptied before the first check, so each return below leaves the caller
// with a valid list, never with rows of an earlier load.
int32_t TJMXXManager::DoLoadJMSX(TLoadKind kind, const std::string& sdyf, IPtr<IJMSXItems>& items,
                                 const std::string& bblb, IProgressView* progress) {
  if (!items) NewJMSXItems(items);
  items->Clear();
  int32_t result = 0;
  if (!WorkTablesReady(sdyf, false, result)) return result;
  // Filled rows need a stored row, so the inner join suits them. The other two kinds must also
  // show work rows that nothing has been stored for.
  const bool inner = kind == TLoadKind::Filled;
  const rtl::Variant agent(jmxx::AgentID()), tdhy(jmxx::TDHYCode()), month(sdyf);
  // Filled: both codes stored; unfilled: no stored row, or a code left empty.
  auto where = [&](const std::string& a, const std::string& b, const char* op) {
    // The aliases and the operator are SQL text and are concatenated; the values go through the
    // placeholders in the order agent, item code, month. The operator is "<>" for KJSDSJMSXB and
    // "=" for TSHYJMSXB, so no work row falls into both halves.
    std::string w = FormatQuoted(
        " WHERE " + a + ".KJYWRID = %d AND " + a + ".SDXM " + op + " %q AND " + a + ".SDYF = %q",
        {agent, tdhy, month});
    // A row with JMSXDM set and JMXZDM empty is unfilled, not filled. The unfilled test needs
    // IFNULL because a missing stored row gives null, and null = '' is not true in SQL. The two
    // conditions are exact opposites, so together they cover what All returns.
    if (kind == TLoadKind::Filled) w += " AND " + b + ".JMSXDM <> '' AND " + b + ".JMXZDM <> ''";
    if (kind == TLoadKind::UnFilled)
      w += " AND (IFNULL(" + b + ".JMSXDM, '') = '' OR IFNULL(" + b + ".JMXZDM, '') = '')";
    return w;
  };
  std::string sql;
  if (bblb == kReport) {
    sql = ReductionJoin(inner, "KJSDSJMSXB", "t1", "t2") + where("t1", "t2", "<>");
  } else if (bblb == kSpecialReport) {
    sql = ReductionJoin(inner, "TSHYJMSXB", "t1", "t2") + where("t1", "t2", "=");
  } else if (bblb.empty()) {
    // UNION ALL: equal rows of the two branches stay two rows.
    sql = ReductionJoin(inner, "KJSDSJMSXB", "t1", "t2") + where("t1", "t2", "<>") + " UNION ALL " +
          ReductionJoin(inner, "TSHYJMSXB", "t3", "t4") + where("t3", "t4", "=");
  } else {
    // An unknown bblb is not an error: the caller gets 0 and the emptied list.
    return 0;
  }
  return ReadJMSX(sql, "查询减免事项信息失败。", "加载减免事项列表失败。", items, progress);
}

int32_t TJMXXManager::LoadAllJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                  const std::string& bblb, IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadAllJMSX", FErrorInfo.Get(),
                   [&] { return DoLoadJMSX(TLoadKind::All, sdyf, items, bblb, progress); });
}

int32_t TJMXXManager::LoadFilledJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                     const std::string& bblb, IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadFilledJMSX", FErrorInfo.Get(),
                   [&] { return DoLoadJMSX(TLoadKind::Filled, sdyf, items, bblb, progress); });
}

int32_t TJMXXManager::LoadUnFilledJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                       const std::string& bblb, IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadUnFilledJMSX", FErrorInfo.Get(),
                   [&] { return DoLoadJMSX(TLoadKind::UnFilled, sdyf, items, bblb, progress); });
}

// The bblb test comes before the work table check, so a report without treaty rows succeeds with
// an empty list even when the work tables belong to another month. DoLoadJMSX checks the tables
// first.
int32_t TJMXXManager::DoLoadSSXD(TLoadKind kind, const std::string& sdyf, IPtr<ISSXDItems>& items,
                                 const std::string& bblb, IProgressView* progress) {
  if (!items) NewSSXDItems(items);
  items->Clear();
  // Treaty rows belong to the withholding report only.
  if (bblb != kReport && !bblb.empty()) return 0;
  int32_t result = 0;
  if (!WorkTablesReady(sdyf, true, result)) return result;
  // Treaty rows have a single stored table, so one join with fixed aliases is enough. The column
  // names listed here are the ones DoGetSSXDItemsByQuery looks up; a name it does not find would
  // silently read as empty text.
  std::string sql =
      std::string(
          "SELECT t1.*, t2.XDNRDM, t2.SSXDMCJTK, t2.SSXDDM, t2.SSXDTK, "
          "t2.SSXDJMSXDM, t2.SSXDJMXZDM FROM SSXDSXLSB t1 ") +
      (kind == TLoadKind::Filled ? "JOIN" : "LEFT JOIN") +
      " SSXDSXB t2 ON t1.KJYWRID = t2.KJYWRID AND t1.NSRID = t2.NSRID AND t1.SDYF "
      "= t2.SDYF AND t1.SDXM = t2.SDXM AND t1.WYID = t2.FGZXJID" +
      FormatQuoted(" WHERE t1.KJYWRID = %d AND t1.SDYF = %q", {jmxx::AgentID(), sdyf});
  // A stored row without a treaty content is not filled in.
  if (kind == TLoadKind::Filled) sql += " AND t2.XDNRDM <> ''";
  // IFNULL catches both a missing stored row and a stored one whose XDNRDM is null or empty.
  if (kind == TLoadKind::UnFilled) sql += " AND IFNULL(t2.XDNRDM, '') = ''";
  return ReadSSXD(sql, "查询税收协定事项信息失败。", "加载税收协定事项信息失败。", items, progress);
}

int32_t TJMXXManager::LoadAllSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                                  const std::string& bblb, IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadAllSSXD", FErrorInfo.Get(),
                   [&] { return DoLoadSSXD(TLoadKind::All, sdyf, items, bblb, progress); });
}

int32_t TJMXXManager::LoadFilledSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                                     const std::string& bblb, IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadFilledSSXD", FErrorInfo.Get(),
                   [&] { return DoLoadSSXD(TLoadKind::Filled, sdyf, items, bblb, progress); });
}

int32_t TJMXXManager::LoadUnFilledSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                                       const std::string& bblb, IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadUnFilledSSXD", FErrorInfo.Get(),
                   [&] { return DoLoadSSXD(TLoadKind::UnFilled, sdyf, items, bblb, progress); });
}

// ---------------------------------------------------------------- need-delete loads

int32_t TJMXXManager::DoLoadNeedDelJMSX(const char* table, const char* failText,
                                        const std::string& sdyf, IPtr<IJMSXItems>& items,
                                        IProgressView* progress) {
  // No work table check is made here; LoadNeedDelJMSX has to do it first. With tables of another
  // month, the current month's stored rows would all be listed as obsolete.
  if (!items) NewJMSXItems(items);
  items->Clear();
  return ReadJMSX(ObsoleteRows(table, "JMSXLSB", "t2.JMSE", "JMSE", sdyf), failText, nullptr, items,
                  progress);
}

int32_t TJMXXManager::DOLoadNeedDelJMSX_KJSDSBGB(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                                 IProgressView* progress) {
  return DoLoadNeedDelJMSX("KJSDSJMSXB", "加载扣缴所得税减免事项失败", sdyf, items, progress);
}

int32_t TJMXXManager::DOLoadNeedDelJMSX_TDHY(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                             IProgressView* progress) {
  return DoLoadNeedDelJMSX("TSHYJMSXB", "加载特殊行业减免事项失败", sdyf, items, progress);
}

// Collects stored reductions whose detail record is gone or no longer carries a reduction. Either
// report code reads its own table; any other bblb, the empty one included, reads both.
int32_t TJMXXManager::LoadNeedDelJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                      const std::string& bblb, IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadNeedDelJMSX", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) NewJMSXItems(items);
    items->Clear();
    int32_t result = 0;
    if (!WorkTablesReady(sdyf, false, result)) return result;
    if (bblb == kReport) return DOLoadNeedDelJMSX_KJSDSBGB(sdyf, items, progress);
    if (bblb == kSpecialReport) return DOLoadNeedDelJMSX_TDHY(sdyf, items, progress);
    if (DOLoadNeedDelJMSX_KJSDSBGB(sdyf, items, progress) != 0) return -1;
    // The second table needs a list of its own because each load empties its list first. Reading
    // into items would discard the rows just loaded from KJSDSJMSXB.
    IPtr<IJMSXItems> special;
    if (DOLoadNeedDelJMSX_TDHY(sdyf, special, progress) != 0) return -1;
    items->AddItems(special.Get());
    return 0;
  });
}

int32_t TJMXXManager::LoadNeedDelSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                                      const std::string& bblb, IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadNeedDelSSXD", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) NewSSXDItems(items);
    items->Clear();
    if (bblb != kReport && !bblb.empty()) return 0;
    int32_t result = 0;
    if (!WorkTablesReady(sdyf, true, result)) return result;
    // SL serves as the null marker for unmatched rows. YNSSDE and SL are selected because the
    // shared reader asks for both when it computes JMSE.
    return ReadSSXD(ObsoleteRows("SSXDSXB", "SSXDSXLSB", "t2.YNSSDE, t2.SL", "SL", sdyf),
                    "加载税收协定事项失败。", nullptr, items, progress);
  });
}

// The loads run one after the other and the first failure ends the call. If the reductions fail,
// ssxdItems is left as the caller passed it; if the treaty load fails, jmsxItems is already
// filled.
int32_t TJMXXManager::LoadAllData(const std::string& sdyf, IPtr<IJMSXItems>& jmsxItems,
                                  IPtr<ISSXDItems>& ssxdItems, const std::string& bblb,
                                  IProgressView* progress) {
  return GuardedOp("TJMXXManager.LoadAllData", FErrorInfo.Get(), [&]() -> int32_t {
    if (LoadAllJMSX(sdyf, jmsxItems, bblb, progress) != 0) return -1;
    if (LoadAllSSXD(sdyf, ssxdItems, bblb, progress) != 0) return -1;
    return 0;
  });
}

// ---------------------------------------------------------------- unit

namespace {

// The class is registered under the interface's GUID, so clients ask for IJMXXManager and need not
// know the implementing class. JMXXMgrImplFinal must use the same GUID to remove it.
void JMXXMgrImplInit() {
  RegisterServiceClassByGUID(IJMXXManager::IID, &TJMXXManager::ClassInfo);
}

void JMXXMgrImplFinal() {
  UnregisterServiceClassByGUID(IJMXXManager::IID);
}

}  // namespace

// Only queues the two procedures; the registration itself happens when the init procedures run.
void JMXXMgrImplUnitLoad() {
  AddInitProc(JMXXMgrImplInit);
  AddFinalProc(JMXXMgrImplFinal);
}

}  // namespace tax
