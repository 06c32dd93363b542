#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace quarn::test {
namespace {

// The value of the Content-Length header in a request head, 0 when there is none.
size_t ContentLength(std::string_view head) {
  // Header names are compared without case, and strtoul skips the space after the colon, so
  // Content-Length: 12 gives 12. The first matching line wins, and the empty lines at the end of
  // the head fail the length check and are skipped.
  size_t from = 0;
  while (from < head.size()) {
    size_t end = head.find("\r\n", from);
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = head.substr(from, end - from);
    from = end + 2;
    constexpr std::string_view kName = "content-length:";
    if (line.size() < kName.size()) continue;
    bool same = true;
    for (size_t i = 0; i < kName.size() && same; ++i) {
      same = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i]))) == kName[i];
    }
    if (same) return std::strtoul(std::string(line.substr(kName.size())).c_str(), nullptr, 10);
  }
  return 0;
}

// Splits the request line at its first two spaces, so GET /a?b HTTP/1.1 gives method GET and
// target /a?b; the body is everything after head_size bytes.
LoopbackRequest Parse(std::string raw, size_t head_size) {
  LoopbackRequest request;
  const std::string_view request_line = std::string_view(raw).substr(0, raw.find("\r\n"));
  const size_t first_space = request_line.find(' ');
  const size_t second_space = request_line.find(' ', first_space + 1);
  if (first_space != std::string_view::npos) {
    request.method = std::string(request_line.substr(0, first_space));
    request.target = std::string(request_line.substr(first_space + 1,
                                                      second_space - first_space - 1));
  }
  request.body = raw.substr(head_size);
  request.raw = std::move(raw);
  return request;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  m_stop_event = eventfd(0, EFD_CLOEXEC);
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the system picks a free port
  socklen_t length = sizeof(address);
  if (m_stop_event < 0 || m_listener < 0 ||
      bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(m_listener, 64) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The test is marked failed, but the constructor returns without an accept thread.
    ADD_FAILURE() << "loopback HTTP server could not listen on 127.0.0.1";
    return;
  }
  // getsockname above read back the port the system chose; BaseUrl reports it.
  m_port = ntohs(address.sin_port);
  m_accept_thread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Nothing ever reads the eventfd, so once written it stays readable, and every poll in every
  // thread sees it and ends its wait.
  if (m_stop_event >= 0) {
    const std::uint64_t one = 1;
    if (write(m_stop_event, &one, sizeof(one)) != sizeof(one)) {
      ADD_FAILURE() << "loopback HTTP server could not signal its threads to stop";
    }
  }
  if (m_accept_thread.joinable()) m_accept_thread.join();
  // The accept thread has ended, so nothing adds connection threads any more.
  for (std::thread& thread : m_connection_threads) thread.join();
  // Descriptors are closed only after every thread that polls them has been joined.
  if (m_listener >= 0) close(m_listener);
  if (m_stop_event >= 0) close(m_stop_event);
}

std::string LoopbackHttpServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(m_port);
}

// A later call for the same target replaces its response.
void LoopbackHttpServer::Serve(std::string target, std::string raw_response) {
  std::lock_guard lock(m_mutex);
  m_canned[std::move(target)] = std::move(raw_response);
}

void LoopbackHttpServer::ServeBody(std::string target, std::string_view body,
                                   std::string_view content_type) {
  Serve(std::move(target),
        MakeResponse("200 OK", "Content-Type: " + std::string(content_type) + "\r\n", body));
}

// While a handler is set, it answers every request instead of the canned responses.
void LoopbackHttpServer::SetHandler(Handler handler) {
  std::lock_guard lock(m_mutex);
  m_handler = std::move(handler);
}

void LoopbackHttpServer::SetSilent(bool silent) {
  std::lock_guard lock(m_mutex);
  m_silent = silent;
}

std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(m_mutex);
  // Returns a copy, so the caller gets a snapshot that later requests don't change.
  return m_requests;
}

std::string LoopbackHttpServer::LastRequest() const {
  std::lock_guard lock(m_mutex);
  return m_requests.empty() ? std::string() : m_requests.back().raw;
}

