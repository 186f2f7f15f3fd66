/*
 * Brings up the one manager object that the rest of the game reaches through jing, and finds
 * templates by number in its content lists. awake() claims jing, keeps the object across scene
 * loads and picks a resolution. chushihua() runs later, called from the main interface, and needs
 * its steps in order because later ones use the settings record and tables that earlier ones
 * prepare. The lookups hand out entries of the shared lists, not copies, so callers must
 * instantiate a result before changing it.
 */
#include "core/jingtougenzong.hpp"

#include <algorithm>

#include "core/shuzhi.hpp"
#include "core/unit_rows.hpp"
#include "engine/collider.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/fangzi_shuxing.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/xunlu.hpp"
#include "units/guaishuxing.hpp"

engine::ref<jingtougenzong> jingtougenzong::jing;

namespace {
// Start values for shengyin__daxiao, copied by the constructor. The position is the index, so
// inserting a value shifts all the factors after it.
constexpr std::array<float, 27> volume_factors = {0.5f, 0.2f, 0.5f, 0.4f, 0.5f, 0.4f, 0.5f, 0.4f, 0.5f,
                                                  0.5f, 0.2f, 0.5f, 0.5f, 0.4f, 0.4f, 0.2f, 1.0f, 1.0f,
                                                  1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
}

jingtougenzong::jingtougenzong() : shengyin__daxiao(volume_factors), random(std::make_shared<engine::seeded_rng>(1000)) {
  name_tables();
}

// Runs from the constructor, so the tables carry their field names before peibiao() fills them.
void jingtougenzong::name_tables() {
  guai_shuxing_str.name = "guai_shuxing_str";
  donghua_peibiao_str.name = "donghua_peibiao_str";
  jianzhu_peibiao_str.name = "jianzhu_peibiao_str";
  guanka_peibiao_str.name = "guanka_peibiao_str";
  jineng_shanghaishuxing_peibiao_str.name = "jineng_shanghaishuxing_peibiao_str";
  taozhuang_peibiao_str.name = "taozhuang_peibiao_str";
  fanyi_peibiao_str.name = "fanyi_peibiao_str";
  wenben_peibiao_str.name = "wenben_peibiao_str";
  guaipaixu_peibiao_str1.name = "guaipaixu_peibiao_str1";
  guaipaixu_peibiao_str2.name = "guaipaixu_peibiao_str2";
  guaipaixu_peibiao_str3.name = "guaipaixu_peibiao_str3";
  guaipaixu_peibiao_str4.name = "guaipaixu_peibiao_str4";
}

// ---------------------------------------------------------------- lifecycle

void jingtougenzong::awake() {
  engine::claim_singleton(jing, this);
  world().dont_destroy_on_load(object());
  pingmu_fenbianlv();
}

void jingtougenzong::update() {
  auto& in = world().input();
  if (in.get_key_down("T")) {
    peibiao();
    taozhuang_fuzhi();
  }
  if (in.get_key_down("I")) {
    changjing_kaishi* level = changjing.get();
    if (!level) return;
    shengcheng_guai* room = level->dangqian_shengcheng.get();
    engine::box_collider* box = room ? room->bounds_box.get() : nullptr;
    if (!box) {
      engine::log_warn("key I: the current room has no bounds box");
      return;
    }
    // the world centre: rooms are placed anywhere on the level grid
    const engine::vec3 c = box->bounds().center;
    // Only x and z come from the box; the height is fixed at 0, not at the centre of the box.
    level->chuangjian_juese(c.x, 0.0f, c.z);
  }
}

// Start-up, in the numbered steps below: 1 active, 2 effect volume, 3 default
// settings, 4-5 sound and shake sources, 6 read settings, 7-8 camera box and
// camera, 9 tables and item sets, 10 run records, 11 main menu and texts,
// 12 coin display, 13 the navigation box, 14 music volume.
void jingtougenzong::chushihua() {
  engine::world& w = world();
  // 1
  object().set_active(true);
  // 2
  vol = object().get_component<engine::post_process_volume>();
  // 3
  if (!shezhi_cundang) {
    // Runs only when no record was set beforehand. Step 14 reads yinyue from this record without a
    // null check, so it must exist by then. Each hero slot gets its default entry here, before
    // step 6 reads the settings.
    shezhi_cundang = std::make_shared<::shezhi_cundang>();
    for (int slot = 0; slot < unit_rows::hero_count; ++slot) shezhi_cundang->juese_str.push_back(juese_str_moren(slot));
  }
  // 4
  AudioSource_ = object().get_component<engine::audio_source>();
  // 5
  if (xunlu* nav = xunlu::jing.get()) {
    // The shake source sits on the follow camera's object, so without that camera it is cleared to
    // none.
    engine::follow_camera* cine = nav->cine.get();
    zhendong_source = cine ? cine->object().get_component<engine::impulse_source>() : nullptr;
  }
  // 6
  shezhi_cundang_duqu();
  // 7
  jingtou_quyu = w.find_object_of_type<engine::camera_confiner>();
  // 8
  zhucam = object().get_component<engine::camera>();
  // 9
  peibiao();
  taozhuang_fuzhi();
  // 10
  cundang_duqu_quanbu();
  // 11
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) {
    ui->zhujiemian();
    ui->fanyi_peibiao();
    ui->shezhi_chushihua();
  }
  // 12
  jinbi_jianshao(0);
  // 13
  if (xunlu* nav = xunlu::jing.get(); nav && !nav->box) {
    // Runs only while the navigation object has no box, so a second call does not add another. The
    // holder is a child of that object: a copy of kong_game when set, else a new object named
    // "box".
    engine::game_object* tpl = kong_game.get();
    engine::game_object& holder = tpl ? w.instantiate(*tpl, &nav->object()) : w.create_object("box", &nav->object());
    nav->box = &holder.add_component<engine::box_collider>();
    nav->box_game = &holder;
  }
  // 14
  if (engine::audio_source* music = AudioSource_1.get()) music->volume = shezhi_cundang->yinyue;
  engine::log_info("start-up finished");
}

