// The reduction and tax-treaty matters of a month's withholding declaration:
// the rows that carry one attachment row (IJMSXItem, ISSXDItem), their lists
// and the manager that builds, loads, saves, totals, checks and exports them
// (IJMXXManager, a service of its own).
//
// A row is identified by five values: the withholding agent KJYWRID, the
// taxpayer's NSRID, the income item SDXM, the income month SDYF and FGZXJID,
// the record id WYID of the non-wage detail row it belongs to (empty for
// rows of the other detail tables). Every interface lists its operations in
// binding order.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_BusinessIntf.h"
#include "frame/f_CommonIntf.h"
#include "frame/f_ListIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Currency.h"

namespace tax {

// A reduction matter: the matter and nature codes of one detail record with
// a reduction amount.
struct IJMSXItem : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("5C2CEB57-4A34-46BA-8403-02CBDDC4A59D");
  virtual int32_t GetKJYWRID() = 0;                       // 19
  virtual void GetNsrItem(IPtr<INsrItem>& item) = 0;      // 20
  virtual std::string GetFGZXJID() = 0;                   // 21
  virtual std::string GetSDXM() = 0;                      // 22
  virtual std::string GetSDYF() = 0;                      // 23
  virtual std::string GetJMSX() = 0;                      // 24: matter code
  virtual std::string GetJMXZ() = 0;                      // 25: nature code
  virtual rtl::Currency GetJMSE() = 0;                    // 26: the detail record's reduction
  virtual void SetKJYWRID(int32_t value) = 0;             // 27
  virtual void SetNsrItem(INsrItem* item) = 0;            // 28
  virtual void SetFGZXJID(const std::string& value) = 0;  // 29
  virtual void SetSDXM(const std::string& value) = 0;     // 30
  virtual void SetSDYF(const std::string& value) = 0;     // 31
  virtual void SetJMSX(const std::string& value) = 0;     // 32
  virtual void SetJMXZ(const std::string& value) = 0;     // 33
  virtual void SetJMSE(rtl::Currency value) = 0;          // 34
};

// A tax-treaty matter of one non-wage record taxed at a treaty rate.
struct ISSXDItem : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("EB945471-CB3F-41CC-86CC-5E0F5824C50F");
  virtual int32_t GetKJYWRID() = 0;                          // 19
  virtual void GetNsrItem(IPtr<INsrItem>& item) = 0;         // 20
  virtual std::string GetFGZXJID() = 0;                      // 21
  virtual std::string GetSDXM() = 0;                         // 22
  virtual std::string GetSDYF() = 0;                         // 23
  virtual std::string GetXDNR() = 0;                         // 24: treaty-content code
  virtual std::string GetSSXDMCJTK() = 0;                    // 25: treaty and article, free text
  virtual rtl::Currency GetJMSE() = 0;                       // 26: tax the treaty rate saves
  virtual void SetKJYWRID(int32_t value) = 0;                // 27
  virtual void SetNsrItem(INsrItem* item) = 0;               // 28
  virtual void SetFGZXJID(const std::string& value) = 0;     // 29
  virtual void SetSDXM(const std::string& value) = 0;        // 30
  virtual void SetSDYF(const std::string& value) = 0;        // 31
  virtual void SetXDNR(const std::string& value) = 0;        // 32
  virtual void SetSSXDMCJTK(const std::string& value) = 0;   // 33
  virtual void SetJMSE(rtl::Currency value) = 0;             // 34
  virtual std::string GetSSXDDM() = 0;                       // 35: treaty code
  virtual std::string GetSSXDTK() = 0;                       // 36: treaty article
  virtual std::string GetSSXDJMSXDM() = 0;                   // 37: treaty matter code
  virtual std::string GetSSXDJMXZDM() = 0;                   // 38: treaty nature code
  virtual void SetSSXDDM(const std::string& value) = 0;      // 39
  virtual void SetSSXDTK(const std::string& value) = 0;      // 40
  virtual void SetSSXDJMSXDM(const std::string& value) = 0;  // 41
  virtual void SetSSXDJMXZDM(const std::string& value) = 0;  // 42
};

// The lists of rows. GetItem, SetItem, Insert and Delete raise
// rtl::EListError for an index outside the list. IndexOf compares the key:
// the taxpayer's NSRID (empty without a taxpayer), KJYWRID, SDXM, SDYF and
// FGZXJID. The totals count the rows whose values equal every non-empty
// filter and add up their JMSE.
struct IJMSXItems : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("A0C6349A-BB42-4162-8C3D-30B151C4EA4D");
  virtual void GetItem(int32_t index, IPtr<IJMSXItem>& item) = 0;  // 3
  virtual void SetItem(int32_t index, IJMSXItem* item) = 0;        // 4
  virtual int32_t Add(IJMSXItem* item) = 0;                        // 5
  virtual void AddItems(IJMSXItems* items) = 0;                    // 6
  virtual void Insert(IJMSXItem* item, int32_t index) = 0;         // 7
  virtual int32_t IndexOf(IJMSXItem* item) = 0;                    // 8
  virtual void Delete(int32_t index) = 0;                          // 9
  virtual void Remove(IJMSXItem* item) = 0;                        // 10
  virtual void Clear() = 0;                                        // 11
  virtual int32_t GetCount() = 0;                                  // 12
  virtual void GetTotal(const std::string& jmsx, const std::string& jmxz, int32_t& count,
                        rtl::Currency& sum) = 0;  // 13
};

