#include "search/page_fetch.h"

#include "search/http_client.h"

namespace quarn {

std::optional<std::string> FetchPage(std::string_view url) {
  HttpRequestOptions options;
  std::string body = HttpRequest(url, options);
  // Every answer has a status line, so an empty header block means nothing came back.
  if (body.empty() && options.rawHeaders.empty()) {
    return std::nullopt;
  }
  const std::size_t zero = body.find('\0');
  if (zero != std::string::npos) {
    body.resize(zero);
  }
  return body;
}

}  // namespace quarn
