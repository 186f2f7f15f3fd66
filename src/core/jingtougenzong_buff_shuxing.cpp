// Putting records on units. The buff runtime work fills this in; until then a
// record handed over is kept by its caller's list and nothing starts.
#include "core/jingtougenzong.hpp"

void jingtougenzong::buff_shuxing_fuzhi(engine::game_object*, const std::shared_ptr<buff_shuju>&, glm::vec3) {}

void jingtougenzong::buff_shuxing_fuzhi(engine::game_object*, engine::game_object*, const std::shared_ptr<buff_shuju>&,
                                        glm::vec3, int) {}
