// Backpack grids: one grid cell and one item piece. The scene lays the cells
// out and places the pieces; the battle interface rebuilds the grids.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/beibaoshuju.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/widgets.hpp"

class beibao_xiaogezi;

// An item piece; it has no behaviour of its own.
class beibao_gezi : public engine::component_of<beibao_gezi> {
public:
  engine::ref<engine::game_object> rect;
  int zhuangbei_leixing = 0;  // item type: row of the building/item table
  int gezi_leixing = 0;
  engine::ref<engine::game_object> yuanshi_parent;  // home parent and position
  engine::vec3 yuanshi_weizhi{0.0f};
  engine::ref<engine::game_object> canvasgroup;
  std::vector<engine::ref<beibao_xiaogezi>> paixu;  // its cells
  engine::ref<engine::game_object> shang, xia, zuo, you;  // neighbours
  engine::ref<engine::image> zhutupian, ima, xuxian;
  std::shared_ptr<::beibaoshuju> beibaoshuju;
  std::shared_ptr<::beibaoshuju> beibaoshuju_guai;
  std::vector<engine::ref<beibao_xiaogezi>> linshi_paixu;
  std::vector<engine::ref<beibao_gezi>> fuzhi_gezi;
  std::vector<engine::ref<beibao_gezi>> fuzhi_gezi_digui;
  engine::ref<engine::button> but;
};

// One grid cell. Its state travels as the cell string
// "state#id#angle#bought": state 0 locked, 1 open, 75 empty, anything else
// shows as open.
class beibao_xiaogezi : public engine::component_of<beibao_xiaogezi> {
public:
  static constexpr int suoding = 0;
  static constexpr int kaifang = 1;
  static constexpr int kong = 75;

  int bukezhuangbei_leixing = 0;
  std::string weiyi = "0";  // the occupying piece
  float jiaodu = 0.0f;      // its angle, degrees
  // The unusable overlay; when not set, the child named "wufashiyong".
  engine::ref<engine::game_object> wufashiyong;
  int funeng_jiangli = 1;  // grid: 0 item, 1 reward, 2 temporary, 3 rotation
  int goumaiqingkuang = 0;
  engine::ref<beibao_gezi> dangqian_beibaogezi;

  // Sets the cell from a cell string and colours it. A string without its
  // four fields is logged and leaves the cell as it was.
  void yanse(const std::string& num);
  std::string beibao_shuju() const;
  // Empties the cell: open, no piece, no identifier.
  void fangui();

private:
  engine::game_object* overlay() const;
  void show_state();
};
