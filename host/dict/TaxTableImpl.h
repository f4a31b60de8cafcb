// The host's dated tax tables: progressive bracket tables by income month,
// the income items' tables, flat rates and selectable rate lists
// (tax_rates.json), and the deduction standards and local figures by month
// (tax_params.json). The tables are checked when they are read; the bounds
// of a bracket by tax and by amount net of tax are derived from its taxable
// bound, so the three kinds of lookup can never disagree.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/f_CodeDictIntf.h"
#include "frame/f_Interfaced.h"
#include "host/dict/DictJson.h"

namespace host {

// One bracket. Amounts are scaled as rtl::Currency; Rate is percent.
struct TBracket {
  bool Open = false;  // the last bracket has no upper bound
  int64_t Upper = 0;  // taxable amount at the upper bound (in the bracket)
  int64_t Rate = 0;
  int64_t Quick = 0;     // quick deduction
  int64_t TaxUpper = 0;  // tax at the upper bound: Upper × Rate − Quick
  int64_t NetUpper = 0;  // amount net of tax at the upper bound: Upper − TaxUpper
};

using TBracketTable = std::vector<TBracket>;

// Kinds of bracket lookup.
enum TBracketKind : int32_t { kByTax = 1, kByNetAmount = 2, kByTaxable = 3 };

// The bracket that amount falls into by kind; an amount of zero or below is
// in the first bracket; -1 for an unknown kind.
int32_t FindBracketIndex(const TBracketTable& table, int32_t kind, int64_t amount);

// Tax on a taxable amount in one bracket, to four decimals (ties to even).
int64_t BracketTax(const TBracket& b, int64_t taxable);

struct TItemRates {
  std::string Table;  // name of a bracket table, or empty
  std::vector<TDated<int64_t>> FlatRates;
  std::vector<TDated<std::vector<int64_t>>> RateLists;
};

struct TTaxTables {
  std::map<std::string, std::vector<TDated<TBracketTable>>> Tables;
  std::map<std::string, TItemRates> Items;

  // The table of an item (or the named table) in force in month; null when none.
  // The tables do not change once read, so the last answer is kept: every
  // record's computation asks for the same item and month.
  const TBracketTable* TableOfItem(const std::string& sdxm, const std::string& month) const;
  const TBracketTable* Table(const std::string& name, const std::string& month) const;
  // The flat rate, percent scaled; -1 when the item has none in force.
  int64_t FlatRate(const std::string& sdxm, const std::string& month) const;
  // The selectable rates (percent scaled) of the item: its own list, else
  // its table's rates, else its flat rate.
  std::vector<int64_t> RateList(const std::string& sdxm, const std::string& month) const;
  // The table's or flat rates of the item, without its own list.
  std::vector<int64_t> TableRates(const std::string& sdxm, const std::string& month) const;

 private:
  struct TLastTable {
    bool Known = false;
    std::string SDXM, Month;
    const TBracketTable* Table = nullptr;
  };
  mutable TLastTable lastTable_;
};

// The name of the monthly wage table that bracket lookups without an income
// item use.
inline constexpr const char* kWageTable = "wage";

// Reads and checks tax_rates.json. Every item must be an income item of
// knownItems. Raises EDictLoadError.
std::shared_ptr<const TTaxTables> LoadTaxTables(const std::string& path,
                                                const std::set<std::string>& knownItems);

struct TDeduction {
  int64_t Standard = 0;
  int64_t Additional = 0;
};

struct THealthLimits {
  int64_t Monthly = 0;
  int64_t Yearly = 0;
};

struct TTaxParams {
  std::vector<TDated<TDeduction>> Deductions;
  std::map<std::string, std::vector<TDated<int64_t>>> LocalFigures;  // by kind
  std::vector<TDated<THealthLimits>> HealthLimits;
};

// The kinds of local figure.
const std::vector<std::string>& LocalFigureKinds();

// Reads and checks tax_params.json. Raises EDictLoadError.
std::shared_ptr<const TTaxParams> LoadTaxParams(const std::string& path);

// ---------------------------------------------------------------- dictionaries

class TTaxRateDict : public tax::TInterfacedObject, public virtual tax::ITaxRateDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void SetTables(std::shared_ptr<const TTaxTables> tables) { tables_ = std::move(tables); }

