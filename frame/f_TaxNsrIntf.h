// The host's taxpayer register and department manager.
//
// The register keeps, for every withholding agent, one basic record per
// taxpayer (table NSRJCXXZB) and one change record per taxpayer and income
// month (table NSRJCXXBDB). A taxpayer is usable in an income month when the
// register holds that month's change record and its state NSRZT is 0.
//
// Every interface lists its operations in binding order; callers reach them
// by position, so an operation is only ever added at the end. Texts are UTF-8,
// dates rtl::TDateTime (MinDateTime when none is known), an income month SDYF
// is the text "yyyymm". NSRIDs, document types and numbers compare without
// regard to ASCII letter case. No operation raises.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_ListIntf.h"
#include "rtl/DateTime.h"

namespace tax {

// One taxpayer's change record of one income month.
struct INsrChangeRecord : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("0B039BFF-83BF-479C-82F0-0A6E58BD23C9");
  virtual std::string GetNSRID() = 0;   // 1
  virtual std::string GetSDYF() = 0;    // 2
  // The taxpayer's state in the month: 0 normal, any other value abnormal.
  virtual int32_t GetNSRZT() = 0;       // 3
  virtual bool GetSFGY() = 0;           // 4: an employee in that month
  virtual bool GetSFCJLSGL() = 0;       // 5: disabled, martyr's family or elderly alone
  virtual bool GetSFGDTZZ() = 0;        // 6: a shareholder or investor
};

// The change records of one taxpayer, in month order. The records of a month
// are read from the database on first demand.
struct INsrChangeList : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("065AF092-3C77-4484-8BD5-3CEED64BDECD");
  // Every month of the taxpayer (all months are read on the first call).
  virtual int32_t GetCount() = 0;                                                   // 1
  // False and null outside 0 .. GetCount() - 1.
  virtual bool GetRecord(int32_t index, IPtr<INsrChangeRecord>& record) = 0;        // 2
  // The record of month sdyf; false and null when the month has none.
  virtual bool GetBySDYF(const std::string& sdyf, IPtr<INsrChangeRecord>& record) = 0;   // 3
  // The same lookup under the name some callers use.
  virtual bool FindBySDYF(const std::string& sdyf, IPtr<INsrChangeRecord>& record) = 0;  // 4
};

// Names some callers use for the two interfaces above.
using INsrBDItem = INsrChangeRecord;
using INsrBDItems = INsrChangeList;

