#include "search/cookie_merge.h"

#include <gtest/gtest.h>

#include "base/code_page.h"

namespace quarn {
namespace {

TEST(MergeCookies, ReturnedCookiesWinAndDeletedOnesLeave) {
  struct Case {
    const char* jar;
    const char* returned;
    const char* expected;
  };
  const Case cases[] = {
      {"a=0; c=3", "a=1; b=deleted", "a=1; c=3"},
      {"", "a=1; b=2", "a=1; b=2"},
      {"a=1; b=2", "", "a=1; b=2"},
      {"", "", ""},
      {"a=1; a=1; b=2", "", "a=1; b=2"},        // exact duplicates go
      {"a=1", "a=2; a=3", "a=2; a=3"},          // only exact duplicates
      {"a = 1 ;b=2", "c=3", "c=3; a=1; b=2"},   // spaces go, order: returned first
      {"flag; a=1", "flag", "flag; a=1"},       // entry without "=" is its own name
      {"a=1; b=deleted", "", "a=1"},
      {"a=1;;", ";", "a=1"},                    // empty entries are dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MergeCookies(c.jar, c.returned), c.expected) << c.jar << " + " << c.returned;
  }
}

TEST(MergeCookies, RemovesFullWidthSpacesWithoutSplittingCharacters) {
  const std::string full_width_space = Utf8ToGbk("　");
  EXPECT_EQ(MergeCookies("a=1" + full_width_space + "; b=2", ""), "a=1; b=2");
  // 啊 (B0 A1) followed by 「 (A1 B8) holds the bytes A1 A1 across two characters.
  const std::string value = Utf8ToGbk("啊「");
  EXPECT_EQ(MergeCookies("n=" + value, ""), "n=" + value);
}

}  // namespace
}  // namespace quarn
