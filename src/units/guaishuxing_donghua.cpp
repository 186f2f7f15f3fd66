// Clip set-up, clip roles, attack clips and the busy test of a unit. The
// animation work fills in the rest (masks, weapons, clip ends).
#include <algorithm>

#include "engine/random.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"

namespace {

engine::clip_transition entry(const clip_list& list, std::size_t i) {
  return i < list.size() ? list[i] : engine::clip_transition{};
}

engine::clip_transition random_entry(const clip_list& list) {
  if (list.empty()) return {};
  return list[static_cast<std::size_t>(engine::global_random().range(0, static_cast<int>(list.size())))];
}

}  // namespace

void guaishuxing::donghua_chushihua() {}

engine::clip_transition guaishuxing::donghua_cli(int role) {
  const bool monster_or_pet = guai_npc_shuxing == 0 || guai_npc_shuxing == 2;
  const bool hero = guai_npc_shuxing == 1;
  if (!monster_or_pet && !hero) return entry(donghua_run, 0);
  const std::size_t step = comb_int < 0 ? donghua_attack_pounce.size() : static_cast<std::size_t>(comb_int);
  switch (role) {
    case 2: return hero ? entry(donghua_attack_pounce, step) : random_entry(donghua_attack);
    case 3:
    case 11: return entry(donghua_die, 0);
    case 4: return hero ? entry(donghua_attack_pounce, step) : random_entry(donghua_projectile);
    case 5: return hero ? entry(donghua_attack_pounce, step) : random_entry(donghua_attack_pounce);
    case 7: return entry(donghua_damage, 0);
    case 8: return entry(donghua_idle, 0);
    case 9: return hero ? entry(donghua_zalei, 0) : entry(donghua_cast, 0);
    case 10: return hero ? entry(donghua_walk, 6) : entry(donghua_run, 0);
    case 12: return hero ? entry(donghua_walk, 5) : entry(donghua_run, 0);
    case 13: return hero ? entry(donghua_walk, 4) : entry(donghua_run, 0);
    case 15: return hero ? entry(donghua_cast, 0) : entry(donghua_walk, 0);
    case 17: return hero ? entry(donghua_run, 2) : entry(donghua_walk, 0);
    default: return entry(donghua_run, 0);
  }
}

engine::state_ref guaishuxing::gongji_donghua(const engine::clip_transition& clip, int /*kind*/) {
  engine::clip_player* player = anim.get();
  if (!player || !clip.source) return {};
  const float interval = gongji_sudu_jiance / std::max(0.2f, gongjisudu_baifenbi);
  engine::state_ref s = player->play(clip.source, 0, 0.25f, true);
  gongji_state = s;
  const float speed = clip.speed != 0.0f ? clip.speed : 1.0f;
  gongji_kaishi_yanchi_time = clip.source->length * interval / speed;
  if (engine::clip_state* st = s.get()) st->set_speed(interval > 0.0f ? 1.0f / interval : 1.0f);
  gongji_kaishi_yanchi_time0 = world().time();
  return s;
}

bool guaishuxing::gongji_kaishi() {
  const float since = world().time() - gongji_kaishi_yanchi_time0;
  if (since <= gongji_kaishi_yanchi_time && !siwang_bool) return true;
  if (since > gongji_kaishi_yanchi_time + 1.0f) comb_int = 0;
  return false;
}
