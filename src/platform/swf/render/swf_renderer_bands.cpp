// A changed frame drawn in bands of rows at once on the global pool. Qt's
// raster work for a frame (text outlines above all) costs far more than the
// walk over the display list, and rows apart do not touch each other, so each
// band draws the whole frame clipped to its rows into its own part of frame_.
// The frame is surveyed first on the calling thread: every shape's paths are
// converted there, so the bands only read shared state.

#include <QPainter>
#include <QThreadPool>
#include <algorithm>

#include "serial_fills.h"
#include "swf_renderer.h"

namespace quellwin::swf {
namespace {

constexpr int kMaxBands = 4;
constexpr int kMinBandRows = 48;
constexpr int kMaxSurveyNesting = 64;

}  // namespace

Renderer::FrameSurvey Renderer::Survey(const Player& player, const QRectF& target) {
  FrameSurvey survey;
  Matrix base;
  if (StageMatrix(player, target, base)) {
    SurveyChildren(survey, player.root()->children, base, {}, 0);
  }
  return survey;
}

void Renderer::SurveyChildren(FrameSurvey& survey, const ChildList& children, const Matrix& pm,
                              const ColorTransform& pcx, int nesting) {
  if (nesting > kMaxSurveyNesting) {
    return;
  }
  for (const auto& [depth, child] : children) {
    Matrix m = pm * child->matrix;
    ColorTransform cx = pcx * child->color_transform;
    survey.needs_neighbours = survey.needs_neighbours || child->filters != nullptr;
    int effects = static_cast<int>(child->blend_mode) | (child->visible ? 0 : 0x100) |
                  (static_cast<int>(child->clip_depth) << 9);
    switch (child->kind()) {
      case ObjectKind::Shape:
        if (const auto& shape = static_cast<const ShapeObject&>(*child).shape) {
          Paths(*shape);
          SurveyBitmaps(*shape);
          survey.signature.push_back(
              {shape.get(),
               shape->revision,
               {m.a, m.b, m.c, m.d, m.tx, m.ty},
               {cx.r_mult, cx.g_mult, cx.b_mult, cx.a_mult, cx.r_add, cx.g_add, cx.b_add, cx.a_add},
               effects});
        }
        break;
      case ObjectKind::Clip:
        survey.signature.push_back({nullptr, 0, {}, {}, effects});
        // The drawing is made here, so that bands only read it.
        if (std::shared_ptr<const ShapeDef> drawn = Drawn(static_cast<const MovieClip&>(*child))) {
          Paths(*drawn);
          SurveyBitmaps(*drawn);
          survey.signature.push_back(
              {drawn.get(),
               drawn->revision,
               {m.a, m.b, m.c, m.d, m.tx, m.ty},
               {cx.r_mult, cx.g_mult, cx.b_mult, cx.a_mult, cx.r_add, cx.g_add, cx.b_add, cx.a_add},
               effects});
        }
        SurveyChildren(survey, static_cast<const MovieClip&>(*child).children, m, cx, nesting + 1);
        break;
      case ObjectKind::Button:
        survey.signature.push_back({nullptr, 0, {}, {}, effects});
        SurveyChildren(survey, static_cast<const ButtonObject&>(*child).children, m, cx,
                       nesting + 1);
        break;
      case ObjectKind::Text:
      case ObjectKind::EditText:
        SurveyText(*child);
        // Glyphs are shapes with pictures of their own; the entry keeps the order.
        survey.signature.push_back(
            {nullptr,
             0,
             {m.a, m.b, m.c, m.d, m.tx, m.ty},
             {cx.r_mult, cx.g_mult, cx.b_mult, cx.a_mult, cx.r_add, cx.g_add, cx.b_add, cx.a_add},
             effects});
        break;
    }
  }
}

bool Renderer::DrawInBands(const Player& player, const QRectF& target) {
  int threads = QThreadPool::globalInstance()->maxThreadCount();
  int bands = std::min({kMaxBands, threads, frame_.height() / kMinBandRows});
  if (bands < 2) {
    return false;
  }
  double ratio = frame_.devicePixelRatio();
  int stride = static_cast<int>(frame_.bytesPerLine());
  uchar* bits = frame_.bits();
  std::vector<std::function<void()>> jobs;
  for (int band = 0; band < bands; ++band) {
    int top = frame_.height() * band / bands;
    int bottom = frame_.height() * (band + 1) / bands;
    jobs.emplace_back([this, &player, target, ratio, stride, bits, top, bottom] {
      // A view of the band's rows: its own image, so its own painter.
      QImage rows(bits + static_cast<std::ptrdiff_t>(top) * stride, frame_.width(), bottom - top,
                  stride, QImage::Format_ARGB32_Premultiplied);
      rows.setDevicePixelRatio(ratio);
      QRectF shifted = target.translated(0, -top / ratio);
      DrawContext ctx{shifted.toAlignedRect().intersected(QRect(0, 0, rows.width(), rows.height())),
                      false};
      QPainter painter(&rows);
      DrawStage(painter, ctx, player, shifted);
    });
  }
  paths_frozen_ = true;
  RunOnPool(jobs);
  paths_frozen_ = false;
  return true;
}

}  // namespace quellwin::swf
