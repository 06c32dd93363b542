#include "search/url_codec.h"

#include <gtest/gtest.h>

#include "base/code_page.h"

namespace quarn {
namespace {

TEST(UrlEncode, EncodesEveryByteUnlessPlainCharactersAreKept) {
  EXPECT_EQ(UrlEncode("ab 1", false, true), "%61%62%20%31");
  EXPECT_EQ(UrlEncode("A-1", false, true), "%41%2D%31");
  EXPECT_EQ(UrlEncode("A-1", true, true), "A-1");
  EXPECT_EQ(UrlEncode("a/b.c_d", true, false), "a%2Fb.c%5Fd");
  EXPECT_EQ(UrlEncode("", false, true), "");
  const std::string keyword = Utf8ToGbk("你");  // GBK C4 E3, UTF-8 E4 BD A0
  EXPECT_EQ(UrlEncode(keyword, false, true), "%E4%BD%A0");
  EXPECT_EQ(UrlEncode(keyword, true, false), "%C4%E3");
  EXPECT_EQ(UrlEncode("\x01\xFF", false, false), "%01%FF");  // single digits are padded
}

TEST(UrlDecode, DecodesEscapesAndKeepsEverythingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"a%41b", "aAb"},
      {"%4a%4A", "JJ"},         // either case of hex digit
      {"a+b", "a+b"},           // "+" is not a space
      {"100%", "100%"},         // a "%" near the end never reads past it
      {"5%9", "5%9"},
      {"50%off", "50%off"},     // not hex: kept with the two characters after it
      {"%%41", "%%41"},         // the two characters after a "%" belong to it
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(UrlDecode(text, false), expected) << text;
  EXPECT_EQ(UrlDecode("%00x", false), std::string("\0x", 2));
}

TEST(UrlDecode, FromUtf8GivesGbk) {
  EXPECT_EQ(UrlDecode("%E4%BD%A0+", true), Utf8ToGbk("你") + "+");
  // Raw UTF-8 in the page is converted too, not only escaped bytes.
  EXPECT_EQ(UrlDecode("<b>磁力%20链接</b>", true), Utf8ToGbk("<b>磁力 链接</b>"));
}

}  // namespace
}  // namespace quarn
