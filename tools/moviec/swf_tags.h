#pragma once
// The tags our movies use, each built into its code and body; WriteTag adds the
// short or long tag header.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bit_writer.h"
#include "swf_records.h"
#include "swf_shape.h"

namespace swf {

enum class TagCode : std::uint16_t {
  End = 0,
  ShowFrame = 1,
  DefineShape = 2,
  SetBackgroundColor = 9,
  DoAction = 12,
  DefineShape2 = 22,
  PlaceObject2 = 26,
  RemoveObject2 = 28,
  DefineShape3 = 32,
  DefineButton2 = 34,
  DefineSprite = 39,
  FrameLabel = 43,
  FileAttributes = 69,
  DefineShape4 = 83,
};

struct Tag {
  TagCode code = TagCode::End;
  std::vector<std::uint8_t> body;
};

// Tag header: code and length in one UI16, or 0x3F and a UI32 length from 63 bytes on.
void WriteTag(BitWriter& out, const Tag& tag);

Tag End();
Tag ShowFrame();
Tag SetBackgroundColor(const Rgba& colour);
// FileAttributes with every flag clear but, optionally, UseNetwork.
Tag FileAttributes(bool use_network);
Tag FrameLabel(const std::string& label);
// actions: encoded action records without the end flag (see swf_actions.h).
Tag DoAction(const std::vector<std::uint8_t>& actions);

struct ShapeDefinition {
  std::uint16_t id = 0;
  Rect bounds;
  ShapeWithStyle shape;
  // DefineShape4 only:
  Rect edge_bounds;
  bool uses_fill_winding_rule = false;
  bool uses_non_scaling_strokes = false;
  bool uses_scaling_strokes = false;
};
// version 1..4 gives DefineShape, DefineShape2, DefineShape3, DefineShape4.
Tag DefineShape(const ShapeDefinition& definition, int version);

struct ButtonRecord {
  bool state_up = false, state_over = false, state_down = false, state_hit = false;
  std::uint16_t character_id = 0;
  std::uint16_t depth = 1;
  Matrix matrix;
  ColorTransform colour_transform;
};

// The 16 condition bits of a BUTTONCONDACTION, in the order they are stored.
namespace cond {
constexpr std::uint16_t kIdleToOverDown = 0x8000;
constexpr std::uint16_t kOutDownToIdle = 0x4000;
constexpr std::uint16_t kOutDownToOverDown = 0x2000;  // drag over
constexpr std::uint16_t kOverDownToOutDown = 0x1000;  // drag out
constexpr std::uint16_t kOverDownToOverUp = 0x0800;   // release
constexpr std::uint16_t kOverUpToOverDown = 0x0400;   // press
constexpr std::uint16_t kOverUpToIdle = 0x0200;       // roll out
constexpr std::uint16_t kIdleToOverUp = 0x0100;       // roll over
constexpr std::uint16_t kOverDownToIdle = 0x0001;
// Key press code 1..127 in bits 1..7.
constexpr std::uint16_t KeyPress(std::uint8_t key) {
  return static_cast<std::uint16_t>((key & 0x7F) << 1);
}
}  // namespace cond

struct ButtonCondAction {
  std::uint16_t conditions = 0;
  std::vector<std::uint8_t> actions;  // without the end flag
};

struct ButtonDefinition {
  std::uint16_t id = 0;
  bool track_as_menu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonCondAction> actions;
};
Tag DefineButton2(const ButtonDefinition& button);

struct PlaceObject {
  std::uint16_t depth = 1;
  bool move = false;  // modify the object at depth instead of placing a new one
  std::optional<std::uint16_t> character_id;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colour_transform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clip_depth;
};
Tag PlaceObject2(const PlaceObject& place);
Tag RemoveObject2(std::uint16_t depth);

// A sprite's control tags: the End tag is added here.
Tag DefineSprite(std::uint16_t id, std::uint16_t frame_count, const std::vector<Tag>& tags);

}  // namespace swf
