// The host's configuration: sizes and switches of the installation. Callers
// read them anew at each use.
#pragma once

#include <cstdint>

#include "frame/f_CommonIntf.h"

namespace tax {

struct ISysConfig : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("6B9A2102-6801-40E5-AEB0-8FB40FAA70C9");
  // Rows read per step when a long result is loaded.
  virtual int32_t GetFetchCount() = 0;
  // Record ids per statement when a whole month is deleted. Answered as
  // configured: the caller refuses a size below 1.
  virtual int32_t GetDeleteChunkSize() = 0;
  // True: tax-treaty rows are shown with their free-text treaty name and
  // article; false: with the treaty code, the article and the dictionary texts.
  virtual bool UseTreatyFreeText() = 0;
  // Whether the restricted-share manager is linked to the wage managers.
  virtual bool GetXSGWageLink() = 0;
  // Whether the taxable income of records flagged NCXYS is halved.
  virtual bool HalveNCXYSIncome() = 0;
  // Whether the wage check warns about a housing fund or an annuity above
  // the local cap.
  virtual bool CheckHousingFundCap() = 0;
  virtual bool CheckAnnuityCap() = 0;
  // True deducts the whole annuity contribution, ignoring the local cap.
  virtual bool NoAnnuityCap() = 0;
  // Whether the special-industry check warns about a housing fund above the
  // local cap.
  virtual bool WarnHousingFundCap() = 0;
  // True deducts the whole housing fund, ignoring the local cap.
  virtual bool NoHousingFundCap() = 0;
};

}  // namespace tax
