// Placeholder until the backpack work lands the info panel's fill.
#include "interface/mianban_shuxing.hpp"

void mianban_shuxing::mianban_shuxing_fuzhi(const std::vector<engine::ref<beibao_gezi>>&, int, beibao_gezi*,
                                            const std::string&, int) {}
