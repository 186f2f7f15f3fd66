// A room's encounter controller: registration, dressing, the spawn grid,
// sealing on entry, the room task, waves with their warnings, the boss,
// clearing, camera confinement and the hand-over to the navigation graph.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bounds.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/routine.hpp"

class dimian_shuxing;
class guaishuxing;

class shengcheng_guai : public engine::component_of<shengcheng_guai> {
public:
  // Room tasks that hits and deaths meet.
  static constexpr int task_capture_three = 0;
  static constexpr int task_quick_kills = 2;
  static constexpr int task_ally_kill = 6;
  static constexpr int task_no_damage = 7;
  // Parts of `fangmen` by index, and the child names a room template gives them.
  static constexpr std::size_t part_count = 13;
  static constexpr std::size_t part_box = 4;
  static constexpr std::size_t part_spawn = 9;
  static constexpr std::size_t part_floors = 10;
  static constexpr std::size_t part_walls = 11;
  static constexpr std::size_t part_marker = 12;
  static const std::array<const char*, part_count> part_names;

  // General templates: the spawn warning and the room markers.
  static constexpr int yuzhiti_jinggao = 62;
  static constexpr int biaoji_zhandou = 78;
  static constexpr int biaoji_jiangli = 74;
  static constexpr int biaoji_tubian = 75;
  static constexpr int biaoji_wancheng = 76;
  static constexpr int biaoji_zhongdian = 77;
  static constexpr float jinggao_time = 2.5f;
  static constexpr int renwu_shuliang = 9;

  std::vector<engine::ref<engine::game_object>> fangmen;
  std::vector<std::uint8_t> ditu;
  std::vector<std::vector<engine::ref<engine::game_object>>> chuguais;
  int fangjian_int = 0;
  int chuguai_int = 0;
  int chuguai_zongshu = 0;
  int chuguai_menkou_haoma = 0;
  int fangjian_leixing = 1;        // 0 start or cleared, 1 combat, 2 mutation room
  int fangjian_tubian_leixing = 0;  // variant: 0 task result, 1 or 2 cards; 2 final room
  std::vector<int> chuguai_zongshus;
  std::vector<engine::vec3> shengcheng_quyu;  // the spawn grid
  std::vector<engine::ref<engine::box_collider>> quyu1;
  std::vector<engine::ref<engine::game_object>> guaizong;  // living monsters
  std::vector<engine::ref<dimian_shuxing>> dimianshuxing;
  engine::ref<engine::game_object> dun;  // the generated layout root
  engine::ref<engine::box_collider> bounds_box;
  bool chushihua = false;  // the grid is ready
  engine::ref<engine::game_object> dangqian;  // the current marker
  std::vector<engine::bounds> bounds;
  int wancheng_bool = 0;  // 0 not started, 1 fighting, 2 cleared
  int buzhuo_guai = 0;
  int chongfeng_int = 0;
  std::vector<float> xiaomie3_time;
  std::int64_t shanghai_zonghe = 0;
  static constexpr std::int64_t skill_point_damage = 20;  // damage per skill point a clear pays
  float kaishi_chuguai_time = 0.0f;
  bool renwu_wancheng = false;
  int dangqian_renwu = 0;
  std::vector<engine::vec3> guai_weizhi_fangchongfu;
  int chuguai_cishu = 3;
  bool chuguai_zhong = false;
  int tubian_anjiankuangmo_int = 0;

  void start() override;
  void on_trigger_enter(engine::collider& other) override;

  void quyu_chushihua(const std::vector<engine::ref<engine::box_collider>>& boxx);
  void zhuangtai_chushihua();
  void weidaguai();
  void fengbi_quyu(bool guanbi_bool);
  void kaimen_guanmen(bool kai_bool);
  void chuguai();
  void chuguai_guai();
  void guai_yuzhiti_yanchi(engine::vec3 weizhi, engine::game_object* guai, bool zuihou);
  engine::game_object* guai_yuzhiti(engine::vec3 weizhi, const engine::game_object* guai);
  void wancheng();
  void jingtou_quyu_fanwei(bool bool_);
  std::vector<engine::vec3> chuguai_(engine::vec3 weizhi) const;
  void xunlu_(const engine::collider& coll);
  void yaoshi_kaimen();

  // Part `i` when this room has it.
  engine::game_object* part(std::size_t i) const;
  // Fills `fangmen` from the named children, keeping entries that already
  // lie in this room (a copied template's entries point into the template).
  void find_parts();
  // A uniformly drawn grid point; the origin when the grid is empty.
  engine::vec3 suiji_weizhi() const;
  // How many monsters one wave sends.
  int bo_shuliang() const;

  // --- mutation hazards and unit hooks (shengcheng_guai_tubian.cpp)
  static constexpr int yuzhiti_pingzhang = 59;  // general template of the mutation-4 barrier
  static constexpr int tubian_lianji_hang = 129;  // skill row whose column 86 is the combo threshold
  // Barrier of mutation 4 on a monster this room created.
  void tubian_jianshangpingzhang(guaishuxing& gshuxing);
  // Mutation 15 at a monster's set-up: the monster goes for the hero.
  static void tubian_chaoyuanshiju(guaishuxing& gshuxing);
  // One combo step of the hero while mutation 13 is active.
  void tubian_anjiankuangmo();
  void tubian_rongyan();
  void tubian_shijianniuqu();
  void tubian_jingongbushu();
  void tubian_guidaopao();
  void tubian_jinghuaguangshu();
  void tubian_baofengxue();
  void tubian_longjuanfengbao();
  void tubian_zidanfengbao();
  void tubian_dianciquyu();
  void tubian_kuangrezhanqu();
  void tubian_daofeng();

  // Replaces the room's marker by general template `index` at part 12.
  void biaoji(int index);

private:
  engine::routine xunlubiao_();
  engine::routine pingzhang_yinxian(engine::ref<engine::game_object> pingzhang, int miao);
  // Casts of a hazard row from grid points toward the mirrored side of the room.
  void tubian_jingxiang(int row, int lay);
  // Sweeps of a hazard row across the room along x; `xie` sweeps diagonally.
  void tubian_saodang(int row, bool xie);
  engine::routine yanchi(engine::vec3 weizhi, engine::ref<engine::game_object> guai, bool zuihou);
};

// A door trigger of a room: hands the room's tile to the navigation graph
// when the hero passes.
class kaimen_shuxing : public engine::component_of<kaimen_shuxing> {
public:
  engine::ref<shengcheng_guai> shengcheng;
  void awake() override;
  void on_trigger_enter(engine::collider& other) override;
};
