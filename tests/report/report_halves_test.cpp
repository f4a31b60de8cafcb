// The two halves of the withholding report over one month with rows in
// several categories of both halves, on a real SQLite file: the loads keep
// to each half's personnel group, the totals, the nationality rule and the
// residence-years column.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/f_TaxPublic.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_ProgressImpl.h"
#include "host/files/FileServices.h"
#include "tests/report/report_fixture.h"

namespace tax::testing {
namespace {

using Strings = std::vector<std::string>;

class ReportHalvesTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    SeedMonth();
  }
};

TEST_F(ReportHalvesTest, TheServiceFillsBothHalvesOnceInTheirOrder) {
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxAggregatedManager> agg = Supports<ITaxAggregatedManager>(china);
  ASSERT_TRUE(agg);
  IPtr<ITaxItemManagers> members;
  agg->GetManagers(members);
  ASSERT_EQ(members->GetCount(), 16);
  IPtr<ITaxItemManager> first, last;
  members->First(first);
  members->Last(last);
  EXPECT_EQ(first.Get(), Wages().Get());  // the service's own managers
  std::string codes;
  china->GetSDXMText(codes);
  EXPECT_EQ(codes.rfind("0101,0103,0107,0108", 0), 0u) << codes;
  EXPECT_EQ(China().Get(), china.Get());

  IPtr<ITaxAggregatedManager> foreign = Supports<ITaxAggregatedManager>(Foreign());
  foreign->GetManagers(members);
  ASSERT_EQ(members->GetCount(), 15);
  members->First(first);
  EXPECT_EQ(first.Get(), ForeignWages().Get());
  // Neither half holds the enterprise annuity; the foreign one no
  // regular wages and no early-retirement compensation.
  EXPECT_FALSE(china->HasSDXM("0110"));
  IPtr<ITaxItemManager> f = Foreign();
  EXPECT_FALSE(f->HasSDXM("0110"));
  EXPECT_FALSE(f->HasSDXM("0101"));
  EXPECT_FALSE(f->HasSDXM("0107"));
}

TEST_F(ReportHalvesTest, EachHalfLoadsItsGroupCategoryAfterCategory) {
  IPtr<ITaxItems> items;
  IPtr<ITaxItemManager> china = China();
  ASSERT_EQ(china->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0) << Error(china.Get());
  EXPECT_EQ(Rows(items.Get()), (Strings{"1001:0101", "1002:0101", "1001:0103", "1003:0107"}));

  IPtr<ITaxItemManager> foreign = Foreign();
  ASSERT_EQ(foreign->LoadObjects(items, true, false, nullptr, nullptr, nullptr), 0)
      << Error(foreign.Get());
  EXPECT_EQ(Rows(items.Get()), (Strings{"1006:0102", "1007:0102", "1006:0103"}));
}

TEST_F(ReportHalvesTest, ALoadGivesTheCallersConditionItsGroupBack) {
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxQueryCondition> cond;
  china->NewQueryCondition(cond);
  cond->SetZZLXGroup(tsYes);
  IPtr<ITaxItems> items;
  ASSERT_EQ(china->LoadObjects(items, true, false, cond.Get(), nullptr, nullptr), 0);
  EXPECT_EQ(items->GetCount(), 4);  // the half's own group, not the caller's
  EXPECT_EQ(cond->GetZZLXGroup(), tsYes);

  // A condition naming an income item loads only the categories holding it.
  cond->SetSDXM("0103");
  ASSERT_EQ(china->LoadObjects(items, true, false, cond.Get(), nullptr, nullptr), 0);
  EXPECT_EQ(Rows(items.Get()), (Strings{"1001:0103"}));
}

// Counts the starts and finishes of the views a load drives.
class TCountingView : public TDefaultProgressView {
 public:
  void Start(const std::string&, int32_t, const std::string&) override { ++starts; }
  void Finish() override { ++finishes; }
  void BeginPhase(int32_t from, int32_t to) override { phases.push_back({from, to}); ++open; }
  void EndPhase() override { --open; }
  int starts = 0, finishes = 0, open = 0;
  std::vector<std::pair<int32_t, int32_t>> phases;
};

