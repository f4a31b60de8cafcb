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

#include "frame/f_BusinessImpl.h"
#include "frame/f_ListImpl.h"
#include "frame/f_MemDataSetIntf.h"
#include "report/f_VKGXHLCompIntf.h"
#include "rtl/Currency.h"

namespace tax {

struct IDBFields;
struct IDBQuery;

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

class TVKGXHLCompItems : public TItems, public virtual IVKGXHLCompItems {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  using TItems::Add;
  using TItems::GetItem;
  using TItems::SetItem;
  void GetItem(int32_t index, IPtr<IVKGXHLCompItem>& item) override;
  void SetItem(int32_t index, IVKGXHLCompItem* item) override;
  int32_t Add(IVKGXHLCompItem* item) override;
  int32_t IndexOfGPDM(const std::string& gpdm) override;
  void FindByGPDM(const std::string& gpdm, IPtr<IVKGXHLCompItem>& item) override;
  int32_t IndexOfWYID(const std::string& wyid) override;
  void FindByWYID(const std::string& wyid, IPtr<IVKGXHLCompItem>& item) override;

 private:
  int32_t IndexOf(const std::string& value, std::string (IVKGXHLCompItem::*getter)());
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

// The open agent's id and a new row id.
int32_t OpenAgentID();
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

// The concrete company list behind data handed over by the host; null for
// anything else (the dividend row list answers the same interface id).
TVKGXHLCompItems* CompItemsOf(IInterface* data);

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
// The summary that closes an import log.
std::string ImportSummary(int32_t rowsRead, int32_t rowsAdded);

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

// Runs an UPDATE or DELETE: 1 when it changed a row, 0 when it matched
// none, -1 with the database's reason when it failed.
int32_t ExecuteChange(const std::string& sql, std::string& reason);
// Runs a statement; false with the database's reason.
bool ExecuteStatement(const std::string& sql, std::string& reason);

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

// Hands the dataset to the host's report engine; 0, or -1 with code 2002024
// and the engine's reason.
int32_t PrintDataSet(const std::string& reportFile, const std::string& layoutFile,
                     const std::string& printerSetFile, bool direct, IMemDataSet* dataSet,
                     IStringList* params, IErrorInfo* error);

// A new host string list; raises when the host has none.
IPtr<IStringList> NewStringList();

// Runs its action on every way out of a scope.
template <class F>
class TFinally {
 public:
  explicit TFinally(F f) : f_(std::move(f)) {}
  ~TFinally() {
    try {
      f_();
    } catch (...) {
      // Closing a progress view must not hide the operation's own result.
    }
  }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

 private:
  F f_;
};

}  // namespace vkgxhl

}  // namespace tax
