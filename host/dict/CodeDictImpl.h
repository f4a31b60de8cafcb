// The host's code dictionaries: income items, id document types,
// nationalities, applicable formulas, tax-bearing methods, yes and no,
// residence years, taxpayer types, dividend ratios, reduction and treaty
// matters. Each is read from one JSON file of data/dict and checked there;
// afterwards the objects only answer lookups and never raise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/f_CodeDictIntf.h"
#include "frame/f_Interfaced.h"
#include "host/dict/DictJson.h"

namespace host {

// One entry of a code dictionary file:
//   {"code": "201", "name": "居民身份证", "key": "SFZ", "aliases": [...], "group": 0}
// "key" names the entry for an operation of the dictionary's interface (the
// code of "SFZ" is GetSFZCode); "group" belongs to id document types,
// "ratio" (percent) to dividend ratios.
struct TCodeEntry {
  // Kept as text, so leading zeros count. No two entries have codes that differ only in ASCII
  // case.
  std::string Code;
  // Not empty and without blanks around it; no other entry may use it as name or alias.
  std::string Name;
  // Empty when the entry has none; compared with case.
  std::string Key;
  // Further texts that lead to this entry, stored trimmed. They serve lookups and are never given
  // out as the name.
  std::vector<std::string> Aliases;
  // 0 domestic, 1 foreign, -1 when the file gives none.
  int32_t Group = -1;
  int64_t Ratio = -1;  // scaled as rtl::Currency; -1 when absent
};

// Reads "entries" of a code dictionary file and checks them: codes and names
// present, no code twice, no name or alias that could stand for two entries,
// no key twice, every key of requiredKeys present.
std::vector<TCodeEntry> ReadCodeEntries(const TDictFile& file,
                                        const std::vector<std::string>& requiredKeys);

// Puts the new object into a counted pointer at once, so a loader that later fails with an
// exception has nothing to release by hand.
template <class T>
tax::IPtr<T> MakeObject() {
  return tax::IPtr<T>(tax::TInterfacedObject::Construct<T>());
}

// Holds the entries in file order with maps from folded text to position. The derived dictionaries
// share this storage and add getters by key and further checks at loading. LoadFromFile is static,
// so a derived class hides it rather than overrides it: it must be called on the class that is
// wanted.
class TBaseCodeDict : public tax::TInterfacedObject, public virtual tax::IBaseCodeDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // A plain dictionary of a file without keys.
  static tax::IPtr<TBaseCodeDict> LoadFromFile(const std::string& path);

  // Takes a code, a name or an alias, with or without blanks around it; empty when nothing
  // matches.
  std::string GetCodeByText(const std::string& text) override;
  // Ignores the ASCII case of the code but does not trim it; empty when the code is unknown.
  std::string GetName(const std::string& code) override;
  // Takes a name or an alias but not a code; GetCodeByText accepts all three.
  std::string GetCode(const std::string& name) override;
  // Gives the same answer as GetName, since an entry has no separate country text.
  std::string GetCountryName(const std::string& code) override;
  // The result is an index for GetItem, or -1.
  int32_t IndexOfText(const std::string& text) override;
  int32_t GetCount() override;
  // Valid indexes run from 0 to GetCount() - 1; any other gives false and two empty texts.
  bool GetItem(int32_t index, std::string& code, std::string& name) override;

  // The entries, as ReadCodeEntries checked them.
  void SetEntries(std::vector<TCodeEntry> entries);
  // Refers to the list itself, not to a copy, so a later SetEntries changes what the caller sees.
  const std::vector<TCodeEntry>& Entries() const { return entries_; }
  // Null when there is no such entry. The pointer leads into entries_ and is valid until
  // SetEntries runs again or the dictionary is gone.
  const TCodeEntry* EntryOfCode(std::string_view code) const;
  const TCodeEntry* EntryOfKey(std::string_view key) const;

 protected:
  // Empty when no entry has the key, which cannot happen after loading for a key the loader
  // requires.
  std::string CodeOfKey(std::string_view key) const;
  std::string NameOfKey(std::string_view key) const;
  int32_t IndexOfCode(std::string_view code) const;
  // By display name, then by alias.
  int32_t IndexOfName(std::string_view name) const;

