// A weapon: its hit box and contact hit, its swing clips, and the bow.
#include "units/guai_gongji_wuqi.hpp"

#include <algorithm>

#include "core/jingtougenzong.hpp"
#include "engine/particles.hpp"
#include "engine/world.hpp"
#include "units/damage_kind.hpp"
#include "units/guaishuxing.hpp"
#include "units/zidan_shuxing.hpp"

namespace {

constexpr int charge_glow = 49;
constexpr int arrow_hit = 47;
constexpr int arrow_muzzle = 48;
constexpr int plain_arrow = 43;
// This is an index into the swing clip lists, so a list needs at least five entries to have a rest
// clip.
constexpr int rest_clip = 4;

// The length test avoids dividing by zero when two units stand at the same point. For example, (3,
// 0, 4) has length 5 and gives (0.6, 0, 0.8), while a zero vector stays zero.
engine::vec3 unit_or_zero(engine::vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : engine::vec3(0.0f);
}

// A handle copied from another weapon names that weapon's objects: forget it.
void keep_if_own(engine::ref<engine::game_object>& r, const engine::game_object& self) {
  // Only the handle is cleared; the object it named is left alone, because it belongs to the other
  // weapon. An emptied handle also makes the bow methods build a new object for this weapon when
  // they next need one.
  if (r && !r->is_child_of(self)) r.reset();
}

}  // namespace

void guai_gongji_wuqi::awake() {
  // The parts come first, because the capsule lines below work through the handle that this call
  // fills. The hit box then starts closed and stays so until cap_kaiqi(true).
  find_parts();
  keep_if_own(jianying, object());
  keep_if_own(xuli, object());
  keep_if_own(gongjian, object());
  if (engine::capsule_collider* c = cap.get()) c->is_trigger = true;
  cap_kaiqi(false);
}

void guai_gongji_wuqi::find_parts() {
  cap = object().get_component<engine::capsule_collider>();
  ani = object().get_component<engine::state_machine>();
  anim = object().get_component<engine::clip_player>();
  // always from this object: a copy of a live weapon must not keep the
  // original's parts; shot points are children named for their field
  yuancheng_weizhi = object().find_child("yuancheng_weizhi");
  gongjiantou_weizhi = object().find_child("gongjiantou_weizhi");
}

void guai_gongji_wuqi::cap_kaiqi(bool dakai) {
  if (engine::capsule_collider* c = cap.get()) c->set_enabled(dakai);
}

// ---------------------------------------------------------------- contact hit

void guai_gongji_wuqi::on_trigger_stay(engine::collider& other) {
  engine::capsule_collider* c = cap.get();
  guaishuxing* owner = shuxing.get();
  if (!c || !owner) return;
  // the hero's close combat comes from its swing shots, never its blades
  if (owner->guai_npc_shuxing == 1) return;
  // A contact counts only while the owner has current weapons and gongji_kaishi() returns true; an
  // open hit box alone is not enough.
  if (owner->wuqilinshi.empty() || !owner->gongji_kaishi()) return;
  guaishuxing* u = other.object().get_component<guaishuxing>();
  if (!u) return;
  engine::ref<engine::game_object> struck_obj(&u->object());
  // The list belongs to the owner, so its weapons share it. A unit struck by one blade is not
  // struck again by that blade or another while it stays listed, although this method runs at each
  // physics step of contact.
  auto& hits = owner->beigongji_mubiao;
  if (std::find(hits.begin(), hits.end(), struck_obj) != hits.end()) return;
  // The skill, damage and buff calls below can end in either unit being destroyed. These handles
  // are tested after each of them, before the raw pointers are used again.
  engine::ref<guaishuxing> owner_ref(owner);
  engine::ref<guaishuxing> struck(u);
  engine::vec3 dir = unit_or_zero(u->object().position() - owner->object().position());
  // This runs for the first unit struck only. If a swing touches three units, the list is empty
  // for the first and filled for the other two.
  if (hits.empty()) owner->jineng_chufa(u, 0, dir);
  if (!owner_ref || !struck) return;
  u->beida(owner->dangqian_shanghai, &owner->object(), other.closest_point(c->bounds().center), damage_kind::melee);
  if (!owner_ref) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (m && struck) m->buff_shuxing_fuzhi_num(&struck->object(), owner->jinzhan_yuzhiti_buff, dir);
  if (!owner_ref) return;
  // The entry is added even if the struck unit did not survive the hit, so the list is no longer
  // empty and the next unit touched does not repeat the first-hit call.
  owner->beigongji_mubiao.push_back(struck_obj);
  if (m) m->guaihit_shengyin_kongjian(object().position(), owner->guai_leixing);
}

// ---------------------------------------------------------------- swing clips

