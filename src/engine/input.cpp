/*
 * Turns held keys, queued presses and injected axis values into the state read during a frame.
 * snapshot() brings the queued presses into view and recomputes the raw and smoothed value of each
 * bound or injected axis, so axis reads stay fixed until the next snapshot, whereas hold() shows
 * through get_key at once.
 */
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

void input::set_axis(const std::string& axis, float raw) {
  raw_[axis] = std::isfinite(raw) ? std::clamp(raw, -1.0f, 1.0f) : 0.0f;
}

void input::bind_axis(const std::string& axis, const std::string& negative, const std::string& positive) {
  bindings_[axis].push_back({negative, positive});
}

float input::get_axis(const std::string& axis) const {
  auto it = smooth_.find(axis);
  return it == smooth_.end() ? 0.0f : it->second;
}

float input::get_axis_raw(const std::string& axis) const {
  auto it = raw_now_.find(axis);
  return it == raw_now_.end() ? 0.0f : it->second;
}

float input::raw_from(const std::string& axis) const {
  float keys = 0.0f;
  bool any = false;
  if (auto b = bindings_.find(axis); b != bindings_.end()) {
    for (const key_pair& k : b->second) {
      bool neg = held_.count(k.negative) != 0;
      bool pos = held_.count(k.positive) != 0;
      any = any || neg || pos;
      keys += (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    }
  }
  // Opposite keys held together give 0 and still override the injected value. Two bound keys
  // pulling the same way sum to 2 and are clamped to 1.
  if (any) return std::clamp(keys, -1.0f, 1.0f);
  auto it = raw_.find(axis);
  return it == raw_.end() ? 0.0f : it->second;
}

void input::snapshot(float unscaled_dt) {
  pressed_ = std::move(queued_presses_);
  queued_presses_.clear();
  std::set<std::string> axes;
  for (const auto& [name, v] : raw_) axes.insert(name);
  for (const auto& [name, v] : bindings_) axes.insert(name);
  constexpr float speed = 3.0f;
  for (const std::string& name : axes) {
    float raw = raw_from(name);
    raw_now_[name] = raw;
    float& s = smooth_[name];
    // moving against the current sign snaps through zero first
    if (raw != 0.0f && s != 0.0f && (raw > 0.0f) != (s > 0.0f)) s = 0.0f;
    // With a frame of 0.1 s the step is 0.3, so going from 0 to 1 reads 0.3, 0.6, 0.9, 1. Landing
    // on raw when it is within one step prevents overshooting.
    float step = speed * unscaled_dt;
    if (std::abs(raw - s) <= step)
      s = raw;
    else
      s += raw > s ? step : -step;
  }
}

}  // namespace engine
