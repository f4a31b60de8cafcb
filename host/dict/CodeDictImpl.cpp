/*
 * Turns JSON dictionary files into checked lists in memory and answers lookups by code, name,
 * alias or key. Each LoadFromFile opens its file as a TDictFile, applies the rules of its own
 * dictionary and reports a broken rule through Fail, after which the code counts on not being
 * continued. All dictionaries but TJMXXCodeDict pass through ReadCodeEntries and SetEntries; the
 * latter builds the indexes, so it has to run before a default or method code is looked up.
 * TJMXXCodeDict keeps plain lists instead and searches them from the front with exact comparison.
 */
#include "host/dict/CodeDictImpl.h"

#include <charconv>
#include <set>

namespace host {

using nlohmann::json;

// ---------------------------------------------------------------- reading entries

namespace {

// The list is optional, and without it the result is empty. Unlike the texts of ReadTrimmed, an
// alias may have blanks around it in the file and is stored without them; one that consists of
// blanks only fails.
std::vector<std::string> ReadAliases(const TDictFile& file, const json& obj,
                                     const std::string& where) {
  std::vector<std::string> out;
  if (!obj.contains("aliases")) return out;
  const json& list = file.Array(obj, "aliases", where);
  for (size_t i = 0; i < list.size(); ++i) {
    // The type is tested first because get<std::string> throws on any other JSON type, with a
    // message that would not name this place in the file.
    if (!list[i].is_string() || TrimBlanks(list[i].get<std::string>()).empty())
      file.Fail(At(Dot(where, "aliases"), i), "a non-empty text is expected");
    out.push_back(TrimBlanks(list[i].get<std::string>()));
  }
  return out;
}

// A text must begin and end with no blank: lookups trim what they are given.
std::string ReadTrimmed(const TDictFile& file, const json& obj, const char* key,
                        const std::string& where) {
  std::string s = file.String(obj, key, where);
  if (s.empty()) file.Fail(Dot(where, key), "must not be empty");
  if (TrimBlanks(s) != s) file.Fail(Dot(where, key), "\"" + s + "\" has blanks around it");
  return s;
}

}  // namespace

// Keeps the order of the file, so an entry's position there is its index in later lookups. Clashes
// among names and aliases are found while reading; clashes between codes and names need a second
// pass, because the code may come later in the file than the name it collides with.
std::vector<TCodeEntry> ReadCodeEntries(const TDictFile& file,
                                        const std::vector<std::string>& requiredKeys) {
  const json& list = file.Array(file.Root(), "entries", "");
  if (list.empty()) file.Fail("entries", "the dictionary has no entry");
  std::vector<TCodeEntry> entries;
  std::set<std::string> codes, keys;
  // Every name and alias, upper case, with the entry it stands for: a text
  // that could stand for two entries would make imports ambiguous.
  std::unordered_map<std::string, size_t> texts;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string where = At("entries", i);
    const json& obj = list[i];
    if (!obj.is_object()) file.Fail(where, "an object is expected");
    TCodeEntry e;
    e.Code = ReadTrimmed(file, obj, "code", where);
    e.Name = ReadTrimmed(file, obj, "name", where);
    // An empty key stands for none. Any number of entries may be without one, which is why the
    // duplicate test below skips empty keys.
    e.Key = file.OptString(obj, "key", where);
    e.Aliases = ReadAliases(file, obj, where);
    if (obj.contains("group")) {
      // Reached only after contains: operator[] on a const json object must not be asked for a key
      // that is absent.
      const json& g = obj["group"];
      // Compared as int64_t before the narrowing below: 4294967296 would turn into 0 as an int32_t
      // and pass for a domestic group.
      if (!g.is_number_integer() || (g.get<int64_t>() != 0 && g.get<int64_t>() != 1))
        file.Fail(Dot(where, "group"), "the group is 0 (domestic) or 1 (foreign)");
      e.Group = g.get<int32_t>();
    }
    if (obj.contains("ratio")) e.Ratio = file.Money(obj, "ratio", where);

    // Codes are folded to ASCII upper case as in byCode_, so "a1" and "A1" count as one code; if
    // both were let in, a lookup could reach only the first. Keys are compared as written, the way
    // EntryOfKey compares them.
    if (!codes.insert(AsciiUpper(e.Code)).second)
      file.Fail(where, "code \"" + e.Code + "\" appears twice");
    if (!e.Key.empty() && !keys.insert(e.Key).second)
      file.Fail(where, "key \"" + e.Key + "\" appears twice");
    std::vector<std::string> own = e.Aliases;
    own.push_back(e.Name);
    for (const std::string& t : own) {
      auto [it, added] = texts.emplace(AsciiUpper(t), i);
      // emplace leaves a text that is already there untouched, so it->second is the entry that had
      // it first. An entry may use a text twice, for instance its name again as an alias. For
      // another entry it->second is smaller than i, so the message can take that entry from the
      // list.
      if (!added && it->second != i)
        file.Fail(where, "\"" + t + "\" already names entry " + entries[it->second].Code);
    }
    // e is emptied by the move, so the messages that quote its code must come before this line.
    entries.push_back(std::move(e));
  }
  // A name or alias equal to another entry's code would read as that code.
  for (const TCodeEntry& e : entries) {
    // Codes are unique by now, so comparing them tells whether the text found belongs to the same
    // entry; an entry named by its own code passes.
    auto it = texts.find(AsciiUpper(e.Code));
    if (it != texts.end() && entries[it->second].Code != e.Code)
      file.Fail("entries", "\"" + e.Code + "\" is the code of one entry and names entry " +
                               entries[it->second].Code);
  }
  // A missing key is reported at loading, because later CodeOfKey and NameOfKey would just answer
  // with an empty text.
  for (const std::string& key : requiredKeys)
    if (!keys.count(key)) file.Fail("entries", "no entry has the key \"" + key + "\"");
  return entries;
}

