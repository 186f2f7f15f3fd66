// Rewarded adverts and banners, bound to interface buttons by the scenes.
#pragma once
#include <string>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class Implementation : public engine::component_of<Implementation> {
public:
  // The two buttons that offer a rewarded video: pressable only while one is available.
  engine::ref<engine::button> rewardedButton;
  engine::ref<engine::button> rewardedButton1;

  static constexpr int shipin_jiangli = 30;  // coins for the plain video

  // Starts the advertising package.
  void awake() override;
  void start() override;
  void update() override;

  void ShawBanner();
  void HideBanner();
  void ShowInterstitial();
  void ShowRewardedVideo();
  void ShowRewardedVideo_shuangbei();
  void CompleteMethod(bool completed);
  void CompleteMethod_shuangbei(bool completed);
  // The victory advert's coins on level `guanka_int`: 200 - 40 x chapter.
  static int shuangbei_jiangli(int guanka_int);
};

// Advertising identifiers of the scenes; nothing reads them.
class guanggao_shuxing : public engine::component_of<guanggao_shuxing> {
public:
  std::string _androidGameId;
  std::string _iOSGameId;
  std::string _gameId;
  bool _testMode = true;
};

class guanggao_danyuan : public engine::component_of<guanggao_danyuan> {};
