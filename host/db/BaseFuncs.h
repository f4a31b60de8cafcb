// The host's base functions (IBaseFuncs).
#pragma once

#include <string>

#include "frame/f_BaseFuncIntf.h"
#include "frame/f_Interfaced.h"

namespace host {

// Answers callers of IBaseFuncs with parameter texts, comparisons, month dates, rounding, ids and
// temporary files. Calls share only the temporary folder and the last error text. NewID and
// GetTempFileName alone write that text, so other failures show just in the result, such as false,
// an empty text or kMinDateTime.
class TBaseFuncs : public tax::TInterfacedObject, public virtual tax::IBaseFuncs {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  // tempDir: the folder of GetTempFileName's files, made (0700) when missing;
  // empty: the system's temporary folder.
  static tax::IPtr<TBaseFuncs> Make(const std::string& tempDir);
  void SetTempDir(const std::string& dir) { tempDir_ = dir; }
  const std::string& TempDir() const { return tempDir_; }

  bool GetParamValue(const std::string& text, const std::string& key, std::string& value) override;
  std::string SetParamValue(const std::string& text, const std::string& key,
                            const std::string& value) override;
  // The pair's place counted from 1, or 0 when missing; empty pairs are skipped, so "b" in
  // "a=1;;b=2" gives 2.
  int32_t HasParam(const std::string& text, const std::string& key) override;
  // Drops every pair with the key, whereas SetParamValue rewrites only the first.
  std::string DeleteParam(const std::string& text, const std::string& key) override;
  std::string GetSplitPart(const std::string& text, int32_t index,
                           const std::string& separator) override;

  // Two decimals compare by their digits, so "01.50" equals "1.5"; otherwise both compare as text,
  // ignoring ASCII case.
  int32_t CompareNumText(const std::string& a, const std::string& b) override;
  bool MatchesMask(const std::string& text, const std::string& mask) override;
  int32_t BoolToInt(bool value) override { return value ? 1 : 0; }

  void NewID(std::string& id) override;

  rtl::TDateTime FirstDayOfMonth(rtl::TDateTime date) override;
  rtl::TDateTime FirstDayOfMonth(const std::string& sdyf) override;
  rtl::TDateTime LastDayOfMonth(rtl::TDateTime date) override;
  rtl::TDateTime LastDayOfMonth(const std::string& sdyf) override;
  std::string ToDateText(const std::string& text) override;
  std::string FormatMonth(const std::string& sdyf, const std::string& format) override;
  // Needs four digits; "0001" gives an empty text.
  std::string GetPrevYear(const std::string& year) override;

  rtl::Currency RoundTo(rtl::Currency value, int32_t digits) override;
  long double RoundTo(long double value, int32_t digits) override;
  void FormatAmount(rtl::Currency value, int32_t digits, std::string& text) override;
  void FormatAmount(long double value, int32_t digits, std::string& text) override;

  std::string GetTempFileName(const std::string& ext) override;
  // A file that cannot be opened for reading and writing counts as in use, a missing one does not.
  bool IsFileInUse(const std::string& fileName) override;

  std::string GetErrorText() override { return error_; }

 private:
  std::string tempDir_;
  std::string error_;
};

}  // namespace host
