// A category's print from the manager to the PDF: the test category with
// its layout (data/report/rpt_testmxb.xml) prints its items through the
// host's report engine; the PDF is read back with pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "host/report/ReportService.h"
#include "rtl/Format.h"
#include "tests/core/mgr_fixture.h"
#include "tests/host/report_pdftext.h"

namespace tax::testing {
namespace {

namespace fs = std::filesystem;

// The test category with a layout of its own, as every real category has.
class TPrintTestManager : public TTestManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int32_t DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params, int32_t option,
                           std::string& templateFile, std::string& layoutFile,
                           std::string& printerSetFile, IPtr<IStringList>& extra) override {
    if (TTaxItemManager::DoSetPrintParams(items, params, option, templateFile, layoutFile,
                                          printerSetFile, extra) != 0)
      return -1;
    layoutFile = ReportFile("rpt_testmxb.xml");
    return 0;
  }
};
const TClassInfo TPrintTestManager::ClassInfo =
    MakeClassInfo<TPrintTestManager, TTestManager>("TPrintTestManager");

class PrintObjectsTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    host::RegisterReportServices(host->FactoryImpl());
    mgr = New<ITaxItemManager, TPrintTestManager>();
    impl = static_cast<TTestManager*>(TBusinessObject::FromInterface(mgr.Get()));
    out = (dir / "print.pdf").string();
  }

  // A print information holding count items: 员工01, 员工02, ... with income
  // 1000 + i and tax 10.
  IPtr<IPrintInfo> PrintInfo(int count) {
    IPtr<IPrintInfo> info;
    mgr->NewPrintInfoWithItems(info);
    EXPECT_TRUE(info) << ErrorText();
    IPtr<IItems> list;
    info->GetItems(list);
    for (int i = 1; i <= count; ++i) {
      IPtr<ITaxItem> item = NewItem();
      item->SetNSRID(rtl::Format("P%.2d", {i}));
      item->SetXM(rtl::Format("员工%.2d", {i}));
      item->SetSRE(rtl::Currency::FromInt(1000 + i));
      item->SetSJYNSE(rtl::Currency::FromInt(10));
      list->Add(item.Get());
    }
    return info;
  }

  int32_t Print(IPrintInfo* info) {
    host::TPrintOutputScope target(out);
    return mgr->PrintObjects(info, 0, nullptr);
  }

  std::string out;
};

// Every item is a row under the repeated header with the agent and the
// month; the totals row sums income, tax and the computed after-tax column.
TEST_F(PrintObjectsTest, PrintsTheItemsToAPdf) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  constexpr int kItems = 40;
  IPtr<IPrintInfo> info = PrintInfo(kItems);
  ASSERT_EQ(Print(info.Get()), 0) << ErrorText();

  const std::vector<std::string> pages = PdfPages(out);
  ASSERT_EQ(static_cast<int>(pages.size()), host::LastPrint().pages);
  ASSERT_GT(pages.size(), 1u) << "40 rows do not fit one landscape A4 page";
  int rows = 0;
  for (const std::string& page : pages) {
    EXPECT_EQ(Occurrences(page, "测试明细报告表"), 1);
    EXPECT_EQ(Occurrences(page, "扣缴义务人名称：示例科技有限公司"), 1);
    EXPECT_EQ(Occurrences(page, "所属期：2024年03月"), 1);
    EXPECT_EQ(Occurrences(page, "税后合计"), 1);
    rows += Occurrences(page, "员工");
  }
  EXPECT_EQ(rows, kItems);
  EXPECT_EQ(Occurrences(pages.front(), "共40条记录"), 1);
  // 1001 + ... + 1040 = 40820; tax 400; after tax 40420, first row 991.
  EXPECT_EQ(Occurrences(pages.back(), "40,820.00"), 1);
  EXPECT_EQ(Occurrences(pages.back(), "400.00"), 1);
  EXPECT_EQ(Occurrences(pages.back(), "40,420.00"), 1);
  EXPECT_NE(pages.front().find("991.00"), std::string::npos);
  EXPECT_NE(pages.front().find("正常工资薪金"), std::string::npos) << "display texts of codes";
}

