// The manager frame: two-phase construction with the category's own query
// condition, Init with the column configuration and the report entry, reset,
// the income-item codes, the record check and the not-yet-built operations.
#include <fstream>

#include "core/f_TaxPublic.h"
#include "frame/f_SBInfoIntf.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

namespace fs = std::filesystem;

// Writes the same one-column XML whatever the extension. The caption goes in unescaped, so it must
// hold no markup characters; the temporary stream closes at the end of its statement, so the file
// is complete before Init reads it.
void WriteColumns(const fs::path& file, const std::string& caption) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "<columns><column caption=\"" << caption
                      << "\" field=\"NSRID\" key=\"1\"/></columns>";
}

// Answers caption and column count together, as in "TESTMXB.dat/1": the count shows that a second
// Init replaced the columns of the first instead of adding to them.
std::string FirstCaption(ITaxItemManager* mgr) {
  IPtr<IColumnInfos> columns;
  mgr->GetColumnInfos(columns);
  IPtr<IColumnInfo> column;
  if (!columns->GetColumn(0, column) || !column) return "<none>";
  return column->GetCaption() + "/" + std::to_string(columns->GetCount());
}

// ---------------------------------------------------------------- construction

TEST_F(ManagerTest, CreateMakesTheCategoryConditionBeforeItsCodes) {
  // The override ran inside the frame's Create, before the category added 0101.
  EXPECT_EQ(impl->ConditionsMade, 1);
  // The condition takes its code from the manager's list, which was still empty at that moment.
  EXPECT_EQ(impl->FirstConditionSDXM, "");
  IPtr<ITaxQueryCondition> own;
  mgr->GetQueryCondition(own);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->GetTag(), "TESTMXB");
  EXPECT_EQ(own->GetSDXM(), "");
  EXPECT_FALSE(mgr->GetInitialized());
  IPtr<IErrorInfo> error;
  mgr->GetErrorInfo(error);
  EXPECT_TRUE(error);

  // A condition made now carries the single code and the open declaration.
  IPtr<ITaxQueryCondition> fresh;
  mgr->NewQueryCondition(fresh);
  EXPECT_EQ(fresh->GetSDXM(), "0101");
  EXPECT_EQ(fresh->GetSDYF_Q(), "202403");
  EXPECT_EQ(fresh->GetSDYF_Z(), "202403");
  EXPECT_EQ(fresh->GetCBBZ(), 0);
  EXPECT_EQ(fresh->GetQSRQ(), rtl::MinDateTime);
  EXPECT_EQ(fresh->GetZZRQ(), rtl::MinDateTime);
  // Amounts count in ten-thousandths, so raw -10000 is -1, the value an amount bound has until one
  // is set.
  for (rtl::Currency bound : {fresh->GetSRE_Q(), fresh->GetSRE_Z(), fresh->GetSE_Q(), fresh->GetSE_Z()})
    EXPECT_EQ(bound, rtl::Currency::FromRaw(-10000));
}

// The four fields set after SDXM all hold something other than their reset value, so one that
// Reset skipped would show.
TEST_F(ManagerTest, TaxQueryConditionResetsToTheOpenDeclaration) {
  IPtr<ITaxQueryCondition> c = New<ITaxQueryCondition, TTaxQueryCondition>();
  c->SetSDXM("0101");
  c->SetNSRID("N1");
  c->SetSDYF_Q("202001");
  c->SetSRE_Q(rtl::Currency::FromInt(5));
  c->SetXM("张三");
  c->Reset(false);
  EXPECT_EQ(c->GetSDXM(), "0101");  // kept
  EXPECT_EQ(c->GetNSRID(), "");
  EXPECT_EQ(c->GetSDYF_Q(), "202403");
  EXPECT_EQ(c->GetSRE_Q(), rtl::Currency::FromRaw(-10000));
  EXPECT_EQ(c->GetXM(), "");  // the taxpayer conditions too
  c->Clear();                 // through IQueryCondition: the income item goes as well
  EXPECT_EQ(c->GetSDXM(), "");

  // The added conditions are published, after the taxpayer filter's.
  std::string text;
  c->GetPropTextByName("SDYF_Z", text);
  EXPECT_EQ(text, "202403");
  c->SetPropTextByName("SE_Z", "12.5");
  EXPECT_EQ(c->GetSE_Z(), rtl::Currency::FromRaw(125000));
  EXPECT_LT(c->IndexOfProp("GH"), c->IndexOfProp("NSRID"));
  EXPECT_LT(c->IndexOfProp("SDYF_Z"), c->IndexOfProp("CBBZ"));
}

