#include "swf_filters.h"

#include "swf_records.h"

namespace quellwin::swf {
namespace {

double Fixed16(ByteReader& in) {
  return in.S32() / 65536.0;
}

// The flag byte that ends the shadow, glow and bevel records.
struct EndFlags {
  bool inner, knockout, on_top;
  int passes;
};

EndFlags ReadEndFlags(ByteReader& in, bool has_on_top) {
  std::uint8_t bits = in.U8();
  EndFlags flags{(bits & 0x80) != 0, (bits & 0x40) != 0, has_on_top && (bits & 0x10) != 0,
                 has_on_top ? bits & 0x0F : bits & 0x1F};
  return flags;
}

void ApplyEndFlags(Filter& filter, const EndFlags& flags) {
  filter.inner = flags.inner;
  filter.knockout = flags.knockout;
  filter.on_top = flags.on_top;
  filter.passes = flags.passes;
}

Filter ReadFilter(ByteReader& in) {
  Filter f;
  std::uint8_t kind = in.U8();
  if (kind > 7) {
    throw SwfFormatError("unknown filter type");
  }
  f.kind = static_cast<FilterKind>(kind);
  switch (f.kind) {
    case FilterKind::DropShadow:
      f.color = ReadRgba(in);
      f.blur_x = Fixed16(in);
      f.blur_y = Fixed16(in);
      f.angle = Fixed16(in);
      f.distance = Fixed16(in);
      f.strength = in.Fixed8();
      ApplyEndFlags(f, ReadEndFlags(in, false));
      break;
    case FilterKind::Blur: {
      f.blur_x = Fixed16(in);
      f.blur_y = Fixed16(in);
      f.passes = in.U8() >> 3;
      break;
    }
    case FilterKind::Glow:
      f.color = ReadRgba(in);
      f.blur_x = Fixed16(in);
      f.blur_y = Fixed16(in);
      f.strength = in.Fixed8();
      ApplyEndFlags(f, ReadEndFlags(in, false));
      break;
    case FilterKind::Bevel:
      f.color = ReadRgba(in);
      f.highlight = ReadRgba(in);
      f.blur_x = Fixed16(in);
      f.blur_y = Fixed16(in);
      f.angle = Fixed16(in);
      f.distance = Fixed16(in);
      f.strength = in.Fixed8();
      ApplyEndFlags(f, ReadEndFlags(in, true));
      break;
    case FilterKind::GradientGlow:
    case FilterKind::GradientBevel: {
      unsigned count = in.U8();
      for (unsigned i = 0; i < count; ++i) {
        f.gradient_colors.push_back(ReadRgba(in));
      }
      for (unsigned i = 0; i < count; ++i) {
        f.gradient_ratios.push_back(in.U8());
      }
      f.blur_x = Fixed16(in);
      f.blur_y = Fixed16(in);
      f.angle = Fixed16(in);
      f.distance = Fixed16(in);
      f.strength = in.Fixed8();
      ApplyEndFlags(f, ReadEndFlags(in, true));
      break;
    }
    case FilterKind::Convolution: {
      f.matrix_x = in.U8();
      f.matrix_y = in.U8();
      f.divisor = in.F32();
      f.bias = in.F32();
      std::size_t cells = static_cast<std::size_t>(f.matrix_x) * f.matrix_y;
      if (cells * 4 > in.remaining()) {
        throw SwfFormatError("convolution matrix runs past its tag");
      }
      for (std::size_t i = 0; i < cells; ++i) {
        f.kernel.push_back(in.F32());
      }
      f.default_color = ReadRgba(in);
      std::uint8_t bits = in.U8();
      f.clamp = (bits & 0x02) != 0;
      f.preserve_alpha = (bits & 0x01) != 0;
      break;
    }
    case FilterKind::ColorMatrix:
      for (float& v : f.color_matrix) {
        v = in.F32();
      }
      break;
  }
  return f;
}

}  // namespace

std::vector<Filter> ReadFilterList(ByteReader& in) {
  unsigned count = in.U8();
  if (count > kMaxFilters) {
    throw SwfFormatError("too many filters");
  }
  std::vector<Filter> filters;
  for (unsigned i = 0; i < count; ++i) {
    filters.push_back(ReadFilter(in));
  }
  return filters;
}

}  // namespace quellwin::swf
