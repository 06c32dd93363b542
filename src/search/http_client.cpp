#include "search/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "search/cookie_merge.h"
#include "search/response_headers.h"
#include "search/text_cutters.h"
#include "search/url_codec.h"
#include "search/url_parts.h"

namespace quarn {
namespace {

constexpr std::string_view kDefaultAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; XR4QD; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";

// No result page comes near this; a larger body is refused rather than held in memory.
constexpr size_t kMaxBodyBytes = size_t{32} << 20;

std::atomic<long long> g_connect_ms{HttpTimeouts{}.connectTimeout.count()};
std::atomic<long long> g_stall_s{HttpTimeouts{}.stallTime.count()};
std::atomic<long long> g_total_ms{HttpTimeouts{}.totalTimeout.count()};

void InitializeCurlOnce() {
  // A function-local static is initialised exactly once even when threads race here.
  [[maybe_unused]] static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// What one exchange delivers, filled by curl's callbacks.
struct Exchange {
  std::string body;
  bool bodyTooLarge = false;
  std::string headers;                // the current response's header block
  std::string* sentRequest = nullptr;  // receives what goes out, when wanted
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  if (exchange->body.size() + length > kMaxBodyBytes) {
    exchange->bodyTooLarge = true;
    return 0;  // anything short of `length` aborts the transfer
  }
  exchange->body.append(data, length);
  return length;
}

size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  std::string_view line(data, length);
  // A status line starts a new response (after a redirect or an interim 1xx): only the final
  // response's headers count.
  if (line.starts_with("HTTP/")) exchange->headers.clear();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  exchange->headers.append(line);
  exchange->headers.append("\r\n");
  return length;
}

int RecordSent(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  if (type == CURLINFO_HEADER_OUT || type == CURLINFO_DATA_OUT) {
    exchange->sentRequest->append(data, size);
  }
  return 0;
}

// The URL with bytes that cannot stand in a request line or a header (controls, space, DEL)
// percent-encoded, so a hostile URL can neither break the request nor inject a header.
std::string EscapeUnsafeBytes(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  for (size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c == 0x7F) {
      out += UrlEncode(url.substr(i, 1), false, false);
    } else {
      out.push_back(url[i]);
    }
  }
  return out;
}

// The agent is taken from a "User-Agent:" line of the caller's headers when there is one.
// When that line is last (no "\r\n" after it) or written in another case, the fallback is the
// text after the block's first colon. Either way it ends at a line break.
std::string AgentFor(std::string_view extra_headers) {
  if (AsciiLower(extra_headers).find("user-agent:") == std::string::npos) {
    return std::string(kDefaultAgent);
  }
  std::string agent = TrimSpaces(TextBetween(extra_headers, "User-Agent:", "\r\n"));
  if (agent.empty()) agent = TextAfterColon(extra_headers);
  return agent.substr(0, agent.find_first_of("\r\n"));
}

// The caller's header lines followed by each default whose name they lack (names compared
// with case), without a trailing "\r\n". The referrer is the requested URL itself.
std::string HeaderBlock(std::string block, std::string_view url,
                        const std::optional<std::string>& cookie_jar) {
  const auto lacks = [&block](std::string_view name) {
    return block.find(name) == std::string::npos;
  };
  if (lacks("Referer:")) {
    block += block.empty() ? "Referer: " : "\r\nReferer: ";
    block += url;
  }
  if (lacks("Accept:")) block += "\r\nAccept: */*";
  if (lacks("Accept-Language:")) block += "\r\nAccept-Language: zh-cn";
  if (lacks("Content-Type:")) block += "\r\nContent-Type: application/x-www-form-urlencoded";
  if (cookie_jar && !cookie_jar->empty()) block += "\r\nCookie: " + *cookie_jar;
  return block;
}

// curl's header list: our block line by line, plus the entries that switch off what curl
// would add of its own. The block always holds an Accept line, which replaces curl's.
HeaderList HeaderListFor(std::string_view block, bool through_proxy) {
  curl_slist* list = nullptr;
  const auto add = [&list](const std::string& line) {
    if (curl_slist* longer = curl_slist_append(list, line.c_str())) list = longer;
  };
  size_t from = 0;
  while (from < block.size()) {
    size_t end = block.find("\r\n", from);
    if (end == std::string_view::npos) end = block.size();
    if (end > from) add(std::string(block.substr(from, end - from)));
    from = end + 2;
  }
  add("Expect:");
  if (through_proxy) add("Proxy-Connection:");
  return HeaderList(list);
}

void SetTransferOptions(CURL* easy, bool follow_redirects) {
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  // HTTPS peers are checked against the system's certificate store.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow_redirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(g_connect_ms.load()));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(g_stall_s.load()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(g_total_ms.load()));
}

}  // namespace

