// The one-pass Tag helpers of the save against the host's parameter-text
// functions called key by key: the same texts for plain tags and for every
// tag where the host's escaping rules matter.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/f_TagValues.h"
#include "host/db/BaseFuncs.h"

namespace tax::testing {
namespace {

const char* const kTags[] = {
    "",
    "STATE=1;EDITSTATE=0;",
    "STATE=1;EDITSTATE=0;SAVETYPE=INSERT;SAVERESULT=;",
    "SAVERESULT=1;STATE=1;",                   // keys in another order
    "STATE=1;STATE=2;",                        // a key twice: the first pair takes it
    "STATEX=1;XSTATE=2;STATE;",                // look-alikes, a pair without "="
    ";;STATE=1;;",                             // empty pairs
    "NAME=a=b;STATE=1;",                       // "=" inside a value
    "STATE=1;EDITSTATE=0",                     // the last pair not closed
    "NAME=a=b",                                // ... with "=" in its value
    "NAME=a\\;b;STATE=1;",                     // an escaped ";"
    "NAME=ends\\\\;STATE=1;",                  // an escaped backslash
    "NAME=back\\",                             // a backslash at the end
    "XM=张三;STATE=1;",                        // non-ASCII
    "=1;STATE=1;",                             // an empty key
};

TEST(TagValues, SettingSeveralKeysGivesTheTextOfSettingThemOneByOne) {
  IPtr<host::TBaseFuncs> funcs = host::TBaseFuncs::Make(::testing::TempDir());
  auto oneByOne = [&](std::string tag, std::initializer_list<TTagValue> values) {
    for (const TTagValue& v : values) tag = funcs->SetParamValue(tag, v.Key, std::string(v.Value));
    return tag;
  };
  for (const char* tag : kTags) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(SetTagValues(funcs.Get(), tag, {{"STATE", "0"}, {"SAVERESULT", "1"}, {"EDITSTATE", "0"}}),
              oneByOne(tag, {{"STATE", "0"}, {"SAVERESULT", "1"}, {"EDITSTATE", "0"}}));
    EXPECT_EQ(SetTagValues(funcs.Get(), tag, {{"SAVETYPE", "UPDATE"}, {"SAVERESULT", ""}}),
              oneByOne(tag, {{"SAVETYPE", "UPDATE"}, {"SAVERESULT", ""}}));
    // Values and keys that need the host's rules, and a key set twice.
    EXPECT_EQ(SetTagValues(funcs.Get(), tag, {{"NAME", "x;y"}, {"STATE", "a\\"}}),
              oneByOne(tag, {{"NAME", "x;y"}, {"STATE", "a\\"}}));
    EXPECT_EQ(SetTagValues(funcs.Get(), tag, {{"STATE", "0"}, {"STATE", "1"}}),
              oneByOne(tag, {{"STATE", "0"}, {"STATE", "1"}}));
    EXPECT_EQ(SetTagValues(funcs.Get(), tag, {{"A=B", "0"}, {"", "1"}}),
              oneByOne(tag, {{"A=B", "0"}, {"", "1"}}));
    // Into a scratch text that still holds the previous item's Tag.
    for (bool plainValues : {true, false}) {
      std::string out = "PREVIOUS=1;STATE=9;";
      if (plainValues) {
        SetTagValues(funcs.Get(), tag, {{"STATE", "0"}, {"SAVERESULT", "1"}}, out);
        EXPECT_EQ(out, oneByOne(tag, {{"STATE", "0"}, {"SAVERESULT", "1"}}));
      } else {
        SetTagValues(funcs.Get(), tag, {{"NAME", "x;y"}, {"STATE", "0"}}, out);
        EXPECT_EQ(out, oneByOne(tag, {{"NAME", "x;y"}, {"STATE", "0"}}));
      }
    }
  }
}

// Setting keys and reading another in the same pass: the text of setting
// them one by one, and what the host reads of the other key in that text.
TEST(TagValues, SettingKeysWhileReadingAnotherGivesBothAsTheHostDoes) {
  IPtr<host::TBaseFuncs> funcs = host::TBaseFuncs::Make(::testing::TempDir());
  const char* const extra[] = {"SAVETYPE=INSERT;STATE=1;SAVETYPE=UPDATE;",  // the first pair counts
                               "STATE=1;SAVETYPE;SAVETYPE=DELETE;"};        // after one without "="
  std::vector<const char*> tags(std::begin(kTags), std::end(kTags));
  tags.insert(tags.end(), std::begin(extra), std::end(extra));
  for (const char* tag : tags)
    for (const char* key : {"SAVETYPE", "NAME", "XM", "", "A;B"}) {
      SCOPED_TRACE(std::string(tag) + " / " + key);
      std::string out = "PREVIOUS=1;", value = "previous";
      SetTagValues(funcs.Get(), tag, {{"STATE", "0"}, {"SAVERESULT", "1"}, {"EDITSTATE", "0"}},
                   out, key, value);
      EXPECT_EQ(out, SetTagValues(funcs.Get(), tag,
                                  {{"STATE", "0"}, {"SAVERESULT", "1"}, {"EDITSTATE", "0"}}));
      std::string expected;
      funcs->GetParamValue(out, key, expected);
      EXPECT_EQ(value, expected);
    }
}

TEST(TagValues, ReadingAKeyGivesWhatTheHostReads) {
  IPtr<host::TBaseFuncs> funcs = host::TBaseFuncs::Make(::testing::TempDir());
  for (const char* tag : kTags)
    for (const char* key : {"STATE", "EDITSTATE", "SAVETYPE", "NAME", "XM", "", "A;B"}) {
      SCOPED_TRACE(std::string(tag) + " / " + key);
      std::string expected;
      funcs->GetParamValue(tag, key, expected);
      EXPECT_EQ(TagValue(funcs.Get(), tag, key), expected);
    }
}

// A save asks the same question for item after item and the helpers give
// the last answer again: a question that differs from the last one in any
// part (the Tag, a key, a value, the key read, reading at all) still gets
// its own answer, also when asked right after the other, and twice.
TEST(TagValues, AQuestionRightAfterAnotherGetsItsOwnAnswer) {
  IPtr<host::TBaseFuncs> funcs = host::TBaseFuncs::Make(::testing::TempDir());
  const std::string a = "STATE=1;EDITSTATE=0;SAVETYPE=UPDATE;SAVERESULT=;";
  const std::string b = "STATE=1;EDITSTATE=0;SAVETYPE=INSERT;SAVERESULT=;";
  struct TQuestion {
    const std::string* Tag;
    TTagValue First, Second;
    const char* ReadKey;  // null: nothing read
  };
  const TQuestion questions[] = {
      {&a, {"STATE", "0"}, {"SAVERESULT", "1"}, "SAVETYPE"},
      {&a, {"STATE", "0"}, {"SAVERESULT", "1"}, nullptr},
      {&a, {"STATE", "0"}, {"SAVERESULT", "1"}, "EDITSTATE"},
      {&a, {"STATE", "0"}, {"SAVERESULT", "2"}, "SAVETYPE"},
      {&a, {"STATE", "0"}, {"EDITSTATE", "1"}, "SAVETYPE"},
      {&a, {"SAVERESULT", "1"}, {"STATE", "0"}, "SAVETYPE"},
      {&b, {"STATE", "0"}, {"SAVERESULT", "1"}, "SAVETYPE"},
      {&b, {"STATE", "0"}, {"SAVERESULT", "1"}, "SAVETYPE"},
      {&a, {"STATE", "0"}, {"SAVERESULT", "1"}, "SAVETYPE"},
  };
  std::string out, value;
  for (int round = 0; round < 2; ++round)
    for (const TQuestion& q : questions)
      for (int twice = 0; twice < 2; ++twice) {
        SCOPED_TRACE(*q.Tag + " / " + q.First.Key + " / " + q.Second.Key + " / " +
                     (q.ReadKey ? q.ReadKey : "-"));
        std::string expected = funcs->SetParamValue(*q.Tag, q.First.Key, std::string(q.First.Value));
        expected = funcs->SetParamValue(expected, q.Second.Key, std::string(q.Second.Value));
        if (!q.ReadKey) {
          SetTagValues(funcs.Get(), *q.Tag, {q.First, q.Second}, out);
          EXPECT_EQ(out, expected);
          continue;
        }
        SetTagValues(funcs.Get(), *q.Tag, {q.First, q.Second}, out, q.ReadKey, value);
        EXPECT_EQ(out, expected);
        std::string expectedValue;
        funcs->GetParamValue(expected, q.ReadKey, expectedValue);
        EXPECT_EQ(value, expectedValue);
        // Reading alone, the key asked and then another of the same Tag.
        for (const char* key : {q.ReadKey, "STATE", q.ReadKey}) {
          std::string read = "previous", host;
          EXPECT_TRUE(TryTagValue(*q.Tag, key, read));
          funcs->GetParamValue(*q.Tag, key, host);
          EXPECT_EQ(read, host);
        }
      }
}

}  // namespace
}  // namespace tax::testing
