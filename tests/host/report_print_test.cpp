// The host's report engine behind IBusinFuncs.PrintReport: a dataset printed
// with the shipped template and printer settings and a layout of the test,
// read back from the PDF with pdftotext. Runs the real host on a fresh folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "frame/f_BusinFuncsIntf.h"
#include "frame/f_ListIntf.h"
#include "frame/f_MemDataSetIntf.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "host/report/ReportService.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "tests/host/report_pdftext.h"

namespace {

namespace fs = std::filesystem;
using tax::IPtr;
using tax::testing::Occurrences;
using tax::testing::PdfPages;

const std::string kReportDir = std::string(TAX_SOURCE_DIR) + "/data/report/";

class ReportPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/report_print_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    host_ = std::make_unique<host::Host>(host::HostOptions{dir_.string(), false});
    host_->StartSession();
    host::RegisterReportServices(host_->FactoryImpl());
    ASSERT_EQ(host_->Session().GetBusinFuncs(funcs_), 0);
    out_ = (dir_ / "out.pdf").string();
  }
  void TearDown() override {
    funcs_ = nullptr;
    host_.reset();
    fs::remove_all(dir_);
  }

  // A dataset made the way the module makes it: through the factory.
  IPtr<tax::IMemDataSet> NewDataSet() {
    IPtr<tax::IInterface> made;
    EXPECT_TRUE(host_->Factory()->CreateObject(tax::GUIDToString(tax::IMemDataSet::IID),
                                               tax::IMemDataSet::IID, made));
    return tax::Supports<tax::IMemDataSet>(made);
  }

  IPtr<tax::IStringList> Params(std::initializer_list<std::pair<const char*, const char*>> list) {
    IPtr<tax::IStringList> params;
    host_->FactoryImpl().ListService().NewStringList(params);
    for (const auto& [name, value] : list) params->SetValue(name, value);
    return params;
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  bool Print(tax::IMemDataSet* ds, tax::IStringList* params, const std::string& layout,
             std::string& error) {
    host::TPrintOutputScope target(out_);
    return funcs_->PrintReport(kReportDir + "PrinterSet.xml", layout, kReportDir + "Taxreport.rav",
                               true, 0, 0, ds, params, error, nullptr);
  }

  fs::path dir_;
  std::unique_ptr<host::Host> host_;
  IPtr<tax::IBusinFuncs> funcs_;
  std::string out_;
};

const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<reportLayout title="测试报告表">
  <column field="#" caption="序号" width="15"/>
  <column field="XM" caption="姓名" width="40"/>
  <column field="SRE" caption="收入额" width="40" format="#,##0.00" total="sum"/>
  <column field="QSRQ" caption="所得期间起" width="40"/>
</reportLayout>
)";