 private:
  // Changed only in SetEntries, together with the maps, which hold positions in this list.
  std::vector<TCodeEntry> entries_;
  std::unordered_map<std::string, int32_t> byCode_;  // ASCII upper case
  std::unordered_map<std::string, int32_t> byName_;
  // Separate from byName_ so that names are tried first. An alias equal to its entry's own name
  // stands in both maps with the same position.
  std::unordered_map<std::string, int32_t> byAlias_;
};

// Gives the code and the caption of each income category by a key fixed in the code, while the
// texts come from the file. Each getter searches the entries anew from the front. Every key used
// below is in CategoryKeys, which the loader requires, so no getter of a loaded dictionary comes
// back empty.
class TSDXMCodeDict : public TBaseCodeDict, public virtual tax::ISDXMCodeDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // Besides the common checks, each code must consist of exactly four digits.
  static tax::IPtr<TSDXMCodeDict> LoadFromFile(const std::string& path);
  // The keys of the categories whose code and caption the interface gives.
  static const std::vector<std::string>& CategoryKeys();

  std::string GetCodeListText() override;
  std::string GetCCZLCode() override { return CodeOfKey("CCZL"); }
  std::string GetCCZLCaption() override { return NameOfKey("CCZL"); }
  std::string GetCCZRCode() override { return CodeOfKey("CCZR"); }
  std::string GetCCZRCaption() override { return NameOfKey("CCZR"); }
  std::string GetGCSDCode() override { return CodeOfKey("GCSD"); }
  std::string GetGCSDCaption() override { return NameOfKey("GCSD"); }
  std::string GetLXGXHLCode() override { return CodeOfKey("LXGXHL"); }
  std::string GetLXGXHLCaption() override { return NameOfKey("LXGXHL"); }
  std::string GetLWBCCode() override { return CodeOfKey("LWBC"); }
  std::string GetORSDCode() override { return CodeOfKey("ORSD"); }
  std::string GetORSDCaption() override { return NameOfKey("ORSD"); }
  std::string GetCCPMSDHLWWPMSDCode() override { return CodeOfKey("CCPMSDHLWWPMSD"); }
  std::string GetCCPMSDHLWWPMSDCaption() override { return NameOfKey("CCPMSDHLWWPMSD"); }
  std::string GetQTSDCode() override { return CodeOfKey("QTSD"); }
  std::string GetQTSDCaption() override { return NameOfKey("QTSD"); }
  std::string GetTXQSYFCode() override { return CodeOfKey("TXQSYF"); }
  std::string GetTXQSYFCaption() override { return NameOfKey("TXQSYF"); }
  std::string GetLWBCCaption() override { return NameOfKey("LWBC"); }
  std::string GetZCGZXJCode() override { return CodeOfKey("ZCGZXJ"); }
  std::string GetZCGZXJCaption() override { return NameOfKey("ZCGZXJ"); }
  std::string GetWJRYGZXJCode() override { return CodeOfKey("WJRYGZXJ"); }
  std::string GetWJRYGZXJCaption() override { return NameOfKey("WJRYGZXJ"); }
  std::string GetQNYCXJJCode() override { return CodeOfKey("QNYCXJJ"); }
  std::string GetQNYCXJJCaption() override { return NameOfKey("QNYCXJJ"); }
  std::string GetWJRYSYJJCode() override { return CodeOfKey("WJRYSYJJ"); }
  std::string GetWJRYSYJJCaption() override { return NameOfKey("WJRYSYJJ"); }
  std::string GetXSGCode() override { return CodeOfKey("XSG"); }
  std::string GetXSGCaption() override { return NameOfKey("XSG"); }
  std::string GetTDHYCode() override { return CodeOfKey("TDHY"); }
  std::string GetTDHYCaption() override { return NameOfKey("TDHY"); }
  std::string GetNTYCXBCCode() override { return CodeOfKey("NTYCXBC"); }
  std::string GetNTYCXBCCaption() override { return NameOfKey("NTYCXBC"); }
  std::string GetJCLDHTYCXBCCode() override { return CodeOfKey("JCLDHTYCXBC"); }
  std::string GetJCLDHTYCXBCCaption() override { return NameOfKey("JCLDHTYCXBC"); }
  std::string GetGPQQXQSRCode() override { return CodeOfKey("GPQQXQSR"); }
  std::string GetGPQQXQSRCaption() override { return NameOfKey("GPQQXQSR"); }
  std::string GetQYNJCode() override { return CodeOfKey("QYNJ"); }
  std::string GetQYNJCaption() override { return NameOfKey("QYNJ"); }
  std::string GetTQTXYCXBTCode() override { return CodeOfKey("TQTXYCXBT"); }
  std::string GetTQTXYCXBTCaption() override { return NameOfKey("TQTXYCXBT"); }
  std::string GetQYNJLQCode() override { return CodeOfKey("QYNJLQ"); }
  std::string GetQYNJLQCaption() override { return NameOfKey("QYNJLQ"); }
  std::string GetZYNJLQCode() override { return CodeOfKey("ZYNJLQ"); }
  std::string GetZYNJLQCaption() override { return NameOfKey("ZYNJLQ"); }
  std::string GetGRFWZRCode() override { return CodeOfKey("GRFWZR"); }
  std::string GetGRFWZRCaption() override { return NameOfKey("GRFWZR"); }
  std::string GetGRFWCZCode() override { return CodeOfKey("GRFWCZ"); }
  std::string GetGRFWCZCaption() override { return NameOfKey("GRFWCZ"); }
  std::string GetQTCCZLCode() override { return CodeOfKey("QTCCZL"); }
  std::string GetQTCCZLCaption() override { return NameOfKey("QTCCZL"); }
  std::string GetGQZRCode() override { return CodeOfKey("GQZR"); }
  std::string GetGQZRCaption() override { return NameOfKey("GQZR"); }
  std::string GetGPZRCode() override { return CodeOfKey("GPZR"); }
  std::string GetGPZRCaption() override { return NameOfKey("GPZR"); }
  std::string GetQTCCZRCode() override { return CodeOfKey("QTCCZR"); }
  std::string GetQTCCZRCaption() override { return NameOfKey("QTCCZR"); }
};

