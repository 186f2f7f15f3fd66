/*
 * Runs one dungeon room from registration through sealing, waves and clearing. start registers the
 * room with the level and launches a routine that builds the spawn grid; until that sets
 * chushihua, the room ignores the player. Entering a room whose type is above 0 turns the type to
 * 1, shuts the barriers, draws a task and sends the first wave as delayed spawns. wancheng undoes
 * the sealing, pays out and sets the type to 0, which keeps the room from fighting again. The door
 * trigger at the end passes the player's collider on to the navigation.
 */
#include "runs/shengcheng_guai.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/animation.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "platform/steam_jiaoben.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/dimian_shuxing.hpp"
#include "runs/weiqiang_shuxing.hpp"
#include "runs/xunlu.hpp"
#include "units/guaishuxing.hpp"

// The position in this list is the index into fangmen: 0-3 are the doors, 4 the room box, 5-8 the
// barriers that seal the room. Loops below use these numbers directly, so reordering the names
// breaks them.
const std::array<const char*, shengcheng_guai::part_count> shengcheng_guai::part_names = {
    "men_0",    "men_1",    "men_2",    "men_3",        "fangjian_box", "zudang_0", "zudang_1",
    "zudang_2", "zudang_3", "chuguai_quyu", "dimian",   "weiqiang",     "biaoji"};

namespace {

jingtougenzong* manager() { return jingtougenzong::jing.get(); }

changjing_kaishi* level() {
  jingtougenzong* m = manager();
  return m ? m->changjing.get() : nullptr;
}

// A capture needs a free pet place, and the dead keep theirs for the level.
constexpr std::size_t pets_per_level = 5;
constexpr int task_mutated_room = 3;
constexpr int task_always_open = 5;  // clear within 90 s: any fight can meet it

// Whether a fight in this room could still meet the task: three captures need
// three free pet places, and the mutated room needs its two mutations taken
// before the fight, since none can be taken during it.
bool task_can_be_met(int task, const changjing_kaishi* l) {
  // With two pets 2 + 3 = 5 still fits; with three the task is out of reach. Without a hero it
  // counts as impossible.
  if (task == shengcheng_guai::task_capture_three) {
    jingtougenzong* m = manager();
    const guaishuxing* hero = m ? m->player.get() : nullptr;
    return hero && hero->chongwu_game.size() + 3 <= pets_per_level;
  }
  if (task == task_mutated_room) return l && l->ints_tubian.size() >= 2;
  return true;
}

bool inside(const engine::game_object& root, const engine::game_object* o) {
  return o && (o == &root || o->is_child_of(root));
}

int current_stage() {
  changjing_kaishi* l = level();
  return l ? l->xiaoguanka : 0;
}

}  // namespace

engine::game_object* shengcheng_guai::part(std::size_t i) const {
  return i < fangmen.size() ? fangmen[i].get() : nullptr;
}

// Grows the list but never shrinks it, so extra entries stay. A reference that is empty or points
// outside this room, as a copied room's may, is looked up again by name; one still not found stays
// null, and callers of part() check for that.
void shengcheng_guai::find_parts() {
  fangmen.resize(std::max(fangmen.size(), part_count));
  for (std::size_t i = 0; i < part_count; ++i)
    if (!inside(object(), fangmen[i].get())) fangmen[i] = object().find_child(part_names[i]);
}

engine::vec3 shengcheng_guai::suiji_weizhi() const { return Extensions::Random(shengcheng_quyu); }

int shengcheng_guai::bo_shuliang() const {
  // Variants 0, 1 and 2 give 9, 18 and 27 monsters. Mutation 27 makes that 14, 27 and 41, as 13.5
  // and 40.5 round up. A variant of -1 or lower gives an empty wave.
  double n = 9.0 * (fangjian_tubian_leixing + 1);
  if (changjing_kaishi* l = level(); l && l->tubian_you(27)) n *= 1.5;
  return n > 0.0 ? static_cast<int>(std::ceil(n)) : 0;
}

// ---------------------------------------------------------------- start

