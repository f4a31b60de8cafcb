// The fiscal unified-pay declared amount (TTaxCZTFManager): per withholding
// agent and income month the tax already declared, DYYSBSE, in table
// CZTFYSBSEB, and for a corrected declaration in CZTFYSBSEBBG with its
// revision XZCS. The manager caches the open declaration's amount. A save
// writes an UPDATE when the table being written holds the month's row and
// an INSERT otherwise, and tells the host that the regular-wage part of the
// withholding report changed.
//
// The tax service makes one instance on first request (GetCZTFManager);
// this unit registers the class for it.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_BusinessImpl.h"
#include "report/f_CZTFMgrIntf.h"
#include "rtl/Currency.h"

namespace tax {

class TTaxCZTFManager : public TBusinessObject, public virtual ITaxCZTFManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // A new error object, AutoFlag True, nothing read yet.
  void Create() override;
  void Destroy() override;

  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = FErrorInfo; }
  rtl::Currency GetDYYSBSE() override;
  bool GetAutoFlag() override { return FAutoFlag; }
  void SetDYYSBSE(rtl::Currency value) override { FDYYSBSE = value; }
  void SetAutoFlag(bool value) override { FAutoFlag = value; }
  rtl::Currency GetHistoryDYYSBSE(const std::string& sdyf, int32_t cbbz) override;
  rtl::Currency GetHistoryDYYSBSE_BG(const std::string& sdyf, int32_t cbbz) override;
  int32_t Init() override;
  int32_t SaveDYYSBSE(rtl::Currency dyysbse, const std::string& sdyf, int32_t cbbz,
                      int32_t kjywrid, const std::string& kjyf) override;
  int32_t SaveDYYSBSE_BG(rtl::Currency dyysbse, int32_t xzcs, const std::string& sdyf,
                         int32_t cbbz, int32_t kjywrid, const std::string& kjyf) override;

  // Whether the latest read found a row (kept for the host; the saves ask
  // the table they write).
  bool HasData() const { return FHasData; }
  bool Loaded() const { return FLoaded; }

 protected:
  // The write of SaveDYYSBSE, inside its transaction.
  virtual int32_t DoSaveDYYSBSE(rtl::Currency dyysbse, const std::string& sdyf, int32_t cbbz,
                                int32_t kjywrid, const std::string& kjyf);

  // Runs sql and gives column 0 of its first row; found tells whether there
  // was one. False (2002038 set) when the statement fails.
  bool ReadAmount(const std::string& sql, rtl::Currency& amount, bool& found);
  // The regular table's amount of the month (0 for no row), HasData set;
  // false (2002038 set) when the read fails.
  bool ReadMonth(const std::string& sdyf, int32_t cbbz, rtl::Currency& amount);
  // Writes table's row of the month: an UPDATE of the row the table holds,
  // else an INSERT; with revision >= 0 also the column XZCS. False (2002039
  // set) when the check or the write fails or the UPDATE matched no row.
  bool WriteRow(const char* table, rtl::Currency dyysbse, int32_t revision, const std::string& sdyf,
                int32_t cbbz, int32_t kjywrid, const std::string& kjyf);
  // The defaults of a save's month, agent and withholding month.
  static void FillDefaults(std::string& sdyf, int32_t& kjywrid, std::string& kjyf);
  // After a write: the held amount for the open month, and the report's status.
  void AfterWrite(rtl::Currency dyysbse, const std::string& sdyf);

  rtl::Currency FDYYSBSE;
  IPtr<IErrorInfo> FErrorInfo;
  bool FHasData = false;
  bool FLoaded = false;
  bool FAutoFlag = true;
};

// Module load: adds the unit's start-up procedure (the class for the tax
// service's GetCZTFManager) and its shut-down procedure.
void CZTFMgrImplUnitLoad();

}  // namespace tax
