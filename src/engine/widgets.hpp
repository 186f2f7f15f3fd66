// Interface widgets: text with the rich-text tags the game writes
// (<color="name"> and <size=N%>), pictures with a fill, sliders, buttons,
// toggles, pointer events, tooltips and the on-screen joystick.
//
// Controls are pressed through pointer_click / pointer_enter / pointer_exit,
// the one path a pointer, the headless runner and the tests all use. A click
// reaches only an object that is active in the hierarchy.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {

class game_object;

// A run of text with the colour and size in force there.
struct text_span {
  std::string text;
  std::string color;     // empty: the label's own colour
  int size_percent = 100;
  friend bool operator==(const text_span&, const text_span&) = default;
};

// Splits rich text at its colour and size tags. Anything that is not one of
// those tags (or a closing tag without its opening) stays as plain text.
std::vector<text_span> parse_rich_text(std::string_view text);

class text_widget : public component_of<text_widget> {
public:
  std::string text;
  bool rich_text = true;
  vec4 color{1.0f};
  // What a reader sees: the text without its tags.
  std::string displayed_text() const;
};

// A picture: sprite id, tint and the filled fraction (radial or bar fills).
class image : public component_of<image> {
public:
  std::string sprite;
  vec4 color{1.0f};
  float fill_amount() const { return fill_; }
  // Kept in [0, 1]; a value that is not a number shows as empty.
  void set_fill_amount(float f);

private:
  float fill_ = 1.0f;
};

// Receives pointer events; a component derives from this as well as from
// component_of<...> to hear them.
class pointer_receiver {
public:
  virtual ~pointer_receiver() = default;
  virtual void on_pointer_enter() {}
  virtual void on_pointer_exit() {}
  virtual void on_pointer_click() {}
};

// Handlers get the control's own object, so a handler bound on a template
// works on every copy without holding a handle into the template.
using control_handler = std::function<void(game_object&)>;

struct color_block {
  vec4 normal{1.0f};
  vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
  vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  vec4 selected{0.96f, 0.96f, 0.96f, 1.0f};
  vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float color_multiplier = 1.0f;
  float fade_duration = 0.1f;
};

class button : public component_of<button> {
public:
  bool interactable = true;
  color_block colors;
  std::vector<control_handler> on_click;
  // What a click does: the handlers, in order, when interactable.
  void click();
};

class toggle : public component_of<toggle> {
public:
  bool interactable = true;
  bool is_on = false;
  std::vector<std::function<void(game_object&, bool)>> on_value_changed;
  void set_is_on(bool on);
  void click() {
    if (interactable) set_is_on(!is_on);
  }
};

class slider : public component_of<slider> {
public:
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool interactable = true;
  std::vector<std::function<void(game_object&, float)>> on_value_changed;
  float value() const { return value_; }
  // Kept within [min, max] (a value that is not a number becomes min); the
  // handlers hear a change.
  void set_value(float v);
  void set_value_without_notify(float v);
  float normalized_value() const;

private:
  float clamp_value(float v) const;
  float value_ = 0.0f;
};

// Shows its tooltip object while the pointer is over the trigger.
class tooltip_trigger : public component_of<tooltip_trigger>, public pointer_receiver {
public:
  ref<game_object> tooltip;
  void on_pointer_enter() override;
  void on_pointer_exit() override;
};

// On-screen joystick: the pointer drags the handle away from the centre. The
// direction is the offset over the range, at most length 1, and 0 inside the
// dead zone (a fraction of the range).
class joystick : public component_of<joystick> {
public:
  float handle_range = 1.0f;
  float dead_zone = 0.0f;
  void drag(vec2 offset) { offset_ = offset; }
  void release() { offset_ = vec2{0.0f}; }
  vec2 direction() const;
  float horizontal() const { return direction().x; }
  float vertical() const { return direction().y; }

private:
  vec2 offset_{0.0f};
};

// --- the pointer path
void pointer_enter(game_object& obj);
void pointer_exit(game_object& obj);
// Enter, then click: receivers hear it, then a button or toggle acts. Nothing
// happens for an object that is not active in the hierarchy.
void pointer_click(game_object& obj);
// The pointer drags a slider to a value (handlers hear it).
void pointer_drag(game_object& obj, float value);

// --- containers whose children are screens, tabs or panels
void set_child_active(game_object* parent, std::size_t index, bool on);
// Children from `first` to the last.
void set_children_active(game_object* parent, std::size_t first, bool on);

}  // namespace engine
