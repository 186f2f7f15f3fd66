// Attack starts. Until the melee and ranged work lands they start the clip
// of their role and nothing else.
#include "units/guaishuxing.hpp"

void guaishuxing::jinzhan_gongji() { gongji_donghua(donghua_cli(2), 0); }
void guaishuxing::yuancheng_gongji() { gongji_donghua(donghua_cli(4), 2); }
void guaishuxing::pounce_gongji() { gongji_donghua(donghua_cli(5), 1); }
