/*
 * Builds one object that holds the dictionaries and tax tables of a data folder, and does so as a
 * whole or not at all. Load makes the object and runs LoadAll inside a try block, so a reader that
 * throws leaves the caller with null and a text instead of a half-filled object. Afterwards the
 * getters pass their member to HandOut, which turns the concrete pointer into the interface one
 * and picks the result code. The members are set in LoadAll and only read after it.
 */
#include "host/dict/CodeDictAccessImpl.h"

#include <set>

namespace host {

const tax::TClassInfo TCodeDictAccess::ClassInfo =
    tax::MakeClassInfo<TCodeDictAccess, tax::TInterfacedObject, tax::ICodeDictAccess>(
        "TCodeDictAccess");

namespace {

// Hands out one dictionary: the counted reference, or -1 when absent.
template <class I, class T>
int32_t HandOut(const tax::IPtr<T>& source, tax::IPtr<I>& dict) {
  // Assigned even when source is null: dict then becomes null, so a reference the caller had in it
  // before does not survive a -1.
  dict = tax::IPtr<I>(static_cast<I*>(source.Get()));
  return source ? 0 : -1;
}

}  // namespace

tax::IPtr<tax::ICodeDictAccess> TCodeDictAccess::Load(const std::string& dataDir,
                                                      std::string& error) {
  // Cleared first, so that a text left from an earlier call cannot be taken for a fault of this
  // one.
  error.clear();
  try {
    auto access = MakeObject<TCodeDictAccess>();
    std::string dir = dataDir;
    // "data" and "data/" both lead to "data/dict/". An empty dataDir stays empty and gives the
    // relative "dict/"; a slash added there would point to the root of the file system.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    access->LoadAll(dir + "dict/");
    return tax::IPtr<tax::ICodeDictAccess>(static_cast<tax::ICodeDictAccess*>(access.Get()));
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    // An exception of another type carries no text to pass on, so only the folder can be named.
    error = dataDir + ": the dictionaries could not be read";
  }
  return nullptr;
}

void TCodeDictAccess::LoadAll(const std::string& dir) {
  sdxm_ = TSDXMCodeDict::LoadFromFile(dir + "sdxm.json");
  zzlx_ = TZZLXCodeDict::LoadFromFile(dir + "zzlx.json");
  gj_ = TBaseCodeDict::LoadFromFile(dir + "gj.json");
  sygs_ = TBaseCodeDict::LoadFromFile(dir + "sygs.json");
  taxpayerTypes_ = TTaxpayerTypeDict::LoadFromFile(dir + "taxpayer_types.json");
  yesNo_ = TYesNoDict::LoadFromFile(dir + "yesno.json");
  fdfs_ = TFDFSCodeDict::LoadFromFile(dir + "skfdfs.json");
  residenceYears_ = TResidenceYearsDict::LoadFromFile(dir + "residence_years.json");
  jmxx_ = TJMXXCodeDict::LoadFromFile(dir + "jmxx.json");
  jsbl_ = TJSBLCodeDict::LoadFromFile(dir + "jsbl.json");

  // Tax tables may name only income items the income-item dictionary knows.
  std::set<std::string> items;
  // Reads sdxm_, so the income-item file has to be loaded before the tax tables.
  for (const TCodeEntry& e : sdxm_->Entries()) items.insert(e.Code);
  auto tables = LoadTaxTables(dir + "tax_rates.json", items);
  rates_ = MakeObject<TTaxRateDict>();
  // Both dictionaries get the same tables, so single rates and rate lists come from one reading of
  // tax_rates.json.
  rates_->SetTables(tables);
  rateLists_ = MakeObject<TRateListDict>();
  rateLists_->SetTables(tables);
  params_ = MakeObject<TTaxParamDict>();
  params_->SetParams(LoadTaxParams(dir + "tax_params.json"));
}

int32_t TCodeDictAccess::GetZZLXCodeDict(tax::IPtr<tax::IZZLXCodeDict>& dict) {
  return HandOut(zzlx_, dict);
}
int32_t TCodeDictAccess::GetSDXMCodeDict(tax::IPtr<tax::ISDXMCodeDict>& dict) {
  return HandOut(sdxm_, dict);
}
int32_t TCodeDictAccess::GetGJCodeDict(tax::IPtr<tax::IBaseCodeDict>& dict) {
  return HandOut(gj_, dict);
}
int32_t TCodeDictAccess::GetSYGSCodeDict(tax::IPtr<tax::IBaseCodeDict>& dict) {
  return HandOut(sygs_, dict);
}
int32_t TCodeDictAccess::GetTaxpayerTypeDict(tax::IPtr<tax::IBaseCodeDict>& dict) {
  return HandOut(taxpayerTypes_, dict);
}
int32_t TCodeDictAccess::GetRateListDict(tax::IPtr<tax::IRateListDict>& dict) {
  return HandOut(rateLists_, dict);
}
int32_t TCodeDictAccess::GetTaxParamDict(tax::IPtr<tax::ITaxParamDict>& dict) {
  return HandOut(params_, dict);
}
int32_t TCodeDictAccess::GetYesNoDict(tax::IPtr<tax::IBaseCodeDict>& dict) {
  return HandOut(yesNo_, dict);
}
int32_t TCodeDictAccess::GetTaxRateDict(tax::IPtr<tax::ITaxRateDict>& dict) {
  return HandOut(rates_, dict);
}
int32_t TCodeDictAccess::GetSKFDFSCodeDict(tax::IPtr<tax::IFDFSCodeDict>& dict) {
  return HandOut(fdfs_, dict);
}
int32_t TCodeDictAccess::GetResidenceYearsDict(tax::IPtr<tax::IBaseCodeDict>& dict) {
  return HandOut(residenceYears_, dict);
}
int32_t TCodeDictAccess::GetJMXXCodeDict(tax::IPtr<tax::IJMXXCodeDict>& dict) {
  return HandOut(jmxx_, dict);
}
int32_t TCodeDictAccess::GetJSBLCodeDict(tax::IPtr<tax::IJSBLCodeDict>& dict) {
  return HandOut(jsbl_, dict);
}

}  // namespace host
