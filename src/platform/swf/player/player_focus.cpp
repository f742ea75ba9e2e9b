// Keyboard focus and the tab order.
//
// One object at a time has the focus: a text field, a button or a clip. Tab
// moves it along the tab order. When any tabbable object has a tabIndex the
// order is the custom one: those objects by index, ties in display-list
// order. Otherwise it is the automatic one: by the top edge of each object's
// bounds on the stage, then the left edge; of objects at the same corner only
// the first in display-list order takes part.

#include <algorithm>
#include <cmath>

#include "avm1_machine.h"
#include "avm1_strings.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Moves the focus and tells scripts about it. Changes from a click, a Tab press or a lost window
// go through SetFocus, which rolls the highlight from the old object to the new one, stores the
// new serial in focus_ and then calls the focus handlers. An object destroyed while focused takes
// another path: Unregister leaves it in lost_focus_, and ReportFocusLoss announces it when the
// step finishes. For Tab, CollectTabbable gathers candidates, TabOrder arranges them and TabFocus
// chooses the next one.
constexpr int kMaxTabNesting = 64;
constexpr int kMaxFocusEventDepth = 16;

const char* const kButtonHandlers[] = {"onPress",    "onRelease",        "onRollOver", "onRollOut",
                                       "onDragOver", "onReleaseOutside", "onDragOut"};

struct Corner {
  double y = 0;
  double x = 0;
  // Top edge first, then left edge: the corner at y 0, x 50 comes before the one at y 20, x 10.
  bool operator<(const Corner& o) const { return y != o.y ? y < o.y : x < o.x; }
  bool operator==(const Corner& o) const { return y == o.y && x == o.x; }
};

// A text field takes the focus with all of its text selected.
void SelectAll(DisplayObject* object) {
  if (object != nullptr && object->kind() == ObjectKind::EditText) {
    auto* field = static_cast<EditTextObject*>(object);
    field->selection_anchor = 0;
    // The caret counts UTF-16 units, so the length of the std::string in bytes would not do.
    field->selection_caret = static_cast<std::uint32_t>(Utf16(field->text).size());
  }
}

bool Highlightable(const DisplayObject* o) {
  return o != nullptr && (o->kind() == ObjectKind::Button || o->kind() == ObjectKind::Clip);
}

