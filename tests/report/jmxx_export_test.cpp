// The export of a month's reduction and treaty rows into the Excel template,
// read back with the host's own spreadsheet reader.
#include <filesystem>
#include <set>
#include <tuple>

#include "frame/f_ExcelIntf.h"
#include "host/files/ExcelService.h"
#include "tests/report/jmxx_fixture.h"

namespace tax::testing {
namespace {

using TMerge = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // col1, row1, col2, row2

// A workbook read back: its first sheet's texts and merged ranges.
struct TReadBack {
  IPtr<IFileCells> sheet;
  std::set<TMerge> merges;
  std::string Text(int32_t col, int32_t row) const { return sheet->GetText(col, row); }
};

// The texts of the given columns in count rows from first on.
std::vector<std::vector<std::string>> Lines(const TReadBack& out, int32_t first, size_t count,
                                            const std::vector<int32_t>& cols) {
  std::vector<std::vector<std::string>> lines;
  for (size_t i = 0; i < count; ++i) {
    lines.emplace_back();
    for (int32_t c : cols) lines.back().push_back(out.Text(c, first + static_cast<int32_t>(i)));
  }
  return lines;
}

class JMXXExportTest : public JMXXTest {
 protected:
  // Three reduction rows of two matters and two treaty rows of one treaty.
  void FillMonth() {
    Wage("1001", "100.10");
    Wage("1002", "20.40");
    Detail("QNYCXSR", "1003", "0103", "5");
    NonWage("W1", "1006", "0601", "0", "1000", "10");
    NonWage("W2", "1007", "0601", "0", "2000", "10");
    ASSERT_EQ(mgr->Init("202403"), 0) << Error();
    StoredJMSX("KJSDSJMSXB", "1001", "0101", "01", "0001031001");
    StoredJMSX("KJSDSJMSXB", "1002", "0101", "01", "0001031002");
    StoredJMSX("KJSDSJMSXB", "1003", "0103", "99", "0001039901");
    for (const char* id : {"W1", "W2"})
      InsertRow("SSXDSXB", {{"KJYWRID", "1"},
                            {"NSRID", id == std::string("W1") ? "1006" : "1007"},
                            {"SDYF", "202403"},
                            {"SDXM", "0601"},
                            {"FGZXJID", id},
                            {"XDNRDM", "3"},
                            {"SSXDMCJTK", "中美协定第十二条"},
                            {"SSXDDM", "840"},
                            {"SSXDTK", "第12条"},
                            {"SSXDJMSXDM", "01"}});
    reductions = AllJMSX();
    treaties = AllSSXD();
    ASSERT_EQ(reductions->GetCount(), 3);
    ASSERT_EQ(treaties->GetCount(), 2);
  }

  std::string OutFile(const char* name = "out.xlsx") { return (Dir() / name).string(); }

  static TReadBack ReadBack(const std::string& file) {
    IPtr<host::files::THostExcelService> excel(
        TInterfacedObject::Construct<host::files::THostExcelService>());
    TReadBack back;
    EXPECT_TRUE(excel->LoadFromFile(file)) << excel->GetLastError();
    IPtr<IExcelCells> workbook;
    excel->GetWorkbook(workbook);
    workbook->GetSheet(back.sheet);
    for (int32_t i = 0; i < workbook->GetMergeCount(); ++i) {
      int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
      workbook->GetMerge(i, c1, r1, c2, r2);
      back.merges.insert({c1, r1, c2, r2});
    }
    return back;
  }

  // A reduction row of a register taxpayer, built by hand.
  IPtr<IJMSXItem> HandRow(const std::string& sdyf) {
    IPtr<IJMSXItem> row;
    mgr->NewJMSXItem(row);
    IPtr<IJMSXItems> loaded = AllJMSX();
    if (loaded && loaded->GetCount() > 0) row->AssignFrom(Row(loaded.Get(), 0).Get());
    row->SetSDYF(sdyf);
    return row;
  }

