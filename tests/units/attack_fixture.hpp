// Units on a real physics scene with the content's attack templates and
// scripted attack records.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "content/content.hpp"
#include "engine/clip.hpp"
#include "engine/collider.hpp"
#include "units/jineng_lie.hpp"
#include "units/zidan_shuxing.hpp"
#include "unit_fixture.hpp"

namespace testing_support {

class attack_world : public unit_world {
public:
  attack_world() { content::make_attack_templates(w(), *m); }

  // A unit that stays where it is put and never crits, so hits are exact.
  guaishuxing& unit(int row, engine::vec3 at, float yaw = 0.0f) {
    guaishuxing& u = spawn_row(row, at, yaw);
    u.rig->use_gravity = false;
    u.baoji_gailv = 0.0f;
    u.shanbi_lv = 0.0f;
    return u;
  }

  // An attack record with only the given columns and rebound codes.
  std::shared_ptr<buff_shuju> record(std::initializer_list<std::pair<int, float>> cols,
                                     std::vector<int> codes = {}) {
    auto jiti = std::make_shared<std::vector<float>>(jineng_lie::count, 0.0f);
    auto r = m->buff_fuzhi(jiti, engine::vec3(0.0f), 900);
    r->set_lie(jineng_lie::chance, 100.0f);
    for (auto [c, v] : cols) r->set_lie(c, v);
    r->jiti_str[0] = "0";
    for (int code : codes) r->jiti_str[0] += "&" + std::to_string(code);
    return r;
  }

  engine::game_object& wall(engine::vec3 centre, engine::vec3 size) {
    auto& o = w().create_object("wall");
    o.layer = jingtougenzong::lay_int_weiqiang;
    o.set_position(centre);
    o.add_component<engine::box_collider>().size = size;
    return o;
  }

  // Projectiles still flying.
  std::vector<zidan_shuxing*> flying() {
    std::vector<zidan_shuxing*> out;
    for (zidan_shuxing* z : w().find_objects_of_type<zidan_shuxing>())
      if (z->enabled() && !z->object().is_destroyed()) out.push_back(z);
    return out;
  }

  // One shot of attack template `tpl` from `from` at `aim`.
  jingtougenzong::object_list fire(int tpl, engine::vec3 from, engine::vec3 aim, std::shared_ptr<buff_shuju> rec,
                                   float damage = 10.0f, int layer = jingtougenzong::lay_int_play_wuqi,
                                   engine::game_object* shooter = nullptr, engine::game_object* target = nullptr,
                                   mubiao_qun group = nullptr) {
    return m->lizi_jiguang_zidan_shanghai(m->gongji_moban(tpl), from, damage, layer, shooter, std::move(group),
                                          target, aim, {}, nullptr, std::move(rec), engine::vec3(0.0f));
  }
};

}  // namespace testing_support
