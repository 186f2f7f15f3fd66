#include "content/donghua.hpp"

#include <map>

#include "engine/clip.hpp"
#include "units/guaishuxing.hpp"

namespace content {

namespace {

using engine::clip_ptr;
using engine::clip_transition;

// Action names carry the words the designer routine reads, so each kind's
// attacks land in the lists (melee, ranged, movement attacks) it fights with.
const std::map<std::string, unit_clip_set>& sets() {
  static const std::map<std::string, unit_clip_set> all = [] {
    std::map<std::string, unit_clip_set> m;
    auto add = [&](unit_clip_set s) { m.emplace(s.unit, std::move(s)); };
    add({"grunt", false, {{"Attack01", 1.0f}, {"Attack02", 0.9f}}, {}});
    add({"brute", false, {{"Smash Attack", 1.4f}, {"Attack Left", 1.0f}}, {}});
    add({"archer", false, {{"Projectile Attack", 1.0f}, {"Attack Kick", 0.8f}}, {}});
    add({"shaman", false, {{"Blast Attack", 1.1f}, {"Attack Staff", 0.9f}}, {{"Cast Spell", 1.2f}}});
    add({"bat", false, {{"Attack Bite", 0.7f}, {"Pounce Attack", 1.0f}}, {}});
    add({"wisp", false, {{"Breath Attack", 1.2f}, {"Projectile Channelling", 1.6f}}, {}});
    add({"charger", false, {{"Dash Attack", 1.0f}, {"Attack Horn", 0.9f}}, {}});
    add({"warlock", false, {{"Projectile Combo", 1.5f}, {"Attack Staff", 0.9f}}, {{"Cast Spell", 1.3f}}});
    add({"boss_forest_treant_lord", false, {{"Stomp Attack", 1.6f}, {"Attack Left", 1.2f}, {"Spin Attack", 1.5f}}, {}});
    add({"boss_crypt_bone_king", false, {{"Jump Attack", 1.4f}, {"Projectile Attack", 1.1f}}, {{"Cast Spell", 1.4f}}});
    add({"boss_ember_drake", false, {{"Breath Attack", 1.8f}, {"Tumble Attack", 1.2f}, {"Shoot Attack", 1.0f}},
         {{"Cast Spell", 1.4f}}});
    add({"boss_void_herald", false, {{"Wing Attack", 1.5f}, {"Blast Attack", 1.2f}, {"Chew Attack", 1.0f}},
         {{"Cast Spell", 1.4f}}});
    // the hero's combo steps go straight to its movement-attack list
    add({"hero", true, {{"Combo Step 1", 0.6f}, {"Combo Step 2", 0.6f}, {"Combo Step 3", 0.7f}, {"Combo Step 4", 0.7f},
                        {"Combo Step 5", 0.9f}},
         {{"Cast Skill", 1.0f}}});
    return m;
  }();
  return all;
}

// What the later chapters teach a kind: its own set with events placed by
// hand on one of its clips, from the chapter given. The clip keeps the words
// the routine sorts it by, so it stays in the list it fought from.
struct placed_attack {
  const char* kind;
  int from_chapter;
  const char* action;
  std::vector<engine::clip_event> events;
};

const std::vector<placed_attack>& placed_attacks() {
  static const std::vector<placed_attack> all = {
      // the charger bursts forward as its dash ends, at whatever the dash
      // has shoved ahead of it
      {"charger", 1, "Dash Attack",
       {{0.6f, "dulongzhuan_kaishi"}, {0.68f, "dulongzhuan_zhong"}, {0.9f, "dulongzhuan_jieshu"}}},
      // the warlock holds a beam from its staff on whoever comes close
      {"warlock", 1, "Attack Staff", {{0.2f, "zhen_jiguang_kaishi"}, {0.3f, "zhen_jiguang_zhong"},
                                      {0.8f, "zhen_jiguang_jieshu"}}},
      // the ranged bosses charge their volley before the shot
      {"boss_crypt_bone_king", 0, "Projectile Attack", {{0.05f, "_xulipao_kaishi"}, {0.4f, "_xulipao_jieshu"}}},
      {"boss_ember_drake", 0, "Shoot Attack", {{0.05f, "_xulipao_kaishi"}, {0.4f, "_xulipao_jieshu"}}},
      {"boss_void_herald", 0, "Blast Attack", {{0.05f, "_xulipao_kaishi"}, {0.4f, "_xulipao_jieshu"}}},
  };
  return all;
}

// One set per kind and chapter that learns something, made once.
const unit_clip_set* late_set(const std::string& kind, int chapter) {
  static std::map<std::pair<std::string, int>, unit_clip_set> made;
  const unit_clip_set* base = clip_set(kind);
  if (!base) return nullptr;
  unit_clip_set set = *base;
  bool changed = false;
  for (const placed_attack& p : placed_attacks()) {
    if (kind != p.kind || chapter < p.from_chapter) continue;
    for (donghua_dongzuo& a : set.attacks)
      if (a.action == p.action) {
        a.placed.insert(a.placed.end(), p.events.begin(), p.events.end());
        changed = true;
      }
  }
  if (!changed) return base;
  auto key = std::make_pair(kind, chapter);
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, std::move(set)).first;
  return &it->second;
}

clip_transition entry(const std::string& unit, const std::string& action, float length, bool loop) {
  return clip_transition{engine::make_clip(unit + "@" + action, length, loop)};
}

// Puts `with` in place of `old` wherever a list holds it.
void swap_clip(guaishuxing& u, const clip_ptr& old, const clip_ptr& with) {
  for (clip_list* l : {&u.donghua_attack, &u.donghua_projectile, &u.donghua_attack_pounce, &u.donghua_cast})
    for (clip_transition& t : *l)
      if (t.source == old) t.source = with;
}

}  // namespace