TEST_F(ReportHalvesTest, ALoadThatStopsAtAFailingCategoryClosesItsProgress) {
  IPtr<ITaxItemManager> china = China();
  Exec("ALTER TABLE NTBCB RENAME TO NTBCB_AWAY");
  TCountingView* view = TInterfacedObject::Construct<TCountingView>();
  IPtr<IProgressView> held(view);
  IPtr<ITaxItems> items;
  EXPECT_EQ(china->LoadObjects(items, true, false, nullptr, view, nullptr), -1);
  EXPECT_EQ(Code(china.Get()), kErrQueryFailed);
  // What was loaded before the failing category stays.
  EXPECT_EQ(items->GetCount(), 3);
  EXPECT_EQ(view->starts, view->finishes);
  EXPECT_EQ(view->open, 0);
  // Sixteen members: the third has 12.5 to 18.75, held to 12 and 19.
  ASSERT_GE(view->phases.size(), 3u);
  EXPECT_EQ(view->phases[2], (std::pair<int32_t, int32_t>{12, 19}));
  Exec("ALTER TABLE NTBCB_AWAY RENAME TO NTBCB");
}

TEST_F(ReportHalvesTest, TotalsSumTheCategoriesOfEachGroup) {
  // Not counted: a row of another state flag, a row whose taxpayer the
  // register does not hold.
  WageRow("1004", "5000", {{"CBBZ", "1"}});
  WageRow("9999", "7000");
  // The one non-wage table: each category counts the rows of its own item.
  Insert("FGZXJB", {{"WYID", "W1"}, {"NSRID", "1001"}, {"SDXM", "0401"}, {"SRE_CJ", "3000"},
                    {"SRE", "3000"}});
  Insert("FGZXJB", {{"WYID", "W2"}, {"NSRID", "1006"}, {"SDXM", "1001"}, {"SRE_CJ", "800"},
                    {"SRE", "800"}});
  IPtr<ITaxItemManager> china = China();
  int32_t rs = 0;
  rtl::Currency sre, ynse, sjynse;
  ASSERT_EQ(china->GetTotalRS("202403", rs, ""), 0) << Error(china.Get());
  ASSERT_EQ(china->GetTotalSRE("202403", sre, ""), 0);
  ASSERT_EQ(china->GetTotalYNSE("202403", ynse, ""), 0);
  ASSERT_EQ(china->GetTotalSJYNSE("202403", sjynse, ""), 0);
  // 1001 has a wage, a bonus and a labour remuneration row: counted once
  // per category.
  EXPECT_EQ(rs, 5);
  EXPECT_EQ(sre, rtl::Currency::FromInt(12000 + 9000 + 24000 + 60000 + 3000));
  EXPECT_EQ(ynse, rtl::Currency::FromInt(720));

  IPtr<ITaxItemManager> foreign = Foreign();
  ASSERT_EQ(foreign->GetTotalRS("202403", rs, ""), 0) << Error(foreign.Get());
  ASSERT_EQ(foreign->GetTotalSRE("202403", sre, ""), 0);
  EXPECT_EQ(rs, 4);
  EXPECT_EQ(sre, rtl::Currency::FromInt(30000 + 20000 + 36000 + 800));
  EXPECT_EQ(foreign->GetCachedSJYNSE(), rtl::Currency::FromInt(1080));

  // A month without rows: nothing to sum.
  ASSERT_EQ(china->GetTotalRS("202405", rs, ""), 0);
  EXPECT_EQ(rs, 0);
}

TEST_F(ReportHalvesTest, ACallerCannotPutSQLIntoTheTotals) {
  IPtr<ITaxItemManager> china = China();
  int32_t rs = -1;
  EXPECT_EQ(china->GetTotalRS("202403", rs, "TOTALQUERY= OR 1=1;"), -1);
  EXPECT_EQ(Code(china.Get()), kErrMessage);
  EXPECT_EQ(rs, 0);
}

