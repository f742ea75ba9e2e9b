// Buttons: the shown state, hit testing and the pointer state machine.
//
// The player tracks one button at a time (hovered, or captured while the
// pointer is held down) by its place in the display list: the depth and
// character of it and of each clip above it. A button that a goto removes and
// places again at the same depth is the same button to the pointer, so it
// neither rolls out nor rolls over again.
//
// The display list may change under a pointer that has not moved (a frame, a
// goto, a button's own actions), so after every step the player hit-tests
// again at the pointer's last position: a button new under it rolls over, the
// one that left rolls out. A tracked button that no longer exists has no
// actions to run; it is simply dropped.

#include "avm1_machine.h"
#include "swf_geometry.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

constexpr int kMaxHitNesting = 8;
// Roll-over actions may change the display list again; a movie that keeps
// doing so is left for the next step.
constexpr int kMaxRetrackPasses = 4;

Point Inverse(const Matrix& m, Point p) {
  Matrix inverse;
  if (!m.Invert(inverse)) {
    return {1e30, 1e30};
  }
  return inverse.Apply(p);
}

std::uint8_t StateMask(ButtonState state) {
  switch (state) {
    case ButtonState::Up:
      return kButtonUp;
    case ButtonState::Over:
      return kButtonOver;
    case ButtonState::Down:
      return kButtonDown;
  }
  return kButtonUp;
}

ChildList* ChildrenOf(DisplayObject* object) {
  if (MovieClip* clip = AsClip(object)) {
    return &clip->children;
  }
  if (ButtonObject* button = AsButton(object)) {
    return &button->children;
  }
  return nullptr;
}

}  // namespace

Player::ButtonKey Player::KeyOf(const DisplayObject& object) const {
  ButtonKey key;
  for (const DisplayObject* o = &object; o != nullptr && o->parent != nullptr; o = o->parent) {
    key.insert(key.begin(),
               std::uint64_t{static_cast<std::uint32_t>(o->depth)} << 16 | o->character_id);
  }
  return key;
}

ButtonObject* Player::FindButton(const ButtonKey& key) {
  return AsButton(FindInteractive(key));
}

DisplayObject* Player::FindInteractive(const ButtonKey& key) {
  DisplayObject* object = root_.get();
  for (std::uint64_t part : key) {
    ChildList* children = ChildrenOf(object);
    if (children == nullptr) {
      return nullptr;
    }
    auto it = children->find(static_cast<std::int32_t>(static_cast<std::uint32_t>(part >> 16)));
    if (it == children->end() || it->second->character_id != (part & 0xFFFF)) {
      return nullptr;
    }
    object = it->second.get();
  }
  return key.empty() ? nullptr : object;
}

ButtonState Player::VisualState(const ButtonKey& key) const {
  if (key != hover_key_) {
    return ButtonState::Up;
  }
  switch (track_) {
    case TrackState::OverUp:
      return ButtonState::Over;
    case TrackState::OverDown:
      return ButtonState::Down;
    case TrackState::OutDown:
      return track_as_menu_ ? ButtonState::Up : ButtonState::Over;
    case TrackState::Idle:
      break;
  }
  return ButtonState::Up;
}

void Player::BuildButtonState(ButtonObject& button, ButtonState state) {
  if (button.state_built && button.state == state) {
    return;
  }
  button.state = state;
  button.state_built = true;
  std::map<std::uint16_t, const ButtonRecord*> wanted;
  for (const ButtonRecord& record : button.def->records) {
    if ((record.states & StateMask(state)) != 0) {
      wanted.emplace(record.depth, &record);
    }
  }
  std::vector<std::int32_t> gone;
  for (const auto& [depth, child] : button.children) {
    if (child->pending_removal) {
      continue;
    }
    auto it = wanted.find(static_cast<std::uint16_t>(depth));
    if (it == wanted.end() || it->second->character != child->character_id) {
      gone.push_back(depth);
    }
  }
  for (std::int32_t depth : gone) {
    RemoveChild(button.children, depth);
  }
  for (const auto& [depth, record] : wanted) {
    auto it = button.children.find(depth);
    DisplayObject* child =
        it != button.children.end()
            ? it->second.get()
            : Instantiate(button, button.children, record->character, depth, nullptr, 0);
    if (child != nullptr) {
      child->matrix = record->matrix;
      child->color_transform = record->color_transform;
      child->blend_mode = record->blend_mode;
      child->filters = record->filters;
    }
  }
}

