#include "units/guai_gongji_wuqi.hpp"

void guai_gongji_wuqi::awake() {
  // parts live on the weapon's own object; a copied template finds its own
  cap = object().get_component<engine::capsule_collider>();
  ani = object().get_component<engine::state_machine>();
  anim = object().get_component<engine::clip_player>();
  // shot points are children named for their field (a template cannot hold
  // handles into its own hierarchy)
  if (!yuancheng_weizhi) yuancheng_weizhi = object().find_child("yuancheng_weizhi");
  if (!gongjiantou_weizhi) gongjiantou_weizhi = object().find_child("gongjiantou_weizhi");
}