// ---------------------------------------------------------------- TBaseCodeDict

const tax::TClassInfo TBaseCodeDict::ClassInfo =
    tax::MakeClassInfo<TBaseCodeDict, tax::TInterfacedObject, tax::IBaseCodeDict>("TBaseCodeDict");

tax::IPtr<TBaseCodeDict> TBaseCodeDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  auto dict = MakeObject<TBaseCodeDict>();
  // No key is required here, yet keys that the file does have are still read and checked for
  // repeats.
  dict->SetEntries(ReadCodeEntries(file, {}));
  return dict;
}

// Replaces the list and rebuilds the three maps, which hold positions and so fit only the list
// they were built from. emplace keeps the first position of a repeated text; after ReadCodeEntries
// a repeat can only come from the same entry, so nothing is lost.
void TBaseCodeDict::SetEntries(std::vector<TCodeEntry> entries) {
  entries_ = std::move(entries);
  byCode_.clear();
  byName_.clear();
  byAlias_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    int32_t index = static_cast<int32_t>(i);
    byCode_.emplace(AsciiUpper(entries_[i].Code), index);
    byName_.emplace(AsciiUpper(entries_[i].Name), index);
    for (const std::string& a : entries_[i].Aliases) byAlias_.emplace(AsciiUpper(a), index);
  }
}

// Ignores ASCII case but cuts off no blanks; callers with typed or imported text go through
// IndexOfText.
int32_t TBaseCodeDict::IndexOfCode(std::string_view code) const {
  auto it = byCode_.find(AsciiUpper(code));
  return it == byCode_.end() ? -1 : it->second;
}

// The text is folded once for both maps. ReadCodeEntries lets no text name two entries, so looking
// at names before aliases does not change which entry is found.
int32_t TBaseCodeDict::IndexOfName(std::string_view name) const {
  std::string key = AsciiUpper(name);
  auto it = byName_.find(key);
  if (it != byName_.end()) return it->second;
  it = byAlias_.find(key);
  return it == byAlias_.end() ? -1 : it->second;
}

const TCodeEntry* TBaseCodeDict::EntryOfCode(std::string_view code) const {
  int32_t i = IndexOfCode(code);
  return i < 0 ? nullptr : &entries_[i];
}

// Searches from the front and compares with case. key must not be empty, since entries without a
// key store an empty one and would match.
const TCodeEntry* TBaseCodeDict::EntryOfKey(std::string_view key) const {
  for (const TCodeEntry& e : entries_)
    if (e.Key == key) return &e;
  return nullptr;
}

