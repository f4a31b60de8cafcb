// The commercial health insurance register: the policy row TSYJKBXItem, its
// list TSYJKBXItems, the query condition TSYJKBXQueryCondition and the
// register's manager TSYJKBXManager (table SYJKBXMXB), registered under the
// interface id of ISYJKBXManager. The import from the import template, the
// export to the export template and the print are in f_SYJKBXMgrIO.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/f_TaxMgrImpl.h"
#include "frame/f_BusinessImpl.h"
#include "frame/f_ListImpl.h"
#include "frame/f_MemDataSetIntf.h"
#include "report/f_SYJKBXMgrIntf.h"

namespace tax {

struct IDBCommand;
struct IDBQuery;
struct IFileCells;
struct IStringList;

// Report codes of the register's rows.
inline constexpr const char* kSYJKBX_SB0603 = "SB0603";
inline constexpr const char* kSYJKBX_SB0611 = "SB0611";

class TSYJKBXItem : public TBusinessObject, public virtual ISYJKBXItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // GH, XM, ZZLX, ZZHM (read-only), SYSBM, SDYF, BBLB, QSRQ, ZZRQ, NDBF,
  // YDBF, BQKCJE, BZ.
  static const TPropList* Props();

  std::string GetBBLB() override { return FBBLB; }
  rtl::Currency GetBQKCJE() override { return FBQKCJE; }
  std::string GetBZ() override { return FBZ; }
  rtl::Currency GetNDBF() override { return FNDBF; }
  void GetNsr(IPtr<INsrItem>& nsr) override { nsr = FNsr; }
  rtl::TDateTime GetQSRQ() override { return FQSRQ; }
  std::string GetSDYF() override { return FSDYF; }
  std::string GetSYSBM() override { return FSYSBM; }
  rtl::Currency GetYDBF() override { return FYDBF; }
  rtl::TDateTime GetZZRQ() override { return FZZRQ; }
  void SetBBLB(const std::string& v) override { FBBLB = v; }
  void SetBQKCJE(rtl::Currency v) override { FBQKCJE = v; }
  void SetBZ(const std::string& v) override { FBZ = v; }
  void SetNDBF(rtl::Currency v) override { FNDBF = v; }
  void SetNsr(INsrItem* nsr) override { FNsr = nsr; }
  void SetQSRQ(rtl::TDateTime v) override { FQSRQ = v; }
  void SetSDYF(const std::string& v) override { FSDYF = v; }
  void SetSYSBM(const std::string& v) override { FSYSBM = v; }
  void SetYDBF(rtl::Currency v) override { FYDBF = v; }
  void SetZZRQ(rtl::TDateTime v) override { FZZRQ = v; }
  // The linked taxpayer's texts; empty when the row has none.
  std::string GetGH() override;
  std::string GetXM() override;
  std::string GetZZHM() override;
  std::string GetZZLX() override;
  // The code, the two premiums and the deduction against the host's limit
  // of the row's report (read at each check).
  int32_t Verify(std::string& field, std::string& msg, int32_t flag) override;

  // The like-named properties, then the source row's taxpayer.
  void AssignFrom(IBusinessObject* source) override;

  // Whether text holds a character of the special-character table, and the
  // table as the message shows it ("'（','’',...,'''等").
  static bool HasSpecialChar(const std::string& text);
  static std::string GetSpecialCharsText();

 private:
  // A text of the linked taxpayer; empty without one.
  std::string NsrText(std::string (INsrItem::*getter)()) const;

  std::string FBBLB;
  rtl::Currency FBQKCJE;
  std::string FBZ;
  rtl::Currency FNDBF;
  IPtr<INsrItem> FNsr;
  rtl::TDateTime FQSRQ = rtl::MinDateTime;
  std::string FSDYF;
  std::string FSYSBM;
  rtl::Currency FYDBF;
  rtl::TDateTime FZZRQ = rtl::MinDateTime;
};

class TSYJKBXItems : public TItems, public virtual ISYJKBXItems {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  using TItems::GetItem;
  using TItems::SetItem;
  void GetItem(int32_t index, IPtr<ISYJKBXItem>& item) override;
  void SetItem(int32_t index, ISYJKBXItem* item) override { TItems::SetItem(index, item); }
};

class TSYJKBXQueryCondition : public TTaxQueryCondition, public virtual ISYJKBXQueryCondition {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax query condition's properties, then SDYF and BBLB.
  static const TPropList* Props();

  std::string GetSDYF() override { return FSDYF; }
  void SetSDYF(const std::string& v) override { FSDYF = v; }
  std::string GetBBLB() override { return FBBLB; }
  void SetBBLB(const std::string& v) override { FBBLB = v; }

 protected:
  std::string FSDYF;
  std::string FBBLB;
};

