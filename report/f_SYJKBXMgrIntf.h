// The commercial health insurance register: one policy row of a person in
// an income month for one report (the withholding report SB0603 or the
// special-industry wage report SB0611), the row list, the query condition of
// a month and report, and the register's manager.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_BusinessIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_CommonIntf.h"
#include "frame/f_ListIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"

namespace tax {

// One policy row. The person is the linked taxpayer object (shared, not
// copied); GH, XM, ZZHM and ZZLX are read from it (empty without one).
struct ISYJKBXItem : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("F6DB5940-93C5-4E8D-AA1E-D79696E0BF71");
  virtual std::string GetBBLB() = 0;
  virtual rtl::Currency GetBQKCJE() = 0;
  virtual std::string GetBZ() = 0;
  virtual rtl::Currency GetNDBF() = 0;
  virtual void GetNsr(IPtr<INsrItem>& nsr) = 0;
  virtual rtl::TDateTime GetQSRQ() = 0;
  virtual std::string GetSDYF() = 0;
  virtual std::string GetSYSBM() = 0;
  virtual rtl::Currency GetYDBF() = 0;
  virtual rtl::TDateTime GetZZRQ() = 0;
  virtual void SetBBLB(const std::string& value) = 0;
  virtual void SetBQKCJE(rtl::Currency value) = 0;
  virtual void SetBZ(const std::string& value) = 0;
  virtual void SetNDBF(rtl::Currency value) = 0;
  virtual void SetNsr(INsrItem* nsr) = 0;
  virtual void SetQSRQ(rtl::TDateTime value) = 0;
  virtual void SetSDYF(const std::string& value) = 0;
  virtual void SetSYSBM(const std::string& value) = 0;
  virtual void SetYDBF(rtl::Currency value) = 0;
  virtual void SetZZRQ(rtl::TDateTime value) = 0;
  virtual std::string GetGH() = 0;
  virtual std::string GetXM() = 0;
  virtual std::string GetZZHM() = 0;
  virtual std::string GetZZLX() = 0;
  // The row's own checks: 0, or -1 with the message in msg. field and flag
  // are not used.
  virtual int32_t Verify(std::string& field, std::string& msg, int32_t flag) = 0;
};

// Shared references to rows; one row may stand in several lists.
struct ISYJKBXItems : virtual IItems {
  static constexpr TGUID IID = MakeGUID("EDF3CA8D-788F-4B94-9600-B6CE3BEE9107");
  using IItems::GetItem;
  using IItems::SetItem;
  // Null outside 0 .. Count-1.
  virtual void GetItem(int32_t index, IPtr<ISYJKBXItem>& item) = 0;
  // Raises the list's index error outside the list.
  virtual void SetItem(int32_t index, ISYJKBXItem* item) = 0;
};

// The month and report the register's rows are asked for; both empty after
// construction.
struct ISYJKBXQueryCondition : virtual IQueryCondition {
  static constexpr TGUID IID = MakeGUID("7221622C-9EB5-4448-AA8A-2ED7507E70BC");
  virtual std::string GetSDYF() = 0;
  virtual void SetSDYF(const std::string& value) = 0;
  virtual std::string GetBBLB() = 0;
  virtual void SetBBLB(const std::string& value) = 0;
};

// The register of the open withholding agent. Integer results: 0 success,
// -1 failure, with the outcome in the error object.
struct ISYJKBXManager : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("781AFD33-7C8F-4C8F-BA31-7E269213EEC0");
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;                      // 1
  virtual void GetColumnInfos(IPtr<IColumnInfos>& columns) = 0;                // 2
  // 3: a new row linked to a new empty taxpayer object.
  virtual void NewItem(IPtr<ISYJKBXItem>& item) = 0;
  virtual void NewItems(IPtr<ISYJKBXItems>& items) = 0;                        // 4
  virtual void NewQueryCondition(IPtr<ISYJKBXQueryCondition>& condition) = 0;  // 5
  // 6: reads the agent's rows and the two lists of persons with income in
  // the open month.
  virtual int32_t Init() = 0;
  // 7: appends the rows of the condition's month and report to items (the
  // manager's own row objects); -1 when either is empty. extra is unused.
  virtual int32_t QueryObjects(ISYJKBXQueryCondition* condition, IPtr<ISYJKBXItems>& items,
                               IInterface* extra) = 0;
  // 8: writes every row by params "SAVETYPE=INSERT;", "SAVETYPE=UPDATE;" or
  // "SAVETYPE=DELETE;" in one transaction; the log goes to a ".~tmp" file
  // (code 2).
  virtual int32_t SaveObjects(ISYJKBXItems* items, std::string& params,
                              IProgressView* progress) = 0;
  // 9: appends the accepted rows of the import template file to items, for
  // report bblb; the log of refused rows goes to a ".~tmp" file (code 2), a
  // file that cannot be used is refused with code 1. Always 0.
  virtual int32_t ImportObjectsFromFile(const std::string& bblb, const std::string& fileName,
                                        IPtr<ISYJKBXItems>& items, IProgressView* progress) = 0;
  // 10: the rows written into the export template, saved as fileName.
  virtual int32_t ExportObjectsToFile(const std::string& fileName, IPtr<ISYJKBXItems>& items,
                                      IProgressView* progress) = 0;
  // 11: the row against the register: 0, or -1 with the message in msg.
  // params "SAVETYPE=UPDATE;" for a row being edited.
  virtual int32_t VerifyObject(ISYJKBXItem* item, std::string& msg, std::string& params) = 0;
  // 12: prints the rows through the host's report engine. extra is unused.
  virtual int32_t PrintObjects(ISYJKBXItems* items, IInterface* extra) = 0;
  // 13: the rows of the open month whose person has no income record of the
  // report's categories (listed in a ".~tmp" file, code 2); -1 when there
  // are any. remove: they are deleted, and the deletion's result is the result.
  virtual int32_t VerifyDirtyData(const std::string& bblb, bool remove) = 0;
  // 14: the persons with income of the open month for "SB0603" or "SB0611".
  virtual void GetNsrListByBBLB(const std::string& bblb, IPtr<INsrItems>& list) = 0;
};

}  // namespace tax
