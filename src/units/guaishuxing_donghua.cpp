// A unit's clips: roles, attack clips and the busy window, weapon lists and
// trails, the end of attack and roll clips, and the designer routine that
// names the attack events and sorts the attack clips.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/trails.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"

namespace {

constexpr int general_trail = 0;

// Null stands for both a bad index and an entry without a clip, and gongji_donghua and
// yidong_donghua accept it. The result points into the list itself, not to a copy.
const engine::clip_transition* entry(const clip_list& list, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size() || !list[static_cast<std::size_t>(i)].source) return nullptr;
  return &list[static_cast<std::size_t>(i)];
}

// An empty list has no index to draw, so it is caught first. A drawn entry without a source gives
// null; there is no second draw.
const engine::clip_transition* random_entry(const clip_list& list) {
  if (list.empty()) return nullptr;
  return entry(list, engine::global_random().range(0, static_cast<int>(list.size())));
}

// Plain substring search, sensitive to case: "Windup" counts as "Wind", but "Swing" does not
// contain "Wing".
bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

template <class Words>
bool has_any(std::string_view text, const Words& words) {
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) { return has(text, w); });
}
// A braced word list cannot be deduced by the template above, so this overload takes it and passes
// it on with the type spelled out, which also keeps it from calling itself.
bool has_any(std::string_view text, std::initializer_list<std::string_view> words) {
  return has_any<std::initializer_list<std::string_view>>(text, words);
}

// Words that keep a clip out of the melee group and the left/right sorting.
constexpr std::string_view not_melee[] = {
    "Smash", "Stomp", "Projectile", "Breath", "Wind", "Channelling", "Combo", "Channeling", "Blast", "Shoot", "Blow",
    "Wing"};
// Same words as not_melee except "Smash", so a left or right smash attack still passes the side
// test in donghua_hanshu.
constexpr std::string_view not_side_attack[] = {
    "Projectile", "Breath", "Wind", "Channelling", "Combo", "Channeling", "Blast", "Shoot", "Stomp", "Blow", "Wing"};

struct fraction_event {
  // Share of the clip length, from 0 at the start to 1 at the end.
  float fraction;
  const char* name;
};
using group = std::vector<fraction_event>;

