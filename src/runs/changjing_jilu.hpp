// Small components that hold editor data and do nothing with it.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "units/buff_shuju.hpp"

// A forward declaration is enough, since lubiao only holds a handle to it.
class shengcheng_guai;

class kaiguan_shuxing : public engine::component_of<kaiguan_shuxing> {
public:
  std::vector<engine::ref<engine::game_object>> list;
};

// Holds positions and a handle; nothing here fills them, so until set the list is empty, the
// vector is zero and chuguai refers to nothing.
class lubiao : public engine::component_of<lubiao> {
public:
  std::vector<engine::vec3> xunluo_weizhi;
  engine::vec3 yuanshiweizhi{0.0f};
  engine::ref<shengcheng_guai> chuguai;
};

// awake claims jing in the source file; jiazai has an empty body, so calling it changes nothing.
class kexunzhi : public engine::component_of<kexunzhi> {
public:
  static engine::ref<kexunzhi> jing;
  void awake() override;
  void jiazai() {}
};

// An older level-state record that nothing reads.
class xinchangjing : public engine::component_of<xinchangjing> {
public:
  std::vector<buff_fuzhi_fenpei_qun> guai_fenpei;
  std::vector<buff_fuzhi_fenpei_qun> npc_fenpei;
  std::vector<engine::ref<engine::game_object>> guai_list;
  std::vector<engine::ref<engine::game_object>> wupin_list;
  int jinbishu = 0;
  int jinbishu_xianzhi = 500;
  int boshu = 0;
  int zongboshu = 8;
  int shengyu_shengming = 10;
  int liansha = 0;
  float liansha_time0 = 0.0f;
  float liansha_time = 0.0f;
};
