#include "search/text_cutters.h"

#include <gtest/gtest.h>

#include "base/code_page.h"

namespace quarn {
namespace {

struct BetweenCase {
  const char* text;
  const char* left;
  const char* right;
  int start;
  bool ignore_case;
  const char* expected;
};

TEST(TextBetween, CutsBetweenMarks) {
  const BetweenCase cases[] = {
      {"<a>x</a><a>y</a>", "<a>", "</a>", 1, false, "x"},
      {"<a>x</a><a>y</a>", "<a>", "</a>", 2, false, "y"},   // start is 1-based
      {"<a>x</a><a>y</a>", "<a>", "</a>", 9, false, "y"},
      {"<a>x</a>", "<a>", "</a>", 0, false, "x"},            // below 1 counts as 1
      {"<a>x</a>", "<a>", "</a>", 99, false, ""},            // past the end
      {"<a>x</a>", "<b>", "</a>", 1, false, ""},             // left mark missing
      {"<a>x</a>", "<a>", "</b>", 1, false, ""},             // right mark missing
      {"</a><a>x", "<a>", "</a>", 1, false, ""},             // right mark only before left
      {"<a></a>", "<a>", "</a>", 1, false, ""},
      {"<A>x</A>", "<a>", "</a>", 1, false, ""},
      {"<A>Xy</A>", "<a>", "</a>", 1, true, "Xy"},           // original case is kept
      {"href=\"/t/1\">", "href=#\xD2\xFD\xBA\xC5", "#\xD2\xFD\xBA\xC5>", 1, false, "/t/1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignore_case), c.expected)
        << c.text << " between " << c.left << " and " << c.right << " from " << c.start;
  }
}

TEST(TextBetween, QuoteWordIsTheGbkSpelling) {
  const std::string quote_word = Utf8ToGbk("#引号");
  EXPECT_EQ(TextBetween("title=\"abc\"", "title=" + quote_word, quote_word), "abc");
  // Chinese text between marks comes back byte for byte.
  const std::string page = Utf8ToGbk("<b>磁力</b>");
  EXPECT_EQ(TextBetween(page, "<b>", "</b>"), Utf8ToGbk("磁力"));
}

TEST(TextAfterColon, TakesTrimmedRestAfterFirstColon) {
  const std::pair<const char*, const char*> cases[] = {
      {"Location: http://h/x", "http://h/x"},  // later colons stay
      {"  no colon  ", "no colon"},
      {"Name:", ""},
      {"Name:\t v \t", "v"},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(TextAfterColon(line), expected) << line;
}

}  // namespace
}  // namespace quarn
