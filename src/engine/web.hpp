// Plain web GET requests, sent on a worker and polled from the main thread.
//
// A request is made by the world's web client, sent once, then polled with
// done() until it finishes. Every request has a timeout. Header names match
// regardless of case. The body is not kept: the game only reads headers.
//
// The world has no network unless one is installed: the default client fails
// every request at once with "offline", so tests never reach the network.
#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/world.hpp"

namespace engine {

struct web_settings {
  std::chrono::milliseconds timeout{10000};  // whole request, connect included
  std::size_t max_header_bytes = 16 * 1024;  // all headers together
  // Hosts reached without the environment's proxy (curl's NOPROXY list).
  std::string no_proxy;
};

// Lower-cased header name -> value as sent, first occurrence kept.
using header_map = std::map<std::string, std::string>;

class web_request {
public:
  virtual ~web_request() = default;
  virtual void send() = 0;
  virtual bool done() const = 0;
  // Empty when the request succeeded (any HTTP status counts as an answer).
  virtual std::string error() const = 0;
  // The header's value by name, case-insensitive; none when absent.
  std::optional<std::string> header(const std::string& name) const;
  virtual const header_map& headers() const = 0;
};

class web_client : public system {
public:
  virtual std::unique_ptr<web_request> get(const std::string& url) = 0;
};

// The world's web client; an offline one unless another was installed.
web_client& web_client_of(world& w);

std::string lower_ascii(std::string s);

// Fails every request with "offline".
class offline_web_client : public web_client {
public:
  std::unique_ptr<web_request> get(const std::string& url) override;
};

// libcurl on one worker thread per request; only http and https, no
// redirects. Destroying the client waits (at most the timeout) for workers.
class curl_web_client : public web_client {
public:
  explicit curl_web_client(web_settings s = {});
  ~curl_web_client() override;
  std::unique_ptr<web_request> get(const std::string& url) override;

private:
  web_settings settings_;
  std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
};

// Tests: answers scripted in order; each finishes `frames_to_finish` polls of
// done() after it was sent.
class scripted_web_client : public web_client {
public:
  struct answer {
    std::string error;  // empty: success
    header_map headers;  // names in any case
    int frames_to_finish = 1;
  };
  std::deque<answer> script;
  std::vector<std::string> requested;  // every url sent, in order
  std::unique_ptr<web_request> get(const std::string& url) override;
};

}  // namespace engine
