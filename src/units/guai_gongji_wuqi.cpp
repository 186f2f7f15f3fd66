#include "units/guai_gongji_wuqi.hpp"

void guai_gongji_wuqi::awake() { find_parts(); }

void guai_gongji_wuqi::find_parts() {
  cap = object().get_component<engine::capsule_collider>();
  ani = object().get_component<engine::state_machine>();
  anim = object().get_component<engine::clip_player>();
  // always from this object: a copy of a live weapon must not keep the
  // original's parts; shot points are children named for their field
  yuancheng_weizhi = object().find_child("yuancheng_weizhi");
  gongjiantou_weizhi = object().find_child("gongjiantou_weizhi");
}