// The two pseudo-taxpayers of the id document dictionary.
struct TSpecialTaxpayer {
  // Begins with the special document type's code and "_", and differs between the two taxpayers.
  std::string NSRID;
  std::string ZZHM;
  std::string XM;
};

// Adds a default code, a special code and two pseudo-taxpayers to the entries. Whether a type is
// foreign or domestic depends on its group alone. The default and special types have no group, so
// a type that is not foreign need not be domestic.
class TZZLXCodeDict : public TBaseCodeDict, public virtual tax::IZZLXCodeDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  static tax::IPtr<TZZLXCodeDict> LoadFromFile(const std::string& path);

  std::string GetDefaultCode() override { return defaultCode_; }
  std::string GetSFZCode() override { return CodeOfKey("SFZ"); }
  std::string GetJGZCode() override { return CodeOfKey("JGZ"); }
  std::string GetSBZCode() override { return CodeOfKey("SBZ"); }
  std::string GetWJJGZCode() override { return CodeOfKey("WJJGZ"); }
  std::string GetZGHZCode() override { return CodeOfKey("ZGHZ"); }
  std::string GetWGHZCode() override { return CodeOfKey("WGHZ"); }
  std::string GetGATXZCode() override { return CodeOfKey("GATXZ"); }
  std::string GetTWTXZCode() override { return CodeOfKey("TWTXZ"); }
  std::string GetWGRYJLZCode() override { return CodeOfKey("WGRYJLZ"); }
  std::string GetQTZJCode() override { return CodeOfKey("QTZJ"); }
  // Answers the same as IsForeignDocType and IsForeignZZLX: true for group 1, false for every
  // other code, known or not.
  bool IsGroupType(const std::string& code) override { return GroupOf(code) == 1; }
  bool IsForeignDocType(const std::string& code) override { return GroupOf(code) == 1; }
  // The codes come as quoted SQL literals, ready to stand inside an IN list when the separator is
  // a comma. An empty group gives an empty text, which the caller has to handle before building
  // such a list.
  std::string GetForeignTypeList(const std::string& separator) override {
    return GroupList(1, separator, true);
  }
  std::string GetDomesticTypeList(const std::string& separator) override {
    return GroupList(0, separator, true);
  }
  std::string GetSpecialZZLX() override { return specialCode_; }
  std::string GetSpecialZZHM2() override { return special_[1].ZZHM; }
  std::string GetSpecialZZHM1() override { return special_[0].ZZHM; }
  std::string GetSpecialXM1() override { return special_[0].XM; }
  std::string GetSpecialXM2() override { return special_[1].XM; }
  std::string GetSpecialNSRID1() override { return special_[0].NSRID; }
  std::string GetSpecialNSRID2() override { return special_[1].NSRID; }
  bool IsForeignZZLX(const std::string& code) override { return GroupOf(code) == 1; }
  void GetForeignZZLXList(const std::string& separator, int32_t options,
                          std::string& list) override {
    // Only options 0 quotes the codes; any other value gives them bare. The former content of list
    // is replaced.
    list = GroupList(1, separator, options == 0);
  }
  void GetDomesticZZLXList(const std::string& separator, int32_t options,
                           std::string& list) override {
    list = GroupList(0, separator, options == 0);
  }

 private:
  int32_t GroupOf(const std::string& code) const;
  std::string GroupList(int32_t group, const std::string& separator, bool quoted) const;

  // Names an entry without a group and is kept as the file spells it.
  std::string defaultCode_;
  // Spelled as in the entry itself, and never the same entry as the default code.
  std::string specialCode_;
  // The interface counts these from 1: special_[0] answers the getters ending in 1, special_[1]
  // those ending in 2.
  TSpecialTaxpayer special_[2];
};

