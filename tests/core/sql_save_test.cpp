// The INSERT, UPDATE and DELETE of a save and the binding of one item: the
// exact statements, the change table, a row of every column type written,
// changed and removed on SQLite, and the refusals.
#include "rtl/Text.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

// Fixture for tests that call the manager's SQL and binding methods directly. gtest builds a new
// fixture object for each test, so cache starts empty every time and then lives through all the
// Run calls of that test.
class SaveSQLTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    InitManager();
  }
  // A new command for sql, prepared once as a save prepares its statements.
  IPtr<IDBCommand> Command(const std::string& sql) {
    IPtr<IDBCommand> command;
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void; the
    // helpers below follow the same rule.
    EXPECT_EQ(host->Database()->NewCommand(true, command), 0);
    command->SetSQL(sql);
    EXPECT_TRUE(command->SetPrepared(true)) << command->GetErrorText();
    return command;
  }
  // Binds item to command under its save type and runs it; rows changed.
  int32_t Run(IDBCommand* command, ITaxItem* item, const std::string& saveType) {
    // The binding picks the kind of statement from this tag, so it must be set before
    // DoSetSQLParams, and it must match the SQL of command. The tag stays on the item afterwards.
    item->SetTagValue("SAVETYPE", saveType);
    std::string extra, errorLine;
    EXPECT_EQ(impl->DoSetSQLParams(command, item, cache, extra, errorLine), 0) << ErrorText();
    EXPECT_TRUE(command->Execute()) << command->GetErrorText();
    return command->RowsAffected();
  }
  // The member pointer lets one helper build the insert, update and delete texts, which share a
  // signature. params selects the target table: empty gives TESTMXB, "SAVEBG=1;" gives TESTMXBBG.
  std::string Statement(int32_t (TTaxItemManager::*make)(std::string&, const std::string&),
                        const std::string& params = "") {
    std::string sql;
    EXPECT_EQ((impl->*make)(sql, params), 0) << ErrorText();
    return sql;
  }
  // Sets no KJYWRID, SDXM, SDYF, KJYF, LRYF or CBBZ, though the row test expects 1, 0101, 202403,
  // 202404, 202403 and 0 for them. Changing NewItem or the manager's set-up can therefore break
  // that expectation.
  IPtr<ITaxItem> FullItem() {
    IPtr<ITaxItem> item = NewItem();
    item->SetNSRID("N1");
    item->SetXM("O'Brien");
    item->SetZZLX("201");
    item->SetSRE(rtl::Currency::Parse("1234.56"));
    item->SetSRE_CJ(rtl::Currency::Parse("5000"));
    item->SetSJYNSE(rtl::Currency::Parse("45.5"));
    item->SetSL(rtl::Currency::Parse("3"));
    item->SetGZFDBL(0.25);
    item->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
    item->SetZZRQ(rtl::EncodeDate(2024, 3, 31));
    item->SetSKFDFS(2);
    TTestItem* t = ItemObject(item.Get());
    t->FCGYFS = 13;
    t->FSFBZ = true;
    // Day and time of day add up to one value, stored as "2024-03-05 08:30:00"; the next field has
    // a time only and is stored as "17:45:10".
    t->FLRSJ = rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(8, 30, 0, 0);
    t->FDKSJ = rtl::EncodeTime(17, 45, 10, 0);
    return item;
  }
  TSaveParams cache;
};

// Each parameter is the column name behind a one-letter prefix that follows the column's type: s
// for texts, m for amounts, f for SL and GZFDBL, d for dates, i for integers, o for the flag SFBZ,
// c for date with time, t for time alone.
const char* kInsert =
    "INSERT INTO TESTMXB(KJYWRID, NSRID, SDXM, SDYF, KJYF, XM, ZZLX, GJ, SRE, SRE_CJ, SJYNSE, SL, "
    "GZFDBL, QSRQ, ZZRQ, SKFDFS, CGYFS, SFBZ, LRSJ, DKSJ, LRYF, CBBZ) VALUES(:iKJYWRID, :sNSRID, "
    ":sSDXM, :sSDYF, :sKJYF, :sXM, :sZZLX, :sGJ, :mSRE, :mSRE_CJ, :mSJYNSE, :fSL, :fGZFDBL, "
    ":dQSRQ, :dZZRQ, :iSKFDFS, :iCGYFS, :oSFBZ, :cLRSJ, :tDKSJ, :sLRYF, :iCBBZ)";
