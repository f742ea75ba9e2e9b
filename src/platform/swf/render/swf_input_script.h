#pragma once
// Input for a run of a movie, as the conformance cases give it in input.json:
// pointer events with "pos" in stage pixels, key presses and releases, typed
// text, editing commands and the clipboard's content, and "Wait", which ends
// the input of one frame.

#include <string>
#include <vector>

#include "swf_player.h"

namespace quellwin::swf {

struct InputEvent {
  enum class Kind { Move, Down, Up, KeyDown, KeyUp, Text, Control, Clipboard, FocusLost };
  Kind kind = Kind::Move;
  MouseButton button = MouseButton::Left;  // Down, Up
  double x = 0;
  double y = 0;
  KeyPress key;           // KeyDown, KeyUp
  std::u32string text;    // Text: the typed characters
  TextCommand command{};  // Control
  std::string clipboard;  // Clipboard
};

// frames[i] is delivered after frame i+1 has run.
struct InputScript {
  std::vector<std::vector<InputEvent>> frames;
  const std::vector<InputEvent>* ForFrame(std::size_t index) const {
    return index < frames.size() ? &frames[index] : nullptr;
  }
};

// Throws std::runtime_error when the file cannot be read or parsed.
InputScript ReadInputScript(const std::string& path);
void Deliver(Player& player, const std::vector<InputEvent>& events);

}  // namespace quellwin::swf