void shengcheng_guai::start() {
  engine::world& w = world();
  find_parts();
  // A layout above the room wins over any other in the world. xunlu_ later searches the children
  // of the object kept here.
  if (auto* layout = object().get_component_in_parent<engine::dungeon_layout>())
    dun = &layout->object();
  else if (auto* any = w.find_object_of_type<engine::dungeon_layout>())
    dun = &any->object();
  engine::game_object* box_part = part(part_box);
  bounds_box = box_part ? box_part->get_component<engine::box_collider>() : nullptr;
  if (!bounds_box) engine::log_warn("room " + object().name + ": no room box (part 4)");

  if (changjing_kaishi* l = level()) {
    // The index is the list's length before this room joins, so the first room to register gets 0
    // and is current until a start room claims that place.
    fangjian_int = static_cast<int>(l->shengcheng_guai.size());
    l->shengcheng_guai.emplace_back(this);
    if (fangjian_int == 0) l->dangqian_shengcheng = this;
  } else {
    engine::log_warn("room " + object().name + ": no level controller to register with");
  }
  // Stops the barrier particles for every room type; fengbi_quyu(false), which the next call may
  // use, opens the barriers but leaves particles running.
  weidaguai();
  zhuangtai_chushihua();

  dimianshuxing.clear();
  if (engine::game_object* floors = part(part_floors))
    for (dimian_shuxing* f : floors->get_components_in_children<dimian_shuxing>(true)) {
      dimianshuxing.emplace_back(f);
      // The floor gets its room before chushihua runs, so its set-up can already reach the room.
      // The walls below follow the same order.
      f->dangqian_shengchengguai = this;
      f->chushihua();
    }
  if (engine::game_object* walls = part(part_walls))
    for (weiqiang_shuxing* wq : walls->get_components_in_children<weiqiang_shuxing>(true)) {
      wq->dangqian_shengchengguai = this;
      wq->chushihua();
    }
  w.start_routine(this, xunlubiao_());
  // Variant 2 keeps its marker anchor hidden until wancheng. Markers are hung under the room and
  // not under the anchor, so hiding it does not hide them.
  if (fangjian_tubian_leixing == 2)
    if (engine::game_object* anchor = part(part_marker)) anchor->set_active(false);
}

engine::routine shengcheng_guai::xunlubiao_() {
  co_await engine::wait_seconds{0.5f};
  quyu1.clear();
  // The spawn part's own box is left out; only boxes on objects below it become spawn areas.
  if (engine::game_object* spawn = part(part_spawn))
    for (auto* b : spawn->get_components_in_children<engine::box_collider>(true))
      if (&b->object() != spawn) quyu1.emplace_back(b);
  quyu_chushihua(quyu1);
  chushihua = true;
  // biaoji destroys the marker before it, so the last matching line wins: type 2 with variant 1
  // ends with biaoji_tubian.
  if (fangjian_leixing > 0) biaoji(biaoji_zhandou);
  if (fangjian_tubian_leixing > 0) biaoji(biaoji_jiangli);
  if (fangjian_leixing == 2) biaoji(biaoji_tubian);
}

void shengcheng_guai::zhuangtai_chushihua() {
  if (fangjian_leixing == 0) {
    fengbi_quyu(false);
    changjing_kaishi* l = level();
    // Overrides the choice made by registration order, so a start room becomes current even when
    // another room registered first.
    if (l) l->dangqian_shengcheng = this;
    // the hero starts at the world centre of the room box, wherever the room was placed
    engine::vec3 c = object().position();
    if (engine::box_collider* box = bounds_box.get()) c = box->bounds().center;
    // An existing hero is moved here; one is created only when there is none, so a second hero
    // never appears.
    jingtougenzong* m = manager();
    if (guaishuxing* hero = m ? m->player.get() : nullptr)
      hero->object().set_position(engine::vec3(c.x, 0.0f, c.z));
    else if (l)
      l->chuangjian_juese(c.x, 0.0f, c.z);
  } else if (fangjian_leixing == 1 || fangjian_leixing == 2) {
    fengbi_quyu(false);
  }
}

// ---------------------------------------------------------------- spawn grid