// The topmost selectable text field under a stage point, if any.
EditTextObject* FieldAt(DisplayObject& object, Point stage, int nesting) {
  if (!object.visible || nesting > kMaxTabNesting) {
    return nullptr;
  }
  if (object.kind() == ObjectKind::EditText) {
    auto& field = static_cast<EditTextObject&>(object);
    Matrix inverse;
    // A matrix without an inverse gives no local point to test, so such a field cannot be hit.
    if (!field.def || field.def->no_select || !field.GlobalMatrix().Invert(inverse)) {
      return nullptr;
    }
    Point local = inverse.Apply(stage);
    const Rect& b = field.def->bounds;
    return local.x >= b.x_min && local.x <= b.x_max && local.y >= b.y_min && local.y <= b.y_max
               ? &field
               : nullptr;
  }
  MovieClip* clip = AsClip(&object);
  if (clip == nullptr) {
    return nullptr;
  }
  // Children are keyed by depth, so walking backwards meets the topmost first.
  for (auto it = clip->children.rbegin(); it != clip->children.rend(); ++it) {
    if (EditTextObject* found = FieldAt(*it->second, stage, nesting + 1)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

bool Player::ShowsFocusRect(const DisplayObject& object) const {
  // The object's own setting wins, whether true or false; the machine's setting counts only where
  // the object has none.
  return object.focus_rect.value_or(avm_->focus_rect);
}

void Player::FocusAtPointer() {
  if (!root_) {
    return;
  }
  RunQueue();  // the mouse-down handlers run before the focus moves
  // A press that hits no selectable field passes null, which also takes the focus from a button or
  // clip.
  SetFocus(FieldAt(*root_, pointer_, 0));
}

void Player::WindowFocusLost() {
  if (root_ && focus() != nullptr) {
    SetFocus(nullptr);
    FinishStep();
  }
}

void Player::OtherButton(MouseButton button) {
  if (root_ && button == MouseButton::Right && movie_->version < 9) {
    HideFocusHighlight(true);
    FinishStep();
  }
}

// Walks up from the focused object, so the focus is dropped when it lies on this object or
// anywhere inside it.
void Player::DropFocusWithin(DisplayObject& object) {
  for (DisplayObject* o = focus(); o != nullptr; o = o->parent) {
    if (o == &object) {
      SetFocus(nullptr);
      return;
    }
  }
}

void Player::ReportFocusLoss() {
  if (lost_focus_ == nullptr) {
    return;
  }
  Value old = Value::Obj(lost_focus_);
  // Cleared before the broadcast, so that a loss recorded while the listeners run is kept for the
  // next report.
  lost_focus_ = nullptr;
  focus_highlight_ = false;
  focus_rolled_over_ = false;
  avm_->Broadcast(avm_->selection_object, "onSetFocus", {old, Value::Null()});
}

void Player::HideFocusHighlight(bool roll_out) {
  focus_highlight_ = false;
  // With roll_out false only the highlight goes; focus_rolled_over_ stays set, so a later call can
  // still send the roll-out.
  if (roll_out && focus_rolled_over_) {
    focus_rolled_over_ = false;
    if (Highlightable(focus())) {
      ButtonEvent(KeyOf(*focus()), kOverUpToIdle);
    }
  }
}

bool Player::PressFocused(const KeyPress& key) {
  DisplayObject* focused = focus();
  if ((key.code != 13 && key.code != 32) || !focus_highlight_ || !Highlightable(focused) ||
      !ShowsFocusRect(*focused)) {
    return false;
  }
  ButtonKey button = KeyOf(*focused);
  // One key press stands for a whole click: the press and the release are queued together, in this
  // order.
  ButtonEvent(button, kOverUpToOverDown);
  ButtonEvent(button, kOverDownToOverUp);
  return true;
}

std::optional<Rect> Player::FocusHighlightBounds() const {
  DisplayObject* focused = focus();
  // Uses the choice SetFocus stored, so changing the focus rectangle setting later does not alter
  // a highlight already showing. PressFocused asks for the current setting instead.
  if (!focus_highlight_ || !focus_rect_shown_ || !Highlightable(focused)) {
    return std::nullopt;
  }
  for (const DisplayObject* o = focused; o != nullptr; o = o->parent) {
    if (!o->visible) {
      return std::nullopt;
    }
  }
  Matrix to_stage = focused->parent != nullptr ? focused->parent->GlobalMatrix() : Matrix{};
  Rect box = avm_->BoundsIn(*focused, to_stage);
  if (box.width() <= 0 || box.height() <= 0) {
    return std::nullopt;
  }
  return box;
}

DisplayObject* Player::focus() const {
  // Serial 0 means no focus. Keeping a serial instead of a pointer means each use looks the object
  // up again.
  return focus_ == 0 ? nullptr : ObjectBySerial(focus_);
}

bool Player::Focusable(DisplayObject& object) {
  switch (object.kind()) {
    case ObjectKind::EditText:
    case ObjectKind::Button:
      return true;
    case ObjectKind::Clip: {
      if (&object == root_.get()) {
        return false;
      }
      Object* script = avm_->ScriptObject(object);
      if (avm_->ToBoolean(avm_->Get(Value::Obj(script), "focusEnabled"))) {
        return true;
      }
      // Having one of the handlers is enough; the value it holds is not examined.
      for (const char* name : kButtonHandlers) {
        if (avm_->HasProperty(script, name)) {
          return true;
        }
      }
      return false;
    }
    default:
      return false;
  }
}

// The order matters: roll-over events first, then focus_, then onKillFocus, onSetFocus and the
// broadcast, and the text selection last. A handler may call this again, so the later steps check
// whether their object still applies.
void Player::SetFocus(DisplayObject* object) {
  DisplayObject* old = focus();
  // A focused button or clip is shown as the pointer would show it, until
  // the pointer moves.
  if (focus_rolled_over_ && Highlightable(old)) {
    ButtonEvent(KeyOf(*old), kOverUpToIdle);
  }
  focus_highlight_ = object != nullptr;
  // Whether the frame shows is settled as the focus arrives.
  focus_rect_shown_ = object != nullptr && ShowsFocusRect(*object);
  focus_rolled_over_ = Highlightable(object);
  if (focus_rolled_over_) {
    ButtonEvent(KeyOf(*object), kIdleToOverUp);
  }
  // Focusing the same object again calls no focus handlers but selects a field's text anew.
  if (old == object) {
    SelectAll(object);
    return;
  }
  // Set before the handlers run, so that they see the new focus and a nested call takes it as the
  // old one.
  focus_ = object != nullptr ? object->serial : 0;
  // Outside a script (Tab), the roll-over of the highlight runs first;
  // focus moved by a focus handler rolls over after the handlers.
  if (focus_event_depth_ == 0) {
    RunQueue();
  }
  // The focus has already moved by now; only the handlers, the broadcast and the selection are
  // left out.
  if (focus_event_depth_ >= kMaxFocusEventDepth) {
    return;  // handlers that keep moving the focus are not told again
  }
  ++focus_event_depth_;
  focus_selected_ = false;  // the new field's selection comes after the handlers
  Value old_value = old != nullptr ? Value::Obj(avm_->ScriptObject(*old)) : Value::Null();
  Value new_value = object != nullptr ? Value::Obj(avm_->ScriptObject(*object)) : Value::Null();
  std::uint64_t new_serial = focus_;
  if (old != nullptr) {
    avm_->CallMethodIfAny(old_value, "onKillFocus", {new_value});
  }
  // onKillFocus may have removed the new object, so its serial must still lead to the same object
  // before it is called.
  if (object != nullptr && ObjectBySerial(new_serial) == object) {
    avm_->CallMethodIfAny(new_value, "onSetFocus", {old_value});
  }
  avm_->Broadcast(avm_->selection_object, "onSetFocus", {old_value, new_value});
  --focus_event_depth_;
  // If a handler moved the focus elsewhere, the nested call has dealt with the selection and this
  // one must leave it alone.
  if (focus() == object) {
    SelectAll(object);
    focus_selected_ = true;
  }
}

std::optional<std::int32_t> Player::TabIndexOf(DisplayObject& object) {
  Value v = avm_->Get(Value::Obj(avm_->ScriptObject(object)), "tabIndex");
  if (v.is_undefined()) {
    return std::nullopt;
  }
  std::int32_t index = ToInt32(avm_->ToNumber(v));
  // -1 is how the player marks an index that is not set.
  return index == -1 ? std::nullopt : std::optional<std::int32_t>(index);
}

bool Player::Tabbable(DisplayObject& object) {
  Object* script = avm_->ScriptObject(object);
  Value enabled = avm_->Get(Value::Obj(script), "tabEnabled");
  switch (object.kind()) {
    case ObjectKind::EditText: {
      auto& field = static_cast<EditTextObject&>(object);
      return field.def && !field.def->read_only &&
             (enabled.is_undefined() || avm_->ToBoolean(enabled));
    }
    case ObjectKind::Button:
      return enabled.is_undefined() || avm_->ToBoolean(enabled);
    case ObjectKind::Clip:
      // An explicit tabEnabled decides alone, even against handlers or a tabIndex. Only when it is
      // undefined does either of those make a clip tabbable.
      if (!enabled.is_undefined()) {
        return avm_->ToBoolean(enabled);
      }
      for (const char* name : kButtonHandlers) {
        if (avm_->HasProperty(script, name)) {
          return true;
        }
      }
      return TabIndexOf(object).has_value();
    default:
      return false;
  }
}

// Adds an object before its children and takes children from the lowest depth up; this is the
// display-list order that later breaks ties.
void Player::CollectTabbable(DisplayObject& object, std::vector<DisplayObject*>& out, int nesting) {
  if (!object.visible || nesting > kMaxTabNesting) {
    return;
  }
  if (&object != root_.get() && Tabbable(object)) {
    out.push_back(&object);
  }
  MovieClip* clip = AsClip(&object);
  if (clip == nullptr) {
    return;
  }
  Value children = avm_->Get(Value::Obj(avm_->ScriptObject(*clip)), "tabChildren");
  // A false tabChildren leaves out what is inside the clip, while the clip itself may already be
  // in the list.
  if (!children.is_undefined() && !avm_->ToBoolean(children)) {
    return;
  }
  std::vector<DisplayObject*> kids;
  for (auto& [depth, child] : clip->children) {
    kids.push_back(child.get());
  }
  for (DisplayObject* child : kids) {
    CollectTabbable(*child, out, nesting + 1);
  }
}

std::vector<DisplayObject*> Player::TabOrder() {
  std::vector<DisplayObject*> all;
  if (root_) {
    CollectTabbable(*root_, all, 0);
  }
  // One index is enough to leave out every object without one. Objects with indexes 3, none, 1 and
  // 3 come out as the third, the first and the fourth; the stable sort keeps the two 3s in order.
  bool custom = std::any_of(all.begin(), all.end(),
                            [this](DisplayObject* o) { return TabIndexOf(*o).has_value(); });
  if (custom) {
    std::vector<std::pair<std::int32_t, DisplayObject*>> indexed;
    for (DisplayObject* o : all) {
      if (std::optional<std::int32_t> index = TabIndexOf(*o)) {
        indexed.emplace_back(*index, o);
      }
    }
    std::stable_sort(indexed.begin(), indexed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DisplayObject*> order;
    for (const auto& [index, o] : indexed) {
      order.push_back(o);
    }
    return order;
  }
  // Still in display-list order here; TabFocus does the sorting by corner.
  return all;
}

void Player::TabFocus(bool backwards) {
  std::vector<DisplayObject*> order = TabOrder();
  if (order.empty()) {
    return;
  }
  DisplayObject* current = focus();
  bool custom = std::any_of(order.begin(), order.end(),
                            [this](DisplayObject* o) { return TabIndexOf(*o).has_value(); });
  DisplayObject* next = nullptr;
  if (custom) {
    auto it = std::find(order.begin(), order.end(), current);
    // Also the case when nothing is focused: Tab then starts at the first object, or at the last
    // when going backwards.
    if (it == order.end()) {
      next = backwards ? order.back() : order.front();
    } else {
      std::size_t i = static_cast<std::size_t>(it - order.begin());
      // Adding the size before subtracting keeps the unsigned index from wrapping: from 0 of 3,
      // backwards gives (0 + 3 - 1) % 3 = 2.
      next = order[backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size()];
    }
  } else {
    auto corner = [this](DisplayObject& o) {
      Matrix to_stage = o.parent != nullptr ? o.parent->GlobalMatrix() : Matrix{};
      Rect box = avm_->BoundsIn(o, to_stage);
      return Corner{static_cast<double>(box.y_min), static_cast<double>(box.x_min)};
    };
    std::vector<std::pair<Corner, DisplayObject*>> placed;
    for (DisplayObject* o : order) {
      placed.emplace_back(corner(*o), o);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // std::unique drops only neighbours that are equal, so the sort must come first; as it is
    // stable, the first in display-list order survives.
    placed.erase(std::unique(placed.begin(), placed.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 placed.end());
    if (current == nullptr) {
      next = backwards ? placed.back().second : placed.front().second;
    } else {
      // Compares corners instead of looking for the object, since the focused one may have been
      // dropped as a duplicate or not be tabbable. With corners (y, x) of (0, 0), (0, 50) and (20,
      // 10), going forward from (0, 50) gives (20, 10), and from there wraps to (0, 0).
      Corner at = corner(*current);
      if (!backwards) {
        auto it =
            std::find_if(placed.begin(), placed.end(), [&](const auto& p) { return at < p.first; });
        next = it != placed.end() ? it->second : placed.front().second;
      } else {
        auto it = std::find_if(placed.rbegin(), placed.rend(),
                               [&](const auto& p) { return p.first < at; });
        next = it != placed.rend() ? it->second : placed.back().second;
      }
    }
  }
  SetFocus(next);
}

}  // namespace quellwin::swf
