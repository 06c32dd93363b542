#include "search/url_parts.h"

#include <charconv>

#include "search/text_cutters.h"

namespace quarn {
namespace {

// The URL after its scheme: "http://" or "https://" when one leads it, else the whole URL.
std::string_view WithoutScheme(std::string_view url) {
  if (StartsWithIgnoringCase(url, "https://")) return url.substr(8);
  if (StartsWithIgnoringCase(url, "http://")) return url.substr(7);
  return url;
}

// Host and port as written: up to the first "/", "?" or "#".
std::string_view Authority(std::string_view url) {
  const std::string_view rest = WithoutScheme(url);
  return rest.substr(0, rest.find_first_of("/?#"));
}

// Where the port's ":" is in an authority, or npos. A bracketed IPv6 host holds colons of
// its own; only one after the closing bracket separates a port.
size_t PortColon(std::string_view authority) {
  size_t from = 0;
  if (!authority.empty() && authority.front() == '[') {
    from = authority.find(']');
    if (from == std::string_view::npos) return std::string_view::npos;
  }
  return authority.find(':', from);
}

}  // namespace

bool UrlIsHttps(std::string_view url) { return StartsWithIgnoringCase(url, "https://"); }

std::string UrlHost(std::string_view url, bool keep_port) {
  std::string_view host = Authority(url);
  if (!keep_port) host = host.substr(0, PortColon(host));
  return AsciiLower(host);
}

int UrlPort(std::string_view url) {
  const std::string_view authority = Authority(url);
  const size_t colon = PortColon(authority);
  if (colon == std::string_view::npos) return UrlIsHttps(url) ? 443 : 80;
  // The leading digits count, as a number read from text would; none, or too many, gives 0.
  const std::string_view digits = authority.substr(colon + 1);
  int port = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (parsed.ec != std::errc() || port < 0 || port > 65535) return 0;
  return port;
}

std::string UrlPath(std::string_view url) {
  const std::string_view rest = WithoutScheme(url);
  const std::string_view path = rest.substr(Authority(url).size());
  if (path.empty()) return "/";
  if (path.front() == '/') return std::string(path);
  return "/" + std::string(path);
}

}  // namespace quarn