TEST_F(ReportHalvesTest, CachedTotalsAreServedUntilASaveAndAFailureIsNotCached) {
  IPtr<ITaxItemManager> china = China();
  EXPECT_EQ(china->GetCachedRS(), 4);
  WageRow("1004", "5000");  // behind the report's back
  EXPECT_EQ(china->GetCachedRS(), 4);

  // A failed query leaves the figure to be asked again.
  Exec("ALTER TABLE NTBCB RENAME TO NTBCB_AWAY");
  IPtr<ITaxItems> none;
  china->NewTaxItems(none);
  // The save (of nothing) marks the figures for recomputation.
  EXPECT_EQ(china->SaveObjects(none.Get(), "SAVETYPE=UPDATE;", nullptr), 0) << Error(china.Get());
  EXPECT_EQ(china->GetCachedRS(), 4);  // 1001, 1002, 1004 and 1001's bonus: partial
  EXPECT_EQ(Code(china.Get()), kErrTotalQuery);
  Exec("ALTER TABLE NTBCB_AWAY RENAME TO NTBCB");
  EXPECT_EQ(china->GetCachedRS(), 5);
  EXPECT_EQ(china->GetCachedSRE(), rtl::Currency::FromInt(12000 + 9000 + 5000 + 24000 + 60000));
}

TEST_F(ReportHalvesTest, TheNationalityRuleOfEachHalf) {
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItemManager> foreign = Foreign();
  IPtr<ITaxItem> item;
  // A bonus row (a category of both halves) of a foreign national.
  ASSERT_EQ(china->NewTaxItem(item, "0103"), 0) << Error(china.Get());
  EXPECT_EQ(china->UpdateNsrInfo("1006", item.Get(), true, 0), -1);
  EXPECT_EQ(Code(china.Get()), kErrMustBeChinese);
  EXPECT_EQ(foreign->UpdateNsrInfo("1006", item.Get(), true, 0), 0) << Error(foreign.Get());
  EXPECT_EQ(foreign->UpdateNsrInfo("1001", item.Get(), true, 0), -1);
  EXPECT_EQ(Code(foreign.Get()), kErrMustBeNonChinese);
  EXPECT_EQ(china->UpdateNsrInfo("1001", item.Get(), true, 0), 0) << Error(china.Get());

  // The special taxpayer of the non-wage rows stands for no person of
  // either group: both halves keep the row.
  IPtr<IZZLXCodeDict> zzlx;
  GetZZLXCodeDict(zzlx);
  IPtr<ITaxItem> incidental;
  ASSERT_EQ(china->NewTaxItem(incidental, "1001"), 0) << Error(china.Get());
  EXPECT_EQ(china->UpdateNsrInfo(zzlx->GetSpecialNSRID2(), incidental.Get(), true, 0), 0)
      << Error(china.Get());
  EXPECT_EQ(foreign->UpdateNsrInfo(zzlx->GetSpecialNSRID2(), incidental.Get(), true, 0), 0)
      << Error(foreign.Get());
  EXPECT_EQ(incidental->GetXM(), zzlx->GetSpecialXM2());

  // No taxpayer at all is refused with a reason, not by a caught exception.
  auto* half = dynamic_cast<TTaxKJSBHalfManager*>(TBusinessObject::FromInterface(china.Get()));
  ASSERT_TRUE(half);
  std::string field;
  EXPECT_EQ(half->DoFilterNsr(nullptr, field, "202403"), -1);
  EXPECT_EQ(Code(china.Get()), kErrMessage);
}

TEST_F(ReportHalvesTest, SingleRowOperationsNameAnUnknownIncomeItem) {
  IPtr<ITaxItemManager> china = China();
  IPtr<ITaxItem> item;
  ASSERT_EQ(china->NewTaxItem(item, "0101"), 0);
  std::string caption, extra;
  item->SetSDXM("0102");  // a foreign half's item
  EXPECT_EQ(china->VerifyObject(item.Get(), caption, extra), -1);
  EXPECT_EQ(Code(china.Get()), kErrUnsupportedSDXM);
  EXPECT_EQ(Error(china.Get()), "不支持的所得项目类型[0102]！");
  item->SetSDXM("");
  bool found = false;
  EXPECT_EQ(china->LoadExistData(item.Get(), found), -1);
  EXPECT_EQ(Error(china.Get()), "所得项目不能为空！");
  EXPECT_EQ(china->GenerateZeroSRObjects(nullptr, nullptr, "SDXM=0999;", nullptr), -1);
  EXPECT_EQ(Error(china.Get()), "不支持的所得项目类型[0999]！");
}

