#pragma once
// Morph shapes (DefineMorphShape, DefineMorphShape2): a start and an end
// shape with the same edges and styles; a placement's ratio (0..65535) picks
// the shape in between.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "swf_bytes.h"
#include "swf_shape.h"

namespace quellwin::swf {

class MorphShapeDef {
 public:
  std::uint16_t id = 0;
  Rect start_bounds, end_bounds;
  std::vector<FillStyle> start_fills, end_fills;
  std::vector<LineStyle> start_lines, end_lines;
  std::vector<Edge> start_edges, end_edges;

  // The shape at `ratio`, built once per ratio and kept for the movie's life
  // (the renderer keys its caches on shape addresses). A file asking for
  // more ratios than kMaxRatios gets them rounded.
  std::shared_ptr<const ShapeDef> At(std::uint16_t ratio) const;

  static constexpr std::size_t kMaxRatios = 256;

 private:
  std::shared_ptr<const ShapeDef> Build(std::uint16_t ratio) const;
  mutable std::map<std::uint16_t, std::shared_ptr<const ShapeDef>> shapes_;
};

// `version` 1 or 2. Throws SwfFormatError.
MorphShapeDef ReadMorphShape(ByteReader& in, int version);

}  // namespace quellwin::swf
