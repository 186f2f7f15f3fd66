// Entry points of the hero controls; the behaviour and attack work fill them in.
#include "units/guaishuxing.hpp"

void guaishuxing::bozhuo_kaishi() {}
void guaishuxing::jineng_jipao_zhixing() {}
void guaishuxing::jineng_zhongzu_zhixing() {}
void guaishuxing::jineng_bingzhong_zhixing() {}