// Every inserted column except the four in kKeys: an update finds its row by those and never
// rewrites them.
const char* kSets =
    "KJYF=:sKJYF, XM=:sXM, ZZLX=:sZZLX, GJ=:sGJ, SRE=:mSRE, SRE_CJ=:mSRE_CJ, SJYNSE=:mSJYNSE, "
    "SL=:fSL, GZFDBL=:fGZFDBL, QSRQ=:dQSRQ, ZZRQ=:dZZRQ, SKFDFS=:iSKFDFS, CGYFS=:iCGYFS, "
    "SFBZ=:oSFBZ, LRSJ=:cLRSJ, DKSJ=:tDKSJ, LRYF=:sLRYF, CBBZ=:iCBBZ";
// The leading 1=1 lets each key, the first included, be added as " and X=:x". The space at the end
// belongs to the expected text.
const char* kKeys =
    "WHERE 1=1 and KJYWRID=:iKJYWRID and NSRID=:sNSRID and SDXM=:sSDXM and SDYF=:sSDYF ";

TEST_F(SaveSQLTest, StatementsOfTheConfiguration) {
  EXPECT_EQ(Statement(&TTaxItemManager::DoGetInsertSQL), kInsert);
  EXPECT_EQ(Statement(&TTaxItemManager::DoGetUpdateSQL),
            std::string("UPDATE TESTMXB SET ") + kSets + " " + kKeys);
  EXPECT_EQ(Statement(&TTaxItemManager::DoGetDeleteSQL), std::string("DELETE FROM TESTMXB ") + kKeys);

  // The change table, with the column only it has.
  std::string insertBG = kInsert;
  // Each length is that of the text searched for. The first "CBBZ)" closes the column list, and
  // the colon in ":iCBBZ)" leads to the VALUES list, so each XZCS lands at the end of its own
  // list.
  insertBG.replace(insertBG.find("TESTMXB"), 7, "TESTMXBBG");
  insertBG.replace(insertBG.find("CBBZ)"), 5, "CBBZ, XZCS)");
  insertBG.replace(insertBG.find(":iCBBZ)"), 7, ":iCBBZ, :iXZCS)");
  EXPECT_EQ(Statement(&TTaxItemManager::DoGetInsertSQL, "SAVEBG=1;"), insertBG);
  // XZCS joins the SET part and not the keys, so an update of the change table writes the revision
  // instead of matching on it.
  EXPECT_EQ(Statement(&TTaxItemManager::DoGetUpdateSQL, "SAVEBG=1;"),
            std::string("UPDATE TESTMXBBG SET ") + kSets + ", XZCS=:iXZCS " + kKeys);
}