void Player::SyncButtonStates(MovieClip& clip) {
  std::vector<DisplayObject*> pending{&clip};
  while (!pending.empty()) {
    DisplayObject* object = pending.back();
    pending.pop_back();
    if (ButtonObject* button = AsButton(object)) {
      BuildButtonState(*button, VisualState(KeyOf(*button)));
    }
    if (ChildList* children = ChildrenOf(object)) {
      for (auto& [depth, child] : *children) {
        pending.push_back(child.get());
      }
    }
  }
}

bool Player::CharacterContains(std::uint16_t id, Point local, int nesting) const {
  const Character* character = movie_->Find(id);
  if (character == nullptr || nesting > kMaxHitNesting) {
    return false;
  }
  if (const auto* shape = std::get_if<std::shared_ptr<const ShapeDef>>(character)) {
    return ShapeContains(**shape, local);
  }
  if (const auto* sprite = std::get_if<std::shared_ptr<const SpriteDef>>(character)) {
    for (const TimelineTag& tag : (*sprite)->timeline.frames.front().tags) {
      const auto* place = std::get_if<PlaceObject>(&tag.tag);
      if (place != nullptr && place->character &&
          CharacterContains(*place->character, Inverse(place->matrix.value_or(Matrix{}), local),
                            nesting + 1)) {
        return true;
      }
    }
    return false;
  }
  if (const auto* morph = std::get_if<std::shared_ptr<const MorphShapeDef>>(character)) {
    return ShapeContains(*(*morph)->At(0), local);
  }
  const auto* button = std::get_if<std::shared_ptr<const ButtonDef>>(character);
  if (button == nullptr) {
    return false;  // text is not hit
  }
  for (const ButtonRecord& record : (*button)->records) {
    if ((record.states & kButtonHit) != 0 &&
        CharacterContains(record.character, Inverse(record.matrix, local), nesting + 1)) {
      return true;
    }
  }
  return false;
}

DisplayObject* Player::Pick(MovieClip& clip, Point stage, ButtonKey& key) {
  for (auto it = clip.children.rbegin(); it != clip.children.rend(); ++it) {
    DisplayObject* child = it->second.get();
    if (MovieClip* sub = AsClip(child)) {
      // A clip with button handlers is a button over all of its content.
      if (sub->visible && avm_->ActsAsButton(*sub) && avm_->HitTestShape(*sub, stage)) {
        key = KeyOf(*sub);
        return sub;
      }
      if (DisplayObject* found = Pick(*sub, stage, key)) {
        return found;
      }
    } else if (ButtonObject* button = AsButton(child)) {
      Point local = Inverse(button->GlobalMatrix(), stage);
      for (const ButtonRecord& record : button->def->records) {
        if ((record.states & kButtonHit) != 0 &&
            CharacterContains(record.character, Inverse(record.matrix, local), 0)) {
          key = KeyOf(*button);
          return button;
        }
      }
    }
  }
  return nullptr;
}

void Player::ButtonEvent(const ButtonKey& key, std::uint16_t condition) {
  DisplayObject* interactive = FindInteractive(key);
  if (MovieClip* clip = AsClip(interactive)) {
    QueueClipEvent(*clip, ButtonClipEvent(condition), ButtonMethod(condition));
    return;
  }
  ButtonObject* button = AsButton(interactive);
  if (button == nullptr) {
    return;
  }
  DisplayObject* owner = button->parent;
  while (owner != nullptr && AsClip(owner) == nullptr) {
    owner = owner->parent;
  }
  MovieClip* target = AsClip(owner);
  if (target == nullptr) {
    return;
  }
  for (const ButtonAction& action : button->def->actions) {
    if ((action.conditions & condition) != 0) {
      Queue(*target, action.actions);
    }
  }
  if (const char* method = ButtonMethod(condition)) {
    queue_.push_back({button->serial, nullptr, method});
  }
}

