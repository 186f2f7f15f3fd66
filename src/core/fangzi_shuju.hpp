// The building record, filled from the building/item table by type and level.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.hpp"

class beibao_gezi;
struct jianzhu_gezi_qun;

struct fangzi_shuju {
  int fangzi_leixing = 0;  // building type = its first row; 0 = nothing is filled
  int fangzi_dengji = 0;   // level, from 1; level L reads row type + L - 1
  std::string zhongzu = "H";
  std::string bingzhong = "A";
  int guai_leixing = 0;
  float fangzi_cd = 0.0f;
  float kongzhi_fanwei = 0.0f;
  int guai_shuliang = 1;
  int jineng_taozhuang = 0;  // set id
  int jineng_jinbi_chufa_int = 1;
  int jineng_chufa_int = 0;
  int jinbi_jianzao = 300;
  int guai_shuliang_zengzhang = 1;
  int beigongji_shuliang = 0;
  float jishadanwei_jinbi_baifenbi = 0.0f;

  std::vector<engine::ref<beibao_gezi>> guanlian_gezi;  // linked backpack pieces
  // Not owned: the group owns its building record, so this side stays weak.
  std::weak_ptr<jianzhu_gezi_qun> geziqun;
  std::vector<int> buff_lizi_jineng_list;
  std::vector<int> shengming_gongxiang_gezi;

  // Skill slots as skill-table row ids; 0 = empty.
  int buff_yongjiu = 0;
  int buff_yongjiu10 = 0;
  int buff_dajineng = 0;
  int buff_dajineng10 = 0;
  int buff_beidajineng = 0;
  int buff_beidajineng10 = 0;
  int buff_zidong = 0;
  int buff_zidong10 = 0;
  int buff_daziwo = 0;
  int buff_daziwo10 = 0;
  int buff_beidaziwo = 0;
  int buff_beidaziwo10 = 0;
  int buff_zidongziwo = 0;
  int buff_zidongziwo10 = 0;
  int daziwo_yongjiu = 0;
  int daziwo10_yongjiu = 0;
  int beidaziwo_yongjiu = 0;
  int beidaziwo10_yongjiu = 0;
  int zidongziwo_yongjiu = 0;
  int zidongziwo10_yongjiu = 0;
};
