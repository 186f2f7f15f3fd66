/*
 * Provides the parts of the web layer that need no network: header lookup, the choice of the
 * world's client, and clients that answer from memory. Their requests follow the same
 * send-then-poll interface as a real transfer, so callers need no special case.
 */
#include "engine/web.hpp"

#include <algorithm>
#include <cctype>

namespace engine {

std::string lower_ascii(std::string s) {
  // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
  // hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::optional<std::string> web_request::header(const std::string& name) const {
  const header_map& h = headers();
  auto it = h.find(lower_ascii(name));
  if (it == h.end()) return std::nullopt;
  return it->second;
}

web_client& web_client_of(world& w) {
  if (web_client* c = w.get_system<web_client>()) return *c;
  return w.add_system<offline_web_client>();
}

namespace {

// Done even before send(), so a caller sees the error on its first poll.
class finished_request : public web_request {
public:
  explicit finished_request(std::string error) : error_(std::move(error)) {}
  void send() override {}
  bool done() const override { return true; }
  std::string error() const override { return error_; }
  const header_map& headers() const override { return headers_; }

private:
  std::string error_;
  header_map headers_;
};

class scripted_request : public web_request {
public:
  explicit scripted_request(scripted_web_client::answer a) : answer_(std::move(a)) {
    header_map lowered;
    // Names that differ only in case collapse into one; emplace keeps the first in map order, so
    // "ETag" wins over "etag".
    for (auto& [k, v] : answer_.headers) lowered.emplace(lower_ascii(k), v);
    answer_.headers = std::move(lowered);
  }
  void send() override { sent_ = true; }
  // Polls before send() are not counted. With frames_to_finish at 3, the third poll after it is
  // the first to return true.
  bool done() const override { return sent_ && ++polls_ >= answer_.frames_to_finish; }
  std::string error() const override { return answer_.error; }
  const header_map& headers() const override { return answer_.headers; }

private:
  scripted_web_client::answer answer_;
  bool sent_ = false;
  mutable int polls_ = 0;
};

}  // namespace

std::unique_ptr<web_request> offline_web_client::get(const std::string&) {
  return std::make_unique<finished_request>("offline");
}

std::unique_ptr<web_request> scripted_web_client::get(const std::string& url) {
  requested.push_back(url);
  if (script.empty()) return std::make_unique<finished_request>("no scripted answer");
  answer a = std::move(script.front());
  script.pop_front();
  return std::make_unique<scripted_request>(std::move(a));
}

}  // namespace engine