std::string HttpRequest(std::string_view url, HttpRequestOptions& options) {
  InitializeCurlOnce();
  const std::string written_url = EscapeUnsafeBytes(url);
  const std::string host = UrlHost(written_url, false);
  const int port = UrlPort(written_url);
  // A user name before the host would make curl send an Authorization header of its own.
  if (host.empty() || host.find('@') != std::string::npos || port <= 0) return {};
  EasyHandle easy(curl_easy_init());
  if (!easy) return {};

  const bool is_https = UrlIsHttps(written_url);
  const std::string scheme = is_https ? "https://" : "http://";
  const std::string wire_url = scheme + host + ":" + std::to_string(port) + UrlPath(written_url);
  const bool is_post = options.method == 1;
  options.extraHeaders = HeaderBlock(options.extraHeaders, written_url, options.cookieJar);
  // The proxy serves http addresses only; https ones are fetched directly.
  const bool through_proxy = options.proxy.has_value() && !is_https;
  const HeaderList header_list = HeaderListFor(options.extraHeaders, through_proxy);

  Exchange exchange;
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, wire_url.c_str());
  const std::string agent = AgentFor(options.extraHeaders);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, header_list.get());
  const std::string proxy = through_proxy ? "http://" + *options.proxy : std::string();
  curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
  SetTransferOptions(handle, !options.noRedirect);
  if (is_post) {
    if (options.postBytes.empty()) options.postBytes = options.postText;
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(options.postBytes.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, options.postBytes.data());
  } else {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &exchange);
  if (options.sentRequest) {
    options.sentRequest->clear();
    exchange.sentRequest = &*options.sentRequest;
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, RecordSent);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &exchange);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
  }
  // Failures are not reported: the body holds what arrived before the transfer ended.
  curl_easy_perform(handle);

  options.rawHeaders = std::move(exchange.headers);
  ResponseHeaderFacts facts = ReadResponseHeaders(options.rawHeaders);
  options.redirectTarget = std::move(facts.redirectTarget);
  options.returnedCookies = std::move(facts.returnedCookies);
  if (options.cookieJar) {
    options.cookieJar = MergeCookies(*options.cookieJar, options.returnedCookies);
  }
  if (exchange.bodyTooLarge) return {};
  return std::move(exchange.body);
}

std::string FetchPageText(std::string_view url) {
  HttpRequestOptions options;
  std::string body = HttpRequest(url, options);
  body.resize(std::min(body.size(), body.find('\0')));
  return body;
}

void SetHttpTimeouts(const HttpTimeouts& timeouts) {
  g_connect_ms = timeouts.connectTimeout.count();
  g_stall_s = timeouts.stallTime.count();
  g_total_ms = timeouts.totalTimeout.count();
}

HttpTimeouts CurrentHttpTimeouts() {
  return HttpTimeouts{std::chrono::milliseconds(g_connect_ms.load()),
                      std::chrono::seconds(g_stall_s.load()),
                      std::chrono::milliseconds(g_total_ms.load())};
}

}  // namespace quarn
