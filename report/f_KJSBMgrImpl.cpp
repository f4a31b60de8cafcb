/*
 * Runs the two halves of the report from one shared body that asks Half() for whatever differs:
 * names, table, layout, document-type group and the Foreign flag. Loads, totals and zero rows
 * adjust a parameter and then use the base manager, while the taxpayer load goes to the group's
 * wage category. The foreign half adds the translation of one column from code to name and back.
 * Loading the unit only queues the procedures that later add and remove the class registrations.
 */
#include "report/f_KJSBMgrImpl.h"

#include <cmath>
#include <string>

#include "core/f_ErrorCode.h"
#include "core/f_TaxImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_ColumnIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_ServiceImpl.h"
#include "frame/f_TaxNsrIntf.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace tax {

namespace {

// "未找到[%s]的税项管理对象！" (the wage category's caption)
constexpr int32_t kErrNoWageManager = 2002054;

// The values follow the member order of TKJSBHalf. Group and Foreign must agree: Group limits the
// loaded rows, while Foreign chooses the wage category, the nationality rule and the document
// types of the totals.
const TKJSBHalf kChina = {"TTaxKJSBManager_China",  "扣缴所得税报告表境内人员",
                          "KJSDSBGB_China",         "ZCGZXJMXB",
                          "rpt_kjsdsbgb_china.xml", tsNo,
                          false};
const TKJSBHalf kForeign = {"TTaxKJSBManager_Foreign",  "扣缴所得税报告表外籍人员",
                            "KJSDSBGB_Foreign",         "WJRYXJMXB",
                            "rpt_kjsdsbgb_foreign.xml", tsYes,
                            true};

// The column of the years of residence in China.
bool IsResidenceYears(IColumnInfo* column) {
  return column && rtl::SameText(column->GetPropName(), "ZHJZNS");
}

// The dictionary's name of a stored code. The record holds the code as a
// number, so its text may read "4.00" for the code "4".
std::string ResidenceYearsName(IBaseCodeDict* years, const std::string& value) {
  std::string name = years->GetName(value);
  long double number = 0;
  // If "4.00" itself has no name, the number 4 equals its floor and "4" is looked up; "4.5" stays
  // without a name. The bound of 1e9 keeps the cast to long long in range. An unknown code gives
  // an empty text.
  if (name.empty() && rtl::TryStrToFloat(value, number) && number == std::floor(number) &&
      std::fabs(number) < 1e9)
    name = years->GetName(std::to_string(static_cast<long long>(number)));
  return name;
}

}  // namespace

// ---------------------------------------------------------------- the shared body

// Abstract: each half answers its data.
const TClassInfo TTaxKJSBHalfManager::ClassInfo = {"TTaxKJSBHalfManager",
                                                   &TTaxAggregatedManager::ClassInfo,
                                                   nullptr,
                                                   InterfaceTable<TTaxKJSBHalfManager>(),
                                                   0,
                                                   nullptr};

std::string TTaxKJSBHalfManager::TraceName(const char* operation) const {
  return std::string(Half().ClassName) + "." + operation;
}

void TTaxKJSBHalfManager::WageCategory(std::string& code, std::string& caption) {
  IPtr<ISDXMCodeDict> dict;
  GetSDXMCodeDict(dict);
  code = Half().Foreign ? dict->GetWJRYGZXJCode() : dict->GetZCGZXJCode();
  caption = Half().Foreign ? dict->GetWJRYGZXJCaption() : dict->GetZCGZXJCaption();
}

int32_t TTaxKJSBHalfManager::DoLoadObjects(IPtr<ITaxItems>& items, bool clearFirst,
                                           bool updateNsrInfo, ITaxQueryCondition* condition,
                                           IProgressView* progress, ITaxItems* errorItems) {
  const std::string name = TraceName("DoLoadObjects");
  return GuardedOp(name.c_str(), FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<ITaxQueryCondition> cond(condition);
    if (!cond) NewQueryCondition(cond);
    // The destructor puts the old group back on every way out, also when the load raises. The
    // struct is declared after cond and so destroyed before it, which keeps its raw pointer valid,
    // and it must read the old group before the next statement sets the new one.
    struct TRestoreGroup {
      ITaxQueryCondition* cond;
      TTriState group;
      ~TRestoreGroup() { cond->SetZZLXGroup(group); }
    } restore{cond.Get(), cond->GetZZLXGroup()};
    cond->SetZZLXGroup(Half().Group);
    return TTaxAggregatedManager::DoLoadObjects(items, clearFirst, updateNsrInfo, cond.Get(),
                                                progress, errorItems);
  });
}

