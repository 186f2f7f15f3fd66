// A placed building: its record, the timer bar above it, its click (info
// panel and sale line) and the units that belong to it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/fangzi_shuju.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class diban_jianzao;
class mianban_shuxing;

// Writes text `i` of an info panel; nothing when the panel has no such text.
void mianban_wenzi(mianban_shuxing& panel, std::size_t i, const std::string& str);

class fangzi_shuxing : public engine::component_of<fangzi_shuxing>, public engine::pointer_receiver {
public:
  // General templates: the bar container and the timer bar.
  static constexpr int yuzhiti_xuetiao_rongqi = 34;
  static constexpr int yuzhiti_xuetiao = 36;
  static constexpr float xuetiao_gaodu = 10.0f;   // bar height above the building
  static constexpr float fangzi_cd_zuixiao = 5.0f; // shortest bar length, s

  int zhuangbei_leixing = 0;  // building type
  std::string tupian;         // picture for the info panel
  std::vector<engine::ref<engine::game_object>> guai;  // units of this building; nothing adds to it
  float fangzi_cd0 = -110.0f;
  engine::ref<diban_jianzao> diban;
  std::shared_ptr<fangzi_shuju> fangzishuju;  // shared with its build-menu group
  engine::ref<engine::game_object> xuetiao;   // timer bar object
  bool zanting_chuguai = false;

  void start() override;
  void update() override;
  void on_pointer_click() override { onbutton(); }

  // Info panel gezi[32] and the sale line (battle text 52).
  void onbutton();
  // Every unit of the building dies, last first.
  void shaguai();

  // "[3][12]" for skill ids 3 and 12.
  static std::string jineng_wenben(const std::vector<int>& ids);
  // 0.6 x the build price in shortest form, a blank, translation row 145.
  static std::string shoujia_wenben(const fangzi_shuju& shuju);

private:
  void qingli_guai(bool chongzhi_cd);
};