// Gives the bearing methods as numbers. The loader refuses the code 0, so the value of a fresh tax
// item equals none of the methods.
class TFDFSCodeDict : public TBaseCodeDict, public virtual tax::IFDFSCodeDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  static tax::IPtr<TFDFSCodeDict> LoadFromFile(const std::string& path);

  // The codes are read once, when the dictionary is loaded: every record's
  // computation asks for them.
  int32_t GetHSCode() override { return methodCodes_[kHS]; }
  int32_t GetBHSCode() override { return methodCodes_[kBHS]; }
  int32_t GetSFSRCode() override { return methodCodes_[kSFSR]; }
  int32_t GetYNSECode() override { return methodCodes_[kYNSE]; }
  int32_t GetDEFDCode() override { return methodCodes_[kDEFD]; }
  int32_t GetBLFDCode() override { return methodCodes_[kBLFD]; }
  int32_t GetFDCGYJZGSKCode() override { return methodCodes_[kFDCGYJZGSK]; }
  // A text, unlike the numeric getters above; the loader makes sure that it names an entry.
  std::string GetDefaultCodeText() override { return defaultCode_; }

 private:
  // The enumerators index kMethodKeys and methodCodes_, so all three must keep one order. A new
  // method goes before kMethodCount, which gives both arrays their size.
  enum TMethod { kHS, kBHS, kSFSR, kYNSE, kDEFD, kBLFD, kFDCGYJZGSK, kMethodCount };
  // The loader's list of required keys names the same methods; a key missing there could be absent
  // from the file and leave its number at -1.
  static constexpr const char* kMethodKeys[kMethodCount] = {"HS",   "BHS",  "SFSR",      "YNSE",
                                                            "DEFD", "BLFD", "FDCGYJZGSK"};
  int32_t CodeNumberOfKey(std::string_view key) const;
  std::string defaultCode_;
  // Each place needs its own -1: one left out of the braces would start as 0, the value of a fresh
  // tax item.
  int32_t methodCodes_[kMethodCount] = {-1, -1, -1, -1, -1, -1, -1};
};

