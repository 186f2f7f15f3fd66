// Settings and run records in their save files, the run-record list and the
// carry-over of a run from one level to the next.
#include <algorithm>
#include <cstdlib>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"

namespace {

// Used when KERVALO_SAVE_PASSWORD is not set; changing it orphans old saves.
constexpr const char* default_save_password = "kervalo-save-2f7c91d4";
constexpr int last_level = 16;

template <class R>
void save_record(const engine::save_settings& s, const std::string& name, const R* value) {
  if (!value) return;
  if (engine::save_store(s).write(name, cundang_json(*value))) engine::log_info("saved " + name);
}

// A run record's backup may be from an earlier playthrough, and the carry-over
// would bring its cards and health into this one; the settings' backup is
// always the player's own latest progress but one.
template <class R>
constexpr const char* backup_why_not = nullptr;
template <>
constexpr const char* backup_why_not<::cundang> = "as it may hold an earlier run";

template <class R>
R* load_record(const engine::save_settings& s, const std::string& name, R* value) {
  if (!value) return value;
  R next = *value;
  const std::string what = "save " + name;
  auto got = engine::save_store(s).read(
      name, engine::save_store::accept_fn([&](std::string_view text, bool key_bound) {
        return cundang_json_duqu(text, next, what, key_bound);
      }),
      backup_why_not<R>);
  if (got.status == engine::save_read_status::ok || got.status == engine::save_read_status::from_backup)
    *value = std::move(next);
  return value;
}

}  // namespace

engine::save_settings jingtougenzong::essetting() const {
  engine::save_settings s;
  const char* env = std::getenv("KERVALO_SAVE_PASSWORD");
  s.password = env && *env ? env : default_save_password;
  s.folder = world().assets().persistent_data_path() / save_folder;
  return s;
}

void jingtougenzong::easy_save(const std::string& name, const ::shezhi_cundang* value) {
  save_record(essetting(), name, value);
}
void jingtougenzong::easy_save(const std::string& name, const ::cundang* value) {
  save_record(essetting(), name, value);
}
::shezhi_cundang* jingtougenzong::easy_load(const std::string& name, ::shezhi_cundang* value) {
  return load_record(essetting(), name, value);
}
::cundang* jingtougenzong::easy_load(const std::string& name, ::cundang* value) {
  return load_record(essetting(), name, value);
}

void jingtougenzong::shezhi_cundang_baocun() { easy_save(shezhi_key, shezhi_cundang.get()); }

void jingtougenzong::shezhi_cundang_duqu() {
  if (!easy_load(shezhi_key, shezhi_cundang.get())) return;
  engine::log_info("settings: resume level " + std::to_string(shezhi_cundang->cundang_guanka) + ", coins " +
                   std::to_string(shezhi_cundang->jinbi_shuliang));
}

void jingtougenzong::cundang_zengzhang() {
  if (!shezhi_cundang) {
    engine::log_warn("run records: no settings record to grow the list from");
    return;
  }
  // read at every step, as the game may hold any value here
  auto c = [&] { return std::clamp(shezhi_cundang->cundang_guanka, 0, last_level); };
  for (int i = 0; i <= c() && guanka_cundang.size() <= static_cast<std::size_t>(c() + 2); ++i)
    guanka_cundang.push_back(std::make_shared<::cundang>());
}

void jingtougenzong::cundang_duqu_quanbu() {
  cundang_zengzhang();
  for (std::size_t i = 0; i < guanka_cundang.size(); ++i) {
    if (!guanka_cundang[i]) guanka_cundang[i] = std::make_shared<::cundang>();
    easy_load(cundang_key(static_cast<int>(i)), guanka_cundang[i].get());
  }
}

void jingtougenzong::cundang_duqu() {
  cundang_zengzhang();
  if (!shezhi_cundang) return;
  int i = shezhi_cundang->cundang_guanka - 1;
  if (i < 0 || static_cast<std::size_t>(i) >= guanka_cundang.size() || !guanka_cundang[static_cast<std::size_t>(i)]) {
    engine::log_warn("run records: no slot " + std::to_string(i) + " to load");
    return;
  }
  easy_load(cundang_key(i), guanka_cundang[static_cast<std::size_t>(i)].get());
}

void jingtougenzong::guanka_xiayiguan_fuzhi() {
  cundang_zengzhang();
  if (!shezhi_cundang) return;
  int g = shezhi_cundang->guanka_int;
  if (g < 1 || static_cast<std::size_t>(g) >= guanka_cundang.size()) {
    engine::log_warn("run records: level " + std::to_string(g) + " has no slot to carry the run into");
    return;
  }
  // a run starting at level 1 starts clean, whatever an earlier run left in slot 0
  if (g == 1) guanka_cundang[0] = std::make_shared<::cundang>();
  guanka_cundang[static_cast<std::size_t>(g)] = guanka_cundang[static_cast<std::size_t>(g - 1)];
}

::cundang* jingtougenzong::dangqian_cundang() const {
  if (!shezhi_cundang) return nullptr;
  const int g = shezhi_cundang->guanka_int;
  if (g < 0 || static_cast<std::size_t>(g) >= guanka_cundang.size()) return nullptr;
  return guanka_cundang[static_cast<std::size_t>(g)].get();
}

void jingtougenzong::cundang_baocun() {
  if (!shezhi_cundang) return;
  int g = shezhi_cundang->guanka_int;
  ::cundang* rec = dangqian_cundang();
  if (!rec) {
    engine::log_warn("victory save: no run record for level " + std::to_string(g));
  } else {
    if (guaishuxing* hero = player.get()) rec->dangqian_shengmingzhi = hero->dangqian_shengmingzhi;
    easy_save(cundang_key(g), rec);
  }
  shezhi_cundang_baocun();
}
