// Skill-tree nodes and the tree's summary hotspot. A node's state travels as
// the node string "cost#item#state#type"; states 1 learned, 2 locked,
// 3 available.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class jinengshu_shuxing : public engine::component_of<jinengshu_shuxing>, public engine::pointer_receiver {
public:
  static constexpr int yixue = 1;    // learned
  static constexpr int suoding = 2;  // locked
  static constexpr int kexue = 3;    // available

  int jinengshu_leixing = 0;                // node type
  std::vector<int> jinengshu_jiesuo_int;    // node types after which this one opens
  std::vector<int> jinengshu_fengsuo_int;   // node types this one seals when learned
  std::vector<int> jinengshu_list;          // the parsed node string
  std::string str;                          // the node string shown
  engine::ref<engine::text_widget> text;    // cost or "????"
  engine::ref<engine::image> spri;          // own picture, taken when drawn
  engine::ref<engine::tooltip_trigger> too; // taken at start
  std::string shuoming;                     // set in the scene; not used

  void start() override;
  // Prepares the node's tooltip.
  void on_pointer_enter() override;

  // Draws the node from a node string. With `chuangjian_bool` false a learned
  // node has just been learned: it seals, then opens, the nodes it names.
  void jinengshu_chuangjian(const std::string& strr, bool chuangjian_bool);
  // Node press: an available node opens the node detail panel.
  void jinengshu_fuzhi();

  // The parsed fields; 0 while the node has no well-formed string.
  bool drawn() const { return jinengshu_list.size() >= 4; }
  int cost() const { return drawn() ? jinengshu_list[0] : 0; }
  int item() const { return drawn() ? jinengshu_list[1] : 0; }
  int state() const { return drawn() ? jinengshu_list[2] : 0; }
  // The node string with its state replaced.
  std::string with_state(int state) const;
  // "cost#item#state#type".
  static std::string node_string(int cost, int item, int state, int type);

private:
  void change_node(jinengshu_shuxing& node, int state);
};

// Hotspot of the tree summary: pointing at it or pressing it fills the
// summary tooltip.
class fanzhengyici : public engine::component_of<fanzhengyici>, public engine::pointer_receiver {
public:
  void on_pointer_enter() override;
  void on_pointer_click() override;
};
