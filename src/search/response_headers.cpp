#include "search/response_headers.h"

#include "search/text_cutters.h"

namespace quarn {
namespace {

// Whether `line` is a header named `name` (given in lower case): the name, then ":".
bool IsHeader(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  return true;
}

// The name=value part of a Set-Cookie line: from the ":" up to the first ";", trimmed.
std::string CookiePair(std::string_view line) {
  std::string_view pair = line.substr(line.find(':') + 1);
  return TrimSpaces(pair.substr(0, pair.find(';')));
}

}  // namespace

ResponseHeaderFacts ReadResponseHeaders(std::string_view raw_headers) {
  ResponseHeaderFacts facts;
  size_t from = 0;
  while (from < raw_headers.size()) {
    size_t end = raw_headers.find("\r\n", from);
    if (end == std::string_view::npos) end = raw_headers.size();
    const std::string_view line = raw_headers.substr(from, end - from);
    from = end + 2;
    if (IsHeader(line, "location")) {
      facts.redirectTarget = TextAfterColon(line);
    } else if (IsHeader(line, "set-cookie")) {
      const std::string pair = CookiePair(line);
      if (pair.empty()) continue;
      if (!facts.returnedCookies.empty()) facts.returnedCookies += "; ";
      facts.returnedCookies += pair;
    }
  }
  if (facts.redirectTarget.empty()) facts.redirectTarget = std::string(raw_headers);
  return facts;
}

}  // namespace quarn
