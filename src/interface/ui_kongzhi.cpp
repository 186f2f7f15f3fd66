#include "interface/ui_kongzhi.hpp"

#include <algorithm>

#include "core/Extensions.hpp"
#include "core/beibaoshuju.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/scene_loader.hpp"
#include "engine/world.hpp"
#include "interface/anniu_shuxing.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/zhandou_biaoji.hpp"
#include "units/guaishuxing.hpp"
#include "units/texie_shuxing.hpp"

engine::ref<ui_kongzhi> ui_kongzhi::jing;

namespace {

shezhi_cundang* settings() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->shezhi_cundang.get() : nullptr;
}

void show(engine::game_object* o, bool on) {
  if (o) o->set_active(on);
}

engine::slider* slider_on(engine::game_object* o) {
  return o ? o->get_component_in_children<engine::slider>(true) : nullptr;
}

}  // namespace

void ui_kongzhi::awake() { engine::claim_singleton(jing, this); }

void ui_kongzhi::start() {
  // An instance that does not hold the singleton skips the setup, so it cannot overwrite what the
  // holder stores in the manager.
  if (jing.get() != this) return;
  chushihua();
  beibao_fenzu();
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->fanyi();
}

// Null for an index past the list as well as for an empty handle, so one test covers both.
engine::game_object* ui_kongzhi::gezi_at(std::size_t i) const { return i < gezi.size() ? gezi[i].get() : nullptr; }

anniu_shuxing* ui_kongzhi::anniu_at(std::size_t i) const { return i < anniu.size() ? anniu[i].get() : nullptr; }

void ui_kongzhi::set_text(std::size_t i, const std::string& text) const {
  if (engine::text_widget* t = i < Textgui.size() ? Textgui[i].get() : nullptr) t->text = text;
}

// ---------------------------------------------------------------- panels

void ui_kongzhi::zhandouui_paixu(int num) {
  engine::game_object* panels = gezi_at(5);
  if (!panels) {
    engine::log_warn("zhandouui_paixu: no panel container gezi[5]");
    return;
  }
  auto set = [&](std::size_t i, bool on) {
    if (engine::game_object* c = panels->child(i)) c->set_active(on);
  };
  // a panel opened over the pause closes back to the pause, not to a frozen HUD
  if (num == 0 && own_pause()) num = 10;
  set(0, true);
  for (std::size_t i = 1; i < panels->child_count(); ++i) set(i, false);
  if (num >= 0) set(static_cast<std::size_t>(num), true);
  set(6, true);
}

bool ui_kongzhi::zhandouui_xianshi() const {
  engine::game_object* panels = gezi_at(5);
  if (!panels) return false;
  int active = 0;
  for (engine::game_object* c : panels->children()) active += c->active_self() ? 1 : 0;
  return active > 1;
}

void ui_kongzhi::chushihua() {
  // the headless canvas is an overlay: no interface camera
  UICamera = nullptr;
  if (engine::game_object* o = gezi_at(49)) xinshou = o->get_component<xinshou_shuxing>();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  if (engine::game_object* o = gezi_at(64)) m->texie = o->get_component<texie_shuxing>();
  if (m->shouji_pc == 2) show(gezi_at(68), false);
  // the balances are written on every change; without this the labels stay
  // blank until the first one
  if (m->shezhi_cundang) {
    set_text(text_jineng_fenshu, std::to_string(m->shezhi_cundang->jinengshu_fenshu));
    set_text(text_zuanshi, std::to_string(m->shezhi_cundang->zuanshi));
  }
}

// ---------------------------------------------------------------- game speed, pause, slow motion

void ui_kongzhi::jiasu() {
  // a stopped clock belongs to the screen that stopped it: a step would run the
  // game under it; slow motion is left by a step like any other speed
  if (world().time_scale() == 0.0f) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  if (m->shouji_pc != 2 && !m->zuanshi_jianshao(1)) return;
  jiasu1 += 1.0f;
  if (jiasu1 > 4.0f) jiasu1 = 1.0f;
  set_text(58, "x" + float_text(jiasu1));
  world().set_time_scale(jiasu1);
}

