// Names of the tax item's published properties (which are also the columns
// of the category tables) and the keys of an item's Tag text.
#pragma once

namespace tax {

// ---------------------------------------------------------------- properties and columns
inline constexpr const char* kPropKJYWRID = "KJYWRID";
inline constexpr const char* kPropGH = "GH";
inline constexpr const char* kPropXM = "XM";
inline constexpr const char* kPropZZLX = "ZZLX";
inline constexpr const char* kPropZZHM = "ZZHM";
inline constexpr const char* kPropGJ = "GJ";
inline constexpr const char* kPropGZDW = "GZDW";
inline constexpr const char* kPropNSRID = "NSRID";
inline constexpr const char* kPropSDXM = "SDXM";
inline constexpr const char* kPropSDZM = "SDZM";
inline constexpr const char* kPropQSRQ = "QSRQ";
inline constexpr const char* kPropZZRQ = "ZZRQ";
inline constexpr const char* kPropSDYF = "SDYF";
inline constexpr const char* kPropKJYF = "KJYF";
inline constexpr const char* kPropSRE = "SRE";
inline constexpr const char* kPropSRE_CJ = "SRE_CJ";
inline constexpr const char* kPropSRE_SF = "SRE_SF";
inline constexpr const char* kPropSRE_BHS = "SRE_BHS";
inline constexpr const char* kPropSKFDFS = "SKFDFS";
inline constexpr const char* kPropGZFDBL = "GZFDBL";
inline constexpr const char* kPropGZFDSE = "GZFDSE";
inline constexpr const char* kPropSJJZE = "SJJZE";
inline constexpr const char* kPropZYKCJZE = "ZYKCJZE";
inline constexpr const char* kPropZYKCJZE_SX = "ZYKCJZE_SX";
inline constexpr const char* kPropFYKCBZ = "FYKCBZ";
inline constexpr const char* kPropYNSSDE = "YNSSDE";
inline constexpr const char* kPropMSXMHJ = "MSXMHJ";
inline constexpr const char* kPropSL = "SL";
inline constexpr const char* kPropSSKCS = "SSKCS";
inline constexpr const char* kPropYNSE = "YNSE";
inline constexpr const char* kPropJMSE = "JMSE";
inline constexpr const char* kPropYJSE = "YJSE";
inline constexpr const char* kPropYSBSE = "YSBSE";
inline constexpr const char* kPropSJYNSE = "SJYNSE";
inline constexpr const char* kPropYSBSRE = "YSBSRE";
inline constexpr const char* kPropCanSelectSl = "CanSelectSl";
inline constexpr const char* kPropCanUseXdsl = "CanUseXdsl";
inline constexpr const char* kPropSJLY = "SJLY";
inline constexpr const char* kPropGXBZ = "GXBZ";
inline constexpr const char* kPropCBBZ = "CBBZ";
inline constexpr const char* kPropXZCS = "XZCS";
inline constexpr const char* kPropTag = "Tag";
inline constexpr const char* kPropBBLB = "BBLB";

// Result columns of the month-total query.
inline constexpr const char* kColTotalSRE = "TotalSRE";
inline constexpr const char* kColTotalSJYNSE = "TotalSJYNSE";

// ---------------------------------------------------------------- Tag keys
// The names of the columns that the user or an import changed.
inline constexpr const char* kTagColUserChange = "COL_USERCHANGE";
// Set when a manager creates an item; read by the save.
inline constexpr const char* kTagState = "STATE";
inline constexpr const char* kTagEditState = "EDITSTATE";
// The save type of the item and the outcome of its save.
inline constexpr const char* kTagSaveType = "SAVETYPE";
inline constexpr const char* kTagSaveResult = "SAVERESULT";
// "1" on a row loaded although its taxpayer could not be confirmed.
inline constexpr const char* kTagIsError = "ISERROR";

}  // namespace tax
