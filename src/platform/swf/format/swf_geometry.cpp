#include "swf_geometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "swf_shape_reader.h"

namespace quellwin::swf {
namespace {

struct DirectedEdge {
  IntPoint from;
  PathSegment segment;
};

std::uint64_t Key(IntPoint p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
         static_cast<std::uint32_t>(p.y);
}

DirectedEdge Forward(const Edge& e) {
  return {e.from, {e.curved, e.control, e.to}};
}
DirectedEdge Reversed(const Edge& e) {
  return {e.to, {e.curved, e.control, e.from}};
}

// Chains edges end to start. Prefers the edge that follows in reading order,
// so well-formed shapes keep their contours as authored; otherwise the latest
// unused edge from the end point. Edges are sorted by start once, so a shape
// whose edges share a few vertices costs n log n, not n squared.
std::vector<Contour> Chain(const std::vector<DirectedEdge>& edges) {
  std::vector<std::pair<std::uint64_t, std::size_t>> by_start;
  by_start.reserve(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    by_start.emplace_back(Key(edges[i].from), i);
  }
  std::sort(by_start.begin(), by_start.end());
  // For the first entry of each start point: one past its latest edge not yet
  // used (used ones are dropped from the back as they are met).
  std::vector<std::size_t> top(by_start.size());
  for (std::size_t g = 0; g < by_start.size();) {
    std::size_t end = g;
    while (end < by_start.size() && by_start[end].first == by_start[g].first) {
      ++end;
    }
    top[g] = end;
    g = end;
  }
  std::vector<bool> used(edges.size(), false);
  auto latest_from = [&](IntPoint p) {
    std::uint64_t key = Key(p);
    auto it = std::lower_bound(by_start.begin(), by_start.end(),
                               std::pair<std::uint64_t, std::size_t>{key, 0});
    if (it == by_start.end() || it->first != key) {
      return edges.size();
    }
    auto g = static_cast<std::size_t>(it - by_start.begin());
    while (top[g] > g && used[by_start[top[g] - 1].second]) {
      --top[g];
    }
    return top[g] > g ? by_start[top[g] - 1].second : edges.size();
  };
  std::vector<Contour> contours;
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) {
      continue;
    }
    Contour contour;
    contour.start = edges[first].from;
    std::size_t current = first;
    for (;;) {
      used[current] = true;
      contour.segments.push_back(edges[current].segment);
      IntPoint end = edges[current].segment.to;
      if (end == contour.start) {
        break;
      }
      std::size_t next = edges.size();
      if (current + 1 < edges.size() && !used[current + 1] && edges[current + 1].from == end) {
        next = current + 1;
      } else {
        next = latest_from(end);
      }
      if (next == edges.size()) {
        break;  // open contour: filled as if closed by a straight line
      }
      current = next;
    }
    contours.push_back(std::move(contour));
  }
  return contours;
}

// `fills` and `lines`: how many styles the layer has; edges naming others
// draw nothing.
GeometryLayer BuildLayer(const std::vector<Edge>& edges, std::size_t fills, std::size_t lines) {
  GeometryLayer out;
  std::vector<std::uint32_t> fill_order;
  std::unordered_map<std::uint32_t, std::vector<DirectedEdge>> by_fill;
  auto add_fill = [&](std::uint32_t style, DirectedEdge edge) {
    if (style == 0 || style > fills) {
      return;
    }
    auto& list = by_fill[style];
    if (list.empty()) {
      fill_order.push_back(style);
    }
    list.push_back(edge);
  };
  std::vector<std::uint32_t> line_order;
  std::unordered_map<std::uint32_t, StyledPath> by_line;
  for (const Edge& e : edges) {
    add_fill(e.fill1, Forward(e));
    add_fill(e.fill0, Reversed(e));
    if (e.line == 0 || e.line > lines) {
      continue;
    }
    auto [it, inserted] = by_line.try_emplace(e.line);
    StyledPath& path = it->second;
    if (inserted) {
      path.style = e.line;
      line_order.push_back(e.line);
    }
    if (path.contours.empty() || path.contours.back().segments.back().to != e.from) {
      path.contours.push_back({e.from, {}});
    }
    path.contours.back().segments.push_back({e.curved, e.control, e.to});
  }
  for (std::uint32_t style : fill_order) {
    out.fills.push_back({style, Chain(by_fill[style])});
  }
  std::sort(line_order.begin(), line_order.end());
  for (std::uint32_t style : line_order) {
    out.strokes.push_back(std::move(by_line[style]));
  }
  return out;
}

