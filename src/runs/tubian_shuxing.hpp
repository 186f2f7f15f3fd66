// Mutation cards: an offer card (also an entry of the active-mutation list)
// with its tick and untick controls, and the small label of an active
// mutation on the battle screen.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class tubian_shuxing : public engine::component_of<tubian_shuxing> {
public:
  // Colours of the manager's list: a card not ticked, and ticked.
  static constexpr std::size_t yanse_weixuan = 6;
  static constexpr std::size_t yanse_xuanzhong = 5;
  static constexpr int biaoti_hang = 379;  // translation row of the card header
  // Child names of the three texts, in `text` order.
  static constexpr const char* text_names[3] = {"biaoti", "mingzi", "shuoming"};

  std::vector<engine::ref<engine::text_widget>> text;  // [0] header, [1] name, [2] description
  int tubian_leixing = 0;                              // the mutation shown

  // Finds its texts among its children, so a copy never points at its template.
  void awake() override;
  void start() override;
  // Shows mutation `num`, not ticked.
  void tubian_zhixing(int num);
  void tubian_queding();
  void tubian_quxiao();
  // Tints the card as ticked or not.
  void xuanzhong(bool on) { yanse(on ? yanse_xuanzhong : yanse_weixuan); }

private:
  void qude();
  void biaoti();
  void yanse(std::size_t i);
};

class tubian_wenben : public engine::component_of<tubian_wenben> {
public:
  std::vector<engine::ref<engine::text_widget>> text;  // [0] the name

  void awake() override;
  void tubian_zhixing(const std::string& str);
  // The label's button: opens the list of active mutations.
  void tubian_button();
};