// Only the display texts are free in the file; the loader insists on the codes "1" for yes and "0"
// for no.
class TYesNoDict : public TBaseCodeDict, public virtual tax::IYesNoDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  static tax::IPtr<TYesNoDict> LoadFromFile(const std::string& path);

  void GetYesText(std::string& text) override { text = NameOfKey("YES"); }
  void GetNoText(std::string& text) override { text = NameOfKey("NO"); }
};

// The codes must be whole numbers, yet they are handed out as text, as the file spells them.
class TTaxpayerTypeDict : public TBaseCodeDict, public virtual tax::ITaxpayerTypeDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  static tax::IPtr<TTaxpayerTypeDict> LoadFromFile(const std::string& path);

  std::string GetSpecialCode() override { return CodeOfKey("SPECIAL"); }
};

// The codes are decimal numbers and no two are equal in value, so a number taken from a row fits
// at most one entry.
class TResidenceYearsDict : public TBaseCodeDict, public virtual tax::IResidenceYearsDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  static tax::IPtr<TResidenceYearsDict> LoadFromFile(const std::string& path);

  std::string GetCodeA() override { return CodeOfKey("A"); }
  std::string GetCodeB() override { return CodeOfKey("B"); }
  std::string GetCodeC() override { return CodeOfKey("C"); }
  std::string GetCodeD() override { return CodeOfKey("D"); }
};

// Each entry carries a percent ratio from 0 to 100, stored scaled, and one entry is the default.
class TJSBLCodeDict : public TBaseCodeDict, public virtual tax::IJSBLCodeDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  static tax::IPtr<TJSBLCodeDict> LoadFromFile(const std::string& path);

  void GetDefaultCode(std::string& code) override { code = defaultCode_; }
  rtl::Currency GetDefaultRatio() override;
  std::string GetNameByCode(const std::string& code) override { return GetName(code); }
  std::string GetCodeByName(const std::string& name) override { return GetCode(name); }
  // Takes a name or an alias. An unknown one gives 0, which cannot be told apart from an entry
  // whose ratio is 0.
  rtl::Currency GetRatioByName(const std::string& name) override;

 private:
  std::string defaultCode_;
};

// Reduction and treaty matters, read from their own file (see jmxx.json).
class TJMXXCodeDict : public tax::TInterfacedObject, public virtual tax::IJMXXCodeDict {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  static tax::IPtr<TJMXXCodeDict> LoadFromFile(const std::string& path);

  // Only reports the switch of the file; the lookups below answer whether it is on or off.
  bool IsEnabled() override { return enabled_; }
  void GetStartMonth(std::string& month) override { month = startMonth_; }
  // Gives the codes in file order with commas between them and replaces what codes held.
  void GetJMSXCodes(std::string& codes) override;
  void GetJMXZCodes(const std::string& matter, std::string& codes) override;
  std::string GetJMSXName(const std::string& matter) override;
  std::string GetXDNRName(const std::string& content) override;
  std::string GetSSXDName(const std::string& treaty) override;
  // Needs both codes, because a matter's code may appear under more than one content. Empty when
  // the pair is unknown.
  std::string GetSSXDJMSXName(const std::string& content, const std::string& matter) override;

 private:
  // A matter with the natures that belong to it. Nature codes are unique within their matter only,
  // so two matters may use the same one.
  struct TMatter {
    std::string Code, Name;
    std::vector<std::pair<std::string, std::string>> Natures;  // code, name
  };
  // Identified by Content and Code together; Content is the code of an entry in contents_.
  struct TTreatyMatter {
    std::string Content, Code, Name;
  };
  // Compares with case, unlike the code lookup of TBaseCodeDict. The pointer leads into matters_;
  // null when the code is unknown.
  const TMatter* FindMatter(const std::string& code) const;

  // Stays false for an object made without a file, whose lists are empty as well.
  bool enabled_ = false;
  std::string startMonth_;
  std::vector<TMatter> matters_;
  std::vector<std::pair<std::string, std::string>> contents_;  // code, name
  std::vector<std::pair<std::string, std::string>> treaties_;
  std::vector<TTreatyMatter> treatyMatters_;
};

}  // namespace host