void jingtougenzong::pingmu_fenbianlv() {
  const engine::screen& s = world().screen();
  int lo = std::min(s.width, s.height);
  int hi = std::max(s.width, s.height);
  // Short side over long side, so orientation does not matter: 1920x1080 and 1080x1920 both give
  // 0.5625. A screen of size zero gives 0 and avoids the division.
  float r = hi > 0 ? static_cast<float>(lo) / static_cast<float>(hi) : 0.0f;
  engine::log_info("screen ratio " + float_text(r));
  // With the default shouji_pc of 1 the method ends here, having only logged the ratio.
  if (shouji_pc != 0 && shouji_pc != 2) return;
  int pick;
  int w, h;
  // Both comparisons are strict, so exactly 0.5 or 0.6 takes the last branch. Examples: 2048/2732
  // is about 0.75 and picks 1, 1284/2778 is about 0.46 and picks 2, 1080/1920 picks 0.
  if (r > 0.6f) {
    pick = 1, w = 2732, h = 2048;
  } else if (r < 0.5f) {
    pick = 2, w = 2778, h = 1284;
  } else {
    pick = 0, w = 1920, h = 1080;
  }
  // the templates come from the singleton's list, even for a duplicate manager
  const jingtougenzong* owner = jing ? jing.get() : this;
  // pick counts from 0, unlike the argument of lizi_mofa_xunzhao(), so pick 0 is that method's
  // number 1. A missing template only logs; the resolution is still set.
  if (static_cast<std::size_t>(pick) < owner->lizi_mofa.size() && owner->lizi_mofa[pick]) {
    world().instantiate(*owner->lizi_mofa[pick]);
  } else {
    engine::log_warn("screen set-up: no template " + std::to_string(pick) + " in lizi_mofa");
  }
  world().screen().set_resolution(w, h, engine::fullscreen_mode::exclusive);
}

// ---------------------------------------------------------------- lookups

engine::game_object* jingtougenzong::find_unit_template(const template_list& list, int num, bool search_children,
                                                        const char* list_name) const {
  if (list.empty()) {
    engine::log_warn(std::string("template lookup in empty list ") + list_name + " for type " + std::to_string(num));
    return nullptr;
  }
  for (const auto& t : list) {
    engine::game_object* o = t.get();
    if (!o) continue;
    guaishuxing* u = search_children ? o->get_component_in_children<guaishuxing>(true) : o->get_component<guaishuxing>();
    if (u && u->guai_leixing == num) return o;
  }
  // An unknown type yields entry 0 without a log line, so a non-null result does not prove a
  // match. The result can still be null when entry 0 itself refers to nothing.
  return list[0].get();
}

engine::game_object* jingtougenzong::xunzhao_guai(int num) const {
  return find_unit_template(guaiyuzhiti, num, false, "guaiyuzhiti");
}

engine::game_object* jingtougenzong::guai_leixing_xunzhao(int num) const {
  // Searches the same list as xunzhao_guai(), but also finds templates whose unit component sits
  // below the root.
  return find_unit_template(guaiyuzhiti, num, true, "guaiyuzhiti");
}

engine::game_object* jingtougenzong::npc_xunzhao(int num) const {
  return find_unit_template(npcyuzhiti, num, false, "npcyuzhiti");
}

engine::game_object* jingtougenzong::jianzhuwu(int num) const {
  if (jianzhuyuzhiti.empty()) {
    engine::log_warn("template lookup in empty list jianzhuyuzhiti for type " + std::to_string(num));
    return nullptr;
  }
  // Same rule as find_unit_template(), matched on the building component: the first match wins,
  // dead entries are skipped, and entry 0 is the fallback.
  for (const auto& t : jianzhuyuzhiti) {
    engine::game_object* o = t.get();
    if (!o) continue;
    if (auto* b = o->get_component<fangzi_shuxing>(); b && b->zhuangbei_leixing == num) return o;
  }
  return jianzhuyuzhiti[0].get();
}

engine::game_object* jingtougenzong::lizi_mofa_xunzhao(int num) const {
  // Numbers start at 1: with three entries, 1 to 3 are valid and 3 returns index 2. Testing num <
  // 1 first keeps a negative number from turning into a huge unsigned one in the cast. There is no
  // fallback to entry 0 here.
  if (num < 1 || static_cast<std::size_t>(num) > lizi_mofa.size()) {
    engine::log_warn("lizi_mofa_xunzhao(" + std::to_string(num) + ") out of range");
    return nullptr;
  }
  return lizi_mofa[static_cast<std::size_t>(num - 1)].get();
}
