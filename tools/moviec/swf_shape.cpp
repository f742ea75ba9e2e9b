#include "swf_shape.h"

#include <algorithm>
#include <stdexcept>

namespace swf {
namespace {

void WriteColour(BitWriter& out, const Rgba& colour, int version) {
  if (version >= 3) {
    WriteRgba(out, colour);
  } else {
    WriteRgb(out, colour);
  }
}

void WriteGradient(BitWriter& out, const Gradient& g, int version, bool focal) {
  const std::size_t limit = version >= 4 ? 15 : 8;
  if (g.stops.empty() || g.stops.size() > limit) {
    throw std::invalid_argument("gradient with " + std::to_string(g.stops.size()) + " stops");
  }
  out.Align();
  out.Ub(static_cast<std::uint32_t>(g.spread), 2);
  out.Ub(static_cast<std::uint32_t>(g.interpolation), 2);
  out.Ub(static_cast<std::uint32_t>(g.stops.size()), 4);
  for (const GradientStop& stop : g.stops) {
    out.U8(stop.ratio);
    WriteColour(out, stop.colour, version);
  }
  if (focal) {
    out.S16(g.focal_point);
  }
}

void WriteFillStyle(BitWriter& out, const FillStyle& fill, int version) {
  out.U8(static_cast<std::uint32_t>(fill.type));
  switch (fill.type) {
    case FillType::Solid:
      WriteColour(out, fill.colour, version);
      break;
    case FillType::FocalGradient:
      if (version < 4) {
        throw std::invalid_argument("focal gradient needs DefineShape4");
      }
      WriteMatrix(out, fill.gradient_matrix);
      WriteGradient(out, fill.gradient, version, true);
      break;
    case FillType::LinearGradient:
    case FillType::RadialGradient:
      WriteMatrix(out, fill.gradient_matrix);
      WriteGradient(out, fill.gradient, version, false);
      break;
  }
}

void WriteCount(BitWriter& out, std::size_t count, int version) {
  if (count < 0xFF) {
    out.U8(static_cast<std::uint32_t>(count));
  } else if (version >= 2 && count <= 0xFFFF) {
    out.U8(0xFF);
    out.U16(static_cast<std::uint32_t>(count));
  } else {
    throw std::invalid_argument("too many styles for DefineShape" + std::to_string(version));
  }
}

void WriteLineStyle(BitWriter& out, const LineStyle& line, int version) {
  out.U16(line.width);
  if (version < 4) {
    WriteColour(out, line.colour, version);
    return;
  }
  out.Ub(static_cast<std::uint32_t>(line.start_cap), 2);
  out.Ub(static_cast<std::uint32_t>(line.join), 2);
  out.Ub(line.fill ? 1 : 0, 1);
  out.Ub(line.no_h_scale ? 1 : 0, 1);
  out.Ub(line.no_v_scale ? 1 : 0, 1);
  out.Ub(line.pixel_hinting ? 1 : 0, 1);
  out.Ub(0, 5);
  out.Ub(line.no_close ? 1 : 0, 1);
  out.Ub(static_cast<std::uint32_t>(line.end_cap), 2);
  if (line.join == JoinStyle::Miter) {
    out.U16(line.miter_limit);
  }
  if (line.fill) {
    WriteFillStyle(out, *line.fill, version);
  } else {
    WriteRgba(out, line.colour);
  }
}

void WriteStyleArrays(BitWriter& out, const StyleArrays& styles, int version) {
  WriteCount(out, styles.fills.size(), version);
  for (const FillStyle& fill : styles.fills) {
    WriteFillStyle(out, fill, version);
  }
  WriteCount(out, styles.lines.size(), version);
  for (const LineStyle& line : styles.lines) {
    WriteLineStyle(out, line, version);
  }
}

int EdgeBits(std::initializer_list<std::int32_t> deltas) {
  int bits = 2;
  for (std::int32_t d : deltas) {
    bits = std::max(bits, SignedBits(d));
  }
  if (bits > 17) {
    throw std::out_of_range("edge delta needs more than 17 bits; split the edge");
  }
  return bits;
}

struct RecordWriter {
  BitWriter& out;
  int version;
  int fill_bits;
  int line_bits;

