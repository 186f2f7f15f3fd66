// Interface widgets, as far as the game needs them so far: text labels with
// the rich-text tags the game writes (<color="name"> and <size=N%>).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"

namespace engine {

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
  // What a reader sees: the text without its tags.
  std::string displayed_text() const;
};

}  // namespace engine
