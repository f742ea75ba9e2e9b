#pragma once
// Outlines in twips as the compiler builds them: contours of straight and quadratic
// segments, and a drawing (fill and stroke layers) turned into SWF shape records.

#include <optional>
#include <vector>

#include "swf_shape.h"

namespace moviec {

struct Point {
  double x = 0, y = 0;
};

struct Segment {
  bool curve = false;
  Point control;  // curves only
  Point to;
};

struct Contour {
  Point start;
  std::vector<Segment> segments;

  void LineTo(Point to) { segments.push_back({false, {}, to}); }
  void QuadTo(Point control, Point to) { segments.push_back({true, control, to}); }
  // Twice the signed area, y pointing down: positive when clockwise on screen.
  double SignedArea2() const;
};

struct Path {
  std::vector<Contour> contours;
};

// All contours of rectangles and circles run clockwise on screen.
Path RectPath(double x, double y, double w, double h, double radius = 0);
Path CirclePath(double cx, double cy, double r);
Path PolygonPath(const std::vector<Point>& points);

// One filled and/or stroked outline. Fills sit on the right of clockwise contours
// (fill 1); a glyph path whose outer contours run the other way sets fill_on_left.
struct Layer {
  Path path;
  std::optional<swf::FillStyle> fill;
  std::optional<swf::LineStyle> line;
  bool fill_on_left = false;
};

struct Bounds {
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  bool empty = true;
  void Add(Point p);
  void Add(const Bounds& b);
  double width() const { return x_max - x_min; }
  double height() const { return y_max - y_min; }
};

Bounds PathBounds(const Path& path);

// The records of one layer, each style referred to by its 1-based index.
swf::ShapeWithStyle LayerToShape(const Layer& layer);
// Bounds in twips, widened by half the line width.
swf::Rect LayerBounds(const Layer& layer);

}  // namespace moviec