void shengcheng_guai::quyu_chushihua(const std::vector<engine::ref<engine::box_collider>>& boxx) {
  // Two passes: obstacles of all the boxes are collected first, so a point in one box is also
  // tested against obstacles found under another. Null boxes are skipped in both.
  shengcheng_quyu.clear();
  bounds.clear();
  engine::physics& phys = engine::physics::of(world());
  for (const auto& ref : boxx) {
    engine::box_collider* b = ref.get();
    if (!b) continue;
    engine::bounds wb = b->bounds();
    engine::vec3 c = wb.center, e = wb.extents;
    // The probe is as large as the box but sits 1.5 half-heights lower, so it catches wall
    // decoration near the floor. With centre height 3 and half-height 2 the box spans 1 to 5 and
    // the probe -2 to 2.
    engine::vec3 probe(c.x, c.y - 1.5f * e.y, c.z);
    for (engine::collider* hit : phys.overlap_box(probe, e, b->object().rotation(), jingtougenzong::lay_weiqiang_zhuangshi))
      bounds.push_back(hit->bounds());
  }
  for (const auto& ref : boxx) {
    engine::box_collider* b = ref.get();
    if (!b) continue;
    engine::bounds wb = b->bounds();
    const engine::vec3 c = wb.center, e = wb.extents;
    // Points lie one unit apart and at least 2 from every side. A half-width of 5 gives a = 2 to
    // 7, which is -3 to +2 from the centre; a half-width of 2 or less gives no points.
    for (int a = 2; static_cast<float>(a) < 2.0f * (e.x - 1.0f); ++a)
      for (int bb = 2; static_cast<float>(bb) < 2.0f * (e.z - 1.0f); ++bb) {
        engine::vec3 p(c.x - e.x + static_cast<float>(a), 0.0f, c.z - e.z + static_cast<float>(bb));
        // The tested point has height 0, so an obstacle blocks it only if its bounds reach that
        // height.
        bool blocked = std::any_of(bounds.begin(), bounds.end(), [&](const engine::bounds& o) { return o.contains(p); });
        if (!blocked) shengcheng_quyu.push_back(p);
      }
  }
}

std::vector<engine::vec3> shengcheng_guai::chuguai_(engine::vec3 weizhi) const {
  engine::vec3 c = weizhi;
  for (const engine::vec3& g : shengcheng_quyu)
    if (std::abs(g.x - c.x) < 3.0f && std::abs(g.y - c.y) < 3.0f && std::abs(g.z - c.z) < 3.0f) c = g;
  auto on_grid = [&](const engine::vec3& p) {
    return std::find(shengcheng_quyu.begin(), shengcheng_quyu.end(), p) != shengcheng_quyu.end();
  };
  std::vector<engine::vec3> out;
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) {
      const float fi = static_cast<float>(i), fj = static_cast<float>(j);
      if (on_grid(engine::vec3(c.x + fi, c.y, c.z + fj))) out.emplace_back(c.x - fi, c.y, c.z + fj);
      if (on_grid(engine::vec3(c.x - fi, c.y, c.z - fj))) out.emplace_back(c.x + fi, c.y, c.z - fj);
    }
  return out;
}

// ---------------------------------------------------------------- doors and sealing

void shengcheng_guai::weidaguai() {
  // Turns the barriers into triggers, which bodies can pass, and stops their particles. It leaves
  // the door animations alone; kaimen_guanmen plays those.
  for (std::size_t i = 5; i <= 8; ++i) {
    engine::game_object* b = part(i);
    if (!b) continue;
    if (auto* c = b->get_component<engine::collider>()) c->is_trigger = true;
    if (auto* ps = b->get_component_in_children<engine::particle_system>(true)) ps->stop();
  }
}

// Types outside 0 to 2 keep their doors as they are, so such a room must change type before its
// doors can move.
void shengcheng_guai::kaimen_guanmen(bool kai_bool) {
  if (fangjian_leixing < 0 || fangjian_leixing > 2) return;
  for (std::size_t i = 0; i <= 3; ++i)
    if (engine::game_object* door = part(i))
      if (auto* sm = door->get_component<engine::state_machine>()) sm->play(kai_bool ? "kaimen" : "guanmen");
}

