// quarn-cli urlencode TEXT and urldecode [FILE]: the percent codec as the search engines use
// it. urlencode writes every UTF-8 byte of TEXT as "%XX", as a keyword goes out; urldecode
// decodes a page (FILE, or stdin) the way a downloaded page is decoded before it is cut up.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/cli/cli_command.h"
#include "base/code_page.h"
#include "search/url_codec.h"

namespace quarn::cli {
namespace {

int RunUrlEncode(const Arguments& args) {
  if (args.size() != 1) return Fail("usage: quarn-cli urlencode TEXT");
  // The keyword box holds GBK, and the engines encode its UTF-8 form.
  std::cout << UrlEncode(Utf8ToGbk(args.front()), false, true) << '\n';
  return 0;
}

int RunUrlDecode(const Arguments& args) {
  if (args.size() > 1) return Fail("usage: quarn-cli urldecode [FILE]");
  std::string page;
  if (args.empty()) {
    page.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(args.front(), std::ios::binary);
    if (!file) return Fail("cannot read " + args.front());
    page.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) return Fail("cannot read " + args.front());
  }
  PrintGbk(UrlDecode(page, true));
  return 0;
}

const CliCommandRegistration encode_registration({
    "urlencode",
    "TEXT",
    "percent-encode every UTF-8 byte of TEXT, as a search keyword is sent",
    RunUrlEncode,
});

const CliCommandRegistration decode_registration({
    "urldecode",
    "[FILE]",
    "percent-decode a UTF-8 page (FILE or stdin) and print it as UTF-8",
    RunUrlDecode,
});

}  // namespace
}  // namespace quarn::cli
