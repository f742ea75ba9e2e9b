#pragma once
// The area a stroke covers, built as the reference player builds it: each
// side of the line offset by half the width, met on the inner side of a turn
// at the offsets' crossing, on the outer side by the join (an arc cut into
// 2^k equal steps, a bevel, or a miter clipped at its limit), with caps at
// open ends. Filled with the winding rule, its pixels are those the
// reference lights when it draws without anti-aliasing.

#include <QPainterPath>
#include <QPointF>
#include <vector>

#include "swf_shape.h"

namespace quellwin::swf {

struct Polyline {
  std::vector<QPointF> points;
  bool closed = false;
};

// `width` and the result are in the polylines' units; `tolerance` is how far
// an arc's chords may stray from it, in the same units.
QPainterPath StrokeOutline(const std::vector<Polyline>& lines, double width, const LineStyle& style,
                           double tolerance);

}  // namespace quellwin::swf
