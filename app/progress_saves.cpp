#include "progress_saves.hpp"

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "core/unit_rows.hpp"
#include "engine/world.hpp"

namespace autoplay {

std::string prepare_progress(const std::filesystem::path& save_dir, const std::filesystem::path& data_dir,
                             const progress& p) {
  if (p.hero < unit_rows::hero_first || p.hero > unit_rows::hero_last)
    return "hero " + std::to_string(p.hero) + " is not one of rows " + std::to_string(unit_rows::hero_first) + "-" +
           std::to_string(unit_rows::hero_last);
  if (p.start_level < 1 || p.start_level > 16) return "level " + std::to_string(p.start_level) + " is not 1-16";
  // a world of its own: the manager's start-up reads what the folder holds,
  // and the game that follows reads what this one wrote
  engine::world w;
  w.assets().set_data_dir(data_dir);
  w.assets().set_persistent_data_path(save_dir);
  content::register_scenes(w);
  w.build_scene(content::zhujiemian_scene);
  w.step(1.0f / 60.0f);
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !m->shezhi_cundang) return "the manager did not start";
  ::shezhi_cundang& s = *m->shezhi_cundang;
  const std::size_t slot = static_cast<std::size_t>(p.hero - unit_rows::hero_first);
  if (s.juese_str.size() <= slot) return "the settings hold no slot for hero " + std::to_string(p.hero);
  s.juese_str[slot] = std::to_string(slot) + "#1";
  s.guanka_int = p.start_level;
  s.cundang_guanka = p.start_level;
  // a run begun on level 1 and played up to here: fresh cards and health
  for (int level = 0; level < p.start_level; ++level) {
    const ::cundang rec;
    m->easy_save(jingtougenzong::cundang_key(level), &rec);
  }
  m->shezhi_cundang_baocun();
  return {};
}

}  // namespace autoplay
