// A group of target objects, in order. Shared on purpose: the first shot of a
// fan holds the very list its caller passed, so the caller sees the targets.
#pragma once
#include <memory>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/handle.hpp"

using mubiao_qun = std::shared_ptr<std::vector<engine::ref<engine::game_object>>>;

inline mubiao_qun xin_mubiao_qun() { return std::make_shared<std::vector<engine::ref<engine::game_object>>>(); }
