// The host's base functions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/db/BaseFuncs.h"
#include "host/db/Values.h"

namespace {

using host::TBaseFuncs;
using tax::IPtr;

// Checks the base functions against tables of inputs and expected results, with a new TBaseFuncs
// and a new folder for each test. SetUp makes the folder and passes a subfolder of it for
// temporary files; TearDown removes the whole tree. Param and Date are shortcuts for the
// expectations: one reads a single parameter, the other builds a date value. The parameter tests
// feed the output of SetParamValue back into GetParamValue, so the two must agree on how
// separators are escaped.
class BaseFuncsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/basefuncs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The subfolder does not exist yet; the temporary file test later expects to find it with mode
    // 0700.
    funcs_ = TBaseFuncs::Make(dir_ + "/tmp");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Param(const std::string& text, const std::string& key) {
    // A marker that no test stores, so a value left untouched is not mistaken for an empty one.
    std::string value = "<unset>";
    funcs_->GetParamValue(text, key, value);
    return value;
  }

  static rtl::TDateTime Date(int y, int m, int d) {
    rtl::TDateTime v = 0;
    // EXPECT rather than ASSERT, because a fatal check cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(host::EncodeDateParts({y, m, d}, v));
    return v;
  }

  std::string dir_;
  IPtr<TBaseFuncs> funcs_;
};

// ---------------------------------------------------------------- parameter texts

TEST_F(BaseFuncsTest, GetParamValueMatchesTheKeyOnlyAtTheStartOfAPair) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
    bool found;
  };
  // A key counts only at the start of the text or right after an unescaped ";", and its case
  // matters. The value runs from the first "=" to the next unescaped ";" or the end, so "A=x=y;"
  // gives "x=y". Of two equal keys the first wins. A backslash is dropped only before ";": "a\;b"
  // reads as "a;b", while the path keeps its backslashes. A piece without "=", such as "AB", is
  // passed over.
  const std::vector<Case> cases = {
      {"OLDSERVICEDLL=a;SERVICEDLL=b", "SERVICEDLL", "b", true},
      {"A=1;SERVICEDLL=/opt/tax/libtaxitems.so;B=2", "SERVICEDLL", "/opt/tax/libtaxitems.so", true},
      {"A=1;B=the rest", "B", "the rest", true},
      {"SAVETYPE=INSERT;", "SAVETYPE", "INSERT", true},
      {"SERVICEDLL=;B=2", "SERVICEDLL", "", true},
      {"A=1;B=2", "", "", false},
      {"A=1;B=2", "C", "", false},
      {"", "A", "", false},
      {"servicedll=x", "SERVICEDLL", "", false},
      {"A=x=y;", "A", "x=y", true},
      {"A=1;A=2;", "A", "1", true},
      {"P=C:\\dir\\file.so;", "P", "C:\\dir\\file.so", true},
      {"A=a\\;b;B=2", "A", "a;b", true},
      {"A=a\\;b;B=2", "B", "2", true},
      {"AB;A=1", "A", "1", true},
  };
  for (const Case& c : cases) {
    // Rows that find nothing expect "", so GetParamValue must clear the output even when it
    // answers false.
    std::string value = "<unset>";
    EXPECT_EQ(funcs_->GetParamValue(c.text, c.key, value), c.found) << c.text << " / " << c.key;
    EXPECT_EQ(value, c.value) << c.text << " / " << c.key;
  }
}

