#include "engine/math.hpp"

#include <cmath>

namespace engine {
namespace {
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

vec3 euler_angles(const quat& qin) {
  quat q = glm::normalize(qin);
  vec3 f = q * vec_forward;
  vec3 u = q * vec_up;
  // pitch from the forward's height, yaw from its ground direction
  float pitch = glm::degrees(std::asin(glm::clamp(-f.y, -1.0f, 1.0f)));
  float yaw;
  float roll;
  if (std::abs(f.y) < 0.9999f) {
    yaw = glm::degrees(std::atan2(f.x, f.z));
    quat no_roll = euler(pitch, yaw, 0.0f);
    vec3 u0 = no_roll * vec_up;
    vec3 r0 = no_roll * vec_right;
    roll = glm::degrees(std::atan2(-glm::dot(u, r0), glm::dot(u, u0)));
  } else {
    // looking straight up or down: fold roll into yaw
    vec3 r = q * vec_right;
    yaw = glm::degrees(std::atan2(-r.z, r.x));
    roll = 0.0f;
  }
  return {wrap360(pitch), wrap360(yaw), wrap360(roll)};
}

quat look_rotation(const vec3& dir, const vec3& up) {
  float len = glm::length(dir);
  if (len < 1e-6f) return identity_rotation();
  vec3 f = dir / len;
  vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(vec_forward, f);
  if (glm::length(r) < 1e-6f) r = vec_right;
  r = glm::normalize(r);
  vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
