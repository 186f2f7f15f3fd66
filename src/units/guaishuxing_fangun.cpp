// Dodge roll hooks; the roll work fills them in.
#include "units/guaishuxing.hpp"

#include "engine/game_object.hpp"

engine::vec3 guaishuxing::digui_weizhi() { return object().position(); }
void guaishuxing::fangun_chongfeng(int) {}
float guaishuxing::ziyou_chushihua() { return ziyou_shu; }
