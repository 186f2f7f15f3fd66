// Laser beam component of an attack object. Its delivery comes later; for now
// it only marks a template as a laser attack.
#pragma once
#include "engine/component.hpp"

class jiguang_shuxing : public engine::component_of<jiguang_shuxing> {};
