// The listed-company register: TVKGXHLCompItem (one company of VKQYXXB),
// TVKGXHLCompItems and the register's manager TVKGXHLCompManager, with the
// accessor of the shared manager. The end of this header holds what the two
// dividend registers (this one and f_VKGXHLTaxImpl) share: the concrete
// list checks, the column files, the import rule, the ".~tmp" logs, the save
// summary, the spreadsheet export and the print.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/f_TaxMgrHelpers.h"
#include "frame/f_BusinessImpl.h"
#include "frame/f_ListImpl.h"
#include "frame/f_MemDataSetIntf.h"
#include "report/f_VKGXHLCompIntf.h"
#include "rtl/Currency.h"

namespace tax {

struct IDBFields;
struct IDBQuery;
struct IFileCells;

class TVKGXHLCompItem : public TBusinessObject, public virtual IVKGXHLCompItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();

  // A fresh WYID, the open agent, valid.
  void Create() override;

  int32_t GetKJYWRID() override { return FKJYWRID; }
  std::string GetWYID() override { return FWYID; }
  std::string GetQYMC() override { return FQYMC; }
  std::string GetGPDM() override { return FGPDM; }
  std::string GetNSRBM() override { return FNSRBM; }
  bool GetSFYX() override { return FSFYX; }
  void SetKJYWRID(int32_t v) override { FKJYWRID = v; }
  void SetWYID(const std::string& v) override { FWYID = v; }
  void SetQYMC(const std::string& v) override { FQYMC = v; }
  void SetGPDM(const std::string& v) override { FGPDM = v; }
  void SetNSRBM(const std::string& v) override { FNSRBM = v; }
  void SetSFYX(bool v) override { FSFYX = v; }
  int32_t Verify(std::string& field, std::string& msg, const std::string& params) override;

 private:
  int32_t FKJYWRID = 0;
  std::string FWYID, FQYMC, FGPDM, FNSRBM;
  bool FSFYX = true;
};

// A register's typed row list: the typed accessors over TItems, for rows of
// interface IItem behind the list interface IList.
template <class IItem, class IList>
class TVKGXHLTypedItems : public TItems, public virtual IList {
 public:
  using TItems::Add;
  using TItems::GetItem;
  using TItems::SetItem;
  void GetItem(int32_t index, IPtr<IItem>& item) override {
    IPtr<IInterface> entry;
    TItems::GetItem(index, entry);
    item = Supports<IItem>(entry);
  }
  void SetItem(int32_t index, IItem* item) override { TItems::SetItem(index, item); }
  int32_t Add(IItem* item) override { return TItems::Add(item); }
  int32_t IndexOfWYID(const std::string& wyid) override {
    return IndexOf(wyid, &IItem::GetWYID);
  }

 protected:
  // The first row whose getter answers value exactly; -1 when none.
  int32_t IndexOf(const std::string& value, std::string (IItem::*getter)()) {
    for (int32_t i = 0; i < GetCount(); ++i) {
      IPtr<IItem> item;
      GetItem(i, item);
      if (item && (item.Get()->*getter)() == value) return i;
    }
    return -1;
  }
};

class TVKGXHLCompItems : public TVKGXHLTypedItems<IVKGXHLCompItem, IVKGXHLCompItems> {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int32_t IndexOfGPDM(const std::string& gpdm) override;
  void FindByGPDM(const std::string& gpdm, IPtr<IVKGXHLCompItem>& item) override;
  void FindByWYID(const std::string& wyid, IPtr<IVKGXHLCompItem>& item) override;
};

