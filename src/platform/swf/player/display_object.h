#pragma once
// The instances on the display list: shapes, movie clips (the main timeline and
// sprites) and buttons.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "swf_drawing.h"
#include "swf_movie.h"

namespace quellwin::swf {

class Object;

// DisplayObject::place_frame of an object a script moved (swapDepths): the
// timeline's tags at its depth no longer reach it.
constexpr std::uint32_t kScriptOwned = 0xFFFFFFFF;

class MovieClip;

enum class ObjectKind { Shape, Clip, Button, Text, EditText };

class DisplayObject {
 public:
  explicit DisplayObject(ObjectKind kind) : kind_(kind) {}
  virtual ~DisplayObject() {
    SetMask(nullptr);
    SetMaskTarget(nullptr);
  }
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  ObjectKind kind() const { return kind_; }

  std::uint16_t character_id = 0;
  // The timeline's depth; a script's depth d is d + 16384. A removed object
  // that waits for its unload handlers sits below every depth a file can give.
  std::int32_t depth = 0;
  Matrix matrix;
  ColorTransform color_transform;
  std::uint16_t ratio = 0;
  std::string name;
  std::uint16_t clip_depth = 0;    // 0: not a mask
  std::uint32_t place_frame = 0;   // frame of the parent's timeline that placed it
  bool created_by_script = false;  // attachMovie, duplicateMovieClip, createEmptyMovieClip ...
  bool pending_removal = false;    // removed; stays until its unload handlers ran
  DisplayObject* parent = nullptr;
  std::uint64_t serial = 0;  // creation order, unique per player
  // How the picture is composed (PlaceObject3, button records).
  BlendMode blend_mode = BlendMode::Normal;
  FilterList filters;  // null: none
  bool cache_as_bitmap = false;
  bool visible = true;              // _visible
  bool script_transformed = false;  // a script set _x, _alpha ...: the timeline's moves keep off
  std::optional<Rgba> opaque_background;
  // scrollRect, in pixels of the object's own space: it shows only this box,
  // moved to its origin.
  struct ScrollRect {
    double x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<ScrollRect> scroll_rect;
  std::optional<bool> focus_rect;  // _focusrect of its own (version 6 on)
  std::optional<std::int32_t> tab_index;
  Object* script = nullptr;  // the object as scripts see it; made on first use

  // setMask: this object shows only where `masked_by`'s shapes are, and the
  // mask shows nothing itself. Each side knows the other, so that whichever
  // goes first leaves the other alone.
  DisplayObject* masked_by = nullptr;
  DisplayObject* mask_target = nullptr;
  void SetMask(DisplayObject* mask) {
    if (masked_by != nullptr) {
      masked_by->mask_target = nullptr;
      masked_by = nullptr;
    }
    if (mask != nullptr && mask != this) {
      mask->SetMaskTarget(nullptr);
      mask->mask_target = this;
      masked_by = mask;
    }
  }
  void SetMaskTarget(DisplayObject* target) {
    if (mask_target != nullptr) {
      mask_target->SetMask(nullptr);
    }
    if (target != nullptr) {
      target->SetMask(this);
    }
  }

  // The matrix from this object's space to the stage, in twips.
  Matrix GlobalMatrix() const {
    return parent == nullptr ? matrix : parent->GlobalMatrix() * matrix;
  }
  int NestingLevel() const { return parent == nullptr ? 0 : parent->NestingLevel() + 1; }

 private:
  ObjectKind kind_;
};

using ChildList = std::map<std::int32_t, std::unique_ptr<DisplayObject>>;

class ShapeObject final : public DisplayObject {
 public:
  ShapeObject() : DisplayObject(ObjectKind::Shape) {}
  std::shared_ptr<const ShapeDef> shape;
  std::shared_ptr<const MorphShapeDef> morph;  // set for a morph: `shape` follows the ratio
};

class MovieClip final : public DisplayObject {
 public:
  MovieClip() : DisplayObject(ObjectKind::Clip) {}
  const Timeline* timeline = nullptr;
  std::shared_ptr<const SpriteDef> sprite;  // keeps `timeline` alive; null for the root
  // Set on the root of a loaded movie: it keeps `timeline` alive, and the
  // clips below place their characters from its dictionary.
  std::shared_ptr<const SwfMovie> movie;
  std::string loaded_url;
  std::uint32_t loaded_bytes = 0;
  std::uint32_t current_frame = 0;  // 1-based; 0 before the first frame ran
  bool playing = true;
  ChildList children;
  // onClipEvent handlers from PlaceObject, by event bit.
  std::vector<ClipAction> clip_actions;
  // A duplicate takes its source's static text from text snapshots.
  bool static_text_given_away = false;
  // What scripts drew into it with lineTo and the like; shown beneath its children.
  std::unique_ptr<Drawing> drawing;

  std::uint32_t frame_count() const { return timeline == nullptr ? 1 : timeline->frame_count(); }
  std::string drop_target;  // _droptarget: where it was last dragged to, slash syntax
};

// DefineText and DefineText2: glyphs laid out in the file.
class StaticTextObject final : public DisplayObject {
 public:
  StaticTextObject() : DisplayObject(ObjectKind::Text) {}
  std::shared_ptr<const StaticTextDef> def;
};

// A text field (DefineEditText). Scripts change its text and looks.
class EditTextObject final : public DisplayObject {
 public:
  EditTextObject() : DisplayObject(ObjectKind::EditText) {}
  std::shared_ptr<const EditTextDef> def;
  std::string text;  // plain text; lines end with '\r' or '\n'
  bool border = false;
  bool background = false;
  Rgba border_color{0, 0, 0, 255};
  Rgba background_color{255, 255, 255, 255};
  Rgba text_color{0, 0, 0, 255};
  // What scripts set beyond the definition (which they replace when they
  // change its flags or bounds).
  std::string variable;
  const void* shown_object = nullptr;  // the variable's object the text came from
  std::string restrict_chars;
  bool has_restrict = false;
  bool condense_white = false;
  bool mouse_wheel_enabled = true;
  std::string auto_size = "none";
  std::string anti_alias_type = "normal";
  std::string grid_fit_type = "pixel";
  double sharpness = 0;
  double thickness = 0;
  std::int32_t scroll = 1;
  std::int32_t hscroll = 0;
  FieldFormat format;      // of the text
  FieldFormat new_format;  // of text yet to come
  // The selection in UTF-16 units: from the anchor to the caret, which is
  // where typing goes.
  std::uint32_t selection_anchor = 0;
  std::uint32_t selection_caret = 0;
};

enum class ButtonState { Up, Over, Down };

class ButtonObject final : public DisplayObject {
 public:
  ButtonObject() : DisplayObject(ObjectKind::Button) {}
  std::shared_ptr<const ButtonDef> def;
  ButtonState state = ButtonState::Up;
  bool state_built = false;
  ChildList children;  // the records of the shown state, by record depth
};

inline MovieClip* AsClip(DisplayObject* o) {
  return o != nullptr && o->kind() == ObjectKind::Clip ? static_cast<MovieClip*>(o) : nullptr;
}
inline ButtonObject* AsButton(DisplayObject* o) {
  return o != nullptr && o->kind() == ObjectKind::Button ? static_cast<ButtonObject*>(o) : nullptr;
}

}  // namespace quellwin::swf
