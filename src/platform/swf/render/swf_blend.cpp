/*
 * Creates transparent layers that match a painter's image and lays them back over it with a blend
 * mode. Modes that Qt has as a composition mode go through the painter; the others are computed
 * pixel by pixel on the device's own image. All the loops here read and write premultiplied
 * colours, so no colour channel may end up above its alpha.
 */
#include "swf_blend.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace quellwin::swf {
namespace {

std::optional<QPainter::CompositionMode> QtMode(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal:
    case BlendMode::Layer:
      return QPainter::CompositionMode_SourceOver;
    case BlendMode::Multiply:
      return QPainter::CompositionMode_Multiply;
    case BlendMode::Screen:
      return QPainter::CompositionMode_Screen;
    case BlendMode::Lighten:
      return QPainter::CompositionMode_Lighten;
    case BlendMode::Darken:
      return QPainter::CompositionMode_Darken;
    case BlendMode::Difference:
      return QPainter::CompositionMode_Difference;
    case BlendMode::Add:
      return QPainter::CompositionMode_Plus;
    case BlendMode::Erase:
      // Uses only the layer's alpha: what is beneath is scaled by 1 - sa, and the layer's colours
      // do not show.
      return QPainter::CompositionMode_DestinationOut;
    case BlendMode::Overlay:
      return QPainter::CompositionMode_Overlay;
    case BlendMode::HardLight:
      return QPainter::CompositionMode_HardLight;
    case BlendMode::Subtract:
    case BlendMode::Invert:
    case BlendMode::Alpha:
      break;
  }
  // Tells ComposeLayer to blend by hand. A mode that ends up here needs a branch of its own there,
  // as the last branch takes whatever is left.
  return std::nullopt;
}

// The separable blend formula on premultiplied values:
// result = s * (1 - da) + d * (1 - sa) + sa * da * B(d / da, s / sa).
template <typename Blend>
void BlendByHand(QImage& device, const QImage& layer, Blend blend) {
  int width = std::min(device.width(), layer.width());
  int height = std::min(device.height(), layer.height());
  for (int y = 0; y < height; ++y) {
    auto* d = reinterpret_cast<QRgb*>(device.scanLine(y));
    const auto* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      int sa = qAlpha(s[x]);
      // Nothing to lay over, and the division by sa below needs it to be nonzero.
      if (sa == 0) {
        continue;
      }
      int da = qAlpha(d[x]);
      double fs = sa / 255.0, fd = da / 255.0;
      auto channel = [&](int sc, int dc) {
        int su = sc * 255 / sa;
        // The 0 for an empty pixel beneath has no effect on the result: fd is 0 too, which cancels
        // the blend term and leaves sc.
        int du = da == 0 ? 0 : dc * 255 / da;
        // The blend gets straight values in 0..255. Inverting with a black layer at alpha 128 over
        // opaque 200 gives 200 * 127 / 255 + 55 * 128 / 255, about 127.
        double out = sc * (1 - fd) + dc * (1 - fs) + fs * fd * blend(du, su);
        return static_cast<int>(std::lround(std::clamp(out, 0.0, 255.0)));
      };
      // Coverage of both together: alpha 128 over alpha 128 gives 192. The channels are capped at
      // it because each is rounded separately.
      int a = static_cast<int>(std::lround(255 * (fs + fd - fs * fd)));
      d[x] = qRgba(std::min(channel(qRed(s[x]), qRed(d[x])), a),
                   std::min(channel(qGreen(s[x]), qGreen(d[x])), a),
                   std::min(channel(qBlue(s[x]), qBlue(d[x])), a), a);
    }
  }
}

// Subtract takes the layer's premultiplied colour off what is beneath.
void SubtractByHand(QImage& device, const QImage& layer) {
  int width = std::min(device.width(), layer.width());
  int height = std::min(device.height(), layer.height());
  for (int y = 0; y < height; ++y) {
    auto* d = reinterpret_cast<QRgb*>(device.scanLine(y));
    const auto* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (qAlpha(s[x]) == 0) {
        continue;
      }
      // Stops at 0, so 50 less 80 is 0. Alpha stays as it was, and since colours only shrink they
      // remain within it.
      d[x] = qRgba(std::max(0, qRed(d[x]) - qRed(s[x])), std::max(0, qGreen(d[x]) - qGreen(s[x])),
                   std::max(0, qBlue(d[x]) - qBlue(s[x])), qAlpha(d[x]));
    }
  }
}

// What is beneath keeps the layer's alpha where the layer has any; where it
// is fully transparent, the reference leaves what is beneath as it was.
void AlphaByHand(QImage& device, const QImage& layer) {
  int width = std::min(device.width(), layer.width());
  int height = std::min(device.height(), layer.height());
  for (int y = 0; y < height; ++y) {
    auto* d = reinterpret_cast<QRgb*>(device.scanLine(y));
    const auto* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      int keep = qAlpha(s[x]);
      if (keep == 0) {
        continue;
      }
      // Adding 127 rounds to the nearest: 100 at keep 129 gives 51, where plain division gives 50.
      // Colours and alpha are scaled alike, which keeps the pixel premultiplied.
      auto scale = [keep](int v) { return (v * keep + 127) / 255; };
      d[x] = qRgba(scale(qRed(d[x])), scale(qGreen(d[x])), scale(qBlue(d[x])), scale(qAlpha(d[x])));
    }
  }
}

// The image the painter draws on, or null when it is another kind of device or another pixel
// format. The loops above treat each pixel as a premultiplied QRgb and would misread other
// formats.
QImage* DeviceImage(QPainter& painter) {
  QPaintDevice* device = painter.device();
  auto* image = device != nullptr && device->devType() == QInternal::Image
                    ? static_cast<QImage*>(device)
                    : nullptr;
  return image != nullptr && image->format() == QImage::Format_ARGB32_Premultiplied ? image
                                                                                    : nullptr;
}

}  // namespace

QImage NewLayer(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  if (device == nullptr || device->devType() != QInternal::Image) {
    return {};
  }
  const auto* image = static_cast<const QImage*>(device);
  QImage layer(image->size(), QImage::Format_ARGB32_Premultiplied);
  // The size above is in pixels, so the ratio has to be copied for painters on both images to
  // share coordinates: 800 x 600 pixels at ratio 2 span 400 x 300 units.
  layer.setDevicePixelRatio(image->devicePixelRatio());
  // A new QImage starts with undefined pixels, which would otherwise be composed as content.
  layer.fill(Qt::transparent);
  return layer;
}

void ComposeLayer(QPainter& painter, const QImage& layer, BlendMode mode) {
  std::optional<QPainter::CompositionMode> qt_mode = QtMode(mode);
  QImage* image = DeviceImage(painter);
  if (!qt_mode && image == nullptr) {
    qt_mode = QPainter::CompositionMode_SourceOver;  // no pixels to work on
  }
  if (qt_mode) {
    painter.save();
    // The layer already lies in device coordinates; with the painter's transform left on, it would
    // be moved and scaled a second time.
    painter.setTransform(QTransform());
    painter.setCompositionMode(*qt_mode);
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
    return;
  }
  if (mode == BlendMode::Subtract) {
    SubtractByHand(*image, layer);
  } else if (mode == BlendMode::Alpha) {
    AlphaByHand(*image, layer);
  } else {
    // Only Invert is left at this point. It ignores the layer's colour in the blend and uses its
    // alpha as the strength.
    BlendByHand(*image, layer, [](int d, int) { return 255 - d; });
  }
}

}  // namespace quellwin::swf
