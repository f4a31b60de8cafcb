#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "rtl/ShortText.h"

namespace {

// Texts at and around the 15 bytes kept in place, with NUL bytes inside.
const std::string kTexts[] = {"",
                              "a",
                              "W0000001",
                              std::string("a\0b", 3),
                              "123456789012345",
                              "1234567890123456",
                              "110101199000000001",
                              std::string(300, 'x') + std::string("\0y", 2)};

TEST(ShortTextTest, HoldsEveryTextThroughCopyMoveAndAssignment) {
  for (const std::string& text : kTexts) {
    rtl::TShortText t(text);
    EXPECT_EQ(t.View(), text);
    EXPECT_EQ(t.size(), text.size());
    EXPECT_EQ(t.empty(), text.empty());
    EXPECT_EQ(std::string(t), text);
    EXPECT_TRUE(t == text);

    rtl::TShortText copy(t);
    EXPECT_EQ(copy.View(), text);
    rtl::TShortText moved(std::move(copy));
    EXPECT_EQ(moved.View(), text);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty

    // Every text over every other: in place over a block and back.
    for (const std::string& other : kTexts) {
      rtl::TShortText u(other);
      u = t;
      EXPECT_EQ(u.View(), text);
      u = other;
      EXPECT_EQ(u.View(), other);
      u = std::move(moved);
      EXPECT_EQ(u.View(), text);
      moved = u;
    }
    t = t;  // NOLINT: assignment to itself keeps the text
    EXPECT_EQ(t.View(), text);
    t.assign(t.View());
    EXPECT_EQ(t.View(), text);
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_TRUE(t == "");
  }
}

}  // namespace
