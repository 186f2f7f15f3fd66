// Dodge roll hooks; the roll work fills them in.
#include "units/guaishuxing.hpp"

#include "engine/game_object.hpp"

engine::vec3 guaishuxing::digui_weizhi() { return object().position(); }
void guaishuxing::fangun_chongfeng(int) {}
float guaishuxing::ziyou_chushihua() { return ziyou_shu; }

// Dodge-roll modifier base values, raised by buffs and never taken back.

void guaishuxing::xinzhao_zhixing(float num) { xinzhao_shu += num; }
void guaishuxing::ziyou_zhixing(float num) { ziyou_shu += num; }
void guaishuxing::fantans_zhixing(float num) { fantan_shu += num; }
void guaishuxing::xuanyun_zhixing(float num) { xuanyun_shu += num; }
void guaishuxing::fanwei_zhixing(float num) { fanwei_shu += num; }
void guaishuxing::jitui_zhixing(float num) { jitui_shu += num; }
void guaishuxing::zhiliao_zhixing(float num) { zhiliao_shu += num; }
void guaishuxing::shiting_zhixing(float num) { shiting_shu += num; }
void guaishuxing::huzhao_zhixing(float num) { huzhao_shu += num; }
void guaishuxing::tuoqiao_zhixing(float num) { tuoqiao_shu += num; }
