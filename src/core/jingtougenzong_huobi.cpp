// Coins, diamonds, skill points and keys; the centre prompt.
#include <cstdint>
#include <limits>
#include <optional>

#include "core/jingtougenzong.hpp"
#include "engine/animation.hpp"
#include "engine/log.hpp"
#include "engine/widgets.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"

namespace {

// balance − amount in 64 bits: none when the true result is below 0, an
// addition past the 32-bit range stops at its maximum.
std::optional<int> after_spend(int balance, int amount) {
  // Widened before subtracting, because a negative amount adds: 0 minus the lowest int is
  // 2147483648, one more than an int holds, and is cut to 2147483647.
  std::int64_t next = std::int64_t{balance} - amount;
  if (next < 0) return std::nullopt;
  return static_cast<int>(std::min<std::int64_t>(next, std::numeric_limits<int>::max()));
}

// Writes the balance only on success. Spending down to exactly 0 is allowed: 5 from 5 leaves 0,
// while 6 from 5 fails and leaves 5.
bool spend(int& balance, int amount) {
  auto next = after_spend(balance, amount);
  if (!next) return false;
  balance = *next;
  return true;
}

}  // namespace

// A negative num pays coins in through the same path. Only the record in memory changes; saving is
// left to the caller.
bool jingtougenzong::jinbi_jianshao(int num) {
  if (!shezhi_cundang || !spend(shezhi_cundang->jinbi_shuliang, num)) return false;
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) {
    std::string text = std::to_string(shezhi_cundang->jinbi_shuliang);
    ui->set_text(jiemian_kongzhi::text_jinbi, text);
    ui->set_text(jiemian_kongzhi::text_jinbi_shangdian, text);
  }
  return true;
}

// The payment does not depend on the interface: without one the balance still changes, and only
// the label or the offer is skipped.
bool jingtougenzong::zuanshi_jianshao(int num) {
  if (!shezhi_cundang) return false;
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  if (!spend(shezhi_cundang->zuanshi, num)) {
    if (ui) ui->zhandouui_paixu(11);  // the advert offer
    return false;
  }
  if (ui) ui->set_text(ui_kongzhi::text_zuanshi, std::to_string(shezhi_cundang->zuanshi));
  return true;
}

// A missing settings record fails silently, whereas too few points also bring up the centre
// prompt.
bool jingtougenzong::fenshu_jianshao(int num) {
  if (!shezhi_cundang) return false;
  if (!spend(shezhi_cundang->jinengshu_fenshu, num)) {
    zhongjian_tishi(fanyi_peibiao_str.cell(139, 0));
    return false;
  }
  if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->set_text(ui_kongzhi::text_jineng_fenshu, std::to_string(shezhi_cundang->jinengshu_fenshu));
  return true;
}

// Keys are counted on the running level rather than in the settings, so without a level every
// payment fails.
bool jingtougenzong::jinbi_jianshao_yaoshi(int num) {
  changjing_kaishi* level = changjing.get();
  return level && spend(level->yaoshi, num);
}

bool jingtougenzong::jinbi_jianshao_yaoshiboss(int num) {
  changjing_kaishi* level = changjing.get();
  return level && spend(level->yaoshi_boss, num);
}

void jingtougenzong::zhongjian_tishi(const std::string& str) {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  // Without an interface the prompt is null and both the animation and the text are skipped, but
  // the sound below still plays.
  if (engine::game_object* prompt = ui ? ui->gezi_at(ui_kongzhi::gezi_tishi) : nullptr) {
    if (auto* anim = prompt->get_component<engine::state_machine>()) anim->play("manmanyincang", 0, 0.0f);
    if (auto* text = prompt->get_component_in_children<engine::text_widget>(true)) text->text = str;
  }
  ui_shengyin_kongzhi(5);
}
