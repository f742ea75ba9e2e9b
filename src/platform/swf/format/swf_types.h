#pragma once
// The basic records of a SWF file, in twips (1/20 pixel) where they hold
// coordinates.

#include <algorithm>
#include <cstdint>

namespace quellwin::swf {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  bool operator==(const Rgba&) const = default;
};

struct Rect {
  std::int32_t x_min = 0;
  std::int32_t x_max = 0;
  std::int32_t y_min = 0;
  std::int32_t y_max = 0;
  std::int32_t width() const { return x_max - x_min; }
  std::int32_t height() const { return y_max - y_min; }
};

struct Point {
  double x = 0;
  double y = 0;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (tx, ty in twips).
struct Matrix {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after inner: first inner, then this.
  Matrix operator*(const Matrix& inner) const {
    return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  bool Invert(Matrix& out) const {
    double det = a * d - b * c;
    if (det == 0) {
      return false;
    }
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
};

// How an object's picture is laid over what is beneath it; the values are
// those of the files (0 and 1 both read normal).
enum class BlendMode : std::uint8_t {
  Normal = 1,
  Layer = 2,
  Multiply = 3,
  Screen = 4,
  Lighten = 5,
  Darken = 6,
  Difference = 7,
  Add = 8,
  Subtract = 9,
  Invert = 10,
  Alpha = 11,
  Erase = 12,
  Overlay = 13,
  HardLight = 14,
};

inline BlendMode ToBlendMode(std::uint8_t value) {
  return value >= 2 && value <= 14 ? static_cast<BlendMode>(value) : BlendMode::Normal;
}

// Colour transform: channel' = channel * mult + add, clamped to 0..255.
struct ColorTransform {
  double r_mult = 1, g_mult = 1, b_mult = 1, a_mult = 1;
  double r_add = 0, g_add = 0, b_add = 0, a_add = 0;

  Rgba Apply(Rgba c) const {
    auto channel = [](std::uint8_t v, double mult, double add) {
      double out = v * mult + add;
      return static_cast<std::uint8_t>(std::clamp(out, 0.0, 255.0));
    };
    return {channel(c.r, r_mult, r_add), channel(c.g, g_mult, g_add), channel(c.b, b_mult, b_add),
            channel(c.a, a_mult, a_add)};
  }
  // this after inner.
  ColorTransform operator*(const ColorTransform& inner) const {
    ColorTransform out;
    out.r_mult = r_mult * inner.r_mult;
    out.g_mult = g_mult * inner.g_mult;
    out.b_mult = b_mult * inner.b_mult;
    out.a_mult = a_mult * inner.a_mult;
    out.r_add = r_mult * inner.r_add + r_add;
    out.g_add = g_mult * inner.g_add + g_add;
    out.b_add = b_mult * inner.b_add + b_add;
    out.a_add = a_mult * inner.a_add + a_add;
    return out;
  }
};

}  // namespace quellwin::swf
