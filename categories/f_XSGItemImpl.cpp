#include "categories/f_XSGItemImpl.h"

#include <cmath>

#include "core/f_ErrorCode.h"
#include "core/f_PropConst.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "rtl/Text.h"

namespace tax {

namespace {

using rtl::Currency;

constexpr const char* kMsgOutOfRange = "项目[%s]数据超过了最大范围，请检查！";
constexpr const char* kMsgNegative = "项目[%s]不能小于零！";
// The rate of every transfer, in percent.
const Currency kRate = Currency::FromRaw(20 * Currency::kScale);

// Whether every byte of text is 0-9, A-Z or a-z. The system tests the text
// in the host's multi-byte code page, where every character outside ASCII
// is made of bytes above 127: testing the UTF-8 bytes gives the same answer
// (an empty text passes).
bool IsAlphaNumeric(const std::string& text) {
  for (unsigned char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// Whether a scaled money value lies within the limit of any amount,
// 999999999.99 either side of zero.
bool WithinLimit(long double raw) {
  return std::fabs(raw) <= static_cast<long double>(kMaxCheckedAmountRaw);
}

}  // namespace

double RoundToDigits(int32_t digits, double value) {
  const double f = std::pow(10.0, digits);
  if (value >= 0) return std::trunc(value / f + 0.500009) * f;
  return std::trunc(value / f - 0.400009) * f;
}

const TClassInfo TTaxItemXSG::ClassInfo =
    MakeClassInfo<TTaxItemXSG, TTaxItem, ITaxItemXSG>("TTaxItemXSG", &TTaxItemXSG::Props);

const TPropList* TTaxItemXSG::Props() {
  using T = TTaxItemXSG;
  static const TPropList table = TPropTableBuilder<T>(TTaxItem::Props())
                                     .Text("GPDM", &T::FGPDM)
                                     .Text("GPMC", &T::FGPMC)
                                     .Money("HLSF", &T::FHLSF)
                                     .Money("MGJSJG", &T::FMGJSJG)
                                     .Money("XSGYZ", &T::FXSGYZ)
                                     .Money("YZSFHJ", &T::FYZSFHJ)
                                     .Text("ZQZH", &T::FZQZH)
                                     .Int32("ZRGS", &T::FZRGS)
                                     .Text("WYID", &T::FWYID)
                                     .Build();
  return &table;
}

void TTaxItemXSG::Create() {
  TTaxItem::Create();
  Acquire(GetBaseFuncs)->NewID(FWYID);
  // The record's only computation: a new record computes without a
  // bearing method being chosen first.
  FSKFDFS = Acquire(GetSKFDFSCodeDict)->GetHSCode();
}

void TTaxItemXSG::GetItemKey(std::string& key) {
  key = FWYID;
}

void TTaxItemXSG::GetSRECaption(std::string& caption) {
  caption = "实际转让收入额";
}

int32_t TTaxItemXSG::GetSLList(std::string& list, int32_t& index) {
  list = "20.00";
  index = 0;
  return kResultOK;
}

// ---- the computation

int32_t TTaxItemXSG::CalcTax_HS(const std::string&) {
  return GuardedOp("TTaxItemXSG.CalcTax_HS", FErrorInfo.Get(), [&] { return DoCalcTax(); });
}

int32_t TTaxItemXSG::DoCalcTax() {
  // Each value is checked before it is stored: shares times price, or a sum
  // of entered amounts, may lie beyond what the money type holds.
  auto stored = [&](long double raw, const char* caption, Currency& target) {
    if (!WithinLimit(raw)) {
      FErrorInfo->SetErrorFmt(kErrOutOfRange, kMsgOutOfRange, {std::string(caption)});
      return false;
    }
    target = Currency::FromRaw(static_cast<int64_t>(std::nearbyint(raw)));
    return true;
  };
  IPtr<IBaseFuncs> funcs = Acquire(GetBaseFuncs);

  // 1. The income: exact on the scaled price (an integer product).
  const long double income =
      static_cast<long double>(static_cast<__int128>(FZRGS) * static_cast<__int128>(FMGJSJG.Raw()));
  if (!stored(income, "实际转让收入额", FSRE_CJ)) return kResultFailed;
  FSRE = FSRE_CJ;

  // 2.-4. The deduction: cost and fees, else 15 % of the income.
  if (FXSGYZ != Currency() || FHLSF != Currency()) {
    const long double sum = static_cast<long double>(FXSGYZ.Raw()) + FHLSF.Raw();
    if (!stored(sum, "小计", FYZSFHJ)) return kResultFailed;
  } else {
    FYZSFHJ = Currency::FromDouble(RoundToDigits(-2, FSRE.ToDouble() * 0.15));
  }
  FYZSFHJ = funcs->RoundTo(FYZSFHJ, 2);
  FMSXMHJ = FYZSFHJ;

  // 5.-7. The taxable income and the tax at the flat rate.
  FYNSSDE = FSRE - FYZSFHJ;
  if (FYNSSDE < Currency()) FYNSSDE = Currency();
  FSL = kRate;
  FYNSE = funcs->RoundTo(FYNSSDE * kRate / Currency::FromRaw(100 * Currency::kScale), 2);

  // 8. What is still due; the entered relief and earlier taxes are checked too.
  const long double due =
      static_cast<long double>(FYNSE.Raw()) - FJMSE.Raw() - FYSBSE.Raw() - FYJSE.Raw();
  if (!stored(due, "应扣缴税额", FSJYNSE)) return kResultFailed;
  return kResultOK;
}

// ---- the check

int32_t TTaxItemXSG::Verify(std::string& field, const std::string& params) {
  return GuardedOp("TTaxItemXSG.Verify", FErrorInfo.Get(), [&]() -> int32_t {
    const int32_t base = TTaxItem::Verify(field, params);
    if (base == kResultFailed) return kResultFailed;
    if (DoVerifyTransfer(field) != kResultOK) return kResultFailed;
    return base == kResultHint ? kResultHint : kResultOK;
  });
}

int32_t TTaxItemXSG::DoVerifyTransfer(std::string& field) {
  auto refuse = [&](const char* text, const char* prop) {
    FErrorInfo->SetError(kErrMessage, text);
    field = prop;
    return kResultFailed;
  };
  if (rtl::Trim(FZQZH).empty()) return refuse("证券帐户号不能为空！", "ZQZH");
  if (rtl::Trim(FGPMC).empty()) return refuse("股票名称不能为空！", "GPMC");
  if (rtl::Trim(FGPDM).empty()) return refuse("股票代码不能为空，且长度必须为6位！", "GPDM");
  if (rtl::Utf8Length(FGPDM) != 6) return refuse("股票代码长度必须为6位！", "GPDM");
  if (!IsAlphaNumeric(FGPDM)) return refuse("股票代码不能含有除英文字母和数字外的字符！", "GPDM");
  if (!IsAlphaNumeric(FZQZH)) return refuse("证券帐户号不能含有除英文字母和数字外的字符！", "ZQZH");

  // Each value: above the limit, then below zero, before the next value.
  struct TRange {
    long double raw;  // scaled as money
    const char* label;
    const char* prop;
  };
  const TRange ranges[] = {
      {static_cast<long double>(FZRGS) * Currency::kScale, "转让股数", "ZRGS"},
      {static_cast<long double>(FXSGYZ.Raw()), "限售股原值", "XSGYZ"},
      {static_cast<long double>(FMGJSJG.Raw()), "每股计税价格", "MGJSJG"},
      {static_cast<long double>(FHLSF.Raw()), "合理税费", "HLSF"},
      {static_cast<long double>(FYZSFHJ.Raw()), "小计", "YZSFHJ"},
  };
  for (const TRange& r : ranges) {
    if (r.raw > static_cast<long double>(kMaxCheckedAmountRaw)) {
      FErrorInfo->SetErrorFmt(kErrOutOfRange, kMsgOutOfRange, {std::string(r.label)});
      field = r.prop;
      return kResultFailed;
    }
    if (r.raw < 0) {
      FErrorInfo->SetErrorFmt(kErrNegative, kMsgNegative, {std::string(r.label)});
      field = r.prop;
      return kResultFailed;
    }
  }
  return kResultOK;
}

}  // namespace tax
