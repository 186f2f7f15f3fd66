// Placeholders until the backpack work lands the item grid.
#include "interface/beibao_gezi_stub_backpack.hpp"
#include "interface/ui_kongzhi.hpp"

std::vector<engine::ref<beibao_gezi>> ui_kongzhi::funeng_daoju_qun() { return {}; }
void ui_kongzhi::funeng_qunti_fuzhi() {}
