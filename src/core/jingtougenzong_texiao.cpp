// Combat effects; the effects work fills them in.
#include "core/jingtougenzong.hpp"

void jingtougenzong::fanwei_buff_ins(float, glm::vec3, int) {}

float jingtougenzong::lizi_xunhuan_zhenquxiao(engine::game_object*, bool) { return 0.0f; }
