// The battle interface of a level scene on top of the real first scene, with
// its controls pressed by path below its canvas.
#pragma once
#include <sstream>
#include <string>

#include "interface/ui_kongzhi.hpp"
#include "interface_fixture.hpp"

namespace testing_support {

class battle_test : public interface_test {
protected:
  void SetUp() override {
    interface_test::SetUp();
    content::build_battle_interface(w());
    frames(1);
    ASSERT_TRUE(ui_kongzhi::jing);
  }
  ui_kongzhi& bui() { return *ui_kongzhi::jing; }
  engine::game_object* below_canvas(const std::string& path) {
    engine::game_object* o = bui().object().find_child("canvas");
    std::stringstream parts(path);
    std::string name;
    while (o && std::getline(parts, name, '/')) {
      engine::game_object* next = nullptr;
      for (engine::game_object* c : o->children())
        if (c->name == name) next = c;
      o = next;
    }
    return o;
  }
  void tap(const std::string& path) {
    engine::game_object* o = below_canvas(path);
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  }
};

}  // namespace testing_support
