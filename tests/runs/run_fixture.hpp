// The real game world (first scene, shipped tables, content templates) with
// helpers to place a level controller, rooms and the hero the way a level does.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/dungeon.hpp"
#include "engine/physics.hpp"
#include "fixture.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guaishuxing.hpp"

namespace testing_support {

class run_test : public ::testing::Test, public world_fixture {
protected:
  // Room templates by kind, in the order content makes them.
  enum room_kind { start_room = 0, task_room = 1, card_room = 2, mutation_room = 3, final_room = 4 };

  void SetUp() override {
    w().assets().set_data_dir(KERVALO_DATA_DIR);
    content::register_scenes(w());
    w().build_scene(content::zhujiemian_scene);
    frames(1);
    ASSERT_TRUE(jingtougenzong::jing);
    rooms = content::make_room_templates(w());
    // somewhere to stand between the rooms
    auto& ground = w().create_object("ground");
    ground.layer = jingtougenzong::lay_int_plan;
    auto& b = ground.add_component<engine::box_collider>();
    b.size = engine::vec3(500.0f, 1.0f, 500.0f);
    b.center = engine::vec3(0.0f, -0.5f, 0.0f);
  }

  jingtougenzong& m() { return *jingtougenzong::jing; }

  // A level controller for `level` that has run its start (no generator in the
  // scene), with a bare start room at the origin that created the hero.
  changjing_kaishi& level(int number) {
    m().shezhi_cundang->guanka_int = number;
    auto& c = w().create_object("changjing").add_component<changjing_kaishi>();
    w().create_object("qidian").add_component<shengcheng_guai>().fangjian_leixing = 0;
    frames(2);
    return c;
  }
  shengcheng_guai& room(room_kind kind, engine::vec3 at) {
    auto& o = w().instantiate(*rooms[kind].prefab, at, engine::identity_rotation());
    return *o.get_component<shengcheng_guai>();
  }
  // Lets rooms start and their grids settle.
  void settle() { seconds(0.6f); }
  // The hero, moved to `at` at rest.
  guaishuxing& hero(engine::vec3 at) {
    guaishuxing& h = *m().player;
    h.object().set_position(at);
    if (h.rig) h.rig->velocity = engine::vec3(0.0f);
    return h;
  }
  // Walks the hero into a room and waits for the sealing.
  void enter(guaishuxing& h, shengcheng_guai& r) {
    h.object().set_position(r.object().position() + engine::vec3(-8.0f, 0.0f, -8.0f));
    if (h.rig) h.rig->velocity = engine::vec3(0.0f);
    for (int i = 0; i < 10 && r.wancheng_bool == 0; ++i) frames(1);
  }
  // Kills every living monster of a room the way nothing else can: its object goes.
  void clear_monsters(shengcheng_guai& r) {
    for (auto& g : r.guaizong)
      if (g) w().destroy(g.get());
  }
  int count_named(const std::string& name) {
    int n = 0;
    for (engine::game_object* o : w().roots())
      if (o->name == name && !o->is_destroyed()) ++n;
    return n;
  }

  std::vector<engine::dungeon_room_template> rooms;
};

}  // namespace testing_support
