/*
 * Pins down the text helpers: UTF-8 counting and validation, conversion to and from code page 936,
 * case, trimming, splitting, number parsing and path parts. Positions in the UTF-8 functions count
 * code points from 1, with 0 for not found, while the code page length counts bytes. Most helpers
 * are checked by direct calls, the parsers and the external decoder by tables of cases. Failure
 * has two forms that callers depend on: the Try functions return false and leave the output alone,
 * while the strict conversions raise EConvertError.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace {

// "纳税人" in code page 936.
const std::string kTaxpayerGbk = "\xC4\xC9\xCB\xB0\xC8\xCB";

TEST(Utf8Test, LengthCopyAndPositionCountCodePoints) {
  // The characters take one to four bytes, 21 bytes for 9 code points, so a function that counted
  // bytes would miss every position after the second.
  const std::string s = "ab纳税人c£€😀";
  EXPECT_EQ(rtl::Utf8Length(s), 9u);
  EXPECT_EQ(rtl::Utf8Length(""), 0u);
  EXPECT_EQ(rtl::Utf8Copy(s, 3, 3), "纳税人");
  EXPECT_EQ(rtl::Utf8Copy(s, 2, 2), "b纳");
  // A count that runs past the end is cut to what is left.
  EXPECT_EQ(rtl::Utf8Copy(s, 6, 100), "c£€😀");
  EXPECT_EQ(rtl::Utf8Copy(s, 0, 2), "ab");  // as Copy: an index below 1 starts at 1
  EXPECT_EQ(rtl::Utf8Copy(s, 10, 1), "");
  EXPECT_EQ(rtl::Utf8Copy(s, 9, 1), "😀");
  EXPECT_EQ(rtl::Utf8Copy(s, 3, 0), "");
  EXPECT_EQ(rtl::Utf8Pos("税", s), 4u);
  EXPECT_EQ(rtl::Utf8Pos("c", s), 6u);
  EXPECT_EQ(rtl::Utf8Pos("😀", s), 9u);
  EXPECT_EQ(rtl::Utf8Pos("x", s), 0u);
  EXPECT_EQ(rtl::Utf8Pos("", s), 0u);
  // The third argument is where the search starts, but the result still counts from the start of
  // the text: the match at 1 is skipped and 3 is returned.
  EXPECT_EQ(rtl::Utf8Pos("人", "人a人", 2), 3u);
  EXPECT_EQ(rtl::Utf8Pos("人", "人a人", 4), 0u);
}

TEST(Utf8Test, InvalidBytesCountOneEach) {
  // C4 opens a two-byte sequence, but C9 is no continuation byte, so neither joins the other and
  // each byte counts alone.
  EXPECT_EQ(rtl::Utf8Length("\xC4\xC9\xC8"), 3u);
  // Code page 936 bytes may hold a valid pair by chance ("\xCB\xB0" is U+02F0).
  EXPECT_EQ(rtl::Utf8Length(kTaxpayerGbk), 5u);
  EXPECT_EQ(rtl::Utf8Length("a\xE7\xBA"), 3u);  // a truncated sequence
  EXPECT_EQ(rtl::Utf8Copy("\xFF"
                          "纳",
                          2, 1),
            "纳");
}

TEST(Utf8Test, Validity) {
  EXPECT_TRUE(rtl::IsValidUtf8(""));
  EXPECT_TRUE(rtl::IsValidUtf8("ab纳税人😀"));
  // Three-byte characters at the edges of their leads.
  for (const char* good : {"\xE0\xA0\x80", "\xE1\x80\x80", "\xEC\xBF\xBF", "\xED\x9F\xBF",
                           "\xEE\x80\x80", "\xEF\xBF\xBF"})
    EXPECT_TRUE(rtl::IsValidUtf8(std::string("a") + good + "b")) << good;
  // Besides stray and cut-off bytes, these hold overlong forms (C0 AF, E0 80 AF), a surrogate (ED
  // A0 80) and a value above U+10FFFF (F4 90 80 80), which have well-formed continuation bytes and
  // fail only on range checks.
  for (const char* bad : {"\xC4\xC9", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\xE7\xBA", "\x80", "\xFF", "\xE7\xBA\x41",
                          "\xE7\x41\x80", "\xEF\xBF\xC0", "\xE1\x80"}) {
    EXPECT_FALSE(rtl::IsValidUtf8(bad)) << bad;
    // The same after runs of ASCII of every length around a word of eight,
    // and with ASCII after it.
    for (size_t run : {1u, 7u, 8u, 9u, 16u, 23u}) {
      const std::string ascii(run, 'a');
      // Without the tail a truncated sequence meets the end of the text; with it, an 'a' stands
      // where a continuation byte is due. Both must fail.
      EXPECT_FALSE(rtl::IsValidUtf8(ascii + bad)) << run << bad;
      EXPECT_FALSE(rtl::IsValidUtf8(ascii + bad + ascii)) << run << bad;
      EXPECT_TRUE(rtl::IsValidUtf8(ascii + "纳税人" + ascii)) << run;
    }
  }
}

TEST(CodePageTest, ChineseRoundTripAndByteLength) {
  EXPECT_EQ(rtl::ToCP936("纳税人"), kTaxpayerGbk);
  EXPECT_EQ(rtl::FromCP936(kTaxpayerGbk), "纳税人");
  const std::string mixed = "代扣代缴 ABC-123，￥5";
  EXPECT_EQ(rtl::FromCP936(rtl::ToCP936(mixed)), mixed);
  EXPECT_EQ(rtl::CP936Length("纳税人"), 6u);
  // The length must agree with the real conversion, since it is measured from UTF-8 text: three
  // Chinese characters are 9 bytes there but 6 in the code page.
  EXPECT_EQ(rtl::CP936Length(mixed), rtl::ToCP936(mixed).size());
  EXPECT_EQ(rtl::CP936Length("abc"), 3u);
  EXPECT_EQ(rtl::CP936Length(""), 0u);
  // A character the code page lacks counts as the one-byte '?' written for it.
  EXPECT_EQ(rtl::CP936Length("a😀纳"), 4u);
  // Repeated use reuses the converter from a clean state.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rtl::ToCP936("人"), "\xC8\xCB");
}

TEST(CodePageTest, ConversionFailuresRaise) {
  // Unlike CP936Length, which counts a '?' for such a character, the conversion refuses it instead
  // of losing data.
  EXPECT_THROW(rtl::ToCP936("a😀"), rtl::EConvertError);
  EXPECT_THROW(rtl::ToCP936("a\xFF"), rtl::EConvertError);
  EXPECT_THROW(rtl::FromCP936("\xC4"), rtl::EConvertError);  // a lead byte alone
  // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
  // one.
  EXPECT_THROW(rtl::FromCP936("a\xFF"
                              "b"),
               rtl::EConvertError);
}

TEST(CodePageTest, DecodeExternalText) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // UTF-8 input comes back unchanged apart from a leading byte order mark, and other bytes are
  // read as code page 936. No case raises, in contrast to FromCP936.
  const Case cases[] = {
      {"纳税人,1", "纳税人,1"},
      {"\xEF\xBB\xBF纳税人", "纳税人"},
      {"\xEF\xBB\xBF", ""},
      {"", ""},
      {"plain ascii\r\n", "plain ascii\r\n"},
      {kTaxpayerGbk + ",1\r\n", "纳税人,1\r\n"},
      {"\xC4\xC9\xFF", "纳\xEF\xBF\xBD"},  // an undecodable byte becomes U+FFFD
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::DecodeExternalText(c.bytes), c.text) << c.bytes;
}

TEST(CaseTest, AsciiOnly) {
  EXPECT_EQ(rtl::UpperCase("abc纳Xyz"), "ABC纳XYZ");
  EXPECT_EQ(rtl::LowerCase("ABC纳xYZ"), "abc纳xyz");
  EXPECT_EQ(rtl::UpperCase("é"), "é");
  EXPECT_TRUE(rtl::SameText("sdxm", "SDXM"));
  EXPECT_FALSE(rtl::SameText("sdxm", "SDXM "));
  EXPECT_EQ(rtl::CompareText("abc", "ABD"), -1);
  EXPECT_EQ(rtl::CompareText("b", "A"), 1);
  EXPECT_EQ(rtl::CompareText("ab", "AB"), 0);
  EXPECT_EQ(rtl::CompareText("ab", "abc"), -1);
  // The first byte of the Chinese character is E7, 231 unsigned against 97 for 'a'; as a signed
  // char it would be -25 and sort first.
  EXPECT_EQ(rtl::CompareText("纳", "a"), 1);  // bytes compare unsigned
  EXPECT_TRUE(rtl::StartsText("SELECT", "select * from t"));
  EXPECT_FALSE(rtl::StartsText("selects", "select"));
}

TEST(TrimTest, ControlCharactersAndBlanks) {
  // Control characters such as \x01 go together with the blanks, but the blank between a and b
  // stays.
  EXPECT_EQ(rtl::Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(rtl::TrimLeft("  a "), "a ");
  EXPECT_EQ(rtl::TrimRight("  a "), "  a");
  EXPECT_EQ(rtl::Trim("   "), "");
  EXPECT_EQ(rtl::Trim("　纳　"), "　纳　");  // an ideographic space is no ASCII blank
}

TEST(ReplaceSplitTest, ReplaceAllAndSplit) {
  EXPECT_EQ(rtl::ReplaceAll("a%qb%Qc", "%q", "'%s'", true), "a'%s'b'%s'c");
  EXPECT_EQ(rtl::ReplaceAll("a%qb%Qc", "%q", "'%s'"), "a'%s'b%Qc");
  // Matching runs left to right without overlap: the pair at 0 becomes b, and the single a left
  // over cannot match.
  EXPECT_EQ(rtl::ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(rtl::ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(rtl::ReplaceAll("2024年1月31日", "日", ""), "2024年1月31");
  using V = std::vector<std::string>;
  EXPECT_EQ(rtl::Split("a,,b", ','), (V{"a", "", "b"}));
  // Split gives one part more than there are separators, so an empty text yields one empty part,
  // not an empty vector.
  EXPECT_EQ(rtl::Split("", ','), (V{""}));
  EXPECT_EQ(rtl::Split(",", ','), (V{"", ""}));
}

TEST(IntegerTextTest, TryStrToInt64IsStrict) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  // The limits are tested on both sides. The minimum's magnitude is one more than the maximum, so
  // parsing the digits as a positive int64 and then negating would overflow on a valid text.
  const Case cases[] = {
      {"0", true, 0},
      {"-0", true, 0},
      {"+15", true, 15},
      {"007", true, 7},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
      {"0x10", false, 0},
      {"--1", false, 0},
      {"12a", false, 0},
  };
  for (const Case& c : cases) {
    // The 99 is a marker: after a failure it must still be there.
    int64_t v = 99;
    EXPECT_EQ(rtl::TryStrToInt64(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 99) << c.text;
  }
}

TEST(IntegerTextTest, Int32RangeAndRaising) {
  int32_t v = 0;
  EXPECT_TRUE(rtl::TryStrToInt("-2147483648", v));
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_FALSE(rtl::TryStrToInt("2147483648", v));
  EXPECT_EQ(rtl::StrToInt("42"), 42);
  EXPECT_EQ(rtl::StrToInt64("-42"), -42);
  EXPECT_THROW(rtl::StrToInt("70000x"), rtl::EConvertError);
  // A number too large for 32 bits raises the same EConvertError as malformed text.
  EXPECT_THROW(rtl::StrToInt("2147483648"), rtl::EConvertError);
  EXPECT_THROW(rtl::StrToInt64(""), rtl::EConvertError);
  EXPECT_EQ(rtl::StrToIntDef("x", -1), -1);
  EXPECT_EQ(rtl::StrToIntDef("12", -1), 12);
  EXPECT_EQ(rtl::IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(FloatTextTest, TryStrToFloat) {
  struct Case {
    const char* text;
    bool ok;
    long double value;
  };
  // Blanks around the number are accepted here, though the integer parser refuses them. inf, nan
  // and hex floats, which the C library's strtold reads, must fail, as must an exponent beyond
  // long double.
  const Case cases[] = {
      {"1.5", true, 1.5L},   {"-2", true, -2},        {"1e3", true, 1000},   {"+.5", true, 0.5L},
      {"5.", true, 5},       {" 2.25 ", true, 2.25L}, {"1E-2", true, 0.01L}, {"", false, 0},
      {"abc", false, 0},     {"1,5", false, 0},       {"1.5x", false, 0},    {"1e", false, 0},
      {"inf", false, 0},     {"nan", false, 0},       {"0x1p3", false, 0},   {".", false, 0},
      {"1e99999", false, 0}, {"1 000", false, 0},
  };
  for (const Case& c : cases) {
    long double v = 99;
    // The comparison below is exact, so 1E-2 must give the same long double as 0.01L, without a
    // detour through double.
    EXPECT_EQ(rtl::TryStrToFloat(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 99) << c.text;
  }
}

TEST(PathTest, Helpers) {
  EXPECT_EQ(rtl::ExtractFilePath("/data/in/2024.txt"), "/data/in/");
  EXPECT_EQ(rtl::ExtractFilePath("file.txt"), "");
  EXPECT_EQ(rtl::ExtractFileName("/data/in/2024.txt"), "2024.txt");
  EXPECT_EQ(rtl::ExtractFileName("/data/in/"), "");
  EXPECT_EQ(rtl::ExtractFileExt("/data/a.tar.gz"), ".gz");
  // The dot belongs to a directory, so it does not start an extension.
  EXPECT_EQ(rtl::ExtractFileExt("/data.d/file"), "");
  EXPECT_EQ(rtl::ExtractFileExt("log.~tmp"), ".~tmp");
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  // An empty path stays empty, since adding the delimiter would turn it into the root directory.
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter(""), "");
}

}  // namespace
