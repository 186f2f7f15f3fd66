// A building plot: the floor piece a building hides, the range ring of its
// building, and the flag and cancel markers.
#pragma once
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/widgets.hpp"

class fangzi_shuxing;

class diban_jianzao : public engine::component_of<diban_jianzao>, public engine::pointer_receiver {
public:
  // General templates: range ring, cancel marker, flag.
  static constexpr int yuzhiti_fanwei = 3;
  static constexpr int yuzhiti_cancel = 4;
  static constexpr int yuzhiti_qizhi = 5;

  engine::ref<engine::game_object> diban;         // floor piece; child "diban_kuai" when unset
  engine::ref<engine::game_object> quanquan;
  engine::ref<engine::game_object> gongjifanwei;  // range ring, made on first use
  engine::ref<engine::game_object> qizhi;
  engine::ref<engine::game_object> cancel;
  engine::ref<engine::game_object> qizhi_weizhi;  // flag anchor; child "qizhi_weizhi" when unset
  engine::ref<fangzi_shuxing> jianzhuwu;
  float qizhi_time0 = 0.0f;
  float qizhi_time = 1.5f;
  float cancel_time0 = 0.0f;
  float cancel_time = 1.5f;

  void awake() override;
  void start() override;
  void update() override { qizhi_kaiqi(); }
  // The player picks this plot to build on (or to see its building's range).
  void on_pointer_click() override;

  void gongji_fanwei(bool kaiqi);
  void xze_fanwei(bool kaiqi) { gongji_fanwei(kaiqi); }
  void qizhi_fuzhi(engine::vec3 weizhi);
  void cancel_fuzhi(engine::vec3 weizhi);
  // Hides the markers whose time is up.
  void qizhi_kaiqi();

private:
  engine::game_object* general_child(int index, engine::ref<engine::game_object>& slot);
  void marker_fuzhi(int index, engine::ref<engine::game_object>& slot, float& time0, engine::vec3 weizhi);
};