int32_t TTaxKJSBHalfManager::DoSetPrintParams(ITaxItems* items, IPtr<IStringList>& params,
                                              int32_t option, std::string& templateFile,
                                              std::string& layoutFile, std::string& printerSetFile,
                                              IPtr<IStringList>& extra) {
  const std::string name = TraceName("DoSetPrintParams");
  return GuardedOp(name.c_str(), FErrorInfo.Get(), [&]() -> int32_t {
    // The base runs first, so the layout set below stands whatever file the base chose. Its
    // failure code goes back unchanged.
    const int32_t r = TTaxItemManager::DoSetPrintParams(items, params, option, templateFile,
                                                        layoutFile, printerSetFile, extra);
    if (r != 0) return r;
    layoutFile = ReportFile(Half().LayoutFile);
    return 0;
  });
}

int32_t TTaxKJSBHalfManager::DoFilterNsr(INsrItem* nsrItem, std::string& fieldName,
                                         const std::string& sdyf) {
  const std::string name = TraceName("DoFilterNsr");
  return GuardedOp(name.c_str(), FErrorInfo.Get(), [&]() -> int32_t {
    // Has to come first, because both nationality tests call the taxpayer.
    if (!nsrItem) {
      FErrorInfo->SetError(kErrMessage, "纳税人信息不存在，无法判断其国籍。");
      return -1;
    }
    if (Half().Foreign && !nsrItem->IsNonChinese()) {
      FErrorInfo->SetError(kErrMustBeNonChinese, "纳税人需为[非中国籍]。");
      return -1;
    }
    if (!Half().Foreign && nsrItem->IsNonChinese()) {
      FErrorInfo->SetError(kErrMustBeChinese, "纳税人需为[中国籍]。");
      return -1;
    }
    // Reached only when the nationality fits the half; the refusals above leave fieldName as it
    // was.
    return TTaxItemManager::DoFilterNsr(nsrItem, fieldName, sdyf);
  });
}

int32_t TTaxKJSBHalfManager::LoadNsrByOption(IPtr<INsrItems>& nsrItems, bool clearFirst,
                                             const std::string& sdyf, int32_t option,
                                             IProgressView* progress, ITaxItems* taxItems) {
  const std::string name = TraceName("LoadNsrByOption");
  return GuardedOp(name.c_str(), FErrorInfo.Get(), [&]() -> int32_t {
    std::string code, caption;
    WageCategory(code, caption);
    IPtr<ITaxItemManager> wages;
    FindManager(code, wages);
    if (!wages) {
      FErrorInfo->SetErrorFmt(kErrNoWageManager, "未找到[%s]的税项管理对象！", {caption});
      return -1;
    }
    const int32_t r = wages->LoadNsrByOption(nsrItems, clearFirst, sdyf, option, progress, taxItems);
    // The wage manager keeps the reason in its own error info. Without this copy the caller would
    // get the failure code from this manager but not the reason.
    if (r != 0) {
      IPtr<IErrorInfo> why;
      wages->GetErrorInfo(why);
      FErrorInfo->Assign(why.Get());
    }
    return r;
  });
}

int32_t TTaxKJSBHalfManager::GenerateZeroSRObjects(INsrItems* nsrItems, ITaxItems* outItems,
                                                   const std::string& params,
                                                   IProgressView* progress) {
  const std::string name = TraceName("GenerateZeroSRObjects");
  return GuardedOp(name.c_str(), FErrorInfo.Get(), [&]() -> int32_t {
    IPtr<IBaseFuncs> funcs;
    GetBaseFuncs(funcs);
    std::string own = params, sdxm;
    funcs->GetParamValue(own, "SDXM", sdxm);
    // An SDXM given by the caller is kept. Otherwise the wage category's code is written into own,
    // a copy, so params stays as it was.
    if (sdxm.empty()) {
      std::string caption;
      WageCategory(sdxm, caption);
      own = funcs->SetParamValue(own, "SDXM", sdxm);
    }
    return TTaxAggregatedManager::GenerateZeroSRObjects(nsrItems, outItems, own, progress);
  });
}

void TTaxKJSBHalfManager::AddTotalCondition(std::string& params) {
  TTaxAggregatedManager::AddTotalCondition(params);
  IPtr<IBaseFuncs> funcs;
  GetBaseFuncs(funcs);
  IPtr<IZZLXCodeDict> zzlx;
  GetZZLXCodeDict(zzlx);
  // The bare codes (option 1), each written as a literal here: nothing of
  // the dictionary reaches the statement unquoted.
  std::string bare;
  if (Half().Foreign)
    zzlx->GetForeignZZLXList(",", 1, bare);
  else
    zzlx->GetDomesticZZLXList(",", 1, bare);
  // An empty list would leave "in ()", which standard SQL does not accept, while a comparison with
  // NULL is never true.
  std::string list = QuotedCodeList(bare);
  // A group without document types matches no taxpayer.
  if (list.empty()) list = "NULL";
  std::string value;
  funcs->GetParamValue(params, "TOTALQUERY", value);
  // Appended, so what the base put into TOTALQUERY stays. Codes 01 and 02 add " AND n.ZZLX in
  // ('01','02') ", with blanks at both ends to keep it apart from its neighbours. The statement it
  // goes into must define the alias n.
  value += rtl::Format(" AND n.ZZLX in (%s) ", {list});
  params = funcs->SetParamValue(params, "TOTALQUERY", value);
}

