// What the interface tree builders share: named objects under a parent, the
// controller's slot list `gezi`, and buttons with their click sound.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

#include "engine/game_object.hpp"
#include "engine/widgets.hpp"
#include "engine/world.hpp"
#include "interface/shengyin_ui.hpp"

namespace content {

template <class Controller>
class ui_tree {
public:
  ui_tree(engine::world& w, Controller& ui) : w_(w), ui_(ui) {}

  engine::game_object& obj(const std::string& name, engine::game_object& parent, bool active = true) {
    engine::game_object& o = w_.create_object(name, &parent);
    o.set_active(active);
    return o;
  }
  engine::game_object& slot(std::size_t i, const std::string& name, engine::game_object& parent,
                            bool active = true) {
    engine::game_object& o = obj(name, parent, active);
    ui_.gezi[i] = &o;
    return o;
  }
  // A button with its click and hover sounds; handlers run in order.
  engine::game_object& button(const std::string& name, engine::game_object& parent,
                              std::initializer_list<engine::control_handler> handlers, bool active = true) {
    engine::game_object& o = obj(name, parent, active);
    auto& b = o.add_component<engine::button>();
    for (const auto& h : handlers) b.on_click.push_back(h);
    o.add_component<shengyin_ui>();
    return o;
  }

  engine::world& w_;
  Controller& ui_;
};

}  // namespace content
