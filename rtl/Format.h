// Delphi-style text formatting on a list of Variant arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rtl/Variant.h"

namespace rtl {

using VarArgs = std::vector<Variant>;

// Format(fmt, args): "%s" text (any argument as text), "%d" integer (a
// non-integer argument raises EConvertError), "%f" fixed with two decimals,
// "%.Nf" with N decimals, "%x" hexadecimal, "%%" a percent sign. Width and
// "-" flag as "%5d", "%-8s", "%05d". A missing argument or an unknown
// specifier raises EConvertError. Fixed-point rounds half away from zero on
// the exact decimal value of Currency arguments and on the shortest decimal
// form of floating ones.
// Also: "%u" unsigned, "%e" scientific ("1.23450000000000E+003"), "%g"
// general, "%n" fixed with thousands separators, "%1:s" an argument index,
// "*" width or precision from the arguments, and "%q": the argument's text as
// an SQL string literal (in single quotes, each single quote doubled).
// Hexadecimal is upper case. Integer, Float, Currency and Date arguments serve
// the floating specifiers; only Integer ones serve "%d", "%u", "%x".
std::string Format(const std::string& fmt, const VarArgs& args);

// FormatFloat("#0.00", x) and like masks: "0" a required digit, "#" an
// optional one, "." the decimal point, "," a thousands separator. Rounds half
// away from zero on the exact decimal value (Currency) or on the shortest
// decimal form of the double (15 significant digits), never on the binary value.
// Sections "positive;negative;zero", quoted literals, "E+00" scientific. A
// value that prints as zero has no sign; an empty mask gives FloatToStr.
// Not finite: "INF", "-INF", "NAN". Separators come from FormatSettings().
std::string FormatFloat(const std::string& mask, long double value);
std::string FormatFloat(const std::string& mask, Currency value);
// FormatFloat("#0.00", value) without reading the mask: the text of every
// amount shown in a list or written to a file.
std::string CentsText(Currency value);
// The same text written into buf, for callers that fill a buffer of their
// own: a view of the end of buf.
std::string_view CentsText(Currency value, char (&buf)[32]);

// Shortest text that reads back to the same double (up to 15 digits), like
// Delphi's FloatToStr: "12.5", "3", "-0.0001".
std::string FloatToStr(long double value);

}  // namespace rtl
