// The manager's print steps short of the PDF: the print dataset built from
// the test category's columns (data/config/TESTMXB.xml), the report
// parameters and files, the print information, and the refusals of the
// print. Runs on the real host with the module loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "frame/f_MemDataSetIntf.h"
#include "frame/f_ProgressImpl.h"
#include "host/column/ColumnInfos.h"
#include "host/report/ReportService.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

class PrintDataSetTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    host::RegisterReportServices(host->FactoryImpl());
    InitManager();
  }

  IPtr<ITaxItems> List(std::initializer_list<IPtr<ITaxItem>> items) {
    IPtr<ITaxItems> list;
    mgr->NewTaxItems(list);
    for (const IPtr<ITaxItem>& item : items) list->AddTaxItem(item.Get());
    return list;
  }

  IPtr<IMemDataSet> DataSet(ITaxItems* items, IProgressView* progress = nullptr) {
    IPtr<IMemDataSet> ds;
    impl->DoCreatePrintDataSet(items, 0, progress, ds);
    return ds;
  }
};

// One field per column, in column order, named by its table column; the
// computed columns SFHJ and BMID, which are configured by their property
// name alone, are named by it. Dates are date fields, the numeric types
// (integer, float, money, rate) float fields, every other type text of the
// column's size.
TEST_F(PrintDataSetTest, FieldsFollowTheColumns) {
  IPtr<IMemDataSet> ds = DataSet(List({NewItem()}).Get());
  ASSERT_TRUE(ds) << ErrorText();
  struct Field {
    std::string name;
    int32_t kind;
  };
  const int32_t T = mfkText, F = mfkFloat, D = mfkDate;
  const std::vector<Field> expected = {
      {"KJYWRID", F}, {"NSRID", T},  {"SDXM", T},   {"SDYF", T},   {"KJYF", T},  {"XM", T},
      {"ZZLX", T},    {"GJ", T},     {"SRE", F},    {"SRE_CJ", F}, {"SJYNSE", F}, {"SL", F},
      {"GZFDBL", F},  {"QSRQ", D},   {"ZZRQ", D},   {"SKFDFS", F}, {"CGYFS", F}, {"SFBZ", T},
      {"LRSJ", T},    {"DKSJ", T},   {"LRYF", T},   {"CBBZ", F},   {"XZCS", F},  {"SFHJ", F},
      {"BMID", T}};
  ASSERT_EQ(ds->GetFieldCount(), static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < ds->GetFieldCount(); ++i) {
    EXPECT_EQ(ds->GetFieldName(i), expected[i].name) << i;
    EXPECT_EQ(ds->GetFieldKind(i), expected[i].kind) << expected[i].name;
  }
  EXPECT_EQ(ds->GetFieldSize(ds->IndexOfField("BMID")), 40) << "a text field has the column's size";
  EXPECT_EQ(ds->GetRecordCount(), 1);
}

// Each field holds what its column type says: numbers read from the
// property text (0 for a text that is no number), dates as dates, every
// other column as the grid shows it. A computed column (SFHJ: income less
// tax) holds the grid's value, not 0.
TEST_F(PrintDataSetTest, ValuesByColumnType) {
  // A money column over a text property: its text is no number.
  IPtr<IColumnInfo> memo = New<IColumnInfo, host::TColumnInfo>();
  memo->SetCaption("摘要金额");
  memo->SetName("SDZM");
  memo->SetDataType(cdtMoney);
  mgr->AddColumnInfo(memo.Get());

  IPtr<ITaxItem> yes = NewItem();
  yes->SetPropTextByName("SRE", "1234.50");
  yes->SetSJYNSE(rtl::Currency::Parse("45.5"));
  yes->SetSL(rtl::Currency::Parse("20"));
  yes->SetXM("张三");
  yes->SetZZLX("201");
  yes->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
  yes->SetPropTextByName("SFBZ", "1");
  yes->SetPropTextByName("SDZM", "不是数字");
  IPtr<ITaxItem> no = NewItem();
  no->SetSRE(rtl::Currency::Parse("1000"));
  no->SetSJYNSE(rtl::Currency::Parse("45.5"));

  IPtr<IMemDataSet> ds = DataSet(List({yes, no}).Get());
  ASSERT_TRUE(ds) << ErrorText();
  ASSERT_EQ(ds->GetRecordCount(), 2);
  auto field = [&](const char* name) {
    const int32_t i = ds->IndexOfField(name);
    EXPECT_NE(i, -1) << name;
    return i;
  };

  struct Number {
    int record;
    const char* field;
    double value;
  } numbers[] = {
      {0, "SRE", 1234.5},    {0, "SJYNSE", 45.5}, {0, "SL", 20},  {0, "KJYWRID", 1},
      {0, "SFHJ", 1189},     {1, "SFHJ", 954.5},  {0, "SDZM", 0},
  };
  for (const Number& n : numbers)
    EXPECT_DOUBLE_EQ(ds->GetFloat(n.record, field(n.field)), n.value)
        << n.field << " of record " << n.record;

  struct Text {
    int record;
    const char* field;
    const char* text;
  } texts[] = {
      {0, "XM", "张三"},         {0, "ZZLX", "居民身份证"}, {0, "SDXM", "正常工资薪金"},
      {0, "SDYF", "2024年03月"}, {0, "SFBZ", "是"},         {1, "SFBZ", "否"},
  };
  for (const Text& t : texts)
    EXPECT_EQ(ds->GetText(t.record, field(t.field)), t.text) << t.field << " of record " << t.record;

  EXPECT_EQ(ds->GetDateTime(0, field("QSRQ")), rtl::EncodeDate(2024, 3, 1));
}

