// The shipped hero and monsters with the roll objects, the level table, a
// run record and a level with one room: what a dodge roll needs.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "attack_fixture.hpp"
#include "core/cundang.hpp"
#include "core/jianzao_shuxing.hpp"
#include "engine/audio.hpp"
#include "engine/collider.hpp"
#include "engine/physics.hpp"
#include "interface/input_shuxing.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/run_fixture.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/zidan_fantan.hpp"

namespace testing_support {

class roll_world : public attack_world {
public:
  static constexpr int hero_row = 9;
  static constexpr int monster_row = 50;

  roll_world() {
    content::make_roll_templates(w(), *m);
    load("03_guanka.tsv", m->guanka_peibiao_str);
    m->shezhi_cundang = std::make_shared<shezhi_cundang>();
    m->shezhi_cundang->guanka_int = 1;
    m->guanka_cundang = {std::make_shared<cundang>(), std::make_shared<cundang>()};
    auto& in = w().create_object("input");
    stick = &in.add_component<input_shuxing>();
    stick->set_enabled(false);  // tests set the direction themselves
    auto& bank = w().create_object("sounds").add_component<jianzao_shuxing>();
    for (int i = 0; i < 80; ++i) bank.hit_kaishi.push_back(engine::make_audio_clip("hit_" + std::to_string(i), 0.5f));
  }

  cundang& run() { return *m->guanka_cundang[1]; }

  // A level with one room, registered as the running level.
  shengcheng_guai& level_with_room() {
    level = &w().create_object("level").add_component<changjing_kaishi>();
    room = &w().create_object("room").add_component<shengcheng_guai>();
    level->dangqian_shengcheng = room;
    m->changjing = level;
    return *room;
  }

  // The hero, free to act at once, facing +z.
  guaishuxing& hero(engine::vec3 at = engine::vec3(0.0f)) {
    guaishuxing& h = unit(hero_row, at);
    m->player = &h;
    h.zhanli_yanchi = 0.0f;
    return h;
  }
  guaishuxing& monster(engine::vec3 at) {
    guaishuxing& g = unit(monster_row, at);
    g.zhanli_yanchi = 0.0f;
    g.yidong_sudu = 0.0f;  // stays where it is put
    return g;
  }

  // Presses roll with the cooldown over.
  void roll(guaishuxing& h) {
    h.fangun_cd0 = w().time() - 10.0f;
    h.juese_fangun();
  }

  template <class T>
  std::vector<T*> live() {
    std::vector<T*> out;
    for (T* t : w().find_objects_of_type<T>())
      if (!t->object().is_destroyed()) out.push_back(t);
    return out;
  }
  std::vector<zidan_fantan*> hitboxes_of_kind(int kind) {
    std::vector<zidan_fantan*> out;
    for (zidan_fantan* f : live<zidan_fantan>())
      if (f->fenshen_yicixing == kind) out.push_back(f);
    return out;
  }

  input_shuxing* stick = nullptr;
  changjing_kaishi* level = nullptr;
  shengcheng_guai* room = nullptr;
};

// The real first scene with a running level and its hero on the floor: the
// shipped templates, layer matrix and clips, and rolls pressed with the K key.
class roll_level : public run_test {
protected:
  void SetUp() override {
    run_test::SetUp();
    level(1);
    settle();
  }

  // The hero at `at`, its roll ready, never dodging, so every hit lands.
  guaishuxing& ready_hero(engine::vec3 at = engine::vec3(0.0f)) {
    guaishuxing& h = hero(at);
    h.fangun_cd0 = w().time() - 10.0f;
    h.shanbi_lv = 0.0f;
    return h;
  }
  // A reward card of the skill table, put on the hero as the card screen does.
  void card(guaishuxing& h, int row) { m().buff_shuxing_fuzhi_num(&h.object(), row, engine::vec3(0.0f)); }
  void press(const std::string& key) {
    w().input().press(key);
    frames(1);
  }
  // Frames until the hero's roll has ended (at most two seconds).
  void until_roll_ends(guaishuxing& h) {
    for (int i = 0; i < 120 && h.fangun_bool; ++i) frames(1);
  }
  cundang* run() { return m().dangqian_cundang(); }
  std::vector<zidan_fantan*> hitboxes_of_kind(int kind) {
    std::vector<zidan_fantan*> out;
    for (zidan_fantan* f : w().find_objects_of_type<zidan_fantan>())
      if (!f->object().is_destroyed() && f->fenshen_yicixing == kind) out.push_back(f);
    return out;
  }
  // One monster bolt (attack template 4, skill row 4) from `from` at `aim`.
  void monster_bolt(engine::vec3 from, engine::vec3 aim, float damage) {
    m().lizi_jiguang_zidan_shanghai(m().gongji_moban(4), from, damage, jingtougenzong::lay_int_guai_wuqi, nullptr,
                                    xin_mubiao_qun(), nullptr, aim, {}, nullptr,
                                    m().buff_fuzhi_num(4, engine::vec3(0.0f)), engine::vec3(0.0f));
  }
};

}  // namespace testing_support
