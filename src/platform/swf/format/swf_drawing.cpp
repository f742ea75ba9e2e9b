#include "swf_drawing.h"

#include <algorithm>
#include <cmath>

#include "swf_geometry.h"

namespace quellwin::swf {
namespace {

// Every shape made from a drawing gets a number of its own: the renderer's
// caches key shapes by address, and a freed drawing's address comes back.
std::uint64_t next_revision = 1;

struct Box {
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  bool any = false;
  void Add(double x, double y, double pad) {
    if (!any) {
      *this = {x - pad, x + pad, y - pad, y + pad, true};
      return;
    }
    x_min = std::min(x_min, x - pad);
    x_max = std::max(x_max, x + pad);
    y_min = std::min(y_min, y - pad);
    y_max = std::max(y_max, y + pad);
  }
  // The ends of the edge and, for a curve, the points where it turns.
  void AddEdge(const Edge& e, double pad) {
    Add(e.from.x, e.from.y, pad);
    Add(e.to.x, e.to.y, pad);
    if (!e.curved) {
      return;
    }
    auto extreme = [](double a, double b, double c, double& t) {
      double denominator = a - 2 * b + c;
      if (denominator == 0) {
        return false;
      }
      t = (a - b) / denominator;
      return t > 0 && t < 1;
    };
    auto at = [](double a, double b, double c, double t) {
      return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * b + t * t * c;
    };
    double t = 0;
    if (extreme(e.from.x, e.control.x, e.to.x, t)) {
      Add(at(e.from.x, e.control.x, e.to.x, t), at(e.from.y, e.control.y, e.to.y, t), pad);
    }
    if (extreme(e.from.y, e.control.y, e.to.y, t)) {
      Add(at(e.from.x, e.control.x, e.to.x, t), at(e.from.y, e.control.y, e.to.y, t), pad);
    }
  }
  Rect ToRect() const {
    auto twips = [](double v) {
      return static_cast<std::int32_t>(std::clamp(std::round(v), -2e9, 2e9));
    };
    return {twips(x_min), twips(x_max), twips(y_min), twips(y_max)};
  }
};

}  // namespace

Drawing::Path& Drawing::Open() {
  if (!path_open_) {
    Path path;
    path.has_fill = fill_.has_value();
    if (fill_) {
      path.fill = *fill_;
    }
    paths_.push_back(std::move(path));
    path_open_ = true;
    line_index_ = 0;
  }
  return paths_.back();
}

void Drawing::AddEdge(IntPoint control, IntPoint to, bool curved) {
  if ((!fill_ && !line_) || edge_count_ >= kMaxEdges) {
    pen_ = to;
    return;
  }
  Path& path = Open();
  Edge edge;
  edge.from = pen_;
  edge.control = control;
  edge.to = to;
  edge.curved = curved;
  edge.fill1 = path.has_fill ? 1 : 0;
  if (line_) {
    if (line_index_ == 0) {
      path.lines.push_back(*line_);
      line_index_ = static_cast<std::uint32_t>(path.lines.size());
    }
    edge.line = line_index_;
  }
  path.edges.push_back(edge);
  ++edge_count_;
  pen_ = to;
  changed_ = true;
}

void Drawing::CloseContour() {
  if (fill_ && path_open_ && !(pen_ == contour_start_)) {
    IntPoint pen = pen_;
    AddEdge(contour_start_, contour_start_, false);
    pen_ = pen;
  }
}

void Drawing::SetLineStyle(std::optional<LineStyle> style) {
  line_ = std::move(style);
  line_index_ = 0;
  if (!fill_) {
    path_open_ = false;  // lines keep the order they are drawn in among fills
  }
}

void Drawing::SetLineFill(const FillStyle& fill) {
  if (!line_) {
    return;
  }
  line_->has_fill = true;
  line_->fill = fill;
  line_index_ = 0;
}

void Drawing::BeginFill(std::optional<FillStyle> fill) {
  CloseContour();
  path_open_ = false;
  fill_ = std::move(fill);
  contour_start_ = pen_;
  changed_ = true;
}

void Drawing::EndFill() {
  BeginFill(std::nullopt);
}

void Drawing::MoveTo(IntPoint to) {
  CloseContour();
  pen_ = to;
  contour_start_ = to;
}

void Drawing::LineTo(IntPoint to) {
  AddEdge(to, to, false);
}

void Drawing::CurveTo(IntPoint control, IntPoint to) {
  AddEdge(control, to, true);
}

void Drawing::Clear() {
  *this = Drawing();
  changed_ = true;
}

std::shared_ptr<const ShapeDef> Drawing::Shape() const {
  if (!changed_ && (shape_ || paths_.empty())) {
    return shape_;
  }
  changed_ = false;
  shape_.reset();
  if (paths_.empty()) {
    return shape_;
  }
  auto shape = std::make_shared<ShapeDef>();
  shape->version = 4;
  shape->revision = next_revision++;
  Box box;
  for (const Path& path : paths_) {
    ShapeLayer layer;
    if (path.has_fill) {
      layer.fills.push_back(path.fill);
    }
    layer.lines = path.lines;
    layer.edges = path.edges;
    shape->layers.push_back(std::move(layer));
  }
  // A fill still open shows closed, the closing line stroked as the others.
  if (fill_ && path_open_ && !(pen_ == contour_start_)) {
    Edge close;
    close.from = pen_;
    close.control = close.to = contour_start_;
    close.fill1 = 1;
    if (line_ && line_index_ != 0) {
      close.line = line_index_;
    }
    shape->layers.back().edges.push_back(close);
  }
  for (const ShapeLayer& layer : shape->layers) {
    for (const Edge& e : layer.edges) {
      double pad = e.line != 0 ? layer.lines[e.line - 1].width / 2.0 : 0;
      box.AddEdge(e, pad);
    }
  }
  shape->bounds = box.ToRect();
  shape->geometry = BuildShapeGeometry(*shape);
  shape_ = std::move(shape);
  return shape_;
}

Rect Drawing::EdgeBounds() const {
  Box box;
  for (const Path& path : paths_) {
    for (const Edge& e : path.edges) {
      box.AddEdge(e, 0);
    }
  }
  return box.ToRect();
}

}  // namespace quellwin::swf
