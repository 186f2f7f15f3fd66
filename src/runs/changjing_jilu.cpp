/*
 * Defines kexunzhi's shared handle, which the component claims when it wakes.
 */
#include "runs/changjing_jilu.hpp"

#include "engine/world.hpp"

engine::ref<kexunzhi> kexunzhi::jing;

void kexunzhi::awake() { engine::claim_singleton(jing, this); }
