// Timelines: advancing frames, gotos and the display list operations.
//
// A goto to a later frame runs the display tags of the frames in between
// (removals at once, placements merged per depth) and queues only the target
// frame's actions. A goto to an earlier frame rebuilds from frame 1: objects
// placed after the target frame go, the others stay and take the properties
// the target frame gives them, so a clip placed on frame 1 survives a loop.

#include <algorithm>
#include <cctype>

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

struct GotoCommand {
  PlaceObject place;
  std::uint32_t frame = 0;  // frame that created (or last replaced) the object
  std::uint32_t index = 0;  // tag order, to replay in file order
  bool instantiates() const { return place.character.has_value(); }
};

void ApplyProperties(DisplayObject& object, const PlaceObject& place) {
  if (place.matrix && !object.script_transformed) {
    object.matrix = *place.matrix;
  }
  if (place.color_transform && !object.script_transformed) {
    object.color_transform = *place.color_transform;
  }
  if (place.ratio) {
    object.ratio = *place.ratio;
    if (object.kind() == ObjectKind::Shape) {
      auto& shape = static_cast<ShapeObject&>(object);
      if (shape.morph) {
        shape.shape = shape.morph->At(object.ratio);
      }
    }
  }
  if (place.clip_depth) {
    object.clip_depth = *place.clip_depth;
  }
  if (place.blend_mode) {
    object.blend_mode = *place.blend_mode;
  }
  if (place.filters) {
    object.filters = *place.filters && !(*place.filters)->empty() ? *place.filters : nullptr;
  }
  if (place.cache_as_bitmap) {
    object.cache_as_bitmap = *place.cache_as_bitmap;
  }
  if (place.visible) {
    object.visible = *place.visible;
  }
  if (place.background) {
    object.opaque_background = place.background;
  }
}

// Later deltas for the same depth win; a new character restarts the command.
void Merge(GotoCommand& current, const GotoCommand& next) {
  if (next.place.character) {
    current.place.character = next.place.character;
    current.place.move = next.place.move;
    current.frame = next.frame;
  }
  const PlaceObject& n = next.place;
  PlaceObject& c = current.place;
  if (n.matrix)
    c.matrix = n.matrix;
  if (n.color_transform)
    c.color_transform = n.color_transform;
  if (n.ratio)
    c.ratio = n.ratio;
  if (n.name)
    c.name = n.name;
  if (n.clip_depth)
    c.clip_depth = n.clip_depth;
  if (n.blend_mode)
    c.blend_mode = n.blend_mode;
  if (n.filters)
    c.filters = n.filters;
  if (n.cache_as_bitmap)
    c.cache_as_bitmap = n.cache_as_bitmap;
  if (n.visible)
    c.visible = n.visible;
  if (n.background)
    c.background = n.background;
  current.index = std::max(current.index, next.index);
}

}  // namespace

void Player::RunFrame(MovieClip& clip) {
  if (!clip.playing || clip.timeline == nullptr) {
    return;
  }
  std::uint32_t total = clip.frame_count();
  if (clip.current_frame < total) {
    ++clip.current_frame;
    RunFrameTags(clip, clip.current_frame, true, true);
  } else if (total > 1 && clip.timeline->loops && (&clip != root_.get() || loop_)) {
    Goto(clip, 1, true);
  } else if (&clip == root_.get() && !loop_) {
    clip.playing = false;  // played once; stays on its last frame
  }
}

void Player::RunFrameTags(MovieClip& clip, std::uint32_t frame, bool display, bool actions) {
  const Timeline* timeline = clip.timeline;
  if (timeline == nullptr || frame == 0 || frame > timeline->frame_count()) {
    return;
  }
  std::uint64_t serial = clip.serial;
  for (const TimelineTag& tag : timeline->frames[frame - 1].tags) {
    if (ClipBySerial(serial) != &clip) {
      return;  // the clip went away while its frame ran
    }
    if (const auto* place = std::get_if<PlaceObject>(&tag.tag)) {
      if (display) {
        ApplyPlace(clip, *place, frame);
      }
    } else if (const auto* remove = std::get_if<RemoveObject>(&tag.tag)) {
      if (display) {
        RemoveChild(clip.children, remove->depth);
      }
    } else if (const auto* action = std::get_if<DoAction>(&tag.tag)) {
      if (actions) {
        QueueDoAction(clip, *action);
      }
    }
  }
}

