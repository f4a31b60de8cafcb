/*
 * Loads a JSON data file and hands out its members as checked values, raising EDictLoadError with
 * the path and place of a fault. The constructor parses the whole text into root_, and the
 * accessors walk that tree: the typed ones get a member through Member, test its type and report
 * through Fail. Money becomes an integer count of ten-thousandths, whether it was written as a
 * number or as text. The free functions parse, round and format such values and keep no state.
 */
#include "host/dict/DictJson.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace host {

namespace {

// Money values the data may hold: well inside the range of rtl::Currency.
constexpr int64_t kMaxDataRaw = 1'000'000'000'000'000LL;  // 1e14 units

// Control characters count as blank too. The cast matters where char is signed: bytes from 0x80
// up, as in UTF-8 text, would be negative and pass as blanks.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

TDictFile::TDictFile(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) throw EDictLoadError(path_, "cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw EDictLoadError(path_, "cannot read the file");
  try {
    // An empty file ends up here as well, since parsing an empty text throws.
    root_ = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw EDictLoadError(path_, std::string("not valid JSON: ") + e.what());
  }
  if (!root_.is_object()) throw EDictLoadError(path_, "the file must hold one JSON object");
}

// A fault at the root has an empty where, so the reason then stands without a leading colon.
// Callers rely on this never returning: Member dereferences its iterator right after the check.
void TDictFile::Fail(const std::string& where, const std::string& reason) const {
  throw EDictLoadError(path_, where.empty() ? reason : where + ": " + reason);
}

const nlohmann::json& TDictFile::Member(const nlohmann::json& obj, const char* key,
                                        const std::string& where) const {
  if (!obj.is_object()) Fail(where, "an object is expected");
  auto it = obj.find(key);
  // A missing member is reported at its parent; one of the wrong type is reported by the callers
  // at its own place.
  if (it == obj.end()) Fail(where, std::string("\"") + key + "\" is missing");
  return *it;
}

const nlohmann::json& TDictFile::Array(const nlohmann::json& obj, const char* key,
                                       const std::string& where) const {
  const nlohmann::json& v = Member(obj, key, where);
  if (!v.is_array()) Fail(Dot(where, key), "an array is expected");
  return v;
}

const nlohmann::json& TDictFile::Object(const nlohmann::json& obj, const char* key,
                                        const std::string& where) const {
  const nlohmann::json& v = Member(obj, key, where);
  if (!v.is_object()) Fail(Dot(where, key), "an object is expected");
  return v;
}

std::string TDictFile::String(const nlohmann::json& obj, const char* key,
                              const std::string& where) const {
  const nlohmann::json& v = Member(obj, key, where);
  if (!v.is_string()) Fail(Dot(where, key), "a text is expected");
  return v.get<std::string>();
}

std::string TDictFile::OptString(const nlohmann::json& obj, const char* key,
                                 const std::string& where, const std::string& def) const {
  // A member that is present but is no text, null included, still fails in String.
  if (!obj.is_object() || !obj.contains(key)) return def;
  return String(obj, key, where);
}

int64_t TDictFile::Money(const nlohmann::json& obj, const char* key,
                         const std::string& where) const {
  return MoneyValue(Member(obj, key, where), Dot(where, key));
}

int64_t TDictFile::MoneyValue(const nlohmann::json& v, const std::string& where) const {
  int64_t raw = 0;
  if (v.is_number_integer()) {
    // Integers keep their exact value (no trip through a double).
    long double units = v.is_number_unsigned() ? static_cast<long double>(v.get<uint64_t>())
                                               : static_cast<long double>(v.get<int64_t>());
    // The range is tested before the cast, because a large unsigned value would not fit int64_t.
    if (std::fabs(units) * 10000 > kMaxDataRaw) Fail(where, "amount out of range");
    raw = static_cast<int64_t>(units) * 10000;
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    long double scaled = static_cast<long double>(d) * 10000;
    if (!std::isfinite(d) || std::fabs(scaled) > kMaxDataRaw) Fail(where, "amount out of range");
    long double nearest = std::nearbyint(scaled);
    // The JSON text holds a short decimal; more than four decimals would be
    // silently rounded, so they are refused.
    if (std::fabs(scaled - nearest) > 1e-6L * std::max(1.0L, std::fabs(nearest)))
      Fail(where, "an amount has at most four decimals");
    raw = static_cast<int64_t>(nearest);
  } else if (v.is_string()) {
    if (!TryParseMoneyRaw(v.get<std::string>(), raw) || std::llabs(raw) > kMaxDataRaw)
      Fail(where, "\"" + v.get<std::string>() + "\" is no amount with at most four decimals");
  } else {
    Fail(where, "an amount is expected");
  }
  return raw;
}

std::string TDictFile::Month(const nlohmann::json& obj, const char* key,
                             const std::string& where) const {
  std::string s = String(obj, key, where);
  if (!IsMonthText(s)) Fail(Dot(where, key), "\"" + s + "\" is no month \"yyyymm\"");
  return s;
}

std::string At(const std::string& where, size_t i) {
  return where + "[" + std::to_string(i) + "]";
}

std::string Dot(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}

bool IsMonthText(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  // Both characters are known to be digits here. "202413" gives 13 and is refused; the year is not
  // restricted.
  int month = (s[4] - '0') * 10 + (s[5] - '0');
  return month >= 1 && month <= 12;
}

// Gathers the digits in value regardless of the point, then pads to four decimals: "-12.5" gives
// 125 with one decimal, three more factors of ten make 125000, and the sign gives -125000. "5."
// and ".5" pass, a lone sign or point does not. raw is left untouched on failure.
bool TryParseMoneyRaw(std::string_view text, int64_t& raw) {
  std::string s = TrimBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  __int128 value = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (point && ++decimals > 4) return false;
      value = value * 10 + (c - '0');
      if (++digits > 18) return false;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  for (; decimals < 4; ++decimals) value *= 10;
  raw = static_cast<int64_t>(negative ? -value : value);
  return true;
}

// Division truncates towards zero, so a negative remainder is first moved into 0 to den - 1 and q
// lowered; one tie rule then serves both signs. 25/10 stays 2 and 35/10 becomes 4. -25/10 becomes
// q -3 with r 5, a tie on an odd q, and ends at -2.
int64_t DivRoundHalfEven(__int128 num, int64_t den) {
  __int128 q = num / den, r = num % den;
  if (r < 0) {  // floor division
    r += den;
    --q;
  }
  __int128 twice = 2 * r;
  if (twice > den || (twice == den && (q & 1) != 0)) ++q;
  return static_cast<int64_t>(q);
}

std::string FormatRaw2(int64_t raw) {
  bool negative = raw < 0;
  // Negating as unsigned also works for the lowest int64_t, which has no positive counterpart.
  uint64_t a = negative ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  uint64_t cents = a / 100;
  std::string frac = std::to_string(cents % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(cents / 100) + "." + frac;
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  // Other bytes, UTF-8 sequences included, stay as they are in any locale.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace host
