// The main interface over the shipped level scenes: a level is started by the
// controls a player presses and plays in the generated rooms.
#pragma once
#include <string>

#include "interface_fixture.hpp"
#include "runs/shengcheng_guai.hpp"

namespace testing_support {

inline const std::string hero_page = screens + "zhujiemian/zhuye/yingxiong/";

class level_test : public interface_test {
protected:
  void SetUp() override {
    interface_test::SetUp();
    content::register_level_scenes(w());  // the real levels in place of the stand-ins
  }

  void open_hero_page() { press(home + "biaoqian/anniu_yingxiong"); }
  void pick(int hero) { press(hero_page + "touxiang" + std::to_string(hero)); }

  // Lets the pressed level load and its screen come up; the level controller.
  changjing_kaishi* wait_for_level() {
    for (int i = 0; i < 10 && !(m().changjing && m().player); ++i) frames(1);
    seconds(3.1f);  // the level screen follows the start after 3 s
    return m().changjing.get();
  }
  // Starts level 1 from the hero page with the chosen hero.
  changjing_kaishi* play_level_1() {
    open_hero_page();
    press(hero_page + "chuzhan");
    return wait_for_level();
  }

  // The first fighting room of the level whose clearing shows the task result.
  shengcheng_guai* task_room(changjing_kaishi& level) {
    for (auto& ref : level.shengcheng_guai)
      if (shengcheng_guai* r = ref.get(); r && r->fangjian_leixing > 0 && r->fangjian_tubian_leixing == 0) return r;
    return nullptr;
  }
  // Walks the hero into a room and waits for the sealing.
  void enter(guaishuxing& h, shengcheng_guai& r) {
    h.object().set_position(r.object().position() + engine::vec3(-8.0f, 0.0f, -8.0f));
    if (h.rig) h.rig->velocity = engine::vec3(0.0f);
    for (int i = 0; i < 10 && r.wancheng_bool == 0; ++i) frames(1);
  }
  // Fights the room's waves to the end: each wave comes, and its monsters go.
  void clear_waves(shengcheng_guai& r) {
    for (int wave = 0; wave < 4 && r.wancheng_bool == 1; ++wave) {
      seconds(2.6f);
      for (auto& g : r.guaizong)
        if (g) w().destroy(g.get());
      frames(2);
    }
  }
};

}  // namespace testing_support
