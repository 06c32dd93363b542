#pragma once
// A small HTTP server on 127.0.0.1 for tests: it serves canned responses by request target
// (or from a handler), records the exact bytes of every request it receives, and can play a
// server that accepts connections and never answers. Each connection gets one response and
// is then closed. Everything stops in the destructor.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quarn::test {

struct LoopbackRequest {
  std::string raw;     // head and body, byte for byte as received
  std::string method;  // "GET", "POST", ...
  std::string target;  // as on the request line, e.g. "/a?b=1"
  std::string body;
};

class LoopbackHttpServer {
 public:
  // Returns the complete raw response (status line, headers, body) for a request.
  using Handler = std::function<std::string(const LoopbackRequest&)>;

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return m_port; }
  // "http://127.0.0.1:<port>"
  std::string BaseUrl() const;

  // Serves `raw_response` to requests whose target is `target`, or whose target without
  // its query is `target`. Unknown targets get a 404.
  void Serve(std::string target, std::string raw_response);
  // Serves a 200 response with `body` and the given content type.
  void ServeBody(std::string target, std::string_view body,
                 std::string_view content_type = "text/html; charset=utf-8");
  // Answers every request through `handler` (canned responses then no longer apply).
  void SetHandler(Handler handler);
  // While silent, connections are accepted and their requests read, but never answered.
  void SetSilent(bool silent);

  std::vector<LoopbackRequest> Requests() const;
  // The raw bytes of the last request; empty when none came.
  std::string LastRequest() const;
  // Waits until `count` requests have been received in full; false on time-out.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

  // A complete response: "HTTP/1.1 <status>", the header lines (each ending in "\r\n"),
  // Content-Length, Connection: close, a blank line and the body.
  static std::string MakeResponse(std::string_view status, std::string_view header_lines,
                                   std::string_view body);

 private:
  void AcceptLoop();
  void ServeConnection(int connection);
  // Waits until `fd` is ready for `events` (poll flags); false when the server is stopping.
  bool WaitReady(int fd, short events) const;
  std::string ResponseFor(const LoopbackRequest& request) const;

  int m_listener = -1;
  int m_stop_event = -1;  // an eventfd that becomes readable once, for good, at shutdown
  int m_port = 0;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_request_arrived;
  std::map<std::string, std::string> m_canned;
  Handler m_handler;
  bool m_silent = false;
  std::vector<LoopbackRequest> m_requests;
  std::vector<std::thread> m_connection_threads;
  std::thread m_accept_thread;
};

}  // namespace quarn::test
