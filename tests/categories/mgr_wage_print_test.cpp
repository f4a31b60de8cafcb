// The print of each wage-family category: its manager names its own layout
// file, and the layout prints the category's loaded rows (names from the
// register, amounts and their sums) under the layout's title. The PDF is
// read back with pdftotext.
#include <functional>
#include <string>
#include <vector>

#include "host/report/ReportService.h"
#include "tests/categories/mgr_wage_fixture.h"
#include "tests/host/report_pdftext.h"

namespace tax::testing {
namespace {

class WagePrintTest : public WageManagerTest {
 protected:
  void SetUp() override {
    WageManagerTest::SetUp();
    host::RegisterReportServices(Host().FactoryImpl());
  }
};

struct TPrintCase {
  const char* title;
  std::function<IPtr<ITaxItemManager>()> manager;
  // Stores two rows of the category (residents 1001 and 1002, or the
  // foreigners 1006 and 1007).
  std::function<void()> rows;
  const char* total;  // the sum of the income column as printed
};

TEST_F(WagePrintTest, EachLayoutPrintsItsCategorysRows) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::vector<TPrintCase> cases = {
      {"正常工资薪金所得扣缴明细表", &Wages,
       [this] {
         WageRow("1001", "12000.5");
         WageRow("1002", "8000");
       },
       "20,000.50"},
      {"外籍人员工资薪金所得扣缴明细表", &ForeignWages,
       [this] {
         ForeignWageRow("1006", "30000");
         ForeignWageRow("1007", "25000.25");
       },
       "55,000.25"},
      {"全年一次性奖金收入扣缴明细表", &Bonus,
       [this] {
         BonusRow("1001", "24000");
         BonusRow("1002", "36000.75");
       },
       "60,000.75"},
      {"内退一次性补偿收入扣缴明细表", &Compensation,
       [this] {
         CompensationRow("1001", "60000");
         CompensationRow("1002", "48000.5");
       },
       "108,000.50"},
      {"企业年金扣缴明细表", &Annuity,
       [this] {
         AnnuityRow("1001", "2013-03-01", "2013-03-31", "1000");
         AnnuityRow("1002", "2013-03-01", "2013-03-31", "2500.5");
       },
       "3,500.50"},
  };
  const std::string out = (std::filesystem::path(Host().WorkDir()) / "print.pdf").string();
  for (const TPrintCase& c : cases) {
    SCOPED_TRACE(c.title);
    c.rows();
    IPtr<ITaxItemManager> m = c.manager();
    IPtr<ITaxItems> rows = Load(m.Get());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->GetCount(), 2);
    IPtr<IPrintInfo> info;
    m->NewPrintInfoWithItems(info);
    ASSERT_TRUE(info) << Error(m.Get());
    info->SetItems(rows.Get());
    {
      host::TPrintOutputScope target(out);
      ASSERT_EQ(m->PrintObjects(info.Get(), 0, nullptr), 0) << Error(m.Get());
    }
    const std::vector<std::string> pages = PdfPages(out);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Occurrences(pages[0], c.title), 1);
    EXPECT_EQ(Occurrences(pages[0], "扣缴义务人名称：示例科技有限公司"), 1);
    const bool foreign = std::string(c.title).find("外籍") != std::string::npos;
    for (const char* name : foreign ? std::vector<const char*>{"Patrick", "山田太郎"}
                                    : std::vector<const char*>{"张伟", "王芳"})
      EXPECT_EQ(Occurrences(pages[0], name), 1) << name;
    EXPECT_EQ(Occurrences(pages[0], c.total), 1) << pages[0];
    EXPECT_EQ(Occurrences(pages[0], "共2条记录"), 1);
  }
}

}  // namespace
}  // namespace tax::testing
