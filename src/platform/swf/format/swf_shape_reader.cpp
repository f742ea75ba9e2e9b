/*
 * Turns the bodies of shape definitions and font glyphs into layers of fill styles, line styles
 * and edges. ReadShape takes the id, bounds and first style arrays, then ReadRecords walks the
 * bit-packed records with a running pen and the current style selections, stamping both onto each
 * edge. ReadShapeRecords and ReadGlyphShape share that walk but read no style arrays ahead of it.
 * The version handed down decides the colour size, the fill count escape and the line style
 * layout.
 */
#include "swf_shape_reader.h"

#include <optional>

#include "swf_records.h"

namespace quellwin::swf {
namespace {

Gradient ReadGradient(ByteReader& in, int version, bool focal) {
  Gradient g;
  in.AlignBits();
  unsigned spread = in.UB(2);
  unsigned interpolation = in.UB(2);
  unsigned count = in.UB(4);
  g.spread = spread == 1 ? SpreadMode::Reflect : spread == 2 ? SpreadMode::Repeat : SpreadMode::Pad;
  g.linear_rgb = interpolation == 1;
  for (unsigned i = 0; i < count; ++i) {
    GradientStop stop;
    stop.ratio = in.U8();
    // Versions 1 and 2 store three colour bytes, later ones four; taking the wrong size would
    // shift every field that follows.
    stop.color = version >= 3 ? ReadRgba(in) : ReadRgb(in);
    g.stops.push_back(stop);
  }
  if (focal) {
    g.focal_point = in.Fixed8();
  }
  return g;
}

FillStyle ReadFillStyle(ByteReader& in, int version) {
  FillStyle fill;
  std::uint8_t type = in.U8();
  switch (type) {
    case 0x00:
      fill.kind = FillKind::Solid;
      fill.color = version >= 3 ? ReadRgba(in) : ReadRgb(in);
      break;
    case 0x10:
    case 0x12:
    case 0x13:
      fill.kind = type == 0x10   ? FillKind::LinearGradient
                  : type == 0x12 ? FillKind::RadialGradient
                                 : FillKind::FocalGradient;
      fill.matrix = ReadMatrix(in);
      fill.gradient = ReadGradient(in, version, type == 0x13);
      break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      fill.kind = FillKind::Bitmap;
      // The four codes combine two choices: 0x40 tiles smoothed, 0x41 is drawn once smoothed, 0x42
      // tiles unsmoothed and 0x43 does neither.
      fill.bitmap_repeat = type == 0x40 || type == 0x42;
      fill.bitmap_smooth = type == 0x40 || type == 0x41;
      fill.bitmap_id = in.U16();
      fill.matrix = ReadMatrix(in);
      break;
    default:
      // The length of an unknown style cannot be told, so nothing after it could be located and
      // the whole shape is given up.
      throw SwfFormatError("unknown fill style type");
  }
  return fill;
}

std::vector<FillStyle> ReadFillStyles(ByteReader& in, int version) {
  unsigned count = in.U8();
  // In version 1 a count of 0xFF is a plain 255; from version 2 on it announces a 16-bit count.
  if (count == 0xFF && version >= 2) {
    count = in.U16();
  }
  std::vector<FillStyle> fills;
  for (unsigned i = 0; i < count; ++i) {
    fills.push_back(ReadFillStyle(in, version));
  }
  return fills;
}

CapStyle ToCap(unsigned v) {
  return v == 1 ? CapStyle::None : v == 2 ? CapStyle::Square : CapStyle::Round;
}

LineStyle ReadLineStyle(ByteReader& in, int version) {
  LineStyle line;
  line.width = in.U16();
  if (version < 4) {
    line.color = version >= 3 ? ReadRgba(in) : ReadRgb(in);
    return line;
  }
  // The bit fields from here to end_cap add up to 16 bits (2+2+1+1+1+1+5+1+2), so the reads after
  // them start on a byte. The unused ones must still be read to keep that sum.
  line.start_cap = ToCap(in.UB(2));
  unsigned join = in.UB(2);
  line.join = join == 1 ? JoinStyle::Bevel : join == 2 ? JoinStyle::Miter : JoinStyle::Round;
  line.has_fill = in.UB(1) != 0;
  line.no_hscale = in.UB(1) != 0;
  line.no_vscale = in.UB(1) != 0;
  in.UB(1);  // pixel hinting
  in.UB(5);
  line.no_close = in.UB(1) != 0;
  line.end_cap = ToCap(in.UB(2));
  if (line.join == JoinStyle::Miter) {
    line.miter_limit = in.U16() / 256.0;
  }
  if (line.has_fill) {
    line.fill = ReadFillStyle(in, version);
    // A filled line also carries one plain colour: the solid colour or the first gradient stop. A
    // bitmap fill has no stops and gives the default Rgba.
    line.color = line.fill.kind == FillKind::Solid  ? line.fill.color
                 : line.fill.gradient.stops.empty() ? Rgba{}
                                                    : line.fill.gradient.stops.front().color;
  } else {
    line.color = ReadRgba(in);
  }
  return line;
}

std::vector<LineStyle> ReadLineStyles(ByteReader& in, int version) {
  unsigned count = in.U8();
  if (count == 0xFF) {
    count = in.U16();
  }
  std::vector<LineStyle> lines;
  for (unsigned i = 0; i < count; ++i) {
    lines.push_back(ReadLineStyle(in, version));
  }
  return lines;
}

// Reads the shape records into layers; the first layer holds `fills`/`lines`.
void ReadRecords(ByteReader& in, int version, ShapeDef& shape) {
  in.AlignBits();
  unsigned fill_bits = in.UB(4);
  unsigned line_bits = in.UB(4);
  IntPoint pen;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  // Counts over all layers of this call, so a record that starts a new layer does not reset the
  // limit.
  std::size_t edges = 0;
  for (;;) {
    if (in.UB(1) == 1) {
      Edge edge;
      edge.from = pen;
      edge.fill0 = fill0;
      edge.fill1 = fill1;
      edge.line = line;
      bool straight = in.UB(1) == 1;
      // The stored width is two less than the real one: 0 means 2-bit deltas and 15 means 17-bit
      // deltas.
      unsigned bits = in.UB(4) + 2;
      if (straight) {
        bool general = in.UB(1) == 1;
        bool vertical = !general && in.UB(1) == 1;
        // A general line stores both deltas. Otherwise one more bit has picked the axis, and the
        // other delta is not in the data.
        std::int32_t dx = (general || !vertical) ? in.SB(bits) : 0;
        std::int32_t dy = (general || vertical) ? in.SB(bits) : 0;
        pen.x += dx;
        pen.y += dy;
      } else {
        edge.curved = true;
        // Braces evaluate left to right, which keeps x read before y. The end is relative to the
        // control point, not to the old pen: from (10,10), deltas (5,0) and (0,5) give control
        // (15,10) and end (15,15).
        edge.control = {pen.x + in.SB(bits), pen.y + in.SB(bits)};
        pen = {edge.control.x + in.SB(bits), edge.control.y + in.SB(bits)};
      }
      edge.to = pen;
      if (++edges > kMaxEdgesPerShape) {
        throw SwfFormatError("shape has too many edges");
      }
      shape.layers.back().edges.push_back(edge);
      continue;
    }
    unsigned flags = in.UB(5);
    if (flags == 0) {
      return;  // EndShapeRecord
    }
    if (flags & 0x01) {
      unsigned bits = in.UB(5);
      // A move gives an absolute position, unlike the edge deltas.
      pen.x = in.SB(bits);
      pen.y = in.SB(bits);
    }
    // Selections are held back until the new-styles block has run: they are stored with the old
    // index widths but must survive the reset there.
    std::optional<std::uint32_t> new_fill0, new_fill1, new_line;
    if (flags & 0x02) {
      new_fill0 = in.UB(fill_bits);
    }
    if (flags & 0x04) {
      new_fill1 = in.UB(fill_bits);
    }
    if (flags & 0x08) {
      new_line = in.UB(line_bits);
    }
    if (flags & 0x10) {
      ShapeLayer layer;
      layer.fills = ReadFillStyles(in, version);
      layer.lines = ReadLineStyles(in, version);
      shape.layers.push_back(std::move(layer));
      in.AlignBits();
      fill_bits = in.UB(4);
      line_bits = in.UB(4);
      // The new arrays start with nothing selected; this record's selections
      // refer to them.
      fill0 = fill1 = line = 0;
    }
    // A selection missing from the record keeps its value, while a stored 0 switches that style
    // off; the optionals keep the two apart.
    fill0 = new_fill0.value_or(fill0);
    fill1 = new_fill1.value_or(fill1);
    line = new_line.value_or(line);
  }
}

}  // namespace

ShapeDef ReadShape(ByteReader& in, int version) {
  ShapeDef shape;
  shape.version = version;
  shape.id = in.U16();
  shape.bounds = ReadRect(in);
  if (version == 4) {
    ReadRect(in);  // edge bounds
    std::uint8_t flags = in.U8();
    shape.winding_rule = (flags & 0x04) != 0;
  }
  ShapeLayer first;
  first.fills = ReadFillStyles(in, version);
  first.lines = ReadLineStyles(in, version);
  shape.layers.push_back(std::move(first));
  // Works on a copy of the reader, so taking the bytes leaves `in` at the first record for
  // ReadRecords.
  ByteReader rest = in;
  auto records = rest.Bytes(rest.remaining());
  ReadRecords(in, version, shape);
  shape.records.assign(records.begin(), records.end());
  return shape;
}

void ReadShapeRecords(ByteReader& in, int version, ShapeDef& shape) {
  // ReadRecords appends edges to layers.back(), which needs at least one layer.
  if (shape.layers.empty()) {
    shape.layers.emplace_back();
  }
  ReadRecords(in, version, shape);
}

ShapeDef ReadGlyphShape(ByteReader& in) {
  ShapeDef shape;
  shape.version = 1;
  ShapeLayer layer;
  layer.fills.push_back({});  // solid black; the text colour is a colour transform
  shape.layers.push_back(std::move(layer));
  ReadRecords(in, 1, shape);
  return shape;
}

}  // namespace quellwin::swf