struct ISSXDItems : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("D09EF705-B0DC-43D1-B5D1-2D17C7E081B2");
  virtual void GetItem(int32_t index, IPtr<ISSXDItem>& item) = 0;  // 3
  virtual void SetItem(int32_t index, ISSXDItem* item) = 0;        // 4
  virtual int32_t Add(ISSXDItem* item) = 0;                        // 5
  virtual void AddItems(ISSXDItems* items) = 0;                    // 6
  virtual void Insert(ISSXDItem* item, int32_t index) = 0;         // 7
  virtual int32_t IndexOf(ISSXDItem* item) = 0;                    // 8
  virtual void Delete(int32_t index) = 0;                          // 9
  virtual void Remove(ISSXDItem* item) = 0;                        // 10
  virtual void Clear() = 0;                                        // 11
  virtual int32_t GetCount() = 0;                                  // 12
  // gj filters on the nationality of the row's taxpayer.
  virtual void GetTotal(const std::string& xdnr, const std::string& gj,
                        const std::string& ssxdmcjtk, int32_t& count,
                        rtl::Currency& sum) = 0;  // 13
  virtual void GetTotalSJ(const std::string& xdnr, const std::string& ssxddm,
                          const std::string& ssxdtk, const std::string& ssxdjmsxdm,
                          const std::string& ssxdjmxzdm, int32_t& count,
                          rtl::Currency& sum) = 0;  // 14
};

// The manager of the reduction and treaty matters. Integer results: 0
// success, -1 failure with the reason in the error object. Report codes
// bblb: "SB0603" the withholding report, "SB0611" the special-industry wage
// report, empty both. A list passed as null is made by the operation.
//
// The month's detail records with a reduction (or a treaty rate) are read
// into the work tables JMSXLSB and SSXDSXLSB by Init, which notes the agent
// and month it built them for; the loads, the totals, the clean-up and the
// completeness check refuse work tables of another agent or month.
struct IJMXXManager : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("B7E141A8-EFD5-4E26-BC7F-95422C6F76D4");
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;  // 19
  virtual int32_t Init(const std::string& sdyf) = 0;       // 20
  virtual void NewJMSXItem(IPtr<IJMSXItem>& item) = 0;     // 21
  virtual void NewJMSXItems(IPtr<IJMSXItems>& items) = 0;  // 22
  virtual void NewSSXDItem(IPtr<ISSXDItem>& item) = 0;     // 23
  virtual void NewSSXDItems(IPtr<ISSXDItems>& items) = 0;  // 24
  virtual int32_t LoadFilledJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                 const std::string& bblb, IProgressView* progress) = 0;  // 25
  virtual int32_t LoadUnFilledJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                   const std::string& bblb, IProgressView* progress) = 0;  // 26
  virtual int32_t LoadAllJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                              const std::string& bblb, IProgressView* progress) = 0;  // 27
  virtual int32_t LoadNeedDelJMSX(const std::string& sdyf, IPtr<IJMSXItems>& items,
                                  const std::string& bblb, IProgressView* progress) = 0;  // 28
  virtual int32_t LoadFilledSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                                 const std::string& bblb, IProgressView* progress) = 0;  // 29
  virtual int32_t LoadUnFilledSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                                   const std::string& bblb, IProgressView* progress) = 0;  // 30
  virtual int32_t LoadAllSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                              const std::string& bblb, IProgressView* progress) = 0;  // 31
  virtual int32_t LoadNeedDelSSXD(const std::string& sdyf, IPtr<ISSXDItems>& items,
                                  const std::string& bblb, IProgressView* progress) = 0;  // 32
  virtual int32_t LoadAllData(const std::string& sdyf, IPtr<IJMSXItems>& jmsxItems,
                              IPtr<ISSXDItems>& ssxdItems, const std::string& bblb,
                              IProgressView* progress) = 0;  // 33
  virtual int32_t SaveJMSX(IJMSXItem* item) = 0;             // 34
  virtual int32_t SaveSSXD(ISSXDItem* item) = 0;             // 35
  // The stored rows of the month that no longer belong to a detail record.
  virtual int32_t DeleteUseLessData(const std::string& sdyf) = 0;  // 36
  // Key=value lines per code combination: JMSXDM, JMXZDM, JMRS, JMSEHJ.
  virtual int32_t JMSXHJ(const std::string& sdyf, IPtr<IStringList>& lines,
                         const std::string& bblb) = 0;  // 37
  // XDNRDM, XDGJDM, SSXDMCJTK, JMRS, JMSEHJ.
  virtual int32_t SSXDHJ(const std::string& sdyf, IPtr<IStringList>& lines,
                         const std::string& bblb) = 0;  // 38
  // True when every row of the month is filled in with codes still valid.
  virtual bool CheckFilled(const std::string& sdyf, const std::string& bblb) = 0;  // 39
  virtual int32_t ExportObjects(IJMSXItems* jmsxItems, ISSXDItems* ssxdItems,
                                const std::string& fileName,
                                const std::string& bblb) = 0;  // 40
  // The months "yyyymm" for which the matters can be shown, ascending.
  virtual void JMXXSDYFList(IPtr<IStringList>& months) = 0;  // 41
  // XDNRDM, SSXDDM, SSXDTK, SSXDJMSXDM, SSXDJMXZDM, JMRS, JMSEHJ.
  virtual int32_t SSXDHJ_SJ(const std::string& sdyf, IPtr<IStringList>& lines,
                            const std::string& bblb) = 0;  // 42
};

}  // namespace tax
