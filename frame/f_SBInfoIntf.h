// The host's declaration information: the declaration that is open (its
// income month, withholding month and state flag) and the declaration records
// of the open withholding agent.
//
// A declaration record stands for one report (report code BBLB such as
// "SB0603") of one income month, in its newest revision. The records are seen
// through two pairs of interfaces that reach the same objects: the report list
// (IReportList of IReportEntry) and the declaration records (ISBRecords of
// ISBRecord). A record holds table entries (ISBTable) under texts of the
// caller's choice, each summing what one register contributes to the record.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "rtl/Currency.h"

namespace tax {

// One entry of a declaration record.
struct ISBTable : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("F9690916-60A4-4922-941A-E554A7FB9550");
  virtual void SetSDYF(const std::string& sdyf) = 0;
  virtual void SetBBLB(const std::string& bblb) = 0;
  // The entry's key; keys are unique within a record when it is saved.
  virtual void SetKey(const std::string& key) = 0;
  virtual void SetState(int32_t state) = 0;
  virtual void SetRowCount(int32_t count) = 0;
  virtual void SetTotalSRE(rtl::Currency total) = 0;
};

// The table entries of one record, in the order they were added.
struct ISBTables : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("74DAE4BB-1E4C-4D46-8E92-40C685B96089");
  // Position of the entry with that key (exact match), -1 when none.
  virtual int32_t IndexOf(const std::string& key) = 0;
  // False and null outside the list.
  virtual bool GetItem(int32_t index, IPtr<ISBTable>& table) = 0;
};

// A declaration record, as the registers see it.
struct ISBRecord : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("CF81E4F4-FB69-4307-A1A6-B16F5C87B98D");
  // The revision number: 0 until the month's declaration is corrected.
  virtual int32_t GetXZCS() = 0;
  virtual int32_t GetTables(IPtr<ISBTables>& tables) = 0;
  // The entry of that key, added (empty, with the key set) when the record
  // has none yet. 0, or -1 and null when the record cannot take one.
  virtual int32_t AddTable(const std::string& key, IPtr<ISBTable>& table) = 0;
};

// The declaration records of the open agent: one per income month and
// report code, ordered by month and code.
struct ISBRecords : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("EF1A9ACC-4689-4685-9DD2-EE37F0B441FC");
  // Position of the record of that month and report code, -1 when none.
  virtual int32_t IndexOf(const std::string& sdyf, const std::string& bblb) = 0;
  virtual bool GetItem(int32_t index, IPtr<ISBRecord>& record) = 0;
  // True and the record of that month and report code; false and null.
  virtual bool Find(const std::string& sdyf, const std::string& bblb,
                    IPtr<ISBRecord>& record) = 0;
  // A new record of report code bblb for the open income month, added to the
  // list but not stored (ISBInfo.SaveRecord stores it). remark is kept with
  // the record; sblx is the declaration kind (1 a regular declaration), sbbz
  // the declared flag, sbfkbz and kkfkbz the declaration and payment
  // feedback flags. 0, or -1 and null when no income month is open or bblb
  // is empty.
  virtual int32_t Add(const std::string& bblb, const std::string& remark, int32_t sblx,
                      int32_t sbbz, int32_t sbfkbz, int32_t kkfkbz, IPtr<ISBRecord>& record) = 0;
};

// A declaration record, as the report list sees it.
struct IReportEntry : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("991F7916-394E-4F18-BE99-D64A2D4C3A1B");
  virtual std::string GetSDYF() = 0;
  // An excluded record does not count among the agent's earlier declarations.
  virtual bool IsExcluded() = 0;
};

// The same records as ISBRecords, as the report list.
struct IReportList : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("C1C89611-D53D-49B7-A2E8-6A1EC1ED25E7");
  virtual int32_t GetCount() = 0;
  virtual bool GetItem(int32_t index, IPtr<IReportEntry>& report) = 0;
  virtual int32_t IndexOf(const std::string& sdyf, const std::string& bblb) = 0;
  // A new record of report code bblb for the open income month, not in the
  // list and not stored until ISBInfo.SaveReport. xzcs is its revision
  // number; sblx, sbbz, sbfkbz and kkfkbz as for ISBRecords.Add. 0, or -1
  // and null when no income month is open or bblb is empty.
  virtual int32_t NewReport(const std::string& bblb, int32_t xzcs, int32_t sblx, int32_t sbbz,
                            int32_t sbfkbz, int32_t kkfkbz, IPtr<IReportEntry>& report) = 0;
};

struct ISBInfo : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("546C3438-BBFE-4D6A-9B56-710D06BAA5A7");
  // The open declaration: income month and withholding month "yyyymm"
  // (empty while none is open) and its state flag CBBZ.
  virtual std::string GetSDYF() = 0;
  virtual std::string GetKJYF() = 0;
  virtual int32_t GetCBBZ() = 0;

  // ---- the report list
  virtual int32_t GetReportList(IPtr<IReportList>& list) = 0;
  // The record made current; -1 and null when there is none.
  virtual int32_t GetCurrentReport(IPtr<IReportEntry>& report) = 0;
  virtual void SetCurrentReport(IReportEntry* report) = 0;
  // Stores the record (a new one is added to the list, keeping its
  // identity). withTables also stores its table entries, replacing the
  // stored ones. reserved: callers pass 0. 0, or -1 with the reason in
  // GetErrorInfo.
  virtual int32_t SaveReport(IReportEntry* report, bool withTables, int32_t reserved) = 0;
  // Reads the records again; a record still stored stays the same object.
  virtual int32_t RefreshReports() = 0;
  // Whether the open income month's record of that report code is declared.
  // reserved: callers pass 0.
  virtual bool IsReportDeclared(const std::string& bblb, int32_t reserved) = 0;
  // Notes on the open month's record of bblb that the data of the income
  // items sdxm (comma text) changed (changed 1) or not (0). reserved:
  // callers pass 0. -1 when the month has no such record.
  virtual int32_t UpdateReportStatus(const std::string& sdxm, const std::string& bblb,
                                     int32_t changed, int32_t reserved) = 0;

  // ---- the declaration records (the same objects as the report list)
  virtual int32_t GetSBRecords(IPtr<ISBRecords>& records) = 0;
  virtual void SetCurrentRecord(ISBRecord* record) = 0;
  virtual int32_t SaveRecord(ISBRecord* record, bool withTables, int32_t reserved) = 0;
  virtual int32_t Refresh() = 0;
  virtual int32_t UpdateSBStatus(const std::string& sdxm, const std::string& bblb,
                                 int32_t changed, int32_t reserved) = 0;

  // Whether the category of report code bblb and income items sdxm (comma
  // text) takes part in the reports of the months fromSDYF to toSDYF.
  virtual bool IsCategoryApplicable(const std::string& fromSDYF, const std::string& toSDYF,
                                    const std::string& bblb, const std::string& sdxm) = 0;
  // The reason of the last failure.
  virtual int32_t GetErrorInfo(IPtr<IErrorInfo>& info) = 0;
};

}  // namespace tax