void Player::ApplyPlace(MovieClip& clip, const PlaceObject& place, std::uint32_t frame) {
  auto it = clip.children.find(place.depth);
  DisplayObject* existing = it == clip.children.end() ? nullptr : it->second.get();
  if (existing != nullptr && place.move &&
      (existing->created_by_script || existing->place_frame == kScriptOwned)) {
    return;  // the timeline moves only what it placed and scripts left alone
  }
  // Once a script has moved, turned, scaled or faded an object, the
  // timeline's matrix and colour no longer reach it.
  PlaceObject kept;
  const PlaceObject* applied = &place;
  if (existing != nullptr && existing->script_transformed && place.move) {
    kept = place;
    kept.matrix.reset();
    kept.color_transform.reset();
    applied = &kept;
  }
  if (!place.character) {
    if (existing != nullptr) {
      ApplyProperties(*existing, *applied);
    }
    return;
  }
  if (!place.move) {
    if (existing != nullptr) {
      Trace("Warning: Failed to place object at depth " + std::to_string(place.depth) + ".");
      return;
    }
    Instantiate(clip, clip.children, *place.character, place.depth, &place, frame);
    return;
  }
  if (existing == nullptr) {
    Instantiate(clip, clip.children, *place.character, place.depth, &place, frame);
    return;
  }
  // Replace: a shape takes the new shape; other instances keep what they are.
  if (auto* shape =
          existing->kind() == ObjectKind::Shape ? static_cast<ShapeObject*>(existing) : nullptr) {
    if (const Character* c = MovieOf(clip)->Find(*place.character)) {
      if (const auto* def = std::get_if<std::shared_ptr<const ShapeDef>>(c)) {
        shape->shape = *def;
        shape->character_id = *place.character;
      }
    }
  }
  ApplyProperties(*existing, *applied);
  existing->place_frame = frame;
}

void Player::Goto(MovieClip& clip, std::uint32_t frame, bool implicit) {
  std::uint32_t total = clip.frame_count();
  // Past the end the playhead stops on the last frame; the frame asked for
  // has no actions to run.
  bool past_end = frame > total;
  frame = std::clamp<std::uint32_t>(frame, 1, total);
  if (frame == clip.current_frame && !implicit) {
    return;
  }
  bool rewind = frame < clip.current_frame;
  std::uint32_t first = rewind ? 1 : clip.current_frame + 1;
  std::uint64_t serial = clip.serial;
  std::vector<GotoCommand> commands;
  for (std::uint32_t f = first; f <= frame; ++f) {
    for (const TimelineTag& tag : clip.timeline->frames[f - 1].tags) {
      if (const auto* place = std::get_if<PlaceObject>(&tag.tag)) {
        GotoCommand command{*place, f, tag.index};
        if (rewind && place->character && !place->move) {
          // Rebuilding from frame 1: a kept object takes fresh properties.
          command.place.matrix = command.place.matrix.value_or(Matrix{});
          command.place.color_transform = command.place.color_transform.value_or(ColorTransform{});
          command.place.ratio = command.place.ratio.value_or(0);
          command.place.clip_depth = command.place.clip_depth.value_or(0);
          command.place.blend_mode = command.place.blend_mode.value_or(BlendMode::Normal);
          command.place.filters = command.place.filters.value_or(nullptr);
        }
        auto found = std::find_if(commands.begin(), commands.end(), [&](const GotoCommand& c) {
          return c.place.depth == place->depth;
        });
        if (found == commands.end()) {
          commands.push_back(std::move(command));
        } else {
          Merge(*found, command);
        }
      } else if (const auto* remove = std::get_if<RemoveObject>(&tag.tag)) {
        std::erase_if(commands,
                      [&](const GotoCommand& c) { return c.place.depth == remove->depth; });
        if (!rewind) {
          RemoveChild(clip.children, remove->depth);
        }
      }
    }
  }
  if (rewind) {
    std::map<std::int32_t, const PlaceObject*> wanted;
    for (const GotoCommand& command : commands) {
      if (command.instantiates()) {
        wanted[command.place.depth] = &command.place;
      }
    }
    RemoveForRewind(clip, wanted);
    if (ClipBySerial(serial) != &clip) {
      return;
    }
  }
  clip.current_frame = frame;
  std::sort(commands.begin(), commands.end(),
            [](const GotoCommand& a, const GotoCommand& b) { return a.index < b.index; });
  auto run = [&](const GotoCommand& command) {
    if (ClipBySerial(serial) != &clip) {
      return;
    }
    auto it = clip.children.find(command.place.depth);
    DisplayObject* existing = it == clip.children.end() ? nullptr : it->second.get();
    if (existing != nullptr && rewind && !command.place.move) {
      // Kept through the rewind. An object a script made stays as it is.
      if (!existing->created_by_script) {
        PlaceObject place = command.place;
        ApplyProperties(*existing, place);
        if (auto* shape = existing->kind() == ObjectKind::Shape
                              ? static_cast<ShapeObject*>(existing)
                              : nullptr;
            shape != nullptr && command.place.character &&
            *command.place.character != existing->character_id) {
          place.move = true;
          ApplyPlace(clip, place, command.frame);
        }
      }
    } else if (existing != nullptr && !command.instantiates()) {
      ApplyProperties(*existing, command.place);
    } else if (existing != nullptr && command.place.move) {
      ApplyPlace(clip, command.place, command.frame);
    } else if (command.instantiates()) {
      if (existing != nullptr) {
        RemoveChild(clip.children, command.place.depth);
      }
      Instantiate(clip, clip.children, *command.place.character, command.place.depth,
                  &command.place, command.frame);
    }
  };
  // Objects from the frames passed over come first, then the target frame's
  // actions, then the objects the target frame itself places.
  for (const GotoCommand& command : commands) {
    if (command.frame < frame) {
      run(command);
    }
  }
  if (ClipBySerial(serial) == &clip && !past_end) {
    QueueFrameActions(clip, frame);
  }
  for (const GotoCommand& command : commands) {
    if (command.frame >= frame) {
      run(command);
    }
  }
}