// Opening only frees the barriers and doors. Sealing a type 1 room also starts the fight: it draws
// the task, starts the clock and sends the first wave.
void shengcheng_guai::fengbi_quyu(bool guanbi_bool) {
  for (std::size_t i = 5; i <= 8; ++i) {
    engine::game_object* b = part(i);
    if (!b) continue;
    if (auto* c = b->get_component<engine::collider>()) c->is_trigger = !guanbi_bool;
    if (guanbi_bool)
      if (auto* ps = b->get_component_in_children<engine::particle_system>(true)) ps->play();
  }
  kaimen_guanmen(!guanbi_bool);
  if (!guanbi_bool || fangjian_leixing != 1) return;
  // Each wave takes one off before it spawns, so the first leaves 2 and the third reaches 0, where
  // stage 3 adds its boss.
  chuguai_cishu = 3;
  changjing_kaishi* l = level();
  dangqian_renwu = engine::global_random().range(0, renwu_shuliang);
  // Rolls again up to 32 times, then takes the timed task. That one passes the check, so the loop
  // ends even when no random draw fits.
  for (int tries = 0; !task_can_be_met(dangqian_renwu, l); ++tries)
    dangqian_renwu = tries < 32 ? engine::global_random().range(0, renwu_shuliang) : task_always_open;
  // Tasks 1, 4 and 7 begin as met, and so does 3 once two mutations are active. The others begin
  // as not met; the timed one is settled in wancheng.
  renwu_wancheng = dangqian_renwu == 1 || dangqian_renwu == 4 || dangqian_renwu == 7 ||
                   (dangqian_renwu == 3 && l && l->ints_tubian.size() >= 2);
  // Taken before the first spawn, so the warning delay counts towards the 90 seconds of task 5.
  kaishi_chuguai_time = world().time();
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  if (ui) ui->renwu_wenben(dangqian_renwu);
  // Guards against the room being destroyed during the wave call; after that its members must not
  // be read.
  engine::ref<shengcheng_guai> self(this);
  chuguai_guai();
  if (!self) return;
  if (fangjian_tubian_leixing == 2 && current_stage() == 3 && ui) ui->shop_boss();
}

void shengcheng_guai::on_trigger_enter(engine::collider& other) {
  if (!chushihua || fangjian_leixing <= 0 || other.object().tag != "Player") return;
  changjing_kaishi* l = level();
  // The trigger can report the player again while this room is current; this check keeps the fight
  // from starting twice.
  if (!l || l->dangqian_shengcheng.get() == this) return;
  l->dangqian_shengcheng = this;
  jingtougenzong* m = manager();
  // Has to be tested before the type is overwritten below, or the mutation offer would never come
  // up.
  if (fangjian_leixing == 2) {
    if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->chongzhi_shuaxin_jiage();
    l->tubian_shengcheng();
  }
  if (m) m->ui_shengyin_kongzhi(15);
  // fengbi_quyu starts a fight only for type 1, so a mutation room has to become an ordinary one
  // before it is sealed.
  fangjian_leixing = 1;
  chuguai();
  if (engine::game_object* marker = dangqian.get()) marker->set_active(false);
}

void shengcheng_guai::chuguai() {
  fengbi_quyu(true);
  for (std::size_t i = 5; i <= 8; ++i)
    if (engine::game_object* b = part(i))
      if (auto* c = b->get_component<engine::collider>()) c->is_trigger = false;
  jingtou_quyu_fanwei(true);
}

// Unlocks the room without starting a fight. The type comes first because kaimen_guanmen ignores
// types outside 0 to 2 and would leave the doors shut. The fight begins when the player walks in.
void shengcheng_guai::yaoshi_kaimen() {
  fangjian_leixing = 1;
  fengbi_quyu(false);
}

// ---------------------------------------------------------------- waves

void shengcheng_guai::chuguai_guai() {
  guai_weizhi_fangchongfu.clear();
  // 1 marks the fight as running; wancheng sets 2.
  wancheng_bool = 1;
  chuguai_cishu -= 1;
  changjing_kaishi* l = level();
  jingtougenzong* m = manager();
  if (!m) {
    engine::log_warn("room " + object().name + ": no manager; the wave has no monsters");
    return;
  }
  std::vector<int> kinds = l ? Extensions::List_next(l->guai_haoma, fangjian_tubian_leixing + 3) : std::vector<int>{};
  // The boss comes on top of the regular wave, and its false flag leaves the end of the pending
  // state to the regular spawns.
  if (chuguai_cishu <= 0 && l && l->xiaoguanka == 3)
    guai_yuzhiti_yanchi(suiji_weizhi(), m->xunzhao_guai(changjing_kaishi::boss_hang(l->daguanka)), false);
  const int n = bo_shuliang();
  // spawn 8 clears the pending flag; a shorter wave (bad variant data) uses its last one
  const int last = std::min(8, n - 1);
  // An empty wave has last = -1, so the loop starts no spawn and no flag is touched.
  for (int i = 0; i < n; ++i) guai_yuzhiti_yanchi(suiji_weizhi(), m->xunzhao_guai(Extensions::Random(kinds)), i == last);
}

