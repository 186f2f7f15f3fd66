// Effect records built from skill-table rows, and the groups that hold them.
// The manager builds, copies and sums them (jingtougenzong_buff.cpp).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

// One effect: the numeric columns of a skill row plus what its delivery adds.
struct buff_shuju {
  int zidan_num = 0;  // source row; 0 none, 999 a sum
  glm::vec3 jiaodu{0.0f};
  // Shared on purpose: a copy refers to the same columns as its source.
  std::shared_ptr<std::vector<float>> jiti;
  std::vector<std::string> jiti_str;  // entry 0: "0&" + the wall-rebound codes
  float fanjifengbao_shang = 0.0f;
  float buff_time0 = 0.0f;
  float buff_time1 = 0.0f;

  // Column c, or 0 when the record has no such column.
  float lie(int c) const;
  // Writes column c when it exists; the write shows in every record sharing it.
  void set_lie(int c, float value);
  int lie_count() const { return jiti ? static_cast<int>(jiti->size()) : 0; }
};

using buff_shuju_list = std::vector<std::shared_ptr<buff_shuju>>;

// A buff distribution group; nothing fills it yet.
struct buff_fuzhi_fenpei_qun {
  std::vector<buff_shuju_list> fenpei;
  std::vector<int> buff_lizi_jineng_list;
};

// Hero trigger slot for a reward category (column 90); -1 for none.
int reward_slot(float category);