TEST_F(BaseFuncsTest, SetParamValueWritesPlainPairsAndEscapesWhatNeedsIt) {
  EXPECT_EQ(funcs_->SetParamValue("", "SAVETYPE", "INSERT"), "SAVETYPE=INSERT;");
  EXPECT_EQ(funcs_->SetParamValue(funcs_->SetParamValue("", "STATE", "1"), "EDITSTATE", "0"),
            "STATE=1;EDITSTATE=0;");
  // Replaced in place, and EDITSTATE stays as it is although it ends in the same letters.
  EXPECT_EQ(funcs_->SetParamValue("STATE=1;EDITSTATE=0;", "STATE", "0"), "STATE=0;EDITSTATE=0;");
  EXPECT_EQ(funcs_->SetParamValue("OLDSTATE=1;", "STATE", "2"), "OLDSTATE=1;STATE=2;");
  // The missing ";" after the last pair is added before the new pair.
  EXPECT_EQ(funcs_->SetParamValue("A=1", "B", "2"), "A=1;B=2;");
  // An empty key, or one containing ";", leaves the text unchanged.
  EXPECT_EQ(funcs_->SetParamValue("A=1;", "", "2"), "A=1;");
  EXPECT_EQ(funcs_->SetParamValue("A=1;", "B;C", "2"), "A=1;");

  const std::vector<std::string> values = {
      "",    "a;b", "x=y",          " AND t.SDXM='0101' ", "C:\\dir\\", "\\\\srv\\share",
      "\\;", "\\",  "普通;文本=值", ";;==\\\\;",
  };
  for (const std::string& v : values) {
    // B sits between two other pairs, so a separator or final backslash that was not escaped would
    // spill into C or cut B short.
    const std::string text = funcs_->SetParamValue("A=1;B=old;C=3;", "B", v);
    EXPECT_EQ(Param(text, "B"), v) << text;
    EXPECT_EQ(Param(text, "A"), "1") << text;
    EXPECT_EQ(Param(text, "C"), "3") << text;
    // The same value once more, this time appended as a new last pair.
    const std::string added = funcs_->SetParamValue(text, "D", v);
    EXPECT_EQ(Param(added, "D"), v) << added;
    EXPECT_EQ(Param(added, "C"), "3") << added;
  }
  // A last pair without ";" whose value ends in a backslash keeps it.
  const std::string text = funcs_->SetParamValue("P=C:\\dir\\", "Q", "1");
  EXPECT_EQ(Param(text, "P"), "C:\\dir\\");
  EXPECT_EQ(Param(text, "Q"), "1");
}

TEST_F(BaseFuncsTest, HasParamAndDeleteParam) {
  // Answers the position of the pair counted from 1, with 0 for absent, so the result also works
  // as a yes or no.
  EXPECT_EQ(funcs_->HasParam("A=1;B=2;", "B"), 2);
  EXPECT_EQ(funcs_->HasParam("A=1;B=2;", "A"), 1);
  EXPECT_EQ(funcs_->HasParam("OLDB=1;", "B"), 0);
  EXPECT_EQ(funcs_->HasParam("A=1;", ""), 0);
  EXPECT_EQ(funcs_->DeleteParam("A=1;B=2;C=3;", "B"), "A=1;C=3;");
  EXPECT_EQ(funcs_->DeleteParam("A=1;B=2", "B"), "A=1;");
  // Removes each pair with the key, not just the first, and leaves OLDB alone.
  EXPECT_EQ(funcs_->DeleteParam("B=1;OLDB=1;B=2;", "B"), "OLDB=1;");
  // The ";" is escaped, so "B=2" is part of A's value and there is no pair B to delete.
  EXPECT_EQ(funcs_->DeleteParam("A=x\\;B=2;", "B"), "A=x\\;B=2;");
  EXPECT_EQ(funcs_->DeleteParam("A=1;", "C"), "A=1;");
}

TEST_F(BaseFuncsTest, GetSplitPart) {
  EXPECT_EQ(funcs_->GetSplitPart("a|b|c", 0, "|"), "a");
  EXPECT_EQ(funcs_->GetSplitPart("a|b|c", 2, "|"), "c");
  // An empty part keeps its place, so "c" is still part 2.
  EXPECT_EQ(funcs_->GetSplitPart("a||c", 1, "|"), "");
  EXPECT_EQ(funcs_->GetSplitPart("a|b|c", 3, "|"), "");
  EXPECT_EQ(funcs_->GetSplitPart("a|b|c", -1, "|"), "");
}

// ---------------------------------------------------------------- money