void shengcheng_guai::guai_yuzhiti_yanchi(engine::vec3 weizhi, engine::game_object* guai, bool zuihou) {
  world().start_routine(this, yanchi(weizhi, guai, zuihou));
}

// The template is held as a reference because it may vanish during the wait; guai_yuzhiti then
// gets null, warns and skips the spawn. chuguai_zhong goes up before the wait, so a room with
// spawns still to come can be told from an empty one.
engine::routine shengcheng_guai::yanchi(engine::vec3 weizhi, engine::ref<engine::game_object> guai, bool zuihou) {
  engine::ref<engine::game_object> warning;
  jingtougenzong* m = manager();
  const auto w = static_cast<std::size_t>(yuzhiti_jinggao);
  if (engine::game_object* tpl = m && w < m->yibanyuzhiti.size() ? m->yibanyuzhiti[w].get() : nullptr)
    warning = &world().instantiate(*tpl, weizhi, engine::identity_rotation());
  chuguai_zhong = true;
  co_await engine::wait_seconds{jinggao_time};
  if (engine::game_object* o = warning.get()) world().destroy(o, 2.0f);
  guai_yuzhiti(weizhi, guai.get());
  if (zuihou) chuguai_zhong = false;
}

engine::game_object* shengcheng_guai::guai_yuzhiti(engine::vec3 weizhi, const engine::game_object* guai) {
  if (!guai) {
    engine::log_warn("room " + object().name + ": no monster template; spawn skipped");
    return nullptr;
  }
  // Checked on the template before copying, so a template without a unit leaves no stray object in
  // the room.
  if (!guai->get_component_in_children<guaishuxing>(true)) {
    engine::log_warn("room " + object().name + ": monster template " + guai->name + " has no unit; spawn skipped");
    return nullptr;
  }
  engine::game_object& o = world().instantiate(*guai, weizhi, engine::identity_rotation());
  guaishuxing* u = o.get_component_in_children<guaishuxing>(true);
  if (u) {
    tubian_jianshangpingzhang(*u);
    // The monster's path runs from its spawn point to a random grid point, and index 0 starts it
    // at the spawn point.
    u->path_lubiao_v3 = {weizhi, suiji_weizhi()};
    u->path_lubiao_int = 0;
  }
  // Keeps the copy's root object, while the unit itself may sit on a child.
  guaizong.emplace_back(&o);
  return &o;
}

// ---------------------------------------------------------------- clearing

void shengcheng_guai::wancheng() {
  engine::world& w = world();
  // Exactly 90 seconds still counts. This must come before renwu_shibai below, which shows the
  // result.
  if (dangqian_renwu == 5 && w.time() - kaishi_chuguai_time <= 90.0f) renwu_wancheng = true;
  weidaguai();
  jingtou_quyu_fanwei(false);
  kaimen_guanmen(true);
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  engine::ref<shengcheng_guai> self(this);
  if (ui) {
    // the driver stops colouring the task once the fight is over; a task met by
    // the clearing itself (the timed one) must still show as met
    ui->renwu_shibai(renwu_wancheng);
    // Variant 0 opens the task screen, 1 and 2 deal reward cards; other variants open neither.
    if (fangjian_tubian_leixing == 0)
      ui->renwu_jiemian();
    else if (fangjian_tubian_leixing == 1 || fangjian_tubian_leixing == 2)
      ui->rouge_shengcheng();
    ui->chongzhi_shuaxin_jiage();
  }
  // The interface calls above may take the room down with them, so nothing of it is touched
  // afterwards without this check.
  if (!self) return;
  if (fangjian_tubian_leixing == 2) {
    if (engine::game_object* anchor = part(part_marker)) anchor->set_active(true);
    biaoji(biaoji_zhongdian);
  } else {
    biaoji(biaoji_wancheng);
  }
  wancheng_bool = 2;
  // Type 0 makes on_trigger_enter return early, so walking back in starts no new fight.
  fangjian_leixing = 0;
  if (jingtougenzong* m = manager()) {
    m->ui_shengyin_kongzhi(14);
    // a cleared room pays skill points for the skill tree: one per 20 damage dealt
    const std::int64_t points = std::clamp<std::int64_t>(shanghai_zonghe / skill_point_damage, 0, INT32_MAX);
    if (points > 0) m->fenshu_jianshao(-static_cast<int>(points));
  }
  if (steam_jiaoben* s = steam_jiaoben::this_one.get()) {
    // The total is added before the upload call and reset only after both payouts have read it; an
    // earlier reset would pay nothing.
    s->rshang_fen += shanghai_zonghe;
    s->paihangbang___shangcun();
  }
  shanghai_zonghe = 0;
}

