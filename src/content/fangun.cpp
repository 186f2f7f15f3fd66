// Dodge-roll objects: the hero's roll hitbox (general 54), the shield orb
// (general 57), the heal pickup (attack 44) and the time-stop field (attack 45).
#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/collider.hpp"
#include "engine/particles.hpp"
#include "engine/rigid_body.hpp"
#include "engine/trails.hpp"
#include "units/daoju_shuxing.hpp"
#include "units/lingyu_shuxing.hpp"
#include "units/zidan_fantan.hpp"

namespace content {

namespace {

using J = jingtougenzong;

constexpr int heal_row = 117;

// Grows the list only when the index lies past its end, so slots can be filled in any order: index
// 45 in a list of 45 entries resizes it to 46. Skipped slots stay default-made, and a second call
// for the same index replaces the first template.
void put(template_list& list, std::size_t index, engine::game_object& tpl) {
  if (list.size() <= index) list.resize(index + 1);
  list[index] = &tpl;
}

// Projectiles ignore anything tagged "fantan", so the roll's objects never stop a shot.
engine::game_object& roll_object(engine::world& w, const std::string& name) {
  auto& o = w.create_template(name);
  o.layer = J::lay_int_fantan;
  o.tag = "fantan";
  return o;
}

// Starts silent by default; a caller whose effect should show from the moment of creation switches
// play_on_awake on through the returned reference.
engine::particle_system& sparkle(engine::game_object& o, float seconds, bool looping) {
  auto& p = o.add_component<engine::particle_system>();
  p.duration = seconds;
  p.start_lifetime = 0.3f;
  p.looping = looping;
  p.play_on_awake = false;
  return p;
}

engine::game_object& hitbox(engine::world& w) {
  auto& o = roll_object(w, "fangun_pengzhuang");
  auto& c = o.add_component<engine::capsule_collider>();
  c.center = engine::vec3(0.0f, 1.0f, 0.0f);
  c.radius = 0.8f;
  c.height = 2.0f;
  c.is_trigger = true;
  c.set_enabled(false);  // on only while a roll lasts
  auto& trail = o.add_component<engine::trail_renderer>();
  // Zero time and zero alpha keep the trail invisible as built.
  trail.time = 0.0f;
  trail.start_color = trail.end_color = engine::vec4(1.0f, 1.0f, 1.0f, 0.0f);
  sparkle(o, 0.6f, false);
  o.add_component<zidan_fantan>();
  return o;
}

engine::game_object& shield_orb(engine::world& w) {
  auto& o = roll_object(w, "huzhao_qiu");
  auto& c = o.add_component<engine::capsule_collider>();
  c.center = engine::vec3(0.0f, 1.0f, 0.0f);
  c.radius = 0.4f;
  // Twice the radius, so the capsule has no straight middle and acts as a sphere one unit above
  // the origin.
  c.height = 0.8f;
  c.is_trigger = true;
  c.set_enabled(false);
  auto& body = o.add_component<engine::rigid_body>();
  // Kinematic, so forces and gravity do not move the orb; its position has to be set from code.
  body.is_kinematic = true;
  body.use_gravity = false;
  body.freeze_rotation = true;
  sparkle(o, 0.4f, true);
  // The roll hitbox carries the same component with this field left at its default, so this value
  // is what tells the two apart.
  o.add_component<zidan_fantan>().fenshen_yicixing = zidan_fantan::kind_orb;
  return o;
}

engine::game_object& heal_pickup(engine::world& w) {
  // Made without roll_object, so it has its own layer and no "fantan" tag. Its trigger is live
  // from the start, unlike those of the hitbox and the orb.
  auto& o = w.create_template("zhiliao_daoju");
  o.layer = J::lay_int_guai_wuqi;
  auto& c = o.add_component<engine::sphere_collider>();
  c.radius = 0.6f;
  c.is_trigger = true;
  sparkle(o, 0.5f, true).play_on_awake = true;
  o.add_component<daoju_shuxing>().buff_num = heal_row;
  return o;
}

engine::game_object& time_stop_field(engine::world& w) {
  auto& o = roll_object(w, "shiting_lingyu");
  auto& c = o.add_component<engine::sphere_collider>();
  c.radius = 3.0f;
  c.is_trigger = true;
  sparkle(o, 3.0f, true).play_on_awake = true;
  o.add_component<lingyu_shuxing>();
  return o;
}

}  // namespace

void make_roll_templates(engine::world& w, jingtougenzong& m) {
  // The attack templates, made earlier, already stretch these lists to at least 81 and 54 entries,
  // so these four calls fill gaps in them.
  put(m.yibanyuzhiti, 54, hitbox(w));
  put(m.yibanyuzhiti, 57, shield_orb(w));
  put(m.zidan_yuzhiti, 44, heal_pickup(w));
  put(m.zidan_yuzhiti, 45, time_stop_field(w));
}

}  // namespace content
