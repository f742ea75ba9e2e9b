#pragma once
// Filter lists of PlaceObject3 and DefineButton2 records: read into plain
// values here, applied by the renderer.

#include <array>
#include <cstdint>
#include <vector>

#include "swf_bytes.h"
#include "swf_types.h"

namespace quellwin::swf {

enum class FilterKind : std::uint8_t {
  DropShadow = 0,
  Blur = 1,
  Glow = 2,
  Bevel = 3,
  GradientGlow = 4,
  Convolution = 5,
  ColorMatrix = 6,
  GradientBevel = 7,
};

struct Filter {
  FilterKind kind = FilterKind::Blur;
  Rgba color;      // shadow or glow colour; a bevel's shadow
  Rgba highlight;  // a bevel's highlight
  double blur_x = 0;
  double blur_y = 0;
  double angle = 0;  // radians
  double distance = 0;
  double strength = 1;
  bool inner = false;
  bool knockout = false;
  bool on_top = false;
  int passes = 1;
  std::vector<Rgba> gradient_colors;  // gradient glow and bevel
  std::vector<std::uint8_t> gradient_ratios;
  std::array<float, 20> color_matrix{};  // row-major, offsets in 0..255
  // Convolution.
  int matrix_x = 0;
  int matrix_y = 0;
  float divisor = 1;
  float bias = 0;
  std::vector<float> kernel;
  Rgba default_color;
  bool clamp = true;
  bool preserve_alpha = true;
};

// Filters a list may hold; a file asking for more is damaged.
inline constexpr unsigned kMaxFilters = 64;

// Throws SwfFormatError.
std::vector<Filter> ReadFilterList(ByteReader& in);

}  // namespace quellwin::swf