bool LoopbackHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_mutex);
  // Returns false if count requests have not arrived within the timeout.
  return m_request_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

std::string LoopbackHttpServer::MakeResponse(std::string_view status,
                                             std::string_view header_lines,
                                             std::string_view body) {
  // Each header line passed in must end with CRLF. A body of not found gives Content-Length: 9,
  // and Connection: close matches the single request served on each connection.
  std::string response = "HTTP/1.1 " + std::string(status) + "\r\n";
  response += header_lines;
  response += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  response += body;
  return response;
}

// Blocks with no timeout until fd has any event, errors and hangups included, or the stop event
// fires. Stop wins when both are set, and a poll cut short by a signal is retried.
bool LoopbackHttpServer::WaitReady(int fd, short events) const {
  pollfd fds[2] = {{fd, events, 0}, {m_stop_event, POLLIN, 0}};
  while (true) {
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

void LoopbackHttpServer::AcceptLoop() {
  while (WaitReady(m_listener, POLLIN)) {
    const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is skipped and the loop waits again.
    if (connection < 0) continue;
    // The lock guards m_connection_threads, which the destructor walks once this loop has ended.
    std::lock_guard lock(m_mutex);
    m_connection_threads.emplace_back([this, connection] { ServeConnection(connection); });
  }
}

void LoopbackHttpServer::ServeConnection(int connection) {
  // Read the head, then as much body as Content-Length announces.
  std::string raw;
  size_t head_size = 0;
  // Until the head is complete the target size is unbounded; after that, a 100-byte head with
  // Content-Length 20 gives 120.
  size_t wanted = SIZE_MAX;
  char buffer[16384];
  while (raw.size() < wanted && WaitReady(connection, POLLIN)) {
    const ssize_t received = recv(connection, buffer, sizeof(buffer), 0);
    if (received <= 0) break;
    raw.append(buffer, static_cast<size_t>(received));
    if (head_size == 0) {
      const size_t blank = raw.find("\r\n\r\n");
      if (blank == std::string::npos) continue;
      head_size = blank + 4;
      wanted = head_size + ContentLength(std::string_view(raw).substr(0, head_size));
    }
  }
  // A connection that closes or is stopped before a full request arrives is dropped without being
  // recorded.
  if (head_size == 0 || raw.size() < wanted) {
    close(connection);
    return;
  }

  LoopbackRequest request = Parse(std::move(raw), head_size);
  bool silent = false;
  {
    std::lock_guard lock(m_mutex);
    // The request is recorded before any reply, so a waiting test may resume while the response is
    // still being sent.
    m_requests.push_back(request);
    silent = m_silent;
  }
  m_request_arrived.notify_all();

  if (silent) {
    // Hold the connection without a word until the client gives up or the server stops.
    while (WaitReady(connection, POLLIN) && recv(connection, buffer, sizeof(buffer), 0) > 0) {
    }
  } else {
    const std::string response = ResponseFor(request);
    size_t sent = 0;
    while (sent < response.size() && WaitReady(connection, POLLOUT)) {
      // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE; a failed send ends
      // the reply.
      const ssize_t written =
          send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (written <= 0) break;
      sent += static_cast<size_t>(written);
    }
    // Shutting down the write side tells the client that the response is complete.
    shutdown(connection, SHUT_WR);
  }
  close(connection);
}

std::string LoopbackHttpServer::ResponseFor(const LoopbackRequest& request) const {
  Handler handler;
  {
    std::lock_guard lock(m_mutex);
    // Canned lookup tries the full target first and then the part before ?, so /file?x=1 falls
    // back to /file.
    if (!m_handler) {
      auto found = m_canned.find(request.target);
      if (found == m_canned.end()) {
        found = m_canned.find(request.target.substr(0, request.target.find('?')));
      }
      if (found != m_canned.end()) return found->second;
      return MakeResponse("404 Not Found", "Content-Type: text/plain\r\n", "not found");
    }
    // The handler is copied and then called after the lock is released, so it can call the
    // server's own locking methods.
    handler = m_handler;
  }
  return handler(request);
}

}  // namespace quarn::test
