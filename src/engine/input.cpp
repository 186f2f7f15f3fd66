#include "engine/input.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void input::hold(const std::string& key, bool down) {
  if (down)
    held_.insert(key);
  else
    held_.erase(key);
}

void input::set_axis(const std::string& axis, float raw) { raw_[axis] = std::clamp(raw, -1.0f, 1.0f); }

float input::get_axis(const std::string& axis) const {
  auto it = smooth_.find(axis);
  return it == smooth_.end() ? 0.0f : it->second;
}

float input::get_axis_raw(const std::string& axis) const {
  auto it = raw_.find(axis);
  return it == raw_.end() ? 0.0f : it->second;
}

void input::snapshot(float unscaled_dt) {
  pressed_ = std::move(queued_presses_);
  queued_presses_.clear();
  constexpr float speed = 3.0f;
  for (auto& [name, raw] : raw_) {
    float& s = smooth_[name];
    // moving against the current sign snaps through zero first
    if (raw != 0.0f && s != 0.0f && (raw > 0.0f) != (s > 0.0f)) s = 0.0f;
    float step = speed * unscaled_dt;
    if (std::abs(raw - s) <= step)
      s = raw;
    else
      s += raw > s ? step : -step;
  }
}

}  // namespace engine