const unit_clip_set* clip_set(const std::string& kind) {
  auto it = sets().find(kind);
  return it == sets().end() ? nullptr : &it->second;
}

const unit_clip_set* clip_set(const std::string& kind, int chapter) { return late_set(kind, chapter); }

std::vector<std::string> clip_set_kinds() {
  std::vector<std::string> out;
  for (const auto& [k, s] : sets()) out.push_back(k);
  return out;
}

void donghua_fuzhi(guaishuxing& u, const unit_clip_set& set) {
  for (clip_list* l : {&u.donghua_idle, &u.donghua_walk, &u.donghua_run, &u.donghua_attack, &u.donghua_projectile,
                       &u.donghua_attack_pounce, &u.donghua_attack_zuo, &u.donghua_attack_you, &u.donghua_cast,
                       &u.donghua_zalei, &u.donghua_damage, &u.donghua_die, &u.donghua_spawn})
    l->clear();
  const std::string& n = set.unit;
  u.donghua_idle = {entry(n, "Idle", 1.0f, true)};
  u.donghua_damage = {entry(n, "Take Damage", 0.5f, false)};
  u.donghua_die = {entry(n, "Die", 1.5f, false)};

  if (set.hero) {
    // the hero's movement roles sit at fixed entries: walk[4] run, [5] sprint, [6] roll, run[2] walk
    u.donghua_walk = {entry(n, "Walk", 1.0f, true),        entry(n, "Walk Left", 1.0f, true),
                      entry(n, "Walk Right", 1.0f, true),  entry(n, "Walk Back", 1.0f, true),
                      entry(n, "Run", 0.8f, true),         entry(n, "Sprint", 0.7f, true),
                      entry(n, "Roll", 0.6f, false)};
    u.donghua_run = {entry(n, "Run Left", 0.8f, true), entry(n, "Run Right", 0.8f, true),
                     entry(n, "Walk Forward", 1.0f, true)};
    u.donghua_cast = {entry(n, "Stunned", 1.0f, true)};
    for (const auto& a : set.attacks) u.donghua_attack_pounce.push_back(entry(n, a.action, a.length, false));
    for (const auto& c : set.casts) u.donghua_zalei.push_back(entry(n, c.action, c.length, false));
    return;
  }

  u.donghua_walk = {entry(n, "Walk", 1.0f, true)};
  u.donghua_run = {entry(n, "Run", 0.8f, true)};
  for (const auto& c : set.casts) u.donghua_cast.push_back(entry(n, c.action, c.length, false));
  std::vector<clip_ptr> attacks;
  for (const auto& a : set.attacks) attacks.push_back(engine::make_clip(n + "@" + a.action, a.length, false));
  // one routine names the events and sorts the clips; the clips are then
  // remade with their events and any placed by hand
  const std::vector<guaishuxing::donghua_shijian> named = u.donghua_hanshu(attacks);
  for (std::size_t i = 0; i < named.size(); ++i) {
    const guaishuxing::donghua_shijian& d = named[i];
    if (d.events.empty()) continue;
    std::vector<engine::clip_event> events = d.events;
    if (i < set.attacks.size()) events.insert(events.end(), set.attacks[i].placed.begin(), set.attacks[i].placed.end());
    swap_clip(u, d.clip, engine::make_clip(d.clip->name, d.clip->length, d.clip->loop, events));
  }
  u.donghua_chushihua();
}

}  // namespace content