std::string TBaseCodeDict::CodeOfKey(std::string_view key) const {
  const TCodeEntry* e = EntryOfKey(key);
  return e ? e->Code : std::string();
}

std::string TBaseCodeDict::NameOfKey(std::string_view key) const {
  const TCodeEntry* e = EntryOfKey(key);
  return e ? e->Name : std::string();
}

std::string TBaseCodeDict::GetCodeByText(const std::string& text) {
  int32_t i = IndexOfText(text);
  return i < 0 ? std::string() : entries_[i].Code;
}

std::string TBaseCodeDict::GetName(const std::string& code) {
  const TCodeEntry* e = EntryOfCode(code);
  return e ? e->Name : std::string();
}

std::string TBaseCodeDict::GetCode(const std::string& name) {
  int32_t i = IndexOfName(name);
  return i < 0 ? std::string() : entries_[i].Code;
}

std::string TBaseCodeDict::GetCountryName(const std::string& code) {
  return GetName(code);
}

// Blank text gives -1 without a search. Otherwise " 201 " is trimmed to "201" and tried as a code,
// then as a name or alias. In a loaded dictionary the two steps cannot disagree, since no name may
// equal the code of another entry.
int32_t TBaseCodeDict::IndexOfText(const std::string& text) {
  std::string t = TrimBlanks(text);
  if (t.empty()) return -1;
  int32_t i = IndexOfCode(t);
  return i >= 0 ? i : IndexOfName(t);
}

int32_t TBaseCodeDict::GetCount() {
  return static_cast<int32_t>(entries_.size());
}

// The texts are emptied on a bad index so that a caller who ignores the result does not go on with
// those of the previous call.
bool TBaseCodeDict::GetItem(int32_t index, std::string& code, std::string& name) {
  if (index < 0 || index >= GetCount()) {
    code.clear();
    name.clear();
    return false;
  }
  code = entries_[index].Code;
  name = entries_[index].Name;
  return true;
}

// ---------------------------------------------------------------- income items

const tax::TClassInfo TSDXMCodeDict::ClassInfo =
    tax::MakeClassInfo<TSDXMCodeDict, TBaseCodeDict, tax::ISDXMCodeDict>("TSDXMCodeDict");

// LoadFromFile passes this list on as the required keys. A new getter needs its key here too,
// otherwise a file without that entry loads and the getter answers with an empty text.
const std::vector<std::string>& TSDXMCodeDict::CategoryKeys() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> keys = {
      "ZCGZXJ",   "WJRYGZXJ", "QNYCXJJ",   "WJRYSYJJ", "TDHY",   "NTYCXBC",        "JCLDHTYCXBC",
      "GPQQXQSR", "QYNJ",     "TQTXYCXBT", "QYNJLQ",   "ZYNJLQ", "LWBC",           "GCSD",
      "TXQSYF",   "LXGXHL",   "CCZL",      "GRFWCZ",   "QTCCZL", "CCZR",           "GRFWZR",
      "XSG",      "GQZR",     "GPZR",      "QTCCZR",   "ORSD",   "CCPMSDHLWWPMSD", "QTSD"};
  return keys;
}

tax::IPtr<TSDXMCodeDict> TSDXMCodeDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  std::vector<TCodeEntry> entries = ReadCodeEntries(file, CategoryKeys());
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& c = entries[i].Code;
    // Tests the text and not a number, because leading zeros count: "0101" passes, "101" and
    // "01a1" do not.
    bool fourDigits = c.size() == 4;
    for (char ch : c) fourDigits = fourDigits && ch >= '0' && ch <= '9';
    if (!fourDigits)
      file.Fail(At("entries", i), "income item code \"" + c + "\" is not four digits");
  }
  auto dict = MakeObject<TSDXMCodeDict>();
  dict->SetEntries(std::move(entries));
  return dict;
}

// The codes "0100" and "0200" give "0100", CR LF, "0200": the break is put before each code but
// the first, so none follows the last.
std::string TSDXMCodeDict::GetCodeListText() {
  std::string text;
  for (const TCodeEntry& e : Entries()) {
    if (!text.empty()) text += "\r\n";
    text += e.Code;
  }
  return text;
}

