// The libcurl backend: each request runs on its own detached worker, which
// shares only the request's state, so dropping a request never blocks.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/web.hpp"

namespace engine {

namespace {

// Shared by a request and its worker, so whichever lets go last frees it. The mutex guards the
// results while the worker writes them; max_header_bytes is set before the thread starts, and
// finished tells the reader that the results are complete.
struct transfer_state {
  std::mutex m;
  header_map headers;
  std::string error;
  std::size_t header_bytes = 0;
  std::size_t max_header_bytes = 0;
  bool headers_too_large = false;
  bool reached_body = false;
  std::atomic<bool> finished{false};
};

// libcurl calls this once per header line, status lines included; returning anything but n ends
// the transfer with an error.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* s = static_cast<transfer_state*>(user);
  const std::size_t n = size * count;
  std::lock_guard lock(s->m);
  // Counts raw bytes and is not reset by a new status line, so interim responses draw on the same
  // budget.
  s->header_bytes += n;
  if (s->header_bytes > s->max_header_bytes) {
    s->headers_too_large = true;
    return 0;  // aborts the transfer
  }
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    s->headers.clear();  // a new response (after an interim one) starts over
    return n;
  }
  const auto colon = line.find(':');
  // The blank line that ends the headers lands here too; returning n skips it and lets the
  // transfer go on.
  if (colon == std::string::npos || colon == 0) return n;
  std::string value = line.substr(colon + 1);
  const auto first = value.find_first_not_of(" \t");
  value = first == std::string::npos ? std::string() : value.substr(first);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  // emplace ignores a repeated name, which keeps the first occurrence.
  s->headers.emplace(lower_ascii(line.substr(0, colon)), std::move(value));
  return n;
}

// The headers are complete once the body starts; the body is not wanted.
std::size_t on_body(char*, std::size_t, std::size_t, void* user) {
  auto* s = static_cast<transfer_state*>(user);
  std::lock_guard lock(s->m);
  // Returning 0 makes libcurl stop with a write error; this flag lets run_transfer tell that
  // intended stop from a real failure.
  s->reached_body = true;
  return 0;
}

// Takes its arguments by value because the thread is detached and the request that started it may
// be gone.
void run_transfer(std::shared_ptr<transfer_state> s, std::string url, web_settings settings,
                  std::shared_ptr<std::atomic<int>> running) {
  std::string error;
  if (CURL* c = curl_easy_init()) {
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for timeouts, which do not mix with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.timeout.count()));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    if (!settings.no_proxy.empty()) curl_easy_setopt(c, CURLOPT_NOPROXY, settings.no_proxy.c_str());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, s.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, s.get());
    const CURLcode rc = curl_easy_perform(c);
    // This lock ends with the branch; the mutex is not recursive, so it must be free again before
    // the block below locks it.
    std::lock_guard lock(s->m);
    // Tested first because this abort also surfaces as a write error.
    if (s->headers_too_large)
      error = "response headers too large";
    else if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && s->reached_body))
      error = curl_easy_strerror(rc);
    curl_easy_cleanup(c);
  } else {
    error = "could not start a transfer";
  }
  {
    std::lock_guard lock(s->m);
    s->error = std::move(error);
    // A failed request exposes no headers, not even those that arrived before the failure.
    if (!s->error.empty()) s->headers.clear();
  }
  // Set after the results are stored; the release pairs with the acquire in done(), so a reader
  // that sees true also sees them.
  s->finished.store(true, std::memory_order_release);
  running->fetch_sub(1);
}

class curl_request : public web_request {
public:
  curl_request(std::string url, web_settings settings, std::shared_ptr<std::atomic<int>> running)
      : url_(std::move(url)), settings_(settings), running_(std::move(running)) {
    state_->max_header_bytes = settings.max_header_bytes;
  }
  void send() override {
    if (sent_) return;
    sent_ = true;
    // Counted before the thread exists, so the client's destructor cannot read 0 while a worker is
    // just starting.
    running_->fetch_add(1);
    std::thread(run_transfer, state_, url_, settings_, running_).detach();
  }
  // The first poll after the finish copies the results into the request. From then on headers()
  // can return a reference without holding the lock.
  bool done() const override {
    if (!state_->finished.load(std::memory_order_acquire)) return false;
    if (!copied_) {
      std::lock_guard lock(state_->m);
      headers_ = state_->headers;
      error_ = state_->error;
      copied_ = true;
    }
    return true;
  }
  std::string error() const override { return done() ? error_ : std::string("not finished"); }
  const header_map& headers() const override {
    // Polls so that a finished result is copied in; until then the map is empty.
    done();
    return headers_;
  }

private:
  std::string url_;
  web_settings settings_;
  std::shared_ptr<std::atomic<int>> running_;
  std::shared_ptr<transfer_state> state_ = std::make_shared<transfer_state>();
  bool sent_ = false;
  mutable bool copied_ = false;
  mutable header_map headers_;
  mutable std::string error_;
};

}  // namespace

curl_web_client::curl_web_client(web_settings s) : settings_(s) {
  // A local static runs the global setup once per process, however many clients are made.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

// Workers end within their timeout; waiting for them keeps a transfer from
// outliving the program's teardown.
curl_web_client::~curl_web_client() {
  // The extra second leaves a worker that has just timed out some room to store its result and
  // lower the count.
  const auto limit = std::chrono::steady_clock::now() + settings_.timeout + std::chrono::seconds(1);
  while (running_->load() > 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::unique_ptr<web_request> curl_web_client::get(const std::string& url) {
  return std::make_unique<curl_request>(url, settings_, running_);
}

}  // namespace engine
