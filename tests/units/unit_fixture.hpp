// A world with the manager, the shipped unit and skill tables, the content's
// unit templates and layer matrix: units are made the way the game makes them.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "content/content.hpp"
#include "core/biao.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/assets.hpp"
#include "engine/physics.hpp"
#include "fixture.hpp"
#include "units/guaishuxing.hpp"

namespace testing_support {

class unit_world : public world_fixture {
public:
  unit_world() {
    auto& o = w().create_object("jingtougenzong");
    m = &o.add_component<jingtougenzong>();
    content::apply_layer_collisions(engine::physics::of(w()));
    content::make_unit_templates(w(), *m);
    load("00_guai_shuxing.tsv", m->guai_shuxing_str);
    load("05_jineng.tsv", m->jineng_shanghaishuxing_peibiao_str);
  }

  static void load(const std::string& file, text_table& table) {
    auto text = engine::read_file(std::filesystem::path(KERVALO_DATA_DIR) / "tables" / file);
    ASSERT_TRUE(text.has_value()) << file;
    Gettext(*text, table);
  }

  // A copy of `tpl` in the scene, set up as the game sets units up.
  guaishuxing& spawn(const engine::game_object& tpl, engine::vec3 at = engine::vec3(0.0f),
                     float yaw = 0.0f) {
    auto& o = w().instantiate(tpl, at, engine::euler(0.0f, yaw, 0.0f));
    return *o.get_component<guaishuxing>();
  }
  guaishuxing& spawn_row(int row, engine::vec3 at = engine::vec3(0.0f), float yaw = 0.0f) {
    const engine::game_object* tpl = row <= content::hero_rows_last ? m->npc_xunzhao(row) : m->xunzhao_guai(row);
    return spawn(*tpl, at, yaw);
  }
  engine::physics& phys() { return engine::physics::of(w()); }

  jingtougenzong* m = nullptr;
};

}  // namespace testing_support
