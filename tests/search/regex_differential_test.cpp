// RegexMatcher against JavaScript's RegExp in node: the same patterns over the same subjects
// must give the same matches, groups (texts and positions), syntax errors and replacements.
// Subjects go through GBK first, so both sides see exactly the text the program would.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "search/regex_engine_pages.h"
#include "search/regex_matcher.h"

namespace quarn {
namespace {

// One pattern and subject pair; when a replacement is given, Replace output is compared as well.
struct RegexCase {
  std::string pattern;
  std::string subject;
  std::string flags = "gim";  // as JavaScript spells them: global, ignore case, multiline
  std::optional<std::string> replacement = std::nullopt;
};

// One match as node reports it: index 0 is the whole match and later indices are the groups, with
// positions and texts aligned by index.
struct PeerMatch {
  std::vector<long> positions;  // UTF-8 offsets, -1 for a group that took no part
  std::vector<std::string> texts;
};

// compiled is false when node rejected the pattern; replaced is set only when the peer printed a
// hex field.
struct PeerResult {
  bool compiled = false;
  std::optional<std::string> replaced;
  std::vector<PeerMatch> matches;
};

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

// "x" followed by hex digits, as the peer prints texts; "~" (no text) gives "".
std::string FromHex(std::string_view field) {
  // Skips the leading character and reads two hex digits per byte: "x4142" gives "AB", and the
  // loop stops once fewer than two digits remain.
  std::string bytes;
  for (size_t i = 1; i + 1 < field.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(field.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// mkstemp creates the file and fills in the XXXXXX; the descriptor is closed at once because the
// file is reopened by name later.
std::string TemporaryPath() {
  char path[] = "/tmp/quarn_regex_cases_XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  return path;
}

class RegexDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test is skipped, not failed, when node cannot be run.
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is missing";
  }

  // Both sides see the GBK form of each text, back in UTF-8 for node.
  static std::string ThroughGbk(const std::string& utf8) { return GbkToUtf8(Utf8ToGbk(utf8)); }

  // Writes every case into one JSON array file, runs the peer script once over it, then reads its
  // lines. A "case" line starts a new result, and each "match" line adds pairs of position and hex
  // text to the latest result.
  static std::vector<PeerResult> RunPeer(const std::vector<RegexCase>& cases) {
    const std::string input = TemporaryPath();
    const std::string output = TemporaryPath();
    {
      std::ofstream json(input, std::ios::binary);
      json << "[";
      for (size_t i = 0; i < cases.size(); ++i) {
        const RegexCase& c = cases[i];
        // The pattern, subject and replacement go through the GBK round trip; the flags are sent
        // unchanged.
        json << (i ? ",\n" : "") << "{\"pattern\":" << JsonString(ThroughGbk(c.pattern))
             << ",\"subject\":" << JsonString(ThroughGbk(c.subject))
             << ",\"flags\":" << JsonString(c.flags) << ",\"replacement\":"
             << (c.replacement ? JsonString(ThroughGbk(*c.replacement)) : "null") << "}";
      }
      json << "]";
    }
    const std::string command = "node " QUARN_SOURCE_DIR "/tests/search/regex_peer.js " + input +
                                " > " + output;
    // The exit status is checked only after the output is read and both files are removed, so the
    // files are removed even when node fails.
    const int status = std::system(command.c_str());
    std::ifstream lines(output);
    std::vector<PeerResult> results;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string kind;
      fields >> kind;
      if (kind == "case") {
        std::string index, state, replaced;
        fields >> index >> state >> replaced;
        results.emplace_back();
        results.back().compiled = state == "ok";
        // A replaced field not starting with 'x' leaves replaced unset.
        if (replaced.size() > 0 && replaced[0] == 'x') results.back().replaced = FromHex(replaced);
      } else if (kind == "match" && !results.empty()) {
        PeerMatch match;
        for (std::string position, text; fields >> position >> text;) {
          match.positions.push_back(std::stol(position));
          match.texts.push_back(FromHex(text));
        }
        results.back().matches.push_back(match);
      }
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    EXPECT_EQ(status, 0) << command;
    // A short answer is reported here, and ExpectSameAsPeer's loop stops at the shorter list, so
    // no missing result is indexed.
    EXPECT_EQ(results.size(), cases.size()) << "the peer did not answer every case";
    return results;
  }

  // For each case, RegexMatcher runs on the GBK bytes and is compared with the peer on compile
  // result, match count, the text and position of every group, and the replacement.
  static void ExpectSameAsPeer(const std::vector<RegexCase>& cases) {
    const std::vector<PeerResult> peer = RunPeer(cases);
    for (size_t i = 0; i < cases.size() && i < peer.size(); ++i) {
      const RegexCase& c = cases[i];
      SCOPED_TRACE("case " + std::to_string(i) + ": /" + c.pattern + "/" + c.flags + " on \"" +
                   c.subject + "\"");
      const std::string subject = Utf8ToGbk(c.subject);
      // The UTF-8 form of the GBK subject, used to turn node's offsets into GBK offsets.
      const std::string subject_utf8 = GbkToUtf8(subject);
      const auto has = [&](char flag) { return c.flags.find(flag) != std::string::npos; };
      RegexMatcher matcher;
      // Create takes case sensitivity, so the ignore-case flag is negated; the multiline and
      // global flags pass straight through.
      const bool compiled = matcher.Create(Utf8ToGbk(c.pattern), subject, !has('i'), has('m'),
                                           has('g'));
      ASSERT_EQ(compiled, peer[i].compiled);
      if (!compiled) continue;
      ASSERT_EQ(matcher.MatchCount(), static_cast<int>(peer[i].matches.size()));
      // RegexMatcher counts matches from 1, the peer's list from 0.
      for (int m = 1; m <= matcher.MatchCount(); ++m) {
        const PeerMatch& expected = peer[i].matches[m - 1];
        // SubMatchCount leaves out group 0, so one is added to it.
        ASSERT_EQ(matcher.SubMatchCount() + 1, static_cast<int>(expected.texts.size()));
        for (int g = 0; g <= matcher.SubMatchCount(); ++g) {
          int position = 0;
          const std::string text = g == 0 ? matcher.MatchText(m, &position)
                                          : matcher.SubMatchText(m, g, &position);
          const long utf8_position = expected.positions[g];
          // The UTF-8 prefix before the match is encoded to GBK and measured. Before "中x", a match
          // at UTF-8 offset 3 becomes GBK offset 2, since the ideograph takes two bytes in GBK. -1
          // stays -1.
          const long gbk_position =
              utf8_position < 0
                  ? -1
                  : static_cast<long>(Utf8ToGbk(subject_utf8.substr(0, utf8_position)).size());
          EXPECT_EQ(text, Utf8ToGbk(expected.texts[g])) << "match " << m << " group " << g;
          EXPECT_EQ(position, gbk_position) << "match " << m << " group " << g;
        }
      }
      if (c.replacement) {
        ASSERT_TRUE(peer[i].replaced.has_value());
        // Both replacements are compared in GBK form.
        EXPECT_EQ(matcher.Replace(Utf8ToGbk(*c.replacement)), Utf8ToGbk(*peer[i].replaced));
      }
    }
  }
};

TEST_F(RegexDifferential, LineBreaksSpacesAndWordClasses) {
  const std::string spaces = "a\xE3\x80\x80" "b\xC2\xA0" "c\t\v\fd e\r\nf";
  // The same mixed-whitespace subject runs through each class and its negation, inside and outside
  // brackets.
  ExpectSameAsPeer({
      {".", "a\r\nb\n\tc"},
      {"a.c", "a\rc a\nc a c a\vc a\fc a中c"},
      {"\\s+", spaces},
      {"\\S+", spaces},
      {"[\\s]+", spaces},
      {"[^\\s]+", spaces},
      {"[\\S]+", spaces},
      {"[^\\S]+", spaces},
      {"\\w+", "abc_12 中文 ａｂｃ １２３ é"},
      {"\\W+", "abc_12 中文 ａｂｃ"},
      {"\\d+", "12 １２ 3"},
      {"[\\d-z]+", "1-z5a"},
      {"[\\W\\d]+", "ab12!? 中"},
      {"\\bfoo\\b", "foo 中foo foo_bar 文foo文"},
      {"\\B.", "ab 中文"},
  });
}

TEST_F(RegexDifferential, AnchorsAndEmptyMatches) {
  // Empty matches next to 中 must fall on the same character boundaries as node's, and CR LF line
  // ends must anchor the same way.
  ExpectSameAsPeer({
      {"^\\w+$", "ab\r\ncd\ref\ngh\r\n"},
      {"^\\w+|\\w+$", "ab\ncd\nef", "gi"},
      {"^", "a\r\n\r\nb"},
      {"$", "a\r\nb\n"},
      {"^$", "\n\r\n\n"},
      {"a*", "baaa中c"},
      {"(?:)", "中文a"},
      {"\\b", "ab 中 cd"},
      {"a*?", "aa"},
      {"x*", "中x文", "gim", "[$&]"},
      {"a|", "ba"},
  });
}

TEST_F(RegexDifferential, CaseFoldingBeyondAscii) {
  ExpectSameAsPeer({
      {"ΑΒΓ|абв|ａｂｃ|ⅰⅱ|σας", "αβγ АБВ ＡＢＣ ⅠⅡ ΣΑΣ ёЁ"},
      {"[α-ω]+|[а-я]+|[ａ-ｚ]+", "ΑΛΦΑ ПРИВЕТ ＷＯＲＬＤ"},
      {"abc", "ABC abc AbC", "gm"},
      {"(a)\\1", "aa aA Aa", "gi"},
      {"[^a]", "Aa"},
      {"ё", "ЁёЕ"},
  });
}

// Every letter GBK holds from the scripts with case (Latin, Greek, Cyrillic, Roman numerals,
// full-width forms), each as a pattern over all of them: ignore-case must pair exactly the
// letters JavaScript pairs.
TEST_F(RegexDifferential, CaseFoldingOfEveryGbkLetter) {
  // Code points below 0x10000, encoded to UTF-8 by hand in one, two or three bytes: 0x3B1 gives
  // 0xCE 0xB1, because 0x3B1 >> 6 = 0xE and 0x3B1 & 0x3F = 0x31.
  const std::vector<std::pair<char32_t, char32_t>> ranges = {
      {0x41, 0x24F}, {0x370, 0x4FF}, {0x1E00, 0x1EFF}, {0x2100, 0x218F}, {0xFF21, 0xFF5A}};
  std::vector<std::string> letters;
  std::string all;
  for (const auto& [low, high] : ranges) {
    for (char32_t c = low; c <= high; ++c) {
      std::string utf8;
      if (c < 0x80) {
        utf8 = std::string(1, static_cast<char>(c));
      } else if (c < 0x800) {
        utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
      } else {
        utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
      }
      // Letters that do not survive the GBK round trip are not in GBK and are left out.
      if (ThroughGbk(utf8) != utf8) continue;
      letters.push_back(utf8);
      all += utf8;
    }
  }
  std::vector<RegexCase> cases;
  // One case per letter: the letter as the pattern over all the letters, with the default flags,
  // so ignore-case decides which letters it matches.
  for (const auto& letter : letters) cases.push_back({letter, all});
  ExpectSameAsPeer(cases);
}

TEST_F(RegexDifferential, GroupsQuantifiersAndBackreferences) {
  ExpectSameAsPeer({
      {"<b>(.*?)</b>", "<b>x</b><b>y</b>\n<b>z\n</b>"},
      {"<b>([\\s\\S]*?)</b>", "<b>x</b><b>y</b>\n<b>z\n</b>"},
      {"<b>([\\s|\\S]*)</b>", "<b>x</b><b>y</b>\n<b>z\n</b>"},
      {"(a)|(b)", "ab"},
      {"(a)?(b)", "b ab"},
      {"(中)(文)?", "中 中文"},
      {"\\1(a)", "a"},
      {"\\1{1,2}(a)|(b\\2+)", "a b"},
      {"(a)\\2", "a\x02"},
      {"(a)\\10", "a\b"},
      {"\\8\\9", "89"},
      {"a\\0b", std::string("a\0b", 3)},
      {"\\101\\x41\\u0041", "AAA"},
      {"x{2,3}", "xxxxxxx"},
      {"x{2,}?", "xxxxx"},
      {"x{2}", "xxxxx"},
      {"(?:ab)+", "ababab"},
      {"a(?=b)", "ab ac"},
      {"a(?!b)", "ab ac"},
      {"(?<=中)文", "中文 英文"},
      {"(?<!中)文", "中文 英文"},
      {"(?<y>\\d{4})-(?<m>\\d\\d)", "2024-05 1999-12"},
      {"(?<y>\\d+)\\k<y>", "1212 123"},
  });
}

TEST_F(RegexDifferential, CharacterClassesAndLegacyEscapes) {
  // Odd and legacy escapes, empty classes and stray braces, which node accepts outside unicode
  // mode; both must treat them alike.
  ExpectSameAsPeer({
      {"[]", "abc"},
      {"[^]+", "a\nb"},
      {"[\\s\\S]+", "x\ny"},
      {"[\\s|\\S]*?x", "ab|x"},
      {"[a-]+", "-a-b"},
      {"[\\b]", "a\bb"},
      {"[^\\W]+", "ab_中"},
      {"[\\w-\\d]+", "a-1"},
      {"[一-龥]+", "abc中文def"},
      {"[\\u4e00-\\u9fa5]+", "abc中文def"},
      {"[\\x41-\\x43]+", "ABCD"},
      {"[\\cA\\c1]", "\x01\x11"},
      {"\\a\\e\\z\\A\\Q\\E\\h\\R\\N", "aezAQEhRN"},
      {"\\c1", "\\c1"},
      {"\\cA", "\x01"},
      {"\\x4g", "x4g"},
      {"\\u12", "u12"},
      {"\\u{2}", "uu"},
      {"a{", "a{"},
      {"a{1,", "a{1,"},
      {"a{,2}", "a{,2}"},
      {"}]", "}]"},
      {"\\/\\-\\k\\p{L}", "/-kp{L}"},
      {"\\ud800|[\\ud800-\\udfff]", "x"},
      {"[\\u0000-\\uffff]+", "中a"},
      {"#|\\#|%|@", "#%@"},
  });
}

TEST_F(RegexDifferential, SyntaxErrorsAgree) {
  std::vector<RegexCase> cases;
  // Whether each pattern is rejected or accepted, the compile result must match node's.
  for (const char* pattern : {"a**", "(", ")", "[", "*a", "a{2,1}", "(?i)a", "\\", "a*+", "[z-a]",
                              "+", "a{2}{3}", "^*", "\\b+", "(?<=a)*", "(?<a>x)\\k<b>",
                              "(?<a>x)\\k", "(?P<a>x)", "a??+", "x{1}?{2}", "(?=a)*b", "a|*"}) {
    // The subject holds a literal "a{2}", so patterns that compile with literal braces still find
    // something.
    cases.push_back({pattern, "a{2}aa"});
  }
  ExpectSameAsPeer(cases);
}

TEST_F(RegexDifferential, ReplacementTokens) {
  // Valid and malformed tokens side by side; the second case leaves out g, so only the first match
  // is replaced.
  const std::string tokens = "[$1|$2|$3|$&|$`|$'|$$|$0|$00|$01|$10|$<x>|$|$x]";
  ExpectSameAsPeer({
      {"(\\w)(\\d)?", "a1 b 中", "gim", tokens},
      {"(\\w)(\\d)?", "a1 b", "im", tokens},
      {"(?<x>中)(文)", "中文 中文", "gim", "$<x>|$<y>|$2$1|$<x"},
      {"((((((((((a))))))))))", "a", "g", "$10|$11|$1$0|$010"},
      {"x", "axbx", "g", "中$&文"},
      {"nothing", "axbx", "g", "y"},
      {"", "ab", "g", "-"},
  });
}

TEST_F(RegexDifferential, EnginePatternsOverSitePages) {
  std::vector<RegexCase> cases;
  // Each engine page supplies a pattern together with a page it is run over.
  for (const auto& page : test::EnginePages()) {
    cases.push_back({page.pattern, page.page});
    // The same page with upper-case markup still matches: the engines ignore case.
    std::string upper = page.page;
    // The page is UTF-8, whose multi-byte sequences use only bytes of 0x80 and above, so only
    // ASCII letters change.
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    cases.push_back({page.pattern, upper});
  }
  ExpectSameAsPeer(cases);
}

}  // namespace
}  // namespace quarn
