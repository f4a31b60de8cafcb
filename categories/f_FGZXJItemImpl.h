// The records of the fifteen non-wage incomes. TTaxItemFGZXJ is their base:
// a tax item keyed by its own record id WYID, so that one taxpayer may have
// several records of one income item and period in a month. Each income
// item has its own class with its computation, its check and its rates:
//
//   TTaxItemLWBC    0401 labour remuneration (also from a net amount)
//   TTaxItemGCSD    0501 author's remuneration (30 % reduction)
//   TTaxItemTXQSYF  0601 royalties (a rate of the host's list)
//   TTaxItemLGH     0701 interest, dividends and bonuses (holding months)
//   TTaxItemCCZL    0801 property lease; TTaxItemFWCZ 0802, TTaxItemQTZL 0803
//   TTaxItemCCZR    0901 property transfer; TTaxItemFWZR 0902, TTaxItemGQZR
//                   0906, TTaxItemGPZR 0907, TTaxItemQTZR 0999
//   TTaxItemPMSD    0905 auctions (3 % or 2 %)
//   TTaxItemORSD    1001 incidental income; TTaxItemQTSD 9901 other income
//
// Money arithmetic: formulas run on the stored values and each result is
// stored to four decimals (ties to even); taxes are rounded to cents by the
// host's IBaseFuncs.RoundTo(x, 2), except the labour remuneration computed
// from a net amount, which rounds its tax half up on the exact value.
#pragma once

#include <cstdint>
#include <string>

#include "categories/f_FGZXJItemIntf.h"
#include "core/f_TaxItemImpl.h"
#include "rtl/Currency.h"

namespace tax {

// ---------------------------------------------------------------- TTaxItemFGZXJ

class TTaxItemFGZXJ : public TTaxItem, public virtual ITaxItemFGZXJ {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The tax item's properties, then WYID.
  static const TPropList* Props();

  // The tax item's construction, then WYID := a new id of the host, FYKCBZ
  // := 0 and SL := 0 (a non-wage record has no deduction standard of its
  // own) and SKFDFS := the tax-inclusive method.
  void Create() override;
  // WYID.
  void GetItemKey(std::string& key) override;
  bool IsNotFGZXJ() override { return false; }
  // The tax item's reset, then YXKCSF := 0 (for the classes that publish
  // it). WYID stays.
  void Clear(bool clearTag) override;

  void GetWYID(std::string& value) override { value = FWYID; }
  void SetWYID(const std::string& value) override { FWYID = value; }

 protected:
  // The cost deduction of a base amount: 800.00 up to 4000.00 (included),
  // else 20 % of it.
  static rtl::Currency CostDeduction(rtl::Currency base);
  // The properties of a class with deductible fees: the base's, then YXKCSF.
  static const TPropList* PropsWithFees();
  // SRE := SRE_CJ; FYKCBZ by the cost deduction of SRE - YXKCSF; MSXMHJ :=
  // YXKCSF + FYKCBZ + ZYKCJZE; YNSSDE := SRE - MSXMHJ, not below 0.
  void DeductFeesAndCost();
  // A fixed list of rates, the first one the default, under the guard of name.
  int32_t FixedRateList(const char* name, const char* rates, std::string& list, int32_t& index);
  // The host's rounding of an amount to cents.
  static rtl::Currency ToCents(rtl::Currency value);
  // The tax of YNSSDE from the host's tax-rate dictionary: true when the
  // item's brackets apply, then YNSE holds the unrounded tax, SL the rate in
  // percent and SSKCS the quick deduction; false leaves the three as the
  // dictionary left them.
  bool LookUpTax();
  // The dictionary's tax of YNSSDE rounded to cents, when it applies.
  void TaxFromDictionary();
  // YNSSDE × SL / 100 rounded to cents: the tax at the record's own rate.
  rtl::Currency TaxAtOwnRate() const;
  // The rate as "%.2f" text; SL := 20.00 when the host's rate list of the
  // record's item does not hold it.
  void KeepListedRate();
  // The checks that follow the parent's: -1 when parent refused; own()'s -1;
  // else 1 when either gave a hint.
  template <class Own>
  static int32_t AfterParent(int32_t parent, Own&& own) {
    if (parent == -1) return -1;
    const int32_t r = own();
    if (r == -1) return -1;
    return parent == 1 || r == 1 ? 1 : 0;
  }
  // YXKCSF above SRE (code 1) or below 0 (2002048): -1 with the error set.
  int32_t CheckFees(std::string& field);
  // 2002049 above 999999999.99, 2002048 below 0, for the amount of label.
  int32_t CheckAmountRange(rtl::Currency value, const char* label, const char* prop,
                           std::string& field);
  // SL neither of the two allowed rates (exact): code 1 with format (one
  // "%s" for the item's display name), field "SL", -1; else 0.
  int32_t CheckRatePair(int64_t rawA, int64_t rawB, const char* format, std::string& field);
  // The computation of the items taxed by the dictionary on the income less
  // the donation deduction (incidental and other income).
  int32_t CalcTaxOnIncome(const char* name);
  // The tax item's check alone, under the class's own name.
  int32_t VerifyInherited(const char* name, std::string& field, const std::string& params);