TEST_F(SaveSQLTest, ARowOfEveryTypeIsWrittenChangedAndRemoved) {
  IPtr<IDBCommand> insert = Command(Statement(&TTaxItemManager::DoGetInsertSQL));
  IPtr<IDBCommand> update = Command(Statement(&TTaxItemManager::DoGetUpdateSQL));
  IPtr<IDBCommand> remove = Command(Statement(&TTaxItemManager::DoGetDeleteSQL));
  IPtr<ITaxItem> item = FullItem();
  ASSERT_EQ(Run(insert.Get(), item.Get(), "INSERT"), 1);

  // In SQLite, || gives NULL as soon as one operand is NULL, so a single column stored as NULL
  // would lose the whole text. typeof(SL) shows that the rate 3 is kept as a real, hence "3.0",
  // while the amount 5000 reads back without decimals.
  const std::string row =
      "SELECT KJYWRID||'|'||NSRID||'|'||SDXM||'|'||SDYF||'|'||KJYF||'|'||XM||'|'||ZZLX||'|'||GJ"
      "||'|'||SRE||'|'||SRE_CJ||'|'||SJYNSE||'|'||SL||'|'||typeof(SL)||'|'||GZFDBL||'|'||QSRQ"
      "||'|'||ZZRQ||'|'||SKFDFS||'|'||CGYFS||'|'||SFBZ||'|'||LRSJ||'|'||DKSJ||'|'||LRYF"
      "||'|'||CBBZ FROM TESTMXB";
  // GJ comes from the taxpayer, of which the item has none: an empty text.
  EXPECT_EQ(Scalar(row),
            "1|N1|0101|202403|202404|O'Brien|201||1234.56|5000|45.5|3.0|real|0.25|2024-03-01|"
            "2024-03-31|2|13|1|2024-03-05 08:30:00|17:45:10|202403|0");

  // The same cache binds the next item through the property positions it found.
  IPtr<ITaxItem> second = FullItem();
  // NSRID is a key column, so this row stays apart from N1 when the update and delete below run.
  second->SetNSRID("N2");
  second->SetSL(rtl::Currency::Parse("2.5"));
  ASSERT_EQ(Run(insert.Get(), second.Get(), "INSERT"), 1);
  // 2.5 and not the first item's 3 shows that the cache keeps where to read, not what was read.
  EXPECT_EQ(Scalar("SELECT SL FROM TESTMXB WHERE NSRID='N2'"), "2.5");

  // Only non-key values change, so the WHERE still finds the row inserted above.
  item->SetSRE(rtl::Currency::Parse("2000"));
  item->SetXM("李四");
  EXPECT_EQ(Run(update.Get(), item.Get(), "UPDATE"), 1);
  EXPECT_EQ(Scalar("SELECT SRE||'|'||XM FROM TESTMXB WHERE NSRID='N1'"), "2000|李四");
  EXPECT_EQ(Scalar("SELECT SRE FROM TESTMXB WHERE NSRID='N2'"), "1234.56");

  EXPECT_EQ(Run(remove.Get(), item.Get(), "DELETE"), 1);
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID) FROM TESTMXB"), "N2");
}

// A host whose parameters have SetValue only: a command that hands out its
// parameters behind objects without the typed setters.
class TPlainParam : public TInterfacedObject, public virtual IDBParam {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  std::string GetName() override { return inner->GetName(); }
  void SetDataType(int32_t fieldType) override { inner->SetDataType(fieldType); }
  int32_t GetDataType() override { return inner->GetDataType(); }
  void SetValue(const rtl::Variant& value) override { inner->SetValue(value); }
  void SetNull() override { inner->SetNull(); }
  rtl::Variant GetValue() override { return inner->GetValue(); }
  // The real parameter; values set on the wrapper land here, which is why Execute of the wrapped
  // command sees them.
  IPtr<IDBParam> inner;
};
const TClassInfo TPlainParam::ClassInfo =
    MakeClassInfo<TPlainParam, TInterfacedObject, IDBParam>("TPlainParam");

class TPlainParamList : public TInterfacedObject, public virtual IDBParamList {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  int32_t Count() override { return static_cast<int32_t>(params.size()); }
  bool GetItem(int32_t index, IPtr<IDBParam>& param) override {
    param = nullptr;
    if (index < 0 || index >= Count()) return false;
    param = params[static_cast<size_t>(index)];
    return true;
  }
  // Compares names exactly, case included, and leaves param null when nothing matches.
  bool FindParam(const std::string& name, IPtr<IDBParam>& param) override {
    param = nullptr;
    for (const IPtr<IDBParam>& p : params)
      if (p->GetName() == name) param = p;
    return static_cast<bool>(param);
  }
  std::vector<IPtr<IDBParam>> params;
};
const TClassInfo TPlainParamList::ClassInfo =
    MakeClassInfo<TPlainParamList, TInterfacedObject, IDBParamList>("TPlainParamList");

