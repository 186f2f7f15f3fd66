// The advertising service: banners, interstitials and rewarded videos.
//
// The only backend is offline: a rewarded video is shown when one is
// available and stays open until finish_rewarded() says how it ended, so the
// game and the tests decide the outcome. Completion handlers run on the main
// thread; a video that cannot be shown reports failure at once.
#pragma once
#include <functional>
#include <string>

#include "engine/world.hpp"

namespace engine {

enum class banner_position { top, bottom };
enum class banner_type { standard, smart };

class advert_service : public system {
public:
  using reward_handler = std::function<void(bool completed)>;
  virtual void initialise() = 0;
  virtual void show_banner(banner_position p, banner_type t) = 0;
  virtual void hide_banner() = 0;
  virtual void show_interstitial() = 0;
  // Without an available video the handler is told at once that it failed.
  virtual void show_rewarded_video(reward_handler done) = 0;
  virtual bool rewarded_video_available() const = 0;
};

advert_service& advert_service_of(world& w);

class offline_adverts : public advert_service {
public:
  // Settings.
  bool video_available = false;

  void initialise() override { ++initialised; }
  void show_banner(banner_position p, banner_type t) override {
    banner_shown = true;
    position = p;
    type = t;
  }
  void hide_banner() override { banner_shown = false; }
  void show_interstitial() override { ++interstitials; }
  void show_rewarded_video(reward_handler done) override;
  bool rewarded_video_available() const override { return video_available && !playing_; }

  // Ends the open video; false when none is open.
  bool finish_rewarded(bool completed);
  bool video_open() const { return playing_; }

  int initialised = 0;
  bool banner_shown = false;
  banner_position position = banner_position::bottom;
  banner_type type = banner_type::standard;
  int interstitials = 0;
  int videos_shown = 0;

private:
  bool playing_ = false;
  reward_handler pending_;
};

}  // namespace engine