  IPtr<IJMSXItems> reductions;
  IPtr<ISSXDItems> treaties;
};

TEST_F(JMXXExportTest, TheTemplateGetsHeadingSummaryDetailLinesMergesAndTotals) {
  FillMonth();
  ASSERT_EQ(mgr->ExportObjects(reductions.Get(), treaties.Get(), OutFile(), "SB0603"), 0)
      << Error();
  const TReadBack out = ReadBack(OutFile());

  EXPECT_EQ(out.Text(0, 3), "税款所属期：2024年03月01至2024年03月31日" + std::string(39, ' ') +
                                "金额单位：人民币元（列至角分）");
  EXPECT_EQ(out.Text(2, 4), "示例科技有限公司");
  EXPECT_EQ(out.Text(8, 4), "91110108MA00000001");

  // Summary: two matters, one treaty combination, the total line.
  const std::vector<std::vector<std::string>> summary = {
      {"1", "残疾、孤老人员和烈属的所得", "", "", "2", "120.50"},
      {"2", "其他", "", "", "1", "5.00"},
      {"3", "税收协定", "特许权使用费", "中美税收协定第12条", "2", "300.00"},
      {"合计", "", "", "", "5", "425.50"}};
  EXPECT_EQ(Lines(out, 7, summary.size(), {1, 2, 3, 4, 8, 9}), summary);
  EXPECT_EQ(out.Text(0, 5), "减免事项汇总");
  EXPECT_EQ(out.Text(1, 5), "序号");

  // Details: the treaty lines number on from the reduction lines.
  EXPECT_EQ(out.Text(0, 11), "减免事项明细");
  const std::vector<std::vector<std::string>> details = {
      {"1", "张伟", "居民身份证", "110101198003151239", "残疾、孤老人员和烈属的所得", "100.10"},
      {"2", "王芳", "居民身份证", "110101198507220023", "残疾、孤老人员和烈属的所得", "20.40"},
      {"3", "李娜", "居民身份证", "310101199011110041", "其他", "5.00"},
      {"4", "Patrick O'Brien", "外国护照", "P12345678", "特许权使用费按协定税率征税", "100.00"},
      {"5", "山田太郎", "外国护照", "TK9876543", "特许权使用费按协定税率征税", "200.00"}};
  EXPECT_EQ(Lines(out, 13, details.size(), {1, 2, 3, 4, 6, 9}), details);
  // The sample lines are gone; what followed the table moved with it.
  EXPECT_EQ(out.Text(1, 18), "");
  EXPECT_EQ(out.Text(0, 19).rfind("谨声明", 0), 0u) << out.Text(0, 19);

  const std::set<TMerge> expected = {{0, 5, 0, 10},  // column 0 of the summary
                                     {2, 7, 7, 7},   {2, 8, 7, 8},   {4, 9, 7, 9},  // summary lines
                                     {1, 10, 7, 10},  // the template's total label, moved
                                     {0, 11, 9, 11},  // the detail heading, moved
                                     {4, 13, 5, 13}, {6, 13, 8, 13}, {4, 17, 5, 17},
                                     {6, 17, 8, 17},                 // detail lines
                                     {0, 19, 9, 19},                 // the declaration, moved
                                     {0, 0, 9, 0},   {0, 3, 9, 3}};  // the heading, in place
  for (const TMerge& m : expected)
    EXPECT_TRUE(out.merges.count(m)) << std::get<0>(m) << "," << std::get<1>(m) << " - "
                                     << std::get<2>(m) << "," << std::get<3>(m);
  // No merged range of a removed sample line is left.
  EXPECT_FALSE(out.merges.count({4, 12, 5, 12}) && out.merges.count({4, 18, 5, 18}));
  EXPECT_FALSE(out.merges.count({4, 18, 5, 18}));
}

TEST_F(JMXXExportTest, WithTheFreeTextSwitchTheTreatyTextIsTheStoredOne) {
  FillMonth();
  std::string error;
  ASSERT_EQ(Host().Session().Config().SetValue("TreatyFreeText", "1", error), 0) << error;
  ASSERT_EQ(mgr->ExportObjects(nullptr, treaties.Get(), OutFile(), "SB0603"), 0) << Error();
  const TReadBack out = ReadBack(OutFile());
  // Only treaty rows: no reduction lines, the reduction sample line removed.
  EXPECT_EQ(out.Text(1, 7), "1");
  EXPECT_EQ(out.Text(2, 7), "税收协定");
  EXPECT_EQ(out.Text(4, 7), "中美协定第十二条");
  EXPECT_EQ(out.Text(8, 7), "2");
  EXPECT_EQ(out.Text(8, 8), "2");
  EXPECT_EQ(out.Text(9, 8), "300.00");
  EXPECT_EQ(out.Text(6, 11), "中美协定第十二条");
  EXPECT_EQ(out.Text(1, 12), "2");
}

TEST_F(JMXXExportTest, ThePeriodIsTheMonthOrTheSettlementYear) {
  Wage("1001", "1");
  ASSERT_EQ(mgr->Init("202403"), 0) << Error();
  const struct {
    const char* sdyf;
    const char* bblb;
    const char* period;
  } cases[] = {{"202407", "SB0611", "2023年01月01至2023年12月31日"},
               {"202412", "SB0611", "2024年01月01至2024年12月31日"},
               {"202407", "SB0603", "2024年07月01至2024年07月31日"},
               {"202402", "", "2024年02月01至2024年02月29日"}};
  for (const auto& c : cases) {
    IPtr<IJMSXItems> rows;
    mgr->NewJMSXItems(rows);
    rows->Add(HandRow(c.sdyf).Get());
    ASSERT_EQ(mgr->ExportObjects(rows.Get(), nullptr, OutFile(), c.bblb), 0) << Error();
    EXPECT_EQ(ReadBack(OutFile()).Text(0, 3).substr(
                  0, std::string("税款所属期：").size() + std::string(c.period).size()),
              std::string("税款所属期：") + c.period)
        << c.sdyf << " " << c.bblb;
  }
}

TEST_F(JMXXExportTest, EmptyListsStillLeaveACopyOfTheTemplate) {
  IPtr<IJMSXItems> none;
  mgr->NewJMSXItems(none);
  EXPECT_EQ(mgr->ExportObjects(none.Get(), nullptr, OutFile(), "SB0603"), -1);
  EXPECT_EQ(Error(), "减免事项和税收协定列表均为0。");
  const TReadBack out = ReadBack(OutFile());
  EXPECT_EQ(out.Text(0, 3), "税款所属期：");
  EXPECT_EQ(out.Text(1, 9), "合计");
}

TEST_F(JMXXExportTest, AMissingTemplateOrAFailedSaveIsReported) {
  FillMonth();
  const std::string bad = (Dir() / "no-such-folder" / "out.xlsx").string();
  EXPECT_EQ(mgr->ExportObjects(reductions.Get(), treaties.Get(), bad, "SB0603"), -1);
  EXPECT_EQ(Code(), 1);
  EXPECT_EQ(Error().rfind("写文件失败，失败原因：", 0), 0u) << Error();
  EXPECT_FALSE(std::filesystem::exists(bad));

  // An old file stays as it was when the new one cannot be written: here the
  // target is a folder.
  std::filesystem::create_directory(Dir() / "folder.xlsx");
  EXPECT_EQ(mgr->ExportObjects(reductions.Get(), treaties.Get(), OutFile("folder.xlsx"), ""), -1);
  EXPECT_TRUE(std::filesystem::is_directory(Dir() / "folder.xlsx"));

  std::filesystem::create_directories(Dir() / "data" / "templates");
  Host().Session().Paths().SetDataDir((Dir() / "data").string());
  EXPECT_EQ(mgr->ExportObjects(reductions.Get(), treaties.Get(), OutFile(), "SB0603"), -1);
  EXPECT_EQ(Error(), "减免信息导出模板不存在");
  EXPECT_FALSE(std::filesystem::exists(OutFile()));
}

}  // namespace
}  // namespace tax::testing
