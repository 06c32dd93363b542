#pragma once
// Splitting an absolute URL into host, port and path. A URL without "http://" or "https://"
// in front is taken as http.

#include <string>
#include <string_view>

namespace quarn {

// Whether the URL is fetched over TLS: it starts with "https://", in any case. A URL without a
// scheme is http even when its host begins with "https" ("httpstat.us/x").
bool UrlIsHttps(std::string_view url);

// The lower-cased host of `url`; with `keep_port`, followed by ":port" when the URL names one.
std::string UrlHost(std::string_view url, bool keep_port = false);

// The port the URL names, else 443 for https and 80 otherwise. A port that is not a number
// gives 0, which no connection accepts.
int UrlPort(std::string_view url);

// Everything after the host and port, query included, always starting with "/".
std::string UrlPath(std::string_view url);

}  // namespace quarn
