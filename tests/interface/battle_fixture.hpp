// The battle interface of a level scene on top of the real first scene, with
// its controls pressed by path below its canvas.
#pragma once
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
    return walk(bui().object().find_child("canvas"), path);
  }
  void tap(const std::string& path) {
    engine::game_object* o = below_canvas(path);
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  }
};

}  // namespace testing_support