// ---------------------------------------------------------------- Init

TEST_F(ManagerTest, InitWithoutConfigurationFailsWithTheCaption) {
  // This folder is never created, so neither the .dat nor the .xml file can be found.
  UseDataDir(dir / "nodata");
  std::string reserved = "kept";
  EXPECT_EQ(mgr->Init(reserved), -1);
  EXPECT_EQ(reserved, "kept");
  EXPECT_FALSE(mgr->GetInitialized());
  EXPECT_EQ(ErrorCode(), 1000003);
  EXPECT_EQ(ErrorText(), "[测试明细]的列信息配置不存在，请检查系统环境是否完整。");
}

TEST_F(ManagerTest, InitPrefersDatAndLooksForTheJYVariant) {
  const fs::path config = dir / "data" / "config";
  UseDataDir(dir / "data");
  struct Case {
    std::vector<std::string> files;  // present in the folder
    bool useJY;
    std::string expected;  // caption of the column read / count
  };
  // With the variant on, the _JY name is settled before the extension: in the last case
  // TESTMXB_JY.xml wins although a plain .dat is there. Within one name .dat goes before .xml.
  const Case cases[] = {
      {{"TESTMXB.dat", "TESTMXB.xml"}, false, "TESTMXB.dat/1"},
      {{"TESTMXB.xml"}, false, "TESTMXB.xml/1"},
      {{"TESTMXB.xml", "TESTMXB_JY.dat", "TESTMXB_JY.xml"}, true, "TESTMXB_JY.dat/1"},
      {{"TESTMXB.dat", "TESTMXB_JY.xml"}, true, "TESTMXB_JY.xml/1"},
  };
  for (const Case& c : cases) {
    fs::remove_all(config);
    // The caption is the file's own name, so the column read back tells which file Init chose.
    for (const std::string& f : c.files) WriteColumns(config / f, f);
    mgr->SetUseJYConfig(c.useJY);
    std::string reserved;
    EXPECT_EQ(mgr->Init(reserved), 0) << c.expected << ": " << ErrorText();
    EXPECT_EQ(FirstCaption(mgr.Get()), c.expected);
  }
  // Only the plain files while the variant is asked for: missing.
  fs::remove_all(config);
  WriteColumns(config / "TESTMXB.xml", "plain");
  mgr->SetUseJYConfig(true);
  std::string reserved;
  EXPECT_EQ(mgr->Init(reserved), -1);
  EXPECT_EQ(ErrorCode(), 1000003);
  // The loop left the manager initialised, so this shows that a failed Init takes the state back.
  EXPECT_FALSE(mgr->GetInitialized());
}

TEST_F(ManagerTest, InitRefusesAConfigurationTheHostCannotRead) {
  const fs::path config = dir / "data" / "config";
  fs::create_directories(config);
  // Well-formed XML whose field name holds a space: the file is found, so the failure comes from
  // reading its content, and the message has to name it.
  std::ofstream(config / "TESTMXB.xml") << "<columns><column field=\"A B\"/></columns>";
  UseDataDir(dir / "data");
  std::string reserved;
  EXPECT_EQ(mgr->Init(reserved), -1);
  EXPECT_FALSE(mgr->GetInitialized());
  EXPECT_NE(ErrorText().find("TESTMXB.xml"), std::string::npos) << ErrorText();
}

TEST_F(ManagerTest, InitBindsThePagesAndEntersTheMonthsReport) {
  IPtr<ISBInfo> sb;
  GetSBInfo(sb);
  IPtr<IReportList> reports;
  sb->GetReportList(reports);
  // Absent beforehand, so finding it after Init proves that Init entered it.
  ASSERT_EQ(reports->IndexOf("202403", "SB0603"), -1);

  InitManager();
  EXPECT_TRUE(mgr->GetInitialized());
  IPtr<IColumnInfos> columns;
  mgr->GetColumnInfos(columns);
  EXPECT_NE(columns->IndexOfCaption("收入额"), -1);

  sb->GetReportList(reports);
  EXPECT_NE(reports->IndexOf("202403", "SB0603"), -1);
  IPtr<IReportEntry> current;
  ASSERT_EQ(sb->GetCurrentReport(current), 0);
  EXPECT_EQ(current->GetSDYF(), "202403");

  // The page information holds the loader and the item list.
  IPtr<IItems> page1, page2;
  mgr->GetPageItems1(page1);
  mgr->GetPageItems2(page2);
  ASSERT_TRUE(page1);
  ASSERT_TRUE(page2);
  EXPECT_TRUE(Supports<IQueryTaxItems>(page1));
  // Page 2 is the manager's own list and not a copy, so both pointers must be equal.
  EXPECT_EQ(Supports<ITaxItems>(page2).Get(), impl->FItems.Get());

  // Init again: the same loader, the entry found rather than added twice.
  IQueryTaxItems* loader = impl->FQueryItems.Get();
  const int32_t reportCount = reports->GetCount();
  InitManager();
  EXPECT_EQ(impl->FQueryItems.Get(), loader);
  sb->GetReportList(reports);
  EXPECT_EQ(reports->GetCount(), reportCount);
}