// ---------------------------------------------------------------- id document types

const tax::TClassInfo TZZLXCodeDict::ClassInfo =
    tax::MakeClassInfo<TZZLXCodeDict, TBaseCodeDict, tax::IZZLXCodeDict>("TZZLXCodeDict");

tax::IPtr<TZZLXCodeDict> TZZLXCodeDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  auto dict = MakeObject<TZZLXCodeDict>();
  // The default and special codes below are looked up among the entries, so the entries have to be
  // set first.
  dict->SetEntries(ReadCodeEntries(
      file, {"SFZ", "JGZ", "SBZ", "WJJGZ", "ZGHZ", "WGHZ", "GATXZ", "TWTXZ", "WGRYJLZ", "QTZJ"}));

  dict->defaultCode_ = file.String(file.Root(), "defaultCode", "");
  const TCodeEntry* def = dict->EntryOfCode(dict->defaultCode_);
  if (!def) file.Fail("defaultCode", "\"" + dict->defaultCode_ + "\" is no entry");
  // A group of -1 means that the file gave none. Such an entry appears in neither the domestic nor
  // the foreign list.
  if (def->Group >= 0) file.Fail("defaultCode", "the reserved code must belong to no group");

  const json& special = file.Object(file.Root(), "special", "");
  dict->specialCode_ = file.String(special, "code", "special");
  const TCodeEntry* sp = dict->EntryOfCode(dict->specialCode_);
  if (!sp) file.Fail("special.code", "\"" + dict->specialCode_ + "\" is no entry");
  if (sp->Group >= 0) file.Fail("special.code", "the special type must belong to no group");
  // Compares the codes of the entries found, not the texts in the file: lookup ignores case, so
  // two spellings could mean one entry.
  if (sp->Code == def->Code) file.Fail("special.code", "the special type is the reserved code");
  // Takes over the entry's own spelling, so that comparing a stored code with GetSpecialZZLX does
  // not depend on how "special" was written.
  dict->specialCode_ = sp->Code;

  const json& payers = file.Array(special, "taxpayers", "special");
  // The loop reads payers[0] and payers[1] and fills the two places of special_, so any other
  // length has to stop here.
  if (payers.size() != 2) file.Fail("special.taxpayers", "two special taxpayers are expected");
  for (size_t i = 0; i < 2; ++i) {
    std::string where = At("special.taxpayers", i);
    TSpecialTaxpayer& t = dict->special_[i];
    t.NSRID = ReadTrimmed(file, payers[i], "nsrid", where);
    t.ZZHM = ReadTrimmed(file, payers[i], "zzhm", where);
    t.XM = ReadTrimmed(file, payers[i], "xm", where);
    // rfind from position 0 can match only at the beginning, which makes this a prefix test. With
    // the special code "900", "900_1" passes and "9001" does not.
    if (t.NSRID.rfind(sp->Code + "_", 0) != 0)
      file.Fail(where, "the NSRID must begin with \"" + sp->Code + "_\"");
  }
  if (dict->special_[0].NSRID == dict->special_[1].NSRID)
    file.Fail("special.taxpayers", "the two special taxpayers have the same NSRID");
  return dict;
}

// An unknown code and an entry without a group both give -1, so neither counts as foreign or
// domestic.
int32_t TZZLXCodeDict::GroupOf(const std::string& code) const {
  const TCodeEntry* e = EntryOfCode(code);
  return e ? e->Group : -1;
}

// Lists the codes in file order. With 201 and 202 in the group and "," as separator the result is
// '201','202' when quoted and 201,202 when not. A group without entries gives an empty text.
std::string TZZLXCodeDict::GroupList(int32_t group, const std::string& separator,
                                     bool quoted) const {
  std::string list;
  bool first = true;
  for (const TCodeEntry& e : Entries()) {
    if (e.Group != group) continue;
    if (!first) list += separator;
    first = false;
    if (!quoted) {
      list += e.Code;
      continue;
    }
    // A single-quoted SQL literal, embedded quotes doubled.
    list += '\'';
    // The code a'b comes out as 'a''b'.
    for (char c : e.Code) list += c == '\'' ? std::string("''") : std::string(1, c);
    list += '\'';
  }
  return list;
}