// ---------------------------------------------------------------- the halves

const TClassInfo TTaxKJSBManager_China::ClassInfo =
    MakeClassInfo<TTaxKJSBManager_China, TTaxKJSBHalfManager, ITaxKJSBManager_China>(
        "TTaxKJSBManager_China");

const TKJSBHalf& TTaxKJSBManager_China::Half() const { return kChina; }

const TClassInfo TTaxKJSBManager_Foreign::ClassInfo =
    MakeClassInfo<TTaxKJSBManager_Foreign, TTaxKJSBHalfManager, ITaxKJSBManager_Foreign>(
        "TTaxKJSBManager_Foreign");

const TKJSBHalf& TTaxKJSBManager_Foreign::Half() const { return kForeign; }

void TTaxKJSBManager_Foreign::DoGetTextByColumn(const std::string& value, IColumnInfo* column,
                                                std::string& text) {
  // Set first, so a dictionary lookup that raises leaves the stored value as the text. A code
  // without a name, by contrast, shows as empty.
  text = value;
  try {
    if (!IsResidenceYears(column)) {
      TTaxKJSBHalfManager::DoGetTextByColumn(value, column, text);
      return;
    }
    IPtr<IBaseCodeDict> years;
    GetResidenceYearsDict(years);
    text = ResidenceYearsName(years.Get(), value);
  } catch (...) {
    // The exception ends here. The method returns nothing, so only the log and the error info tell
    // that the translation failed.
    const std::string message = ExceptionText(std::current_exception());
    WriteLog("[TTaxKJSBManager_Foreign.DoGetTextByColumn]" + message);
    FErrorInfo->SetError(kErrException, "TTaxKJSBManager_Foreign.DoGetTextByColumn" + message);
  }
}

bool TTaxKJSBManager_Foreign::GetStoredValue(IBusinessObject* item, IColumnInfo* column,
                                             const std::string& text) {
  // The base gets the first try, and only a column it leaves unhandled can be taken as the
  // residence years.
  if (TTaxKJSBHalfManager::GetStoredValue(item, column, text)) return true;
  if (!item || !IsResidenceYears(column)) return false;
  IPtr<IBaseCodeDict> years;
  GetResidenceYearsDict(years);
  // The reverse of DoGetTextByColumn, from name to code. The raise comes before the write, so an
  // unknown name leaves the item's value unchanged.
  const std::string code = years->GetCode(text);
  if (code.empty()) throw rtl::Exception(rtl::Format("[%s]为不支持的[在华居住年数]选项。", {text}));
  item->SetPropTextByName("ZHJZNS", code);
  return true;
}

bool TTaxKJSBManager_Foreign::KeepsTextAsGiven(IColumnInfo* column) {
  // Answers false for the residence years whatever the base says, because their text is a
  // dictionary name that GetStoredValue has to turn into a code.
  return !IsResidenceYears(column) && TTaxKJSBHalfManager::KeepsTextAsGiven(column);
}

// ---------------------------------------------------------------- unit

namespace {

// KJSBMgrImplFinal removes the same three ids, so a class added here needs its line there too.
void KJSBMgrImplInit() {
  RegisterManagerClass(ITaxKJSBManager_China::IID, &TTaxKJSBManager_China::ClassInfo);
  RegisterManagerClass(ITaxKJSBManager_Foreign::IID, &TTaxKJSBManager_Foreign::ClassInfo);
  RegisterManagerClass(ITaxKJSBManager::IID, &TTaxKJSBManager::ClassInfo);
}

void KJSBMgrImplFinal() {
  UnregisterManagerClass(ITaxKJSBManager_China::IID);
  UnregisterManagerClass(ITaxKJSBManager_Foreign::IID);
  UnregisterManagerClass(ITaxKJSBManager::IID);
}

}  // namespace

void KJSBMgrImplUnitLoad() {
  // Nothing is registered at this point; the classes become known only when the start-up procedure
  // runs.
  AddInitProc(&KJSBMgrImplInit);
  AddFinalProc(&KJSBMgrImplFinal);
}

}  // namespace tax