void Player::PointerUpdate(double x, double y) {
  pointer_ = {x * 20, y * 20};
  pointer_seen_ = true;
  FollowPointer();
  Retrack();
}

void Player::Retrack() {
  if (!root_ || !pointer_seen_) {
    return;
  }
  ButtonKey key;
  DisplayObject* hit = Pick(*root_, pointer_, key);
  if (!pointer_down_) {
    if (key == hover_key_) {
      return;
    }
    if (!hover_key_.empty() && track_ == TrackState::OverUp) {
      ButtonEvent(hover_key_, kOverUpToIdle);
    }
    hover_key_ = key;
    track_ = hit != nullptr ? TrackState::OverUp : TrackState::Idle;
    track_as_menu_ = hit != nullptr && avm_->TracksAsMenu(*hit);
    if (hit != nullptr) {
      ButtonEvent(key, kIdleToOverUp);
    }
    return;
  }
  bool inside = !hover_key_.empty() && key == hover_key_;
  if (track_as_menu_ || hover_key_.empty()) {
    // Menu buttons do not capture: the held pointer moves from one to the next.
    if (!inside && !hover_key_.empty() && track_ == TrackState::OverDown) {
      ButtonEvent(hover_key_, kOverDownToIdle);
      hover_key_.clear();
      track_ = TrackState::Idle;
    }
    if (!inside && hit != nullptr && avm_->TracksAsMenu(*hit)) {
      hover_key_ = key;
      track_ = TrackState::OverDown;
      track_as_menu_ = true;
      ButtonEvent(key, kIdleToOverDown);
    }
    return;
  }
  if (track_ == TrackState::OverDown && !inside) {
    track_ = TrackState::OutDown;
    ButtonEvent(hover_key_, kOverDownToOutDown);
  } else if (track_ == TrackState::OutDown && inside) {
    track_ = TrackState::OverDown;
    ButtonEvent(hover_key_, kOutDownToOverDown);
  }
}

void Player::PointerMove(double x, double y) {
  bool moved = !pointer_seen_ || pointer_.x != x * 20 || pointer_.y != y * 20;
  PointerUpdate(x, y);
  // Before version 9 the mouse hides the focus highlight; the focused object
  // rolls out once the pointer really moves.
  if (movie_ && movie_->version < 9) {
    HideFocusHighlight(moved);
  }
  QueueMouseEvent(kClipMouseMove, "onMouseMove");
  FinishStep();
}

void Player::PointerDown(double x, double y) {
  PointerUpdate(x, y);
  avm_->ToggleKey(1);
  QueueMouseEvent(kClipMouseDown, "onMouseDown");
  FocusAtPointer();
  pointer_down_ = true;
  if (track_ == TrackState::OverUp) {
    track_ = TrackState::OverDown;
    ButtonEvent(hover_key_, kOverUpToOverDown);
  }
  FinishStep();
}

void Player::PointerUp(double x, double y) {
  PointerUpdate(x, y);
  if (movie_ && movie_->version < 9) {
    HideFocusHighlight(true);
  }
  QueueMouseEvent(kClipMouseUp, "onMouseUp");
  pointer_down_ = false;
  if (track_ == TrackState::OverDown) {
    track_ = TrackState::OverUp;
    ButtonEvent(hover_key_, kOverDownToOverUp);
  } else if (track_ == TrackState::OutDown) {
    ButtonEvent(hover_key_, kOutDownToIdle);
    hover_key_.clear();
    track_ = TrackState::Idle;
  }
  PointerUpdate(x, y);  // a button the pointer was held over now rolls over
  FinishStep();
}

void Player::FinishStep() {
  ReportFocusLoss();
  RunQueue();
  for (int pass = 0; pass < kMaxRetrackPasses; ++pass) {
    Retrack();
    if (QueueEmpty()) {
      break;
    }
    RunQueue();
  }
  DestroyPendingRemovals();  // their unload handlers ran
  if (root_) {
    SyncButtonStates(*root_);
  }
  // What the callbacks make the player do is a step of its own, and so is
  // whatever comes next.
  avm_->NewStep();
  Deliver();
  avm_->NewStep();
}

}  // namespace quellwin::swf
