// Combat geometry: side masks, line of sight, box and sector tests, visible
// candidates, bearings, and conversions between world and screen.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "interface/ui_kongzhi.hpp"
#include "units/guaishuxing.hpp"

// ---------------------------------------------------------------- sides and masks

int jingtougenzong::diwo_layer(int layer, int /*diwo*/) const {
  // Only the layer decides: the monster weapon layer looks for the player mask and any other layer
  // for the monster mask. The second argument has no effect.
  return layer == lay_int_guai_wuqi ? lay_play : lay_guai;
}

int jingtougenzong::diwo_huhuan(int num, int guanxi) {
  // Sides are exchanged only for relation 1, where 0 becomes 1 and both 1 and 2 become 0. The
  // exchange is therefore not reversible for 2.
  if (guanxi != 1) return num;
  switch (num) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 0;
    default: return num;
  }
}

int jingtougenzong::wuqi_lay(int num) { return num == lay_int_guai_wuqi ? 0 : 1; }

// ---------------------------------------------------------------- lines, boxes, sectors

bool jingtougenzong::shexian_zhuangqiang(glm::vec3 yuandian, glm::vec3 fangxiang) const {
  glm::vec3 d = fangxiang - yuandian;
  float len = glm::length(d);
  // two points in one place have nothing between them
  if (!(len > 0.0f)) return true;
  // The direction is divided by its length and the ray ends at the second point, so a wall behind
  // that point does not block the view.
  auto hit = engine::physics::of(world()).ray_cast(yuandian, d / len, len, lay_weiqiang_zhuangshi);
  return !hit.has_value();
}

bool jingtougenzong::fanwei_jiance_bool(glm::vec3 weizhi1, glm::vec3 weizhi2, glm::vec3 pianyi) {
  // The offsets are half sizes and the comparison is strict: with an offset of 2, a distance of
  // exactly 2 on that axis is outside.
  glm::vec3 d = glm::abs(weizhi1 - weizhi2);
  return d.x < pianyi.x && d.y < pianyi.y && d.z < pianyi.z;
}

bool jingtougenzong::shanxing_fanweijiance(glm::vec3 Target, glm::vec3 yuandian, glm::vec3 yuandian_forward,
                                           float zuidajuli, float zuidajiajiao) {
  // The range is measured in all three dimensions, but the angle below only on the ground plane,
  // so height can put a target out of reach yet never out of the sector.
  if (!(glm::distance(Target, yuandian) < zuidajuli)) return false;
  glm::vec2 to(Target.x - yuandian.x, Target.z - yuandian.z);
  glm::vec2 fwd(yuandian_forward.x, yuandian_forward.z);
  float angle = 0.0f;
  float lengths = glm::length(to) * glm::length(fwd);
  // Rounding can push the cosine slightly past 1, where acos gives no number; the clamp prevents
  // that. If either vector has no length on the ground, the angle stays 0 and the target counts as
  // straight ahead.
  if (lengths > 0.0f) angle = glm::degrees(std::acos(std::clamp(glm::dot(to, fwd) / lengths, -1.0f, 1.0f)));
  // The limit is the full opening of the sector, so 90 accepts 45 degrees to each side.
  return angle <= zuidajiajiao * 0.5f;
}

// ---------------------------------------------------------------- candidates

std::vector<juli_game> jingtougenzong::geshandaniu_game(const std::vector<engine::collider*>& phy,
                                                        glm::vec3 weizhi) const {
  std::vector<juli_game> out;
  std::vector<const engine::collider*> taken;
  // The walk goes backwards, so of equally distant colliders the one later in the input comes
  // first in the result. A collider listed twice is taken once.
  for (auto it = phy.rbegin(); it != phy.rend(); ++it) {
    engine::collider* c = *it;
    if (!c || std::find(taken.begin(), taken.end(), c) != taken.end()) continue;
    taken.push_back(c);
    // Distance and line of sight use the centre of the collider's bounds, since an object's own
    // position may lie at its feet.
    glm::vec3 centre = c->bounds().center;
    if (!shexian_zhuangqiang(centre, weizhi)) continue;
    juli_game g;
    g.col = c;
    g.juli = glm::distance(centre, weizhi);
    g.mubiao = &c->object();
    out.push_back(g);
  }
  // neighbours swap only when the first is strictly farther, so ties keep their order
  std::stable_sort(out.begin(), out.end(), [](const juli_game& a, const juli_game& b) { return a.juli < b.juli; });
  return out;
}

// ---------------------------------------------------------------- bearings and vectors

glm::vec3 jingtougenzong::quxian_jiaodu_sheji_new(glm::vec3 yuandian, float jiaodu, glm::vec3 gongji_weizhi,
                                                  float juli) {
  // The bearing is measured from the x axis towards z. From the origin to (10, 0, 0), with 90
  // degrees added and a length of 50, the result is about (0, 0, 50). Its height is always 0, so
  // callers that need one set it themselves.
  float bearing =
      glm::radians(glm::degrees(std::atan2(gongji_weizhi.z - yuandian.z, gongji_weizhi.x - yuandian.x)) + jiaodu);
  return {yuandian.x + std::cos(bearing) * juli, 0.0f, yuandian.z + std::sin(bearing) * juli};
}

