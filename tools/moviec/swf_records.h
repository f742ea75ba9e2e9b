#pragma once
// The basic records of a SWF file and their encoding: RECT, MATRIX, CXFORM and
// CXFORMWITHALPHA, colours. Lengths are in twips (1/20 pixel).

#include <cstdint>

#include "bit_writer.h"

namespace swf {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

struct Rect {
  std::int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  bool operator==(const Rect&) const = default;
};

// Scale and rotate/skew are 16.16 fixed point; translation in twips.
struct Matrix {
  static constexpr std::int32_t kOne = 65536;
  std::int32_t scale_x = kOne, scale_y = kOne;
  std::int32_t rotate_skew0 = 0, rotate_skew1 = 0;
  std::int32_t translate_x = 0, translate_y = 0;
  bool operator==(const Matrix&) const = default;

  static Matrix Translate(std::int32_t x, std::int32_t y);
};

// Multiply terms are 8.8 fixed point (256 = unchanged); add terms -255..255 a channel.
struct ColorTransform {
  std::int32_t mult_r = 256, mult_g = 256, mult_b = 256, mult_a = 256;
  std::int32_t add_r = 0, add_g = 0, add_b = 0, add_a = 0;
  bool operator==(const ColorTransform&) const = default;
  bool IsIdentity() const { return *this == ColorTransform{}; }
};

void WriteRgb(BitWriter& out, const Rgba& colour);
void WriteRgba(BitWriter& out, const Rgba& colour);
void WriteRect(BitWriter& out, const Rect& rect);
void WriteMatrix(BitWriter& out, const Matrix& matrix);
// CXFORM (no alpha terms; used by PlaceObject and DefineButtonCxform).
void WriteColorTransform(BitWriter& out, const ColorTransform& cx);
void WriteColorTransformWithAlpha(BitWriter& out, const ColorTransform& cx);

}  // namespace swf
