// Small status markers shown on a unit (miss, heal, stun, stat changes...):
// made from a general template on first use and replayed afterwards.
#pragma once
#include "engine/game_object.hpp"
#include "engine/handle.hpp"

class guaishuxing;

enum class biaoji_weizhi { head, centre, feet };

// The marker in `field`, made first from general template `index` at `place`
// of the unit's collider bounds and scaled by their x half-extent; as a child
// of the unit unless `child` is false. A marker made earlier is replayed.
// Returns the marker, or none when the template is missing.
engine::game_object* biaoji_xianshi(guaishuxing& unit, engine::ref<engine::game_object>& field, int index,
                                    biaoji_weizhi place, bool child = true);
