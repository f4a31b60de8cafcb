// Reading the dictionary and tax-table files under data/dict: JSON access
// that names the file and the place of every fault, exact money values,
// income months and dated series.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Exception.h"

namespace host {

// A data file that cannot be used. The message begins with the file's path.
class EDictLoadError : public rtl::Exception {
 public:
  EDictLoadError(const std::string& path, const std::string& reason)
      : rtl::Exception(path + ": " + reason) {}
};

// One data file being read. Every accessor takes the place it reads ("where",
// as "tables.wage[1].brackets[2]") so that a fault names it.
class TDictFile {
 public:
  // Reads and parses the file; raises EDictLoadError when it is missing,
  // unreadable or no JSON object.
  explicit TDictFile(std::string path);

  const std::string& Path() const { return path_; }
  const nlohmann::json& Root() const { return root_; }

  [[noreturn]] void Fail(const std::string& where, const std::string& reason) const;

  // A member that must be present; raises when absent.
  const nlohmann::json& Member(const nlohmann::json& obj, const char* key,
                               const std::string& where) const;
  const nlohmann::json& Array(const nlohmann::json& obj, const char* key,
                              const std::string& where) const;
  const nlohmann::json& Object(const nlohmann::json& obj, const char* key,
                               const std::string& where) const;
  std::string String(const nlohmann::json& obj, const char* key, const std::string& where) const;
  // An optional text member; def when absent.
  std::string OptString(const nlohmann::json& obj, const char* key, const std::string& where,
                        const std::string& def = "") const;
  // Money (or a percent rate): a JSON number or a decimal text with at most
  // four decimals, as the scaled integer of rtl::Currency.
  int64_t Money(const nlohmann::json& obj, const char* key, const std::string& where) const;
  int64_t MoneyValue(const nlohmann::json& value, const std::string& where) const;
  // An income month "yyyymm".
  std::string Month(const nlohmann::json& obj, const char* key, const std::string& where) const;

 private:
  std::string path_;
  nlohmann::json root_;
};

// "where" of element i of an array at where.
std::string At(const std::string& where, size_t i);
std::string Dot(const std::string& where, const char* key);

// ---------------------------------------------------------------- values

// "yyyymm" with a month from 01 to 12 (six ASCII digits, nothing else).
bool IsMonthText(std::string_view s);

// A plain decimal text ("-12.5", "3", "20.00"; blanks around it are
// ignored) as the scaled integer of rtl::Currency; false for anything else
// or for more than four decimals.
bool TryParseMoneyRaw(std::string_view text, int64_t& raw);

// num / den rounded to the nearest integer, ties to even (den > 0).
int64_t DivRoundHalfEven(__int128 num, int64_t den);

// A scaled money value with exactly two decimals ("20.00", "-3.50"); the
// value must hold no more than two decimals.
std::string FormatRaw2(int64_t raw);

// ASCII case and blanks.
std::string AsciiUpper(std::string_view s);
std::string TrimBlanks(std::string_view s);

// A value in force from an income month on.
template <class T>
struct TDated {
  std::string From;
  T Value;
};

// The value in force in month (the latest period starting at or before it);
// null for a text that is no month or a month before the first period. The
// periods are in increasing order.
template <class T>
const T* InForce(const std::vector<TDated<T>>& series, std::string_view month) {
  if (!IsMonthText(month)) return nullptr;
  for (auto it = series.rbegin(); it != series.rend(); ++it)
    if (it->From <= month) return &it->Value;
  return nullptr;
}

// Reads a dated series: an array of objects each with "from" (a month) and
// whatever read(obj, where) takes; the months must increase strictly.
template <class T, class ReadFn>
std::vector<TDated<T>> ReadDated(const TDictFile& file, const nlohmann::json& array,
                                 const std::string& where, ReadFn read) {
  std::vector<TDated<T>> out;
  if (!array.is_array()) file.Fail(where, "an array of periods is expected");
  if (array.empty()) file.Fail(where, "no period given");
  for (size_t i = 0; i < array.size(); ++i) {
    std::string w = At(where, i);
    const nlohmann::json& obj = array[i];
    if (!obj.is_object()) file.Fail(w, "an object is expected");
    std::string from = file.Month(obj, "from", w);
    if (!out.empty() && from <= out.back().From)
      file.Fail(w, "period " + from + " does not come after period " + out.back().From);
    out.push_back({from, read(obj, w + " (from " + from + ")")});
  }
  return out;
}

}  // namespace host
