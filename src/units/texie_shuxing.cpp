/*
 * Plays named animation states from their beginning, on entries of animators and on the interface
 * object at animation_slot. The two camera effects drive both places together, while the fall uses
 * the list alone.
 */
#include "units/texie_shuxing.hpp"

#include "interface/ui_kongzhi.hpp"

namespace {

constexpr std::size_t animation_slot = 65;

void play(const std::vector<engine::ref<engine::state_machine>>& list, std::size_t i, const char* state) {
  // A short list or a dead entry plays nothing, so with one animator the camera effect is silently
  // left out.
  if (i < list.size())
    if (engine::state_machine* a = list[i].get()) a->play(state, 0, 0.0f);
}

void play_slot(const char* state) {
  const ui_kongzhi* ui = ui_kongzhi::jing.get();
  engine::game_object* o = ui ? ui->gezi_at(animation_slot) : nullptr;
  if (engine::state_machine* a = o ? o->get_component<engine::state_machine>() : nullptr) a->play(state, 0, 0.0f);
}

}  // namespace

void texie_shuxing::jingtou_diaoxue() { play(animators, 0, "texie_diaoxue"); }

void texie_shuxing::jingtou_texie() {
  play_slot("jianxian");
  play(animators, 1, "texie_jingtou");
}

void texie_shuxing::jingtou_texie_shifang() {
  play_slot("xianshi");
  play(animators, 1, "texie_jingtou_shifang");
}
