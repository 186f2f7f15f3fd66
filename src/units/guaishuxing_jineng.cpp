// Skills and capture; the skills work fills them in.
#include "units/guaishuxing.hpp"

void guaishuxing::meiyoukaigua() {}
void guaishuxing::bozhuo_jinxingzhong() {}
