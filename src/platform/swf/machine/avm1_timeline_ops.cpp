// Timeline actions that take script values: gotos by number, label or
// "path:frame", the Call action, duplicating and removing clips.

#include <cmath>

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {

void Machine::GotoFrameValue(MovieClip& clip, const Value& frame, bool play, std::uint32_t bias) {
  MovieClip* target = &clip;
  // An object names its frame by its text.
  Value f = frame.is_object() ? Value::String(ToString(frame)) : frame;
  if (f.is_string()) {
    std::size_t colon = f.text.rfind(':');
    if (colon != std::string::npos) {
      std::string path = f.text.substr(0, colon);
      target = path.empty() ? &clip : player.ResolvePath(clip, path);
      f = Value::String(f.text.substr(colon + 1));
      if (target == nullptr) {
        return;
      }
    }
    double n = StringToNumber(f.text, version);
    if (!std::isfinite(n) || n != std::trunc(n)) {
      if (bias == 0) {
        player.GotoLabel(*target, f.text, !play);
      } else if (std::uint32_t labelled = player.LabelFrame(*target, f.text); labelled != 0) {
        // A scene's label counts from the scene's first frame.
        target->playing = play;
        player.Goto(*target, labelled + bias, false);
      }
      return;
    }
  }
  if (f.is_undefined() || f.is_null() || f.type == Value::Type::Boolean) {
    // Not a frame at all: the player steps to the next one.
    if (!(f.type == Value::Type::Boolean && f.boolean)) {
      target->playing = play;
      player.Goto(*target, target->current_frame + 1, false);
      return;
    }
  }
  double n = ToNumber(f);
  if (f.is_number() && std::isfinite(n) && n != std::trunc(n)) {
    player.GotoLabel(*target, NumberToString(n), !play);  // no frame has such a number
    return;
  }
  if (!std::isfinite(n)) {
    return;
  }
  // Frame numbers wrap as 32-bit values; frame 0 and below go nowhere.
  double frame_number = static_cast<double>(static_cast<std::int32_t>(ToUint32(n))) + bias;
  if (frame_number < 1) {
    return;
  }
  target->playing = play;
  player.Goto(*target, static_cast<std::uint32_t>(std::min(frame_number, 65535.0)), false);
}

MovieClip* Machine::CloneClip(MovieClip& clip, const std::string& name, std::int64_t depth) {
  MovieClip* parent = AsClip(clip.parent);
  if (parent == nullptr || clip.sprite == nullptr || clip.pending_removal) {
    return nullptr;
  }
  // Scripts reach depths -16384 to 2130690044.
  std::int64_t internal = depth + 16384;
  if (internal < 0 || internal > 2130706428) {
    return nullptr;
  }
  auto slot = static_cast<std::int32_t>(internal);
  PlaceObject place;
  place.character = clip.character_id;
  place.matrix = clip.matrix;
  place.color_transform = clip.color_transform;
  place.name = name;
  place.clip_actions = std::make_shared<const std::vector<ClipAction>>(clip.clip_actions);
  bool visible = clip.visible;
  bool text_given_away = clip.static_text_given_away;
  clip.static_text_given_away = true;
  // What scripts drew goes with the copy.
  std::unique_ptr<Drawing> drawing =
      clip.drawing ? std::make_unique<Drawing>(*clip.drawing) : nullptr;
  // A clip made by createEmptyMovieClip has no symbol to place again.
  bool empty = clip.character_id == 0 && clip.timeline != nullptr &&
               clip.timeline->frame_count() == 1 && clip.timeline->frames[0].tags.empty();
  player.RemoveChild(parent->children, slot);  // may be the source itself
  MovieClip* copy =
      empty ? player.CreateEmptyClip(*parent, name, slot)
            : AsClip(player.InstantiateScripted(*parent, *place.character, slot, &place));
  if (copy != nullptr) {
    if (empty) {
      copy->matrix = *place.matrix;
      copy->color_transform = *place.color_transform;
      copy->clip_actions = clip.clip_actions;
      OnClipCreated(*copy, ClassConstructor::Now);  // takes the init object
    }
    copy->visible = visible;
    copy->static_text_given_away = text_given_away;
    copy->drawing = std::move(drawing);
  }
  pending_init_object = nullptr;
  return copy;
}

DisplayObject* Machine::CloneTextField(EditTextObject& field, const std::string& name, int depth) {
  MovieClip* parent = AsClip(field.parent);
  std::int64_t internal = std::int64_t{depth} + 16384;
  if (parent == nullptr || field.character_id == 0 || internal < 0 || internal > 65535) {
    return nullptr;
  }
  // The copy starts from the field's definition; only where it stands and
  // how it is coloured and shown come from the field.
  auto slot = static_cast<std::uint16_t>(internal);
  PlaceObject place;
  place.depth = slot;
  place.character = field.character_id;
  place.matrix = field.matrix;
  place.color_transform = field.color_transform;
  place.name = name;
  bool visible = field.visible;
  std::uint16_t id = field.character_id;
  player.RemoveChild(parent->children, slot);  // may be the field itself
  DisplayObject* copy = player.InstantiateScripted(*parent, id, slot, &place);
  if (copy != nullptr) {
    copy->visible = visible;
  }
  return copy;
}

void Machine::RemoveClip(DisplayObject& object) {
  MovieClip* parent = AsClip(object.parent);
  if (parent == nullptr) {
    return;
  }
  // Only what sits at the depths scripts use (made there, or moved there)
  // can be removed, and not from the topmost few.
  if (object.depth < 16384 || object.depth >= 2130706416) {
    return;
  }
  player.DropFocusWithin(object);
  player.RemoveChild(parent->children, object.depth);
  player.ReportFocusLoss();
}

}  // namespace quellwin::swf
