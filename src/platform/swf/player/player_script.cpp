// The player's side of scripting: clip events, clips made by scripts, the
// Call action, timers and the roots the script heap keeps alive.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {

// Turns input and frame events into script calls, and adds clips and text fields for scripts. The
// Queue methods store entries in queue_ by clip serial for RunQueue to run later, while
// RunClipEventNow and CallFrame run their blocks at once. New objects take the next serial, and
// walking clips_ backwards by serial gives newest first. Timers follow movie time derived from
// ticks_, not a real clock. AddScriptRoots must list the script objects that the player holds, or
// the heap could free one still in use.
const char* ButtonMethod(std::uint16_t condition) {
  switch (condition) {
    case kIdleToOverUp:
      return "onRollOver";
    case kOverUpToIdle:
      return "onRollOut";
    case kOverUpToOverDown:
      return "onPress";
    case kOverDownToOverUp:
      return "onRelease";
    case kOverDownToOutDown:
    case kOverDownToIdle:
      return "onDragOut";
    case kOutDownToOverDown:
    case kIdleToOverDown:
      return "onDragOver";
    case kOutDownToIdle:
      return "onReleaseOutside";
    default:
      return nullptr;
  }
}

// Pairs the same transitions with clip event flags as ButtonMethod does with method names, so
// change both together. The result 0 shares no bit with an action's events and therefore matches
// nothing.
std::uint32_t ButtonClipEvent(std::uint16_t condition) {
  switch (condition) {
    case kIdleToOverUp:
      return kClipRollOver;
    case kOverUpToIdle:
      return kClipRollOut;
    case kOverUpToOverDown:
      return kClipPress;
    case kOverDownToOverUp:
      return kClipRelease;
    case kOverDownToOutDown:
    case kOverDownToIdle:
      return kClipDragOut;
    case kOutDownToOverDown:
    case kIdleToOverDown:
      return kClipDragOver;
    case kOutDownToIdle:
      return kClipReleaseOutside;
    default:
      return 0;
  }
}

// The clip's own event blocks are queued before its method, and a null method queues the blocks
// alone. Entries hold the serial rather than a pointer, as the clip may be gone when they run.
void Player::QueueClipEvent(MovieClip& clip, std::uint32_t event, const char* method) {
  // A removed clip still hears its unload, and nothing else.
  bool unload = event == kClipUnload;
  for (const ClipAction& action : clip.clip_actions) {
    // An action's events are a bit mask, so one block can serve several events.
    if ((action.events & event) != 0 && action.actions && !action.actions->empty()) {
      queue_.push_back({.clip = clip.serial, .block = action.actions, .unload = unload});
    }
  }
  if (method != nullptr) {
    queue_.push_back({.clip = clip.serial, .block = nullptr, .method = method, .unload = unload});
  }
}

void Player::QueueMouseEvent(std::uint32_t event, const char* method) {
  // Listeners of Mouse first, then every clip, newest first.
  queue_.push_back({0, nullptr, method});
  for (auto it = clips_.rbegin(); it != clips_.rend(); ++it) {
    QueueClipEvent(*it->second, event, method);
  }
}

void Player::SyncTextVariables() {
  avm_->SyncTextFields();
}

// Runs the blocks directly, without the queue, so their effects are complete when this returns.
void Player::RunClipEventNow(MovieClip& clip, std::uint32_t event) {
  std::uint64_t serial = clip.serial;
  // A copy is needed because a block may load over the clip, and ReplaceContent then clears
  // clip_actions during the loop.
  std::vector<ClipAction> actions = clip.clip_actions;
  for (const ClipAction& action : actions) {
    // Checked before each block: once one of them removes or replaces the clip, the serial no
    // longer leads to it and the rest are skipped.
    if ((action.events & event) != 0 && ClipBySerial(serial) == &clip) {
      avm_->RunBlock(clip, action.actions);
    }
  }
}

DisplayObject* Player::InstantiateScripted(MovieClip& parent, std::uint16_t id, std::int32_t depth,
                                           const PlaceObject* place) {
  return Instantiate(parent, parent.children, id, depth, place, 0, Origin::Script);
}