// Game time stands still while paused: once it has moved, something else
// released the clock, and a later stop belongs to whoever made it.
bool ui_kongzhi::own_pause() const {
  return zanting_ && world().time_scale() == 0.0f && world().time_precise() == zanting_time_;
}

// A screen that stopped the clock (defeat, a card or task result) keeps it:
// pausing and resuming over it, or slowing down, would run the game under it.
// The level's own pause over ours holds the clock too, until its resume.
bool ui_kongzhi::clock_held_elsewhere() const {
  if (world().time_scale() != 0.0f) return false;
  jiemian_kongzhi* main = jiemian_kongzhi::jing.get();
  return !own_pause() || (main && main->screen_on(4));
}

// The panel the pause covers (settings, skill tree, build menu), or the HUD.
int ui_kongzhi::shown_panel() const {
  engine::game_object* panels = gezi_at(5);
  for (std::size_t i = 1; panels && i < panels->child_count(); ++i)
    if (i != 6 && i != 10 && panels->child(i)->active_self()) return static_cast<int>(i);
  return 0;
}

void ui_kongzhi::guanka_zanting() {
  if (clock_held_elsewhere()) return;
  if (!own_pause()) zanting_mianban_ = shown_panel();  // a second press keeps the first one's
  world().set_time_scale(0.0f);
  zanting_ = true;
  zanting_time_ = world().time_precise();
  zhandouui_paixu(10);
}

void ui_kongzhi::jixu_youxi() {
  if (clock_held_elsewhere()) return;
  zanting_ = false;
  world().set_time_scale(jiasu1);
}

void ui_kongzhi::zanting_jixu() {
  if (clock_held_elsewhere()) return;
  const bool paused = own_pause();
  jixu_youxi();
  zhandouui_paixu(paused ? zanting_mianban_ : 0);
}

void ui_kongzhi::guanka_huanman() {
  if (clock_held_elsewhere()) return;
  zanting_ = false;
  world().set_time_scale(0.2f);
}

// ---------------------------------------------------------------- panels opened by controls

void ui_kongzhi::shezhi_dakai() {
  // the sliders start from the saved volumes, so opening the panel changes nothing
  if (shezhi_cundang* s = settings()) {
    // Slot 54 holds the effects slider and slot 55 the music slider.
    if (engine::slider* fx = slider_on(gezi_at(54))) fx->set_value_without_notify(s->yinxiao);
    if (engine::slider* music = slider_on(gezi_at(55))) music->set_value_without_notify(s->yinyue);
  }
  zhandouui_paixu(7);
}

void ui_kongzhi::guanggao_duihua() { zhandouui_paixu(11); }
void ui_kongzhi::zuanshi_duihua() { zhandouui_paixu(12); }

void ui_kongzhi::jinengshu_dakai() {
  zhandouui_paixu(5);
  // Hides the node detail, so the tree does not open with the panel of an earlier press. Pressing
  // an available node brings it back.
  show(gezi_at(51), false);
}

void ui_kongzhi::guanbi_shuxingshuoming() {
  // The input's state is cleared before the panel closes; the input object is optional.
  if (input_shuxing* in = input_shuxing::jing.get()) in->qingling();
  zhandouui_paixu(0);
}

void ui_kongzhi::tuichu_youxi() { world().quit(); }

void ui_kongzhi::nandu_xze(bool xianshi_bool) { show(gezi_at(4), xianshi_bool); }

// ---------------------------------------------------------------- volume sliders

void ui_kongzhi::yinyue_yinxiao() {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::slider* fx = slider_on(gezi_at(54));
  if (!m || !m->shezhi_cundang || !fx) return;
  m->shezhi_cundang->yinxiao = fx->value();
  if (m->mix) m->mix->set_float("Music", fx->value());
}

void ui_kongzhi::yinyue_yinyue() {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::slider* music = slider_on(gezi_at(55));
  if (!m || !m->shezhi_cundang || !music) return;
  m->shezhi_cundang->yinyue = music->value();
  if (m->sfx) m->sfx->set_float("SFX", music->value());
  // heard at once, as the main settings slider does
  if (engine::audio_source* src = m->AudioSource_1.get()) src->volume = music->value();
}