class TVKGXHLCompManager : public TBusinessObject, public virtual IVKGXHLCompManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;

  void GetAllItems(IPtr<IVKGXHLCompItems>& items) override;
  void GetValidItems(IPtr<IVKGXHLCompItems>& items) override;
  void GetColumnInfos(IPtr<IColumnInfos>& infos) override;
  void GetErrorInfo(IPtr<IErrorInfo>& info) override { info = FErrorInfo; }
  void GetDisplayText(IVKGXHLCompItem* item, const std::string& column,
                      std::string& text) override;
  void SetValueFromText(IVKGXHLCompItem* item, const std::string& column,
                        const std::string& text) override;
  int32_t Init() override;
  void Reset() override;
  void NewItem(IPtr<IVKGXHLCompItem>& item) override;
  void NewItems(IPtr<IVKGXHLCompItems>& items) override;
  int32_t LoadObject(IPtr<IVKGXHLCompItems>& items, const std::string& filter,
                     IProgressView* progress) override;
  int32_t SaveObject(IVKGXHLCompItems* items, const std::string& saveType,
                     IProgressView* progress) override;
  int32_t ImportObject(IPtr<IVKGXHLCompItems>& items, IImportInfo* info,
                       IProgressView* progress) override;
  int32_t ExportObject(IExportInfo* info, IProgressView* progress) override;
  int32_t PrintObject(IPrintInfo* info, IProgressView* progress) override;
  bool ExistsGPDM(const std::string& gpdm) override;

 protected:
  // Fills item (made when null) from the current row of a query.
  void DoLoadItem(IPtr<IVKGXHLCompItem>& item, IDBFields* fields);
  // One statement each. False, with a line for the save log in reason, when
  // the statement fails or matches no row of the open agent.
  bool DoInsertObject(IVKGXHLCompItem* item, std::string& reason);
  bool DoUpdateObject(IVKGXHLCompItem* item, std::string& reason);
  bool DoDeleteObject(IVKGXHLCompItem* item, std::string& reason);
  // The company ids named by dividend rows of any agent; false when they
  // cannot be read.
  bool GetHaveDataList(std::vector<std::string>& ids);

  int32_t DOImportObject(IPtr<IVKGXHLCompItems>& items, IImportInfo* info,
                         IProgressView* progress);
  int32_t DoExportObject(TVKGXHLCompItems* items, const std::string& fileName,
                         IProgressView* progress);
  int32_t DoPrintObject(TVKGXHLCompItems* items, bool modeZero, IProgressView* progress);
  void DoCreatePrintDataSet(TVKGXHLCompItems* items, IProgressView* progress,
                            IPtr<IMemDataSet>& dataSet);
  int32_t DoSetPrintParams(TVKGXHLCompItems* items, IStringList* params,
                           std::string& reportFile, std::string& templateFile,
                           std::string& printerSetFile);

 private:
  // Reads the list from the statement; false (list emptied) when it fails.
  bool ReadItems(IVKGXHLCompItems* list, const std::string& sql);
  // The open agent's stored company with that stock code, or null.
  IPtr<IVKGXHLCompItem> StoredCompanyOfAgent(const std::string& gpdm);

  bool FInitialized = false;
  bool FAllItemsDirty = true;
  bool FValidItemsDirty = true;
  bool FColumnsLoaded = false;
  IPtr<IVKGXHLCompItems> FAllItems;
  IPtr<IVKGXHLCompItems> FValidItems;
  IPtr<IColumnInfos> FColumnInfos;
  IPtr<IErrorInfo> FErrorInfo;
};

// The manager shared under its interface id (made by the host's factory when
// none is shared yet); null, with a log line, when it cannot be had.
void GetVKGXHLCompManager(IPtr<IVKGXHLCompManager>& manager);

// Load of the unit: adds the start-up procedure that registers the manager
// and the shut-down procedure that removes it and forgets the shared one.
void VKGXHLCompImplUnitLoad();

// ---------------------------------------------------------------- shared by the two registers