void guai_gongji_wuqi::gongjianshou() {
  engine::clip_player* player = anim.get();
  guaishuxing* owner = shuxing.get();
  if (!player || !owner || zhushou_fushou == 2) return;
  // The main hand reads transitions and the left hand transitions_fu; slot 2 has already returned
  // and plays no clip of its own.
  const auto& list = zhushou_fushou == 0 ? transitions : transitions_fu;
  const int step = owner->comb_int;
  // The combo step is the list index. With four clips, steps 0 to 3 can play and step 4 returns,
  // leaving the current clip as it is.
  if (step < 0 || static_cast<std::size_t>(step) >= list.size() || !list[static_cast<std::size_t>(step)].source) return;
  engine::state_ref s = player->play(list[static_cast<std::size_t>(step)].source, 0, 0.0f, true);
  engine::clip_state* st = s.get();
  if (!st) return;
  // The speed is the reciprocal of the owner's value: 0.5 plays the clip at double speed, 2 at
  // half speed.
  st->set_speed(1.0f / owner->gongji_jiange_chushu());
  // The clip may end after the weapon is gone, so the callback holds a handle and looks the weapon
  // up instead of capturing this.
  engine::ref<guai_gongji_wuqi> self(this);
  st->on_end = [self](engine::clip_state&) {
    if (guai_gongji_wuqi* w = self.get()) w->donghuajieshu();
  };
}

void guai_gongji_wuqi::donghuajieshu() {
  engine::clip_player* player = anim.get();
  if (!player || zhushou_fushou == 2) return;
  const auto& list = zhushou_fushou == 0 ? transitions : transitions_fu;
  if (list.size() > rest_clip && list[rest_clip].source) player->play(list[rest_clip].source, 0, 0.0f, true);
}

// ---------------------------------------------------------------- bow

void guai_gongji_wuqi::gongjian_xuli(bool xuli_bool) {
  engine::game_object* tip = gongjiantou_weizhi.get();
  if (!anim || !tip) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  // The glow is made once, as a child of the weapon, and is afterwards only switched on and off.
  // The first call makes it even when xuli_bool is false.
  if (!xuli) {
    engine::game_object* tpl = m ? m->yiban(charge_glow) : nullptr;
    if (!tpl) return;
    engine::game_object& glow = world().instantiate(*tpl, &object());
    // The glow goes to one end of the capsule, half the height from its centre: a height of 2
    // moves it 1 along the axis. Without a capsule it keeps its template position.
    if (engine::capsule_collider* c = cap.get())
      glow.set_local_position(c->center + jingtougenzong::direction_cap(c->axis()) * (c->height * 0.5f));
    glow.set_rotation(tip->rotation());
    xuli = &glow;
  }
  engine::game_object* glow = xuli.get();
  glow->set_active(xuli_bool);
  if (xuli_bool)
    for (auto* p : glow->get_components_in_children<engine::particle_system>()) p->play();
}

void guai_gongji_wuqi::gongjian_gong() {
  engine::game_object* tip = gongjiantou_weizhi.get();
  guaishuxing* owner = shuxing.get();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!anim || !tip || !owner || !m) return;
  engine::world& w = world();
  // The arrow is copied from the arrowhead once and reused for later shots. The copy loses its
  // weapon and animation components, so it does not act as a second weapon, and gains the
  // projectile component with its hit and muzzle effects.
  if (!gongjian) {
    engine::game_object& arrow = w.instantiate(*tip, &object());
    arrow.set_rotation(tip->rotation());
    arrow.set_active(false);
    for (auto* c : arrow.get_components<guai_gongji_wuqi>()) w.destroy(c);
    for (auto* c : arrow.get_components<engine::state_machine>()) w.destroy(c);
    for (auto* c : arrow.get_components<engine::clip_player>()) w.destroy(c);
    auto& z = arrow.add_component<zidan_shuxing>();
    z.hitPrefab = m->yiban(arrow_hit);
    z.muzzlePrefab = m->yiban(arrow_muzzle);
    gongjian = &arrow;
  }
  engine::game_object* arrow = gongjian.get();
  arrow->set_active(true);
  buff_shuju_list carried = owner->meibu_buff();
  auto record = owner->meibu_shuxing();
  const int step = owner->comb_int;
  // Step 0 shoots the plain template. Other steps use the weapon's own arrow as the template,
  // which is why it is switched on before this point.
  engine::game_object* tpl = step != 0 ? arrow : m->yiban(plain_arrow);
  engine::vec3 start = arrow->position();
  engine::collider* target = owner->mubiao_tra.get();
  // Only step 3 with a target aims at the centre of the target's bounds. Other shots aim one unit
  // ahead of the start, along the owner's facing.
  engine::vec3 aim = step == 3 && target ? target->bounds().center : start + owner->object().forward();
  engine::ref<guai_gongji_wuqi> self(this);
  engine::ref<engine::game_object> arrow_ref(arrow);
  auto made = tpl ? m->lizi_jiguang_zidan_shanghai(tpl, start, owner->dangqian_shanghai, object().layer,
                                                   &owner->object(), xin_mubiao_qun(),
                                                   target ? &target->object() : nullptr, aim, carried, nullptr, record,
                                                   owner->yuanshi_jiasudu)
                  : jingtougenzong::object_list{};
  if (step != 0)
    for (const auto& o : made) m->gongji_jianying(o.get());
  // The arrow is hidden again until the next shot. It is reached through its handle, because it
  // may no longer exist after the calls above.
  if (engine::game_object* a = arrow_ref.get()) a->set_active(false);
}

void guai_gongji_wuqi::on_trigger_enter(engine::collider& other) { on_trigger_stay(other); }
