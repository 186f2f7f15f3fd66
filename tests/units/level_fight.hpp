// A fight in the real first level: the shipped scene, tables, templates and
// layer matrix, the hero the level made, and monsters from the content's
// templates standing where a test puts them.
#pragma once
#include <memory>
#include <vector>

#include "core/cundang.hpp"
#include "runs/run_fixture.hpp"
#include "units/jineng_lie.hpp"

namespace testing_support {

class level_fight : public run_test {
protected:
  // The level's hero at `at`, tough, never dodging, swinging only when pressed.
  guaishuxing& start(engine::vec3 at = engine::vec3(0.0f)) {
    level(1);
    m().shezhi_cundang->shezhi_zidong = false;
    guaishuxing& h = hero(at);
    h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 5000.0f;
    h.shanbi_lv = 0.0f;
    return h;
  }

  // A monster of table row `row` that stays put and attacks only when a test says so.
  guaishuxing& monster(int row, engine::vec3 at, float yaw = 0.0f) {
    engine::game_object& o = w().instantiate(*m().xunzhao_guai(row), at, engine::euler(0.0f, yaw, 0.0f));
    guaishuxing& g = *o.get_component<guaishuxing>();
    g.yuanshi_shengmingzhi = g.dangqian_shengmingzhi = 5000.0f;
    g.yidong_sudu = 0.0f;
    g.shanbi_lv = 0.0f;
    g.baoji_gailv = 0.0f;
    g.zhanli_yanchi = 0.0f;
    hold_fire(g);
    return g;
  }
  // Its own attack choice waits far beyond the test.
  void hold_fire(guaishuxing& g) { g.gongji_sudu_jiance0 = w().time() + 1000.0f; }

  // A stun of `seconds` landing as a skill's stun lands: a record on the unit.
  void stun(guaishuxing& u, float seconds) {
    auto jiti = std::make_shared<std::vector<float>>(jineng_lie::count, 0.0f);
    (*jiti)[jineng_lie::stun] = seconds;
    m().buff_shuxing_fuzhi(&u.object(), m().buff_fuzhi(jiti, engine::vec3(0.0f), 900), engine::vec3(0.0f));
  }
};

}  // namespace testing_support
