/*
 * Tests RegexMatcher, which runs a pattern over a GBK subject at Create and then answers for match
 * texts, group texts, byte positions and replacements. Patterns and subjects are written in UTF-8
 * and converted to GBK before Create, and results are converted back for comparison. Table-driven
 * cases cover the pattern dialect and the replacement syntax. Other tests check byte offsets,
 * byte-exact return of arbitrary bytes, failed compilation, runaway backtracking, copies and use
 * from several threads.
 */
#include "search/regex_matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/code_page.h"
#include "search/regex_engine_pages.h"

namespace quarn {
namespace {

// The texts of every match: the whole match, then each group, in UTF-8.
std::vector<std::vector<std::string>> AllTexts(const RegexMatcher& matcher) {
  // Match and group indices are 1-based; a group that took no part comes back as an empty string.
  std::vector<std::vector<std::string>> matches;
  for (int i = 1; i <= matcher.MatchCount(); ++i) {
    std::vector<std::string> texts = {GbkToUtf8(matcher.MatchText(i))};
    for (int g = 1; g <= matcher.SubMatchCount(); ++g) {
      texts.push_back(GbkToUtf8(matcher.SubMatchText(i, g)));
    }
    matches.push_back(texts);
  }
  return matches;
}

// Fields after expected keep these defaults unless a case lists values for them, positionally, in
// this order.
struct DialectCase {
  const char* name;
  std::string pattern;
  std::string subject;
  std::vector<std::vector<std::string>> expected;
  bool case_sensitive = false;
  bool multiline = true;
  bool global = true;
  bool quote_marks = false;
};

TEST(RegexMatcher, DialectTable) {
  // In the empty-match case, "x*" on "中x" matches nothing at offset 0, then steps over the whole
  // two-byte character rather than one byte, matches "x", and finally matches nothing at the end.
  const std::vector<DialectCase> cases = {
      {"quote marks stand for a double quote", "title=#引号(.*?)#引号", "<a title=\"电影\">",
       {{"title=\"电影\"", "电影"}}, false, true, true, true},
      {"without quote marks the five bytes are literal", "title=#引号(.*?)#引号",
       "title=#引号x#引号 title=\"y\"", {{"title=#引号x#引号", "x"}}},
      {"a pattern that finds nothing", "xyz", "abc", {}},
      {"upper-case page, lower-case pattern", "<td class=\"size\">(.*?)</td>",
       "<TD CLASS=\"SIZE\">1 GB</TD>", {{"<TD CLASS=\"SIZE\">1 GB</TD>", "1 GB"}}},
      {"case sensitive when asked", "abc", "ABC abc", {{"abc"}}, true},
      {"a group that took no part is empty", "(a)|(b)", "b", {{"b", "", "b"}}},
      {"dot stops at a line feed", "<b>(.*?)</b>", "<b>x\n</b><b>y</b>", {{"<b>y</b>", "y"}}},
      {"dot stops at a carriage return", "a.b", "a\rb a\tb", {{"a\tb"}}},
      {"[\\s\\S] crosses lines, lazily", "<b>([\\s\\S]*?)</b>", "<b>x\n</b><b>y</b>",
       {{"<b>x\n</b>", "x\n"}, {"<b>y</b>", "y"}}},
      {"\\s holds the ideographic space", "名\\s+字", "名　字", {{"名　字"}}},
      {"\\w and \\d are ASCII", "\\w+|\\d+", "中ab文１２3", {{"ab"}, {"3"}}},
      {"not global: the first match only", "\\d", "1 2 3", {{"1"}}, false, true, false},
      {"multiline anchors at CR LF", "^\\w+$", "ab\r\ncd", {{"ab"}, {"cd"}}},
      {"without multiline, anchors hold the whole text", "^\\w+$", "ab\r\ncd", {}, false, false},
      {"an empty match moves on by one character", "x*", "中x", {{""}, {"x"}, {""}}},
      {"non-ASCII letters fold", "ΣΑ|ЁЖ|ａｂ", "σα ёж ＡＢ", {{"σα"}, {"ёж"}, {"ＡＢ"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Create(Utf8ToGbk(c.pattern), Utf8ToGbk(c.subject), c.case_sensitive,
                               c.multiline, c.global, c.quote_marks));
    EXPECT_EQ(AllTexts(matcher), c.expected);
  }
}

TEST(RegexMatcher, PositionsAreGbkByteOffsets) {
  RegexMatcher matcher;
  // "中文" is four bytes in GBK.
  ASSERT_TRUE(matcher.Create(Utf8ToGbk("<b>(名字)</b>|(x)"), Utf8ToGbk("中文<b>名字</b>x")));
  ASSERT_EQ(matcher.MatchCount(), 2);
  int position = 0;
  EXPECT_EQ(matcher.MatchText(1, &position), Utf8ToGbk("<b>名字</b>"));
  EXPECT_EQ(position, 4);
  EXPECT_EQ(matcher.SubMatchText(1, 1, &position), Utf8ToGbk("名字"));
  EXPECT_EQ(position, 7);
  EXPECT_EQ(matcher.SubMatchText(1, 2, &position), "");  // took no part
  EXPECT_EQ(position, -1);
  EXPECT_EQ(matcher.SubMatchText(2, 2, &position), "x");
  EXPECT_EQ(position, 15);
  // Match indices 0, 3 and -1 and group indices 0 and 3 are out of range: each gives an empty text
  // and position -1.
  for (const auto& [match, group] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 3}, {-1, 1}}) {
    EXPECT_EQ(matcher.SubMatchText(match, group, &position), "");
    EXPECT_EQ(position, -1);
  }
  EXPECT_EQ(matcher.MatchText(3, &position), "");
  EXPECT_EQ(position, -1);
}

// Texts are cut from the subject's own bytes, so they come back byte-identical, even around
// bytes that are not GBK (0xFF, a lead byte at the very end) and with the euro sign (0x80).
TEST(RegexMatcher, GbkBytesComeBackUnchanged) {
  // The literal is split after "\xFF" so that the hex digit "b" is not read into the same escape;
  // the group therefore starts at byte 2.
  const std::string subject = "\xFF" "b" + Utf8ToGbk("中文€") + "c\x81";
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.Create("b(.*)c", subject));
  ASSERT_EQ(matcher.MatchCount(), 1);
  int position = 0;
  EXPECT_EQ(matcher.SubMatchText(1, 1, &position), Utf8ToGbk("中文€"));
  EXPECT_EQ(position, 2);
  // "[\s\S]+" takes the whole subject, and Replace with "$&" must hand back the same bytes wrapped
  // in angle brackets.
  ASSERT_TRUE(matcher.Create("[\\s\\S]+", subject));
  EXPECT_EQ(matcher.MatchText(1), subject);
  EXPECT_EQ(matcher.Replace("<$&>"), "<" + subject + ">");
  // A byte that is not GBK in the pattern is a literal, not the quantifier "?" it converts to.
  ASSERT_TRUE(matcher.Create("b\xFF", "b\xFF bb"));
  ASSERT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.MatchText(1), "b\xFF");
}

