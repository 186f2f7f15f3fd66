// Placeholders until the reward screens land.
#include "interface/jiemian_kongzhi.hpp"

void jiemian_kongzhi::rouge_shengcheng() {}
void jiemian_kongzhi::renwu_jiemian() {}
void jiemian_kongzhi::chongzhi_shuaxin_jiage() { shuaxin_jiangli_int = 0; }
void jiemian_kongzhi::renwu_wenben(int) {}
void jiemian_kongzhi::renwu_shibai(bool) {}