// Whatever is at the depth is removed first. The limits are tested before that, so a refused call
// returns null and leaves the old child in place.
MovieClip* Player::CreateEmptyClip(MovieClip& parent, const std::string& name, std::int32_t depth) {
  if (object_count_ >= limits.max_objects || parent.NestingLevel() >= limits.max_nesting) {
    return nullptr;
  }
  RemoveChild(parent.children, depth);
  // All empty clips share one definition with a single blank frame. It is static, so the bare
  // timeline pointer taken from it stays valid.
  static const auto kEmpty = [] {
    auto sprite = std::make_shared<SpriteDef>();
    sprite->timeline.frames.resize(1);
    return std::shared_ptr<const SpriteDef>(sprite);
  }();
  auto clip = std::make_unique<MovieClip>();
  clip->sprite = kEmpty;
  clip->timeline = &kEmpty->timeline;
  clip->depth = depth;
  clip->name = name;
  clip->parent = &parent;
  clip->created_by_script = true;
  clip->serial = next_serial_++;
  // The clip starts on its only frame, unlike a loaded movie, which starts at 0 and has yet to run
  // its first.
  clip->current_frame = 1;
  MovieClip* raw = clip.get();
  parent.children[depth] = std::move(clip);
  ++object_count_;
  clips_[raw->serial] = raw;
  return raw;
}

// Follows the same limits and replacement rule as CreateEmptyClip, but registers the field in
// text_fields_, so it gets no clip events.
EditTextObject* Player::CreateTextField(MovieClip& parent, const std::string& name,
                                        std::int32_t depth,
                                        std::shared_ptr<const EditTextDef> def) {
  if (object_count_ >= limits.max_objects || parent.NestingLevel() >= limits.max_nesting) {
    return nullptr;
  }
  RemoveChild(parent.children, depth);
  auto field = std::make_unique<EditTextObject>();
  field->def = std::move(def);
  field->depth = depth;
  field->name = name;
  field->parent = &parent;
  field->created_by_script = true;
  field->serial = next_serial_++;
  EditTextObject* raw = field.get();
  parent.children[depth] = std::move(field);
  ++object_count_;
  text_fields_[raw->serial] = raw;
  // Called last, when the field is already attached to its parent and registered.
  avm_->OnTextFieldCreated(*raw);
  return raw;
}

// Runs the actions of another frame without moving the playhead. The text may carry a path:
// "/menu:3" runs frame 3 of the clip at "/menu".
void Player::CallFrame(MovieClip& clip, const Value& frame) {
  MovieClip* target = &clip;
  std::string text = frame.is_string() ? frame.text : avm_->ToString(frame);
  std::size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    target = ResolvePath(clip, text.substr(0, colon));
    text = text.substr(colon + 1);
  }
  if (target == nullptr || target->timeline == nullptr) {
    return;
  }
  std::uint32_t number = 0;
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Labels win over numbers, so a frame labelled "3" is chosen before the third frame. The lookup
  // uses the lower-cased text.
  auto label = target->timeline->labels.find(lower);
  if (label != target->timeline->labels.end()) {
    number = label->second;
  } else {
    double n = StringToNumber(text, 5);
    // Frames count from 1, and a bad number does nothing. The check keeps the index below in
    // range; a fraction is cut off, so "2.7" means frame 2.
    if (!std::isfinite(n) || n < 1 || n > target->frame_count()) {
      return;
    }
    number = static_cast<std::uint32_t>(n);
  }
  for (const TimelineTag& tag : target->timeline->frames[number - 1].tags) {
    // Init actions are passed over; only the frame's ordinary actions run.
    if (const auto* action = std::get_if<DoAction>(&tag.tag); action != nullptr && !action->init) {
      avm_->RunBlock(*target, action->actions);
    }
  }
}

