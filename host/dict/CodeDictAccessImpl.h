// The host's code-dictionary access: every dictionary and tax table of the
// data folder, read and checked once, handed out through ICodeDictAccess.
#pragma once

#include <string>

#include "frame/f_CodeDictIntf.h"
#include "frame/f_Interfaced.h"
#include "frame/f_ServiceIntf.h"
#include "host/dict/CodeDictImpl.h"
#include "host/dict/TaxTableImpl.h"

namespace host {

class TCodeDictAccess : public tax::TInterfacedObject, public virtual tax::ICodeDictAccess {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // Reads every file of dataDir/dict (the host's data folder, as TAX_DATA_DIR
  // names it). On a fault: null, and error names the file and the reason.
  static tax::IPtr<tax::ICodeDictAccess> Load(const std::string& dataDir, std::string& error);

  // Each answers 0 with the dictionary, or -1 with null when the object was
  // made without data (through its class reference rather than Load).
  int32_t GetZZLXCodeDict(tax::IPtr<tax::IZZLXCodeDict>& dict) override;
  int32_t GetSDXMCodeDict(tax::IPtr<tax::ISDXMCodeDict>& dict) override;
  int32_t GetGJCodeDict(tax::IPtr<tax::IBaseCodeDict>& dict) override;
  int32_t GetSYGSCodeDict(tax::IPtr<tax::IBaseCodeDict>& dict) override;
  int32_t GetTaxpayerTypeDict(tax::IPtr<tax::IBaseCodeDict>& dict) override;
  int32_t GetRateListDict(tax::IPtr<tax::IRateListDict>& dict) override;
  int32_t GetTaxParamDict(tax::IPtr<tax::ITaxParamDict>& dict) override;
  int32_t GetYesNoDict(tax::IPtr<tax::IBaseCodeDict>& dict) override;
  int32_t GetTaxRateDict(tax::IPtr<tax::ITaxRateDict>& dict) override;
  int32_t GetSKFDFSCodeDict(tax::IPtr<tax::IFDFSCodeDict>& dict) override;
  int32_t GetResidenceYearsDict(tax::IPtr<tax::IBaseCodeDict>& dict) override;
  int32_t GetJMXXCodeDict(tax::IPtr<tax::IJMXXCodeDict>& dict) override;
  int32_t GetJSBLCodeDict(tax::IPtr<tax::IJSBLCodeDict>& dict) override;

 private:
  void LoadAll(const std::string& dictDir);

  tax::IPtr<TZZLXCodeDict> zzlx_;
  tax::IPtr<TSDXMCodeDict> sdxm_;
  tax::IPtr<TBaseCodeDict> gj_;
  tax::IPtr<TBaseCodeDict> sygs_;
  tax::IPtr<TTaxpayerTypeDict> taxpayerTypes_;
  tax::IPtr<TRateListDict> rateLists_;
  tax::IPtr<TTaxParamDict> params_;
  tax::IPtr<TYesNoDict> yesNo_;
  tax::IPtr<TTaxRateDict> rates_;
  tax::IPtr<TFDFSCodeDict> fdfs_;
  tax::IPtr<TResidenceYearsDict> residenceYears_;
  tax::IPtr<TJMXXCodeDict> jmxx_;
  tax::IPtr<TJSBLCodeDict> jsbl_;
};

}  // namespace host
