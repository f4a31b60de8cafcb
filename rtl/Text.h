// Text helpers. Text is UTF-8 everywhere inside the process; rules that count
// characters count Unicode code points, never bytes. Case-insensitive
// comparison is ASCII-only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Code points.
bool IsValidUtf8(std::string_view s);
size_t Utf8Length(std::string_view s);  // invalid bytes count one each
// Delphi's Copy(s, index, count) with 1-based code-point index.
std::string Utf8Copy(std::string_view s, size_t index, size_t count);
// 1-based code-point position of sub in s at or after code point `from`, 0 when absent
// (and for an empty sub); a `from` below 1 is taken as 1.
size_t Utf8Pos(std::string_view sub, std::string_view s, size_t from = 1);

// Code page 936. ToCP936 raises EConvertError for a character the code page
// lacks; FromCP936 raises for bytes that are not valid CP936.
std::string ToCP936(std::string_view utf8);
std::string FromCP936(std::string_view bytes);
// The text in code page 936 with "?" for each character the code page lacks
// (and for each byte that is no UTF-8): for texts written out whatever they
// hold, such as logs.
std::string ToCP936Lossy(std::string_view utf8);
// Number of bytes the text takes in code page 936; a character the code page
// lacks counts one byte (the '?' a conversion writes for it).
size_t CP936Length(std::string_view utf8);
// A file's bytes as UTF-8: valid UTF-8 (byte-order mark dropped) stays as it
// is, anything else is read as CP936, where a byte that is no CP936 text
// becomes U+FFFD instead of failing the whole file.
std::string DecodeExternalText(std::string_view bytes);

// ASCII case.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);  // <0, 0, >0

// Blanks are the ASCII control characters and space (as Delphi's Trim).
std::string Trim(std::string_view s);
// The part of s that Trim keeps, without a copy.
std::string_view TrimView(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

bool StartsText(std::string_view prefix, std::string_view s);  // ASCII case-insensitive
// Replace every occurrence (case-sensitive, or ASCII case-insensitive).
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                       bool ignoreCase = false);
// Always one part more than separators: Split("", ',') is {""}.
std::vector<std::string> Split(std::string_view s, char separator);

// Decimal integers: optional sign, digits, nothing else (blanks not allowed).
bool TryStrToInt64(std::string_view s, int64_t& out);
bool TryStrToInt(std::string_view s, int32_t& out);
int64_t StrToInt64(std::string_view s);  // raises EConvertError
int32_t StrToInt(std::string_view s);    // raises EConvertError
int32_t StrToIntDef(std::string_view s, int32_t def);
// Decimal floating number as Delphi's StrToFloat ("1.5", "-2", "1e3"): blanks
// around it allowed, the decimal separator of FormatSettings(), no "inf" or
// "nan"; false also for a value out of range.
bool TryStrToFloat(std::string_view s, long double& out);
// The value of a plain decimal text of at most 18 digits ("-1234.56", no
// blanks, no exponent), as TryStrToFloat reads it: its digits as an integer
// divided by the power of ten of its decimals. False for any other text.
bool TryPlainDecimal(std::string_view s, char separator, long double& out);
// The parts of a plain decimal text: an optional sign, then digits with at
// most one separator and nothing else ("-1234.56", "+7", ".5", "5.").
// False for any other text or for more than maxDigits digits. decimals is
// the number of digits after the separator, -1 without one.
struct TDecimalParts {
  uint64_t digits = 0;
  int count = 0;
  int decimals = -1;
  char sign = 0;  // '-', '+' or none
};
bool SplitPlainDecimal(std::string_view s, char separator, int maxDigits, TDecimalParts& parts);
// The digits of an amount of at most 15 digits in "#0.00" form with "." as
// separator ("-1234.56" gives negative and 123456); false for any other text.
bool AmountTextDigits(std::string_view text, bool& negative, uint64_t& digits);
std::string IntToStr(int64_t v);

// Path helpers: ExtractFilePath keeps the trailing separator.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);  // with the dot
// Adds '/' unless present; an empty folder stays empty (never the root).
std::string IncludeTrailingPathDelimiter(std::string_view dir);

}  // namespace rtl
