/*
 * Loads tax tables, item rates and deduction parameters from JSON, checks them while building
 * them, and answers lookups by income item and month. LoadTaxTables and LoadTaxParams return
 * read-only data; TTaxRateDict and TRateListDict query the tables, while TTaxParamDict lays its
 * own overrides on top of the loaded parameters. A month is resolved through InForce, which needs
 * periods in increasing order. Amounts and percent rates are both scaled integers with 10000 to
 * the unit, so 3% is held as 30000. The lookups do few checks of their own and lean on what the
 * loaders have refused.
 */
#include "host/dict/TaxTableImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

using nlohmann::json;

namespace {

constexpr int64_t kScale = rtl::Currency::kScale;
constexpr int64_t kHundredPercent = 100 * kScale;
// amount × rate(percent, scaled) / this = tax (scaled).
constexpr int64_t kPercentProduct = 100 * kScale;

// Shortest decimal text of a scaled value, for messages ("4500", "345.5").
std::string MoneyText(int64_t raw) {
  bool negative = raw < 0;
  uint64_t a = negative ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  std::string s = std::to_string(a / kScale);
  uint64_t frac = a % kScale;
  if (frac) {
    // Adding kScale and dropping the leading 1 keeps the zeros after the point: a fraction of 50
    // becomes 10050, then "0050", and ends as "005".
    std::string f = std::to_string(frac + kScale).substr(1);
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return (negative ? "-" : "") + s;
}

// A percent rate with at most two decimals, below 100 % (a gross-up divides
// by 1 − rate). positive: bracket rates are above 0 as well, so that the
// bounds by tax increase.
int64_t ReadRate(const TDictFile& file, const json& value, const std::string& where,
                 bool positive) {
  int64_t r = file.MoneyValue(value, where);
  // FractionOf divides a percent rate by 100 and FormatRaw2 prints two decimals, so a finer rate
  // would lose digits in both.
  if (r % 100 != 0) file.Fail(where, "a rate has at most two decimals");
  if (r >= kHundredPercent || r < 0 || (positive && r == 0))
    file.Fail(where, MoneyText(r) + "% is no rate " + (positive ? "above 0" : "from 0") +
                         " and below 100");
  return r;
}

// Each bracket is checked against the one before it, so the order of the list matters. The table
// returned is never empty, and exactly its last bracket is open; FindBracketIndex, CalcTax and
// GetFlatRate depend on that.
TBracketTable ReadBrackets(const TDictFile& file, const json& period, const std::string& where) {
  const json& list = file.Array(period, "brackets", where);
  std::string w0 = Dot(where, "brackets");
  if (list.empty()) file.Fail(w0, "a table has at least one bracket");
  TBracketTable table;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = At(w0, i);
    const json& obj = list[i];
    if (!obj.is_object()) file.Fail(w, "an object is expected");
    TBracket b;
    b.Rate = ReadRate(file, file.Member(obj, "rate", w), Dot(w, "rate"), true);
    b.Quick = file.Money(obj, "quick", w);
    bool last = i + 1 == list.size();
    b.Open = !obj.contains("upTo");
    // Comparing the two flags catches both faults at once: a last bracket with a bound and an
    // earlier one without.
    if (b.Open != last)
      file.Fail(w, last ? "the last bracket has no upper bound (\"upTo\")"
                        : "only the last bracket may lack its upper bound (\"upTo\")");
    if (!b.Open) {
      b.Upper = file.Money(obj, "upTo", w);
      if (b.Upper <= 0) file.Fail(w, "the upper bound must be above 0");
      if (!table.empty() && b.Upper <= table.back().Upper)
        file.Fail(w, "bracket edges must increase: " + MoneyText(b.Upper) + " does not exceed " +
                         MoneyText(table.back().Upper));
    }
    // A quick deduction here would make the tax jump away from 0 just above a taxable amount of 0.
    if (i == 0 && b.Quick != 0)
      file.Fail(w, "the first bracket has no quick deduction (the tax of 0 is 0)");
    if (!table.empty()) {
      // The tax must not jump at an edge: both brackets give the same tax there.
      const TBracket& prev = table.back();
      int64_t below = prev.TaxUpper;
      // Rate and Quick of b must be set by now. With 3% up to 3000 followed by 10% and a quick
      // deduction of 210, the edge gives 90 below and 300 - 210 = 90 above. The comparison is
      // exact, on values rounded to four decimals.
      int64_t above = BracketTax(b, prev.Upper);
      if (below != above)
        file.Fail(w, "tax is not continuous at " + MoneyText(prev.Upper) + ": " + MoneyText(below) +
                         " below, " + MoneyText(above) + " above");
    }
    if (!b.Open) {
      // These are the same edge seen as tax and as net amount, for searches that start from
      // either: 3000 at 3% gives 90 and 2910. An open bracket needs neither, as the search never
      // reads the bounds of the last one.
      b.TaxUpper = BracketTax(b, b.Upper);
      b.NetUpper = b.Upper - b.TaxUpper;
      // With equal or falling bounds a search by tax or by net amount could stop at the wrong
      // bracket. Rising edges alone do not ensure this, because the tax is rounded.
      if (!table.empty() &&
          (b.TaxUpper <= table.back().TaxUpper || b.NetUpper <= table.back().NetUpper))
        file.Fail(w, "the bounds by tax and by net amount must increase");
    }
    table.push_back(b);
  }
  return table;
}

// Keeps the order of the file, since IndexOfRate hands out positions in this list. A rate of 0 is
// allowed here, unlike in a bracket.
std::vector<int64_t> ReadRateList(const TDictFile& file, const json& period,
                                  const std::string& where) {
  const json& list = file.Array(period, "rates", where);
  if (list.empty()) file.Fail(Dot(where, "rates"), "a rate list has at least one rate");
  std::vector<int64_t> rates;
  for (size_t i = 0; i < list.size(); ++i) {
    int64_t r = ReadRate(file, list[i], At(Dot(where, "rates"), i), false);
    // Values are compared, not their spelling, so 20 and "20.00" are duplicates. IndexOfRate could
    // never reach the second of two equal rates.
    if (std::find(rates.begin(), rates.end(), r) != rates.end())
      file.Fail(At(Dot(where, "rates"), i), MoneyText(r) + "% appears twice");
    rates.push_back(r);
  }
  return rates;
}

int64_t ReadNonNegative(const TDictFile& file, const json& obj, const char* key,
                        const std::string& where) {
  int64_t v = file.Money(obj, key, where);
  if (v < 0) file.Fail(Dot(where, key), "must not be below 0");
  return v;
}

// A double amount as a scaled value; amounts beyond any table are held at
// the edge of the range.
int64_t AmountRaw(double amount) {
  // The caller must rule out NaN first: it would pass both limit tests and reach the cast. The
  // limit of 1e18 lies inside int64_t, so the cast fits for all other input, infinities included.
  long double scaled = static_cast<long double>(amount) * kScale;
  constexpr long double kLimit = 1e18L;
  if (scaled > kLimit) return static_cast<int64_t>(kLimit);
  if (scaled < -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::nearbyint(scaled));
}

// Two decimals for each rate, separated by CR LF with none at the end: 30000 and 100000 give
// "3.00" and "10.00" on two lines. An empty list gives an empty text.
std::string JoinRates(const std::vector<int64_t>& rates) {
  std::string s;
  for (int64_t r : rates) s += (s.empty() ? "" : "\r\n") + FormatRaw2(r);
  return s;
}

// Turns percent into a fraction on the same scale: 3% is 30000, and 300 stands for 0.03.
rtl::Currency FractionOf(int64_t percentRaw) {
  return rtl::Currency::FromRaw(percentRaw / 100);
}

}  // namespace