  void operator()(const StyleChange& s) {
    if (!s.move_to && !s.fill0 && !s.fill1 && !s.line && !s.new_styles) {
      throw std::invalid_argument("empty style change would read as the end record");
    }
    if (s.new_styles && version < 2) {
      throw std::invalid_argument("new styles need DefineShape2 or later");
    }
    out.Ub(0, 1);
    out.Ub(s.new_styles ? 1 : 0, 1);
    out.Ub(s.line ? 1 : 0, 1);
    out.Ub(s.fill1 ? 1 : 0, 1);
    out.Ub(s.fill0 ? 1 : 0, 1);
    out.Ub(s.move_to ? 1 : 0, 1);
    if (s.move_to) {
      // At least one bit: a zero-bit field is valid but trips some readers.
      const int bits = std::max({1, SignedBits(s.move_to->first), SignedBits(s.move_to->second)});
      out.Ub(static_cast<std::uint32_t>(bits), 5);
      out.Sb(s.move_to->first, bits);
      out.Sb(s.move_to->second, bits);
    }
    if (s.fill0) {
      out.Ub(*s.fill0, fill_bits);
    }
    if (s.fill1) {
      out.Ub(*s.fill1, fill_bits);
    }
    if (s.line) {
      out.Ub(*s.line, line_bits);
    }
    if (s.new_styles) {
      WriteStyleArrays(out, *s.new_styles, version);
      fill_bits = UnsignedBits(static_cast<std::uint32_t>(s.new_styles->fills.size()));
      line_bits = UnsignedBits(static_cast<std::uint32_t>(s.new_styles->lines.size()));
      out.Ub(static_cast<std::uint32_t>(fill_bits), 4);
      out.Ub(static_cast<std::uint32_t>(line_bits), 4);
    }
  }

  void operator()(const StraightEdge& e) {
    out.Ub(1, 1);
    out.Ub(1, 1);
    if (e.dx != 0 && e.dy != 0) {
      const int bits = EdgeBits({e.dx, e.dy});
      out.Ub(static_cast<std::uint32_t>(bits - 2), 4);
      out.Ub(1, 1);
      out.Sb(e.dx, bits);
      out.Sb(e.dy, bits);
    } else if (e.dx == 0) {
      const int bits = EdgeBits({e.dy});
      out.Ub(static_cast<std::uint32_t>(bits - 2), 4);
      out.Ub(0, 1);
      out.Ub(1, 1);
      out.Sb(e.dy, bits);
    } else {
      const int bits = EdgeBits({e.dx});
      out.Ub(static_cast<std::uint32_t>(bits - 2), 4);
      out.Ub(0, 1);
      out.Ub(0, 1);
      out.Sb(e.dx, bits);
    }
  }

  void operator()(const CurvedEdge& e) {
    const int bits = EdgeBits({e.control_dx, e.control_dy, e.anchor_dx, e.anchor_dy});
    out.Ub(1, 1);
    out.Ub(0, 1);
    out.Ub(static_cast<std::uint32_t>(bits - 2), 4);
    out.Sb(e.control_dx, bits);
    out.Sb(e.control_dy, bits);
    out.Sb(e.anchor_dx, bits);
    out.Sb(e.anchor_dy, bits);
  }
};

void WriteRecords(BitWriter& out, const std::vector<ShapeRecord>& records, int version,
                  int fill_bits, int line_bits) {
  if (fill_bits > 15 || line_bits > 15) {
    throw std::out_of_range("style index needs more than 15 bits");
  }
  out.Ub(static_cast<std::uint32_t>(fill_bits), 4);
  out.Ub(static_cast<std::uint32_t>(line_bits), 4);
  RecordWriter writer{out, version, fill_bits, line_bits};
  for (const ShapeRecord& record : records) {
    std::visit(writer, record);
  }
  out.Ub(0, 6);  // end record
  out.Align();
}

}  // namespace

FillStyle FillStyle::SolidColour(const Rgba& colour) {
  FillStyle fill;
  fill.colour = colour;
  return fill;
}

void WriteShapeWithStyle(BitWriter& out, const ShapeWithStyle& shape, int version) {
  if (version < 1 || version > 4) {
    throw std::invalid_argument("DefineShape version " + std::to_string(version));
  }
  WriteStyleArrays(out, shape.styles, version);
  WriteRecords(out, shape.records, version,
               UnsignedBits(static_cast<std::uint32_t>(shape.styles.fills.size())),
               UnsignedBits(static_cast<std::uint32_t>(shape.styles.lines.size())));
}

void WriteShape(BitWriter& out, const std::vector<ShapeRecord>& records, int fill_bits,
                int line_bits) {
  out.Align();
  WriteRecords(out, records, 1, fill_bits, line_bits);
}

}  // namespace swf
