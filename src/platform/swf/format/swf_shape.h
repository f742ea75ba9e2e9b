#pragma once
// Shapes as read from DefineShape 1-4: style arrays and edges. An edge keeps
// the styles that were selected when it was read; a StyleChangeRecord with new
// styles starts a new layer with its own style arrays.

#include <cstdint>
#include <memory>
#include <vector>

#include "swf_types.h"

namespace quellwin::swf {

struct GradientStop {
  std::uint8_t ratio = 0;
  Rgba color;
};

enum class SpreadMode { Pad, Reflect, Repeat };

struct Gradient {
  SpreadMode spread = SpreadMode::Pad;
  bool linear_rgb = false;
  std::vector<GradientStop> stops;
  double focal_point = 0;  // -1..1, radial focal gradients only
};

enum class FillKind { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };

struct FillStyle {
  FillKind kind = FillKind::Solid;
  Rgba color;
  Matrix matrix;  // gradient square or bitmap to shape space
  Gradient gradient;
  std::uint16_t bitmap_id = 0;
  bool bitmap_repeat = true;  // tiles; otherwise drawn once
  bool bitmap_smooth = true;
};

enum class CapStyle { Round, None, Square };
enum class JoinStyle { Round, Bevel, Miter };

struct LineStyle {
  std::uint16_t width = 0;  // twips
  Rgba color;
  CapStyle start_cap = CapStyle::Round;
  CapStyle end_cap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  double miter_limit = 3;
  bool has_fill = false;
  FillStyle fill;
  bool no_hscale = false;
  bool no_vscale = false;
  bool no_close = false;
};

struct IntPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const IntPoint&) const = default;
};

struct Edge {
  IntPoint from;
  IntPoint control;  // only for curves
  IntPoint to;
  bool curved = false;
  // 1-based indices into the layer's arrays; 0 is none.
  std::uint32_t fill0 = 0;
  std::uint32_t fill1 = 0;
  std::uint32_t line = 0;
};

struct ShapeLayer {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<Edge> edges;  // none kept once a read shape's geometry is made
};

struct ShapeGeometry;  // swf_geometry.h

struct ShapeDef {
  std::uint16_t id = 0;
  int version = 1;
  Rect bounds;
  bool winding_rule = false;
  std::vector<ShapeLayer> layers;
  // Nonzero for a shape made from a script's drawing: unique for the run, so
  // caches that key shapes by address tell a new drawing from a freed one.
  std::uint64_t revision = 0;
  // Closed fill contours and stroke paths; null for none. A shape read from a
  // file makes them from its records when first asked (most of a movie's
  // shapes are not drawn at once, and many never), others when made.
  const ShapeGeometry* Geometry() const;
  mutable std::shared_ptr<const ShapeGeometry> geometry;
  // The shape records of a shape read from a file, until its geometry is made.
  mutable std::vector<std::uint8_t> records;
};

}  // namespace quellwin::swf
