#include "content/content.hpp"

#include "core/jianzao_shuxing.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/navigation.hpp"
#include "engine/physics.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "platform/steam_jiaoben.hpp"
#include "runs/xunlu.hpp"

namespace content {

const std::array<const char*, 16> table_files = {
    "tables/00_guai_shuxing.tsv",  "tables/01_donghua.tsv",     "tables/02_jianzhu.tsv",
    "tables/03_guanka.tsv",        "tables/04_wenben.tsv",      "tables/05_jineng.tsv",
    "tables/06_taozhuang.tsv",     "tables/07_fanyi_1.tsv",     "tables/08_guaipaixu_1.tsv",
    "tables/09_guaipaixu_2.tsv",   "tables/10_guaipaixu_3.tsv", "tables/11_guaipaixu_4.tsv",
    "tables/12_fanyi_2.tsv",       "tables/13_fanyi_3.tsv",     "tables/14_fanyi_4.tsv",
    "tables/15_fanyi_5.tsv"};

const std::array<int, 11> slots_read_at_start = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11};

void fill_clip_bank(jianzao_shuxing& bank) {
  // world sounds by clip number; the fixed ones the game names keep their role
  static const std::vector<engine::clip_ref> world_clips = [] {
    std::vector<engine::clip_ref> clips;
    for (int i = 0; i < world_clip_count; ++i) {
      float length = i == 5 ? 0.8f : i == 71 || i == 73 ? 1.2f : 0.5f;
      clips.push_back(engine::make_audio_clip("hit_" + std::to_string(i), length));
    }
    return clips;
  }();
  static const std::vector<engine::clip_ref> ui_clips = [] {
    std::vector<engine::clip_ref> clips;
    for (int i = 0; i < ui_clip_count; ++i) clips.push_back(engine::make_audio_clip("ui_" + std::to_string(i), 0.3f));
    return clips;
  }();
  bank.hit_kaishi = world_clips;
  bank.ui_kongzhi_shengyin = ui_clips;
}

namespace {

// Templates live as long as the world; they are made once.
void make_templates(engine::world& w, jingtougenzong& m) {
  auto& empty = w.create_template("kong_game");
  m.kong_game = &empty;
  // screen set-up dressing for the three aspect classes
  for (const char* n : {"pingmu_16x9", "pingmu_4x3", "pingmu_19x9"}) m.lizi_mofa.push_back(&w.create_template(n));
  make_building_templates(w, m);
  make_unit_templates(w, m);
  make_attack_templates(w, m);
  make_roll_templates(w, m);
  make_level_templates(w, m);
  // hero showcase models by hero slot
  for (int hero = hero_rows_first; hero <= hero_rows_last; ++hero) m.wanjia_ui.emplace_back(&w.create_template("zhanshi_" + std::to_string(hero)));
  // interface colours by number: 7 a room task not met, 8 met
  if (m.yanse.empty())
    m.yanse = {{1, 1, 1, 1},       {0.6f, 0.6f, 0.6f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.6f, 1, 1},
               {0.4f, 0.4f, 0.4f, 1}, {1, 0.3f, 0.3f, 1},    {0.3f, 1, 0.3f, 1},   {1, 0.25f, 0.25f, 1},
               {0.25f, 1, 0.4f, 1}};
}

void build_persistent_objects(engine::world& w) {
  apply_layer_collisions(engine::physics::of(w));
  // before any unit, so every path agent finds it
  if (!w.get_system<engine::navigation>()) w.add_system<engine::navigation>();
  // the manager first: its awake runs the screen set-up with its lists in place
  auto& mgr_obj = w.create_object("jingtougenzong");
  mgr_obj.set_active(false);
  auto& m = mgr_obj.add_component<jingtougenzong>();
  for (std::size_t i = 0; i < table_files.size(); ++i) m.donghua_peibiao[i] = engine::text_asset::file(table_files[i]);
  make_templates(w, m);
  m.shouji_pc = 1;
  mgr_obj.add_component<engine::camera>();
  mgr_obj.add_component<engine::camera_brain>();
  mgr_obj.add_component<engine::audio_source>();
  mgr_obj.add_component<engine::post_process_volume>();
  // The names are crossed: the battle effects slider sets "Music" on mix, the
  // battle music slider sets "SFX" on sfx. Neither parameter is a group level:
  // the music source's volume and every effect's play volume already carry the
  // saved volumes, and a group level on top applied them twice (music at 0.5
  // played at 0.25). The music plays through sfx at level 1.
  auto& music = w.create_object("yinyue", &mgr_obj);
  auto& music_src = music.add_component<engine::audio_source>();
  music_src.clip = engine::make_audio_clip("yinyue_beijing", 120.0f);
  music_src.loop = true;
  music_src.play_on_awake = true;
  music_src.output = m.sfx;
  m.AudioSource_1 = &music_src;
  auto& second = w.create_object("fucam", &mgr_obj);
  m.fucam = &second.add_component<engine::camera>();
  mgr_obj.set_active(true);

  auto& nav = w.create_object("xunlu");
  auto& nav_c = nav.add_component<xunlu>();
  auto& cam = w.create_object("cine", &nav);
  nav_c.cine = &cam.add_component<engine::follow_camera>();
  cam.add_component<engine::impulse_source>();
  auto& cam2 = w.create_object("cine_fu", &nav);
  nav_c.cine_fu = &cam2.add_component<engine::follow_camera>();
  nav_c.cine_fu->priority = 5;

  build_hero_view(w, nav_c);

  build_main_interface(w, w.create_object("jiemian_kongzhi"));
  w.create_object("input_shuxing").add_component<input_shuxing>();
  // the game-services link sits on the manager's object
  mgr_obj.add_component<steam_jiaoben>();
}

void build_main_menu(engine::world& w) {
  if (!jingtougenzong::jing) build_persistent_objects(w);
  auto& confiner = w.create_object("jingtou_quyu");
  confiner.add_component<engine::camera_confiner>();
  fill_clip_bank(w.create_object("jianzao").add_component<jianzao_shuxing>());
}

}  // namespace

void ensure_persistent_objects(engine::world& w) {
  if (!jingtougenzong::jing) build_persistent_objects(w);
}

void register_scenes(engine::world& w) {
  w.register_scene(zhujiemian_scene, build_main_menu);
  register_level_scenes(w);
}

}  // namespace content
