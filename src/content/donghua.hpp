// The clips of the unit templates: movement, hurt and death clips by role,
// and attack clips whose events and lists come from the designer routine.
#pragma once
#include <string>
#include <vector>

#include "engine/clip.hpp"

class guaishuxing;

namespace content {

struct donghua_dongzuo {
  std::string action;  // the part after '@' of the clip's name
  float length = 1.0f;
  // events placed by hand on top of the designer routine's (the forward
  // burst, the per-step beam, the charged shot)
  std::vector<engine::clip_event> placed = {};
};

struct unit_clip_set {
  std::string unit;  // the part before '@'
  bool hero = false;
  std::vector<donghua_dongzuo> attacks;  // sorted into the lists by their words
  std::vector<donghua_dongzuo> casts;
};

// The clip set of a unit kind ("grunt", "hero", "boss_ember_drake" ...); null when unknown.
const unit_clip_set* clip_set(const std::string& kind);
// The set a kind fights with in chapter `chapter` (0-3): later chapters teach
// some kinds hand-placed attacks; otherwise the kind's own set.
const unit_clip_set* clip_set(const std::string& kind, int chapter);
// Every kind that has a clip set.
std::vector<std::string> clip_set_kinds();

// Fills the unit's thirteen lists from the set. Attack and cast clips carry
// the events donghua_hanshu names for them; an attack clip it gives no event
// stays out of the lists, as the designer tool would leave it.
void donghua_fuzhi(guaishuxing& u, const unit_clip_set& set);

}  // namespace content
