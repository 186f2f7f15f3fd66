/*
 * Connects the advert service to buttons and coin rewards. awake initialises the service, update
 * then mirrors video availability onto both buttons, and the two methods that show a rewarded
 * video pass a callback that ends in the matching complete method. Rewards go to the manager
 * jingtougenzong and are saved at once.
 */
#include "platform/Implementation.hpp"

#include <algorithm>

#include "core/jingtougenzong.hpp"
#include "engine/adverts.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"

void Implementation::awake() { engine::advert_service_of(world()).initialise(); }

void Implementation::start() {
  if (engine::button* b = rewardedButton.get()) b->interactable = false;
}

void Implementation::update() {
  const bool available = engine::advert_service_of(world()).rewarded_video_available();
  if (engine::button* b = rewardedButton.get()) b->interactable = available;
  if (engine::button* b = rewardedButton1.get()) b->interactable = available;
}

void Implementation::ShawBanner() {
  engine::advert_service_of(world()).show_banner(engine::banner_position::bottom, engine::banner_type::smart);
}

void Implementation::HideBanner() { engine::advert_service_of(world()).hide_banner(); }

void Implementation::ShowInterstitial() { engine::advert_service_of(world()).show_interstitial(); }

void Implementation::ShowRewardedVideo() {
  // The callback holds a handle, not this, because the video may end after the component is gone;
  // get then gives null and nothing is paid.
  engine::ref<Implementation> self(this);
  engine::advert_service_of(world()).show_rewarded_video([self](bool completed) {
    if (Implementation* i = self.get()) i->CompleteMethod(completed);
  });
}

void Implementation::ShowRewardedVideo_shuangbei() {
  engine::ref<Implementation> self(this);
  engine::advert_service_of(world()).show_rewarded_video([self](bool completed) {
    if (Implementation* i = self.get()) i->CompleteMethod_shuangbei(completed);
  });
}

void Implementation::CompleteMethod(bool completed) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!completed || !m) return;
  m->jinbi_jianshao(-shipin_jiangli);
  m->shezhi_cundang_baocun();
}

// Levels 1-4 give 200, 5-8 give 160; the clamp stops the fall at 40 from level 17 and treats
// levels below 1 as 1.
int Implementation::shuangbei_jiangli(int guanka_int) { return 200 - 40 * (std::clamp(guanka_int - 1, 0, 16) / 4); }

void Implementation::CompleteMethod_shuangbei(bool completed) {
  jingtougenzong* m = jingtougenzong::jing.get();
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  // One reward per victory screen: after the direct reward (which already
  // moved on) a late completion pays nothing and moves nothing.
  if (!m || !ui || !ui->shengli_jiangli_lingqu()) return;
  if (completed && m->shezhi_cundang) {
    m->jinbi_jianshao(-shuangbei_jiangli(m->shezhi_cundang->guanka_int));
    m->shezhi_cundang_baocun();
  }
  // Runs for an unfinished video too, and after the payment, which needs the guanka_int of the
  // level just won.
  ui->guanka_xiayiguan();
}
