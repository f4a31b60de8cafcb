/*
 * Checks a string list that finds entries by whole text or by the name before '=', ignoring case,
 * and gives the first match or -1. The fixture starts from five entries whose first and last
 * differ only in case, so edits show whether a lookup still picks the earliest duplicate. Lookups
 * alternate with inserts, deletes and value changes, because a stale index shows only when entries
 * move after a search.
 */
#include <gtest/gtest.h>

#include "rtl/Exception.h"
#include "rtl/HashedStringList.h"
#include "rtl/Text.h"

namespace {

using rtl::THashedStringList;

class HashedStringListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* s : {"SDXM", "kjywrid", "Nsrmc", "sdyf", "sdxm"}) list.Add(s);
  }

  // IndexOf checked against a plain scan of the list.
  void ExpectConsistent() {
    // The inner scan finds a match at j = i at the latest, so first is not -1 when compared. In
    // the fixture's starting list, i = 4 gives 0, the earlier duplicate.
    for (size_t i = 0; i < list.Count(); ++i) {
      int64_t first = -1;
      for (size_t j = 0; j < list.Count() && first < 0; ++j) {
        if (rtl::SameText(list.Strings(j), list.Strings(i))) first = static_cast<int64_t>(j);
      }
      EXPECT_EQ(list.IndexOf(list.Strings(i)), first) << list.Strings(i);
    }
  }

  THashedStringList list;
};

TEST_F(HashedStringListTest, IndexOfIsCaseInsensitiveAndFindsTheFirst) {
  EXPECT_EQ(list.IndexOf("sdxm"), 0);
  EXPECT_EQ(list.IndexOf("SdXm"), 0);
  EXPECT_EQ(list.IndexOf("KJYWRID"), 1);
  EXPECT_EQ(list.IndexOf("nsrmc"), 2);
  EXPECT_EQ(list.IndexOf("absent"), -1);
  EXPECT_EQ(list.IndexOf(""), -1);
  EXPECT_EQ(list.IndexOf("sdxm "), -1);
}

TEST_F(HashedStringListTest, DeleteAndInsertMovePositions) {
  list.Delete(0);  // the first "sdxm" goes; the duplicate moves to 3
  EXPECT_EQ(list.IndexOf("SDXM"), 3);
  EXPECT_EQ(list.IndexOf("kjywrid"), 0);
  ExpectConsistent();
  list.Insert(0, "New");
  EXPECT_EQ(list.IndexOf("new"), 0);
  EXPECT_EQ(list.IndexOf("sdxm"), 4);
  EXPECT_EQ(list.IndexOf("kjywrid"), 1);
  list.Insert(2, "Sdxm");  // now before the old duplicate
  EXPECT_EQ(list.IndexOf("sdxm"), 2);
  ExpectConsistent();
  list.Delete(list.Count() - 1);  // the last one, indexes kept up to date
  EXPECT_EQ(list.IndexOf("sdxm"), 2);
  list.Add("tail");
  EXPECT_EQ(list.IndexOf("TAIL"), static_cast<int64_t>(list.Count()) - 1);
  list.Insert(list.Count(), "end");
  EXPECT_EQ(list.IndexOf("END"), static_cast<int64_t>(list.Count()) - 1);
  ExpectConsistent();
}

TEST_F(HashedStringListTest, OutOfRangeRaises) {
  // With five entries Delete already refuses 5, while Insert takes 5 as an append, so 6 is the
  // first position it refuses.
  EXPECT_THROW(list.Delete(5), rtl::EListError);
  EXPECT_THROW(list.Insert(6, "x"), rtl::EListError);
  EXPECT_THROW(list.Strings(5), std::out_of_range);
  EXPECT_EQ(list.Count(), 5u);
}

TEST_F(HashedStringListTest, ObjectsAndClear) {
  size_t at = list.Add("obj", 77);
  EXPECT_EQ(list.Objects(at), 77);
  list.SetObject(0, 5);
  EXPECT_EQ(list.Objects(0), 5);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  // Clear must empty the lookup along with the entries, or this would still give 0.
  EXPECT_EQ(list.IndexOf("sdxm"), -1);
  list.Add("sdxm");
  EXPECT_EQ(list.IndexOf("SDXM"), 0);
}

TEST(HashedStringListNamesTest, NameValueEntries) {
  THashedStringList list;
  list.Add("plain");
  list.Add("Rate=0.03");
  list.Add("rate=0.2");
  list.Add("Name=纳税人");
  EXPECT_EQ(list.IndexOfName("RATE"), 1);
  EXPECT_EQ(list.Values("rate"), "0.03");
  EXPECT_EQ(list.Values("name"), "纳税人");
  EXPECT_EQ(list.IndexOfName("plain"), -1);  // no '=': no name
  EXPECT_EQ(list.Values("absent"), "");
  // The first entry of that name is rewritten with the name as spelled in this call, and the
  // lookup by text must follow the change.
  list.SetValue("RATE", "0.1");
  EXPECT_EQ(list.Strings(1), "RATE=0.1");
  EXPECT_EQ(list.IndexOf("rate=0.1"), 1);
  EXPECT_EQ(list.IndexOf("Rate=0.03"), -1);
  list.SetValue("new", "x");
  EXPECT_EQ(list.IndexOfName("NEW"), 4);
  list.Add("Late=1");  // added after the name index exists
  EXPECT_EQ(list.Values("late"), "1");
  list.SetValue("rate", "");  // an empty value deletes the first entry of that name
  // Six entries became five: rate=0.2 moved from 2 to 1 and Late=1 from 5 to 4.
  EXPECT_EQ(list.Count(), 5u);
  EXPECT_EQ(list.Values("rate"), "0.2");
  EXPECT_EQ(list.IndexOfName("late"), 4);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfName("rate"), 0);
}

TEST(HashedStringListScaleTest, ManyAddsAndLookups) {
  // Add keeps the index current, so lookups between adds stay cheap.
  THashedStringList list;
  const int n = 50000;
  for (int i = 0; i < n; ++i) {
    list.Add("key" + std::to_string(i));
    if (i % 97 == 0) {
      ASSERT_EQ(list.IndexOf("KEY" + std::to_string(i / 2)), i / 2);
    }
  }
  EXPECT_EQ(list.IndexOf("Key49999"), 49999);
  EXPECT_EQ(list.IndexOf("key50000"), -1);
}

}  // namespace
