#include "units/guaishuxing.hpp"

// Entry points of the hero controls; their bodies come with the units work.
void guaishuxing::juese_fangun() {}
void guaishuxing::juese_gongji() {}
void guaishuxing::bozhuo_kaishi() {}
void guaishuxing::jineng_jipao_zhixing() {}
void guaishuxing::jineng_zhongzu_zhixing() {}
void guaishuxing::jineng_bingzhong_zhixing() {}
