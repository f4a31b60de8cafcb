// The dividend tax register (form "SB0639"): TVKGXHLTaxItem (one dividend
// row of VKGXHLMXB, linked to a company of the listed-company register),
// TVKGXHLTaxItems and the register's manager TVKGXHLTaxManager.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_BusinessImpl.h"
#include "frame/f_ListImpl.h"
#include "frame/f_MemDataSetIntf.h"
#include "report/f_VKGXHLCompImpl.h"
#include "report/f_VKGXHLTaxIntf.h"

namespace tax {

struct IDBFields;

class TVKGXHLTaxItem : public TBusinessObject, public virtual IVKGXHLTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();

  // A fresh WYID, the dividend income item, the open month and its year,
  // the ratio dictionary's default ratio, rate 20 and the open agent.
  void Create() override;
  // The like-named properties, then the company link; raises for a source
  // that is no dividend row (after the properties were copied).
  void AssignFrom(IBusinessObject* source) override;

  int32_t GetKJYWRID() override { return FKJYWRID; }
  std::string GetWYID() override { return FWYID; }
  std::string GetQYID() override { return QYIDValue(); }
  void GetComp(IPtr<IVKGXHLCompItem>& comp) override { comp = FComp; }
  std::string GetSDQJ() override { return FSDQJ; }
  std::string GetSDYF() override { return FSDYF; }
  std::string GetSDXM() override { return FSDXM; }
  rtl::Currency GetSRE() override { return FSRE; }
  rtl::Currency GetJSBL() override { return FJSBL; }
  std::string GetJSBLCode() override { return FJSBLCode; }
  rtl::Currency GetYNSSDE() override { return FYNSSDE; }
  rtl::Currency GetSL() override { return FSL; }
  rtl::Currency GetYNSE() override { return FYNSE; }
  void SetKJYWRID(int32_t v) override { FKJYWRID = v; }
  void SetWYID(const std::string& v) override { FWYID = v; }
  void SetQYID(const std::string& v) override { FQYID = v; }
  void SetComp(IVKGXHLCompItem* comp) override { FComp = comp; }
  void SetSDQJ(const std::string& v) override { FSDQJ = v; }
  void SetSDYF(const std::string& v) override { FSDYF = v; }
  void SetSDXM(const std::string& v) override { FSDXM = v; }
  void SetSRE(rtl::Currency v) override { FSRE = v; }
  void SetJSBL(rtl::Currency v) override { FJSBL = v; }
  void SetJSBLCode(const std::string& v) override { FJSBLCode = v; }
  void SetYNSSDE(rtl::Currency v) override { FYNSSDE = v; }
  void SetSL(rtl::Currency v) override { FSL = v; }
  void SetYNSE(rtl::Currency v) override { FYNSE = v; }
  int32_t Verify(std::string& field, std::string& msg, const std::string& params) override;
  int32_t CalcTax() override;

 private:
  // The stored company id, or (kept from then on) the linked company's.
  std::string QYIDValue() const;

  int32_t FKJYWRID = 0;
  std::string FWYID;
  mutable std::string FQYID;
  IPtr<IVKGXHLCompItem> FComp;
  std::string FSDQJ, FSDYF, FSDXM;
  rtl::Currency FSRE, FJSBL;
  std::string FJSBLCode;
  rtl::Currency FYNSSDE, FSL, FYNSE;
};

class TVKGXHLTaxItems : public TVKGXHLTypedItems<IVKGXHLTaxItem, IVKGXHLTaxItems> {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};

class TVKGXHLTaxManager : public TBusinessObject, public virtual IVKGXHLTaxManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;

  void GetReportCode(std::string& code) override { code = "SB0639"; }
  void GetColumnInfos(IPtr<IColumnInfos>& columns) override;
  void GetErrorInfo(IPtr<IErrorInfo>& error) override { error = FErrorInfo; }
  void GetEntryKey(std::string& key) override { key.clear(); }
  void GetDisplayText(IVKGXHLTaxItem* item, const std::string& caption,
                      std::string& text) override;
  void SetValueFromText(IVKGXHLTaxItem* item, const std::string& caption,
                        const std::string& text) override;
  int32_t Init(const std::string& params, int32_t option) override;
  void Reset() override { FInitialized = false; }
  void NewItem(IPtr<IVKGXHLTaxItem>& item) override;
  void NewItems(IPtr<IVKGXHLTaxItems>& items) override;
  int32_t LoadObject(IPtr<IVKGXHLTaxItems>& items, const std::string& sdyf,
                     const std::string& filter, IProgressView* view) override;
  int32_t SaveObject(IVKGXHLTaxItems* items, const std::string& saveType,
                     IProgressView* view) override;
  int32_t ImportObject(IPtr<IVKGXHLTaxItems>& items, IImportInfo* info,
                       IProgressView* view) override;
  int32_t ExportObject(IExportInfo* info, IProgressView* view) override;
  int32_t PrintObject(IPrintInfo* info, IProgressView* view) override;
  int32_t StatisticCompCount(IVKGXHLTaxItems* items) override;
  rtl::Currency StatisticSRE(IVKGXHLTaxItems* items) override;
  rtl::Currency StatisticYNSSDE(IVKGXHLTaxItems* items) override;
  rtl::Currency StatisticYNSE(IVKGXHLTaxItems* items) override;

 protected:
  // One statement each; false, with a line for the save log in reason, when
  // the statement fails or matches no row of the open agent.
  bool DoInsertObject(IVKGXHLTaxItem* item, std::string& reason);
  bool DoUpdateObject(IVKGXHLTaxItem* item, std::string& reason);
  bool DoDeleteObject(IVKGXHLTaxItem* item, std::string& reason);
  // The month's figures into its declaration record (when the month has
  // one); false with the reason in the error object.
  bool UpdateDeclarationRecord(IProgressView* view);

  int32_t DOImportObject(IPtr<IVKGXHLTaxItems>& items, IImportInfo* info, IProgressView* view);
  int32_t DoExportObject(TVKGXHLTaxItems* items, const std::string& fileName,
                         IProgressView* view);
  int32_t DoPrintObject(TVKGXHLTaxItems* items, bool direct, IProgressView* view);
  void DoCreatePrintDataSet(TVKGXHLTaxItems* items, IProgressView* view,
                            IPtr<IMemDataSet>& dataSet);
  int32_t DoSetPrintParams(TVKGXHLTaxItems* items, IStringList* params, std::string& ravFile,
                           std::string& xmlFile, std::string& printerSetFile);

 private:
  // Fills a row from the current record of a load and links its company.
  void FillItem(IVKGXHLTaxItem* item, IDBFields* fields, IVKGXHLCompItems* companies);
  // The sum of one amount over the rows (0 for no list).
  rtl::Currency Sum(const char* name, IVKGXHLTaxItems* items,
                    rtl::Currency (IVKGXHLTaxItem::*getter)());

  bool FInitialized = false;
  bool FColumnsLoaded = false;
  IPtr<IColumnInfos> FColumnInfos;
  IPtr<IErrorInfo> FErrorInfo;
};

// Load of the unit: adds the start-up procedure that registers the manager
// and the shut-down procedure that removes it.
void VKGXHLTaxImplUnitLoad();

}  // namespace tax