// Polls both sliders at each update instead of waiting for a change event, so the settings record
// follows a drag continuously.
void shezhi_shuxing::update() {
  if (ui_kongzhi* ui = ui_kongzhi::jing.get()) {
    ui->yinyue_yinxiao();
    ui->yinyue_yinyue();
  }
}

// ---------------------------------------------------------------- building reward confirm

void ui_kongzhi::rouge_queding() {
  jingtougenzong* m = jingtougenzong::jing.get();
  shezhi_cundang* s = settings();
  // Both strings are needed, because one goes to each side; with fewer than two, neither list
  // grows.
  if (m && s && rouge_str.size() >= 2) {
    if (cundang* run = m->dangqian_cundang()) {
      // The chosen string goes to the npc list and the other to the guai list. With
      // `rouge_leixing` 0 they get strings 0 and 1, with another value 1 and 0. One push per list
      // keeps their entries paired by position.
      run->npc_rouge_fangzishuju.push_back(rouge_str[rouge_leixing != 0 ? 1 : 0]);
      run->guai_rouge_fanzishuju.push_back(rouge_str[rouge_leixing != 0 ? 0 : 1]);
    }
  } else if (rouge_str.size() < 2) {
    engine::log_warn("rouge_queding: the two building-data strings are not set");
  }
  // Runs whether or not the reward was recorded, so a failed confirm still closes the offer and
  // restores the chosen speed.
  show(gezi_at(41), false);
  world().set_time_scale(jiasu1);
  zhandouui_paixu(0);
}

// ---------------------------------------------------------------- older level loader

void ui_kongzhi::guanka_queding() {
  if (guanka_tiaozhuan_bool) return;
  // Set before loading, so a second press of this button or of the next-level button is ignored.
  guanka_tiaozhuan_bool = true;
  guank_queding();
}

void ui_kongzhi::guanka_xiayiguan() {
  if (guanka_tiaozhuan_bool) return;
  guanka_tiaozhuan_bool = true;
  // 9 becomes 10 and 10 becomes 11, where the number stays: a value of 11 gives 11 again.
  if (shezhi_cundang* s = settings()) s->guanka_int = s->guanka_int >= 10 ? 11 : s->guanka_int + 1;
  guank_queding();
}

void ui_kongzhi::guank_queding() {
  shezhi_cundang* s = settings();
  zhandouui_paixu(0);
  show(gezi_at(18), false);
  // The scene name is built from the stored number, so 3 loads "guanka3". Callers must update the
  // number first. Without settings no scene is loaded, though the panels still change.
  if (s) engine::scene_loader_of(world()).load("guanka" + std::to_string(s->guanka_int));
  show(gezi_at(48), false);
  if (engine::game_object* o = gezi_at(56))
    if (auto* anim = o->get_component<engine::state_machine>()) anim->play("manmandaiji2", 0, 0.0f);
}

void ui_kongzhi::star_geshu(int num) {
  // A num of 2 lights the first two stars and turns the others off, so a lower rating also clears
  // earlier ones.
  for (std::size_t i = 0; i < star.size(); ++i) show(star[i].get(), static_cast<int>(i) < num);
}

// The thresholds are 1, 6 and 10: 5 gives one star, 6 to 9 give two, 10 gives three, and 0 or less
// gives none.
int ui_kongzhi::star_geshu_num(int num) {
  if (num > 9) return 3;
  if (num >= 6) return 2;
  if (num >= 1) return 1;
  return 0;
}

// ---------------------------------------------------------------- floating texts

void ui_kongzhi::jinbi_wenben(float time, const std::string& str) {
  engine::game_object* tpl = gezi_at(62);
  engine::game_object* holder = gezi_at(63);
  if (!tpl || !holder) return;
  // A fresh copy per call lets several texts overlap; each removes itself after its own `time`.
  engine::game_object& copy = world().instantiate(*tpl, holder);
  copy.set_active(true);
  if (auto* t = copy.get_component_in_children<engine::text_widget>(true)) t->text = str;
  world().destroy(&copy, time);
}

