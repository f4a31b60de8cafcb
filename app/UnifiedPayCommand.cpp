// taxhost unified-pay: the fiscal unified-pay amount declared for a month.
// Without --set it shows the amount (with --correction the one of the
// month's newest correction); --set AMOUNT saves it, to the correction table
// in the month's revision with --correction. An amount that is no money
// value of at most two decimals between 0 and 999999999.99 is refused before
// anything is written.
#include <memory>
#include <ostream>
#include <string>

#include "app/CategoryArg.h"
#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "frame/f_SBInfoIntf.h"
#include "host/global/GlobalAccess.h"
#include "report/f_CZTFMgrIntf.h"
#include "rtl/Currency.h"
#include "rtl/Format.h"

namespace app {

namespace {

using tax::IPtr;
using rtl::Currency;

struct UnifiedPayArgs {
  std::string month;  // empty: the open declaration's month
  std::string amount;
  bool correction = false;
};

// The limit of any amount, 999999999.99.
constexpr int64_t kMaxAmountRaw = 9999999999900;

// The amount of text when it is a money value of at most two decimals
// within 0..999999999.99; otherwise the reason on standard error.
bool ReadAmount(Session& s, const std::string& text, Currency& amount) {
  const size_t point = text.find('.');
  const bool fewDecimals = point == std::string::npos || text.size() - point - 1 <= 2;
  if (!Currency::TryParse(text, amount) || !fewDecimals || amount.Raw() < 0 ||
      amount.Raw() > kMaxAmountRaw) {
    s.err << "taxhost: --set \"" << text
          << "\" is no amount of at most two decimals from 0 to 999999999.99\n";
    return false;
  }
  return true;
}

std::string Failure(tax::ITaxCZTFManager* m) {
  IPtr<tax::IErrorInfo> error;
  m->GetErrorInfo(error);
  const std::string text = error ? error->GetErrorMsg() : std::string();
  return text.empty() ? "the operation failed without a reason" : text;
}

int32_t FailureCode(tax::ITaxCZTFManager* m) {
  IPtr<tax::IErrorInfo> error;
  m->GetErrorInfo(error);
  return error ? error->GetCode() : 0;
}

}  // namespace

CommandRun SetupUnifiedPay(CLI::App& sub, GlobalOptions& options) {
  auto args = std::make_shared<UnifiedPayArgs>();
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  sub.add_option("--set", args->amount, "save this amount for the month");
  // Showing the amount writes nothing; a save holds the write transaction.
  sub.final_callback([&options, args] {
    if (args->amount.empty()) options.readOnly = true;
  });
  sub.add_flag("--correction", args->correction,
               "the amount of the month's correction (the month must have been corrected)");
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return kExitFailed;
    Currency amount;
    const bool set = !args->amount.empty();
    if (set && !ReadAmount(s, args->amount, amount)) return kExitFailed;

    host::THostSBInfo& declaration = s.host.Session().Declaration();
    const std::string open = declaration.GetSDYF();
    const std::string month = args->month.empty() ? open : args->month;
    const int32_t cbbz = declaration.GetCBBZ();
    int32_t revision = 0;
    if (args->correction) {
      IPtr<tax::ISBRecords> records;
      declaration.GetSBRecords(records);
      IPtr<tax::ISBRecord> record;
      if (records && records->Find(month, "SB0603", record) && record) revision = record->GetXZCS();
      if (revision == 0) {
        s.err << "taxhost: the declaration of " << month
              << " was never corrected: it has no correction amount\n";
        return kExitFailed;
      }
    }

    std::string error;
    IPtr<tax::ITaxService> service = FindTaxService(s, error);
    if (!service) {
      s.err << "taxhost: " << error << "\n";
      return kExitFailed;
    }
    IPtr<tax::ITaxCZTFManager> cztf;
    service->GetCZTFManager(cztf);
    if (!cztf) {
      s.err << "taxhost: the module has no fiscal unified-pay manager\n";
      return kExitFailed;
    }

    if (set) {
      const int32_t r = args->correction
                            ? cztf->SaveDYYSBSE_BG(amount, revision, month, cbbz, -1, "")
                            : cztf->SaveDYYSBSE(amount, month, cbbz, -1, "");
      if (r != 0) {
        s.err << "taxhost: " << Failure(cztf.Get()) << "\n";
        return kExitFailed;
      }
    }

    Currency stored;
    if (args->correction) {
      stored = cztf->GetHistoryDYYSBSE_BG(month, cbbz);
    } else if (month == open) {
      if (cztf->Init() != 0) {
        s.err << "taxhost: " << Failure(cztf.Get()) << "\n";
        return kExitFailed;
      }
      stored = cztf->GetDYYSBSE();
    } else {
      stored = cztf->GetHistoryDYYSBSE(month, cbbz);
    }
    // The readers answer 0 for no row as for a failure; the error object tells.
    if (FailureCode(cztf.Get()) != 0) {
      s.err << "taxhost: " << Failure(cztf.Get()) << "\n";
      return kExitFailed;
    }
    // Said only once the whole command stands: a failure after the save
    // rolls the save back.
    if (set) s.out << "saved: " << rtl::FormatFloat("#0.00", amount) << "\n";
    s.out << "unified-pay " << month;
    if (args->correction) s.out << " correction (revision " << revision << ")";
    s.out << ": " << rtl::FormatFloat("#0.00", stored) << "\n";
    return kExitOK;
  };
}

}  // namespace app