// Going back keeps an object the timeline placed where the target frame has
// one of the same ratio (authoring tools number instances by ratio), and
// whatever sits at the depths scripts use; objects that scripts made at the
// timeline's depths go.
void Player::RemoveForRewind(MovieClip& clip,
                             const std::map<std::int32_t, const PlaceObject*>& wanted) {
  constexpr std::int32_t kFirstScriptDepth = 16384;
  std::vector<std::int32_t> gone;
  for (const auto& [depth, child] : clip.children) {
    if (child->pending_removal || depth >= kFirstScriptDepth) {
      continue;
    }
    auto it = wanted.find(depth);
    if (child->created_by_script || it == wanted.end() ||
        it->second->ratio.value_or(0) != child->ratio) {
      gone.push_back(depth);
    }
  }
  for (std::int32_t depth : gone) {
    RemoveChild(clip.children, depth);
  }
}

void Player::GotoAndStop(MovieClip& clip, std::uint32_t frame) {
  clip.playing = false;
  Goto(clip, frame, false);
}

std::uint32_t Player::LabelFrame(const MovieClip& clip, const std::string& label) const {
  if (clip.timeline == nullptr) {
    return 0;
  }
  std::string lower = label;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto it = clip.timeline->labels.find(lower);
  return it == clip.timeline->labels.end() ? 0 : it->second;
}

bool Player::IsExported(const MovieClip& clip) const {
  const SwfMovie* movie = clip.sprite != nullptr ? MovieOf(clip) : nullptr;
  if (movie == nullptr) {
    return false;
  }
  return std::any_of(movie->exports.begin(), movie->exports.end(),
                     [&](const auto& entry) { return entry.second == clip.character_id; });
}

bool Player::GotoLabel(MovieClip& clip, const std::string& label, bool stop) {
  std::uint32_t frame = LabelFrame(clip, label);
  if (frame == 0) {
    return false;
  }
  clip.playing = !stop;
  Goto(clip, frame, false);
  return true;
}