namespace vkgxhl {

inline constexpr const char* kProgressTitle = "进度";
inline constexpr const char* kSaveInsert = "SAVETYPE=INSERT;";
inline constexpr const char* kSaveUpdate = "SAVETYPE=UPDATE;";
inline constexpr const char* kSaveDelete = "SAVETYPE=DELETE;";

// A new row id.
std::string NewRowID();
// The column of a caption, or null.
IPtr<IColumnInfo> ColumnOfCaption(IColumnInfos* columns, const std::string& caption);
// A reading statement opened (logged); null when it fails.
IPtr<IDBQuery> OpenQuery(const std::string& sql);
// Calls fn for each row of a reading statement; false when it fails.
bool ForEachRow(const std::string& sql, const std::function<void(IDBFields*)>& fn);
// A column of the current row by name (empty, 0 when absent).
std::string FieldText(IDBFields* fields, const char* name);
int32_t FieldInt(IDBFields* fields, const char* name);
rtl::Currency FieldMoney(IDBFields* fields, const char* name);

// The concrete list behind data handed over by the host; null for anything
// else. The two registers' lists answer one interface id, so a list is
// never taken by that id.
template <class L>
L* ConcreteList(IInterface* data) {
  IPtr<IItems> items = Supports<IItems>(data);
  return dynamic_cast<L*>(items.Get());
}
// The same for an export or print request: null with code 1 and
// "不支持的数据集类型。" for data of another kind.
template <class L>
L* RequestList(IInterface* data, IErrorInfo* error) {
  L* list = ConcreteList<L>(data);
  if (!list) error->SetError(1, "不支持的数据集类型。");
  return list;
}
// Refuses (code 1) an export to a file that is no spreadsheet.
bool CheckExportFileType(IExportInfo* info, IErrorInfo* error);

// Loads the register's columns from <config dir><name>.dat, else
// <name>.xml. False with code 1000003 and the reason on error.
bool LoadColumnFile(IColumnInfos* columns, const std::string& name, const std::string& caption,
                    IErrorInfo* error);

// An import rule: the header flag and the captions of the sheet's columns,
// "*" removed and trimmed ("不导入" for a column to skip).
struct TImportRule {
  bool header = false;
  std::vector<std::string> captions;
};
// False when the text has no entry.
bool ParseImportRule(const std::string& text, TImportRule& rule);
// The first checks of an import: the rule, the file, the file kind. False
// with code 1 and the message.
bool CheckImportRequest(IImportInfo* info, IErrorInfo* error);
// A block of an import log: a line break, the prefix, the message and an
// empty line.
void NoteImportRow(std::string& log, const std::string& prefix, const std::string& message);
// Sets each rule column of sheet row r (but "不导入" and skipCol) through
// set(caption, trimmed cell text). False, with a log block of the position
// "行:%d 列:%d 列名:[%s]" and the reason, when set raises. prefix ends as the
// position of the last column set.
bool FillImportRow(const TImportRule& rule, IFileCells* sheet, int32_t r, int32_t skipCol,
                   const std::function<void(const std::string&, const std::string&)>& set,
                   std::string& prefix, std::string& log);
// An import's run over the request's spreadsheet: the rule (code 1 when it
// has no entry), the file (2002018 when it cannot be read), checkRule
// (false ends the import with its reason set), then row(sheet, r, log) for
// every data row that is not empty, answering whether it added the row.
// The log closes with the summary of the rows read and added and goes to a
// ".~tmp" file (code 2). The spreadsheet service is emptied on every way out.
int32_t ImportSheet(
    IImportInfo* info, IProgressView* progress, IErrorInfo* error,
    const std::function<bool(const TImportRule&)>& checkRule,
    const std::function<bool(IFileCells*, int32_t, const TImportRule&, std::string&)>& row);

// Writes text to a new ".~tmp" file (code page 936, a character it lacks as
// "?") and sets code 2 with its path. Raises when no file can be made.
void WriteLogFile(const std::string& text, IErrorInfo* error);

// The counters of a register's save and its summary line, "共处理%d条记录。
// 其中：..." closed by "。".
struct TSaveCounters {
  int32_t inserted = 0, insertFailed = 0, updated = 0, updateFailed = 0, deleted = 0,
          deleteFailed = 0;
  bool AnyFailed() const { return insertFailed + updateFailed + deleteFailed > 0; }
};
std::string SaveSummary(int32_t count, const TSaveCounters& c);

// Runs one row's INSERT, UPDATE or DELETE (verb "新增", "修改" or "删除").
// False with the save log's line in reason: "<subject><verb>失败：<why>" when
// the statement fails, "<subject>不存在，不能<verb>。" when an UPDATE or
// DELETE matches no row.
bool WriteOneRow(const std::string& sql, const std::string& subject, const char* verb,
                 std::string& reason);

// Writes the visible columns of count rows to a spreadsheet: captions in row
// 0, row r's texts (text(r, caption)) in row r + 1; with numericTypes, a
// column of data type 2 or 3 as numbers. 0, or -1 with code 1 and the reason.
int32_t ExportToSheet(IColumnInfos* columns, int32_t count,
                      const std::function<std::string(int32_t, const std::string&)>& text,
                      bool numericTypes, const std::string& fileName, IProgressView* view,
                      IErrorInfo* error);

// The print dataset of count rows: a field per visible column with a
// property name, by its data type (6 date, 1 2 3 10 number, else text); a
// column for which asText answers true is text whatever its type. Dates and
// numbers come from row(r)'s property text, texts from text(r, caption).
IPtr<IMemDataSet> BuildPrintDataSet(
    IColumnInfos* columns, int32_t count, const std::function<IBusinessObject*(int32_t)>& row,
    const std::function<std::string(int32_t, const std::string&)>& text,
    const std::function<bool(IColumnInfo*)>& asText, IProgressView* view);

// The print parameters of a register and the report files of its layout.
void SetRegisterPrintParams(int32_t count, const std::string& layout, IStringList* params,
                            std::string& reportFile, std::string& layoutFile,
                            std::string& printerSetFile);

// A register's print: "没有可处理的数据！" (code 1) for no rows, the dataset
// of build (2002020 "创建打印数据集失败！" when it gives none), the parameters
// and report files of setParams (whose failure ends the print), then the
// host's report engine (2002024 with its reason). 0 or -1.
int32_t PrintRegister(
    int32_t count, const std::function<IPtr<IMemDataSet>()>& build,
    const std::function<int32_t(IStringList*, std::string&, std::string&, std::string&)>&
        setParams,
    bool direct, IErrorInfo* error);

// The cell texts of a list's rows, through the manager's GetDisplayText;
// and the rows as business objects (held by the list).
template <class IItem, class M, class L>
std::function<std::string(int32_t, const std::string&)> CellTexts(M* manager, L* items) {
  return [manager, items](int32_t r, const std::string& caption) {
    IPtr<IItem> item;
    items->GetItem(r, item);
    std::string text;
    manager->GetDisplayText(item.Get(), caption, text);
    return text;
  };
}
template <class IItem, class L>
std::function<IBusinessObject*(int32_t)> RowObjects(L* items) {
  return [items](int32_t r) -> IBusinessObject* {
    IPtr<IItem> item;
    items->GetItem(r, item);
    return item.Get();
  };
}

// A new host string list; raises when the host has none.
IPtr<IStringList> NewStringList();

}  // namespace vkgxhl

}  // namespace tax
