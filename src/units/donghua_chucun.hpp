// An animation store that templates carry; nothing reads its contents.
#pragma once
#include <string>
#include <vector>

#include "engine/clip.hpp"

// Plain storage with no methods: a string beside separate clip lists, one for each group of
// animations. The struct enforces nothing, so a new store starts with empty lists, and their
// lengths need not match one another.
struct donghua_chucun {
  std::string avatars;
  std::vector<engine::clip_ptr> animationClips_gongji;
  std::vector<engine::clip_ptr> animationClips_shouwei_hit;
  std::vector<engine::clip_ptr> animationClips_siwang;
  std::vector<engine::clip_ptr> animationClips_xuanyun;
  std::vector<engine::clip_ptr> animationClips_beidazuoyou;
  std::vector<engine::clip_ptr> animationClips_qishen;
  std::vector<engine::clip_ptr> animationClips_zhanli;
  std::vector<engine::clip_ptr> animationClips_shengli;
  std::vector<engine::clip_ptr> animationClips_yidong;
  std::vector<engine::clip_ptr> animationClips_fangun;
  std::vector<engine::clip_ptr> animationClips_comb;
};