// Time advances by whole frames: 30 ticks at 12 frames a second give 2500 ms. The rate falls back
// to 12 when there is no movie or its rate is not positive, which also avoids a division by zero.
double Player::MillisecondsSinceStart() const {
  double rate = movie_ && movie_->frame_rate > 0 ? movie_->frame_rate : 12;
  return std::floor(static_cast<double>(ticks_) * 1000.0 / rate);
}

// A new member that holds a script object needs a loop here too. Only values that are objects are
// added, as other values have nothing on the heap to keep through this list.
void Player::AddScriptRoots(std::vector<Object*>& roots) const {
  for (const auto& [serial, clip] : clips_) {
    (void)serial;
    if (clip->script != nullptr) {
      roots.push_back(clip->script);
    }
  }
  for (const auto& [serial, button] : buttons_) {
    (void)serial;
    if (button->script != nullptr) {
      roots.push_back(button->script);
    }
  }
  for (const auto& [serial, field] : text_fields_) {
    (void)serial;
    if (field->script != nullptr) {
      roots.push_back(field->script);
    }
  }
  // A timer's target and arguments may be referenced from nowhere else, for example when a script
  // passes an unnamed function.
  for (const auto& [id, interval] : intervals) {
    (void)id;
    if (interval.object.is_object()) {
      roots.push_back(interval.object.object);
    }
    for (const Value& v : interval.args) {
      if (v.is_object()) {
        roots.push_back(v.object);
      }
    }
  }
  if (lost_focus_ != nullptr) {
    roots.push_back(lost_focus_);
  }
  for (const PendingLoad& load : pending_loads) {
    if (load.target.is_object()) {
      roots.push_back(load.target.object);
    }
  }
  for (const auto& [id, socket] : sockets_) {
    (void)id;
    if (socket.owner.is_object()) {
      roots.push_back(socket.owner.object);
    }
  }
  for (const auto& [name, receiver] : channels_) {
    (void)name;
    if (receiver.is_object()) {
      roots.push_back(receiver.object);
    }
  }
  for (const ChannelMessage& message : channel_messages_) {
    if (message.sender.is_object()) {
      roots.push_back(message.sender.object);
    }
    for (const Value& v : message.args) {
      if (v.is_object()) {
        roots.push_back(v.object);
      }
    }
  }
  for (const LoadInit& init : load_inits_) {
    if (init.loader.is_object()) {
      roots.push_back(init.loader.object);
    }
  }
}

void Player::RunIntervals() {
  // Looks one frame ahead, so a timer due before the next frame runs now. At 12 frames a second
  // and tick 0, now is about 83.3, and a timer set for 50 ms fires.
  double now = MillisecondsSinceStart() +
               1000.0 / (movie_ && movie_->frame_rate > 0 ? movie_->frame_rate : 12);
  // Ids are gathered first because the handlers can add or clear timers; each is looked up again
  // before it runs.
  std::vector<int> due;
  for (const auto& [id, interval] : intervals) {
    if (interval.next_ms <= now) {
      due.push_back(id);
    }
  }
  for (int id : due) {
    auto it = intervals.find(id);
    if (it == intervals.end()) {
      continue;
    }
    // The call works from a copy, since the handler may clear its own timer and destroy the entry.
    Interval copy = it->second;
    // The next time counts from now, so missed turns are not made up: a 10 ms timer fires once per
    // call, not eight times in an 83 ms frame. The floor of 1 ms keeps next_ms moving forward.
    it->second.next_ms = now + std::max(copy.period_ms, 1.0);
    if (copy.once) {
      intervals.erase(it);
    }
    if (copy.method.empty()) {
      // With no method name the object is itself the function. It is run through its "call"
      // method, whose first argument is the this value, here null, ahead of the timer's own
      // arguments.
      avm_->CallMethodIfAny(copy.object, "call", [&] {
        std::vector<Value> args{Value::Null()};
        args.insert(args.end(), copy.args.begin(), copy.args.end());
        return args;
      }());
    } else {
      avm_->CallMethodIfAny(copy.object, copy.method, copy.args);
    }
    RunQueue();
  }
}

}  // namespace quellwin::swf
