#include "swf_records.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace swf {
namespace {

int BitsFor(std::initializer_list<std::int32_t> values) {
  int bits = 0;
  for (std::int32_t v : values) {
    bits = std::max(bits, SignedBits(v));
  }
  return bits;
}

}  // namespace

Matrix Matrix::Translate(std::int32_t x, std::int32_t y) {
  Matrix m;
  m.translate_x = x;
  m.translate_y = y;
  return m;
}

void WriteRgb(BitWriter& out, const Rgba& colour) {
  out.U8(colour.r);
  out.U8(colour.g);
  out.U8(colour.b);
}

void WriteRgba(BitWriter& out, const Rgba& colour) {
  WriteRgb(out, colour);
  out.U8(colour.a);
}

void WriteRect(BitWriter& out, const Rect& rect) {
  const int bits = BitsFor({rect.x_min, rect.x_max, rect.y_min, rect.y_max});
  if (bits > 31) {
    throw std::out_of_range("RECT coordinate needs more than 31 bits");
  }
  out.Align();
  out.Ub(static_cast<std::uint32_t>(bits), 5);
  out.Sb(rect.x_min, bits);
  out.Sb(rect.x_max, bits);
  out.Sb(rect.y_min, bits);
  out.Sb(rect.y_max, bits);
  out.Align();
}

void WriteMatrix(BitWriter& out, const Matrix& m) {
  out.Align();
  const bool has_scale = m.scale_x != Matrix::kOne || m.scale_y != Matrix::kOne;
  out.Ub(has_scale ? 1 : 0, 1);
  if (has_scale) {
    const int bits = BitsFor({m.scale_x, m.scale_y});
    if (bits > 31) {
      throw std::out_of_range("MATRIX scale needs more than 31 bits");
    }
    out.Ub(static_cast<std::uint32_t>(bits), 5);
    out.Fb(m.scale_x, bits);
    out.Fb(m.scale_y, bits);
  }
  const bool has_rotate = m.rotate_skew0 != 0 || m.rotate_skew1 != 0;
  out.Ub(has_rotate ? 1 : 0, 1);
  if (has_rotate) {
    const int bits = BitsFor({m.rotate_skew0, m.rotate_skew1});
    if (bits > 31) {
      throw std::out_of_range("MATRIX rotation needs more than 31 bits");
    }
    out.Ub(static_cast<std::uint32_t>(bits), 5);
    out.Fb(m.rotate_skew0, bits);
    out.Fb(m.rotate_skew1, bits);
  }
  const int bits = BitsFor({m.translate_x, m.translate_y});
  if (bits > 31) {
    throw std::out_of_range("MATRIX translation needs more than 31 bits");
  }
  out.Ub(static_cast<std::uint32_t>(bits), 5);
  out.Sb(m.translate_x, bits);
  out.Sb(m.translate_y, bits);
  out.Align();
}

namespace {

void WriteCx(BitWriter& out, const ColorTransform& cx, bool with_alpha) {
  const bool has_mult =
      cx.mult_r != 256 || cx.mult_g != 256 || cx.mult_b != 256 || (with_alpha && cx.mult_a != 256);
  const bool has_add =
      cx.add_r != 0 || cx.add_g != 0 || cx.add_b != 0 || (with_alpha && cx.add_a != 0);
  int bits = 0;
  if (has_mult) {
    bits = std::max(bits, BitsFor({cx.mult_r, cx.mult_g, cx.mult_b}));
    if (with_alpha) {
      bits = std::max(bits, SignedBits(cx.mult_a));
    }
  }
  if (has_add) {
    bits = std::max(bits, BitsFor({cx.add_r, cx.add_g, cx.add_b}));
    if (with_alpha) {
      bits = std::max(bits, SignedBits(cx.add_a));
    }
  }
  if (bits > 15) {
    throw std::out_of_range("colour transform term needs more than 15 bits");
  }
  out.Align();
  out.Ub(has_add ? 1 : 0, 1);
  out.Ub(has_mult ? 1 : 0, 1);
  out.Ub(static_cast<std::uint32_t>(bits), 4);
  if (has_mult) {
    out.Sb(cx.mult_r, bits);
    out.Sb(cx.mult_g, bits);
    out.Sb(cx.mult_b, bits);
    if (with_alpha) {
      out.Sb(cx.mult_a, bits);
    }
  }
  if (has_add) {
    out.Sb(cx.add_r, bits);
    out.Sb(cx.add_g, bits);
    out.Sb(cx.add_b, bits);
    if (with_alpha) {
      out.Sb(cx.add_a, bits);
    }
  }
  out.Align();
}

}  // namespace

void WriteColorTransform(BitWriter& out, const ColorTransform& cx) {
  WriteCx(out, cx, false);
}

void WriteColorTransformWithAlpha(BitWriter& out, const ColorTransform& cx) {
  WriteCx(out, cx, true);
}

}  // namespace swf
