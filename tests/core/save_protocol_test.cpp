// The save protocol of a manager on the real host: list saves of every type,
// the save log's bytes, items that fail in the database or in the after-save
// hook, the transaction (own or the caller's), the fast mode of large saves
// and what a rolled-back save gives back to the items.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "core/f_TaxPublic.h"
#include "frame/f_DBIntf.h"
#include "frame/f_ProgressImpl.h"
#include "host/global/GlobalAccess.h"
#include "rtl/Text.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

// The test category with hooks a test can steer: it records the database's
// speed settings while a save runs and can refuse items after they were
// written, or the whole save at its end.
class TSaveTestManager : public TTestManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int32_t DoBeforeSaveObjects(IPtr<IDBCommand>& current, IDBCommand* insertCommand,
                              IDBCommand* updateCommand, IDBCommand* deleteCommand,
                              ITaxItems* items, const std::string& saveParams,
                              IProgressView* progress) override {
    ++BeforeSaves;
    if (OnBeforeSave) OnBeforeSave();
    return TTestManager::DoBeforeSaveObjects(current, insertCommand, updateCommand,
                                             deleteCommand, items, saveParams, progress);
  }
  int32_t DoAfterSaveObject(int32_t result, IPtr<IDBCommand>& current, ITaxItem* item,
                            const std::string& saveParams, IProgressView* progress) override {
    int32_t r = TTestManager::DoAfterSaveObject(result, current, item, saveParams, progress);
    if (r == 0 && AfterItem) r = AfterItem(item);
    return r;
  }
  int32_t DoAfterSaveObjects(int32_t result, IPtr<IDBCommand>& current, ITaxItems* items,
                             const std::string& saveParams, IProgressView* progress) override {
    ++AfterSaves;
    int32_t r = TTestManager::DoAfterSaveObjects(result, current, items, saveParams, progress);
    if (r == 0 && FailAtEnd) {
      FErrorInfo->SetError(1, "整体保存被拒绝");
      return -1;
    }
    return r;
  }

  std::function<void()> OnBeforeSave;
  std::function<int32_t(ITaxItem*)> AfterItem;
  bool FailAtEnd = false;
  int BeforeSaves = 0;
  int AfterSaves = 0;
  using TTaxItemManager::FErrorInfo;
};

const TClassInfo TSaveTestManager::ClassInfo =
    MakeClassInfo<TSaveTestManager, TTestManager>("TSaveTestManager");

const std::string kRule(51, '=');

class SaveProtocolTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    mgr = New<ITaxItemManager, TSaveTestManager>();
    impl = static_cast<TTestManager*>(TBusinessObject::FromInterface(mgr.Get()));
    save = static_cast<TSaveTestManager*>(impl);
    SetConfig("UseFastSave", "0");
  }

  void SetConfig(const std::string& name, const std::string& value) {
    std::string error;
    ASSERT_EQ(host->Session().Config().SetValue(name, value, error), 0) << error;
  }

  IPtr<ITaxItem> Item(const std::string& nsrid, const std::string& xm, const char* sre = "100") {
    IPtr<ITaxItem> item = NewItem();
    item->SetNSRID(nsrid);
    item->SetXM(xm);
    item->SetSRE(rtl::Currency::Parse(sre));
    return item;
  }
  IPtr<ITaxItems> List(std::initializer_list<IPtr<ITaxItem>> items) {
    IPtr<ITaxItems> list = New<ITaxItems, TTaxItems>();
    for (const IPtr<ITaxItem>& item : items) list->AddTaxItem(item.Get());
    return list;
  }
  IPtr<ITaxItems> ManyItems(int n) {
    IPtr<ITaxItems> list = New<ITaxItems, TTaxItems>();
    for (int i = 0; i < n; ++i) list->AddTaxItem(Item("M" + std::to_string(i), "批量").Get());
    return list;
  }
  int32_t Save(ITaxItems* items, const std::string& params) {
    return mgr->SaveObjects(items, params, nullptr);
  }
  std::string Tag(ITaxItem* item, const std::string& name) {
    if (item->IndexOfTagName(name) == 0) return "<absent>";
    std::string value;
    item->GetTagValue(name, value);
    return value;
  }
  // STATE|SAVERESULT|EDITSTATE|SAVETYPE of an item.
  std::string SaveTags(ITaxItem* item) {
    return Tag(item, "STATE") + "|" + Tag(item, "SAVERESULT") + "|" + Tag(item, "EDITSTATE") +
           "|" + Tag(item, "SAVETYPE");
  }
  std::string Rows() {
    return Scalar("SELECT ifnull(group_concat(NSRID||':'||SRE, ','), '') FROM "
                  "(SELECT NSRID, SRE FROM TESTMXB ORDER BY NSRID)");
  }
  // The save log the error object names: its raw bytes.
  std::string LogBytes() {
    EXPECT_EQ(ErrorCode(), 2);
    std::ifstream in(ErrorText(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::string LogUtf8() { return rtl::FromCP936(LogBytes()); }
  std::string Summary(int n, int inserted, int updated, int deleted) {
    return kRule + "\r\n共处理[" + std::to_string(n) + "]条信息，其中新增[" +
           std::to_string(inserted) + "]条，修改[" + std::to_string(updated) + "]条，删除[" +
           std::to_string(deleted) + "]条。\r\n" + kRule + "\r\n";
  }
  std::string ReportChanged() {
    return Scalar("SELECT SJBGBZ FROM SBZB WHERE KJYWRID=1 AND SDYF='202403' AND BBLB='SB0603'");
  }
  void RefuseInDatabase(const char* event, const char* nsrid) {
    const char* row = std::string(event) == "INSERT" ? "NEW" : "OLD";
    Exec(std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event +
         " ON TESTMXB WHEN " + row + ".NSRID='" + nsrid + "' BEGIN SELECT RAISE(ABORT, 'refused " +
         nsrid + "'); END");
  }

  TSaveTestManager* save = nullptr;
};

TEST_F(SaveProtocolTest, ListSavesWriteMarkAndCountTheItems) {
  IPtr<ITaxItem> a = Item("N1", "张一"), b = Item("N2", "李二"), c = Item("N3", "王三");
  IPtr<ITaxItems> all = List({a, b, c});
  ASSERT_EQ(Save(all.Get(), "SAVETYPE=INSERT;"), 0) << ErrorText();
  EXPECT_EQ(Rows(), "N1:100,N2:100,N3:100");
  for (ITaxItem* item : {a.Get(), b.Get(), c.Get()}) EXPECT_EQ(SaveTags(item), "0|1|0|INSERT");
  EXPECT_NE(LogUtf8().find(Summary(3, 3, 0, 0)), std::string::npos);
  EXPECT_EQ(ReportChanged(), "1");
  EXPECT_FALSE(host->Database()->InTransaction());

  b->SetSRE(rtl::Currency::Parse("250.5"));
  IPtr<ITaxItems> second = List({b});
  ASSERT_EQ(Save(second.Get(), "SAVETYPE=UPDATE;"), 0) << ErrorText();
  EXPECT_EQ(Rows(), "N1:100,N2:250.5,N3:100");
  EXPECT_EQ(SaveTags(b.Get()), "0|1|0|UPDATE");
  EXPECT_NE(LogUtf8().find(Summary(1, 0, 1, 0)), std::string::npos);

  IPtr<ITaxItems> gone = List({a, c});
  ASSERT_EQ(Save(gone.Get(), "SAVETYPE=DELETE;"), 0) << ErrorText();
  EXPECT_EQ(Rows(), "N2:250.5");
  EXPECT_NE(LogUtf8().find(Summary(2, 0, 0, 2)), std::string::npos);
}

// A caller's view, built on the module's own silent one, that keeps the
// texts it is given.
class TTextView : public TDefaultProgressView {
 public:
  void SetText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

TEST_F(SaveProtocolTest, ACallersViewIsToldWhichItemIsBeingSaved) {
  IPtr<ITaxItems> all = List({Item("N1", "张一"), Item("N2", "李二")});
  IPtr<IProgressView> view = New<IProgressView, TTextView>();
  ASSERT_EQ(mgr->SaveObjects(all.Get(), "SAVETYPE=INSERT;", view.Get()), 0) << ErrorText();
  EXPECT_EQ(dynamic_cast<TTextView*>(view.Get())->texts,
            (std::vector<std::string>{"正在保存[1/2]，请稍等", "正在保存[2/2]，请稍等"}));
}

// An UPDATE or DELETE that finds no stored row (another process deleted it
// since it was loaded) changed nothing: that item fails, it is not counted.
TEST_F(SaveProtocolTest, AnUpdateOrDeleteOfARowNoLongerStoredFailsThatItem) {
  IPtr<ITaxItem> a = Item("N1", "张一"), b = Item("N2", "李二");
  ASSERT_EQ(Save(List({a, b}).Get(), "SAVETYPE=INSERT;"), 0) << ErrorText();
  Exec("DELETE FROM TESTMXB WHERE NSRID = 'N2'");
  a->SetSRE(rtl::Currency::Parse("300"));
  b->SetSRE(rtl::Currency::Parse("400"));
  ASSERT_EQ(Save(List({a, b}).Get(), "SAVETYPE=UPDATE;"), 0) << ErrorText();
  EXPECT_EQ(Rows(), "N1:300");
  EXPECT_NE(LogUtf8().find("纳税人[李二]：更新出错:数据库中已没有这条记录"), std::string::npos)
      << LogUtf8();
  EXPECT_NE(LogUtf8().find(Summary(2, 0, 1, 0)), std::string::npos) << LogUtf8();
  // Nothing left to delete: the save fails as a whole.
  EXPECT_EQ(Save(List({b}).Get(), "SAVETYPE=DELETE;"), -1);
  EXPECT_NE(LogUtf8().find("删除出错:数据库中已没有这条记录"), std::string::npos) << LogUtf8();
  EXPECT_EQ(Rows(), "N1:300");
}

// The log is code page 936 with CRLF line breaks: the head, an empty line,
// each refused item's line, the summary between rules of 51 "=".
TEST_F(SaveProtocolTest, SaveLogBytes) {
  InitManager();
  save->AfterItem = [this](ITaxItem* item) -> int32_t {
    if (item->GetNSRID() != "N2") return 0;
    save->FErrorInfo->SetError(1, "拒绝保存[李二]");
    return -1;
  };
  IPtr<ITaxItems> items = List({Item("N1", "张一"), Item("N2", "李二")});
  ASSERT_EQ(Save(items.Get(), "SAVETYPE=INSERT;"), 0) << ErrorText();
  const std::string expected = kRule + "\r\n测试明细 保存信息\r\n" + kRule + "\r\n" +
                               "\r\n拒绝保存[李二]" + "\r\n" + Summary(2, 1, 0, 0);
  const std::string path = ErrorText();
  const std::string bytes = LogBytes();
  EXPECT_EQ(bytes, rtl::ToCP936(expected));
  // "保存信息" in code page 936, not in UTF-8.
  EXPECT_NE(bytes.find("\xB1\xA3\xB4\xE6\xD0\xC5\xCF\xA2"), std::string::npos);
  EXPECT_EQ(path.substr(path.size() - 5), ".~tmp");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Without a refusal the summary follows the head after one empty line.
  save->AfterItem = nullptr;
  IPtr<ITaxItems> clean = List({Item("N3", "王三")});
  ASSERT_EQ(Save(clean.Get(), "SAVETYPE=INSERT;"), 0) << ErrorText();
  EXPECT_EQ(LogUtf8(), kRule + "\r\n测试明细 保存信息\r\n" + kRule + "\r\n\r\n" + Summary(1, 1, 0, 0));
}

TEST_F(SaveProtocolTest, AnItemFailingInTheDatabaseDoesNotStopTheList) {
  IPtr<ITaxItem> a = Item("N1", "张一"), b = Item("N2", "李二"), c = Item("N3", "王三");
  IPtr<ITaxItems> all = List({a, b, c});
  ASSERT_EQ(Save(all.Get(), "SAVETYPE=INSERT;"), 0) << ErrorText();
  RefuseInDatabase("UPDATE", "N2");
  for (ITaxItem* item : {a.Get(), b.Get(), c.Get()}) item->SetSRE(rtl::Currency::Parse("300"));
  ASSERT_EQ(Save(all.Get(), "SAVETYPE=UPDATE;"), 0) << ErrorText();
  EXPECT_EQ(Rows(), "N1:300,N2:100,N3:300");
  EXPECT_FALSE(host->Database()->InTransaction());
  const std::string log = LogUtf8();
  const size_t line = log.find("\r\n纳税人[李二]：更新出错:");
  ASSERT_NE(line, std::string::npos) << log;
  EXPECT_NE(log.find("refused N2", line), std::string::npos) << log;
  EXPECT_EQ(log.find("张一"), std::string::npos);
  EXPECT_NE(log.find(Summary(3, 0, 2, 0)), std::string::npos) << log;
  EXPECT_EQ(SaveTags(b.Get()), "0||0|UPDATE");  // still the first save's state
  EXPECT_EQ(SaveTags(c.Get()), "0|1|0|UPDATE");
}

// Every item refused: the save answers -1, nothing is stored, and the error
// object still names the log.
TEST_F(SaveProtocolTest, EveryItemFailingLeavesTheTableAsItWas) {
  Exec("INSERT INTO TESTMXB(KJYWRID, NSRID, SDXM, SDYF, SRE) VALUES (1, 'OLD', '0101', '202403', 7)");
  Exec("CREATE TRIGGER refuse_all BEFORE INSERT ON TESTMXB BEGIN SELECT RAISE(ABORT, 'no'); END");
  IPtr<ITaxItems> items = List({Item("N1", "张一"), Item("N2", "李二")});
  EXPECT_EQ(Save(items.Get(), "SAVETYPE=INSERT;"), -1);
  EXPECT_EQ(Rows(), "OLD:7");
  const std::string log = LogUtf8();
  EXPECT_NE(log.find("纳税人[张一]：新增出错:"), std::string::npos);
  EXPECT_NE(log.find("纳税人[李二]：新增出错:"), std::string::npos);
  EXPECT_NE(log.find(Summary(2, 0, 0, 0)), std::string::npos);
  EXPECT_FALSE(host->Database()->InTransaction());
}

// A save rolled back after items were written gives each item its STATE and
// EDITSTATE back and empties SAVERESULT, so they still count as edited.
TEST_F(SaveProtocolTest, RolledBackSaveRestoresTheItemsTags) {
  IPtr<ITaxItem> edited = Item("N1", "张一"), fresh = Item("N2", "李二");
  edited->SetTag("STATE=1;EDITSTATE=2;");
  IPtr<ITaxItems> items = List({edited, fresh});
  save->FailAtEnd = true;
  EXPECT_EQ(Save(items.Get(), "SAVETYPE=INSERT;"), -1);
  EXPECT_EQ(ErrorText(), "整体保存被拒绝");
  EXPECT_EQ(Rows(), "");
  EXPECT_EQ(SaveTags(edited.Get()), "1||2|INSERT");
  EXPECT_EQ(SaveTags(fresh.Get()), "<absent>||<absent>|INSERT");

  save->FailAtEnd = false;
  ASSERT_EQ(Save(items.Get(), "SAVETYPE=INSERT;"), 0) << ErrorText();
  EXPECT_EQ(SaveTags(edited.Get()), "0|1|0|INSERT");
}

// The Tags a rolled-back save gives back are each item's own, also where
// items in a row share one Tag and a different one comes between them.
TEST_F(SaveProtocolTest, RolledBackSaveRestoresEachItemsOwnTag) {
  const struct {
    const char* nsrid;
    const char* tag;
    const char* restored;  // STATE|SAVERESULT|EDITSTATE|SAVETYPE
  } cases[] = {
      {"N1", "STATE=1;EDITSTATE=2;", "1||2|INSERT"},
      {"N2", "STATE=1;EDITSTATE=2;", "1||2|INSERT"},
      {"N3", "EDITSTATE=3;", "<absent>||3|INSERT"},
      {"N4", "STATE=1;EDITSTATE=2;", "1||2|INSERT"},
      {"N5", "", "<absent>||<absent>|INSERT"},
      {"N6", "EDITSTATE=3;", "<absent>||3|INSERT"},
      {"N7", "STATE=4;", "4||<absent>|INSERT"},
  };
  IPtr<ITaxItems> items = New<ITaxItems, TTaxItems>();
  std::vector<IPtr<ITaxItem>> kept;
  for (const auto& c : cases) {
    IPtr<ITaxItem> item = Item(c.nsrid, "张一");
    item->SetTag(c.tag);
    items->AddTaxItem(item.Get());
    kept.push_back(item);
  }
  save->FailAtEnd = true;
  EXPECT_EQ(Save(items.Get(), "SAVETYPE=INSERT;"), -1);
  EXPECT_EQ(Rows(), "");
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(SaveTags(kept[i].Get()), cases[i].restored) << cases[i].nsrid;
}

// An after-save hook that refuses an item whose statement succeeded undoes
// that item's row; the rest of the list is committed.
TEST_F(SaveProtocolTest, FailingAfterSaveHookRollsBackThatItemOnly) {
  save->AfterItem = [this](ITaxItem* item) -> int32_t {
    if (item->GetNSRID() != "N2") return 0;
    save->FErrorInfo->SetError(1, "后续处理失败");
    return -1;
  };
  IPtr<ITaxItem> b = Item("N2", "李二");
  IPtr<ITaxItems> items = List({Item("N1", "张一"), b, Item("N3", "王三")});
  ASSERT_EQ(Save(items.Get(), "SAVETYPE=INSERT;"), 0) << ErrorText();
  EXPECT_EQ(Rows(), "N1:100,N3:100");
  EXPECT_EQ(SaveTags(b.Get()), "<absent>||<absent>|INSERT");
  const std::string log = LogUtf8();
  EXPECT_NE(log.find("\r\n后续处理失败\r\n" + Summary(3, 2, 0, 0)), std::string::npos) << log;
}

// A caller's transaction stays the caller's: no pragma, no commit, no
// rollback, also when the save fails.
TEST_F(SaveProtocolTest, SaveInsideAnOuterTransaction) {
  SetConfig("UseFastSave", "1");
  std::string synchronous;
  save->OnBeforeSave = [&] { synchronous = Scalar("pragma synchronous"); };
  IPtr<IDBMechanism> db = host->Database();
  ASSERT_TRUE(db->StartTransaction());
  Exec("INSERT INTO TESTMXB(KJYWRID, NSRID, SDXM, SDYF, SRE) VALUES (1, 'OUTER', '0101', '202403', 1)");

  IPtr<ITaxItems> many = ManyItems(501);
  ASSERT_EQ(Save(many.Get(), "SAVETYPE=INSERT;"), 0) << ErrorText();
  EXPECT_EQ(synchronous, "2");
  EXPECT_TRUE(db->InTransaction());
  EXPECT_EQ(Scalar("SELECT count(*) FROM TESTMXB"), "502");

  save->FailAtEnd = true;
  IPtr<ITaxItem> edited = Item("N1", "张一");
  IPtr<ITaxItems> one = List({edited});
  EXPECT_EQ(Save(one.Get(), "SAVETYPE=INSERT;"), -1);
  EXPECT_TRUE(db->InTransaction());
  EXPECT_EQ(Scalar("SELECT count(*) FROM TESTMXB"), "503");
  EXPECT_EQ(SaveTags(edited.Get()), "0|1|0|INSERT");  // the caller decides what stays

  ASSERT_TRUE(db->Rollback());
  EXPECT_EQ(Scalar("SELECT count(*) FROM TESTMXB"), "0");
}

// The fast mode: only with the host's switch on, more than 500 items or a
// month delete without a list, and no transaction open. Afterwards full
// synchronous writes and the connection's own cache size, also after a
// failed save.
TEST_F(SaveProtocolTest, FastModeOfLargeSaves) {
  struct Case {
    const char* name;
    int items;  // -1: no list
    const char* params;
    bool switchOn;
    bool failing;
    bool fast;
  };
  const Case cases[] = {
      {"500 items", 500, "SAVETYPE=INSERT;", true, false, false},
      {"501 items", 501, "SAVETYPE=INSERT;", true, false, true},
      {"501 items, switch off", 501, "SAVETYPE=INSERT;", false, false, false},
      {"501 failing items", 501, "SAVETYPE=INSERT;", true, true, true},
      {"month delete", -1, "SAVETYPE=DELFFYF;", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM TESTMXB; DROP TRIGGER IF EXISTS refuse_all; pragma cache_size=-3000;");
    if (c.failing)
      Exec("CREATE TRIGGER refuse_all BEFORE INSERT ON TESTMXB BEGIN SELECT RAISE(ABORT, 'no'); END");
    SetConfig("UseFastSave", c.switchOn ? "1" : "0");
    std::string during;
    save->OnBeforeSave = [&] {
      during = Scalar("pragma synchronous") + "|" + Scalar("pragma cache_size");
    };
    IPtr<ITaxItems> items = c.items < 0 ? nullptr : ManyItems(c.items);
    EXPECT_EQ(Save(items.Get(), c.params), c.failing ? -1 : 0) << ErrorText();
    // In WAL mode (the host's) "normal" is as fast, and safe on a power loss.
    EXPECT_EQ(during, c.fast ? "1|10240000" : "2|-3000");
    EXPECT_EQ(Scalar("pragma synchronous") + "|" + Scalar("pragma cache_size"), "2|-3000");
  }
}

TEST_F(SaveProtocolTest, RefusedAndEmptySaves) {
  struct Case {
    const char* params;
    bool withItems;
    int32_t result;
    int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {"SAVETYPE=MOVE;", true, -1, 2002009, "设置保存数据集出错，不支持的保存类型参数[MOVE]！"},
      {"", true, -1, 2002009, "设置保存数据集出错，不支持的保存类型参数[]！"},
      {"SAVETYPE=DELETE;", false, 6, 2002011, "没有可处理的数据！"},
      {"SAVETYPE=INSERT;", false, 6, 2002011, "没有可处理的数据！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    IPtr<ITaxItems> items = c.withItems ? List({Item("N1", "张一")}) : nullptr;
    EXPECT_EQ(Save(items.Get(), c.params), c.result);
    EXPECT_EQ(ErrorCode(), c.code);
    EXPECT_EQ(ErrorText(), c.text);
    EXPECT_EQ(Rows(), "");
    EXPECT_FALSE(host->Database()->InTransaction());
  }
  IPtr<ITaxItems> empty = New<ITaxItems, TTaxItems>();
  EXPECT_EQ(Save(empty.Get(), "SAVETYPE=UPDATE;"), 6);

  // Without a save type the statements are not even prepared.
  IPtr<IDBCommand> current;
  EXPECT_EQ(impl->DoBeforeSaveObjects(current, nullptr, nullptr, nullptr, empty.Get(), "",
                                      nullptr),
            -1);
  EXPECT_EQ(ErrorCode(), 2002010);
  EXPECT_EQ(ErrorText(), "保存数据出错，未设置保存类型[SAVETYPE]参数！");
}

TEST_F(SaveProtocolTest, UpdateSBStatusKeepsTheReportStatus) {
  InitManager();
  IPtr<ITaxItems> items = List({Item("N1", "张一")});
  ASSERT_EQ(Save(items.Get(), "SAVETYPE=INSERT;UpdateSBStatus=1;"), 0) << ErrorText();
  EXPECT_EQ(ReportChanged(), "0");
  ASSERT_EQ(Save(items.Get(), "SAVETYPE=UPDATE;"), 0) << ErrorText();
  EXPECT_EQ(ReportChanged(), "1");
}

// DELFFYF deletes the month with the save hooks around it, CANCELFFYF
// without them; DELSDYF names another month than the declaration's.
TEST_F(SaveProtocolTest, MonthDeletesAndTheirHooks) {
  Exec("INSERT INTO TESTMXB(KJYWRID, NSRID, SDXM, SDYF, CBBZ) VALUES "
       "(1, 'A', '0101', '202403', 0), (1, 'B', '0101', '202402', 0), (1, 'C', '0101', '202401', 0)");
  ASSERT_EQ(Save(nullptr, "SAVETYPE=DELFFYF;"), 0) << ErrorText();
  EXPECT_EQ(save->BeforeSaves, 1);
  EXPECT_EQ(save->AfterSaves, 1);
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID) FROM TESTMXB"), "B,C");

  ASSERT_EQ(Save(nullptr, "SAVETYPE=CANCELFFYF;DELSDYF=202402;"), 0) << ErrorText();
  EXPECT_EQ(save->BeforeSaves, 1);
  EXPECT_EQ(save->AfterSaves, 1);
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID) FROM TESTMXB"), "C");
}

}  // namespace
}  // namespace tax::testing