// Rows that do not fit one page run on to further pages, each with the
// header, the column headings and the footer again; every record stands once,
// the pages before the last are full, and the totals row closes the last one.
TEST_F(ReportPrintTest, RowsRunOverPagesWithTheHeaderOnEach) {
  if (!tax::testing::HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  constexpr int kRecords = 70;
  IPtr<tax::IMemDataSet> ds = NewDataSet();
  ASSERT_TRUE(ds);
  ASSERT_TRUE(ds->AddField("XM", tax::mfkText, 20, 0));
  ASSERT_TRUE(ds->AddField("SRE", tax::mfkFloat, 0, 0));
  ASSERT_TRUE(ds->AddField("QSRQ", tax::mfkDate, 0, 0));
  ASSERT_TRUE(ds->Open());
  for (int i = 1; i <= kRecords; ++i) {
    ASSERT_TRUE(ds->Append());
    ds->SetFieldText("XM", rtl::Format("人员%.3d", {i}));
    ds->SetFieldFloat("SRE", i * 100 + 0.5);
    // The first record has no date: its cell stays empty.
    ds->SetFieldDateTime("QSRQ", i == 1 ? 0 : rtl::EncodeDate(2024, 3, 1));
    ASSERT_TRUE(ds->Post());
  }
  std::string error;
  ASSERT_TRUE(Print(ds.Get(), Params({{"kjywrmc", "示例科技有限公司"}, {"year", "2024"},
                                      {"month", "03"}, {"rowcount", "70"}}).Get(),
                    WriteFile("rpt_test.xml", kLayout), error))
      << error;

  struct stat st {};
  ASSERT_EQ(::stat(out_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a print holds names and id numbers";

  const std::vector<std::string> pages = PdfPages(out_);
  ASSERT_GT(pages.size(), 1u);
  EXPECT_EQ(static_cast<int>(pages.size()), host::LastPrint().pages);
  int perPage = 0, seen = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::string& page = pages[p];
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_EQ(Occurrences(page, "测试报告表"), 1);
    EXPECT_EQ(Occurrences(page, "示例科技有限公司"), 1);
    EXPECT_EQ(Occurrences(page, "所属期：2024年03月"), 1);
    EXPECT_EQ(Occurrences(page, "收入额"), 1);
    EXPECT_EQ(Occurrences(page, rtl::Format("第%d页 共%d页", {int(p + 1), int(pages.size())})), 1);
    const int rows = Occurrences(page, "人员");
    if (p == 0) perPage = rows;
    if (p + 1 < pages.size()) {
      EXPECT_EQ(rows, perPage) << "a page before the last is full";
    }
    seen += rows;
    EXPECT_EQ(Occurrences(page, "合计"), p + 1 == pages.size() ? 1 : 0);
  }
  EXPECT_EQ(seen, kRecords);
  for (int i = 1; i <= kRecords; ++i) {
    int count = 0;
    for (const std::string& page : pages) count += Occurrences(page, rtl::Format("人员%.3d", {i}));
    EXPECT_EQ(count, 1) << "record " << i;
  }
  // The totals row takes a row of its own.
  EXPECT_EQ(pages.size(), static_cast<size_t>((kRecords + 1 + perPage - 1) / perPage));
  EXPECT_EQ(Occurrences(pages.back(), "248,535.00"), 1);  // 100 * (1 + ... + 70) + 70 * 0.5
  EXPECT_EQ(Occurrences(pages.front(), "2024-03-01"), perPage - 1);
  std::string all;
  for (const std::string& page : pages) all += page;
  EXPECT_EQ(Occurrences(all, "1899"), 0) << "a record without a date shows no date";
}

// The template, the printer settings and the layout are told apart by their
// content, so the registers' order of the file arguments prints the same.
TEST_F(ReportPrintTest, FilesAreToldApartByTheirContent) {
  IPtr<tax::IMemDataSet> ds = NewDataSet();
  ASSERT_TRUE(ds->AddField("XM", tax::mfkText, 0, 0) && ds->AddField("SRE", tax::mfkFloat, 0, 0) &&
              ds->AddField("QSRQ", tax::mfkDate, 0, 0) && ds->Open() && ds->Append() &&
              ds->Post());
  const std::string layout = WriteFile("rpt_test.xml", kLayout);
  std::string error;
  host::TPrintOutputScope target(out_);
  EXPECT_TRUE(funcs_->PrintReportEx(kReportDir + "Taxreport.rav", layout,
                                    kReportDir + "PrinterSet.xml", 1, 0, 0, ds.Get(),
                                    Params({}).Get(), 0, 0, 0, 0, 1, error, nullptr, 0))
      << error;
  EXPECT_TRUE(fs::exists(out_));
  EXPECT_EQ(host::LastPrint().file, out_);
}

// What a layout names must suit the dataset; a layout that does not is
// refused with its file and line named, and nothing is written.
TEST_F(ReportPrintTest, LayoutThatDoesNotFitTheDatasetIsRefused) {
  IPtr<tax::IMemDataSet> ds = NewDataSet();
  ASSERT_TRUE(ds->AddField("XM", tax::mfkText, 0, 0) && ds->AddField("QSRQ", tax::mfkDate, 0, 0) &&
              ds->Open());
  struct Case {
    const char* column;
    const char* reason;
  } cases[] = {
      {R"(<column field="SRE" width="20"/>)", "has no field \"SRE\""},
      {R"(<column field="XM" width="20" total="sum"/>)", "needs a number field"},
      {R"(<column field="XM" width="20" format="0.00"/>)", "\"XM\" is text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const std::string layout = WriteFile(
        "rpt_bad.xml", std::string("<reportLayout>\n  <column field=\"XM\" width=\"20\"/>\n  ") +
                           c.column + "\n</reportLayout>\n");
    std::string error;
    EXPECT_FALSE(Print(ds.Get(), Params({}).Get(), layout, error));
    EXPECT_NE(error.find(layout + ": line 3: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(out_));
  }
}

// A section field the print does not have is refused like a column's field.
TEST_F(ReportPrintTest, ASectionFieldMustBeInTheDataset) {
  IPtr<tax::IMemDataSet> ds = NewDataSet();
  ASSERT_TRUE(ds->AddField("XM", tax::mfkText, 0, 0) && ds->Open());
  const std::string layout = WriteFile(
      "rpt_section.xml",
      "<reportLayout section=\"SDXM\">\n  <column field=\"XM\" width=\"20\"/>\n</reportLayout>\n");
  std::string error;
  EXPECT_FALSE(Print(ds.Get(), Params({}).Get(), layout, error));
  EXPECT_NE(error.find(layout + ": the print has no section field \"SDXM\""), std::string::npos)
      << error;
  EXPECT_FALSE(fs::exists(out_));
}

// The dataset keeps each field's kind: a setter of another kind, a field
// defined twice or after Open, and a record operation out of turn answer
// false with a reason and change nothing.
TEST_F(ReportPrintTest, DatasetRefusesWhatItCannotHold) {
  IPtr<tax::IMemDataSet> ds = NewDataSet();
  ASSERT_TRUE(ds->AddField("XM", tax::mfkText, 8, 0));
  ASSERT_TRUE(ds->AddField("SRE", tax::mfkFloat, 0, 2));
  EXPECT_FALSE(ds->AddField("xm", tax::mfkText, 0, 0)) << "names ignore ASCII case";
  EXPECT_FALSE(ds->AddField("BAD", 7, 0, 0));
  EXPECT_FALSE(ds->Append()) << "not open";
  ASSERT_TRUE(ds->Open());
  EXPECT_FALSE(ds->AddField("LATE", tax::mfkText, 0, 0));
  EXPECT_FALSE(ds->SetFieldText("XM", "x")) << "no record appended";
  ASSERT_TRUE(ds->Append());
  EXPECT_FALSE(ds->SetFieldText("SRE", "1"));
  EXPECT_FALSE(ds->SetFieldFloat("XM", 1));
  EXPECT_FALSE(ds->SetFieldFloat("SRE", NAN));
  EXPECT_FALSE(ds->SetFieldDateTime("SRE", 1));
  EXPECT_FALSE(ds->GetErrorText().empty());
  EXPECT_TRUE(ds->SetFieldText("XM", "一个比八个字更长的名字也完整保留"));
  EXPECT_TRUE(ds->SetFieldFloat("SRE", 1.5));
  ASSERT_TRUE(ds->Post());
  EXPECT_FALSE(ds->Post()) << "nothing pending";
  ASSERT_EQ(ds->GetRecordCount(), 1);
  EXPECT_EQ(ds->GetText(0, 0), "一个比八个字更长的名字也完整保留");
  EXPECT_EQ(ds->GetFloat(0, 1), 1.5);
  EXPECT_EQ(ds->GetFieldSize(0), 8);
  EXPECT_EQ(ds->GetFieldPrecision(1), 2);
}

}  // namespace
