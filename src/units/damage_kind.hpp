// The damage kinds that every change of health passes to guaishuxing::beida
// (0-7; 3 is not used). Below `melee` a monster's floating number takes the
// plain style, from it up the strike style.
#pragma once

namespace damage_kind {

inline constexpr int plain = 0;         // burn tick, a buff's cold hit, a split hit
inline constexpr int buff = 1;          // a buff's hit, damage over time, heal on attack
inline constexpr int lifesteal = 2;
inline constexpr int not_shared = 4;    // shared damage, the roll's cost, the plague aura: not shared again
inline constexpr int melee = 5;         // a melee weapon or a delayed hit
inline constexpr int area = 6;          // a laser, area, particle, trap or projectile hit
inline constexpr int regeneration = 7;  // silent: no number, no marker

}  // namespace damage_kind