// One taxpayer of the register (or a new one that the register does not hold).
// The getters answer the taxpayer's current basic record; the setters change
// only this object, never the database.
struct INsrItem : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("15206394-E8C6-4A3B-9282-9E66BE7A4501");
  virtual int32_t GetKJYWRID() = 0;           // 1: the withholding agent
  virtual std::string GetNSRID() = 0;         // 2: taxpayer id
  virtual std::string GetGH() = 0;            // 3: job number
  virtual std::string GetXM() = 0;            // 4: name
  virtual std::string GetZZLX() = 0;          // 5: id-document type code
  virtual std::string GetZZHM() = 0;          // 6: id-document number
  virtual std::string GetGJ() = 0;            // 7: nationality code
  virtual std::string GetGZDW() = 0;          // 8: work unit
  virtual std::string GetBMID() = 0;          // 9: department id (ITaxBMManager names it)
  virtual int32_t GetXB() = 0;                // 10: sex, 1 male, 2 female, 0 unknown
  virtual rtl::TDateTime GetBirthDate() = 0;  // 11: MinDateTime when unknown
  virtual int32_t GetNSRZT() = 0;             // 12: current state, 0 normal
  virtual bool GetSFGY() = 0;                 // 13: currently an employee
  virtual bool GetSFCJLSGL() = 0;             // 14: disabled, martyr's family or elderly alone
  virtual bool GetSFGDTZZ() = 0;              // 15: shareholder or investor
  virtual int32_t GetTypeCode() = 0;          // 16: taxpayer type (the taxpayer-type dictionary)
  virtual std::string GetYHZH() = 0;          // 17: bank account
  // 18: entitled to the additional deduction on wages.
  virtual bool HasAdditionalDeduction() = 0;
  // 19: wages are taxed with the foreigners' deduction standard.
  virtual bool HasForeignStandard() = 0;
  // 20: not of Chinese nationality (the foreign-national flag of the record).
  virtual bool IsNonChinese() = 0;
  // 21: works in one of the special industries.
  virtual bool IsSpecialIndustry() = 0;
  // 22, 23: the taxpayer's change records; both answer the same list, which
  // is never null (a taxpayer that the register does not hold has none).
  virtual void GetChangeList(IPtr<INsrChangeList>& list) = 0;
  virtual void GetBDItems(IPtr<INsrChangeList>& list) = 0;

  virtual void SetNSRID(const std::string& value) = 0;       // 24
  virtual void SetGH(const std::string& value) = 0;          // 25
  virtual void SetXM(const std::string& value) = 0;          // 26
  virtual void SetZZLX(const std::string& value) = 0;        // 27
  virtual void SetZZHM(const std::string& value) = 0;        // 28
  virtual void SetGJ(const std::string& value) = 0;          // 29
  virtual void SetGZDW(const std::string& value) = 0;        // 30
  virtual void SetBMID(const std::string& value) = 0;        // 31
  virtual void SetXB(int32_t value) = 0;                     // 32
  virtual void SetBirthDate(rtl::TDateTime value) = 0;       // 33
  virtual void SetNSRZT(int32_t value) = 0;                  // 34
  virtual void SetSFGY(bool value) = 0;                      // 35
  virtual void SetSFCJLSGL(bool value) = 0;                  // 36
  virtual void SetSFGDTZZ(bool value) = 0;                   // 37
  virtual void SetTypeCode(int32_t value) = 0;               // 38
  virtual void SetYHZH(const std::string& value) = 0;        // 39
  virtual void SetAdditionalDeduction(bool value) = 0;       // 40
  virtual void SetForeignStandard(bool value) = 0;           // 41
  virtual void SetNonChinese(bool value) = 0;                // 42
  virtual void SetSpecialIndustry(bool value) = 0;           // 43
};

// A list of taxpayers. It is an IItems (count, clear, delete, add, ...); the
// IItems operations do nothing for an index outside the list, and Add of an
// object that is no INsrItem is refused (-1). The lookups are hashed.
struct INsrItems : virtual IItems {
  static constexpr TGUID IID = MakeGUID("5990F921-F551-4726-B179-2084D659240C");
  // Null outside the list.
  virtual void GetNsrItem(int32_t index, IPtr<INsrItem>& item) = 0;              // 1
  // The first taxpayer with that NSRID; -1 when none.
  virtual int32_t IndexOfNSRID(const std::string& nsrid) = 0;                    // 2
  // The first taxpayer with that document type and number; -1 when none.
  virtual int32_t IndexOfZZ(const std::string& zzlx, const std::string& zzhm) = 0;  // 3
  // Appends item; the index, or -1 for null.
  virtual int32_t AddNsrItem(INsrItem* item) = 0;                                 // 4
};

