/*
 * Gives bounds-checked access to a record's shared columns, where a record without columns reads
 * as 0 and ignores writes, and maps reward categories to hero trigger slots.
 */
#include "units/buff_shuju.hpp"

#include <array>
#include <utility>

float buff_shuju::lie(int c) const {
  if (!jiti || c < 0 || c >= static_cast<int>(jiti->size())) return 0.0f;
  return (*jiti)[static_cast<std::size_t>(c)];
}

void buff_shuju::set_lie(int c, float value) {
  if (!jiti || c < 0 || c >= static_cast<int>(jiti->size())) return;
  (*jiti)[static_cast<std::size_t>(c)] = value;
}

int reward_slot(float category) {
  // Compared in the designers' order; slot 1 is never a reward slot.
  static constexpr std::array<std::pair<float, int>, 10> slots = {
      {{8.0f, 0}, {5.0f, 2}, {6.0f, 3}, {7.0f, 4}, {0.0f, 5},
       {1.0f, 6}, {2.0f, 7}, {3.0f, 8}, {4.0f, 9}, {9.0f, 10}}};
  // The match is exact: 5 gives slot 2, while 2.5 matches nothing and gives -1.
  for (const auto& [value, slot] : slots)
    if (category == value) return slot;
  return -1;
}
