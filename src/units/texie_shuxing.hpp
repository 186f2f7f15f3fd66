// Camera-effect holder of the battle interface; the combat effects fill it in.
#pragma once
#include "engine/component.hpp"

class texie_shuxing : public engine::component_of<texie_shuxing> {};
