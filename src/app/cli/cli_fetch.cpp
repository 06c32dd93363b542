// quarn-cli fetch [--show-request] [--show-headers] URL: one GET made exactly as the search
// engines make theirs. Writes to stdout, in this order: the request as sent (with
// --show-request), the raw response header block (with --show-headers), then the body byte
// for byte.

#include <iostream>
#include <string>

#include "app/cli/cli_command.h"
#include "base/code_page.h"
#include "search/http_client.h"

namespace quarn::cli {
namespace {

constexpr std::string_view kUsage = "[--show-request] [--show-headers] URL";

int RunFetch(const Arguments& args) {
  bool show_request = false;
  bool show_headers = false;
  std::string url;
  for (const std::string& arg : args) {
    if (arg == "--show-request") {
      show_request = true;
    } else if (arg == "--show-headers") {
      show_headers = true;
    } else if (arg.starts_with("--") || !url.empty()) {
      return Fail("usage: quarn-cli fetch " + std::string(kUsage));
    } else {
      url = arg;
    }
  }
  if (url.empty()) return Fail("usage: quarn-cli fetch " + std::string(kUsage));

  HttpRequestOptions options;
  if (show_request) options.sentRequest = "";
  const std::string body = HttpRequest(Utf8ToGbk(url), options);
  // A request that went out is shown even when no answer came back: that is when it matters.
  if (show_request) std::cout << *options.sentRequest << std::flush;
  if (options.rawHeaders.empty() && body.empty()) {
    return Fail("no response from " + url +
                " (the address is malformed, the host is unreachable or refused the "
                "connection, or it did not answer in time)");
  }
  if (show_headers) std::cout << options.rawHeaders;
  std::cout.write(body.data(), static_cast<std::streamsize>(body.size()));
  std::cout.flush();
  if (body.empty()) {
    std::cerr << "quarn-cli: the response has no body (a body over 32 MiB is refused)\n";
  }
  return std::cout ? 0 : Fail("could not write the body to stdout");
}

const CliCommandRegistration registration({
    "fetch",
    kUsage,
    "GET a page the way the engines do; prints the body (and the request or headers)",
    RunFetch,
});

}  // namespace
}  // namespace quarn::cli