class TSYJKBXManager : public TBusinessObject, public virtual ISYJKBXManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // Column list, person lists, error object, query, command, row lists,
  // then the column configuration (a failure leaves no columns).
  void Create() override;
  void Destroy() override;

  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = FErrorInfo; }
  void GetColumnInfos(IPtr<IColumnInfos>& columns) override { columns = FColumnInfos; }
  void NewItem(IPtr<ISYJKBXItem>& item) override;
  void NewItems(IPtr<ISYJKBXItems>& items) override;
  void NewQueryCondition(IPtr<ISYJKBXQueryCondition>& condition) override;
  int32_t Init() override;
  int32_t QueryObjects(ISYJKBXQueryCondition* condition, IPtr<ISYJKBXItems>& items,
                       IInterface* extra) override;
  int32_t SaveObjects(ISYJKBXItems* items, std::string& params, IProgressView* progress) override;
  int32_t ImportObjectsFromFile(const std::string& bblb, const std::string& fileName,
                                IPtr<ISYJKBXItems>& items, IProgressView* progress) override;
  int32_t ExportObjectsToFile(const std::string& fileName, IPtr<ISYJKBXItems>& items,
                              IProgressView* progress) override;
  // A check that raises answers -1 with the exception's text in msg (the
  // error object is left alone).
  int32_t VerifyObject(ISYJKBXItem* item, std::string& msg, std::string& params) override;
  int32_t PrintObjects(ISYJKBXItems* items, IInterface* extra) override;
  int32_t VerifyDirtyData(const std::string& bblb, bool remove) override;
  void GetNsrListByBBLB(const std::string& bblb, IPtr<INsrItems>& list) override;

  // 1 insert, 2 update, 3 delete, 0 for params naming none.
  static int32_t getSaveType(const std::string& params);
  // Appends to result the rows of items whose taxpayer has that document type
  // and number.
  static void GetItemsByZZLXZZHM(ISYJKBXItems* items, const std::string& zzlx,
                                 const std::string& zzhm, ISYJKBXItems* result);
  // The first row of items with item's SYSBM (exact), or null.
  static void FindItemBySYSBM(ISYJKBXItems* items, ISYJKBXItem* item, IPtr<ISYJKBXItem>& found);

  // The import template's recognition: the hash of the texts of the seven
  // header cells in code page 936.
  static uint32_t HashText(const std::string& text);
  static bool IsSystemTemplate(IFileCells* cells);
  static bool IsNumberText(const std::string& text);

 protected:
  int32_t DoInitColumnInfos();
  // Writes every item by its save type in one transaction (a savepoint when
  // the caller holds one). Every statement is checked: the first that fails,
  // or an UPDATE or DELETE that matches no stored row, rolls everything back
  // and fails the save with a line in log. written: the rows committed.
  int32_t DoSaveObjects(int32_t saveType, ISYJKBXItems* items, IProgressView* progress,
                        std::string& log, int32_t& written);
  std::string InsertSQL(ISYJKBXItem* item, int32_t kjywrid);
  std::string UpdateSQL(ISYJKBXItem* item, int32_t kjywrid);
  std::string DeleteSQL(ISYJKBXItem* item, int32_t kjywrid);
  // The name of another person of the open agent who holds the code; empty
  // when there is none.
  void CheckFoundSYSBH(const std::string& nsrid, const std::string& sysbm, std::string& name);
  // The checks of VerifyObject; raise on a host failure.
  int32_t DoVerifyObject(ISYJKBXItem* item, std::string& msg, const std::string& params,
                         ISYJKBXItems* batch);
  // The deduction of the month of item's person: item, its stored rows of
  // the month (of other codes; the same code of the same report is refused
  // in msg with -1 unless params is an update) and the rows of batch of the
  // same person not counted already.
  int32_t MonthDeduction(ISYJKBXItem* item, const std::string& params, ISYJKBXItems* batch,
                         rtl::Currency& sum, std::string& msg);
  // True, with the limit's text, when sum exceeds the limit of report bblb.
  static bool ExceedsLimit(const std::string& bblb, rtl::Currency sum, std::string& limitText);
  int32_t DeleteDirtyData(const std::string& bblb, const std::vector<std::string>& nsrids);

  // Import helpers.
  static void AddImportLog(std::string& log, int32_t row, const std::string& message);
  std::string GetYearOfSDYF(const std::string& sdyf);
  // The checks of one data row; empty when it is accepted (it then holds
  // its values), else the reason.
  std::string ImportRow(IFileCells* cells, int32_t row, const std::string& bblb,
                        const std::string& year, ISYJKBXItem* item, ISYJKBXItems* items);

  // Print helpers.
  IPtr<IMemDataSet> DoCreatePrintDataSet(ISYJKBXItems* items);
  int32_t DoSetPrintParams(ISYJKBXItems* items, IStringList* params, std::string& reportFile,
                           std::string& configFile, std::string& printerSetFile);
  void GetPrintFieldText(ISYJKBXItem* item, const std::string& column, std::string& text);

  // The open agent's id, the open month and the agent's taxpayers.
  static int32_t AgentID();
  static std::string OpenMonth();
  static IPtr<INsrItems> AgentTaxpayers();
  // The name of a document type code.
  static std::string ZZLXName(const std::string& code);
  // Writes text to a new ".~tmp" file; code 2 with its path.
  void WriteLogFile(const std::string& text);

  IPtr<IDBQuery> FQuery;
  IPtr<IDBCommand> FCommand;
  IPtr<IErrorInfo> FErrorInfo;
  IPtr<ISYJKBXItems> FMonthItems;
  IPtr<ISYJKBXItems> FAllItems;
  IPtr<IColumnInfos> FColumnInfos;
  IPtr<INsrItems> FNsrItems0603;
  IPtr<INsrItems> FNsrItems0611;
};

// Load of the unit: the start-up procedure registers the manager under the
// interface id of ISYJKBXManager, the shut-down procedure removes it.
void SYJKBXMgrImplUnitLoad();

}  // namespace tax