// Whatever the bytes (valid GBK, stray lead bytes, 0x80, 0xFF, control characters), the
// characters that "[\s\S]" finds tile the subject exactly, at increasing positions.
TEST(RegexMatcher, CharactersOfArbitraryBytesTileTheSubject) {
  // A fixed seed keeps every run on the same subjects.
  std::mt19937 random(20240501);
  for (int round = 0; round < 2000; ++round) {
    std::string subject;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      // Each piece is an ASCII byte, a single byte from 0x80 to 0xFF, or a pair with lead 0x81 to
      // 0xFE and trail 0x40 to 0xFE; the single high bytes give stray lead bytes and bytes that
      // are not GBK.
      switch (random() % 3) {
        case 0: subject += static_cast<char>(random() % 0x80); break;
        case 1: subject += static_cast<char>(0x80 + random() % 0x80); break;
        default:
          subject += static_cast<char>(0x81 + random() % 0x7E);
          subject += static_cast<char>(0x40 + random() % 0xBF);
      }
    }
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Create("[\\s\\S]", subject));
    std::string joined;
    for (int i = 1; i <= matcher.MatchCount(); ++i) {
      int position = -1;
      const std::string character = matcher.MatchText(i, &position);
      // Each character must start exactly where the previous one ended, so no byte is skipped,
      // repeated or split.
      ASSERT_EQ(position, static_cast<int>(joined.size()));
      joined += character;
    }
    ASSERT_EQ(joined, subject);
  }
}

