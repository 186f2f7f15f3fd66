// Stand-ins for the unit's clip roles, attack clips and busy test until the
// animation work lands; they follow its rules closely enough for attacks to run.
#include <string>

#include "core/jingtougenzong.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"

namespace {

// An index outside the list gives null, which gongji_donghua accepts and answers with an empty
// state. The pointer leads into the list itself, so it holds only while that list is unchanged.
const engine::clip_transition* at(const clip_list& list, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(i)];
}

const engine::clip_transition* any_of(const clip_list& list) {
  // An empty list leaves nothing to draw from, so it is answered before the random call.
  if (list.empty()) return nullptr;
  return at(list, engine::global_random().range(0, static_cast<int>(list.size())));
}

}  // namespace

const engine::clip_transition* guaishuxing::donghua_cli(int role) const {
  const bool hero = guai_npc_shuxing == 1;
  // Kinds other than 0, 1 and 2 get the first run clip whatever the role.
  if (!hero && guai_npc_shuxing != 0 && guai_npc_shuxing != 2) return at(donghua_run, 0);
  switch (role) {
    // The hero's clip follows the combo step, and a step past the end gives null; the others draw
    // at random.
    case 2: return hero ? at(donghua_attack_pounce, comb_int) : any_of(donghua_attack);
    case 4: return hero ? at(donghua_attack_pounce, comb_int) : any_of(donghua_projectile);
    case 5: return hero ? at(donghua_attack_pounce, comb_int) : any_of(donghua_attack_pounce);
    case 9: return hero ? at(donghua_zalei, 0) : at(donghua_cast, 0);
    // The movement roles 8, 13 and 17 all land here and share one clip.
    default: return at(donghua_run, 0);
  }
}

engine::state_ref guaishuxing::gongji_donghua(const engine::clip_transition* clip, int kind) {
  engine::clip_player* player = anim.get();
  if (!clip || !clip->source || !player) return {};
  float cooldown = gongsu_shuaxin();
  engine::state_ref s = player->play(clip->source, 0, 0.25f, true);
  gongji_zhuangtai = s;
  float clip_speed = clip->speed != 0.0f ? clip->speed : 1.0f;
  // A clip of 1.2 s at speed 1 with a cooldown of 0.5 keeps the unit busy for 0.6 s, matching the
  // doubled playback speed set below.
  gongji_kaishi_yanchi_time = clip->source->length * cooldown / clip_speed;
  if (engine::clip_state* st = s.get()) st->set_speed(1.0f / cooldown);
  gongji_kaishi_yanchi_time0 = world().time();
  // This must come before gongji_zhong_bool, which walks the weapons chosen here.
  gongji_pengzhuang_kaiqi(clip->source->name, true, kind);
  gongji_zhong_bool();
  if (engine::clip_state* st = s.get()) {
    engine::ref<guaishuxing> self(this);
    // The callback holds a handle instead of `this`, so a clip that ends after the unit is gone
    // does nothing.
    st->on_end = [self](engine::clip_state&) {
      if (guaishuxing* u = self.get()) u->donghuajieshu(0);
    };
  }
  return s;
}

// Besides answering, this resets the combo. An attack begun at 10 s with a delay of 0.6 s is busy
// through 10.6 s, and comb_int returns to 0 only after 11.6 s. A dead unit is never busy.
bool guaishuxing::gongji_kaishi() {
  float since = world().time() - gongji_kaishi_yanchi_time0;
  bool busy = since <= gongji_kaishi_yanchi_time && !siwang_bool;
  if (!busy && since > gongji_kaishi_yanchi_time + 1.0f) comb_int = 0;
  return busy;
}

void guaishuxing::gongji_pengzhuang_kaiqi(const std::string& name, bool on, int kind) {
  if (kind == 2)
    if (engine::collider* t = mubiao_tra.get()) {
      engine::vec3 d = t->bounds().center - object().position();
      d.y = 0.0f;
      // A target straight above or below leaves no flat direction to look along, so the rotation
      // is kept.
      if (glm::dot(d, d) > 1e-10f) object().set_rotation(engine::look_rotation(d));
    }
  wuqilinshi = on ? wuqi_xze(name) : wuqilinshi_zero;
}

weapon_list& guaishuxing::wuqi_xze(const std::string& name) {
  // The match is case-sensitive and "Left" is tested first, so a name holding both words takes the
  // left list.
  if (name.find("Left") != std::string::npos) return gongjiwuqi_zuo;
  if (name.find("Right") != std::string::npos) return gongjiwuqi_you;
  return gongjiwuqi_zhu;
}

void guaishuxing::gongji_zhong_bool() {
  const weapon_list weapons = wuqilinshi;
  for (const auto& w : weapons)
    if (guai_gongji_wuqi* g = w.get()) g->gongjianshou();
}

// Only kind 0 ends an attack. The empty name is harmless, as switching off never reads it, but
// kind 2 still turns the unit to its target.
void guaishuxing::donghuajieshu(int kind) {
  if (kind != 0) return;
  if (guai_npc_shuxing == 0 || guai_npc_shuxing == 2) fangun_bool = false;
  gongji_pengzhuang_kaiqi("", false, 2);
}