// ---------------------------------------------------------------- brackets

int32_t FindBracketIndex(const TBracketTable& table, int32_t kind, int64_t amount) {
  if (kind != kByTax && kind != kByNetAmount && kind != kByTaxable) return -1;
  if (table.empty()) return -1;
  // The last bracket is left out of the loop and takes whatever exceeds the other bounds.
  for (size_t i = 0; i + 1 < table.size(); ++i) {
    const TBracket& b = table[i];
    int64_t bound = kind == kByTax ? b.TaxUpper : kind == kByNetAmount ? b.NetUpper : b.Upper;
    // An amount exactly on a bound belongs to the lower bracket; the tax is the same on both sides
    // there. With a first bracket of 3% up to 3000, a tax of 90 gives index 0 and a tax of 90.01
    // gives 1. Zero and negative amounts also give 0.
    if (amount <= bound) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(table.size() - 1);
}

// Taxes the whole amount at one rate and takes off the quick deduction: 5000 at 10% with 210 gives
// 500 - 210 = 290. The result is rounded to four decimals, not to cents. The product needs 128
// bits, since an amount of 1e15 raw times a rate near 1e6 exceeds int64_t.
int64_t BracketTax(const TBracket& b, int64_t taxable) {
  // Returning before the subtraction keeps Quick from turning an amount of 0 into a negative tax.
  if (taxable <= 0) return 0;
  return DivRoundHalfEven(static_cast<__int128>(taxable) * b.Rate, kPercentProduct) - b.Quick;
}

// ---------------------------------------------------------------- tax tables

const TBracketTable* TTaxTables::Table(const std::string& name, const std::string& month) const {
  auto it = Tables.find(name);
  // An unknown name and a month before the first period both give null.
  return it == Tables.end() ? nullptr : InForce(it->second, month);
}

// Remembers the last answer, so repeated questions about one item and month skip the searches. The
// remembered pointer leads into Tables, which therefore must not change once lookups have begun.
const TBracketTable* TTaxTables::TableOfItem(const std::string& sdxm,
                                             const std::string& month) const {
  // Known tells an unfilled memo from a remembered null, which is a valid answer for an item
  // without a table.
  if (lastTable_.Known && lastTable_.SDXM == sdxm && lastTable_.Month == month)
    return lastTable_.Table;
  auto it = Items.find(sdxm);
  const TBracketTable* table =
      it == Items.end() || it->second.Table.empty() ? nullptr : Table(it->second.Table, month);
  lastTable_ = {true, sdxm, month, table};
  return table;
}

// Uses -1 for "no flat rate", because 0 is a rate the loader accepts.
int64_t TTaxTables::FlatRate(const std::string& sdxm, const std::string& month) const {
  auto it = Items.find(sdxm);
  if (it == Items.end()) return -1;
  const int64_t* r = InForce(it->second.FlatRates, month);
  return r ? *r : -1;
}

// A table in force comes before a flat rate, the same precedence as in CalcTax. The result is
// empty when the item has neither in that month.
std::vector<int64_t> TTaxTables::TableRates(const std::string& sdxm,
                                            const std::string& month) const {
  std::vector<int64_t> rates;
  if (const TBracketTable* t = TableOfItem(sdxm, month)) {
    for (const TBracket& b : *t) rates.push_back(b.Rate);
  } else if (int64_t flat = FlatRate(sdxm, month); flat >= 0) {
    rates.push_back(flat);
  }
  return rates;
}

std::vector<int64_t> TTaxTables::RateList(const std::string& sdxm, const std::string& month) const {
  auto it = Items.find(sdxm);
  // A list of the item's own counts only from its first period on; for earlier months the rates of
  // the table or the flat rate are used.
  if (it != Items.end())
    if (const std::vector<int64_t>* own = InForce(it->second.RateLists, month)) return *own;
  return TableRates(sdxm, month);
}

// Tables are read before items, because an item names its table and the name is checked at once.
// The result owns copies of all it needs, so the parsed file can go when the function returns.
std::shared_ptr<const TTaxTables> LoadTaxTables(const std::string& path,
                                                const std::set<std::string>& knownItems) {
  TDictFile file(path);
  auto tables = std::make_shared<TTaxTables>();
  const json& t = file.Object(file.Root(), "tables", "");
  for (const auto& [name, periods] : t.items()) {
    std::string where = Dot("tables", name.c_str());
    tables->Tables[name] = ReadDated<TBracketTable>(
        file, periods, where,
        [&](const json& obj, const std::string& w) { return ReadBrackets(file, obj, w); });
  }
  // FindBracket looks up this name and no other.
  if (!tables->Tables.count(kWageTable))
    file.Fail("tables", std::string("the monthly wage table \"") + kWageTable + "\" is missing");

  const json& items = file.Object(file.Root(), "items", "");
  for (const auto& [code, item] : items.items()) {
    std::string where = Dot("items", code.c_str());
    if (!knownItems.count(code)) file.Fail(where, "\"" + code + "\" is no income item");
    if (!item.is_object()) file.Fail(where, "an object is expected");
    TItemRates r;
    // Going through the members present, rather than asking for the known ones, makes a misspelt
    // name an error instead of a rate that is silently absent.
    for (const auto& [member, value] : item.items()) {
      if (member == "table") {
        r.Table = file.String(item, "table", where);
        if (!tables->Tables.count(r.Table))
          file.Fail(Dot(where, "table"), "no table is named \"" + r.Table + "\"");
      } else if (member == "flatRate") {
        r.FlatRates = ReadDated<int64_t>(
            file, value, Dot(where, "flatRate"), [&](const json& obj, const std::string& w) {
              return ReadRate(file, file.Member(obj, "rate", w), Dot(w, "rate"), false);
            });
      } else if (member == "rateList") {
        r.RateLists = ReadDated<std::vector<int64_t>>(
            file, value, Dot(where, "rateList"),
            [&](const json& obj, const std::string& w) { return ReadRateList(file, obj, w); });
      } else {
        file.Fail(where, "unknown member \"" + member + "\"");
      }
    }
    if (r.Table.empty() && r.FlatRates.empty() && r.RateLists.empty())
      file.Fail(where, "an item has a table, a flat rate or a rate list");
    tables->Items[code] = std::move(r);
  }
  return tables;
}

// ---------------------------------------------------------------- tax parameters

const std::vector<std::string>& LocalFigureKinds() {
  // The loader and SetLocalFigure both check against this list, and the getters below use the same
  // names as literals. A new kind must therefore also be added to the data file, or loading fails.
  static const std::vector<std::string> kinds = {"housingFundCap", "avgMonthlyWage", "annuityCap",
                                                 "avgWageForExemption"};
  return kinds;
}

std::shared_ptr<const TTaxParams> LoadTaxParams(const std::string& path) {
  TDictFile file(path);
  auto params = std::make_shared<TTaxParams>();
  const json& root = file.Root();
  params->Deductions =
      ReadDated<TDeduction>(file, file.Array(root, "deductionStandards", ""), "deductionStandards",
                            [&](const json& obj, const std::string& w) {
                              return TDeduction{ReadNonNegative(file, obj, "standard", w),
                                                ReadNonNegative(file, obj, "additional", w)};
                            });

  const json& local = file.Object(root, "localFigures", "");
  for (const auto& [kind, series] : local.items()) {
    const auto& kinds = LocalFigureKinds();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
      file.Fail("localFigures", "unknown local figure \"" + kind + "\"");
    params->LocalFigures[kind] = ReadDated<int64_t>(file, series, Dot("localFigures", kind.c_str()),
                                                    [&](const json& obj, const std::string& w) {
                                                      return ReadNonNegative(file, obj, "value", w);
                                                    });
  }
  // Together with the check for unknown kinds above, this leaves exactly the listed kinds in
  // LocalFigures, each with at least one period.
  for (const std::string& kind : LocalFigureKinds())
    if (!params->LocalFigures.count(kind))
      file.Fail("localFigures", "the local figure \"" + kind + "\" is missing");

  params->HealthLimits =
      ReadDated<THealthLimits>(file, file.Array(root, "healthInsuranceLimits", ""),
                               "healthInsuranceLimits", [&](const json& obj, const std::string& w) {
                                 return THealthLimits{ReadNonNegative(file, obj, "monthly", w),
                                                      ReadNonNegative(file, obj, "yearly", w)};
                               });
  return params;
}

// ---------------------------------------------------------------- TTaxRateDict

const tax::TClassInfo TTaxRateDict::ClassInfo =
    tax::MakeClassInfo<TTaxRateDict, tax::TInterfacedObject, tax::ITaxRateDict>("TTaxRateDict");

// Searches the monthly wage table by tax, net amount or taxable amount, as kind says. rate comes
// back as a percent (3 for 3%), whereas CalcTax returns a fraction (0.03). A result of -1 leaves
// both outputs reset.
int32_t TTaxRateDict::FindBracket(int32_t kind, const std::string& sdyf, double amount,
                                  rtl::Currency& rate, rtl::Currency& quickDeduction) {
  rate = quickDeduction = rtl::Currency();
  const TBracketTable* table = tables_->Table(kWageTable, sdyf);
  // The test for finite values must come before AmountRaw, which cannot handle NaN.
  if (!table || !std::isfinite(amount)) return -1;
  int32_t i = FindBracketIndex(*table, kind, AmountRaw(amount));
  if (i < 0) return -1;
  rate = rtl::Currency::FromRaw((*table)[i].Rate);
  quickDeduction = rtl::Currency::FromRaw((*table)[i].Quick);
  return 0;
}

// Tries the item's bracket table first and its flat rate second; -1 means that neither is in
// force. For 5000 in a bracket of 10% with a quick deduction of 210, rate is 0.1 and tax is 290.
// amount is passed by value, so the reset below cannot disturb it even if the caller passes the
// same variable as tax.
int32_t TTaxRateDict::CalcTax(const std::string& sdxm, rtl::Currency& tax, rtl::Currency amount,
                              rtl::Currency& rate, rtl::Currency& quickDeduction,
                              const std::string& sdyf, const std::string& /*calcKind*/,
                              int32_t /*option*/) {
  tax = rate = quickDeduction = rtl::Currency();
  if (const TBracketTable* table = tables_->TableOfItem(sdxm, sdyf)) {
    // The index cannot be -1 here: the kind is valid and a loaded table has at least one bracket.
    const TBracket& b = (*table)[FindBracketIndex(*table, kByTaxable, amount.Raw())];
    rate = FractionOf(b.Rate);
    quickDeduction = rtl::Currency::FromRaw(b.Quick);
    tax = rtl::Currency::FromRaw(BracketTax(b, amount.Raw()));
    return 0;
  }
  int64_t flat = tables_->FlatRate(sdxm, sdyf);
  if (flat < 0) return -1;
  // A flat rate is treated as a single bracket so that BracketTax applies the same rounding. Only
  // Rate is set; Quick keeps its default.
  TBracket single;
  single.Rate = flat;
  rate = FractionOf(flat);
  tax = rtl::Currency::FromRaw(BracketTax(single, amount.Raw()));
  return 0;
}

// Ignores a rate list the item may have of its own; TRateListDict is the one that honours it.
std::string TTaxRateDict::GetRateList(const std::string& sdxm, const std::string& sdyf) {
  return JoinRates(tables_->TableRates(sdxm, sdyf));
}

// Here the flat rate comes before the table, the reverse of CalcTax, and a table contributes the
// rate of its first bracket. A result of 0 can mean a rate of 0% as well as no rate at all.
rtl::Currency TTaxRateDict::GetFlatRate(const std::string& sdxm, const std::string& sdyf) {
  int64_t flat = tables_->FlatRate(sdxm, sdyf);
  if (flat >= 0) return FractionOf(flat);
  if (const TBracketTable* table = tables_->TableOfItem(sdxm, sdyf))
    return FractionOf(table->front().Rate);
  return rtl::Currency();
}

// ---------------------------------------------------------------- TRateListDict

const tax::TClassInfo TRateListDict::ClassInfo =
    tax::MakeClassInfo<TRateListDict, tax::TInterfacedObject, tax::IRateListDict>("TRateListDict");

std::string TRateListDict::GetRateList(const std::string& sdxm, const std::string& sdyf) {
  return JoinRates(tables_->RateList(sdxm, sdyf));
}

// Compares numbers, so "3", "3.00" and " 3 " all find 3%. The text is a percent, not a fraction.
// The index counts from 0 and matches the lines of GetRateList for the same item and month.
int32_t TRateListDict::IndexOfRate(const std::string& rate, const std::string& sdxm,
                                   const std::string& sdyf) {
  int64_t raw = 0;
  if (!TryParseMoneyRaw(rate, raw)) return -1;
  std::vector<int64_t> list = tables_->RateList(sdxm, sdyf);
  auto it = std::find(list.begin(), list.end(), raw);
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

// ---------------------------------------------------------------- TTaxParamDict

const tax::TClassInfo TTaxParamDict::ClassInfo =
    tax::MakeClassInfo<TTaxParamDict, tax::TInterfacedObject, tax::ITaxParamDict>("TTaxParamDict");

// With no month set, "999912" stands in: it is a valid month that no period can start after, so
// InForce picks the latest one.
std::string TTaxParamDict::Current() const {
  return current_.empty() ? "999912" : current_;
}

const TDeduction* TTaxParamDict::DeductionOf(const std::string& sdyf) const {
  return InForce(params_->Deductions, sdyf);
}

rtl::Currency TTaxParamDict::LocalFigureOf(const std::string& kind, const std::string& sdyf) const {
  // Figures that were not found are remembered too. The month is part of the key, so changing the
  // current month needs no clearing here.
  for (const TFigureMemo& m : figureMemo_)
    if (m.Kind == kind && m.SDYF == sdyf) return m.Value;
  rtl::Currency value;
  // The agent's own figures win wherever one is in force.
  const int64_t* v = nullptr;
  if (auto it = overrides_.find(kind); it != overrides_.end()) v = InForce(it->second, sdyf);
  // Also reached when there are overrides but the first of them starts after sdyf; the loaded
  // figure then still applies.
  if (!v)
    if (auto it = params_->LocalFigures.find(kind); it != params_->LocalFigures.end())
      v = InForce(it->second, sdyf);
  if (v) value = rtl::Currency::FromRaw(*v);
  // Emptying the memo at 16 entries keeps the linear search above short.
  if (figureMemo_.size() >= 16) figureMemo_.clear();
  figureMemo_.push_back({kind, sdyf, value});
  return value;
}

rtl::Currency TTaxParamDict::GetAdditionalDeduction() {
  const TDeduction* d = DeductionOf(Current());
  return rtl::Currency::FromRaw(d ? d->Additional : 0);
}

rtl::Currency TTaxParamDict::GetAvgWageForExemption() {
  return LocalFigureOf("avgWageForExemption", Current());
}

rtl::Currency TTaxParamDict::GetDeductionStandardOf(const std::string& sdyf) {
  const TDeduction* d = DeductionOf(sdyf);
  return rtl::Currency::FromRaw(d ? d->Standard : 0);
}

// Both parts come from the same period, and without a period in force the result is 0.
rtl::Currency TTaxParamDict::GetForeignDeductionStandardOf(const std::string& sdyf) {
  const TDeduction* d = DeductionOf(sdyf);
  return rtl::Currency::FromRaw(d ? d->Standard + d->Additional : 0);
}

rtl::Currency TTaxParamDict::GetAvgMonthlyWageOf(const std::string& sdyf) {
  return LocalFigureOf("avgMonthlyWage", sdyf);
}

rtl::Currency TTaxParamDict::GetHousingFundCapOf(const std::string& sdyf) {
  return LocalFigureOf("housingFundCap", sdyf);
}

rtl::Currency TTaxParamDict::GetAnnuityCapOf(const std::string& sdyf) {
  return LocalFigureOf("annuityCap", sdyf);
}

rtl::Currency TTaxParamDict::GetHealthInsuranceLimitA() {
  const THealthLimits* h = InForce(params_->HealthLimits, Current());
  return rtl::Currency::FromRaw(h ? h->Monthly : 0);
}

rtl::Currency TTaxParamDict::GetHealthInsuranceLimitB() {
  const THealthLimits* h = InForce(params_->HealthLimits, Current());
  return rtl::Currency::FromRaw(h ? h->Yearly : 0);
}

// An empty text is accepted and goes back to the latest periods. A text that is no month is
// refused and leaves the current one in place.
int32_t TTaxParamDict::SetCurrentSDYF(const std::string& sdyf) {
  if (!sdyf.empty() && !IsMonthText(sdyf)) return -1;
  current_ = sdyf;
  return 0;
}

// All arguments are checked before anything changes, so a result of -1 leaves the figures as they
// were. The value holds from fromSDYF until the next override of that kind.
int32_t TTaxParamDict::SetLocalFigure(const std::string& kind, const std::string& fromSDYF,
                                      rtl::Currency value) {
  const auto& kinds = LocalFigureKinds();
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return -1;
  if (!IsMonthText(fromSDYF) || value.Raw() < 0) return -1;
  // Remembered figures may predate the new value, and one override can affect many months, so all
  // of them go.
  figureMemo_.clear();
  auto& series = overrides_[kind];
  // Inserting at the lower bound keeps the series in the order InForce needs. With overrides from
  // 202301 and 202401, a new one from 202307 lands between them and answers for 202310, while
  // 202401 keeps its own value. An equal month is replaced rather than doubled.
  auto it =
      std::lower_bound(series.begin(), series.end(), fromSDYF,
                       [](const TDated<int64_t>& d, const std::string& m) { return d.From < m; });
  if (it != series.end() && it->From == fromSDYF)
    it->Value = value.Raw();
  else
    series.insert(it, {fromSDYF, value.Raw()});
  return 0;
}

}  // namespace host