// ---------------------------------------------------------------- tax-bearing methods

const tax::TClassInfo TFDFSCodeDict::ClassInfo =
    tax::MakeClassInfo<TFDFSCodeDict, TBaseCodeDict, tax::IFDFSCodeDict>("TFDFSCodeDict");

namespace {

// True only if the whole text is a number that fits int32_t. from_chars stops at the first foreign
// character, so "12a" fails the test of end, and an overflow sets ec. A minus sign and leading
// zeros are accepted, a plus sign or blank is not. value counts only on true: "12a" leaves 12 in
// it.
bool TryCodeNumber(const std::string& code, int32_t& value) {
  auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
  return ec == std::errc() && end == code.data() + code.size();
}

}  // namespace

tax::IPtr<TFDFSCodeDict> TFDFSCodeDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  std::vector<TCodeEntry> entries =
      ReadCodeEntries(file, {"HS", "BHS", "SFSR", "YNSE", "DEFD", "BLFD", "FDCGYJZGSK"});
  for (size_t i = 0; i < entries.size(); ++i) {
    int32_t n = 0;
    // A fresh tax item holds method 0, which must select no computation.
    if (!TryCodeNumber(entries[i].Code, n) || n == 0)
      file.Fail(At("entries", i), "a bearing method's code is a whole number other than 0");
  }
  auto dict = MakeObject<TFDFSCodeDict>();
  dict->SetEntries(std::move(entries));
  // m indexes both arrays, so they must share the order of TMethod. This runs after SetEntries
  // because CodeNumberOfKey searches the entries.
  for (int m = 0; m < kMethodCount; ++m) dict->methodCodes_[m] = dict->CodeNumberOfKey(kMethodKeys[m]);
  dict->defaultCode_ = file.String(file.Root(), "defaultCode", "");
  if (!dict->EntryOfCode(dict->defaultCode_))
    file.Fail("defaultCode", "\"" + dict->defaultCode_ + "\" is no entry");
  return dict;
}

// The -1 is returned explicitly because a failed parse may have changed n. An unknown key gives an
// empty code, which is no number, and so ends in -1 as well.
int32_t TFDFSCodeDict::CodeNumberOfKey(std::string_view key) const {
  int32_t n = -1;
  return TryCodeNumber(CodeOfKey(key), n) ? n : -1;
}

// ---------------------------------------------------------------- small dictionaries

const tax::TClassInfo TYesNoDict::ClassInfo =
    tax::MakeClassInfo<TYesNoDict, TBaseCodeDict, tax::IYesNoDict>("TYesNoDict");

tax::IPtr<TYesNoDict> TYesNoDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  std::vector<TCodeEntry> entries = ReadCodeEntries(file, {"YES", "NO"});
  auto dict = MakeObject<TYesNoDict>();
  dict->SetEntries(std::move(entries));
  // Stored truth values are "1" and "0" throughout the tables.
  if (dict->CodeOfKey("YES") != "1" || dict->CodeOfKey("NO") != "0")
    file.Fail("entries", "the yes entry has the code \"1\", the no entry \"0\"");
  return dict;
}

const tax::TClassInfo TTaxpayerTypeDict::ClassInfo =
    tax::MakeClassInfo<TTaxpayerTypeDict, TBaseCodeDict, tax::ITaxpayerTypeDict>(
        "TTaxpayerTypeDict");

tax::IPtr<TTaxpayerTypeDict> TTaxpayerTypeDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  std::vector<TCodeEntry> entries = ReadCodeEntries(file, {"SPECIAL"});
  for (size_t i = 0; i < entries.size(); ++i) {
    int32_t n = 0;
    // The number is tested and then dropped, as the dictionary keeps codes as text. Unlike with
    // bearing methods, 0 is allowed.
    if (!TryCodeNumber(entries[i].Code, n))
      file.Fail(At("entries", i), "a taxpayer type's code is a whole number");
  }
  auto dict = MakeObject<TTaxpayerTypeDict>();
  dict->SetEntries(std::move(entries));
  return dict;
}

