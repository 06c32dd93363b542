#include "search/unescape_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/code_page.h"

namespace quarn {
namespace {

// The result of UnescapeText for a UTF-8 input, as UTF-8.
std::string Unescaped(const std::string& utf8) { return GbkToUtf8(UnescapeText(Utf8ToGbk(utf8))); }

struct UnescapeCase {
  const char* input;  // UTF-8
  const char* expected;
};

// Inputs a title from the JSON answer can hold, and the literal's edge cases.
const std::vector<UnescapeCase> kCases = {
    {"\\u6d4b\\u8bd5 movie", "测试 movie"},        // JSON's \u escapes
    {"%u7EAA%u5F55%u7247 %41%", "纪录片 A%"},      // unescape's own escapes; a bare % stays
    {"Don't Panic", "Don't Panic"},                // apostrophes survive the literal
    {"1080p\\/x264", "1080p/x264"},                // a backslash before any character drops
    {"line\r\nbreak", "line\r\nbreak"},            // "\r\n" survives as such
    {"\rleading", "leading"},                      // one leading CR is removed
    {"a\rb", ""},                                  // a raw line break is no valid literal
    {"a\nb", ""},
    {"tab\\tnew\\nline", "tab\tnew\nline"},
    {"\\x41\\x4a", "AJ"},
    {"\\x4", ""},                                  // a broken \x escape fails the script
    {"\\xZZ", ""},
    {"\\u12 and \\uZZZZ", "%u12 and %uZZZZ"},      // a broken \u escape stays text
    {"\\\\u0041", "A"},                            // "\\u" becomes "\%u": the % survives
    {"\\101\\7\\08", "A\a"},                       // octal escapes; "\0" ends the text
    {"\\8\\9\\z", "89z"},
    {"ends with \\", ""},                          // the backslash would swallow the quote
    {"\xE2\x80\x99quoted\xE2\x80\x99", "'quoted'"},  // "’" comes back as "'"
    {"{$}", "\r\n"},
    {"", ""},
};

TEST(UnescapeText, DecodesLiteralThenPercentEscapes) {
  for (const UnescapeCase& c : kCases) {
    EXPECT_EQ(Unescaped(c.input), c.expected) << "input: " << c.input;
  }
}

TEST(UnescapeText, LongTitleOfLineBreaksComesBackWhole) {
  // A hostile answer can make one title megabytes of line breaks; each one is swapped for
  // "{$}" and back, and all of them must survive.
  std::string title;
  for (int i = 0; i < 500000; ++i) {
    title += "\r\n";
  }
  title += "\\u4f60'";
  EXPECT_EQ(Unescaped(title), title.substr(0, title.size() - 7) + "你'");
}

TEST(UnescapeText, ResultIsGbk) {
  // "你" is C4 E3 in GBK; a character GBK cannot hold becomes "?".
  EXPECT_EQ(UnescapeText("\\u4f60"), "\xC4\xE3");
  EXPECT_EQ(UnescapeText("%uD83D%uDE00 %uD800"), "? ?");
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// Texts built from the pieces that matter to the literal and to unescape.
std::vector<std::string> GeneratedTexts(int count) {
  const std::vector<std::string> pieces = {
      "a", "Z", "1", "0", "7", "8", "4F60", "41", "e4", " ", "\\", "\\", "u", "x", "%", "%u",
      "\\u", "'", "’", "\r\n", "\r", "\n", "{$}", "{", "$", "}", "你", "好", "/", "n", "t", "b",
      "\"", "ff", "D83D"};
  std::mt19937 random(20140305);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) {
      text += pieces[random() % pieces.size()];
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(UnescapeTextDifferential, AgreesWithJavaScript) {
  if (!std::filesystem::exists("/usr/bin/node")) {
    GTEST_SKIP() << "node is not installed";
  }
  std::vector<std::string> inputs = GeneratedTexts(400);
  for (const UnescapeCase& c : kCases) {
    inputs.emplace_back(c.input);
  }
  const auto folder = std::filesystem::temp_directory_path();
  const std::string stem = "quarn-unescape-" + std::to_string(getpid());
  const auto input_path = folder / (stem + ".in");
  const auto output_path = folder / (stem + ".out");
  {
    std::ofstream input(input_path, std::ios::binary);
    for (const std::string& text : inputs) {
      input << 'x' << Hex(text) << '\n';
    }
  }
  const std::string command = "/usr/bin/node " QUARN_SOURCE_DIR "/tests/search/unescape_peer.js '" +
                              input_path.string() + "' > '" + output_path.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream output(output_path, std::ios::binary);
  std::vector<std::string> expected;
  for (std::string line; std::getline(output, line);) {
    expected.push_back(FromHex(line.substr(1)));
  }
  std::filesystem::remove(input_path);
  std::filesystem::remove(output_path);

  ASSERT_EQ(expected.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Through GBK, as the program holds the text.
    EXPECT_EQ(Unescaped(inputs[i]), GbkToUtf8(Utf8ToGbk(expected[i]))) << "input hex: " << Hex(inputs[i]);
  }
}

}  // namespace
}  // namespace quarn
