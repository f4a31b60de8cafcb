/*
 * Holds the amounts of one report row and publishes them by name, in a property table that extends
 * the tax item's and is handed out through the class information. A copy runs the tax item's own
 * first and then takes over figures that two kinds of source name differently. The check and
 * calculation methods only report success.
 */
#include "report/f_KJSBItemImpl.h"

#include "categories/f_TDHYItemIntf.h"
#include "categories/f_XSGItemIntf.h"
#include "frame/f_DebugImpl.h"
#include "rtl/DateTime.h"

namespace tax {

const TClassInfo TTaxItemKJSB::ClassInfo =
    MakeClassInfo<TTaxItemKJSB, TTaxItem, ITaxItemKJSB>("TTaxItemKJSB", &TTaxItemKJSB::Props);

const TPropList* TTaxItemKJSB::Props() {
  using T = TTaxItemKJSB;
  // Built on the first call and kept until the program ends, so the returned pointer stays valid.
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Money("YLBX", &T::FYLBX)
                                     .Money("YLOBX", &T::FYLOBX)
                                     .Money("SYBX", &T::FSYBX)
                                     .Money("ZFGJJ", &T::FZFGJJ)
                                     .Money("ZYKCZFGJJ", &T::FZYKCZFGJJ)
                                     .Money("QT", &T::FQT)
                                     .Money("MSSD", &T::FMSSD)
                                     .Money("SQKCXMHJ", &T::FSQKCXMHJ)
                                     .Money("YXKCSF", &T::FYXKCSF)
                                     .Money("CCYZ", &T::FCCYZ)
                                     .Text("BZ", &T::FBZ)
                                     .Int32("SFDY", &T::FSFDY)
                                     .Build();
  return &table;
}

void TTaxItemKJSB::AssignFrom(IBusinessObject* source) {
  // Has to come first: FYNSSDE belongs to the tax item, and a base copy made afterwards could
  // overwrite the monthly figure set below.
  TTaxItem::AssignFrom(source);
  if (IPtr<ITaxItemXSG> transfer = Supports<ITaxItemXSG>(source)) {
    // The transfer's own names for the cost, the fees and their subtotal.
    FCCYZ = transfer->GetXSGYZ();
    FYXKCSF = transfer->GetHLSF();
    FSQKCXMHJ = transfer->GetYZSFHJ();
  } else if (IPtr<ITaxItemTDHY> special = Supports<ITaxItemTDHY>(source)) {
    // The report shows the taxable income of one average month, not the year's.
    FYNSSDE = special->GetYYNSSDE();
  }
}

void TTaxItemKJSB::GetItemKey(std::string& key) {
  // Taxpayer 1001 with item 0101 for January 2024 gives "1001_0101_2024-01-01_2024-01-31"; rows
  // that agree in all four parts share a key.
  key = GetNSRID() + "_" + FSDXM + "_" + rtl::FormatDateTime("yyyy-mm-dd", FQSRQ) + "_" +
        rtl::FormatDateTime("yyyy-mm-dd", FZZRQ);
}

int32_t TTaxItemKJSB::Verify(std::string&, const std::string&) {
  return GuardedOp("TTaxItemKJSB.Verify", FErrorInfo.Get(), [] { return 0; });
}

int32_t TTaxItemKJSB::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemKJSB.CalcTax_HS", FErrorInfo.Get(), [] { return 0; });
}

int32_t TTaxItemKJSB::CalcTax(const std::string&) {
  return GuardedOp("TTaxItemKJSB.CalcTax", FErrorInfo.Get(), [] { return 0; });
}

int32_t TTaxItemKJSB::GetSLList(std::string& list, int32_t& index) {
  return GuardedOp("TTaxItemKJSB.GetSLList", FErrorInfo.Get(), [&] {
    list.clear();
    index = -1;
    return 0;
  });
}

}  // namespace tax