// The three independent stages of the event table, for one action name.
std::vector<fraction_event> action_events(std::string_view a) {
  std::vector<fraction_event> out;
  auto add = [&](const group& g) { out.insert(out.end(), g.begin(), g.end()); };
  // Within a stage the first match wins, so "Jump Spin" gets the jump events alone. The stages add
  // up: "Spin Attack" gets four spin events here and two melee events from the next stage.
  if (has(a, "Jump")) {
    add({{0.0f, "_jump_kaishi"}, {0.15f, "_jump_zhong"}, {0.5f, "_jump_jieshu"}});
  } else if (has_any(a, {"Spin", "Roll", "Tumble", "Chew"})) {
    add({{0.01f, "_spin_kaishi"}, {0.4f, "_spin_zhong"}, {0.8f, "_spin_zhong"}, {1.0f, "_spin_jieshu"}});
  } else if (has_any(a, {"Pounce", "Dash", "Torso", "Hide"})) {
    add({{0.0f, "_Pounce_kaishi"}, {0.2f, "_Pounce_zhong"}, {0.7f, "_Pounce_jieshu"}});
  }
  if (has_any(a, {"Smash", "Stomp"})) {
    add({{0.6f, "_Smash_kaishi"}, {1.0f, "_Smash_jieshu"}});
  } else if (has_any(a, {"Breath", "Wind", "Channeling", "Blow", "Wing"})) {
    add({{0.0f, "_jiguang_kaishi"}, {0.25f, "_jiguang_zhong"}, {0.75f, "_jiguang_jieshu"}});
  } else if (!has_any(a, not_melee)) {
    // Any name without the listed words counts as melee, whether or not it says "Attack".
    add({{0.25f, "_gongji_kaishi"}, {0.75f, "_gongji_jieshu"}});
  }
  // "Stomp" is in this stage and in the smash test, so it gets both sets: 0.6 and 1.0 from there,
  // 0.0 and 0.5 from here.
  if (has_any(a, {"Projectile", "Blast", "Shoot", "Stomp"})) {
    // Spelling matters: "Channelling" with a double l repeats the release event here, while
    // "Channeling" picks the _jiguang_ events above.
    if (has_any(a, {"Channelling", "Combo"}))
      add({{0.0f, "_gongji_yuancheng_kaishi"},
           {0.25f, "_gongji_yuancheng_jieshu"},
           {0.5f, "_gongji_yuancheng_jieshu"},
           {0.75f, "_gongji_yuancheng_jieshu"}});
    else
      add({{0.0f, "_gongji_yuancheng_kaishi"}, {0.5f, "_gongji_yuancheng_jieshu"}});
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- set-up and roles

void guaishuxing::donghua_chushihua() {
  // The reset comes first because the second loop overrides part of it. For roles 0 and 2 the 0.5
  // does not slow an attack clip: gongji_donghua uses this value only to lengthen the busy window
  // and takes the playing speed from the attack interval.
  for (clip_list* l : {&donghua_idle, &donghua_walk, &donghua_run, &donghua_attack, &donghua_projectile,
                       &donghua_attack_pounce, &donghua_attack_zuo, &donghua_attack_you, &donghua_cast,
                       &donghua_damage, &donghua_die, &donghua_spawn})
    for (auto& c : *l) c.speed = 1.0f;
  if (guai_npc_shuxing != 0 && guai_npc_shuxing != 2) return;
  for (clip_list* l : {&donghua_cast, &donghua_attack, &donghua_projectile, &donghua_attack_zuo, &donghua_attack_you,
                       &donghua_attack_pounce})
    for (auto& c : *l) c.speed = 0.5f;
}

const engine::clip_transition* guaishuxing::donghua_cli(int role) const {
  // Role 1 uses fixed positions in its lists, such as walk entries 4 to 6, so reordering those
  // lists changes which clip a role number plays.
  if (guai_npc_shuxing == 1) {
    switch (role) {
      case 2:
      case 4:
      // The combo step is the index, so an attack past the last entry yields null until
      // gongji_kaishi sets comb_int back to 0.
      case 5: return entry(donghua_attack_pounce, comb_int);
      case 3:
      case 11: return entry(donghua_die, 0);
      case 7: return entry(donghua_damage, 0);
      case 8: return entry(donghua_idle, 0);
      case 9: return entry(donghua_zalei, 0);
      case 10: return entry(donghua_walk, 6);
      case 12: return entry(donghua_walk, 5);
      case 13: return entry(donghua_walk, 4);
      case 15: return entry(donghua_cast, 0);
      case 17: return entry(donghua_run, 2);
      default: return entry(donghua_run, 0);
    }
  }
  // Kinds other than 0, 1 and 2 get the first run clip for every role number.
  if (guai_npc_shuxing != 0 && guai_npc_shuxing != 2) return entry(donghua_run, 0);
  switch (role) {
    case 2: return random_entry(donghua_attack);
    case 3:
    case 11: return entry(donghua_die, 0);
    case 4: return random_entry(donghua_projectile);
    case 5: return random_entry(donghua_attack_pounce);
    case 7: return entry(donghua_damage, 0);
    case 8: return entry(donghua_idle, 0);
    case 9: return entry(donghua_cast, 0);
    case 15:
    case 17: return entry(donghua_walk, 0);
    default: return entry(donghua_run, 0);
  }
}

// ---------------------------------------------------------------- attack clips and the busy window

float guaishuxing::gongji_jiange() const { return gongji_sudu_jiance / std::max(0.2f, gongjisudu_baifenbi); }

// For use as a divisor: an interval of zero or less becomes 0.2, which gives a clip speed of 5.
// gongji_jiange itself floors only its percentage, at 0.2.
float guaishuxing::gongji_jiange_chushu() const {
  float e = gongji_jiange();
  // a zero interval would make every speed infinite
  return e > 0.0f ? e : 0.2f;
}

// Plays an attack clip, in the numbered steps below: 1 play, 2 the busy window
// from clip length and attack interval, 3 clip speed, 4 stamp, 5 upper-body
// mask, 6-7 open the weapons and their trails, 8 close them when the clip ends.
engine::state_ref guaishuxing::gongji_donghua(const engine::clip_transition* clip, int kind) {
  engine::clip_player* player = anim.get();
  // An empty state tells the caller that nothing started; the busy window, mask and weapons are
  // left as they were.
  if (!clip || !clip->source || !player) return {};
  // 1
  engine::state_ref s = player->play(clip->source, 0, 0.25f, true);
  engine::clip_state* st = s.get();
  if (!st) return {};
  gongji_donghua_zhuangtai = s;
  // 2
  float speed = clip->speed;
  // Written as a negated test so that NaN is caught along with zero and negative speeds before the
  // division below.
  if (!(speed > 0.0f)) {
    engine::log_warn(object().name + ": clip \"" + clip->source->name + "\" has no playback speed; taken as 1");
    speed = 1.0f;
  }
  // A 1.2 s clip with interval 1.5 and speed 0.5 keeps the unit busy for 1.2 * 1.5 / 0.5 = 3.6 s,
  // though it plays in 1.8 s. The stamp in step 4 has to precede step 5, since donghua_setmask may
  // ask gongji_kaishi whether this window is open.
  gongji_kaishi_yanchi_time = clip->source->length * gongji_jiange() / speed;
  // 3
  st->set_speed(1.0f / gongji_jiange_chushu());
  // 4
  gongji_kaishi_yanchi_time0 = world().time();
  // 5
  donghua_setmask(0);
  // 6, 7
  gongji_pengzhuang_kaiqi(clip->source->name, true, kind);
  // Works on wuqilinshi, which the call above has just filled from the clip name.
  gongji_zhong_bool();
  // 8: also when a stun, hurt, death or the next attack cuts the clip short,
  // or its weapons, mask and trails would stay on
  engine::ref<guaishuxing> self(this);
  // The handler holds a reference instead of this, so a clip that ends after the unit has gone
  // does nothing.
  st->on_exit = [self](engine::clip_state& ended) {
    if (guaishuxing* u = self.get()) u->donghuajieshu(ended, 0);
  };
  return s;
}

// True while the attack window is open; a dead unit is never busy. The query also has a side
// effect: more than one second after the window it restarts the combo. With a 3.6 s window,
// comb_int survives until 4.6 s after the stamp.
bool guaishuxing::gongji_kaishi() {
  float since = world().time() - gongji_kaishi_yanchi_time0;
  bool busy = since <= gongji_kaishi_yanchi_time && !siwang_bool;
  if (!busy && since > gongji_kaishi_yanchi_time + 1.0f) comb_int = 0;
  return busy;
}

void guaishuxing::yidong_donghua(const engine::clip_transition* clip, int layer) {
  engine::clip_player* player = anim.get();
  if (!clip || !clip->source || !player || fangun_bool) return;
  // Leaves a running clip alone, so repeated calls do not restart it from the beginning.
  if (player->is_playing(clip->source.get(), layer)) return;
  if (engine::clip_state* st = player->play(clip->source, layer, 0.15f, true).get()) st->set_speed(clip->speed);
}

// True when none of the listed clips plays on the layer. Without a player the answer is also true,
// so code waiting for a clip to end is not held up.
bool guaishuxing::donghua_bool(const clip_list& list, int layer) const {
  const engine::clip_player* player = anim.get();
  if (!player) return true;
  return std::none_of(list.begin(), list.end(),
                      [&](const engine::clip_transition& c) { return player->is_playing(c.source.get(), layer); });
}

// ---------------------------------------------------------------- weapons and trails

// Steps: 1 a kind-2 attack turns to face the target, 2 opening picks the
// weapon list by clip name and shows trails, 3 closing shuts the hit boxes.
void guaishuxing::gongji_pengzhuang_kaiqi(const std::string& name, bool on, int kind) {
  // 1
  if (kind == 2)
    if (const engine::collider* t = mubiao_tra.get()) {
      // Only the horizontal direction is used, so the unit does not tilt. A target straight above
      // or below leaves no direction and the rotation stays. The closing call from donghuajieshu
      // passes kind 2 as well, so the turn also happens when a clip ends.
      engine::vec3 d = t->bounds().center - object().position();
      d.y = 0.0f;
      if (glm::length(d) > 1e-5f) object().set_rotation(engine::look_rotation(d));
    }
  if (on) {
    // 2
    wuqilinshi = wuqi_xze(name);
    if (kind != 2) jianying_xianshi(wuqilinshi, true);
    return;
  }
  // 3: a hit box the swing left open closes with its list, so it cannot
  // strike under a later attack that picks another list
  const weapon_list dropped = wuqilinshi;
  // Walks a copy, so the loop stays valid even if closing a hit box changes wuqilinshi.
  for (const auto& ref : dropped)
    if (guai_gongji_wuqi* w = ref.get()) w->cap_kaiqi(false);
  wuqilinshi = wuqilinshi_zero;
  // The closing call gets an empty clip name and cannot tell which list was open, so the trails of
  // all three are hidden.
  jianying_xianshi(gongjiwuqi_zhu, false);
  jianying_xianshi(gongjiwuqi_zuo, false);
  jianying_xianshi(gongjiwuqi_you, false);
}

// "Left" is tested first, so a name with both words uses the left list; a name with neither uses
// the main one.
const weapon_list& guaishuxing::wuqi_xze(const std::string& name) const {
  if (has(name, "Left")) return gongjiwuqi_zuo;
  if (has(name, "Right")) return gongjiwuqi_you;
  return gongjiwuqi_zhu;
}

void guaishuxing::jianying_xianshi(const weapon_list& list, bool show) {
  if (guai_npc_shuxing != 1) return;
  const jingtougenzong* m = jingtougenzong::jing.get();
  // a copy: creating trails must not disturb the list being walked
  const weapon_list weapons = list;
  for (const auto& ref : weapons) {
    guai_gongji_wuqi* w = ref.get();
    if (!w || w->yuancheng_weizhi) continue;
    engine::game_object& wo = w->object();
    const engine::capsule_collider* cap = w->cap ? w->cap.get() : wo.get_component<engine::capsule_collider>();
    if (!cap || wo.get_component<engine::clip_player>()) continue;
    // The trail is made on the first pass and kept in jianying for later attacks. A hiding call
    // can create it too; it is then switched off at once.
    if (!w->jianying) {
      if (!m || m->yibanyuzhiti.empty() || !m->yibanyuzhiti[general_trail]) {
        engine::log_warn("general template 0 (weapon trail) is missing");
        // Every weapon shares this template, so the walk stops here instead of repeating the
        // warning for each one.
        return;
      }
      engine::game_object& trail = world().instantiate(*m->yibanyuzhiti[general_trail], &wo);
      float toward = w->gongjiantou_weizhi ? -1.0f : 1.0f;
      engine::vec3 axis = jingtougenzong::direction_cap(cap->direction);
      // Puts the trail 0.2 short of one end of the capsule: height 2 gives 0.8 from the centre
      // along its axis, or -0.8 when gongjiantou_weizhi is set.
      trail.set_local_position(cap->center + axis * (toward * (cap->height * 0.5f - 0.2f)));
      float local_x = wo.local_scale().x;
      // Dividing the world scale by the weapon's own leaves the scale of its parents: 3 / 1.5 = 2,
      // so radius 0.1 gives width 0.2. A local scale of zero falls back to 1.
      float scale = local_x != 0.0f ? wo.lossy_scale().x / local_x : 1.0f;
      if (auto* r = trail.get_component_in_children<engine::trail_renderer>(true))
        r->width_multiplier = cap->radius * scale;
      w->jianying = &trail;
    }
    if (engine::game_object* t = w->jianying.get()) t->set_active(show);
  }
}

void guaishuxing::gongji_zhong_bool() {
  // A copy, so gongjianshou may change the current list without breaking the loop.
  const weapon_list weapons = wuqilinshi;
  for (const auto& ref : weapons)
    if (guai_gongji_wuqi* w = ref.get()) w->gongjianshou();
}

// ---------------------------------------------------------------- clip ends and the upper-body mask

// End of a clip, in the numbered steps below: 1 a roll ends at the wall-safe
// point and switches the roll hitbox off, 2 an attack drops its beam, 3 monsters
// stop rolling, 4 weapons close, 5 the upper-body layer resets, 6 movement clip.
void guaishuxing::donghuajieshu(engine::clip_state& /*state*/, int kind) {
  // 1
  if (kind == 1) {
    fangun_chuanqiang = digui_weizhi();
    engine::vec3 here = object().position();
    if (fangun_chuanqiang != here) {
      // A tenth of a second per unit of distance, so 5 units take 0.5 s. No tween starts when the
      // unit already stands at the point.
      float seconds = glm::distance(fangun_chuanqiang, here) * 0.1f;
      engine::ref<engine::rigid_body> body = rig;
      engine::tween_system::of(world()).move_body(object(), fangun_chuanqiang, seconds, [body](const engine::vec3& p) {
        if (engine::rigid_body* b = body.get()) b->move_position(p);
      });
    }
    fangun_chongfeng(1);
    // Must be cleared before step 6, because yidong_donghua plays nothing while a roll is on.
    fangun_bool = false;
    baoji_chufa(9, nullptr);
  }
  // 2; a beam cut before its release gives the turning back too
  if (kind == 0) {
    shanchu_penhuo_linshi();
    if (engine::nav_agent* agent = ai.get()) agent->can_rotate = true;
  }
  // 3
  if (guai_npc_shuxing == 0 || guai_npc_shuxing == 2) fangun_bool = false;
  // 4
  gongji_pengzhuang_kaiqi("", false, 2);
  // 5
  if (engine::clip_player* player = anim.get()) {
    // Undoes what donghua_setmask did to layer 1; otherwise later clips on it would stay additive
    // and masked.
    player->set_layer_additive(1, false);
    player->set_layer_mask(1, nullptr);
  }
  // 6
  yidong_zhuangtai();
}

void guaishuxing::donghua_setmask(int num) {
  if (guai_npc_shuxing != 1) return;
  engine::clip_player* player = anim.get();
  if (!player) return;
  int mask;
  // Mask 0 needs an open attack window plus either num 1 or a roll. Failing that, num 0 selects
  // mask 1, and any other call leaves the layer unchanged.
  if ((num == 1 || fangun_bool) && gongji_kaishi()) mask = 0;
  else if (num == 0) mask = 1;
  else return;
  const jingtougenzong* m = jingtougenzong::jing.get();
  engine::body_mask_ptr body;
  if (m && static_cast<std::size_t>(mask) < m->avatars.size())
    body = std::make_shared<const engine::body_mask>(engine::body_mask{m->avatars[static_cast<std::size_t>(mask)], {}});
  else
    engine::log_warn("body mask " + std::to_string(mask) + " is missing; layer 1 plays unmasked");
  player->set_layer_additive(1, true);
  player->set_layer_mask(1, std::move(body));
}

// ---------------------------------------------------------------- designer routine

engine::clip_event guaishuxing::donghua_event(float time, const std::string& name, const engine::clip& clip) {
  // Events are stored as a share of the clip: 0.5 s into a 2 s clip becomes 0.25. A clip without
  // length puts them at 0.
  float t = clip.length > 0.0f ? time / clip.length : 0.0f;
  return engine::clip_event{t, name};
}

// Returns the events for each clip and, on the way, appends the clips to the unit's attack lists.
// Those lists are not cleared first, so running it twice on the same clips adds them twice. Null
// clips are skipped.
std::vector<guaishuxing::donghua_shijian> guaishuxing::donghua_hanshu(const std::vector<engine::clip_ptr>& clips) {
  std::vector<donghua_shijian> out;
  for (const engine::clip_ptr& c : clips) {
    if (!c) continue;
    donghua_shijian d{c, {}};
    std::size_t at = c->name.find('@');
    // Without an '@' there is no action name, so the clip is returned with no events and enters no
    // list.
    if (at == std::string::npos) {
      out.push_back(std::move(d));
      continue;
    }
    const std::string_view a = std::string_view(c->name).substr(at + 1);
    for (const fraction_event& e : action_events(a)) d.events.push_back(donghua_event(e.fraction * c->length, e.name, *c));
    if (!d.events.empty()) {
      clip_list* to = nullptr;
      // Side attacks are tested before the movement words, so "Left Spin Attack" lands in
      // donghua_attack, not in the pounce list. In the same way "Jump Stomp" goes to the pounce
      // list before the projectile test is reached.
      if (has(a, "Left") && has(a, "Attack") && !has_any(a, not_side_attack)) to = &donghua_attack;
      else if (has(a, "Right") && has(a, "Attack") && !has_any(a, not_side_attack)) to = &donghua_attack;
      else if (has_any(a, {"Pounce", "Dash", "Jump", "Spin", "Torso", "Hide", "Breath", "Wind", "Channeling", "Roll",
                           "Tumble", "Chew", "Blow", "Wing"}))
        to = &donghua_attack_pounce;
      else if (has_any(a, {"Projectile", "Channelling", "Combo", "Blast", "Shoot", "Stomp"}))
        to = has(a, "Upward") ? nullptr : &donghua_projectile;
      else
        to = &donghua_attack;
      // An "Upward" projectile has no list: its events are still returned, but random attack picks
      // cannot draw it.
      if (to) to->push_back(engine::clip_transition{c});
    }
    out.push_back(std::move(d));
  }
  // Cast clips come from their own list, not from the argument, and get fixed events: a 2 s clip
  // fires at 0.7 s and 1.7 s. One that is also in clips appears twice in the result.
  for (const engine::clip_transition& t : donghua_cast) {
    if (!t.source) continue;
    const engine::clip& c = *t.source;
    out.push_back({t.source, {donghua_event(0.35f * c.length, "_cast_kaishi", c),
                              donghua_event(0.85f * c.length, "_cast_jieshu", c)}});
  }
  return out;
}
