// Keys: a press goes first to the focused button or clip (onKeyDown), then
// to the listeners of Key and the clips' onClipEvent(keyDown), then to the
// buttons' keyPress actions; Tab then moves the focus. Typed characters and
// editing commands go to the focused input field.

#include "avm1_machine.h"
#include "avm1_strings.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// The code a button's keyPress condition names for a key: the character for
// printable keys, small numbers for the keys that move and edit.
int ButtonKeyCode(const KeyPress& key) {
  switch (key.code) {
    case 37:
      return 1;  // left
    case 39:
      return 2;  // right
    case 36:
      return 3;  // home
    case 35:
      return 4;  // end
    case 45:
      return 5;  // insert
    case 46:
      return 6;  // delete
    case 8:
      return 8;  // backspace
    case 13:
      return 13;  // enter
    case 38:
      return 14;  // up
    case 40:
      return 15;  // down
    case 33:
      return 16;  // page up
    case 34:
      return 17;  // page down
    case 9:
      return 18;  // tab
    case 27:
      return 19;  // escape
    default:
      break;
  }
  return key.ch >= 32 && key.ch < 127 ? static_cast<int>(key.ch) : 0;
}

EditTextObject* EditableField(DisplayObject* focus) {
  if (focus == nullptr || focus->kind() != ObjectKind::EditText) {
    return nullptr;
  }
  auto* field = static_cast<EditTextObject*>(focus);
  return field->def && !field->def->read_only ? field : nullptr;
}

}  // namespace

void Player::QueueKeyEvent(std::uint32_t event, const char* method) {
  // The focused button or clip hears keys while it shows as focused.
  if (DisplayObject* focused = focus();
      focused != nullptr && focused->kind() != ObjectKind::EditText && focus_highlight_) {
    queue_.push_back({focused->serial, nullptr, method});
  }
  QueuedAction listeners{0, nullptr, method};
  listeners.key_listeners = true;
  queue_.push_back(std::move(listeners));
  for (auto it = clips_.rbegin(); it != clips_.rend(); ++it) {
    QueueClipEvent(*it->second, event, nullptr);
  }
}

bool Player::ButtonKeyPress(const KeyPress& key) {
  int code = ButtonKeyCode(key);
  if (code == 0) {
    return false;
  }
  for (const auto& [serial, button] : buttons_) {
    DisplayObject* owner = button->parent;
    while (owner != nullptr && AsClip(owner) == nullptr) {
      owner = owner->parent;
    }
    MovieClip* target = AsClip(owner);
    if (target == nullptr) {
      continue;
    }
    bool taken = false;
    for (const ButtonAction& action : button->def->actions) {
      if (action.key_code == code) {
        Queue(*target, action.actions);
        taken = true;
      }
    }
    if (taken) {
      return true;  // one button takes the key
    }
  }
  return false;
}

void Player::KeyDown(const KeyPress& key) {
  if (!root_) {
    return;
  }
  avm_->keys_down.insert(key.code);
  avm_->last_key_code = key.code;
  avm_->last_key_ascii = key.ch < 0x10000 ? static_cast<int>(key.ch) : 0;
  avm_->ToggleKey(key.code);
  QueueKeyEvent(kClipKeyDown, "onKeyDown");
  // A key a button takes types nothing.
  key_taken_by_button_ = ButtonKeyPress(key);
  RunQueue();
  if (!key_taken_by_button_) {
    PressFocused(key);
    RunQueue();
  }
  if (key.code == 9) {
    TabFocus(avm_->keys_down.count(16) != 0);
  }
  FinishStep();
}

void Player::KeyUp(const KeyPress& key) {
  if (!root_) {
    return;
  }
  avm_->keys_down.erase(key.code);
  key_taken_by_button_ = false;
  avm_->last_key_code = key.code;
  avm_->last_key_ascii = key.ch < 0x10000 ? static_cast<int>(key.ch) : 0;
  QueueKeyEvent(kClipKeyUp, "onKeyUp");
  FinishStep();
}

void Player::TextInput(char32_t ch) {
  EditTextObject* field = EditableField(focus());
  if (field == nullptr || key_taken_by_button_) {
    return;
  }
  if (ch == '\n' || ch == '\r') {
    if (!field->def->multiline) {
      return;
    }
    ch = '\r';
  } else if (ch < 32 || ch == 127) {
    return;
  }
  std::u32string typed(1, ch);
  if (avm_->InsertTyped(*field, typed)) {
    FinishStep();
  }
}

void Player::TextControl(TextCommand command) {
  EditTextObject* field = EditableField(focus());
  if (field == nullptr) {
    return;
  }
  if (avm_->EditField(*field, command)) {
    FinishStep();
  }
}

}  // namespace quellwin::swf
