// The clip bank of a scene. Only hit_kaishi (world sounds by clip number) and
// ui_kongzhi_shengyin (interface sounds) are played; the rest is editor data.
#pragma once
#include <set>
#include <utility>
#include <vector>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class jianzao_shuxing : public engine::component_of<jianzao_shuxing> {
public:
  // The bank of the current scene; reads as none once its scene is gone.
  static engine::ref<jianzao_shuxing> jing;

  using clip_list = std::vector<engine::clip_ref>;
  clip_list gongji_kaishi;
  clip_list hit_kaishi;
  clip_list zhong_gongji_kaishi;
  clip_list punch_kaishi;
  clip_list baoji_kaishi;
  clip_list da_hit_kaishi;
  clip_list lizi_kaishi;
  clip_list lizi_jieshu;
  clip_list lizi_hitkaishi;
  clip_list lizi_hitjieshu;
  clip_list ui_kongzhi_shengyin;

  void awake() override;

  // Clip `num` of hit_kaishi; none for 0, and none with one log line per
  // number for a number outside the list.
  engine::clip_ref world_clip(int num) const;
  // Clip `num` of ui_kongzhi_shengyin; none (logged once) outside the list.
  engine::clip_ref ui_clip(int num) const;

private:
  engine::clip_ref checked(const clip_list& list, int num, int which, const char* name) const;
  mutable std::set<std::pair<int, int>> warned_;
};
