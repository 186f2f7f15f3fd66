// The libcurl client against a one-shot server on the loopback interface.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/web.hpp"

namespace {

// Answers one connection with `response` (or holds it silent), then closes.
class one_shot_server {
public:
  // Port 0 lets the system pick a free port, which getsockname can report only after bind. The
  // socket already listens before the thread starts, so a client may connect as soon as the
  // constructor returns.
  explicit one_shot_server(std::string response, bool silent = false) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, response = std::move(response), silent] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      std::string request;
      // A request can arrive in pieces, so reading goes on until the blank line that ends its
      // headers, or until the peer closes or fails.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      if (silent) {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      } else {
        std::size_t sent = 0;
        while (sent < response.size()) {
          // send may accept only part of the data, hence the loop. MSG_NOSIGNAL turns a client
          // that has hung up into an error return; otherwise SIGPIPE could end the whole test
          // process.
          const ssize_t n = ::send(c, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      ::close(c);
    });
  }
  ~one_shot_server() {
    // The order matters: the flag releases a silent server's loop and the shutdown wakes a pending
    // accept on Linux. Only then can join return, and the descriptor is closed once the thread no
    // longer uses it.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The loopback server is reached directly, whatever proxy the machine sets.
engine::web_settings local(engine::web_settings s = {}) {
  s.no_proxy = "127.0.0.1";
  return s;
}

// Polls as the game does, one frame at a time, up to a few seconds.
bool finish(engine::web_request& r) {
  // 500 waits of 10 ms give about 5 s. Returning done() lets the caller tell a request that never
  // ended from one that ended with an error.
  for (int i = 0; i < 500 && !r.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return r.done();
}

TEST(CurlWebClient, ReadsHeadersByAnyCaseAndIgnoresTheBody) {
  // The header is sent in lower case and asked for in other spellings below, and the body is far
  // larger than one read.
  one_shot_server server("HTTP/1.1 200 OK\r\ndate: Sun, 06 Nov 1994 08:49:37 GMT\r\nContent-Length: 200000\r\n\r\n" +
                         std::string(200000, 'x'));
  engine::curl_web_client client(local());
  auto r = client.get(server.url());
  EXPECT_FALSE(r->done()) << "not sent yet";
  r->send();
  ASSERT_TRUE(finish(*r));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->header("DATE"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(r->header("Date"), r->header("date"));
  EXPECT_FALSE(r->header("X-Missing"));
}

TEST(CurlWebClient, OversizedHeadersAndSilentServersFailWithinTheLimits) {
  {
    // The 4096 byte header exceeds the 1024 byte limit set below, and Date comes after it.
    one_shot_server server("HTTP/1.1 200 OK\r\nX-Big: " + std::string(4096, 'a') + "\r\nDate: x\r\n\r\n");
    engine::web_settings s;
    s.max_header_bytes = 1024;
    engine::curl_web_client client(local(s));
    auto r = client.get(server.url());
    r->send();
    ASSERT_TRUE(finish(*r));
    EXPECT_NE(r->error(), "");
    EXPECT_FALSE(r->header("Date")) << "nothing of a failed answer is used";
  }
  {
    // This server reads the request and never answers, so the 300 ms timeout has to end it, long
    // before finish() gives up.
    one_shot_server server("", true);
    engine::web_settings s;
    s.timeout = std::chrono::milliseconds(300);
    engine::curl_web_client client(local(s));
    auto r = client.get(server.url());
    r->send();
    ASSERT_TRUE(finish(*r)) << "the timeout ends the request";
    EXPECT_NE(r->error(), "");
  }
}

TEST(CurlWebClient, OnlyWebAddressesAreFetched) {
  engine::curl_web_client client(local());
  // libcurl can itself read file URLs, so the client has to refuse the scheme. The refusal is
  // reported like other failures, through done() and error().
  auto r = client.get("file:///etc/hostname");
  r->send();
  ASSERT_TRUE(finish(*r));
  EXPECT_NE(r->error(), "");
}

TEST(OfflineWebClient, FailsAtOnce) {
  // No web client is set on this world, so the one it hands out fails inside send() and needs no
  // polling.
  engine::world w;
  auto r = engine::web_client_of(w).get("https://example.com");
  r->send();
  EXPECT_TRUE(r->done());
  EXPECT_EQ(r->error(), "offline");
}

}  // namespace
