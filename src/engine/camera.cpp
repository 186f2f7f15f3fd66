/*
 * Follow cameras and confiners enter a per-world rig when they are enabled, and the brain reads
 * that rig in late_update. The first brain to run in a frame moves each live camera: follow
 * target, then confiners, then look-at. Every brain then picks the best live camera and copies its
 * transform. Projection between world and screen stands apart from this and depends on the
 * camera's transform, its lens fields and the screen size.
 */
#include "engine/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/world.hpp"

namespace engine {

namespace {

// The follow cameras and confiners of one world, so the brain need not
// search the scene every frame.
class camera_rig final : public system {
public:
  std::vector<ref<follow_camera>> cameras;
  std::vector<ref<camera_confiner>> confiners;
  std::uint64_t activations = 0;
  // Starts at the largest value so that frame 0 also counts as not yet moved.
  std::uint64_t moved_frame = ~std::uint64_t{0};

  static camera_rig& of(engine::world& w) {
    if (auto* r = w.get_system<camera_rig>()) return *r;
    return w.add_system<camera_rig>();
  }
};

template <class T>
void keep(std::vector<ref<T>>& list, T* c) {
  // Dead refs are swept out on each registration, and the search below stops a component that is
  // enabled again from being listed twice.
  list.erase(std::remove_if(list.begin(), list.end(), [](const ref<T>& r) { return !r; }), list.end());
  ref<T> r(c);
  if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct view {
  float width, height, focal;
};

view view_of(const camera& c) {
  const screen& s = c.world().screen();
  view v{static_cast<float>(std::max(1, s.width)), static_cast<float>(std::max(1, s.height)), 1.0f};
  // focal is pixels per world unit, at depth 1 for perspective and at any depth for orthographic.
  // On a screen 1080 high, size 5 gives 540 / 5 = 108, and a 60 degree view gives 540 / tan(30°),
  // about 935.
  if (c.orthographic) {
    v.focal = v.height * 0.5f / std::max(std::abs(c.orthographic_size), 1e-6f);
  } else {
    float fov = std::clamp(c.field_of_view, 0.01f, 179.0f);
    v.focal = v.height * 0.5f / std::tan(glm::radians(fov) * 0.5f);
  }
  return v;
}

}  // namespace

// ---------------------------------------------------------------- camera

vec3 camera::world_to_screen(const vec3& p) const {
  const game_object& o = object();
  vec3 local = glm::inverse(o.rotation()) * (p - o.position());
  view v = view_of(*this);
  float scale = v.focal;
  if (!orthographic) {
    if (std::abs(local.z) < 1e-6f) return {v.width * 0.5f, v.height * 0.5f, local.z};
    // A point behind the camera has a negative z, which mirrors x and y about the centre; callers
    // must check the returned z.
    scale = v.focal / local.z;
  }
  return {v.width * 0.5f + local.x * scale, v.height * 0.5f + local.y * scale, local.z};
}

vec3 camera::screen_to_world(const vec2& sp, float depth) const {
  const game_object& o = object();
  view v = view_of(*this);
  // Undoes the scale of world_to_screen. In perspective, depth 0 brings every pixel back to the
  // camera's own position.
  float scale = orthographic ? 1.0f / v.focal : depth / v.focal;
  vec3 local{(sp.x - v.width * 0.5f) * scale, (sp.y - v.height * 0.5f) * scale, depth};
  return o.position() + o.rotation() * local;
}

// ---------------------------------------------------------------- shakes

void impulse_source::generate_impulse(const vec3& velocity) { fired.push_back({velocity * force, world().time()}); }

// ---------------------------------------------------------------- follow cameras

void follow_camera::on_enable() {
  camera_rig& rig = camera_rig::of(world());
  // Each enabling takes a higher number, so a camera that is switched off and on again wins ties
  // in late_update.
  live_since_ = ++rig.activations;
  keep(rig.cameras, this);
}

void camera_confiner::on_enable() { keep(camera_rig::of(world()).confiners, this); }

vec3 camera_confiner::confine(const vec3& p) const {
  const collider* c = bounding_shape.get();
  if (!c) return p;
  if (const auto* box = dynamic_cast<const box_collider*>(c)) {
    const game_object& o = box->object();
    vec3 local = o.inverse_transform_point(p);
    // A non-finite result in the box's frame falls through to the world bounds below.
    if (finite(local)) {
      // A negative size becomes zero here, because std::clamp needs its low end to be no greater
      // than its high end.
      vec3 half = glm::max(box->size, vec3(0.0f)) * 0.5f;
      local.x = std::clamp(local.x, box->center.x - half.x, box->center.x + half.x);
      local.z = std::clamp(local.z, box->center.z - half.z, box->center.z + half.z);
      vec3 out = o.transform_point(local);
      if (finite(out)) return out;
    }
  }
  engine::bounds b = c->bounds();
  vec3 lo = b.min(), hi = b.max();
  if (!finite(lo) || !finite(hi)) return p;
  return {std::clamp(p.x, lo.x, std::max(lo.x, hi.x)), p.y, std::clamp(p.z, lo.z, std::max(lo.z, hi.z))};
}

namespace {

void move_camera(follow_camera& cam, const std::vector<ref<camera_confiner>>& confiners, float dt,
                 slot_id& followed) {
  game_object& o = cam.object();
  vec3 pos = o.position();
  if (game_object* target = cam.follow.get()) {
    vec3 desired = target->position() + cam.offset;
    if (finite(desired)) {
      // The target's id is compared, not its position, so a target that jumps is still followed
      // with damping while a new one is joined at once.
      bool fresh = !(followed == target->id());
      if (fresh || !(cam.damping > 0.0f)) {
        pos = desired;
      } else if (dt > 0.0f) {
        // ln(100): 1 % of the gap is left after `damping` seconds
        float k = 1.0f - std::exp(-4.6051702f * dt / cam.damping);
        // With damping 1 and dt 0.5, k is 1 - exp(-2.3026) = 0.9, so a gap of 10 shrinks to 1. Two
        // steps of 0.25 leave the same gap, which makes the motion independent of frame rate for a
        // still target.
        pos += (desired - pos) * k;
      }
      followed = target->id();
    }
  } else {
    // Forgetting the target means that the same one, set again after a move without it, is snapped
    // to.
    followed = {};
  }
  // Confiners run after damping and each takes the previous one's result, so where they disagree
  // the last in the list decides. The confined position is stored, and the next frame's gap is
  // measured from it.
  for (const auto& cr : confiners) {
    camera_confiner* c = cr.get();
    if (!c || !c->is_active_and_enabled()) continue;
    if (c->confined && c->confined.get() != &cam) continue;
    pos = c->confine(pos);
  }
  if (pos != o.position()) o.set_position(pos);
  if (game_object* look = cam.look_at.get()) {
    vec3 dir = look->position() - pos;
    // The direction starts from the confined position. Closer than about 1e-6 units there is no
    // usable direction, so the rotation stays.
    if (finite(dir) && glm::dot(dir, dir) > 1e-12f) o.set_rotation(look_rotation(dir));
  }
}

}  // namespace

void camera_brain::late_update() {
  engine::world& w = world();
  camera_rig& rig = camera_rig::of(w);
  auto& cams = rig.cameras;
  cams.erase(std::remove_if(cams.begin(), cams.end(), [](const ref<follow_camera>& r) { return !r; }), cams.end());
  // several brains share one move per frame
  if (rig.moved_frame != w.frame_count()) {
    rig.moved_frame = w.frame_count();
    // Looping over a copy keeps the iteration valid if the rig's list changes during the moves.
    for (const auto& r : std::vector<ref<follow_camera>>(cams))
      if (follow_camera* c = r.get(); c && c->is_live()) move_camera(*c, rig.confiners, w.delta_time(), c->followed_);
  }
  follow_camera* best = nullptr;
  for (const auto& r : cams) {
    follow_camera* c = r.get();
    if (!c || !c->is_live()) continue;
    // Of two cameras at priority 10 with live_since_ 3 and 7, the second wins.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->live_since_ > best->live_since_))
      best = c;
  }
  live = best;
  // With no live camera, the main camera stays where it is.
  if (!best) return;
  game_object& me = object();
  const game_object& src = best->object();
  if (&src == &me) return;
  me.set_position(src.position());
  me.set_rotation(src.rotation());
}

}  // namespace engine

namespace engine {

// ---------------------------------------------------------------- screen effects

post_effect* post_process_profile::find(const std::string& name) {
  for (post_effect& e : effects)
    if (e.name == name) return &e;
  return nullptr;
}

post_effect& post_process_profile::get_or_add(const std::string& name) {
  if (post_effect* e = find(name)) return *e;
  // Growing the vector can move its elements, so pointers and references from earlier find or
  // get_or_add calls may dangle after this.
  effects.push_back(post_effect{name});
  return effects.back();
}

post_process_profile& post_process_volume::profile_or_new() {
  if (!profile) profile = std::make_shared<post_process_profile>();
  return *profile;
}

}  // namespace engine
