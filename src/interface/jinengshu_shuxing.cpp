/*
 * Draws skill-tree nodes from their strings and carries the effect of learning one over to the
 * others. jinengshu_chuangjian parses and draws; for a freshly learned node it calls change_node
 * on the nodes it seals or opens, which redraws them and passes their new strings to the
 * ui_kongzhi singleton. The parsed list is the shared state: the accessors, the press and the
 * tooltip read it, so a node has to be drawn before it reacts. Pointing at a node fills the
 * tooltip from its item number.
 */
#include "interface/jinengshu_shuxing.hpp"

#include <algorithm>
#include <memory>

#include "core/beibaoshuju.hpp"
#include "core/biao.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "interface/mianban_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"

// Field order matters, because the parsed list is read by position: cost 5, item 12, state 3, type
// 7 gives "5#12#3#7".
std::string jinengshu_shuxing::node_string(int cost, int item, int state, int type) {
  return std::to_string(cost) + "#" + std::to_string(item) + "#" + std::to_string(state) + "#" +
         std::to_string(type);
}

// A node without four parsed numbers returns its string unchanged, since there are no fields to
// rebuild it from.
std::string jinengshu_shuxing::with_state(int new_state) const {
  if (!drawn()) return str;
  return node_string(jinengshu_list[0], jinengshu_list[1], new_state, jinengshu_list[3]);
}

void jinengshu_shuxing::start() { too = object().get_component<engine::tooltip_trigger>(); }

namespace {

// Returns a reference, so the empty fallback is a static that outlives the call. It serves a
// missing interface and an index past the sprite list.
const std::string& node_sprite(std::size_t i) {
  static const std::string none;
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  return ui && i < ui->sprite.size() ? ui->sprite[i] : none;
}

}  // namespace

// Pass true to restore a tree, which just draws, and false when the player has learned the node.
// The false case reaches other nodes through change_node, which calls back into this method with
// locked or available; those states have no follow-up, so the chain ends after one step.
void jinengshu_shuxing::jinengshu_chuangjian(const std::string& strr, bool chuangjian_bool) {
  spri = object().get_component<engine::image>();
  if (!text) text = object().get_component_in_children<engine::text_widget>(true);
  str = strr;
  // The list is replaced even when the string is malformed, so such a node counts as undrawn
  // afterwards and ignores presses and pointing.
  jinengshu_list = gezi_split_int(strr);
  if (!drawn()) {
    engine::log_warn("jinengshu_chuangjian: node string \"" + strr + "\" has fewer than four numbers");
    return;
  }
  engine::text_widget* label = text.get();
  engine::image* picture = spri.get();
  auto show = [&](const std::string& caption, std::size_t sprite) {
    if (label) label->text = caption;
    if (picture) picture->sprite = node_sprite(sprite);
  };
  switch (state()) {
    case kexue: show(std::to_string(cost()), 2); break;
    case suoding: show("????", 1); break;
    case yixue: {
      show("????", 0);
      if (chuangjian_bool) break;
      ui_kongzhi* ui = ui_kongzhi::jing.get();
      if (!ui) break;
      const int own_type = jinengshu_list[3];
      // sealing first: a node both sealed and opened by this one ends available
      for (int t : jinengshu_fengsuo_int) {
        if (jinengshu_shuxing* node = ui->jinengshu_jiedian(t)) change_node(*node, suoding);
        else engine::log_warn("jinengshu_chuangjian: node type " + std::to_string(t) + " to seal is not in the tree");
      }
      for (const auto& ref : ui->jinengshu_jineng) {
        jinengshu_shuxing* node = ref.get();
        // Learned nodes are passed over, otherwise opening would turn them back to available and
        // let them be learned again.
        if (!node || !node->drawn() || node->state() == yixue) continue;
        const auto& after = node->jinengshu_jiesuo_int;
        // One matching type is enough: a node listing 4 and 9 opens after either.
        if (std::find(after.begin(), after.end(), own_type) != after.end()) change_node(*node, kexue);
      }
      break;
    }
    default: break;
  }
}

// Redraws the node and stores the same string under its type, so the picture and the tree data
// stay in step.
void jinengshu_shuxing::change_node(jinengshu_shuxing& node, int new_state) {
  if (!node.drawn()) return;
  const std::string s = node.with_state(new_state);
  const int type = node.jinengshu_list[3];
  node.jinengshu_chuangjian(s, false);
  if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->shezhi_jinengshu(type, s);
}

void jinengshu_shuxing::jinengshu_fuzhi() {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  if (!ui || state() != kexue) return;
  // Set before the detail panel is shown, so the panel's interface already knows which node was
  // pressed.
  ui->jinengshu_leixing = jinengshu_leixing;
  if (engine::game_object* detail = ui->gezi_at(51)) detail->set_active(true);
}

namespace {

// The info panel on child 1 of a tooltip trigger's tooltip object.
mianban_shuxing* tooltip_panel(engine::tooltip_trigger* trigger) {
  engine::game_object* tip = trigger ? trigger->tooltip.get() : nullptr;
  engine::game_object* holder = tip ? tip->child(1) : nullptr;
  return holder ? holder->get_component<mianban_shuxing>() : nullptr;
}

}  // namespace

void jinengshu_shuxing::on_pointer_enter() {
  mianban_shuxing* panel = tooltip_panel(too.get());
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!panel || !m || !drawn()) return;
  // A temporary item record carries the node's item number; the manager fills in its attributes
  // and groups them for the panel.
  auto record = std::make_shared<beibaoshuju>();
  record->zhuangbei_leixing = item();
  m->wupin_shuxing_peibiao(*record);
  auto group = m->buff_fuzhi_fenpei(record);
  engine::image* picture = spri.get();
  panel->rouge_mianban_fuzhi(group, picture ? picture->sprite : std::string{});
}

void fanzhengyici::on_pointer_enter() {
  if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->jinengshu_xiangqing();
}

void fanzhengyici::on_pointer_click() {
  if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->jinengshu_xiangqing();
}
