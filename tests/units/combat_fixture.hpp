// A small battle: the manager with effect templates, a level with one room,
// and units made to order (capsule body, rigid body, clip player).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/biao.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/animation.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/floating_numbers.hpp"
#include "engine/particles.hpp"
#include "engine/physics.hpp"
#include "engine/rigid_body.hpp"
#include "engine/world.hpp"
#include "fixture.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace testing_support {

using columns = std::map<int, float>;

class combat_fixture : public world_fixture {
public:
  static constexpr int template_count = 90;

  combat_fixture() {
    engine::physics::of(w());
    auto& o = w().create_object("manager");
    m = &o.add_component<jingtougenzong>();
    for (int i = 0; i < template_count; ++i) {
      auto& t = w().create_template("effect_" + std::to_string(i));
      t.add_component<engine::particle_system>().duration = 1.0f;
      t.add_component<engine::damage_number>();
      m->yibanyuzhiti.emplace_back(&t);
    }
    auto& cam = w().create_object("shake");
    shake = &cam.add_component<engine::impulse_source>();
    m->zhendong_source = shake;
    auto& lv = w().create_object("level");
    level = &lv.add_component<changjing_kaishi>();
    room = &w().create_object("room").add_component<shengcheng_guai>();
    level->dangqian_shengcheng = room;
    m->changjing = level;
    // the stand-still timer of a new unit runs for its first second
    seconds(1.1f);
  }

  // A unit of `side` at `at` with `health`; monsters join the room's living list.
  guaishuxing& unit(int side, glm::vec3 at = glm::vec3(0.0f), float health = 100.0f) {
    auto& o = w().create_object(side == 1 ? "hero" : side == 2 ? "pet" : "monster");
    o.set_active(false);
    o.set_position(at);
    o.add_component<engine::capsule_collider>();
    o.add_component<engine::rigid_body>().use_gravity = false;
    o.add_component<engine::clip_player>();
    auto& g = o.add_component<guaishuxing>();
    g.guai_npc_shuxing = side;
    g.yuanshi_shengmingzhi = health;
    g.donghua_die = {engine::clip_transition{engine::make_clip("die", 1.0f), 0.25f, 1.0f}};
    g.donghua_damage = {engine::clip_transition{engine::make_clip("hurt", 0.5f), 0.25f, 1.0f}};
    g.zhongli = false;  // set-up hands this to the body: units stay on their plane
    o.set_active(true);
    if (side == 0) room->guaizong.emplace_back(&o);
    return g;
  }

  // A record of the given columns (the rest 0), built as the game builds one.
  std::shared_ptr<buff_shuju> record(const columns& values, int row = 7) {
    auto jiti = std::make_shared<std::vector<float>>(jineng_lie::count, 0.0f);
    for (const auto& [c, v] : values) (*jiti)[static_cast<std::size_t>(c)] = v;
    return m->buff_fuzhi(jiti, glm::vec3(0.0f), row);
  }

  // Skill rows of the table, by id; ids not given stay empty lines.
  void set_rows(const std::map<int, columns>& rows) {
    std::string text;
    int next = 0;
    for (const auto& [id, values] : rows) {
      for (; next < id; ++next) text += "\n";
      text += std::to_string(id) + "\trow";
      for (int c = jineng_lie::first_number; c < jineng_lie::count; ++c) {
        auto it = values.find(c);
        text += "\t" + float_text(it == values.end() ? 0.0f : it->second);
      }
      text += "\n";
      next = id + 1;
    }
    Gettext(text, m->jineng_shanghaishuxing_peibiao_str);
  }

  // Puts a record straight on a unit (no roll, no copy).
  void give(guaishuxing& u, const std::shared_ptr<buff_shuju>& r) { m->buff_shuxing_fuzhi(&u.object(), r, glm::vec3(0.0f)); }

  std::size_t numbers() { return engine::floating_numbers::of(w()).spawn_count(); }
  const std::vector<engine::floating_number>& shown() { return engine::floating_numbers::of(w()).showing(); }

  jingtougenzong* m = nullptr;
  engine::impulse_source* shake = nullptr;
  changjing_kaishi* level = nullptr;
  shengcheng_guai* room = nullptr;
};

}  // namespace testing_support
