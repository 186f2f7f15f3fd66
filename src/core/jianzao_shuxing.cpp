/*
 * Finds sound clips by number for world and interface sounds. Both lookups share one range check,
 * which hands back no clip for a number outside the list, so the caller plays nothing.
 */
#include "core/jianzao_shuxing.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/world.hpp"

engine::ref<jianzao_shuxing> jianzao_shuxing::jing;

// Not kept across scene loads: the next scene brings its own bank.
void jianzao_shuxing::awake() { engine::claim_singleton(jing, this); }

engine::clip_ref jianzao_shuxing::world_clip(int num) const {
  // Number 0 means silence here, so entry 0 of hit_kaishi is unreachable; ui_clip(0) does return
  // its entry 0.
  if (num == 0) return nullptr;
  return checked(hit_kaishi, num, 0, "hit_kaishi");
}

engine::clip_ref jianzao_shuxing::ui_clip(int num) const { return checked(ui_kongzhi_shengyin, num, 1, "ui_kongzhi_shengyin"); }

engine::clip_ref jianzao_shuxing::checked(const clip_list& list, int num, int which, const char* name) const {
  if (num >= 0 && static_cast<std::size_t>(num) < list.size()) return list[static_cast<std::size_t>(num)];
  if (warned_.insert({which, num}).second)
    engine::log_warn(std::string("sound: ") + name + " has no clip " + std::to_string(num) + " (" +
                     std::to_string(list.size()) + " clips); nothing plays");
  return nullptr;
}
