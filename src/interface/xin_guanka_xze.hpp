// Level-list entries: the current one made from a template, and the older
// hand-placed cell.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class xin_guanka_xze : public engine::component_of<xin_guanka_xze> {
public:
  std::vector<engine::ref<engine::text_widget>> text;
  std::vector<engine::ref<engine::game_object>> game;  // 0-2 stars, 3 lock, 4 open mark
  std::vector<std::string> sprites;                     // 0 with stars, 1 open, 2 locked
  int guanka_int = 0;
  engine::ref<engine::image> ima;

  // Finds its parts on its own children, so every copy has its own.
  void awake() override;
  // State 2 stars, 1 open, 0 locked; stars above 0 force state 2.
  void xin_guanka_chushihua(int num, int xingxing);
  static int star_geshu_num(int num);
  void guanka_xze();  // click

private:
  void part(std::size_t i, bool on) const;
};

class guanka_gezi : public engine::component_of<guanka_gezi> {
public:
  std::string spr1;  // picture when locked
  std::string spr2;  // picture when open
  std::vector<engine::ref<engine::game_object>> star;
  int star_int = 0;
  int guanka_int = 1;
  bool kaisuo_kai = false;
  engine::ref<engine::game_object> kaisuo_ins;
  engine::ref<engine::game_object> xingxing_ins;
  engine::ref<engine::text_widget> text;

  void guanka_num(int num);
  void star_geshu(int num);
  void kaisuo(bool kaisuo_bool);
  void guanka_nandu_xianshi();  // click
};
