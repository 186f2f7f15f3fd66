// What the designer tools share: a bare world to hold the templates they
// change, and the persistent folder their sheets are exported under.
#pragma once
#include <filesystem>
#include <iostream>
#include <string>

#include "content/cehua_shuju.hpp"
#include "engine/world.hpp"

namespace cehua_app {

// The tools touch nothing but the paths they are given: the world's data
// folder and persistent folder both point at the export folder.
struct tool_world {
  engine::world w;
  cehua_shuju* tools = nullptr;
  explicit tool_world(const std::filesystem::path& persistent) {
    w.assets().set_persistent_data_path(persistent);
    w.assets().set_data_dir(persistent);
    tools = &w.create_template("cehua_shuju").add_component<cehua_shuju>();
  }
  // A unit template named `name`, listed in the tools' `game`.
  guaishuxing& unit(const std::string& name) {
    engine::game_object& o = w.create_template(name);
    guaishuxing& u = o.add_component<guaishuxing>();
    tools->game.emplace_back(&o);
    return u;
  }
};

inline std::filesystem::path export_path(const std::filesystem::path& persistent, const std::string& name) {
  return persistent / cehua_shuju::export_folder / (name + ".csv");
}

}  // namespace cehua_app