TEST_F(BaseFuncsTest, RoundToIsHalfAwayFromZeroOnTheFixedPointValue) {
  struct Case {
    // The amount in ten-thousandths: 370350 is 37.0350.
    int64_t raw;
    int digits;
    int64_t expected;
  };
  // Rounding to 2 digits works in steps of 100 raw units: 370350 is 3703.5 steps, the tie goes
  // away from zero to 3704, and the result is 370400. For -50 the half step becomes -100. With -1
  // digits the step is ten whole units, so 125 becomes 130. Four digits or more leave the raw
  // value as it is.
  const std::vector<Case> cases = {
      {370350, 2, 370400},
      {370349, 2, 370300},
      {-50, 2, -100},
      {-49, 2, 0},
      {25000, 0, 30000},
      {-25000, 0, -30000},
      {12345, 4, 12345},
      {12345, 6, 12345},
      {1250000, -1, 1300000},
      {9999999999950, 2, 10000000000000},
      {0, 2, 0},
      {15, 3, 20},
      {-15, 3, -20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(funcs_->RoundTo(rtl::Currency::FromRaw(c.raw), c.digits).Raw(), c.expected)
        << c.raw << " to " << c.digits;

  // Computed values: taken to four decimals first, so binary noise does not
  // decide a tie (1.005 as a double is 1.00499999999999989...).
  const std::vector<std::pair<long double, long long>> computed = {
      {37.035L, 3704}, {1.005, 101},    {-0.005L, -1},
      {2.675, 268},    {0.1 + 0.2, 30}, {-37.035, -3704}};
  for (const auto& [value, cents] : computed)
    EXPECT_EQ(std::llround(funcs_->RoundTo(value, 2) * 100), cents) << static_cast<double>(value);
  // With six digits asked for, the value must not be cut to four decimals first; that would give
  // 0.1235.
  EXPECT_NEAR(static_cast<double>(funcs_->RoundTo(0.1234565L, 6)), 0.123457, 1e-12);
}

TEST_F(BaseFuncsTest, FormatAmountIsPlainDecimalWithFixedDecimals) {
  std::string text;
  // -40 is -0.0040, which rounds to zero and must lose its minus sign. More than four digits pad
  // with zeros: 1.2345 becomes "1.23450".
  const std::vector<std::tuple<int64_t, int, const char*>> cases = {
      {12345000, 2, "1234.50"},
      {-50, 2, "-0.01"},
      {-40, 2, "0.00"},
      {370350, 2, "37.04"},
      {999999999990000, 2, "99999999999.00"},
      {12345, 0, "1"},
      {12345, 4, "1.2345"},
      {12345, 5, "1.23450"},
  };
  for (const auto& [raw, digits, expected] : cases) {
    funcs_->FormatAmount(rtl::Currency::FromRaw(raw), digits, text);
    EXPECT_EQ(text, expected) << raw;
  }
  funcs_->FormatAmount(0.2L * 100, 2, text);
  EXPECT_EQ(text, "20.00");
}

// ---------------------------------------------------------------- comparisons

TEST_F(BaseFuncsTest, CompareNumTextComparesNumbersByValueElseText) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Both sides must be numbers for a comparison by value; otherwise they compare as text without
  // regard to case, which puts "a10" before "a9" because "1" sorts before "9". The two
  // twenty-digit numbers are too large for a signed 64-bit integer and equal as doubles, so all
  // their digits must be compared. Leading zeros, trailing decimal zeros, outer spaces and the
  // sign of zero make no difference.
  const std::vector<Case> cases = {
      {"10", "9", 1},
      {"9", "10", -1},
      {"007", "7", 0},
      {"1.50", "1.5", 0},
      {"-2", "1", -1},
      {"-10", "-9", -1},
      {"-0", "0", 0},
      {" 5 ", "5", 0},
      {"12345678901234567890", "12345678901234567891", -1},
      {"0.001", "0.0009", 1},
      {"abc", "ABD", -1},
      {"ABC", "abc", 0},
      {"a10", "a9", -1},
      {"10", "abc", -1},
      {"", "1", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(funcs_->CompareNumText(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(BaseFuncsTest, MatchesMaskWithStarAndQuestionMarkOnCharacters) {
  struct Case {
    const char* text;
    const char* mask;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"张三丰", "*三*", true}, {"张三丰", "*四*", false},
      {"张三", "??", true},     {"张三", "?", false},
      {"abc", "A?C", true},     {"abc", "a*", true},
      {"abc", "*d", false},     {"", "*", true},
      {"", "?", false},         {"aXbXc", "*X*c", true},
      {"ab", "a*b*", true},     {"abc", "abc", true},
      {"abcd", "abc", false},   {"110101199001011234", "*1990*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(funcs_->MatchesMask(c.text, c.mask), c.matches) << c.text << " ~ " << c.mask;
}

// ---------------------------------------------------------------- months and dates

TEST_F(BaseFuncsTest, FirstAndLastDayOfMonth) {
  EXPECT_EQ(funcs_->FirstDayOfMonth("202402"), Date(2024, 2, 1));
  // 2024 is a leap year, 2023 in the next line is not.
  EXPECT_EQ(funcs_->LastDayOfMonth("202402"), Date(2024, 2, 29));
  EXPECT_EQ(funcs_->LastDayOfMonth("202302"), Date(2023, 2, 28));
  EXPECT_EQ(funcs_->LastDayOfMonth("202412"), Date(2024, 12, 31));
  // Adding 0.5 moves the date half a day on; both results must come back as whole days.
  const rtl::TDateTime noon = Date(2024, 3, 15) + 0.5;
  EXPECT_EQ(funcs_->FirstDayOfMonth(noon), Date(2024, 3, 1));
  EXPECT_EQ(funcs_->LastDayOfMonth(noon), Date(2024, 3, 31));
  // Wrong length, month 13, month 00, a dash and an empty text: each gives kMinDateTime as the
  // answer for no valid month.
  for (const char* bad : {"2024", "202413", "202400", "2024-03", ""}) {
    EXPECT_EQ(funcs_->FirstDayOfMonth(std::string(bad)), host::kMinDateTime) << bad;
    EXPECT_EQ(funcs_->LastDayOfMonth(std::string(bad)), host::kMinDateTime) << bad;
  }
}

TEST_F(BaseFuncsTest, MonthAndDateTexts) {
  EXPECT_EQ(funcs_->FormatMonth("202403", "yyyy年MM月"), "2024年03月");
  // Lower-case mm is the month too, here with two digits.
  EXPECT_EQ(funcs_->FormatMonth("202403", "yyyymm"), "202403");
  EXPECT_EQ(funcs_->FormatMonth("202411", "yy.m"), "24.11");
  // Text in single quotes is copied as it stands, and a single m writes the month without a
  // leading zero.
  EXPECT_EQ(funcs_->FormatMonth("202403", "'m'=m"), "m=3");
  // Five digits are not a month, so the input comes back unformatted.
  EXPECT_EQ(funcs_->FormatMonth("20243", "yyyy年MM月"), "20243");
  EXPECT_EQ(funcs_->GetPrevYear("2024"), "2023");
  EXPECT_EQ(funcs_->GetPrevYear("2000"), "1999");
  EXPECT_EQ(funcs_->GetPrevYear("24"), "");
  EXPECT_EQ(funcs_->GetPrevYear("abcd"), "");
  EXPECT_EQ(funcs_->ToDateText("20240301"), "2024-03-01");
  EXPECT_EQ(funcs_->ToDateText("2024-03-01"), "2024-03-01");
  // The right shape is not enough: 30 February does not exist, so the result is empty.
  EXPECT_EQ(funcs_->ToDateText("20240230"), "");
  EXPECT_EQ(funcs_->ToDateText(""), "");
}

// ---------------------------------------------------------------- identifiers and files

TEST_F(BaseFuncsTest, NewIDsAreHexAndDistinct) {
  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) {
    std::string id;
    funcs_->NewID(id);
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
    ids.insert(id);
  }
  // A repeated identifier would leave the set smaller than the hundred calls.
  EXPECT_EQ(ids.size(), 100u);
}

TEST_F(BaseFuncsTest, TempFilesAreNewOwnerOnlyFilesInTheGivenFolder) {
  // With an empty mask the process removes no permission bits, so 0600 must come from the function
  // itself.
  const mode_t old = umask(0);  // whatever the process's mask, the file is 0600
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    const std::string name = funcs_->GetTempFileName(".~tmp");
    ASSERT_FALSE(name.empty()) << funcs_->GetErrorText();
    EXPECT_EQ(std::filesystem::path(name).parent_path(), std::filesystem::path(dir_ + "/tmp"));
    EXPECT_EQ(std::filesystem::path(name).extension(), ".~tmp");
    struct stat st;
    // lstat does not follow links, so a symbolic link under this name would fail the regular file
    // check.
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    EXPECT_EQ(st.st_size, 0);
    names.insert(name);
  }
  // The mask belongs to the whole process, so it is put back for the tests that follow.
  umask(old);
  EXPECT_EQ(names.size(), 20u);
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // An extension with path separators gives no file: the name is empty and the reason is in
  // GetErrorText.
  EXPECT_EQ(funcs_->GetTempFileName("/../../etc/x"), "");
  EXPECT_FALSE(funcs_->GetErrorText().empty());
  // A missing dot is added before the extension.
  EXPECT_EQ(std::filesystem::path(funcs_->GetTempFileName("txt")).extension(), ".txt");
}

TEST_F(BaseFuncsTest, FileInUseWhenAnotherHolderLocksIt) {
  const std::string name = funcs_->GetTempFileName(".xlsx");
  ASSERT_FALSE(name.empty());
  EXPECT_FALSE(funcs_->IsFileInUse(name));
  // A file that does not exist is not in use.
  EXPECT_FALSE(funcs_->IsFileInUse(dir_ + "/absent.xlsx"));
  int fd = open(name.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to this one opening of the file, so even the same process counts as
  // another holder when it opens the file again.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_TRUE(funcs_->IsFileInUse(name));
  // Closing the only descriptor releases the lock.
  close(fd);
  EXPECT_FALSE(funcs_->IsFileInUse(name));
}

}  // namespace
