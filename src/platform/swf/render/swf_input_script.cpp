/*
 * Turns a JSON array of input events into one event list per frame and replays such a list into a
 * player. Reading walks the array once and appends to the newest frame's list, with each "Wait"
 * opening the next, so events keep their file order within a frame. Key and command names go
 * through two lookup tables, where an unknown name gives a neutral value and not an error.
 * Delivery keeps no state of its own: it switches on the event's kind and passes on the fields
 * that kind uses.
 */
#include "swf_input_script.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cctype>
#include <stdexcept>

namespace quellwin::swf {
namespace {

// The player's key codes and characters for the names input.json uses.
KeyPress KeyNamed(const QJsonValue& key) {
  if (key.isObject()) {
    // A key given as an object names a character: "a" becomes code 65 with character 97, so the
    // code is that of the capital while the character keeps its case.
    QString c = key.toObject().value("Char").toString();
    if (c.isEmpty()) {
      return {};
    }
    // Decoding to UCS-4 joins surrogate pairs, so a character beyond the 16-bit range stays whole.
    // Just the first one counts.
    char32_t ch = c.toUcs4().value(0);
    // Characters from 128 up get code 0; the test also keeps the argument within what std::toupper
    // accepts.
    int code = ch < 128 ? std::toupper(static_cast<int>(ch)) : 0;
    return {code, ch};
  }
  struct Named {
    const char* name;
    int code;
    char32_t ch;
  };
  // Each row holds the name, the key code and the character, with 0 for keys that type nothing.
  // Left and right modifiers share one code.
  static const Named kNames[] = {
      {"Tab", 9, 9},        {"Escape", 27, 27},    {"Space", 32, 32},      {"Enter", 13, 13},
      {"LeftShift", 16, 0}, {"RightShift", 16, 0}, {"LeftControl", 17, 0}, {"RightControl", 17, 0},
      {"LeftAlt", 18, 0},   {"PageUp", 33, 0},     {"PageDown", 34, 0},    {"Insert", 45, 0},
      {"Home", 36, 0},      {"End", 35, 0},        {"Delete", 46, 127},    {"Backspace", 8, 8},
      {"ArrowUp", 38, 0},   {"ArrowDown", 40, 0},  {"ArrowLeft", 37, 0},   {"ArrowRight", 39, 0},
      {"CapsLock", 20, 0}};
  QString name = key.toString();
  for (const Named& n : kNames) {
    if (name == n.name) {
      return {n.code, n.ch};
    }
  }
  // An unknown name, or a key that is neither object nor string, ends here. The caller still
  // queues the event with this empty key.
  return {};
}

// Matches the exact, case-sensitive name; any other gives None, and the event is queued with that.
TextCommand CommandNamed(const QString& name) {
  static const std::pair<const char*, TextCommand> kCommands[] = {
      {"Paste", TextCommand::Paste},
      {"Copy", TextCommand::Copy},
      {"Cut", TextCommand::Cut},
      {"SelectAll", TextCommand::SelectAll},
      {"MoveLeft", TextCommand::MoveLeft},
      {"MoveRight", TextCommand::MoveRight},
      {"SelectLeft", TextCommand::SelectLeft},
      {"SelectRight", TextCommand::SelectRight},
      {"MoveLeftLine", TextCommand::MoveLeftLine},
      {"MoveRightLine", TextCommand::MoveRightLine},
      {"Backspace", TextCommand::Backspace},
      {"Delete", TextCommand::Delete},
      {"Enter", TextCommand::Enter}};
  for (const auto& [n, command] : kCommands) {
    if (name == n) {
      return command;
    }
  }
  return TextCommand::None;
}

}  // namespace

// The result has one frame more than the file has "Wait" entries: move, Wait, press gives
// frames[0] with the move and frames[1] with the press. An empty array still gives one empty
// frame.
InputScript ReadInputScript(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot open " + path);
  }
  QJsonParseError error;
  QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  // Valid JSON with an object at the top parses without error, so the array test is needed as
  // well.
  if (error.error != QJsonParseError::NoError || !doc.isArray()) {
    throw std::runtime_error(path + ": not a JSON list of events");
  }
  InputScript script;
  // The loop appends to frames.back(), which must exist before the first event.
  script.frames.emplace_back();
  for (const QJsonValue& item : doc.array()) {
    // An item that is not an object gives an empty one here, so its type matches nothing and it is
    // skipped.
    QJsonObject object = item.toObject();
    QString type = object.value("type").toString();
    if (type == "Wait") {
      script.frames.emplace_back();
      continue;
    }
    InputEvent event;
    if (type == "MouseMove") {
      event.kind = InputEvent::Kind::Move;
    } else if (type == "MouseDown") {
      event.kind = InputEvent::Kind::Down;
    } else if (type == "MouseUp") {
      event.kind = InputEvent::Kind::Up;
    } else if (type == "KeyDown" || type == "KeyUp") {
      event.kind = type == "KeyDown" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      event.key = KeyNamed(object.value("key"));
    } else if (type == "TextInput") {
      event.kind = InputEvent::Kind::Text;
      event.text = object.value("codepoint").toString().toStdU32String();
    } else if (type == "TextControl") {
      event.kind = InputEvent::Kind::Control;
      event.command = CommandNamed(object.value("code").toString());
    } else if (type == "SetClipboardText") {
      event.kind = InputEvent::Kind::Clipboard;
      event.clipboard = object.value("text").toString().toStdString();
    } else if (type == "FocusLost") {
      event.kind = InputEvent::Kind::FocusLost;
    } else {
      continue;  // the wheel and the window's regained focus change nothing
    }
    // Button and position are read for every kind kept; where absent they fall back to the left
    // button and 0, 0. An unknown button name also counts as left.
    QString button = object.value("btn").toString();
    event.button = button == "Right"    ? MouseButton::Right
                   : button == "Middle" ? MouseButton::Middle
                                        : MouseButton::Left;
    QJsonArray pos = object.value("pos").toArray();
    event.x = pos.size() > 0 ? pos[0].toDouble() : 0;
    event.y = pos.size() > 1 ? pos[1].toDouble() : 0;
    script.frames.back().push_back(event);
  }
  return script;
}

// Plays one frame's events in list order, so each event meets the player as the ones before it
// left it.
void Deliver(Player& player, const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Move:
        player.PointerMove(e.x, e.y);
        break;
      case InputEvent::Kind::Down:
        // The position goes along for the left button alone; the others are reported by name, on
        // press and on release.
        if (e.button == MouseButton::Left) {
          player.PointerDown(e.x, e.y);
        } else {
          player.OtherButton(e.button);
        }
        break;
      case InputEvent::Kind::Up:
        if (e.button == MouseButton::Left) {
          player.PointerUp(e.x, e.y);
        } else {
          player.OtherButton(e.button);
        }
        break;
      case InputEvent::Kind::KeyDown:
        player.KeyDown(e.key);
        break;
      case InputEvent::Kind::KeyUp:
        player.KeyUp(e.key);
        break;
      case InputEvent::Kind::Text:
        // The player takes typed text one code point at a time.
        for (char32_t c : e.text) {
          player.TextInput(c);
        }
        break;
      case InputEvent::Kind::Control:
        player.TextControl(e.command);
        break;
      case InputEvent::Kind::FocusLost:
        player.WindowFocusLost();
        break;
      case InputEvent::Kind::Clipboard:
        // Replaces the whole content, in place before any later event of the list runs.
        player.clipboard = e.clipboard;
        break;
    }
  }
}

}  // namespace quellwin::swf
