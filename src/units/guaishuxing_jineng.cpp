// Skills and capture; the skills work fills them in.
#include "units/guaishuxing.hpp"

void guaishuxing::meiyoukaigua() {}
void guaishuxing::bozhuo_jinxingzhong() {}

// Active skills: what buff ends switch on, and the buff orb. The skills work
// fills in the rest; the orb needs the projectile and sends nothing yet.
#include "core/jingtougenzong.hpp"

void guaishuxing::meiyoukaigua_fuzhi() { meiyoukaigua_bool = true; }

void guaishuxing::zidongmiaozhun_fuzhi() {
  zidongmiaozhun_bool = true;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || comb_int < 0 || static_cast<std::size_t>(comb_int) >= buff_Shujus_yidong.size()) return;
  buff_Shujus_yidong[static_cast<std::size_t>(comb_int)].push_back(m->buff_fuzhi_num(139, glm::vec3(0.0f)));
}

void guaishuxing::xiaoqiu_shiluan(engine::collider*, glm::vec3, std::shared_ptr<buff_shuju>, int) {}
