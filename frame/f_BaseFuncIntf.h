// The host's base functions: key=value parameter texts, rounding of money,
// month and date helpers, text comparisons, identifiers and temporary files.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_CommonIntf.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"

namespace tax {

// Parameter texts are pairs "key=value" each closed by ";", as in
// "SAVETYPE=INSERT;SAVEBG=1;" (the last ";" may be missing). A key matches only
// at the start of a pair and case-sensitively, so "OLDSERVICEDLL=a;SERVICEDLL=b"
// gives "b" for SERVICEDLL. In a value, "\;", "\=" and "\\" stand for ";", "="
// and "\"; any other backslash is an ordinary character. SetParamValue writes
// these escapes where a value needs them, so every value reads back as it was
// written, and plain values read exactly as they stand.
struct IBaseFuncs : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("236A5D85-564B-41A2-904E-1CAFF457E831");

  // ---- parameter texts
  // The value of the first pair with that key; empty (and false) when the key
  // is absent or empty.
  virtual bool GetParamValue(const std::string& text, const std::string& key,
                             std::string& value) = 0;
  // text with the value of key replaced, or with "key=value;" added at the end.
  // An empty key, or one holding ";" or "=", leaves the text unchanged.
  virtual std::string SetParamValue(const std::string& text, const std::string& key,
                                    const std::string& value) = 0;
  // The position of the key's first pair, counted from 1; 0 when absent.
  virtual int32_t HasParam(const std::string& text, const std::string& key) = 0;
  // text without any pair of that key.
  virtual std::string DeleteParam(const std::string& text, const std::string& key) = 0;
  // The index-th part (from 0) of text cut at separator; empty outside.
  virtual std::string GetSplitPart(const std::string& text, int32_t index,
                                   const std::string& separator) = 0;

  // ---- comparisons
  // -1, 0 or 1. Two decimal numbers (blanks around them ignored) compare by
  // value, exactly, however many digits they have; anything else compares as
  // text without regard to ASCII case.
  virtual int32_t CompareNumText(const std::string& a, const std::string& b) = 0;
  // "*" any run of characters, "?" one character; ASCII case ignored.
  virtual bool MatchesMask(const std::string& text, const std::string& mask) = 0;
  virtual int32_t BoolToInt(bool value) = 0;

  // ---- identifiers
  // 32 upper-case hexadecimal digits from a random 128-bit number.
  virtual void NewID(std::string& id) = 0;

  // ---- months and dates
  // The first or last day (at 00:00) of the month of a date, or of an income
  // month text "yyyymm". A text that is no month gives rtl::MinDateTime.
  virtual rtl::TDateTime FirstDayOfMonth(rtl::TDateTime date) = 0;
  virtual rtl::TDateTime FirstDayOfMonth(const std::string& sdyf) = 0;
  virtual rtl::TDateTime LastDayOfMonth(rtl::TDateTime date) = 0;
  virtual rtl::TDateTime LastDayOfMonth(const std::string& sdyf) = 0;
  // "yyyymmdd" as "yyyy-mm-dd" (a "yyyy-mm-dd" text passes); empty when the
  // text is no valid date.
  virtual std::string ToDateText(const std::string& text) = 0;
  // An income month "yyyymm" in a format of yyyy, yy, mm and m (letter case
  // ignored), other characters copied: ("202403", "yyyy年MM月") gives
  // "2024年03月". A text that is no month comes back unchanged.
  virtual std::string FormatMonth(const std::string& sdyf, const std::string& format) = 0;
  // The year before a four-digit year text ("2024" gives "2023"); empty for
  // anything else.
  virtual std::string GetPrevYear(const std::string& year) = 0;

  // ---- money
  // Rounds half away from zero to digits decimals on the exact fixed-point
  // value: 37.0350 gives 37.04, -0.005 gives -0.01. Digits of 4 and more leave
  // money unchanged; negative digits round to tens, hundreds, ...
  virtual rtl::Currency RoundTo(rtl::Currency value, int32_t digits) = 0;
  // The same for a computed value: it is first taken to four decimals
  // (nearest), as storing it as money would, then rounded as above. More
  // than four digits, or a value beyond the range of money, round the value
  // itself half away from zero.
  virtual long double RoundTo(long double value, int32_t digits) = 0;
  // Plain decimal text with exactly digits decimals, rounded as RoundTo, with
  // no thousands separator: (1234.5, 2) gives "1234.50".
  virtual void FormatAmount(rtl::Currency value, int32_t digits, std::string& text) = 0;
  virtual void FormatAmount(long double value, int32_t digits, std::string& text) = 0;

  // ---- files
  // A new empty file in the host's temporary folder, created exclusively and
  // readable by the owner only (0600); its path ends with ext. Empty when no
  // file could be made (GetErrorText says why).
  virtual std::string GetTempFileName(const std::string& ext) = 0;
  // True when the file exists and cannot be opened for writing or another
  // process holds a lock on it.
  virtual bool IsFileInUse(const std::string& fileName) = 0;

  virtual std::string GetErrorText() = 0;
};

}  // namespace tax