class TPlainCommand : public TInterfacedObject, public virtual IDBCommand {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void SetSQL(const std::string& sql) override { inner->SetSQL(sql); }
  std::string GetSQL() override { return inner->GetSQL(); }
  bool SetPrepared(bool prepared) override { return inner->SetPrepared(prepared); }
  bool GetPrepared() override { return inner->GetPrepared(); }
  // Wraps the real parameters on the first call and hands out the same list afterwards, so the SQL
  // must be set before that call. When the inner command fails, list stays null and the next call
  // tries again.
  int32_t GetParams(IPtr<IDBParamList>& params) override {
    if (!list) {
      IPtr<IDBParamList> real;
      if (inner->GetParams(real) != 0) return -1;
      list = New<TPlainParamList, TPlainParamList>();
      for (int32_t i = 0; i < real->Count(); ++i) {
        IPtr<TPlainParam> p = New<TPlainParam, TPlainParam>();
        real->GetItem(i, p->inner);
        list->params.push_back(p);
      }
    }
    params = list;
    return 0;
  }
  bool Execute() override { return inner->Execute(); }
  bool ExecSQL(const std::string& sql) override { return inner->ExecSQL(sql); }
  int32_t RowsAffected() override { return inner->RowsAffected(); }
  std::string GetErrorText() override { return inner->GetErrorText(); }
  IPtr<IDBCommand> inner;
  IPtr<TPlainParamList> list;
};
const TClassInfo TPlainCommand::ClassInfo =
    MakeClassInfo<TPlainCommand, TInterfacedObject, IDBCommand>("TPlainCommand");

// Our host's parameters take typed values; through a host without them the
// save binds by SetValue: every column stores the same value with the same
// storage class, for a full item and for one with empty texts, no dates
// and negative four-decimal amounts.
TEST_F(SaveSQLTest, AHostWithoutTypedParametersStoresTheSameRows) {
  const std::string sql = Statement(&TTaxItemManager::DoGetInsertSQL);
  IPtr<IDBCommand> typed = Command(sql);
  IPtr<IDBParamList> params;
  IPtr<IDBParam> first;
  ASSERT_EQ(typed->GetParams(params), 0);
  ASSERT_TRUE(params->GetItem(0, first));
  // Guards the premise: if our own parameters lacked the typed interface, both commands would bind
  // by SetValue and the comparison would prove nothing.
  ASSERT_TRUE(Supports<IDBTypedParam>(first));
  IPtr<TPlainCommand> plain = New<TPlainCommand, TPlainCommand>();
  plain->inner = Command(sql);

  IPtr<ITaxItem> sparse = NewItem();
  // The smallest negative step of four decimals, then a large amount using all four, to show lost
  // digits or signs on either path.
  sparse->SetSRE(rtl::Currency::Parse("-0.0001"));
  sparse->SetSJYNSE(rtl::Currency::Parse("-999999999.9999"));
  // 0.1 has no exact binary form, so a detour through text or rounding on one path could show up
  // as a different stored value.
  sparse->SetGZFDBL(0.1);
  const std::vector<IPtr<ITaxItem>> items = {FullItem(), sparse};
  // Column names come from the table itself, so a column added to TESTMXB is compared without a
  // change here.
  const std::string columns = Scalar("SELECT group_concat(name) FROM pragma_table_info('TESTMXB')");
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    // The join below counts on exactly two rows, one from each command.
    Exec("DELETE FROM TESTMXB");
    ASSERT_EQ(Run(typed.Get(), items[i].Get(), "INSERT"), 1);
    ASSERT_EQ(Run(plain.Get(), items[i].Get(), "INSERT"), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM TESTMXB"), "2");
    for (const std::string& column : rtl::Split(columns, ',')) {
      // ID is not among the columns the insert binds.
      if (column == "ID") continue;
      // With two rows, a.ROWID < b.ROWID leaves one pair, so the count is 1 when the column agrees
      // and 0 when it differs. IS also matches NULL with NULL, where = would drop the pair, and
      // typeof tells 5 from 5.0, which compare as equal.
      EXPECT_EQ(Scalar("SELECT count(*) FROM TESTMXB a, TESTMXB b WHERE a.ROWID < b.ROWID AND a." +
                       column + " IS b." + column + " AND typeof(a." + column + ")=typeof(b." +
                       column + ")"),
                "1")
          << column;
    }
  }
}

