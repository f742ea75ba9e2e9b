#include "swf_renderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "serial_fills.h"
#include "swf_aliased_fill.h"
#include "swf_blend.h"
#include "swf_filter_effects.h"
#include "swf_geometry.h"
#include "swf_stroke_outline.h"

namespace quellwin::swf {
namespace {

constexpr int kMaxDrawNesting = 64;
constexpr int kMaxLayers = 8;  // blend and filter layers open at once
constexpr double kGradientHalf = 16384;
constexpr double kMaxFramePixels = 4096.0 * 4096;

QColor ToQColor(Rgba c, const ColorTransform& cx) {
  Rgba t = cx.Apply(c);
  return QColor(t.r, t.g, t.b, t.a);
}

QTransform ToQTransform(const Matrix& m) {
  return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

enum class Closing { Always, WhenEndsMeet, Never };
enum class Curves { Kept, Flattened };

// A fill's curves as the reference draws them: cut into chords in the shape's
// own pixels (not the screen's), at most a tenth of a pixel off the curve,
// with chord ends placed along the curve by its parabola's arc (so they crowd
// where it bends most). Aliased edges then light the same pixels.
constexpr float kFlatTolerance = 0.1f;  // shape pixels
constexpr int kMaxChords = 1000;

// Calls `add_point` with each chord's end (in twips), the curve's end last.
template <typename Emit>
void FlattenCurve(IntPoint from_twips, IntPoint control_twips, IntPoint to_twips,
                  Emit&& add_point) {
  struct P {
    float x, y;
  };
  auto px = [](IntPoint p) { return P{p.x / 20.0f, p.y / 20.0f}; };
  P from = px(from_twips), ctrl = px(control_twips), to = px(to_twips);
  auto line_to = [&add_point](P p) { add_point(QPointF(p.x * 20.0, p.y * 20.0)); };
  // Nearly straight: one chord.
  float bx = to.x - from.x, by = to.y - from.y;
  float base = bx * bx + by * by;
  float cross_ctrl = (ctrl.x - from.x) * by - (ctrl.y - from.y) * bx;
  if ((from.x == to.x && from.y == to.y) ||
      cross_ctrl * cross_ctrl / base <= kFlatTolerance * kFlatTolerance * 4) {
    line_to(to);
    return;
  }
  float ddx = 2 * ctrl.x - from.x - to.x, ddy = 2 * ctrl.y - from.y - to.y;
  float cross = bx * ddy - by * ddx;
  float inv_cross = 1 / cross;
  float u0 = ((ctrl.x - from.x) * ddx + (ctrl.y - from.y) * ddy) * inv_cross;
  float u2 = ((to.x - ctrl.x) * ddx + (to.y - ctrl.y) * ddy) * inv_cross;
  float scale = std::fabs(cross) / (std::sqrt(ddx * ddx + ddy * ddy) * std::fabs(u2 - u0));
  auto integral = [](float x) {
    const float d = 0.67f;
    return x / (1 - d + std::sqrt(std::sqrt(d * d * d * d + 0.25f * x * x)));
  };
  auto inv_integral = [](float x) {
    const float b = 0.39f;
    return x * (1 - b + std::sqrt(b * b + 0.25f * x * x));
  };
  float a0 = integral(u0), a2 = integral(u2);
  float x0 = inv_integral(a0), x2 = inv_integral(a2);
  float count = std::ceil(0.5f * std::fabs(a2 - a0) * std::sqrt(scale / kFlatTolerance));
  if (!std::isfinite(count)) {
    count = 0;
  }
  count = std::min<float>(count, kMaxChords);
  float step = (a2 - a0) / count;
  float inv_span = 1 / (x2 - x0);
  for (int i = 1; i < static_cast<int>(count); ++i) {
    float t = (inv_integral(a0 + step * static_cast<float>(i)) - x0) * inv_span;
    float one_t = 1 - t;
    line_to({from.x * one_t * one_t + ctrl.x * 2 * one_t * t + to.x * t * t,
             from.y * one_t * one_t + ctrl.y * 2 * one_t * t + to.y * t * t});
  }
  line_to(to);
}

void AddFlattenedCurve(QPainterPath& path, IntPoint from, IntPoint control, IntPoint to) {
  FlattenCurve(from, control, to, [&path](QPointF p) { path.lineTo(p); });
}

// A stroke's contours as chains of points, curves cut as fills cut them.
std::vector<Polyline> ToPolylines(const std::vector<Contour>& contours, bool no_close) {
  std::vector<Polyline> lines;
  for (const Contour& contour : contours) {
    Polyline line;
    line.closed = !no_close && contour.closed();
    line.points.emplace_back(contour.start.x, contour.start.y);
    IntPoint at = contour.start;
    for (const PathSegment& s : contour.segments) {
      if (s.curved) {
        FlattenCurve(at, s.control, s.to, [&line](QPointF p) { line.points.push_back(p); });
      } else {
        line.points.emplace_back(s.to.x, s.to.y);
      }
      at = s.to;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

QPainterPath ToPath(const std::vector<Contour>& contours, Closing closing, Qt::FillRule rule,
                    Curves curves = Curves::Kept) {
  QPainterPath path;
  path.setFillRule(rule);
  for (const Contour& contour : contours) {
    path.moveTo(contour.start.x, contour.start.y);
    IntPoint at = contour.start;
    for (const PathSegment& s : contour.segments) {
      if (s.curved && curves == Curves::Flattened) {
        AddFlattenedCurve(path, at, s.control, s.to);
      } else if (s.curved) {
        path.quadTo(s.control.x, s.control.y, s.to.x, s.to.y);
      } else {
        path.lineTo(s.to.x, s.to.y);
      }
      at = s.to;
    }
    if (closing == Closing::Always || (closing == Closing::WhenEndsMeet && contour.closed())) {
      path.closeSubpath();
    }
  }
  return path;
}

// Qt's anti-aliasing rasteriser works in a small memory pool and walks the
// whole outline once per band that overflows it, so a line of text drawn as
// one path costs far more than its glyphs drawn apart. Contours whose
// horizontal extents lie apart (with a gap, so no pixel gets coverage from
// two pieces) cannot change each other's fill, so a long fill is cut there.
constexpr std::size_t kPieceSegments = 96;
constexpr std::int32_t kPieceGap = 40;  // twips

std::vector<QPainterPath> ToFillPieces(const std::vector<Contour>& contours, Qt::FillRule rule) {
  std::size_t total = 0;
  for (const Contour& contour : contours) {
    total += contour.segments.size();
  }
  if (total <= kPieceSegments) {
    return {ToPath(contours, Closing::Always, rule, Curves::Flattened)};
  }
  struct Span {
    std::int32_t left, right;
    std::size_t index;
  };
  std::vector<Span> spans;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    Span span{contours[i].start.x, contours[i].start.x, i};
    for (const PathSegment& s : contours[i].segments) {
      span.left = std::min({span.left, s.to.x, s.curved ? s.control.x : s.to.x});
      span.right = std::max({span.right, s.to.x, s.curved ? s.control.x : s.to.x});
    }
    spans.push_back(span);
  }
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.left < b.left; });
  std::vector<QPainterPath> pieces;
  std::vector<Contour> piece;
  std::size_t piece_segments = 0;
  std::int64_t reach = spans.front().right;
  for (const Span& span : spans) {
    bool apart = span.left > reach + kPieceGap;
    if (apart && piece_segments >= kPieceSegments) {
      pieces.push_back(ToPath(piece, Closing::Always, rule, Curves::Flattened));
      piece.clear();
      piece_segments = 0;
    }
    reach = std::max<std::int64_t>(reach, span.right);
    piece.push_back(contours[span.index]);
    piece_segments += contours[span.index].segments.size();
  }
  pieces.push_back(ToPath(piece, Closing::Always, rule, Curves::Flattened));
  return pieces;
}

double ToLinear(int c) {
  double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int FromLinear(double v) {
  double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return std::clamp(static_cast<int>(std::lround(c * 255)), 0, 255);
}

// A gradient as the reference draws it: a table of 256 colours, one per
// ratio, each mixed from the two stops around it with straight (not
// premultiplied) channels, in linear RGB when the file asks, and rounded
// down; a pixel takes the entry its position falls in. Qt's own blending
// (premultiplied, rounded) leaves many pixels one step off, so the table is
// given to Qt as steps.
QGradientStops Stops(const Gradient& g, const ColorTransform& cx) {
  std::vector<QColor> colors;
  // Where a stop repeats the ratio of the one before it, the reference gives
  // it the next table entry, so each such stop shows as a band of its own.
  std::vector<int> at;
  for (std::size_t i = 0; i < g.stops.size(); ++i) {
    colors.push_back(ToQColor(g.stops[i].color, cx));
    bool repeated = i > 0 && g.stops[i].ratio == g.stops[i - 1].ratio;
    at.push_back(repeated ? at.back() + 1 : g.stops[i].ratio);
  }
  QGradientStops stops;
  std::size_t next = 0;
  for (int ratio = 0; ratio < 256; ++ratio) {
    while (next < g.stops.size() && at[next] < ratio) {
      ++next;
    }
    // Before the first stop and after the last the table holds their colours.
    std::size_t from = next == 0 ? 0 : next - 1;
    std::size_t to = std::min(next, g.stops.size() - 1);
    const QColor& a = colors[from];
    const QColor& b = colors[to];
    double span = at[to] - at[from];
    double t = from == to ? 0 : span > 0 ? (ratio - at[from]) / span : 1;
    auto mix = [&](int x, int y) {
      // Linear channels are kept in eight bits, rounded down, both for the
      // stops and for what is mixed from them.
      auto linear = [](int channel) { return std::floor(ToLinear(channel) * 255); };
      return g.linear_rgb ? FromLinear(std::floor(linear(x) + (linear(y) - linear(x)) * t) / 255)
                          : static_cast<int>(std::floor(x + (y - x) * t));
    };
    QColor c(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
             static_cast<int>(std::floor(a.alpha() + (b.alpha() - a.alpha()) * t)));
    stops.push_back({ratio / 256.0, c});
    stops.push_back({(ratio + 1) / 256.0 - 1e-7, c});
  }
  return stops;
}

QBrush ToBrush(const FillStyle& fill, const ColorTransform& cx) {
  if (fill.kind == FillKind::Solid) {
    return QBrush(ToQColor(fill.color, cx));
  }
  if (fill.kind == FillKind::Bitmap || fill.gradient.stops.empty()) {
    return QBrush(Qt::NoBrush);  // bitmaps are outside the subset
  }
  QGradient gradient;
  if (fill.kind == FillKind::LinearGradient) {
    gradient = QLinearGradient(-kGradientHalf, 0, kGradientHalf, 0);
  } else {
    double focal = fill.kind == FillKind::FocalGradient
                       ? std::clamp(fill.gradient.focal_point, -0.999, 0.999) * kGradientHalf
                       : 0;
    gradient = QRadialGradient(QPointF(0, 0), kGradientHalf, QPointF(focal, 0));
  }
  gradient.setSpread(fill.gradient.spread == SpreadMode::Reflect  ? QGradient::ReflectSpread
                     : fill.gradient.spread == SpreadMode::Repeat ? QGradient::RepeatSpread
                                                                  : QGradient::PadSpread);
  gradient.setStops(Stops(fill.gradient, cx));
  QBrush brush(gradient);
  brush.setTransform(ToQTransform(fill.matrix));
  return brush;
}

Qt::PenCapStyle ToCap(CapStyle cap) {
  switch (cap) {
    case CapStyle::None:
      return Qt::FlatCap;
    case CapStyle::Square:
      return Qt::SquareCap;
    case CapStyle::Round:
      break;
  }
  return Qt::RoundCap;
}

Qt::PenJoinStyle ToJoin(JoinStyle join) {
  switch (join) {
    case JoinStyle::Bevel:
      return Qt::BevelJoin;
    case JoinStyle::Miter:
      return Qt::MiterJoin;
    case JoinStyle::Round:
      break;
  }
  return Qt::RoundJoin;
}

// Fills the pieces' pixels span by span; the painter draws in device pixels.
void FillAliased(QPainter& painter, QBrush brush, const std::vector<QPainterPath>& pieces,
                 const QTransform& to_device) {
  if (brush.style() == Qt::NoBrush) {
    return;
  }
  if (brush.style() != Qt::SolidPattern) {
    brush.setTransform(brush.transform() * to_device);
  }
  const QPaintDevice& device = *painter.device();
  QRect bounds(0, 0, device.width(), device.height());
  QTransform saved = painter.transform();
  painter.setTransform(QTransform());
  for (const QPainterPath& piece : pieces) {
    for (const PixelSpan& span : AliasedSpans(piece, to_device, bounds)) {
      painter.fillRect(QRect(span.left, span.y, span.right - span.left, 1), brush);
    }
  }
  painter.setTransform(saved);
}

QRegion MaskRegion(const QPainter& painter, const QPainterPath& device_path) {
  const QPaintDevice& device = *painter.device();
  std::vector<QRect> rects;
  for (const PixelSpan& span :
       AliasedSpans(device_path, QTransform(), QRect(0, 0, device.width(), device.height()))) {
    rects.emplace_back(span.left, span.y, span.right - span.left, 1);
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

// A stroke as the outline of its area, filled like a fill: in the shape's own
// space, at least a shape pixel wide, or, for a line that keeps its width,
// `device_width` pixels wide on the device.
void StrokeAliased(QPainter& painter, const QBrush& brush, const std::vector<Contour>& contours,
                   const LineStyle& line, const QTransform& to_device, double device_width) {
  std::vector<Polyline> lines = ToPolylines(contours, line.no_close);
  QBrush paint = brush;
  QPainterPath area;
  if (device_width > 0) {
    for (Polyline& polyline : lines) {
      for (QPointF& p : polyline.points) {
        p = to_device.map(p);
      }
    }
    area = StrokeOutline(lines, std::min(device_width, 32000.0), line, kFlatTolerance);
    if (paint.style() != Qt::SolidPattern) {
      paint.setTransform(paint.transform() * to_device);
    }
    FillAliased(painter, paint, {area}, QTransform());
    return;
  }
  area = StrokeOutline(lines, std::max<double>(line.width, 20), line, kFlatTolerance * 20);
  FillAliased(painter, paint, {area}, to_device);
}

}  // namespace

const Renderer::CachedShape& Renderer::Paths(const ShapeDef& shape) {
  auto it = cache_.find(&shape);
  if (it != cache_.end() && it->second.revision == shape.revision) {
    if (!paths_frozen_) {
      it->second.last_frame = frame_number_;
    }
    return it->second;
  }
  if (paths_frozen_) {
    static const CachedShape kNothing;
    return kNothing;  // bands only read the cache; the survey filled it
  }
  CachedShape cached;
  cached.revision = shape.revision;
  cached.last_frame = frame_number_;
  Qt::FillRule rule = shape.winding_rule ? Qt::WindingFill : Qt::OddEvenFill;
  if (const ShapeGeometry* geometry = shape.Geometry()) {
    for (const GeometryLayer& layer : geometry->layers) {
      LayerPaths paths;
      for (const StyledPath& fill : layer.fills) {
        paths.fills.push_back(ToFillPieces(fill.contours, rule));
        for (const QPainterPath& piece : paths.fills.back()) {
          cached.all_fills.addPath(piece);
          cached.extent |= piece.controlPointRect();
        }
      }
      for (const StyledPath& stroke : layer.strokes) {
        const LineStyle& line =
            shape.layers[&layer - geometry->layers.data()].lines[stroke.style - 1];
        // A closed outline is joined where it ends unless its style asks for caps.
        paths.strokes.push_back(ToPath(stroke.contours,
                                       line.no_close ? Closing::Never : Closing::WhenEndsMeet,
                                       Qt::OddEvenFill, Curves::Flattened));
        double half = line.width / 2.0 *
                      (line.join == JoinStyle::Miter ? std::max(1.0, line.miter_limit) : 1.0);
        if (line.no_hscale || line.no_vscale) {
          cached.unscaled_half_width = std::max(cached.unscaled_half_width, half);
          half = 0;
        }
        cached.extent |= paths.strokes.back().controlPointRect().adjusted(-half, -half, half, half);
      }
      cached.layers.push_back(std::move(paths));
    }
  }
  return cache_.insert_or_assign(&shape, std::move(cached)).first->second;
}

void Renderer::Render(const Player& player, QPainter& painter, const QRectF& target,
                      const RenderOptions& options) {
  if (!RenderThroughFrame(player, painter, target, options)) {
    RenderHere(player, painter, target, options);
  }
  DrawFocusHighlight(player, painter, target);
}

void Renderer::DrawFocusHighlight(const Player& player, QPainter& painter, const QRectF& target) {
  std::optional<Rect> box = player.FocusHighlightBounds();
  const SwfMovie* movie = player.movie();
  if (!box || movie == nullptr || movie->frame_size.width() <= 0 ||
      movie->frame_size.height() <= 0) {
    return;
  }
  // A yellow frame three pixels wide inside the focused object's bounds, over
  // everything on the stage.
  double sx = target.width() / movie->frame_size.width();
  double sy = target.height() / movie->frame_size.height();
  QRectF r(target.left() + (box->x_min - movie->frame_size.x_min) * sx,
           target.top() + (box->y_min - movie->frame_size.y_min) * sy, box->width() * sx,
           box->height() * sy);
  r = QRectF(QPointF(std::round(r.left()), std::round(r.top())),
             QPointF(std::round(r.right()), std::round(r.bottom())));
  const double w = std::min({3.0, r.width(), r.height()});
  if (w <= 0) {
    return;
  }
  painter.save();
  painter.setClipRect(target);
  const QColor yellow(255, 255, 0);
  painter.fillRect(QRectF(r.left(), r.top(), r.width(), w), yellow);
  painter.fillRect(QRectF(r.left(), r.bottom() - w, r.width(), w), yellow);
  painter.fillRect(QRectF(r.left(), r.top(), w, r.height()), yellow);
  painter.fillRect(QRectF(r.right() - w, r.top(), w, r.height()), yellow);
  painter.restore();
}

bool Renderer::RenderThroughFrame(const Player& player, QPainter& painter, const QRectF& target,
                                  const RenderOptions& options) {
  // Only where the frame lands on whole device pixels, so the picture is the same.
  auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
  const QTransform& t = painter.worldTransform();
  double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
  QSizeF pixels = target.size() * ratio;
  if (t.type() > QTransform::TxTranslate || !whole(t.dx() * ratio) || !whole(t.dy() * ratio) ||
      !whole(target.left() * ratio) || !whole(target.top() * ratio) || !whole(pixels.width()) ||
      !whole(pixels.height()) || pixels.isEmpty() ||
      pixels.width() * pixels.height() > kMaxFramePixels) {
    return false;
  }
  QSize size(static_cast<int>(std::lround(pixels.width())),
             static_cast<int>(std::lround(pixels.height())));
  if (frame_.size() != size || frame_.devicePixelRatio() != ratio) {
    frame_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(ratio);
  }
  QRectF frame_target(QPointF(0, 0), target.size());
  BeginFrame(player, frame_target, options);
  FrameSurvey survey = Survey(player, frame_target);
  bool still = survey.signature == last_signature_;
  last_signature_ = std::move(survey.signature);
  if (!still && !survey.needs_neighbours && DrawInBands(player, frame_target)) {
    images_.EndFrame();
    painted_last_frame_ = true;
  } else {
    DrawContext ctx{frame_target.toAlignedRect()};
    auto draw = [&] {
      QPainter frame_painter(&frame_);
      DrawStage(frame_painter, ctx, player, frame_target);
    };
    if (painted_last_frame_) {
      RunWithSerialFills(draw);
    } else {
      draw();  // a still frame is copied from pictures: not worth a hand-off
    }
    images_.EndFrame();
    painted_last_frame_ = ctx.painted;
  }
  painter.drawImage(target.topLeft(), frame_);
  return true;
}

void Renderer::ReleaseCaches() {
  ReleaseFrame();
  cache_.clear();
  images_.Clear();
  last_signature_.clear();  // drawn in bands, as a first frame is
  painted_last_frame_ = true;
}

void Renderer::BeginFrame(const Player& player, const QRectF& target,
                          const RenderOptions& options) {
  if (cached_movie_ != player.shared_movie()) {
    cache_.clear();
    bitmaps_.clear();
    images_.Clear();
    last_signature_.clear();
    cached_movie_ = player.shared_movie();
  }
  // Drawn shapes change as scripts draw: the paths of those not shown in the
  // last frame go.
  ++frame_number_;
  std::erase_if(cache_, [this](const auto& entry) {
    return entry.second.revision != 0 && entry.second.last_frame + 1 < frame_number_;
  });
  antialias_ = options.antialias;
  Matrix base;
  bool shown = StageMatrix(player, target, base);
  stage_scale_ = shown ? std::sqrt(std::fabs(base.a * base.d)) * 20 : 1;
  stage_scale_x_ = shown ? std::fabs(base.a) * 20 : 1;
  stage_scale_y_ = shown ? std::fabs(base.d) * 20 : 1;
}

bool Renderer::StageMatrix(const Player& player, const QRectF& target, Matrix& base) {
  const SwfMovie* movie = player.movie();
  if (movie == nullptr || player.root() == nullptr || movie->frame_size.width() <= 0 ||
      movie->frame_size.height() <= 0) {
    return false;
  }
  const Rect& stage = movie->frame_size;
  base = Matrix{};
  base.a = target.width() / stage.width();
  base.d = target.height() / stage.height();
  base.tx = target.left() - stage.x_min * base.a;
  base.ty = target.top() - stage.y_min * base.d;
  base = base * player.root()->matrix;
  return true;
}

void Renderer::DrawStage(QPainter& painter, DrawContext& ctx, const Player& player,
                         const QRectF& target) {
  painter.save();
  painter.setClipRect(target);
  painter.setRenderHint(QPainter::Antialiasing, antialias_);
  Matrix base;
  if (!StageMatrix(player, target, base)) {
    painter.fillRect(target, Qt::white);  // an empty stage
  } else {
    painter.fillRect(target, ToQColor(player.movie()->background, {}));
    DrawChildren(painter, ctx, player.root()->children, base, {}, 0);
  }
  painter.restore();
}

void Renderer::RenderHere(const Player& player, QPainter& painter, const QRectF& target,
                          const RenderOptions& options) {
  BeginFrame(player, target, options);
  DrawContext ctx{target.toAlignedRect()};
  DrawStage(painter, ctx, player, target);
  images_.EndFrame();
  painted_last_frame_ = ctx.painted;
}

QImage Renderer::RenderImage(const Player& player, int width, int height,
                             const RenderOptions& options) {
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  Render(player, painter, QRectF(0, 0, image.width(), image.height()), options);
  painter.end();
  return image;
}

bool Renderer::PixelExact(const QPainter& painter) const {
  // Without anti-aliasing, shapes light the pixels the reference lights.
  return !antialias_ && painter.device() != nullptr && painter.device()->devicePixelRatio() == 1 &&
         painter.device()->devType() == QInternal::Image;
}

void Renderer::DrawChildren(QPainter& painter, DrawContext& ctx, const ChildList& children,
                            const Matrix& m, const ColorTransform& cx, int nesting) {
  struct Mask {
    std::uint16_t until;
    QPainterPath path;  // device coordinates
  };
  std::vector<Mask> masks;
  for (const auto& [depth, child] : children) {
    std::erase_if(masks, [depth = depth](const Mask& mask) { return depth > mask.until; });
    if (child->clip_depth > 0) {
      Mask mask{child->clip_depth, {}};
      AddMask(mask.path, *child, m * child->matrix, nesting + 1);
      masks.push_back(std::move(mask));
      continue;
    }
    if (masks.empty()) {
      DrawObject(painter, ctx, *child, m, cx, nesting + 1);
      continue;
    }
    painter.save();
    painter.setTransform(QTransform());
    if (PixelExact(painter)) {
      // The pixels each mask lights, as a fill would light them.
      QRegion clip = MaskRegion(painter, masks.front().path);
      for (std::size_t i = 1; i < masks.size(); ++i) {
        clip &= MaskRegion(painter, masks[i].path);
      }
      painter.setClipRegion(clip, Qt::IntersectClip);
    } else {
      QPainterPath clip = masks.front().path;
      for (std::size_t i = 1; i < masks.size(); ++i) {
        clip = clip.intersected(masks[i].path);
      }
      painter.setClipPath(clip, Qt::IntersectClip);
    }
    DrawObject(painter, ctx, *child, m, cx, nesting + 1);
    painter.restore();
  }
}

void Renderer::DrawObject(QPainter& painter, DrawContext& ctx, const DisplayObject& object,
                          const Matrix& parent_m, const ColorTransform& parent_cx, int nesting) {
  if (nesting > kMaxDrawNesting || !object.visible || object.mask_target != nullptr) {
    return;  // a script's mask is not drawn itself
  }
  // Restores the painter on every way out.
  struct Saved {
    QPainter* painter = nullptr;
    ~Saved() {
      if (painter != nullptr) {
        painter->restore();
      }
    }
  } masked, scrolled;
  if (object.masked_by != nullptr) {
    // Drawn only where the mask's shapes are, wherever the mask is: from
    // the stage to the mask, then as the stage is drawn here.
    auto to_stage = [](const DisplayObject* o) {
      Matrix g;
      for (int guard = 0; o != nullptr && guard < kMaxDrawNesting; o = o->parent, ++guard) {
        g = o->matrix * g;
      }
      return g;
    };
    Matrix parent_inverse;
    if (!to_stage(object.parent).Invert(parent_inverse)) {
      return;  // squashed flat: nothing shows
    }
    Matrix mask_m = parent_m * parent_inverse * to_stage(object.masked_by);
    QPainterPath path;
    AddMask(path, *object.masked_by, mask_m, nesting);
    painter.save();
    masked.painter = &painter;
    painter.setTransform(QTransform());
    if (PixelExact(painter)) {
      painter.setClipRegion(MaskRegion(painter, path), Qt::IntersectClip);
    } else {
      painter.setClipPath(path, Qt::IntersectClip);
    }
  }
  Matrix m = parent_m * object.matrix;
  ColorTransform cx = parent_cx * object.color_transform;
  BlendMode blend = object.blend_mode;
  // Alpha and erase objects change the layer beneath them; with none, there
  // is nothing to show.
  if ((blend == BlendMode::Alpha || blend == BlendMode::Erase) && ctx.layer_depth == 0) {
    return;
  }
  if ((object.cache_as_bitmap && m.b == 0 && m.c == 0) || object.filters) {
    // A cached picture (filters make one too) starts on a whole pixel: its
    // content moves by the fraction its box lies off the pixel grid.
    QRectF box = DeviceBounds(object, m, nesting);
    if (!box.isEmpty()) {
      // Halves round up, wherever the pass's rows begin.
      auto snap = [](double v) { return std::floor(v + 0.5) - v; };
      m = Matrix{1, 0, 0, 1, snap(box.left()), snap(box.top())} * m;
    }
  }
  if (object.scroll_rect) {
    // Only the rectangle shows, moved to the object's origin.
    const DisplayObject::ScrollRect& r = *object.scroll_rect;
    QRectF device = ToQTransform(m).mapRect(QRectF(0, 0, r.width * 20, r.height * 20));
    painter.save();
    scrolled.painter = &painter;
    painter.setTransform(QTransform());
    if (m.b == 0 && m.c == 0) {
      // Its edges move down to whole pixels.
      QRect pixels(
          QPoint(int(std::floor(device.left())), int(std::floor(device.top()))),
          QPoint(int(std::floor(device.right())) - 1, int(std::floor(device.bottom())) - 1));
      painter.setClipRect(pixels, Qt::IntersectClip);
    } else {
      QPainterPath path;
      path.addPolygon(ToQTransform(m).map(QPolygonF(QRectF(0, 0, r.width * 20, r.height * 20))));
      painter.setClipPath(path, Qt::IntersectClip);
    }
    m = m * Matrix{1, 0, 0, 1, -r.x * 20, -r.y * 20};
  }
  if (object.opaque_background) {
    // A cached picture with an opaque background: its whole pixel box is filled.
    QRectF box = DeviceBounds(object, m, nesting);
    if (!box.isEmpty()) {
      Rgba c = object.opaque_background.value();
      c.a = 255;
      painter.save();
      painter.setTransform(QTransform());
      // Its edges move down to whole pixels.
      auto edge = [](double v) { return static_cast<int>(std::floor(v)); };
      painter.fillRect(QRect(QPoint(edge(box.left()), edge(box.top())),
                             QPoint(edge(box.right()) - 1, edge(box.bottom()) - 1)),
                       ToQColor(c, cx));
      painter.restore();
    }
  }
  QImage layer;
  if ((blend != BlendMode::Normal || object.filters) && ctx.layer_depth < kMaxLayers) {
    layer = NewLayer(painter);
  }
  if (layer.isNull()) {
    DrawContent(painter, ctx, object, m, cx, nesting);
    return;
  }
  // A filter reaches in from beyond the device's edges: its layer is that
  // much wider on every side, and the content moved in by as much.
  int margin = 0;
  double ratio = layer.devicePixelRatio();
  if (object.filters && ratio == 1) {
    margin = FilterReach(*object.filters, std::max(stage_scale_x_, stage_scale_y_));
    if (margin > 0) {
      layer = QImage(layer.width() + 2 * margin, layer.height() + 2 * margin,
                     QImage::Format_ARGB32_Premultiplied);
      layer.fill(Qt::transparent);
    }
  }
  {
    QPainter layer_painter(&layer);
    layer_painter.setRenderHint(QPainter::Antialiasing, antialias_);
    ++ctx.layer_depth;
    QRect target = ctx.target;
    if (margin > 0) {
      ctx.target = layer.rect();
    }
    DrawContent(layer_painter, ctx, object, Matrix{1, 0, 0, 1, double(margin), double(margin)} * m,
                cx, nesting);
    ctx.target = target;
    --ctx.layer_depth;
  }
  if (object.filters) {
    ApplyFilters(layer, *object.filters, stage_scale_x_, stage_scale_y_);
  }
  if (margin > 0) {
    layer = layer.copy(margin, margin, layer.width() - 2 * margin, layer.height() - 2 * margin);
  }
  ComposeLayer(painter, layer, blend);
}

void Renderer::DrawContent(QPainter& painter, DrawContext& ctx, const DisplayObject& object,
                           const Matrix& m, const ColorTransform& cx, int nesting) {
  switch (object.kind()) {
    case ObjectKind::Shape:
      if (const auto& shape = static_cast<const ShapeObject&>(object).shape) {
        DrawShape(painter, ctx, *shape, m, cx);
      }
      return;
    case ObjectKind::Clip:
      if (std::shared_ptr<const ShapeDef> drawn = Drawn(static_cast<const MovieClip&>(object))) {
        DrawShape(painter, ctx, *drawn, m, cx);
      }
      DrawChildren(painter, ctx, static_cast<const MovieClip&>(object).children, m, cx, nesting);
      return;
    case ObjectKind::Button:
      DrawChildren(painter, ctx, static_cast<const ButtonObject&>(object).children, m, cx, nesting);
      return;
    case ObjectKind::Text:
      DrawStaticText(painter, ctx, static_cast<const StaticTextObject&>(object), m, cx);
      return;
    case ObjectKind::EditText:
      DrawEditText(painter, ctx, static_cast<const EditTextObject&>(object), m, cx);
      return;
  }
}

QRectF Renderer::DeviceBounds(const DisplayObject& object, const Matrix& m, int nesting) {
  if (nesting > kMaxDrawNesting) {
    return {};
  }
  if (object.scroll_rect) {
    const DisplayObject::ScrollRect& r = *object.scroll_rect;
    return ToQTransform(m).mapRect(QRectF(0, 0, r.width * 20, r.height * 20));
  }
  const ChildList* children = nullptr;
  QRectF box;
  switch (object.kind()) {
    case ObjectKind::Shape:
      if (const auto& shape = static_cast<const ShapeObject&>(object).shape) {
        return ToQTransform(m).mapRect(Paths(*shape).extent);
      }
      return {};
    case ObjectKind::Clip:
      if (std::shared_ptr<const ShapeDef> drawn = Drawn(static_cast<const MovieClip&>(object))) {
        box = ToQTransform(m).mapRect(Paths(*drawn).extent);
      }
      children = &static_cast<const MovieClip&>(object).children;
      break;
    case ObjectKind::Button:
      children = &static_cast<const ButtonObject&>(object).children;
      break;
    case ObjectKind::Text:
    case ObjectKind::EditText:
      return {};
  }
  for (const auto& [depth, child] : *children) {
    box |= DeviceBounds(*child, m * child->matrix, nesting + 1);
  }
  return box;
}

void Renderer::AddMask(QPainterPath& mask, const DisplayObject& object, const Matrix& object_m,
                       int nesting) {
  if (nesting > kMaxDrawNesting) {
    return;
  }
  Matrix m = object_m;
  if (object.scroll_rect) {
    // A mask's content scrolls, but its rectangle does not cut it.
    m = m * Matrix{1, 0, 0, 1, -object.scroll_rect->x * 20, -object.scroll_rect->y * 20};
  }
  const ChildList* children = nullptr;
  switch (object.kind()) {
    case ObjectKind::Shape:
      if (const auto& shape = static_cast<const ShapeObject&>(object).shape) {
        mask.addPath(ToQTransform(m).map(Paths(*shape).all_fills));
      }
      return;
    case ObjectKind::Clip:
      if (std::shared_ptr<const ShapeDef> drawn = Drawn(static_cast<const MovieClip&>(object))) {
        mask.addPath(ToQTransform(m).map(Paths(*drawn).all_fills));
      }
      children = &static_cast<const MovieClip&>(object).children;
      break;
    case ObjectKind::Button:
      children = &static_cast<const ButtonObject&>(object).children;
      break;
    case ObjectKind::Text:
    case ObjectKind::EditText: {
      // Text masks with its glyphs' outlines, laid out as they are drawn.
      QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
      QPainter painter(&scratch);
      DrawContext ctx{scratch.rect()};
      ctx.mask_sink = &mask;
      if (object.kind() == ObjectKind::Text) {
        DrawStaticText(painter, ctx, static_cast<const StaticTextObject&>(object), m, {});
      } else {
        DrawEditText(painter, ctx, static_cast<const EditTextObject&>(object), m, {});
      }
      return;
    }
  }
  for (const auto& [depth, child] : *children) {
    AddMask(mask, *child, m * child->matrix, nesting + 1);
  }
}

void Renderer::DrawShape(QPainter& painter, DrawContext& ctx, const ShapeDef& shape,
                         const Matrix& m, const ColorTransform& cx) {
  const CachedShape& paths = Paths(shape);
  if (ctx.mask_sink != nullptr) {
    ctx.mask_sink->addPath(ToQTransform(m).map(paths.all_fills));
    return;
  }
  auto sane = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e9; };
  bool finite = sane(m.a) && sane(m.b) && sane(m.c) && sane(m.d) && sane(m.tx) && sane(m.ty);
  // Paths first: a shape the survey did not reach has none in a band, and its
  // geometry is made only on the calling thread.
  if (!finite || paths.extent.isEmpty() || shape.Geometry() == nullptr) {
    return;  // nested scales can overflow in damaged files
  }
  double margin = 2 + paths.unscaled_half_width / 20 * stage_scale_;
  QRect bounds = ToQTransform(m)
                     .mapRect(paths.extent)
                     .adjusted(-margin, -margin, margin, margin)
                     .toAlignedRect()
                     .intersected(ctx.target);  // the key's matrix fixes where the stage lies
  if (bounds.isEmpty()) {
    return;  // outside what this pass draws (another band's rows, or off the stage)
  }
  ShapeImageCache::Key key{
      &shape,
      shape.revision,
      {m.a, m.b, m.c, m.d, m.tx, m.ty},
      {cx.r_mult, cx.g_mult, cx.b_mult, cx.a_mult, cx.r_add, cx.g_add, cx.b_add, cx.a_add},
      stage_scale_,
      painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0,
      antialias_};
  auto paint = [&](QPainter& p) { PaintShape(p, shape, m, cx); };
  if (!ctx.use_images || !images_.Draw(painter, key, bounds, paint)) {
    ctx.painted = true;
    painter.save();
    painter.setTransform(QTransform());
    PaintShape(painter, shape, m, cx, !ctx.use_images);
    painter.restore();
  }
}

std::shared_ptr<const ShapeDef> Renderer::Drawn(const MovieClip& clip) {
  return clip.drawing ? clip.drawing->Shape() : nullptr;
}

void Renderer::PaintShape(QPainter& painter, const ShapeDef& shape, const Matrix& m,
                          const ColorTransform& cx, bool shared) {
  // A path keeps what Qt derives from it on first use; paths that other
  // threads may be drawing at the same time are drawn from private copies.
  QPainterPath copy;
  auto own = [&](const QPainterPath& path) -> const QPainterPath& {
    if (!shared) {
      return path;
    }
    copy = QPainterPath();
    copy.setFillRule(path.fillRule());
    copy.addPath(path);
    return copy;
  };
  const CachedShape& paths = Paths(shape);
  QTransform device = painter.transform();
  painter.setTransform(ToQTransform(m) * device);
  double scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));  // device px per twip
  bool pixel_exact = PixelExact(painter);
  for (std::size_t l = 0; l < paths.layers.size(); ++l) {
    const GeometryLayer& layer = shape.Geometry()->layers[l];
    const ShapeLayer& styles = shape.layers[l];
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < layer.fills.size(); ++i) {
      const FillStyle& style = styles.fills[layer.fills[i].style - 1];
      if (style.kind == FillKind::Bitmap) {
        for (const QPainterPath& piece : paths.layers[l].fills[i]) {
          PaintBitmapFill(painter, style, own(piece), cx);
        }
        continue;
      }
      if (pixel_exact) {
        FillAliased(painter, ToBrush(style, cx), paths.layers[l].fills[i],
                    ToQTransform(m) * device);
        continue;
      }
      painter.setBrush(ToBrush(style, cx));
      for (const QPainterPath& piece : paths.layers[l].fills[i]) {
        painter.drawPath(own(piece));
      }
    }
    painter.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < layer.strokes.size(); ++i) {
      const LineStyle& line = styles.lines[layer.strokes[i].style - 1];
      QPen pen(line.has_fill ? ToBrush(line.fill, cx) : QBrush(ToQColor(line.color, cx)), 0);
      pen.setCapStyle(ToCap(line.start_cap));
      pen.setJoinStyle(ToJoin(line.join));
      pen.setMiterLimit(line.miter_limit);
      double device_width = (line.no_hscale || line.no_vscale) ? line.width / 20.0 * stage_scale_
                                                               : line.width * scale;
      if (device_width < 1) {
        pen.setCosmetic(true);  // hairlines stay one pixel wide
        pen.setWidthF(1);
      } else if (line.no_hscale || line.no_vscale) {
        pen.setCosmetic(true);
        pen.setWidthF(std::min(device_width, 32000.0));
      } else {
        pen.setWidthF(std::min<double>(line.width, 32000));  // Qt refuses wider pens
      }
      if (pixel_exact) {
        StrokeAliased(painter, pen.brush(), layer.strokes[i].contours, line,
                      ToQTransform(m) * device,
                      (line.no_hscale || line.no_vscale) ? std::max(1.0, device_width) : 0);
        continue;
      }
      painter.setPen(pen);
      // An aliased one-pixel stroke along a pixel edge lights one of the two
      // pixels beside it: Qt takes the one right of or below it, the
      // reference the one left of or above it.
      bool nudge = !antialias_ && device_width < 1.5;
      if (nudge) {
        painter.setTransform(ToQTransform(m) * device * QTransform::fromTranslate(-0.01, -0.01));
      }
      painter.drawPath(own(paths.layers[l].strokes[i]));
      if (nudge) {
        painter.setTransform(ToQTransform(m) * device);
      }
    }
  }
  painter.setTransform(device);
}

}  // namespace quellwin::swf
