// Units on a real physics scene with the content's attack templates, scripted
// attack records, and a forwarder that lets clip events reach the unit's
// attack handlers.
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

// Hands clip events to the unit's operations of the same name.
class unit_events : public engine::component_of<unit_events>, public engine::event_receiver {
public:
  bool receive_event(const std::string& f) override {
    static const engine::event_table<guaishuxing> table{
        {"_gongji_kaishi", &guaishuxing::_gongji_kaishi},   {"_gongji_jieshu", &guaishuxing::_gongji_jieshu},
        {"_spin_kaishi", &guaishuxing::_spin_kaishi},       {"_spin_zhong", &guaishuxing::_spin_zhong},
        {"_spin_jieshu", &guaishuxing::_spin_jieshu},       {"jinzhan_kaishi", &guaishuxing::jinzhan_kaishi},
        {"jinzhan_youshou", &guaishuxing::jinzhan_youshou}, {"jinzhan_zuoshou", &guaishuxing::jinzhan_zuoshou},
        {"jinzhan_youshou_xuanzhuan", &guaishuxing::jinzhan_youshou_xuanzhuan},
        {"gongjian_kaishi", &guaishuxing::gongjian_kaishi}, {"gongjian_jieshu", &guaishuxing::gongjian_jieshu},
    };
    guaishuxing* u = object().get_component<guaishuxing>();
    return u && table.call(*u, f);
  }
};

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
