#include "search/http_client.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/loopback_http_server.h"

namespace quarn {
namespace {

using test::LoopbackHttpServer;

// The agent value every expected request carries after Host when the caller gives no User-Agent
// line; it is compared byte for byte.
constexpr std::string_view kAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; XR4QD; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";
// The default header lines that follow the Referer line, in the order they are sent, each ending
// in CR LF.
constexpr std::string_view kDefaultTail =
    "Accept: */*\r\nAccept-Language: zh-cn\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n";

class HttpClientTest : public ::testing::Test {
 protected:
  // SetHttpTimeouts is a free function, so without this reset the short limits set by
  // SilentServerGivesUpWithinTheTimeLimit would still apply in later tests.
  void TearDown() override { SetHttpTimeouts(HttpTimeouts{}); }

  std::string Url(std::string_view path) const { return m_server.BaseUrl() + std::string(path); }
  // The Host line names the loopback address together with the server's port, so the expected head
  // matches whatever port the server was given.
  std::string HostLine() const {
    return "Host: 127.0.0.1:" + std::to_string(m_server.Port()) + "\r\n";
  }
  // The head of a request whose header lines after Host are `lines`.
  std::string Head(std::string_view request_line, std::string_view lines) const {
    // Host always comes straight after the request line, and the final CR LF is the blank line
    // that ends the head, so `lines` must already end in CR LF.
    return std::string(request_line) + "\r\n" + HostLine() + std::string(lines) + "\r\n";
  }

