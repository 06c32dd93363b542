// quarn-cli match PATTERN [FILE]: runs a pattern over a page the way the engines cut their
// pages (ignore-case, multiline, global, JavaScript dialect). The page (FILE, or stdin) is
// UTF-8 and is matched as the GBK text the program would hold. Each match prints one line:
// its groups separated by tabs, or the whole match when the pattern has no groups. Tabs and
// line breaks inside a text print as spaces, so one match stays one line.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/cli/cli_command.h"
#include "app/cli/cli_text_output.h"
#include "base/code_page.h"
#include "search/regex_matcher.h"

namespace quarn::cli {
namespace {

int RunMatch(const Arguments& args) {
  if (args.empty() || args.size() > 2) return Fail("usage: quarn-cli match PATTERN [FILE]");
  std::string page;
  if (args.size() == 1) {
    page.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(args[1], std::ios::binary);
    if (!file) return Fail("cannot read " + args[1]);
    page.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) return Fail("cannot read " + args[1]);
  }
  const std::string pattern = Utf8ToGbk(args[0]);
  // The program holds patterns in GBK; a character outside it would become a "?" quantifier.
  if (GbkToUtf8(pattern) != args[0]) {
    return Fail("the pattern holds characters that GBK cannot represent: " + args[0]);
  }
  RegexMatcher matcher;
  if (!matcher.Create(pattern, Utf8ToGbk(page))) {
    return Fail("the pattern does not compile: " + args[0]);
  }
  for (int i = 1; i <= matcher.MatchCount(); ++i) {
    std::string line;
    if (matcher.SubMatchCount() == 0) {
      line = TsvCell(GbkToUtf8(matcher.MatchText(i)));
    }
    for (int group = 1; group <= matcher.SubMatchCount(); ++group) {
      if (group > 1) line += '\t';
      line += TsvCell(GbkToUtf8(matcher.SubMatchText(i, group)));
    }
    std::cout << line << '\n';
  }
  return 0;
}

const CliCommandRegistration registration({
    "match",
    "PATTERN [FILE]",
    "run a page pattern over a UTF-8 page (FILE or stdin); print each match's groups, tab-separated",
    RunMatch,
});

}  // namespace
}  // namespace quarn::cli
