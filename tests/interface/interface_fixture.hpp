// The real first scene with the shipped data, and a pointer that presses
// controls of the main interface by their path.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/widgets.hpp"
#include "fixture.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"
#include "units/guaishuxing.hpp"

namespace testing_support {

class interface_test : public ::testing::Test, public world_fixture {
protected:
  void SetUp() override {
    w().assets().set_data_dir(KERVALO_DATA_DIR);
    content::register_scenes(w());
    for (int level = 1; level <= 16; ++level) register_level(level);
    w().build_scene(content::zhujiemian_scene);
    frames(1);
    ASSERT_TRUE(jiemian_kongzhi::jing);
    ASSERT_TRUE(jingtougenzong::jing);
  }

  // A stand-in level scene: one marker object named after it.
  void register_level(int level) {
    std::string name = "rouge" + std::to_string(level);
    w().register_scene(name, [name](engine::world& w) { w.create_object(name + "_marker"); });
  }

  jiemian_kongzhi& ui() { return *jiemian_kongzhi::jing; }
  jingtougenzong& m() { return *jingtougenzong::jing; }
  shezhi_cundang& s() { return *m().shezhi_cundang; }

  // Object below `from` by a '/' path of child names (the last of a name wins).
  static engine::game_object* walk(engine::game_object* from, const std::string& path) {
    engine::game_object* o = from;
    std::stringstream parts(path);
    std::string name;
    while (o && std::getline(parts, name, '/')) {
      engine::game_object* next = nullptr;
      for (engine::game_object* c : o->children())
        if (c->name == name) next = c;
      o = next;
    }
    return o;
  }
  // Object under the main interface by a '/' path of child names.
  engine::game_object* at(const std::string& path) { return walk(&ui().object(), path); }
  bool shown(const std::string& path) {
    engine::game_object* o = at(path);
    return o && o->active_in_hierarchy();
  }
  // Presses the control as a pointer does; fails the test when it is not there.
  void press(const std::string& path) {
    engine::game_object* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  }
  std::string text(std::size_t slot) {
    engine::text_widget* t = slot < ui().text_ui.size() ? ui().text_ui[slot].get() : nullptr;
    return t ? t->text : "<no slot>";
  }
  bool screen_shown(int n) {
    engine::game_object* c = ui().gezi_at(8)->child(static_cast<std::size_t>(n));
    return c && c->active_self();
  }

  // A level controller for `level`, as the level start would set it up.
  changjing_kaishi& level_controller(int level) {
    auto& c = w().create_object("changjing").add_component<changjing_kaishi>();
    int a = std::min(level - 1, 16);
    c.daguanka = a / 4;
    c.xiaoguanka = a % 4;
    s().guanka_int = level;
    m().changjing = &c;
    return c;
  }
  guaishuxing& hero(float max_health = 1000.0f) {
    auto& h = w().create_object("hero").add_component<guaishuxing>();
    h.guai_npc_shuxing = 1;
    h.yuanshi_shengmingzhi = max_health;
    h.dangqian_shengmingzhi = max_health;
    m().player = &h;
    return h;
  }
  // The settings as they stand in the save file.
  shezhi_cundang saved_settings() {
    shezhi_cundang copy;
    copy.juese_str.clear();
    m().easy_load(jingtougenzong::shezhi_key, &copy);
    return copy;
  }
};

// Paths of the home page and of the screen container.
inline const std::string home = "canvas/pingmu/zhujiemian/zhuye/shouye/";
inline const std::string screens = "canvas/pingmu/";

}  // namespace testing_support
