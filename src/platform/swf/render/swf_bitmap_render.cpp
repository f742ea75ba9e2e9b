// Bitmap fills: the bitmap decoded once per movie (Qt reads the JPEG, PNG and
// GIF data), drawn through the fill's matrix, tiled or clipped to the area,
// smoothed or not as the fill style says.

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "swf_renderer.h"

namespace quellwin::swf {
namespace {

bool IsIdentity(const ColorTransform& cx) {
  return cx.r_mult == 1 && cx.g_mult == 1 && cx.b_mult == 1 && cx.a_mult == 1 && cx.r_add == 0 &&
         cx.g_add == 0 && cx.b_add == 0 && cx.a_add == 0;
}

// Works on a converted copy, so the cached picture keeps its own colours. The transform is applied
// to straight colours because its added terms would otherwise act on values already scaled by
// alpha.
QImage Transformed(const QImage& image, const ColorTransform& cx) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);  // straight colours
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      Rgba c = cx.Apply(
          {static_cast<std::uint8_t>(qRed(line[x])), static_cast<std::uint8_t>(qGreen(line[x])),
           static_cast<std::uint8_t>(qBlue(line[x])), static_cast<std::uint8_t>(qAlpha(line[x]))});
      line[x] = qRgba(c.r, c.g, c.b, c.a);
    }
  }
  return out;
}

}  // namespace

// Returns the decoded picture, or null when there is none. A failed decode is stored as a null
// image too, so it is not tried again on every paint.
const QImage* Renderer::BitmapImage(std::uint16_t id) {
  auto it = bitmaps_.find(id);
  if (it == bitmaps_.end()) {
    // While frozen, the map is only read here: an id not decoded by then gives null.
    if (paths_frozen_ || !cached_movie_) {
      return nullptr;
    }
    QImage image;
    if (const BitmapDef* def = cached_movie_->FindBitmap(id)) {
      if (!def->encoded.empty()) {
        image.loadFromData(def->encoded.data(), static_cast<int>(def->encoded.size()));
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull() && !def->alpha.empty()) {
          std::vector<std::uint8_t> alpha =
              UnpackAlpha(*def, static_cast<std::size_t>(image.width()) * image.height());
          for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
              int a = alpha[static_cast<std::size_t>(y) * image.width() + x];
              // Premultiplies with the separate alpha: colour 200 at alpha 128 becomes 200 * 128 /
              // 255 = 100. Rounding down keeps colour from exceeding alpha, as the format demands.
              line[x] = qRgba(qRed(line[x]) * a / 255, qGreen(line[x]) * a / 255,
                              qBlue(line[x]) * a / 255, a);
            }
          }
        }
      } else if (def->width > 0 && def->height > 0) {
        image = QImage(def->width, def->height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < def->height; ++y) {
          // Rows are copied unchanged, so the stored pixels must already be premultiplied 32-bit
          // values in Qt's channel order, width * height of them.
          std::memcpy(image.scanLine(y), &def->pixels[static_cast<std::size_t>(y) * def->width],
                      static_cast<std::size_t>(def->width) * 4);
        }
      }
    }
    it = bitmaps_.emplace(id, std::move(image)).first;
  }
  return it->second.isNull() ? nullptr : &it->second;
}

// Called for its side effect: each bitmap the shape uses is decoded into the map, which has to
// happen before paths_frozen_ is set.
void Renderer::SurveyBitmaps(const ShapeDef& shape) {
  for (const ShapeLayer& layer : shape.layers) {
    for (const FillStyle& fill : layer.fills) {
      if (fill.kind == FillKind::Bitmap) {
        BitmapImage(fill.bitmap_id);
      }
    }
  }
}

void Renderer::PaintBitmapFill(QPainter& painter, const FillStyle& style, const QPainterPath& area,
                               const ColorTransform& cx) {
  const QImage* image = BitmapImage(style.bitmap_id);
  if (image == nullptr) {
    return;  // a missing bitmap leaves its area empty
  }
  // Declared outside the branch because image may point to it until the drawing below is done.
  QImage coloured;
  if (!IsIdentity(cx)) {
    coloured = Transformed(*image, cx);
    image = &coloured;
  }
  // Maps bitmap pixels to the shape's coordinates, x' = a * x + c * y + tx: with a = 2, c = 0 and
  // tx = 10, pixel column 5 lands at 20.
  QTransform bitmap(style.matrix.a, style.matrix.b, style.matrix.c, style.matrix.d, style.matrix.tx,
                    style.matrix.ty);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, style.bitmap_smooth);
  if (style.bitmap_repeat) {
    QBrush brush(*image);
    // Only the texture is transformed; the area is already in the painter's coordinates. A
    // textured brush repeats in both directions by itself.
    brush.setTransform(bitmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(area);
  } else {
    // Drawn once; past its edge the area stays empty, where the reference
    // stretches the edge pixels outwards.
    painter.setClipPath(area, Qt::IntersectClip);
    // Must follow setClipPath, which reads the area in the coordinates current at that time. The
    // true combines the matrix with the painter's transform instead of replacing it.
    painter.setTransform(bitmap, true);
    painter.drawImage(QPointF(0, 0), *image);
  }
  painter.restore();
}

}  // namespace quellwin::swf
