/*
 * Splits a raw header block at each "\r\n" and keeps the value of the last Location line and every
 * non-empty Set-Cookie name=value pair, joined by "; ". When that leaves the redirect target
 * empty, the whole block stands in for it.
 */
#include "search/response_headers.h"

#include "search/text_cutters.h"

namespace quarn {
namespace {

// The name=value part of a Set-Cookie line: from the ":" up to the first ";", trimmed.
std::string CookiePair(std::string_view line) {
  // The "set-cookie:" prefix check guarantees a colon, so find never yields npos here.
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
    // Skips the "\r\n"; after a last line without one, `from` passes the size and ends the loop.
    from = end + 2;
    if (StartsWithIgnoringCase(line, "location:")) {
      facts.redirectTarget = TextAfterColon(line);
    } else if (StartsWithIgnoringCase(line, "set-cookie:")) {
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
