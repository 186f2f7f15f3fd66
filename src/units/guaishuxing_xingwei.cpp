// Unit behaviour: what the per-frame work owns that knock-back calls. The
// behaviour work fills in the rest.
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"

void guaishuxing::dead_donghua(float tuili) {
  if (!tuituita_bool) buwawa_time = tuili / 2500.0f * 0.5f;
  buwawa_time0 = world().time();
  if (dangqian_shengmingzhi <= 0.0f) buwawa_time = 100.0f;
  if (engine::nav_agent* a = ai.get()) a->can_move = false;
  tuituita_bool = true;
  isGrounded = false;
  _jiguang_jieshu();
}
