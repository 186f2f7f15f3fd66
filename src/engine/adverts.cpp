/*
 * Finds a world's advert service, adding the offline one if there is none, and holds a rewarded
 * video's handler until the video ends.
 */
#include "engine/adverts.hpp"

namespace engine {

advert_service& advert_service_of(world& w) {
  if (advert_service* a = w.get_system<advert_service>()) return *a;
  return w.add_system<offline_adverts>();
}

void offline_adverts::show_rewarded_video(reward_handler done) {
  if (!rewarded_video_available()) {
    if (done) done(false);
    return;
  }
  ++videos_shown;
  playing_ = true;
  pending_ = std::move(done);
}

bool offline_adverts::finish_rewarded(bool completed) {
  if (!playing_) return false;
  playing_ = false;
  // Cleared before the call, so a handler that opens another video keeps the new pending handler.
  reward_handler done = std::move(pending_);
  pending_ = nullptr;
  if (done) done(completed);
  return true;
}

}  // namespace engine