glm::vec2 jingtougenzong::quxian_jiaodu_sheji_new(glm::vec2 yuandian, float jiaodu, glm::vec2 gongji_weizhi,
                                                  float juli) {
  float bearing =
      glm::radians(glm::degrees(std::atan2(gongji_weizhi.y - yuandian.y, gongji_weizhi.x - yuandian.x)) + jiaodu);
  return {yuandian.x + std::cos(bearing) * juli, yuandian.y + std::sin(bearing) * juli};
}

glm::vec3 jingtougenzong::direction_cap(int num) {
  switch (num) {
    case 1: return {0.0f, 1.0f, 0.0f};
    case 2: return {0.0f, 0.0f, 1.0f};
    default: return {1.0f, 0.0f, 0.0f};
  }
}

// Returns the smallest level whose triangular number reaches num: 4 gives 3, because level 2 ends
// at 3 and level 3 at 6. Zero and negative numbers give 0.
int jingtougenzong::lianxu_shuzhi(int num) {
  for (int i = 0; i <= 99; ++i)
    if (num <= i * (i + 1) / 2) return i;
  // past the last level the level stays the last one
  return 99;
}

glm::vec2 jingtougenzong::GetCirclePoint(float m_Radius, float radin) {
  return {std::cos(radin) * m_Radius, std::sin(radin) * m_Radius};
}

float jingtougenzong::GetRandomValue(float min, float max) {
  // The object's own generator is used if one is set, which lets its draws follow a separate
  // sequence from the global one.
  float v = random ? random->value() : engine::global_random().value();
  return min + (max - min) * v;
}

float jingtougenzong::Angle_360(glm::vec3 from_, glm::vec3 to_) {
  float angle = 0.0f;
  float lengths = glm::length(from_) * glm::length(to_);
  if (!(lengths < 1e-15f)) angle = glm::degrees(std::acos(std::clamp(glm::dot(from_, to_) / lengths, -1.0f, 1.0f)));
  // The sign of the cross product's z part tells the turning direction in the xy plane: a quarter
  // turn anticlockwise gives 90 and clockwise 270. Equal directions have a cross product of 0 and
  // so give 360.
  return from_.x * to_.y - from_.y * to_.x > 0.0f ? angle : 360.0f - angle;
}

glm::vec3 jingtougenzong::fanshe_zidan(glm::vec3 xianzai, glm::vec3 yuanshi, glm::vec3 chudian) {
  glm::vec3 d = xianzai - yuanshi;
  float len = glm::length(d);
  d = len > 1e-5f ? d / len : glm::vec3(0.0f);
  // This mirrors the direction of travel at the surface, which needs chudian to be a normal of
  // length 1. Moving along (0.6, -0.8, 0) onto (0, 1, 0) gives (0.6, 0.8, 0). A projectile that
  // has not moved yields a zero vector.
  return d - 2.0f * glm::dot(d, chudian) * chudian;
}

glm::vec3 jingtougenzong::changfangxing_suijidian(const engine::bounds& bounds_) {
  // an axis narrower than 2 has no whole offset to draw: it keeps the centre
  auto axis = [](float centre, float extent) {
    // The offset stays at least one unit inside the edge: an extent of 5.5 gives n = 4.
    int n = static_cast<int>(std::floor(extent)) - 1;
    if (n <= 0) return centre;
    return centre + static_cast<float>(engine::global_random().range(-n, n));
  };
  return {axis(bounds_.center.x, bounds_.extents.x), 0.0f, axis(bounds_.center.z, bounds_.extents.z)};
}

float jingtougenzong::cap_fangxiang(const engine::capsule_collider* capp) {
  // Without a capsule the reach is 0, so lizi_chusheng_weizhi then adds no forward offset.
  if (!capp) return 0.0f;
  engine::bounds b = capp->bounds();
  return capp->direction == 2 ? b.extents.z : b.extents.x;
}

glm::vec3 jingtougenzong::lizi_chusheng_weizhi(const guaishuxing& guai) {
  const engine::collider* c = guai.col.get();
  engine::bounds b = c ? c->bounds() : engine::bounds{guai.object().position(), glm::vec3(0.0f)};
  float reach = cap_fangxiang(guai.capp.get());
  // The point lies 0.3 above the bottom of the bounds and a little ahead of the centre. With
  // centre height 1 and half height 1 it is at height 0.3. A unit without a collider gets 0.3
  // above its own position.
  return b.center + guai.object().forward() * (0.4f * reach) - glm::vec3(0.0f, b.extents.y - 0.3f, 0.0f);
}

// ---------------------------------------------------------------- screen and world