TEST_F(ReportHalvesTest, TheForeignHalfShowsAndReadsTheYearsOfResidence) {
  IPtr<ITaxItemManager> foreign = Foreign();
  std::string reserved;
  ASSERT_EQ(foreign->Init(reserved), 0) << Error(foreign.Get());
  IPtr<IColumnInfos> columns;
  foreign->GetColumnInfos(columns);
  IPtr<IColumnInfo> column;
  ASSERT_TRUE(columns->FindByFieldName("ZHJZNS", column));
  IPtr<ITaxItem> item;
  ASSERT_EQ(foreign->NewTaxItem(item, "0102"), 0) << Error(foreign.Get());
  foreign->SetColumnTextByField(item.Get(), "ZHJZNS", "5年以上");
  std::string text;
  foreign->GetColumnTextByField(item.Get(), "ZHJZNS", text);
  EXPECT_EQ(text, "5年以上");
  item->SetPropTextByName("ZHJZNS", "7");  // no code of the dictionary
  foreign->GetColumnTextByField(item.Get(), "ZHJZNS", text);
  EXPECT_EQ(text, "");

  auto* half = dynamic_cast<TTaxKJSBManager_Foreign*>(TBusinessObject::FromInterface(foreign.Get()));
  ASSERT_TRUE(half);
  EXPECT_THROW(
      {
        try {
          half->GetStoredValue(item.Get(), column.Get(), "十年");
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "[十年]为不支持的[在华居住年数]选项。");
          throw;
        }
      },
      std::exception);
}

// An import reads the years of residence as the column reads them: the
// dictionary's name in the file becomes its code.
TEST_F(ReportHalvesTest, TheForeignHalfImportsTheYearsOfResidenceByName) {
  IPtr<ITaxItemManager> foreign = Foreign();
  std::string reserved;
  ASSERT_EQ(foreign->Init(reserved), 0) << Error(foreign.Get());
  IPtr<IZZLXCodeDict> zzlx;
  GetZZLXCodeDict(zzlx);
  IPtr<ISDXMCodeDict> sdxm;
  GetSDXMCodeDict(sdxm);
  const std::string file = ::testing::TempDir() + "foreign_years.csv";
  std::ofstream(file, std::ios::binary)
      << "证照类型,证照号码,姓名,在华居住年数,所得项目,录入金额,税款负担方式\r\n"
      << zzlx->GetName("227") << ",P12345678,Patrick O'Brien,5年以上," << sdxm->GetName("0102")
      << ",30000,含税收入\r\n";
  IPtr<host::files::THostImportExportInfo> info(
      TInterfacedObject::Construct<host::files::THostImportExportInfo>());
  info->SetFileName(file);
  info->SetFileKind(host::files::THostImportExportInfo::KindOfFileName(file));
  info->SetImportRule("1|证照类型|证照号码|姓名|在华居住年数|所得项目|录入金额|税款负担方式");
  IPtr<ITaxItems> items;
  ASSERT_EQ(foreign->ImportObjects(items, info.Get(), nullptr, true), 0) << Error(foreign.Get());
  ASSERT_EQ(Rows(items.Get()), Strings{"1006:0102"}) << LogText(foreign.Get());
  IPtr<ITaxItem> item;
  items->GetTaxItem(0, item);
  std::string text;
  foreign->GetColumnTextByField(item.Get(), "ZHJZNS", text);
  EXPECT_EQ(text, "5年以上");
  std::remove(file.c_str());
}

}  // namespace
}  // namespace tax::testing
