// The level controller of a level scene: level arithmetic, the monster pool,
// the level start and the per-frame driver of the current room.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "core/unit_rows.hpp"
#include "engine/component.hpp"
#include "engine/dungeon.hpp"
#include "engine/handle.hpp"
#include "units/buff_shuju.hpp"

class guaishuxing;
class shengcheng_guai;

class changjing_kaishi : public engine::component_of<changjing_kaishi> {
public:
  // Chapter and stage of a level. The level is clamped to 1-16 first, so the
  // rare modulus of the pool never reaches 0.
  struct guanka_fenjie {
    int daguanka = 0;
    int xiaoguanka = 0;
  };
  static constexpr int guanka_zuida = 16;
  static guanka_fenjie guanka_jisuan(int guanka_int);
  // The weighted pool of a chapter and stage: unit rows with repeats.
  static std::vector<int> guai_chi(int daguanka, int xiaoguanka);
  // The chapter's boss row.
  static int boss_hang(int daguanka) { return unit_rows::boss_row(daguanka); }

  engine::ref<::shengcheng_guai> dangqian_shengcheng;  // the current room
  std::vector<int> tubian_linshi;
  std::vector<engine::ref<::shengcheng_guai>> shengcheng_guai;  // every room, by its index
  int rouge_gailv = 0;
  engine::ref<engine::dungeon_generator> dungeon;
  int yaoshi = 0;       // keys of this level
  int yaoshi_boss = 0;  // boss keys of this level
  int xiaoguanka = 0;
  int daguanka = 0;
  std::vector<int> guai_haoma;

  // --- hazards: one timer per row of the hazard table (changjing_kaishi.cpp),
  // in its order. The stamps are level-wide and move only when a hazard fires.
  struct weixian_shizhong {
    float time0 = 0.0f;  // last firing
    float time = 10.0f;  // period: column 82 of the hazard's skill row
  };
  static constexpr std::size_t weixian_shu = 11;
  std::array<weixian_shizhong, weixian_shu> weixian_shi{};
  // The timer of hazard mutation `id`; null for a mutation that is no hazard.
  weixian_shizhong* weixian(int id);

  float zidong_genzong = 5.0f;
  float zidong_genzong0 = 0.0f;
  buff_shuju_list buffshuju_tubian;
  std::vector<int> ints_tubian;  // ids of the mutations active in this level
  static constexpr int tubian_shared_damage = 18;

  void start() override;  // the level start
  void update() override;  // the frame driver

  void guanka_guai();
  void chuangjian_juese(float weizhi_x, float weizhi_y, float weizhi_z);
  void chushihua_tubian();
  bool tubian_you(int id) const;

  // --- mutations (changjing_kaishi_tubian.cpp)
  static constexpr int tubian_zongshu = 27;     // ids 1-27
  static constexpr int tubian_vignette = 14;
  static constexpr int tubian_chaoyuanshiju_id = 15;
  static constexpr const char* vignette_name = "vignette";
  // Pauses the game and deals three mutations that are not active yet.
  void tubian_shengcheng();
  // Activates mutation `num`; nothing for an active id.
  void tubian_sudukuangmo(int num);
  // Takes an active mutation back: its monster buff, its vignette, its id.
  void tubian_shanchu(int num);
  // The level's mutations on a unit being set up: monsters only.
  void tubian_fuzhi(guaishuxing& gshuxing);
  // Monster-buff skill row of mutation `num`; 0 when it has none.
  static int tubian_buff_hang(int num);
  // Switches the vignette of the manager's screen-effect profile.
  static void vignette(bool on);
  void on_destroy() override;

private:
  void hazard_periods();
  void hazards(::shengcheng_guai& room);
};