const tax::TClassInfo TResidenceYearsDict::ClassInfo =
    tax::MakeClassInfo<TResidenceYearsDict, TBaseCodeDict, tax::IResidenceYearsDict>(
        "TResidenceYearsDict");

tax::IPtr<TResidenceYearsDict> TResidenceYearsDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  std::vector<TCodeEntry> entries = ReadCodeEntries(file, {"A", "B", "C", "D"});
  // The wage rows keep the code as a number and compare it numerically.
  std::set<int64_t> values;
  for (size_t i = 0; i < entries.size(); ++i) {
    int64_t raw = 0;
    if (!TryParseMoneyRaw(entries[i].Code, raw))
      file.Fail(At("entries", i), "a residence code is a decimal number");
    // ReadCodeEntries compares texts and would let "1" and "1.0" stand as two codes; their scaled
    // values are equal, so the second is refused here.
    if (!values.insert(raw).second) file.Fail(At("entries", i), "two codes have the same number");
  }
  auto dict = MakeObject<TResidenceYearsDict>();
  dict->SetEntries(std::move(entries));
  return dict;
}

const tax::TClassInfo TJSBLCodeDict::ClassInfo =
    tax::MakeClassInfo<TJSBLCodeDict, TBaseCodeDict, tax::IJSBLCodeDict>("TJSBLCodeDict");

tax::IPtr<TJSBLCodeDict> TJSBLCodeDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  std::vector<TCodeEntry> entries = ReadCodeEntries(file, {});
  for (size_t i = 0; i < entries.size(); ++i) {
    // An entry without a ratio holds -1, so the lower limit also makes the ratio compulsory in
    // this file. The limit of 100 is multiplied by kScale because Ratio is stored scaled; 0 and
    // 100 themselves pass.
    if (entries[i].Ratio < 0 || entries[i].Ratio > 100 * rtl::Currency::kScale)
      file.Fail(At("entries", i), "each ratio is a percent from 0 to 100");
  }
  auto dict = MakeObject<TJSBLCodeDict>();
  dict->SetEntries(std::move(entries));
  dict->defaultCode_ = file.String(file.Root(), "defaultCode", "");
  if (!dict->EntryOfCode(dict->defaultCode_))
    file.Fail("defaultCode", "\"" + dict->defaultCode_ + "\" is no entry");
  return dict;
}

// Loading refuses a default code that is no entry, so the 0 answers only for an object made
// without a file, whose list is empty.
rtl::Currency TJSBLCodeDict::GetDefaultRatio() {
  const TCodeEntry* e = EntryOfCode(defaultCode_);
  return rtl::Currency::FromRaw(e ? e->Ratio : 0);
}

// Goes from the name to the code and from there to the entry. An unknown name gives an empty code,
// which no loaded entry can have, and so ends in 0.
rtl::Currency TJSBLCodeDict::GetRatioByName(const std::string& name) {
  const TCodeEntry* e = EntryOfCode(GetCode(name));
  return rtl::Currency::FromRaw(e ? e->Ratio : 0);
}

// ---------------------------------------------------------------- reduction and treaty matters

const tax::TClassInfo TJMXXCodeDict::ClassInfo =
    tax::MakeClassInfo<TJMXXCodeDict, tax::TInterfacedObject, tax::IJMXXCodeDict>("TJMXXCodeDict");

namespace {

// An array of {"code", "name"} with unique codes.
std::vector<std::pair<std::string, std::string>> ReadNamedCodes(const TDictFile& file,
                                                                const json& obj, const char* key,
                                                                const std::string& where) {
  std::vector<std::pair<std::string, std::string>> out;
  // Codes are compared as written, case included, which is also how NameIn looks them up.
  std::set<std::string> seen;
  const json& list = file.Array(obj, key, where);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = At(Dot(where, key), i);
    std::string code = ReadTrimmed(file, list[i], "code", w);
    std::string name = ReadTrimmed(file, list[i], "name", w);
    if (!seen.insert(code).second) file.Fail(w, "code \"" + code + "\" appears twice");
    out.emplace_back(code, name);
  }
  return out;
}