  std::string FWYID;
  // The taxes and fees allowed as a deduction; published by the classes that have it.
  rtl::Currency FYXKCSF;
};

// The class names a record class made from a template is known by.
struct TItemClassNames {
  const char* Class;
  const char* Verify;      // "<Class>.Verify"
  const char* CalcTax_HS;  // "<Class>.CalcTax_HS"
};

// A record class of another income item that computes and checks as its
// parent does: only its class and interface are its own.
template <class Base, class I, const TItemClassNames& Names>
class TTaxItemOfParent : public Base, public virtual I {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};

template <class Base, class I, const TItemClassNames& Names>
const TClassInfo TTaxItemOfParent<Base, I, Names>::ClassInfo =
    MakeClassInfo<TTaxItemOfParent<Base, I, Names>, Base, I>(Names.Class, nullptr);

// ---------------------------------------------------------------- labour remuneration

class TTaxItemLWBC : public TTaxItemFGZXJ, public virtual ITaxItemLWBC {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();  // ..., YXKCSF

  void Create() override;
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  // The payer bears the tax: SRE_CJ is the net payment; the taxable income
  // is found by the gross-up brackets of the labour table.
  int32_t CalcTax_BHS(const std::string& params) override;
  int32_t GetSLList(std::string& list, int32_t& index) override;

  rtl::Currency GetYXKCSF() override { return FYXKCSF; }
  void SetYXKCSF(rtl::Currency value) override { FYXKCSF = value; }

  // The taxable income that belongs to the net amount x with the donation
  // deduction z, by the gross-up brackets (exact for a zero donation).
  static rtl::Currency GrossUpTaxable(rtl::Currency x, rtl::Currency z);
  // The tax rounded half up to cents on the exact fixed-point value.
  static rtl::Currency RoundHalfUpToCents(rtl::Currency value);
};

// ---------------------------------------------------------------- author's remuneration, royalties

class TTaxItemGCSD : public TTaxItemFGZXJ, public virtual ITaxItemGCSD {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // ..., YXKCSF (stored as 0 whatever is written).
  static const TPropList* Props();

  void Create() override;
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t GetSLList(std::string& list, int32_t& index) override;

  rtl::Currency GetYXKCSFValue() const { return FYXKCSF; }
  // An author's remuneration has no deductible fees: every value stores 0.
  void SetYXKCSFValue(rtl::Currency) { FYXKCSF = rtl::Currency(); }
};

class TTaxItemTXQSYF : public TTaxItemFGZXJ, public virtual ITaxItemTXQSYF {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();  // ..., YXKCSF

  void Create() override;
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  // The host's rate list of the item, the default at the line of 20.00.
  int32_t GetSLList(std::string& list, int32_t& index) override;

  rtl::Currency GetYXKCSF() override { return FYXKCSF; }
  void SetYXKCSF(rtl::Currency value) override { FYXKCSF = value; }
};

// ---------------------------------------------------------------- interest, dividends, bonuses

class TTaxItemLGH : public TTaxItemFGZXJ, public virtual ITaxItemLGH {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();  // ..., CGYFS, NCXYS

  // The base construction, then CanUseXdsl and a zero income allowed.
  void Create() override;
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t GetSLList(std::string& list, int32_t& index) override;
  void Clear(bool clearTag) override;

  int32_t GetCGYFS() override { return FCGYFS; }
  bool GetNCXYS() override { return FNCXYS; }
  void SetCGYFS(int32_t value) override { FCGYFS = value; }
  void SetNCXYS(bool value) override { FNCXYS = value; }
  int32_t GetCGYFSList(std::string& list, int32_t& index) override;
  int32_t CGYFSTextToInt(const std::string& text) override;
  void CGYFSIntToText(int32_t value, std::string& text) override;

 private:
  int32_t FCGYFS = 0;
  bool FNCXYS = false;
};

// ---------------------------------------------------------------- leases

class TTaxItemCCZL : public TTaxItemFGZXJ, public virtual ITaxItemCCZL {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();  // ..., YXKCSF

