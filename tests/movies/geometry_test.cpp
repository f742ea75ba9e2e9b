// Outlines turned into shape records: contours run clockwise on screen, rounding
// to whole twips never leaves a gap, and fills are always closed.

#include <gtest/gtest.h>

#include <variant>

#include "geometry.h"

namespace {

using moviec::Layer;
using moviec::Point;

// Each contour of the records as (start, end) after summing its edges.
std::vector<std::pair<Point, Point>> Walk(const swf::ShapeWithStyle& shape) {
  std::vector<std::pair<Point, Point>> contours;
  double x = 0, y = 0;
  for (const swf::ShapeRecord& r : shape.records) {
    if (const auto* s = std::get_if<swf::StyleChange>(&r); s && s->move_to) {
      x = s->move_to->first;
      y = s->move_to->second;
      contours.push_back({{x, y}, {x, y}});
    } else if (const auto* e = std::get_if<swf::StraightEdge>(&r)) {
      x += e->dx;
      y += e->dy;
    } else if (const auto* c = std::get_if<swf::CurvedEdge>(&r)) {
      x += c->control_dx + c->anchor_dx;
      y += c->control_dy + c->anchor_dy;
    }
    if (!contours.empty()) {
      contours.back().second = {x, y};
    }
  }
  return contours;
}

TEST(Geometry, ShapesRunClockwiseAndCloseAfterRounding) {
  const moviec::Path paths[] = {moviec::RectPath(0.4, 0.6, 100.3, 50.2),
                                moviec::RectPath(10.5, 10.5, 200.25, 80.75, 33.3),
                                moviec::CirclePath(12.3, 45.6, 78.9)};
  for (const moviec::Path& path : paths) {
    EXPECT_GT(path.contours.front().SignedArea2(), 0);
    Layer layer;
    layer.path = path;
    layer.fill = swf::FillStyle::SolidColour({});
    for (const auto& [start, end] : Walk(moviec::LayerToShape(layer))) {
      EXPECT_EQ(start.x, end.x);
      EXPECT_EQ(start.y, end.y);
    }
  }
}

TEST(Geometry, OpenFilledContoursAreClosedButStrokesAreNot) {
  moviec::Contour open;
  open.start = {0, 0};
  open.LineTo({100, 0});
  open.QuadTo({150, 50}, {100, 100.4});
  Layer filled;
  filled.path.contours = {open};
  filled.fill = swf::FillStyle::SolidColour({});
  const auto walked = Walk(moviec::LayerToShape(filled));
  ASSERT_EQ(walked.size(), 1u);
  EXPECT_EQ(walked[0].second.x, 0);
  EXPECT_EQ(walked[0].second.y, 0);

  Layer stroke;
  stroke.path.contours = {open};
  stroke.line = swf::LineStyle{};
  EXPECT_EQ(Walk(moviec::LayerToShape(stroke))[0].second.y, 100);
}

TEST(Geometry, StylesAreChosenOnceOnTheFirstContour) {
  Layer layer;
  layer.path = moviec::RectPath(0, 0, 10, 10);
  layer.path.contours.push_back(moviec::RectPath(2, 2, 4, 4).contours.front());
  layer.fill = swf::FillStyle::SolidColour({});
  layer.fill_on_left = true;
  const swf::ShapeWithStyle shape = moviec::LayerToShape(layer);
  int changes = 0;
  for (const swf::ShapeRecord& r : shape.records) {
    if (const auto* s = std::get_if<swf::StyleChange>(&r)) {
      if (changes++ == 0) {
        EXPECT_EQ(s->fill0, 1u);
        EXPECT_FALSE(s->fill1);
      } else {
        EXPECT_FALSE(s->fill0);  // the hole keeps the same fill side
      }
    }
  }
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(moviec::LayerBounds(layer), (swf::Rect{0, 10, 0, 10}));
}

}  // namespace
