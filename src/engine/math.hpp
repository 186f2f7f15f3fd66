// The one place that fixes the space conventions the game's formulas assume:
// left-handed, +x right, +y up, +z forward; a positive yaw (degrees) turns +z
// toward +x. Euler angles apply z, then x, then y (yaw last).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

inline constexpr vec3 vec_up{0.0f, 1.0f, 0.0f};
inline constexpr vec3 vec_right{1.0f, 0.0f, 0.0f};
inline constexpr vec3 vec_forward{0.0f, 0.0f, 1.0f};

inline quat identity_rotation() { return quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation from Euler angles in degrees (pitch x, yaw y, roll z).
inline quat euler(float x_deg, float y_deg, float z_deg) {
  quat qy = glm::angleAxis(glm::radians(y_deg), vec_up);
  quat qx = glm::angleAxis(glm::radians(x_deg), vec_right);
  quat qz = glm::angleAxis(glm::radians(z_deg), vec_forward);
  return qy * qx * qz;
}
inline quat euler(const vec3& deg) { return euler(deg.x, deg.y, deg.z); }

inline vec3 forward_of(const quat& q) { return q * vec_forward; }
inline vec3 right_of(const quat& q) { return q * vec_right; }
inline vec3 up_of(const quat& q) { return q * vec_up; }

// Euler angles in degrees, each in [0, 360), inverse of euler().
vec3 euler_angles(const quat& q);

// Rotation whose forward is `dir` and whose up is as close to `up` as possible.
// A zero direction gives no rotation.
quat look_rotation(const vec3& dir, const vec3& up = vec_up);

// Yaw in degrees of a horizontal direction (0 along +z, 90 along +x).
inline float yaw_of(const vec3& dir) { return glm::degrees(std::atan2(dir.x, dir.z)); }

}  // namespace engine