// Reuses one fixed text, so a new count replaces the old one and starts the animation again.
void ui_kongzhi::liansha_wenben(std::size_t num, const std::string& str) {
  engine::text_widget* t = num < Textgui.size() ? Textgui[num].get() : nullptr;
  if (!t) return;
  t->text = str;
  if (auto* anim = t->object().get_component<engine::state_machine>()) anim->play("wenben_fangda", 0, 0.0f);
}

// ---------------------------------------------------------------- small helpers

std::optional<int> ui_kongzhi::suijishu_buchongfu(const std::vector<int>& suiji, const std::vector<int>& yijing) {
  auto fresh = [&](int v) { return std::find(yijing.begin(), yijing.end(), v) == yijing.end(); };
  // Guards the endless loop below: without a fresh value it would not end. An empty `suiji` also
  // returns here, since none_of is true for an empty range.
  if (std::none_of(suiji.begin(), suiji.end(), fresh)) return std::nullopt;
  for (;;) {
    int v = Extensions::Random(suiji);
    if (fresh(v)) return v;
  }
}

// Returns a pair whose first number is at least the second: (1, 3) is thrown away, (3, 1) and (2,
// 2) are kept. Both numbers are redrawn after a miss, so the accepted pairs keep equal chances.
std::pair<int, int> ui_kongzhi::v2int() {
  for (;;) {
    int x = engine::global_random().range(1, 4);
    int y = engine::global_random().range(1, 4);
    if (x >= y) return {x, y};
  }
}

std::shared_ptr<buff_fuzhi_fenpei_qun> ui_kongzhi::rouge_shuju_fuzhi(const std::string& str) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return std::make_shared<buff_fuzhi_fenpei_qun>();
  const std::vector<int> ids = ::gezi_split_int(str);
  std::vector<std::shared_ptr<beibaoshuju>> items;
  // The last two numbers of the string are not item ids and are left out: five numbers give three
  // items. Writing i + 2 < size avoids subtracting from an unsigned size, which would wrap for a
  // string of fewer than two numbers.
  for (std::size_t i = 0; i + 2 < ids.size(); ++i) {
    auto item = std::make_shared<beibaoshuju>();
    item->zhuangbei_leixing = ids[i];
    m->wupin_shuxing_peibiao(*item);
    items.push_back(std::move(item));
  }
  return m->guai_fangzi_chufa(items);
}

// ---------------------------------------------------------------- controlled-unit skill buttons

namespace {

// A skill of the unit the player controls, behind its cooldown button; the
// button is asked only when the skill group is shown and such a unit exists.
template <class Skill>
void controlled_skill(const ui_kongzhi& ui, std::size_t button, float input_shuxing::*cooldown, Skill skill) {
  engine::game_object* group = ui.gezi_at(60);
  input_shuxing* in = input_shuxing::jing.get();
  guaishuxing* unit = in ? in->gshuxing_jianglin.get() : nullptr;
  if (!group || !group->active_self() || !unit) return;
  anniu_shuxing* b = ui.anniu_at(button);
  // The member pointer selects which cooldown of the input object the button is checked against. A
  // refusal ends the call before the unit acts.
  if (!b || !b->anniu_bool(in->*cooldown)) return;
  (unit->*skill)();
}

}  // namespace

// The three handlers differ in button index, cooldown and unit method; these have to be kept
// matched, or one skill would run on another's timer.
void ui_kongzhi::jineng_jipao_() {
  controlled_skill(*this, 5, &input_shuxing::jipao_time1, &guaishuxing::jineng_jipao_zhixing);
}
void ui_kongzhi::jineng_zhongzu_() {
  controlled_skill(*this, 6, &input_shuxing::zhongzu_time1, &guaishuxing::jineng_zhongzu_zhixing);
}
void ui_kongzhi::jineng_bingzhong_() {
  controlled_skill(*this, 7, &input_shuxing::bingzhong_time1, &guaishuxing::jineng_bingzhong_zhixing);
}
