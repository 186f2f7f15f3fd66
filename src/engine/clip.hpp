// Clips as data, and the name-to-operation tables that clip events call.
//
// A clip is shared (std::shared_ptr<const clip>) by every template and copy
// that plays it, so clips are authored once by content and never copied.
#pragma once
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Calls the receiver's operation named `function` when the state's normalised
// time passes `time` (0 = start, 1 = end of the clip).
struct clip_event {
  float time = 0.0f;
  std::string function;
};

struct clip {
  std::string name;
  float length = 1.0f;  // seconds of clip time, at speed 1
  bool loop = false;
  std::vector<clip_event> events;  // any order; fired in time order
};

using clip_ptr = std::shared_ptr<const clip>;

inline clip_ptr make_clip(std::string name, float length, bool loop = false,
                          std::vector<clip_event> events = {}) {
  return std::make_shared<const clip>(clip{std::move(name), length, loop, std::move(events)});
}

// A clip entry of a list: the clip with the fade (a fraction of the clip's
// length) and the playback speed it is played with.
struct clip_transition {
  clip_ptr source;
  float fade = 0.25f;
  float speed = 1.0f;
};

// Headless, a body mask is only the names of the body parts a layer touches.
struct body_mask {
  std::string name;
  std::set<std::string> parts;
};

using body_mask_ptr = std::shared_ptr<const body_mask>;

// A component that takes clip events. Derive through event_receiver_of<T>.
class event_receiver {
public:
  virtual ~event_receiver() = default;
  // False when this receiver has no operation of that name.
  virtual bool receive_event(const std::string& function) = 0;
};

// Maps an event's function name to a member operation of T, exactly by name.
template <class T>
class event_table {
public:
  using operation = void (T::*)();

  event_table(std::initializer_list<std::pair<const char*, operation>> entries) {
    for (const auto& [name, op] : entries) ops_.emplace(name, op);
  }

  bool contains(std::string_view name) const { return ops_.find(name) != ops_.end(); }
  std::size_t size() const { return ops_.size(); }

  bool call(T& self, std::string_view name) const {
    auto it = ops_.find(name);
    if (it == ops_.end() || !it->second) return false;
    (self.*(it->second))();
    return true;
  }

private:
  std::map<std::string, operation, std::less<>> ops_;
};

// Gives T its receive_event from `static const event_table<T>& clip_events()`.
template <class T>
class event_receiver_of : public event_receiver {
public:
  bool receive_event(const std::string& function) override {
    return T::clip_events().call(static_cast<T&>(*this), function);
  }
};

}  // namespace engine