TEST(RegexMatcher, PatternThatDoesNotCompile) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.Create("(a)", "a"));
  // A failed Create drops the results of the earlier successful one, while GetPattern still
  // reports the pattern that failed.
  EXPECT_FALSE(matcher.Create("(a", "a"));
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.SubMatchCount(), 0);
  EXPECT_EQ(matcher.MatchText(1), "");
  EXPECT_EQ(matcher.SubMatchText(1, 1), "");
  EXPECT_EQ(matcher.Replace("x"), "");
  EXPECT_EQ(matcher.GetPattern(), "(a");
}

TEST(RegexMatcher, GetPatternShowsQuoteMarksReplaced) {
  RegexMatcher matcher;
  EXPECT_EQ(matcher.GetPattern(), "");
  // Create's result is not checked; only the stored pattern, with the marker turned into a double
  // quote, is.
  matcher.Create(Utf8ToGbk("a#引号b"), "", false, true, true, true);
  EXPECT_EQ(matcher.GetPattern(), "a\"b");
}

TEST(RegexMatcher, ReplaceTable) {
  struct ReplaceCase {
    std::string pattern;
    std::string subject;
    std::string replacement;
    bool global;
    std::string expected;
  };
  // With one group, $10 is $1 then "0", $01 is group 1 and $11 is $1 then "1", giving a0 + a + a1.
  // $$ is a dollar, $& the match, $` and $' the text before and after it; $0, $3 without a third
  // group and a lone trailing $ stay literal. $<v> names no group and gives nothing, while the
  // unclosed $<w stays as written.
  const std::vector<ReplaceCase> cases = {
      {"(\\w)(\\d)?", "a1 b", "[$2$1]", true, "[1a] [b]"},
      {"(\\w)(\\d)?", "a1 b", "[$2$1]", false, "[1a] b"},
      {"x", "1x2", "$$|$&|$`|$'|$0|$3|$", true, "1$|x|1|2|$0|$3|$2"},
      {"(a)", "a", "$10$01$11", true, "a0aa1"},
      {"文", "中文字", "<$&>", true, "中<文>字"},
      {"(?<w>字)", "字", "$<w>$<v>$<w", true, "字$<w"},
      {"z", "abc", "y", true, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " -> " + c.replacement);
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Create(Utf8ToGbk(c.pattern), Utf8ToGbk(c.subject), false, true, c.global));
    EXPECT_EQ(GbkToUtf8(matcher.Replace(Utf8ToGbk(c.replacement))), c.expected);
  }
}