// Keeps at most one marker per room. The old one goes before the template is looked up, so a bad
// index leaves the room with no marker.
void shengcheng_guai::biaoji(int index) {
  if (engine::game_object* old = dangqian.get()) world().destroy(old);
  dangqian.reset();
  jingtougenzong* m = manager();
  const auto i = static_cast<std::size_t>(index);
  engine::game_object* tpl = m && index >= 0 && i < m->yibanyuzhiti.size() ? m->yibanyuzhiti[i].get() : nullptr;
  if (!tpl) {
    engine::log_warn("room marker: no general template " + std::to_string(index));
    return;
  }
  engine::game_object* anchor = part(part_marker);
  engine::vec3 at = anchor ? anchor->position() : object().position();
  dangqian = &world().instantiate(*tpl, at, engine::identity_rotation(), &object());
}

// ---------------------------------------------------------------- camera and navigation

void shengcheng_guai::jingtou_quyu_fanwei(bool bool_) {
  jingtougenzong* m = manager();
  if (!m) return;
  engine::camera_confiner* confiner = m->jingtou_quyu.get();
  if (!confiner) {
    // the confiner of the menu scene is gone once a level loads; take this scene's
    confiner = world().find_object_of_type<engine::camera_confiner>();
    m->jingtou_quyu = confiner;
  }
  if (!confiner) return;
  // Releasing needs neither the navigation box nor the room box, so it works even if one of them
  // is missing.
  if (!bool_) {
    confiner->bounding_shape.reset();
    confiner->invalidate_cache();
    return;
  }
  xunlu* nav = xunlu::jing.get();
  engine::box_collider* box = nav ? nav->box.get() : nullptr;
  engine::box_collider* room_box = bounds_box.get();
  if (!box || !room_box) return;
  engine::game_object& holder = box->object();
  holder.set_rotation(room_box->object().rotation());
  holder.set_position(object().position());
  box->center = room_box->center;
  // Takes 5 off each side in x and z and keeps the height: a room of 40 by 30 confines the camera
  // to 30 by 20.
  box->size = room_box->size - engine::vec3(10.0f, 0.0f, 10.0f);
  // As a trigger the box bounds the camera without blocking bodies.
  box->is_trigger = true;
  confiner->bounding_shape = box;
  // The same box is reused and resized for every room, so the confiner has to drop the shape it
  // worked out for the last one.
  confiner->invalidate_cache();
}

void shengcheng_guai::xunlu_(const engine::collider& coll) {
  engine::game_object* root = dun.get();
  xunlu* nav = xunlu::jing.get();
  if (!root || !nav) return;
  const engine::vec3 c = coll.bounds().center;
  for (engine::game_object* tile : root->children()) {
    auto* box = tile->get_component<engine::box_collider>();
    // Tests the centre of the collider's bounds, so a body straddling two tiles counts for one.
    // Where tiles overlap, the first child wins.
    if (box && box->bounds().contains(c)) {
      nav->daor_xunlubiao(*box, this);
      return;
    }
  }
}

// ---------------------------------------------------------------- door trigger

void kaimen_shuxing::awake() {
  // a copied template's room is the template's; the door belongs to the room above it
  shengcheng_guai* room = shengcheng.get();
  if (!room || !object().is_child_of(room->object())) shengcheng = object().get_component_in_parent<shengcheng_guai>();
}

void kaimen_shuxing::on_trigger_enter(engine::collider& other) {
  shengcheng_guai* room = shengcheng.get();
  // Nothing happens before the room's delayed set-up is done, or for anything not tagged as the
  // player.
  if (other.object().tag != "Player" || !room || !room->chushihua) return;
  room->xunlu_(other);
}