DisplayObject* Player::Instantiate(DisplayObject& parent, ChildList& list, std::uint16_t id,
                                   std::int32_t depth, const PlaceObject* place,
                                   std::uint32_t frame, Origin origin) {
  const SwfMovie* movie = MovieOf(parent);
  const Character* character = movie != nullptr ? movie->Find(id) : nullptr;
  const ImportedCharacter* imported = nullptr;
  if (character == nullptr && movie != nullptr) {
    if ((imported = FindImport(*movie, id)) != nullptr) {
      character = imported->movie->Find(imported->id);
    }
  }
  if (character == nullptr || object_count_ >= limits.max_objects ||
      parent.NestingLevel() >= limits.max_nesting) {
    return nullptr;
  }
  std::unique_ptr<DisplayObject> object;
  if (const auto* shape = std::get_if<std::shared_ptr<const ShapeDef>>(character)) {
    auto s = std::make_unique<ShapeObject>();
    s->shape = *shape;
    object = std::move(s);
  } else if (const auto* sprite = std::get_if<std::shared_ptr<const SpriteDef>>(character)) {
    auto clip = std::make_unique<MovieClip>();
    clip->sprite = *sprite;
    clip->timeline = &(*sprite)->timeline;
    if (imported != nullptr) {
      clip->movie = imported->movie;  // its own places come from the lending movie
      clip->loaded_url = imported->url;
    }
    object = std::move(clip);
  } else if (const auto* button = std::get_if<std::shared_ptr<const ButtonDef>>(character)) {
    auto b = std::make_unique<ButtonObject>();
    b->def = *button;
    object = std::move(b);
  } else if (const auto* morph = std::get_if<std::shared_ptr<const MorphShapeDef>>(character)) {
    auto s = std::make_unique<ShapeObject>();
    s->morph = *morph;
    s->shape = (*morph)->At(0);
    object = std::move(s);
  } else if (const auto* text = std::get_if<std::shared_ptr<const StaticTextDef>>(character)) {
    auto t = std::make_unique<StaticTextObject>();
    t->def = *text;
    object = std::move(t);
  } else if (const auto* edit = std::get_if<std::shared_ptr<const EditTextDef>>(character)) {
    auto e = std::make_unique<EditTextObject>();
    e->def = *edit;
    e->text = (*edit)->html ? HtmlToPlain((*edit)->initial_text, (*edit)->multiline)
                            : (*edit)->initial_text;
    e->border = (*edit)->border;
    e->background = (*edit)->border;  // a bordered field is filled white
    e->text_color = (*edit)->color;
    object = std::move(e);
  }
  if (object == nullptr) {
    return nullptr;
  }
  object->character_id = id;
  object->depth = depth;
  object->parent = &parent;
  object->place_frame = frame;
  object->created_by_script = origin == Origin::Script;
  object->serial = next_serial_++;
  if (place != nullptr) {
    ApplyProperties(*object, *place);
    if (place->name) {
      object->name = *place->name;  // later tags at its depth keep the name
    }
  }
  // Only what scripts can reach takes a number: shapes and static text do
  // not, nor an object the file names, even with an empty name.
  ObjectKind kind = object->kind();
  bool named = place != nullptr && place->name.has_value();
  if (!named && kind != ObjectKind::Shape && kind != ObjectKind::Text) {
    object->name = "instance" + std::to_string(++instance_count_);
  }
  DisplayObject* raw = object.get();
  list[depth] = std::move(object);
  ++object_count_;
  if (MovieClip* clip = AsClip(raw)) {
    clips_[clip->serial] = clip;
    if (place != nullptr && place->clip_actions) {
      clip->clip_actions = *place->clip_actions;
    }
    std::uint64_t serial = clip->serial;
    if (origin == Origin::Timeline) {
      // Its events wait in the queue: every clip placed in this frame is
      // initialized, then each is constructed, then each loads, after the
      // frame actions queued before it.
      for (const ClipAction& action : clip->clip_actions) {
        if ((action.events & kClipInitialize) != 0) {
          Queue(*clip, action.actions, Priority::Initialize);
        }
      }
      avm_->OnClipCreated(*clip, Machine::ClassConstructor::Later);
      for (const ClipAction& action : clip->clip_actions) {
        if ((action.events & kClipConstruct) != 0) {
          Queue(*clip, action.actions, Priority::Construct);
        }
      }
      if (IsExported(*clip)) {
        construct_queue_.push_back({.clip = serial, .block = nullptr, .constructor = true});
      }
      QueueClipEvent(*clip, kClipLoad, "onLoad");
      RunFrame(*clip);  // a new clip shows its first frame at once
      return ClipBySerial(serial) == clip ? raw : nullptr;
    }
    // A clip a script made shows its first frame before its handlers and
    // constructor run, so that they see its size.
    RunFrame(*clip);
    if (ClipBySerial(serial) == clip) {
      RunClipEventNow(*clip, kClipConstruct);
    }
    if (ClipBySerial(serial) == clip) {
      avm_->OnClipCreated(*clip, Machine::ClassConstructor::Now);
    }
    if (ClipBySerial(serial) == clip) {
      RunClipEventNow(*clip, kClipInitialize);
    }
    if (ClipBySerial(serial) != clip) {
      return nullptr;  // its own handlers removed it
    }
    QueueClipEvent(*clip, kClipLoad, "onLoad");
  } else if (ButtonObject* button = AsButton(raw)) {
    buttons_[button->serial] = button;
    BuildButtonState(*button, VisualState(KeyOf(*button)));
  } else if (raw->kind() == ObjectKind::EditText) {
    text_fields_[raw->serial] = static_cast<EditTextObject*>(raw);
    avm_->OnTextFieldCreated(*static_cast<EditTextObject*>(raw));
  }
  return raw;
}

}  // namespace quellwin::swf