  int32_t FindBracket(int32_t kind, const std::string& sdyf, double amount, rtl::Currency& rate,
                      rtl::Currency& quickDeduction) override;
  int32_t CalcTax(const std::string& sdxm, rtl::Currency& tax, rtl::Currency amount,
                  rtl::Currency& rate, rtl::Currency& quickDeduction, const std::string& sdyf,
                  const std::string& calcKind, int32_t option) override;
  std::string GetRateList(const std::string& sdxm, const std::string& sdyf) override;
  rtl::Currency GetFlatRate(const std::string& sdxm, const std::string& sdyf) override;

 private:
  std::shared_ptr<const TTaxTables> tables_ = std::make_shared<TTaxTables>();
};

class TRateListDict : public tax::TInterfacedObject, public virtual tax::IRateListDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void SetTables(std::shared_ptr<const TTaxTables> tables) { tables_ = std::move(tables); }

  std::string GetRateList(const std::string& sdxm, const std::string& sdyf) override;
  int32_t IndexOfRate(const std::string& rate, const std::string& sdxm,
                      const std::string& sdyf) override;

 private:
  std::shared_ptr<const TTaxTables> tables_ = std::make_shared<TTaxTables>();
};

class TTaxParamDict : public tax::TInterfacedObject, public virtual tax::ITaxParamDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void SetParams(std::shared_ptr<const TTaxParams> params) {
    params_ = std::move(params);
    figureMemo_.clear();
  }

  rtl::Currency GetDeductionStandard() override { return GetDeductionStandardOf(Current()); }
  rtl::Currency GetForeignDeductionStandard() override {
    return GetForeignDeductionStandardOf(Current());
  }
  rtl::Currency GetAdditionalDeduction() override;
  rtl::Currency GetAvgMonthlyWage() override { return GetAvgMonthlyWageOf(Current()); }
  rtl::Currency GetHousingFundCap() override { return GetHousingFundCapOf(Current()); }
  rtl::Currency GetAvgWageForExemption() override;
  rtl::Currency GetDeductionStandardOf(const std::string& sdyf) override;
  rtl::Currency GetForeignDeductionStandardOf(const std::string& sdyf) override;
  rtl::Currency GetAvgMonthlyWageOf(const std::string& sdyf) override;
  rtl::Currency GetHousingFundCapOf(const std::string& sdyf) override;
  rtl::Currency GetAnnuityCapOf(const std::string& sdyf) override;
  rtl::Currency GetHealthInsuranceLimitA() override;
  rtl::Currency GetHealthInsuranceLimitB() override;

  int32_t SetCurrentSDYF(const std::string& sdyf) override;
  std::string GetCurrentSDYF() override { return current_; }
  int32_t SetLocalFigure(const std::string& kind, const std::string& fromSDYF,
                         rtl::Currency value) override;
  void ClearLocalFigures() override {
    overrides_.clear();
    figureMemo_.clear();
  }

 private:
  // The month the current-period operations answer for: the one set, or
  // "999912" (the latest period of every series) while none is set.
  std::string Current() const;
  const TDeduction* DeductionOf(const std::string& sdyf) const;
  rtl::Currency LocalFigureOf(const std::string& kind, const std::string& sdyf) const;

  std::shared_ptr<const TTaxParams> params_ = std::make_shared<TTaxParams>();
  std::string current_;
  std::map<std::string, std::vector<TDated<int64_t>>> overrides_;
  // The local figures asked for since the figures last changed: the checks
  // of every record ask for the same few kinds and months.
  struct TFigureMemo {
    std::string Kind, SDYF;
    rtl::Currency Value;
  };
  mutable std::vector<TFigureMemo> figureMemo_;
};

}  // namespace host