// The month as the manager loads it from its table: the taxpayers' names
// come from the register, the codes print as their names.
TEST_F(PrintObjectsTest, PrintsTheLoadedMonth) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  RegisterTaxItemClass("0101", &TTestItem::ClassInfo, &TPrintTestManager::ClassInfo);
  InitManager();
  for (const auto& [nsrid, sre] : {std::pair{"1001", "8000.5"}, {"1002", "12000"}, {"1003", "5000"}})
    Exec(FormatQuoted(
        "INSERT INTO TESTMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, XM, ZZLX, GJ, SRE, SRE_CJ,"
        " SJYNSE, SL, GZFDBL, QSRQ, ZZRQ, SKFDFS, CGYFS, SFBZ, LRSJ, DKSJ, LRYF, CBBZ)"
        " VALUES (1, %q, '0101', '202403', '202404', '', '201', '156', %q, 5000, 100, 3, 0,"
        " '2024-03-01', '2024-03-31', 0, 0, 1, '2024-03-05 10:00:00', '08:30:00', '202403', 0)",
        {nsrid, sre}));
  IPtr<ITaxItems> items;
  ASSERT_EQ(mgr->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << ErrorText();
  ASSERT_EQ(items->GetCount(), 3);
  IPtr<IPrintInfo> info;
  mgr->NewPrintInfoWithItems(info);
  ASSERT_TRUE(info);
  info->SetItems(items.Get());
  ASSERT_EQ(Print(info.Get()), 0) << ErrorText();

  const std::vector<std::string> pages = PdfPages(out);
  ASSERT_EQ(pages.size(), 1u);
  for (const char* name : {"张伟", "王芳", "李娜"}) EXPECT_EQ(Occurrences(pages[0], name), 1) << name;
  EXPECT_EQ(Occurrences(pages[0], "居民身份证"), 3);
  EXPECT_EQ(Occurrences(pages[0], "2024-03-31"), 3);
  EXPECT_EQ(Occurrences(pages[0], "25,000.50"), 1);  // the income's sum
  EXPECT_EQ(Occurrences(pages[0], "24,700.50"), 1);  // less the tax of 3 x 100
  EXPECT_EQ(Occurrences(pages[0], "共3条记录"), 1);
}

// A layout that breaks the format is refused with its file named; the
// host's reason comes back with code 2002024 and nothing is written.
TEST_F(PrintObjectsTest, MalformedLayoutIsRefusedWithItsFile) {
  const fs::path data = dir / "data";
  fs::create_directories(data / "report");
  fs::copy(fs::path(host->DataDir()) / "config", data / "config");
  for (const char* name : {"Taxreport.rav", "PrinterSet.xml"})
    fs::copy_file(fs::path(host->DataDir()) / "report" / name, data / "report" / name);
  const std::string layout = (data / "report" / "rpt_testmxb.xml").string();
  std::ofstream(layout) << "<reportLayout title=\"测试\">\n  <column field=\"XM\" width=\"20\">\n"
                           "</reportLayout>\n";
  UseDataDir(data);
  InitManager();

  IPtr<IPrintInfo> info = PrintInfo(3);
  EXPECT_EQ(Print(info.Get()), -1);
  EXPECT_EQ(ErrorCode(), kErrHostError);
  EXPECT_NE(ErrorText().find(layout + ": line 3: malformed XML"), std::string::npos)
      << ErrorText();
  EXPECT_FALSE(fs::exists(out));
}

// The base manager names no layout: the host refuses the print and says why.
TEST_F(PrintObjectsTest, BaseManagerWithoutLayoutIsRefused) {
  mgr = New<ITaxItemManager, TTestManager>();
  IPtr<IPrintInfo> info = PrintInfo(1);
  EXPECT_EQ(Print(info.Get()), -1);
  EXPECT_EQ(ErrorCode(), kErrHostError);
  EXPECT_NE(ErrorText().find("not named"), std::string::npos) << ErrorText();
}

}  // namespace
}  // namespace tax::testing
