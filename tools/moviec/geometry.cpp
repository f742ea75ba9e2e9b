#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace moviec {

double Contour::SignedArea2() const {
  double area = 0;
  Point p = start;
  for (const Segment& s : segments) {
    // A curve's area is close enough through its control point for orientation.
    if (s.curve) {
      area += p.x * s.control.y - s.control.x * p.y;
      p = s.control;
    }
    area += p.x * s.to.y - s.to.x * p.y;
    p = s.to;
  }
  area += p.x * start.y - start.x * p.y;
  return area;
}

Path RectPath(double x, double y, double w, double h, double radius) {
  Contour c;
  const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
  if (r <= 0) {
    c.start = {x, y};
    c.LineTo({x + w, y});
    c.LineTo({x + w, y + h});
    c.LineTo({x, y + h});
    c.LineTo({x, y});
    return Path{{c}};
  }
  // Each corner as two quadratic arcs of 45 degrees.
  const double k = r * (std::sqrt(2.0) - 1);  // control offset of a 45-degree arc
  const double d = r * (1 - std::sqrt(0.5));  // inset of the arc's midpoint
  c.start = {x + r, y};
  c.LineTo({x + w - r, y});
  c.QuadTo({x + w - r + k, y}, {x + w - d, y + d});
  c.QuadTo({x + w, y + r - k}, {x + w, y + r});
  c.LineTo({x + w, y + h - r});
  c.QuadTo({x + w, y + h - r + k}, {x + w - d, y + h - d});
  c.QuadTo({x + w - r + k, y + h}, {x + w - r, y + h});
  c.LineTo({x + r, y + h});
  c.QuadTo({x + r - k, y + h}, {x + d, y + h - d});
  c.QuadTo({x, y + h - r + k}, {x, y + h - r});
  c.LineTo({x, y + r});
  c.QuadTo({x, y + r - k}, {x + d, y + d});
  c.QuadTo({x + r - k, y}, {x + r, y});
  return Path{{c}};
}

Path CirclePath(double cx, double cy, double r) {
  Contour c;
  constexpr int kSteps = 8;
  const double step = 2 * std::numbers::pi / kSteps;
  const double control_r = r / std::cos(step / 2);
  c.start = {cx + r, cy};
  for (int i = 1; i <= kSteps; ++i) {
    const double mid = (i - 0.5) * step;
    const double end = i * step;
    c.QuadTo({cx + control_r * std::cos(mid), cy + control_r * std::sin(mid)},
             {cx + r * std::cos(end), cy + r * std::sin(end)});
  }
  return Path{{c}};
}

Path PolygonPath(const std::vector<Point>& points) {
  Contour c;
  if (points.empty()) {
    return {};
  }
  c.start = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    c.LineTo(points[i]);
  }
  c.LineTo(points.front());
  return Path{{c}};
}

void Bounds::Add(Point p) {
  if (empty) {
    x_min = x_max = p.x;
    y_min = y_max = p.y;
    empty = false;
    return;
  }
  x_min = std::min(x_min, p.x);
  x_max = std::max(x_max, p.x);
  y_min = std::min(y_min, p.y);
  y_max = std::max(y_max, p.y);
}

void Bounds::Add(const Bounds& b) {
  if (!b.empty) {
    Add(Point{b.x_min, b.y_min});
    Add(Point{b.x_max, b.y_max});
  }
}

Bounds PathBounds(const Path& path) {
  Bounds b;
  for (const Contour& c : path.contours) {
    b.Add(c.start);
    for (const Segment& s : c.segments) {
      if (s.curve) {
        b.Add(s.control);
      }
      b.Add(s.to);
    }
  }
  return b;
}

namespace {

std::int32_t Round(double v) {
  return static_cast<std::int32_t>(std::lround(v));
}

}  // namespace

swf::ShapeWithStyle LayerToShape(const Layer& layer) {
  swf::ShapeWithStyle shape;
  if (layer.fill) {
    shape.styles.fills.push_back(*layer.fill);
  }
  if (layer.line) {
    shape.styles.lines.push_back(*layer.line);
  }
  for (const Contour& c : layer.path.contours) {
    swf::StyleChange change;
    std::int32_t pen_x = Round(c.start.x), pen_y = Round(c.start.y);
    change.move_to = std::make_pair(pen_x, pen_y);
    if (&c == &layer.path.contours.front()) {
      if (layer.fill) {
        (layer.fill_on_left ? change.fill0 : change.fill1) = 1;
      }
      if (layer.line) {
        change.line = 1;
      }
    }
    shape.records.emplace_back(change);
    for (const Segment& s : c.segments) {
      const std::int32_t to_x = Round(s.to.x), to_y = Round(s.to.y);
      if (s.curve) {
        const std::int32_t cx = Round(s.control.x), cy = Round(s.control.y);
        shape.records.emplace_back(swf::CurvedEdge{cx - pen_x, cy - pen_y, to_x - cx, to_y - cy});
      } else if (to_x != pen_x || to_y != pen_y) {
        shape.records.emplace_back(swf::StraightEdge{to_x - pen_x, to_y - pen_y});
      }
      pen_x = to_x;
      pen_y = to_y;
    }
    // A fill must enclose its area: an open contour is closed with a straight edge.
    const std::int32_t start_x = Round(c.start.x), start_y = Round(c.start.y);
    if (layer.fill && (pen_x != start_x || pen_y != start_y)) {
      shape.records.emplace_back(swf::StraightEdge{start_x - pen_x, start_y - pen_y});
    }
  }
  return shape;
}

swf::Rect LayerBounds(const Layer& layer) {
  Bounds b = PathBounds(layer.path);
  if (b.empty) {
    return {};
  }
  const double pad = layer.line ? layer.line->width / 2.0 : 0;
  return swf::Rect{Round(std::floor(b.x_min - pad)), Round(std::ceil(b.x_max + pad)),
                   Round(std::floor(b.y_min - pad)), Round(std::ceil(b.y_max + pad))};
}

}  // namespace moviec