  void Create() override;
  // The fees, then the rate: 20.00 or 10.00 only.
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t GetSLList(std::string& list, int32_t& index) override;

  rtl::Currency GetYXKCSF() override { return FYXKCSF; }
  void SetYXKCSF(rtl::Currency value) override { FYXKCSF = value; }

 protected:
  // The lease computation at SL, unguarded.
  void CalcLease();
};

inline constexpr TItemClassNames kFWCZNames{"TTaxItemFWCZ", "", ""};
using TTaxItemFWCZ = TTaxItemOfParent<TTaxItemCCZL, ITaxItemFWCZ, kFWCZNames>;

class TTaxItemQTZL : public TTaxItemCCZL, public virtual ITaxItemQTZL {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Always at 20.00.
  int32_t CalcTax_HS(const std::string& params) override;
};

// ---------------------------------------------------------------- transfers and auctions

class TTaxItemCCZR : public TTaxItemFGZXJ, public virtual ITaxItemCCZR {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();  // ..., YXKCSF, CCYZ

  void Create() override;
  int32_t Verify(std::string& field, const std::string& params) override;
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t GetSLList(std::string& list, int32_t& index) override;
  void Clear(bool clearTag) override;

  rtl::Currency GetYXKCSF() override { return FYXKCSF; }
  rtl::Currency GetCCYZ() override { return FCCYZ; }
  void SetYXKCSF(rtl::Currency value) override { FYXKCSF = value; }
  void SetCCYZ(rtl::Currency value) override { FCCYZ = value; }

 protected:
  rtl::Currency FCCYZ;
};

inline constexpr TItemClassNames kFWZRNames{"TTaxItemFWZR", "", ""};
using TTaxItemFWZR = TTaxItemOfParent<TTaxItemCCZR, ITaxItemFWZR, kFWZRNames>;

class TTaxItemPMSD : public TTaxItemCCZR, public virtual ITaxItemPMSD {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  // The transfer check, then the rate: 3.00 or 2.00 only.
  int32_t Verify(std::string& field, const std::string& params) override;
  // At the entered rate; the cost basis is not deducted.
  int32_t CalcTax_HS(const std::string& params) override;
  int32_t GetSLList(std::string& list, int32_t& index) override;
};

inline constexpr TItemClassNames kGQZRNames{"TTaxItemGQZR", "", ""};
using TTaxItemGQZR = TTaxItemOfParent<TTaxItemCCZR, ITaxItemGQZR, kGQZRNames>;

inline constexpr TItemClassNames kGPZRNames{"TTaxItemGPZR", "", ""};
using TTaxItemGPZR = TTaxItemOfParent<TTaxItemCCZR, ITaxItemGPZR, kGPZRNames>;

inline constexpr TItemClassNames kQTZRNames{"TTaxItemQTZR", "", ""};
using TTaxItemQTZR = TTaxItemOfParent<TTaxItemCCZR, ITaxItemQTZR, kQTZRNames>;

// ---------------------------------------------------------------- incidental and other income

// Taxed by the host's tax-rate dictionary on the income less the donation
// deduction, with the tax item's check alone; the two items differ only in
// their class and interface.
template <class I, const TItemClassNames& Names>
class TTaxItemOnIncome : public TTaxItemFGZXJ, public virtual I {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override {
    TTaxItemFGZXJ::Create();
    FCanUseXdsl = false;
  }
  int32_t Verify(std::string& field, const std::string& params) override {
    return VerifyInherited(Names.Verify, field, params);
  }
  int32_t CalcTax_HS(const std::string&) override { return CalcTaxOnIncome(Names.CalcTax_HS); }
  int32_t GetSLList(std::string& list, int32_t& index) override {
    list = "20.00";
    index = 0;
    return 0;
  }
};

template <class I, const TItemClassNames& Names>
const TClassInfo TTaxItemOnIncome<I, Names>::ClassInfo =
    MakeClassInfo<TTaxItemOnIncome<I, Names>, TTaxItemFGZXJ, I>(Names.Class, nullptr);

inline constexpr TItemClassNames kORSDNames{"TTaxItemORSD", "TTaxItemORSD.Verify",
                                            "TTaxItemORSD.CalcTax_HS"};
inline constexpr TItemClassNames kQTSDNames{"TTaxItemQTSD", "TTaxItemQTSD.Verify",
                                            "TTaxItemQTSD.CalcTax_HS"};
using TTaxItemORSD = TTaxItemOnIncome<ITaxItemORSD, kORSDNames>;
using TTaxItemQTSD = TTaxItemOnIncome<ITaxItemQTSD, kQTSDNames>;

}  // namespace tax
