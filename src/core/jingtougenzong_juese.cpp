// Which heroes the player owns, read from the settings' hero slot entries.
#include "core/biao.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "core/unit_rows.hpp"

bool jingtougenzong::juese_yijiesuo(int num) const {
  if (!shezhi_cundang) return false;
  // Entries are stored from hero_first on, so that hero is slot 0.
  const int slot = num - unit_rows::hero_first;
  const auto& entries = shezhi_cundang->juese_str;
  if (slot < 0 || static_cast<std::size_t>(slot) >= entries.size()) return false;
  const std::vector<std::string> parts = ::gezi_split(entries[static_cast<std::size_t>(slot)]);
  int flag = 0;
  // The size test must come first, as an entry may have no second part. An unreadable flag counts
  // as not owned and logs nothing.
  return parts.size() > 1 && try_parse_int(parts[1], flag) && flag > 0;
}

int jingtougenzong::chuzhan_juese() const {
  const int chosen = shezhi_cundang ? shezhi_cundang->juese_leixing : unit_rows::hero_first;
  if (juese_yijiesuo(chosen)) return chosen;
  for (int hero = unit_rows::hero_first; hero <= unit_rows::hero_last; ++hero)
    if (juese_yijiesuo(hero)) return hero;
  // Reached when no hero is owned or there are no settings, so the result may be a hero the player
  // does not own.
  return unit_rows::hero_first;
}