// For a list from ReadNamedCodes an empty answer means an unknown code, since no empty name gets
// in; the check of treaty contents depends on that.
std::string NameIn(const std::vector<std::pair<std::string, std::string>>& list,
                   const std::string& code) {
  for (const auto& [c, n] : list)
    if (c == code) return n;
  return {};
}

// The comma is added once s has text, which works because no code is empty: "01" and "02" give
// "01,02".
std::string JoinCodes(const std::vector<std::pair<std::string, std::string>>& list) {
  std::string s;
  for (const auto& [c, n] : list) s += (s.empty() ? "" : ",") + c;
  return s;
}

}  // namespace

tax::IPtr<TJMXXCodeDict> TJMXXCodeDict::LoadFromFile(const std::string& path) {
  TDictFile file(path);
  const json& root = file.Root();
  auto dict = MakeObject<TJMXXCodeDict>();
  const json& enabled = file.Member(root, "enabled", "");
  if (!enabled.is_boolean()) file.Fail("enabled", "true or false is expected");
  dict->enabled_ = enabled.get<bool>();
  dict->startMonth_ = file.Month(root, "startMonth", "");

  std::set<std::string> seen;
  const json& matters = file.Array(root, "matters", "");
  for (size_t i = 0; i < matters.size(); ++i) {
    std::string w = At("matters", i);
    TMatter m;
    m.Code = ReadTrimmed(file, matters[i], "code", w);
    m.Name = ReadTrimmed(file, matters[i], "name", w);
    m.Natures = ReadNamedCodes(file, matters[i], "natures", w);
    if (!seen.insert(m.Code).second) file.Fail(w, "code \"" + m.Code + "\" appears twice");
    dict->matters_.push_back(std::move(m));
  }
  // Read before the treaty matters, whose content codes are checked against this list.
  dict->contents_ = ReadNamedCodes(file, root, "treatyContents", "");
  dict->treaties_ = ReadNamedCodes(file, root, "treaties", "");

  const json& tm = file.Array(root, "treatyMatters", "");
  std::set<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i < tm.size(); ++i) {
    std::string w = At("treatyMatters", i);
    TTreatyMatter t;
    t.Content = ReadTrimmed(file, tm[i], "content", w);
    t.Code = ReadTrimmed(file, tm[i], "code", w);
    t.Name = ReadTrimmed(file, tm[i], "name", w);
    if (NameIn(dict->contents_, t.Content).empty())
      file.Fail(w, "treaty content \"" + t.Content + "\" is not among treatyContents");
    // Content and code must be unique as a pair; the same code may appear under several contents.
    if (!pairs.emplace(t.Content, t.Code).second)
      file.Fail(w, "treaty matter " + t.Content + "/" + t.Code + " appears twice");
    dict->treatyMatters_.push_back(std::move(t));
  }
  return dict;
}

const TJMXXCodeDict::TMatter* TJMXXCodeDict::FindMatter(const std::string& code) const {
  for (const TMatter& m : matters_)
    if (m.Code == code) return &m;
  return nullptr;
}

// The text belongs to the caller and is appended to, so it has to be emptied first; the comma test
// relies on that too.
void TJMXXCodeDict::GetJMSXCodes(std::string& codes) {
  codes.clear();
  for (const TMatter& m : matters_) codes += (codes.empty() ? "" : ",") + m.Code;
}

// An unknown matter and a matter without natures both give an empty text.
void TJMXXCodeDict::GetJMXZCodes(const std::string& matter, std::string& codes) {
  const TMatter* m = FindMatter(matter);
  codes = m ? JoinCodes(m->Natures) : std::string();
}

std::string TJMXXCodeDict::GetJMSXName(const std::string& matter) {
  const TMatter* m = FindMatter(matter);
  return m ? m->Name : std::string();
}

std::string TJMXXCodeDict::GetXDNRName(const std::string& content) {
  return NameIn(contents_, content);
}

std::string TJMXXCodeDict::GetSSXDName(const std::string& treaty) {
  return NameIn(treaties_, treaty);
}

std::string TJMXXCodeDict::GetSSXDJMSXName(const std::string& content, const std::string& matter) {
  for (const TTreatyMatter& t : treatyMatters_)
    if (t.Content == content && t.Code == matter) return t.Name;
  return {};
}

}  // namespace host
