// One item set: the item kinds that count, the pieces needed, and per active
// tier the skills the set grants. Built from the item-set table.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "core/beibaoshuju.hpp"
#include "core/jianzhu_gezi_qun.hpp"

struct taozhuang_jineng {
  // One entry per active tier, in tier order, in every list below.
  using per_tier = std::vector<buff_shuju_list>;

  int taozhuangid = 0;  // row of the item-set table = index in the manager's list
  std::vector<int> youxiaoleixing;
  int chufa_xuqiu = 0;
  per_tier jineng_da;
  per_tier jineng_beida;
  std::vector<jineng_id_list> jineng_lizi;  // the ids themselves, not skills
  per_tier jineng_yongjiu;
  per_tier jineng_zidong;
  per_tier jineng_daziwo;
  per_tier jineng_beidaziwo;
  per_tier jineng_zidongziwo;
  per_tier yongjiu_daziwo;
  per_tier yongjiu_beidaziwo;
  per_tier yongjiu_zidongziwo;
  std::vector<std::shared_ptr<jianzhu_gezi_qun>> jianzhugeziqun;
  int num = 0;  // groups holding at least one backpack piece

  // The ten skill-record tier lists in the order of a tier's cells; the id
  // list jineng_lizi sits between the second and the third of them.
  std::array<per_tier*, 10> tier_lists() {
    return {&jineng_da,       &jineng_beida,     &jineng_yongjiu,   &jineng_zidong,     &jineng_daziwo,
            &jineng_beidaziwo, &jineng_zidongziwo, &yongjiu_daziwo, &yongjiu_beidaziwo, &yongjiu_zidongziwo};
  }
};
