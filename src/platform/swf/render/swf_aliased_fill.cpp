#include "swf_aliased_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quellwin::swf {
namespace {

constexpr std::int64_t kUnit = 256;              // snapping steps per pixel
constexpr double kFarthest = 65536;              // pixels; points beyond are pulled in
constexpr std::size_t kMaxCrossings = 1u << 21;  // a damaged file's outline stops there

struct Crossing {
  int y;
  int x;  // the first column whose centre lies at or right of the edge
  int winding;
  bool operator<(const Crossing& o) const { return y != o.y ? y < o.y : x < o.x; }
};

std::int64_t Snap(double v) {
  return std::llround(std::clamp(v, -kFarthest, kFarthest) * kUnit);
}

// Rounds a / b up, for b > 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

void AddEdge(std::vector<Crossing>& crossings, std::int64_t x0, std::int64_t y0, std::int64_t x1,
             std::int64_t y1, const QRect& bounds) {
  if (y0 == y1) {
    return;  // a level edge crosses no centre row
  }
  int winding = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    winding = -1;
  }
  // Rows whose centres lie in [y0, y1): the top end is in, the bottom out.
  std::int64_t first = std::max<std::int64_t>(CeilDiv(y0 - kUnit / 2, kUnit), bounds.top());
  std::int64_t end = std::min<std::int64_t>(CeilDiv(y1 - kUnit / 2, kUnit), bounds.bottom() + 1);
  std::int64_t dy = y1 - y0, dx = x1 - x0;
  for (std::int64_t row = first; row < end && crossings.size() < kMaxCrossings; ++row) {
    std::int64_t centre = row * kUnit + kUnit / 2;
    // The edge meets the row at x0 + (centre - y0) * dx / dy, i.e. n / dy.
    std::int64_t n = x0 * dy + (centre - y0) * dx;
    std::int64_t column = CeilDiv(n - kUnit / 2 * dy, kUnit * dy);
    crossings.push_back(
        {static_cast<int>(row),
         static_cast<int>(std::clamp<std::int64_t>(column, bounds.left() - 1, bounds.right() + 2)),
         winding});
  }
}

}  // namespace

std::vector<PixelSpan> AliasedSpans(const QPainterPath& path, const QTransform& device,
                                    const QRect& bounds) {
  std::vector<PixelSpan> spans;
  if (bounds.isEmpty()) {
    return spans;
  }
  std::vector<Crossing> crossings;
  for (const QPolygonF& polygon : path.toSubpathPolygons(device)) {
    if (polygon.size() < 2) {
      continue;
    }
    std::int64_t px = Snap(polygon.back().x()), py = Snap(polygon.back().y());
    for (const QPointF& p : polygon) {
      std::int64_t x = Snap(p.x()), y = Snap(p.y());
      AddEdge(crossings, px, py, x, y, bounds);
      px = x;
      py = y;
    }
  }
  std::sort(crossings.begin(), crossings.end());
  bool even_odd = path.fillRule() == Qt::OddEvenFill;
  int right_end = bounds.right() + 1;
  for (std::size_t i = 0; i < crossings.size();) {
    int row = crossings[i].y;
    int winding = 0;
    for (; i < crossings.size() && crossings[i].y == row; ++i) {
      winding += crossings[i].winding;
      bool inside = even_odd ? (winding & 1) != 0 : winding != 0;
      if (!inside || i + 1 >= crossings.size() || crossings[i + 1].y != row) {
        continue;
      }
      int left = std::max(crossings[i].x, bounds.left());
      int right = std::min(crossings[i + 1].x, right_end);
      if (left >= right) {
        continue;
      }
      if (!spans.empty() && spans.back().y == row && spans.back().right >= left) {
        spans.back().right = std::max(spans.back().right, right);
      } else {
        spans.push_back({row, left, right});
      }
    }
  }
  return spans;
}

}  // namespace quellwin::swf
