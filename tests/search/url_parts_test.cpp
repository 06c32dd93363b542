/*
 * Checks how a URL is split into host, port and path, including a missing scheme, IPv6 brackets
 * and an invalid port. Scheme and host are lowercased. A missing scheme counts as http, so the
 * port defaults to 80. An invalid port gives 0, while the host-with-port form keeps the port text
 * as written. The path is "/" when none is given, and gains a leading "/" when a query follows the
 * host directly.
 */
#include "search/url_parts.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

struct UrlCase {
  const char* url;
  const char* host;
  const char* host_with_port;
  int port;
  const char* path;
};

TEST(UrlParts, SplitsHostPortAndPath) {
  const UrlCase cases[] = {
      {"http://h/a?b=1", "h", "h", 80, "/a?b=1"},
      {"HTTPS://Example.COM:8443", "example.com", "example.com:8443", 8443, "/"},
      {"h/x", "h", "h", 80, "/x"},                                  // no scheme: http
      {"https://s.org/p/q", "s.org", "s.org", 443, "/p/q"},
      {"http://127.0.0.1:8080/s?q=%E4", "127.0.0.1", "127.0.0.1:8080", 8080, "/s?q=%E4"},
      {"http://h?q=1", "h", "h", 80, "/?q=1"},                      // query right after host
      {"http://t/?u=http://other/x", "t", "t", 80, "/?u=http://other/x"},
      {"http://http.example/a", "http.example", "http.example", 80, "/a"},
      {"httpsite.example/a", "httpsite.example", "httpsite.example", 80, "/a"},  // no scheme
      {"http://h:abc/", "h", "h:abc", 0, "/"},                      // port not a number
      {"http://h:70000/", "h", "h:70000", 0, "/"},
      {"http://[::1]:81/v6", "[::1]", "[::1]:81", 81, "/v6"},
      {"http://[::1]/v6", "[::1]", "[::1]", 80, "/v6"},
      {"", "", "", 80, "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
    EXPECT_EQ(UrlHost(c.url, true), c.host_with_port) << c.url;
    EXPECT_EQ(UrlPort(c.url), c.port) << c.url;
    EXPECT_EQ(UrlPath(c.url), c.path) << c.url;
  }
  // UrlIsHttps looks only at a leading scheme, ignoring case. "https" later in the URL, or at the
  // start of a host name, does not count.
  EXPECT_TRUE(UrlIsHttps("HTTPS://h/"));
  EXPECT_FALSE(UrlIsHttps("http://h/"));
  EXPECT_FALSE(UrlIsHttps("h/https"));
  EXPECT_FALSE(UrlIsHttps("httpsite.example/a"));
}

}  // namespace
}  // namespace quarn