// A taxpayer search. Text conditions apply when not empty; the integer
// conditions NSRZT and XB when not -1; the flag conditions SFGY, SFGDTZZ,
// SFCJLSGL and SFWJR when 0 (no) or 1 (yes), any other value meaning "any";
// each age bound when not negative (whole years, birth date to today).
// Precise: GH, XM and ZZHM must equal the value (ASCII case ignored);
// otherwise they must contain it. ZZLX, GJ and BMID always compare exactly.
// Advance (on by default): off restricts the search to the texts and NSRZT,
// leaving out the flags, SFWJR, BMID, XB and the age range.
// The defaults (after NewNsrQueryCondition or Clear): everything unset,
// Precise off, Advance on.
struct INsrQueryCondition : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("C7785FAC-7836-42B0-9950-A3488F147D34");
  virtual void SetPrecise(bool value) = 0;               // 1
  virtual void SetAdvance(bool value) = 0;               // 2
  virtual void SetGH(const std::string& value) = 0;      // 3
  virtual void SetXM(const std::string& value) = 0;      // 4
  virtual void SetZZLX(const std::string& value) = 0;    // 5
  virtual void SetZZHM(const std::string& value) = 0;    // 6
  virtual void SetGJ(const std::string& value) = 0;      // 7
  virtual void SetNSRZT(int32_t value) = 0;              // 8
  virtual void SetSFGY(int32_t value) = 0;               // 9
  virtual void SetSFGDTZZ(int32_t value) = 0;            // 10
  virtual void SetSFCJLSGL(int32_t value) = 0;           // 11
  // 12: 1 foreign nationals only, 0 the others only.
  virtual void SetSFWJR(int32_t value) = 0;
  virtual void SetBMID(const std::string& value) = 0;    // 13
  virtual void SetXB(int32_t value) = 0;                 // 14
  virtual void SetAGE_Q(int32_t value) = 0;              // 15
  virtual void SetAGE_Z(int32_t value) = 0;              // 16
  virtual bool GetPrecise() = 0;                         // 17
  virtual bool GetAdvance() = 0;                         // 18
  virtual std::string GetGH() = 0;                       // 19
  virtual std::string GetXM() = 0;                       // 20
  virtual std::string GetZZLX() = 0;                     // 21
  virtual std::string GetZZHM() = 0;                     // 22
  virtual std::string GetGJ() = 0;                       // 23
  virtual int32_t GetNSRZT() = 0;                        // 24
  virtual int32_t GetSFGY() = 0;                         // 25
  virtual int32_t GetSFGDTZZ() = 0;                      // 26
  virtual int32_t GetSFCJLSGL() = 0;                     // 27
  virtual int32_t GetSFWJR() = 0;                        // 28
  virtual std::string GetBMID() = 0;                     // 29
  virtual int32_t GetXB() = 0;                           // 30
  virtual int32_t GetAGE_Q() = 0;                        // 31
  virtual int32_t GetAGE_Z() = 0;                        // 32
  // 33: back to the defaults.
  virtual void Clear() = 0;
};

// The taxpayer register of the withholding agent that the host has open. The
// agent and the database are taken from the host at each call, so the same
// object serves whichever agent is open; the lists of one agent are read once
// and kept until the agent changes or Refresh is called.
struct ITaxNsrManager : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("523BB025-5142-4072-9513-CB89218CAE6A");
  // 1: every taxpayer of the agent, ordered by job number, then NSRID.
  // 0; or -1 with the reason in the error object and an empty list. The list
  // is the register's own: callers read it and do not change it.
  virtual int32_t GetNsrItems(IPtr<INsrItems>& items) = 0;
  // 2: the same taxpayers (the same objects), ordered by NSRID; as above.
  virtual int32_t GetNsrItems2(IPtr<INsrItems>& items) = 0;
  // 3: the error object of the last failed operation.
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;
  // 4: a new empty taxpayer, not in the register (no change records).
  virtual void NewNsrItem(IPtr<INsrItem>& item) = 0;
  // 5: a new empty list.
  virtual void NewNsrItems(IPtr<INsrItems>& items) = 0;
  // 6: a new search condition with the defaults.
  virtual void NewNsrQueryCondition(IPtr<INsrQueryCondition>& condition) = 0;
  // 7: appends the taxpayers that match condition (null: every taxpayer) to
  // items, ordered by job number, then NSRID; the entries are the objects of
  // GetNsrItems. A null items gets a new list; clearFirst empties it first.
  // options is reserved and must be 0. 0; or -1 with the reason in the error
  // object (items then holds what it held after clearing).
  virtual int32_t QueryNsrItems(IPtr<INsrItems>& items, bool clearFirst,
                                INsrQueryCondition* condition, int32_t options) = 0;
  // 8: forgets the lists read so far; the next call reads the tables again.
  virtual void Refresh() = 0;
};

// The departments of the withholding agent that the host has open.
struct ITaxBMManager : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("3F7ED7D2-D9FD-4567-BA6D-E5615501CF56");
  // 1: the name of department bmid (exact id); empty when unknown or when the
  // departments cannot be read (the error object then says why).
  virtual std::string GetBMName(const std::string& bmid) = 0;
  // 2: the error object of the last failed read.
  virtual void GetErrorInfo(IPtr<IErrorInfo>& error) = 0;
  // 3: forgets the departments read so far.
  virtual void Refresh() = 0;
};

}  // namespace tax
