#pragma once
// The program's web access: one HTTP or HTTPS request per call, synchronous on the calling
// thread, with no connection reuse, no cache and no cookie store of its own. What the sites
// see is fixed: the request line (verb, path, HTTP/1.1), Host, User-Agent, then our header
// block in order, and Content-Length for a POST body; nothing else.
// Safe to call on many threads at once.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quarn {

// The arguments of HttpRequest after the URL. Fields marked "out" are written by the call;
// "in/out" fields are read and then updated.
struct HttpRequestOptions {
  int method = 0;                          // 0 = GET without body, 1 = POST with body
  std::string postText;                    // POST body, used when postBytes is empty
  std::optional<std::string> cookieJar;    // in/out: "a=1; b=2" to send; merged with the reply
  std::string returnedCookies;             // out: the final response's cookies, "a=1; b=2"
  std::string extraHeaders;                // in/out: caller's lines ("\r\n" between); holds
                                           // the complete header block afterwards
  std::string redirectTarget;              // out: Location, or the raw header block if none
  bool noRedirect = false;                 // true: redirects are not followed
  std::string postBytes;                   // in/out: POST body bytes; filled from postText
  std::optional<std::string> proxy;        // "host:port" of a proxy for http addresses
                                           // (https ones go directly)
  std::string rawHeaders;                  // out: final response's header block, "\r\n" lines
  std::optional<std::string> sentRequest;  // given: receives every request head sent, as
                                           // sent (for diagnostics; redirects included)
};

// Performs the request and returns the complete response body. Empty when the request
// cannot be made (bad URL, unreachable host, time-out before any data, body over 32 MiB).
// HTTP status codes are not examined: an error page is returned like any other body.
std::string HttpRequest(std::string_view url, HttpRequestOptions& options);

// A GET with every option at its default; the body as text, ending at its first zero byte.
std::string FetchPageText(std::string_view url);

// Time limits of every request, so that a silent or trickling server never blocks a worker
// for good. The program keeps the defaults; tests shorten them.
struct HttpTimeouts {
  std::chrono::milliseconds connectTimeout{10'000};  // to establish the connection
  std::chrono::seconds stallTime{20};                // abort when under 1 byte/s this long
  std::chrono::milliseconds totalTimeout{60'000};    // the whole exchange
};

void SetHttpTimeouts(const HttpTimeouts& timeouts);
HttpTimeouts CurrentHttpTimeouts();

}  // namespace quarn
