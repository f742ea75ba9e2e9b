/*
 * Parses a morph shape into paired start and end data and mixes the two into an ordinary ShapeDef.
 * ReadMorphShape reads fills and lines in pairs, so their start and end lists have equal length
 * and Build indexes both with one counter. The edges come from two separate runs of records and
 * may differ in number, which Build allows for. At looks in the shapes_ cache and calls Build on a
 * miss; Build mixes styles, bounds and edges linearly, then has the contours made.
 */
#include "swf_morph.h"

#include <algorithm>
#include <cmath>

#include "swf_geometry.h"
#include "swf_records.h"
#include "swf_shape_reader.h"

namespace quellwin::swf {
namespace {

// Bounds what one style list can make the reader store, as an extended count could otherwise reach
// 65535.
constexpr std::size_t kMaxStyles = 4096;

struct FillPair {
  FillStyle start, end;
};

// Reads one fill for both ends. The type, bitmap id, spread and colour space are stored once and
// copied to both halves; colours, matrices and gradient stops come as start, then end. An unknown
// type throws, because its length is unknown and nothing after it could be located.
FillPair ReadMorphFill(ByteReader& in) {
  FillPair pair;
  std::uint8_t type = in.U8();
  switch (type) {
    case 0x00:
      pair.start.color = ReadRgba(in);
      pair.end.color = ReadRgba(in);
      break;
    case 0x10:
    case 0x12:
    case 0x13: {
      FillKind kind = type == 0x10 ? FillKind::LinearGradient : FillKind::RadialGradient;
      pair.start.kind = pair.end.kind = kind;
      pair.start.matrix = ReadMatrix(in);
      pair.end.matrix = ReadMatrix(in);
      std::uint8_t head = in.U8();
      // The byte packs three fields: the top two bits give the spread, the next two the
      // interpolation, the low four the stop count. 0x52 gives Reflect, linear RGB and 2 stops.
      unsigned count = head & 0x0F;
      SpreadMode spread = (head >> 6) == 1   ? SpreadMode::Reflect
                          : (head >> 6) == 2 ? SpreadMode::Repeat
                                             : SpreadMode::Pad;
      pair.start.gradient.spread = pair.end.gradient.spread = spread;
      pair.start.gradient.linear_rgb = pair.end.gradient.linear_rgb = ((head >> 4) & 3) == 1;
      // Start and end stops alternate in the stream, so both lists grow together and stop i of one
      // pairs with stop i of the other.
      for (unsigned i = 0; i < count; ++i) {
        GradientStop a, b;
        a.ratio = in.U8();
        a.color = ReadRgba(in);
        b.ratio = in.U8();
        b.color = ReadRgba(in);
        pair.start.gradient.stops.push_back(a);
        pair.end.gradient.stops.push_back(b);
      }
      break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      pair.start.kind = pair.end.kind = FillKind::Bitmap;
      pair.start.bitmap_id = pair.end.bitmap_id = in.U16();
      pair.start.matrix = ReadMatrix(in);
      pair.end.matrix = ReadMatrix(in);
      break;
    default:
      throw SwfFormatError("unknown morph fill style type");
  }
  return pair;
}

unsigned StyleCount(ByteReader& in) {
  unsigned count = in.U8();
  // 0xFF is an escape: the real count follows in 16 bits. A count of 254 takes one byte, 255 takes
  // three.
  if (count == 0xFF) {
    count = in.U16();
  }
  if (count > kMaxStyles) {
    throw SwfFormatError("too many morph styles");
  }
  return count;
}

CapStyle Cap(unsigned v) {
  return v == 1 ? CapStyle::None : v == 2 ? CapStyle::Square : CapStyle::Round;
}

// Widths come first in both versions. Version 2 then has flags and either a fill or the two
// colours; version 1 goes straight to the colours. Caps, join and flags are shared by both ends.
void ReadMorphLine(ByteReader& in, int version, LineStyle& start, LineStyle& end) {
  start.width = in.U16();
  end.width = in.U16();
  if (version == 2) {
    in.AlignBits();
    start.start_cap = end.start_cap = Cap(in.UB(2));
    unsigned join = in.UB(2);
    start.join = end.join = join == 1   ? JoinStyle::Bevel
                            : join == 2 ? JoinStyle::Miter
                                        : JoinStyle::Round;
    bool has_fill = in.UB(1) != 0;
    start.no_hscale = end.no_hscale = in.UB(1) != 0;
    start.no_vscale = end.no_vscale = in.UB(1) != 0;
    in.UB(1);  // pixel hinting
    // Reserved bits, read only to keep the position. The flag fields add up to 16 bits, so the
    // reads after them start on a whole byte.
    in.UB(5);
    start.no_close = end.no_close = in.UB(1) != 0;
    start.end_cap = end.end_cap = Cap(in.UB(2));
    if (join == 2) {
      // 8.8 fixed point: 768 gives a limit of 3.0. The field is present only for a miter join, so
      // reading it for another join would shift everything after it.
      start.miter_limit = end.miter_limit = in.U16() / 256.0;
    }
    if (has_fill) {
      FillPair fill = ReadMorphFill(in);
      start.has_fill = end.has_fill = true;
      start.fill = fill.start;
      end.fill = fill.end;
      start.color = fill.start.color;
      end.color = fill.end.color;
      // A line with a fill has no colour pair after it, so reading on would eat into the next
      // style.
      return;
    }
  }
  start.color = ReadRgba(in);
  end.color = ReadRgba(in);
}

double Mix(double a, double b, double t) {
  return a + (b - a) * t;
}

// Rounds to the nearest integer, halves away from zero: 0 to 10 at t = 0.25 is 2.5 and gives 3.
std::int32_t MixInt(std::int32_t a, std::int32_t b, double t) {
  return static_cast<std::int32_t>(std::lround(Mix(a, b, t)));
}

Rgba MixColor(Rgba a, Rgba b, double t) {
  auto c = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::clamp<long>(std::lround(Mix(x, y, t)), 0, 255));
  };
  return {c(a.r, b.r), c(a.g, b.g), c(a.b, b.b), c(a.a, b.a)};
}

Matrix MixMatrix(const Matrix& a, const Matrix& b, double t) {
  return {Mix(a.a, b.a, t), Mix(a.b, b.b, t),   Mix(a.c, b.c, t),
          Mix(a.d, b.d, t), Mix(a.tx, b.tx, t), Mix(a.ty, b.ty, t)};
}

// Kind, bitmap id, spread and the number of stops are taken from `a`; only colour, matrix and
// stops are mixed. Stops without a partner in `b` keep their values from `a`.
FillStyle MixFill(const FillStyle& a, const FillStyle& b, double t) {
  FillStyle out = a;
  out.color = MixColor(a.color, b.color, t);
  out.matrix = MixMatrix(a.matrix, b.matrix, t);
  for (std::size_t i = 0; i < out.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
    out.gradient.stops[i].ratio = static_cast<std::uint8_t>(
        std::lround(Mix(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t)));
    out.gradient.stops[i].color = MixColor(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
  }
  return out;
}

IntPoint MixPoint(IntPoint a, IntPoint b, double t) {
  return {MixInt(a.x, b.x, t), MixInt(a.y, b.y, t)};
}

// A straight edge read as a curve with its control point halfway.
IntPoint ControlOf(const Edge& e) {
  return e.curved ? e.control : IntPoint{(e.from.x + e.to.x) / 2, (e.from.y + e.to.y) / 2};
}

}  // namespace

MorphShapeDef ReadMorphShape(ByteReader& in, int version) {
  MorphShapeDef morph;
  morph.id = in.U16();
  morph.start_bounds = ReadRect(in);
  morph.end_bounds = ReadRect(in);
  if (version == 2) {
    ReadRect(in);  // edge bounds
    ReadRect(in);
    in.U8();  // stroke scaling flags
  }
  std::uint32_t end_offset = in.U32();
  // The offset counts from the byte after its own field, so the position is taken once the field
  // has been read.
  std::size_t end_start = in.position() + end_offset;
  for (unsigned i = 0, n = StyleCount(in); i < n; ++i) {
    FillPair pair = ReadMorphFill(in);
    morph.start_fills.push_back(pair.start);
    morph.end_fills.push_back(pair.end);
  }
  for (unsigned i = 0, n = StyleCount(in); i < n; ++i) {
    LineStyle start, end;
    ReadMorphLine(in, version, start, end);
    morph.start_lines.push_back(start);
    morph.end_lines.push_back(end);
  }
  ShapeDef start;
  ReadShapeRecords(in, 3, start);
  // The edges of all layers go into one list, since Build makes a single layer and pairs edges by
  // their place in the list.
  for (const ShapeLayer& layer : start.layers) {
    morph.start_edges.insert(morph.start_edges.end(), layer.edges.begin(), layer.edges.end());
  }
  // An offset past the end of the data leaves end_edges empty; Build then uses each start edge as
  // its own partner and the outline stays still.
  if (end_start <= in.size()) {
    in.Seek(end_start);
    ShapeDef end;
    ReadShapeRecords(in, 3, end);
    for (const ShapeLayer& layer : end.layers) {
      morph.end_edges.insert(morph.end_edges.end(), layer.edges.begin(), layer.edges.end());
    }
  }
  return morph;
}

std::shared_ptr<const ShapeDef> MorphShapeDef::At(std::uint16_t ratio) const {
  // Once the cache is full, only ratios not yet in it are rounded down to a multiple of 4096, so
  // 5000 becomes 4096. Ratios already built still return their exact shape, and the map holds at
  // most 272 entries.
  if (shapes_.size() >= kMaxRatios && shapes_.count(ratio) == 0) {
    ratio = static_cast<std::uint16_t>(ratio / 4096 * 4096);  // at most 16 more
  }
  auto it = shapes_.find(ratio);
  if (it == shapes_.end()) {
    it = shapes_.emplace(ratio, Build(ratio)).first;
  }
  return it->second;
}

std::shared_ptr<const ShapeDef> MorphShapeDef::Build(std::uint16_t ratio) const {
  // Ratio 0 gives exactly the start shape's values and 65535 exactly the end's.
  double t = ratio / 65535.0;
  auto shape = std::make_shared<ShapeDef>();
  shape->id = id;
  shape->version = 3;
  shape->bounds = {MixInt(start_bounds.x_min, end_bounds.x_min, t),
                   MixInt(start_bounds.x_max, end_bounds.x_max, t),
                   MixInt(start_bounds.y_min, end_bounds.y_min, t),
                   MixInt(start_bounds.y_max, end_bounds.y_max, t)};
  ShapeLayer layer;
  for (std::size_t i = 0; i < start_fills.size(); ++i) {
    layer.fills.push_back(MixFill(start_fills[i], end_fills[i], t));
  }
  for (std::size_t i = 0; i < start_lines.size(); ++i) {
    LineStyle line = start_lines[i];
    line.width =
        static_cast<std::uint16_t>(std::lround(Mix(start_lines[i].width, end_lines[i].width, t)));
    line.color = MixColor(start_lines[i].color, end_lines[i].color, t);
    line.fill = MixFill(start_lines[i].fill, end_lines[i].fill, t);
    layer.lines.push_back(line);
  }
  // Style indices are 1-based and 0 means no style, so an index equal to the count is still valid.
  // With 3 fills, 3 stays and 4 becomes 0.
  auto valid = [](std::uint32_t index, std::size_t count) { return index <= count ? index : 0u; };
  for (std::size_t i = 0; i < start_edges.size(); ++i) {
    // Style indices come from the start edge; the end edge supplies only its points and whether it
    // is curved.
    Edge edge = start_edges[i];
    const Edge& other = i < end_edges.size() ? end_edges[i] : start_edges[i];
    edge.fill0 = valid(edge.fill0, layer.fills.size());
    edge.fill1 = valid(edge.fill1, layer.fills.size());
    edge.line = valid(edge.line, layer.lines.size());
    // If either end is a curve the result is one. The straight partner takes part with its
    // midpoint as control: (0,0) to (10,20) gives (5,10).
    edge.curved = edge.curved || other.curved;
    edge.control = MixPoint(ControlOf(start_edges[i]), ControlOf(other), t);
    // Points that coincide at both ends get the same arithmetic and rounding, so edges that met
    // there still meet and contours can be chained.
    edge.from = MixPoint(edge.from, other.from, t);
    edge.to = MixPoint(edge.to, other.to, t);
    layer.edges.push_back(edge);
  }
  shape->layers.push_back(std::move(layer));
  // Has to follow the push of the layer, because the geometry is made from the shape's layers.
  shape->geometry = BuildShapeGeometry(*shape);
  return shape;
}

}  // namespace quellwin::swf
