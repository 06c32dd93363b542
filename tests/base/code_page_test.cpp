#include "base/code_page.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

struct ConversionCase {
  const char* name;
  std::string utf8;
  std::string gbk;
};

// Each case converts both ways: UTF-8 -> GBK gives `gbk`, and GBK -> UTF-8 gives `utf8` back.
TEST(CodePageTest, RoundTripsGbkText) {
  const ConversionCase cases[] = {
      {"ascii", "magnet:?xt=urn:btih:ABC", "magnet:?xt=urn:btih:ABC"},
      {"chinese", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3"},  // 你好
      {"mixed", "a\xE5\xBC\x95\xE5\x8F\xB7" "b", "a\xD2\xFD\xBA\xC5" "b"},  // a引号b
      {"euro", "\xE2\x82\xAC", "\x80"},
      {"gbk trail byte in ASCII range", "\xE4\xB8\x82", "\x81\x40"},  // 丂
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.name;
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.name;
  }
}

TEST(CodePageTest, ReplacesWhatCannotBeConvertedWithOneQuestionMark) {
  // U+1F600 has no GBK form; a stray continuation byte and a cut-short sequence are invalid.
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("a\x80" "b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("a\xE4\xBD"), "a?");
  EXPECT_EQ(Utf8ToGbk("\xE4" "a"), "?a");
  // A GBK lead byte at the very end, or before a byte that cannot be a trail byte, is one
  // character on its own: the byte after it is kept.
  EXPECT_EQ(GbkToUtf8("a\xC4"), "a?");
  EXPECT_EQ(GbkToUtf8("\xC4\x7F" "b"), "?\x7F" "b");
  EXPECT_EQ(GbkToUtf8("\xB0\n<"), "?\n<");
  EXPECT_EQ(GbkToUtf8("\xFF"), "?");
}

// Offsets are mapped between the two forms by counting characters, so every GBK character,
// valid or not, must become exactly one UTF-8 character.
TEST(CodePageTest, EveryGbkCharacterBecomesOneUtf8Character) {
  std::string gbk;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; trail += 3) {
      gbk += static_cast<char>(lead);
      gbk += static_cast<char>(trail);
    }
  }
  size_t characters = 0;
  for (size_t i = 0; i < gbk.size(); i += GbkCharacterLength(gbk, i)) ++characters;
  const std::string utf8 = GbkToUtf8(gbk);
  size_t utf8_characters = 0;
  for (unsigned char byte : utf8) utf8_characters += (byte & 0xC0) != 0x80;
  EXPECT_EQ(utf8_characters, characters);
}

TEST(CodePageTest, ConvertsLongPagesWhole) {
  std::string utf8;
  std::string gbk;
  for (int i = 0; i < 100000; ++i) {
    utf8 += "<a href=x>\xE4\xBD\xA0</a>";
    gbk += "<a href=x>\xC4\xE3</a>";
  }
  EXPECT_EQ(Utf8ToGbk(utf8), gbk);
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

}  // namespace
}  // namespace quarn
