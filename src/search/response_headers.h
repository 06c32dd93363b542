#pragma once
// What the program reads from a response header block: where it redirects to and which
// cookies it sets.

#include <string>
#include <string_view>

namespace quarn {

struct ResponseHeaderFacts {
  std::string redirectTarget;   // the Location value; the whole block when there is none
  std::string returnedCookies;  // name=value of every Set-Cookie, joined by "; "
};

// Reads a raw header block whose lines end in "\r\n". Header names match ignoring case.
ResponseHeaderFacts ReadResponseHeaders(std::string_view raw_headers);

}  // namespace quarn