// Calls f(a, b) for each straight piece of the contour, curves split in pieces.
template <typename F>
void ForEachLine(const Contour& contour, bool close, F&& f) {
  Point pen{static_cast<double>(contour.start.x), static_cast<double>(contour.start.y)};
  for (const PathSegment& s : contour.segments) {
    Point to{static_cast<double>(s.to.x), static_cast<double>(s.to.y)};
    if (s.curved) {
      Point c{static_cast<double>(s.control.x), static_cast<double>(s.control.y)};
      constexpr int kSteps = 8;
      Point prev = pen;
      for (int i = 1; i <= kSteps; ++i) {
        double t = static_cast<double>(i) / kSteps;
        double u = 1 - t;
        Point q{u * u * pen.x + 2 * u * t * c.x + t * t * to.x,
                u * u * pen.y + 2 * u * t * c.y + t * t * to.y};
        f(prev, q);
        prev = q;
      }
    } else {
      f(pen, to);
    }
    pen = to;
  }
  if (close) {
    f(pen, Point{static_cast<double>(contour.start.x), static_cast<double>(contour.start.y)});
  }
}

double DistanceToSegment(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

std::shared_ptr<const ShapeGeometry> BuildShapeGeometry(const ShapeDef& shape) {
  auto geometry = std::make_shared<ShapeGeometry>();
  for (const ShapeLayer& layer : shape.layers) {
    geometry->layers.push_back(BuildLayer(layer.edges, layer.fills.size(), layer.lines.size()));
  }
  return geometry;
}

void FinishShape(ShapeDef& shape) {
  if (shape.records.empty()) {
    shape.geometry = BuildShapeGeometry(shape);
  }
  for (ShapeLayer& layer : shape.layers) {
    std::vector<Edge>().swap(layer.edges);
  }
}

const ShapeGeometry* ShapeDef::Geometry() const {
  if (!geometry && !records.empty()) {
    // The records read as they did when the shape was read, so into as many
    // layers; the styles are this shape's.
    ShapeDef read;
    ByteReader in(records);
    try {
      ReadShapeRecords(in, version, read);
    } catch (const SwfFormatError&) {
      // They read whole when the shape was read; should they not, what was
      // read is drawn, never an error in the middle of a paint.
    }
    auto built = std::make_shared<ShapeGeometry>();
    for (std::size_t l = 0; l < layers.size() && l < read.layers.size(); ++l) {
      built->layers.push_back(
          BuildLayer(read.layers[l].edges, layers[l].fills.size(), layers[l].lines.size()));
    }
    geometry = std::move(built);
    std::vector<std::uint8_t>().swap(records);
  }
  return geometry.get();
}

bool ShapeContains(const ShapeDef& shape, Point p) {
  const ShapeGeometry* geometry = shape.Geometry();
  if (geometry == nullptr) {
    return false;
  }
  for (std::size_t l = 0; l < geometry->layers.size(); ++l) {
    const GeometryLayer& layer = geometry->layers[l];
    for (const StyledPath& fill : layer.fills) {
      // Crossings to the right of the point, counted by direction: odd for
      // the even-odd rule, nonzero for the winding rule.
      int winding = 0;
      int crossings = 0;
      for (const Contour& contour : fill.contours) {
        ForEachLine(contour, true, [&](Point a, Point b) {
          if ((a.y > p.y) != (b.y > p.y)) {
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p.x) {
              ++crossings;
              winding += b.y > a.y ? 1 : -1;
            }
          }
        });
      }
      if (shape.winding_rule ? winding != 0 : crossings % 2 == 1) {
        return true;
      }
    }
    for (const StyledPath& stroke : layer.strokes) {
      double half = std::max(20.0, shape.layers[l].lines[stroke.style - 1].width / 2.0);
      bool hit = false;
      for (const Contour& contour : stroke.contours) {
        ForEachLine(contour, false,
                    [&](Point a, Point b) { hit = hit || DistanceToSegment(p, a, b) <= half; });
      }
      if (hit) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace quellwin::swf
