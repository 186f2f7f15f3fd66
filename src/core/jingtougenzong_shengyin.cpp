// World sounds, interface sounds and positional sources on objects. Every
// world sound follows the effects volume yinxiao.
#include <optional>
#include <string>

#include "core/jianzao_shuxing.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shengyin_shuxing.hpp"
#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace {

// Without loaded settings the volume is 1, so sounds still play at their own factor.
float effects_volume(const jingtougenzong& m) { return m.shezhi_cundang ? m.shezhi_cundang->yinxiao : 1.0f; }

// Row of the unit table for a sound lookup, or none (logged) for a negative type.
std::optional<std::size_t> unit_row(int zidan_leixing, const char* what) {
  // Only a negative type is caught here, before the cast would turn it into a huge row number. A
  // type past the end of the table goes on to the cell lookups.
  if (zidan_leixing >= 0) return static_cast<std::size_t>(zidan_leixing);
  engine::log_warn(std::string(what) + ": unit type " + std::to_string(zidan_leixing) + " has no row");
  return std::nullopt;
}

}  // namespace

// The other world sounds, apart from the coin sound, end up here. A missing bank or clip plays
// nothing and logs nothing. The two volumes multiply, so yinxiao 0.5 with factor 0.8 plays at 0.4.
void jingtougenzong::world_sound(const engine::vec3& weizhi, int clip, float factor) {
  jianzao_shuxing* bank = jianzao_shuxing::jing.get();
  if (!bank) return;
  if (engine::clip_ref c = bank->world_clip(clip))
    engine::play_clip_at_point(world(), c, weizhi, effects_volume(*this) * factor);
}

void jingtougenzong::zidankaishihit_shengyin_kongjian(engine::vec3 weizhi, int yinyue_num, float yinyue_daxiao) {
  world_sound(weizhi, yinyue_num, yinyue_daxiao);
}
void jingtougenzong::zidankaishi_shengyin_kongjian(engine::vec3 weizhi, int yinyue_num, float yinyue_daxiao) {
  world_sound(weizhi, yinyue_num, yinyue_daxiao);
}
void jingtougenzong::guaidie_shengyin_kongjian(engine::vec3 weizhi, int yinyue_num, float yinyue_daxiao) {
  world_sound(weizhi, yinyue_num, yinyue_daxiao);
}
void jingtougenzong::dulong_shengyin_kongjian(engine::vec3 weizhi, int yinyue_num, float yinyue_daxiao) {
  world_sound(weizhi, yinyue_num, yinyue_daxiao);
}
void jingtougenzong::zidanfanwei_shengyin_kongjian(engine::vec3 game) { world_sound(game, 71, 0.8f); }

// The melee start follows yinxiao like every other world sound, so effects
// volume 0 is silent.
void jingtougenzong::guaikaishi_shengyin_kongjian(engine::vec3 weizhi, int zidan_leixing) {
  auto row = unit_row(zidan_leixing, "melee sound");
  if (!row) return;
  // In the unit's row, cell 30 is the clip number and cell 31 its volume factor.
  world_sound(weizhi, guai_shuxing_str.cell_int(*row, 30), guai_shuxing_str.cell_float(*row, 31));
}

void jingtougenzong::guaihit_shengyin_kongjian(engine::vec3 weizhi, int zidan_leixing) {
  auto row = unit_row(zidan_leixing, "melee sound");
  if (!row) return;
  // The hit sound has its own pair, clip number in cell 32 and factor in cell 33.
  world_sound(weizhi, guai_shuxing_str.cell_int(*row, 32), guai_shuxing_str.cell_float(*row, 33));
}

// A holder object at the point with a positional source in slot 8 that plays
// clip 5 once, gone after the clip's length.
void jingtougenzong::jinbi_shengyin_kongjian(engine::vec3 game) {
  engine::game_object* tpl = kong_game.get();
  if (!tpl) {
    engine::log_warn("coin sound: no empty template kong_game");
    return;
  }
  engine::world& w = world();
  engine::game_object& holder = w.instantiate(*tpl, game, engine::identity_rotation());
  // The source is made with play-on-awake off because it has no clip yet; play is called by hand
  // once clip and volume are set.
  engine::audio_source* src = shengyin_zengjia(&holder, 8, false);
  jianzao_shuxing* bank = jianzao_shuxing::jing.get();
  engine::clip_ref clip = bank ? bank->world_clip(5) : nullptr;
  if (src && clip) {
    src->clip = clip;
    src->volume = effects_volume(*this);
    src->play();
  }
  // This runs on every path after the holder is made, so a missing bank, clip or source leaves no
  // holder behind. Without a clip the delay is 0.
  w.destroy(&holder, clip ? clip->length : 0.0f);
}

void jingtougenzong::ui_shengyin_kongzhi(int yinyue_num) {
  jianzao_shuxing* bank = jianzao_shuxing::jing.get();
  engine::audio_source* src = AudioSource_.get();
  if (!bank || !src) return;
  engine::clip_ref clip = bank->ui_clip(yinyue_num);
  if (!clip) return;
  // The factor list is checked apart from the clip bank, since the two can differ in length. A
  // number without a clip has already returned silently; one with a clip but no factor is logged.
  if (yinyue_num < 0 || static_cast<std::size_t>(yinyue_num) >= shengyin__daxiao.size()) {
    engine::log_warn("sound: interface sound " + std::to_string(yinyue_num) + " has no volume factor; nothing plays");
    return;
  }
  src->play_one_shot(clip, shengyin__daxiao[static_cast<std::size_t>(yinyue_num)] * effects_volume(*this));
}

// Gets or creates the source in the given slot, so a second call with the same number returns the
// same source with its settings applied again. Numbers outside 1 to 9 all share the base slot.
engine::audio_source* jingtougenzong::shengyin_zengjia(engine::game_object* game, int num, bool kaibo) {
  if (!game) return nullptr;
  auto* holder = game->get_component<shengyin_shuxing>();
  if (!holder) holder = &game->add_component<shengyin_shuxing>();
  // This must stay a reference, because the assignment below stores the new source in the holder.
  engine::ref<engine::audio_source>& slot = holder->slot(num);
  if (!slot) slot = &holder->object().add_component<engine::audio_source>();
  shengyin_kongjian_kongzhi(*slot, kaibo);
  return slot.get();
}

// Gives a source the shared positional settings; only play-on-awake depends on the caller. Clip
// and volume are left alone, so they survive a repeated shengyin_zengjia call.
void jingtougenzong::shengyin_kongjian_kongzhi(engine::audio_source& audi, bool kaibo) {
  audi.rolloff = engine::rolloff_mode::logarithmic;
  audi.spatial_blend = 1.0f;
  audi.max_distance = 75.0f;
  audi.min_distance = 45.0f;
  audi.output = mix;
  audi.play_on_awake = kaibo;
}
