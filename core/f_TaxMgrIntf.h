// The tax query condition and the tax-item manager, as the host reaches them.
// Method order is the binding order the host relies on.
#pragma once

#include <cstdint>
#include <string>

#include "core/f_TaxItemIntf.h"
#include "frame/f_BusinessIntf.h"
#include "frame/f_CommonIntf.h"
#include "frame/f_ListIntf.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"

namespace tax {

// Forward declarations are enough here because the signatures below use these types only through
// pointers or references to IPtr. Code that calls into one of them needs its full definition.
struct IColumnInfo;
struct IColumnInfos;
struct INsrItems;
struct IImportExportInfo;

// The taxpayer filter of IQueryCondition plus conditions on the detail
// records: taxpayer id, income item, income period, month range, amount
// ranges and the state flag. MinDateTime and -1 mean "no condition".
struct ITaxQueryCondition : virtual IQueryCondition {
  static constexpr TGUID IID = MakeGUID("7B898721-7314-4AD5-942E-77D6DEC54A76");
  virtual std::string GetSDXM() = 0;
  virtual rtl::TDateTime GetQSRQ() = 0;
  virtual rtl::TDateTime GetZZRQ() = 0;
  virtual int32_t GetCBBZ() = 0;
  virtual std::string GetNSRID() = 0;
  virtual std::string GetSDYF_Q() = 0;
  virtual std::string GetSDYF_Z() = 0;
  virtual rtl::Currency GetSRE_Q() = 0;
  virtual rtl::Currency GetSRE_Z() = 0;
  virtual rtl::Currency GetSE_Q() = 0;
  virtual rtl::Currency GetSE_Z() = 0;
  virtual void SetSDXM(const std::string& value) = 0;
  virtual void SetQSRQ(rtl::TDateTime value) = 0;
  virtual void SetZZRQ(rtl::TDateTime value) = 0;
  virtual void SetCBBZ(int32_t value) = 0;
  // LoadExistData sets this together with SDXM and a precise query to find the stored record of
  // one taxpayer and one income item.
  virtual void SetNSRID(const std::string& value) = 0;
  virtual void SetSDYF_Q(const std::string& value) = 0;
  virtual void SetSDYF_Z(const std::string& value) = 0;
  virtual void SetSRE_Q(rtl::Currency value) = 0;
  virtual void SetSRE_Z(rtl::Currency value) = 0;
  virtual void SetSE_Q(rtl::Currency value) = 0;
  virtual void SetSE_Z(rtl::Currency value) = 0;
  // Back to the open declaration's month and state flag, every other
  // condition cleared; SDXM only when clearSDXM.
  virtual void Reset(bool clearSDXM) = 0;
};

// The manager of one income category. Results are 0 success, -1 failure
// (the error object says why), 1 a hint (checks), 6 nothing to do.
struct ITaxItemManager : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("BEEC1683-28BB-4ACC-8875-AE32E60641EC");
  // The loads, UpdateNsrInfo, NewTaxItem and QueryNsrInfos clear the manager's error state when
  // they start, so read the reason for a failure before making the next such call. Go by the
  // returned result first: QueryNsrInfos, for example, drops unusable taxpayers and still
  // succeeds.
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;                                 // 1
  virtual void GetColumnTextByName(ITaxItem* item, const std::string& caption,
                                   std::string& text) = 0;                                // 2
  virtual void GetColumnText(ITaxItem* item, int32_t index, std::string& text) = 0;       // 3
  virtual void GetColumnTextByField(ITaxItem* item, const std::string& fieldName,
                                    std::string& text) = 0;                               // 4
  // The configured columns also steer an eager load. Apart from SDXM and NSRID, which are read
  // separately, a database column reaches the item only if its upper-cased name is configured here
  // with a non-empty property name. A NULL column is not copied, so the item keeps the default it
  // was created with.
  virtual void GetColumnInfos(IPtr<IColumnInfos>& columns) = 0;                           // 5
  virtual void GetPageItems2(IPtr<IItems>& items) = 0;                                    // 6
  virtual void GetPageInfo(IPtr<IPageInfo>& info) = 0;                                    // 7
  virtual void GetQueryCondition(IPtr<ITaxQueryCondition>& condition) = 0;                // 8
  virtual void GetPageItems1(IPtr<IItems>& items) = 0;                                    // 9
  virtual void GetHistorySBYFList(std::string& text) = 0;                                 // 10
  virtual bool GetInitialized() = 0;                                                      // 11
  virtual bool CanImportFromPreMonth() = 0;                                               // 12
  virtual void SetColumnTextByName(ITaxItem* item, const std::string& caption,
                                   const std::string& text) = 0;                          // 13
  virtual void SetColumnText(ITaxItem* item, int32_t index, const std::string& text) = 0; // 14
  virtual void SetColumnTextByField(ITaxItem* item, const std::string& fieldName,
                                    const std::string& text) = 0;                         // 15
  virtual void SetSDXMText(const std::string& text) = 0;                                  // 16
  virtual void SetUseJYConfig(bool value) = 0;                                            // 17
  virtual int32_t GetCachedRS() = 0;                                                      // 18
  virtual rtl::Currency GetCachedSRE() = 0;                                               // 19
  virtual rtl::Currency GetCachedYNSE() = 0;                                              // 20
  virtual rtl::Currency GetCachedSJYNSE() = 0;                                            // 21
  virtual void GetImportRuleKey(std::string& key) = 0;                                    // 22
  virtual void GetTableName(std::string& name) = 0;                                       // 23
  virtual void GetBGTableName(std::string& name) = 0;                                     // 24
  virtual void GetConfigName(std::string& name) = 0;                                      // 25
  virtual void GetSDXMText(std::string& text) = 0;                                        // 26
  virtual void GetCaption(std::string& caption) = 0;                                      // 27
  virtual void GetBBLB(std::string& code) = 0;                                            // 28
  // Decides how an item's class is found. A manager of several items looks it up for every new
  // item; a manager of one item keeps the first class found and uses it for every later code.
  virtual bool IsMultiSDXM() = 0;                                                         // 29
  // Gatekeeper for new items in a manager of several: an empty code is refused, and so is a code
  // this method denies, unless the manager accepts any code.
  virtual bool HasSDXM(const std::string& code) = 0;                                      // 30
  virtual void AddColumnInfo(IColumnInfo* column) = 0;                                    // 31
  // The kind of list made here influences how LoadObjects works: one that supports IQueryTaxItems
  // can be filled lazily.
  virtual void NewTaxItems(IPtr<ITaxItems>& items) = 0;                                   // 32
  // A new host item holder that holds a new empty tax-item list.
  virtual void NewItems(IPtr<IItemHolder>& holder) = 0;                                   // 33
  virtual void NewHostInfo(IPtr<IHostInfo>& info) = 0;                                    // 34
  virtual void NewPrintInfoWithItems(IPtr<IPrintInfo>& info) = 0;                         // 35
  // The loads call this when they are given a null condition, so its defaults decide what an
  // unfiltered load selects.
  virtual void NewQueryCondition(IPtr<ITaxQueryCondition>& condition) = 0;                // 36
  // Sets item to null first, then makes the class registered for sdxm and fills in the open month,
  // the agent, the period, the rate and the state tags. The rate is stored times 100, so 0.2
  // becomes 20. The period is normally the open month; for the TDHY code it is the whole year
  // before, so an open month in March 2024 gives 2023-01-01 to 2023-12-31 23:59:59.999. Result 0
  // can still leave item null when the class makes nothing, so check both.
  virtual int32_t NewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) = 0;          // 37
  // With byNSRID the key is the taxpayer id; otherwise it is "ZZLX_ZZHM", cut at the first
  // underscore, so "A_12_3" means type A and number 12_3. Either part being empty fails. The
  // taxpayer is attached before its state in the item's month is checked, so a -1 may leave it on
  // the item. Failures are also copied to the item's own error object.
  virtual int32_t UpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                                int32_t reserved) = 0;                                    // 38
  virtual int32_t UpdateTaxItemBasicData(ITaxItem* item, IInterface* source,
                                         bool flag) = 0;                                  // 39
  // Result 0 with found false means nothing is stored, which is not an error. Otherwise the first
  // match is copied over the item; it is given the item's taxpayer beforehand, so that the copy
  // carries the caller's taxpayer.
  virtual int32_t LoadExistData(ITaxItem* item, bool& found) = 0;                         // 40
  // Clears items, or creates the list if null, and searches by the values in params. A missing
  // NSRZT counts as 0, and a flag that is not an integer raises an error. Taxpayers without a
  // state 0 change record for the open month are then removed, from the end backwards so that the
  // remaining indexes stay valid.
  virtual int32_t QueryNsrInfos(const std::string& params, IPtr<INsrItems>& items) = 0;   // 41
  // reserved is handed on untouched (overrides pass it to the base).
  virtual int32_t Init(std::string& reserved) = 0;                                        // 42
  virtual void Reset() = 0;                                                               // 43
  virtual void DoReset() = 0;                                                             // 44
  virtual int32_t ReadImportRule(int32_t kind, std::string& rule,
                                 bool& firstRowIsHeader) = 0;                             // 45
  virtual int32_t VerifyObject(ITaxItem* item, std::string& caption,
                               std::string& extra) = 0;                                   // 46
  // Runs in its own transaction unless one is already open, and rolls back only its own. A list
  // supporting IQueryTaxItems with no errorItems takes over the open query, and a second query
  // supplies the totals; if that fails, the list is cleared. Otherwise each row becomes an item at
  // once. With updateNsrInfo, rows whose taxpayer is unusable then stay out of items and go to
  // errorItems if given. Rows with an unsupported income item are logged and skipped without
  // failing the load.
  virtual int32_t LoadObjects(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                              ITaxQueryCondition* condition, IProgressView* progress,
                              ITaxItems* errorItems) = 0;                                 // 47
  // Always empties items, then adds only the rows whose taxpayer is missing or unusable. Just SDXM
  // and NSRID are read from each row, so these items identify records to correct and do not carry
  // their stored amounts.
  virtual int32_t LoadErrorObjects(IPtr<ITaxItems>& items, ITaxQueryCondition* condition,
                                   IProgressView* progress) = 0;                          // 48
  virtual int32_t QueryObjects(IPtr<ITaxItems>& items, ITaxItems* source, bool option1,
                               bool option2, ITaxQueryCondition* condition,
                               IProgressView* progress) = 0;                              // 49
  virtual int32_t SaveObjects(ITaxItems* items, const std::string& saveParams,
                              IProgressView* progress) = 0;                               // 50
  virtual int32_t ExprotObjects(IImportExportInfo* info, IProgressView* progress) = 0;    // 51
  virtual int32_t ImportObjects(IPtr<ITaxItems>& items, IImportExportInfo* info,
                                IProgressView* progress, bool clearItems) = 0;            // 52
  virtual int32_t PrintObjects(IPrintInfo* info, int32_t option,
                               IProgressView* progress) = 0;                              // 53
  virtual int32_t LoadNsrByOption(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                  const std::string& sdyf, int32_t option,
                                  IProgressView* progress, ITaxItems* taxItems) = 0;      // 54
  // outItems is a plain pointer, so the caller must bring the list; unlike the IPtr reference of
  // LoadObjects, it cannot hand back a new one.
  virtual int32_t GenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                        const std::string& params,
                                        IProgressView* progress) = 0;                     // 55
  virtual int32_t ImportFromPreMonth(const std::string& fromSDYF, int32_t reserved,
                                     ITaxItems* outItems, IProgressView* progress) = 0;   // 56
  virtual int32_t ModifyEntireColumn(ITaxItems* items, const std::string& op,
                                     const std::string& columnCaption,
                                     const std::string& value,
                                     IProgressView* progress) = 0;                        // 57
  // The sum comes back through total, while the return value is only the status, so use total only
  // after a 0.
  virtual int32_t GetTotalYNSE(const std::string& sdyf, rtl::Currency& total,
                               const std::string& condition) = 0;                         // 58
  virtual int32_t GetTotalSJYNSE(const std::string& sdyf, rtl::Currency& total,
                                 const std::string& condition) = 0;                       // 59
  virtual int32_t GetTotalSRE(const std::string& sdyf, rtl::Currency& total,
                              const std::string& condition) = 0;                          // 60
  // Status and count are both int32_t and easy to mix up: a returned 0 means success, not that
  // there are no entries.
  virtual int32_t GetTotalRS(const std::string& sdyf, int32_t& count,
                             const std::string& condition) = 0;                           // 61
  virtual int32_t DoExprotObjects2(IImportExportInfo* info, IPtr<IColumnInfos>& columns,
                                   IProgressView* progress) = 0;                          // 62
};

}  // namespace tax
