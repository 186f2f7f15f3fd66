// Stand-ins for damage, area and delayed hits and row buffs until the damage
// work lands: health changes by the amount, nothing else happens.
#include <algorithm>

#include "core/jingtougenzong.hpp"
#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

void guaishuxing::beida(float shanghai, engine::game_object*, glm::vec3, int, bool) {
  if (shanghai == 0.0f) return;
  dangqian_shengmingzhi -= shanghai;
}

void guaishuxing::jineng_chufa(guaishuxing*, int, glm::vec3) {}

void jingtougenzong::fanwei_shanghai(float fanwei, float shanghai, glm::vec3 weizhi, int lay_leixing, int) {
  if (!(fanwei > 0.0f) || !(shanghai > 0.0f)) return;
  zidanfanwei_shengyin_kongjian(weizhi);
  auto mask = static_cast<std::uint32_t>(lay_leixing == 0 ? lay_play : lay_guai);
  std::vector<engine::ref<guaishuxing>> struck;
  for (engine::collider* c : engine::physics::of(world()).overlap_sphere(weizhi, fanwei, mask)) {
    guaishuxing* u = c->object().get_component<guaishuxing>();
    if (!u) continue;
    engine::ref<guaishuxing> ur(u);
    if (std::find(struck.begin(), struck.end(), ur) != struck.end()) continue;
    struck.push_back(ur);
    glm::vec3 d = u->object().position() - weizhi;
    float len = glm::length(d);
    u->beida(shanghai, nullptr, len > 1e-5f ? d / len : glm::vec3(0.0f), 6);
  }
}

engine::routine jingtougenzong::yanchi_shanghai(engine::ref<guaishuxing> gshuxing, int j, float dangqian_shanghai) {
  co_await engine::wait_seconds{static_cast<float>(j) * 0.1f};
  guaishuxing* u = gshuxing.get();
  if (!u) co_return;
  u->beida(dangqian_shanghai, nullptr, u->shenti_zhongxin(), 5);
}

void jingtougenzong::buff_shuxing_fuzhi_num(engine::game_object* buffgame, int num, glm::vec3 jiaodu) {
  if (num == 0 || !buffgame) return;
  auto record = buff_fuzhi_num(num, jiaodu);
  if (record->lie(jineng_lie::chance) < static_cast<float>(engine::global_random().range(1, 101))) return;
  buff_shuxing_fuzhi(buffgame, record, jiaodu);
}