  // Each test gets its own server, so Requests() and LastRequest() only hold that test's traffic.
  LoopbackHttpServer m_server;
};

TEST_F(HttpClientTest, DefaultGetSendsExactlyTheProgramsHeaderBlock) {
  // The body is 15 bytes with a zero byte at index 4 ("page" is 4 bytes, then the zero, then 10
  // more), and FetchPageText is expected to return only the 4 bytes before it.
  m_server.ServeBody("/a", std::string("page\0after zero", 15));
  EXPECT_EQ(FetchPageText(Url("/a?b=1")), "page");
  // With no caller headers, the Referer is the requested URL itself, query included.
  EXPECT_EQ(m_server.LastRequest(),
            Head("GET /a?b=1 HTTP/1.1", "User-Agent: " + std::string(kAgent) +
                                            "\r\nReferer: " + Url("/a?b=1") + "\r\n" +
                                            std::string(kDefaultTail)));
}

// Each case checks which defaults are added after the caller's lines: a caller Accept drops the
// default Accept, a caller Referer drops the default Referer, and the other defaults are still
// appended in their fixed order.
TEST_F(HttpClientTest, CallerHeadersComeFirstAndDefaultsFillTheGaps) {
  struct Case {
    std::string extra;
    std::string block;  // the complete header block the call leaves in extraHeaders
  };
  const std::string referer = "Referer: " + Url("/h");
  const std::string tail = "Accept-Language: zh-cn\r\n"
                           "Content-Type: application/x-www-form-urlencoded";
  const Case cases[] = {
      {"User-Agent: V", "User-Agent: V\r\n" + referer + "\r\nAccept: */*\r\n" + tail},
      {"X-A: 1\r\nUser-Agent: V2\r\nX-B: 2",
       "X-A: 1\r\nUser-Agent: V2\r\nX-B: 2\r\n" + referer + "\r\nAccept: */*\r\n" + tail},
      {"Accept: text/html", "Accept: text/html\r\n" + referer + "\r\n" + tail},
      // Names of the defaults are compared with case: a lower-case accept gets a second one.
      {"accept: text/html",
       "accept: text/html\r\n" + referer + "\r\nAccept: */*\r\n" + tail},
      {"Referer: http://elsewhere/", "Referer: http://elsewhere/\r\nAccept: */*\r\n" + tail},
  };
  // The same path serves every case, so only the header handling differs between iterations.
  m_server.ServeBody("/h", "ok");
  for (const auto& c : cases) {
    HttpRequestOptions options;
    options.extraHeaders = c.extra;
    EXPECT_EQ(HttpRequest(Url("/h"), options), "ok");
    EXPECT_EQ(options.extraHeaders, c.block) << c.extra;
    // A caller's agent line is sent where it stands and is the only agent line; otherwise
    // the program's agent follows Host.
    const std::string agent_line = c.extra.find("User-Agent") == std::string::npos
                                       ? "User-Agent: " + std::string(kAgent) + "\r\n"
                                       : "";
    // The head sent is Host, then the program's agent line only when the caller gave no User-Agent
    // line, then the whole block.
    EXPECT_EQ(m_server.LastRequest(), Head("GET /h HTTP/1.1", agent_line + c.block + "\r\n"))
        << c.extra;
  }
}

// Each pair is a URL and the request line it must produce: a missing scheme means http, an
// upper-case scheme is accepted, a space becomes %20, dot segments are kept, a CR LF pair is
// percent-encoded and an empty path becomes "/".
TEST_F(HttpClientTest, UrlIsSentAsWrittenExceptUnsafeBytes) {
  const std::string port = std::to_string(m_server.Port());
  const std::pair<std::string, std::string> cases[] = {
      {"127.0.0.1:" + port + "/x", "GET /x HTTP/1.1"},  // no scheme: http
      {"HTTP://127.0.0.1:" + port + "/x", "GET /x HTTP/1.1"},
      {Url("/a b"), "GET /a%20b HTTP/1.1"},
      {Url("/a/../b/./c"), "GET /a/../b/./c HTTP/1.1"},
      {Url("/p\r\nX-Evil: 1"), "GET /p%0D%0AX-Evil:%201 HTTP/1.1"},
      {Url(""), "GET / HTTP/1.1"},
  };
  for (const auto& [url, request_line] : cases) {
    FetchPageText(url);
    const std::string sent = m_server.LastRequest();
    // Only the request line is compared; the headers of these requests are covered by the other
    // tests.
    EXPECT_EQ(sent.substr(0, sent.find("\r\n")), request_line) << url;
    // The encoded CR LF must leave no header line built from the text that follows it in the path.
    EXPECT_EQ(sent.find("X-Evil: 1"), std::string::npos);
  }
  // The referrer is the URL as the caller wrote it, scheme or not.
  EXPECT_NE(m_server.LastRequest().find("Referer: " + Url("") + "\r\n"), std::string::npos);
  FetchPageText("127.0.0.1:" + port + "/x");
  EXPECT_NE(m_server.LastRequest().find("\r\nReferer: 127.0.0.1:" + port + "/x\r\n"),
            std::string::npos);
}

// method 1 produces a POST request line, and the text body is copied into postBytes before
// sending; Content-Length 7 is the length of "q=1&r=2".
TEST_F(HttpClientTest, PostSendsBodyWithContentLength) {
  m_server.ServeBody("/p", "posted");
  HttpRequestOptions options;
  options.method = 1;
  options.postText = "q=1&r=2";
  EXPECT_EQ(HttpRequest(Url("/p"), options), "posted");
  EXPECT_EQ(options.postBytes, "q=1&r=2");
  EXPECT_EQ(m_server.LastRequest(),
            Head("POST /p HTTP/1.1", "User-Agent: " + std::string(kAgent) + "\r\nReferer: " +
                                         Url("/p") + "\r\n" + std::string(kDefaultTail) +
                                         "Content-Length: 7\r\n") +
                "q=1&r=2");

  // Bytes given by the caller win over the text; an empty body still says its length.
  HttpRequestOptions bytes;
  bytes.method = 1;
  bytes.postText = "ignored";
  // The three bytes include a zero byte, so the body must be sent by length and not as text.
  bytes.postBytes = std::string("\x00\x01z", 3);
  HttpRequest(Url("/p"), bytes);
  EXPECT_EQ(m_server.Requests().back().body, std::string("\x00\x01z", 3));
  HttpRequestOptions empty;
  empty.method = 1;
  HttpRequest(Url("/p"), empty);
  // An empty POST still sends "Content-Length: 0", followed straight by the blank line that ends
  // the head.
  EXPECT_NE(m_server.LastRequest().find("\r\nContent-Length: 0\r\n\r\n"), std::string::npos);
}

// The Cookie line is sent last, after Content-Type. returnedCookies keeps only the name=value part
// of each Set-Cookie, joined with "; ". The jar is merged with returned cookies first: a=1
// replaces a=0, b=deleted removes b, and c=3 is kept, giving "a=1; c=3".
TEST_F(HttpClientTest, CookieJarIsSentAndUpdatedFromTheResponse) {
  m_server.Serve("/c", LoopbackHttpServer::MakeResponse(
                           "200 OK",
                           "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=deleted; path=/\r\n",
                           "c"));
  HttpRequestOptions options;
  options.cookieJar = "a=0; c=3";
  EXPECT_EQ(HttpRequest(Url("/c"), options), "c");
  EXPECT_TRUE(m_server.LastRequest().ends_with(
      "Content-Type: application/x-www-form-urlencoded\r\nCookie: a=0; c=3\r\n\r\n"));
  EXPECT_EQ(options.returnedCookies, "a=1; b=deleted");
  EXPECT_EQ(options.cookieJar, "a=1; c=3");

  // Without a jar nothing is merged; an empty jar sends no Cookie line but is filled.
  HttpRequestOptions no_jar;
  // An unset jar stays unset, while returnedCookies is still filled from the response.
  HttpRequest(Url("/c"), no_jar);
  EXPECT_EQ(no_jar.returnedCookies, "a=1; b=deleted");
  EXPECT_FALSE(no_jar.cookieJar.has_value());
  HttpRequestOptions empty_jar;
  empty_jar.cookieJar = "";
  // Merging an empty jar with "a=1; b=deleted" leaves "a=1", since the deleted cookie is dropped.
  HttpRequest(Url("/c"), empty_jar);
  EXPECT_EQ(m_server.LastRequest().find("Cookie:"), std::string::npos);
  EXPECT_EQ(empty_jar.cookieJar, "a=1");
}

// /old answers 302 with its own cookie and body, so the expected values show which of the two
// responses the options end up describing.
TEST_F(HttpClientTest, RedirectsAreFollowedUnlessForbidden) {
  m_server.Serve("/old", LoopbackHttpServer::MakeResponse(
                             "302 Found", "Location: /new\r\nSet-Cookie: x=1; path=/\r\n",
                             "moved"));
  m_server.Serve("/new", LoopbackHttpServer::MakeResponse(
                             "200 OK", "Set-Cookie: y=2; path=/\r\n", "arrived"));

  HttpRequestOptions follow;
  EXPECT_EQ(HttpRequest(Url("/old"), follow), "arrived");
  const auto requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/new");
  // Only the final response counts, and its block has no Location: the target is the block.
  EXPECT_TRUE(follow.rawHeaders.starts_with("HTTP/1.1 200 OK\r\n")) << follow.rawHeaders;
  EXPECT_TRUE(follow.rawHeaders.ends_with("\r\n\r\n"));
  // x=1 came with the 302 and is not kept once the redirect is followed.
  EXPECT_EQ(follow.returnedCookies, "y=2");
  EXPECT_EQ(follow.redirectTarget, follow.rawHeaders);

  // With noRedirect the 302 itself is the answer: its body, its cookie and its Location are
  // returned.
  HttpRequestOptions stay;
  stay.noRedirect = true;
  EXPECT_EQ(HttpRequest(Url("/old"), stay), "moved");
  // A third request in total shows the redirect was not followed this time.
  EXPECT_EQ(m_server.Requests().size(), 3u);
  EXPECT_EQ(stay.redirectTarget, "/new");
  EXPECT_EQ(stay.returnedCookies, "x=1");
  EXPECT_TRUE(stay.rawHeaders.starts_with("HTTP/1.1 302 Found\r\n"));
}

// A Location with a scheme other than http gives an empty body, yet the target is still reported
// in redirectTarget.
TEST_F(HttpClientTest, RedirectToAnotherSchemeIsRefused) {
  m_server.Serve("/f", LoopbackHttpServer::MakeResponse("302 Found",
                                                        "Location: file:///etc/passwd\r\n", ""));
  HttpRequestOptions options;
  EXPECT_EQ(HttpRequest(Url("/f"), options), "");
  EXPECT_EQ(options.redirectTarget, "file:///etc/passwd");
}

// A 6000-byte header value must come back whole in rawHeaders.
TEST_F(HttpClientTest, LongHeaderBlockIsDeliveredWhole) {
  const std::string long_value(6000, 'v');
  m_server.Serve("/l", LoopbackHttpServer::MakeResponse("200 OK", "X-Long: " + long_value +
                                                                      "\r\n", "l"));
  HttpRequestOptions options;
  EXPECT_EQ(HttpRequest(Url("/l"), options), "l");
  EXPECT_NE(options.rawHeaders.find("X-Long: " + long_value + "\r\n"), std::string::npos);
}

// Through a proxy the request line carries the absolute URL and Host names the target site rather
// than the proxy, which is why the server serves the full URL as its path.
TEST_F(HttpClientTest, ProxyGetsTheAbsoluteTarget) {
  m_server.ServeBody("http://site.invalid/a", "via proxy");
  HttpRequestOptions options;
  options.proxy = "127.0.0.1:" + std::to_string(m_server.Port());
  EXPECT_EQ(HttpRequest("http://site.invalid/a", options), "via proxy");
  EXPECT_EQ(m_server.LastRequest(),
            "GET http://site.invalid/a HTTP/1.1\r\nHost: site.invalid\r\nUser-Agent: " +
                std::string(kAgent) + "\r\nReferer: http://site.invalid/a\r\n" +
                std::string(kDefaultTail) + "\r\n");
}

// The port comes from a server that has already gone out of scope, so connecting to it fails. The
// https request must go there directly, which gives an empty body and leaves the proxy's log
// empty.
TEST_F(HttpClientTest, HttpsAddressesBypassTheProxy) {
  int closed_port = 0;
  {
    LoopbackHttpServer gone;
    closed_port = gone.Port();
  }
  HttpRequestOptions options;
  options.proxy = "127.0.0.1:" + std::to_string(m_server.Port());
  EXPECT_EQ(HttpRequest("https://127.0.0.1:" + std::to_string(closed_port) + "/", options), "");
  EXPECT_TRUE(m_server.Requests().empty());  // no CONNECT reached the proxy
}

// Setting sentRequest to an empty string asks for the recording; it must equal the exact bytes the
// server received, body included.
TEST_F(HttpClientTest, SentRequestIsRecordedWhenAsked) {
  m_server.ServeBody("/s", "s");
  HttpRequestOptions options;
  options.method = 1;
  options.postText = "k=v";
  options.sentRequest = "";
  HttpRequest(Url("/s"), options);
  EXPECT_EQ(options.sentRequest, m_server.LastRequest());
}

// A refused connection leaves the body, rawHeaders and redirectTarget all empty.
TEST_F(HttpClientTest, FailuresGiveAnEmptyBody) {
  int closed_port = 0;
  {
    LoopbackHttpServer gone;
    closed_port = gone.Port();
  }
  HttpRequestOptions refused;
  EXPECT_EQ(HttpRequest("http://127.0.0.1:" + std::to_string(closed_port) + "/", refused), "");
  EXPECT_EQ(refused.rawHeaders, "");
  EXPECT_EQ(refused.redirectTarget, "");

  // A URL that names no host or no usable port, or a user name before the host, is refused
  // before anything is sent, and the caller's headers are left as they were.
  const std::string with_user = "http://user@127.0.0.1:" + std::to_string(m_server.Port()) + "/";
  // Each URL has no host, an empty string, port 0, a port that is not a number, or a user name.
  // extraHeaders staying "X: 1" shows each one is turned away before the headers are merged.
  for (const std::string& url : {std::string(), std::string("http:///x"),
                                 std::string("http://127.0.0.1:0/"), std::string("http://h:x/"),
                                 with_user}) {
    HttpRequestOptions options;
    options.extraHeaders = "X: 1";
    EXPECT_EQ(HttpRequest(url, options), "") << url;
    EXPECT_EQ(options.extraHeaders, "X: 1") << url;
  }
  // None of the URLs above reached the server, not even the one naming its real port.
  EXPECT_TRUE(m_server.Requests().empty());
  // An ftp scheme gives an empty result even though the port is a live HTTP server.
  EXPECT_EQ(FetchPageText("ftp://127.0.0.1:" + std::to_string(m_server.Port()) + "/"), "");
}

TEST_F(HttpClientTest, SilentServerGivesUpWithinTheTimeLimit) {
  // The limits are set to 1 s, 1 s and 1.5 s, so the silent server is given up on well before the
  // 5 s wait below runs out.
  SetHttpTimeouts({std::chrono::milliseconds(1000), std::chrono::seconds(1),
                   std::chrono::milliseconds(1500)});
  m_server.SetSilent(true);
  EXPECT_EQ(FetchPageText(Url("/never")), "");
  // This confirms the request really arrived, so the empty result comes from the time limit and
  // not from a refused connection.
  EXPECT_TRUE(m_server.WaitForRequests(1, std::chrono::seconds(5)));
}

TEST_F(HttpClientTest, BodyOverTheLimitIsRefused) {
  // One byte more than 32 << 20 = 33,554,432 bytes, the size just over the limit this test expects
  // to be enforced.
  const std::string huge((size_t{32} << 20) + 1, 'x');
  m_server.Serve("/big", LoopbackHttpServer::MakeResponse("200 OK", "", huge));
  EXPECT_EQ(FetchPageText(Url("/big")), "");
}

// Eight threads fetch different paths at the same time. Each writes only its own slot of bodies,
// and all are joined before any slot is read.
TEST_F(HttpClientTest, ThreadsFetchAtOnce) {
  constexpr int kThreads = 8;
  for (int i = 0; i < kThreads; ++i) {
    m_server.ServeBody("/t" + std::to_string(i), "body " + std::to_string(i));
  }
  std::vector<std::string> bodies(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] { bodies[i] = FetchPageText(Url("/t" + std::to_string(i))); });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(bodies[i], "body " + std::to_string(i));
  // Exactly one request per thread shows that no fetch was repeated or lost.
  EXPECT_EQ(m_server.Requests().size(), static_cast<size_t>(kThreads));
}

}  // namespace
}  // namespace quarn
