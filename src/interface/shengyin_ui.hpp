// Sound hooks: a button that clicks and chimes, and any pointer target.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

// For buttons: hover and click can be muted separately, and a disabled button can silence both.
class shengyin_ui : public engine::component_of<shengyin_ui>, public engine::pointer_receiver {
public:
  bool enableHoverSound = true;
  bool enableClickSound = true;
  // Also decides whether on_enable looks up and recolours the button; when false, neither happens.
  bool checkForInteraction = true;
  engine::ref<engine::button> sourceButton;

  void on_enable() override;
  void on_pointer_click() override;
  void on_pointer_enter() override;

private:
  bool kejiaohu() const;
};

// For targets whose sounds need no switches or button state.
class shubiao_shengyin : public engine::component_of<shubiao_shengyin>, public engine::pointer_receiver {
public:
  void on_pointer_click() override;
  void on_pointer_enter() override;
};