TEST_F(SaveSQLTest, ChangeTableTakesTheItemsRevision) {
  IPtr<IDBCommand> insert = Command(Statement(&TTaxItemManager::DoGetInsertSQL, "SAVEBG=1;"));
  IPtr<ITaxItem> item = FullItem();
  static_cast<TTaxItem*>(ItemObject(item.Get()))->SetXZCS(2);
  ASSERT_EQ(Run(insert.Get(), item.Get(), "INSERT"), 1);
  EXPECT_EQ(Scalar("SELECT NSRID||'|'||XZCS FROM TESTMXBBG"), "N1|2");
}

TEST_F(SaveSQLTest, BindingRefusals) {
  IPtr<IDBCommand> insert = Command(Statement(&TTaxItemManager::DoGetInsertSQL));
  IPtr<ITaxItem> item = FullItem();
  std::string extra, errorLine;
  item->SetTagValue("SAVETYPE", "MERGE");
  EXPECT_EQ(impl->DoSetSQLParams(insert.Get(), item.Get(), cache, extra, errorLine), -1);
  EXPECT_EQ(ErrorCode(), 2002051);
  EXPECT_EQ(ErrorText(), "设置保存参数出错：不支持的操作类型[MERGE]！");
  // Back to a supported type, so that the missing command is the only reason left for a refusal.
  item->SetTagValue("SAVETYPE", "INSERT");
  EXPECT_EQ(impl->DoSetSQLParams(nullptr, item.Get(), cache, extra, errorLine), -1);
  EXPECT_EQ(ErrorCode(), 2002006);
  EXPECT_EQ(ErrorText(), "设置数据集参数时出错：数据集未创建！");
  // Neither refusal may leave a half-filled entry that a later insert would take as found.
  EXPECT_TRUE(cache.Insert.empty());
}

// A configuration without key columns would address every row of the table:
// UPDATE and DELETE refuse it before any item is bound.
TEST_F(SaveSQLTest, StatementsWithoutKeyOrFieldsAreRefused) {
  IPtr<IColumnInfos> columns;
  mgr->GetColumnInfos(columns);
  // Replaces the manager's column configuration with the given field and key pairs; calling it
  // again starts from an empty list.
  auto configure = [&](std::initializer_list<std::pair<const char*, bool>> fields) {
    columns->Clear();
    for (const auto& [field, key] : fields) {
      IPtr<IColumnInfo> column;
      columns->NewColumn(column);
      column->SetCaption(field);
      column->SetFieldName(field);
      column->SetIsKey(key);
      mgr->AddColumnInfo(column.Get());
    }
  };
  struct Case {
    int32_t (TTaxItemManager::*make)(std::string&, const std::string&);
    std::string text;
  };
  configure({{"NSRID", false}, {"XM", false}});
  for (const Case& c : {Case{&TTaxItemManager::DoGetUpdateSQL, "组织更新数据的SQL出错：没有关键字段！"},
                        Case{&TTaxItemManager::DoGetDeleteSQL, "组织删除数据的SQL出错：没有关键字段！"}}) {
    // Filled beforehand to show that a refusal empties the output, so no caller can run an old
    // statement.
    std::string sql = "stale";
    EXPECT_EQ((impl->*c.make)(sql, ""), -1);
    EXPECT_EQ(sql, "");
    EXPECT_EQ(ErrorCode(), 2002005);
    EXPECT_EQ(ErrorText(), c.text);
  }
  // Only keys: nothing to set.
  configure({{"NSRID", true}});
  std::string sql;
  EXPECT_EQ(impl->DoGetUpdateSQL(sql, ""), -1);
  EXPECT_EQ(ErrorText(), "组织更新数据的SQL出错：没有更新字段！");
  // The same configuration is enough for a delete, which needs keys but no fields to set.
  EXPECT_EQ(impl->DoGetDeleteSQL(sql, ""), 0);
  EXPECT_EQ(sql, "DELETE FROM TESTMXB WHERE 1=1 and NSRID=:sNSRID ");
}

