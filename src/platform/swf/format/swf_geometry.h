#pragma once
// Turns a shape's edges into closed fill contours and stroke paths, and tests
// points against them. Plain C++: the renderer and the button hit test share it.
//
// An edge has fill0 on its left and fill1 on its right (in the y-down shape
// space). For each fill style the edges with that style as fill1 are taken as
// they are and those with it as fill0 reversed, so the fill lies on the same
// side of every edge; then edges are chained end to start into contours.
// Filled with the even-odd rule, an edge with the same style on both sides
// cancels out.

#include <cstdint>
#include <memory>
#include <vector>

#include "swf_shape.h"

namespace quellwin::swf {

struct PathSegment {
  bool curved = false;
  IntPoint control;
  IntPoint to;
};

struct Contour {
  IntPoint start;
  std::vector<PathSegment> segments;
  bool closed() const { return !segments.empty() && segments.back().to == start; }
};

struct StyledPath {
  std::uint32_t style = 0;  // 1-based index into the layer's fills or lines
  std::vector<Contour> contours;
};

struct GeometryLayer {
  std::vector<StyledPath> fills;    // in the order the styles first appear
  std::vector<StyledPath> strokes;  // drawn after the fills of the layer
};

struct ShapeGeometry {
  std::vector<GeometryLayer> layers;  // parallel to ShapeDef::layers
};

std::shared_ptr<const ShapeGeometry> BuildShapeGeometry(const ShapeDef& shape);

// For a shape just read, its edges counted: lets the edges go, which nothing
// reads once the geometry is made and which are much of a movie's memory. A
// shape that keeps its records makes its geometry when first asked; any
// other makes it now.
void FinishShape(ShapeDef& shape);

// True when `p` (shape space, twips) lies in a fill of the shape or within half
// a stroke width of one of its lines.
bool ShapeContains(const ShapeDef& shape, Point p);

}  // namespace quellwin::swf
