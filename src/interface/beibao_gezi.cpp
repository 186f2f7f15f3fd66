/*
 * Turns a grid cell into its string and back, and shows its state through the picture and the
 * overlay. yanse parses a string, stores the fields and then calls show_state; beibao_shuju writes
 * the same four fields in the same order. Neither touches dangqian_beibaogezi, so the piece
 * reference has to be kept in step separately.
 */
#include "interface/beibao_gezi.hpp"

#include "core/biao.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/log.hpp"

namespace {

// Manager colour `i`, or white when the list is short.
engine::vec4 cell_colour(std::size_t i) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (m && i < m->yanse.size()) return m->yanse[i];
  engine::log_warn("beibao_xiaogezi: no manager colour " + std::to_string(i));
  return engine::vec4{1.0f};
}

}  // namespace

engine::game_object* beibao_xiaogezi::overlay() const {
  if (engine::game_object* o = wufashiyong.get()) return o;
  return object().find_child("wufashiyong");
}

void beibao_xiaogezi::yanse(const std::string& num) {
  const std::vector<std::string> f = gezi_split(num);
  // Parsed into locals first, so a bad later field cannot leave the cell half updated.
  int state = 0;
  int bought = 0;
  float angle = 0.0f;
  // the angle is written in its shortest decimal form, so it is read back as
  // a decimal: a half-degree angle must survive its own string
  if (f.size() < 4 || !try_parse_int(f[0], state) || !try_parse_float(f[2], angle) ||
      !try_parse_int(f[3], bought)) {
    engine::log_warn("beibao_xiaogezi: cell string \"" + num + "\" is not state#id#angle#bought; cell left as it was");
    return;
  }
  bukezhuangbei_leixing = state;
  weiyi = f[1];
  jiaodu = angle;
  goumaiqingkuang = bought;
  show_state();
}

void beibao_xiaogezi::show_state() {
  auto* picture = object().get_component<engine::image>();
  engine::game_object* mark = overlay();
  const bool locked = bukezhuangbei_leixing == suoding;
  if (picture) {
    picture->set_enabled(bukezhuangbei_leixing != kong);
    // An empty cell hides its picture and keeps the old colour; state 0 takes colour 4, the rest
    // colour 1.
    if (bukezhuangbei_leixing != kong) picture->color = cell_colour(locked ? 4 : 1);
  }
  if (mark) mark->set_active(locked);
}

std::string beibao_xiaogezi::beibao_shuju() const {
  return std::to_string(bukezhuangbei_leixing) + "#" + weiyi + "#" + float_text(jiaodu) + "#" +
         std::to_string(goumaiqingkuang);
}

// Changes data only: picture and overlay keep their look until show_state runs again, which yanse
// does.
void beibao_xiaogezi::fangui() {
  jiaodu = 0.0f;
  goumaiqingkuang = 0;
  bukezhuangbei_leixing = kaifang;
  dangqian_beibaogezi = nullptr;
  weiyi.clear();
}
