// Taking objects off the display list. A removed clip first hears its unload
// events (the clips inside it before it, lowest depth first); when it or one
// of them has a handler, the clip stays on its parent's list below every
// depth, still reachable by name, until the step that removed it is over.

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

bool HasUnloadHandler(Machine& machine, MovieClip& clip) {
  for (const ClipAction& action : clip.clip_actions) {
    if ((action.events & kClipUnload) != 0) {
      return true;
    }
  }
  Value handler;
  return machine.Lookup(machine.ClipObject(clip), "onUnload", handler) && handler.is_object() &&
         handler.object->is_function();
}

}  // namespace

void Player::RemoveChild(ChildList& list, std::int32_t depth) {
  auto it = list.find(depth);
  if (it == list.end() || it->second->pending_removal) {
    return;
  }
  DisplayObject* object = it->second.get();
  const std::uint64_t serial = object->serial;
  // Post-order: the clips inside hear it first.
  std::vector<std::uint64_t> clips;
  std::vector<std::pair<DisplayObject*, bool>> stack{{object, false}};
  while (!stack.empty()) {
    auto [o, expanded] = stack.back();
    stack.pop_back();
    MovieClip* clip = AsClip(o);
    if (clip == nullptr) {
      continue;
    }
    if (expanded) {
      clips.push_back(clip->serial);
      continue;
    }
    stack.push_back({o, true});
    for (auto child = clip->children.rbegin(); child != clip->children.rend(); ++child) {
      if (!child->second->pending_removal) {
        stack.push_back({child->second.get(), false});
      }
    }
  }
  bool waits = false;
  for (std::uint64_t s : clips) {
    // Looking a handler up may run a getter, which may change the list.
    if (MovieClip* clip = ClipBySerial(s); clip != nullptr && HasUnloadHandler(*avm_, *clip)) {
      waits = true;
      QueueClipEvent(*clip, kClipUnload, "onUnload");
    }
  }
  it = list.find(depth);
  if (it == list.end() || it->second->serial != serial || it->second->pending_removal) {
    return;
  }
  if (!waits) {
    DestroyChild(list, depth);
    return;
  }
  for (std::uint64_t s : clips) {
    if (MovieClip* clip = ClipBySerial(s)) {
      clip->pending_removal = true;
    }
  }
  std::int32_t below = -1 - depth;
  DestroyChild(list, below);  // an earlier removal from this depth that still waits
  it = list.find(depth);
  std::unique_ptr<DisplayObject> owned = std::move(it->second);
  list.erase(it);
  owned->depth = below;
  owned->pending_removal = true;
  pending_removals_.push_back(serial);
  list[below] = std::move(owned);
}

void Player::DestroyChild(ChildList& list, std::int32_t depth) {
  auto it = list.find(depth);
  if (it == list.end()) {
    return;
  }
  std::unique_ptr<DisplayObject> object = std::move(it->second);
  list.erase(it);
  Unregister(*object);
}

void Player::DestroyPendingRemovals() {
  std::vector<std::uint64_t> pending = std::move(pending_removals_);
  pending_removals_.clear();
  for (std::uint64_t serial : pending) {
    DisplayObject* object = ObjectBySerial(serial);
    if (object == nullptr || object->parent == nullptr) {
      continue;
    }
    if (MovieClip* parent = AsClip(object->parent)) {
      DestroyChild(parent->children, object->depth);
    } else if (ButtonObject* button = AsButton(object->parent)) {
      DestroyChild(button->children, object->depth);
    }
  }
}

void Player::Unregister(DisplayObject& object) {
  --object_count_;
  if (object.serial == focus_) {
    lost_focus_ = avm_->ScriptObject(object);
    focus_ = 0;
  }
  ChildList* children = nullptr;
  if (MovieClip* clip = AsClip(&object)) {
    clips_.erase(clip->serial);
    children = &clip->children;
  } else if (ButtonObject* button = AsButton(&object)) {
    buttons_.erase(button->serial);
    children = &button->children;
  } else {
    text_fields_.erase(object.serial);
  }
  if (children != nullptr) {
    for (auto& [depth, child] : *children) {
      Unregister(*child);
    }
  }
}

}  // namespace quellwin::swf