TEST(RegexMatcher, EnginePagesGiveTheirRows) {
  for (const auto& page : test::EnginePages()) {
    SCOPED_TRACE(page.name);
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Create(Utf8ToGbk(page.pattern), Utf8ToGbk(page.page)));
    EXPECT_EQ(matcher.MatchCount(), 2);  // the row cut short at the end does not count
  }
  RegexMatcher matcher;
  // kEngine1Pattern is all ASCII, so it is passed without conversion.
  ASSERT_TRUE(matcher.Create(
      test::kEngine1Pattern,
      Utf8ToGbk(test::Engine1Row("2024-05-01", "1.2 GB", "magnet:?xt=urn:btih:AB&dn=x",
                                 "电影 名字 2024"))));
  ASSERT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "2024-05-01");
  EXPECT_EQ(matcher.SubMatchText(1, 3), "1.2 GB");
  EXPECT_EQ(matcher.SubMatchText(1, 6), "magnet:?xt=urn:btih:AB&dn=x");
  // The lazy ".*?" before group 7 stops at the first whitespace followed by a non-space, so the
  // group begins with the space after the first word.
  EXPECT_EQ(GbkToUtf8(matcher.SubMatchText(1, 7)), " 名字 2024");
}

// A pattern that backtracks without end stops: the matches before the hopeless spot remain.
TEST(RegexMatcher, HopelessBacktrackingEndsWithTheMatchesFound) {
  RegexMatcher matcher;
  // Two "ok" matches come first; "(a+)+$" against 40 a's and a "!" can never match, and the
  // matcher gives up there while keeping the two.
  ASSERT_TRUE(matcher.Create("ok|(a+)+$", "ok ok " + std::string(40, 'a') + "!"));
  EXPECT_EQ(matcher.MatchCount(), 2);
  // Here every line costs just under the per-attempt limit; the run's time allowance ends it.
  std::string lines = "ok\n";
  for (int i = 0; i < 2000; ++i) lines += std::string(22, 'a') + "!\n";
  ASSERT_TRUE(matcher.Create("ok|(a+)+$", lines));
  EXPECT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.MatchText(1), "ok");
  // Deep repetition and deep nesting neither overflow the stack nor crash.
  ASSERT_TRUE(matcher.Create("(a|b)*c", std::string(1'000'000, 'a') + "c"));
  // EXPECT_LE lets the matcher give up without a match; only surviving the million-character
  // subject is required.
  EXPECT_LE(matcher.MatchCount(), 1);
  // Five thousand nested groups must make Create return false.
  EXPECT_FALSE(matcher.Create(std::string(5000, '(') + std::string(5000, ')'), "a"));
}

TEST(RegexMatcher, CopiesKeepTheirResults) {
  RegexMatcher original;
  ASSERT_TRUE(original.Create("(\\d)", "1 2"));
  // The copy is taken before the original is re-created, so it must keep both digit matches and
  // still run Replace against its own subject.
  const RegexMatcher copy = original;
  ASSERT_TRUE(original.Create("x", "y"));
  EXPECT_EQ(original.MatchCount(), 0);
  EXPECT_EQ(AllTexts(copy), (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "2"}}));
  EXPECT_EQ(copy.Replace("<$1>"), "<1> <2>");
}

// Each worker thread builds its own matcher, as the search workers do, and reads a copy made
// on another thread.
TEST(RegexMatcherThread, WorkersMatchIndependently) {
  RegexMatcher shared;
  ASSERT_TRUE(shared.Create("(\\w+)", "alpha beta"));
  const auto pages = test::EnginePages();
  // Two workers per page; -1 marks a slot no worker wrote. Each slot is written by one thread only
  // and read after every join.
  std::vector<int> counts(pages.size() * 2, -1);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < counts.size(); ++i) {
    // copy is made on the main thread when the lambda is built and read only inside the worker.
    workers.emplace_back([&, i, copy = shared] {
      const auto& page = pages[i % pages.size()];
      RegexMatcher matcher;
      matcher.Create(Utf8ToGbk(page.pattern), Utf8ToGbk(page.page));
      // A page's two rows plus 100 when the copy's second match still reads "beta", so every slot
      // must end at 102.
      counts[i] = matcher.MatchCount() + (copy.SubMatchText(2, 1) == "beta" ? 100 : 0);
    });
  }
  for (auto& worker : workers) worker.join();
  for (const int count : counts) EXPECT_EQ(count, 102);
}

}  // namespace
}  // namespace quarn