namespace {

// A perspective camera over the whole screen: the camera object's transform,
// its vertical field of view and the screen's aspect.
struct view {
  glm::vec3 position;
  glm::quat rotation;
  float tan_half;
  float aspect;
  float width;
  float height;
};

std::optional<view> view_of(const engine::camera* cam) {
  if (!cam) return std::nullopt;
  const engine::screen& s = cam->world().screen();
  // A screen reported with size 0 counts as one pixel, which keeps the aspect and the later
  // divisions finite.
  float w = static_cast<float>(std::max(1, s.width));
  float h = static_cast<float>(std::max(1, s.height));
  return view{cam->object().position(), cam->object().rotation(),
              std::tan(glm::radians(cam->field_of_view) * 0.5f), w / h, w, h};
}

glm::vec3 to_screen(const view& v, glm::vec3 p) {
  // The inverse rotation brings the point into camera space, where z is the depth ahead. Dividing
  // by it gives coordinates from -1 to 1 across the visible area.
  glm::vec3 local = glm::inverse(v.rotation) * (p - v.position);
  // A point level with the camera has no projection, so the screen centre stands in for it with
  // depth 0.
  if (local.z == 0.0f) return {v.width * 0.5f, v.height * 0.5f, 0.0f};
  float nx = local.x / (local.z * v.tan_half * v.aspect);
  float ny = local.y / (local.z * v.tan_half);
  return {(nx + 1.0f) * 0.5f * v.width, (ny + 1.0f) * 0.5f * v.height, local.z};
}

// The ray from the camera through a screen point; straight ahead from the
// point itself for an overlay canvas (no camera).
void screen_ray(const std::optional<view>& v, glm::vec2 s, glm::vec3& origin, glm::vec3& dir) {
  if (!v) {
    origin = glm::vec3(s.x, s.y, -100.0f);
    dir = glm::vec3(0.0f, 0.0f, 1.0f);
    return;
  }
  float nx = s.x / v->width * 2.0f - 1.0f;
  float ny = s.y / v->height * 2.0f - 1.0f;
  // This undoes to_screen for depth 1. At three quarters of the width nx is 0.5, halfway from the
  // centre to the right edge.
  glm::vec3 local(nx * v->tan_half * v->aspect, ny * v->tan_half, 1.0f);
  origin = v->position;
  dir = glm::normalize(v->rotation * local);
}

// Where the ray meets the rectangle's plane; the rectangle's own point when
// the ray runs along the plane.
glm::vec3 on_rect_plane(const engine::game_object& rt, const std::optional<view>& v, glm::vec2 s) {
  glm::vec3 origin, dir;
  screen_ray(v, s, origin, dir);
  glm::vec3 normal = rt.forward();
  float denom = glm::dot(dir, normal);
  if (std::abs(denom) < 1e-6f) return rt.position();
  // The distance may be negative when the plane lies behind the origin; the point is still on the
  // plane.
  float t = glm::dot(rt.position() - origin, normal) / denom;
  return origin + dir * t;
}

const engine::camera* main_camera() {
  const jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->zhucam.get() : nullptr;
}

const engine::camera* ui_camera() {
  const ui_kongzhi* ui = ui_kongzhi::jing.get();
  return ui ? ui->UICamera.get() : nullptr;
}

}  // namespace

glm::vec2 jingtougenzong::WorldPointToScreenPoint(glm::vec3 worldPoint) {
  auto v = view_of(main_camera());
  if (!v) {
    engine::log_warn("WorldPointToScreenPoint: no main camera");
    return {worldPoint.x, worldPoint.y};
  }
  glm::vec3 s = to_screen(*v, worldPoint);
  return {s.x, s.y};
}

glm::vec3 jingtougenzong::ScreenPointToWorldPoint(glm::vec2 screenPoint, float planeZ) {
  auto v = view_of(main_camera());
  if (!v) {
    engine::log_warn("ScreenPointToWorldPoint: no main camera");
    return {screenPoint.x, screenPoint.y, planeZ};
  }
  float nx = screenPoint.x / v->width * 2.0f - 1.0f;
  float ny = screenPoint.y / v->height * 2.0f - 1.0f;
  // planeZ is the depth along the camera's view and not a world z. Given the depth to_screen
  // computed for a point, this leads back to that point.
  glm::vec3 local(nx * v->tan_half * v->aspect * planeZ, ny * v->tan_half * planeZ, planeZ);
  return v->position + v->rotation * local;
}

glm::vec2 jingtougenzong::UIPointToScreenPoint(glm::vec3 worldPoint) {
  auto v = view_of(ui_camera());
  // Without an interface camera the canvas is an overlay whose world units already are screen
  // pixels, so the point passes unchanged and without a warning.
  if (!v) return {worldPoint.x, worldPoint.y};
  glm::vec3 s = to_screen(*v, worldPoint);
  return {s.x, s.y};
}

glm::vec3 jingtougenzong::ScreenPointToUIPoint(const engine::game_object& rt, glm::vec2 screenPoint) {
  return on_rect_plane(rt, view_of(ui_camera()), screenPoint);
}

glm::vec2 jingtougenzong::ScreenPointToUILocalPoint(const engine::game_object& parentRT, glm::vec2 screenPoint) {
  // The hit lies in the parent's own plane, where local z is 0, so leaving it out loses nothing.
  glm::vec3 local = parentRT.inverse_transform_point(on_rect_plane(parentRT, view_of(ui_camera()), screenPoint));
  return {local.x, local.y};
}
