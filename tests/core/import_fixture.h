// The import and export tests' fixture: the test category with its income
// item 0101 registered to it (0102 to another manager), a column
// configuration that adds the taxpayer's document number (so an export can
// be imported again), and helpers that write import files, run an import
// and read its log.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_FileIntf.h"
#include "host/files/ExcelService.h"
#include "host/files/FileServices.h"
#include "host/global/GlobalAccess.h"
#include "rtl/Currency.h"
#include "rtl/Text.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {

// The test category with two income items, 0101 its own and 0102 another
// manager's.
class TIOMultiManager : public TTestManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTestManager::Create();
    FSDXMList.Add("0102");
  }
};
inline const TClassInfo TIOMultiManager::ClassInfo =
    MakeClassInfo<TIOMultiManager, TTestManager>("TIOMultiManager");
inline const TClassInfo kIOOtherManager{"TIOOtherManager", nullptr, nullptr, nullptr, 0, nullptr};

// The test item with the bearing method a category's item starts with (the
// frame's item starts with none, for which no computation answers).
class TIOItem : public TTestItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Create() override {
    TTestItem::Create();
    FSKFDFS = Acquire(GetSKFDFSCodeDict)->GetHSCode();
  }
};
inline const TClassInfo TIOItem::ClassInfo = MakeClassInfo<TIOItem, TTestItem>("TIOItem");

// The rule of the fixture files: header row, then these columns.
inline const char* const kRowsRule = "1|证照类型|证照号码|姓名|所得项目|收入额|减除费用";

class IOTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    RegisterTaxItemClass("0101", &TIOItem::ClassInfo, &TTestManager::ClassInfo);
    RegisterTaxItemClass("0102", &TIOItem::ClassInfo, &kIOOtherManager);
    WriteConfig();
    UseDataDir(dir);
    InitManager();
  }

  // data/config/TESTMXB.xml with a column of the document number after the
  // document type (a property of the items that the table does not store).
  void WriteConfig() {
    std::ifstream in(std::string(TAX_SOURCE_DIR) + "/data/config/TESTMXB.xml");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string xml = ss.str();
    const std::string after = "<column caption=\"证照类型\" field=\"ZZLX\" width=\"100\"/>";
    const size_t at = xml.find(after);
    ASSERT_NE(at, std::string::npos);
    xml.insert(at + after.size(), "\n  <column caption=\"证照号码\" name=\"ZZHM\" width=\"160\" sheetFormat=\"1\"/>");
    std::filesystem::create_directories(dir / "config");
    std::ofstream(dir / "config" / "TESTMXB.xml") << xml;
  }

  static rtl::Currency Money(const char* text) { return rtl::Currency::Parse(text); }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  static std::string Fixture(const std::string& name) {
    return std::string(TAX_SOURCE_DIR) + "/tests/data/" + name;
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A text file of rows of "|"-separated cells (none of which holds a comma).
  std::string Csv(const std::string& name, const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& r : rows) text += rtl::ReplaceAll(r, "|", ",") + "\r\n";
    WriteFile(name, text);
    return Path(name);
  }
  // A spreadsheet of the same rows, all cells text.
  std::string Xlsx(const std::string& name, const std::vector<std::string>& rows) {
    IPtr<host::files::THostExcelService> writer(
        TInterfacedObject::Construct<host::files::THostExcelService>());
    IPtr<IExcelCells> workbook;
    writer->GetWorkbook(workbook);
    IPtr<IFileCells> sheet;
    workbook->GetSheet(sheet);
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::vector<std::string> cells = rtl::Split(rows[r], '|');
      for (size_t c = 0; c < cells.size(); ++c)
        sheet->SetText(static_cast<int32_t>(c), static_cast<int32_t>(r), cells[c]);
    }
    EXPECT_TRUE(writer->SaveToFile(Path(name))) << writer->GetLastError();
    return Path(name);
  }

  static IPtr<host::files::THostImportExportInfo> Info(const std::string& file,
                                                       const std::string& rule) {
    IPtr<host::files::THostImportExportInfo> info(
        TInterfacedObject::Construct<host::files::THostImportExportInfo>());
    info->SetFileName(file);
    info->SetFileKind(host::files::THostImportExportInfo::KindOfFileName(file));
    info->SetImportRule(rule);
    return info;
  }

  // Imports into items (a new list unless one is given); the result.
  int32_t Import(const std::string& file, const std::string& rule = kRowsRule,
                 bool clearItems = true) {
    return mgr->ImportObjects(items, Info(file, rule).Get(), nullptr, clearItems);
  }

  // The import log (the file named by the error object, code 2), as UTF-8.
  std::string Log() {
    if (ErrorCode() != kErrLogFile) return "<code " + std::to_string(ErrorCode()) + "> " + ErrorText();
    std::string text;
    LoadTextFromFile(ErrorText(), text);
    return text;
  }

  std::string Ids() {
    std::string ids;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      IPtr<ITaxItem> item;
      items->GetTaxItem(i, item);
      ids += (ids.empty() ? "" : ",") + (item ? item->GetNSRID() : std::string("<none>"));
    }
    return ids;
  }
  IPtr<ITaxItem> At(int32_t i) {
    IPtr<ITaxItem> item;
    items->GetTaxItem(i, item);
    return item;
  }

  // The income-row file of the fixtures with the rows given after the header.
  std::vector<std::string> RowsWith(const std::vector<std::string>& rows) {
    std::vector<std::string> all{"证照类型|证照号码|姓名|所得项目|收入额|减除费用"};
    all.insert(all.end(), rows.begin(), rows.end());
    return all;
  }

  IPtr<ITaxItems> items;
};

// Document numbers of the sample taxpayers.
inline const char* const kZhangWei = "110101198003151239";  // 1001
inline const char* const kWangFang = "110101198507220023";  // 1002
inline const char* const kLiNa = "310101199011110041";      // 1003
inline const char* const kChenGang = "320102199504180038";  // 1005, left in 2024-12

}  // namespace tax::testing