// Each statement reaches the debug log under its kind.
class LoggedSQLTest : public SaveSQLTest {
 protected:
  bool Trace() const override { return true; }
};

TEST_F(LoggedSQLTest, StatementsAreLoggedUnderTheirKind) {
  IPtr<ITaxQueryCondition> cond;
  mgr->NewQueryCondition(cond);
  std::string load;
  // Called directly because its signature does not fit the member pointer Statement takes.
  ASSERT_EQ(impl->DoGetLoadSQL(load, "", cond.Get(), false), 0);
  const std::string insert = Statement(&TTaxItemManager::DoGetInsertSQL);
  const std::string update = Statement(&TTaxItemManager::DoGetUpdateSQL);
  const std::string remove = Statement(&TTaxItemManager::DoGetDeleteSQL);
  const std::string log = LogText();
  for (const std::string& line :
       {"查询SQL:" + load, "新增SQL:" + insert, "更新SQL:" + update, "删除SQL:" + remove})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace tax::testing

namespace tax::testing {
namespace {

// Money and proportions are stored with the four decimals the item holds,
// not the two decimals of their display texts; a NULL column read back
// leaves the item's value alone instead of failing the row.
TEST_F(SaveSQLTest, FourDecimalsAreStoredAndNullColumnsLoad) {
  IPtr<IDBCommand> insert = Command(Statement(&TTaxItemManager::DoGetInsertSQL));
  IPtr<ITaxItem> item = FullItem();
  item->SetSRE(rtl::Currency::Parse("1234.5678"));
  item->SetGZFDBL(0.125);
  ASSERT_EQ(Run(insert.Get(), item.Get(), "INSERT"), 1);
  EXPECT_EQ(Scalar("SELECT SRE||'|'||GZFDBL FROM TESTMXB WHERE NSRID='N1'"), "1234.5678|0.125");

  // SRE keeps its value, so loading it after the two NULL columns shows that the row is still read
  // to its end.
  Exec("UPDATE TESTMXB SET SKFDFS=NULL, QSRQ=NULL WHERE NSRID='N1'");
  IPtr<IDBQuery> query;
  ASSERT_EQ(host->Database()->NewQuery(false, query), 0);
  ASSERT_TRUE(query->OpenSQL("SELECT SKFDFS, QSRQ, SRE FROM TESTMXB WHERE NSRID='N1'"));
  IPtr<ITaxItem> loaded = NewItem();
  // 3 differs from the 2 that was saved, so finding 3 afterwards means the item's own value
  // survived.
  loaded->SetSKFDFS(3);
  TLoadProps map(TTestItem::Props(), static_cast<int32_t>(TTestItem::Props()->size()));
  map.SetFieldCount(3);
  // Field positions must follow the column order of the SELECT above.
  map.SetField(0, "SKFDFS");
  map.SetField(1, "QSRQ");
  map.SetField(2, "SRE");
  for (int32_t c = 0; c < 3; ++c) map.CopyField(c, loaded.Get(), query.Get());
  EXPECT_EQ(loaded->GetSKFDFS(), 3);
  EXPECT_EQ(loaded->GetSRE(), rtl::Currency::Parse("1234.5678"));
}

}  // namespace
}  // namespace tax::testing