// The dataset step drives the progress view it is given and finishes it.
TEST_F(PrintDataSetTest, ReportsProgressPerItem) {
  struct TRecordingView : TDefaultProgressView {
    std::vector<std::string> calls;
    void Start(const std::string& text, int32_t max, const std::string& title) override {
      calls.push_back("Start(" + text + "," + std::to_string(max) + "," + title + ")");
    }
    void SetPosition(int32_t position) override { calls.push_back(std::to_string(position)); }
    void SetText(const std::string& text) override { calls.push_back(text); }
    void Finish() override { calls.push_back("Finish"); }
  };
  TRecordingView* view = TInterfacedObject::Construct<TRecordingView>();
  IPtr<IProgressView> held(static_cast<IProgressView*>(view));
  ASSERT_TRUE(DataSet(List({NewItem(), NewItem()}).Get(), held.Get()));
  const std::vector<std::string> expected = {"Start(,2,进度)", "0", "正在准备打印数据[1/2]，请稍等",
                                             "1", "正在准备打印数据[2/2]，请稍等", "Finish"};
  EXPECT_EQ(view->calls, expected);
}

// The parameters in their order, the month from the first item or, without
// items, from the open declaration; the template and the printer settings
// in the report directory; the base manager names no layout.
TEST_F(PrintDataSetTest, ParametersAndFiles) {
  IPtr<ITaxItem> may = NewItem();
  may->SetSDYF("201205");
  struct Case {
    IPtr<ITaxItems> items;
    const char* year;
    const char* month;
    const char* rowcount;
  } cases[] = {
      {List({may, NewItem(), NewItem()}), "2012", "05", "3"},
      {List({}), "2024", "03", "0"},
  };
  for (const Case& c : cases) {
    IPtr<IStringList> params, extra;
    std::string templateFile, layoutFile = "x", printerSetFile;
    ASSERT_EQ(impl->DoSetPrintParams(c.items.Get(), params, 0, templateFile, layoutFile,
                                     printerSetFile, extra),
              0)
        << ErrorText();
    ASSERT_TRUE(params);
    const std::vector<std::string> entries = {
        "kjywrbm=110108000001", "kjywrmc=示例科技有限公司", "nsrsbh=91110108MA00000001",
        std::string("year=") + c.year, std::string("month=") + c.month,
        std::string("rowcount=") + c.rowcount};
    ASSERT_EQ(params->GetCount(), static_cast<int32_t>(entries.size()));
    for (int32_t i = 0; i < params->GetCount(); ++i) EXPECT_EQ(params->GetString(i), entries[i]);
    const std::string reportDir = host->DataDir() + "/report/";
    EXPECT_EQ(templateFile, reportDir + "Taxreport.rav");
    EXPECT_EQ(printerSetFile, reportDir + "PrinterSet.xml");
    EXPECT_EQ(layoutFile, "");
  }
}

// The print information a manager hands out prints directly and holds an
// empty item list of the manager.
TEST_F(PrintDataSetTest, NewPrintInfoHoldsAnEmptyListOfTheManager) {
  IPtr<IPrintInfo> info;
  mgr->NewPrintInfoWithItems(info);
  ASSERT_TRUE(info) << ErrorText();
  EXPECT_EQ(info->GetPrintKind(), 1);
  EXPECT_EQ(info->GetMode(), 1);
  IPtr<IItems> list;
  info->GetItems(list);
  IPtr<ITaxItems> items = Supports<ITaxItems>(list);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->GetCount(), 0);
  std::string name;
  items->GetName(name);
  EXPECT_EQ(name, "TESTMXB");
}

// Nothing to print, and a dataset that cannot be made, end the print before
// the report engine with their own messages.
TEST_F(PrintDataSetTest, PrintRefusals) {
  IPtr<IPrintInfo> info;
  mgr->NewPrintInfoWithItems(info);
  ASSERT_TRUE(info);
  for (IPrintInfo* which : {static_cast<IPrintInfo*>(nullptr), info.Get()}) {
    EXPECT_EQ(mgr->PrintObjects(which, 0, nullptr), -1);
    EXPECT_EQ(ErrorCode(), kErrMessage);
    EXPECT_EQ(ErrorText(), "没有可处理的数据！");
  }

  // Without the host's dataset class the dataset step fails; its reason goes
  // to the log and the print answers with its own message.
  host->FactoryImpl().UnregisterClass(GUIDToString(IMemDataSet::IID));
  IPtr<IItems> list;
  info->GetItems(list);
  list->Add(NewItem().Get());
  EXPECT_EQ(mgr->PrintObjects(info.Get(), 0, nullptr), -1);
  EXPECT_EQ(ErrorCode(), kErrPrintDataSet);
  EXPECT_EQ(ErrorText(), "创建打印数据集失败！");
  EXPECT_NE(LogText().find("[TTaxItemManager.DoCreatePrintDataSet]"), std::string::npos);
}

}  // namespace
}  // namespace tax::testing