// The same condition object is watched throughout: Reset changes its contents and does not swap
// it, so the pointer taken at the start still shows the result.
TEST_F(ManagerTest, ResetForgetsLoadedStateOnlyWhenInitialised) {
  IPtr<ITaxQueryCondition> own;
  mgr->GetQueryCondition(own);
  own->SetNSRID("N1");
  own->SetSDXM("0101");
  mgr->Reset();  // not initialised: nothing changes
  EXPECT_EQ(own->GetNSRID(), "N1");

  InitManager();
  // Without an item here the count of 0 below would prove nothing.
  impl->FItems->AddTaxItem(NewItem().Get());
  mgr->Reset();
  EXPECT_EQ(own->GetNSRID(), "");
  EXPECT_EQ(own->GetSDXM(), "0101");
  EXPECT_EQ(impl->FItems->GetCount(), 0);
  EXPECT_TRUE(mgr->GetInitialized());
}

// ---------------------------------------------------------------- names and codes

TEST_F(ManagerTest, IncomeItemCodes) {
  struct Case {
    std::string set, text;
    bool multi;
  };
  // Setting replaces the whole list and trims each code: " 0101 ,0104" reads back as "0101,0104",
  // two codes and hence multi. The order matters, as the last case stays in the manager for the
  // checks after the loop.
  for (const Case& c : {Case{"0101,0102", "0101,0102", true}, Case{"0101", "0101", false},
                        Case{"", "", false}, Case{" 0101 ,0104", "0101,0104", true}}) {
    mgr->SetSDXMText(c.set);
    std::string text;
    mgr->GetSDXMText(text);
    EXPECT_EQ(text, c.text) << c.set;
    EXPECT_EQ(mgr->IsMultiSDXM(), c.multi) << c.set;
  }
  EXPECT_TRUE(mgr->HasSDXM("0104"));
  EXPECT_FALSE(mgr->HasSDXM("0102"));

  std::string name;
  // The change table's name is the table name plus BG; the configuration name and the rule key are
  // the table name itself.
  mgr->GetBGTableName(name);
  EXPECT_EQ(name, "TESTMXBBG");
  mgr->GetConfigName(name);
  EXPECT_EQ(name, "TESTMXB");
  mgr->GetImportRuleKey(name);
  EXPECT_EQ(name, "TESTMXB");
  mgr->GetBBLB(name);
  EXPECT_EQ(name, "SB0603");
}

// ---------------------------------------------------------------- record check

TEST_F(ManagerTest, VerifyObjectPassesTheItemsAnswerWithTheColumnCaption) {
  // VerifyObject is called here on a manager that has not been initialised; it needs the column
  // configuration to turn a field into a caption.
  IPtr<ITaxItem> item = NewItem();
  struct Case {
    int32_t result;
    std::string field, caption;
    int32_t code;
    std::string text;
  };
  // The field is looked up among the columns: SRE_CJ gives 减除费用, while an empty or unknown field
  // gives an empty caption and the result still passes. The last case follows an error, so its
  // code 0 shows that the old one was cleared.
  const Case cases[] = {
      {1, "SRE_CJ", "减除费用", 1, "减除费用偏高，请确认。"},
      {-1, "", "", 2002048, "项目[收入额]不能小于零！"},
      {-1, "NOCOLUMN", "", 2002049, "超过了最大范围"},
      {0, "", "", 0, ""},
  };
  for (const Case& c : cases) {
    TTestItem::NextResult = c.result;
    TTestItem::NextField = c.field;
    TTestItem::NextCode = c.code;
    TTestItem::NextText = c.text;
    std::string caption = "stale", extra;
    EXPECT_EQ(mgr->VerifyObject(item.Get(), caption, extra), c.result) << c.field;
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(ErrorCode(), c.code);
    EXPECT_EQ(ErrorText(), c.text);
    EXPECT_TRUE(mgr->GetInitialized());  // the check initialised the manager
  }
}

// ---------------------------------------------------------------- not built yet

}  // namespace
}  // namespace tax::testing
