// The buff runtime of a unit: its active effect records. A record starts its
// effects when applied, ticks once a second, and is undone and removed when
// its duration has passed (never, when it is permanent).
#pragma once
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "units/biaoji.hpp"
#include "units/buff_shuju.hpp"

class guaishuxing;

class guai_gongji_buff : public engine::component_of<guai_gongji_buff> {
public:
  engine::ref<guaishuxing> gshuxing;  // the bearer
  float buff_time = 1.0f;             // tick interval, s
  buff_shuju_list buffshuju;          // active records in the order applied; may repeat
  // what this frame's ticks collected
  float beida_huo = 0.0f;
  float beida_chixu = 0.0f;
  float huifu_shengming = 0.0f;
  float huifu_nengliang = 0.0f;
  // status markers
  engine::ref<engine::game_object> ranshao;
  engine::ref<engine::game_object> hanleng;
  engine::ref<engine::game_object> gong_jia_buff;
  engine::ref<engine::game_object> gong_jian_buff;
  engine::ref<engine::game_object> yidong_jiasu_buff;
  engine::ref<engine::game_object> yidong_jiansu_buff;
  engine::ref<engine::game_object> gongsu_jiasu_buff;
  engine::ref<engine::game_object> gongsu_jiansu_buff;
  engine::ref<engine::game_object> yishang_jia;
  engine::ref<engine::game_object> yishang_jian;
  engine::ref<engine::game_object> jinbi_buff;

  void awake() override;
  void update() override;
  void on_destroy() override;

  // Adds the record and runs its start effects.
  void buff_zhixing(std::shared_ptr<buff_shuju> shuju);
  void buff_fadong_yicixing_buchong(std::shared_ptr<buff_shuju> shuju);
  void buff_chixu(const buff_shuju& shuju);
  void piaoxue_buff_chixu();
  void buff_haiyuan(std::shared_ptr<buff_shuju> shuju);
  void fanwei_shanghai(const buff_shuju& shuju);
  // Stops the burn marker.
  void jieshu();
  // Undoes and removes every active record, newest first.
  void buff_jieshu();
  void quanti_haiyuan() { buff_jieshu(); }
  static bool permanent(const buff_shuju& shuju);

  void huo_ins();
  void hanleng_ins();
  void gongjia_buff_ins();
  void gongjian_buff_ins();
  void yidong_jiasu_buff_ins();
  void jiansu_buff_ins();
  void gongsu_jiasu_buff_ins();
  void gongsu_jiansu_buff_ins();
  void yishang_jia_buff_ins();
  void yishang_jian_buff_ins();
  void jinbi_buff_ins();

private:
  // Takes one entry holding `r` out of the list, preferring index `at`.
  void remove_entry(const std::shared_ptr<buff_shuju>& r, std::size_t at);
  void marker(engine::ref<engine::game_object>& field, int index, biaoji_weizhi place);
};
