// The info panel of items, buildings and skills: its rows, its portrait and
// the name lookups its rows use.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class beibao_gezi;
struct buff_fuzhi_fenpei_qun;

class mianban_shuxing : public engine::component_of<mianban_shuxing> {
public:
  std::vector<engine::ref<engine::game_object>> list_;  // 0 parent of its rows, 5 portrait
  std::vector<engine::ref<engine::text_widget>> text;   // 5 the skill list

  // Plays "mianban_donghua" on the panel's state machine.
  void on_enable() override;

  // Removes every row under list_[0].
  void shanchu();
  // The portrait on list_[5] shows `sprite`.
  void touxiang(const std::string& sprite);

  // Fill hooks: they change nothing yet; callers write text[5] themselves.
  void rouge_mianban_fuzhi(const std::shared_ptr<buff_fuzhi_fenpei_qun>& shuju, const std::string& sprite);
  void daoju_mianban_fuzhi(const std::shared_ptr<buff_fuzhi_fenpei_qun>& shuju, int num, const std::string& sprite);
  void mianban_shuxing_fuzhi(const std::vector<engine::ref<beibao_gezi>>& beibao, int zhuangbei_leixing,
                             beibao_gezi* gezi, const std::string& sprite, int mianban_leixing);

  // Each returns column 0 of a translation row, or "" for a number it does not name.
  std::string wupin_leixing_mingcheng(int num) const;             // item kind
  std::string taozhuang_wupin_leixing_mingcheng(int num) const;   // set-piece kind
  std::string taozhuang_xuqiu_mingcheng_(int num) const;          // set requirement
  std::string shangxiazuoyou_mingcheng_(int num) const;           // direction
  std::string yidongchufa_mingcheng_(int num) const;              // move trigger

private:
  engine::game_object* list_at(std::size_t i) const { return i < list_.size() ? list_[i].get() : nullptr; }
};
