#pragma once
// Shapes: fill and line styles (solid, linear, radial and focal gradients), shape
// records, and their encoding for DefineShape 1 to 4. The shape version decides
// colours with or without alpha, extended style counts and LINESTYLE2.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "bit_writer.h"
#include "swf_records.h"

namespace swf {

struct GradientStop {
  std::uint8_t ratio = 0;
  Rgba colour;
};

enum class SpreadMode : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : std::uint8_t { Normal = 0, Linear = 1 };

struct Gradient {
  SpreadMode spread = SpreadMode::Pad;
  InterpolationMode interpolation = InterpolationMode::Normal;
  std::vector<GradientStop> stops;
  // Focal point -1..1 as 8.8 fixed point; only with FillType::FocalGradient.
  std::int16_t focal_point = 0;
};

enum class FillType : std::uint8_t {
  Solid = 0x00,
  LinearGradient = 0x10,
  RadialGradient = 0x12,
  FocalGradient = 0x13,
};

struct FillStyle {
  FillType type = FillType::Solid;
  Rgba colour;             // Solid
  Matrix gradient_matrix;  // gradients: maps the -16384..16384 gradient square
  Gradient gradient;

  static FillStyle SolidColour(const Rgba& colour);
};

enum class CapStyle : std::uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

struct LineStyle {
  std::uint16_t width = 20;  // twips
  Rgba colour;
  // LINESTYLE2 only (DefineShape4):
  CapStyle start_cap = CapStyle::Round, end_cap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  std::uint16_t miter_limit = 0;  // 8.8, with JoinStyle::Miter
  bool no_h_scale = false, no_v_scale = false, pixel_hinting = false, no_close = false;
  std::optional<FillStyle> fill;  // a filled stroke instead of the colour
};

struct StyleArrays {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
};

// A style change: any of moving the pen (absolute, in shape coordinates), choosing
// fill 0 / fill 1 / line (1-based indexes, 0 = none) and replacing the style arrays.
struct StyleChange {
  std::optional<std::pair<std::int32_t, std::int32_t>> move_to;
  std::optional<std::uint32_t> fill0, fill1, line;
  std::optional<StyleArrays> new_styles;
};

struct StraightEdge {
  std::int32_t dx = 0, dy = 0;
};

struct CurvedEdge {
  std::int32_t control_dx = 0, control_dy = 0, anchor_dx = 0, anchor_dy = 0;
};

using ShapeRecord = std::variant<StyleChange, StraightEdge, CurvedEdge>;

struct ShapeWithStyle {
  StyleArrays styles;
  std::vector<ShapeRecord> records;  // the end record is added when written
};

// Writes FILLSTYLEARRAY, LINESTYLEARRAY, the bit counts and the records, ending with
// the end record. version is the DefineShape number, 1..4.
void WriteShapeWithStyle(BitWriter& out, const ShapeWithStyle& shape, int version);
// A SHAPE without styles (as glyphs use it): fill 1 and line 1 bits as given.
void WriteShape(BitWriter& out, const std::vector<ShapeRecord>& records, int fill_bits,
                int line_bits);

}  // namespace swf
