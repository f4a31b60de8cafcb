// The print of a withholding-report half: one report with a section per
// income item of its rows (the rows under the item's name, closed by the
// section's sums) and the report's sums last, read back from the PDF.
#include <filesystem>
#include <string>

#include "host/report/ReportService.h"
#include "tests/host/report_pdftext.h"
#include "tests/report/report_fixture.h"

namespace tax::testing {
namespace {

TEST_F(ReportTest, TheDomesticReportPrintsASectionPerCategoryAndItsTotals) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  SeedMonth();
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItems> items;
  ASSERT_EQ(china->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << Error(china.Get());
  IPtr<IPrintInfo> info;
  china->NewPrintInfoWithItems(info);
  ASSERT_TRUE(info);
  info->SetItems(items.Get());
  host::RegisterReportServices(Host().FactoryImpl());
  const std::string out = Host().WorkDir() + "/china.pdf";
  {
    host::TPrintOutputScope target(out);
    ASSERT_EQ(china->PrintObjects(info.Get(), 0, nullptr), 0) << Error(china.Get());
  }
  std::string text;
  for (const std::string& page : PdfPages(out)) text += page;
  EXPECT_EQ(Occurrences(text, "扣缴个人所得税报告表（境内人员）"), 1) << text;
  // Three sections: wages of 1001 and 1002, 1001's bonus, 1003's compensation.
  EXPECT_EQ(Occurrences(text, "小计"), 3) << text;
  EXPECT_EQ(Occurrences(text, "\n合计"), 1) << text;
  EXPECT_EQ(Occurrences(text, "21,000.00"), 1) << text;   // the wages' subtotal
  EXPECT_EQ(Occurrences(text, "105,000.00"), 1) << text;  // the report's income
  EXPECT_LT(text.find("正常工资薪金"), text.find("全年一次性奖金收入"));
  EXPECT_LT(text.find("全年一次性奖金收入"), text.find("内退一次性补偿金"));
  EXPECT_EQ(text.find("Patrick"), std::string::npos);
}

}  // namespace
}  // namespace tax::testing
