#pragma once
// Which pixels an outline lights when drawn without anti-aliasing, as the
// reference player's rasteriser decides it: a pixel is in when its centre is,
// with the outline's points first snapped to 1/256 of a pixel, and a centre on
// an edge counted with the side to the edge's right or below it. Qt's own
// aliased fill works on 1/64 of a pixel and truncates, so edges that pass
// close to a centre light the other pixel.

#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <vector>

namespace quellwin::swf {

struct PixelSpan {
  int y = 0;
  int left = 0, right = 0;  // columns left..right-1
};

// The rows of `path` (mapped by `device`) within `bounds`, top to bottom and
// left to right in each row; curves are flattened by Qt first.
std::vector<PixelSpan> AliasedSpans(const QPainterPath& path, const QTransform& device,
                                    const QRect& bounds);

}  // namespace quellwin::swf
